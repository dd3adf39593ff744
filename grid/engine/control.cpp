/*
 * Supplies a control's defaults: it draws nothing, shows no window, and checks read-only before a
 * store reaches the grid.
 */
#include "grid/engine/control.h"

#include "grid/engine/grid_core.h"
#include "grid/model/styles_map.h"

CGXControl::CGXControl(CGXGridCore* pGrid, UINT nID) : m_pGrid(pGrid), m_nID(nID) {}

CGXControl::~CGXControl() = default;

void CGXControl::Draw(CDC*, CRect, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*) {}

BOOL CGXControl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                            const CGXStyle* pOldStyle) {
  if (!m_pGrid) return FALSE;
  // Skipped when either style is null, mt is 3 or the grid's m_bLockReadOnly is set; a new style
  // that includes read-only as FALSE also passes.
  if (pStyle && pOldStyle && mt != 3 && pOldStyle->GetIncludeReadOnly() && pOldStyle->GetReadOnly() &&
      !(pStyle->GetIncludeReadOnly() && !pStyle->GetReadOnly()) && !m_pGrid->m_bLockReadOnly)
    return FALSE;
  return m_pGrid->StoreStyleRowCol(nRow, nCol, pStyle, mt, nType);
}

BOOL CGXControl::IsShownInCell(ROWCOL, ROWCOL) { return FALSE; }
