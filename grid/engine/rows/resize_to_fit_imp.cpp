#include "grid/engine/rows/resize_to_fit_imp.h"

#include <algorithm>
#include <vector>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"

namespace {

// Library texts (GX_LIBRARY_STATE::m_astrResourceTexts): the fit's undo step carries the names of slots 6 and 7
// (those of an insertion).
enum { txtFitRows = 6, txtFitCols = 7 };

BOOL Fit(CGXGridCore* g, bool rows, CGXRange range, UINT flags, UINT nFlags) {
  if (!g->GetParam()) return FALSE;
  range.ExpandRange(0, 0, g->GetRowCount(), g->GetColCount());
  if (!range.IsValid() || range.top > range.bottom || range.left > range.right) return FALSE;
  g->EvalMergeCells(range.top, range.left, range.bottom, range.right);
  g->EvalFloatCells(range.top, range.left, range.bottom, range.right);

  // A device context of the grid window (the screen's without a window) with the standard font's metrics.
  HWND hwnd = g->GridWnd() ? g->GridWnd()->GetSafeHwnd() : nullptr;
  HDC hdc = ::GetDC(hwnd);
  CDC dc;
  dc.Attach(hdc);

  g->BeginTransaction(g->m_pAppData->m_astrResourceTexts[rows ? txtFitRows : txtFitCols]);
  CGXLongOperationScope scope;
  const ROWCOL first = rows ? range.top : range.left, last = rows ? range.bottom : range.right;
  const ROWCOL otherFirst = rows ? range.left : range.top, otherLast = rows ? range.right : range.bottom;
  std::vector<int> sizes;
  sizes.reserve(last - first + 1);
  BOOL canceled = FALSE;
  CGXStyle style;
  for (ROWCOL i = first; i <= last && i >= first && !canceled; i++) {
    int best = 0;
    for (ROWCOL j = otherFirst; j <= otherLast && j >= otherFirst; j++) {
      const ROWCOL row = rows ? i : j, col = rows ? j : i;
      // A hidden column (row) is not seen: its cell, measured at no width, would size the row by its wrapped text.
      if (rows ? g->IsColHidden(col) : g->IsRowHidden(row)) continue;
      style.Free();
      g->ComposeStyleRowCol(row, col, &style, TRUE);
      CGXControl* control = g->GetRegisteredControl(style.GetControlId());
      if (!control) continue;
      // The cell being edited fits what the user has typed so far, not the value stored before.
      if (g->IsCurrentCell(row, col) && g->IsCurrentCellActive() && g->GetCurrentCellControl() == control) {
        CString text;
        control->GetCurrentText(text);
        style.SetValue(text);
      }
      SIZE size{0, 0};
      control->CalcContentSize(size, &dc, row, col, style, &g->GetStandardBaseStyle(), rows);
      best = std::max<int>(best, rows ? size.cy : size.cx);
    }
    const int current = rows ? g->GetRowHeight(i) : g->GetColWidth(i);
    if (best <= 0 || ((nFlags & CGXGridResizeToFitImp::GX_FIT_NOSHRINK) && best < current)) best = current;
    sizes.push_back(best);
    if (scope.IsFeedbackDue()) {
      GxSetLongOperationPercentDone((int)((unsigned long long)(i - first + 1) * 100 / (last - first + 1)));
      scope.DoMessagesCheckCancel(canceled);
    }
  }

  BOOL result = FALSE;
  if (!canceled) {
    result = rows ? g->SetRowHeight(first, last, 0, sizes.data(), flags, 0)
                  : g->SetColWidth(first, last, 0, sizes.data(), flags, 0);
    g->CommitTransaction();
  } else {
    g->RollbackTransaction();
  }
  dc.Detach();
  ::ReleaseDC(hwnd, hdc);
  return result;
}

}  // namespace

BOOL CGXGridResizeToFitImp::ResizeRowHeightsToFit(CGXGridCore* pGrid, CGXRange range, UINT flags, UINT nFlags) {
  return Fit(pGrid, true, range, flags, nFlags);
}

BOOL CGXGridResizeToFitImp::ResizeColWidthsToFit(CGXGridCore* pGrid, CGXRange range, UINT flags, UINT nFlags) {
  return Fit(pGrid, false, range, flags, nFlags);
}
