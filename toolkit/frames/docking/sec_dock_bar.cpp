/*
 * Answers questions about the row a docked bar sits in and changes how that row is shared out. The
 * bar array keeps rows apart with null entries, so the row methods find the bar's index, let RowOf
 * widen it to the whole row and walk that range. ToggleBarMaximized writes the row shares that
 * IsBarMaximizedInRow later reads back, and leaves the new layout to the docking frame.
 */
#include "toolkit/frames/docking/sec_dock_bar.h"

#include "toolkit/frames/bars/sec_control_bar.h"

IMPLEMENT_DYNAMIC(SECDockBar, CDockBar)

SECDockBar::SECDockBar(BOOL bFloating, BOOL bWorksheet) : CDockBar(bFloating), m_bWorksheet(bWorksheet) {}

SECDockBar::~SECDockBar() = default;

SECControlBar* SECDockBar::ShareBar(void* p) { return dynamic_cast<SECControlBar*>(BarAt(p)); }

// Walks outwards from nPos to the nearest null on either side. With the array {null, A, B, null,
// C, null}, nPos 2 gives nFirst 1 and nEnd 3.
void SECDockBar::RowOf(int nPos, int& nFirst, int& nEnd) const {
  nFirst = nPos;
  while (nFirst > 0 && m_arrBars[nFirst - 1]) --nFirst;
  nEnd = nPos;
  while (nEnd < m_arrBars.GetSize() && m_arrBars[nEnd]) ++nEnd;
}

int SECDockBar::GetVisibleBarCount() {
  int n = 0;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (CControlBar* bar = BarAt(m_arrBars[i])) n += bar->IsVisible() ? 1 : 0;
  return n;
}

BOOL SECDockBar::IsBarMaximizedInRow(CControlBar* pBar) {
  const int pos = FindBar(pBar);
  // Index 0 is no bar's place and a negative index means not found, so both end the query.
  if (pos <= 0) return FALSE;
  int first, end;
  RowOf(pos, first, end);
  int above = 0;
  BOOL self = FALSE;
  for (int i = first; i < end; ++i) {
    SECControlBar* bar = ShareBar(m_arrBars[i]);
    // Hidden bars do not count. Shares of 1, 0 and 0 leave one bar above 0.05, so that bar is
    // maximized; an evened row of 0.1 each leaves several, so none is.
    if (bar && bar->IsVisible() && bar->m_fRowShare > m_fMinShare) {
      ++above;
      self = self || bar == pBar;
    }
  }
  return above == 1 && self;
}

BOOL SECDockBar::IsOnlyBarInRow(CControlBar* pBar) {
  const int pos = FindBar(pBar);
  // A bar that is not docked here counts as alone, whereas IsBarMaximizedInRow answers FALSE for
  // it.
  if (pos <= 0) return TRUE;
  int first, end;
  RowOf(pos, first, end);
  for (int i = first; i < end; ++i) {
    CControlBar* bar = BarAt(m_arrBars[i]);
    if (bar && bar != pBar && bar->IsVisible()) return FALSE;
  }
  return TRUE;
}

void SECDockBar::DockControlBarEx(CControlBar* pBar, const DWORD*) { DockControlBar(pBar); }

void SECDockBar::DockControlBarAt(CControlBar* pBar, DWORD a, DWORD b) {
  const DWORD placement[3] = {b, a, 0};
  DockControlBarEx(pBar, placement);
}

// Appends without clearing the list first. Hidden bars and pBar itself are included, and the list
// stays as it was when pBar is not found.
void SECDockBar::GetRowBars(CPtrList& list, CControlBar* pBar) {
  const int pos = FindBar(pBar);
  if (pos <= 0) return;
  int first, end;
  RowOf(pos, first, end);
  for (int i = first; i < end; ++i)
    if (CControlBar* bar = BarAt(m_arrBars[i])) list.AddTail(bar);
}

void SECDockBar::ToggleBarMaximized(CControlBar* pBar, int nMode) {
  const int pos = FindBar(pBar);
  if (pos <= 0) return;
  int first, end;
  RowOf(pos, first, end);
  for (int i = first; i < end; ++i) {
    // Hidden bars get their share too, so they fit the row's state when shown again.
    if (SECControlBar* bar = ShareBar(m_arrBars[i]))
      bar->m_fRowShare = nMode == 1 ? (bar == pBar ? 1.0f : 0.0f) : 0.1f;
  }
  m_bRedrawAll = TRUE;
  if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout(TRUE);
}

void SECDockBar::BeginBarMove(CControlBar*) {}

void SECDockBar::InvalidateAll() {
  m_bRedrawAll = TRUE;
  // RDW_UPDATENOW paints before the call returns; without a window only the flag is set.
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}
