/*
 * Cuts a strip for a push button out of an edit control's client area and does the hit testing,
 * mouse tracking and painting for it. OnNcCalcSize computes m_btnRect, and the hit tests and
 * painting rely on it; an empty rectangle means there is no button. A press starts in
 * OnNcLButtonDown, which captures the mouse, so the rest arrives in the client handlers
 * OnMouseMove and OnLButtonUp. The bits in m_wFlags carry the state between these handlers and
 * into DrawButton.
 */
#include "grid/controls/currency/drop_edit.h"

#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/dc_theme.h"
#include "grid/model/drawing/dib.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/theme/theme_library.h"
#include "platform/window/input.h"

IMPLEMENT_DYNAMIC(CGXBDropEdit, CEdit)

namespace {
// PSDPxax: the pattern where the source is 0, the destination where it is 1.
constexpr DWORD kRopPSDPxax = 0x00B8074A;
}  // namespace

BEGIN_MESSAGE_MAP(CGXBDropEdit, CEdit)
  ON_WM_NCCALCSIZE()
  ON_WM_NCHITTEST()
  ON_WM_NCPAINT()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCMOUSEMOVE()
  ON_WM_NCMOUSELEAVE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CANCELMODE()
  ON_WM_ENABLE()
  ON_WM_KEYDOWN()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CGXBDropEdit::CGXBDropEdit() { m_btnRect.SetRectEmpty(); }

CGXBDropEdit::~CGXBDropEdit() = default;

// SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, which computes the button rectangle anew. If
// the bitmap fails to load, the ID becomes 0 and HasButton answers FALSE.
void CGXBDropEdit::SetBitmap(UINT nID) {
  m_bitmap.DeleteObject();
  m_btnRect.SetRectEmpty();
  m_nBmpID = nID;
  if (nID && !GxLoadSysColorBitmap(&m_bitmap, nID)) m_nBmpID = 0;
  if (m_hWnd) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CGXBDropEdit::SetRightAlign(BOOL bRight) {
  m_wFlags = bRight ? (m_wFlags | GXB_DROP_RIGHT) : (m_wFlags & ~GXB_DROP_RIGHT);
  if (m_hWnd) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CGXBDropEdit::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  // The edit control takes off its own border first; the strip is then cut from the client
  // rectangle that remains.
  Default();
  (void)bCalcValidRects;
  m_btnRect.SetRectEmpty();
  if (!m_nBmpID || !m_bitmap.m_hObject) return;
  BITMAP bm{};
  m_bitmap.GetBitmap(&bm);
  // When bCalcValidRects is FALSE, Windows passes a single RECT, which lies where rgrc[0] does.
  // Only this first entry may be touched.
  RECT& r = lpncsp->rgrc[0];
  // The 4 leaves two pixels of frame on each side. A bitmap 9 wide with paddings of 1 needs 15;
  // the cap keeps the client width from going negative in a narrow window.
  const int width = std::min<int>(m_wLeftPad + bm.bmWidth + m_wRightPad + 4, r.right - r.left);
  if (m_wFlags & GXB_DROP_RIGHT) {
    m_btnRect = CRect(r.right - width, r.top, r.right, r.bottom);
    r.right -= width;
  } else {
    m_btnRect = CRect(r.left, r.top, r.left + width, r.bottom);
    r.left += width;
  }
}

// Both kinds of point go through screen coordinates to the parent's client coordinates, the system
// m_btnRect is kept in.
BOOL CGXBDropEdit::HitTestButton(int x, int y, BOOL bClient) {
  if (m_btnRect.IsRectEmpty() || !m_hWnd) return FALSE;
  CPoint pt(x, y);
  if (bClient) ClientToScreen(&pt);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&pt);
  return m_btnRect.PtInRect(pt);
}

LRESULT CGXBDropEdit::OnNcHitTest(CPoint point) {
  const LRESULT hit = Default();
  // The edit control does not know the strip and answers HTNOWHERE there. HTBORDER makes it
  // non-client area without sizing, so clicks on it arrive as non-client messages.
  if (hit == HTNOWHERE && HitTestButton(point.x, point.y, FALSE)) return HTBORDER;
  return hit;
}

void CGXBDropEdit::OnNcLButtonDown(UINT, CPoint point) {
  if (!HitTestButton(point.x, point.y, FALSE)) {
    Default();
    return;
  }
  if (m_wFlags & GXB_DROP_PRESSED) return;
  // TRACKING lasts as long as the mouse is captured; PRESSED says whether the button is drawn
  // down. They part when the pointer is dragged off the button.
  m_wFlags |= GXB_DROP_PRESSED | GXB_DROP_TRACKING;
  RedrawButton();
  SetCapture();
}

void CGXBDropEdit::OnMouseMove(UINT, CPoint point) {
  if (!(m_wFlags & GXB_DROP_TRACKING)) {
    Default();
    return;
  }
  // Dragging off the button raises it and dragging back presses it again; it is redrawn only when
  // that changes.
  const WORD over = HitTestButton(point.x, point.y, TRUE) ? GXB_DROP_PRESSED : 0;
  if ((m_wFlags & GXB_DROP_PRESSED) != over) {
    m_wFlags = WORD((m_wFlags & ~GXB_DROP_PRESSED) | over);
    RedrawButton();
  }
}

void CGXBDropEdit::OnLButtonUp(UINT, CPoint point) {
  if (!(m_wFlags & GXB_DROP_TRACKING)) {
    Default();
    return;
  }
  ::ReleaseCapture();
  m_wFlags &= ~(GXB_DROP_TRACKING | GXB_DROP_PRESSED);
  RedrawButton();
  // The click comes last because OnButtonClicked is virtual and may run any code; capture and
  // flags are already reset by then. A release outside the button ends the press without a click.
  if (HitTestButton(point.x, point.y, TRUE)) OnButtonClicked();
}

// Ends a press without a click when the system cancels mouse capture modes.
void CGXBDropEdit::OnCancelMode() {
  if (m_wFlags & GXB_DROP_TRACKING) {
    ::ReleaseCapture();
    m_wFlags &= ~(GXB_DROP_TRACKING | GXB_DROP_PRESSED);
    RedrawButton();
  }
  Default();
}

void CGXBDropEdit::OnNcMouseMove(UINT, CPoint point) {
  Default();
  // Leave tracking is a one-time request, so it is made only when the button turns hot;
  // OnNcMouseLeave clears the flag and the next entry asks again.
  if (!HitTestButton(point.x, point.y, FALSE) || (m_wFlags & GXB_DROP_HOT)) return;
  m_wFlags |= GXB_DROP_HOT;
  RedrawButton();
  TRACKMOUSEEVENT tme{};
  tme.cbSize = sizeof tme;
  tme.dwFlags = TME_LEAVE | TME_NONCLIENT;
  tme.hwndTrack = m_hWnd;
  GxTrackMouseEvent(&tme);
}

void CGXBDropEdit::OnNcMouseLeave() {
  if (!(m_wFlags & GXB_DROP_HOT)) return;
  m_wFlags &= ~GXB_DROP_HOT;
  RedrawButton();
}

void CGXBDropEdit::OnEnable(BOOL) {
  Default();
  RedrawButton();
}

void CGXBDropEdit::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_F4) OnButtonClicked();
  else Default();
}

void CGXBDropEdit::OnSysKeyDown(UINT nChar, UINT, UINT) {
  // With Alt held, the Down key arrives as WM_SYSKEYDOWN, not WM_KEYDOWN; the high bit of
  // GetKeyState means the key is down.
  if (nChar == VK_DOWN && (::GetKeyState(VK_MENU) & 0x8000)) OnButtonClicked();
  else Default();
}

void CGXBDropEdit::OnSysColorChange() {
  // The cache goes first because the button is drawn with its colours.
  GXGetSysColorCache()->Refresh();
  if (m_nBmpID) {
    m_bitmap.DeleteObject();
    if (!GxLoadSysColorBitmap(&m_bitmap, m_nBmpID)) m_nBmpID = 0;
  }
  Default();
  RedrawButton();
}

// Sends the parent a WM_COMMAND with the control ID, notification code 0 and the window handle,
// the same form as a click on a standard button.
void CGXBDropEdit::OnButtonClicked() {
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), (LPARAM)m_hWnd);
}

// Paints at once through a window DC, since invalidating the client area would not reach the
// strip.
void CGXBDropEdit::RedrawButton() {
  if (!m_hWnd || m_btnRect.IsRectEmpty()) return;
  CWindowDC dc(this);
  PaintButton(&dc);
}

void CGXBDropEdit::OnNcPaint() {
  Default();
  if (m_btnRect.IsRectEmpty()) return;
  CWindowDC dc(this);
  PaintButton(&dc);
}

void CGXBDropEdit::PaintButton(CDC* pWindowDC) {
  // The button rectangle from the parent's client coordinates to window coordinates.
  CRect window;
  GetWindowRect(&window);
  CRect r(m_btnRect);
  if (CWnd* parent = GetParent()) parent->ClientToScreen(&r);
  r.OffsetRect(-window.left, -window.top);
  const CRect local(0, 0, r.Width(), r.Height());
  CDC mem;
  CBitmap bitmap;
  // Without an off-screen bitmap the button is drawn straight to the window, and the disabled look
  // is left out.
  if (!mem.CreateCompatibleDC(pWindowDC) || !bitmap.CreateCompatibleBitmap(pWindowDC, r.Width(), r.Height())) {
    DrawButton(pWindowDC, r);
    return;
  }
  CBitmap* old = mem.SelectObject(&bitmap);
  DrawButton(&mem, local);
  if (!IsWindowEnabled() && r.Width() > 4 && r.Height() > 4) {
    // Embossed look: a mask of the face and highlight pixels, the rest drawn in highlight (offset) then shadow.
    const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
    const int w = r.Width() - 4, h = r.Height() - 4;
    CDC mono;
    CBitmap maskBits;
    if (mono.CreateCompatibleDC(pWindowDC) && maskBits.CreateBitmap(w, h, 1, 1, nullptr)) {
      CBitmap* oldMask = mono.SelectObject(&maskBits);
      // Copying colour to monochrome sets the pixels that equal the source's background colour to
      // 1 and the others to 0. The second copy ORs in the highlight colour, so only the picture's
      // own pixels stay 0.
      mem.SetBkColor(c->m_clrFace);
      mono.BitBlt(0, 0, w, h, &mem, 2, 2, SRCCOPY);
      mem.SetBkColor(c->m_clrHighlight);
      mono.BitBlt(0, 0, w, h, &mem, 2, 2, SRCPAINT);
      mem.FillSolidRect(2, 2, w, h, c->m_clrFace);
      // Copying back, 0 bits take the text colour and 1 bits the background colour; black and
      // white give the raster operation the pure masks it needs.
      mem.SetBkColor(RGB(255, 255, 255));
      mem.SetTextColor(RGB(0, 0, 0));
      CBrush highlight(c->m_clrHighlight), shadow(c->m_clrShadow);
      CBrush* oldBrush = mem.SelectObject(&highlight);
      // The highlight goes one pixel down and right, and the shadow is drawn after it so that it
      // lies on top.
      mem.BitBlt(3, 3, w - 1, h - 1, &mono, 0, 0, kRopPSDPxax);
      mem.SelectObject(&shadow);
      mem.BitBlt(2, 2, w, h, &mono, 0, 0, kRopPSDPxax);
      mem.SelectObject(oldBrush);
      mono.SelectObject(oldMask);
    }
  }
  pWindowDC->BitBlt(r.left, r.top, r.Width(), r.Height(), &mem, 0, 0, SRCCOPY);
  // bitmap is destroyed before mem, and GDI cannot delete a bitmap that is still selected, so the
  // old one goes back first.
  mem.SelectObject(old);
}

void CGXBDropEdit::DrawButton(CDC* pDC, RECT rect) {
  const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
  CRect r(rect);
  const BOOL pressed = (m_wFlags & GXB_DROP_PRESSED) != 0;
  BOOL themed = FALSE;
  if (GxIsAppThemed() && GxIsThemeActive()) {
    CGXDCTheme theme(pDC, u"BUTTON");
    if (theme) {
      // Pressed wins over hot. If the theme cannot draw, themed stays FALSE and the classic frame
      // below is used.
      const int state = pressed ? 3 : (m_wFlags & GXB_DROP_HOT) ? 2 : 1;
      themed = SUCCEEDED(GxDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), 1, state, &r, nullptr));
      if (themed) r.DeflateRect(2, 2);
    }
  }
  if (!themed) {
    if (pressed) {
      pDC->Draw3dRect(&r, c->m_clrShadow, c->m_clrShadow);
      r.DeflateRect(1, 1);
    } else {
      pDC->Draw3dRect(&r, c->m_clrFace, c->m_clrWindowFrame);
      r.DeflateRect(1, 1);
      pDC->Draw3dRect(&r, c->m_clrHighlight, c->m_clrShadow);
      r.DeflateRect(1, 1);
    }
    pDC->FillSolidRect(&r, c->m_clrFace);
  }
  if (!m_bitmap.m_hObject) return;
  BITMAP bm{};
  m_bitmap.GetBitmap(&bm);
  CDC mem;
  if (!mem.CreateCompatibleDC(pDC)) return;
  CBitmap* old = mem.SelectObject(&m_bitmap);
  // Measured from the full rect, not from r, so the picture stays in place whichever frame was
  // drawn; pressing moves it one pixel right and down.
  const int x = rect.left + 2 + m_wLeftPad + (pressed ? 1 : 0);
  const int y = rect.top + (rect.bottom - rect.top - bm.bmHeight) / 2 + (pressed ? 1 : 0);
  // The clip to the inside of the frame is undone afterwards, so the caller's DC keeps its own
  // clipping.
  const int saved = pDC->SaveDC();
  pDC->IntersectClipRect(&r);
  pDC->BitBlt(x, y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
  pDC->RestoreDC(saved);
  mem.SelectObject(old);
}
