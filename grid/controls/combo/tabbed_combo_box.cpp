/*
 * Runs combo cells whose choices are rows of tab-separated fields, translating between the stored
 * value field and the shown display field. ReadColumns turns a style's attributes into column
 * numbers, and FindRow uses them to find a row through a shared map or a scan. SetupForCell loads
 * a cell and marks the list stale; FillListBox then rebuilds it through LayoutRows, whose tab
 * stops, header text and width serve the row painting and PlaceHeader, so filling comes first.
 * List items begin with the display field, so matching and selecting read field 0.
 */
#include "grid/controls/combo/tabbed_combo_box.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "grid/controls/combo/choice_lines.h"
#include "grid/controls/combo/grid_combo.h"
#include "grid/controls/combo/tab_rows.h"
#include "grid/controls/combo/tabbed_lbox_header.h"
#include "grid/controls/popup_lock.h"
#include "grid/engine/grid_core.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/param/param.h"
#include "grid/model/style/choice_list.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/window/window.h"

IMPLEMENT_DYNAMIC(CGXTabbedComboLBox, CGXComboListBox)

const GX_CONTROL_CLASS CGXTabbedComboBox::classCGXTabbedComboBox = {"CGXTabbedComboBox",
                                                                    &CGXComboBox::classCGXComboBox};

namespace {

constexpr int kMaxColumns = 10;
constexpr int kMaxField = 127;

// The fallback applies when the attribute is absent, not when its text is no number: strtol turns
// such a text into 0. A sort column of "x" therefore sorts by column 0, while a missing one gives
// -1 and no sorting.
int IntAttribute(const CGXStyle& style, WORD id, int absent) {
  if (!style.GetIncludeUserAttribute(id)) return absent;
  return (int)std::strtol(style.GetUserAttribute(id).GetValue(), nullptr, 10);
}

// Null stands for both a missing and an empty list. The pointer reaches into the style, so it must
// not outlive the style it came from.
const CString* ChoicesOf(const CGXStyle& style) {
  return style.GetIncludeChoicesList() && !style.GetChoicesList().IsEmpty() ? &style.GetChoicesList() : nullptr;
}

}  // namespace

// ---- the list -----------------------------------------------------------------------------------------------------

CGXTabbedComboLBox::CGXTabbedComboLBox(CGXTabbedComboBox* pOwner) : CGXComboListBox(pOwner), m_pTabbedOwner(pOwner) {}

void CGXTabbedComboLBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if ((int)dis->itemID < 0 || !m_pTabbedOwner) return;
  CGXTabbedComboBox* o = m_pTabbedOwner;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF back = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : o->m_rgbItemBack;
  const COLORREF text = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : o->m_rgbItemText;
  if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    CString item;
    GetText((int)dis->itemID, item);
    // Without all columns a row shows its display field only (the item's first field), not the row as one text.
    if (!o->m_bShowAllCols) item = CGXTabbedComboBox::Field(item, 0);
    GxTabDrawRow(dc, CRect(dis->rcItem), item, !o->m_bShowAllCols, o->m_nDisplayCol, o->m_nTabCount,
                 o->m_anTabs.data(), o->m_rgbGridLine, back, text);
  }
  if (dis->itemAction & ODA_FOCUS) dc->DrawFocusRect(&dis->rcItem);
}

void CGXTabbedComboLBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!m_pTabbedOwner || (int)mis->itemID < 0) return;
  int height = m_pTabbedOwner->m_nRowHeight;
  CString item;
  // An index not yet in the list leaves the text empty, so the height starts from the plain row
  // height.
  if ((int)mis->itemID < GetCount()) GetText((int)mis->itemID, item);
  GxTabMaxBitmapHeight(item, height, !m_pTabbedOwner->m_bShowAllCols, m_pTabbedOwner->m_nDisplayCol,
                       m_pTabbedOwner->m_nTabCount);
  mis->itemHeight = (UINT)height;
}

// ---- the cell -----------------------------------------------------------------------------------------------------

CGXTabbedComboBox::CGXTabbedComboBox(CGXGridCore* pGrid)
    : CGXComboBox(pGrid, GX_CONTROL_TABBED_COMBO, GX_CONTROL_TABBED_COMBO, GXCOMBO_NOTEXTFIT),
      m_pHeader(new CGXTabbedLBoxHeader) {
  m_bSizeToFont = FALSE;
}

CGXTabbedComboBox::~CGXTabbedComboBox() {
  // The pop-up lives as long as the control: it is not the base's to delete.
  m_pDropDownWnd = nullptr;
  if (m_pPopup) {
    CGXPopupLock lock;
    delete m_pPopup;  // with its list
  }
  delete m_pHeader;
}

const GX_CONTROL_CLASS* CGXTabbedComboBox::GetControlClass() const { return &classCGXTabbedComboBox; }

void CGXTabbedComboBox::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  CGXStyle check;
  check.SetControlId(GX_CONTROL_CHECKBOX_3D).SetHorizontalAlignment(DT_CENTER).SetVerticalAlignment(DT_VCENTER);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_KEYCOL);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_TEXTCOL);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_SHOWALLCOLS, &check);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_TITLE, &check);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_SORTCOL);
  pStylesMap->AddUserAttribute(GX_ATTR_TABLIST_CACHEID);
}

// With no attributes set, the first field is both stored and shown, all columns appear, there is
// no header, rows keep their order and no cache is used. A cache id has to be 1 or more to count.
CGXTabbedComboBox::Columns CGXTabbedComboBox::ReadColumns(const CGXStyle& style) {
  Columns c;
  c.nValue = IntAttribute(style, GX_ATTR_TABLIST_KEYCOL, 0);
  c.nDisplay = IntAttribute(style, GX_ATTR_TABLIST_TEXTCOL, 0);
  c.bShowAll = IntAttribute(style, GX_ATTR_TABLIST_SHOWALLCOLS, 1) != 0;
  c.bHeader = IntAttribute(style, GX_ATTR_TABLIST_TITLE, 0) != 0;
  c.nSort = IntAttribute(style, GX_ATTR_TABLIST_SORTCOL, -1);
  c.nCacheId = IntAttribute(style, GX_ATTR_TABLIST_CACHEID, 0);
  if (style.GetIncludeUserAttribute(GX_ATTR_TABLIST_COLWIDTHS))
    c.sWidths = style.GetUserAttribute(GX_ATTR_TABLIST_COLWIDTHS).GetValue();
  return c;
}

CString CGXTabbedComboBox::Field(LPCTSTR pszRow, int nField) {
  char buffer[kMaxField * 4 + 1];
  GxGetTabField(pszRow, nField, buffer, kMaxField);
  return CString(buffer);
}

// Leads from a row's value or display field to the whole row. The map is handed to the grid
// parameter, where later calls find it. It is built from the first caller's choices and columns,
// so cells that share a cache id must share both, or one gets the other's answers. Of the rows
// "1\tRed" and "1\tBlue" keyed by field 0, a look-up of "1" gives the second.
CMapStringToString* CGXTabbedComboBox::CacheMap(int nArray, const Columns& cols, const CGXStyle& style) {
  CGXGridParam* param = m_pGrid->GetParam();
  if (!param || cols.nCacheId < 1) return nullptr;
  if (CMapStringToString* map = param->GetTabbedComboMap(nArray, cols.nCacheId)) return map;
  auto* map = new CMapStringToString;
  map->InitHashTable(257);
  if (const CString* choices = ChoicesOf(style)) {
    const std::vector<CString> lines = GxSplitChoiceLines(*choices);
    for (size_t i = cols.bHeader ? 1 : 0; i < lines.size(); i++)
      map->SetAt(Field(lines[i], nArray == 0 ? cols.nValue : cols.nDisplay), lines[i]);  // later rows replace
  }
  param->SetTabbedComboMap(nArray, cols.nCacheId, map);
  return map;
}

// The result is a raw row of the choices, without the display field that list items may carry in
// front, so callers index it with the style's own column numbers. Map keys are whole fields, which
// is why a search by beginning scans the choices even when a cache id is given.
BOOL CGXTabbedComboBox::FindRow(const CString& sText, BOOL bDisplay, const Columns& cols, const CGXStyle& style,
                                BOOL bExact, CString& sRow) {
  sRow.Empty();
  const CString* choices = ChoicesOf(style);
  if (!choices) return FALSE;
  if (bExact && cols.nCacheId >= 1) {
    CMapStringToString* map = CacheMap(bDisplay ? 1 : 0, cols, style);
    return map && map->Lookup(sText, sRow);
  }
  return GxFindInChoiceList(sText, bDisplay ? cols.nDisplay : cols.nValue, *choices, cols.bHeader, sRow, bExact) >= 0;
}

void CGXTabbedComboBox::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXComboBox::SetupForCell(nRow, nCol);
  const CGXStyle* style = GetCachedStyle();
  if (style) {
    const Columns c = ReadColumns(*style);
    m_nValueCol = c.nValue, m_nDisplayCol = c.nDisplay, m_bShowAllCols = c.bShowAll, m_bHeaderLine = c.bHeader;
    m_nSortCol = c.nSort, m_sColWidths = c.sWidths;
  }
  // Clearing the flag before SetValue keeps it from searching the previous cell's rows, and makes
  // the next FillListBox rebuild the list even if the cache id is unchanged.
  m_bListFilled = FALSE;
  SetValue(style ? (LPCTSTR)style->GetValue() : "");
  SetModify(FALSE);
  const BOOL readOnly = m_pGrid->IsReadOnly() || (style && style->GetIncludeReadOnly() && style->GetReadOnly());
  if (m_hWnd) SendMessage(EM_SETREADONLY, readOnly);
}

BOOL CGXTabbedComboBox::ValidateValue() {
  if (IsShownInCell() && GetModify()) {
    CString value;
    if (!GetValue(value)) return FALSE;
  }
  return CGXComboBox::ValidateValue();
}

// Turns the typed display text back into the value to store. With value column 0 and display
// column 1, the text "Red" finds the row "7\tRed" and yields "7". An empty window is a valid empty
// value, while an unknown text fails and leaves sValue as it was.
BOOL CGXTabbedComboBox::GetValue(CString& sValue) {
  if (!m_bIsActive || !m_hWnd) return FALSE;
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) {
    sValue.Empty();
    return TRUE;
  }
  const CGXStyle* style = GetCachedStyle();
  CString row;
  if (!style || !FindRow(text, TRUE, ReadColumns(*style), *style, TRUE, row)) return FALSE;
  sValue = Field(row, ReadColumns(*style).nValue);
  return TRUE;
}

// The way back from GetValue: the value "7" finds the row "7\tRed" and yields "Red". A null
// pszValue means the style's own value. When no row matches, the result is an empty text and
// FALSE, not the raw value.
BOOL CGXTabbedComboBox::FormatValueText(CString& sResult, ROWCOL, ROWCOL, LPCTSTR pszValue, const CGXStyle& style) {
  sResult.Empty();
  const Columns cols = ReadColumns(style);
  const CString value = pszValue ? CString(pszValue) : style.GetValue();
  CString row;
  if (value.IsEmpty() || !FindRow(value, FALSE, cols, style, TRUE, row)) return FALSE;
  sResult = Field(row, cols.nDisplay);
  return TRUE;
}

void CGXTabbedComboBox::SetValue(LPCTSTR pszValue) {
  CGXComboBox::SetValue(pszValue);  // the window shows the display field of the value's row
  if (!m_hWnd) return;
  SetSel(0, -1);
  // The list is matched by the text now in the window; with equal display fields the first item
  // wins. No match, or an empty text, leaves found at -1, which clears the selection.
  if (m_bListFilled && m_pTabbedList && m_pTabbedList->m_hWnd) {
    CString text;
    GetWindowText(text);
    // The list's items start with their display field.
    int found = -1;
    for (int i = 0; i < m_pTabbedList->GetCount() && found < 0; i++) {
      CString item;
      m_pTabbedList->GetText(i, item);
      if (Field(item, 0) == text && !text.IsEmpty()) found = i;
    }
    m_pTabbedList->SetCurSel(found);
  }
}

// Replaces the display text by its row's value in place; on failure sText keeps what came in.
BOOL CGXTabbedComboBox::AcceptText(CString& sText, ROWCOL, ROWCOL, const CGXStyle& style) {
  if (sText.IsEmpty()) return TRUE;
  const Columns cols = ReadColumns(style);
  CString row;
  if (!FindRow(sText, TRUE, cols, style, TRUE, row)) return FALSE;
  sText = Field(row, cols.nValue);
  return TRUE;
}

// This judges text that may be unfinished, so it is enough that some display field begins with it;
// GetValue later asks for a full match.
BOOL CGXTabbedComboBox::ValidateWindowText(const CString& sText) {
  if (sText.IsEmpty() || !m_bFillWithChoiceList) return TRUE;
  const CGXStyle* style = GetCachedStyle();
  CString row;
  return style && FindRow(sText, TRUE, ReadColumns(*style), *style, FALSE, row);
}

BOOL CGXTabbedComboBox::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                                   const CGXStyle* pOldStyle) {
  const bool active = IsActiveAt(nRow, nCol);
  // Read before the base stores the style, so that the answer describes the user's edit and not
  // the state after the store.
  const BOOL modified = active && GetModify();
  int cacheId = 0;
  bool tabbed = false;
  if (pStyle) {
    for (WORD id : {GX_ATTR_TABLIST_KEYCOL, GX_ATTR_TABLIST_TEXTCOL, GX_ATTR_TABLIST_SHOWALLCOLS, GX_ATTR_TABLIST_TITLE,
                    GX_ATTR_TABLIST_COLWIDTHS, GX_ATTR_TABLIST_SORTCOL, GX_ATTR_TABLIST_CACHEID})
      tabbed |= pStyle->GetIncludeUserAttribute(id) != 0;
    cacheId = IntAttribute(*pStyle, GX_ATTR_TABLIST_CACHEID, 0);
    // A style that changes rows or columns without naming a cache id still affects the map of the
    // active cell, so the id is taken from that cell's cached style.
    if (!pStyle->GetIncludeUserAttribute(GX_ATTR_TABLIST_CACHEID) && active && GetCachedStyle())
      cacheId = IntAttribute(*GetCachedStyle(), GX_ATTR_TABLIST_CACHEID, 0);
  }
  const BOOL stored = CGXComboBox::StoreStyle(nRow, nCol, pStyle, mt, nType, pOldStyle);
  if (stored && pStyle && (mt == gxOverride || mt == gxApplyNew) && m_pGrid->IsCurrentCell(nRow, nCol)) {
    const bool choices = pStyle->GetIncludeChoicesList() != 0;
    if ((choices || tabbed) && cacheId >= 1) GxFlushTabbedComboCache(m_pGrid->GetParam(), cacheId);
    // Closing the active cell makes its next activation read the new style through SetupForCell. A
    // new value alone does not close a cell whose text the user has already changed.
    if (IsActiveAt(nRow, nCol) &&
        (choices || tabbed || pStyle->GetIncludeControlId() || (pStyle->GetIncludeValue() && !modified)))
      Deactivate();
  }
  return stored;
}

void CGXTabbedComboBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                             const CGXStyle* pStandardStyle) {
  if (m_pGrid->IsCurrentCell(nRow, nCol) && !m_pGrid->m_bPrintInProgress) {
    m_rgbItemBack = style.GetInterior().GetColor();
    m_rgbItemText = style.GetTextColor();
  }
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && !m_pGrid->m_bPrintInProgress) {
    const HFONT old = SelectStyleFont(pDC, style, pStandardStyle);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    m_nRowHeight = tm.tmHeight;
    if (old) ::SelectObject(pDC->GetSafeHdc(), old);
    CGXComboBox::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    return;
  }
  CString text;
  FormatValueText(text, nRow, nCol, nullptr, style);
  // A display field can stand for a bitmap. The picture then takes the place of the text, and
  // CGXComboBox::Draw is passed over in favour of CGXControl::Draw.
  if (HANDLE dib = GxTabFieldBitmap(text)) {
    DrawBackground(pDC, rect, style);
    CRect interior;
    GetInteriorRect(interior, nRow, nCol, &rect, &style);
    const UINT align = (style.GetIncludeHorizontalAlignment() ? style.GetHorizontalAlignment() : DT_LEFT) |
                       (style.GetIncludeVerticalAlignment() ? style.GetVerticalAlignment() : DT_TOP);
    GxDrawDIB(pDC, dib, interior, 0, align, nullptr);
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    return;
  }
  CGXComboBox::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

SIZE& CGXTabbedComboBox::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL, ROWCOL, const CGXStyle& style,
                                         const CGXStyle* pStandardStyle, BOOL) {
  size = RowsContentSize(*this, m_bFillWithChoiceList, pDC, style, pStandardStyle);
  return size;
}

// Static and given the control, so that CGXTabbedComboBoxWnd can measure with the same code. Width
// and height are maxima taken separately and may come from different rows; a header line does not
// count.
SIZE CGXTabbedComboBox::RowsContentSize(CGXControl& control, BOOL bFill, CDC* pDC, const CGXStyle& style,
                                        const CGXStyle* pStandardStyle) {
  const HFONT old = control.SelectStyleFont(pDC, style, pStandardStyle);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  SIZE content{0, tm.tmHeight + tm.tmExternalLeading + 1};
  const CString* choices = bFill ? ChoicesOf(style) : nullptr;
  if (choices) {
    const Columns cols = ReadColumns(style);
    const std::vector<CString> lines = GxSplitChoiceLines(*choices);
    for (size_t i = cols.bHeader ? 1 : 0; i < lines.size(); i++) {
      const CString field = Field(lines[i], cols.nDisplay);
      CSize extent;
      if (HANDLE dib = GxTabFieldBitmap(field)) {
        CGXDIB holder;
        // The holder borrows the handle to read its size; Detach takes it out again before the
        // holder goes out of scope. A top-down bitmap has a negative height, hence the abs.
        holder.Attach((HGLOBAL)dib);
        extent = CSize(holder.m_nWidth, std::abs((int)holder.m_nHeight));
        holder.Detach();
      } else {
        extent = pDC->GetTextExtent(field, field.GetLength());
      }
      content.cx = std::max<LONG>(content.cx, extent.cx);
      content.cy = std::max<LONG>(content.cy, extent.cy);
    }
  }
  if (old) ::SelectObject(pDC->GetSafeHdc(), old);
  return control.Grid()->AddBorders(content, content.cx, content.cy, style);
}

// ---- the drop-down ------------------------------------------------------------------------------------------------

CGXGridCombo* CGXTabbedComboBox::CreateDropDownWindow(CWnd* pGridWnd, const RECT& rect) {
  if (!m_pPopup) m_pPopup = CGXComboBox::CreateDropDownWindow(pGridWnd, rect);
  return m_pPopup;
}

CWnd* CGXTabbedComboBox::CreateListBox(CWnd* pParent, UINT nID) {
  if (!m_pTabbedList) {
    m_pTabbedList = new CGXTabbedComboLBox(this);
    CRect rect;
    pParent->GetClientRect(&rect);
    rect.DeflateRect(1, 0);
    const DWORD style = m_dwListBoxStyle ? m_dwListBoxStyle : (WS_VSCROLL | LBS_NOTIFY);
    // LBS_HASSTRINGS makes the owner-drawn list keep its texts, which GetText needs in drawing,
    // measuring and matching; variable height lets rows with bitmaps be taller.
    m_pTabbedList->Create(style | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, rect, pParent, nID);
  }
  return m_pTabbedList;
}

void CGXTabbedComboBox::DestroyDropDown(CGXGridCombo* pDropDown) {
  // The pop-up and the list live as long as the control: closing hides them.
  if (pDropDown) pDropDown->ShowWindow(SW_HIDE);
  if (m_pHeader->m_hWnd && m_pHeader->IsWindowVisible()) m_pHeader->ShowWindow(SW_HIDE);
  if (m_pTabbedList) m_pTabbedList->m_bKeyDown = m_pTabbedList->m_bMouseDown = FALSE;
}

void CGXTabbedComboBox::GetDropDownRect(CRect& rect, const CRect& rectCell) {
  CGXComboBox::GetDropDownRect(rect, rectCell);
  rect.right = rect.left + std::max(rectCell.Width(), m_nListWidth);
}

// Measures the raw lines and hands out items. With display column 1 the line "7\tRed" becomes the
// item "Red\t7\tRed"; with display column 0 the line already starts with its display field. The
// header line counts for the widths but does not go to add. Columns past the tenth are not
// measured and get no tab stop.
void CGXTabbedComboBox::LayoutRows(CDC* pDC, const CString& sChoices, const Columns& cols,
                                   const std::function<void(const CString&)>& add, CString& sHeader,
                                   std::vector<int>& anTabs, int& nListWidth) {
  int widths[kMaxColumns];
  std::fill(std::begin(widths), std::end(widths), -1);
  sHeader.Empty();
  const std::vector<CString> lines = GxSplitChoiceLines(sChoices);
  for (size_t i = 0; i < lines.size(); i++) {
    // Only the columns a line has are measured: widths stay -1 for columns no line reaches.
    int measured[kMaxColumns];
    std::fill(std::begin(measured), std::end(measured), -1);
    const int tabs = (int)std::count(lines[i].GetString(), lines[i].GetString() + lines[i].GetLength(), '\t');
    const int fields = std::min(kMaxColumns, tabs + 1);
    GxTabMeasureColumns(pDC, lines[i], fields, measured);
    for (int c = 0; c < fields; c++) widths[c] = std::max(widths[c], measured[c]);
    const CString item = cols.nDisplay > 0 ? Field(lines[i], cols.nDisplay) + "\t" + lines[i] : lines[i];
    if (i == 0 && cols.bHeader) sHeader = item;
    else add(item);
  }
  // Widths: a number of the widths text at its position, else 0 for a hidden column, else the measured width + 4.
  std::vector<int> final;
  // The position in the widths text advances with the columns. With all columns shown, measured
  // widths of 20, 35 and 15 and the text "30;0", the first two become 30 and 0 and the third falls
  // back to 15 + 4 = 19. A number in the text wins over hiding. Separators are skipped after a
  // number, so a text that starts with one supplies no widths.
  LPCTSTR p = cols.sWidths;
  for (int c = 0; c < kMaxColumns && widths[c] != -1; c++) {
    int width;
    if (p && std::isdigit((unsigned char)*p)) {
      width = 0;
      while (std::isdigit((unsigned char)*p)) width = width * 10 + (*p++ - '0');
      while (*p && !std::isdigit((unsigned char)*p)) p++;
    } else if (!cols.bShowAll && c != cols.nDisplay) {
      width = 0;
    } else {
      width = widths[c] + 4;
    }
    final.push_back(width);
  }
  anTabs.clear();
  nListWidth = 0;
  // A tab stop is the right edge of a column, and the last column has none. Widths 30, 0 and 19
  // give the stops 30 and 30 and a list width of 49, to which the scroll bar's width is added.
  for (size_t c = 0; c < final.size(); c++) {
    nListWidth += final[c];
    if (c + 1 < final.size()) anTabs.push_back(nListWidth);
  }
  nListWidth += ::GetSystemMetrics(SM_CXVSCROLL);
}

void CGXTabbedComboBox::FillListBox(CWnd* pList) {
  if (!m_bFillWithChoiceList) return;
  const CGXStyle style = m_pGrid->GetCellStyle(m_nRow, m_nCol);
  const Columns cols = ReadColumns(style);
  CGXGridParam* param = m_pGrid->GetParam();
  const int changes = param ? param->GetTabbedComboChangeCount() : 0;
  // Rows are kept if the display map for this cache id still exists, the list was last filled
  // under the same id and the change count has not moved. Without a cache id nothing here would
  // tell that the choices changed, so the list is filled again on each call.
  const bool current = param && cols.nCacheId >= 1 && param->GetTabbedComboMap(1, cols.nCacheId) &&
                       cols.nCacheId == m_nFilledCacheId && changes == m_nFilledChanges;
  if (m_bListFilled && current) return;
  m_nFilledCacheId = cols.nCacheId;
  m_nFilledChanges = changes;
  m_nValueCol = cols.nValue, m_nDisplayCol = cols.nDisplay, m_bShowAllCols = cols.bShowAll;
  m_bHeaderLine = cols.bHeader, m_nSortCol = cols.nSort, m_sColWidths = cols.sWidths;

  pList->SendMessage(LB_RESETCONTENT);
  // Sorting works on a copy, so the order in the cell's style stays as it is.
  CString choices = ChoicesOf(style) ? *ChoicesOf(style) : CString();
  if (cols.nSort >= 0) GxSortChoiceList(choices, cols.nSort, cols.bHeader);
  {
    CClientDC dc(GetGridWnd());
    const HFONT old = SelectStyleFont(&dc, style, nullptr);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // Set before the rows go in, because a list with variable row heights asks MeasureItem as each
    // row is added.
    m_nRowHeight = tm.tmHeight;
    LayoutRows(&dc, choices, cols, [&](const CString& item) { pList->SendMessage(LB_ADDSTRING, 0, (LPARAM)(LPCTSTR)item); },
               m_pHeader->m_sText, m_anTabs, m_nListWidth);
    if (old) ::SelectObject(dc.GetSafeHdc(), old);
  }
  m_nTabCount = (int)m_anTabs.size();
  m_bListFilled = TRUE;

  CString text;
  if (IsShownInCell() && m_hWnd) GetWindowText(text);
  else FormatValueText(text, m_nRow, m_nCol, nullptr, style);
  for (int i = 0; i < (int)pList->SendMessage(LB_GETCOUNT) && !text.IsEmpty(); i++) {
    CString item;
    static_cast<CListBox*>(pList)->GetText(i, item);
    if (Field(item, 0) == text) {
      pList->SendMessage(LB_SETCURSEL, i);
      break;
    }
  }
}

void CGXTabbedComboBox::DropDown(BOOL bShow) {
  // FillListBox returns at once when the control does not fill from choices, so rows left by an
  // earlier cell are cleared here.
  if (bShow && m_pTabbedList && !m_bListFilled) m_pTabbedList->SendMessage(LB_RESETCONTENT);
  CGXComboBox::DropDown(bShow);
  if (bShow && m_pDropDownWnd && m_bHeaderLine) PlaceHeader();
}

void CGXTabbedComboBox::PlaceHeader() {
  if (!m_pHeader->m_hWnd && !m_pHeader->Create()) return;
  m_pHeader->m_bColumns = m_bShowAllCols;
  m_pHeader->m_nMarkedColumn = m_nDisplayCol;
  m_pHeader->m_nTabCount = m_nTabCount;
  // The header gets a raw pointer into the vector, which the next LayoutRows call rebuilds; it is
  // set afresh whenever the header is placed.
  m_pHeader->m_pTabs = m_anTabs.data();
  m_pHeader->m_pFont = m_pListFont;
  int height = m_nRowHeight;
  GxTabMaxBitmapHeight(m_pHeader->m_sText, height, !m_bShowAllCols, m_nDisplayCol, m_nTabCount);
  height += 4;
  CRect list;
  m_pDropDownWnd->GetWindowRect(&list);
  RECT work = platform::GetWorkArea();
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (CWnd* grid = GetGridWnd())
    if (::GetMonitorInfo(::MonitorFromWindow(grid->m_hWnd, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  // With a list top of 100 and a header height of 20, the header covers 80 to 100. If the work
  // area starts at 90, the header takes 100 to 120 instead and the list moves to 120.
  CRect header(list.left, list.top - height, list.right, list.top);
  if (header.top < work.top) {
    // No room above: the header takes the list's top and the list moves down.
    header.OffsetRect(0, height);
    m_pDropDownWnd->SetWindowPos(nullptr, list.left, list.top + height, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The header is a pop-up over the screen, beside the list's pop-up.
  m_pHeader->ModifyStyle(WS_CHILD, WS_POPUP);
  ::SetWindowPos(m_pHeader->m_hWnd, HWND_TOPMOST, header.left, header.top, header.Width(), header.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
  m_pHeader->Invalidate();
  m_pHeader->UpdateWindow();
}

// Puts the chosen display text in the window and marks it as an edit; the value is not worked out
// here, as GetValue derives it from the text later. Without a selection the cell is left alone.
void CGXTabbedComboBox::TakeListSelection(CWnd* pList) {
  const int sel = pList ? (int)pList->SendMessage(LB_GETCURSEL) : -1;
  if (sel < 0) return;
  CString item;
  static_cast<CListBox*>(pList)->GetText(sel, item);
  ShowInCell(TRUE);
  SetWindowText(Field(item, 0));
  SetSel(0, -1);
  SetModify(TRUE);
  if (m_bDisplayOnly) Refresh();
  else Invalidate();
}

void CGXTabbedComboBox::AutoComplete() {
  if (!m_bAutoComplete || !m_bFillWithChoiceList || !IsShownInCell() || IsReadOnly() || !m_hWnd) return;
  const CGXStyle* style = GetCachedStyle();
  if (!style) return;
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  const Columns cols = ReadColumns(*style);
  CString row;
  // An exact match is tried first, so that "Red" typed in full is not extended to a "Redwood"
  // listed earlier. For "Re" the text becomes "Red" with the "d" selected, ready to be overwritten
  // by the next character.
  if (!FindRow(text, TRUE, cols, *style, TRUE, row) && !FindRow(text, TRUE, cols, *style, FALSE, row)) return;
  const int typed = text.GetLength();
  SetValueToGrid(Field(row, cols.nDisplay));
  SetSel(typed, -1);
}

BOOL CGXTabbedComboBox::OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags) {
  const BOOL taken = CGXComboBox::OnCharText(sText, nRepCnt, nFlags);
  if (taken) AutoComplete();
  return taken;
}

LRESULT CGXTabbedComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Control characters and 127 go straight to the base: completing after a backspace would put
  // back what was just deleted. With "Re" typed and "d" selected, an "x" first removes the "d" and
  // then gives "Rex", which stays as it is if no row begins that way.
  if (message == WM_CHAR && wParam >= 32 && wParam != 127 && IsShownInCell() && m_bAutoComplete) {
    // A typed character replaces the completion that was offered.
    SendMessage(EM_REPLACESEL, FALSE, (LPARAM)"");
    const LRESULT result = CGXComboBox::WindowProc(message, wParam, lParam);
    AutoComplete();
    return result;
  }
  return CGXComboBox::WindowProc(message, wParam, lParam);
}
