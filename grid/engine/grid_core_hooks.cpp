// The grid core's hooks for cell controls and its forwarders to optional feature objects. A forwarder answers its
// fixed default (0, FALSE, nothing) while its feature object is not installed.
#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/model/style/brush_pen.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"

// Gives cell controls the grid's standard answers, converts between cell and content sizes, paints
// brushes, and passes optional work on to feature objects. Text typed in a control goes through
// StoreTextFromControl to the control of the cell's style or, if none is registered, through
// SetCellValue to SetValueRange. SubtractBorders and AddBorders share one rule for which side
// holds a grid line. The forwarders keep no state: they test the feature pointer on each call and
// hand over the grid with the arguments. Single ranges are wrapped into lists, and spanned cells
// become ranges that CalcRectFromRange turns into rectangles.
BOOL CGXGridCore::GridHasFocus() const {
  if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) return FALSE;
  HWND focus = ::GetFocus();
  // Focus in a child window, such as an edit box inside the grid, counts as the grid's own.
  return focus && (focus == m_pGridWnd->GetSafeHwnd() || ::IsChild(m_pGridWnd->GetSafeHwnd(), focus));
}

// The standard answers of the editing steps are fixed: they look at neither row nor column, and
// TRUE lets the step go on.
BOOL CGXGridCore::OnStartEditing(ROWCOL, ROWCOL) { return TRUE; }
// The only editing step here with an effect of its own: it marks the grid as modified, whichever
// cell it was.
void CGXGridCore::OnModifyCell(ROWCOL, ROWCOL) { SetModifiedFlag(TRUE); }
BOOL CGXGridCore::OnCancelEditing(ROWCOL, ROWCOL) { return TRUE; }
void CGXGridCore::OnCanceledEditing(ROWCOL, ROWCOL) {}
BOOL CGXGridCore::OnEndEditing(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnLeftCell(ROWCOL, ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnDeleteCell(ROWCOL, ROWCOL) { return TRUE; }
void CGXGridCore::OnInitCurrentCell(ROWCOL, ROWCOL) {}
// A click reaches the range selection as a possible Ctrl+click on a header.
BOOL CGXGridCore::OnLButtonClickedRowCol(ROWCOL nRow, ROWCOL nCol, UINT, CPoint) {
  // Only the cell is passed on, not the key flags or the point, so the feature has to find out
  // about the Ctrl key by itself.
  return m_pUserSelectRangeImp ? m_pUserSelectRangeImp->OnHeaderCtrlClick(this, nRow, nCol) : FALSE;
}
BOOL CGXGridCore::OnMButtonClickedRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnRButtonClickedRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnLButtonDblClkRowCol(ROWCOL nRow, ROWCOL nCol, UINT, CPoint) {
  // A double-click on a header cell sorts through the sort feature.
  if (m_pSortImp && (nRow == 0 || nCol == 0)) m_pSortImp->OnHeaderDblClk(this, nRow, nCol);
  // The answer is FALSE even after a sort, so a caller cannot tell from it that the double-click
  // was used.
  return FALSE;
}
BOOL CGXGridCore::OnMButtonDblClkRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnRButtonDblClkRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnMouseMoveOver(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }

// Only the pointer is forgotten. The control is neither closed nor freed, so pending input must
// have been stored or dropped before.
void CGXGridCore::ResetCurrentCellState() { m_pCurrentControl = nullptr; }

// Stores text by way of the cell's control, so that a control type can convert it in its own
// manner. The value type argument is not used.
BOOL CGXGridCore::StoreTextFromControl(ROWCOL nRow, ROWCOL nCol, const CString& sText, int, const CGXStyle* pStyle) {
  // Declared outside the if, because pStyle may point to it until the last line.
  CGXStyle composed;
  if (!pStyle) {
    // The full style is composed only when the caller brings none, which spares the work for
    // callers that already have it.
    ComposeStyleRowCol(nRow, nCol, &composed, TRUE);
    pStyle = &composed;
  }
  CGXControl* control = GetRegisteredControl(pStyle->GetControlId());
  // A style may name a control that is not registered; the text is then stored as a plain value
  // instead of being lost.
  if (!control) return SetCellValue(nRow, nCol, sText);
  return control->SetCellText(nRow, nCol, sText, kUpdateInvalidate, pStyle);
}

BOOL CGXGridCore::SetCellValue(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, UINT flags) {
  CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
  // A default type other than gxStoreCell wins. Otherwise the data object's type for typed input
  // is taken, and without a data object gxStoreCell itself is passed on.
  const int nType = m_nDefaultValueType != gxStoreCell || !data ? m_nDefaultValueType : data->m_nTypedInputType;
  // A single cell is stored as a range of one, so it takes the same path as larger ranges, with
  // gxOverride replacing the old value.
  return SetValueRange(CGXRange(nRow, nCol), pszValue, gxOverride, nType, flags);
}

// Scratch styles come from the spare pool and go back to it.
CGXStyle* CGXGridCore::TakeScratchStyle() { return CGXGridCore::CreateStyle(); }

// The counterpart of TakeScratchStyle: each style taken is to be given back once and not used
// afterwards. The qualified name calls the core's own function even where a derived class
// overrides it.
void CGXGridCore::ReleaseScratchStyle(CGXStyle* pStyle) { CGXGridCore::RecycleStyle(pStyle); }

// Which sides carry the grid lines that are on: left/top, or right/bottom with the grid-line side option.
static void GridLineSides(CGXGridParam* param, bool side[4]) {
  // Without parameters or properties all four sides come out false, so no space is kept for lines.
  CGXProperties* prop = param ? param->GetProperties() : nullptr;
  const bool rb = param && param->m_bGridLinesRightBottom;
  const bool vert = prop && prop->m_bVerticalLines, horz = prop && prop->m_bHorizontalLines;
  // At most one of left and right is set, so the line between two neighbours is counted in one
  // cell only. With vertical lines on and the option off, that is the left side of the right-hand
  // cell.
  side[gxBorderLeft] = vert && !rb, side[gxBorderRight] = vert && rb;
  side[gxBorderTop] = horz && !rb, side[gxBorderBottom] = horz && rb;
}

// Gives the part of a cell left for its content. A cell of 0,0,100,20 without borders or frame,
// with both kinds of lines at left and top, leaves 1,1,100,20.
RECT CGXGridCore::SubtractBorders(const RECT& rect, const CGXStyle& style, BOOL bGridLines) {
  RECT r = rect;
  // A 3D frame takes one pixel on each of the four sides, in addition to borders and lines.
  if (style.GetIncludeDraw3dFrame() && style.GetDraw3dFrame() != 0) r.left++, r.top++, r.right--, r.bottom--;
  bool lines[4];
  GridLineSides(m_pParam, lines);
  const bool borders = style.GetIncludeBorders() != FALSE;  // most cells have none: no side to ask then
  // Sides 0-3: left, right, top, bottom.
  auto width = [&](int side) {
    // A border set in the style replaces the grid line on that side. A border with an empty pen
    // therefore takes no space at all, even where a line would be.
    if (borders && style.GetIncludeBorders(side)) {
      const CGXPen& pen = style.GetBorders(side);
      // GDI draws a pen of width 0 one pixel wide, so at least 1 is counted.
      return pen.GetStyle() != PS_NULL ? std::max(1, pen.GetWidth()) : 0;
    }
    return bGridLines && lines[side] ? 1 : 0;
  };
  r.left += width(gxBorderLeft);
  r.right -= width(gxBorderRight);
  r.top += width(gxBorderTop);
  r.bottom -= width(gxBorderBottom);
  // A cell smaller than its borders gives an empty rectangle at its left or top edge, never one
  // with negative width or height.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The way back from content to cell size. Grid lines are always counted here, as there is no
// bGridLines to leave them out.
SIZE& CGXGridCore::AddBorders(SIZE& size, int cx, int cy, const CGXStyle& style) {
  bool lines[4];
  GridLineSides(m_pParam, lines);
  auto width = [&](int side) {
    if (style.GetIncludeBorders(side) && style.GetBorders(side).GetStyle() != PS_NULL)
      return std::max(1, style.GetBorders(side).GetWidth());
    return lines[side] ? 1 : 0;
  };
  // One pixel for each of two opposite sides, matching what SubtractBorders takes off.
  const int frame = style.GetIncludeDraw3dFrame() && style.GetDraw3dFrame() != 0 ? 2 : 0;
  // Content of 50 by 14 with no frame or borders and both kinds of lines on gives 51 by 15. cx and
  // cy are copies, so the caller may pass the members of size itself.
  size.cx = cx + frame + width(gxBorderLeft) + width(gxBorderRight);
  size.cy = cy + frame + width(gxBorderTop) + width(gxBorderBottom);
  return size;
}

void CGXGridCore::FillRectWithBrush(CDC* pDC, const RECT& rect, const CGXBrush& brush) {
  // Unlike a GDI null brush, which paints nothing, this style fills with the brush's background
  // colour.
  if (brush.GetStyle() == BS_NULL) {
    GxFillSolidRect(pDC, &rect, brush.GetBkColor());
    return;
  }
  if (brush.GetStyle() == BS_SOLID) {
    GxFillSolidRect(pDC, &rect, brush.GetColor());
    return;
  }
  HBRUSH h = LookupBrush(brush);
  // Without a brush handle the rectangle stays as it was; no substitute colour is painted.
  if (!h) return;
  // Monochrome patterns take the text colour for their clear bits and the background colour for the set ones.
  auto fill = [&](HDC hdc, const RECT& r) {
    const COLORREF bk = ::SetBkColor(hdc, brush.GetBkColor());
    const COLORREF text = ::SetTextColor(hdc, brush.GetColor());
    // In opaque mode the gaps of a hatch are painted in the background colour, so nothing drawn
    // earlier shows through. The mode and both colours are put back afterwards, as the DC belongs
    // to the caller.
    const int mode = ::SetBkMode(hdc, OPAQUE);
    ::FillRect(hdc, &r, h);
    ::SetBkMode(hdc, mode);
    ::SetTextColor(hdc, text);
    ::SetBkColor(hdc, bk);
  };
  const int w = rect.right - rect.left, hgt = rect.bottom - rect.top;
  if (brush.GetStyle() == BS_PATTERN && pDC->IsPrinting() && w > 0 && hgt > 0) {
    // Printers take patterns as a bitmap of the rectangle.
    CDC mem;
    CBitmap bitmap;
    // If the memory DC or the bitmap cannot be made, for instance for a very large rectangle, the
    // code goes on to the direct fill below.
    if (mem.CreateCompatibleDC(pDC) && bitmap.CreateCompatibleBitmap(pDC, w, hgt)) {
      CBitmap* old = mem.SelectObject(&bitmap);
      // The bitmap has its own origin, so the pattern is drawn from 0,0 and the copy moves it to
      // the rectangle's place.
      fill(mem.GetSafeHdc(), RECT{0, 0, w, hgt});
      pDC->StretchBlt(rect.left, rect.top, w, hgt, &mem, 0, 0, w, hgt, SRCCOPY);
      // The old bitmap must go back first: bitmap is destroyed before mem, and GDI does not delete
      // a bitmap that is still selected into a DC.
      mem.SelectObject(old);
      return;
    }
  }
  fill(pDC->GetSafeHdc(), rect);
}

// ---- forwarders -----------------------------------------------------------------------------------------------

BOOL CGXGridCore::DelayFloatCells(const CGXRange& range, ROWCOL nMaxCols) {
  // Size and zoom changes call this before they redraw.
  return m_pFloatCellsImp ? m_pFloatCellsImp->DelayFloatCells(this, range, nMaxCols) : FALSE;
}
BOOL CGXGridCore::EvalFloatCells(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) {
  return m_pFloatCellsImp ? m_pFloatCellsImp->EvalFloatCells(this, nRow1, nCol1, nRow2, nCol2) : FALSE;
}
void CGXGridCore::SetFloatCellsMode(WORD wMode, BOOL bRedraw) {
  if (m_pFloatCellsImp) m_pFloatCellsImp->SetFloatCellsMode(this, wMode, bRedraw);
}
BOOL CGXGridCore::UpdateFloatedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight, UINT flags) {
  return m_pFloatCellsImp ? m_pFloatCellsImp->UpdateFloatedCells(this, nRow, nCol, nBottom, nRight, flags) : FALSE;
}
void CGXGridCore::RedrawFloatedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight, UINT flags,
                                     BOOL bHint) {
  if (m_pFloatCellsImp) m_pFloatCellsImp->RedrawFloatedCells(this, nRow, nCol, nBottom, nRight, flags, bHint);
}
CObject* CGXGridCore::GetFloatCellPool() {
  if (!m_pParam) return nullptr;
  // Printing works on a pool of its own, so floating computed for the page does not overwrite what
  // the screen uses.
  return m_bPrintInProgress ? m_pParam->m_apFeaturePools[CGXGridParam::poolPrintFloatCells]
                            : m_pParam->GetFloatCellPool();
}
BOOL CGXGridCore::DelayMergeCells(const CGXRange& range) {
  return m_pMergeCellsImp ? m_pMergeCellsImp->DelayMergeCells(this, range, 0xFFFFFFFF, 0xFFFFFFFF) : FALSE;
}
void CGXGridCore::SetMergeCellsMode(WORD wMode, BOOL bRedraw) {
  if (m_pMergeCellsImp) m_pMergeCellsImp->SetMergeCellsMode(this, wMode, bRedraw);
}
BOOL CGXGridCore::UpdateMergedCells(int nDirection, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                                    UINT flags) {
  return m_pMergeCellsImp ? m_pMergeCellsImp->UpdateMergedCells(this, nDirection, nRow, nCol, nBottom, nRight, flags)
                          : FALSE;
}
void CGXGridCore::RedrawMergedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight, UINT flags, BOOL bHint) {
  if (m_pMergeCellsImp) m_pMergeCellsImp->RedrawMergedCells(this, nRow, nCol, nBottom, nRight, flags, bHint);
}
BOOL CGXGridCore::EvalMergeCells(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) {
  return m_pMergeCellsImp ? m_pMergeCellsImp->EvalMergeCells(this, nRow1, nCol1, nRow2, nCol2) : FALSE;
}
BOOL CGXGridCore::GetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range) {
  // Only whether a block was found is passed on as the result; the block itself arrives in range.
  // On FALSE a caller should not rely on range, and HitTestSelection sets its own again.
  return m_pCoveredCellsImp && m_pCoveredCellsImp->GetCoveredCellsRowCol(this, nRow, nCol, range) != nullptr;
}
void CGXGridCore::ExpandRangeToCoveredCells(CGXRange& range) {
  // Without the feature the range stays as the caller passed it, so callers can use it without a
  // test.
  if (m_pCoveredCellsImp) m_pCoveredCellsImp->ExpandRangeByCoveredCells(this, range);
}
CGXRange* CGXGridCore::GetFloatedCellsRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range) {
  return m_pFloatCellsImp ? m_pFloatCellsImp->GetFloatedCellsRange(this, nRow, nCol, range) : nullptr;
}
void CGXGridCore::ExpandRangeToFloatedCells(CGXRange& range) {
  if (m_pFloatCellsImp) m_pFloatCellsImp->ExpandRangeToFloatedCells(this, range);
}
CGXRange* CGXGridCore::GetMergedCellsRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range, int nDirection) {
  return m_pMergeCellsImp ? m_pMergeCellsImp->GetMergedCellsRange(this, nRow, nCol, range, nDirection) : nullptr;
}
void CGXGridCore::ExpandRangeToMergedCells(CGXRange& range) {
  if (m_pMergeCellsImp) m_pMergeCellsImp->ExpandRangeToMergedCells(this, range);
}
// Asks in a fixed order, covered, then merged, then floated, and the first that answers wins, so a
// cell in a covered block is never reported as merged or floated. Null means none was found.
CGXRange* CGXGridCore::GetSpannedCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range) {
  if (GetCoveredCellsRowCol(nRow, nCol, range)) return &range;
  if (CGXRange* merged = GetMergedCellsRange(nRow, nCol, range, -1)) return merged;
  return GetFloatedCellsRange(nRow, nCol, range);
}

RECT CGXGridCore::CalcCoveredRectFromCell(ROWCOL nRow, ROWCOL nCol) {
  CGXRange block;
  if (GetCoveredCellsRowCol(nRow, nCol, block))
    return CalcRectFromRange(block.top, block.left, block.bottom, block.right, TRUE);
  return CalcRectFromRange(nRow, nCol, nRow, nCol, TRUE);
}

RECT CGXGridCore::CalcSpannedRectFromCell(ROWCOL nRow, ROWCOL nCol) {
  CGXRange range(nRow, nCol);
  // Each step widens what the one before left, so the kinds add up here, whereas
  // GetSpannedCellsRowCol stops at the first one found.
  ExpandRangeToMergedCells(range);
  ExpandRangeToFloatedCells(range);
  ExpandRangeToCoveredCells(range);
  return CalcRectFromRange(range.top, range.left, range.bottom, range.right, TRUE);
}

BOOL CGXGridCore::CopyRange(const CGXRange& range) {
  CGXRangeList list;
  // The list holds pointers, so it gets a heap copy and the caller's range stays untouched.
  // Nothing here frees the copy; that is left to the list.
  list.AddTail(new CGXRange(range));
  return CopyRangeList(list);
}
BOOL CGXGridCore::CutRange(const CGXRange& range, BOOL bStyleOrValue) {
  CGXRangeList list;
  // Same wrapping as in CopyRange, so one range and many take the same path through CutRangeList.
  list.AddTail(new CGXRange(range));
  return CutRangeList(list, bStyleOrValue);
}
BOOL CGXGridCore::FindTextInCell(CGXControl* pControl, void* pState, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                                 BOOL bSetCell) {
  // The grid itself is not passed on here, unlike in most forwarders; the feature has the control
  // and the search state to work from.
  return m_pFindReplaceImp ? m_pFindReplaceImp->FindTextInCell(pControl, pState, nRow, nCol, bCurrentPos, bSetCell)
                           : FALSE;
}
BOOL CGXGridCore::ReplaceTextInCell(CGXControl* pControl, void* pState, ROWCOL nRow, ROWCOL nCol) {
  return m_pFindReplaceImp ? m_pFindReplaceImp->ReplaceTextInCell(pControl, pState, nRow, nCol) : FALSE;
}
// A header cell asks whether it is drawn marked (row, column): the header-marking feature answers.
LRESULT CGXGridCore::ForwardToControlPlugin(CGXControl* pControl, WPARAM wParam, LPARAM lParam1, LPARAM) {
  // The two message parameters carry the row and then the column, so a caller must keep that
  // order. Without the feature the answer is 0, not marked.
  return m_pMarkEditHeaderImp ? m_pMarkEditHeaderImp->IsHeaderMarked(pControl, (ROWCOL)wParam, (ROWCOL)lParam1) : 0;
}
// The Can questions and the actions go to the same object, so without it a command is both
// reported as unavailable and without effect.
BOOL CGXGridCore::CanCopy() { return m_pCutPasteImp ? m_pCutPasteImp->CanCopy(this) : FALSE; }
BOOL CGXGridCore::CanCut() { return m_pCutPasteImp ? m_pCutPasteImp->CanCut(this) : FALSE; }
BOOL CGXGridCore::CanPaste() { return m_pCutPasteImp ? m_pCutPasteImp->CanPaste(this) : FALSE; }
BOOL CGXGridCore::Copy() { return m_pCutPasteImp ? m_pCutPasteImp->Copy(this) : FALSE; }
BOOL CGXGridCore::Cut() { return m_pCutPasteImp ? m_pCutPasteImp->Cut(this) : FALSE; }
BOOL CGXGridCore::Paste() { return m_pCutPasteImp ? m_pCutPasteImp->Paste(this) : FALSE; }
BOOL CGXGridCore::CopyRangeList(const CGXRangeList& list) {
  return m_pCutPasteImp ? m_pCutPasteImp->CopyRangeList(this, list) : FALSE;
}
BOOL CGXGridCore::CutRangeList(const CGXRangeList& list, BOOL bStyleOrValue) {
  return m_pCutPasteImp ? m_pCutPasteImp->CutRangeList(this, list, bStyleOrValue) : FALSE;
}
BOOL CGXGridCore::CanClear() { return m_pClearCellsImp ? m_pClearCellsImp->CanClear(this) : FALSE; }
BOOL CGXGridCore::Clear(BOOL bStyleOrValue) {
  // bStyleOrValue is handed on as it is; what gets cleared is decided in the feature.
  return m_pClearCellsImp ? m_pClearCellsImp->Clear(this, bStyleOrValue) : FALSE;
}
BOOL CGXGridCore::ClearCellsOfRangeList(const CGXRangeList& list, BOOL bStyleOrValue) {
  return m_pClearCellsImp ? m_pClearCellsImp->ClearCells(this, list, bStyleOrValue) : FALSE;
}
BOOL CGXGridCore::StoreHideRow(ROWCOL nRow, BOOL bHide) {
  // Hiding and the question IsRowHidden use the same object, so without it a row can be neither
  // hidden nor reported as hidden.
  return m_pHideCellsImp ? m_pHideCellsImp->StoreHideRow(this, nRow, bHide) : FALSE;
}
BOOL CGXGridCore::StoreHideCol(ROWCOL nCol, BOOL bHide) {
  return m_pHideCellsImp ? m_pHideCellsImp->StoreHideCol(this, nCol, bHide) : FALSE;
}
void CGXGridCore::OnGridBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  // The three printing steps go to one object with the DC and print info unchanged; without it
  // they do nothing.
  if (m_pPrintImp) m_pPrintImp->OnBeginPrinting(this, pDC, pInfo);
}
void CGXGridCore::OnGridPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pPrintImp) m_pPrintImp->OnPrint(this, pDC, pInfo);
}
void CGXGridCore::OnGridEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pPrintImp) m_pPrintImp->OnEndPrinting(this, pDC, pInfo);
}
BOOL CGXGridCore::OnStartUserResize(ROWCOL nRow, ROWCOL nCol, int nKind) {
  return m_pUserResizeCellsImp ? m_pUserResizeCellsImp->OnStartTracking(this, nRow, nCol, nKind) : FALSE;
}
void CGXGridCore::OnMoveUserResize(ROWCOL nRow, ROWCOL nCol, int nKind, SIZE* pSize) {
  // The size is handed on by reference, so a null pointer has to be stopped here; such a call is
  // ignored.
  if (m_pUserResizeCellsImp && pSize) m_pUserResizeCellsImp->OnMoveTracking(this, nRow, nCol, nKind, *pSize);
}
void CGXGridCore::OnCancelUserResize() {
  // Cancelling needs neither cell nor size, so the feature must remember what it is tracking.
  if (m_pUserResizeCellsImp) m_pUserResizeCellsImp->OnCancelTracking(this);
}
void CGXGridCore::OnEndUserResize(ROWCOL nRow, ROWCOL nCol, int nKind, SIZE* pSize) {
  if (m_pUserResizeCellsImp && pSize) m_pUserResizeCellsImp->OnEndTracking(this, nRow, nCol, nKind, *pSize);
}
// The text searched for is not used: the user hears a beep, and FALSE goes back to the caller.
BOOL CGXGridCore::OnTextNotFound(LPCTSTR) {
  ::MessageBeep(0);
  return FALSE;
}
void CGXGridCore::Beep() { ::MessageBeep(0); }

// ---- fill by dragging, freeze commands, header marks, legacy drawing -------------------------------------------------

void CGXGridCore::SetDragFillImp(CGXAbstractGridExcelLikeFillImp* pImp, BOOL bOwn) {
  // The pointer is kept whether or not the grid owns the object. Without bOwn the caller must keep
  // the object alive as long as the grid may use it.
  m_pExcelLikeFillImp = pImp;
  if (bOwn) AddOwnedImp(pImp);
}
// Any selection and any point may start a fill here; neither argument is looked at.
BOOL CGXGridCore::CanStartDragFill(const CGXRange&, CPoint) { return TRUE; }
BOOL CGXGridCore::CanDragFillTarget(const CGXRange&) { return TRUE; }
void CGXGridCore::FillDragRange(const CGXRange& newRange, const CGXRange& source) {
  // The order changes on the way: this method takes the new range first, while the feature takes
  // the source first. Swapping them would fill the source from the target.
  if (m_pExcelLikeFillImp) m_pExcelLikeFillImp->FillRange(this, source, newRange);
}
void CGXGridCore::SelectFilledRange(const CGXRange& range) {
  if (m_pExcelLikeFillImp) m_pExcelLikeFillImp->SelectFilledRange(this, range);
}
BOOL CGXGridCore::CanFreezeCols() { return m_pFreezeMenuHelperImp && m_pFreezeMenuHelperImp->CanFreezeCols(this); }
BOOL CGXGridCore::CanUnfreezeCols() {
  return m_pFreezeMenuHelperImp && m_pFreezeMenuHelperImp->CanUnfreezeCols(this);
}
void CGXGridCore::FreezeCols() {
  // Whether freezing is possible is not tested here, so a caller asks CanFreezeCols first.
  if (m_pFreezeMenuHelperImp) m_pFreezeMenuHelperImp->FreezeCols(this);
}
void CGXGridCore::UnfreezeCols() {
  if (m_pFreezeMenuHelperImp) m_pFreezeMenuHelperImp->UnfreezeCols(this);
}
BOOL CGXGridCore::CanFreezeRows() { return m_pFreezeMenuHelperImp && m_pFreezeMenuHelperImp->CanFreezeRows(this); }
BOOL CGXGridCore::CanUnfreezeRows() {
  return m_pFreezeMenuHelperImp && m_pFreezeMenuHelperImp->CanUnfreezeRows(this);
}
void CGXGridCore::FreezeRows() {
  if (m_pFreezeMenuHelperImp) m_pFreezeMenuHelperImp->FreezeRows(this);
}
void CGXGridCore::UnfreezeRows() {
  // Rows and columns share one helper object, so both kinds of freezing are present or absent
  // together.
  if (m_pFreezeMenuHelperImp) m_pFreezeMenuHelperImp->UnfreezeRows(this);
}
// Either pointer may be null when the caller does not need that index; the marks are returned in
// any case.
DWORD CGXGridCore::GetEditHeaderMarks(ROWCOL* pRow, ROWCOL* pCol) const {
  if (pRow) *pRow = m_nEditHeaderMarkRow;
  if (pCol) *pCol = m_nEditHeaderMarkCol;
  return m_dwEditHeaderMarks;
}
