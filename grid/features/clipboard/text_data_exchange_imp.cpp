/*
 * Carries cell contents out of a grid as tab-separated text and back in. Writing turns the range
 * list into row and column intervals, asks the grid for each cell's text and puts it in the file;
 * pasting cuts a buffer at tabs and line breaks and stores each piece through the grid, inside one
 * transaction. Both run under a long-operation scope that shows progress and lets the user cancel.
 * Bit 0x1000 of the grid's m_nClipboardFlags turns full escaping on for both directions, so text
 * must be read with the setting it was written with.
 */
#include "grid/features/clipboard/text_data_exchange_imp.h"

#include <algorithm>
#include <cstring>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/param.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/style/style.h"
#include "platform/object/exceptions.h"
#include "platform/object/file.h"

CString GxEscapeCellText(const CString& sText, BOOL bEscape) {
  CString out;
  const int n = sText.GetLength();
  for (int i = 0; i < n; i++) {
    const char c = sText[i];
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r' || c == '\n') {
      if (bEscape) {
        out += c == '\r' ? "\\r" : "\\n";
      } else {
        // The '\n' of a pair is skipped here, so "a\r\nb" gives "a b" with one blank, while
        // "a\n\nb" gives two.
        if (c == '\r' && i + 1 < n && sText[i + 1] == '\n') i++;
        out += ' ';
      }
    } else if (c == '\\' && bEscape) {
      // Doubled, so that a backslash before n, r or t comes back as typed.
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

CString GxUnescapeCellText(const CString& sText) {
  CString out;
  const int n = sText.GetLength();
  for (int i = 0; i < n; i++) {
    const char c = sText[i];
    if (c == '\\' && i + 1 < n) {
      const char next = sText[i + 1];
      // Zero stands for "no known escape": the backslash is then copied alone and the next
      // character is handled in its own round.
      const char plain = next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next == '\\' ? '\\' : 0;
      if (plain) {
        out += plain;
        // Steps over the second character, so that two backslashes followed by n give a backslash
        // and an n, not a backslash and a line break.
        i++;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// TRUE means that the walk was not canceled and that at least one cell had text; a block of empty
// cells gives FALSE although its separators are in the file.
BOOL CGXGridTextDataExchangeImp::WriteTextToFile(CGXGridCore* pGrid, CFile& file, const CGXRangeList& list) {
  CGXCellIntervals cells;
  if (!cells.Build(list, 0, 0, pGrid->GetRowCount(), pGrid->GetColCount())) return FALSE;
  const ULONGLONG total = cells.rows * cells.cols;

  CGXLongOperationScope scope;
  const CString status = GxLibraryText(GX_IDS_COPYING_TEXT);
  scope.SetStatusText(status, FALSE);

  const BOOL escape = (pGrid->m_nClipboardFlags & 0x1000) != 0;
  BOOL content = FALSE, canceled = FALSE;
  ULONGLONG done = 0;
  ROWCOL rowsWritten = 0, colsWritten = 0;
  CString text;
  for (INT_PTR ri = 0; ri < cells.rowStart.GetSize() && !canceled; ri++) {
    for (ROWCOL row = cells.rowStart[ri]; row <= cells.rowEnd[ri] && !canceled; row++) {
      // Separators go before each row and cell except the first, so the loops leave none at the
      // end.
      if (rowsWritten++ > 0) file.Write("\r\n", 2);
      colsWritten = 0;
      for (INT_PTR ci = 0; ci < cells.colStart.GetSize() && !canceled; ci++) {
        for (ROWCOL col = cells.colStart[ci]; col <= cells.colEnd[ci] && !canceled; col++) {
          if (colsWritten++ > 0) file.Write("\t", 1);
          pGrid->GetExchangeTextRowCol(text, row, col);
          if (!text.IsEmpty()) {
            content = TRUE;
            // Most texts hold nothing to escape: they are written as they are.
            if (std::strpbrk(text, escape ? "\t\r\n\\" : "\t\r\n")) {
              const CString out = GxEscapeCellText(text, escape);
              file.Write((LPCTSTR)out, (UINT)out.GetLength());
            } else {
              file.Write((LPCTSTR)text, (UINT)text.GetLength());
            }
          }
          // The clock is read every 64 cells: reading it for each cell would cost more than the cell.
          if ((++done & 63) == 0 && scope.IsFeedbackDue()) {
            // Counted in cells: 64 of 256 done gives 6400 / 256 = 25 percent.
            GxSetLongOperationPercentDone((int)(done * 100 / total));
            scope.DoMessagesCheckCancel(canceled);
          }
        }
      }
    }
  }
  // A single cell is written bare, without a closing break. Larger blocks end with one, which the
  // reading side does not take for a further row.
  if (!canceled && (rowsWritten > 1 || colsWritten > 1)) file.Write("\r\n", 2);
  // Set after a cancel too; the counts then include the row and cell where the walk stopped.
  pGrid->m_nExchangeRows = rowsWritten;
  pGrid->m_nExchangeCols = colsWritten;
  return !canceled && content;
}

// The cell's control turns the composed style into text; only when no control is registered for
// its id is the style's raw value used.
CString& CGXGridTextDataExchangeImp::GetCopyTextRowCol(CString& sResult, CGXGridCore* pGrid, ROWCOL nRow,
                                                      ROWCOL nCol) {
  CGXStyle* style = pGrid->TakeScratchStyle();
  style->Free();
  pGrid->ComposeStyleRowCol(nRow, nCol, style, TRUE);
  CGXControl* control = pGrid->GetRegisteredControl(style->GetControlId());
  // Cleared first, so that text left in the caller's string cannot pass for this cell's.
  sResult.Empty();
  if (!control) sResult = style->GetValue();
  else control->GetStyleValueText(nRow, nCol, 0, *style, sResult);
  pGrid->ReleaseScratchStyle(style);
  return sResult;
}

BOOL CGXGridTextDataExchangeImp::PasteTextRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, const CString& sText,
                                                 UINT flags, const CGXStyle* pOldStyle) {
  return pGrid->StoreTextFromControl(nRow, nCol, sText, (int)flags, pOldStyle);
}

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// Columns are the largest number of tabs in a row plus one: "a\tb\r\nc" gives 2 rows and 2
// columns. Counting stops at size or at a zero character, whichever comes first; empty text gives
// 0 rows and 1 column.
void CGXGridTextDataExchangeImp::CalcBufferDimension(CGXGridCore*, LPCTSTR psz, DWORD size, ROWCOL& nRows,
                                                     ROWCOL& nCols) {
  ROWCOL rows = 0, tabs = 0, maxTabs = 0;
  DWORD inRow = 0;
  for (DWORD i = 0; psz && i < size && psz[i] != 0; i++) {
    const char c = psz[i];
    if (IsBreak(c)) {
      if (c == '\r' && i + 1 < size && psz[i + 1] == '\n') i++;
      rows++;
      maxTabs = std::max(maxTabs, tabs);
      tabs = 0;
      inRow = 0;
      continue;
    }
    if (c == '\t') tabs++;
    inRow++;
  }
  // Text after the last break is one more row. Tabs count as content here, so a last row of tabs
  // alone is included.
  if (inRow > 0) {
    rows++;
    maxTabs = std::max(maxTabs, tabs);
  }
  nRows = rows;
  nCols = maxTabs + 1;
}

// Only the top-left cell of target matters; the text decides how far the paste reaches. Text that
// finds no row or column is dropped without making the paste fail.
BOOL CGXGridTextDataExchangeImp::PasteTextFromBuffer(CGXGridCore* pGrid, LPCTSTR psz, DWORD size,
                                                     const CGXRange& target) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || !psz || size == 0 || psz[0] == 0) return FALSE;
  GX_LONGOP_STATE* longOp = GXGetLongOperationState();
  BOOL failed = FALSE, rollback = FALSE;
  ROWCOL lastRow = target.top, widest = target.left;
  {
    CGXLongOperationScope scope;
    const CString status = GxLibraryText(GX_IDS_PASTING);
    scope.SetStatusText(status, FALSE);
    longOp->m_bRollbackAllowed = TRUE;
    GxSetLongOperationFeedbackLevel(TRUE);
    pGrid->EndEditing(TRUE, kUpdateNow, TRUE);
    pGrid->BeginTransaction(GxLibraryText(GX_IDS_PASTE));
    const BOOL oldLock = param->m_bLockUpdate;
    // Held until the transaction is closed, so the pasted area is redrawn once at the end. The
    // earlier value is put back because a caller may already hold the lock.
    param->m_bLockUpdate = TRUE;

    const DWORD options = pGrid->m_nClipboardFlags;
    ROWCOL row = target.top, col = target.left;
    DWORD start = 0;
    try {
      for (;;) {
        DWORD i = start;
        while (i < size && psz[i] != '\t' && !IsBreak(psz[i]) && psz[i] != 0) i++;
        // The cell [start, i) ends here.
        if (row > pGrid->GetRowCount() && ((options & 0x200) || !pGrid->SetRowCountEx(row, kUpdateNow))) break;
        BOOL inside = TRUE;
        // A missing column skips just this cell, since the next row starts at the left again; a
        // missing row ends the paste. Bits 0x200 and 0x400 forbid adding rows and columns.
        if (col > pGrid->GetColCount() && ((options & 0x400) || !pGrid->SetColCountEx(col, kUpdateNow))) inside = FALSE;
        if (inside) {
          CString text(psz + start, (int)(i - start));
          // Unescaping comes after the split; done earlier, a tab or break inside a cell would cut
          // that cell in two.
          if (options & 0x1000) text = GxUnescapeCellText(text);
          CGXStyle* style = pGrid->TakeScratchStyle();
          style->Free();
          pGrid->ComposeStyleRowCol(row, col, style, TRUE);
          const BOOL stored = pGrid->PasteTextRowCol(row, col, text, kUpdateInvalidate, style);
          pGrid->ReleaseScratchStyle(style);
          if (!stored) {
            failed = TRUE;
            break;
          }
          lastRow = std::max(lastRow, row);
          widest = std::max(widest, col);
        }
        if (i >= size || psz[i] == 0) break;
        if (IsBreak(psz[i])) {
          if (psz[i] == '\r' && i + 1 < size && psz[i + 1] == '\n') i++;
          // A break that ends the text ends the block: no empty last row.
          if (i + 1 >= size || psz[i + 1] == 0) break;
          row++;
          col = target.left;
        } else {
          col++;
        }
        start = i + 1;
        if (scope.IsFeedbackDue()) {
          // Measured in characters consumed. The 64-bit product matters: in 32 bits, start * 100
          // would wrap beyond about 42.9 million characters.
          GxSetLongOperationPercentDone((int)((ULONGLONG)start * 100 / size));
          BOOL canceled = FALSE;
          scope.DoMessagesCheckCancel(canceled);
          if (canceled) {
            failed = TRUE;
            break;
          }
        }
      }
    } catch (CException* e) {
      // A stop inside a store (the user's cancel) or a failed allocation ends the paste as failed.
      e->Delete();
      failed = TRUE;
    }
    // Failure alone does not undo anything: unless a rollback was requested, the cells stored so
    // far are committed and stay, and the result is still FALSE.
    rollback = failed && longOp->m_bRollbackRequested;
    if (rollback) pGrid->RollbackTransaction();
    else pGrid->CommitTransaction();
    param->m_bLockUpdate = oldLock;
  }
  pGrid->RedrawRange(target.top, target.left, lastRow, widest, kUpdateNow, TRUE);
  GxRefreshGridData(pGrid, TRUE);
  return !failed;
}

void CGXGridCore::InstallGridTextDataExchangeImp() {
  if (m_pTextDataExchangeImp) return;
  auto* imp = new CGXGridTextDataExchangeImp;
  m_pTextDataExchangeImp = imp;
  AddOwnedImp(imp);
}
