// The list engine's rows, columns, item states and styles.
#include <algorithm>
#include <cstring>

#include "platform/object/archive.h"
#include "platform/object/mem_file.h"
#include "toolkit/controls/list/list_core.h"
#include "toolkit/controls/list/list_edit.h"
#include "toolkit/controls/list/list_tip.h"

// Stores the rows, columns, item states and styles of a list control and keeps them consistent as
// they change. An entry of m_arrItems is either a SECListItem record or a row key, so code reading
// the array directly tests IsRowKey before touching a record. Public calls build an LVITEM and
// pass through SetItem and GetItem, which split state between the record, the sorted m_arrSelected
// and single indexes for focus and drop highlight. Inserting or deleting rows shifts those
// indexes, and columns find their cells through iSubItem. Cell text is a heap copy, null or the
// callback marker.
void SECSetRecordText(LPSTR& rp, LPCSTR pszNew) {
  if (SECIsOwnedText(rp)) delete[] rp;
  if (pszNew == LPSTR_TEXTCALLBACK || pszNew == nullptr) {
    rp = const_cast<LPSTR>(pszNew);
    return;
  }
  size_t n = std::strlen(pszNew);
  rp = new char[n + 1];
  std::memcpy(rp, pszNew, n + 1);
}

// SECSetRecordText makes the copy with new[], hence delete[]. The callback marker is a pointer
// value without memory behind it and must not reach delete[].
SECListSubItem::~SECListSubItem() {
  if (SECIsOwnedText(pszText)) delete[] pszText;
}

SECListItem::~SECListItem() {
  if (SECIsOwnedText(pszText)) delete[] pszText;
  for (INT_PTR i = 0; i < m_arrSubItems.GetSize(); ++i) delete (SECListSubItem*)m_arrSubItems[i];
}

// Copies at most nCap - 1 bytes and terminates the result; null text counts as empty. A cut falls
// between UTF-8 characters: for the bytes 61 C3 A9 and nCap 3, n starts at 2, byte 2 is a
// continuation, so n drops to 1 and the buffer holds just 61.
void SECCopyText(LPSTR pBuf, int nCap, LPCSTR pszText) {
  if (pBuf == nullptr || nCap <= 0) return;
  size_t n = pszText ? std::strlen(pszText) : 0;
  if (n > (size_t)nCap - 1) {
    n = (size_t)nCap - 1;
    while (n > 0 && ((unsigned char)pszText[n] & 0xC0) == 0x80) --n;  // pszText[n] continues a character
  }
  // memmove, unlike memcpy, allows the source and the buffer to overlap.
  if (n) std::memmove(pBuf, pszText, n);
  pBuf[n] = '\0';
}

SECListCore::SECListCore(CWnd* pHost) : m_pHost(pHost) {
  m_pszTextBuf = new char[2048];
  m_pszTextBuf[0] = '\0';
  m_pEdit = new SECListEdit(this);
  m_pTip = new SECListTip(this);
  // The flag is on just for this one LoadColors call and is left off afterwards.
  m_bUseSysColors = TRUE;
  LoadColors();
  m_bUseSysColors = FALSE;
}

// Row keys are skipped because they are not SECListItem allocations. Image lists belong to the
// engine unless LVS_SHAREIMAGELISTS is set; then they stay with whoever supplied them.
SECListCore::~SECListCore() {
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    if (!IsRowKey(m_arrItems[i])) delete (SECListItem*)m_arrItems[i];
  for (INT_PTR i = 0; i < m_arrColumns.GetSize(); ++i) delete (SECListColumn*)m_arrColumns[i];
  if (!HasListStyle(LVS_SHAREIMAGELISTS))
    for (CImageList*& p : m_pImageList) delete p, p = nullptr;
  delete m_pScrollH;
  delete m_pScrollV;
  delete m_pEdit;
  delete m_pTip;
  delete m_pDragImage;
  delete[] m_pszTextBuf;
}

namespace {

// Rows changed together usually lie together: the first row that is, searched outward from the last one found.
template <class Is>
int SearchFromHint(int n, int& hint, Is is) {
  // With hint 5 the rows are tried in the order 5, 4, 6, 3, 7 and so on. A hit moves the hint, so
  // the next search starts beside it.
  for (int d = 0; d < n; ++d) {
    int a = hint + d, b = hint - d - 1;
    if (a < n && a >= 0 && is(a)) return hint = a;
    if (b >= 0 && b < n && is(b)) return hint = b;
    if ((a >= n || a < 0) && b < 0) break;
  }
  return -1;
}

}  // namespace

// Compares the stored pointers without reading the record, and moves m_nFindHint to the row it
// finds.
int SECListCore::FindItemFrom(const SECListItem* pItem) {
  return SearchFromHint(GetItemCount(), m_nFindHint, [&](int i) { return m_arrItems[i] == pItem; });
}

// A row can stand for the object in two ways: as its key, or as a record whose lParam is the
// object. The key test comes before the cast, since a key must not be read as a record.
int SECListCore::FindRowOfObject(const void* pObject) {
  const void* key = RowKey(pObject);
  return SearchFromHint(GetItemCount(), m_nFindHint, [&](int i) {
    const void* p = m_arrItems[i];
    return p == key || (!IsRowKey(p) && ((const SECListItem*)p)->lParam == (LPARAM)pObject);
  });
}

// Being const, it leaves m_nFindHint alone and scans from the first row.
int SECListCore::FindItem(const SECListItem* pItem) const {
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    if (m_arrItems[i] == pItem) return (int)i;
  return -1;
}

// Stores the height and nothing more; layout and redrawing are left to the caller.
BOOL SECListCore::SetItemHeight(int nItem, int cy) {
  SECListItem* p = GetItemAt(nItem);
  if (!p) return FALSE;
  p->m_cy = cy;
  return TRUE;
}

BOOL SECListCore::UpdateItem(int nItem) {
  SECListItem* p = GetItemAt(nItem);
  if (!p) return FALSE;
  WidthRowChanged(p);
  p->m_bDirty = TRUE;
  RedrawItem(nItem);
  return TRUE;
}

// ---- columns ------------------------------------------------------------------------------------------------------

int SECListCore::AddColumn(const LVCOLUMN* pColumn) { return InsertColumn(GetColumnCount(), pColumn, TRUE); }

int SECListCore::AddColumn(LPCTSTR lpszHeading, int nFormat, int nWidth, int nSubItem, int nImage) {
  return InsertColumn(GetColumnCount(), lpszHeading, nFormat, nWidth, nSubItem, nImage, TRUE);
}

int SECListCore::AddColumn(SECListColumn* pColumn) { return InsertColumn(GetColumnCount(), pColumn, TRUE); }

// Fields missing from the mask get defaults: empty heading, format 0, no image (-1), and width -1,
// which the record form turns into 10 pixels.
int SECListCore::InsertColumn(int nCol, const LVCOLUMN* pColumn, BOOL bRedraw) {
  if (!pColumn) return -1;
  UINT m = pColumn->mask;
  return InsertColumn(nCol, (m & LVCF_TEXT) && pColumn->pszText ? pColumn->pszText : "",
                      (m & LVCF_FMT) ? pColumn->fmt : 0, (m & LVCF_WIDTH) ? pColumn->cx : -1,
                      (m & LVCF_SUBITEM) ? pColumn->iSubItem : -1, (m & LVCF_IMAGE) ? pColumn->iImage : -1, bRedraw);
}

int SECListCore::InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat, int nWidth, int /*nSubItem*/, int nImage,
                              BOOL bRedraw) {
  auto* p = new SECListColumn;
  p->strText = lpszHeading ? lpszHeading : "";
  p->fmt = nFormat;
  p->cx = nWidth;
  p->iSubItem = -1;  // always assigned by the record form
  p->iImage = nImage;
  return InsertColumn(nCol, p, bRedraw);
}

// Takes ownership of pColumn, which DeleteColumn, DeleteAllColumns or the destructor later
// deletes. nCol is clamped to the present columns, so a large value appends. The result is the
// position used, or -1 for null.
int SECListCore::InsertColumn(int nCol, SECListColumn* pColumn, BOOL bRedraw) {
  if (!pColumn) return -1;
  int nCount = GetColumnCount();
  nCol = std::clamp(nCol, 0, nCount);
  // The edit box and the tip are closed while the old column positions still hold.
  EndLabelEdit(TRUE);
  HideTipWindow();
  // The column at the front shows the row's own label, which is sub-item 0, whatever the caller
  // put in the record.
  if (nCol == 0) {
    pColumn->fmt = 0;
    pColumn->iSubItem = 0;
  }
  m_arrColumns.InsertAt(nCol, pColumn);
  // A column naming an existing sub-item shares those cells, so rows and numbering stay as they
  // are.
  if (pColumn->iSubItem == -1 || pColumn->iSubItem > m_nSubItemCount) {
    // A new data column: its sub-item goes to every row at the position of its number, and the columns after it,
    // whose numbers grow by one below, keep their own cells because their sub-items move up with them.
    pColumn->iSubItem = std::max(nCol, 1);
    if (nCount == 0) pColumn->iSubItem = 0;
    if (pColumn->iSubItem > 0) {
      for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
        if (IsRowKey(m_arrItems[i])) continue;  // made with every column's sub-item
        auto* pItem = (SECListItem*)m_arrItems[i];
        // Sub-item k sits at array index k - 1, because sub-item 0 is the record's own text. The
        // minimum keeps the insert inside a row that has fewer cells.
        int at = std::min<int>(pColumn->iSubItem - 1, (int)pItem->m_arrSubItems.GetSize());
        pItem->m_arrSubItems.InsertAt(at, new SECListSubItem);
      }
      ++m_nSubItemCount;
      // Runs through nCount inclusive because the array already holds the new column.
      for (int c = 0; c <= nCount; ++c) {
        auto* pc = (SECListColumn*)m_arrColumns[c];
        if (pc != pColumn && pc->iSubItem >= pColumn->iSubItem) ++pc->iSubItem;
      }
    }
    if (pColumn->cx == -1) pColumn->cx = 10;
  } else if (pColumn->cx == -1) {
    pColumn->cx = 10;
  }
  // While m_bAutoUpdate is off, the caller has to refresh the layout after its last insert.
  if (bRedraw && m_bAutoUpdate) {
    if (HasListStyleEx(LVXS_FITCOLUMNSONSIZE)) FitColumnsToWidth();
    RefreshLayout();
    if (GetListWnd()) m_pHost->Invalidate();
  }
  return nCol;
}

// pColumn->mask says which fields to fill. For text the caller supplies the buffer and its size,
// and a longer heading is cut to fit.
BOOL SECListCore::GetColumnInfo(int nCol, LVCOLUMN* pColumn) const {
  SECListColumn* p = GetColumn(nCol);
  if (!p || !pColumn) return FALSE;
  if (pColumn->mask & LVCF_TEXT) SECCopyText(pColumn->pszText, pColumn->cchTextMax, p->strText);
  if (pColumn->mask & LVCF_FMT) pColumn->fmt = p->fmt;
  if (pColumn->mask & LVCF_SUBITEM) pColumn->iSubItem = p->iSubItem;
  if (pColumn->mask & LVCF_WIDTH) pColumn->cx = p->cx;
  if (pColumn->mask & LVCF_IMAGE) pColumn->iImage = p->iImage;
  return TRUE;
}

BOOL SECListCore::SetColumnInfo(int nCol, const LVCOLUMN* pColumn, BOOL bRedraw) {
  SECListColumn* p = GetColumn(nCol);
  if (!p || !pColumn) return FALSE;
  if (pColumn->mask & LVCF_TEXT) p->strText = pColumn->pszText ? pColumn->pszText : "";
  if (pColumn->mask & LVCF_FMT) p->fmt = pColumn->fmt;
  if (pColumn->mask & LVCF_SUBITEM) p->iSubItem = pColumn->iSubItem;
  if (pColumn->mask & LVCF_WIDTH) p->cx = pColumn->cx;
  if (bRedraw) {
    RefreshLayout();
    if (HasListStyleEx(LVXS_FITCOLUMNSONSIZE)) FitColumnsToWidth();
    if (GetListWnd()) m_pHost->Invalidate();
  }
  return TRUE;
}

// Sums the widths before nCol, shifted by the horizontal scroll. With widths 100 and 50 and an
// offset of 30, column 1 runs from 70 to 120. An nCol past the end gives the right edge of the
// last column.
int SECListCore::GetColumnLeft(int nCol) const {
  int x = -m_nHorzOffset;
  for (int c = 0; c < nCol && c < GetColumnCount(); ++c) x += GetColumnWidth(c);
  return x;
}

int SECListCore::GetColumnRight(int nCol) const { return GetColumnLeft(nCol) + GetColumnWidth(nCol); }

BOOL SECListCore::SetColumnWidth(int nCol, int cx) {
  SECListColumn* p = GetColumn(nCol);
  if (!p) return FALSE;
  p->cx = cx;
  // Wrapped labels break at the column width, so heights measured for the old width no longer
  // hold.
  if (IsLabelWrap()) InvalidateRowHeights();
  return TRUE;
}

// A list without columns is treated as one column as wide as the client area.
int SECListCore::GetColumnWidth(int nCol) const {
  if (GetColumnCount() == 0) {
    CRect rc;
    if (GetListWnd()) m_pHost->GetClientRect(&rc);
    return rc.Width();
  }
  SECListColumn* p = GetColumn(nCol);
  return p ? p->cx : 0;
}

BOOL SECListCore::SetColumnFormat(int nCol, int fmt) {
  SECListColumn* p = GetColumn(nCol);
  if (!p) return FALSE;
  p->fmt = fmt;
  return TRUE;
}

int SECListCore::GetColumnFormat(int nCol) const {
  SECListColumn* p = GetColumn(nCol);
  return p ? p->fmt : 0;
}

BOOL SECListCore::SetColumnCaption(int nCol, LPCTSTR lpszCaption) {
  SECListColumn* p = GetColumn(nCol);
  if (!p) return FALSE;
  p->strText = lpszCaption ? lpszCaption : "";
  return TRUE;
}

CString SECListCore::GetColumnCaption(int nCol) const {
  SECListColumn* p = GetColumn(nCol);
  return p ? p->strText : CString();
}

BOOL SECListCore::HasColumn(LPCTSTR lpszCaption) const {
  int nPos, nSub;
  return FindColumn(lpszCaption, nPos, nSub);
}

// Finds the first column whose caption matches exactly, including case; null matches an empty
// caption. nPos and nSubItem are left untouched when nothing matches.
BOOL SECListCore::FindColumn(LPCTSTR lpszCaption, int& nPos, int& nSubItem) const {
  for (int c = 0; c < GetColumnCount(); ++c) {
    SECListColumn* p = GetColumn(c);
    if (p->strText == (lpszCaption ? lpszCaption : "")) {
      nPos = c;
      nSubItem = p->iSubItem;
      return TRUE;
    }
  }
  return FALSE;
}

SECListColumn* SECListCore::GetColumn(int nCol) const {
  return (nCol >= 0 && nCol < GetColumnCount()) ? (SECListColumn*)m_arrColumns[nCol] : nullptr;
}

int SECListCore::GetColumnSubItem(int nCol) const {
  SECListColumn* p = GetColumn(nCol);
  return p ? p->iSubItem : -1;
}

// Column 0 can be removed only when it is the last one left, since the others depend on the row
// label it shows.
BOOL SECListCore::DeleteColumn(int nCol) {
  SECListColumn* p = GetColumn(nCol);
  if (!p) return FALSE;
  if (nCol == 0 && GetColumnCount() > 1) return FALSE;
  EndLabelEdit(TRUE);
  HideTipWindow();
  // Kept in a local because p is deleted before the renumbering below needs the number.
  int nSub = p->iSubItem;
  if (nSub > 0) {
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
      if (IsRowKey(m_arrItems[i])) continue;
      auto* pItem = (SECListItem*)m_arrItems[i];
      // A row may hold fewer cells than the column's number, in which case it has nothing to
      // remove.
      if (nSub - 1 < pItem->m_arrSubItems.GetSize()) {
        delete (SECListSubItem*)pItem->m_arrSubItems[nSub - 1];
        pItem->m_arrSubItems.RemoveAt(nSub - 1);
      }
    }
    --m_nSubItemCount;
  }
  // The label column takes over the freed width so that the total stays the same, unless the style
  // forbids it. This has to read p->cx before p is deleted.
  if (!HasListStyleEx(LVXS_NOGROWCOLUMNONDELETE))
    for (int c = 0; c < GetColumnCount(); ++c)
      if (c != nCol && GetColumn(c)->iSubItem == 0) {
        GetColumn(c)->cx += p->cx;
        break;
      }
  delete p;
  m_arrColumns.RemoveAt(nCol);
  if (GetColumnCount() == 0) {
    // Rows are not kept once the last column is gone.
    DeleteAllItems();
  } else {
    for (int c = 0; c < GetColumnCount(); ++c)  // sub-items after the removed one move down with their cells
      if (GetColumn(c)->iSubItem > nSub && nSub > 0) --GetColumn(c)->iSubItem;
  }
  return TRUE;
}

// The rows go first, so resetting m_nSubItemCount to 0 leaves no record with cells that the count
// does not cover.
BOOL SECListCore::DeleteAllColumns() {
  DeleteAllItems();
  for (INT_PTR i = 0; i < m_arrColumns.GetSize(); ++i) delete (SECListColumn*)m_arrColumns[i];
  m_arrColumns.RemoveAll();
  m_nSubItemCount = 0;
  RecalcLayout();
  return TRUE;
}

// Gives the column showing sub-item 0 whatever width the others leave in the item area. Without
// such a column, nothing changes.
void SECListCore::FitColumnsToWidth() {
  int nCount = GetColumnCount();
  if (nCount == 0) return;
  int nStretch = -1, w = 0;
  for (int c = 0; c < nCount; ++c)
    if (GetColumn(c)->iSubItem == 0) nStretch = c;
  if (nStretch < 0) return;
  for (int c = 0; c < nCount; ++c)
    if (c != nStretch) w += GetColumn(c)->cx;
  CRect rc;
  GetItemAreaRect(&rc);
  int cxClient = rc.Width();
  GetColumn(nStretch)->cx = cxClient - w;
  // Shrinks the other columns only when the area leaves them more than a pixel apiece after the 20
  // for the stretch column.
  if (cxClient > nCount + 19 && GetColumn(nStretch)->cx < 20) {
    // The stretch column keeps 20 pixels; the others share the rest in proportion to their widths.
    GetColumn(nStretch)->cx = 20;
    int r = cxClient - 20;
    int total = r;
    for (int c = 0; c < nCount; ++c) {
      if (c == nStretch) continue;
      bool last = true;
      for (int d = c + 1; d < nCount; ++d)
        if (d != nStretch) last = false;
      // The last column takes the remainder, so rounding leaves no gap. For an area of 220 and
      // other widths of 100 and 200, 200 pixels are shared: 100 * 200 / 300 gives 66 and the last
      // gets 134. Testing w also avoids a division by zero.
      if (last || w <= 0) {
        GetColumn(c)->cx = r;
        r = 0;
      } else {
        // The product is formed in 64 bits because two int widths multiplied could overflow.
        int cx = (int)((long long)GetColumn(c)->cx * total / w);
        GetColumn(c)->cx = cx;
        r -= cx;
      }
    }
  }
}

// ---- items --------------------------------------------------------------------------------------------------------

BOOL SECListCore::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                          UINT nStateMask, LPARAM lParam) {
  LVITEM lvi{};
  lvi.mask = nMask;
  lvi.iItem = nItem;
  lvi.iSubItem = nSubItem;
  lvi.pszText = const_cast<LPSTR>(lpszItem);
  lvi.iImage = nImage;
  lvi.state = nState;
  lvi.stateMask = nStateMask;
  lvi.lParam = lParam;
  return SetItem(&lvi, TRUE);
}

// Applies the fields named in the mask to one row. Values for callback cells are collected in
// owner and sent on in one OnSetDispInfo call after the record is updated. Returns FALSE only when
// there is no such row or no pLvi.
BOOL SECListCore::SetItem(const LVITEM* pLvi, BOOL bRedraw) {
  if (!pLvi) return FALSE;
  int nItem = pLvi->iItem;
  SECListItem* pItem = GetItemAt(nItem);
  if (!pItem) return FALSE;
  BOOL bRepaint = FALSE;
  LVITEM owner{};
  owner.iItem = nItem;
  owner.iSubItem = pLvi->iSubItem;
  if (pLvi->mask & LVIF_TEXT) {
    // A callback text marks the cell it is given for; column 0 keeps its own text otherwise.
    LPSTR* pp = nullptr;
    if (pLvi->iSubItem == 0) {
      pp = &pItem->pszText;
    } else if (SECListSubItem* pSub = pItem->GetSubItem(pLvi->iSubItem)) {
      pp = &pSub->pszText;
    }
    if (pp) {
      if (pLvi->pszText == LPSTR_TEXTCALLBACK) {
        SECSetRecordText(*pp, LPSTR_TEXTCALLBACK);
      } else if (*pp == LPSTR_TEXTCALLBACK && !(pLvi->mask & LVIF_DI_SETITEM)) {
        owner.mask |= LVIF_TEXT;
        owner.pszText = pLvi->pszText;
      } else {
        SECSetRecordText(*pp, pLvi->pszText ? pLvi->pszText : "");
      }
    }
  }
  if (pLvi->mask & LVIF_IMAGE) {
    // The image follows the same rule as the text: a callback image stays a callback unless
    // LVIF_DI_SETITEM is given.
    if (pItem->iImage == I_IMAGECALLBACK && pLvi->iImage != I_IMAGECALLBACK && !(pLvi->mask & LVIF_DI_SETITEM)) {
      owner.mask |= LVIF_IMAGE;
      owner.iImage = pLvi->iImage;
    } else {
      pItem->iImage = pLvi->iImage;
      bRepaint = TRUE;
    }
  }
  if (pLvi->mask & LVIF_STATE) {
    UINT mask = pLvi->stateMask, st = pLvi->state;
    if (mask & LVIS_SELECTED) {
      DWORD* b = m_arrSelected.GetData();
      DWORD* e = b + m_arrSelected.GetSize();
      // The array stays sorted and free of duplicates, which GetItem's binary search relies on.
      // lower_bound answers both whether the row is there and where it belongs: for 2, 5, 9 and
      // row 7 it points at 9, and the insert yields 2, 5, 7, 9.
      DWORD* at = std::lower_bound(b, e, (DWORD)nItem);
      bool in = at != e && *at == (DWORD)nItem;
      if ((st & LVIS_SELECTED) && !in) {
        m_arrSelected.InsertAt(at - b, (DWORD)nItem);
        bRepaint = TRUE;
      } else if (!(st & LVIS_SELECTED) && in) {
        m_arrSelected.RemoveAt(at - b);
        bRepaint = TRUE;
      }
    }
    if (mask & LVIS_FOCUSED) {
      if (st & LVIS_FOCUSED) {
        // One index holds the focus, so setting it here takes it from another row without
        // repainting that row. SetFocusItem and SetCaretItem therefore clear the old row first.
        if (m_nFocusIndex != nItem) m_nFocusIndex = nItem, bRepaint = TRUE;
      } else if (m_nFocusIndex == nItem) {
        m_nFocusIndex = -1;
        bRepaint = TRUE;
      }
    }
    if (mask & LVIS_DROPHILITED) {
      if (st & LVIS_DROPHILITED) {
        if (m_nDropHilite != nItem) m_nDropHilite = nItem, bRepaint = TRUE;
      } else if (m_nDropHilite == nItem) {
        m_nDropHilite = -1;
        bRepaint = TRUE;
      }
    }
    // These three states live in the array and the two indexes, so they are kept out of the
    // record's state. Otherwise there would be two copies to keep in step.
    mask &= ~(UINT)(LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED);
    UINT n = (pItem->state & ~mask) | (st & mask);
    if (n != pItem->state) pItem->state = n, bRepaint = TRUE;
  }
  if (pLvi->mask & LVIF_PARAM) pItem->lParam = pLvi->lParam;
  if (owner.mask) OnSetDispInfo(&owner);
  if (pLvi->mask & (LVIF_TEXT | LVIF_STATE)) {
    if (pLvi->mask & LVIF_TEXT) {
      WidthRowChanged(pItem);
      pItem->m_bDirty = TRUE;
    }
    // The row being edited is not redrawn here.
    if (bRedraw && bRepaint && nItem != m_nEditItem && GetListWnd()) RedrawItem(nItem);
  }
  return TRUE;
}

BOOL SECListCore::SetItemExState(const LVITEM* pLvi, const SECListExState* pEx) {
  if (!pLvi || !pEx) return FALSE;
  SECListItem* pItem = GetItemAt(pLvi->iItem);
  if (!pItem) return FALSE;
  if (pEx->mask & 1) {
    // Bits outside stateMask keep their value. With a stored 6, a stateMask of 3 and a state of 1,
    // the result is 4 | 1 = 5.
    DWORD n = (pItem->m_dwExState & ~pEx->stateMask) | (pEx->state & pEx->stateMask);
    if (n != pItem->m_dwExState) {
      pItem->m_dwExState = n;
      if (GetListWnd()) RedrawItem(pLvi->iItem, !HasListStyleEx(LVXS_FULLROWSELECT));
    }
  }
  // Measuring is repeated even when the state bits did not change.
  WidthRowChanged(pItem);
  pItem->m_bDirty = TRUE;
  MeasureRow(pLvi->iItem);
  if (pLvi->iItem != m_nEditItem && GetListWnd()) RedrawItem(pLvi->iItem, TRUE);
  return TRUE;
}

// Fills pLvi from the stored data and gathers in callbacks what the owner has to supply. With
// bCopyText the text goes into the caller's buffer; without it pszText becomes the record's own
// pointer, which the caller must not free and which is invalid once the text changes.
BOOL SECListCore::GetItem(LVITEM* pLvi, BOOL bCopyText, BOOL bNotify) const {
  if (!pLvi) return FALSE;
  SECListItem* pItem = GetItemAt(pLvi->iItem);
  if (!pItem) return FALSE;
  UINT callbacks = 0;
  if (pLvi->mask & LVIF_TEXT) {
    LPSTR p = nullptr;
    bool have = true;
    if (pLvi->iSubItem == 0) {
      p = pItem->pszText;
    } else if (SECListSubItem* pSub = pItem->GetSubItem(pLvi->iSubItem)) {
      p = pSub->pszText;
    } else {
      have = false;
    }
    if (!have) {
      if (bCopyText) SECCopyText(pLvi->pszText, pLvi->cchTextMax, "");
    } else if (p == LPSTR_TEXTCALLBACK) {
      callbacks |= LVIF_TEXT;
      // Without notification the caller receives the marker itself and must test for it before
      // reading the text.
      if (!bNotify) pLvi->pszText = LPSTR_TEXTCALLBACK;
      else if (pLvi->pszText && pLvi->cchTextMax > 0) pLvi->pszText[0] = '\0';
    } else if (bCopyText) {
      SECCopyText(pLvi->pszText, pLvi->cchTextMax, p ? p : "");
    } else {
      pLvi->pszText = p;
    }
  }
  if (pLvi->mask & LVIF_IMAGE) {
    pLvi->iImage = pItem->iImage;
    if (pItem->iImage == I_IMAGECALLBACK) callbacks |= LVIF_IMAGE;
  }
  if (pLvi->mask & LVIF_STATE) {
    // A nonzero callback mask leaves the whole state to the notification, not just the masked
    // bits.
    if (m_nCallbackMask) {
      callbacks |= LVIF_STATE;
    } else {
      UINT st = pItem->state & pLvi->stateMask;
      if (pLvi->stateMask & LVIS_SELECTED) {
        const DWORD* b = m_arrSelected.GetData();
        const DWORD* e = b + m_arrSelected.GetSize();
        if (std::binary_search(b, e, (DWORD)pLvi->iItem)) st |= LVIS_SELECTED;
      }
      if ((pLvi->stateMask & LVIS_FOCUSED) && pLvi->iItem == m_nFocusIndex) st |= LVIS_FOCUSED;
      if ((pLvi->stateMask & LVIS_DROPHILITED) && pLvi->iItem == m_nDropHilite) st |= LVIS_DROPHILITED;
      pLvi->state = st;
    }
  }
  // lParam is also filled for a notification, so that the owner can tell which row is meant.
  if ((pLvi->mask & LVIF_PARAM) || callbacks) pLvi->lParam = pItem->lParam;
  if (bNotify && callbacks) {
    // The mask is narrowed to the fields still wanted. It is changed in the caller's structure and
    // stays that way on return.
    pLvi->mask = callbacks;
    NotifyGetDispInfo(pLvi);
  }
  return TRUE;
}

BOOL SECListCore::GetItemExState(const LVITEM* pLvi, SECListExState* pEx, BOOL bNotify) const {
  if (!pLvi || !pEx) return FALSE;
  SECListItem* pItem = GetItemAt(pLvi->iItem);
  if (!pItem) return FALSE;
  if (!(pEx->mask & 1)) return TRUE;
  // With a callback mask set and bNotify off, pEx->state is left as it came in and the result is
  // still TRUE.
  if (m_nExCallbackMask) {
    if (bNotify) OnGetExDispInfo(pLvi, pEx);
  } else {
    pEx->state = pItem->m_dwExState & pEx->stateMask;
  }
  return TRUE;
}

BOOL SECListCore::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEM lvi{};
  lvi.mask = LVIF_TEXT;
  lvi.iItem = nItem;
  lvi.iSubItem = nSubItem;
  lvi.pszText = const_cast<LPSTR>(lpszText);
  // The marker is not a string, so its length must not be taken.
  lvi.cchTextMax = (lpszText && lpszText != LPSTR_TEXTCALLBACK) ? (int)std::strlen(lpszText) : 0;
  return SetItem(&lvi, TRUE);
}

// Returns the length without the terminator. A missing row, a null buffer and an empty cell all
// give 0.
int SECListCore::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
  LVITEM lvi{};
  lvi.mask = LVIF_TEXT;
  lvi.iItem = nItem;
  lvi.iSubItem = nSubItem;
  lvi.pszText = lpszText;
  lvi.cchTextMax = nLen;
  if (!GetItem(&lvi, TRUE, TRUE) || !lpszText || nLen <= 0) return 0;
  return (int)std::strlen(lpszText);
}

// Stored text longer than 2047 bytes is cut to fit the local buffer.
CString SECListCore::GetCellText(int nItem, int nSubItem) const {
  char buf[2048];
  buf[0] = '\0';
  GetItemText(nItem, nSubItem, buf, sizeof buf);
  return CString(buf);
}

BOOL SECListCore::DeleteItem(SECListItem* pItem) {
  int n = FindItem(pItem);
  return n >= 0 && DeleteItems(n, 1);
}

// Removes rows nFirst to nFirst + nCount - 1, with nCount cut to the rows present, then moves
// every stored index to match. Returns FALSE if nothing was removed.
BOOL SECListCore::DeleteItems(int nFirst, int nCount) {
  int nRows = GetItemCount();
  if (nFirst < 0 || nFirst >= nRows) return FALSE;
  nCount = std::clamp(nCount, 0, nRows - nFirst);  // only rows that exist
  if (nCount == 0) return FALSE;
  if (GetListWnd()) RedrawItem(std::max(0, nFirst - 1), FALSE, TRUE, TRUE, FALSE);
  // The owner hears of all the rows while they are still in place, so each index still names its
  // row.
  for (int i = 0; i < nCount; ++i) NotifyDeleteItem(nFirst + i);
  if (m_nEditItem >= nFirst && m_nEditItem < nFirst + nCount) EndLabelEdit(FALSE);
  HideTipWindow();
  // Many rows while others wait to be counted: counting the rest again costs less than looking for each row among
  // those waiting (and a row waiting may have a label never measured, which taking it back would measure).
  if (nCount > 64 && m_cxLabels >= 0 && !m_widthPending.empty()) {
    m_cxLabels = -1;
    m_widthPending.clear();
  }
  for (int i = 0; i < nCount; ++i) {
    // The width bookkeeping needs the record, so it comes before the delete.
    WidthRowRemoved((SECListItem*)m_arrItems[nFirst + i]);
    if (!IsRowKey(m_arrItems[nFirst + i])) delete (SECListItem*)m_arrItems[nFirst + i];
  }
  m_arrItems.RemoveAt(nFirst, nCount);
  int nNew = GetItemCount();
  m_nTopIndex = std::clamp(m_nTopIndex, 0, std::max(0, nNew - 1));
  int nLast = nFirst + nCount - 1;
  // Deleting rows 3 to 5 of 10 leaves 7. A focus on 8 becomes 5 and one on 4 becomes 2, while one
  // on 3 stays and now names the former row 6.
  auto adjust = [&](int& idx) {
    if (idx > nFirst || idx >= nNew) idx = (idx <= nLast) ? nFirst - 1 : idx - nCount;
    if (idx >= nNew) idx = nNew - 1;
  };
  adjust(m_nFocusIndex);
  if (m_nDropHilite >= nFirst && m_nDropHilite <= nLast) {
    m_nDropHilite = -1;  // the highlighted row is gone
  } else if (m_nDropHilite > nLast) {
    m_nDropHilite -= nCount;
  }
  // Relies on the focus index having been adjusted above, because an anchor on a deleted row falls
  // back to it.
  if (m_nAnchor > nLast) m_nAnchor -= nCount;
  else if (m_nAnchor >= nFirst) m_nAnchor = m_nFocusIndex;
  // Runs backwards so that RemoveAt does not shift entries still to be visited. Subtracting the
  // same count from the later rows keeps the order: after deleting 3 to 5, the selection 2, 4, 8
  // becomes 2, 5.
  for (INT_PTR i = m_arrSelected.GetSize() - 1; i >= 0; --i) {
    int s = (int)m_arrSelected[i];
    if (s >= nFirst && s <= nLast) m_arrSelected.RemoveAt(i);
    else if (s > nLast) m_arrSelected[i] = (DWORD)(s - nCount);
  }
  // If the selection is now empty, the focused row is selected in its place.
  if (m_arrSelected.GetSize() == 0 && m_nFocusIndex >= 0) SetFocusItem(m_nFocusIndex, TRUE);
  if (m_nPendingEdit >= nFirst) m_nPendingEdit = -1;
  RecalcLayout();
  return TRUE;
}

// The pending edit, edit box and tip are ended before the records they may refer to are freed.
// Columns stay; the indexes go back to -1, meaning none.
BOOL SECListCore::DeleteAllItems() {
  CancelPendingEdit();
  EndLabelEdit(FALSE);
  HideTipWindow();
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    if (!IsRowKey(m_arrItems[i])) delete (SECListItem*)m_arrItems[i];
  m_arrItems.RemoveAll();
  m_arrSelected.RemoveAll();
  m_cxLabels = -1;
  m_widthPending.clear();
  m_nTopIndex = 0;
  m_nFocusIndex = -1;
  m_nDropHilite = -1;
  m_nAnchor = -1;
  m_nPendingEdit = -1;
  RecalcLayout();
  if (GetListWnd()) m_pHost->Invalidate();
  return TRUE;
}

int SECListCore::InsertItemAt(int nIndex, SECListItem* pItem) { return InsertItemsAt(nIndex, &pItem, 1); }

// Takes ownership of the records and returns the index of the first one after clamping. It does
// not lay out or redraw, so a caller inserting directly does that itself.
int SECListCore::InsertItemsAt(int nIndex, SECListItem* const* ppItems, int nCount) {
  // An index past the end appends and a negative one inserts at the front: no empty rows.
  nIndex = std::clamp(nIndex, 0, GetItemCount());
  if (nCount <= 0) return nIndex;
  // Growing by an eighth of the present size keeps appending linear in the row count and the spare room small.
  if (m_arrItems.GetSize() >= 1024) m_arrItems.SetSize(m_arrItems.GetSize(), m_arrItems.GetSize() / 8);
  // Opens the whole gap at once, so the rows behind it move one time rather than once per new row.
  m_arrItems.InsertAt(nIndex, nullptr, nCount);
  for (int i = 0; i < nCount; ++i) {
    SECListItem* pItem = ppItems[i];
    m_arrItems[nIndex + i] = pItem;
    WidthRowChanged(pItem);
    if (IsRowKey(pItem)) continue;  // its record gets its sub-items when it is made
    while (pItem->m_arrSubItems.GetSize() < GetColumnCount() - 1) pItem->m_arrSubItems.Add(new SECListSubItem);
  }
  // New rows are likely to be looked up next, so searches start here.
  m_nFindHint = nIndex;
  // Indexes at or after the gap follow their rows: two rows inserted at 3 move a focus on 3 to 5.
  // The same shift for later selections keeps m_arrSelected sorted.
  if (m_nFocusIndex >= nIndex) m_nFocusIndex += nCount;
  if (m_nDropHilite >= nIndex) m_nDropHilite += nCount;
  if (m_nAnchor >= nIndex) m_nAnchor += nCount;
  for (INT_PTR i = 0; i < m_arrSelected.GetSize(); ++i)
    if ((int)m_arrSelected[i] >= nIndex) m_arrSelected[i] += (DWORD)nCount;
  // A list without a focus gets its first row focused and selected.
  if (m_nFocusIndex < 0) SetFocusItem(0, TRUE);
  return nIndex;
}

int SECListCore::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                            LPARAM lParam) {
  LVITEM lvi{};
  lvi.mask = nMask;
  lvi.iItem = nItem;
  lvi.pszText = const_cast<LPSTR>(lpszItem);
  lvi.state = nState;
  lvi.stateMask = nStateMask;
  lvi.iImage = nImage;
  lvi.lParam = lParam;
  return InsertItem(&lvi);
}

int SECListCore::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int SECListCore::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

// The record enters the array empty and SetItem fills it, since SetItem finds records by index.
// NotifyInsertItem follows, when the data is in place.
int SECListCore::InsertItem(LVITEM* pLvi) {
  if (!pLvi) return -1;
  SECListItem* pItem = CreateItem();
  int n = InsertItemAt(pLvi->iItem, pItem);
  // Works on a copy so that the clamped index and the forced sub-item 0 do not appear in the
  // caller's structure.
  LVITEM lvi = *pLvi;
  lvi.iItem = n;
  lvi.iSubItem = 0;
  SetItem(&lvi, m_bAutoUpdate);
  NotifyInsertItem(n);
  if (m_bAutoUpdate) {
    RecalcLayout();
    if (GetListWnd()) RedrawItem(n, FALSE, TRUE, TRUE);
  }
  return n;
}

int SECListCore::InsertItemAfter(SECListItem* pRef, LVITEM* pLvi) {
  if (!pLvi) return -1;
  // A reference that is not found gives -1 + 1 = 0, so it inserts at the front just as a null one
  // does. The index is written into the caller's structure.
  pLvi->iItem = pRef ? FindItem(pRef) + 1 : 0;
  return InsertItem(pLvi);
}

// If the reference is not found, the index already in pLvi is used.
int SECListCore::InsertItemBeforeReference(SECListItem* pRef, LVITEM* pLvi) {
  if (!pLvi) return -1;
  // Directly before the reference row: the new row takes the reference's index.
  if (!pRef) pLvi->iItem = 0;
  else if (int n = FindItem(pRef); n >= 0) pLvi->iItem = n;
  return InsertItem(pLvi);
}

// Moves focus and anchor to nItem; a negative nItem just clears the focus.
BOOL SECListCore::SetFocusItem(int nItem, BOOL bSelect) {
  if (HasListStyle(LVS_SINGLESEL)) DeselectAllExcept(nItem);
  if (m_nFocusIndex != nItem && m_nFocusIndex >= 0) SetItemState(m_nFocusIndex, 0, LVIS_FOCUSED);
  // The mask names both bits, so with bSelect FALSE a row that was selected loses its selection.
  if (nItem >= 0)
    SetItemState(nItem, LVIS_FOCUSED | (bSelect ? LVIS_SELECTED : 0), LVIS_FOCUSED | LVIS_SELECTED);
  // Read back from the stored focus instead of nItem, so a row that SetItem refused does not
  // become the anchor.
  m_nAnchor = m_nFocusIndex;
  return TRUE;
}

// Moves focus and anchor like SetFocusItem but leaves the selection untouched.
BOOL SECListCore::SetCaretItem(int nItem) {
  if (m_nFocusIndex != nItem && m_nFocusIndex >= 0) SetItemState(m_nFocusIndex, 0, LVIS_FOCUSED);
  if (nItem >= 0) SetItemState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
  m_nAnchor = m_nFocusIndex;
  return TRUE;
}

// Passing -1 clears the whole selection. The loop runs backwards because SetItemState removes
// entries from the array being walked.
BOOL SECListCore::DeselectAllExcept(int nItem) {
  for (INT_PTR i = m_arrSelected.GetSize() - 1; i >= 0; --i) {
    // Covers a call that shrinks the array by more than one entry.
    if (i >= m_arrSelected.GetSize()) continue;
    int s = (int)m_arrSelected[i];
    if (s != nItem) SetItemState(s, 0, LVIS_SELECTED);
  }
  return TRUE;
}

// Both ends are included and may come in either order.
BOOL SECListCore::SelectRange(int nFirst, int nLast, BOOL bSelect) {
  if (nFirst > nLast) std::swap(nFirst, nLast);
  for (int i = nFirst; i <= nLast; ++i) SelectItem(i, bSelect);
  return TRUE;
}

BOOL SECListCore::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM lvi{};
  lvi.mask = LVIF_STATE;
  lvi.iItem = nItem;
  lvi.state = nState;
  lvi.stateMask = nMask;
  return SetItem(&lvi, TRUE);
}

// Returns 0 for a row that does not exist, the same as for a row with none of the asked states.
UINT SECListCore::GetItemState(int nItem, UINT nMask) const {
  LVITEM lvi{};
  lvi.mask = LVIF_STATE;
  lvi.iItem = nItem;
  lvi.stateMask = nMask;
  return GetItem(&lvi, FALSE, TRUE) ? (lvi.state & nMask) : 0;
}

BOOL SECListCore::SetItemData(int nItem, LPARAM lParam) {
  LVITEM lvi{};
  lvi.mask = LVIF_PARAM;
  lvi.iItem = nItem;
  lvi.lParam = lParam;
  return SetItem(&lvi, TRUE);
}

LPARAM SECListCore::GetItemData(int nItem) const {
  SECListItem* p = GetItemAt(nItem);
  return p ? p->lParam : 0;
}

BOOL SECListCore::SelectItem(int nItem, BOOL bSelect) {
  if (HasListStyle(LVS_SINGLESEL)) DeselectAllExcept(nItem);
  return SetItemState(nItem, bSelect ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

BOOL SECListCore::IsItemSelected(int nItem) const {
  return nItem >= 0 && (GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// True if any part of the row has to be asked of the owner: label, image, either kind of state, or
// the text of one of its cells.
BOOL SECListCore::NeedsCallbackData(int nItem) const {
  SECListItem* p = GetItemAt(nItem);
  if (!p) return FALSE;
  if (p->pszText == LPSTR_TEXTCALLBACK || p->iImage == I_IMAGECALLBACK || m_nCallbackMask || m_nExCallbackMask)
    return TRUE;
  for (INT_PTR i = 0; i < p->m_arrSubItems.GetSize(); ++i)
    if (((SECListSubItem*)p->m_arrSubItems[i])->pszText == LPSTR_TEXTCALLBACK) return TRUE;
  return FALSE;
}

// The low four bits of nFlags are the wanted states and the rest the direction; no direction means
// forwards. nItem itself is not examined, so -1 starts at row 0. With rows 2 and 5 selected,
// LVNI_SELECTED gives 5 from 2 and -1 from 5.
int SECListCore::GetNextItem(int nItem, int nFlags) const {
  UINT st = (UINT)nFlags & 0x0F;
  UINT dir = (UINT)nFlags & ~0x0FU;
  bool back = (dir & (LVNI_ABOVE | LVNI_TOLEFT)) != 0;
  bool fwd = dir == 0 || (dir & (LVNI_BELOW | LVNI_TORIGHT)) != 0;
  if (!back && !fwd) return -1;
  if (dir & ~(UINT)(LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT)) return -1;
  int n = GetItemCount();
  // Without a wanted state the neighbouring row is the answer.
  if (st == 0) {
    if (back) return nItem > 0 ? nItem - 1 : -1;
    return nItem < n - 1 ? nItem + 1 : -1;
  }
  if (back) {
    for (int i = std::min(nItem, n) - 1; i >= 0; --i)
      if (MayHaveState(i, st) && GetItemState(i, st)) return i;
    return -1;
  }
  if (nItem >= n - 1) return -1;
  for (int i = std::max(nItem + 1, 0); i < n; ++i)
    if (MayHaveState(i, st) && GetItemState(i, st)) return i;
  return -1;
}

BOOL SECListCore::SetDropHighlightItem(int nItem) {
  if (nItem != m_nDropHilite) {
    // The old row is cleared first so that it is repainted; setting the new one merely overwrites
    // the index.
    if (m_nDropHilite >= 0) SetItemState(m_nDropHilite, 0, LVIS_DROPHILITED);
    if (nItem >= 0) SetItemState(nItem, LVIS_DROPHILITED, LVIS_DROPHILITED);
  }
  return TRUE;
}

CImageList* SECListCore::GetImageList(int nWhich) const {
  return (nWhich >= 0 && nWhich < 4) ? m_pImageList[nWhich] : nullptr;
}

// Returns the list previously in the slot without deleting it. With LVS_SHAREIMAGELISTS the given
// pointer is stored as is, and null empties the slot.
CImageList* SECListCore::SetImageList(CImageList* pImageList, int nWhich) {
  if (nWhich < 0 || nWhich >= 4) return nullptr;
  CImageList* pOld = m_pImageList[nWhich];
  if (HasListStyle(LVS_SHAREIMAGELISTS) || pImageList == nullptr) {
    m_pImageList[nWhich] = pImageList;
    return pOld;
  }
  // The engine keeps its own copy, made through the list's archive form.
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store, 4096);
    pImageList->Write(&ar);
    // Closing flushes the archive's buffer into the file, which must happen before the file is
    // read back.
    ar.Close();
  }
  file.SeekToBegin();
  auto* pCopy = new CImageList;
  {
    CArchive ar(&file, CArchive::load, 4096);
    if (!pCopy->Read(&ar)) {
      delete pCopy;
      return pOld;
    }
  }
  m_pImageList[nWhich] = pCopy;
  return pOld;
}

// ---- styles -------------------------------------------------------------------------------------------------------

BOOL SECListCore::SetListStyles(DWORD dwStyle, DWORD dwStyleEx, BOOL bRedraw) {
  // The first call does not redraw, so both styles are in place before the single refresh.
  SetListStyle(dwStyle, FALSE);
  return SetListStyleEx(dwStyleEx, bRedraw);
}

BOOL SECListCore::SetListStyle(DWORD dwStyle, BOOL bRedraw) {
  DWORD old = m_dwListStyle;
  m_dwListStyle = dwStyle;
  EndLabelEdit(TRUE);
  CancelPendingEdit();
  HideTipWindow();
  // The exclusive or is nonzero only if the wrap bit changed, so other style changes keep the
  // measured heights.
  if ((old ^ dwStyle) & LVS_NOLABELWRAP) InvalidateRowHeights();
  if (bRedraw) {
    RefreshLayout();
    if (GetListWnd()) m_pHost->Invalidate();
  }
  return TRUE;
}

BOOL SECListCore::SetListStyleEx(DWORD dwStyleEx, BOOL bRedraw) {
  EndLabelEdit(TRUE);
  HideTipWindow();
  // Compared before the old style is overwritten, so columns are fitted when the style is switched
  // on and not on each later call.
  bool fitOn = (dwStyleEx & LVXS_FITCOLUMNSONSIZE) && !(m_dwListStyleEx & LVXS_FITCOLUMNSONSIZE);
  m_dwListStyleEx = dwStyleEx;
  if (fitOn) FitColumnsToWidth();
  if (bRedraw) {
    RefreshLayout();
    if (GetListWnd()) m_pHost->Invalidate();
  }
  return TRUE;
}

// Removal comes first, so a bit present in both arguments ends up set.
BOOL SECListCore::ModifyListStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw) {
  return SetListStyle((m_dwListStyle & ~dwRemove) | dwAdd, bRedraw);
}

BOOL SECListCore::ModifyListStyleEx(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw) {
  return SetListStyleEx((m_dwListStyleEx & ~dwRemove) | dwAdd, bRedraw);
}

BOOL SECListCore::ModifyListStyles(DWORD dwRemove, DWORD dwAdd, DWORD dwRemoveEx, DWORD dwAddEx, BOOL bRedraw) {
  return SetListStyles((m_dwListStyle & ~dwRemove) | dwAdd, (m_dwListStyleEx & ~dwRemoveEx) | dwAddEx, bRedraw);
}

// The style bit means no wrapping, so turning wrapping on removes it.
BOOL SECListCore::SetLabelWrap(BOOL bWrap) {
  return ModifyListStyle(bWrap ? LVS_NOLABELWRAP : 0, bWrap ? 0 : LVS_NOLABELWRAP, TRUE);
}

void SECListCore::EnableItemTips(BOOL bEnable) {
  ModifyListStyleEx(bEnable ? 0 : LVXS_FLYBYTOOLTIPS, bEnable ? LVXS_FLYBYTOOLTIPS : 0, FALSE);
}

BOOL SECListCore::SetMultipleSelection(BOOL bMultiple) {
  if (bMultiple) return ModifyListStyle(LVS_SINGLESEL, 0, TRUE);
  // Several selected rows cannot stay in a single-selection list, and none is preferred, so all
  // are cleared. A lone selected row is kept.
  if (GetSelectedCount() > 1) DeselectAllExcept(-1);
  return ModifyListStyle(0, LVS_SINGLESEL, TRUE);
}

// Both style bits switch a feature off, so TRUE arguments remove them and FALSE ones add them.
BOOL SECListCore::SetHeaderStyle(BOOL bShow, BOOL bSortable) {
  return ModifyListStyle((bShow ? LVS_NOCOLUMNHEADER : 0) | (bSortable ? LVS_NOSORTHEADER : 0),
                         (bShow ? 0 : LVS_NOCOLUMNHEADER) | (bSortable ? 0 : LVS_NOSORTHEADER), TRUE);
}

// Appends a cell for each data column without counting those already there, so it is meant for a
// fresh record.
int SECListCore::InitItemSubItems(SECListItem* pItem) {
  if (!pItem) return -1;
  for (int i = 0; i < m_nSubItemCount; ++i) pItem->m_arrSubItems.Add(new SECListSubItem);
  return 0;
}

SECListItem* SECListCore::CreateItem() {
  auto* p = new SECListItem;
  InitItemSubItems(p);
  return p;
}

// Moves the list's own bits out of the creation structure, so the window is created without them.
// A style of 0x50010401 gives the list 0x0001 and leaves 0x50010400 for the window.
void SECListCore::SplitCreateStyles(CREATESTRUCT& cs) {
  m_dwListStyle = (DWORD)cs.style & 0xF3FF;
  cs.style &= ~0xF3FFL;
  m_dwListStyleEx = (DWORD)cs.dwExStyle & 0x1FF00000;
  cs.dwExStyle &= ~0x1FF00000L;
}
