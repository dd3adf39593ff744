/*
 * Combines a cell's edit control with a button and a pop-up list. DropDown(TRUE) creates the list,
 * fills it, sizes it to its items and shows it; choosing, cancelling and selection changes come
 * back as WM_GX_ messages to the edit window, where WindowProc passes them on. m_pDropDownWnd is
 * the state they share: it is non-null while the list is open, and the closing methods clear it
 * before destroying the window. The combo flags decide whether a value is a choice's text or its
 * number: MapToChoice goes from text to number, FormatValueText back.
 */
#include "grid/controls/combo/combo_box.h"

#include <algorithm>
#include <cstdlib>

#include "grid/controls/combo/choice_lines.h"
#include "grid/controls/combo/combo_box_buttons.h"
#include "grid/controls/combo/grid_combo.h"
#include "grid/controls/popup_lock.h"
#include "grid/engine/grid_core.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/state/library_state.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

const GX_CONTROL_CLASS CGXComboBox::classCGXComboBox = {"CGXComboBox", &CGXEditControl::classCGXEditControl};

namespace {

constexpr int kButtonWidth = 15;

}  // namespace

CGXComboBox::CGXComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID, UINT nFlags)
    : CGXEditControl(pGrid, nEditID), m_nComboFlags(nFlags), m_nListBoxID(nListBoxID), m_pListFont(new CFont) {
  m_pButton = new CGXComboBoxButton(this);
  AddChild(m_pButton);
}

CGXComboBox::~CGXComboBox() {
  // The pointer is cleared first, so messages raised by the destruction find the list closed. The
  // list font goes last, because the list draws with it and does not own it.
  if (CGXGridCombo* drop = m_pDropDownWnd) {
    m_pDropDownWnd = nullptr;
    CGXPopupLock lock;
    drop->DestroyWindow();
    delete drop;
  }
  delete m_pListFont;
}

const GX_CONTROL_CLASS* CGXComboBox::GetControlClass() const { return &classCGXComboBox; }

// Returns null for a missing style, a style without a choice list and an empty list alike, so
// callers need one test. The result is a pointer, not a copy, and must not be kept longer than the
// style.
const CString* CGXComboBox::Choices(const CGXStyle* pStyle) {
  return pStyle && pStyle->GetIncludeChoicesList() && !pStyle->GetChoicesList().IsEmpty() ? &pStyle->GetChoicesList()
                                                                                          : nullptr;
}

CWnd* CGXComboBox::DropDownList() { return m_pDropDownWnd ? m_pDropDownWnd->m_pListBox : nullptr; }

// ---- control interface ----------------------------------------------------------------------------------------

void CGXComboBox::ShowInCell(BOOL bShow) {
  // Posted with lParam 0, so the list closes after hiding is done and without taking the focus
  // back. OnListClose calls this method again, but by then the list counts as closed and nothing
  // more is posted.
  if (!bShow && IsDroppedDown() && m_hWnd) PostMessage(WM_GX_LBOXCANCEL, 0, 0);
  CGXEditControl::ShowInCell(bShow);
}

void CGXComboBox::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXEditControl::SetupForCell(nRow, nCol);
  m_pButton->Invalidate();
}

void CGXComboBox::Deactivate() {
  // Closes the list before the base class deactivates the cell, since closing still works on the
  // active cell and its edit window.
  DropDown(FALSE);
  CGXEditControl::Deactivate();
}

RECT& CGXComboBox::GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect,
                                   const CGXStyle* pStyle) {
  CGXStatic::GetInteriorRect(rect, nRow, nCol, pCellRect, pStyle);
  // The button's strip is kept free unless buttons show on the current cell only and this is
  // another cell. A cell from 0 to 100 leaves text up to 85. LayoutChildren adds the strip back
  // under the same condition, so the two tests must change together.
  if (!(m_bButtonOnCurrentCellOnly && !m_bButtonEverywhere && !m_pGrid->IsCurrentCell(nRow, nCol)))
    rect.right -= kButtonWidth;
  return rect;
}

SIZE& CGXComboBox::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  return CGXEditControl::AddBorderToSize(size, cx + kButtonWidth, cy, style);
}

int CGXComboBox::MeasureTextHeight(const CGXStyle& style) {
  CWnd* grid = GetGridWnd();
  if (!grid) return 0;
  CClientDC dc(grid);
  const HFONT old = SelectStyleFont(&dc, style, nullptr);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old) ::SelectObject(dc.GetSafeHdc(), old);
  return tm.tmHeight;
}

SIZE& CGXComboBox::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                   const CGXStyle* pStandardStyle, BOOL bHeight) {
  SIZE base{};
  CGXEditControl::CalcContentSize(base, pDC, nRow, nCol, style, pStandardStyle, bHeight);
  const HFONT old = SelectStyleFont(pDC, style, pStandardStyle);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  SIZE content{0, tm.tmHeight + tm.tmExternalLeading + 1};
  if (!bHeight && m_bFillWithChoiceList)
    if (const CString* choices = Choices(&style)) {
      for (const CString& line : GxSplitChoiceLines(*choices))
        content.cx = std::max<LONG>(content.cx, pDC->GetTextExtent(line, line.GetLength()).cx);
    }
  // The device context belongs to the caller, so its font is put back.
  if (old) ::SelectObject(pDC->GetSafeHdc(), old);
  AddBorderToSize(content, content.cx, content.cy, style);
  size.cx = std::max(content.cx, base.cx);
  size.cy = std::max(content.cy, base.cy);
  return size;
}

void CGXComboBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                       const CGXStyle* pStandardStyle) {
  if (m_bDisplayOnly && IsActiveAt(nRow, nCol) && IsShownInCell() && !m_pGrid->m_bPrintInProgress) {
    HideCaretAndFocus();
    // The edit window is hidden here, so its current value is drawn through a copy of the style. A
    // selection not yet stored in the grid is visible this way, and the cell's own style stays
    // unchanged.
    CGXStyle shown(style);
    CString value;
    GetValue(value);
    shown.SetValue(value);
    CGXStatic::Draw(pDC, rect, nRow, nCol, shown, pStandardStyle);
    return;
  }
  CGXEditControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

CString CGXComboBox::MapToChoice(const CString& sText, const CString& sChoices) {
  CString match;
  const int index = FindChoiceListItem(match, sText, sChoices, FALSE);
  if (!(m_nComboFlags & GXCOMBO_DISPLAYCHOICE)) return match;
  // Text that matches no choice becomes an empty value. A match at index 2 gives "2", or "3" with
  // GXCOMBO_ONEBASED.
  if (index < 0) return CString();
  CString number;
  number.Format("%d", index + ((m_nComboFlags & GXCOMBO_ONEBASED) ? 1 : 0));
  return number;
}

BOOL CGXComboBox::GetValue(CString& sValue) {
  if (!CGXEditControl::GetValue(sValue)) return FALSE;
  if (MapsToChoice())
    if (const CString* choices = Choices(GetCachedStyle())) sValue = MapToChoice(sValue, *choices);
  return TRUE;
}

BOOL CGXComboBox::FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue,
                                  const CGXStyle& style) {
  const CString* choices = Choices(&style);
  if ((m_nComboFlags & GXCOMBO_DISPLAYCHOICE) && m_bFillWithChoiceList && choices) {
    const CString value = pszValue ? CString(pszValue) : style.GetValue();
    if (!value.IsEmpty()) {
      const long number = std::strtol(value, nullptr, 10);
      // The low 16 bits as a signed index: 65535 reads as -1.
      int index = (short)(WORD)number;
      // A one-based "3" becomes index 2. Numbers from 65535 up are not lowered, so 65535 stays at
      // -1.
      if ((m_nComboFlags & GXCOMBO_ONEBASED) && number < 65535) index--;
      GetChoiceListItem(sResult, *choices, index);
      return TRUE;
    }
  }
  return CGXEditControl::FormatValueText(sResult, nRow, nCol, pszValue, style);
}

BOOL CGXComboBox::AcceptText(CString& sText, ROWCOL, ROWCOL, const CGXStyle& style) {
  // Maps the text as GetValue does, so text that comes in this way is stored in the same form as
  // text from the edit window.
  if (MapsToChoice())
    if (const CString* choices = Choices(&style)) sText = MapToChoice(sText, *choices);
  return TRUE;
}

BOOL CGXComboBox::ValidateWindowText(const CString& sText) {
  if (sText.IsEmpty() || !m_bFillWithChoiceList) return TRUE;
  // Free text passes unless a flag ties it to the choices. Under such a flag the text must match a
  // choice, and a cell without choices accepts nothing but empty text.
  if (!(m_nComboFlags & (GXCOMBO_TEXTFIT | GXCOMBO_DISPLAYCHOICE))) return TRUE;
  const CString* choices = Choices(GetCachedStyle());
  CString match;
  return choices && FindChoiceListItem(match, sText, *choices, FALSE) >= 0;
}

void CGXComboBox::ReplaceSelection(LPCTSTR pszText) {
  if (!IsShownInCell() || !m_hWnd) {
    CGXEditControl::ReplaceSelection(pszText);
    return;
  }
  // FALSE makes the replacement one that the edit window cannot undo. The change comes from code,
  // so the modified flag and the notification are set off by hand.
  SendMessage(EM_REPLACESEL, FALSE, (LPARAM)pszText);
  SetModify(TRUE);
  NotifyTextChanged();
}

BOOL CGXComboBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bDisplayOnly && nChar == '(') {
    CString match;
    // The match for "(" goes straight to the grid without opening the edit window. Without a
    // choice list, match stays empty and an empty value is stored.
    if (const CString* choices = Choices(GetCachedStyle())) FindChoiceListItem(match, "(", *choices, FALSE);
    SetValueToGrid(match);
    return TRUE;
  }
  return CGXEditControl::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CGXComboBox::ShowForDropDown() {
  if (!IsShownInCell()) {
    if (!NotifyStartEditing()) return FALSE;
    ShowInCell(TRUE);
  }
  // Scrolling has to come before DropDown, which places the list from the cell's position at that
  // moment.
  if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol)) Refresh();
  if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
  return TRUE;
}

BOOL CGXComboBox::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != VK_DOWN) return CGXStatic::OnSysKeyDown(nChar, nRepCnt, nFlags);
  if (ShowForDropDown()) DropDown(TRUE);
  // Alt+Down counts as handled even when editing is refused, so it is not passed on.
  return TRUE;
}

LRESULT CGXComboBox::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message, LPARAM lExtra) {
  if (!IsDroppedDown()) return CGXStatic::OnMouseActivate(pDesktopWnd, nHitTest, message, lExtra);
  // lParam 1 asks OnListClose to keep the focus in the cell. MA_ACTIVATEANDEAT then discards the
  // click, so a click that closes the list does nothing else.
  if (m_hWnd) SendMessage(WM_GX_LBOXCANCEL, 0, 1);
  return MA_ACTIVATEANDEAT;
}

void CGXComboBox::OnChildButtonClicked(CGXChild* pChild) {
  if (!IsShownInCell() && !NotifyStartEditing()) return;
  if (!IsShownInCell()) {
    ShowInCell(TRUE);
    Refresh();
  }
  if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
  // A second click on the button closes the list. The cell is shown by now, so closing this way
  // leaves the edit window with the focus.
  DropDown(!IsDroppedDown());
  CGXEditControl::OnChildButtonClicked(pChild);
}

void CGXComboBox::OnScrollMessage(UINT nMessage) {
  // The pop-up has a fixed screen position and would not follow its cell when the grid scrolls.
  if (nMessage == WM_HSCROLL || nMessage == WM_VSCROLL) DropDown(FALSE);
  CGXEditControl::OnScrollMessage(nMessage);
}

void CGXComboBox::LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior) {
  if (!m_pButton) return;
  // The interior leaves the button's strip free: the cell's right edge lies past it.
  CRect cell(rectInterior);
  if (!(m_bButtonOnCurrentCellOnly && !m_bButtonEverywhere && !m_pGrid->IsCurrentCell(nRow, nCol)))
    cell.right += kButtonWidth;
  // A cell from 0 to 100 puts the button at 84 to 99. In a cell only 10 wide the left edge would
  // be -6, so it is held at 1, inside the cell.
  CRect button(std::max<int>(cell.left + 1, cell.right - 16), cell.top, cell.right - 1, cell.bottom);
  const CGXStyle* style = IsActiveAt(nRow, nCol) ? GetCachedStyle()
                          : m_bButtonEverywhere  ? &m_pGrid->GetCellStyle(nRow, nCol)
                                                 : nullptr;
  // Measured once and then kept; DropDown uses the same height and sets it if it is still 0.
  if (style && m_nTextHeight == 0) m_nTextHeight = MeasureTextHeight(*style);
  if (m_bSizeToFont && m_nTextHeight > 0) {
    // With text 16 high, a margin of 1 and a cell from 0 to 30, height is 18. The button then runs
    // from 0 to 19 at the top, 5 to 24 centred and 10 to 29 at the bottom. In a low cell the
    // height is cut so that the margins still fit.
    const int height = std::min(m_nTextHeight + 2, cell.Height() - 2 * m_nButtonMargin);
    const UINT vertical = style && style->GetIncludeVerticalAlignment() ? style->GetVerticalAlignment() : DT_TOP;
    if (vertical == DT_VCENTER) button.top = cell.top + (cell.Height() - height) / 2 - m_nButtonMargin;
    else if (vertical == DT_BOTTOM) button.top = cell.bottom - 2 * m_nButtonMargin - height;
    else button.top = cell.top;
    button.bottom = button.top + 2 * m_nButtonMargin - 1 + height;
  }
  m_pButton->SetRect(button);
}

// ---- the drop-down --------------------------------------------------------------------------------------------

CGXGridCombo* CGXComboBox::CreateDropDownWindow(CWnd* pGridWnd, const RECT& rect) {
  return new CGXGridCombo(pGridWnd, pGridWnd, rect);
}

CWnd* CGXComboBox::CreateListBox(CWnd* pParent, UINT nID) {
  auto* list = new CGXComboListBox(this);
  CRect rect;
  pParent->GetClientRect(&rect);
  rect.DeflateRect(1, 0);
  list->Create(m_dwListBoxStyle ? m_dwListBoxStyle : (WS_VSCROLL | LBS_NOTIFY), rect, pParent, nID);
  return list;
}

BOOL CGXComboBox::IsDroppedDown() { return m_pDropDownWnd != nullptr; }
CGXGridCombo* CGXComboBox::GetDropDown() { return m_pDropDownWnd; }

void CGXComboBox::GetDropDownRect(CRect& rect, const CRect& rectCell) {
  CGXGridParam* param = m_pGrid->GetParam();
  // This height is an upper limit: DropDown shortens the list when its items need less. The
  // rectangle is in grid client coordinates, which DropDown turns into screen coordinates.
  const int height = param ? (int)param->m_nDropDownHeight : 100;
  rect.SetRect(rectCell.left, rectCell.bottom, rectCell.right, rectCell.bottom + height);
}

void CGXComboBox::DestroyDropDown(CGXGridCombo* pDropDown) {
  if (!pDropDown) return;
  pDropDown->DestroyWindow();
  delete pDropDown;
  // The font is freed only once the list using it is gone. The CFont object itself stays for the
  // next opening.
  m_pListFont->DeleteObject();
}

void CGXComboBox::DropDown(BOOL bShow) {
  if (!bShow) {
    // Sent, not posted, so the list is gone when this returns. lParam carries whether the cell is
    // shown, and a shown cell keeps the focus.
    if (IsDroppedDown() && m_hWnd) SendMessage(WM_GX_LBOXCANCEL, 0, IsShownInCell());
    return;
  }
  CWnd* gridWnd = GetGridWnd();
  // A second request while the list is open is ignored; it would otherwise overwrite the pointer
  // to the first window.
  if (IsDroppedDown() || !gridWnd || !m_bIsActive) return;
  m_pGrid->m_bDropDownCell = TRUE;
  const CGXStyle style = m_pGrid->GetCellStyle(m_nRow, m_nCol);
  CRect interior;
  GetInteriorRect(interior, m_nRow, m_nCol, nullptr, &style);
  m_pGrid->m_bDropDownBusy = TRUE;
  CWnd* list;
  {
    CGXScopedFlag focusLock(m_pGrid->m_bIgnoreFocus);
    m_pDropDownWnd = CreateDropDownWindow(gridWnd, CRect(0, 0, 0, 0));
    list = m_pDropDownWnd->m_pListBox = CreateListBox(m_pDropDownWnd, m_nListBoxID);
  }

  // The list's font: the cell font at the grid's zoom.
  {
    CClientDC dc(gridWnd);
    const HFONT old = SelectStyleFont(&dc, style, nullptr);
    LOGFONT lf{};
    ::GetObject(::GetCurrentObject(dc.GetSafeHdc(), OBJ_FONT), sizeof lf, &lf);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (m_nTextHeight == 0) m_nTextHeight = tm.tmHeight;
    if (old) ::SelectObject(dc.GetSafeHdc(), old);
    // A CFont holds one handle, so the old one is released before the new font is created.
    m_pListFont->DeleteObject();
    m_pListFont->CreateFontIndirect(&lf);
    list->SetFont(m_pListFont, FALSE);
  }
  CGXGridParam* param = m_pGrid->GetParam();
  const bool blackWhite = m_pGrid->m_bPrintInProgress && param && param->GetProperties() &&
                          param->GetProperties()->m_bBlackWhite;
  if (blackWhite) m_pDropDownWnd->SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
  else m_pDropDownWnd->SetColors(style.GetTextColor(), style.GetInterior().GetColor());

  // Filled before sizing, because the height below comes from the item count.
  FillListBox(list);

  CRect rect;
  GetDropDownRect(rect, interior);
  gridWnd->ClientToScreen(&rect);
  const int count = (int)list->SendMessage(LB_GETCOUNT);
  // Items taller than the text (check boxes) count at their own height, so that every item fits.
  const int itemHeight = (int)list->SendMessage(LB_GETITEMHEIGHT);
  // Half an item is added as spare room. Three items of 16 with text of 16 need 48 + 8 = 56, so a
  // limit of 100 is cut to 56; a longer list keeps the limit and scrolls.
  const int needed = count * std::max(m_nTextHeight, itemHeight) + itemHeight / 2;
  if (needed < rect.Height()) rect.bottom = rect.top + needed;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  RECT work = platform::GetWorkArea();
  if (::GetMonitorInfo(::MonitorFromWindow(gridWnd->m_hWnd, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  if (rect.right > work.right) rect.OffsetRect(-(rect.right - work.right), 0);
  // Moves the list above the cell. With a cell from 700 to 720 and a list from 720 to 820, a work
  // area ending at 800 shifts the list by 120 to 600-700, so it ends at the cell's top.
  if (rect.bottom > work.bottom) rect.OffsetRect(0, -(interior.Height() + rect.Height()));

  {
    CGXPopupLock lock;
    // The list takes the focus from the cell: the grid is not to take that for the user leaving it.
    CGXScopedFlag focusLock(m_pGrid->m_bIgnoreFocus);
    ::SetWindowPos(m_pDropDownWnd->m_hWnd, HWND_TOPMOST, rect.left, rect.top, rect.Width(), rect.Height(),
                                 SWP_SHOWWINDOW);
    // The pop-up was created with an empty rectangle, so the list inside gets its real size only
    // here.
    list->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
    list->SetFocus();
    // Gives the keyboard a starting item. Setting the selection by message raises no selection
    // notification, so the cell's value stays as it is.
    if (list->SendMessage(LB_GETCURSEL) < 0) list->SendMessage(LB_SETCURSEL, 0);
    list->UpdateWindow();
    // An empty list reports -1 as its selection, hence the lower limit of 0.
    list->SendMessage(LB_SETTOPINDEX, std::max<LRESULT>(0, list->SendMessage(LB_GETCURSEL)));
  }
  m_pGrid->m_bDropDownBusy = FALSE;
}

void CGXComboBox::FillListBox(CWnd* pList) {
  const CGXStyle& style = m_pGrid->GetCellStyle(m_nRow, m_nCol);
  const CString* choices = m_bFillWithChoiceList ? Choices(&style) : nullptr;
  if (!choices) return;
  for (const CString& line : GxSplitChoiceLines(*choices)) pList->SendMessage(LB_ADDSTRING, 0, (LPARAM)(LPCTSTR)line);
  CString text;
  // An open edit window may hold text the grid does not have yet, so it is preferred over the
  // stored value.
  if (IsShownInCell() && m_hWnd) GetWindowText(text);
  else text = style.GetValue();
  const UINT flags = m_nComboFlags;
  if ((flags & GXCOMBO_TEXTFIT) || (IsShownInCell() && (flags & GXCOMBO_DISPLAYCHOICE))) {
    // The exact search comes first because LB_SELECTSTRING matches beginnings: for "Red" it would
    // stop at "Redwood" if that stood earlier in the list.
    LRESULT at = pList->SendMessage(LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)text);
    if (at >= 0) pList->SendMessage(LB_SETCURSEL, at);
    else pList->SendMessage(LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)text);
  } else if (flags & (GXCOMBO_ZEROBASED | GXCOMBO_ONEBASED)) {
    if (!text.IsEmpty()) {
      // "3" selects index 3 when zero-based and index 2 when one-based. A one-based "0" gives -1,
      // which clears the selection.
      const int index = std::atoi(text) - ((flags & GXCOMBO_ZEROBASED) ? 0 : 1);
      pList->SendMessage(LB_SETCURSEL, index);
    }
  } else if (!text.IsEmpty()) {
    pList->SendMessage(LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)text);
  }
}

void CGXComboBox::TakeListSelection(CWnd* pList) {
  const int sel = pList ? (int)pList->SendMessage(LB_GETCURSEL) : -1;
  // With nothing selected the cell keeps its value.
  if (sel < 0) return;
  CString text;
  if (m_nComboFlags & GXCOMBO_ZEROBASED) text.Format("%d", sel);
  else if (m_nComboFlags & GXCOMBO_ONEBASED) text.Format("%d", sel + 1);
  else static_cast<CListBox*>(pList)->GetText(sel, text);
  // The cell is shown first because the choice goes into the edit window, not straight into the
  // grid. The modified flag marks it as still to be stored.
  ShowInCell(TRUE);
  SetValue(text);
  SetSel(0, -1);
  SetModify(TRUE);
  if (m_bDisplayOnly) Refresh();
  else Invalidate();
}

// ---- messages of the edit window --------------------------------------------------------------------------------

LRESULT CGXComboBox::OnListChoose() {
  CGXScopedFlag focusLock(m_pGrid->m_bIgnoreFocus);
  if (!m_pDropDownWnd) return 0;
  bool focusInList;
  {
    CGXPopupLock lock;
    // The selection must be read while the list still exists; a read-only cell closes without
    // taking it.
    if (!IsReadOnly()) TakeListSelection(DropDownList());
    CGXGridCombo* drop = m_pDropDownWnd;
    m_pDropDownWnd = nullptr;
    const HWND focus = ::GetFocus();
    // Tested before the destruction, since afterwards the focus can no longer be traced to the
    // list.
    focusInList = focus && (focus == drop->m_hWnd || ::IsChild(drop->m_hWnd, focus));
    DestroyDropDown(drop);
  }
  m_pGrid->m_bDropDownCell = m_pGrid->m_bDropDownBusy = FALSE;
  NotifyTextChanged();
  CWnd* grid = GetGridWnd();
  const HWND focus = ::GetFocus();
  // The edit window takes the focus unless it already rests on the grid or one of its children, in
  // which case it stays there.
  if (focusInList || !grid || !(focus == grid->m_hWnd || ::IsChild(grid->m_hWnd, focus))) SetFocus();
  return 0;
}

LRESULT CGXComboBox::OnListClose(BOOL bKeepFocus) {
  if (!m_pDropDownWnd) return 0;
  CGXScopedFlag focusLock(m_pGrid->m_bIgnoreFocus);
  CWnd* list = DropDownList();
  const HWND focus = ::GetFocus();
  const bool focusInList = list && focus == list->m_hWnd;
  // The cell also stays in editing when the focus was in the list and the grid holds a locked
  // mouse button.
  const bool keep = bKeepFocus || (focusInList && m_pGrid->m_bLockedMouseButton);
  CGXGridCombo* drop = m_pDropDownWnd;
  m_pDropDownWnd = nullptr;
  {
    CGXPopupLock lock;
    DestroyDropDown(drop);
  }
  m_pGrid->m_bDropDownCell = m_pGrid->m_bDropDownBusy = FALSE;
  if (keep) {
    SetFocus();
    // Selection changes made while the list was open may already be in the edit window, so they
    // are announced here.
    if (GetModify()) NotifyTextChanged();
  } else {
    ShowInCell(FALSE);
    // Clearing the flag drops an edit that has not been stored, including one made by browsing the
    // list.
    SetModify(FALSE);
    Refresh();
    // The focus was in the list that is gone: it goes back to the grid, not to nowhere.
    if (CWnd* grid = GetGridWnd(); grid && (focusInList || !::GetFocus())) grid->SetFocus();
  }
  return 0;
}

LRESULT CGXComboBox::OnListSelChange() {
  // The list stays open here; the edit window simply follows the selection.
  if (!IsReadOnly() && m_pDropDownWnd) {
    TakeListSelection(DropDownList());
    NotifyTextChanged();
  }
  return 0;
}

LRESULT CGXComboBox::OnListKillFocus(HWND hNewFocus) {
  CWnd* grid = GetGridWnd();
  if (!m_pDropDownWnd || !grid) return 0;
  // The message is posted: the window that holds the focus now is where it went (an activation may have passed
  // it through the other window's frame first).
  if (const HWND now = ::GetFocus()) hNewFocus = now;
  if (hNewFocus && (hNewFocus == grid->m_hWnd || ::IsChild(grid->m_hWnd, hNewFocus))) return 0;
  // Still within the pop-up (the list itself): nothing to close.
  if (hNewFocus && (hNewFocus == m_pDropDownWnd->m_hWnd || ::IsChild(m_pDropDownWnd->m_hWnd, hNewFocus))) return 0;
  CGXScopedFlag focusLock(m_pGrid->m_bIgnoreFocus);
  // Closing may move the focus, so the grid takes it first and the window the user went to gets it
  // back at the end. That window may have been destroyed meanwhile, hence the IsWindow test.
  grid->SetFocus();
  DropDown(FALSE);
  if (hNewFocus && ::IsWindow(hNewFocus)) ::SetFocus(hNewFocus);
  return 0;
}

LRESULT CGXComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GX_LBOXEND: return OnListChoose();
    case WM_GX_LBOXCANCEL: return OnListClose(lParam != 0);
    case WM_GX_LBOXCHANGED: return OnListSelChange();
    case WM_GX_LBOXKILLFOCUS: return OnListKillFocus((HWND)wParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN) {
        // Alt+Down can also reach the edit window directly. Editing must be allowed and the cell
        // scrolled into view before the list is placed, as in ShowForDropDown.
        if (NotifyStartEditing()) {
          m_pGrid->ScrollCellInView(m_nRow, m_nCol);
          if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
          DropDown(TRUE);
        }
        return 0;
      }
      break;
    case WM_SETFOCUS:
      // Focus returning to the edit window closes an open list and keeps the cell in editing.
      // OnListClose sets the focus itself, but the list counts as closed by then, so this does not
      // repeat.
      if (IsDroppedDown()) OnListClose(TRUE);
      break;
  }
  return CGXEditControl::WindowProc(message, wParam, lParam);
}
