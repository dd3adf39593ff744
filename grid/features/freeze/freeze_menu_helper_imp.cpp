#include "grid/features/freeze/freeze_menu_helper_imp.h"

#include <algorithm>

#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/resources/library_texts.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/param.h"
#include "platform/collections/arrays.h"

namespace {

// Rows (columns) are frozen beyond the header rows (columns), which are always frozen.
bool Frozen(CGXGridCore* g, bool rows) {
  return rows ? g->GetFrozenRows() > g->GetHeaderRows() : g->GetFrozenCols() > g->GetHeaderCols();
}

// The selection's sorted, merged row (column) intervals: TRUE with the interval when there is exactly one.
BOOL SingleInterval(CGXGridCore* g, bool rows, ROWCOL& first, ROWCOL& last) {
  CGXGridParam* param = g->GetParam();
  if (!param) return FALSE;
  CDWordArray starts, ends;
  CGXRangeList* list = param->GetRangeList();
  if (rows) list->GetRowArray(g->GetRowCount(), starts, ends, FALSE);
  else list->GetColArray(g->GetColCount(), starts, ends, FALSE);
  if (starts.GetSize() != 1) return FALSE;
  first = starts[0], last = ends[0];
  return TRUE;
}

// Freezes the selection's one interval of rows (columns): moves it behind the header rows (columns), records the
// move and makes its count the frozen count, as one undo step.
void Freeze(CGXGridCore* g, bool rows) {
  ROWCOL first = 0, last = 0;
  if (!SingleInterval(g, rows, first, last)) return;
  CGXGridParam* param = g->GetParam();
  const ROWCOL h = rows ? g->GetHeaderRows() : g->GetHeaderCols();
  first = std::max(first, h + 1);
  if (last < first) return;
  g->BeginTransaction(GxLibraryText(rows ? GX_IDS_FREEZE_ROWS : GX_IDS_FREEZE_COLS));
  const BOOL oldLock = g->LockUpdate(TRUE);
  g->SetSelection(nullptr);
  if (first > h + 1) {
    if (rows) g->MoveRows(first, last, h + 1, kUpdateNow);
    else g->MoveCols(first, last, h + 1, kUpdateNow);
  }
  DWORD* record = rows ? param->m_anFreezeRowsRecord : param->m_anFreezeColsRecord;
  record[0] = h + 1, record[1] = last - first + 1, record[2] = first;
  // Header rows (columns) stay headers; the moved block is frozen after them.
  if (rows) g->SetFrozenRowsEx(h + record[1], h, kUpdateNow);
  else g->SetFrozenColsEx(h + record[1], h, kUpdateNow);
  g->LockUpdate(oldLock);
  g->RedrawGrid(kUpdateNow, TRUE);
  g->CommitTransaction();
}

// Unfreezes and moves the recorded block back to where it came from, as one undo step.
void Unfreeze(CGXGridCore* g, bool rows) {
  CGXGridParam* param = g->GetParam();
  if (!param || !Frozen(g, rows)) return;
  const ROWCOL h = rows ? g->GetHeaderRows() : g->GetHeaderCols();
  const DWORD* record = rows ? param->m_anFreezeRowsRecord : param->m_anFreezeColsRecord;
  g->BeginTransaction(GxLibraryText(rows ? GX_IDS_FREEZE_ROWS : GX_IDS_FREEZE_COLS));
  const BOOL oldLock = g->LockUpdate(TRUE);
  if (rows) g->SetFrozenRowsEx(h, h, kUpdateNow);
  else g->SetFrozenColsEx(h, h, kUpdateNow);
  // The block position .. position + count - 1 goes back to its origin.
  if (record[1] && record[0] != record[2]) {
    if (rows) g->MoveRows(record[0], record[0] + record[1] - 1, record[2], kUpdateNow);
    else g->MoveCols(record[0], record[0] + record[1] - 1, record[2], kUpdateNow);
  }
  g->LockUpdate(oldLock);
  g->RedrawGrid(kUpdateNow, TRUE);
  g->CommitTransaction();
}

}  // namespace

BOOL CGXGridFreezeMenuHelperImp::CanFreezeCols(CGXGridCore* g) {
  ROWCOL first = 0, last = 0;
  return g->GetParam() && !Frozen(g, false) && SingleInterval(g, false, first, last);
}
BOOL CGXGridFreezeMenuHelperImp::CanUnfreezeCols(CGXGridCore* g) { return Frozen(g, false); }
void CGXGridFreezeMenuHelperImp::FreezeCols(CGXGridCore* g) {
  if (CanFreezeCols(g)) Freeze(g, false);
}
void CGXGridFreezeMenuHelperImp::UnfreezeCols(CGXGridCore* g) { Unfreeze(g, false); }
BOOL CGXGridFreezeMenuHelperImp::CanFreezeRows(CGXGridCore* g) {
  ROWCOL first = 0, last = 0;
  return g->GetParam() && !Frozen(g, true) && SingleInterval(g, true, first, last);
}
BOOL CGXGridFreezeMenuHelperImp::CanUnfreezeRows(CGXGridCore* g) { return Frozen(g, true); }
void CGXGridFreezeMenuHelperImp::FreezeRows(CGXGridCore* g) {
  if (CanFreezeRows(g)) Freeze(g, true);
}
void CGXGridFreezeMenuHelperImp::UnfreezeRows(CGXGridCore* g) { Unfreeze(g, true); }

void CGXGridCore::InstallGridFreezeMenuHelperImp() {
  if (m_pFreezeMenuHelperImp) return;
  auto* imp = new CGXGridFreezeMenuHelperImp;
  m_pFreezeMenuHelperImp = imp;
  AddOwnedImp(imp);
}
