// CGXFocusLock: raises the grid's focus lock for a scope, so that the grid does not take a control's own focus moves
// (showing, hiding or re-creating its window) for the user leaving the cell; the old state comes back at the end.
#pragma once
#include "grid/engine/grid_core.h"

class CGXFocusLock {
public:
  explicit CGXFocusLock(CGXGridCore* pGrid) : m_pGrid(pGrid), m_bOld(pGrid->m_bIgnoreFocus) {
    pGrid->m_bIgnoreFocus = TRUE;
  }
  ~CGXFocusLock() { m_pGrid->m_bIgnoreFocus = m_bOld; }
  CGXFocusLock(const CGXFocusLock&) = delete;
  CGXFocusLock& operator=(const CGXFocusLock&) = delete;

private:
  CGXGridCore* m_pGrid;
  BOOL m_bOld;
};
