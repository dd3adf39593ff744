/*
 * Notes how a drag or resize of a control bar began, then hands the operation to the framework's
 * docking context. The start methods fill the same fields, and m_bDraggingBar tells which of the
 * two is running.
 */
#include "toolkit/frames/docking/sec_dock_context.h"

#include "platform/window/window.h"

SECDockContext::SECDockContext(CControlBar* pBar) : CDockContext(pBar) {
  // Tracking limits of a resize, fixed when the context is made.
  m_szMinTrack.cx = 2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER)) +
                    ::GetSystemMetrics(SM_CXMENUSIZE);
  // With a frame of 4, a border of 1 and a small caption of 15, the least height is 2 * (4 + 1) +
  // 15 = 25.
  m_szMinTrack.cy = 2 * (::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYBORDER)) +
                    ::GetSystemMetrics(SM_CYSMCAPTION);
  m_szMaxTrack.cx = ::GetSystemMetrics(SM_CXFULLSCREEN);
  m_szMaxTrack.cy = ::GetSystemMetrics(SM_CYFULLSCREEN);
}

SECDockContext::~SECDockContext() = default;

void SECDockContext::StartDrag(CPoint pt) {
  // The state is set before the base call, so whatever that call runs already sees this drag's
  // values.
  m_ptDragStart = pt;
  m_bDraggingBar = TRUE;
  m_bWasFloating = m_pBar && m_pBar->IsFloating();
  CDockContext::StartDrag(pt);
}

void SECDockContext::StartResize(int nHitTest, CPoint pt) {
  m_ptDragStart = pt;
  m_bDraggingBar = FALSE;
  m_bWasFloating = m_pBar && m_pBar->IsFloating();
  CDockContext::StartResize(nHitTest, pt);
}

void SECDockContext::ToggleDocking() { CDockContext::ToggleDocking(); }

// Goes through the virtual ToggleDocking, so an override of that one serves both.
void SECDockContext::ToggleDockingEx() { ToggleDocking(); }

void SECDockContext::DrawDragFeedback(BOOL bRemove) { DrawFocusRect(bRemove); }
