/*
 * Sorts the rows or columns of a grid by one or more keys. SortLines reads the key texts of each
 * line into records, settles the type of automatic keys, turns number and date keys into doubles,
 * sorts pointers to the records and passes the resulting order to MoveDataRows or MoveDataCols.
 * MoveLines then rearranges the data, drops the selection, recalculates, redraws and records the
 * inverse order for undo. A header double click comes in with a single automatic key. The core's
 * methods hand over to the installed m_pSortImp, and without one do nothing or return FALSE.
 */
#include "grid/features/sort/sort_imp.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/resources/library_texts.h"
#include "grid/engine/move_codes.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/param/param.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/style.h"
#include "platform/base/process.h"
#include "platform/dialogs/message_box.h"
#include "platform/locale/compare_string.h"
#include "platform/object/exceptions.h"
#include "platform/ole/variant.h"
#include "platform/text/unicode.h"
#include "platform/time/ole_date_time.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace {

enum { kNumber = 0, kText = 1, kDate = 2, kAuto = 3 };

// Words 5 and 6 of a key record: the number and date candidate flags of an automatic key.
DWORD& NumberCandidate(CGXSortInfo& key) { return key.dwData[2]; }
DWORD& DateCandidate(CGXSortInfo& key) { return key.dwData[3]; }
// Word 4: texts compare case-sensitively.
DWORD CaseSensitive(const CGXSortInfo& key) { return key.dwData[0]; }

// A date that parses without being valid gives -1. OLE dates count days from 30 December 1899 with
// the time as the fraction, so 1.5 is noon on 31 December 1899.
bool ParsesAsDate(const CString& text, double* pValue) {
  COleDateTime date;
  if (!date.ParseDateTime(text, 0, LANG_USER_DEFAULT)) return false;
  if (pValue) *pValue = date.GetStatus() == COleDateTime::valid ? (double)date : -1;
  return true;
}

// Only digits, ",", ".", "-", "e" and blanks, and a minus only as the first character after leading blanks.
bool LooksLikeNumber(const CString& text) {
  // Example: " -12.5" passes, while "1-2" and "1e-5" fail on the inner minus. A text of blanks
  // alone passes too.
  std::string s(text);
  if (s.find_first_not_of("0123456789,.-e ") != std::string::npos) return false;
  s.erase(0, s.find_first_not_of(' '));
  return s.find('-', 1) == std::string::npos;
}

// A text the conversion rejects counts as 0 for its own record.
double NumberValue(const CString& text) {
  double value = 0;
  LPCWSTR wide = GxMultiByteToWideStatic(text.IsEmpty() ? "0" : (LPCSTR)text);
  if (!wide || FAILED(VarR8FromStr(wide, LOCALE_USER_DEFAULT, 0, &value))) return 0;
  return value;
}

// The first key that differs decides. Lines equal in all keys fall back to their old position,
// which keeps their order although std::sort is not stable; the sign change for descending keys
// does not touch this fallback.
int CompareRecords(const CGXSortRecord& a, const CGXSortRecord& b) {
  const CGXSortInfoArray& keys = *a.m_pSortInfo;
  for (INT_PTR k = 0; k < keys.GetSize(); k++) {
    const CGXSortInfo& key = keys[k];
    int result = 0;
    if (key.sortType == kNumber || key.sortType == kDate) {
      const double x = a.m_pValues ? a.m_pValues[k] : 0, y = b.m_pValues ? b.m_pValues[k] : 0;
      result = x < y ? -1 : x > y ? 1 : 0;
    } else {
      const DWORD flags = SORT_STRINGSORT | (CaseSensitive(key) ? 0 : NORM_IGNORECASE);
      // CompareString returns 1, 2 or 3, so taking off CSTR_EQUAL, which is 2, gives -1, 0 or 1.
      result = CompareString(LOCALE_USER_DEFAULT, flags, a[k], -1, b[k], -1) - CSTR_EQUAL;
    }
    if (result != 0) return key.sortOrder == 1 ? -result : result;
  }
  return (int)a.m_nPosition - (int)b.m_nPosition;
}

// Sorts the lines first..last of the grid (rows, or columns with bRows FALSE).
void SortLines(CGXGridSortImp* self, CGXGridCore* pGrid, CGXRange range, CGXSortInfoArray& keys, UINT flags,
               BOOL bRows) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || keys.GetSize() == 0) return;
  const ROWCOL count = bRows ? pGrid->GetRowCount() : pGrid->GetColCount();
  if (count < 2) return;
  // Such a range names no particular lines, so it stands for all lines after the headers; with one
  // header row the sort starts at row 2.
  if (range.IsTable() || (bRows && range.IsCols()) || (!bRows && range.IsRows())) {
    // The whole lines after the headers.
    const ROWCOL first = (bRows ? pGrid->GetHeaderRows() : pGrid->GetHeaderCols()) + 1;
    if (bRows) range.SetRows(first, count);
    else range.SetCols(first, count);
  }
  const ROWCOL top = bRows ? range.top : range.left;
  const ROWCOL bottom = std::min(bRows ? range.bottom : range.right, count);
  if (bottom <= top) return;

  // To the first row (column), with the edited value stored.
  pGrid->MoveCurrentCellDefault(GX_MOVE_FIRST_ROW, 1, FALSE);
  pGrid->EndEditing(TRUE);
  CGXLongOperationScope scope;
  CString status;
  GxLoadStringOrThrow(status, bRows ? GX_IDS_SORT_ROWS : GX_IDS_SORT_COLS);
  scope.SetStatusText(status, TRUE);
  for (INT_PTR k = 0; k < keys.GetSize(); k++) {
    NumberCandidate(keys[k]) = 1;
    DateCandidate(keys[k]) = 1;
  }
  std::vector<std::unique_ptr<CGXSortRecord>> records;
  try {
    for (ROWCOL line = top;; line++) {
      // The position counts from 0 at the first sorted line. The records point to the caller's key
      // array, which therefore has to outlive them.
      records.push_back(std::make_unique<CGXSortRecord>(line - top, &keys));
      CGXSortRecord& record = *records.back();
      if (bRows) self->GetSortRowKeys(pGrid, line, keys, record);
      else self->GetSortColKeys(pGrid, line, keys, record);
      for (INT_PTR k = 0; k < keys.GetSize(); k++) {
        CGXSortInfo& key = keys[k];
        const CString& text = record[k];
        // Empty texts rule nothing out: "12", "" and "7" together can still make a number key.
        if (key.sortType != kAuto || text.IsEmpty()) continue;
        if (DateCandidate(key) && !ParsesAsDate(text, nullptr)) DateCandidate(key) = 0;
        if (NumberCandidate(key) && !LooksLikeNumber(text)) NumberCandidate(key) = 0;
      }
      if (scope.IsFeedbackDue()) {
        GxSetLongOperationPercentDone((int)((ULONGLONG)(line - top) * 100 / (bottom - top + 1)));
        BOOL canceled = FALSE;
        scope.DoMessagesCheckCancel(canceled);
        // No line has been moved yet at this point, so a cancel leaves the order as it was.
        if (canceled) AfxThrowUserException();
      }
      if (line == bottom) break;
    }
    for (INT_PTR k = 0; k < keys.GetSize(); k++) {
      CGXSortInfo& key = keys[k];
      // Date wins over number when both remain, so a key with only empty texts becomes a date key
      // whose values are all 0 and do not reorder anything. The settled type is written into the
      // caller's array.
      if (key.sortType == kAuto) key.sortType = DateCandidate(key) ? kDate : NumberCandidate(key) ? kNumber : kText;
      if (key.sortType != kNumber && key.sortType != kDate) continue;
      for (auto& record : records) {
        if (!record->m_pValues) record->m_pValues = new double[(size_t)keys.GetSize()]();
        CString& text = record->ElementAt(k);
        double value = 0;
        if (key.sortType == kDate) {
          if (!text.IsEmpty() && !ParsesAsDate(text, &value)) value = 0;
        } else {
          value = NumberValue(text);
        }
        record->m_pValues[k] = value;
        // From here on the comparison uses the double alone, so the text's memory is released.
        text.Empty();
      }
    }
    std::vector<CGXSortRecord*> sorted;
    for (auto& record : records) sorted.push_back(record.get());
    self->SortKeys(pGrid, sorted.data(), (INT_PTR)sorted.size());
    CDWordArray order;
    order.SetSize((INT_PTR)sorted.size());
    // order[i] is the old offset of the line that goes to place i: rows holding c, a, b give 1, 2,
    // 0.
    for (size_t i = 0; i < sorted.size(); i++) order[(INT_PTR)i] = sorted[i]->m_nPosition;

    // Kept for the next header double click; the direction not sorted gets -1 so that it matches
    // no line.
    param->LastSortedRow() = bRows ? -1 : (LONG)keys[0].nRC;
    param->LastSortedCol() = bRows ? (LONG)keys[0].nRC : -1;
    param->LastSortAscending() = keys[0].sortOrder == 0;
    // A block is widened here: whole rows or columns move, not just the cells of the range.
    CGXRange moved = range;
    if (bRows) moved.SetRows(top, bottom);
    else moved.SetCols(top, bottom);
    if (bRows) pGrid->MoveDataRows(moved, order, flags, 0);
    else pGrid->MoveDataCols(moved, order, flags, 0);
  } catch (CMemoryException* e) {
    e->Delete();
    CString text;
    GxLoadStringOrThrow(text, GX_IDS_SORT_NO_MEMORY);
    AfxMessageBox(text, MB_OK);
  } catch (CUserException* e) {
    e->Delete();
    CString text;
    GxLoadStringOrThrow(text, GX_IDS_SORT_CANCELED);
    scope.SetStatusText(text, TRUE);
    // The cancel stays on the status line instead of the idle text.
    scope.m_bRestoreStatus = FALSE;
    HWND statusWnd = GXGetLongOperationState()->m_hStatusWnd;
    if (::IsWindow(statusWnd)) ::SendMessage(statusWnd, WM_SETMESSAGESTRING, 0, (LPARAM)(LPCTSTR)text);
  } catch (CNotSupportedException* e) {
    e->Delete();
  }
  // Reached after success and after the failures caught above. The records must be freed before
  // the call below, which with both sizes -1 asks Windows to trim the process's working set.
  records.clear();
  // Give back the pages the records took.
  SetProcessWorkingSetSize(GetCurrentProcess(), (SIZE_T)-1, (SIZE_T)-1);
}

void KeysOfLine(CGXGridCore* pGrid, ROWCOL nLine, const CGXSortInfoArray& keys, CGXSortRecord& record, BOOL bRow) {
  record.SetSize(keys.GetSize());
  CGXStyle style;
  for (INT_PTR k = 0; k < keys.GetSize(); k++) {
    const ROWCOL row = bRow ? nLine : keys[k].nRC, col = bRow ? keys[k].nRC : nLine;
    // The style object is reused, so it is emptied first; settings of the previous cell could
    // otherwise show through.
    style.Free();
    pGrid->ComposeStyleRowCol(row, col, &style, TRUE);
    CString text;
    CGXControl* control = pGrid->GetRegisteredControl(style.GetControlId());
    if (!control) control = pGrid->GetDefaultControl();
    if (control) control->FormatValueText(text, row, col, nullptr, style);
    else text = style.GetValue();
    record[k] = text;
  }
}

// The data goes first, and if that fails nothing else is touched. The selection is dropped because
// its ranges would now cover other lines, and merged and floating cells are handled for the whole
// table, since their neighbours may have changed.
BOOL MoveLines(CGXGridSortImp* self, CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder, UINT flags,
               int ctCmd, BOOL bRows) {
  if (!(bRows ? pGrid->StoreMoveDataRows(range, awOrder) : pGrid->StoreMoveDataCols(range, awOrder))) return FALSE;
  CGXGridParam* param = pGrid->GetParam();
  param->GetRangeList()->DeleteAll();
  pGrid->DelayMergeCells(CGXRange().SetTable());
  pGrid->DelayFloatCells(CGXRange().SetTable());
  pGrid->Recalc(TRUE, nullptr, TRUE);
  if (bRows) self->UpdateAfterMoveRows(pGrid, range, flags, TRUE);
  else self->UpdateAfterMoveCols(pGrid, range, flags, TRUE);
  // The inverse order moves every line back where it came from.
  if (pGrid->IsRecording(ctCmd)) {
    auto* inverse = new CDWordArray;
    inverse->SetSize(awOrder.GetSize());
    // Order 1, 2, 0 gives inverse 2, 0, 1, which takes a, b, c back to c, a, b. This needs each
    // offset from 0 to the size less one exactly once; a larger one would fall outside the array.
    for (INT_PTR i = 0; i < awOrder.GetSize(); i++) inverse->SetAt((INT_PTR)awOrder[i], (DWORD)i);
    CGXAbstractCommandFactory* factory = pGrid->m_pUndoImp;
    pGrid->AddCommand(bRows ? factory->CreateMoveDataRowsCmd(range, inverse) : factory->CreateMoveDataColsCmd(range, inverse),
                      ctCmd);
  }
  return TRUE;
}

}  // namespace

LPCWSTR GxMultiByteToWideStatic(LPCSTR pszText) {
  // One buffer per thread: the next call on the thread overwrites the text, so the result must be
  // used before calling again.
  static thread_local std::u16string buffer;
  if (!pszText) return nullptr;
  const int n = MultiByteToWideChar(CP_ACP, 0, pszText, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  buffer.assign((size_t)n, u'\0');
  if (MultiByteToWideChar(CP_ACP, 0, pszText, -1, buffer.data(), n) <= 0) return nullptr;
  return buffer.c_str();
}

void CGXGridSortImp::SortKeys(CGXGridCore*, CGXSortRecord** apRecords, INT_PTR nCount) {
  std::sort(apRecords, apRecords + nCount,
            [](const CGXSortRecord* a, const CGXSortRecord* b) { return CompareRecords(*a, *b) < 0; });
}

// The range is a copy that SortLines may widen; the keys are the caller's, and their automatic
// types and candidate flags are overwritten.
void CGXGridSortImp::SortRows(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags) {
  SortLines(this, pGrid, sortRange, sortInfo, flags, TRUE);
}

void CGXGridSortImp::SortCols(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags) {
  SortLines(this, pGrid, sortRange, sortInfo, flags, FALSE);
}

void CGXGridSortImp::GetSortRowKeys(CGXGridCore* pGrid, ROWCOL nRow, const CGXSortInfoArray& sortInfo,
                                    CGXSortRecord& record) {
  KeysOfLine(pGrid, nRow, sortInfo, record, TRUE);
}

void CGXGridSortImp::GetSortColKeys(CGXGridCore* pGrid, ROWCOL nCol, const CGXSortInfoArray& sortInfo,
                                    CGXSortRecord& record) {
  KeysOfLine(pGrid, nCol, sortInfo, record, FALSE);
}

BOOL CGXGridSortImp::MoveDataRows(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder, UINT flags,
                                  int ctCmd) {
  return MoveLines(this, pGrid, range, awOrder, flags, ctCmd, TRUE);
}

BOOL CGXGridSortImp::MoveDataCols(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder, UINT flags,
                                  int ctCmd) {
  return MoveLines(this, pGrid, range, awOrder, flags, ctCmd, FALSE);
}

// Rearranges the stored data alone, with no redraw or undo record. MoveLines relies on FALSE when
// the grid has no parameter object, since it uses that object right after.
BOOL CGXGridSortImp::StoreMoveDataRows(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder) {
  CGXData* data = pGrid->GetParam() ? pGrid->GetParam()->GetData() : nullptr;
  return data && data->ReorderRows(range, awOrder);
}

BOOL CGXGridSortImp::StoreMoveDataCols(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder) {
  CGXData* data = pGrid->GetParam() ? pGrid->GetParam()->GetData() : nullptr;
  return data && data->ReorderCols(range, awOrder);
}

// Under a locked update the redraw is left out, but the hint is still sent if wanted.
void CGXGridSortImp::UpdateAfterMoveRows(CGXGridCore* pGrid, const CGXRange& range, UINT flags, BOOL bHint) {
  pGrid->EndEditing(TRUE);
  if (!pGrid->GetParam()->m_bLockUpdate) pGrid->RedrawGrid(flags, FALSE);
  if (pGrid->HintsWanted(bHint)) pGrid->m_pUpdateHintImp->HintSortRows(pGrid, range, flags);
}

void CGXGridSortImp::UpdateAfterMoveCols(CGXGridCore* pGrid, const CGXRange& range, UINT flags, BOOL bHint) {
  pGrid->EndEditing(TRUE);
  if (!pGrid->GetParam()->m_bLockUpdate) pGrid->RedrawGrid(flags, FALSE);
  if (pGrid->HintsWanted(bHint)) pGrid->m_pUpdateHintImp->HintSortCols(pGrid, range, flags);
}

void CGXGridSortImp::OnHeaderDblClk(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return;
  // A double click on a column header sorts rows by that column, one on a row header sorts columns
  // by that row; the corner (0, 0) does neither.
  const BOOL colHeader = nRow == 0 && nCol != 0 && param->SortRowsOnDblClk();
  const BOOL rowHeader = !colHeader && nCol == 0 && nRow != 0 && param->SortColsOnDblClk();
  if (!colHeader && !rowHeader) return;
  const ROWCOL line = colHeader ? nCol : nRow;
  const LONG last = colHeader ? param->LastSortedCol() : param->LastSortedRow();
  CGXSortInfoArray keys;
  keys.SetSize(1);
  keys[0].nRC = line;
  keys[0].sortType = kAuto;
  // Column 3, sorted ascending last time, now gets 1, descending; the next double click finds it
  // descending and returns to 0.
  keys[0].sortOrder = last == (LONG)line && param->LastSortAscending() ? 1 : 0;
  if (colHeader) {
    pGrid->SortRows(CGXRange().SetTable(), keys, kUpdateNow);
    pGrid->MoveCurrentCellDefault(GX_MOVE_FIRST_ROW, 1, FALSE);
  } else {
    pGrid->SortCols(CGXRange().SetTable(), keys, kUpdateNow);
    pGrid->MoveCurrentCellDefault(GX_MOVE_LEFT, 1, FALSE);
  }
}

// ---- the core's side

void CGXGridCore::InstallGridSortImp() {
  if (m_pSortImp) return;
  auto* imp = new CGXGridSortImp;
  m_pSortImp = imp;
  AddOwnedImp(imp);
}

void CGXGridCore::SortRows(CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags) {
  if (m_pSortImp) m_pSortImp->SortRows(this, sortRange, sortInfo, flags);
}

void CGXGridCore::SortCols(CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags) {
  if (m_pSortImp) m_pSortImp->SortCols(this, sortRange, sortInfo, flags);
}

// FALSE when no sort object is installed, the same answer as for a move the data refused.
BOOL CGXGridCore::MoveDataRows(const CGXRange& range, CDWordArray& awOrder, UINT flags, int ctCmd) {
  return m_pSortImp ? m_pSortImp->MoveDataRows(this, range, awOrder, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::MoveDataCols(const CGXRange& range, CDWordArray& awOrder, UINT flags, int ctCmd) {
  return m_pSortImp ? m_pSortImp->MoveDataCols(this, range, awOrder, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::StoreMoveDataRows(const CGXRange& range, CDWordArray& awOrder) {
  return m_pSortImp ? m_pSortImp->StoreMoveDataRows(this, range, awOrder) : FALSE;
}

BOOL CGXGridCore::StoreMoveDataCols(const CGXRange& range, CDWordArray& awOrder) {
  return m_pSortImp ? m_pSortImp->StoreMoveDataCols(this, range, awOrder) : FALSE;
}

void CGXGridCore::UpdateAfterMoveRows(const CGXRange& range, UINT flags, BOOL bHint) {
  if (m_pSortImp) m_pSortImp->UpdateAfterMoveRows(this, range, flags, bHint);
}

void CGXGridCore::UpdateAfterMoveCols(const CGXRange& range, UINT flags, BOOL bHint) {
  if (m_pSortImp) m_pSortImp->UpdateAfterMoveCols(this, range, flags, bHint);
}
