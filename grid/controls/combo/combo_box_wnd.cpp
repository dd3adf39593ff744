/*
 * Lets a real Windows combo box window edit the active cell of a grid, while other cells are
 * painted as text or as an owner-drawn item. SetupForCell loads the choices and the value with the
 * cell not yet shown for editing; a click, key or button press then asks NotifyStartEditing and
 * calls ShowInCell, and the next Draw fits the window to the cell. Changes reported to OnCommand
 * set m_bModified, which StoreValue needs before it writes to the grid. m_nIndexValue selects what
 * is stored: -1 means the text, another value is the base added to the selected line's index. The
 * saved selection m_nSelStart and m_nSelEnd is shared by drawing, keys, and find and replace.
 */
#include "grid/controls/combo/combo_box_wnd.h"

#include <algorithm>
#include <cstdlib>

#include "grid/controls/combo/choice_lines.h"
#include "grid/controls/combo/combo_box.h"
#include "grid/controls/combo/combo_box_buttons.h"
#include "grid/controls/found_text.h"
#include "grid/engine/find_replace/find_replace_imp.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/grid_core.h"
#include "grid/model/base/range.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/state/library_state.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

const GX_CONTROL_CLASS CGXComboBoxWnd::classCGXComboBoxWnd = {"CGXComboBoxWnd", &CGXStatic::classCGXStatic};

namespace {

// Width that GetInteriorRect takes off at the right for the button and LayoutChildren adds back;
// both must use the same value.
constexpr int kButtonRoom = 15;

// The high bit of GetKeyState tells that the key is down; the low bit is the toggle state and is
// masked out.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

bool BlackWhitePrinting(CGXGridCore* grid) {
  CGXGridParam* param = grid->GetParam();
  return grid->m_bPrintInProgress && param && param->GetProperties() && param->GetProperties()->m_bBlackWhite;
}

}  // namespace

// ---- the edit field ---------------------------------------------------------------------------------------------

LRESULT CGXComboEditPart::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // In an editable combo the focus sits in this child, so the keys arrive here and not at the
  // combo. The combo's key routing is asked first, and a key it uses does not reach the edit
  // field.
  if (message == WM_KEYDOWN && m_pCombo &&
      m_pCombo->ProcessWindowKey((UINT)wParam, LOWORD(lParam), HIWORD(lParam)))
    return 0;
  // The combo gets no focus message of its own when this child loses the focus, so the loss is
  // passed on, unless the focus merely moves to the combo or another of its children.
  if (message == WM_KILLFOCUS && m_pCombo) {
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    const HWND to = (HWND)wParam;
    const HWND combo = m_pCombo->m_hWnd;
    if (combo && !(to == combo || ::IsChild(combo, to))) ::SendMessage(combo, WM_KILLFOCUS, wParam, 0);
    return result;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

// ---- construction -------------------------------------------------------------------------------------------------

CGXComboBoxWnd::CGXComboBoxWnd(CGXGridCore* pGrid)
    : CGXWindowCell(pGrid, 0), m_nBorderWidth(GXGetLibraryState()->m_bNewShell ? 3 : 2) {
  // Without this link the edit field would behave as a plain CEdit, with no key routing and no
  // report of lost focus.
  m_wndEditPart.m_pCombo = this;
}

CGXComboBoxWnd::~CGXComboBoxWnd() {
  // Destroying the combo also destroys its edit child, so the child gets its own window procedure
  // back first.
  if (m_wndEditPart.m_hWnd) m_wndEditPart.UnsubclassWindow();
  if (m_hWnd) DestroyWindow();
}

const GX_CONTROL_CLASS* CGXComboBoxWnd::GetControlClass() const { return &classCGXComboBoxWnd; }
CRuntimeClass* CGXComboBoxWnd::GetWndRuntimeClass() { return RUNTIME_CLASS(CComboBox); }

BOOL CGXComboBoxWnd::CreateControl(DWORD dwStyle, UINT nID) {
  m_nID = nID;
  m_pButton = new CGXComboBoxWndButton(this);
  AddChild(m_pButton);
  // The window starts with an empty rectangle; Draw gives it its place and font.
  if (!CreateEx(0, "COMBOBOX", nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), GetGridWnd(), nID)) return FALSE;
  // The edit field is the combo's first child. A drop-down list has none, so m_wndEditPart then
  // stays without a handle, which the key and selection code tests for.
  if (HWND edit = ::GetWindow(m_hWnd, GW_CHILD)) m_wndEditPart.SubclassWindow(edit);
  // Find, replace and ReplaceSelection refuse to work on owner-drawn items, as their strings need
  // not be what the user sees.
  m_bPlainItems = (dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0;
  return TRUE;
}

// ---- control interface ----------------------------------------------------------------------------------------

void CGXComboBoxWnd::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  // Drops the height measured for the previous cell, so that the button is laid out with this
  // cell's font.
  m_nLineHeight = 0;
  CGXStatic::SetupForCell(nRow, nCol);
  // An end of -1 stands for the end of the text, so 0 to -1 covers all of it.
  m_nSelStart = 0, m_nSelEnd = -1;
  m_bDropDownPending = FALSE;
  ShowInCell(FALSE);
  const CGXStyle* style = GetCachedStyle();
  // The list must be filled before SetValue, which looks the value up among its lines.
  if (m_hWnd) FillWindowList(style);
  SetValue(style ? (LPCTSTR)style->GetValue() : "");
  CGXGridParam* param = m_pGrid->GetParam();
  if (param && (param->m_wCurrentCellOption & CGXGridParam::kActivateAtOnce) && NotifyStartEditing()) ShowInCell(TRUE);
  // Cleared after the loading, so that a cell merely entered is not written back by StoreValue.
  m_bModified = FALSE;
  if (!IsShownInCell() && m_pButton) m_pButton->Invalidate();
}

// With m_bFillWithChoiceList off, the items in the window are left to whoever put them there. With
// it on, a style without choices leaves the list empty.
void CGXComboBoxWnd::FillWindowList(const CGXStyle* style) {
  if (!m_bFillWithChoiceList) return;
  ResetContent();
  if (style && style->GetIncludeChoicesList())
    for (const CString& line : GxSplitChoiceLines(style->GetChoicesList())) AddString(line);
}

CString CGXComboBoxWnd::WindowValueText() {
  CString text;
  if (!m_hWnd) return text;
  // A drop-down list goes straight to its selected line. An editable combo gives the text of its
  // field and falls back to the selected line when that is empty. No selection gives an empty
  // text.
  if (!IsDropDownList()) GetWindowText(text);
  if (text.IsEmpty()) {
    const int sel = GetCurSel();
    if (sel >= 0) GetLBText(sel, text);
  }
  return text;
}

BOOL CGXComboBoxWnd::StoreValue() {
  // A read-only cell is loaded again from the grid, which drops what the window held; with
  // m_bModified cleared, nothing is stored below.
  if (IsReadOnly()) {
    SetupForCell(m_nRow, m_nCol);
    m_bModified = FALSE;
    Refresh();
  }
  CString value;
  // The value is read while the cell is still being edited, before ShowInCell(FALSE). An
  // unmodified cell counts as success.
  if (m_pStyle && m_bModified && GetValue(value)) {
    ShowInCell(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, gxOverride, gxStoreCell, kUpdateInvalidate);
  }
  return TRUE;
}

RECT& CGXComboBoxWnd::GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect,
                                      const CGXStyle* pStyle) {
  CGXControl::GetInteriorRect(rect, nRow, nCol, pCellRect, pStyle);
  // For a base interior from 0 to 100, an active cell with its window shown keeps 0 to 100, as the
  // window brings its own button. An active cell not yet shown gets 2 to 85. Other cells get 2 to
  // 85 too, or 2 to 100 when m_bPlainInactive is set and the button does not show everywhere.
  if (IsActiveAt(nRow, nCol) && m_pGrid->IsCurrentCell(nRow, nCol)) {
    if (IsShownInCell()) return rect;
    rect.right -= kButtonRoom;
    rect.left += 2;
    return rect;
  }
  rect.left += 2;
  if (!(m_bPlainInactive && !m_bButtonEverywhere)) rect.right -= kButtonRoom;
  return rect;
}

SIZE& CGXComboBoxWnd::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  return CGXStatic::AddBorderToSize(size, cx + 19, cy, style);
}

SIZE& CGXComboBoxWnd::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                      const CGXStyle* pStandardStyle, BOOL bHeight) {
  // The size of an owner-drawn item cannot be told from its text, so none is asked for.
  if (IsOwnerDrawn()) {
    size = SIZE{0, 0};
    return size;
  }
  SIZE base{};
  CGXStatic::CalcContentSize(base, pDC, nRow, nCol, style, pStandardStyle, bHeight);
  const HFONT old = SelectStyleFont(pDC, style, pStandardStyle);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  int cx = 0, cy = 0;
  // One direction is measured per call. The width is that of the widest choice, so that each
  // choice fits, not just the current value. The height is one text line: 13 pixels without
  // leading, inset with a border of 2, give 13 + 2 + 4 = 19.
  if (!bHeight) {
    if (m_bFillWithChoiceList && style.GetIncludeChoicesList())
      for (const CString& line : GxSplitChoiceLines(style.GetChoicesList()))
        cx = std::max<int>(cx, pDC->GetTextExtent(line, line.GetLength()).cx);
  } else {
    cy = tm.tmHeight + tm.tmExternalLeading + 2 + (m_bInset ? 2 * m_nBorderWidth : 0);
  }
  if (old) ::SelectObject(pDC->GetSafeHdc(), old);
  SIZE needed{};
  AddBorderToSize(needed, cx, cy, style);
  size.cx = std::max(base.cx, needed.cx);
  size.cy = std::max(base.cy, needed.cy);
  return size;
}

void CGXComboBoxWnd::LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior) {
  if (!m_pButton) return;
  // The interior leaves the button's strip free when the button shows: the cell's right edge lies past it.
  CRect cell(rectInterior);
  cell.right += kButtonRoom;
  // An interior from 2 to 85 gives a cell edge at 100 and a button from 84 to 99. In a very narrow
  // cell the button starts one pixel inside the left edge instead.
  CRect button(std::max<int>(cell.right - 16, cell.left + 1), cell.top, cell.right - 1, cell.bottom);
  // Stays null unless the button is to be one line high, and the button then fills the cell's
  // height.
  const CGXStyle* style = nullptr;
  if (m_bLineHeightButton) {
    if (m_bButtonEverywhere) style = &m_pGrid->GetCellStyle(nRow, nCol);
    else if (m_bIsActive) style = GetCachedStyle();
  }
  if (style) {
    // The button takes one text line of the cell's font, placed by the vertical alignment.
    if (m_nLineHeight == 0) {
      CClientDC dc(GetGridWnd());
      const HFONT old = SelectStyleFont(&dc, *style, nullptr);
      TEXTMETRIC tm{};
      dc.GetTextMetrics(&tm);
      if (old) ::SelectObject(dc.GetSafeHdc(), old);
      m_nLineHeight = tm.tmHeight;
    }
    // In a cell 40 high with a line of 13 and a border of 2, h is min(15, 36) = 15. Centred, the
    // top moves down by 12 - 2 = 10; at the bottom it moves down by 21. The button is then 15 + 4
    // - 1 = 18 high.
    const int h = std::min(m_nLineHeight + 2, cell.Height() - 2 * m_nBorderWidth);
    const UINT vertical = style->GetIncludeVerticalAlignment() ? style->GetVerticalAlignment() : DT_TOP;
    if (vertical == DT_VCENTER) button.top += (cell.Height() - h) / 2 - m_nBorderWidth;
    else if (vertical == DT_BOTTOM) button.top = cell.bottom - 2 * m_nBorderWidth - h;
    button.bottom = button.top + h + 2 * m_nBorderWidth - 1;
  }
  m_pButton->SetRect(button);
}

void CGXComboBoxWnd::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                          const CGXStyle* pStandardStyle) {
  // A window cannot paint itself on a printed page, so while printing the edited cell is drawn
  // like the others.
  const bool live = IsActiveAt(nRow, nCol) && IsShownInCell() && m_hWnd && !m_pGrid->m_bPrintInProgress;
  if (!live) {
    if (!IsOwnerDrawn()) {
      CGXStatic::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
      return;
    }
    // Owner-drawn: the item of the value's index, in a sunken frame unless the style has a frame of its own.
    DrawBackground(pDC, rect, style);
    CRect item;
    GetInteriorRect(item, nRow, nCol, &rect, &style);
    // A style without a value, or with a text that is no number, draws item 0.
    const int index = style.GetIncludeValue() ? std::atoi(style.GetValue()) : 0;
    const bool styleFrame = style.GetIncludeDraw3dFrame() && style.GetDraw3dFrame() != 0;
    if (!m_pGrid->m_bPrintInProgress && !styleFrame && m_bFrame) {
      GxGetDrawingAndFormatting()->Draw3dFrame(pDC, item.left, item.top, item.right - 1, item.bottom - 1, 1,
                                                RGB(0, 0, 0), RGB(255, 255, 255));
      item.DeflateRect(2, 2);
    }
    // Windows asks for owner-drawn items just for its own window. Filling the structure by hand
    // lets the same DrawItem paint cells that have no window over them, on screen or paper;
    // without a window the ID and item data are 0.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = m_hWnd ? (UINT)GetDlgCtrlID() : 0;
    dis.itemID = (UINT)index;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_SELECTED;
    dis.hwndItem = m_hWnd;
    dis.hDC = pDC->GetSafeHdc();
    dis.rcItem = item;
    dis.itemData = m_hWnd ? GetItemData(index) : 0;
    DrawItem(&dis);
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    return;
  }
  // The live window over the cell.
  const int selStart = m_nSelStart, selEnd = m_nSelEnd;
  const HFONT old = SelectStyleFont(pDC, style, pStandardStyle);
  // The description of the cell's font is taken while that font is still selected; the window gets
  // a font of its own made from it, which outlives this drawing.
  LOGFONT lf{};
  ::GetObject(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT), sizeof lf, &lf);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  if (old) ::SelectObject(pDC->GetSafeHdc(), old);
  lf.lfOrientation = 0;
  m_rgbBackground = BlackWhitePrinting(m_pGrid) ? RGB(255, 255, 255) : style.GetInterior().GetColor();
  DrawBackground(pDC, rect, style);
  CRect r;
  GetInteriorRect(r, nRow, nCol);
  m_nLineHeight = tm.tmHeight;
  int h = r.Height();
  // Narrows the window to one text line: an interior 40 high with a 13 pixel font gives h = 15,
  // moved down by 12 when centred.
  if (m_bLineHeightButton) {
    h = std::min<int>(tm.tmHeight + 2, r.Height());
    const UINT vertical = style.GetIncludeVerticalAlignment() ? style.GetVerticalAlignment() : DT_TOP;
    if (vertical == DT_VCENTER) r.top += (r.Height() - h) / 2;
    else if (vertical == DT_BOTTOM) r.top = r.bottom - h - 2;
    r.bottom = r.top + h;
  }
  // Makes room for the combo's border. With h = 15, a border of 2 and an interior equally high, a
  // combo that is not inset grows by 2 above and below to 19, while an inset one stays at 15 and
  // its field shrinks to 11.
  if (GXGetLibraryState()->m_bNewShell || r.Height() < h + 2 * m_nBorderWidth) {
    if (!m_bInset) r.InflateRect(0, m_nBorderWidth);
    else h -= 2 * m_nBorderWidth;
  }
  // Called before the list's height is added, so the rectangle handed over covers the closed field
  // alone.
  AddWindowRect(r);
  // The height of a drop-down combo window includes its opened list, so the list's room is part of
  // the placement; the closed field gets its height from SetItemHeight below.
  r.bottom += DroppedListHeight(tm.tmHeight, GetCount());
  CRect placed;
  AdjustWindowRect(placed, r);
  // A window already visible at this place is just repainted, which spares it the hiding, font and
  // focus steps below. A changed item count, up to 8 lines, changes the rectangle and so leads to
  // a new placement.
  if (IsPlacedAt(placed)) {
    // The cell's background was just painted under the window: the window paints itself again on top.
    Invalidate(FALSE);
    UpdateWindow();
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    return;
  }
  // The window has its own drop-down button, so the cell's child button gives up its rectangle.
  // OpenListAtButton must therefore read it beforehand.
  if (m_pButton) m_pButton->SetRect(CRect(0, 0, 0, 0));
  HideCaretAndFocus();
  // The window uses the font without owning it, so m_font must live as long as the window shows
  // it. It is replaced while the window is hidden and handed over at once by WM_SETFONT.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), TRUE);
  // Remembered for IsPlacedAt, which compares the next drawing's rectangle with it.
  m_rectPlaced = placed;
  MoveWindow(placed, FALSE);
  ShowInCell(TRUE);
  // Index -1 addresses the closed field rather than a line of the list.
  SetItemHeight(-1, (UINT)(GXGetLibraryState()->m_bNewShell ? h : h + m_nBorderWidth));
  ShowWindow(SW_HIDE);
  if (m_pGrid->GridHasFocus()) {
    // The focus stays within the control when it moves from the grid to its combo; the flag marks
    // the move as the grid's own while it lasts.
    CGXScopedFlag lock(m_pGrid->m_bIgnoreFocus);
    SetFocus();
  }
  // A maximum length of zero counts as none and sets no limit.
  if (style.GetIncludeMaxLength() && style.GetMaxLength()) LimitText((int)style.GetMaxLength());
  // Puts back the range saved on entry, whatever the focus and window calls above did to it.
  m_nSelStart = selStart, m_nSelEnd = selEnd;
  ShowWindow(SW_SHOW);
  // A cell partly under the frozen rows or columns: the window repaints only the cell's visible part.
  const bool underFrozenRows = nRow > m_pGrid->GetFrozenRows() && nRow < m_pGrid->GetTopRow();
  const bool underFrozenCols = nCol > m_pGrid->GetFrozenCols() && nCol < m_pGrid->GetLeftCol();
  if ((underFrozenRows || underFrozenCols) && pDC->RectVisible(&rect)) {
    // Showing the window marked all of it for painting. That is cancelled first, then the cell's
    // rectangle, turned into window coordinates, is marked alone; both must come before
    // UpdateWindow.
    ValidateRect(nullptr);
    CRect visible(rect);
    if (CWnd* grid = GetGridWnd()) grid->MapWindowPoints(this, &visible);
    InvalidateRect(&visible, FALSE);
  }
  UpdateWindow();
  CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

void CGXComboBoxWnd::HideCaretAndFocus() {
  if (!m_hWnd || !IsWindowVisible()) return;
  CGXScopedFlag lock(m_pGrid->m_bIgnoreFocus);
  const HWND focus = ::GetFocus();
  // Noted before the hiding, as the window must not keep the focus while invisible. It counts
  // whether the combo or its edit field had it, and the grid takes it over.
  const bool hadFocus = focus == m_hWnd || (m_pEditPart->m_hWnd && focus == m_pEditPart->m_hWnd);
  ShowDropDown(FALSE);
  HideCaret();
  ShowWindow(SW_HIDE);
  if (hadFocus)
    if (CWnd* grid = GetGridWnd()) grid->SetFocus();
}

// ---- values -------------------------------------------------------------------------------------------------------

void CGXComboBoxWnd::GetCurrentText(CString& sText) {
  sText.Empty();
  if (m_bIsActive) sText = WindowValueText();
}

void CGXComboBoxWnd::SetValueToGrid(const CString& sText) {
  // Changes the window, not the grid: the text reaches the cell later through StoreValue. A text
  // that ValidateWindowText refuses leaves the window's text and m_bModified alone.
  if (!m_bIsActive || !m_hWnd) return;
  if (!IsShownInCell()) ShowInCell(TRUE);
  if (!ValidateWindowText(sText)) return;
  if (IsDropDownList()) SelectString(-1, sText);
  else SetWindowText(sText);
  m_bModified = TRUE;
  NotifyTextChanged();
}

BOOL CGXComboBoxWnd::GetValue(CString& sValue) {
  if (!m_bIsActive) return FALSE;
  // For a cell that stores an index: the third line, index 2, gives "3" with base 1. No selected
  // line gives an empty value, still with TRUE.
  if (m_nIndexValue != -1) {
    const int sel = m_hWnd ? GetCurSel() : -1;
    sValue.Empty();
    if (sel >= 0) sValue.Format("%d", sel + m_nIndexValue);
    return TRUE;
  }
  sValue = WindowValueText();
  return TRUE;
}

void CGXComboBoxWnd::SetValue(LPCTSTR pszValue) {
  if (!m_hWnd) return;
  const CString text = pszValue ? pszValue : "";
  bool selected = false;
  if (!text.IsEmpty()) {
    if (m_nIndexValue == -1) {
      // The exact match goes first, so that "Red" does not select an earlier "Reddish"; then a
      // line that merely begins with the text will do.
      int at = FindStringExact(-1, text);
      if (at >= 0) SetCurSel(at);
      else at = SelectString(-1, text);
      selected = at >= 0;
    } else {
      // The reverse of GetValue: "3" with base 1 selects index 2. An index outside the list
      // selects nothing and returns a negative number.
      selected = SetCurSel(std::atoi(text) - m_nIndexValue) >= 0;
    }
  }
  // An editable combo can hold a value that is not in its list, so it is shown as free text.
  if ((text.IsEmpty() || !selected) && !IsDropDownList()) {
    SetWindowText(text);
    m_nSelStart = 0, m_nSelEnd = -1;
  }
}

BOOL CGXComboBoxWnd::FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue,
                                     const CGXStyle& style) {
  if (m_nIndexValue != -1 && m_bDispChoice && m_bFillWithChoiceList && style.GetIncludeChoicesList()) {
    // A null argument stands for the style's own value, as FormattedCellText uses it.
    const CString value = pszValue ? CString(pszValue) : (style.GetIncludeValue() ? style.GetValue() : CString());
    sResult.Empty();
    if (value.IsEmpty()) return FALSE;
    // The low 16 bits are read as a signed number, so "65535" becomes -1, and -1 is passed on
    // without taking off the base. With base 1, "2" becomes index 1.
    int index = (short)(WORD)std::strtol(value, nullptr, 10);
    if (index != -1) index -= m_nIndexValue;
    CString item;
    GetChoiceListItem(item, style.GetChoicesList(), index);
    return CGXStatic::FormatValueText(sResult, nRow, nCol, item, style);
  }
  return CGXStatic::FormatValueText(sResult, nRow, nCol, pszValue, style);
}

BOOL CGXComboBoxWnd::SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags, const CGXStyle* pStyle) {
  // A drop-down list takes no empty text: the call reports success and the cell keeps its value.
  if (IsDropDownList() && sText.IsEmpty()) return TRUE;
  return CGXStatic::SetCellText(nRow, nCol, sText, flags, pStyle);
}

BOOL CGXComboBoxWnd::AcceptText(CString& sText, ROWCOL, ROWCOL, const CGXStyle& style) {
  // Only a control with both an index base and the show-text flag maps a text to an index; with one of them
  // alone the text is kept (mapping there would store a text into an index cell or an index into a text cell).
  if (m_bFillWithChoiceList && m_nIndexValue != -1 && m_bDispChoice && style.GetIncludeChoicesList()) {
    CString match;
    const int index = FindChoiceListItem(match, sText, style.GetChoicesList(), FALSE);
    // A match at index 0 with base 1 is stored as "1". A text that names no choice becomes empty
    // and is still accepted, so a caller that wants it refused must ask ValidateWindowText.
    if (index < 0) sText.Empty();
    else sText.Format("%d", index + m_nIndexValue);
  }
  return TRUE;
}

BOOL CGXComboBoxWnd::ValidateWindowText(const CString& sText) {
  // Empty text passes, so that a cell can be cleared. Cells that do not map text to an index take
  // any text; those that do refuse all other text when the style has no choices.
  if (sText.IsEmpty()) return TRUE;
  if (!(m_bFillWithChoiceList && m_nIndexValue != -1 && m_bDispChoice)) return TRUE;
  const CGXStyle* style = GetCachedStyle();
  if (!style || !style->GetIncludeChoicesList() || style->GetChoicesList().IsEmpty()) return FALSE;
  CString match;
  return FindChoiceListItem(match, sText, style->GetChoicesList(), FALSE) >= 0;
}

// ---- opening the list -------------------------------------------------------------------------------------------

void CGXComboBoxWnd::OpenListOnClick() {
  if (!IsShownInCell()) {
    if (!NotifyStartEditing()) return;
    ShowInCell(TRUE);
    Refresh();
  }
  if (IsDropDownList() && !GetDroppedState() && m_bDropDownOnClick) {
    // In the new shell the grid is painted first, so that Draw can place the window before the
    // posted click reaches it and opens the list. Otherwise the wish is kept in m_bDropDownPending
    // until the window reports CBN_SETFOCUS.
    if (GXGetLibraryState()->m_bNewShell) {
      if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
      PostMessage(WM_LBUTTONDOWN, 1, 0);
      PostMessage(WM_LBUTTONUP, 1, 0);
    } else {
      m_bDropDownPending = TRUE;
    }
  }
}

BOOL CGXComboBoxWnd::OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra) {
  CGXGridParam* param = m_pGrid->GetParam();
  if (!(nExtra & 2) && param && (param->m_wCurrentCellOption & CGXGridParam::kActivateByClick)) {
    // The base class still sees the click, but the result is TRUE even when editing was refused.
    OpenListOnClick();
    CGXStatic::OnLButtonUp(nFlags, x, y, nExtra);
    return TRUE;
  }
  return CGXStatic::OnLButtonUp(nFlags, x, y, nExtra);
}

BOOL CGXComboBoxWnd::OnLButtonDblClk(UINT nFlags, int x, int y) {
  CGXGridParam* param = m_pGrid->GetParam();
  if (!IsShownInCell() && param && (param->m_wCurrentCellOption & CGXGridParam::kActivateOnDblClk)) {
    OpenListOnClick();
    CGXStatic::OnLButtonDblClk(nFlags, x, y);
    return TRUE;
  }
  return CGXStatic::OnLButtonDblClk(nFlags, x, y);
}

BOOL CGXComboBoxWnd::OpenListAtButton() {
  // Where the button stands before the window covers the cell (placing the window empties its rectangle).
  const CRect button = ButtonRect();
  if (!IsShownInCell()) {
    if (!NotifyStartEditing()) return FALSE;
    ShowInCell(TRUE);
    Refresh();
  }
  // An already open list is left alone. The result is FALSE just when editing was refused, which
  // makes OnChildButtonClicked stop.
  if (m_hWnd && !GetDroppedState() && m_bDropDownOnClick) {
    if (GXGetLibraryState()->m_bNewShell && m_pButton) {
      if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
      PostButtonClick(button);
    } else {
      m_bDropDownPending = TRUE;
    }
  }
  return TRUE;
}

CRect CGXComboBoxWnd::ButtonRect() {
  RECT rect{};
  if (m_pButton) m_pButton->GetRect(rect);
  return CRect(rect);
}

void CGXComboBoxWnd::PostButtonClick(const CRect& button) {
  if (!m_pButton) return;
  CRect interior;
  GetInteriorRect(interior, m_nRow, m_nCol);
  // Posted mouse messages need window coordinates, so the interior's corner is taken off. A button
  // at left 84 in an interior starting at 0 is hit at x = 89, 5 pixels inside it.
  const LPARAM at = MAKELPARAM(button.left + 5 - interior.left, button.top + 5 - interior.top);
  PostMessage(WM_LBUTTONDOWN, 1, at);
  PostMessage(WM_LBUTTONUP, 1, at);
}

void CGXComboBoxWnd::OnChildButtonClicked(CGXChild* pChild) {
  // A shown drop-down list that opens on click goes straight to the base class; in other cases the
  // list must be brought up first.
  if (!(IsShownInCell() && IsDropDownList() && m_bDropDownOnClick) && !OpenListAtButton()) return;
  CGXStatic::OnChildButtonClicked(pChild);
}

BOOL CGXComboBoxWnd::OnSysKeyDown(UINT nChar, UINT, UINT) {
  if (nChar != VK_DOWN || !m_hWnd) return FALSE;
  // The cell has to be in view and painted before the list opens, because the list drops from the
  // window that Draw places. The key is used up even when editing is refused.
  if (NotifyStartEditing()) {
    ShowInCell(TRUE);
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow)) Refresh();
    if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
    ShowDropDown(TRUE);
  }
  return TRUE;
}

void CGXComboBoxWnd::DropDownIfPending() {
  if (m_hWnd && !GetDroppedState() && m_bDropDownPending) ShowDropDown(TRUE);
  // Cleared whether or not the list opened, so that one click does not open it again at a later
  // focus change.
  m_bDropDownPending = FALSE;
}

// ---- keys -------------------------------------------------------------------------------------------------------

BOOL CGXComboBoxWnd::OnKeyDown(UINT nChar, UINT, UINT) {
  if (!m_hWnd || KeyHeld(VK_CONTROL)) return FALSE;
  if (nChar != VK_END && nChar != VK_HOME) return FALSE;
  if (!NotifyStartEditing()) return FALSE;
  // Must come before ShowInCell(TRUE), as SetupForCell ends the showing and resets the selection.
  if (!m_bIsActive) SetupForCell(m_nRow, m_nCol);
  ShowInCell(TRUE);
  const int end = WindowValueText().GetLength();
  // End puts the caret behind the text, at 3 for "abc"; Home puts it at 0.
  if (nChar == VK_END) m_nSelStart = m_nSelEnd = end;
  else m_nSelStart = m_nSelEnd = 0;
  if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow)) Refresh();
  return TRUE;
}

BOOL CGXComboBoxWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Control characters and Delete's code 127 must not start editing.
  if (nChar < 32 || nChar == 127) return FALSE;
  return OnCharText(CString((char)nChar), nRepCnt, nFlags);
}

BOOL CGXComboBoxWnd::OnCharText(const CString& sText, UINT, UINT) {
  // Handles just the character that starts the editing; once the window is shown, it receives the
  // typing itself.
  if (IsReadOnly() || !m_hWnd || IsShownInCell() || !NotifyStartEditing()) return FALSE;
  ShowInCell(TRUE);
  if (IsDropDownList()) {
    // Each letter steps to the next item that begins with it, from the current one, wrapping to the top.
    const int start = FindString(-1, WindowValueText());
    // The search begins behind the given line: in Red, Blue, Rose with Red current, "R" selects
    // Rose.
    int at = SelectString(start, sText);
    if (at == start) at = SelectString(-1, sText);
  } else {
    // The typed character replaces the whole old text, and the caret goes behind it.
    SetValueToGrid(sText);
    m_nSelStart = m_nSelEnd = sText.GetLength();
  }
  m_bModified = TRUE;
  NotifyTextChanged();
  Refresh();
  return TRUE;
}

// Shared by the combo and its edit field. TRUE means that the key is used up and must not reach
// the window; FALSE leaves it to the window.
BOOL CGXComboBoxWnd::ProcessWindowKey(UINT nChar, UINT nRepCnt, UINT nFlags) {
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow);
  auto toGrid = [&] { return m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags); };
  if (KeyHeld(VK_CONTROL)) return toGrid();
  const BOOL open = GetDroppedState();
  // While the list is open, or when the cell wants the arrow keys, they move within the window and
  // not from cell to cell.
  const bool keep = m_bWantArrowKeys || open;
  switch (nChar) {
    case VK_TAB:
    case VK_ESCAPE: return toGrid();
    case VK_RETURN:
      // The first Return just closes the list; another one is needed to reach the grid.
      if (open) {
        ShowDropDown(FALSE);
        return TRUE;
      }
      return toGrid();
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return keep ? FALSE : toGrid();
    case VK_LEFT: {
      if (keep) return FALSE;
      if (!IsDropDownList()) {
        const DWORD sel = m_pEditPart->m_hWnd ? m_pEditPart->GetSel() : 0;
        // The low word is the selection's start, so Left leaves the cell just when the selection
        // begins at the start of the text.
        if (LOWORD(sel) != 0) return FALSE;
      }
      return toGrid();
    }
    case VK_RIGHT: {
      if (keep) return FALSE;
      if (!IsDropDownList()) {
        const DWORD sel = m_pEditPart->m_hWnd ? m_pEditPart->GetSel() : 0;
        // The high word is the selection's end. In "abc" a caret at 2 stays in the window, and one
        // at 3 lets Right go on to the grid.
        if ((int)HIWORD(sel) < WindowValueText().GetLength()) return FALSE;
      }
      return toGrid();
    }
    default:
      if (nChar >= VK_F1 && nChar <= VK_F24) return toGrid();
      return FALSE;
  }
}

// ---- find and replace ---------------------------------------------------------------------------------------------

void CGXComboBoxWnd::SetSavedSelection(int nStart, int nEnd) {
  m_nSelStart = nStart, m_nSelEnd = nEnd;
  if (m_pEditPart->m_hWnd) m_pEditPart->SetSel(nStart, nEnd);
}

CString CGXComboBoxWnd::FormattedCellText(const CGXStyle* pStyle, ROWCOL nRow, ROWCOL nCol) {
  CString text;
  if (pStyle) {
    FormatValueText(text, nRow, nCol, nullptr, *pStyle);
    return text;
  }
  // The scratch style is borrowed from the grid and has to be given back after the formatting, so
  // no early return may come between.
  CGXStyle* style = m_pGrid->TakeScratchStyle();
  m_pGrid->ComposeStyleRowCol(nRow, nCol, style);
  FormatValueText(text, nRow, nCol, nullptr, *style);
  m_pGrid->ReleaseScratchStyle(style);
  return text;
}

BOOL CGXComboBoxWnd::FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!m_bPlainItems || !state || state->strFindUpper.IsEmpty()) return FALSE;
  const int length = state->strFindUpper.GetLength();
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && m_hWnd) {
    CString text = WindowValueText();
    // Just the cell's text is raised here; the search text must already be in upper case when case
    // is ignored.
    if (!state->bCase) text.MakeUpper();
    // Going on starts one past the saved start, or the same match would be found again: in
    // "abcabc" a search for "abc" from 1 finds 3.
    const int at = text.Find(state->strFindUpper, bCurrentPos ? m_nSelStart : m_nSelStart + 1);
    if (at < 0) return FALSE;
    if (bSetCell) {
      m_pGrid->ScrollCellInView(nRow, nCol);
      SetSavedSelection(at, at + length);
    }
    return TRUE;
  }
  CString text = FormattedCellText(state->m_pStyle, nRow, nCol);
  if (!state->bCase) text.MakeUpper();
  if (text.Find(state->strFindUpper) < 0) return FALSE;
  // The callback searches again from the current position, so that with the window shown the first
  // branch can select the match.
  if (bSetCell)
    ShowFoundText(*this, nRow, nCol, GxFoundCellScroll::withFloatedCells,
                  [&] { FindText(pFindSettings, nRow, nCol, TRUE, TRUE); });
  return TRUE;
}

BOOL CGXComboBoxWnd::ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!m_bPlainItems || !state) return FALSE;
  const bool inWindow = IsActiveAt(nRow, nCol) && IsShownInCell() && m_hWnd;
  CString text, prefix;
  if (inWindow) {
    text = WindowValueText();
    const int start = std::clamp(m_nSelStart, 0, text.GetLength());
    // Text before the selection is kept. With "aXbX" and a start of 2, replacing X by Y works on
    // "bX" alone and stores "aXbY".
    prefix = text.Left(start);
    text = text.Mid(start);
  } else {
    text = FormattedCellText(state->m_pStyle, nRow, nCol);
  }
  CString result;
  if (!GxReplaceAllMatches(text, state->strFindUpper, state->bCase, state->strReplace, result)) return FALSE;
  const BOOL stored = m_pGrid->StoreTextFromControl(nRow, nCol, prefix + result, gxCopy, state->m_pStyle);
  // The window shows what the cell now holds, so leaving it does not store the old text back.
  if (stored && inWindow) {
    SetValue(m_pGrid->GetCellStyle(nRow, nCol).GetValue());
    m_bModified = FALSE;
  }
  return stored;
}

void CGXComboBoxWnd::ReplaceSelection(LPCTSTR pszText) {
  if (!m_bPlainItems || IsReadOnly()) return;
  if (!IsShownInCell()) {
    CGXStatic::ReplaceSelection(pszText);
    return;
  }
  const CString inserted = pszText ? pszText : "";
  const CString text = WindowValueText();
  // The saved range may lie outside the text and is clamped first. In "abcdef" with 1 to 3
  // selected, inserting "X" gives "aXdef" and selects 1 to 2.
  const int start = std::clamp(m_nSelStart, 0, text.GetLength());
  const int end = m_nSelEnd < 0 ? text.GetLength() : std::clamp(m_nSelEnd, start, text.GetLength());
  SetValueToGrid(text.Left(start) + inserted + text.Mid(end));
  SetSavedSelection(start, start + inserted.GetLength());
}

BOOL CGXComboBoxWnd::GetSelectedText(CString& sText) {
  if (!IsShownInCell()) {
    sText.Empty();
    if (m_bIsActive && m_pStyle) sText = FormattedCellText(m_pStyle, m_nRow, m_nCol);
    return TRUE;
  }
  // A cell that stores an index without showing its choice yields that number, base included,
  // instead of a piece of text.
  if (m_nIndexValue == -1 || m_bDispChoice) {
    const CString text = WindowValueText();
    const int start = std::clamp(m_nSelStart, 0, text.GetLength());
    sText = (m_nSelEnd < 0 || m_nSelEnd <= start) ? text.Mid(start) : text.Mid(start, m_nSelEnd - start);
    return TRUE;
  }
  const int sel = m_hWnd ? GetCurSel() : -1;
  if (sel >= 0) sText.Format("%d", sel + m_nIndexValue);
  return TRUE;
}

// ---- notifications and window messages ----------------------------------------------------------------------------

void CGXComboBoxWnd::RestoreDropDownValues() {
  // Undoes a choice in a read-only cell, whose list can still be opened; OnCommand saves both
  // values when it drops.
  if (IsDropDownList()) SetCurSel(m_nIndexAtDropDown);
  else SetWindowText(m_sTextAtDropDown);
}

BOOL CGXComboBoxWnd::ForwardCommand(WPARAM wParam, LPARAM lParam) { return OnCommand(wParam, lParam); }

BOOL CGXComboBoxWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Messages of other windows, and those raised while the cell is not shown for editing, must not
  // mark it as modified.
  if (!m_hWnd || (HWND)lParam != m_hWnd || !IsShownInCell()) return CComboBox::OnCommand(wParam, lParam);
  switch (HIWORD(wParam)) {
    case CBN_SETFOCUS: DropDownIfPending(); break;
    case CBN_DROPDOWN:
      m_pGrid->m_bDropDownCell = TRUE;
      // Taken before the user can choose, as RestoreDropDownValues needs the state from before the
      // opening.
      m_nIndexAtDropDown = GetCurSel();
      m_sTextAtDropDown = WindowValueText();
      break;
    case CBN_CLOSEUP:
      m_pGrid->m_bDropDownCell = FALSE;
      if (!IsReadOnly()) {
        if (m_bModified) NotifyTextChanged();
      } else {
        RestoreDropDownValues();
      }
      break;
    case CBN_SELCHANGE:
    case CBN_EDITCHANGE:
      if (!IsReadOnly()) {
        m_bModified = TRUE;
        NotifyTextChanged();
      } else {
        RestoreDropDownValues();
      }
      break;
  }
  return FALSE;
}

void CGXComboBoxWnd::AdjustWindowRect(CRect& rectOut, const CRect& rect) { rectOut = rect; }

int CGXComboBoxWnd::DroppedListHeight(int nLineHeight, int nItems) {
  // Room for at most 8 lines: a line of 13 with a border of 2 takes 13 + 2 + 4 = 19, so 20 items
  // get 152 pixels and an empty list none.
  return (nLineHeight + 2 + 2 * m_nBorderWidth) * std::min(nItems, 8);
}

// A hidden window does not count as placed, so after HideCaretAndFocus the next Draw goes through
// the full placement.
BOOL CGXComboBoxWnd::IsPlacedAt(const CRect& rect) { return IsWindowVisible() && rect == m_rectPlaced; }

LRESULT CGXComboBoxWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      // Keys arrive here when the combo itself has the focus, as a drop-down list without an edit
      // field does.
      if (ProcessWindowKey((UINT)wParam, LOWORD(lParam), HIWORD(lParam))) return 0;
      break;
    case WM_ERASEBKGND: {
      CDC* dc = CDC::FromHandle((HDC)wParam);
      CRect client;
      GetClientRect(&client);
      // White goes down first, so that the window has a ground even when the style has no
      // interior. Returning 1 tells Windows that the erasing is done.
      dc->FillSolidRect(client, RGB(255, 255, 255));
      if (m_pStyle && m_pStyle->GetIncludeInterior()) m_pGrid->FillRectWithBrush(dc, client, m_pStyle->GetInterior());
      return 1;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
      const HWND to = (HWND)wParam;
      CWnd* grid = GetGridWnd();
      // With the focus in the combo, the grid's window is not told when it leaves for elsewhere,
      // so the message is passed on. Moves to the grid or the edit field, and those made under
      // m_bIgnoreFocus, stay internal.
      if (to && grid && to != grid->m_hWnd && !::IsChild(m_hWnd, to) && !m_pGrid->m_bIgnoreFocus)
        grid->SendMessage(WM_KILLFOCUS, (WPARAM)to);
      return result;
    }
  }
  return CComboBox::WindowProc(message, wParam, lParam);
}
