// The grid core's side of a computing data store: pending changes, drawn-cell notices, recalculation and the
// store's waiting message. A plain CGXData answers 0 to all of them, so its grids never take the repaint path.
#include <algorithm>

#include "grid/engine/grid_core.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "platform/framework/core/wnd.h"

namespace {
CGXData* DataOf(CGXGridParam* param) { return param ? param->GetData() : nullptr; }

// Sets a flag for a scope and gives it its previous value back.
class FlagScope {
public:
  FlagScope(BOOL& flag, BOOL value) : m_flag(flag), m_old(flag) { flag = value; }
  ~FlagScope() { m_flag = m_old; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  BOOL& m_flag;
  BOOL m_old;
};
}  // namespace

BOOL CGXGridCore::IsCellChangePending(ROWCOL nRow, ROWCOL nCol) {
  CGXData* data = DataOf(m_pParam);
  if (!data) return FALSE;
  CGXRange covered;
  if (GetCoveredCellsRowCol(nRow, nCol, covered)) nRow = covered.top, nCol = covered.left;
  return data->IsCellUpdatePending(nRow, nCol) ? TRUE : FALSE;
}

void CGXGridCore::NotifyCellDrawn(ROWCOL nRow, ROWCOL nCol, BOOL bPending) {
  if (CGXData* data = DataOf(m_pParam)) data->SetCellUpdatePending(nRow, nCol, bPending);
}

void CGXGridCore::NotifyRangeChanging(const CGXRange& range) {
  if (m_bLockRangeNotice) return;
  if (CGXData* data = DataOf(m_pParam)) data->AddRecalcRange(range);
}

void CGXGridCore::RecalcData(BOOL bForce) {
  if (CGXData* data = DataOf(m_pParam)) data->Recalc(bForce);
}

void CGXGridCore::ClearDataMessage() {
  if (CGXData* data = DataOf(m_pParam)) data->ClearMessage();
}

BOOL CGXGridCore::GetDataMessage(CString& sMessage) {
  CGXData* data = DataOf(m_pParam);
  return data && data->GetMessage(sMessage) ? TRUE : FALSE;
}

BOOL CGXGridCore::Recalc(BOOL bForce, CString* pMessage, BOOL bHint) {
  CGXData* data = DataOf(m_pParam);
  if (!data || GetRowCount() == 0 || GetColCount() == 0) return FALSE;
  // A store that computes nothing answers the probe by giving its work style a value.
  data->m_styleWork.SetIncludeValue(FALSE);
  IsCellChangePending(1, 1);
  if (data->m_styleWork.GetIncludeValue()) return FALSE;
  if (bForce) {
    ClearDataMessage();
    RecalcData(FALSE);
  }
  {
    FlagScope hold(m_bHoldGdiObjects, TRUE);
    const BOOL hasWnd = m_pGridWnd && m_pGridWnd->GetSafeHwnd();
    if (hasWnd) m_pGridWnd->UpdateWindow();
    FlagScope redraw(m_bRecalcRedraw, TRUE);
    // Only the shown cells whose value the recalculation changed are repainted; they are listed in the parameter
    // object until the repaint is done.
    CGXRangeList& changed = m_pParam->m_DrawRanges;
    if (hasWnd && m_pGridWnd->IsWindowVisible()) {
      const ROWCOL lastRow = std::min(GetLastVisibleRow(), GetRowCount());
      const ROWCOL lastCol = std::min(GetLastVisibleCol(), GetColCount());
      auto note = [&](ROWCOL row, ROWCOL col) {
        if (!IsCellChangePending(row, col)) return;
        changed.AddTail(new CGXRange(row, col));
        RedrawRange(row, col, row, col, kUpdateInvalidate, FALSE);
      };
      auto walkCols = [&](ROWCOL row) {
        for (ROWCOL col = 1; col <= std::min(GetFrozenCols(), lastCol); ++col) note(row, col);
        for (ROWCOL col = std::max(GetLeftCol(), GetFrozenCols() + 1); col <= lastCol; ++col) note(row, col);
      };
      for (ROWCOL row = 1; row <= std::min(GetFrozenRows(), lastRow); ++row) walkCols(row);
      for (ROWCOL row = std::max(GetTopRow(), GetFrozenRows() + 1); row <= lastRow; ++row) walkCols(row);
      m_pGridWnd->UpdateWindow();
    }
  }
  if (bHint && HintsWanted(TRUE)) m_pUpdateHintImp->HintRecalc(this, kUpdateInvalidate);
  BOOL result = TRUE;
  if (bForce) {
    CString message;
    if (GetDataMessage(message)) {
      if (pMessage) *pMessage = message;
      ClearDataMessage();
      result = FALSE;
    }
  }
  // The listed cells are shown as they are now: their pending marks go, and so does the list.
  CGXRangeList& changed = m_pParam->m_DrawRanges;
  while (!changed.IsEmpty()) {
    auto* cell = static_cast<CGXRange*>(changed.RemoveHead());
    NotifyCellDrawn(cell->top, cell->left, FALSE);
    delete cell;
  }
  return result;
}
