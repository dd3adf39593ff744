/*
 * Keeps a rectangle in m_rect, paints its border and handles, and runs the mouse loop that moves
 * or resizes it. HitTest turns a point into a handle number, Track passes that number to
 * TrackHandle, and GetModifyPointers turns it into pointers to the edges of m_rect that follow the
 * mouse. During a drag m_rect itself changes; a cancelled drag copies the saved rectangle back.
 * m_rect may be inside out, so drawing and hit testing work on a normalized copy, while handle
 * numbers refer to the stored edges until NormalizeHit translates them.
 */
#include "platform/framework/bars/rect_tracker.h"

#include <algorithm>
#include <cstdlib>

#include "platform/backend/modal_script.h"
#include "platform/gdi/gdi.h"

namespace {
constexpr int kDefaultHandleSize = 7;
}  // namespace

CRectTracker::CRectTracker() : m_nHandleSize(kDefaultHandleSize) {}

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle)
    : m_nStyle(nStyle), m_rect(lpSrcRect ? CRect(*lpSrcRect) : CRect(0, 0, 0, 0)),
      m_nHandleSize(kDefaultHandleSize) {}

CRectTracker::~CRectTracker() = default;

// ---- geometry ------------------------------------------------------------------------------------------------------

int CRectTracker::GetHandleSize(LPCRECT lpRect) const {
  CRect r = lpRect ? CRect(*lpRect) : m_rect;
  r.NormalizeRect();
  int size = m_nHandleSize;
  if (!(m_nStyle & resizeOutside)) {
    // Handles inside a small rectangle shrink so that they do not cover it.
    int limit = std::min<int>(r.Width(), r.Height()) / 4;
    // A quarter of the shorter side, but at least 1: a 40 by 12 rectangle gives a limit of 3, so
    // handles of 7 become 3.
    size = std::min(size, std::max(limit, 1));
  }
  return size;
}

UINT CRectTracker::GetHandleMask() const {
  // Corners always; the middle of a side only when there is room beside the corners.
  UINT mask = 0x0F;
  // Uses the full handle size, not the shrunken one. With handles of 7 a side must be longer than
  // 25 to get middle handles: 0x50 is bits 4 and 6 (top, bottom), 0xA0 is bits 5 and 7 (right,
  // left).
  int size = m_nHandleSize * 3;
  if (std::abs(m_rect.Width()) - size > 4) mask |= 0x50;
  if (std::abs(m_rect.Height()) - size > 4) mask |= 0xA0;
  return mask;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  if (m_nStyle & (solidLine | dottedLine)) r.InflateRect(1, 1);
  // r is already normalized, so the stored handle number has to become its visible position.
  nHandle = NormalizeHit(nHandle);
  int size = GetHandleSize();
  // Outside handles overlap by one pixel: without a border line, size 7 and a left edge at 10 put
  // the handle on pixels 4 to 10.
  if (m_nStyle & resizeOutside) r.InflateRect(size - 1, size - 1);
  int cx = r.Width(), cy = r.Height();
  int x, y;
  switch (nHandle) {
    case hitTopLeft: x = r.left; y = r.top; break;
    case hitTopRight: x = r.right - size; y = r.top; break;
    case hitBottomRight: x = r.right - size; y = r.bottom - size; break;
    case hitBottomLeft: x = r.left; y = r.bottom - size; break;
    case hitTop: x = r.left + (cx - size) / 2; y = r.top; break;
    case hitRight: x = r.right - size; y = r.top + (cy - size) / 2; break;
    case hitBottom: x = r.left + (cx - size) / 2; y = r.bottom - size; break;
    case hitLeft: x = r.left; y = r.top + (cy - size) / 2; break;
    // hitMiddle has no square; the empty rectangle contains no point.
    default: x = r.left; y = r.top; size = 0; break;
  }
  pHandleRect->SetRect(x, y, x + size, y + size);
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  // The same growth as in GetHandleRect, so outside handles end at this rectangle and
  // HitTestHandles can reject points beyond it at once.
  int size = (m_nStyle & resizeOutside) ? GetHandleSize() - 1 : 0;
  r.InflateRect(size, size);
  if (m_nStyle & (solidLine | dottedLine)) r.InflateRect(1, 1);
  *lpTrueRect = r;
}

// Each axis is swapped on its own: a negative width turns hitTopLeft into hitTopRight, and a
// negative height as well makes that hitBottomRight. hitMiddle and hitNothing lie outside the
// eight table entries and must return first.
int CRectTracker::NormalizeHit(int nHandle) const {
  if (nHandle == hitMiddle || nHandle == hitNothing) return nHandle;
  // A rectangle turned inside out swaps its handles.
  static const int flipX[] = {hitTopRight, hitTopLeft, hitBottomLeft, hitBottomRight, hitTop, hitLeft, hitBottom, hitRight};
  static const int flipY[] = {hitBottomLeft, hitBottomRight, hitTopRight, hitTopLeft, hitBottom, hitRight, hitTop, hitLeft};
  if (m_rect.Width() < 0) nHandle = flipX[nHandle];
  if (m_rect.Height() < 0) nHandle = flipY[nHandle];
  return nHandle;
}

// Returns the stored handle, not the visible one, because GetModifyPointers needs the edge in
// m_rect. Corners are tested first and win where handles overlap; a point on no handle, or a style
// without resizing, gives hitMiddle.
int CRectTracker::HitTestHandles(CPoint point) const {
  UINT mask = GetHandleMask();
  CRect r;
  GetTrueRect(&r);
  if (!r.PtInRect(point)) return hitNothing;
  if (m_nStyle & (resizeInside | resizeOutside))
    for (int i = 0; i < 8; ++i)
      if (mask & (1u << i)) {
        CRect h;
        GetHandleRect(i, &h);
        if (h.PtInRect(point)) return i;
      }
  return hitMiddle;
}

int CRectTracker::HitTest(CPoint point) const {
  CRect r;
  GetTrueRect(&r);
  if (r.left == r.right || r.top == r.bottom) return hitNothing;
  return HitTestHandles(point);
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  if (nHitTest != HTCLIENT || !pWnd) return FALSE;
  POINT pt;
  ::GetCursorPos(&pt);
  pWnd->ScreenToClient(&pt);
  // The arrow must fit the corner the user sees, so the stored handle is translated; hitMiddle
  // picks the last cursor.
  int hit = NormalizeHit(HitTest(pt));
  if (hit < 0) return FALSE;
  static const LPCTSTR cursors[] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                    IDC_SIZEWE, IDC_SIZENS, IDC_SIZEWE, IDC_SIZEALL};
  ::SetCursor(::LoadCursor(nullptr, cursors[hit]));
  return TRUE;
}

// ---- drawing ---------------------------------------------------------------------------------------------------------

void CRectTracker::Draw(CDC* pDC) const {
  CRect r = m_rect;
  r.NormalizeRect();
  int saved = pDC->SaveDC();
  // The rectangle is in device pixels, so mapping mode and origins are reset here and RestoreDC
  // brings back the caller's.
  pDC->SetMapMode(MM_TEXT);
  pDC->SetViewportOrg(0, 0);
  pDC->SetWindowOrg(0, 0);
  if (m_nStyle & (solidLine | dottedLine)) {
    CPen pen(m_nStyle & dottedLine ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    CRect line = r;
    line.InflateRect(1, 1);
    pDC->Rectangle(&line);
    // The pen must be out of the DC before its destructor runs at the end of this block.
    pDC->SelectObject(oldPen);
  }
  if (m_nStyle & (hatchInside | hatchedBorder)) {
    CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    if (m_nStyle & hatchInside) {
      pDC->FillRect(&r, &hatch);
    } else {
      int size = GetHandleSize();
      CRect o = r;
      o.InflateRect(size - 1, size - 1);
      // The top and bottom strips take the corners and the side strips only the height of r, so
      // nothing is hatched twice.
      pDC->FillRect(CRect(o.left, o.top, o.right, r.top), &hatch);
      pDC->FillRect(CRect(o.left, r.bottom, o.right, o.bottom), &hatch);
      pDC->FillRect(CRect(o.left, r.top, r.left, r.bottom), &hatch);
      pDC->FillRect(CRect(r.right, r.top, o.right, r.bottom), &hatch);
    }
    pDC->SetBkMode(oldMode);
  }
  if (m_nStyle & (resizeInside | resizeOutside)) {
    UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i)
      if (mask & (1u << i)) {
        CRect h;
        GetHandleRect(i, &h);
        pDC->FillSolidRect(&h, RGB(0, 0, 0));
      }
  }
  pDC->RestoreDC(saved);
}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
  CRect r = *lpRect;
  r.NormalizeRect();
  // Into the coordinates of the window the feedback is drawn in.
  if (pWndClipTo && pWnd && pWndClipTo != pWnd) {
    pWnd->ClientToScreen(&r);
    pWndClipTo->ScreenToClient(&r);
  }
  CSize size(0, 0);
  // On the final pass size stays 0, so no new frame is drawn and only the last one is removed.
  if (!m_bFinalErase) {
    if (m_nStyle & hatchedBorder) {
      size.cx = size.cy = std::max(1, GetHandleSize(&r) - 1);
      r.InflateRect(size);
    } else {
      size = CSize(1, 1);
    }
  }
  if (m_bFinalErase || !m_bErase) pDC->DrawDragRect(&r, size, &m_rectLast, m_sizeLast);
  // Remembers the frame now on screen, in the drawing window's coordinates; the next call needs it
  // to take that frame off.
  m_rectLast = r;
  m_sizeLast = size;
}

// Called for each tracked position before the feedback is drawn; an override changes m_rect
// through the pointer.
void CRectTracker::AdjustRect(int, LPRECT) {}
// Called only after an accepted change, with the rectangle from before the drag.
void CRectTracker::OnChangedRect(const CRect&) {}

// ---- tracking ----------------------------------------------------------------------------------------------------------

void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py) {
  // Which coordinates of m_rect the handle moves (null: that axis stays).
  int* l = (int*)&m_rect.left;
  int* t = (int*)&m_rect.top;
  int* rr = (int*)&m_rect.right;
  int* b = (int*)&m_rect.bottom;
  // Indexed by handle number, so nHandle must be 0 to 8. hitMiddle moves left and top, and
  // TrackHandle derives the other two edges.
  int* xs[] = {l, rr, rr, l, nullptr, rr, nullptr, l, l};
  int* ys[] = {t, t, b, b, t, nullptr, b, nullptr, t};
  *ppx = xs[nHandle];
  *ppy = ys[nHandle];
  if (px) *px = *ppx ? **ppx : 0;
  if (py) *py = *ppy ? **ppy : 0;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
  int hit = HitTest(point);
  if (hit < 0) return FALSE;
  m_bAllowInvert = bAllowInvert;
  return TrackHandle(hit, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
  m_bAllowInvert = bAllowInvert;
  // TrackHandle saves m_rect after this, so a cancelled rubber band leaves an empty rectangle at
  // point, not the earlier one.
  m_rect.SetRect(point.x, point.y, point.x, point.y);
  return TrackHandle(hitBottomRight, pWnd, point, nullptr);
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
  if (!pWnd || !pWnd->m_hWnd || ::GetCapture()) return FALSE;
  // Pending painting has to finish first, or it would later cover part of the feedback and upset
  // its removal.
  pWnd->UpdateWindow();
  CRect save = m_rect;
  int *px, *py;
  int xStart, yStart;
  GetModifyPointers(nHandle, &px, &py, &xStart, &yStart);
  // Distance from the edge to the mouse, so that the edge does not jump: an edge at 100 grabbed at
  // 103 goes to 117 when the mouse is at 120.
  int xDiff = px ? point.x - xStart : 0, yDiff = py ? point.y - yStart : 0;
  // Moving keeps the size: the far corner follows.
  int width = m_rect.Width(), height = m_rect.Height();
  CWnd* drawIn = pWndClipTo ? pWndClipTo : pWnd;
  HDC hdc = ::GetDCEx(drawIn->m_hWnd, nullptr, DCX_CACHE);
  CDC* dc = CDC::FromHandle(hdc);
  m_rectLast.SetRectEmpty();
  m_sizeLast = CSize(0, 0);
  m_bErase = m_bFinalErase = FALSE;
  bool moved = false, accepted = false;

  auto moveTo = [&](CPoint pt) {
    CRect old = m_rect;
    if (px) *px = pt.x - xDiff;
    if (py) *py = pt.y - yDiff;
    if (nHandle == hitMiddle) {
      m_rect.right = m_rect.left + width;
      m_rect.bottom = m_rect.top + height;
    }
    // Not turned inside out unless allowed; never smaller than the minimum.
    if (!m_bAllowInvert) {
      // The dragged edge gives way: with right at 100 and a minimum of 10, a left edge pulled to
      // 95 is set to 90. When inverting is allowed the minimum is not applied.
      if (m_rect.right < m_rect.left + m_sizeMin.cx) {
        if (px == &m_rect.left) m_rect.left = m_rect.right - m_sizeMin.cx; else m_rect.right = m_rect.left + m_sizeMin.cx;
      }
      if (m_rect.bottom < m_rect.top + m_sizeMin.cy) {
        if (py == &m_rect.top) m_rect.top = m_rect.bottom - m_sizeMin.cy; else m_rect.bottom = m_rect.top + m_sizeMin.cy;
      }
    }
    AdjustRect(nHandle, &m_rect);
    // Until something has moved each call draws, so the feedback shows from the start. moved never
    // goes back to false: a drag that returns to its starting place still counts as a change.
    if (m_rect != old || !moved) {
      moved = moved || m_rect != old;
      DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
    }
  };

  // Headless tests script the drop point ("Drag"): the rectangle goes there and the answer accepts it.
  platform::headless::ModalStep step;
  if (platform::headless::TakeModalStep("Drag", &step)) {
    platform::headless::ModalEvent event;
    event.kind = "Drag";
    event.hwnd = pWnd->m_hWnd;
    // The point is read back after the step, so a step that leaves it alone drops where the drag
    // began.
    event.point = point;
    bool answered = true;
    LRESULT answer = step(event, answered);
    moveTo(CPoint(event.point));
    accepted = answer != 0;
    event.result = answer;
    platform::headless::RecordModal(event);
  } else {
    pWnd->SetCapture();
    moveTo(point);
    MSG msg;
    // Losing the capture ends the loop with accepted still false, which cancels the drag.
    for (bool done = false; !done && ::GetCapture() == pWnd->m_hWnd && ::GetMessage(&msg, nullptr, 0, 0);) {
      switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
          CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
          // The rectangle is in pWnd's client coordinates, so a point from another window is
          // converted.
          if (msg.hwnd != pWnd->m_hWnd) ::MapWindowPoints(msg.hwnd, pWnd->m_hWnd, &pt, 1);
          moveTo(pt);
          if (msg.message == WM_LBUTTONUP) {
            accepted = true;
            done = true;
          }
          break;
        }
        case WM_KEYDOWN:
          if (msg.wParam == VK_ESCAPE) done = true;
          break;
        case WM_RBUTTONDOWN:
          done = true;
          break;
        default:
          ::DispatchMessage(&msg);
          break;
      }
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage((int)msg.wParam);
        break;
      }
    }
    if (::GetCapture() == pWnd->m_hWnd) ::ReleaseCapture();
  }
  // Take the feedback away.
  m_bFinalErase = TRUE;
  DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
  m_bFinalErase = FALSE;
  ::ReleaseDC(drawIn->m_hWnd, hdc);
  if (!m_bAllowInvert) m_rect.NormalizeRect();
  if (!accepted || !moved) {
    // A click without movement also ends here, so it does not reach OnChangedRect.
    m_rect = save;
    return FALSE;
  }
  OnChangedRect(save);
  return TRUE;
}
