// The list engine's colours, measuring, row geometry and painting.
#include <algorithm>
#include <cstring>

#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "toolkit/controls/list/list_core.h"

namespace {

// One set for the whole process: LoadColors of one list changes what the others paint with.
COLORREF g_rgb3DLight, g_rgbMenuText, g_rgb3DFace;

// Built at first use and shared by the lists. Drawing code selects it and puts the old pen back,
// but must not delete it.
CPen& GridPen() {
  static CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  return pen;
}
CPen& GridPen2() {
  static CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  return pen;
}

// Drops the image-side flag and the high bits before comparing, so a right-aligned column with its
// image on the right still gives DT_RIGHT. An unknown alignment falls back to left, which is 0 in
// DrawText flags.
UINT AlignOf(int fmt) {
  switch (fmt & ~LVCFMT_BITMAP_ON_RIGHT & 0xFFFF) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return 0;
  }
}

}  // namespace

void SECListCore::LoadColors() {
  // With system colours switched off nothing is reloaded, so colours set elsewhere stay as they
  // are.
  if (!m_bUseSysColors) return;
  m_rgbText = GetSysColor(COLOR_WINDOWTEXT);
  m_rgbTextBk = GetSysColor(COLOR_WINDOW);
  m_rgbSelText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_rgbSelBk = GetSysColor(COLOR_HIGHLIGHT);
  m_rgbDisabledText = GetSysColor(COLOR_GRAYTEXT);
  m_rgbRow = GetSysColor(COLOR_WINDOW);
  m_rgbFocusRow = GetSysColor(COLOR_WINDOW);
  m_rgbTipBk = GetSysColor(COLOR_INFOBK);
  m_rgbTipText = GetSysColor(COLOR_INFOTEXT);
  m_rgbBk = GetSysColor(COLOR_WINDOW);
  g_rgb3DLight = GetSysColor(COLOR_3DLIGHT);
  g_rgbMenuText = GetSysColor(COLOR_MENUTEXT);
  g_rgb3DFace = GetSysColor(COLOR_3DFACE);
}

COLORREF SECListCore::GetBkColor() const {
  return (GetListWnd() && !m_pHost->IsWindowEnabled()) ? g_rgb3DLight : m_rgbBk;
}

HWND SECListCore::GetListWnd() const { return m_pHost ? m_pHost->GetSafeHwnd() : nullptr; }

// The fallback is a stock font wrapped by FromHandle, so the caller owns neither result and must
// not delete it.
CFont* SECListCore::GetListFont() const {
  if (m_pFont) return m_pFont;
  return CFont::FromHandle((HFONT)GetStockObject(DEFAULT_GUI_FONT));
}

BOOL SECListCore::GetScrollOrigin(POINT* pt) const {
  if (!pt) return FALSE;
  pt->x = m_nHorzOffset;
  pt->y = m_nVertOrigin;
  return TRUE;
}

void SECListCore::ClientToScreenRect(RECT* pRect) const {
  if (!pRect || !GetListWnd()) return;
  m_pHost->ClientToScreen(pRect);
  if (m_pHost->GetExStyle() & WS_EX_LAYOUTRTL) std::swap(pRect->left, pRect->right);
}

CWnd* SECListCore::SetListCapture(BOOL bCapture) {
  if (!bCapture || !GetListWnd()) return nullptr;
  return m_pHost->SetCapture();
}

void SECListCore::GetDrawRect(RECT* pRect) const {
  *pRect = RECT{};
  if (GetListWnd()) m_pHost->GetClientRect(pRect);
}

// bOwned tells the caller to delete the DC when done, as MeasureRow and GetContentWidth do.
CDC* SECListCore::GetDrawDC(BOOL& bOwned) {
  bOwned = TRUE;
  return new CClientDC(m_pHost);
}

// The part of the window left for rows, below the header and inside the bars. The rectangle is one
// pixel larger than the free space at each bar, and one taller at the bottom. With a 300 by 200
// client, a header of 20 and one vertical bar of 17, it becomes left 0, top 20, right 284, bottom
// 201. Without a window the caller's rectangle is not touched.
void SECListCore::GetItemAreaRect(RECT* pRect) const {
  if (!GetListWnd()) return;
  GetDrawRect(pRect);
  if ((m_dwListStyle & LVS_TYPEMASK) == LVS_REPORT && HasHeader()) pRect->top += m_cyHeader;
  if (HasVertBar()) pRect->right -= GetSystemMetrics(SM_CXVSCROLL) - 1;
  if (HasHorzBar()) pRect->bottom -= GetSystemMetrics(SM_CYHSCROLL) - 1;
  pRect->bottom += 1;
}

// ---- measuring ----------------------------------------------------------------------------------------------------

void SECListCore::InvalidateRowHeights() {
  // -1 means the widest label is unknown, so the next GetContentWidth walks all rows. That walk
  // covers the waiting rows too, so their list can be emptied.
  m_cxLabels = -1;
  m_widthPending.clear();
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
    if (IsRowKey(m_arrItems[i])) continue;  // a keyed row's record is made unmeasured
    auto* p = (SECListItem*)m_arrItems[i];
    // MeasureItem starts from the stored height and only raises it. Without this reset a row could
    // not become lower again.
    p->m_cy = -1;
    p->m_bDirty = TRUE;
  }
}

void SECListCore::SetContextBkColor(SECListPaintContext* pCtx) { pCtx->rgbBk = GetBkColor(); }

// The focus colour needs both a selected row and the keyboard focus in the list; a disabled list
// uses its background colour whatever the row's state.
void SECListCore::SetContextRowColor(SECListPaintContext* pCtx) {
  bool enabled = !GetListWnd() || m_pHost->IsWindowEnabled();
  bool focus = GetListWnd() && ::GetFocus() == GetListWnd();
  if (!enabled) pCtx->rgbRow = GetBkColor();
  else if (focus && (pCtx->lvi.state & LVIS_SELECTED)) pCtx->rgbRow = m_rgbFocusRow;
  else pCtx->rgbRow = m_rgbRow;
}

// Picks the cell's text and fill colours by rank: a disabled list settles it at once, then
// selection is weighed, and the drop target last of all. Without full-row selection only sub-item
// 0 can show either highlight.
void SECListCore::SetContextColors(SECListPaintContext* pCtx) {
  bool enabled = !GetListWnd() || m_pHost->IsWindowEnabled();
  bool focus = GetListWnd() && ::GetFocus() == GetListWnd();
  bool dimmed = (pCtx->lvix.state & 0x100) != 0;
  bool firstOrFull = pCtx->lvi.iSubItem == 0 || HasListStyleEx(LVXS_FULLROWSELECT);
  if (!enabled) {
    pCtx->rgbText = m_rgbDisabledText;
    pCtx->rgbTextBk = g_rgb3DLight;
    return;
  }
  if ((HasListStyle(LVS_SHOWSELALWAYS) || focus) && (pCtx->lvi.state & LVIS_SELECTED) && firstOrFull) {
    // A selection without focus is shown muted. While an item is being edited it keeps the full
    // colours, though the focus is not in the list.
    if (!focus && m_nEditItem < 0) {
      pCtx->rgbText = g_rgbMenuText;
      pCtx->rgbTextBk = g_rgb3DLight;
    } else {
      pCtx->rgbText = dimmed ? m_rgbDisabledText : m_rgbSelText;
      pCtx->rgbTextBk = m_rgbSelBk;
    }
  } else {
    pCtx->rgbText = dimmed ? m_rgbDisabledText : m_rgbText;
    pCtx->rgbTextBk = m_rgbTextBk;
  }
  // Comes after the selection test so that the drop target overrides its colours, even in a list
  // without focus.
  if (pCtx->lvi.iItem == m_nDropHilite && firstOrFull) {
    pCtx->rgbText = m_rgbSelText;
    pCtx->rgbTextBk = m_rgbSelBk;
  }
}

void SECListCore::GetItemFont(SECListPaintContext* pCtx) { pCtx->pFont = GetListFont(); }

// Loads text, state, colours and font for one cell into the context. The caller must have set
// lvi.iItem and lvi.iSubItem. The text buffer is shared by all cells, so the text must be used
// before the next cell is prepared.
BOOL SECListCore::PrepareItemPaint(SECListPaintContext* pCtx) {
  pCtx->lvi.mask = LVIF_TEXT | LVIF_STATE;
  pCtx->lvi.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  pCtx->lvi.pszText = m_pszTextBuf;
  pCtx->lvi.cchTextMax = 0x800;
  pCtx->viewMode = m_dwListStyle & LVS_TYPEMASK;
  // Keeps the previous cell's text from showing if GetItem writes none.
  m_pszTextBuf[0] = '\0';
  if (!GetItem(&pCtx->lvi, FALSE, TRUE)) return FALSE;
  // LPSTR_TEXTCALLBACK is a marker, not a readable address; a null pointer is what the layout and
  // drawing code treats as empty.
  if (pCtx->lvi.pszText == LPSTR_TEXTCALLBACK) pCtx->lvi.pszText = nullptr;
  // This flag in the answer asks the list to store the supplied data, so it is written back to the
  // item.
  if (pCtx->lvi.mask & LVIF_DI_SETITEM) SetItem(&pCtx->lvi, FALSE);
  SetContextBkColor(pCtx);
  SetContextRowColor(pCtx);
  SetContextColors(pCtx);
  GetItemFont(pCtx);
  return TRUE;
}

// Gives the icon's place relative to its cell, or an empty rectangle when there is no usable image
// list. A 16 by 16 image gives 2, 2, 18, 18.
void SECListCore::GetIconRect(SECListPaintContext* pCtx, RECT* pRect) {
  *pRect = RECT{};
  CImageList* pList = GetImageList(pCtx->viewMode == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL);
  if (!pList || !pList->GetSafeHandle()) return;
  IMAGEINFO info{};
  int img = pCtx->pItem ? pCtx->pItem->iImage : 0;
  // A negative index, such as the callback marker, is measured as image 0, so the row still
  // reserves space for an icon.
  if (!pList->GetImageInfo(std::max(0, img), &info)) return;
  *pRect = RECT{2, 2, 2 + (info.rcImage.right - info.rcImage.left), 2 + (info.rcImage.bottom - info.rcImage.top)};
}

// On entry only the width of pRect matters, as the limit for wrapping; on return it holds the
// label's place relative to the cell. Text of 50 by 13 gives 6, 2, 56, 15 without an icon. Beside
// a 16 by 16 icon at 2, 2 it moves to 23, 1, 73, 14. In icon view the label goes under the icon
// instead.
void SECListCore::MeasureText(SECListPaintContext* pCtx, RECT* pRect) {
  UINT fmt = DT_NOPREFIX | DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK;
  if (pCtx->pCol) fmt |= AlignOf(pCtx->pCol->fmt);
  CString text(pCtx->lvi.pszText ? pCtx->lvi.pszText : "");
  // Without wrapping only the text up to the first line break counts, and the label may grow wider
  // than the width passed in.
  if (HasListStyle(LVS_NOLABELWRAP)) {
    int nl = text.Find('\n');
    if (nl >= 0) text = text.Left(nl + 1);
    fmt |= DT_SINGLELINE;
  }
  CFont* pOld = pCtx->pFont ? pCtx->pdc->SelectObject(pCtx->pFont) : nullptr;
  CRect rc(0, 0, std::max<LONG>(1, pRect->right - pRect->left), 0);
  pCtx->pdc->DrawText(text, &rc, fmt);
  if (pOld) pCtx->pdc->SelectObject(pOld);
  CRect label(6, 2, 6 + rc.Width(), 2 + rc.Height());
  SECListItem* pItem = pCtx->pItem;
  if (pCtx->lvi.iSubItem == 0 && pItem && !pItem->m_rcIcon.IsRectEmpty()) {
    const CRect& ic = pItem->m_rcIcon;
    if (pCtx->viewMode == LVS_ICON) label.OffsetRect(8 - label.left, ic.bottom + 2 - label.top);
    else label.OffsetRect(ic.right + 5 - label.left, (ic.Height() - rc.Height()) / 2 - label.top);
  }
  *pRect = label;
  // The result is kept with the row, because drawing, GetSubItemRect and the content width read it
  // later without measuring again.
  if (pCtx->lvi.iSubItem == 0) {
    if (pItem) pItem->m_rcText = label;
  } else if (pCtx->pSubItem) {
    pCtx->pSubItem->rcText = label;
  }
}

// Works out the height one cell needs, returned in cy, and stores the icon and label rectangles on
// the way. A view other than icon or report leaves cy unchanged.
void SECListCore::LayoutItem(SECListPaintContext* pCtx, UINT& cy) {
  if (pCtx->lvi.pszText == nullptr || pCtx->lvi.pszText[0] == '\0') {
    if (pCtx->viewMode == LVS_ICON) cy = 5;
    else if (pCtx->viewMode == LVS_REPORT) cy = 0;
    // Clears the old label, or its right edge would still count towards the content width.
    if (pCtx->lvi.iSubItem == 0 && pCtx->pItem) pCtx->pItem->m_rcText.SetRectEmpty();
    return;
  }
  CRect icon;
  if (pCtx->lvi.iSubItem == 0) {
    GetIconRect(pCtx, &icon);
    // Must be stored before MeasureText runs, since that places the label by reading m_rcIcon from
    // the item.
    if (pCtx->pItem) pCtx->pItem->m_rcIcon = icon;
  }
  // The 11 is the left margin of 6 plus the right margin of 5 that DrawItemText also uses. A
  // column of 100 with a 16-wide icon leaves 73 for the text.
  int width = (pCtx->pCol ? pCtx->pCol->cx : GetColumnWidth(0)) - icon.Width() - 11;
  CRect text(0, 0, std::max(1, width), 0);
  MeasureText(pCtx, &text);
  // In report view the taller of icon and text decides: an icon ending at 18 and a label ending at
  // 14 give a height of 20.
  if (pCtx->viewMode == LVS_ICON) cy = (UINT)(icon.Height() + text.Height() + 5);
  else if (pCtx->viewMode == LVS_REPORT)
    cy = (UINT)std::max(icon.IsRectEmpty() ? 0 : icon.bottom + 2, text.bottom + 2);
}

// Measures every column of a dirty row and keeps the largest height. It overwrites the context's
// column, sub-item and text, so a caller must set these again before drawing a cell.
void SECListCore::MeasureItem(SECListPaintContext* pCtx) {
  SECListItem* pItem = pCtx->pItem;
  if (!pItem || !pItem->m_bDirty) return;
  if (pItem->m_cy == -1) pItem->m_cy = 0;
  UINT cy = (UINT)pItem->m_cy;
  // One pass runs even with no columns, so the row is then measured by sub-item 0 alone.
  int nCols = std::max(1, GetColumnCount());
  for (int c = 0; c < nCols; ++c) {
    pCtx->iCol = c;
    pCtx->pCol = GetColumn(c);
    pCtx->lvi.iSubItem = pCtx->pCol ? pCtx->pCol->iSubItem : 0;
    pCtx->pSubItem = pItem->GetSubItem(pCtx->lvi.iSubItem);
    // A cell whose data can't be fetched adds nothing to the height; the other columns still
    // count.
    if (!PrepareItemPaint(pCtx)) continue;
    UINT h = 0;
    LayoutItem(pCtx, h);
    cy = std::max(cy, h);
  }
  pItem->m_cy = (int)cy;
  pItem->m_bDirty = FALSE;
}

// Uses the caller's context when given, which spares a DC per row in long runs. Otherwise it
// builds one for this row only. Without a window there is no DC to measure with, and the row stays
// dirty.
void SECListCore::MeasureRow(int nItem, SECListPaintContext* pCtx) {
  SECListItem* pItem = GetItemAt(nItem);
  if (!pItem) return;
  if (pCtx) {
    pCtx->pItem = pItem;
    pCtx->lvi.iItem = nItem;
    MeasureItem(pCtx);
    return;
  }
  if (!GetListWnd()) return;
  BOOL bOwned = FALSE;
  CDC* pDC = GetDrawDC(bOwned);
  SECListPaintContext* ctx = CreatePaintContext(pDC);
  ctx->pItem = pItem;
  ctx->lvi.iItem = nItem;
  MeasureItem(ctx);
  delete ctx;
  if (bOwned) delete pDC;
}

// The way to ask for a row's height: it measures on demand and adds the spacing, which m_cy does
// not contain. A row that could not be measured counts as 0 plus spacing, not as -1.
int SECListCore::ItemHeight(int nItem) {
  SECListItem* p = GetItemAt(nItem);
  if (!p) return 0;
  if (p->m_bDirty || p->m_cy < 0) MeasureRow(nItem);
  return std::max(0, p->m_cy) + GetItemSpacing();
}

// ---- row geometry -------------------------------------------------------------------------------------------------

int SECListCore::RowsFittingDown(int nFrom, int cy) {
  int n = 0;
  for (int i = std::max(0, nFrom); i < GetItemCount(); ++i) {
    // Only whole rows count. With rows of 20 and 50 pixels to fill, the rest goes 30, 10, -10, and
    // the answer is 2.
    cy -= ItemHeight(i);
    if (cy < 0) break;
    ++n;
  }
  return n;
}

int SECListCore::RowsFittingUp(int nFrom, int cy) {
  int n = 0;
  for (int i = nFrom; i >= 0 && i < GetItemCount(); --i) {
    cy -= ItemHeight(i);
    if (cy < 0) break;
    ++n;
  }
  return n;
}

// Near the end of the list the rows from the top don't fill the page, so rows above the top are
// counted into the space left. Ten rows of 20 in an area of 100 with top index 8: two rows fit and
// use 40, three more fit in the other 60, so the page is 5.
int SECListCore::GetRowsPerPage() {
  CRect rc;
  GetItemAreaRect(&rc);
  int n = RowsFittingDown(m_nTopIndex, rc.Height());
  if (m_nTopIndex + n >= GetItemCount()) {
    int used = GetHeightBetween(m_nTopIndex, GetItemCount());
    n += RowsFittingUp(m_nTopIndex - 1, rc.Height() - used);
  }
  return n;
}

int SECListCore::GetRowsAboveTopThatFit() {
  CRect rc;
  GetItemAreaRect(&rc);
  return RowsFittingUp(m_nTopIndex - 1, rc.Height());
}

// The highest top index that still fills the page to the last row: ten rows with five fitting give
// 5. If even the last row is taller than the area, it counts as one and becomes the top itself. An
// empty list gives 0.
int SECListCore::GetMaxTopIndex() {
  CRect rc;
  GetItemAreaRect(&rc);
  int n = RowsFittingUp(GetItemCount() - 1, rc.Height());
  return std::max(0, GetItemCount() - std::max(1, n));
}

int SECListCore::GetLastFullyVisibleRow() {
  CRect rc;
  GetItemAreaRect(&rc);
  int n = RowsFittingDown(m_nTopIndex, rc.Height());
  // A top row taller than the area still counts as visible, so the result doesn't fall before the
  // top index. An empty list gives -1.
  return std::min(GetItemCount() - 1, m_nTopIndex + std::max(1, n) - 1);
}

int SECListCore::GetFirstRowBelowPage() { return GetLastFullyVisibleRow() + 1; }

// Returns -1 for a point in the header, above the rows or below the last one. Rows are walked from
// the top index because their heights differ.
int SECListCore::ItemFromY(int y) {
  CRect rc;
  GetItemAreaRect(&rc);
  int top = rc.top;
  if (y < top) return -1;
  for (int i = m_nTopIndex; i < GetItemCount() && top <= rc.bottom; ++i) {
    int h = ItemHeight(i);
    if (y < top + h) return i;
    top += h;
  }
  return -1;
}

// The result is signed: with rows of 20, going from 2 to 5 gives 60 and from 5 to 2 gives -60.
// Indexes outside the list add nothing.
int SECListCore::GetHeightBetween(int nFrom, int nTo, BOOL bInclusive) {
  int sign = 1;
  if (nFrom > nTo) std::swap(nFrom, nTo), sign = -1;
  int h = 0;
  for (int i = std::max(0, nFrom); i < nTo + (bInclusive ? 1 : 0) && i < GetItemCount(); ++i) h += ItemHeight(i);
  return sign * h;
}

// ---- layout -------------------------------------------------------------------------------------------------------

void SECListCore::RedrawItem(int nItem, BOOL bLabelOnly, BOOL bErase, BOOL bToBottom, BOOL bNow) {
  // Rows above the top index have no place on screen, and while printing the window is left alone.
  if (!GetListWnd() || nItem < m_nTopIndex || IsPrintingList()) return;
  CRect client;
  GetItemAreaRect(&client);
  int top = client.top;
  for (int i = m_nTopIndex; i < nItem; ++i) {  // rows below the client area are not repainted
    top += ItemHeight(i);
    if (top > client.bottom) return;
  }
  // The rectangle moves left with the horizontal scroll and covers at least the client width, so a
  // short row is repainted to the edge.
  CRect rc(-m_nHorzOffset, top, -m_nHorzOffset + std::max(GetContentWidth(), client.Width()), top + ItemHeight(nItem));
  // Also covers the space under the row. With erasing it becomes part of the invalid rectangle;
  // without, it is filled at once and only the row itself is invalidated.
  if (bToBottom) {
    if (bErase) {
      rc.bottom = client.bottom;
    } else if (rc.bottom < client.bottom) {
      CClientDC dc(m_pHost);
      dc.FillSolidRect(CRect(rc.left, rc.bottom, rc.right, client.bottom), GetBkColor());
    }
  }
  // Narrows the repaint to the first column, with 3 pixels to spare on each side. In full-row mode
  // the highlight spans the other columns too, so the whole row stays in.
  if (bLabelOnly && !HasListStyleEx(LVXS_FULLROWSELECT)) {
    if (SECListItem* p = GetItemAt(nItem)) {
      int left = GetColumnLeft(0);
      rc.left = left + p->m_rcText.left - 3;
      rc.right = left + std::max(p->m_rcText.right, GetColumnWidth(0)) + 3;
    }
  }
  if (bNow) m_pHost->RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | (bErase ? RDW_ERASE : 0));
  else m_pHost->InvalidateRect(&rc, bErase);
}

void SECListCore::RefreshLayout() {
  // Comes first, since the scroll ranges are worked out from row heights and the content width.
  InvalidateRowHeights();
  RecalcLayout();
}

BOOL SECListCore::GetItemRect(int nItem, RECT* pRect, UINT nCode) {
  // Columns need not stand in sub-item order, so the one showing sub-item 0 is searched for. With
  // no such column the call fails.
  for (int c = 0; c < GetColumnCount(); ++c)
    if (GetColumn(c)->iSubItem == 0) return GetSubItemRect(nItem, c, pRect, nCode);
  return FALSE;
}

// Gives a cell's rectangle in client coordinates for the bounds, icon and label codes; other
// codes, a missing row and a row above the top index fail.
BOOL SECListCore::GetSubItemRect(int nItem, int nCol, RECT* pRect, UINT nCode) const {
  // Asking for a height may measure the row and store the result, which the const method can't do
  // directly.
  auto* self = const_cast<SECListCore*>(this);
  SECListItem* pItem = GetItemAt(nItem);
  if (!pItem || nItem < m_nTopIndex || !pRect) return FALSE;
  if (nCode != LVIR_BOUNDS && nCode != LVIR_ICON && nCode != LVIR_LABEL) return FALSE;
  CRect client;
  GetItemAreaRect(&client);
  int top = client.top + self->GetHeightBetween(m_nTopIndex, nItem);
  int left = GetColumnLeft(nCol);
  CRect rc(left, top, left + GetColumnWidth(nCol), top + self->ItemHeight(nItem));
  if (nCode == LVIR_BOUNDS) {
    // A single column is taken to reach the right edge of the row area, whatever its own width.
    if (GetColumnCount() <= 1) rc.right = client.right;
    *pRect = rc;
    return TRUE;
  }
  SECListColumn* pCol = GetColumn(nCol);
  int sub = pCol ? pCol->iSubItem : 0;
  CRect part;
  // Stored rectangles are relative to the cell. Sub-items other than 0 have no icon rectangle, so
  // both codes use their text.
  if (sub == 0) part = nCode == LVIR_LABEL ? pItem->m_rcText : pItem->m_rcIcon;
  else if (SECListSubItem* s = pItem->GetSubItem(sub)) part = s->rcText;
  else return FALSE;
  rc.left = left + part.left;
  rc.right = left + part.right;
  // Only the icon code narrows the height; a label keeps the full height of the row.
  if (nCode == LVIR_ICON) rc.top = top + part.top, rc.bottom = top + part.bottom;
  *pRect = rc;
  return TRUE;
}

// The two bars depend on each other, as a vertical bar takes width from the row area and a
// horizontal one takes height. The vertical range is therefore set again after the horizontal one,
// and the bars are placed last.
void SECListCore::RecalcLayout() {
  if (!GetListWnd()) return;
  SetVertScrollRange();
  if (IsLabelWrap()) InvalidateRowHeights();
  SetHorzScrollRange();
  SetVertScrollRange();
  PlaceScrollBars();
}

// An entry of m_arrItems is either a key or a full record. This swaps a key for its record in
// place, with an empty sub-item for each column after the first. If no record can be made, the key
// stays and the caller gets null.
SECListItem* SECListCore::RecordOfKeyedRow(int nItem) {
  void* key = m_arrItems[nItem];
  SECListItem* p = MakeRowRecord(KeyedObject(key));
  if (!p) return nullptr;
  while (p->m_arrSubItems.GetSize() < GetColumnCount() - 1) p->m_arrSubItems.Add(new SECListSubItem);
  m_arrItems[nItem] = p;
  // ReleaseFarRecords waits for this count before it turns records back into keys.
  ++m_nRecordsMade;
  return p;  // a pending width may still name the key: it finds the row through the object
}

// The label's right edge where it is known without measuring; -1 stands for a record whose width
// is not known.
int SECListCore::EntryRight(SECListItem* pEntry) {
  if (IsRowKey(pEntry)) return KnownKeyRight(KeyedObject(pEntry));
  return WidthKnown(pEntry) ? (int)pEntry->m_rcText.right : -1;
}

// Keeps the widest-label figure right without walking all rows. Call it before the row is measured
// anew, as DrawRow does, because the test needs the old right edge. While the figure is unknown
// there is nothing to note.
void SECListCore::WidthRowChanged(SECListItem* pItem) {
  if (m_cxLabels < 0) return;
  if (IsRowKey(pItem)) {  // a new row: counted at the next use
    m_widthPending.push_back(pItem);
    return;
  }
  // The count drops only for a row that is at the widest. With a width of 105 and two rows ending
  // at 100, the first change leaves one such row and the figure stands; the second leaves none,
  // and all rows must be walked.
  if (WidthKnown(pItem) && pItem->m_rcText.right + 5 >= m_cxLabels && --m_nAtWidest <= 0) {
    m_cxLabels = -1;  // the widest row may shrink: walk all rows again
    m_widthPending.clear();
    return;
  }
  m_widthPending.push_back(pItem);
}

// Must run before the record is deleted, since it reads the record's lParam and right edge.
void SECListCore::WidthRowRemoved(SECListItem* pItem) {
  if (m_cxLabels < 0) return;
  // A removed row left in this list would be a dangling pointer at the next pass.
  std::erase(m_widthPending, pItem);
  // A record made from a key while its width was pending: the key waits there.
  if (!IsRowKey(pItem) && !m_widthPending.empty()) std::erase(m_widthPending, RowKey((void*)pItem->lParam));
  const int right = EntryRight(pItem);
  // If the removed row's width is unknown it may have been the widest one, so that too leads to a
  // new walk.
  if (right < 0 || (right + 5 >= m_cxLabels && --m_nAtWidest <= 0)) {
    m_cxLabels = -1;
    m_widthPending.clear();
  }
}

// Adds 5 for the right margin and counts the rows that share the widest value. Right edges of 100,
// 100 and 120 give a width of 105 with one row, then two, then 125 with one.
void SECListCore::WidthTake(int right) {
  int w = right + 5;
  if (w > m_cxLabels) m_cxLabels = w, m_nAtWidest = 1;
  else if (w == m_cxLabels) ++m_nAtWidest;
}

// With two or more columns this is simply the sum of their widths. A single column without
// wrapping is as wide as its widest label, kept in m_cxLabels and completed in shares. With
// wrapping only the rows on the page are measured. In the middle case the answer can still grow
// while rows wait for the timer.
int SECListCore::GetContentWidth() {
  if (GetColumnCount() >= 2) {
    int w = 0;
    for (int c = 0; c < GetColumnCount(); ++c) w += GetColumnWidth(c);
    return w;
  }
  CRect client;
  GetItemAreaRect(&client);
  int w = 0;
  if (!IsLabelWrap()) {
    // Rows still to measure share one DC and paint context: a DC per row would cost more than the measuring.
    BOOL bOwned = FALSE;
    CDC* pDC = nullptr;
    SECListPaintContext* ctx = nullptr;
    BeginKnownLabels();
    const bool outer = !m_bInWidthPass;  // a pass inside a pass (a measured row's change) takes from the same share
    m_bInWidthPass = true;
    // When more rows wait than one pass may measure, the share is cut to the smaller of the two
    // limits, so that a long list doesn't hold up the window.
    if (outer && (m_cxLabels < 0 ? GetItemCount() : (int)m_widthPending.size()) > m_nLabelsPerPass)
      m_nShapesLeft = std::min(m_nShapesLeft, std::min(m_nLabelsPerPass, kLongListShare));
    // The row's label right edge, measured on the way when it is not known; kLabelLater past the pass's share.
    auto measure = [&](SECListItem* p, int nItem) -> int {
      // A keyed row whose width is known needs no record. Only one that must be measured gets a
      // record, through GetItemAt.
      if (IsRowKey(p)) {
        int right = KnownKeyRight(KeyedObject(p));
        if (right > 0 || right == kLabelLater) return right;
        if (nItem < 0) nItem = FindRowOfObject(KeyedObject(p));
        if (nItem < 0) return -1;
        p = GetItemAt(nItem);  // the record, measured below
      }
      if (p->m_bDirty) {
        if (int right = KnownLabelRight(p); right > 0) {
          // Fills in only the horizontal edges. The row stays dirty, so its height is still
          // measured when it is needed.
          p->m_rcText.SetRect(p->m_rcText.left, 0, right, 0);
        } else {
          if (right == kLabelLater || !TakeLabelShape()) return kLabelLater;
          if (nItem < 0) nItem = FindItemFrom(p);
          if (GetListWnd()) {
            // The DC and context are made at the first row that really needs them, so a pass over
            // known widths creates neither.
            if (!ctx) {
              pDC = GetDrawDC(bOwned);
              ctx = CreatePaintContext(pDC);
            }
            MeasureRow(nItem, ctx);
          }
        }
      }
      return (int)p->m_rcText.right;
    };
    // Full walk: the figure starts at 0, so that changes reported by WidthRowChanged during the
    // walk are queued and not ignored.
    if (m_cxLabels < 0) {
      m_widthPending.clear();
      m_cxLabels = 0;
      m_nAtWidest = 0;
      std::vector<SECListItem*> later;
      for (int i = 0; i < GetItemCount(); ++i) {
        auto* p = (SECListItem*)m_arrItems[i];
        int right = later.empty() ? measure(p, i) : kLabelLater;  // once the share is used up, the rest wait
        if (right != kLabelLater) {
          WidthTake(right);
          continue;
        }
        if (later.empty()) later.reserve((size_t)(GetItemCount() - i));
        later.push_back(p);
      }
      // Measuring may have queued changed rows meanwhile, so the postponed rows are added to them
      // and don't replace them.
      if (m_widthPending.empty()) m_widthPending.swap(later);
      else m_widthPending.insert(m_widthPending.end(), later.begin(), later.end());
    } else {
      // Taken from the back: a change met while measuring adds to the back and is counted in turn.
      while (!m_widthPending.empty()) {
        SECListItem* p = m_widthPending.back();
        m_widthPending.pop_back();
        int right = measure(p, -1);
        if (right == kLabelLater) {
          // The row goes back and the loop ends, as the share is used up; the timer takes it from
          // here.
          m_widthPending.push_back(p);
          break;
        }
        WidthTake(right);
      }
    }
    if (outer) m_bInWidthPass = false;
    delete ctx;
    if (bOwned) delete pDC;
    // Only the outermost pass starts the timer, and only if none is running. Timer messages come
    // after other waiting messages, so input and painting go ahead of the remaining rows.
    if (outer && !m_widthPending.empty() && !m_bWidthTimer && GetListWnd()) {
      m_bWidthTimer = true;
      m_pHost->SetTimer(kWidthTimer, 0, nullptr);
    }
    w = m_cxLabels;
  } else {
    int cy = client.Height();
    for (int i = m_nTopIndex; i < GetItemCount() && cy > 0; ++i) {
      // ItemHeight must come first: it measures the row and so brings the right edge read below up
      // to date.
      cy -= ItemHeight(i);
      w = std::max(w, (int)GetItemAt(i)->m_rcText.right + 5);
    }
    if ((m_dwListStyle & LVS_TYPEMASK) == LVS_REPORT) w = std::max(w, client.Width());
  }
  return w;
}

// Runs one more share of the width count. The timer is stopped and its flag cleared first, so that
// GetContentWidth can start it again if rows are still waiting.
void SECListCore::OnWidthTimer() {
  m_pHost->KillTimer(kWidthTimer);
  m_bWidthTimer = false;
  // At least 1, so each pass gets a share to work with even when the setting is 0.
  m_nShapesLeft = std::max(1, m_nLabelsPerPass);  // a new share: the window's other messages came in between
  if (m_widthPending.empty() || m_cxLabels < 0) return;
  const int before = m_cxLabels;
  GetContentWidth();  // counts the next share of the rows (and asks for the next pass while rows wait)
  // Layout and repaint are skipped when the share brought no wider label.
  if (m_cxLabels == before) return;
  RecalcLayout();  // the bar follows the wider content
  m_pHost->Invalidate(FALSE);
}

// ---- painting -----------------------------------------------------------------------------------------------------

BOOL SECListCore::CreateOffscreenDC(CDC* pDC, CDC*& pOut, const RECT& rect) {
  // A window's paint reaches the display only when its DC is released: it draws straight into the window, with no
  // copy (so does a paint inside a mouse capture loop).
  if (m_nCaptureLoops > 0 || (pDC && ::WindowFromDC(pDC->GetSafeHdc()) != nullptr)) {
    // Handing back the caller's own DC with FALSE tells OnDraw neither to copy nor to delete it.
    pOut = pDC;
    return FALSE;
  }
  // TRUE with no DC: the paint uses the engine's kept surface. An override may hand out its own DC instead.
  (void)pDC;
  (void)rect;
  pOut = nullptr;
  return TRUE;
}

// Paints the header and rows, either straight onto a printer DC or, for other DCs, through the
// surface chosen by CreateOffscreenDC. On that second path the area is first cut to the clip box,
// then filled, drawn and, for the kept surface, copied back.
void SECListCore::OnDraw(CDC* pDC) {
  CRect client, draw;
  GetItemAreaRect(&client);
  GetDrawRect(&draw);
  bool report = (m_dwListStyle & LVS_TYPEMASK) == LVS_REPORT;
  if (pDC->IsPrinting()) {
    SECListPaintContext* ctx = CreatePaintContext(pDC);
    ctx->viewMode = m_dwListStyle & LVS_TYPEMASK;
    if (report && HasHeader()) DrawHeader(ctx);
    DrawRows(ctx);
    delete ctx;
    return;
  }
  CRect area = client;
  // The row area starts under the header, so the painted area is widened to take the header in,
  // and to the window's edge on each side without a bar.
  area.top = draw.top;
  if (!HasVertBar()) area.right = draw.right;
  if (!HasHorzBar()) area.bottom = draw.bottom;
  CRect corner;
  // The square between the two bars belongs to neither of them. It is filled separately, directly
  // on the target DC.
  if (HasVertBar() && HasHorzBar()) corner.SetRect(client.right + 1, client.bottom + 1, draw.right, draw.bottom);
  // Only what the paint may change goes through the off-screen surface (a scroll repaints a strip).
  CRect clip;
  if (pDC->GetClipBox(&clip) != NULLREGION && !clip.IsRectEmpty()) area.IntersectRect(area, clip);
  if (area.IsRectEmpty()) {
    if (!corner.IsRectEmpty()) pDC->FillSolidRect(corner, g_rgb3DFace);
    return;
  }
  CDC* pOff = nullptr;
  BOOL bOwned = CreateOffscreenDC(pDC, pOff, area);
  bool kept = bOwned && pOff == nullptr;  // the kept surface: filled below, copied once at the end
  // If the kept surface can't be set up, the paint goes straight to the target DC, with nothing to
  // copy or delete afterwards.
  if (kept && (pOff = m_backBuffer.Begin(pDC, area)) == nullptr) {
    bOwned = FALSE;
    kept = false;
    pOff = pDC;
  }
  pOff->FillSolidRect(area, GetBkColor());
  SECListPaintContext* ctx = CreatePaintContext(pOff);
  ctx->rgbAreaFill = GetBkColor();
  ctx->viewMode = m_dwListStyle & LVS_TYPEMASK;
  if (report && HasHeader()) DrawHeader(ctx);
  // The clip keeps rows off the header. It is saved and restored because the DC may be the
  // caller's own.
  int saved = pOff->SaveDC();
  pOff->IntersectClipRect(client);
  DrawRows(ctx);
  pOff->RestoreDC(saved);
  if (kept) m_backBuffer.End();
  else if (bOwned) delete pOff;
  if (!corner.IsRectEmpty()) pDC->FillSolidRect(corner, g_rgb3DFace);
  delete ctx;
}

// Walks the rows from the top index, measuring and drawing them until the area is full, and then
// tells the vertical bar how many made up the page.
void SECListCore::DrawRows(SECListPaintContext* pCtx) {
  CDC* pDC = pCtx->pdc;
  bool printing = pDC->IsPrinting() != FALSE;
  int nLimit = GetItemCount();
  // A negative print limit means no limit.
  if (printing && GetPrintRowLimit() >= 0) nLimit = std::min(nLimit, GetPrintRowLimit());
  CRect client;
  GetItemAreaRect(&client);
  UINT view = m_dwListStyle & LVS_TYPEMASK;
  int nDrawn = 0;
  // Rows outside the clip box are not asked of the clip region: a scroll's strip skips the page's other rows cheaply.
  CRect box;
  // When printing, ERROR stands for having no box, and the test below lets every row through.
  const int boxKind = printing ? ERROR : pDC->GetClipBox(&box);
  const bool haveBox = boxKind == SIMPLEREGION || boxKind == COMPLEXREGION;
  auto visible = [&](const CRect& r) {
    if (printing) return true;
    if (haveBox && (r.bottom <= box.top || r.top >= box.bottom || r.right <= box.left || r.left >= box.right))
      return false;
    return pDC->RectVisible(r) != FALSE;
  };
  if (view == LVS_REPORT) {
    int top = client.top;
    int left = -m_nHorzOffset;
    int right = left + GetContentWidth();
    for (int i = m_nTopIndex; i < nLimit && top <= client.bottom; ++i) {
      SECListItem* pItem = GetItemAt(i);
      pCtx->pItem = pItem;
      pCtx->lvi.iItem = i;
      // The height must be known before the band is built, since the next row starts at its
      // bottom.
      if (pItem->m_bDirty || pItem->m_cy < 0) MeasureItem(pCtx);
      CRect band(left, top, right, top + GetItemSpacing() + std::max(0, pItem->m_cy));
      if (visible(band)) {
        pCtx->rect = band;
        DrawRow(pCtx);
      }
      if (pCtx->lvi.mask & LVIF_DI_SETITEM) SetItem(&pCtx->lvi, FALSE);
      top = band.bottom;
      // Rows outside the clip are counted as well, so painting only a strip still gives the full
      // page size.
      if (band.bottom <= client.bottom) ++nDrawn;  // the page counts whole rows, so the last row can be reached
    }
  } else if (view == LVS_ICON) {
    int cxCell = std::max(1, GetColumnWidth(0));
    int x = -m_nHorzOffset, y = client.top, lineH = 0;
    for (int i = m_nTopIndex; i < nLimit && y <= client.bottom; ++i) {
      SECListItem* pItem = GetItemAt(i);
      pCtx->pItem = pItem;
      pCtx->lvi.iItem = i;
      if (pItem->m_bDirty || pItem->m_cy < 0) MeasureItem(pCtx);
      // Starts a new line when the cell would cross the right edge. The second test keeps at least
      // one cell on each line, even where a cell is wider than the window.
      if (x + cxCell > client.right && x > client.left) {
        x = client.left;
        y += lineH;
        lineH = 0;
      }
      CRect cell(x, y, x + cxCell, y + GetItemSpacing() + std::max(0, pItem->m_cy));
      if (visible(cell)) {
        pCtx->rect = cell;
        DrawRow(pCtx);
      }
      if (pCtx->lvi.mask & LVIF_DI_SETITEM) SetItem(&pCtx->lvi, TRUE);
      // The tallest cell of a line decides where the next line starts.
      lineH = std::max(lineH, cell.Height());
      x += cxCell;
      ++nDrawn;
    }
  }
  if (!printing && m_pScrollV && GetListWnd()) {
    SCROLLINFO cur{sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    m_pScrollV->GetScrollInfo(&cur, SIF_PAGE | SIF_POS);
    if (cur.nPage != (UINT)nDrawn || cur.nPos != m_nTopIndex) {  // an unchanged bar is not redrawn
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, (UINT)nDrawn, m_nTopIndex, 0};
      m_pScrollV->SetScrollInfo(&si, TRUE);
    }
  }
}

// Draws one row cell by cell, then the focus frame and grid lines on top, because the cells' fills
// would cover them. Expects pCtx to hold the item, its index and the row's band.
void SECListCore::DrawRow(SECListPaintContext* pCtx) {
  int nItem = pCtx->lvi.iItem;
  SECListItem* pItem = pCtx->pItem;
  if (NeedsCallbackData(nItem)) {
    // Callback data may have changed, so the old width is taken out of the count before the row is
    // measured again.
    WidthRowChanged(pItem);
    pItem->m_bDirty = TRUE;
    MeasureItem(pCtx);
  }
  // Each cell overwrites pCtx->rect, so the row's band is kept here and put back after the loop.
  CRect row = pCtx->rect;
  int nCols = std::max(1, GetColumnCount());
  int x = row.left;
  for (int c = 0; c < nCols; ++c) {
    int w = GetColumnWidth(c);
    // A single column may hold a label longer than itself; the cell grows with it so that the rest
    // can be scrolled into view.
    if (nCols == 1) w = std::max(w, (int)pItem->m_rcText.right);
    CRect cell(x, row.top, x + w, row.bottom);
    // In report view cells scrolled out sideways are skipped before their data is fetched.
    if ((pCtx->viewMode != LVS_REPORT) || pCtx->pdc->IsPrinting() || pCtx->pdc->RectVisible(cell)) {
      pCtx->iCol = c;
      pCtx->pCol = GetColumn(c);
      pCtx->lvi.iSubItem = pCtx->pCol ? pCtx->pCol->iSubItem : 0;
      pCtx->pSubItem = pItem->GetSubItem(pCtx->lvi.iSubItem);
      pCtx->rect = cell;
      if (PrepareItemPaint(pCtx)) DrawItem(pCtx);
    }
    x += w;
  }
  pCtx->rect = row;
  if (pCtx->viewMode == LVS_REPORT) {
    bool focus = GetListWnd() && ::GetFocus() == GetListWnd();
    // One frame goes round the whole row, starting 3 pixels before the label. It needs full-row
    // mode, the focus in the list and more than one column.
    if (HasListStyleEx(LVXS_FULLROWSELECT) && nItem == m_nFocusIndex && focus && GetColumnCount() > 1) {
      CRect fr(row.left + pItem->m_rcText.left - 3, row.top, row.right, row.bottom);
      pCtx->pdc->SetTextColor(RGB(0, 0, 0));
      pCtx->pdc->SetBkColor(RGB(255, 255, 255));
      pCtx->pdc->DrawFocusRect(fr);
    }
    if (HasListStyleEx(LVXS_VERTGRID)) DrawColumnGridLines(pCtx->pdc, nItem, row);
    if (HasListStyleEx(LVXS_HORZGRID)) DrawRowGridLine(pCtx->pdc, nItem, row);
  }
}

// A cell without text gets only its background, and its image is left out too. LayoutItem agrees:
// it reserves no room for an icon there.
void SECListCore::DrawItem(SECListPaintContext* pCtx) {
  pCtx->pdc->FillSolidRect(pCtx->rect, pCtx->rgbBk);
  if (pCtx->lvi.pszText && pCtx->lvi.pszText[0]) {
    if (pCtx->lvi.iSubItem == 0) DrawItemImage(pCtx);
    DrawItemText(pCtx);
  }
}

void SECListCore::DrawItemImage(SECListPaintContext* pCtx) {
  CImageList* pList = GetImageList(pCtx->viewMode == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL);
  SECListItem* pItem = pCtx->pItem;
  if (!pList || !pItem || pItem->m_rcIcon.IsRectEmpty()) return;
  int img = pItem->iImage;
  // The index isn't stored with the item, so it is fetched now through GetItem.
  if (img == I_IMAGECALLBACK) {
    LVITEM lvi{};
    lvi.mask = LVIF_IMAGE;
    lvi.iItem = pCtx->lvi.iItem;
    GetItem(&lvi, FALSE, TRUE);
    img = lvi.iImage;
  }
  if (img < 0) return;
  pList->SetBkColor(pCtx->rgbRow);
  CPoint pt = pCtx->rect.TopLeft() + pItem->m_rcIcon.TopLeft();
  // Centres the image over the label: a label 60 wide puts it 22 from the cell's left edge.
  if (pCtx->viewMode == LVS_ICON) pt.x = pCtx->rect.left + (pItem->m_rcText.Width() - 16) / 2;
  pList->Draw(pCtx->pdc, img, pt, ILD_NORMAL);
}

// Fills the text background and draws the label, using the rectangles stored by MeasureText when
// the row has an image. The DC's font, colours and mode are put back at the end, since the next
// cell draws on the same DC.
void SECListCore::DrawItemText(SECListPaintContext* pCtx) {
  CRect rc = pCtx->rect;
  rc.left += 6;
  rc.right -= 5;
  SECListItem* pItem = pCtx->pItem;
  bool hasImage = pCtx->lvi.iSubItem == 0 && pItem && !pItem->m_rcIcon.IsRectEmpty();
  if (hasImage) {
    if (pCtx->viewMode == LVS_ICON) {
      rc = pItem->m_rcText;
      rc.OffsetRect(pCtx->rect.left, pCtx->rect.top);
    } else {
      // With a 16-wide icon ending at 18 the text starts at 22 and the fill at 20, so the
      // highlight doesn't touch the image.
      rc.left = pCtx->rect.left + pItem->m_rcIcon.right + 4;
      rc.top = pCtx->rect.top + 3;
      rc.right = rc.left + pItem->m_rcText.Width();
      rc.bottom = pCtx->rect.bottom;
    }
  }
  CDC* pDC = pCtx->pdc;
  CFont* pOldFont = pCtx->pFont ? pDC->SelectObject(pCtx->pFont) : nullptr;
  COLORREF oldText = pDC->SetTextColor(pCtx->rgbText);
  COLORREF oldBk = pDC->SetBkColor(pCtx->rgbTextBk);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  // The fill leaves a row's image alone: in icon view it covers the label only.
  CRect fill = pCtx->rect;
  if (hasImage && pCtx->viewMode != LVS_ICON) fill.left = rc.left - 2;
  if (hasImage && pCtx->viewMode == LVS_ICON) fill = rc;
  pDC->FillSolidRect(fill, pCtx->rgbTextBk);
  // DrawText applies DT_VCENTER only together with DT_SINGLELINE, so wrapped labels start at the
  // top of the rectangle.
  UINT fmt = DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER;
  if (pCtx->pCol) fmt |= AlignOf(pCtx->pCol->fmt);
  CString text(pCtx->lvi.pszText);
  if (HasListStyle(LVS_NOLABELWRAP)) {
    fmt |= DT_SINGLELINE | DT_END_ELLIPSIS;
    int nl = text.Find('\n');
    if (nl >= 0) text = text.Left(nl);
  }
  // The cell being edited gets its background but no text, so the old label doesn't show around
  // the edit field.
  bool edited = pCtx->lvi.iItem == m_nEditItem && pCtx->iCol == m_nPendingEditCol;
  if (!edited) pDC->DrawText(text, &rc, fmt);
  pDC->SetBkMode(oldMode);
  pDC->SetBkColor(oldBk);
  pDC->SetTextColor(oldText);
  if (pOldFont) pDC->SelectObject(pOldFont);
}

void SECListCore::DrawRowGridLine(CDC* pDC, int /*nItem*/, const RECT& rect) {
  CPen* pOld = pDC->SelectObject(&GridPen());
  pDC->MoveTo(rect.left, rect.bottom - 1);
  // The line lies on the row's last pixel line, inside its own band, so repainting the row redraws
  // it too.
  pDC->LineTo(rect.right, rect.bottom - 1);
  pDC->SelectObject(pOld);
}

// The first pass draws a line at the right edge of the columns, the second uses the other pen for
// the column of sub-item 0 and the last one. With columns of 100 and 80 scrolled by 30, the lines
// stand at x 69 and 149.
void SECListCore::DrawColumnGridLines(CDC* pDC, int nItem, const RECT& rect) {
  CPen* pOld = pDC->SelectObject(&GridPen());
  int x = -m_nHorzOffset;
  int n = GetColumnCount();
  for (int c = 0; c < n; ++c) {
    x += GetColumnWidth(c);
    if (c == n - 1 && HasListStyleEx(LVXS_FITCOLUMNSONSIZE)) break;
    pDC->MoveTo(x - 1, rect.top);
    pDC->LineTo(x - 1, rect.bottom);
  }
  pDC->SelectObject(&GridPen2());
  // The last row is closed with a line along its bottom edge.
  if (nItem == GetItemCount() - 1) {
    pDC->MoveTo(rect.left, rect.bottom - 1);
    pDC->LineTo(rect.right, rect.bottom - 1);
  }
  x = -m_nHorzOffset;
  for (int c = 0; c < n; ++c) {
    x += GetColumnWidth(c);
    if (GetColumn(c)->iSubItem == 0 || c == n - 1) {
      pDC->MoveTo(x - 1, rect.top);
      pDC->LineTo(x - 1, rect.bottom);
    }
  }
  pDC->SelectObject(pOld);
}

void SECListCore::OnListPaint() {
  {
    // The inner block ends the paint before records are released, so the finished picture reaches
    // the screen first and no paint context still points to a record.
    CPaintDC dc(m_pHost);
    OnDraw(&dc);
  }
  ReleaseFarRecords();
}

void SECListCore::ReleaseFarRecords() {
  // After enough records were made, the ones far from the page that a layer can make again go back to keys, so
  // scrolling through a long list keeps about a page of records. Between paints no caller holds a record.
  const int nRows = GetItemCount();
  // For 100,000 rows the clean-up starts after 1562 new records, and for 10,000 rows after 256. It
  // waits while widths are pending, because that list may hold pointers to the records deleted
  // here.
  if (m_nRecordsMade < std::max(256, nRows / 64) || !m_widthPending.empty()) return;
  m_nRecordsMade = 0;
  const int margin = 64;
  const int first = m_nTopIndex - margin, last = m_nTopIndex + GetRowsPerPage() + margin;
  for (int i = 0; i < nRows; ++i) {
    if (i >= first && i <= last) {
      // Jumps over the page and its margin of 64 rows on both sides; the loop's own step then goes
      // to the row after them.
      i = last;
      continue;
    }
    void* entry = m_arrItems[i];
    if (IsRowKey(entry)) continue;
    auto* p = static_cast<SECListItem*>(entry);
    // Selection, focus and other state live in the record alone, and going back to a key would
    // lose them.
    if ((p->state & (LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED)) || p->m_dwExState) continue;
    if (i == m_nFocusIndex || i == m_nAnchor || i == m_nEditItem || i == m_nDropHilite || i == m_nPendingEdit) continue;
    // A record without a key can't be made again, so it stays. The array entry is replaced before
    // the record is deleted.
    if (void* key = KeyOfRecord(p)) {
      m_arrItems[i] = key;
      delete p;
    }
  }
}
