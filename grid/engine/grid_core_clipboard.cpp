// The grid core's side of the clipboard group: the forwarders to cut and paste, text and style exchange, clearing
// and direct copy and move of cells. Each answers its default (0, FALSE, an empty text) without its object.
#include "grid/engine/grid_core.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"

// Works out where a copied area starts and passes clearing, copying, pasting and moving on to five
// optional helper objects, handing each the grid to work on. Bit 0x1 of the clipboard flags makes
// the rows start at 0 and bit 0x2 does the same for the columns; without the bit the area starts
// just past the headers, so two header rows give row 3. The helper pointers are tested on each
// call, so a grid without a feature still runs. The forwarders keep no state between calls, but
// the cell move at the end also takes over the undo object it is given.
ROWCOL CGXGridCore::GetClipboardFirstRow() { return (m_nClipboardFlags & 0x1) ? 0 : GetHeaderRows() + 1; }
ROWCOL CGXGridCore::GetClipboardFirstCol() { return (m_nClipboardFlags & 0x2) ? 0 : GetHeaderCols() + 1; }

BOOL CGXGridCore::ClearRange(const CGXRange& range, BOOL bStyleOrValue) {
  // The clearing call takes a list, so the single range is wrapped in one, as a heap copy that
  // leaves the caller's range out of it.
  CGXRangeList list;
  list.AddTail(new CGXRange(range));
  return ClearCellsOfRangeList(list, bStyleOrValue);
}
BOOL CGXGridCore::ClearCellsRange(const CGXRange& range, BOOL bStyleOrValue) {
  return m_pClearCellsImp ? m_pClearCellsImp->ClearCellsRange(this, range, bStyleOrValue) : FALSE;
}
BOOL CGXGridCore::CopyTextToClipboard(const CGXRangeList& list) {
  return m_pCutPasteImp ? m_pCutPasteImp->CopyTextToClipboard(this, list) : FALSE;
}
BOOL CGXGridCore::CopyStylesToClipboard(const CGXRangeList& list, BOOL bLoadBaseStyles) {
  return m_pCutPasteImp ? m_pCutPasteImp->CopyStylesToClipboard(this, list, bLoadBaseStyles) : FALSE;
}
BOOL CGXGridCore::CopyTextToFile(const CGXRangeList& list, CFile& file) {
  return m_pTextDataExchangeImp ? m_pTextDataExchangeImp->WriteTextToFile(this, file, list) : FALSE;
}
// The caller's own string is returned by reference, so the call can be used inside an expression.
// Without the text object the string is emptied first, because it may still hold the text of a
// cell read before.
CString& CGXGridCore::GetExchangeTextRowCol(CString& sResult, ROWCOL nRow, ROWCOL nCol) {
  if (m_pTextDataExchangeImp) return m_pTextDataExchangeImp->GetCopyTextRowCol(sResult, this, nRow, nCol);
  sResult.Empty();
  return sResult;
}
BOOL CGXGridCore::WriteStylesToArchive(CArchive& ar, const CGXRangeList& list, BOOL bLoadBaseStyles) {
  return m_pStyleDataExchangeImp ? m_pStyleDataExchangeImp->WriteStylesToArchive(this, ar, list, bLoadBaseStyles)
                                 : FALSE;
}
BOOL CGXGridCore::GetClipboardStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle, BOOL bLoadBaseStyles) {
  return m_pStyleDataExchangeImp
             ? m_pStyleDataExchangeImp->GetClipboardStyleRowCol(this, nRow, nCol, pStyle, bLoadBaseStyles)
             : FALSE;
}
BOOL CGXGridCore::PasteStylesFromArchive(CArchive& ar, const CGXRange& target, BOOL bNoSizeCheck) {
  return m_pStyleDataExchangeImp ? m_pStyleDataExchangeImp->PasteStylesFromArchive(this, ar, target, bNoSizeCheck)
                                 : FALSE;
}
BOOL CGXGridCore::PasteTextFromBuffer(LPCTSTR psz, DWORD size, const CGXRange& target) {
  return m_pTextDataExchangeImp ? m_pTextDataExchangeImp->PasteTextFromBuffer(this, psz, size, target) : FALSE;
}
void CGXGridCore::CalcBufferDimension(LPCTSTR psz, DWORD size, ROWCOL& nRows, ROWCOL& nCols) {
  // Without the text object both counts keep the values the caller gave them, so a caller that
  // reads them afterwards has to initialise them.
  if (m_pTextDataExchangeImp) m_pTextDataExchangeImp->CalcBufferDimension(this, psz, size, nRows, nCols);
}
BOOL CGXGridCore::PasteTextRowCol(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags,
                                  const CGXStyle* pOldStyle) {
  return m_pTextDataExchangeImp ? m_pTextDataExchangeImp->PasteTextRowCol(this, nRow, nCol, sText, flags, pOldStyle)
                                : FALSE;
}
BOOL CGXGridCore::PasteCopiedCells(const CGXRange& target) {
  return m_pCutPasteImp ? m_pCutPasteImp->PasteCopiedCells(this, target) : FALSE;
}
BOOL CGXGridCore::PasteFromClipboard(const CGXRange& target) {
  return m_pCutPasteImp ? m_pCutPasteImp->PasteFromClipboard(this, target) : FALSE;
}
BOOL CGXGridCore::IsClipboardDataAvailable() {
  return m_pCutPasteImp ? m_pCutPasteImp->IsClipboardDataAvailable(this) : FALSE;
}
BOOL CGXGridCore::ConfirmStylePaste() { return m_pCutPasteImp ? m_pCutPasteImp->ConfirmStylePaste(this) : FALSE; }
BOOL CGXGridCore::StoreCopyCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol) {
  return m_pDirectCopyMoveCellsImp ? m_pDirectCopyMoveCellsImp->StoreCopyCells(this, range, nDestRow, nDestCol)
                                   : FALSE;
}
// The undo pointer is passed by reference, so the helper can hand an object back through it.
// Without the helper the pointer stays as it came in.
BOOL CGXGridCore::StoreMoveCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject*& pUndoInfo,
                                 BOOL bCreateUndoInfo, int ctCmd) {
  return m_pDirectCopyMoveCellsImp ? m_pDirectCopyMoveCellsImp->StoreMoveCells(this, range, nDestRow, nDestCol,
                                                                                pUndoInfo, bCreateUndoInfo, ctCmd)
                                   : FALSE;
}
BOOL CGXGridCore::CopyCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, UINT flags) {
  return m_pDirectCopyMoveCellsImp ? m_pDirectCopyMoveCellsImp->CopyCells(this, range, nDestRow, nDestCol, flags)
                                   : FALSE;
}
BOOL CGXGridCore::MoveCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject* pUndoInfo, UINT flags,
                            int ctCmd) {
  // The move owns the undo information handed in: it becomes part of a new command or is deleted.
  if (!m_pDirectCopyMoveCellsImp) {
    // A caller must not touch the undo object after this call, even when it answers FALSE.
    // Deleting a null pointer does nothing, so a move without undo information needs no test.
    delete pUndoInfo;
    return FALSE;
  }
  // The helper works on this local variable, and whatever it points to after the call is deleted
  // below. A helper that keeps the object therefore has to leave null here, or the kept object
  // would be destroyed.
  CObject* info = pUndoInfo;
  const BOOL ok = m_pDirectCopyMoveCellsImp->MoveCells(this, range, nDestRow, nDestCol, info, flags, ctCmd);
  delete info;
  return ok;
}
