#include "grid/features/copy_move/data_copy_move.h"

#include <algorithm>
#include <vector>

#include "grid/model/param/data.h"
#include "grid/model/state/feature_installer.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/style.h"
#include "platform/collections/arrays.h"

IMPLEMENT_DYNAMIC(CGXDataUndoMoveCellsInfo, CObject)

CGXDataUndoMoveCellsInfo::~CGXDataUndoMoveCellsInfo() { DeleteAll(); }

void CGXDataUndoMoveCellsInfo::DeleteAll() {
  while (Node* node = m_pHead) {
    m_pHead = node->pNext;
    delete node->pStyle;
    delete node;
  }
}

namespace {

// The line of a row, created (and the line array grown to the data's row count + 1) when bCreate is set.
CGXStylePtrArray* Line(CGXData* pData, ROWCOL nRow, bool bCreate) {
  CGXStylePtrArrayPtrArray& lines = pData->m_apapCellStyle;
  if ((INT_PTR)nRow >= lines.GetSize()) {
    if (!bCreate) return nullptr;
    lines.SetSize(std::max<INT_PTR>((INT_PTR)pData->m_nRows + 1, (INT_PTR)nRow + 1));
  }
  CGXStylePtrArray* line = lines.GetAt(nRow);
  if (!line && bCreate) {
    line = new CGXStylePtrArray;
    lines.SetAt(nRow, line);
  }
  return line;
}

CGXStyle* TakeStyle(CGXStylePtrArray* line, ROWCOL nCol) {
  if (!line || (INT_PTR)nCol >= line->GetSize()) return nullptr;
  CGXStyle* style = line->GetAt(nCol);
  line->SetAt(nCol, nullptr);
  return style;
}

void PutStyle(CGXData* pData, ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle) {
  CGXStylePtrArray* line = Line(pData, nRow, pStyle != nullptr);
  if (!line) return;
  if ((INT_PTR)nCol >= line->GetSize()) {
    if (!pStyle) return;
    line->SetSize(std::max<INT_PTR>((INT_PTR)pData->m_nCols + 1, (INT_PTR)nCol + 1));
  }
  delete line->GetAt(nCol);
  line->SetAt(nCol, pStyle);
}

// Bounds of a range that hold cells: a range reaching past the store stops at its last row and column.
bool ClampToStore(CGXData* pData, const CGXRange& range, ROWCOL& nBottom, ROWCOL& nRight) {
  ROWCOL rows = std::max<ROWCOL>(pData->m_nRows, (ROWCOL)std::max<INT_PTR>(0, pData->m_apapCellStyle.GetSize() - 1));
  ROWCOL cols = pData->m_nCols;
  for (INT_PTR i = 0; i < pData->m_apapCellStyle.GetSize(); i++)
    if (CGXStylePtrArray* line = pData->m_apapCellStyle.GetAt(i))
      cols = std::max<ROWCOL>(cols, (ROWCOL)std::max<INT_PTR>(0, line->GetSize() - 1));
  nBottom = std::min(range.bottom, rows);
  nRight = std::min(range.right, cols);
  return range.top <= nBottom && range.left <= nRight;
}

}  // namespace

BOOL CGXDataCopyMoveCellsImp::CopyCells(CGXData* pData, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol) {
  if (!pData) return FALSE;
  ROWCOL bottom, right;
  if (!ClampToStore(pData, range, bottom, right)) return TRUE;
  const ROWCOL width = right - range.left + 1;

  // The source is read whole before anything is written, so a target overlapping it copies it as it was.
  std::vector<std::vector<CGXStyle*>> block;
  std::vector<bool> lineExists;
  for (ROWCOL row = range.top; row <= bottom; row++) {
    CGXStylePtrArray* line = pData->m_apapCellStyle.GetRow((INT_PTR)row);
    lineExists.push_back(line != nullptr);
    std::vector<CGXStyle*>& copies = block.emplace_back(width, nullptr);
    for (ROWCOL col = range.left; line && col <= right; col++)
      if (CGXStyle* style = line->GetStyle((INT_PTR)col)) copies[col - range.left] = style->Clone();
  }

  for (ROWCOL i = 0; i < block.size(); i++) {
    const ROWCOL target = nDestRow + i;
    if (!lineExists[i] && (INT_PTR)target >= pData->m_apapCellStyle.GetSize()) continue;
    Line(pData, target, true);
    for (ROWCOL j = 0; j < width; j++)
      PutStyle(pData, target, nDestCol + j, block[i][j]);
  }
  return TRUE;
}

BOOL CGXDataCopyMoveCellsImp::MoveCells(CGXData* pData, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                                        CObject*& pUndoInfo, BOOL bCreateUndoInfo, int) {
  if (!pData) return FALSE;
  struct Pending {
    ROWCOL row, col;
    CGXStyle* style;
  };
  std::vector<Pending> pending;
  ROWCOL bottom = range.top, right = range.left;
  const bool any = ClampToStore(pData, range, bottom, right);

  // Lift the whole source first, so that overlapping blocks move correctly.
  for (ROWCOL row = range.top; any && row <= bottom; row++) {
    CGXStylePtrArray* line = pData->m_apapCellStyle.GetRow((INT_PTR)row);
    for (ROWCOL col = range.left; line && col <= right; col++)
      if (CGXStyle* style = TakeStyle(line, col))
        pending.push_back({row - range.top + nDestRow, col - range.left + nDestCol, style});
  }

  // Clear the target block, keeping what it held for undo when asked.
  CGXDataUndoMoveCellsInfo::Node* saved = nullptr;
  if (any) {
    const ROWCOL height = bottom - range.top, width = right - range.left;
    for (ROWCOL row = nDestRow; row <= nDestRow + height; row++) {
      CGXStylePtrArray* line = pData->m_apapCellStyle.GetRow((INT_PTR)row);
      for (ROWCOL col = nDestCol; line && col <= nDestCol + width; col++)
        if (CGXStyle* style = TakeStyle(line, col)) {
          if (bCreateUndoInfo) saved = new CGXDataUndoMoveCellsInfo::Node{saved, row, col, style};
          else delete style;
        }
    }
  }

  for (const Pending& p : pending)
    PutStyle(pData, p.row, p.col, p.style);

  // Undoing a move puts back what that move had overwritten.
  if (auto* info = dynamic_cast<CGXDataUndoMoveCellsInfo*>(pUndoInfo)) {
    while (CGXDataUndoMoveCellsInfo::Node* node = info->m_pHead) {
      info->m_pHead = node->pNext;
      PutStyle(pData, node->nRow, node->nCol, node->pStyle);
      delete node;
    }
  }

  if (bCreateUndoInfo) {
    auto* info = dynamic_cast<CGXDataUndoMoveCellsInfo*>(pUndoInfo);
    if (!info) {
      info = new CGXDataUndoMoveCellsInfo;
      pUndoInfo = info;
    }
    info->DeleteAll();
    info->m_pHead = saved;
  }
  return TRUE;
}

namespace {

// Reorders entries first .. first + n - 1 of a pointer array: entry first + i receives the one at first + order[i].
// Entries past the array's end count as empty; trailing empty entries that the reorder created are cut.
void ReorderEntries(CPtrArray& array, INT_PTR first, const CDWordArray& order) {
  const INT_PTR n = order.GetSize();
  std::vector<void*> taken((size_t)n, nullptr);
  for (INT_PTR i = 0; i < n; i++) {
    INT_PTR from = first + (INT_PTR)order.GetAt(i);
    if (from < array.GetSize()) taken[(size_t)i] = array.GetAt(from);
  }
  if (array.GetSize() < first + n) array.SetSize(first + n);
  for (INT_PTR i = 0; i < n; i++)
    array.SetAt(first + i, taken[(size_t)i]);
  if (array.GetSize() == first + n) {
    INT_PTR last = first + n - 1;
    while (last >= first && !array.GetAt(last)) last--;
    if (last < first + n - 1) array.SetSize(std::max<INT_PTR>(last + 1, first));
  }
}

// Every offset used once and inside the block; anything else would duplicate or lose styles.
bool IsPermutation(const CDWordArray& order) {
  const INT_PTR n = order.GetSize();
  std::vector<bool> seen((size_t)n, false);
  for (INT_PTR i = 0; i < n; i++) {
    DWORD k = order.GetAt(i);
    if ((INT_PTR)k >= n || seen[k]) return false;
    seen[k] = true;
  }
  return true;
}

}  // namespace

BOOL CGXGridSortMoveDataImp::ReorderRows(CGXData* pData, const CGXRange& range, CDWordArray& awOrder) {
  if (!pData || !IsPermutation(awOrder)) return FALSE;
  ReorderEntries(pData->m_apapCellStyle, (INT_PTR)range.top, awOrder);
  ReorderEntries(pData->m_apRowBaseStyles, (INT_PTR)range.top, awOrder);
  return TRUE;
}

BOOL CGXGridSortMoveDataImp::ReorderCols(CGXData* pData, const CGXRange& range, CDWordArray& awOrder) {
  if (!pData || !IsPermutation(awOrder)) return FALSE;
  for (INT_PTR i = 0; i < pData->m_apapCellStyle.GetSize(); i++)
    if (CGXStylePtrArray* line = pData->m_apapCellStyle.GetAt(i)) ReorderEntries(*line, (INT_PTR)range.left, awOrder);
  ReorderEntries(pData->m_apColBaseStyles, (INT_PTR)range.left, awOrder);
  return TRUE;
}

void GxInstallDataCopyMoveCellsImp() {
  GxInstallFeatureImp<CGXDataCopyMoveCellsImp>(GXGetLibraryState()->m_pDataCopyMoveCellsImp);
}
