// The list engine's records: one item per row, its sub-items (the cells of columns 1 and up), and the columns.
#pragma once
#include <memory>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/collections/arrays.h"
#include "platform/controls/common/list_view.h"
#include "platform/text/cstring.h"

// A text pointer of a record: null (no text), LPSTR_TEXTCALLBACK (asked of the owner) or an owned copy.
inline bool SECIsOwnedText(LPCSTR p) { return p != nullptr && p != LPSTR_TEXTCALLBACK; }
// Frees an owned text and stores a copy of pszNew (or the callback marker) in rp.
void SECSetRecordText(LPSTR& rp, LPCSTR pszNew);
// Copies text into a caller's buffer of nCap bytes: always terminated, never ending inside a UTF-8 character.
void SECCopyText(LPSTR pBuf, int nCap, LPCSTR pszText);

class SECListSubItem {
public:
  SECListSubItem() = default;
  virtual ~SECListSubItem();
  SECListSubItem(const SECListSubItem&) = delete;
  SECListSubItem& operator=(const SECListSubItem&) = delete;

  LPSTR pszText = LPSTR_TEXTCALLBACK;
  DWORD dwReserved = 0;
  CRect rcText;  // from the last measuring, relative to the cell
};

// The sub-items of a row: one pointer wide, the array made only when the row has sub-items (rows of a single column,
// as a tree's, carry none).
class SECListSubItems {
public:
  INT_PTR GetSize() const { return m_p ? (INT_PTR)m_p->size() : 0; }
  SECListSubItem* operator[](INT_PTR i) const { return (*m_p)[(size_t)i]; }
  void Add(SECListSubItem* p) { Items().push_back(p); }
  void InsertAt(INT_PTR i, SECListSubItem* p) { Items().insert(Items().begin() + i, p); }
  void RemoveAt(INT_PTR i) { m_p->erase(m_p->begin() + i); }

private:
  std::vector<SECListSubItem*>& Items() {
    if (!m_p) m_p = std::make_unique<std::vector<SECListSubItem*>>();
    return *m_p;
  }
  std::unique_ptr<std::vector<SECListSubItem*>> m_p;
};

class SECListItem {
public:
  SECListItem() = default;
  virtual ~SECListItem();
  SECListItem(const SECListItem&) = delete;
  SECListItem& operator=(const SECListItem&) = delete;

  SECListSubItem* GetSubItem(int nSubItem) const {  // 1-based, null when absent
    return (nSubItem >= 1 && nSubItem <= m_arrSubItems.GetSize()) ? m_arrSubItems[nSubItem - 1] : nullptr;
  }

  SECListSubItems m_arrSubItems;  // entry k = sub-item k + 1
  LPSTR pszText = nullptr;
  UINT state = 0;
  int iImage = 0;
  LPARAM lParam = 0;
  int m_cy = 0;  // measured height; -1 reads as 0
  DWORD m_dwExState = 0;
  BOOL m_bDirty = TRUE;  // measure again before drawing
  CRect m_rcText;
  CRect m_rcIcon;
  CRect m_rcExtra;
};

struct SECListColumn {
  UINT mask = 0;
  int fmt = LVCFMT_LEFT;
  int cx = 0;
  CString strText;
  int cchTextMax = 0;
  int iSubItem = -1;
  int iImage = -1;
};
