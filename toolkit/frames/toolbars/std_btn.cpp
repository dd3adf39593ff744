/*
 * Draws tool bar buttons and turns mouse presses into commands, check changes, drop-down notices
 * or menus. Draw composes a button off screen in a shared SECBtnDrawData, whose buffers
 * PrepareBitmaps must have made: the image strip is selected, the face and state are painted, and
 * the result is copied to the bar. A press starts in BtnPressDown, follows the mouse in
 * BtnPressMouseMove and ends in BtnPressUp, which returns the command id or 0, or in
 * BtnPressCancel. The menu button replaces the press, the sizing and the face, and shares the
 * remaining steps.
 */
#include "toolkit/frames/toolbars/std_btn.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/common/tool_bar_rebar.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/bitmaps/transparent_blt.h"
#include "platform/object/exceptions.h"
#include "platform/theme/theme_library.h"
#include "toolkit/frames/base/menu_colors.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"

namespace {
constexpr DWORD kRopPSDPxax = 0xB8074A;  // pattern where the source is black, destination where white
constexpr DWORD kRopDSPDxax = 0xE20746;  // pattern where the source is white, destination where black
// The "toolbar" class's button part and its states.
constexpr int TP_BUTTON = 1;
enum { TS_NORMAL = 1, TS_HOT = 2, TS_PRESSED = 3, TS_CHECKED = 5, TS_HOTCHECKED = 6 };
// Only the addresses matter: GetButtonClass returns them as the marks that tell the two classes
// apart, and the values are never read.
const char kStdBtnClass = 0, kMenuBtnClass = 0;
}  // namespace

// ---- draw context ------------------------------------------------------------------------------------------------------

SECBtnDrawData::SECBtnDrawData() {
  if (!m_drawDC.CreateCompatibleDC(nullptr) || !m_bmpDC.CreateCompatibleDC(nullptr) ||
      !m_monoDC.CreateCompatibleDC(nullptr))
    AfxThrowResourceException();
  m_hDitherBrush = CreateDitherBrush();
}

SECBtnDrawData::~SECBtnDrawData() {
  ReleaseBitmaps();
  if (m_hDitherBrush) ::DeleteObject(m_hDitherBrush);
}

void SECBtnDrawData::RefreshDitherBrush() {
  if (m_hDitherBrush) ::DeleteObject(m_hDitherBrush);
  m_hDitherBrush = CreateDitherBrush();
}

// Makes the two buffers the buttons are composed in: one in the target's colours and a one-bit
// mask. On failure neither is left, so ReleaseBitmaps has nothing to put back.
BOOL SECBtnDrawData::PrepareBitmaps(CDC* pDC, CSize size) {
  ReleaseBitmaps();
  if (!m_bmpDraw.CreateCompatibleBitmap(pDC, size.cx, size.cy) || !m_bmpMono.CreateBitmap(size.cx, size.cy, 1, 1, nullptr)) {
    m_bmpDraw.DeleteObject();
    return FALSE;
  }
  // The former bitmaps are kept because a bitmap cannot be deleted while it is selected into a DC.
  m_hOldDraw = ::SelectObject(m_drawDC.GetSafeHdc(), m_bmpDraw.GetSafeHandle());
  m_hOldMono = ::SelectObject(m_monoDC.GetSafeHdc(), m_bmpMono.GetSafeHandle());
  m_size = size;
  return TRUE;
}

void SECBtnDrawData::ReleaseBitmaps() {
  // The image strip is taken out of the DC, not deleted. The null set afterwards also tells
  // DrawImage and MakeMask that no image is selected.
  if (m_hOldBmpImage) ::SelectObject(m_bmpDC.GetSafeHdc(), m_hOldBmpImage);
  m_hOldBmpImage = nullptr;
  if (m_bmpDraw.GetSafeHandle()) {
    ::SelectObject(m_drawDC.GetSafeHdc(), m_hOldDraw);
    m_bmpDraw.DeleteObject();
  }
  if (m_bmpMono.GetSafeHandle()) {
    ::SelectObject(m_monoDC.GetSafeHdc(), m_hOldMono);
    m_bmpMono.DeleteObject();
  }
}

// ---- the standard button -------------------------------------------------------------------------------------------------

SECStdBtn::SECStdBtn() = default;
SECStdBtn::~SECStdBtn() = default;

const void* SECStdBtn::GetButtonClass() const { return &kStdBtnClass; }

void SECStdBtn::Invalidate(BOOL bErase) const {
  if (!m_pToolBar || !m_pToolBar->m_hWnd) return;
  CRect r = GetRect();
  m_pToolBar->InvalidateRect(&r, bErase);
}

void SECStdBtn::Init(SECCustomToolBar* pToolBar, const UINT_PTR*) {
  m_pToolBar = pToolBar;
  AdjustSize();
}

// TRUE lets the press go on until BtnPressUp or BtnPressCancel; FALSE means it is over, either
// refused for a disabled button or already handled by the frame.
BOOL SECStdBtn::BtnPressDown(CPoint) {
  if (m_nStyle & TBBS_DISABLED) return FALSE;
  m_nStyle |= TBBS_PRESSED;
  if (!(m_nStyle & TBBS_DROPDOWN)) return TRUE;
  // A drop-down button tells its frame and never fires a command.
  Repaint();
  // Paints the pressed look at once, since SendToolBarNotify below does not return until the frame
  // has handled the notice.
  if (m_pToolBar && m_pToolBar->m_hWnd) m_pToolBar->UpdateWindow();
  SECCustomToolBar::m_bMenuTracking = TRUE;
  SendToolBarNotify((int)TBN_DROPDOWN, 0, 0);
  SECCustomToolBar::m_bMenuTracking = FALSE;
  m_nStyle &= ~TBBS_PRESSED;
  Repaint();
  if (m_pToolBar) m_pToolBar->RefreshHotTrack();
  return FALSE;
}

void SECStdBtn::BtnPressMouseMove(CPoint point) {
  const CRect r = GetRect();
  // The same edges as in BtnPressUp, right and bottom included, so the pressed look shows just
  // where a release would give the command.
  const BOOL over = point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
  const DWORD was = m_nStyle;
  m_nStyle = over ? (m_nStyle | TBBS_PRESSED) : (m_nStyle & ~TBBS_PRESSED);
  if (was != m_nStyle) Repaint();
}

void SECStdBtn::BtnPressCancel() {
  m_nStyle &= ~TBBS_PRESSED;
  Repaint();
}

UINT SECStdBtn::BtnPressUp(CPoint point) {
  m_nStyle &= ~TBBS_PRESSED;
  const CRect r = GetRect();
  // The edges belong to the button.
  if (point.x < r.left || point.x > r.right || point.y < r.top || point.y > r.bottom) return 0;
  // The check is flipped before the id goes back, so whoever runs the command finds the new state.
  if ((m_nStyle & TBBS_CHECKBOX) && !(m_nStyle & TBBS_DISABLED) && m_pToolBar)
    m_pToolBar->SetCheckAll(m_nID, !(m_nStyle & TBBS_CHECKED));
  return m_nID;
}

INT_PTR SECStdBtn::OnToolHitTest(CPoint, TOOLINFO* pTI) const {
  if (pTI) {
    pTI->hwnd = m_pToolBar ? m_pToolBar->m_hWnd : nullptr;
    pTI->uId = m_nID;
    pTI->rect = GetRect();
    pTI->lpszText = LPSTR_TEXTCALLBACK;
  }
  return m_nID;
}

// Code 1 carries two words: the bits to set, then the bits to clear. Clearing comes first, so a
// bit named in both ends up set: with 6 to clear and 2 to set, 4 becomes 2.
void SECStdBtn::BtnNotify(UINT nCode, const DWORD* pData) {
  if (nCode != 1 || !pData) return;
  SetStyle((m_nStyle & ~pData[1]) | pData[0]);
  Repaint();
}

void SECStdBtn::AdjustSize() {
  if (!m_pToolBar) return;
  if (m_nStyle & TBBS_SEPARATOR) {
    m_cx = m_pToolBar->GetSeparatorWidth();
    m_cy = m_pToolBar->GetSeparatorHeight();
  } else {
    m_cx = m_pToolBar->GetButtonWidth();
    m_cy = m_pToolBar->GetButtonHeight();
  }
  // The bar's largest size only grows here; a smaller button does not lower it.
  m_pToolBar->m_szLargestBtn.cx = std::max<LONG>(m_pToolBar->m_szLargestBtn.cx, m_cx);
  m_pToolBar->m_szLargestBtn.cy = std::max<LONG>(m_pToolBar->m_szLargestBtn.cy, m_cy);
}

// The base button has no data of its own. An override must hand over a buffer made with new[],
// because CloneButton and GetBarInfoEx free it with delete[].
void SECStdBtn::GetBtnInfo(BYTE** ppData, UINT* pnLength) const {
  if (ppData) *ppData = nullptr;
  if (pnLength) *pnLength = 0;
}

void SECStdBtn::SetBtnInfo(const BYTE*, UINT) {}

LRESULT SECStdBtn::SendToolBarNotify(int nCode, UINT_PTR p1, UINT_PTR p2) {
  if (!m_pToolBar || !m_pToolBar->m_hWnd) return 0;
  CWnd* frame = m_pToolBar->GetNotifyFrame();
  if (!frame || !frame->m_hWnd) return 0;
  // The tool-bar record, then the button's index and the two words.
  struct {
    NMTOOLBAR nm;
    UINT_PTR words[3];
  } note{};
  note.nm.hdr.hwndFrom = m_pToolBar->m_hWnd;
  note.nm.hdr.idFrom = (UINT_PTR)m_pToolBar->GetDlgCtrlID();
  note.nm.hdr.code = (UINT)nCode;
  note.nm.iItem = (int)m_nID;
  note.words[0] = (UINT_PTR)m_pToolBar->IndexOf(this);
  note.words[1] = p1;
  note.words[2] = p2;
  // SendMessage waits for the answer, so the record can live on the stack.
  return frame->SendMessage(WM_NOTIFY, note.nm.hdr.idFrom, (LPARAM)&note);
}

BOOL SECStdBtn::IsThemed() const { return GxIsAppThemed() && GxIsThemeActive(); }

// ---- drawing ----------------------------------------------------------------------------------------------------------------

void SECStdBtn::Draw(CDC& dc, SECBtnDrawData& data) {
  CRect r = GetRect();
  if (!dc.RectVisible(&r)) return;
  if (DrawSeparator(dc)) return;
  // Comes before DrawState, because the face and the mask both read the selected strip.
  SelectImage(data);
  DrawState(data);
  if (m_pToolBar && m_pToolBar->IsFlat() && IsThemed()) DrawThemedImage(data);
  DrawFrameIfAsked(data);
  BlitResult(dc, data);
}

BOOL SECStdBtn::DrawSeparator(CDC& dc) {
  if (!(m_nStyle & TBBS_SEPARATOR)) return FALSE;
  // TRUE means handled: on a bar that is not flat the separator stays a bare gap.
  if (!m_pToolBar || !m_pToolBar->IsFlat()) return TRUE;
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW),
                 hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const BOOL fill = !(m_pToolBar->GetExBarStyle() & CBRS_EX_NOSEPFILL);
  const CRect r = GetRect();
  if (m_bVertical) {
    if (fill) dc.FillSolidRect(&r, face);
    dc.FillSolidRect(r.left, r.top, r.Width(), 1, shadow);
    dc.FillSolidRect(r.left, r.top + 1, r.Width(), 1, hilite);
  } else if (!(m_nStyle & TBBS_WRAPPED)) {
    if (fill) dc.FillSolidRect(&r, face);
    // The two-pixel groove sits in the middle: a separator 8 wide at left 100 gets its shadow at
    // 104 and its highlight at 105.
    const int x = r.left + m_pToolBar->GetSeparatorWidth() / 2;
    dc.FillSolidRect(x, r.top, 1, r.Height(), shadow);
    dc.FillSolidRect(x + 1, r.top, 1, r.Height(), hilite);
  }
  return TRUE;
}

void SECStdBtn::SelectImage(SECBtnDrawData& data) {
  SECBmpMgr* mgr = m_pToolBar ? m_pToolBar->GetBmpMgr() : nullptr;
  HBITMAP bmp = nullptr;
  UINT index = 0;
  if (!mgr || !mgr->GetBitmap(m_nID, bmp, index, FALSE) || !bmp) return;
  HGDIOBJ old = ::SelectObject(data.m_bmpDC.GetSafeHdc(), bmp);
  // Only the DC's first bitmap is remembered; later calls get back an earlier button's strip,
  // which is not the one to restore at the end.
  if (!data.m_hOldBmpImage) data.m_hOldBmpImage = old;
  m_nImage = (int)index;
}

void SECStdBtn::DrawState(SECBtnDrawData& data) {
  int x = 0, y = 0;
  if (m_pToolBar && m_pToolBar->m_bCustomizing) {
    DrawFace(data, TRUE, x, y);
    return;
  }
  DrawFace(data, FALSE, x, y);
  // One look wins: pressed, then disabled, then checked, then indeterminate. The later steps paint
  // over the face and need the image position that DrawFace returned in x and y.
  if (m_nStyle & TBBS_PRESSED) return;
  if (m_nStyle & TBBS_DISABLED)
    DrawDisabled(data, x, y);
  else if (m_nStyle & TBBS_CHECKED)
    DrawChecked(data, x, y);
  else if (m_nStyle & TBBS_INDETERMINATE)
    DrawIndeterminate(data, x, y);
}

// Paints background, border and image, and returns the image's position in x and y. bPlain ignores
// the pressed and checked styles.
void SECStdBtn::DrawFace(SECBtnDrawData& data, BOOL bPlain, int& x, int& y) {
  CDC& dc = data.m_drawDC;
  CRect r(0, 0, m_cx, m_cy);
  dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  const BOOL flat = m_pToolBar && m_pToolBar->IsFlat();
  const BOOL pressed = !bPlain && (m_nStyle & TBBS_PRESSED);
  const BOOL checked = !bPlain && (m_nStyle & TBBS_CHECKED);
  const BOOL hot = (m_nStyle & SEC_TBBS_HOT) != 0;
  // Without a theme the image follows the button: one pixel up and left when hot on a flat bar,
  // one down and right when pressed or checked. Themed drawing leaves it centred.
  int dx = 0, dy = 0;
  if (IsThemed()) {
    const int state = bPlain ? (hot ? TS_HOT : TS_NORMAL)
                      : pressed            ? TS_PRESSED
                      : checked && hot     ? TS_HOTCHECKED
                      : checked            ? TS_CHECKED
                      : hot                ? TS_HOT
                                           : TS_NORMAL;
    HWND owner = m_pToolBar ? m_pToolBar->m_hWnd : nullptr;
    if (HTHEME theme = GxOpenThemeData(owner ? owner : ::GetDesktopWindow(), u"toolbar")) {
      GxDrawThemeBackground(theme, dc.GetSafeHdc(), TP_BUTTON, state, &r, nullptr);
      GxCloseThemeData(theme);
    }
  } else {
    const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW),
                   frame = ::GetSysColor(COLOR_WINDOWFRAME), face = ::GetSysColor(COLOR_BTNFACE);
    if (!pressed && !checked) {
      if (!flat) {
        dc.Draw3dRect(&r, hilite, frame);
        r.DeflateRect(1, 1);
        dc.Draw3dRect(&r, face, shadow);
        r.DeflateRect(1, 1);
      } else if (hot) {
        dc.Draw3dRect(&r, hilite, shadow);
        // The local checked is FALSE in plain drawing, so the style itself is asked: a checked
        // button is not lifted even then.
        if (!(m_nStyle & TBBS_CHECKED)) dx = dy = -1;
      }
    } else {
      dc.Draw3dRect(&r, flat ? shadow : frame, hilite);
      if (!flat) {
        r.DeflateRect(1, 1);
        dc.Draw3dRect(&r, shadow, face);
      }
      dx = dy = 1;
    }
  }
  const int iw = m_pToolBar ? m_pToolBar->GetImageWidth() : 16, ih = m_pToolBar ? m_pToolBar->GetImageHeight() : 15;
  // A 23 by 22 button with a 16 by 15 image gives 3 and 3, or 4 and 4 when pressed without a
  // theme.
  x = (m_cx - iw) / 2 + dx;
  y = (m_cy - ih) / 2 + dy;
  DrawImage(data, x, y);
}

void SECStdBtn::DrawImage(SECBtnDrawData& data, int x, int y) {
  if (!data.m_hOldBmpImage) return;  // no image selected
  const int iw = m_pToolBar ? m_pToolBar->GetImageWidth() : 16, ih = m_pToolBar ? m_pToolBar->GetImageHeight() : 15;
  // A theme's background must show around the image, so pixels in the button-face colour are left
  // out. Without a theme the face already has that colour and a plain copy is enough. Images lie
  // side by side: index 3 at 16 wide starts at 48.
  if (IsThemed())
    GxTransparentBlt(data.m_drawDC.GetSafeHdc(), x, y, iw, ih, data.m_bmpDC.GetSafeHdc(), m_nImage * iw, 0, iw, ih,
                     ::GetSysColor(COLOR_BTNFACE));
  else
    data.m_drawDC.BitBlt(x, y, iw, ih, &data.m_bmpDC, m_nImage * iw, 0, SRCCOPY);
}

void SECStdBtn::DrawThemedImage(SECBtnDrawData&) {}

void SECStdBtn::MakeMask(SECBtnDrawData& data, int x, int y) {
  const int iw = m_pToolBar ? m_pToolBar->GetImageWidth() : 16, ih = m_pToolBar ? m_pToolBar->GetImageHeight() : 15;
  CDC& mono = data.m_monoDC;
  // White stands for background, so everything outside the image counts as background too, and a
  // button with no image keeps an all-white mask.
  mono.PatBlt(0, 0, data.m_size.cx, data.m_size.cy, WHITENESS);
  if (!data.m_hOldBmpImage) return;
  // A copy from colour to one bit turns pixels of the source's background colour white and all
  // others black. The first pass whitens the face colour and the second, joined by OR, the
  // highlight colour, which leaves the rest of the image black.
  data.m_bmpDC.SetBkColor(::GetSysColor(COLOR_BTNFACE));
  mono.BitBlt(x, y, iw, ih, &data.m_bmpDC, m_nImage * iw, 0, SRCCOPY);
  data.m_bmpDC.SetBkColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
  mono.BitBlt(x, y, iw, ih, &data.m_bmpDC, m_nImage * iw, 0, SRCPAINT);
}

namespace {
// Paints a brush where the mask is black (kRopPSDPxax) or white (kRopDSPDxax).
void BrushThroughMask(SECBtnDrawData& data, HBRUSH brush, int dx, int dy, int w, int h, DWORD rop) {
  CDC& dc = data.m_drawDC;
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), brush);
  // A one-bit source takes the text colour for 0 and the background colour for 1, so black and
  // white keep the mask exact for the raster operation.
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkColor(RGB(255, 255, 255));
  dc.BitBlt(dx, dy, w, h, &data.m_monoDC, 0, 0, rop);
  ::SelectObject(dc.GetSafeHdc(), old);
}
}  // namespace

void SECStdBtn::DrawDisabled(SECBtnDrawData& data, int x, int y) {
  MakeMask(data, x, y);
  // Wipes the face and border drawn before, so a disabled button starts again from a bare
  // background.
  data.m_drawDC.FillSolidRect(0, 0, m_cx, m_cy, ::GetSysColor(COLOR_BTNFACE));
  HBRUSH hilite = ::CreateSolidBrush(::GetSysColor(COLOR_BTNHIGHLIGHT));
  HBRUSH shadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
  // The highlight copy goes one pixel down and right and the shadow copy over it, which makes the
  // image look engraved.
  BrushThroughMask(data, hilite, 1, 1, m_cx - 1, m_cy - 1, kRopPSDPxax);
  BrushThroughMask(data, shadow, 0, 0, m_cx, m_cy, kRopPSDPxax);
  ::DeleteObject(hilite);
  ::DeleteObject(shadow);
  if ((m_nStyle & TBBS_CHECKED) && data.m_hDitherBrush)
    BrushThroughMask(data, data.m_hDitherBrush, 1, 1, m_cx - 2, m_cy - 2, kRopDSPDxax);
}

void SECStdBtn::DrawChecked(SECBtnDrawData& data, int x, int y) {
  // The checkerboard shows in the image's background, inside the sunken frame.
  MakeMask(data, x, y);
  if (data.m_hDitherBrush) BrushThroughMask(data, data.m_hDitherBrush, 1, 1, m_cx - 2, m_cy - 2, kRopDSPDxax);
}

void SECStdBtn::DrawIndeterminate(SECBtnDrawData& data, int x, int y) {
  MakeMask(data, x, y);
  HBRUSH shadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
  // One pixel is left at each edge so that the border from DrawFace stays.
  data.m_drawDC.FillSolidRect(1, 1, m_cx - 2, m_cy - 2, ::GetSysColor(COLOR_BTNFACE));
  BrushThroughMask(data, shadow, 0, 0, m_cx, m_cy, kRopPSDPxax);
  ::DeleteObject(shadow);
  if (data.m_hDitherBrush) BrushThroughMask(data, data.m_hDitherBrush, 1, 1, m_cx - 2, m_cy - 2, kRopDSPDxax);
}

void SECStdBtn::DrawFrame(CDC& dc) {
  CRect r(0, 0, m_cx, m_cy);
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetTextColor(RGB(0, 0, 0));
  // No previous rectangle is passed, so a single frame three pixels thick is drawn.
  dc.DrawDragRect(&r, CSize(3, 3), nullptr, CSize(0, 0));
}

void SECStdBtn::DrawFrameIfAsked(SECBtnDrawData& data) {
  if (m_nStyle & SEC_TBBS_SELECTED) DrawFrame(data.m_drawDC);
}

void SECStdBtn::BlitResult(CDC& dc, SECBtnDrawData& data) {
  dc.BitBlt(m_x, m_y, m_cx, m_cy, &data.m_drawDC, 0, 0, SRCCOPY);
}

// ---- the menu button ----------------------------------------------------------------------------------------------------

SECTBMenuBtn::SECTBMenuBtn() { m_nType = kindMenu; }

const void* SECTBMenuBtn::GetButtonClass() const { return &kMenuBtnClass; }

void SECTBMenuBtn::Init(SECCustomToolBar* pToolBar, const UINT_PTR* pData) {
  m_pToolBar = pToolBar;
  if (pData) {
    // pData is four words: menu id, submenu position, text pointer and an extra value. Null data
    // keeps the members as they are.
    m_nMenuID = (UINT)pData[0];
    m_nSubMenuPos = (int)pData[1];
    m_strText = pData[2] ? reinterpret_cast<LPCTSTR>(pData[2]) : "";
    m_dwExtra = pData[3];
  }
  m_cMnemonic = ParseMnemonic();
  AdjustSize();
}

char SECTBMenuBtn::ParseMnemonic() const {
  const int amp = m_strText.Find('&');
  // &File gives f; a text without an ampersand, or with its first one at the very end, gives 0.
  if (amp < 0 || amp + 1 >= m_strText.GetLength()) return 0;
  return (char)std::tolower((unsigned char)m_strText[amp + 1]);
}

BOOL SECTBMenuBtn::BtnPressDown(CPoint) {
  if (m_nStyle & TBBS_DISABLED) return FALSE;
  m_nStyle |= TBBS_PRESSED;
  Repaint();
  ShowMenu();
  return FALSE;
}

void SECTBMenuBtn::ShowMenu() {
  if (m_pToolBar) m_pToolBar->DropMenu(this, m_nMenuID, (UINT_PTR)m_nSubMenuPos);
}

void SECTBMenuBtn::AdjustSize() {
  CRect r(0, 0, 0, 0);
  // Without a window the DC is the screen's, so the text can be measured before the bar has been
  // created.
  CClientDC dc(m_pToolBar && m_pToolBar->m_hWnd ? m_pToolBar : nullptr);
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), m_pToolBar ? m_pToolBar->GetButtonFont() : ::GetStockObject(DEFAULT_GUI_FONT));
  // DT_CALCRECT measures without drawing. A text 30 by 13 gives a button 40 by 19.
  dc.DrawText(m_strText, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP);
  ::SelectObject(dc.GetSafeHdc(), old);
  m_cx = r.Width() + 10;
  m_cy = r.Height() + 6;
  if (m_pToolBar) {
    m_pToolBar->m_szLargestBtn.cx = std::max<LONG>(m_pToolBar->m_szLargestBtn.cx, m_cx);
    m_pToolBar->m_szLargestBtn.cy = std::max<LONG>(m_pToolBar->m_szLargestBtn.cy, m_cy);
  }
}

void SECTBMenuBtn::DrawFace(SECBtnDrawData& data, BOOL bPlain, int& x, int& y) {
  CDC& dc = data.m_drawDC;
  CRect r(0, 0, m_cx, m_cy);
  const BOOL flat = m_pToolBar && m_pToolBar->IsFlat();
  const BOOL down = !bPlain && (m_nStyle & (TBBS_PRESSED | TBBS_CHECKED));
  const BOOL hot = (m_nStyle & SEC_TBBS_HOT) != 0;
  COLORREF text = ::GetSysColor(COLOR_MENUTEXT);
  dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  HTHEME theme = IsThemed() && m_pToolBar ? GxOpenThemeData(m_pToolBar->m_hWnd, u"TASKBAND") : nullptr;
  if (theme) {
    GxDrawThemeBackground(theme, dc.GetSafeHdc(), 1, down ? 3 : hot ? 2 : 1, &r, nullptr);
    GxGetThemeColor(theme, 1, 1, 3803 /* text colour */, &text);
    GxCloseThemeData(theme);
  } else if (down) {
    dc.Draw3dRect(&r, flat ? ::GetSysColor(COLOR_BTNSHADOW) : ::GetSysColor(COLOR_WINDOWFRAME),
                  ::GetSysColor(COLOR_BTNHIGHLIGHT));
  } else if (hot) {
    dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(text);
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), m_pToolBar ? m_pToolBar->GetButtonFont() : ::GetStockObject(DEFAULT_GUI_FONT));
  CRect t = r;
  if (down) t.OffsetRect(1, 1);
  dc.DrawText(m_strText, &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  ::SelectObject(dc.GetSafeHdc(), old);
  // There is no image to place, but DrawState still passes x and y on.
  x = y = 0;
}
