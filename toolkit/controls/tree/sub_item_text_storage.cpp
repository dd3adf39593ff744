/*
 * Maps each item to a heap array it owns, where column n sits at index n - 1. An item gets its
 * array with its first text and loses it in RemoveItem or the destructor, so a pointer from
 * GetTexts is good only until then. Both kinds of allocation failure end in one report and FALSE.
 */
#include "toolkit/controls/tree/sub_item_text_storage.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/object/exceptions.h"
#include "toolkit/controls/list/list_records.h"

namespace {

void ReportOutOfMemory(CException* e) {
  e->ReportError();
  e->Delete();
}

}  // namespace

SECSubItemTextStorage::~SECSubItemTextStorage() {
  POSITION pos = m_map.GetStartPosition();
  while (pos) {
    _TREEITEM* key;
    CStringArray* texts;
    m_map.GetNextAssoc(pos, key, texts);
    delete texts;
  }
  m_map.RemoveAll();
}

BOOL SECSubItemTextStorage::SetSubItemText(HTREEITEM hItem, int nCol, LPCTSTR lpszText) {
  if (nCol < 1) return FALSE;
  try {
    CStringArray* texts = nullptr;
    if (m_map.Lookup(hItem, texts)) {
      texts->SetAtGrow(nCol - 1, CString(lpszText ? lpszText : ""));  // a failed growth leaves the array as it was
      return TRUE;
    }
    // A new array joins the map only once it holds the text, so a failure on the way leaves no entry behind.
    std::unique_ptr<CStringArray> fresh(new CStringArray);
    fresh->SetAtGrow(nCol - 1, CString(lpszText ? lpszText : ""));
    // The map insertion can throw, so fresh keeps ownership until the entry is in place; releasing
    // earlier would leak the array.
    m_map[hItem] = fresh.get();
    fresh.release();
    return TRUE;
  } catch (CMemoryException* e) {
    ReportOutOfMemory(e);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(new CMemoryException);
  }
  return FALSE;
}

BOOL SECSubItemTextStorage::GetSubItemText(HTREEITEM hItem, int nCol, LPTSTR lpszBuf, int nBufSize) const {
  CStringArray* texts = nullptr;
  if (nCol < 1 || !m_map.Lookup(hItem, texts) || texts->GetSize() < nCol) {
    SECCopyText(lpszBuf, nBufSize, "");
    return FALSE;
  }
  SECCopyText(lpszBuf, nBufSize, texts->GetAt(nCol - 1));
  return TRUE;
}

BOOL SECSubItemTextStorage::MoveSubItemText(HTREEITEM hItem, int nFrom, int nTo) {
  CStringArray* texts = nullptr;
  if (nFrom < 1 || nTo < 1 || !m_map.Lookup(hItem, texts)) return FALSE;
  // No text is stored at nFrom, so an empty one moves: with a, b, c, 5 to 2 gives a, "", b, c,
  // while 5 to 7 changes nothing.
  if (texts->GetSize() < nFrom) {
    if (nTo - 1 < texts->GetSize()) texts->InsertAt(nTo - 1, CString());
    return TRUE;
  }
  CString moved = texts->GetAt(nFrom - 1);
  texts->RemoveAt(nFrom - 1);
  // The array is now one shorter and nTo counts in that state: 1 to 3 turns a, b, c into b, c,
  // then b, c, a. A target past the end pads with empty texts.
  if (nTo - 1 <= texts->GetSize()) texts->InsertAt(nTo - 1, moved);
  else texts->SetAtGrow(nTo - 1, moved);
  return TRUE;
}

BOOL SECSubItemTextStorage::RemoveItem(HTREEITEM hItem) {
  CStringArray* texts = nullptr;
  if (!m_map.Lookup(hItem, texts)) return FALSE;
  m_map.RemoveKey(hItem);
  delete texts;
  return TRUE;
}

const CStringArray* SECSubItemTextStorage::GetTexts(HTREEITEM hItem) const {
  CStringArray* texts = nullptr;
  return m_map.Lookup(hItem, texts) ? texts : nullptr;
}
