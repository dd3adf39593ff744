/*
 * Supplies the default behaviour of a cell control, which derived controls refine. SetupForCell
 * binds the object to a cell and Deactivate ends that; in between, the stored row and column, the
 * active flag and a private copy of the cell's style are what editing, clipboard and notification
 * methods work on. Drawing, tips and storing take the cell as arguments instead, so one control
 * can serve many cells. New text passes through SetCellText to the grid, and mouse events go to a
 * laid-out child, to the grid's hooks, or to both.
 */
#include "grid/engine/cells/control.h"

#include "grid/engine/cell_tips/cell_tip.h"
#include "grid/engine/control_factory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "grid/engine/cells/child.h"
#include "grid/engine/grid_core.h"
#include "grid/model/style/choice_list.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/gdi.h"
#include "platform/window/paint.h"
#include "platform/gdi/cdc.h"
#include "platform/object/exceptions.h"

const GX_CONTROL_CLASS CGXControl::classCGXControl = {"CGXControl", nullptr};

// The grid is not owned. GetGridWnd and CanFloatCell accept a null grid, but drawing, storing and
// notifications need a real one.
CGXControl::CGXControl(CGXGridCore* pGrid, UINT nID) : m_pGrid(pGrid), m_nID(nID) {}

// The control owns its tip, its cached style and its children. A child's destructor must not call
// RemoveChild, since that would change the list while this loop walks it.
CGXControl::~CGXControl() {
  delete m_pCellTip;
  delete m_pStyle;
  if (m_pChildList)
    for (CGXChild* child : *m_pChildList) delete child;
  delete m_pChildList;
}

const GX_CONTROL_CLASS* CGXControl::GetControlClass() const { return &classCGXControl; }

// Walks from the control's own class up through its bases. The names are compared as well as the
// addresses, so two descriptors of the same name count as one class. A null class gives FALSE.
BOOL CGXControl::IsKindOf(const GX_CONTROL_CLASS* pClass) const {
  for (const GX_CONTROL_CLASS* c = GetControlClass(); c && pClass; c = c->m_pBaseClass)
    if (c == pClass || std::strcmp(c->m_lpszClassName, pClass->m_lpszClassName) == 0) return TRUE;
  return FALSE;
}

// Asks about the class of the control's window, not of the control; without a window the answer is
// FALSE.
BOOL CGXControl::IsWndKindOf(CRuntimeClass* pClass) {
  CWnd* wnd = GetWnd();
  return wnd && pClass && wnd->IsKindOf(pClass);
}

CRuntimeClass* CGXControl::GetWndRuntimeClass() { return nullptr; }
CWnd* CGXControl::GetWnd() { return nullptr; }
void CGXControl::ShowInCell(BOOL) {}
// While this stays FALSE, the in-cell branches of Copy, Cut, Paste, ValidateValue and
// OnScrollMessage are not taken. A control that edits in a window has to override it together with
// ShowInCell.
BOOL CGXControl::IsShownInCell() { return FALSE; }
BOOL CGXControl::ReservedQuery() { return FALSE; }
void CGXControl::SetModify(BOOL) {}
BOOL CGXControl::GetModify() { return FALSE; }
BOOL CGXControl::StoreValue() { return FALSE; }

// ---- cached style and activation ------------------------------------------------------------------------------

CGXStyle* CGXControl::GetCachedStyle() {
  // Cloned at first use and owned here, so that SetValue can change the value without altering the
  // grid's own style. It stays until FreeCachedStyle, so it has to be freed whenever the cell or
  // its stored style changes.
  if (!m_pStyle) m_pStyle = m_pGrid->GetCellStyle(m_nRow, m_nCol).Clone();
  return m_pStyle;
}

void CGXControl::FreeCachedStyle(BOOL bNotify) {
  delete m_pStyle;
  m_pStyle = nullptr;
  if (bNotify) m_pGrid->ResetCurrentCellState();
}

BOOL CGXControl::IsActive() { return m_bIsActive; }

BOOL CGXControl::IsActiveAt(ROWCOL nRow, ROWCOL nCol) { return m_bIsActive && m_nRow == nRow && m_nCol == nCol; }

CWnd* CGXControl::GetGridWnd() const { return m_pGrid ? m_pGrid->GridWnd() : nullptr; }

// The cell and the active flag are set first because the calls below work on them:
// NotifyStartEditing, for one, refuses while the control is inactive.
void CGXControl::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  m_nRow = nRow;
  m_nCol = nCol;
  m_bIsActive = TRUE;
  ShowInCell(FALSE);
  SetModify(FALSE);
  // Drops the copy made for the former cell; GetCachedStyle would otherwise go on returning it.
  FreeCachedStyle(FALSE);
  // A child focused in the former cell must not receive this cell's keys and button-ups.
  SetFocusChild(nullptr);
  RECT interior;
  GetInteriorRect(interior, nRow, nCol);
  LayoutChildren(nRow, nCol, interior);
  m_pGrid->OnInitCurrentCell(nRow, nCol);
  CGXGridParam* param = m_pGrid->GetParam();
  // With kActivateAtOnce the editor opens right away, provided the grid does not refuse in
  // OnStartEditing.
  if (param && (param->m_wCurrentCellOption & CGXGridParam::kActivateAtOnce) && NotifyStartEditing()) ShowInCell(TRUE);
}

void CGXControl::Deactivate() {
  // Has to be asked before SetModify and ShowInCell below clear both states. An edit may have
  // changed how far the text floats into its neighbours.
  if (GetModify() || IsShownInCell()) m_pGrid->DelayFloatCells(CGXRange(m_nRow, m_nCol), 0xFFFFFFFF);
  HideCaretAndFocus();
  SetModify(FALSE);
  ShowInCell(FALSE);
  FreeCachedStyle(TRUE);
  // Cleared last, so that overrides called above still find the control active.
  m_bIsActive = FALSE;
}

// Repaints the cell without ending the edit: the modified and shown states stay as they are. An
// inactive control has no cell of its own to repaint.
void CGXControl::Refresh() {
  if (!m_bIsActive) return;
  if (GetModify() || IsShownInCell()) m_pGrid->DelayFloatCells(CGXRange(m_nRow, m_nCol), 0xFFFFFFFF);
  HideCaretAndFocus();
  // An open editor is repainted over its covered rectangle, a closed cell over its spanned one. An
  // empty result leaves nothing to repaint.
  RECT rect = IsShownInCell() ? m_pGrid->CalcCoveredRectFromCell(m_nRow, m_nCol)
                              : m_pGrid->CalcSpannedRectFromCell(m_nRow, m_nCol);
  if (!::IsRectEmpty(&rect)) m_pGrid->InvalidateGridRect(&rect, TRUE);
}

void CGXControl::HideCaretAndFocus() {}

// ---- notifications --------------------------------------------------------------------------------------------

BOOL CGXControl::NotifyStartEditing() {
  // The grid may refuse the edit here. Scrolling comes after its consent, so a refused edit does
  // not move the view.
  if (!m_bIsActive || !m_pGrid->OnStartEditing(m_nRow, m_nCol)) return FALSE;
  if (!m_pGrid->GetNoScrollOnEdit()) m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow, TRUE);
  return TRUE;
}

BOOL CGXControl::NotifyTextChanged() {
  // The modified flag must be set before this call, or the grid is not told of the change.
  if (!GetModify()) return FALSE;
  m_pGrid->OnModifyCell(m_nRow, m_nCol);
  return TRUE;
}

// Asks whether the edit may be cancelled; FALSE means the grid refused. NotifyEditingCancelled is
// the report afterwards and asks nothing.
BOOL CGXControl::NotifyCancelRequest() {
  if (!m_pGrid->OnCancelEditing(m_nRow, m_nCol)) return FALSE;
  m_pGrid->DelayFloatCells(CGXRange(m_nRow, m_nCol), 0xFFFFFFFF);
  return TRUE;
}

void CGXControl::NotifyEditingCancelled() {
  m_pGrid->OnCanceledEditing(m_nRow, m_nCol);
  m_pGrid->EvalFloatCells(m_nRow, m_nCol, m_nRow, m_nCol);
}

BOOL CGXControl::NotifyEndEditing() { return m_pGrid->OnEndEditing(m_nRow, m_nCol); }

BOOL CGXControl::NotifyLeftCell(ROWCOL nNewRow, ROWCOL nNewCol) {
  return m_pGrid->OnLeftCell(m_nRow, m_nCol, nNewRow, nNewCol);
}

BOOL CGXControl::NotifyDeleteRequest() { return m_pGrid->OnDeleteCell(m_nRow, m_nCol); }

// ---- geometry -------------------------------------------------------------------------------------------------

RECT& CGXControl::GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect,
                                  const CGXStyle* pStyle) {
  // Draw passes its own rectangle and style; callers that pass null get the cell's current ones
  // from the grid. The result is the cell less its borders.
  const CGXStyle& style = pStyle ? *pStyle : m_pGrid->GetCellStyle(nRow, nCol);
  const RECT cell = pCellRect ? *pCellRect : m_pGrid->CalcCoveredRectFromCell(nRow, nCol);
  rect = m_pGrid->SubtractBorders(cell, style, TRUE);
  CGXProperties* props = m_pGrid->GetParam() ? m_pGrid->GetParam()->GetProperties() : nullptr;
  if (props) {
    // The last frozen row gives up one more pixel, unless it is a header row or its style includes
    // border 3. With one header row and three frozen rows, row 3 loses its bottom pixel and rows 1
    // and 2 do not. The test below does the same for the last frozen column.
    if (props->m_bVerticalLines && nRow > m_pGrid->GetHeaderRows() && nRow == m_pGrid->GetFrozenRows() &&
        !style.GetIncludeBorders(3))
      rect.bottom--;
    if (props->m_bHorizontalLines && nCol > m_pGrid->GetHeaderCols() && nCol == m_pGrid->GetFrozenCols() &&
        !style.GetIncludeBorders(1))
      rect.right--;
  }
  return rect;
}

SIZE& CGXControl::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  return m_pGrid->AddBorders(size, cx, cy, style);
}

BOOL CGXControl::CanMergeCell(ROWCOL, ROWCOL, const CGXStyle&, int) { return TRUE; }

BOOL CGXControl::CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, BOOL bFloatOut) {
  // Without the float-cells helper no cell floats.
  CGXAbstractGridFloatCellsImp* imp = m_pGrid ? m_pGrid->m_pFloatCellsImp : nullptr;
  return imp && imp->CanFloatCellDefault(m_pGrid, nRow, nCol, style, bFloatOut);
}

SIZE& CGXControl::CalcContentSize(SIZE& size, CDC*, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*, BOOL) {
  size = SIZE{0, 0};
  return size;
}

BOOL CGXControl::TestValueEmpty(ROWCOL, ROWCOL, const CGXStyle&, BOOL) { return FALSE; }

// Looks at the raw value; the format is not applied.
BOOL CGXControl::HasValueText(ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*) {
  return !style.GetValue().IsEmpty();
}

// ---- drawing --------------------------------------------------------------------------------------------------

void CGXControl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, const CGXStyle*) {
  // The base class draws its children and nothing else. Background and text are left to
  // DrawBackground and to derived controls.
  if (!m_pChildList || m_pChildList->empty()) return;
  RECT interior;
  GetInteriorRect(interior, nRow, nCol, &rect, &style);
  // Laid out anew for each cell drawn, since the same children serve all cells of this control and
  // still hold the rectangles of the last one.
  LayoutChildren(nRow, nCol, interior);
  // Children look active in the current cell alone, and not while printing or while the grid lacks
  // the focus.
  const BOOL bActive = m_pGrid->IsCurrentCell(nRow, nCol) && !m_pGrid->m_bPrintInProgress && m_pGrid->GridHasFocus();
  for (CGXChild* child : *m_pChildList) child->Draw(pDC, bActive, style);
}

// Draws the frame as solid black lines or by inverting pixels, depending on a text in the user
// properties.
void CGXControl::DrawCurrentCellFrame(CDC* pDC, const RECT& rect) {
  CGXGridParam* param = m_pGrid->GetParam();
  if (!param || param->m_bHideCurrentCellFrame) return;
  if (param->m_wCurrentCellOption == 4 && IsWndKindOf(RUNTIME_CLASS(CWnd))) return;
  const WORD visibility = param->m_wCurrentCellFrameOption;
  // Option 0 shows the frame at all times, 2 only while the grid has the focus, and other values
  // hide it.
  if (visibility == 2 ? !m_pGrid->GridHasFocus() : visibility != 0) return;

  CString frame;
  // Without properties the name stays empty, which ends in the one-pixel inverted frame below.
  if (CGXProperties* props = param->GetProperties()) frame = props->GetUserProperty(CGXProperties::GX_PROPERTY_CURRENT_CELL_FRAME).GetValue();
  HDC hdc = pDC->GetSafeHdc();
  const CRect r(rect);
  if (frame == "No Border.") return;
  if (frame == "Thin Border." || frame == "Thick Border.") {
    const int t = frame == "Thin Border." ? 1 : 2;
    // Top, bottom, left, right.
    GxFillSolidRectXY(pDC, r.left, r.top, r.Width(), t, RGB(0, 0, 0));
    GxFillSolidRectXY(pDC, r.left, r.bottom - t, r.Width(), t, RGB(0, 0, 0));
    GxFillSolidRectXY(pDC, r.left, r.top, t, r.Height(), RGB(0, 0, 0));
    GxFillSolidRectXY(pDC, r.right - t, r.top, t, r.Height(), RGB(0, 0, 0));
    return;
  }
  const int t = frame == "Invert Thick." ? 2 : 1;
  // The strips must not overlap, because a pixel inverted twice is back to its old colour. The
  // left and right strips take the full height, and the other two start t further in: in a cell 10
  // wide with t = 1 the top strip covers x = 1 to 8.
  const RECT strips[4] = {{r.left, r.top, r.left + t, r.bottom},
                          {r.right - t, r.top, r.right, r.bottom},
                          {r.left + t, r.top, r.right - t, r.top + t},
                          {r.left + t, r.bottom - t, r.right - t, r.bottom}};
  for (const RECT& strip : strips) ::InvertRect(hdc, &strip);
}

void CGXControl::DrawBackground(CDC* pDC, const RECT& rect, const CGXStyle& style, BOOL bForce) {
  CGXGridParam* param = m_pGrid->GetParam();
  // Skipped when the grid has already painted the background, unless the caller forces it. The 3D
  // frame at the end is drawn either way.
  if (bForce || (param && !param->m_bGridDrawsBackground)) {
    const CGXBrush& brush = style.GetInterior();
    const bool blackWhite = m_pGrid->m_bPrintInProgress && param && param->GetProperties() &&
                            param->GetProperties()->m_bBlackWhite;
    // A null brush would paint nothing and leave old pixels standing, so the cell is filled with
    // the brush's background colour.
    if (brush.GetStyle() == BS_NULL) {
      GxFillSolidRect(pDC, &rect, blackWhite ? RGB(255, 255, 255) : brush.GetBkColor());
    } else if (blackWhite) {
      // The style is const and may be shared, so the colours are changed in a copy. Printed in
      // black and white, a solid fill becomes white and a pattern becomes black on white.
      CGXBrush copy = brush;
      if (brush.GetStyle() == BS_SOLID) copy.SetColor(RGB(255, 255, 255)).SetBkColor(RGB(0, 0, 0));
      else copy.SetColor(RGB(0, 0, 0)).SetBkColor(RGB(255, 255, 255));
      m_pGrid->FillRectWithBrush(pDC, rect, copy);
    } else {
      m_pGrid->FillRectWithBrush(pDC, rect, brush);
    }
  }
  DrawCellFrame(pDC, rect, style);
}

void CGXControl::DrawCellFrame(CDC* pDC, const RECT& rect, const CGXStyle& style) {
  CGXGridParam* param = m_pGrid->GetParam();
  if (m_pGrid->m_bPrintInProgress && param && param->GetProperties() && param->GetProperties()->m_bBlackWhite) return;
  if (!style.GetIncludeDraw3dFrame()) return;
  const UINT code = style.GetDraw3dFrame();
  // Only codes 1 and 2 have a frame; they differ in the order in which the light and dark colours
  // are passed.
  if (code != 1 && code != 2) return;
  const RECT interior = m_pGrid->SubtractBorders(rect, style, TRUE);
  const COLORREF light = LookupSysColor(COLOR_BTNHIGHLIGHT), dark = RGB(0, 0, 0);
  // The frame begins one pixel left of and above the interior, so on those sides it lies just
  // outside the content.
  GxGetDrawingAndFormatting()->Draw3dFrame(pDC, interior.left - 1, interior.top - 1, interior.right, interior.bottom,
                                            1, code == 1 ? light : dark, code == 1 ? dark : light);
}

HFONT CGXControl::SelectStyleFont(CDC* pDC, const CGXStyle& style, const CGXStyle* pStandardStyle) {
  return m_pGrid->SelectFontFromStyle(pDC, style, pStandardStyle);
}

// ---- value and text path --------------------------------------------------------------------------------------

CString& GxFormatValueText(CString& sResult, const CGXStyle& style, LPCTSTR pszValue) {
  return GxGetDrawingAndFormatting()->FormatNumber(sResult, &style, pszValue, 0);
}

// A null pszValue means the style's own value, while an empty string is a text like any other.
// FALSE comes back only when the style has no value either, and sResult is then left untouched.
BOOL CGXControl::FormatValueText(CString& sResult, ROWCOL, ROWCOL, LPCTSTR pszValue, const CGXStyle& style) {
  const bool formatted = style.GetIncludeFormat() && style.GetFormat() != 0;
  if (pszValue) {
    if (formatted) GxFormatValueText(sResult, style, pszValue);
    else sResult = pszValue;
    return TRUE;
  }
  if (!style.GetIncludeValue()) return FALSE;
  if (formatted) GxFormatValueText(sResult, style, nullptr);
  else sResult = style.GetValue();
  return TRUE;
}

void CGXControl::GetCurrentText(CString& sText) {
  // The private copy comes first, because SetValue may have put a value there that the grid does
  // not have yet.
  if (m_pStyle && m_pStyle->GetIncludeValue()) {
    sText = m_pStyle->GetValue();
  } else if (m_bIsActive) {
    sText.Empty();
    FormatValueText(sText, m_nRow, m_nCol, nullptr, *GetCachedStyle());
  } else {
    sText.Empty();
  }
}

void CGXControl::SetValueToGrid(const CString& sText) {
  if (m_bIsActive) m_pGrid->StoreTextFromControl(m_nRow, m_nCol, sText, gxCopy, GetCachedStyle());
}

BOOL CGXControl::GetValue(CString& sValue) {
  // GetCachedStyle also fills m_pStyle, which the next line relies on.
  if (!m_bIsActive || !GetCachedStyle()->GetIncludeValue()) return FALSE;
  sValue = m_pStyle->GetValue();
  return TRUE;
}

// Changes the private copy alone; the grid keeps its stored value until something such as
// SetValueToGrid writes to it. The floating is worked out again because the new text may need more
// or less room.
void CGXControl::SetValue(LPCTSTR pszValue) {
  if (!m_bIsActive) return;
  GetCachedStyle()->SetValue(pszValue ? pszValue : "");
  m_pGrid->DelayFloatCells(CGXRange(m_nRow, m_nCol), 0xFFFFFFFF);
  m_pGrid->EvalFloatCells(m_nRow, m_nCol, m_nRow, m_nCol);
}

BOOL CGXControl::AcceptText(CString&, ROWCOL, ROWCOL, const CGXStyle&) { return TRUE; }

// Stores a text after letting the control adjust or refuse it, then applying read-only and the
// maximum length. The result is FALSE when one of the checks stops it.
BOOL CGXControl::SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags, const CGXStyle* pStyle) {
  CGXStyle* scratch = nullptr;
  if (!pStyle) {
    // Borrowed from the grid and given back at the end, so an early return must not be added in
    // between.
    scratch = m_pGrid->TakeScratchStyle();
    m_pGrid->ComposeStyleRowCol(nRow, nCol, scratch, TRUE);
    pStyle = scratch;
  }
  // Lets code called during the store see which style is involved. It is cleared below because the
  // pointer may be to the borrowed style.
  m_pGrid->m_pStyleBeingStored = pStyle;
  CString text = sText;
  BOOL result = FALSE;
  CGXGridParam* param = m_pGrid->GetParam();
  // AcceptText runs before the read-only test, so an override is called for read-only cells too.
  // It works on a copy of the text and may change it.
  if (AcceptText(text, nRow, nCol, *pStyle) &&
      !(param && param->m_bReadOnlyOption &&
        (m_pGrid->IsReadOnly() || (pStyle->GetIncludeReadOnly() && pStyle->GetReadOnly())))) {
    // The length counts bytes, and a maximum of 0 sets no limit.
    if (pStyle->GetIncludeMaxLength() && pStyle->GetMaxLength() > 0 && text.GetLength() > pStyle->GetMaxLength()) {
      // Cut at a whole character so no half character is stored.
      int n = pStyle->GetMaxLength();
      while (n > 0 && ((BYTE)text[n] & 0xC0) == 0x80) n--;
      // With a maximum of 4 and "abc" followed by a two-byte character, byte 4 is a continuation
      // byte, so n falls to 3 and "abc" is stored.
      text = text.Left(n);
    }
    result = m_pGrid->SetCellValue(nRow, nCol, text, flags);
  }
  m_pGrid->m_pStyleBeingStored = nullptr;
  if (scratch) m_pGrid->ReleaseScratchStyle(scratch);
  return result;
}

// Stores a style and then brings the control into line if the cell is the current one.
BOOL CGXControl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                            const CGXStyle* pOldStyle) {
  CGXGridParam* param = m_pGrid->GetParam();
  // The grid's m_bLockReadOnly switches these checks off. Otherwise a read-only grid refuses every
  // style, and a read-only cell is recognised only if the caller passes its old style.
  if (param && param->m_bReadOnlyOption && !m_pGrid->m_bLockReadOnly) {
    if (m_pGrid->IsReadOnly()) return FALSE;
    // A style that clears read-only may still go into a read-only cell.
    if (pOldStyle && pOldStyle->GetIncludeReadOnly() && pOldStyle->GetReadOnly() &&
        !(pStyle && pStyle->GetIncludeReadOnly() && !pStyle->GetReadOnly()))
      return FALSE;
  }
  const BOOL stored = m_pGrid->StoreStyleRowCol(nRow, nCol, pStyle, mt, nType);
  if (stored && m_pGrid->IsCurrentCell(nRow, nCol)) {
    // The control already sits on this cell, so the edit goes on with a fresh style. After
    // gxRemove, or if it was not active here, it is set up from the start instead.
    if (IsActiveAt(nRow, nCol) && mt != gxRemove) {
      FreeCachedStyle(TRUE);
      GetCachedStyle();
      // Saved here because the calls that follow may change the flag; it is put back at the end
      // unless gxCopy has replaced the value, which counts as unmodified.
      const BOOL modified = GetModify();
      if (pStyle && pStyle->GetIncludeControlId()) {
        // A new control id may call for another control, so the grid must not go on using the one
        // it remembers.
        m_pGrid->ForgetCurrentControl();
      } else if (pStyle && pStyle->GetIncludeValue()) {
        SetValue(pStyle->GetValue());
      }
      Refresh();
      SetModify(mt == gxCopy ? FALSE : modified);
    } else {
      SetupForCell(nRow, nCol);
    }
  }
  return stored;
}

// Replaces the value in a style with the one still being edited, so that the caller sees what the
// user sees. Other cells keep the value passed in.
int CGXControl::MergeEditedValue(ROWCOL nRow, ROWCOL nCol, CGXStyle& style) {
  CString value;
  if (m_bIsActive && m_pGrid->IsCurrentCell(nRow, nCol) && GetValue(value)) style.SetValue(value);
  return 0;
}

BOOL CGXControl::GetStyleValueText(ROWCOL, ROWCOL, LPARAM, const CGXStyle& style, CString& sText) {
  sText = style.GetValue();
  return TRUE;
}

// ---- choice lists ---------------------------------------------------------------------------------------------

namespace {

// Items separated by CR, LF or CR LF.
bool TakeItem(const char*& p, CString& item) {
  // Moves p past the item and one line end. "a\r\n\r\nb" gives "a", an empty item and "b"; a line
  // end after the last item adds no empty one.
  if (!p || !*p) return false;
  const char* start = p;
  while (*p && *p != '\r' && *p != '\n') p++;
  item = CString(start, (int)(p - start));
  if (*p == '\r') p++;
  if (*p == '\n') p++;
  return true;
}

// With n given, compares the first n bytes, and a shorter a does not match.
bool EqualNoCase(const CString& a, const CString& b, int n = -1) {
  if (n < 0) return a.CompareNoCase(b) == 0;
  return a.GetLength() >= n && a.Left(n).CompareNoCase(b.Left(n)) == 0;
}

}  // namespace

// The index counts from 0. An empty item is found with TRUE as well, so callers have to look at
// the result and not at the text.
BOOL CGXControl::GetChoiceListItem(CString& sItem, LPCTSTR pszChoiceList, int nIndex) {
  sItem.Empty();
  if (!pszChoiceList || nIndex < 0) return FALSE;
  const char* p = pszChoiceList;
  CString item;
  for (int i = 0; TakeItem(p, item); i++)
    if (i == nIndex) {
      sItem = item;
      return TRUE;
    }
  return FALSE;
}

// A full match wins over a prefix match that comes earlier. In the list "Redwood", "Red" the text
// "red" gives 1, while "re" gives 0, the first item that starts with it. With bExact prefixes do
// not count. Case is ignored throughout.
int CGXControl::FindChoiceListItem(CString& sMatch, LPCTSTR pszText, LPCTSTR pszChoiceList, BOOL bExact) {
  sMatch.Empty();
  if (!pszText || !*pszText || !pszChoiceList) return -1;
  const CString text(pszText);
  const char* p = pszChoiceList;
  CString item;
  int prefixIndex = -1;
  CString prefixItem;
  for (int i = 0; TakeItem(p, item); i++) {
    if (EqualNoCase(item, text)) {
      sMatch = item;
      return i;
    }
    if (!bExact && prefixIndex < 0 && EqualNoCase(item, text, text.GetLength())) {
      prefixIndex = i;
      prefixItem = item;
    }
  }
  if (prefixIndex >= 0) sMatch = prefixItem;
  return prefixIndex;
}

// ---- validation -----------------------------------------------------------------------------------------------

BOOL CGXControl::ValidateValue() {
  // A value that was not edited in the cell skips the range and text checks, but the grid's
  // OnValidateCell is still asked.
  if (IsShownInCell() && GetModify()) {
    CString text;
    GetCurrentText(text);
    if (!text.IsEmpty()) {
      const CGXStyle& style = m_pGrid->GetCellStyle(m_nRow, m_nCol);
      CString low, high;
      const bool hasLow = style.GetIncludeUserAttribute(GX_ATTR_VALID_MIN), hasHigh = style.GetIncludeUserAttribute(GX_ATTR_VALID_MAX);
      if (hasLow) style.GetUserAttributeText(GX_ATTR_VALID_MIN, low);
      if (hasHigh) style.GetUserAttributeText(GX_ATTR_VALID_MAX, high);
      // Text has to be a number only where at least one limit is filled in; an empty limit leaves
      // its side open.
      if ((hasLow && !low.IsEmpty()) || (hasHigh && !high.IsEmpty())) {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        // A text that is no number is outside every range (read as 0 it passed ranges that hold 0).
        bool refused = !end || end == (const char*)text || *end != 0;
        // The limits themselves are allowed: with 1 and 10 the text "10" passes and "10.5" is
        // refused.
        if (!refused && hasLow && !low.IsEmpty() && value < std::strtod(low, nullptr)) refused = true;
        if (!refused && hasHigh && !high.IsEmpty() && value > std::strtod(high, nullptr)) refused = true;
        if (refused) {
          CString message;
          style.GetUserAttributeText(GX_ATTR_VALID_MESSAGE, message);
          // Handed to the grid before returning, as the FALSE alone carries no reason.
          m_pGrid->SetWarningText(message);
          return FALSE;
        }
      }
    }
    // Runs for an empty text too, which the range check lets through.
    if (!ValidateWindowText(text)) return FALSE;
  }
  return m_pGrid->OnValidateCell(m_nRow, m_nCol);
}

BOOL CGXControl::ValidateWindowText(const CString&) { return TRUE; }
// Judges the inserted piece as if it were the whole text. A control that inserts at a caret has to
// override this to test the combined text.
BOOL CGXControl::TestInsertion(const CString& sText) { return ValidateWindowText(sText); }
void CGXControl::OnRejectedText(const CString&) {}

// ---- mouse ----------------------------------------------------------------------------------------------------

namespace {

// Lays the children out in the interior of the control's cell and gives the first one hit the button.
template <class F>
BOOL ButtonDownToChild(CGXControl* control, std::vector<CGXChild*>* children, int x, int y, F call) {
  // Uses the stored row and column, so the control must have been set up for the cell that was
  // clicked.
  if (!children) return FALSE;
  RECT interior;
  control->GetInteriorRect(interior, control->GetRow(), control->GetCol());
  control->LayoutChildren(control->GetRow(), control->GetCol(), interior);
  for (CGXChild* child : *children)
    if (child->HitTest(x, y)) {
      // Set before the call because the matching button-up goes to the focus child. The first
      // child hit has the final say: if it returns FALSE, no other is tried.
      control->SetFocusChild(child);
      return call(child);
    }
  return FALSE;
}

}  // namespace

// Follows the child that took the button, wherever the mouse is now. The layout is repeated
// because drawing another cell may have moved the child's rectangle.
BOOL CGXControl::MouseToFocusChild(UINT nFlags, int x, int y, int) {
  if (!m_pFocusChild) return FALSE;
  RECT interior;
  GetInteriorRect(interior, m_nRow, m_nCol);
  LayoutChildren(m_nRow, m_nCol, interior);
  return m_pFocusChild->OnMouseMove(nFlags, x, y);
}

BOOL CGXControl::OnMouseMove(ROWCOL nRow, ROWCOL nCol, UINT nFlags, int x, int y) {
  BOOL result = FALSE;
  if (m_pChildList) {
    RECT interior;
    GetInteriorRect(interior, nRow, nCol);
    LayoutChildren(nRow, nCol, interior);
    // A child that returns FALSE lets the next one under the point try.
    for (CGXChild* child : *m_pChildList)
      if (child->HitTest(x, y) && child->OnMouseOverCell(nRow, nCol, nFlags, x, y)) {
        result = TRUE;
        break;
      }
  }
  // The grid's hook is called even when a child took the move; a logical || would skip it.
  return result | m_pGrid->OnMouseMoveOver(nRow, nCol, nFlags, CPoint(x, y));
}

BOOL CGXControl::OnLButtonDown(UINT nFlags, int x, int y, UINT) {
  return ButtonDownToChild(this, m_pChildList, x, y, [&](CGXChild* c) { return c->OnLButtonDown(nFlags, x, y); });
}
BOOL CGXControl::OnMButtonDown(UINT nFlags, int x, int y, UINT) {
  return ButtonDownToChild(this, m_pChildList, x, y, [&](CGXChild* c) { return c->OnMButtonDown(nFlags, x, y); });
}
BOOL CGXControl::OnRButtonDown(UINT nFlags, int x, int y, UINT) {
  return ButtonDownToChild(this, m_pChildList, x, y, [&](CGXChild* c) { return c->OnRButtonDown(nFlags, x, y); });
}

namespace {

// The focus child's button-up, then the grid's hook for the cell when the point lies in the interior.
template <class ChildUp, class GridHook>
BOOL ButtonUp(CGXControl* control, CGXChild* focus, int x, int y, ChildUp childUp, GridHook gridHook) {
  // The child gets the button-up even if the mouse has left it, so that it can end its pressed
  // state.
  BOOL result = focus ? childUp(focus) : FALSE;
  RECT interior;
  control->GetInteriorRect(interior, control->GetRow(), control->GetCol());
  if (::PtInRect(&interior, CPoint(x, y))) result |= gridHook();
  return result;
}

}  // namespace

BOOL CGXControl::OnLButtonUp(UINT nFlags, int x, int y, UINT) {
  return ButtonUp(
      this, m_pFocusChild, x, y, [&](CGXChild* c) { return c->OnLButtonUp(nFlags, x, y); },
      [&] { return m_pGrid->OnLButtonClickedRowCol(m_nRow, m_nCol, nFlags, CPoint(x, y)); });
}
BOOL CGXControl::OnMButtonUp(UINT nFlags, int x, int y, UINT) {
  return ButtonUp(
      this, m_pFocusChild, x, y, [&](CGXChild* c) { return c->OnMButtonUp(nFlags, x, y); },
      [&] { return m_pGrid->OnMButtonClickedRowCol(m_nRow, m_nCol, nFlags, CPoint(x, y)); });
}
BOOL CGXControl::OnRButtonUp(UINT nFlags, int x, int y, UINT) {
  return ButtonUp(
      this, m_pFocusChild, x, y, [&](CGXChild* c) { return c->OnRButtonUp(nFlags, x, y); },
      [&] { return m_pGrid->OnRButtonClickedRowCol(m_nRow, m_nCol, nFlags, CPoint(x, y)); });
}

namespace {

// Unlike a button-down, a double click goes on to the next child hit when one declines it. The
// focus then stays with the last child tried.
template <class F>
BOOL DblClkToChildren(CGXControl* control, std::vector<CGXChild*>* children, int x, int y, F call) {
  if (!children) return FALSE;
  RECT interior;
  control->GetInteriorRect(interior, control->GetRow(), control->GetCol());
  control->LayoutChildren(control->GetRow(), control->GetCol(), interior);
  for (CGXChild* child : *children)
    if (child->HitTest(x, y)) {
      control->SetFocusChild(child);
      if (call(child)) return TRUE;
    }
  return FALSE;
}

}  // namespace

BOOL CGXControl::OnLButtonDblClk(UINT nFlags, int x, int y) {
  // The single | calls the grid's hook whether or not a child took the click. C++ does not fix
  // which side runs first, so neither may depend on the other.
  return DblClkToChildren(this, m_pChildList, x, y, [&](CGXChild* c) { return c->OnLButtonDblClk(nFlags, x, y); }) |
         m_pGrid->OnLButtonDblClkRowCol(m_nRow, m_nCol, nFlags, CPoint(x, y));
}
BOOL CGXControl::OnMButtonDblClk(UINT nFlags, int x, int y) {
  return DblClkToChildren(this, m_pChildList, x, y, [&](CGXChild* c) { return c->OnMButtonDblClk(nFlags, x, y); }) |
         m_pGrid->OnMButtonDblClkRowCol(m_nRow, m_nCol, nFlags, CPoint(x, y));
}
BOOL CGXControl::OnRButtonDblClk(UINT nFlags, int x, int y) {
  return DblClkToChildren(this, m_pChildList, x, y, [&](CGXChild* c) { return c->OnRButtonDblClk(nFlags, x, y); }) |
         m_pGrid->OnRButtonDblClkRowCol(m_nRow, m_nCol, nFlags, CPoint(x, y));
}

LRESULT CGXControl::OnMouseActivate(CWnd*, UINT, UINT, LPARAM) { return 0; }
BOOL CGXControl::ReservedHook(LPARAM) { return FALSE; }

// ---- keys -----------------------------------------------------------------------------------------------------

BOOL CGXControl::ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The focus child sees a key first, and the control's own handlers get it only if the child
  // declines.
  if (m_pFocusChild && m_pFocusChild->ProcessKeys(nMessage, nChar, nRepCnt, nFlags)) return TRUE;
  return DispatchKeyMessage(nMessage, nChar, nRepCnt, nFlags);
}


// ---- clipboard ------------------------------------------------------------------------------------------------

namespace {

// The style clipboard format is on the clipboard and the grid pastes styles itself.
bool GridPastesStyles(CGXGridCore* grid) {
  // A format of 0 counts as none, so the control then pastes text itself.
  CGXGridParam* param = grid->GetParam();
  const UINT format = GXGetLibraryState()->m_uiClipboardFormat;
  return param && param->m_bPasteStyles && format && ::IsClipboardFormatAvailable(format);
}

}  // namespace

BOOL CGXControl::Copy() {
  if (IsShownInCell()) {
    CString text;
    // The base GetSelectedText returns FALSE and yet delivers the whole text, so the text decides
    // here and not the result.
    GetSelectedText(text);
    if (text.IsEmpty()) return FALSE;
    // One byte more than the text, since CF_TEXT data must end in a zero.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, (SIZE_T)text.GetLength() + 1);
    if (!block) return FALSE;
    std::memcpy(::GlobalLock(block), (LPCTSTR)text, (size_t)text.GetLength() + 1);
    ::GlobalUnlock(block);
    CWnd* wnd = GetGridWnd();
    if (!::OpenClipboard(wnd ? wnd->GetSafeHwnd() : nullptr)) {
      ::GlobalFree(block);
      return FALSE;
    }
    const BOOL set = ::SetClipboardData(CF_TEXT, block) != nullptr;
    // After a successful call the block belongs to the system, so it is freed here only on
    // failure.
    if (!set) ::GlobalFree(block);
    ::CloseClipboard();
    return set;
  }
  // With no editor open the grid copies the cell as a range.
  if (m_bIsActive && m_pGrid->IsCurrentCell(m_nRow, m_nCol))
    return m_pGrid->CopyRange(CGXRange(m_nRow, m_nCol));
  return FALSE;
}

BOOL CGXControl::Cut() {
  if (IsShownInCell()) {
    // The text is removed only once it is on the clipboard; a failed copy leaves it in place.
    if (!Copy()) return FALSE;
    ReplaceSelection("");
    return TRUE;
  }
  if (!m_bIsActive || !m_pGrid->IsCurrentCell(m_nRow, m_nCol)) return FALSE;
  return m_pGrid->CutRange(CGXRange(m_nRow, m_nCol), TRUE);
}

BOOL CGXControl::CanCut() { return m_bIsActive && !GetCachedStyle()->GetReadOnly(); }

BOOL CGXControl::CanPaste() {
  // When the grid can paste styles, the paste is the grid's job and the control declines it. Paste
  // repeats these tests because it can be called without asking first.
  if (!m_bIsActive || GridPastesStyles(m_pGrid)) return FALSE;
  if (!IsShownInCell() || GetCachedStyle()->GetReadOnly()) return FALSE;
  return ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_OEMTEXT);
}

BOOL CGXControl::Paste() {
  if (GridPastesStyles(m_pGrid) || !m_bIsActive || !IsShownInCell() || GetCachedStyle()->GetReadOnly()) return FALSE;
  CWnd* wnd = GetGridWnd();
  // If a window already has the clipboard open, it is used as it is and left open; only an opening
  // made here is closed again.
  const bool openHere = ::GetOpenClipboardWindow() == nullptr;
  if (openHere && !::OpenClipboard(wnd ? wnd->GetSafeHwnd() : nullptr)) return FALSE;
  HANDLE data = ::GetClipboardData(CF_TEXT);
  if (!data) data = ::GetClipboardData(CF_OEMTEXT);
  if (!data) {
    if (openHere) ::CloseClipboard();
    return FALSE;
  }
  // Copied into the string before the unlock. The handle belongs to the clipboard and must not be
  // freed.
  const CString text((LPCTSTR)::GlobalLock(data));
  ::GlobalUnlock(data);
  // A text that TestInsertion refuses is not inserted, yet the result is TRUE, as for any text
  // found on the clipboard.
  if (TestInsertion(text)) ReplaceSelection(text);
  if (openHere) ::CloseClipboard();
  return TRUE;
}

BOOL CGXControl::FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) {
  return m_pGrid->FindTextInCell(this, pFindSettings, nRow, nCol, bCurrentPos, bSetCell);
}

// The base control has no selection, so the text replaces the whole cell value; null counts as
// empty.
void CGXControl::ReplaceSelection(LPCTSTR pszText) {
  if (m_bIsActive && m_pGrid->IsCurrentCell(m_nRow, m_nCol))
    m_pGrid->StoreTextFromControl(m_nRow, m_nCol, pszText ? pszText : "", gxCopy, GetCachedStyle());
}

BOOL CGXControl::ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) {
  return m_pGrid->ReplaceTextInCell(this, pFindSettings, nRow, nCol);
}

BOOL CGXControl::GetSelectedText(CString& sText) {
  GetCurrentText(sText);
  return FALSE;
}

// ---- grid messages --------------------------------------------------------------------------------------------

void CGXControl::OnChildButtonClicked(CGXChild*) { m_pGrid->OnClickedButtonRowCol(m_nRow, m_nCol); }
BOOL CGXControl::ForwardCommand(WPARAM, LPARAM) { return FALSE; }

void CGXControl::OnScrollMessage(UINT nMessage) {
  if ((nMessage != WM_HSCROLL && nMessage != WM_VSCROLL) || !IsShownInCell()) return;
  CGXRange block;
  if (!m_pGrid->GetCoveredCellsRowCol(m_nRow, m_nCol, block)) return;
  const ROWCOL frozenCols = m_pGrid->GetFrozenCols(), frozenRows = m_pGrid->GetFrozenRows();
  // Acts when the covered block reaches across the frozen edge, as one part then scrolls while the
  // other stays. Columns 2 to 4 with 3 frozen columns are such a block.
  if ((block.left <= frozenCols && block.right > frozenCols) || (block.top <= frozenRows && block.bottom > frozenRows)) {
    // Stored before the editor closes, so that a typed value is not lost.
    if (GetModify()) StoreValue();
    ShowInCell(FALSE);
    Refresh();
  }
}

HBRUSH CGXControl::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }

void CGXControl::OnGridWinIniChange(LPCTSTR pszSection) {
  if (m_pChildList)
    for (CGXChild* child : *m_pChildList) child->OnOwnerBroadcast((DWORD)(ULONG_PTR)pszSection);
}

void CGXControl::OnGridSysColorChange() {
  if (m_pChildList)
    for (CGXChild* child : *m_pChildList) child->OnOwnerBroadcastNoArg();
}

BOOL CGXControl::IsReadOnly() {
  CGXStyle* style = GetCachedStyle();
  CGXGridParam* param = m_pGrid->GetParam();
  // Without m_bReadOnlyOption the read-only marks of grid and cell have no effect.
  if (!param || !param->m_bReadOnlyOption) return FALSE;
  return m_pGrid->IsReadOnly() || (style->GetIncludeReadOnly() && style->GetReadOnly());
}

void CGXControl::OnCancelMode() {
  if (m_pChildList)
    for (CGXChild* child : *m_pChildList) child->OnCancelMode();
}

CGXCellTipBase* CGXControl::CreateCellTip() {
  // Made at first use, then kept and owned by the control. Without a factory the result is null,
  // and the next call tries again.
  if (!m_pCellTip)
    if (CGXAbstractControlFactory* factory = GXGetLibraryState()->m_pControlFactory)
      m_pCellTip = factory->CreateCellTip(this);
  return m_pCellTip;
}
DWORD CGXControl::TestCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  CGXCellTipBase* tip = CreateCellTip();
  return tip ? tip->NeedsTip(nRow, nCol, style) : 0;
}
int CGXControl::GetCellTipKind(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  CGXCellTipBase* tip = CreateCellTip();
  // The large number stands for "no tip object" and is not a tip type.
  return tip ? tip->GetTipType(nRow, nCol, style) : 0x7FFFFFFF;
}
void CGXControl::ShowCellTip(void* pTip, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  // The cast is not checked, so pTip has to point to a CGXCellTipWnd.
  if (CGXCellTipBase* tip = CreateCellTip()) tip->LayoutTip(nRow, nCol, style, static_cast<CGXCellTipWnd*>(pTip));
}
BOOL CGXControl::WantsCoveredCellClicks() { return FALSE; }

// ---- children -------------------------------------------------------------------------------------------------

void CGXControl::AddChild(CGXChild* pChild) {
  // Takes ownership, so a child must be added only once or it would be deleted twice. The order
  // matters: children are drawn and hit-tested in the order added, so where two overlap the later
  // one is painted on top but the earlier one gets the click.
  if (!pChild) return;
  if (!m_pChildList) m_pChildList = new std::vector<CGXChild*>;
  m_pChildList->push_back(pChild);
}

// Does not delete the child; the caller owns it again. Clearing the focus keeps later keys and
// mouse moves from reaching it.
void CGXControl::RemoveChild(CGXChild* pChild) {
  if (!m_pChildList) return;
  std::erase(*m_pChildList, pChild);
  if (m_pFocusChild == pChild) m_pFocusChild = nullptr;
}

CGXChild* CGXControl::GetChild(int nIndex) {
  // A bad index throws, and so does any index before the first child is added.
  if (!m_pChildList || nIndex < 0 || nIndex >= (int)m_pChildList->size()) AfxThrowInvalidArgException();
  return (*m_pChildList)[(size_t)nIndex];
}

int CGXControl::GetChildCount() { return m_pChildList ? (int)m_pChildList->size() : 0; }
CGXChild* CGXControl::GetFocusChild() { return m_pFocusChild; }
void CGXControl::SetFocusChild(CGXChild* pChild) { m_pFocusChild = pChild; }
// A control with children overrides this to set their rectangles. It runs on each draw and on most
// mouse events, so it should stay cheap and depend only on its arguments.
void CGXControl::LayoutChildren(ROWCOL, ROWCOL, const RECT&) {}

LRESULT CGXControl::ForwardToGridPlugin(WPARAM wParam, LPARAM lParam1, LPARAM lParam2) {
  return m_pGrid->ForwardToControlPlugin(this, wParam, lParam1, lParam2);
}

void CGXControl::AddWindowRect(const RECT& rect) { m_pGrid->m_WindowRects.push_back(rect); }

// Keeps an editor window from covering the frozen cells when its cell has scrolled partly beneath
// them.
void CGXControl::ClipWindowToScrollingArea(HWND hWnd, const RECT& interior, ROWCOL nRow, ROWCOL nCol, CDC* pDC) {
  const ROWCOL frozenRows = m_pGrid->GetFrozenRows(), frozenCols = m_pGrid->GetFrozenCols();
  // A row past the frozen ones but before the first visible row has scrolled under them. Columns
  // are looked at for cells in the frozen rows.
  const bool underRows = nRow > frozenRows && nRow < m_pGrid->GetTopRow();
  const bool underCols = nRow <= frozenRows && nCol > frozenCols && nCol < m_pGrid->GetLeftCol();
  RECT clip;
  if ((underRows || underCols) && pDC->GetClipBox(&clip) != NULLREGION && !::IsRectEmpty(&clip)) {
    CRect area;
    m_pGrid->GetGridClientRect(&area);
    // The first scrolling cell marks where the area open to the window begins.
    const CRect first(m_pGrid->CalcRectFromRowCol(m_pGrid->GetTopRow(), m_pGrid->GetLeftCol()));
    if (underRows) area.top = first.top;
    if (underCols) area.left = first.left;
    CRect visible;
    visible.IntersectRect(&interior, &area);
    // A window region is measured from the window's own corner, so hWnd must sit at the interior's
    // top left. An interior from (40,10) to (140,90) with scrolling rows starting at y = 30 leaves
    // (0,20) to (100,80). The system owns the region once it is set, so it is not deleted here;
    // the other branch removes an earlier one.
    visible.OffsetRect(-interior.left, -interior.top);
    ::SetWindowRgn(hWnd, ::CreateRectRgnIndirect(&visible), FALSE);
  } else {
    ::SetWindowRgn(hWnd, nullptr, FALSE);
  }
}

void CGXControl::PassKillFocusToGrid(CWnd* pNewWnd) {
  CWnd* grid = GetGridWnd();
  // The grid counts as focused while its editor has the focus, so it must be told when the focus
  // leaves both. A move back to the grid itself is no loss and is not passed on.
  if (!grid || !grid->GetSafeHwnd() || m_pGrid->m_bIgnoreFocus) return;
  if (pNewWnd && pNewWnd->GetSafeHwnd() == grid->GetSafeHwnd()) return;
  grid->SendMessage(WM_KILLFOCUS, (WPARAM)(pNewWnd ? pNewWnd->GetSafeHwnd() : nullptr));
}

// Registers the attributes that ValidateValue reads, each with a style that says how it is edited.
// The styles are locals, so the map must not keep their addresses.
void CGXControl::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  CGXStyle spin;
  spin.SetControlId(GX_CONTROL_SPIN_EDIT).SetWrapText(FALSE);
  pStylesMap->AddUserAttribute(GX_ATTR_VALID_MIN, &spin);
  pStylesMap->AddUserAttribute(GX_ATTR_VALID_MAX, &spin);
  CGXStyle text;
  text.SetWrapText(TRUE).SetAutoSize(TRUE);
  pStylesMap->AddUserAttribute(GX_ATTR_VALID_MESSAGE, &text);
  CGXStyle check;
  check.SetControlId(GX_CONTROL_CHECKBOX_3D).SetHorizontalAlignment(DT_CENTER).SetVerticalAlignment(DT_VCENTER);
  pStylesMap->AddUserAttribute(GX_ATTR_RTL_READING, &check);
}
