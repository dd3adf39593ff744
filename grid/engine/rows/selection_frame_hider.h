// CGXSelectionFrameHider: keeps the selection frame hidden while a row or column operation changes the grid, and
// shows it again (around the selection as it then stands) when the operation ends.
#pragma once
#include "grid/engine/grid_core.h"

class CGXSelectionFrameHider {
public:
  explicit CGXSelectionFrameHider(CGXGridCore* pGrid) : m_pGrid(pGrid), m_bWasHidden(pGrid->m_bFrameHidden) {
    if (!m_bWasHidden) m_pGrid->HideSelectionFrame(TRUE, FALSE);
  }
  ~CGXSelectionFrameHider() {
    if (!m_bWasHidden) m_pGrid->HideSelectionFrame(FALSE, FALSE);
  }
  CGXSelectionFrameHider(const CGXSelectionFrameHider&) = delete;
  CGXSelectionFrameHider& operator=(const CGXSelectionFrameHider&) = delete;

private:
  CGXGridCore* m_pGrid;
  BOOL m_bWasHidden;
};
