/*
 * Stores a grid's styles in three pointer arrays: one of cell rows, one of row base styles and one
 * of column base styles, next to the row and column counts. An array may be shorter than its
 * count; a missing or null entry means that no style is stored. Structural changes must therefore
 * shift the arrays and adjust the counts together. Saving, copying or moving cells and sorting are
 * passed on to feature objects in the library state, and without such an object they do nothing or
 * answer FALSE.
 */
#include "grid/model/param/data.h"

#include <algorithm>

#include "grid/model/base/block_arena.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/store_feature_imps.h"

IMPLEMENT_SERIAL(CGXData, CObject, 0)

CGXData::CGXData() : m_pAppData(GXGetLibraryState()) {}

CGXData::~CGXData() {
  // The styles go first, while this object still holds its reference to the arena that cell styles
  // are cloned into. The qualified name states that no override in a derived class runs from here.
  CGXData::DeleteContents();
  // Styles moved out of the store keep the arena until they go.
  if (m_pCellStyles) m_pCellStyles->Release();
}

// The arena is created with the first cell style that needs it, with blocks the size of one
// CGXStyle.
GxBlockArena& CGXData::CellStyles() {
  if (!m_pCellStyles) m_pCellStyles = new GxBlockArena(sizeof(CGXStyle));
  return *m_pCellStyles;
}

void CGXData::Serialize(CArchive& ar) {
  if (CGXAbstractGridDocSerializeImp* imp = m_pAppData->m_pDocSerializeImp) imp->SerializeData(this, ar);
}

// Only the styles go; the row and column counts stay as they are.
void CGXData::DeleteContents() {
  m_apapCellStyle.DeleteAll();
  m_apRowBaseStyles.DeleteAll();
  m_apColBaseStyles.DeleteAll();
}

// The arena is not taken over: this object keeps its own reference for the styles it creates
// later.
CGXData& CGXData::operator=(const CGXData& other) {
  if (this == &other) return *this;
  m_apapCellStyle = other.m_apapCellStyle;
  m_apRowBaseStyles = other.m_apRowBaseStyles;
  m_apColBaseStyles = other.m_apColBaseStyles;
  m_nRows = other.m_nRows;
  m_nCols = other.m_nCols;
  return *this;
}

CGXGridParam* CGXData::InitParam(CGXGridParam* pParam) { return pParam; }

ROWCOL CGXData::GetRowCount() { return m_nRows; }

ROWCOL CGXData::GetColCount() { return m_nCols; }

// The count itself is changed by the insert and remove calls, so the styles stay in step with it.
// From 5 rows to 3 this removes rows 4..5; from 5 to 8 it inserts 3 rows at row 6.
BOOL CGXData::StoreRowCount(ROWCOL nRows) {
  ROWCOL old = m_nRows;
  if (nRows < old) RemoveRows(nRows + 1, old);
  else if (nRows > old) InsertRows(old + 1, nRows - old);
  return TRUE;
}

BOOL CGXData::StoreColCount(ROWCOL nCols) {
  ROWCOL old = m_nCols;
  if (nCols < old) RemoveCols(nCols + 1, old);
  else if (nCols > old) InsertCols(old + 1, nCols - old);
  return TRUE;
}

BOOL CGXData::InsertRows(ROWCOL nRow, ROWCOL nCount) {
  // Entries beyond an array's end are null already; inserting there changes nothing but the count.
  if ((INT_PTR)nRow < m_apRowBaseStyles.GetSize()) m_apRowBaseStyles.InsertAt(nRow, (void*)nullptr, nCount);
  if ((INT_PTR)nRow < m_apapCellStyle.GetSize()) m_apapCellStyle.InsertAt(nRow, (void*)nullptr, nCount);
  m_nRows += nCount;
  return TRUE;
}

// Each cell row has its own length, so the end check is made per row; rows without an array need
// no shift.
BOOL CGXData::InsertCols(ROWCOL nCol, ROWCOL nCount) {
  if ((INT_PTR)nCol < m_apColBaseStyles.GetSize()) m_apColBaseStyles.InsertAt(nCol, (void*)nullptr, nCount);
  for (INT_PTR r = 0; r < m_apapCellStyle.GetSize(); ++r) {
    CGXStylePtrArray* row = m_apapCellStyle.GetAt(r);
    if (row && (INT_PTR)nCol < row->GetSize()) row->InsertAt(nCol, (void*)nullptr, nCount);
  }
  m_nCols += nCount;
  return TRUE;
}

namespace {

// How many of first..last exist in a dimension of count entries (1-based).
ROWCOL ExistingCount(ROWCOL first, ROWCOL last, ROWCOL count) {
  if (first > count || last < first) return 0;
  return std::min(std::min(last, count) - first + 1, count);
}

}  // namespace

BOOL CGXData::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow) {
  // A range that starts past the end or runs backwards is no error: nothing changes and the answer
  // is TRUE.
  if (nFromRow > m_nRows || nToRow < nFromRow) return TRUE;
  INT_PTR count = (INT_PTR)nToRow - (INT_PTR)nFromRow + 1;
  m_apRowBaseStyles.DeleteRange(nFromRow, count);
  m_apapCellStyle.DeleteRange(nFromRow, count);
  // Only rows that exist leave the count: removing 4..10 of 5 rows leaves rows 1..3.
  m_nRows -= ExistingCount(nFromRow, nToRow, m_nRows);
  return TRUE;
}

BOOL CGXData::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol) {
  if (nFromCol > m_nCols || nToCol < nFromCol) return TRUE;
  INT_PTR count = (INT_PTR)nToCol - (INT_PTR)nFromCol + 1;
  m_apColBaseStyles.DeleteRange(nFromCol, count);
  for (INT_PTR r = 0; r < m_apapCellStyle.GetSize(); ++r)
    if (CGXStylePtrArray* row = m_apapCellStyle.GetAt(r)) row->DeleteRange(nFromCol, count);
  // The count is reduced last, as the number of existing columns is worked out from the old count.
  m_nCols -= ExistingCount(nFromCol, nToCol, m_nCols);
  return TRUE;
}

// Row base styles and cell rows move with the same arguments, so a row keeps both. The row count
// doesn't change.
BOOL CGXData::MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow) {
  if (nToRow < nFromRow) return TRUE;
  INT_PTR count = (INT_PTR)nToRow - (INT_PTR)nFromRow + 1;
  GxMovePtrArrayBlock(m_apRowBaseStyles, nFromRow, count, nDestRow);
  GxMovePtrArrayBlock(m_apapCellStyle, nFromRow, count, nDestRow);
  return TRUE;
}

BOOL CGXData::MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol) {
  if (nToCol < nFromCol) return TRUE;
  INT_PTR count = (INT_PTR)nToCol - (INT_PTR)nFromCol + 1;
  GxMovePtrArrayBlock(m_apColBaseStyles, nFromCol, count, nDestCol);
  // A column runs through separate row arrays, so the same block is moved in each row that has
  // one.
  for (INT_PTR r = 0; r < m_apapCellStyle.GetSize(); ++r)
    if (CGXStylePtrArray* row = m_apapCellStyle.GetAt(r)) GxMovePtrArrayBlock(*row, nFromCol, count, nDestCol);
  return TRUE;
}

BOOL CGXData::CopyCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol) {
  CGXAbstractDataCopyMoveCellsImp* imp = m_pAppData->m_pDataCopyMoveCellsImp;
  return imp ? imp->CopyCells(this, range, nDestRow, nDestCol) : FALSE;
}

BOOL CGXData::MoveCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject*& pUndoInfo,
                        BOOL bCreateUndoInfo, int ctCmd) {
  // Without the feature object pUndoInfo is left as the caller set it, so it should be initialised
  // before the call.
  CGXAbstractDataCopyMoveCellsImp* imp = m_pAppData->m_pDataCopyMoveCellsImp;
  return imp ? imp->MoveCells(this, range, nDestRow, nDestCol, pUndoInfo, bCreateUndoInfo, ctCmd) : FALSE;
}

// Stores, merges or deletes one style. A null pStyle deletes the stored entry; otherwise mt
// decides how it merges with a style already there, and gxExclude never creates a new one. The
// counts grow first in each case, even for a deletion: storing at row 7, column 3 of a 5 by 2 grid
// makes it 7 by 3.
BOOL CGXData::StoreStyleRowCol(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType) {
  m_nRows = std::max(m_nRows, nRow);
  m_nCols = std::max(m_nCols, nCol);

  if (nType == gxStoreBase) {
    // A row other than 0 selects the row base style and the column is ignored; row 0 selects the
    // base style of column nCol.
    CGXStylePtrArray& bases = nRow != 0 ? m_apRowBaseStyles : m_apColBaseStyles;
    ROWCOL index = nRow != 0 ? nRow : nCol;
    CGXStyle* stored = bases.GetStyle(index);
    if (pStyle) {
      if (stored) stored->MergeStyle(*pStyle, mt);
      else if (mt != gxExclude) bases.SetAtGrow(index, pStyle->Clone());
    } else if (stored) {
      // The slot is set to null right after the deletion, so that no later lookup finds the freed
      // style.
      delete stored;
      bases.SetAt(index, nullptr);
    }
    return TRUE;
  }

  if (!pStyle) {
    if (CGXStylePtrArray* row = m_apapCellStyle.GetRow(nRow)) {
      if (CGXStyle* stored = row->GetStyle(nCol)) {
        delete stored;
        row->SetAt(nCol, nullptr);
      }
    }
    return TRUE;
  }

  // Grows to the full row count plus one for index 0, so with 10 rows the array gets 11 slots and
  // later rows need no further growth. The count already includes nRow, so the slot is sure to
  // exist.
  if ((INT_PTR)nRow >= m_apapCellStyle.GetSize()) m_apapCellStyle.SetSize((INT_PTR)m_nRows + 1);
  CGXStylePtrArray* row = m_apapCellStyle.GetAt(nRow);
  if (!row) {
    row = new CGXStylePtrArray;
    m_apapCellStyle.SetAt(nRow, row);
  }
  CGXStyle* stored = nullptr;
  // A row that had to grow cannot hold a style at nCol yet, so stored stays null and a new style
  // is made below.
  if ((INT_PTR)nCol >= row->GetSize()) row->SetSize((INT_PTR)m_nCols + 1);
  else stored = row->GetAt(nCol);

  // A value typed by the user that reads as a number is stored as a number.
  BOOL isNumber = FALSE;
  if (m_pAppData->m_pNumberFormattingImp && mt != gxExclude && nType == gxStoreTyped && pStyle->GetIncludeValue() &&
      pStyle->GetValueType() != gxValueNumber) {
    double d = 0;
    // Only the verdict is used: the parsed value is dropped, and the stored text stays as it was
    // typed.
    isNumber = m_pAppData->m_pNumberFormattingImp->ParseNumber(pStyle->GetValue(), d, nullptr, nullptr);
  }

  if (stored) {
    stored->MergeStyle(*pStyle, mt);
  } else if (mt != gxExclude) {
    // Cell styles are cloned into the arena, unlike the base styles above, which use a plain
    // Clone.
    stored = pStyle->CloneIn(CellStyles());
    row->SetAt(nCol, stored);
  }
  // Only the typed text becomes a number: a value kept by merge mode 1 keeps its own type.
  if (isNumber && stored && stored->GetValue() == pStyle->GetValue()) stored->SetValueType(gxValueNumber);
  return TRUE;
}

// Answers FALSE and leaves style untouched when the position is outside the grid or has no stored
// style. A cell request looks at the cell's own style only; combining it with row or column base
// styles is left to the caller.
BOOL CGXData::GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mt, int nType) {
  if (nRow > m_nRows || nCol > m_nCols) return FALSE;
  CGXStyle* stored = nullptr;
  if (nType == gxStoreBase) {
    stored = nRow != 0 ? m_apRowBaseStyles.GetStyle(nRow) : m_apColBaseStyles.GetStyle(nCol);
  } else if (CGXStylePtrArray* row = m_apapCellStyle.GetRow(nRow)) {
    stored = row->GetStyle(nCol);
  }
  if (!stored) return FALSE;
  // gxCopy replaces the content of style, while other modes merge the stored style into what the
  // caller already has there.
  if (mt == gxCopy) style.CopyFrom(*stored);
  else style.MergeStyle(*stored, mt);
  return TRUE;
}

BOOL CGXData::ReorderRows(const CGXRange& range, CDWordArray& awOrder) {
  CGXAbstractGridSortMoveDataImp* imp = m_pAppData->m_pSortMoveDataImp;
  return imp ? imp->ReorderRows(this, range, awOrder) : FALSE;
}

BOOL CGXData::ReorderCols(const CGXRange& range, CDWordArray& awOrder) {
  CGXAbstractGridSortMoveDataImp* imp = m_pAppData->m_pSortMoveDataImp;
  return imp ? imp->ReorderCols(this, range, awOrder) : FALSE;
}

BOOL CGXData::IsCellUpdatePending(ROWCOL, ROWCOL) {
  // Not a pure query: the value in m_styleWork is cleared, so a caller cannot keep a value there
  // across this call.
  m_styleWork.SetValue("");
  return FALSE;
}

// This call and those that follow, up to the range names, do nothing here and report FALSE or
// null. Output arguments are not written, so callers must check the result before using them.
void CGXData::SetCellUpdatePending(ROWCOL, ROWCOL, BOOL) {}

void CGXData::AddRecalcRange(const CGXRange&) {}

void CGXData::Recalc(BOOL) {}

void CGXData::ClearMessage() {}

BOOL CGXData::GetMessage(CString&) { return FALSE; }

CObject* CGXData::DetachUndoInfo() { return nullptr; }

BOOL CGXData::ApplyUndoInfo(CObject*, BOOL, BOOL) { return FALSE; }

BOOL CGXData::EnableUndoRecording(BOOL) { return FALSE; }

BOOL CGXData::SetRangeName(LPCTSTR, const CGXRange&, CObject*) { return FALSE; }

BOOL CGXData::GetRangeName(LPCTSTR, CGXRange&) { return FALSE; }

BOOL CGXData::DeleteRangeName(LPCTSTR, CObject*&, BOOL) { return FALSE; }

// Finds the earliest grid registered for this object, or null when none is.
CGXGridCore* CGXData::GetFirstGrid() { return m_pAppData->GetFirstGridOf(this); }
