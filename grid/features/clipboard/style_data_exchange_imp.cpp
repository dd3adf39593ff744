#include "grid/features/clipboard/style_data_exchange_imp.h"

#include <unistd.h>

#include <cstdio>

#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/undo/commands.h"
#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/param.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/style/style.h"
#include "platform/collections/arrays.h"
#include "platform/dialogs/message_box.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

ULONGLONG GxAvailableMemory() {
  // The kernel's estimate counts the page cache and reclaimable buffers that it gives up on demand.
  if (FILE* f = fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kb = 0;
    bool found = false;
    while (!found && fgets(line, sizeof line, f)) found = sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
    fclose(f);
    if (found) return (ULONGLONG)kb * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? (ULONGLONG)pages * (ULONGLONG)pageSize : 0;
}

ULONGLONG GxStyleBlockCellBytes() { return sizeof(CObject*) + sizeof(CGXStyle); }

BOOL GxStyleBlockFits(ULONGLONG nRows, ULONGLONG nCols) {
  if (!(nRows < 0x8000 && nCols < 0x8000 && nRows * nCols < 0x3FFFFFFF)) return FALSE;
  // Within those counts a block may still need more memory than the machine has (32767 x 32767 cells ask for
  // 8 GB of pointers alone): a block whose array and styles do not fit in the available memory is refused as well.
  const ULONGLONG available = GxAvailableMemory();
  if (!available) return TRUE;
  return nRows * nCols <= available / GxStyleBlockCellBytes();
}

namespace {

// Deletes the styles of an array and the array.
void DeleteStyles(CObArray* pArray) {
  if (!pArray) return;
  GxDeleteStyleArray(pArray, pArray->GetSize());
}

void DeleteEntries(CObArray& array) {
  for (INT_PTR i = 0; i < array.GetSize(); i++) delete array.GetAt(i);
  array.RemoveAll();
}

}  // namespace

BOOL CGXGridStyleDataExchangeImp::GetClipboardStyleRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                          CGXStyle* pStyle, BOOL bLoadBaseStyles) {
  if (bLoadBaseStyles) {
    pGrid->ComposeStyleRowCol(nRow, nCol, pStyle, TRUE);
    return TRUE;
  }
  const int type = (pGrid->m_nClipboardFlags & 0x800) ? pGrid->m_nClipboardStyleType : 0;
  return pGrid->GetStyleRowCol(nRow, nCol, *pStyle, gxCopy, type);
}

BOOL CGXGridStyleDataExchangeImp::WriteStylesToArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRangeList& list,
                                                       BOOL bLoadBaseStyles) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return FALSE;
  CGXCellIntervals cells;
  cells.Build(list, 0, 0, pGrid->GetRowCount(), pGrid->GetColCount());
  const ULONGLONG total = cells.rows * cells.cols;

  CGXLongOperationScope scope;
  const CString status = GxLibraryText(GX_IDS_COPYING_STYLES);
  scope.SetStatusText(status, FALSE);
  CGXArchiveStylesMapScope lend(ar, param->GetStylesMap());

  ar << (DWORD)cells.rows << (DWORD)cells.cols;
  try {
    if (!GxStyleBlockFits(cells.rows, cells.cols)) AfxThrowMemoryException();
  } catch (CMemoryException* e) {
    e->Delete();
    AfxMessageBox(GxLibraryText(GX_IDS_BLOCK_TOO_LARGE), MB_OK);
    return FALSE;
  }

  CObArray styles;
  styles.SetSize((INT_PTR)total);
  BOOL canceled = FALSE;
  INT_PTR index = 0;
  for (INT_PTR ri = 0; ri < cells.rowStart.GetSize() && !canceled; ri++)
    for (ROWCOL row = cells.rowStart[ri]; row <= cells.rowEnd[ri] && !canceled; row++)
      for (INT_PTR ci = 0; ci < cells.colStart.GetSize() && !canceled; ci++)
        for (ROWCOL col = cells.colStart[ci]; col <= cells.colEnd[ci] && !canceled; col++, index++) {
          auto* style = new CGXStyle;
          if (pGrid->GetClipboardStyleRowCol(row, col, style, bLoadBaseStyles)) styles.SetAt(index, style);
          else delete style;
          if (scope.IsFeedbackDue()) {
            GxSetLongOperationPercentDone((int)((ULONGLONG)(index + 1) * 100 / total));
            scope.DoMessagesCheckCancel(canceled);
          }
        }
  try {
    if (!canceled) ar.WriteObject(&styles);
  } catch (...) {
    DeleteEntries(styles);
    throw;
  }
  DeleteEntries(styles);
  pGrid->m_nExchangeRows = (ROWCOL)cells.rows;
  pGrid->m_nExchangeCols = (ROWCOL)cells.cols;
  return !canceled;
}

namespace {

// Reads the style array of a block of nRows x nCols: the object the writer's CObArray left, read here entry by
// entry so that a block cut short or not sound gives back every style read so far. Null unless the array holds
// exactly that many entries, each a new style or null (a second name for a style read before is refused).
CObArray* ReadStyleArray(CArchive& ar, DWORD nRows, DWORD nCols) {
  auto* array = new CObArray;
  bool sound = false;
  try {
    UINT schema = 0;
    DWORD tag = 0;
    if (ar.ReadClass(RUNTIME_CLASS(CObArray), &schema, &tag) == RUNTIME_CLASS(CObArray)) {
      ar.MapObject(array);  // as the archive's own object reader registers it
      const DWORD_PTR count = ar.ReadCount();
      if ((ULONGLONG)count == (ULONGLONG)nRows * nCols) {
        for (DWORD_PTR i = 0; i < count; i++) array->Add(ar.ReadNewObject(RUNTIME_CLASS(CGXStyle)));
        sound = true;
      }
    }
  } catch (CException* e) {
    e->Delete();
  }
  if (!sound) {
    for (INT_PTR i = 0; i < array->GetSize(); i++) delete array->GetAt(i);
    delete array;
    return nullptr;
  }
  return array;
}

}  // namespace

BOOL CGXGridStyleDataExchangeImp::PasteStylesFromArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRange& target,
                                                         BOOL bNoSizeCheck) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return FALSE;
  CGXArchiveStylesMapScope lend(ar, param->GetStylesMap());
  DWORD rows = 0, cols = 0;
  try {
    ar >> rows >> cols;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // A block the writer would have refused is refused whole, before its array is read.
  if (rows == 0 || cols == 0 || !GxStyleBlockFits(rows, cols)) return FALSE;
  CGXRange block(target.top, target.left, target.top + rows - 1, target.left + cols - 1);
  if (!bNoSizeCheck && !(target.bottom == block.bottom && target.right == block.right) &&
      !pGrid->ConfirmStylePaste()) {
    // No transaction is open on this path; the rollback leaves the undo history as it is.
    pGrid->RollbackTransaction();
    return FALSE;
  }

  GX_LONGOP_STATE* longOp = GXGetLongOperationState();
  pGrid->BeginTransaction(GxLibraryText(GX_IDS_PASTE));
  BOOL ok = FALSE, rollback = FALSE;
  {
    CGXLongOperationScope scope;
    const CString status = GxLibraryText(GX_IDS_PASTING);
    scope.SetStatusText(status, FALSE);
    longOp->m_bRollbackAllowed = TRUE;
    pGrid->EndEditing(TRUE, kUpdateNow, TRUE);

    CObArray* styles = ReadStyleArray(ar, rows, cols);
    CObArray* kept = nullptr;
    try {
      if (styles) {
        const DWORD options = pGrid->m_nClipboardFlags;
        if (block.bottom > pGrid->GetRowCount() &&
            ((options & 0x200) || !pGrid->SetRowCountEx(block.bottom, kUpdateNow)))
          block.bottom = pGrid->GetRowCount();
        const ROWCOL colCount = pGrid->GetColCount();
        if (block.right > colCount && ((options & 0x400) || !pGrid->SetColCountEx(block.right, kUpdateNow))) {
          // Keep, row by row, only the entries whose column lies within the grid.
          kept = new CObArray;
          for (DWORD r = 0; r < rows; r++)
            for (DWORD c = 0; c < cols; c++) {
              CObject* entry = styles->GetAt((INT_PTR)r * cols + c);
              if (block.left + c <= colCount) kept->Add(entry);
              else delete entry;
            }
          styles->RemoveAll();
          block.right = pGrid->GetColCount();
        }
        if (block.top <= pGrid->GetRowCount() && block.left <= pGrid->GetColCount() && block.top <= block.bottom &&
            block.left <= block.right)
          ok = pGrid->SetStyleRange(block, nullptr, gxCopy, pGrid->m_nClipboardStyleType, kept ? kept : styles,
                                    kUpdateNow);
      }
    } catch (CException* e) {
      e->Delete();
      ok = FALSE;
    }
    DeleteStyles(kept);
    DeleteStyles(styles);
    rollback = !ok || longOp->m_bRollbackRequested;
  }
  if (rollback) pGrid->RollbackTransaction();
  else pGrid->CommitTransaction();
  return !rollback;
}

void CGXGridCore::InstallGridStyleDataExchangeImp() {
  if (m_pStyleDataExchangeImp) return;
  auto* imp = new CGXGridStyleDataExchangeImp;
  m_pStyleDataExchangeImp = imp;
  AddOwnedImp(imp);
}
