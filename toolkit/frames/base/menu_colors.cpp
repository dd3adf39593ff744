/*
 * Keeps the module's menu colours and radio-dot bitmap in file-level variables and builds a dither
 * brush on request. The colours are read on first use and then cached, so a change of system
 * colours shows only after RefreshMenuColors runs again. The radio dot has one shared handle and a
 * user count, while each dither brush is new and belongs to the caller.
 */
#include "toolkit/frames/base/menu_colors.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/menus/menu.h"
#include "platform/window/window.h"
#include "toolkit/foundation/sec_system_colors.h"

namespace {

SECMenuColors g_colors;
bool g_colorsRead = false;
HBITMAP g_hRadioDot = nullptr;
int g_radioDotUsers = 0;

}  // namespace

const SECMenuColors& SECGetMenuColors() {
  if (!g_colorsRead) RefreshMenuColors();
  return g_colors;
}

void RefreshMenuColors() {
  g_colors.m_clrFace = ::GetSysColor(COLOR_BTNFACE);
  g_colors.m_clrMaskHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  g_colors.m_clr3DHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  g_colors.m_clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
  g_colors.m_clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
  g_colors.m_clrMenu = ::GetSysColor(COLOR_MENU);
  g_colors.m_clrGrayText = ::GetSysColor(COLOR_GRAYTEXT);
  g_colors.m_clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  g_colors.m_clrMenuText = ::GetSysColor(COLOR_MENUTEXT);
  g_colorsRead = true;
}

UINT GetMenuItemInfoSize() { return sizeof(MENUITEMINFO); }

HBITMAP CreateRadioDotBitmap() {
  // The old bitmap goes first, so handles fetched earlier become invalid. The user count is left
  // as it is.
  if (g_hRadioDot) ::DeleteObject(g_hRadioDot);
  // Rows are words; a set pattern bit is a black (0) pixel, so each row is the complement of the pattern byte
  // moved to the dot's columns.
  static const BYTE kDot[5] = {0x06, 0x0F, 0x0F, 0x0F, 0x06};
  WORD rows[15];
  for (int y = 0; y < 15; y++) {
    WORD bits = 0xFFFF;
    // For y = 4, 0x06 << 6 is 0x0180 and its complement 0xFE7F, which blackens columns 7 and 8.
    // The 0x0F rows blacken columns 6 to 9.
    if (y >= 4 && y <= 8) bits = WORD(~(kDot[y - 4] << 6));
    // Monochrome rows are stored high byte first.
    rows[y] = WORD((bits >> 8) | (bits << 8));
  }
  g_hRadioDot = ::CreateBitmap(16, 15, 1, 1, rows);
  if (!g_hRadioDot) g_hRadioDot = ::LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_RADIODOT));
  return g_hRadioDot;
}

HBITMAP SECGetRadioDotBitmap() { return g_hRadioDot; }

void SECAddRadioDotUser() { ++g_radioDotUsers; }

void SECReleaseRadioDotBitmap() {
  // With two users the first release only lowers the count to 1, and the second reaches 0 and
  // deletes. With no users counted, the bitmap is deleted at once.
  if (g_radioDotUsers > 0 && --g_radioDotUsers > 0) return;
  if (g_hRadioDot) ::DeleteObject(g_hRadioDot);
  g_hRadioDot = nullptr;
}

HBRUSH CreateDitherBrush() {
  const SECSystemColors& colors = SECGetSystemColors();
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD table[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = 8;
  info.header.biHeight = 8;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = 2;
  // A COLORREF holds red in its low byte, while RGBQUAD starts with blue, so the channels are
  // placed one by one.
  auto quad = [](COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; };
  info.table[0] = quad(colors.m_clrBtnFace);
  info.table[1] = quad(colors.m_clrBtnHilite);
  DWORD rows[8];
  // 0x55 and 0xAA are complementary bit patterns, so neighbouring rows are shifted by one pixel. A
  // set bit picks table[1], the highlight.
  for (int y = 0; y < 8; y++) rows[y] = (y % 2) ? 0xAA : 0x55;  // one byte of pixels in each 4-byte row
  HBITMAP pattern = ::CreateBitmap(8, 8, 1, 32, nullptr);  // in the screen's format
  HBRUSH brush = nullptr;
  if (pattern && ::SetDIBits(nullptr, pattern, 0, 8, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS))
    brush = ::CreatePatternBrush(pattern);
  // The brush keeps its own copy of the pattern, so the bitmap is released whether or not the
  // brush was made.
  if (pattern) ::DeleteObject(pattern);
  return brush;
}
