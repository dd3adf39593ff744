/*
 * Detects when a grid cell's text or bitmap is cut off and shows it whole in a pop-up window.
 * Entering a cell starts a rest timer; when it fires, the cell's control is asked whether a tip is
 * needed and is given the window to fill in, and a second timer then hides the tip once the mouse
 * leaves. The measuring functions compare the content with the cell, the client area and the
 * screen. The layout methods use them to store type, text, font, flags and rectangles in the
 * window, so layout must come before showing and painting.
 */
#include "grid/engine/cell_tips/cell_tip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/style/style.h"
#include "platform/base/global_memory.h"
#include "platform/framework/wrappers/edit_ctrl.h"
#include "platform/framework/core/window_dc.h"

BEGIN_MESSAGE_MAP(CGXCellTipWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CGXCellTipWnd::~CGXCellTipWnd() {
  // Destroys the window while this class's part of the object still exists, since destruction can
  // send messages to it.
  if (m_hWnd) DestroyWindow();
}

BOOL CGXCellTipWnd::Create(CWnd* pParent) {
  // The class has no background brush, so nothing is erased before painting and OnPaint has to
  // fill the whole client area itself.
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "",
                  WS_POPUP | WS_BORDER, 0, 0, 0, 0, pParent ? pParent->GetSafeHwnd() : nullptr, nullptr);
}

void CGXCellTipWnd::SetTipText(LPCTSTR pszText) {
  // Null is stored as an empty string. For a type 2 tip this text is not drawn but is the key of
  // the bitmap in the DIB pool.
  m_sText = pszText ? pszText : "";
  if (m_hWnd) SetWindowText(m_sText);
}

void CGXCellTipWnd::MoveToRect(const RECT& rect) {
  // SWP_HIDEWINDOW hides a visible tip as it moves, so Show has to follow the layout.
  m_rectTip = rect;
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void CGXCellTipWnd::MoveTo(int x, int y) {
  ::OffsetRect(&m_rectTip, x - m_rectTip.left, y - m_rectTip.top);
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void CGXCellTipWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_INFOBK));
  if (m_nType == 2) {
    // The bitmap at its natural size where the layout placed it; the text names it in the DIB pool.
    if (HANDLE dib = GxGetDIBPool()->LookupDIB(m_sText)) GxDrawDIB(&dc, dib, CRect(m_rectText), 0, 0, nullptr);
    return;
  }
  if (m_nType != 1) return;
  HFONT font = ::CreateFontIndirect(&m_lfTip);
  // The old font is kept because a font must not be deleted while it is selected into a device
  // context.
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
  RECT text = m_rectText;
  // These flags match those in GxCellTipMeasureText; if they differed, the drawn text could wrap
  // or extend differently from the measured size.
  dc.DrawText(m_sText, &text, (m_dwFlags & DT_WORDBREAK) ? DT_WORDBREAK | DT_NOPREFIX : DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc.GetSafeHdc(), old);
  ::DeleteObject(font);
}

LRESULT CGXCellTipWnd::OnNcHitTest(CPoint) { return HTTRANSPARENT; }

// The rest timer fires once per tracked cell; the leave timer repeats until the mouse is off the
// cell or the tip is hidden.
void CGXCellTipWnd::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kRestTimer) {
    // A window timer repeats until it is killed, so without this the tip would be laid out again
    // after every rest period.
    KillTimer(kRestTimer);
    ShowForCell();
    return;
  }
  if (nIDEvent != kLeaveTimer) return CWnd::OnTimer(nIDEvent);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The cursor and m_rectCell are both in screen coordinates. Leaving hides the tip but keeps the
  // tracked cell and m_bNeeded, which is what lets Reshow bring it back.
  if (IsWindowVisible() && ::PtInRect(&m_rectCell, cursor)) return;
  KillTimer(kLeaveTimer);
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

void CGXCellTipWnd::Track(ROWCOL nRow, ROWCOL nCol) {
  // Must come before the cell is stored, because Hide resets the row and column to 0xFFFFFFFF. It
  // also stops a rest timer still pending for the previous cell.
  Hide();
  m_nRow = nRow, m_nCol = nCol;
  if (m_hWnd) SetTimer(kRestTimer, kRestMs, nullptr);
}

void CGXCellTipWnd::Hide() {
  m_nRow = m_nCol = 0xFFFFFFFF;
  m_bNeeded = FALSE;
  if (!m_hWnd) return;
  KillTimer(kRestTimer);
  KillTimer(kLeaveTimer);
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

void CGXCellTipWnd::Reshow() {
  // m_bNeeded is set only after a layout, so the text and rectangles of the tracked cell are still
  // in the window and nothing is measured again.
  if (m_hWnd && m_bNeeded && !IsWindowVisible()) Show();
}

void CGXCellTipWnd::Show() {
  Invalidate();
  // SW_SHOWNA shows the window without activating it, so the grid keeps the focus.
  ShowWindow(SW_SHOWNA);
  SetTimer(kLeaveTimer, kLeaveCheckMs, nullptr);
}

void CGXCellTipWnd::ShowForCell() {
  CGXGridCore* grid = m_pGrid;
  const ROWCOL row = m_nRow, col = m_nCol;
  // The row and column are checked again because the grid may have shrunk during the rest period.
  if (!grid || row == 0xFFFFFFFF || row > grid->GetRowCount() || col > grid->GetColCount()) return;
  // The mouse must still rest on the cell.
  CWnd* gridWnd = grid->GridWnd();
  if (!gridWnd || !gridWnd->GetSafeHwnd()) return;
  RECT cell = grid->CalcRectFromRange(row, col, row, col, FALSE);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(gridWnd->m_hWnd, &cursor);
  if (!::PtInRect(&cell, cursor)) return;
  CGXControl* control = grid->GetControl(row, col);
  if (!control) return;
  const CGXStyle style = grid->GetCellStyle(row, col);
  if (!control->TestCellTip(row, col, style)) return;
  const int kind = control->GetCellTipKind(row, col, style);
  // Any other kind shows nothing and leaves m_bNeeded FALSE, so Reshow does nothing either.
  if (kind != 1 && kind != 2) return;
  m_nType = kind;
  control->ShowCellTip(this, row, col, style);
  m_bNeeded = TRUE;
  Show();
}

// ---- measuring ------------------------------------------------------------------------------------------------------

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT ToScreen(CGXControl* pControl, RECT rect) {
  // Without a window the rectangle is returned unchanged, in grid coordinates.
  if (CWnd* wnd = pControl->GetGridWnd(); wnd && wnd->GetSafeHwnd()) {
    POINT origin{0, 0};
    ::ClientToScreen(wnd->m_hWnd, &origin);
    ::OffsetRect(&rect, origin.x, origin.y);
  }
  return rect;
}

RECT CellRect(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol) {
  return pControl->Grid()->CalcRectFromRange(nRow, nCol, nRow, nCol, TRUE);
}

// Where the text starts inside the interior, by the style's alignments; a text that does not fit starts at the
// interior's left (top) edge, so that the tip shows it whole from the cell's edge on.
POINT TextOrigin(const RECT& interior, SIZE text, const CGXStyle& style) {
  // For an interior from 10 to 110 and a text 40 wide, the text starts at 40 when centred and at
  // 70 when right-aligned. A text 150 wide starts at 10 whatever the alignment.
  POINT p{interior.left, interior.top};
  UINT h = style.GetHorizontalAlignment(), v = style.GetVerticalAlignment();
  if (text.cx > Width(interior)) h = DT_LEFT;
  if (text.cy > Height(interior)) v = DT_TOP;
  if (h == DT_CENTER) p.x = interior.left + (Width(interior) - text.cx) / 2;
  else if (h == DT_RIGHT) p.x = interior.right - text.cx;
  if (v == DT_VCENTER) p.y = interior.top + (Height(interior) - text.cy) / 2;
  else if (v == DT_BOTTOM) p.y = interior.bottom - text.cy;
  return p;
}

}  // namespace

CString GxGetControlCellText(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  CString text;
  // If the control cannot format the value, the raw value of the style is used.
  if (!pControl->FormatValueText(text, nRow, nCol, nullptr, style)) text = style.GetValue();
  return text;
}

void GxCellTipGetFont(CGXControl* pControl, const CGXStyle& style, LOGFONT& lf) {
  style.GetFont().GetScaledLogFont(lf, pControl->Grid()->GetZoom());
}

SIZE GxCellTipMeasureText(const CString& sText, const LOGFONT& lf, const CGXStyle& style, int nWidth) {
  HDC dc = ::GetDC(nullptr);
  HFONT font = ::CreateFontIndirect(&lf);
  HGDIOBJ old = ::SelectObject(dc, font);
  // The width only matters for wrapped text, where it sets the line length; it is kept at 1 or
  // more so that an empty interior still gives a valid rectangle. Single-line text replaces it
  // with its own width.
  RECT rect{0, 0, std::max(nWidth, 1), 0};
  const UINT flags = DT_CALCRECT | DT_NOPREFIX | (style.GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE);
  ::DrawText(dc, sText, sText.GetLength(), &rect, flags);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::ReleaseDC(nullptr, dc);
  return SIZE{Width(rect), Height(rect)};
}

RECT GxCellTipGetBorderlessRect(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  return pControl->Grid()->SubtractBorders(CellRect(pControl, nRow, nCol), style, FALSE);
}

RECT GxCellTipGetInteriorScreenRect(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  RECT cell = CellRect(pControl, nRow, nCol), interior{};
  pControl->GetInteriorRect(interior, nRow, nCol, &cell, &style);
  return ToScreen(pControl, interior);
}

BOOL GxCellTipIsBitmapCell(CGXControl* pControl, const CGXStyle& style) {
  // The prefix is compared case-sensitively, and a control without a window also counts as a
  // bitmap cell.
  if (std::strncmp(style.GetValue(), "#BMP", 4) != 0) return FALSE;
  CWnd* wnd = pControl->GetWnd();
  return !(wnd && wnd->IsKindOf(RUNTIME_CLASS(CEdit)));
}

namespace {

// The bitmap's size from its header in the DIB pool; FALSE when the pool has none.
BOOL BitmapSize(const CGXStyle& style, SIZE& size) {
  HANDLE dib = GxGetDIBPool()->LookupDIB(style.GetValue());
  if (!dib) return FALSE;
  auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
  if (!header) return FALSE;
  // A top-down DIB has a negative height, hence the absolute values.
  size = SIZE{std::abs((int)header->biWidth), std::abs((int)header->biHeight)};
  ::GlobalUnlock(dib);
  return TRUE;
}

}  // namespace

BOOL GxCellTipTestBitmapFit(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  SIZE size{};
  if (!BitmapSize(style, size)) return FALSE;
  RECT cell = GxCellTipGetBorderlessRect(pControl, nRow, nCol, style);
  // A bitmap of exactly the cell's size fits. One missing from the pool has already returned
  // FALSE, so it gets no tip.
  return size.cx > Width(cell) || size.cy > Height(cell);
}

// Collects the reasons why the text may not be fully seen. NeedsTip treats any bit as enough,
// while LayoutTextTip uses the cut and off-screen bits to size and place the tip.
DWORD GxCellTipTestTextFit(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  CGXGridCore* grid = pControl->Grid();
  RECT client{};
  grid->GetGridClientRect(&client);
  RECT cell = CellRect(pControl, nRow, nCol), interior{};
  pControl->GetInteriorRect(interior, nRow, nCol, &cell, &style);
  RECT visible{};
  ::IntersectRect(&visible, &interior, &client);

  LOGFONT lf;
  GxCellTipGetFont(pControl, style, lf);
  // Text wraps at the full interior width, but is compared below with the visible part. With an
  // interior 100 wide of which 60 is in view, a text 80 wide counts as wider.
  const SIZE text = GxCellTipMeasureText(GxGetControlCellText(pControl, nRow, nCol, style), lf, style, Width(interior));
  DWORD bits = 0;
  if (text.cx > Width(visible)) bits |= GX_TIP_WIDER;
  if (text.cy > Height(visible)) bits |= GX_TIP_TALLER;
  // The cut and off-screen bits depend on the cell alone, so they can be set even when the text
  // itself is in view.
  if (cell.left < client.left || cell.right > client.right) bits |= GX_TIP_CUT_HORZ;
  if (cell.top < client.top || cell.bottom > client.bottom) bits |= GX_TIP_CUT_VERT;
  const RECT screen = ToScreen(pControl, cell);
  if (screen.left < 0 || screen.right > ::GetSystemMetrics(SM_CXSCREEN)) bits |= GX_TIP_OFFSCREEN_HORZ;
  if (screen.top < 0 || screen.bottom > ::GetSystemMetrics(SM_CYSCREEN)) bits |= GX_TIP_OFFSCREEN_VERT;
  return bits;
}

// ---- the tip --------------------------------------------------------------------------------------------------------

BOOL CGXCellTipStatic::NeedsTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  if (!m_pControl) return FALSE;
  if (GxCellTipIsBitmapCell(m_pControl, style)) return GxCellTipTestBitmapFit(m_pControl, nRow, nCol, style);
  // Bit 0x10 of the style's flag word keeps text tips away.
  if (style.GetWrapText()) return FALSE;
  return GxCellTipTestTextFit(m_pControl, nRow, nCol, style) != 0;
}

int CGXCellTipStatic::GetTipType(ROWCOL, ROWCOL, const CGXStyle& style) {
  return m_pControl && GxCellTipIsBitmapCell(m_pControl, style) ? 2 : 1;
}

void CGXCellTipStatic::LayoutTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, CGXCellTipWnd* pTip) {
  // The two layout helpers use both pointers unchecked and rely on this test.
  if (!m_pControl || !pTip) return;
  if (GetTipType(nRow, nCol, style) == 2) LayoutBitmapTip(nRow, nCol, style, pTip);
  else LayoutTextTip(nRow, nCol, style, pTip);
}

void CGXCellTipStatic::LayoutTextTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, CGXCellTipWnd* pTip) {
  const CString text = GxGetControlCellText(m_pControl, nRow, nCol, style);
  LOGFONT lf;
  GxCellTipGetFont(m_pControl, style, lf);
  pTip->m_nType = 1;
  pTip->SetTipText(text);
  pTip->SetTipFont(lf);
  pTip->SetTipFlags(style.GetWrapText() ? DT_WORDBREAK : 0);

  const DWORD fit = GxCellTipTestTextFit(m_pControl, nRow, nCol, style);
  const RECT cell = ToScreen(m_pControl, GxCellTipGetBorderlessRect(m_pControl, nRow, nCol, style));
  const RECT interior = GxCellTipGetInteriorScreenRect(m_pControl, nRow, nCol, style);
  SIZE extent = GxCellTipMeasureText(text, lf, style, Width(interior));
  // The padding is part of the extent from here on, also for the alignment: a text 98 wide becomes
  // 104 and starts at the left of an interior 100 wide.
  extent.cx += 6;
  extent.cy += 2;
  const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
  const POINT origin = TextOrigin(interior, extent, style);
  const BOOL hCentred = style.GetHorizontalAlignment() == DT_CENTER;
  const BOOL vCentred = style.GetVerticalAlignment() == DT_VCENTER;

  // One rule for both directions: the tip's extent along an axis.
  auto extentAlong = [](BOOL offScreen, BOOL cut, BOOL centred, int textSize, int cellStart, int cellSize,
                        int screenSize, int textEnd) {
    // Off the screen, the tip no longer follows the cell and is just as large as the padded text.
    if (offScreen) return textSize;
    // Covers at least the cell, up to the screen's edge, and grows to the end of the text. A cell
    // at 100, 80 wide, gives 130 for a text ending at 230 and 80 for one ending at 150.
    if (!cut || centred) return std::max(std::min(cellSize, screenSize - cellStart), textEnd - cellStart);
    // A cell cut by the grid window, unless centred, gets a tip that stops at the end of the text,
    // not at the cell's far edge.
    return textEnd - cellStart;
  };
  const int w = extentAlong(fit & GX_TIP_OFFSCREEN_HORZ, fit & GX_TIP_CUT_HORZ, hCentred, extent.cx, cell.left,
                            Width(cell), screenW, origin.x + extent.cx);
  const int h = extentAlong(fit & GX_TIP_OFFSCREEN_VERT, fit & GX_TIP_CUT_VERT, vCentred, extent.cy, cell.top,
                            Height(cell), screenH, origin.y + extent.cy);
  int left = cell.left, top = cell.top;
  // On a screen 1920 wide with a tip 200 wide, a cell at -30 puts the tip at 0, and a cell at 1850
  // puts it at 1720.
  if (fit & GX_TIP_OFFSCREEN_HORZ) left = cell.left + w <= screenW ? 0 : screenW - w;
  if (fit & GX_TIP_OFFSCREEN_VERT) top = cell.top + h <= screenH ? 0 : screenH - h;
  // Wholly on the screen, never at a negative coordinate.
  left = std::max(0, std::min(left, screenW - w));
  top = std::max(0, std::min(top, screenH - h));

  // Subtracting the tip's corner turns the screen position of the text into an offset inside the
  // tip: 130 with the tip at 100 gives 30.
  int tx = std::min<int>(origin.x, screenW - extent.cx + 2) - left;
  int ty = std::min<int>(origin.y, screenH - extent.cy + 2) - top;
  // A tip moved away from its cell cannot keep the cell's text position, so the text gets a fixed
  // offset.
  if (fit & GX_TIP_OFFSCREEN_HORZ) tx = 2;
  if (fit & GX_TIP_OFFSCREEN_VERT) ty = 0;
  if (style.GetVerticalAlignment() == DT_BOTTOM) ty = std::max(0, ty - 1);
  pTip->SetTextRect(RECT{tx, ty, tx + extent.cx, ty + extent.cy});
  pTip->MoveToRect(RECT{left, top, left + w, top + h});
  // OnTimer tests the cursor against this screen rectangle to decide when the tip goes.
  pTip->SetCellRect(cell);
}

void CGXCellTipStatic::LayoutBitmapTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, CGXCellTipWnd* pTip) {
  pTip->m_nType = 2;
  SIZE bitmap{};
  // If the pool has no such bitmap, the size stays zero and the tip takes the cell's size.
  BitmapSize(style, bitmap);
  const RECT cell = ToScreen(m_pControl, GxCellTipGetBorderlessRect(m_pControl, nRow, nCol, style));
  RECT tip = cell;
  // The tip never gets smaller than the cell. A bitmap 120 wide in a cell from 100 to 180 moves
  // the right edge to 221.
  tip.right = std::max<LONG>(tip.right, tip.left + bitmap.cx + 1);
  tip.bottom = std::max<LONG>(tip.bottom, tip.top + bitmap.cy + 1);
  const int fullW = ::GetSystemMetrics(SM_CXFULLSCREEN), fullH = ::GetSystemMetrics(SM_CYFULLSCREEN);
  const UINT v = style.GetVerticalAlignment(), h = style.GetHorizontalAlignment();
  // A bottom-aligned bitmap grows upward from the cell's bottom.
  if (v == DT_BOTTOM && Height(tip) > Height(cell)) ::OffsetRect(&tip, 0, cell.bottom - tip.bottom);
  // The shift stops where the left edge reaches 0. With a width of 1920, a tip from 1850 to 2000
  // moves by -80 to 1770.
  if (tip.right > fullW) ::OffsetRect(&tip, std::max<LONG>(-tip.left, fullW - tip.right), 0);
  if (tip.bottom > fullH) ::OffsetRect(&tip, 0, std::max<LONG>(-tip.top, fullH - tip.bottom));
  if (tip.left < 0) ::OffsetRect(&tip, -tip.left, 0);
  if (tip.top < 0) ::OffsetRect(&tip, 0, -tip.top);

  // Aligned within the final tip, not the cell, so this has to follow the enlarging above.
  int x = 0, y = 0;
  if (h == DT_CENTER) x = (Width(tip) - bitmap.cx) / 2;
  else if (h == DT_RIGHT) x = Width(tip) - bitmap.cx;
  if (v == DT_VCENTER) y = (Height(tip) - bitmap.cy) / 2;
  else if (v == DT_BOTTOM) y = Height(tip) - bitmap.cy;
  pTip->SetTextRect(RECT{x, y, x + bitmap.cx, y + bitmap.cy});
  // OnPaint looks the bitmap up in the pool by this text, so it must be the unformatted value.
  pTip->SetTipText(style.GetValue());
  pTip->MoveToRect(tip);
  pTip->SetCellRect(cell);
}
