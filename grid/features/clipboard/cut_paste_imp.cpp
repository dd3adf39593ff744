/*
 * Moves cell content between the grid and the clipboard, and within the grid itself. Copy and Cut
 * record the selected ranges in the parameter object and can write three clipboard formats: text,
 * styles and a block naming that parameter object. Paste tries the current cell's control, then a
 * direct move or copy of the recorded ranges, and last the clipboard formats. The recorded ranges
 * and the cut-pending flag are the state that links a copy or cut to a later paste.
 */
#include "grid/features/clipboard/cut_paste_imp.h"

#include <algorithm>
#include <cstring>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/param.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/long_operation.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/core/wnd.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"

namespace {

HWND GridHwnd(CGXGridCore* pGrid) { return pGrid->GridWnd() ? pGrid->GridWnd()->GetSafeHwnd() : nullptr; }

// Another window holds the clipboard open.
bool ClipboardBusy(CGXGridCore* pGrid) {
  // A null window means that the clipboard is closed or was opened without a window; both count as
  // free.
  HWND open = ::GetOpenClipboardWindow();
  return open && open != GridHwnd(pGrid);
}

// The grid's own copied cells are to be pasted: a pending cut with direct move, or a copy with direct copy.
bool CopiedCellsPending(CGXGridParam* param) {
  if (param->CopiedRanges().IsEmpty()) return false;
  const bool cut = param->CutPending() != 0;
  return (param->DirectMoveEnabled() && cut) || (param->DirectCopyEnabled() && !cut);
}

// Puts a block under a format without emptying the clipboard; the block is freed when the clipboard refuses it.
BOOL AddToClipboard(CGXGridCore* pGrid, UINT nFormat, HGLOBAL hBlock, BOOL bEmpty) {
  if (!hBlock) return FALSE;
  if (!::OpenClipboard(GridHwnd(pGrid))) {
    ::GlobalFree(hBlock);
    return FALSE;
  }
  BOOL set = !bEmpty || ::EmptyClipboard();
  set = set && ::SetClipboardData(nFormat, hBlock) != nullptr;
  // After a successful SetClipboardData the system owns the block, so it may be freed here only on
  // failure.
  if (!set) ::GlobalFree(hBlock);
  ::CloseClipboard();
  return set;
}

// The clipboard's "GX_DIRECTCOPY" block names this parameter object (the clipboard is open).
bool ClipboardHoldsOwnCopy(CGXGridParam* param) {
  const UINT format = GxGetDirectCopyClipboardFormat();
  HANDLE block = format ? ::GetClipboardData(format) : nullptr;
  // The size is checked first, so that the copy below can't read past the end of a shorter block.
  if (!block || ::GlobalSize(block) < sizeof(CGXGridParam*)) return false;
  CGXGridParam* named = nullptr;
  std::memcpy(&named, ::GlobalLock(block), sizeof named);
  ::GlobalUnlock(block);
  // The address is only compared, never followed: it may come from another process, where it
  // belongs to a different address space.
  return named == param;
}

void ExpandToClipboardBlock(CGXGridCore* pGrid, CGXRangeList& list) {
  GxExpandClipboardRanges(pGrid, list, pGrid->GetClipboardFirstRow(), pGrid->GetClipboardFirstCol());
}

}  // namespace

BOOL CGXGridCutPasteImp::CanCopy(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || ClipboardBusy(pGrid)) return FALSE;
  if (!param->GetRangeList()->IsEmpty()) return TRUE;
  // The control copies its selection while it edits, else its cell.
  return pGrid->GetCurrentCellControl() != nullptr;
}

BOOL CGXGridCutPasteImp::Copy(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || ClipboardBusy(pGrid) || !::OpenClipboard(GridHwnd(pGrid))) return FALSE;
  // Emptied up front, so that formats of an earlier copy don't linger when the flags leave text or
  // styles out. It is closed again because AddToClipboard opens it for itself.
  const BOOL emptied = ::EmptyClipboard();
  ::CloseClipboard();
  if (!emptied) return FALSE;

  // Every way out drops a pending cut, and the redraw takes its marking away.
  struct DropCut {
    CGXGridCore* grid;
    // Runs once the return value is worked out, so after CopyRangeList as well. The early returns
    // above leave a pending cut as it was.
    ~DropCut() {
      grid->GetParam()->CutPending() = FALSE;
      grid->RedrawGrid(kUpdateNow, TRUE);
    }
  } dropCut{pGrid};

  const BOOL active = pGrid->IsCurrentCellActive();
  CGXRangeList& copied = param->CopiedRanges();
  copied.DeleteAll();
  pGrid->GetSelectedRangeList(copied, FALSE);
  // During an edit the control goes first even when ranges are selected; if it copies nothing, the
  // ranges are copied instead.
  if (copied.IsEmpty() || active) {
    CGXControl* control = pGrid->GetCurrentCellControl();
    if (control && control->Copy()) return TRUE;
  }
  if (copied.IsEmpty() && !pGrid->GetSelectedRangeList(copied, TRUE)) return FALSE;
  CGXLongOperationScope scope;
  ExpandToClipboardBlock(pGrid, copied);
  return pGrid->CopyRangeList(copied);
}

BOOL CGXGridCutPasteImp::CopyRangeList(CGXGridCore* pGrid, const CGXRangeList& list) {
  CGXLongOperationScope scope;
  BOOL result = FALSE;
  // Text comes first because storing it empties the clipboard; styles and the direct-copy block
  // are then added beside it. One success of text or styles makes the result true, and the
  // direct-copy block doesn't count.
  if (pGrid->m_nClipboardFlags & 0x8) result = pGrid->CopyTextToClipboard(list);
  if (pGrid->m_nClipboardFlags & 0x10)
    result |= pGrid->CopyStylesToClipboard(list, (pGrid->m_nClipboardFlags & 0x20) != 0);
  CGXGridParam* param = pGrid->GetParam();
  const UINT format = GxGetDirectCopyClipboardFormat();
  if (param && format && (param->DirectCopyEnabled() || param->DirectMoveEnabled())) {
    // A pointer-sized block: the address of the copying grid's parameter object.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(CGXGridParam*));
    if (block) {
      std::memcpy(::GlobalLock(block), &param, sizeof param);
      ::GlobalUnlock(block);
      AddToClipboard(pGrid, format, block, FALSE);
    }
  }
  return result;
}

BOOL CGXGridCutPasteImp::CopyTextToClipboard(CGXGridCore* pGrid, const CGXRangeList& list) {
  HGLOBAL block = nullptr;
  try {
    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE, 4096);
    if (!pGrid->CopyTextToFile(list, file)) return FALSE;
    file.Write("", 1);  // clipboard text ends with a NUL
    // Detach hands the memory to this method; until then the file frees it, also when an exception
    // leaves the try block.
    block = file.Detach();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return AddToClipboard(pGrid, CF_TEXT, block, TRUE);
}

BOOL CGXGridCutPasteImp::CopyStylesToClipboard(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bLoadBaseStyles) {
  const UINT format = pGrid->m_pAppData ? pGrid->m_pAppData->m_uiClipboardFormat : 0;
  if (!format) return FALSE;
  HGLOBAL block = nullptr;
  try {
    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE, 4096);
    CArchive ar(&file, CArchive::store, 4096);
    if (!pGrid->WriteStylesToArchive(ar, list, bLoadBaseStyles)) {
      // Abort closes the archive without flushing, so its destructor doesn't write out the rest of
      // an unfinished block.
      ar.Abort();
      return FALSE;
    }
    // Close flushes the archive's buffer into the file; detaching before that would lose the last
    // bytes written.
    ar.Close();
    block = file.Detach();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return AddToClipboard(pGrid, format, block, FALSE);
}

BOOL CGXGridCutPasteImp::CanCut(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || ClipboardBusy(pGrid) || pGrid->IsReadOnly()) return FALSE;
  if (!param->GetRangeList()->IsEmpty()) return TRUE;
  CGXControl* control = pGrid->GetCurrentCellControl();
  return control && control->CanCut();
}

BOOL CGXGridCutPasteImp::Cut(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return FALSE;
  if (::OpenClipboard(GridHwnd(pGrid))) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
  CGXRangeList& copied = param->CopiedRanges();
  {
    CGXLongOperationScope scope;
    const BOOL active = pGrid->IsCurrentCellActive();
    copied.DeleteAll();
    pGrid->GetSelectedRangeList(copied, FALSE);
    // As in Copy, an edit in progress goes first. When the control cuts, this method clears no
    // cells and leaves no new cut pending.
    if (copied.IsEmpty() || active) {
      CGXControl* control = pGrid->GetCurrentCellControl();
      if (control && control->Cut()) return TRUE;
    }
  }
  if (param->DirectMoveEnabled()) {
    // The cells stay until the next paste moves them.
    pGrid->Copy();
    // Set only after Copy, which clears the flag on its way out; in the other order the cut would
    // end up as a plain copy.
    param->CutPending() = TRUE;
    pGrid->RedrawGrid(kUpdateNow, TRUE);
    return TRUE;
  }
  CGXLongOperationScope scope;
  CGXRangeList list;
  pGrid->GetSelectedRangeList(list, TRUE);
  ExpandToClipboardBlock(pGrid, list);
  // Flag 0x10, which adds styles to a copy, is also passed on as bStyleOrValue for the clearing.
  const BOOL result = pGrid->CutRangeList(list, (pGrid->m_nClipboardFlags & 0x10) != 0);
  // The cut cells are gone: a later paste goes through the clipboard formats, not through these ranges.
  copied.DeleteAll();
  return result;
}

BOOL CGXGridCutPasteImp::CutRangeList(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bStyleOrValue) {
  pGrid->BeginTransaction(GxLibraryText(GX_IDS_CUT));
  // The && keeps the cells untouched until the copy has succeeded; a failure of either step rolls
  // the transaction back.
  const BOOL ok = pGrid->CopyRangeList(list) && pGrid->ClearCellsOfRangeList(list, bStyleOrValue);
  if (ok) pGrid->CommitTransaction();
  else pGrid->RollbackTransaction();
  return ok;
}

BOOL CGXGridCutPasteImp::CanPaste(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  // A read-only grid alone doesn't rule out a paste; m_bReadOnlyOption must be set as well.
  if (!param || (pGrid->IsReadOnly() && param->m_bReadOnlyOption)) return FALSE;
  if (CopiedCellsPending(param)) return TRUE;
  CGXControl* control = pGrid->GetCurrentCellControl();
  if (control && control->CanPaste()) return TRUE;
  return pGrid->IsClipboardDataAvailable();
}

BOOL CGXGridCutPasteImp::IsClipboardDataAvailable(CGXGridCore* pGrid) {
  // Availability can be asked without opening the clipboard, which suits an update test.
  const UINT styles = pGrid->m_pAppData ? pGrid->m_pAppData->m_uiClipboardFormat : 0;
  return ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_OEMTEXT) ||
         (styles && ::IsClipboardFormatAvailable(styles));
}

BOOL CGXGridCutPasteImp::Paste(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || !pGrid->CanPaste()) return FALSE;
  CGXRangeList list;
  // Read before the control's paste and TransferCurrentCell, so the target is the selection as it
  // stood when the command began.
  if (!pGrid->GetSelectedRangeList(list, TRUE)) return FALSE;
  CGXControl* control = pGrid->GetCurrentCellControl();
  if (control && control->CanPaste() && control->Paste()) return TRUE;
  pGrid->TransferCurrentCell(TRUE);
  if (list.GetCount() > 1) {
    AfxMessageBox(GxLibraryText(GX_IDS_PASTE_ONE_RANGE), MB_OK);
    return FALSE;
  }
  // Expanding gives a target of whole rows, columns or the table a real top left cell, from which
  // the paste counts.
  CGXRange target = *list.GetHead();
  target.ExpandRange(pGrid->GetClipboardFirstRow(), pGrid->GetClipboardFirstCol(), pGrid->GetRowCount(),
                     pGrid->GetColCount());
  if (!param->CopiedRanges().IsEmpty()) {
    // A pending move goes by the recorded ranges and the flag alone and doesn't look at the
    // clipboard.
    if (param->DirectMoveEnabled() && param->CutPending()) return pGrid->PasteCopiedCells(target);
    // Reading the block needs an open clipboard, which is closed again before any cells are
    // copied. If the block names another grid, control falls through to the formats below.
    if (param->DirectCopyEnabled() && !param->CutPending() && ::OpenClipboard(GridHwnd(pGrid))) {
      // Only the grid's own copy is pasted directly; another grid's copy goes through the formats.
      const bool own = ClipboardHoldsOwnCopy(param);
      ::CloseClipboard();
      if (own) return pGrid->PasteCopiedCells(target);
    }
  }
  // PasteFromClipboard expects the clipboard to be open already and leaves the closing to this
  // method.
  if (!::OpenClipboard(GridHwnd(pGrid))) return FALSE;
  const BOOL result = pGrid->PasteFromClipboard(target);
  ::CloseClipboard();
  return result;
}

BOOL CGXGridCutPasteImp::PasteFromClipboard(CGXGridCore* pGrid, const CGXRange& targetIn) {
  CGXRange target = targetIn;
  // With a clipboard first row of 1, a target top of 0 becomes 1; the left edge is treated the
  // same way.
  target.top = std::max(target.top, pGrid->GetClipboardFirstRow());
  target.left = std::max(target.left, pGrid->GetClipboardFirstCol());
  const DWORD options = pGrid->m_nClipboardFlags;
  const UINT styles = pGrid->m_pAppData ? pGrid->m_pAppData->m_uiClipboardFormat : 0;
  // Styles win over text when both are there, and a failed style paste returns FALSE without
  // falling back to the text.
  if ((options & 0x10) && styles && ::IsClipboardFormatAvailable(styles)) {
    HANDLE block = ::GetClipboardData(styles);
    if (!block) return FALSE;
    BOOL result = FALSE;
    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE, 4096);
    try {
      // FALSE keeps the file from growing a block that it doesn't own.
      file.SetHandle(block, FALSE);
      CArchive ar(&file, CArchive::load, 4096);
      // The last argument is bNoSizeCheck, so the question about a differing size can come up only
      // when flag 0x100 is set.
      result = pGrid->PasteStylesFromArchive(ar, target, (options & 0x100) == 0);
      ar.Abort();
    } catch (CException* e) {
      e->Delete();
      result = FALSE;
    }
    // The block stays the clipboard's.
    file.Detach();
    return result;
  }
  if (options & 0x8) {
    HANDLE block = ::GetClipboardData(CF_TEXT);
    if (!block) block = ::GetClipboardData(CF_OEMTEXT);
    if (!block) return FALSE;
    auto* text = static_cast<LPCTSTR>(::GlobalLock(block));
    // The size passed on is that of the whole block, which can be larger than the text in it.
    const BOOL result = text ? pGrid->PasteTextFromBuffer(text, (DWORD)::GlobalSize(block), target) : FALSE;
    ::GlobalUnlock(block);
    return result;
  }
  return FALSE;
}

BOOL CGXGridCutPasteImp::PasteCopiedCells(CGXGridCore* pGrid, const CGXRange& target) {
  CGXGridParam* param = pGrid->GetParam();
  // With nothing pending this reports success and changes nothing.
  if (!param || !CopiedCellsPending(param)) return TRUE;
  const bool move = param->DirectMoveEnabled() && param->CutPending();
  CGXRangeList& copied = param->CopiedRanges();
  CGXCellIntervals cells;
  // Copy has already expanded the ranges it recorded, so both first values are 0; the present
  // counts cut off indexes that the grid no longer has.
  cells.Build(copied, 0, 0, pGrid->GetRowCount(), pGrid->GetColCount());

  const CString name = GxLibraryText(move ? GX_IDS_MOVE_CELLS : GX_IDS_COPY_CELLS);
  // A single range yields one block and so one call. Several can yield many, and the transaction
  // makes them one undo step, rolled back whole if one fails.
  const bool several = copied.GetCount() > 1;
  ROWCOL curRow = 0, curCol = 0;
  const BOOL hasCurrent = pGrid->GetCurrentCell(curRow, curCol);
  BOOL ok = TRUE;
  const BOOL oldLock = param->m_bLockUpdate;
  {
    CGXLongOperationScope scope;
    scope.SetStatusText(name, FALSE);
    if (several) pGrid->BeginTransaction(name);
    // Holds back updates between the single moves; the old value is put back after the transaction
    // has ended.
    if (move) param->m_bLockUpdate = TRUE;
    // The blocks land next to each other: the gaps between the copied ranges close.
    ROWCOL rowOffset = 0;
    for (INT_PTR ri = 0; ri < cells.rowStart.GetSize() && ok; ri++) {
      ROWCOL colOffset = 0;
      const ROWCOL height = cells.rowEnd[ri] - cells.rowStart[ri] + 1;
      for (INT_PTR ci = 0; ci < cells.colStart.GetSize() && ok; ci++) {
        const CGXRange source(cells.rowStart[ri], cells.colStart[ci], cells.rowEnd[ri], cells.colEnd[ci]);
        // With rows 2..3 and 6 copied and a target top of 10, the first block lands on rows
        // 10..11; rowOffset is then 2 and row 6 lands on row 12.
        const ROWCOL row = target.top + rowOffset, col = target.left + colOffset;
        ok = move ? pGrid->MoveCells(source, row, col, nullptr, kUpdateNow, 0)
                  : pGrid->CopyCells(source, row, col, kUpdateNow);
        colOffset += source.GetWidth();
      }
      rowOffset += height;
    }
    if (several) {
      if (ok) pGrid->CommitTransaction();
      else pGrid->RollbackTransaction();
    }
  }
  // Covers the closed-up result, rows 10..12 in that example. With no cells the subtraction gives
  // no usable range, hence the IsEmpty() test before area is used.
  const CGXRange area(target.top, target.left, target.top + (ROWCOL)cells.rows - 1,
                      target.left + (ROWCOL)cells.cols - 1);
  if (move) {
    // A cut is used up by one paste, whether or not the moves succeeded; a copy keeps its ranges
    // and can be pasted again.
    param->CutPending() = FALSE;
    copied.DeleteAll();
  }
  // True only if this method turned the lock on; if it was already on, no redraw is made here.
  if (param->m_bLockUpdate != oldLock) {
    param->m_bLockUpdate = oldLock;
    pGrid->UpdateScrollbars();
    pGrid->RedrawGrid(kUpdateNow, TRUE);
  }
  if (hasCurrent && !cells.IsEmpty() && area.IsCellInRange(curRow, curCol)) {
    // The current cell's control shows the new content.
    pGrid->DelayFloatCells(area);
    pGrid->SetCurrentCell(curRow, curCol, CGXGridCore::kCellScrollThenUpdate | CGXGridCore::kCellScrollInView);
  }
  return ok;
}

BOOL CGXGridCutPasteImp::ConfirmStylePaste(CGXGridCore*) {
  // Any answer but OK gives FALSE, and PasteStylesFromArchive then stops before it changes a cell.
  return AfxMessageBox(GxLibraryText(GX_IDS_PASTE_SIZE_DIFFERS), MB_OKCANCEL) == IDOK;
}

void CGXGridCore::InstallGridCutPasteImp() {
  // A second call finds the pointer set and does nothing, so the installed object isn't replaced.
  if (m_pCutPasteImp) return;
  auto* imp = new CGXGridCutPasteImp;
  m_pCutPasteImp = imp;
  AddOwnedImp(imp);
}
