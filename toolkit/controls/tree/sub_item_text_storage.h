// Texts of a tree item's columns beyond the first, kept per item so they survive collapsing and expanding.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/collections/cmap.h"
#include "platform/controls/common/tree_view.h"

class SECSubItemTextStorage {
 public:
  SECSubItemTextStorage() : m_map(10) {}
  virtual ~SECSubItemTextStorage();
  SECSubItemTextStorage(const SECSubItemTextStorage&) = delete;
  SECSubItemTextStorage& operator=(const SECSubItemTextStorage&) = delete;

  // Column 1 and up. FALSE when memory runs out (the user is shown the report) or for column 0.
  BOOL SetSubItemText(HTREEITEM hItem, int nCol, LPCTSTR lpszText);
  // Copies at most nBufSize bytes, always terminated and never ending inside a UTF-8 character; FALSE (and an empty
  // text) when nothing is stored there.
  BOOL GetSubItemText(HTREEITEM hItem, int nCol, LPTSTR lpszBuf, int nBufSize) const;
  // Takes the text out at nFrom and puts it in at nTo, the texts between shifting by one.
  BOOL MoveSubItemText(HTREEITEM hItem, int nFrom, int nTo);
  BOOL RemoveItem(HTREEITEM hItem);

  // The item's texts (element i = column i + 1), null when it has none.
  const CStringArray* GetTexts(HTREEITEM hItem) const;

 protected:
  CMap<_TREEITEM*, _TREEITEM*, CStringArray*, CStringArray*> m_map;
};
