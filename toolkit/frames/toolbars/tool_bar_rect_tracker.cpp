/*
 * Draws the drag feedback of a whole rectangle on the desktop: Track starts the base class's drag,
 * and DrawTrackerRect replaces the last frame with the next.
 */
#include "toolkit/frames/toolbars/tool_bar_rect_tracker.h"

#include <algorithm>

#include "platform/gdi/cdc.h"

SECToolBarRectTracker::SECToolBarRectTracker(LPCRECT lpSrcRect) : CRectTracker(lpSrcRect, hatchedBorder) {}

SECToolBarRectTracker::~SECToolBarRectTracker() = default;

BOOL SECToolBarRectTracker::Track(CWnd* pWnd, CPoint point) {
  m_bAllowInvert = FALSE;
  return TrackHandle(hitMiddle, pWnd, point, CWnd::GetDesktopWindow());
}

void SECToolBarRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
  CRect r = *lpRect;
  r.NormalizeRect();
  if (pWndClipTo && pWnd) {
    pWnd->ClientToScreen(&r);
    pWndClipTo->ScreenToClient(&r);
  }
  CSize size(0, 0);
  // A handle size of 4 gives a 3-pixel frame, and 1 or 0 gives 1 pixel. The final erase keeps size
  // 0, so no new frame appears.
  if (!m_bFinalErase) size.cx = size.cy = std::max(1, GetHandleSize(&r) - 1);
  if (m_bFinalErase || !m_bErase) pDC->DrawDragRect(&r, size, &m_rectLast, m_sizeLast);
  m_rectLast = r;
  m_sizeLast = size;
}
