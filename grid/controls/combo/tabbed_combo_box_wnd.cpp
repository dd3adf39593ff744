/*
 * Runs tabbed combo cells on a real Windows combo box, whose edit field is subclassed and whose
 * list is moved and widened as it paints. FillWindowList copies the style's columns into members
 * and adds the rows through CGXTabbedComboBox::LayoutRows; SetValue, GetValue, the drawing of rows
 * and PlaceList work from those members, so it has to run before them. FormatValueText and
 * AcceptText read the passed style instead. OnCtlColor calls PlaceList when the open list asks for
 * its colours, and the header window is hidden again when the list closes.
 */
#include "grid/controls/combo/tabbed_combo_box_wnd.h"

#include <algorithm>
#include <cstring>

#include "grid/controls/combo/combo_box_buttons.h"
#include "grid/controls/combo/tab_rows.h"
#include "grid/controls/combo/tabbed_combo_box.h"
#include "grid/controls/combo/tabbed_lbox_header.h"
#include "grid/engine/grid_core.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/choice_list.h"
#include "grid/model/style/styles_map.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/window/window.h"

const GX_CONTROL_CLASS CGXTabbedComboBoxWnd::classCGXTabbedComboBoxWnd = {"CGXTabbedComboBoxWnd",
                                                                          &CGXComboBoxWnd::classCGXComboBoxWnd};

namespace {

constexpr UINT kCtlColorEdit = 1;
constexpr UINT kCtlColorListBox = 2;
constexpr int kMaxCut = 255;

// Keeps the colour handler from running inside itself (moving the list repaints it, which asks again).
bool g_bInCtlColor = false;

const CString* ChoicesOf(const CGXStyle& style) {
  return style.GetIncludeChoicesList() && !style.GetChoicesList().IsEmpty() ? &style.GetChoicesList() : nullptr;
}

CString Field(LPCTSTR row, int field) { return CGXTabbedComboBox::Field(row, field); }

RECT WorkAreaOf(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (hwnd && ::GetMonitorInfo(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  return platform::GetWorkArea();
}

}  // namespace

// ---- the edit field -----------------------------------------------------------------------------------------------

LRESULT CGXTabbedCBEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* combo = static_cast<CGXTabbedComboBoxWnd*>(m_pCombo);
  if (message == WM_SETTEXT && lParam) {
    // Only the first field shows: the items carry the display field in front of the whole row.
    const char* text = (const char*)lParam;
    // The search for the tab ends at the terminator or after 255 characters, whichever comes
    // first. An item "Red\t7\tRed" is set as "Red"; a text without a tab in that range is set
    // whole.
    const size_t look = strnlen(text, kMaxCut);
    if (const void* tab = std::memchr(text, '\t', look)) {
      const CString cut(text, (int)((const char*)tab - text));
      return CGXComboEditPart::WindowProc(message, wParam, (LPARAM)(LPCTSTR)cut);
    }
  }
  if (message == WM_CHAR && combo && !combo->IsReadOnly()) {
    // Text and selection are saved before the character goes in, so that a rejected one can be
    // undone.
    CString before;
    GetWindowText(before);
    const DWORD sel = GetSel();
    const LRESULT result = CGXComboEditPart::WindowProc(message, wParam, lParam);
    // Backspace and other control characters have done their work by now; completing after them
    // would restore deleted text.
    if (wParam < 32 || wParam == 127) return result;
    CString typed;
    GetWindowText(typed);
    // Items begin with the display field, so a search by beginning works on them directly. With
    // the item "Red\t7\tRed", typing "e" after "R" fills in "Red" and selects the "d", which the
    // next character replaces. If no item begins with "Rx", typing "x" after "R" puts "R" back.
    const int at = combo->FindString(-1, typed);
    if (at < 0) {
      // Only characters that continue some item are taken.
      SetWindowText(before);
      SetSel(LOWORD(sel), HIWORD(sel));
      return result;
    }
    CString item;
    combo->GetLBText(at, item);
    SetWindowText(Field(item, 0));
    SetSel(typed.GetLength(), -1);
    return result;
  }
  return CGXComboEditPart::WindowProc(message, wParam, lParam);
}

// ---- construction -------------------------------------------------------------------------------------------------

CGXTabbedComboBoxWnd::CGXTabbedComboBoxWnd(CGXGridCore* pGrid)
    : CGXComboBoxWnd(pGrid), m_pHeader(new CGXTabbedLBoxHeader) {
  m_bDropDownOnClick = FALSE;
}

CGXTabbedComboBoxWnd::~CGXTabbedComboBoxWnd() {
  if (m_pEditWnd) {
    // The edit window must stop calling this object before it is deleted. m_pEditPart is then
    // pointed back at the member, so that the base's destructor does not find a dangling pointer.
    if (m_pEditWnd->m_hWnd) m_pEditWnd->UnsubclassWindow();
    m_pEditPart = &m_wndEditPart;
    delete m_pEditWnd;
  }
  if (m_pHeader->m_hWnd) m_pHeader->DestroyWindow();
  delete m_pHeader;
}

const GX_CONTROL_CLASS* CGXTabbedComboBoxWnd::GetControlClass() const { return &classCGXTabbedComboBoxWnd; }

// The cache id is not registered, since the look-ups of this control scan the choices or the
// window's list and do not use it.
void CGXTabbedComboBoxWnd::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  CGXStyle check;
  check.SetControlId(GX_CONTROL_CHECKBOX_3D).SetHorizontalAlignment(DT_CENTER).SetVerticalAlignment(DT_VCENTER);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_KEYCOL);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_TEXTCOL);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_SHOWALLCOLS, &check);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_TITLE, &check);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_SORTCOL);
}

BOOL CGXTabbedComboBoxWnd::CreateControl(DWORD nType, UINT nID) {
  m_nID = nID;
  m_pButton = new CGXComboBoxWndButton(this);
  AddChild(m_pButton);
  // CBS_HASSTRINGS makes the owner-drawn combo keep its texts, which GetLBText and FindString
  // need.
  const DWORD style = nType | WS_VSCROLL | CBS_NOINTEGRALHEIGHT | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE | CBS_DROPDOWN;
  if (!CreateEx(0, "COMBOBOX", nullptr, style | WS_CHILD, CRect(0, 0, 0, 0), GetGridWnd(), nID)) return FALSE;
  // A combo of the drop-down list type has no edit child; m_pEditWnd then stays null, which is why
  // its users test it.
  if (HWND edit = ::GetWindow(m_hWnd, GW_CHILD)) {
    m_pEditWnd = new CGXTabbedCBEditWnd;
    m_pEditWnd->m_pCombo = this;
    m_pEditWnd->SubclassWindow(edit);
    m_pEditPart = m_pEditWnd;
  }
  // Owner-drawn, yet its items are texts: find and replace take part.
  m_bPlainItems = TRUE;
  return TRUE;
}

// ---- activation and the list --------------------------------------------------------------------------------------

void CGXTabbedComboBoxWnd::SetReadOnlyState(BOOL bReadOnly) {
  if (!m_hWnd) return;
  // Disabling the combo blocks its list, while the edit field stays enabled and merely refuses
  // changes, so its text can still be selected. The edit field comes second because disabling the
  // combo disables it too.
  EnableWindow(!bReadOnly);
  if (m_pEditWnd && m_pEditWnd->m_hWnd) {
    m_pEditWnd->EnableWindow(TRUE);
    m_pEditWnd->SendMessage(EM_SETREADONLY, bReadOnly);
  }
}

void CGXTabbedComboBoxWnd::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  // The read-only state is lifted while the base loads the cell and then set from the grid and the
  // cell's style, so nothing carries over from the previous cell.
  SetReadOnlyState(FALSE);
  CGXComboBoxWnd::SetupForCell(nRow, nCol);
  const CGXStyle* style = GetCachedStyle();
  SetReadOnlyState(m_pGrid->IsReadOnly() || (style && style->GetIncludeReadOnly() && style->GetReadOnly()));
}

void CGXTabbedComboBoxWnd::FillWindowList(const CGXStyle* pStyle) {
  if (!pStyle) return;
  const CGXTabbedComboBox::Columns cols = CGXTabbedComboBox::ReadColumns(*pStyle);
  // The members are updated even when the control does not fill from choices, because GetValue,
  // SetValue and ValidateWindowText depend on them.
  m_nValueCol = cols.nValue, m_nDisplayCol = cols.nDisplay, m_bShowAllCols = cols.bShowAll;
  m_bHeaderLine = cols.bHeader, m_nSortCol = cols.nSort, m_sColWidths = cols.sWidths;
  if (!m_bFillWithChoiceList) return;
  // Items are measured as they are added, from the text kept here; the tab stops are not known before the end.
  m_bMeasureSuspended = FALSE;
  ResetContent();
  m_sItemAdding.Empty();
  CString choices = ChoicesOf(*pStyle) ? *ChoicesOf(*pStyle) : CString();
  if (cols.nSort >= 0) GxSortChoiceList(choices, cols.nSort, cols.bHeader);
  CClientDC dc(GetGridWnd());
  const HFONT old = SelectStyleFont(&dc, *pStyle, nullptr);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // Needed before the first AddString, which makes the combo ask MeasureItem for the new row's
  // height.
  m_nLineHeight = tm.tmHeight;
  CGXTabbedComboBox::LayoutRows(
      &dc, choices, cols,
      [&](const CString& item) {
        m_sItemAdding = item;
        AddString(item);
      },
      m_pHeader->m_sText, m_anTabs, m_nListWidth);
  if (old) ::SelectObject(dc.GetSafeHdc(), old);
  m_sItemAdding.Empty();
  m_nTabCount = (int)m_anTabs.size();
  m_bMeasureSuspended = FALSE;
}

void CGXTabbedComboBoxWnd::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An itemID of -1 means no item. Drawing for an inactive cell goes on regardless, because it
  // takes its text from m_pInactiveText and not from the list.
  if ((int)dis->itemID < 0 && !m_pInactiveText) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (m_pInactiveText) {
    // A cell that is not being edited shows its display field in the cell's own colours.
    GxTabDrawRow(dc, CRect(dis->rcItem), *m_pInactiveText, TRUE, 0, 0, nullptr, m_rgbGridLine, m_rgbItemBack,
                 m_rgbItemText);
    return;
  }
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF back = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : m_rgbItemBack;
  const COLORREF text = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : m_rgbItemText;
  if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    CString item;
    if ((int)dis->itemID < GetCount()) GetLBText((int)dis->itemID, item);
    // In single-field mode only the first field (the display field) is drawn, not the row as one text.
    const BOOL single = !m_bShowAllCols || (dis->itemState & ODS_COMBOBOXEDIT);
    // The selection field of the combo, marked ODS_COMBOBOXEDIT, shows one field whatever the
    // column setting.
    if (single) item = Field(item, 0);
    GxTabDrawRow(dc, CRect(dis->rcItem), item, single, m_nDisplayCol, m_nTabCount, m_anTabs.data(), m_rgbGridLine,
                 back, text);
  }
  if (dis->itemAction & ODA_FOCUS) dc->DrawFocusRect(&dis->rcItem);
}

void CGXTabbedComboBoxWnd::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (m_bMeasureSuspended || (int)mis->itemID < 0) return;
  CString item;
  // A row being added may not be counted yet, so its text comes from m_sItemAdding, which
  // FillWindowList sets just before AddString.
  if ((int)mis->itemID < GetCount()) GetLBText((int)mis->itemID, item);
  else item = m_sItemAdding;
  int height = m_nLineHeight > 0 ? m_nLineHeight : (int)mis->itemHeight;
  GxTabMaxBitmapHeight(item, height, !m_bShowAllCols, m_nDisplayCol, m_nTabCount);
  mis->itemHeight = (UINT)height;
}

// ---- values -------------------------------------------------------------------------------------------------------

void CGXTabbedComboBoxWnd::GetCurrentText(CString& sText) {
  sText.Empty();
  if (!m_bIsActive || !m_hWnd) return;
  if (!IsDropDownList()) {
    sText = WindowValueText();
    return;
  }
  const int sel = GetCurSel();
  if (sel < 0) return;
  CString item;
  GetLBText(sel, item);
  sText = Field(item, 0);
}

// The list must be filled, since the value is read from its items. With value column 0 and display
// column 1 the row "7\tRed" is kept as "Red\t7\tRed", so the value sits in field 0 + 1. A text
// that begins no item fails and leaves sValue unchanged.
BOOL CGXTabbedComboBoxWnd::GetValue(CString& sValue) {
  if (!m_bIsActive || !m_hWnd) return FALSE;
  const CString text = WindowValueText();
  if (text.IsEmpty()) {
    sValue.Empty();
    return TRUE;
  }
  const int at = FindString(-1, text);
  if (at < 0) return FALSE;
  CString item;
  GetLBText(at, item);
  // With a display column above 0 the items carry the display field in front of the row.
  sValue = Field(item, m_nValueCol + (m_nDisplayCol > 0 ? 1 : 0));
  return TRUE;
}

void CGXTabbedComboBoxWnd::SetValue(LPCTSTR pszValue) {
  if (!m_hWnd) return;
  const CGXStyle* style = GetCachedStyle();
  const CString* choices = style ? ChoicesOf(*style) : nullptr;
  int at = -1;
  // A null or empty value, or one without a row, keeps the index at -1, which clears the combo's
  // selection. Sorting by the members that FillWindowList recorded keeps the copy in step with the
  // list.
  if (choices && pszValue && *pszValue) {
    // The list holds the rows in the sorted order: the row's index in a copy sorted alike is its list index.
    CString sorted = *choices;
    if (m_nSortCol >= 0) GxSortChoiceList(sorted, m_nSortCol, m_bHeaderLine);
    CString line;
    at = GxFindInChoiceList(pszValue, m_nValueCol, sorted, m_bHeaderLine, line, TRUE);
  }
  SetCurSel(at);
}

// Works from the passed style and not from the members, because Draw calls it for cells other than
// the active one. With value column 0 and display column 1, "7" finds "7\tRed" and gives "Red"; no
// match gives an empty text and FALSE.
BOOL CGXTabbedComboBoxWnd::FormatValueText(CString& sResult, ROWCOL, ROWCOL, LPCTSTR pszValue,
                                           const CGXStyle& style) {
  sResult.Empty();
  const CString* choices = ChoicesOf(style);
  if (!choices) return FALSE;
  const CGXTabbedComboBox::Columns cols = CGXTabbedComboBox::ReadColumns(style);
  const CString value = pszValue ? CString(pszValue) : style.GetValue();
  CString line;
  if (value.IsEmpty() || GxFindInChoiceList(value, cols.nValue, *choices, cols.bHeader, line, TRUE) < 0) return FALSE;
  sResult = Field(line, cols.nDisplay);
  return TRUE;
}

// The reverse of FormatValueText, done in place: "Red" becomes "7". A text that matches no display
// field in full is refused and left as it was.
BOOL CGXTabbedComboBoxWnd::AcceptText(CString& sText, ROWCOL, ROWCOL, const CGXStyle& style) {
  if (sText.IsEmpty()) return TRUE;
  const CString* choices = ChoicesOf(style);
  if (!choices) return FALSE;
  const CGXTabbedComboBox::Columns cols = CGXTabbedComboBox::ReadColumns(style);
  CString line;
  if (GxFindInChoiceList(sText, cols.nDisplay, *choices, cols.bHeader, line, TRUE) < 0) return FALSE;
  sText = Field(line, cols.nValue);
  return TRUE;
}

BOOL CGXTabbedComboBoxWnd::ValidateWindowText(const CString& sText) {
  if (sText.IsEmpty() || !m_bFillWithChoiceList) return TRUE;
  const CGXStyle* style = GetCachedStyle();
  const CString* choices = style ? ChoicesOf(*style) : nullptr;
  CString line;
  // The search is by beginning, so a display field that is only partly typed passes.
  return choices && GxFindInChoiceList(sText, m_nDisplayCol, *choices, m_bHeaderLine, line, FALSE) >= 0;
}

BOOL CGXTabbedComboBoxWnd::ValidateValue() {
  if (IsShownInCell() && GetModify()) {
    CString value;
    if (!GetValue(value)) return FALSE;
  }
  return CGXComboBoxWnd::ValidateValue();
}

BOOL CGXTabbedComboBoxWnd::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                                      const CGXStyle* pOldStyle) {
  const BOOL modified = IsActiveAt(nRow, nCol) && GetModify();
  const BOOL stored = CGXComboBoxWnd::StoreStyle(nRow, nCol, pStyle, mt, nType, pOldStyle);
  if (!stored || !pStyle || !(mt == gxOverride || mt == gxApplyNew) || !m_pGrid->IsCurrentCell(nRow, nCol) ||
      !IsActiveAt(nRow, nCol))
    return stored;
  // A change of choices, control or columns ends the editing even when the user has typed; a new
  // value alone does so only if the text is unmodified.
  bool tabbed = false;
  for (WORD id : {GX_ATTR_TABLIST_KEYCOL, GX_ATTR_TABLIST_TEXTCOL, GX_ATTR_TABLIST_SHOWALLCOLS, GX_ATTR_TABLIST_TITLE,
                  GX_ATTR_TABLIST_COLWIDTHS, GX_ATTR_TABLIST_SORTCOL})
    tabbed |= pStyle->GetIncludeUserAttribute(id) != 0;
  // The next activation reads the new style.
  if (pStyle->GetIncludeChoicesList() || pStyle->GetIncludeControlId() || tabbed ||
      (pStyle->GetIncludeValue() && !modified))
    Deactivate();
  return stored;
}

SIZE& CGXTabbedComboBoxWnd::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL, ROWCOL, const CGXStyle& style,
                                            const CGXStyle* pStandardStyle, BOOL) {
  size = CGXTabbedComboBox::RowsContentSize(*this, m_bFillWithChoiceList, pDC, style, pStandardStyle);
  return size;
}

// ---- drawing and placing ------------------------------------------------------------------------------------------

void CGXTabbedComboBoxWnd::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                const CGXStyle* pStandardStyle) {
  const bool live = IsActiveAt(nRow, nCol) && IsShownInCell() && m_hWnd && !m_pGrid->m_bPrintInProgress;
  if (!live) {
    // DrawItem takes the text and colours of an inactive cell from members, which are lent for
    // this one base call. The pointer leads to a local and must be null again before returning,
    // and the colours are put back because the live list uses them.
    CString text;
    FormatValueText(text, nRow, nCol, nullptr, style);
    const COLORREF back = m_rgbItemBack, fore = m_rgbItemText;
    m_rgbItemBack = style.GetInterior().GetColor();
    m_rgbItemText = style.GetTextColor();
    m_pInactiveText = &text;
    CGXComboBoxWnd::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    m_pInactiveText = nullptr;
    m_rgbItemBack = back, m_rgbItemText = fore;
    return;
  }
  if (m_bSkipPlacing) {
    // A click posted to the window is on its way: placing again now would move the window under it.
    m_bSkipPlacing = FALSE;
    return;
  }
  m_rgbItemBack = style.GetInterior().GetColor();
  m_rgbItemText = style.GetTextColor();
  CGXComboBoxWnd::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
  m_rgbBackground = m_rgbItemBack;
  for (int i = 0; i < GetCount(); i++) SetItemHeight(i, (UINT)m_nLineHeight);
  SetReadOnlyState(m_pGrid->IsReadOnly() || (style.GetIncludeReadOnly() && style.GetReadOnly()));
  Invalidate(FALSE);
  UpdateWindow();
}

// The window starts one pixel further up or left when the grid draws horizontal or vertical lines:
// a cell with left 10 and top 20 gives 9 and 19 with both. Right and bottom stay.
void CGXTabbedComboBoxWnd::AdjustWindowRect(CRect& rectOut, const CRect& rect) {
  rectOut = rect;
  CGXGridParam* param = m_pGrid->GetParam();
  CGXProperties* props = param ? param->GetProperties() : nullptr;
  if (props && props->m_bHorizontalLines) rectOut.top -= 1;
  if (props && props->m_bVerticalLines) rectOut.left -= 1;
}

// Room is made for at most eight rows. Three rows of 16 give (16 + 2) * 3 + 3 = 57, twenty give
// (16 + 2) * 8 + 3 = 147.
int CGXTabbedComboBoxWnd::DroppedListHeight(int nLineHeight, int nItems) {
  return (nLineHeight + 2) * std::min(nItems, 8) + 3;
}

BOOL CGXTabbedComboBoxWnd::IsPlacedAt(const CRect& rect) {
  if (!m_hWnd || !IsWindowVisible()) return FALSE;
  // Placing hides the window, which would close an open list.
  if (GetDroppedState()) return TRUE;
  // The window's rectangle (with its list's room) in the grid window's coordinates, as the new one is.
  CRect current;
  GetDroppedControlRect(&current);
  if (CWnd* grid = GetGridWnd()) grid->ScreenToClient(&current);
  return current == rect;
}

// The header is a pop-up of its own and does not vanish with the combo, so the paths that close or
// hide the combo call this.
void CGXTabbedComboBoxWnd::HideHeader() {
  if (m_pHeader->m_hWnd && m_pHeader->IsWindowVisible()) m_pHeader->ShowWindow(SW_HIDE);
}

void CGXTabbedComboBoxWnd::HideCaretAndFocus() {
  HideHeader();
  CGXComboBoxWnd::HideCaretAndFocus();
}

// The open list asks for its colours before it paints, which serves as the moment to place it and
// its header. If the edit field asks while the list is closed, a header still showing is hidden.
// The brush returned is null in each case, so no colour is chosen here.
HBRUSH CGXTabbedComboBoxWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT nCtlColor) {
  if (g_bInCtlColor || !m_hWnd || !IsShownInCell()) return nullptr;
  g_bInCtlColor = true;
  if (nCtlColor == kCtlColorEdit && !GetDroppedState()) HideHeader();
  if (nCtlColor == kCtlColorListBox && pWnd && pWnd->m_hWnd) {
    char name[32] = {};
    ::GetClassName(pWnd->m_hWnd, name, sizeof name);
    // ComboLBox is the window class Windows gives the drop-down list of a combo box, so other list
    // boxes are not moved.
    if (std::strcmp(name, "ComboLBox") == 0) PlaceList(pWnd);
  }
  g_bInCtlColor = false;
  return nullptr;
}

void CGXTabbedComboBoxWnd::PlaceList(CWnd* pList) {
  CRect list, combo;
  pList->GetWindowRect(&list);
  GetWindowRect(&combo);
  const RECT work = WorkAreaOf(m_hWnd);
  list.right = list.left + std::max(combo.Width(), m_nListWidth);
  // A list from 1000 to 1300 on a work area ending at 1280 is shifted left by 20, to 980 to 1280,
  // before anything is cut.
  if (list.right > work.right) list.OffsetRect(work.right - list.right, 0);
  // While the header is visible, later repaints of the list leave it where it is.
  if (m_bHeaderLine && !(m_pHeader->m_hWnd && m_pHeader->IsWindowVisible())) {
    int height = m_nLineHeight;
    GxTabMaxBitmapHeight(m_pHeader->m_sText, height, !m_bShowAllCols, m_nDisplayCol, m_nTabCount);
    height += 4;
    if (m_pHeader->m_hWnd || m_pHeader->Create()) {
      m_pHeader->m_bColumns = m_bShowAllCols;
      m_pHeader->m_nMarkedColumn = m_nDisplayCol;
      m_pHeader->m_nTabCount = m_nTabCount;
      m_pHeader->m_pTabs = m_anTabs.data();
      m_pHeader->m_pFont = &m_font;
      CRect header(list.left, list.top - height, list.right, list.top);
      if (list.bottom > work.bottom) {
        // No room below: the header takes the list's top and the list moves down by the header's height.
        header = CRect(list.left, list.top, list.right, list.top + height);
        list.OffsetRect(0, height);
      }
      m_pHeader->ModifyStyle(WS_CHILD, WS_POPUP);
      ::SetWindowPos(m_pHeader->m_hWnd, HWND_TOPMOST, header.left, header.top, header.Width(), header.Height(),
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
  }
  // What still runs past the work area is cut. Moving the list makes it paint and ask for colours
  // again, so an unchanged rectangle is not moved a second time. OnCommand empties the remembered
  // rectangle when the list opens or closes, so that the next opening is placed anew.
  list.IntersectRect(list, CRect(work));
  if (list != m_rectLastList) {
    m_rectLastList = list;
    pList->MoveWindow(list, TRUE);
    if (m_pHeader->m_hWnd && m_pHeader->IsWindowVisible()) {
      m_pHeader->Invalidate();
      m_pHeader->UpdateWindow();
    }
  }
}

// ---- clicks, keys, notifications ----------------------------------------------------------------------------------

BOOL CGXTabbedComboBoxWnd::OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra) {
  const BOOL base = CGXStatic::OnLButtonUp(nFlags, x, y, nExtra);
  if (nExtra & 2) return base;
  // With m_bDropDownOnClick off, as the constructor leaves it, the click is taken without opening
  // the list; the button's own click comes through OnChildButtonClicked.
  if (m_bDropDownOnClick) OpenListAtButton();
  return TRUE;
}

void CGXTabbedComboBoxWnd::OnChildButtonClicked(CGXChild* pChild) {
  if (m_bDropDownOnClick) {
    CGXComboBoxWnd::OnChildButtonClicked(pChild);
    return;
  }
  // Taken before the cell is switched to its window and repainted, as the click posted below is
  // aimed at this rectangle.
  const CRect button = ButtonRect();
  if (!IsShownInCell()) {
    if (!NotifyStartEditing()) return;
    ShowInCell(TRUE);
    Refresh();
    if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
  }
  if (m_hWnd && !GetDroppedState()) {
    // Set before the forced paint, so that Draw leaves the window in place while the posted click
    // is pending.
    m_bSkipPlacing = TRUE;
    if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
    PostButtonClick(button);
  }
  CGXStatic::OnChildButtonClicked(pChild);
}

BOOL CGXTabbedComboBoxWnd::ProcessWindowKey(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != VK_ESCAPE || (::GetKeyState(VK_CONTROL) & 0x8000))
    return CGXComboBoxWnd::ProcessWindowKey(nChar, nRepCnt, nFlags);
  if (GetDroppedState()) ShowDropDown(FALSE);
  if (!NotifyCancelRequest()) return CGXComboBoxWnd::ProcessWindowKey(nChar, nRepCnt, nFlags);
  // Throw the edit away and give the focus back to the grid.
  SetupForCell(m_nRow, m_nCol);
  Refresh();
  NotifyEditingCancelled();
  // Held until the function returns, so that the focus change made here runs under the grid's
  // ignore-focus flag.
  CGXScopedFlag lock(m_pGrid->m_bIgnoreFocus);
  if (CWnd* grid = GetGridWnd()) grid->SetFocus();
  return TRUE;
}

BOOL CGXTabbedComboBoxWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_hWnd && (HWND)lParam == m_hWnd && IsShownInCell()) {
    const UINT code = HIWORD(wParam);
    if (code == CBN_DROPDOWN || code == CBN_CLOSEUP) m_rectLastList.SetRectEmpty();
    if (code == CBN_CLOSEUP) HideHeader();
  }
  return CGXComboBoxWnd::OnCommand(wParam, lParam);
}

LRESULT CGXTabbedComboBoxWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_SHOWWINDOW with a zero wParam says the combo is being hidden; the separate header window
  // has to follow.
  if (message == WM_SHOWWINDOW && !wParam) HideHeader();
  return CGXComboBoxWnd::WindowProc(message, wParam, lParam);
}
