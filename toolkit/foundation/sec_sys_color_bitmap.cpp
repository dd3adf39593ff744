/*
 * Turns a bitmap resource into a 32-bit bitmap, recolouring low-depth images on the way.
 * LoadSysColorBitmap locks the resource, ParseDib checks its sizes and copies out the header and
 * colour table, MapButtonColors edits that copy, and StretchDIBits converts the untouched pixel
 * data through the edited table. The resource itself is not written to, so a later load sees the
 * original colours again.
 */
#include "toolkit/foundation/sec_sys_color_bitmap.h"

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/resources/resource.h"
#include "platform/window/window.h"

namespace {

// The table's colour (blue, green, red order) for a system colour.
RGBQUAD TableColor(int sysColor) {
  COLORREF c = ::GetSysColor(sysColor);
  return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
}

void MapButtonColors(RGBQUAD* table, int count) {
  struct Map {
    COLORREF from;
    int to;
  };
  static const Map kMaps[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                              {RGB(128, 128, 128), COLOR_BTNSHADOW},
                              {RGB(192, 192, 192), COLOR_BTNFACE},
                              {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
  for (int i = 0; i < count; i++) {
    // The comparison uses this copy of the original entry and needs an exact match, so a near grey
    // such as (191, 191, 191) stays as it is and a replaced colour is not mapped again.
    COLORREF c = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    for (const Map& m : kMaps)
      if (c == m.from) {
        table[i] = TableColor(m.to);
        break;
      }
  }
}

// Header and colour table of a packed DIB or .bmp file, copied (aligned), and where the bits start; false when
// the data cannot hold them.
bool ParseDib(const BYTE* data, size_t size, std::vector<BYTE>* info, const BYTE** bits) {
  size_t off = 0, bitsOff = 0;
  if (size >= sizeof(BITMAPFILEHEADER) && data[0] == 'B' && data[1] == 'M') {
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, data, sizeof fh);
    off = sizeof fh;
    bitsOff = fh.bfOffBits;
  }
  if (size < off + sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data + off, sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size - off || h.biWidth <= 0 || h.biHeight == 0) return false;
  size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount))
                  : h.biCompression == BI_BITFIELDS ? 3 : 0;
  // The limit also keeps the table size computed next small, whatever colour count the header
  // claims.
  if (colors > 256) return false;
  size_t infoSize = h.biSize + colors * sizeof(RGBQUAD);
  if (infoSize > size - off) return false;
  // A packed DIB has no file header to give an offset; its bits start right after the colour
  // table.
  if (!bitsOff) bitsOff = off + infoSize;
  // Rows are padded to whole 32-bit units: 5 pixels at 4 bits are 20 bits, (20 + 31) / 32 = 1
  // unit, so 4 bytes.
  size_t rowBytes = ((size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  // A negative height marks a top-down image. It is widened before the sign changes, since the
  // lowest 32-bit value has no positive counterpart.
  size_t rows = size_t(h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight);
  // Dividing the remaining bytes by the rows avoids a product that could overflow; rows is not
  // zero because a zero height was turned down above.
  if (bitsOff > size || (size - bitsOff) / rows < rowBytes) return false;
  info->assign(data + off, data + off + infoSize);
  *bits = data + bitsOff;
  return true;
}

}  // namespace

BOOL LoadSysColorBitmap(CBitmap& bitmap, LPCTSTR lpszResourceName) {
  HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  HRSRC res = ::FindResource(module, lpszResourceName, RT_BITMAP);
  if (res == nullptr) return FALSE;
  HGLOBAL global = ::LoadResource(module, res);
  if (global == nullptr) return FALSE;
  auto* data = static_cast<const BYTE*>(::LockResource(global));
  std::vector<BYTE> info;
  const BYTE* bits = nullptr;
  BOOL made = FALSE;
  if (data && ParseDib(data, ::SizeofResource(module, res), &info, &bits)) {
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biBitCount < 16)
      MapButtonColors(reinterpret_cast<RGBQUAD*>(info.data() + h.biSize),
                      int((info.size() - h.biSize) / sizeof(RGBQUAD)));
    int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // A bitmap in the screen's format (opening the screen's own DC would cost a copy of the whole screen).
    HBITMAP hbm = ::CreateBitmap(width, height, 1, 32, nullptr);
    HDC mem = ::CreateCompatibleDC(nullptr);
    if (hbm && mem) {
      HGDIOBJ old = ::SelectObject(mem, hbm);
      made = ::StretchDIBits(mem, 0, 0, width, height, 0, 0, width, height, bits, bmi, DIB_RGB_COLORS, SRCCOPY) != 0;
      ::SelectObject(mem, old);
    }
    if (mem) ::DeleteDC(mem);
    if (made) {
      // The caller's old bitmap is given up once the new one is complete, so a failed load leaves
      // it in place.
      bitmap.DeleteObject();
      bitmap.Attach(hbm);
    } else if (hbm) {
      ::DeleteObject(hbm);
    }
  }
  ::FreeResource(global);
  return made;
}
