// The tree layer's items: nodes, their rows, navigation, expansion, selection, styles and notifications.
#include "toolkit/controls/tree/tree_view.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/base/process.h"
#include "platform/window/message_queue.h"
#include "toolkit/controls/list/list_tip.h"

IMPLEMENT_DYNCREATE(SECTreeView, SECListView)

namespace {

// The state bits that a row record carries as well as the node. The LVITEM forms of SetItem and
// GetItem route these to the node; of the node's other bits, such as TVIS_EXPANDED, none reach the
// record.
constexpr UINT kTreeRowStates = TVIS_SELECTED | TVIS_CUT | TVIS_DROPHILITED | TVIS_OVERLAYMASK | TVIS_STATEIMAGEMASK;


_Node* AsNode(SECTreeNode* p) { return static_cast<_Node*>(p); }

// The next code point of a UTF-8 text, folded to lower case for ASCII and Latin-1 letters.
unsigned NextFolded(const unsigned char*& p) {
  unsigned c = *p++;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // The mask keeps the payload of the lead byte. For 0xC3 0x84, more is 1, c becomes 3, and the
  // next byte makes it 0xC4; the folding below adds 0x20 and returns 0xE4. A sequence cut short
  // ends at the first byte that is no continuation, the terminator included, so p does not run
  // past it.
  if (more) c &= 0x3F >> more;
  while (more-- > 0 && (*p & 0xC0) == 0x80) c = (c << 6) | (*p++ & 0x3F);
  // 0xD7 lies among the Latin-1 capitals but is the multiplication sign, so it is left as it is.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
  return c;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------------------------------

SECTreeBaseV::SECTreeBaseV() {
  m_dwListStyle |= LVS_REPORT | LVS_SHAREIMAGELISTS;
  m_pRoot = CreateNode();
  // The root stands for no item of its own. It must be expanded, since IsNodeVisible requires this
  // of every ancestor and the top-level items would otherwise get no rows.
  m_pRoot->SetExpanded(TRUE);
}

SECTreeBaseV::~SECTreeBaseV() {
  delete m_pSubItemStore;
  m_pSubItemStore = nullptr;
  // The rows outlive the nodes here; they are only freed, never read, by the list's destructor.
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    if (!IsRowKey(m_arrItems[i])) ((SECListItem*)m_arrItems[i])->lParam = 0;
  // Takes all descendants with it through the node destructor. No TVN_DELETEITEM goes out on this
  // path, unlike in DeleteAllItems.
  delete m_pRoot;
  m_pRoot = nullptr;
}

SECTreeView::~SECTreeView() = default;

BEGIN_MESSAGE_MAP(SECTreeView, SECListView)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int SECTreeView::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CView::OnCreate(lpCreateStruct); }

UINT SECTreeBaseV::GetEndLabelEditMessage() {
  // Windows hands out the same number for the same string in every process of a session, so the
  // owner can register the text itself to receive the message that OnLabelEdited sends.
  static const UINT s_msg = ::RegisterWindowMessage("SECTreeCtrlNotifyEndLabelEditRegMsg");
  return s_msg;
}

BOOL SECTreeBaseV::CreateEx(DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                            LPVOID lpParam) {
  if (GetColumnCount() == 0) InsertColumn(0, "", LVCFMT_CENTER, 0, 0, -1, FALSE);
  if (LOBYTE(LOWORD(::GetVersion())) < 4) dwStyle &= 0x0FFFFFFF;
  return SECListBaseV::CreateEx(dwStyle, dwExStyle, rect, pParentWnd, nID, lpParam);
}

void SECTreeBaseV::SplitCreateStyles(CREATESTRUCT& cs) {
  // The tree's bits are cut out of the create styles before the list reads them, because the list
  // would take the same bit positions for styles of its own.
  DWORD tree = (DWORD)cs.style & 0x43F;
  cs.style &= ~0x43FL;
  DWORD treeEx = (DWORD)cs.dwExStyle & 0x3F00000;
  cs.dwExStyle &= ~0x3F00000L;
  ModifyTreeStyle(0, tree, FALSE);
  SetTreeStyleEx(m_dwTreeStyleEx | treeEx, FALSE);  // every extended bit is mirrored, set or not
  // The list takes the rest of the styles beside what the tree put there (report view among them).
  DWORD keep = m_dwListStyle, keepEx = m_dwListStyleEx;
  SECListView::SplitCreateStyles(cs);
  m_dwListStyle |= keep;
  m_dwListStyleEx |= keepEx;
}

LRESULT SECTreeBaseV::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (OnTreeAutomationQuery(message, lParam)) return TRUE;
  switch (message) {
    case WM_DESTROY:
      StopHoverTimer();
      // The items go while the window still exists, because SendTreeNotify needs it to tell the
      // owner of each deletion.
      DeleteAllItems();
      break;
    case WM_LBUTTONDOWN:
      OnTreeLButtonDown((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      // The tree handler has already given the press to the list if the list is to have it, so the
      // message continues with CView and passes by SECListBaseV::WindowProc.
      return CView::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      OnTreeLButtonDblClk((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return CView::WindowProc(message, wParam, lParam);
    case WM_TIMER:
      if (wParam == SEC_TREE_HOVER_TIMER) {
        OnTreeTimer(wParam);
        return 0;
      }
      break;
    case WM_CHAR:
      // Characters that expand and collapse never reach the type-ahead search.
      if (wParam == '-' || wParam == '_' || wParam == '=' || wParam == '+' || wParam == '*') return 0;
      break;
    default: break;
  }
  return SECListBaseV::WindowProc(message, wParam, lParam);
}

// ---- nodes and rows -------------------------------------------------------------------------------------------------

_Node* SECTreeBaseV::NodeOfRow(int nItem) const {
  // A row entry is either a bare key standing for the node or a full record whose lParam holds the
  // node's address. No entry gives a null node.
  void* p = RowEntry(nItem);
  if (!p) return nullptr;
  return IsRowKey(p) ? static_cast<_Node*>(KeyedObject(p)) : reinterpret_cast<_Node*>(((SECListItem*)p)->lParam);
}

SECListItem* SECTreeBaseV::MakeRowRecord(void* pObject) {
  SECListItem* row = MakeRow(static_cast<_Node*>(pObject));
  // The width the content width counted for the row, so that a change to it is followed as for any record.
  BeginKnownLabels();
  if (int right = KnownLabelRight(row); right > 0) row->m_rcText.SetRect(0, 0, right, 0);
  return row;
}

int SECTreeBaseV::KnownKeyRight(void* pObject) {
  auto* node = static_cast<_Node*>(pObject);
  if (!node->HasParentLink()) return -1;  // unlinked: its level is gone
  return KnownNodeRight(node);
}

SECListItem* SECTreeBaseV::KeyRow(_Node* pNode) {
  // The flag is raised before the list holds the key, so the caller must hand the key to the list;
  // RowOf will search for any node with this flag.
  pNode->m_bHasRow = true;
  return static_cast<SECListItem*>(RowKey(pNode));
}

void SECTreeBaseV::MakeRecordOf(_Node* pNode) {
  if (int r = RowOf(pNode); r >= 0 && IsRowKey(RowEntry(r))) GetItemAt(r);
}

int SECTreeBaseV::RowOf(const _Node* pNode) const {
  // The flag answers for nodes without a row and spares the search. It must therefore be cleared
  // whenever a row goes and set whenever one comes.
  if (!pNode || !pNode->m_bHasRow) return -1;
  return const_cast<SECTreeBaseV*>(this)->FindRowOfObject(pNode);
}

BOOL SECTreeBaseV::IsNodeVisible(const _Node* pNode) const {
  if (!pNode || pNode == m_pRoot) return FALSE;
  for (const SECTreeNode* p = pNode; p && p != m_pRoot; p = p->GetParent())
    if (static_cast<const _Node*>(p)->GetExState() & SEC_TREE_HIDDEN) return FALSE;
  // This walk includes the root, so all ancestors must be open.
  for (const SECTreeNode* a = pNode->GetParent(); a; a = a->GetParent())
    if (!a->IsExpanded()) return FALSE;
  // A node that is not linked yet, or no longer, ends at another top and does not count as
  // visible.
  return pNode->GetRoot() == m_pRoot;
}

BOOL SECTreeBaseV::HasVisibleChild(const _Node* pNode) const {
  for (SECTreeNode* c = pNode->GetFirstChild(); c; c = c->GetNextSibling())
    if (!(AsNode(c)->GetExState() & SEC_TREE_HIDDEN)) return TRUE;
  return FALSE;
}

BOOL SECTreeBaseV::ChildrenCountAtLeastOne(_Node* pNode) const {
  // Child nodes settle the question first, then the stored flag, and the owner is asked last. A
  // flag of 1 without child nodes gives TRUE, which lets Expand notify the owner, who can insert
  // the children at that moment.
  if (pNode->GetFirstChild()) return TRUE;
  int n = pNode->m_item.cChildren;
  if (n == I_CHILDRENCALLBACK) {
    TVITEM item{};
    item.mask = TVIF_CHILDREN;
    item.hItem = HandleOf(pNode);
    GetItem(&item, FALSE, TRUE);
    n = item.cChildren;
  }
  return n >= 1;
}

namespace {

// The list state of a node's row as its record starts.
UINT RowStateOf(const _Node* pNode) {
  UINT st = pNode->m_item.state & (kTreeRowStates & ~TVIS_SELECTED);
  // A record stores whether there is an overlay, not which one: index 1, 0x0100, becomes the full
  // mask 0x0F00. SetItem widens the bits the same way, so that KeyOfRecord finds equal states.
  if (st & TVIS_OVERLAYMASK) st |= TVIS_OVERLAYMASK;
  return st;
}

}  // namespace

SECListItem* SECTreeBaseV::MakeRow(_Node* pNode) {
  SECListItem* row = CreateItem();
  row->lParam = reinterpret_cast<LPARAM>(pNode);
  row->m_cy = pNode->m_nRowHeight;
  row->iImage = pNode->m_item.iImage;
  row->state = RowStateOf(pNode);
  pNode->m_bHasRow = true;
  return row;
}

void* SECTreeBaseV::KeyOfRecord(SECListItem* pItem) {
  auto* node = reinterpret_cast<_Node*>(pItem->lParam);
  // A record can shrink back to a key when nothing in it differs from what MakeRow would build
  // again. A selected row, for example, has a state that RowStateOf does not give, so it stays a
  // record.
  if (!node || pItem->iImage != node->m_item.iImage || pItem->state != RowStateOf(node))
    return nullptr;
  for (INT_PTR i = 0; i < pItem->m_arrSubItems.GetSize(); ++i)
    if (pItem->m_arrSubItems[i]->pszText != LPSTR_TEXTCALLBACK) return nullptr;  // a text kept in the row
  // The width counted for the row must be the one its key gives.
  if (m_cxLabels >= 0 && (!WidthKnown(pItem) || pItem->m_rcText.right != KnownNodeRight(node))) return nullptr;
  return KeyRow(node);
}

// Inserts one row right after the nearest preceding node that has one, or at 0. Earlier visible
// nodes must therefore have their rows already, which the top-down walk of RebuildRows provides.
int SECTreeBaseV::GiveRow(_Node* pNode) {
  int at = 0;
  bool first = pNode->GetParent() == m_pRoot && pNode->GetPrevSibling() == nullptr;
  if (!first) {
    _Node* prev = NodeOf(GetPrevVisibleItem(HandleOf(pNode)));
    at = prev && prev != m_pRoot ? RowOf(prev) + 1 : 0;
  }
  pNode->m_item.state &= ~TVIS_SELECTED;  // the list's selection is the one that counts once it has a row
  return InsertItemAt(at, KeyRow(pNode));
}

void SECTreeBaseV::InsertChildRows(_Node* pNode, int nRow) {
  std::vector<SECListItem*> rows;
  // The end is the first node after the subtree in order: the next sibling of pNode or of its
  // nearest ancestor that has one, or null at the end of the tree.
  SECTreeNode* end = pNode->GetNextSibling();
  for (SECTreeNode* a = pNode; !end && a && a != m_pRoot; a = a->GetParent()) end = a->GetNextSibling();
  SECTreeNode* c = pNode->GetFirstChild();
  while (c && c != end) {
    _Node* n = AsNode(c);
    if (n->GetExState() & SEC_TREE_HIDDEN) {  // skips the subtree
      // Moves on to the next node outside this branch, climbing no further than pNode, so that the
      // hidden node's descendants are not visited.
      SECTreeNode* next = n->GetNextSibling();
      for (SECTreeNode* a = n->GetParent(); !next && a && a != pNode; a = a->GetParent()) next = a->GetNextSibling();
      c = next;
      continue;
    }
    if (!n->m_bHasRow) {
      n->m_item.state &= ~TVIS_SELECTED;
      rows.push_back(KeyRow(n));
    }
    // Descends into expanded nodes alone; a collapsed child gets a row but its children do not.
    SECTreeNode* next = n->IsExpanded() ? n->GetFirstChild() : nullptr;
    if (!next) next = n->GetNextSibling();
    for (SECTreeNode* a = n->GetParent(); !next && a && a != pNode; a = a->GetParent()) next = a->GetNextSibling();
    c = next;
  }
  if (rows.empty()) return;
  if ((m_dwTreeStyleEx & TVXS_ANIMATE) && GetListWnd()) {
    // The first rows show one by one, the rest in one step.
    int k = 0;
    // With 10 rows and m_nAnimSteps at 3, the rows nRow + 1 to nRow + 3 go in one at a time, each
    // with a layout and a redraw, and the other 7 follow at nRow + 4 in one call.
    for (; k < (int)rows.size() && k < m_nAnimSteps; ++k, ++m_nAnimCount) {
      InsertItemAt(nRow + 1 + k, rows[k]);
      RecalcLayout();
      RedrawItem(nRow + 1 + k, FALSE, TRUE, TRUE, TRUE);
    }
    InsertItemsAt(nRow + 1 + k, rows.data() + k, (int)rows.size() - k);
    m_nAnimCount += (int)rows.size() - k;
    return;
  }
  InsertItemsAt(nRow + 1, rows.data(), (int)rows.size());
  m_nAnimCount += (int)rows.size();
}

void SECTreeBaseV::RemoveDescendantRows(_Node* pNode, int nRow, BOOL bAnimate) {
  // Descendants are the unbroken run of deeper rows below nRow. With levels 1, 2, 3, 2, 1 and nRow
  // at 0, last stops at 3 and three rows go.
  int level = pNode->GetLevel();
  int n = GetItemCount(), last = nRow;
  while (last + 1 < n) {
    _Node* d = NodeOfRow(last + 1);
    if (!d || d->GetLevel() <= level) break;
    ++last;
  }
  int count = last - nRow;
  if (count <= 0) return;
  // Selected rows among them lose their selection first.
  std::vector<int> selected;
  // The row numbers are copied out first because SetItem changes the list's selection, the very
  // array read here.
  for (INT_PTR i = 0; i < m_arrSelected.GetSize(); ++i) {
    int s = (int)m_arrSelected[i];
    if (s > nRow && s <= last) selected.push_back(s);
  }
  for (int s : selected) {
    TVITEM item{};
    item.mask = TVIF_STATE;
    item.hItem = HandleOf(NodeOfRow(s));
    item.stateMask = TVIS_SELECTED;
    SetItem(&item);
  }
  // The flags are cleared while the rows can still be mapped to their nodes.
  for (int i = nRow + 1; i <= last; ++i) NodeOfRow(i)->m_bHasRow = false;
  if (bAnimate && GetListWnd()) {
    // A repaint follows roughly each fifth of the rows: 12 give a batch of 2, and fewer than 5 a
    // batch of 1. The index below stays at nRow + 1 because the remaining rows move up.
    int batch = std::max(1, count / 5);
    for (int i = 0; i < count; ++i) {
      DeleteItems(nRow + 1, 1);
      if ((i + 1) % batch == 0) m_pHost->UpdateWindow();
    }
    m_pHost->UpdateWindow();
    return;
  }
  DeleteItems(nRow + 1, count);
}

void SECTreeBaseV::RebuildRows() {
  for (SECTreeNode* p = m_pRoot->GetNextInOrder(); p; p = p->GetNextInOrder()) {
    _Node* n = AsNode(p);
    bool visible = IsNodeVisible(n);
    if (visible && !n->m_bHasRow) {
      GiveRow(n);
    } else if (!visible && n->m_bHasRow) {
      int r = RowOf(n);
      if (SECListCore::GetItemState(r, LVIS_SELECTED)) {
        TVITEM item{};
        item.mask = TVIF_STATE;
        item.hItem = HandleOf(n);
        item.stateMask = TVIS_SELECTED;
        SetItem(&item);
      }
      n->m_bHasRow = false;
      DeleteItems(r, 1);
    }
  }
}

// ---- inserting and deleting -----------------------------------------------------------------------------------------

HTREEITEM SECTreeBaseV::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
  if (!lpInsertStruct) return nullptr;
  if (!m_pRoot) {
    m_pRoot = CreateNode();
    m_pRoot->SetExpanded(TRUE);
  }
  TVINSERTSTRUCT is = *lpInsertStruct;
  _Node* parent = NodeOf(is.hParent);
  _Node* node = CreateNode();
  TVITEM item = is.item;
  item.mask |= TVIF_HANDLE;
  item.hItem = HandleOf(node);
  // The text has to be in the node before the sorted insertion below, where CompareItems reads it.
  SetItem(&item);  // no row yet: only the node's fields

  SECTreeNode* after = SECTreeNode::Last();
  HTREEITEM h = is.hInsertAfter;
  if (h == TVI_FIRST) {
    after = SECTreeNode::kFirst;
  } else if (h == TVI_SORT || h == SEC_TVI_SORTDESC) {
    bool desc = h == SEC_TVI_SORTDESC;
    after = SECTreeNode::kFirst;
    // Stops at the first child that sorts after the new item, which presumes that the children are
    // sorted already. Equal texts do not stop the walk, so a new "c" among "a", "c", "d" goes
    // behind the old "c".
    for (SECTreeNode* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) {
      int r = CompareItems(HandleOf(AsNode(c)), HandleOf(node));
      if (desc ? r < 0 : r > 0) break;
      after = c;
    }
  } else if (h != TVI_ROOT && h != TVI_LAST && h != nullptr && parent->GetFirstChild()) {
    // Any other handle must be a child of the parent, or AddChild refuses it. If the parent has no
    // children yet, the handle is ignored and the item becomes the only child.
    after = NodeOf(h);
  }
  if (!parent->AddChild(node, after)) {
    delete node;  // with its text: it was never linked
    return nullptr;
  }
  // A node under a closed or hidden parent gets no row now; InsertChildRows or RebuildRows adds it
  // later.
  if (IsNodeVisible(node)) GiveRow(node);
  if (GetAutoUpdate()) {
    RefreshLayout();
    if (GetListWnd()) Invalidate();
  }
  return HandleOf(node);
}

HTREEITEM SECTreeBaseV::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                   UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT is{};
  is.hParent = hParent;
  is.hInsertAfter = hInsertAfter;
  is.item.mask = nMask;
  is.item.pszText = const_cast<LPSTR>(lpszItem);
  is.item.iImage = nImage;
  is.item.iSelectedImage = nSelectedImage;
  is.item.state = nState;
  is.item.stateMask = nStateMask;
  is.item.lParam = lParam;
  return InsertItem(&is);
}

HTREEITEM SECTreeBaseV::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM SECTreeBaseV::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                   HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                    hInsertAfter);
}

BOOL SECTreeBaseV::DeleteNode(_Node* pNode, BOOL bRemoveRow) {
  if (pNode->GetFirstChild()) return FALSE;
  if (bRemoveRow) MakeRecordOf(pNode);  // its counted width, while its level is known
  pNode->Unlink();
  if (pNode->m_bHasRow) {
    // DeleteItem passes FALSE when it clears the root, where the list was emptied beforehand and
    // there is no row to look for.
    int r = bRemoveRow ? RowOf(pNode) : -1;
    pNode->m_bHasRow = false;
    if (r >= 0) DeleteItems(r, 1);
  }
  // The owner is told when the row is gone but the node still exists, so its lParam and handle can
  // be read once more.
  if (GetListWnd()) OnDeleteItem(pNode);
  else if (m_pSubItemStore) m_pSubItemStore->RemoveItem(HandleOf(pNode));  // a later node may get this address
  delete pNode;
  return TRUE;
}

void SECTreeBaseV::OnDeleteItem(_Node* pNode) {
  TVITEM item{};
  item.mask = TVIF_HANDLE | TVIF_PARAM;
  item.hItem = HandleOf(pNode);
  GetItem(&item, FALSE, FALSE);
  NMTREEVIEW nm{};
  nm.action = TVN_DELETEITEMA;
  nm.itemOld = item;
  SendTreeNotify(&nm.hdr, TVN_DELETEITEMA);
  if (m_pSubItemStore) m_pSubItemStore->RemoveItem(HandleOf(pNode));
}

BOOL SECTreeBaseV::DeleteItem(HTREEITEM hItem) {
  if (!m_pRoot) return TRUE;
  _Node* node = NodeOf(hItem);
  if (node == m_pRoot) {
    // The rows go first, in one step, so no row ever shows a deleted node.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) NodeOfRow((int)i)->m_bHasRow = false;
    StopHoverTimer();
    SECListCore::DeleteAllItems();
    // The nodes go one by one from the leaves, so that each item gets its own TVN_DELETEITEM when
    // there is a window; deleting the root outright would free them silently.
    while (SECTreeNode* leaf = m_pRoot->GetFirstLeaf())
      if (!DeleteNode(AsNode(leaf), FALSE)) return FALSE;
    delete m_pRoot;
    // A fresh root leaves the tree ready for InsertItem; handles taken before are all void.
    m_pRoot = CreateNode();
    m_pRoot->SetExpanded(TRUE);
    return TRUE;
  }
  while (SECTreeNode* leaf = node->GetFirstLeaf())
    if (!DeleteNode(AsNode(leaf), TRUE)) return FALSE;
  return DeleteNode(node, TRUE);
}

BOOL SECTreeBaseV::DeleteAllItems() {
  if (m_bRowsOnly) {  // the list dropped every row (its last column went): the nodes stay
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) NodeOfRow((int)i)->m_bHasRow = false;
    return SECListCore::DeleteAllItems();
  }
  BOOL ok = DeleteItem(TVI_ROOT);
  if (GetAutoUpdate()) {
    RefreshLayout();
    if (GetListWnd()) Invalidate();
  }
  return ok;
}

// ---- item fields ----------------------------------------------------------------------------------------------------

BOOL SECTreeBaseV::GetItem(TVITEM* pItem, BOOL bCopyText, BOOL bGetDispInfo) const {
  if (!pItem) return FALSE;
  const _Node* node = NodeOf(pItem->hItem);
  const SECTreeItemFields& n = node->m_item;
  // Collects the fields whose stored value is a marker, so that the owner is asked for them in a
  // single message at the end.
  UINT callbacks = 0;
  UINT mask = pItem->mask;
  if (mask & TVIF_CHILDREN) {
    pItem->cChildren = n.cChildren;
    if (n.cChildren == I_CHILDRENCALLBACK) callbacks |= TVIF_CHILDREN;
  }
  if (mask & TVIF_IMAGE) {
    pItem->iImage = n.iImage;
    if (n.iImage == I_IMAGECALLBACK) callbacks |= TVIF_IMAGE;
  }
  if (mask & TVIF_SELECTEDIMAGE) {
    pItem->iSelectedImage = n.iSelectedImage;
    if (n.iSelectedImage == I_IMAGECALLBACK) callbacks |= TVIF_SELECTEDIMAGE;
  }
  if (mask & TVIF_PARAM) pItem->lParam = n.lParam;
  if (mask & TVIF_STATE) pItem->state = n.state & pItem->stateMask;
  if (mask & TVIF_TEXT) {
    if (n.pszText == LPSTR_TEXTCALLBACK) {
      callbacks |= TVIF_TEXT;
      // The buffer is emptied first, so that a caller whose owner does not answer reads an empty
      // text.
      if (bCopyText && pItem->pszText && pItem->pszText != LPSTR_TEXTCALLBACK && pItem->cchTextMax > 0)
        pItem->pszText[0] = '\0';
    } else if (bCopyText) {
      SECCopyText(pItem->pszText, pItem->cchTextMax, n.pszText ? n.pszText : "");
    } else {
      // Hands out the node's own text without a copy; the pointer is good until the label changes
      // or the node is deleted.
      pItem->pszText = n.pszText;
    }
  }
  if (!callbacks) return TRUE;
  if (!bGetDispInfo) {
    if (callbacks & TVIF_TEXT) pItem->pszText = LPSTR_TEXTCALLBACK;
    return TRUE;
  }
  pItem->lParam = n.lParam;
  // The mask is narrowed to what the owner must supply, and lParam goes along to identify the
  // item.
  pItem->mask = callbacks;
  return GetDispInfo(pItem);
}

BOOL SECTreeBaseV::GetDispInfo(TVITEM* pItem) const {
  NMTVDISPINFO di{};
  di.item = *pItem;
  SendTreeNotify(&di.hdr, TVN_GETDISPINFOA);
  *pItem = di.item;
  return TRUE;
}

void SECTreeBaseV::SetDispInfo(TVITEM* pItem, UINT nCallbackMask) {
  pItem->mask = nCallbackMask;
  NMTVDISPINFO di{};
  di.item = *pItem;
  SendTreeNotify(&di.hdr, TVN_SETDISPINFOA);
}

BOOL SECTreeBaseV::SetItem(TVITEM* pItem) {
  if (!pItem) return FALSE;
  _Node* node = NodeOf(pItem->hItem);
  MakeRecordOf(node);  // the row's record holds what it showed before the change
  SECTreeItemFields& n = node->m_item;
  UINT mask = pItem->mask, collected = 0;
  BOOL textChanged = FALSE, imageChanged = FALSE, dropChanged = FALSE, overlayChanged = FALSE, stateImgChanged = FALSE;
  // A field that holds the marker -1 is not overwritten: the new value goes to the owner in one
  // TVN_SETDISPINFO after all fields are done. A change to the children flag alone asks for no new
  // layout, so it does not set imageChanged.
  auto store = [&]<typename Field>(Field& field, int value, UINT bit) {
    if (field == -1) {
      collected |= bit;  // the owner keeps this field
    } else {
      if (field != value) imageChanged |= bit != TVIF_CHILDREN;
      field = static_cast<Field>(value);
    }
  };
  // The children flag is 0, 1 or a marker: a count beyond 16 bits keeps its sign.
  if (mask & TVIF_CHILDREN) store(n.cChildren, std::clamp(pItem->cChildren, SHRT_MIN, SHRT_MAX), TVIF_CHILDREN);
  if (mask & TVIF_IMAGE) store(n.iImage, pItem->iImage, TVIF_IMAGE);
  if (mask & TVIF_SELECTEDIMAGE) store(n.iSelectedImage, pItem->iSelectedImage, TVIF_SELECTEDIMAGE);
  if (mask & TVIF_PARAM) n.lParam = pItem->lParam;
  if (mask & TVIF_STATE) {
    UINT old = n.state;
    // Bits outside stateMask survive: with state 0x22, mask 0x02 and new state 0, the result is
    // 0x20.
    n.state = (n.state & ~pItem->stateMask) | (pItem->state & pItem->stateMask);
    UINT diff = old ^ n.state;
    dropChanged = (diff & TVIS_DROPHILITED) != 0;
    overlayChanged = (diff & TVIS_OVERLAYMASK) != 0;
    stateImgChanged = (diff & TVIS_STATEIMAGEMASK) != 0;
    textChanged |= (diff & TVIS_BOLD) != 0;  // a bold label is measured again
  }
  if (mask & TVIF_TEXT) {
    if (pItem->pszText == LPSTR_TEXTCALLBACK) {
      textChanged = n.pszText != LPSTR_TEXTCALLBACK;
      node->SetText(LPSTR_TEXTCALLBACK);
    } else if (n.pszText == LPSTR_TEXTCALLBACK) {
      // The owner keeps this text, so the new one is sent to it and not stored.
      collected |= TVIF_TEXT;
    } else {
      textChanged = TRUE;
      node->SetText(pItem->pszText);
    }
  }
  n.mask = (WORD)(n.mask | mask | TVIF_HANDLE);
  if (collected) SetDispInfo(pItem, collected);
  if (!node->m_bHasRow) return TRUE;

  int r = RowOf(node);
  GetItemAt(r)->iImage = n.iImage;
  BOOL ok = TRUE;
  if (mask & TVIF_STATE) {
    LVITEM lvi{};
    lvi.mask = LVIF_STATE;
    lvi.iItem = r;
    // The list receives its share of the changed bits and nothing else. An overlay change touches
    // the whole overlay mask, since the record keeps it as all or none.
    lvi.stateMask = kTreeRowStates & pItem->stateMask;
    if (pItem->stateMask & TVIS_OVERLAYMASK) lvi.stateMask |= TVIS_OVERLAYMASK;
    lvi.state = n.state & kTreeRowStates;
    if (lvi.state & TVIS_OVERLAYMASK) lvi.state |= TVIS_OVERLAYMASK;
    if (lvi.stateMask) ok = SECListCore::SetItem(&lvi, TRUE);
  }
  if ((textChanged || imageChanged || dropChanged || overlayChanged || stateImgChanged) && r != m_nEditItem) {
    UpdateItem(r);
    RecalcLayout();
    RedrawTreeItem(HandleOf(node), dropChanged);
  }
  return ok;
}

BOOL SECTreeBaseV::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage,
                           UINT nState, UINT nStateMask, LPARAM lParam) {
  TVITEM item{};
  item.hItem = hItem;
  item.mask = nMask;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.iImage = nImage;
  item.iSelectedImage = nSelectedImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}

void SECTreeBaseV::RedrawTreeItem(HTREEITEM hItem, BOOL bDropHiliteChanged) {
  int r = RowOf(NodeOf(hItem));
  if (r >= 0 && GetListWnd()) RedrawItem(r, !bDropHiliteChanged);
}

// The list addresses cells by subitem number, the text store by column number. A subitem that no
// column has is taken as a column number itself.
int SECTreeBaseV::ColumnOfSubItem(int nSubItem) const {
  for (int c = 0; c < GetColumnCount(); ++c)
    if (GetColumnSubItem(c) == nSubItem) return c;
  return nSubItem;
}

CString SECTreeBaseV::GetItemText(HTREEITEM hItem, int nCol) const {
  _Node* node = NodeOf(hItem);
  if (nCol == 0) {
    TVITEM item{};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    // The text buffer is shared with other calls, such as NotifyGetDispInfo; the returned CString
    // is a copy and outlives the next use.
    item.pszText = m_pszTextBuf;
    item.cchTextMax = 2048;
    m_pszTextBuf[0] = '\0';
    GetItem(&item, TRUE, TRUE);
    return (item.pszText && item.pszText != LPSTR_TEXTCALLBACK) ? CString(item.pszText) : CString();
  }
  if (nCol < 0) return CString();
  if (m_pSubItemStore) {
    m_pSubItemStore->GetSubItemText(hItem, nCol, m_pszTextBuf, 2048);
    return CString(m_pszTextBuf);
  }
  // Without the store the texts of further columns live in the row records, so an item without a
  // row has no text to give.
  int r = RowOf(node);
  return r >= 0 ? GetCellText(r, GetColumnSubItem(nCol)) : CString();
}

BOOL SECTreeBaseV::SetItemText(HTREEITEM hItem, int nCol, LPCTSTR lpszText) {
  if (nCol == 0) return SetItemText(hItem, lpszText);
  if (nCol < 0) return FALSE;
  _Node* node = NodeOf(hItem);
  int r = RowOf(node);
  if (m_pSubItemStore) {
    if (nCol >= GetColumnCount()) return FALSE;  // no such column
    if (!m_pSubItemStore->SetSubItemText(hItem, nCol, lpszText)) return FALSE;
    if (r >= 0 && GetListWnd()) RedrawItem(r);
    return TRUE;
  }
  // An item without a row has no record to hold the text, so the call fails.
  if (r < 0) return FALSE;
  LVITEM lvi{};
  lvi.mask = LVIF_TEXT | LVIF_DI_SETITEM;  // the row keeps the text itself
  lvi.iItem = r;
  lvi.iSubItem = GetColumnSubItem(nCol);
  lvi.pszText = const_cast<LPSTR>(lpszText);
  // Subitem 0 is refused because the label belongs to the node and not to the record.
  return lvi.iSubItem > 0 && SECListCore::SetItem(&lvi, TRUE);
}

BOOL SECTreeBaseV::SetItemText(HTREEITEM hItem, LPCTSTR lpszText) {
  TVITEM item{};
  item.mask = TVIF_TEXT;
  item.hItem = hItem;
  item.pszText = const_cast<LPSTR>(lpszText);
  return SetItem(&item);
}

UINT SECTreeBaseV::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  return NodeOf(hItem)->m_item.state & nStateMask;
}

BOOL SECTreeBaseV::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

BOOL SECTreeBaseV::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TVITEM item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = hItem;
  GetItem(&item, FALSE, TRUE);
  nImage = item.iImage;
  nSelectedImage = item.iSelectedImage;
  return TRUE;
}

BOOL SECTreeBaseV::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

DWORD_PTR SECTreeBaseV::GetItemData(HTREEITEM hItem) const { return (DWORD_PTR)NodeOf(hItem)->m_item.lParam; }

BOOL SECTreeBaseV::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, (LPARAM)dwData);
}

// ---- navigation -----------------------------------------------------------------------------------------------------

BOOL SECTreeBaseV::ItemHasChildren(HTREEITEM hItem) const { return NodeOf(hItem)->GetFirstChild() != nullptr; }

HTREEITEM SECTreeBaseV::GetChildItem(HTREEITEM hItem) const {
  return HandleOf(AsNode(NodeOf(hItem)->GetFirstChild()));
}

// The root is an internal node and is not given out as a parent: a top-level item answers null,
// the same as the root itself.
HTREEITEM SECTreeBaseV::GetParentItem(HTREEITEM hItem) const {
  _Node* node = NodeOf(hItem);
  if (node == m_pRoot) return nullptr;
  SECTreeNode* p = node->GetParent();
  return p == m_pRoot ? nullptr : HandleOf(AsNode(p));
}

HTREEITEM SECTreeBaseV::GetNextSiblingItem(HTREEITEM hItem) const {
  _Node* node = NodeOf(hItem);
  return node == m_pRoot ? nullptr : HandleOf(AsNode(node->GetNextSibling()));
}

HTREEITEM SECTreeBaseV::GetPrevSiblingItem(HTREEITEM hItem) const {
  _Node* node = NodeOf(hItem);
  return node == m_pRoot ? nullptr : HandleOf(AsNode(node->GetPrevSibling()));
}

// Returns the top-level item above hItem, or hItem itself when it is at the top. For the root it
// is the first top-level item.
HTREEITEM SECTreeBaseV::GetRootItem(HTREEITEM hItem) const {
  _Node* node = NodeOf(hItem);
  if (node == m_pRoot) return HandleOf(AsNode(m_pRoot->GetFirstChild()));
  SECTreeNode* p = node;
  while (p->GetParent() && p->GetParent() != m_pRoot) p = p->GetParent();
  return HandleOf(AsNode(p));
}

HTREEITEM SECTreeBaseV::GetCaretItem() const { return HandleOf(NodeOfRow(m_nFocusIndex)); }

HTREEITEM SECTreeBaseV::GetDropHilightItem() const { return HandleOf(NodeOfRow(m_nDropHilite)); }

HTREEITEM SECTreeBaseV::GetFirstVisibleItem() const { return HandleOf(NodeOfRow(m_nTopIndex)); }

HTREEITEM SECTreeBaseV::GetNextVisibleItem(HTREEITEM hItem) const {
  _Node* node = NodeOf(hItem);
  if (node->m_bHasRow) return HandleOf(NodeOfRow(RowOf(node) + 1));
  for (SECTreeNode* p = node->GetNextInOrder(); p; p = p->GetNextInOrder())
    if (IsNodeVisible(AsNode(p))) return HandleOf(AsNode(p));
  return nullptr;
}

HTREEITEM SECTreeBaseV::GetPrevVisibleItem(HTREEITEM hItem) const {
  _Node* node = NodeOf(hItem);
  if (node == m_pRoot) return nullptr;
  if (node->m_bHasRow) {
    int r = RowOf(node);
    return r > 0 ? HandleOf(NodeOfRow(r - 1)) : nullptr;
  }
  // Looks at the row flag and not at IsNodeVisible: while rows are being rebuilt a node can be
  // visible and still have no row, and GiveRow needs a neighbour that has one.
  for (SECTreeNode* p = node->GetPrevInOrder(); p && p != m_pRoot; p = p->GetPrevInOrder())
    if (AsNode(p)->m_bHasRow) return HandleOf(AsNode(p));
  return nullptr;
}

HTREEITEM SECTreeBaseV::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  switch (nCode) {
    case TVGN_ROOT: return GetRootItem(hItem);
    case TVGN_NEXT: return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(hItem);
    case TVGN_PARENT: return GetParentItem(hItem);
    case TVGN_CHILD: return GetChildItem(hItem);
    case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE: return GetNextVisibleItem(hItem);
    case TVGN_PREVIOUSVISIBLE: return GetPrevVisibleItem(hItem);
    case TVGN_DROPHILITE: return GetDropHilightItem();
    case TVGN_CARET: return GetCaretItem();
    case TVGN_FIRSTSELECTED: return HandleOf(NodeOfRow(SECListCore::GetNextItem(-1, LVNI_SELECTED)));
    case TVGN_NEXTSELECTED:
    case TVGN_PREVSELECTED: {
      _Node* node = NodeOf(hItem);
      if (!node->m_bHasRow) node = NodeOf(GetPrevVisibleItem(hItem));  // the nearest visible node before it
      // With no visible node before the item, r is -1: the forward search then starts at the top
      // of the list, and the backward one has nothing to find.
      int r = node && node != m_pRoot ? RowOf(node) : -1;
      if (nCode == TVGN_NEXTSELECTED)
        return HandleOf(NodeOfRow(SECListCore::GetNextItem(r, LVNI_SELECTED | LVNI_BELOW)));
      return r < 0 ? nullptr : HandleOf(NodeOfRow(SECListCore::GetNextItem(r, LVNI_SELECTED | LVNI_ABOVE)));
    }
    default: return nullptr;
  }
}

UINT SECTreeBaseV::GetCount(HTREEITEM hItem, BOOL bRecurse, BOOL bExpandedOnly) const {
  UINT n = 0;
  // An explicit stack replaces recursion, so a deep tree does not use up the call stack. hItem
  // itself is not counted. With two children, one of them closed over three more, the result is 2,
  // or 5 with bRecurse, or 2 again with bExpandedOnly added.
  std::vector<const SECTreeNode*> todo{NodeOf(hItem)};
  while (!todo.empty()) {
    const SECTreeNode* p = todo.back();
    todo.pop_back();
    for (SECTreeNode* c = p->GetFirstChild(); c; c = c->GetNextSibling()) {
      ++n;
      if (bRecurse && c->GetFirstChild() && (!bExpandedOnly || c->IsExpanded())) todo.push_back(c);
    }
  }
  return n;
}

int SECTreeBaseV::CompareItems(HTREEITEM hItem1, HTREEITEM hItem2) {
  CString a = GetItemText(hItem1), b = GetItemText(hItem2);
  const unsigned char* p = (const unsigned char*)(LPCTSTR)a;
  const unsigned char* q = (const unsigned char*)(LPCTSTR)b;
  // Compares folded code points, not the sort order of a language. "Apple" equals "apple"; if one
  // text runs out first it is the smaller, so "ab" comes before "abc".
  while (*p && *q) {
    unsigned x = NextFolded(p), y = NextFolded(q);
    if (x != y) return x < y ? -1 : 1;
  }
  return *p ? 1 : *q ? -1 : 0;
}

// ---- expanding ------------------------------------------------------------------------------------------------------

LRESULT SECTreeBaseV::NotifyItemExpanding(_Node* pNode, UINT nCode) {
  NMTREEVIEW nm{};
  nm.action = nCode;
  FillNotifyItem(nm.itemNew, pNode);
  return SendTreeNotify(&nm.hdr, TVN_ITEMEXPANDINGA);
}

LRESULT SECTreeBaseV::NotifyItemExpanded(_Node* pNode, UINT nCode) {
  NMTREEVIEW nm{};
  nm.action = nCode;
  FillNotifyItem(nm.itemNew, pNode);
  nm.itemNew.state = pNode->IsExpanded() ? TVIS_EXPANDED : 0;
  return SendTreeNotify(&nm.hdr, TVN_ITEMEXPANDEDA);
}

BOOL SECTreeBaseV::Expand(HTREEITEM hItem, UINT nCode, BOOL bUpdateView, BOOL bForce) {
  _Node* node = NodeOf(hItem);
  // An item without children counts as done and the owner hears nothing, unless bForce is set.
  if (!bForce && !ChildrenCountAtLeastOne(node)) return TRUE;
  int oldRows = GetItemCount();
  int row = RowOf(node);
  // The toggle is resolved first, so that the notifications name the actual direction.
  if (nCode == TVE_TOGGLE) nCode = node->IsExpanded() ? TVE_COLLAPSE : TVE_EXPAND;
  // An answer of 1 refuses; 0, also given when there is no target, lets the change go on.
  if (NotifyItemExpanding(node, nCode) == 1) return FALSE;
  BOOL expanded = FALSE;
  if (nCode == TVE_EXPAND) {
    if (node->IsExpanded()) return TRUE;
    // Checked after the notification, because the owner may insert the children during it.
    if (!node->GetFirstChild()) return FALSE;
    node->SetExpanded(TRUE);
    m_nAnimCount = 0;
    if (row >= 0) InsertChildRows(node, row);
    expanded = TRUE;
  } else if (nCode == TVE_COLLAPSE || (nCode & TVE_COLLAPSERESET)) {
    if (node->IsExpanded()) {
      _Node* caret = NodeOfRow(m_nFocusIndex);
      // A caret inside the closing branch would lose its row, so focus and selection move to the
      // closing node first. The owner is told before and after, but its answer to the first
      // message is not used.
      if (caret && caret != node && node->IsAncestorOf(caret) && row >= 0) {
        NotifySelChange(TVN_SELCHANGINGA, caret, node, TVC_BYMOUSE);
        DeselectAllExcept(row);
        SetFocusItem(row, TRUE);
        NotifySelChange(TVN_SELCHANGEDA, caret, node, TVC_BYMOUSE);
      }
      node->SetExpanded(FALSE);
      if (row >= 0) RemoveDescendantRows(node, row, (m_dwTreeStyleEx & TVXS_ANIMATE) != 0);
    }
    // The reset form also deletes the children, each with its whole branch.
    if (nCode & TVE_COLLAPSERESET)
      while (SECTreeNode* c = node->GetFirstChild()) DeleteItem(HandleOf(AsNode(c)));
  }
  NotifyItemExpanded(node, nCode);
  if (!bUpdateView || !GetListWnd()) return TRUE;
  if (expanded && m_bScrollOnExpand && row >= 0) {
    // The last child is brought into view first. If that pushed the node itself above the top row,
    // the view goes back to the node, so a long branch shows its beginning.
    EnsureVisible(HandleOf(AsNode(node->GetLastChild())), FALSE);
    if (row < m_nTopIndex) ScrollRowsTo(row);
  }
  RecalcLayout();
  // A changed row count moves the rows below, so the whole window is repainted; otherwise the
  // node's own row is enough.
  if (GetItemCount() != oldRows) Invalidate(FALSE);
  else if (row >= 0) RedrawItem(row);
  return TRUE;
}

BOOL SECTreeBaseV::ExpandAll(HTREEITEM hItem, BOOL bRedraw) {
  _Node* node = NodeOf(hItem);
  // The starting item may claim children by its flag alone. Below it, nodes that merely claim
  // children are passed over, since the loop tests for child nodes.
  if (!Expand(hItem, TVE_EXPAND, FALSE)) return FALSE;
  // The walk ends at the first node beyond this branch; for the root it runs to the end of the
  // tree.
  SECTreeNode* end = node == m_pRoot ? nullptr : node->GetNextSibling();
  for (SECTreeNode* a = node; !end && a && a != m_pRoot; a = a->GetParent()) end = a->GetNextSibling();
  for (SECTreeNode* p = node->GetNextInOrder(); p && p != end; p = p->GetNextInOrder())
    if (p->GetFirstChild() && !p->IsExpanded()) Expand(HandleOf(AsNode(p)), TVE_EXPAND, FALSE);
  if (bRedraw && GetListWnd()) {
    RefreshLayout();
    Invalidate();
  }
  return TRUE;
}

BOOL SECTreeBaseV::EnsureVisible(HTREEITEM hItem, BOOL bScrollToParent) {
  _Node* node = NodeOf(hItem);
  if (node == m_pRoot) return FALSE;
  if (!node->m_bHasRow) {
    // Opens from the nearest ancestor upward. An ancestor without a row gets its expanded flag but
    // adds no rows; once one with a row opens, InsertChildRows adds the rows of the whole opened
    // path.
    for (SECTreeNode* a = node->GetParent(); a && a != m_pRoot; a = a->GetParent())
      if (!a->IsExpanded() && !Expand(HandleOf(AsNode(a)), TVE_EXPAND, FALSE)) return FALSE;
    if (!node->m_bHasRow) RebuildRows();
    RecalcLayout();
    if (GetListWnd()) Invalidate();
    if (!node->m_bHasRow) return FALSE;  // hidden
  }
  int r = RowOf(node);
  // The parent is scrolled to first and the item last, so the item wins when both do not fit.
  if (bScrollToParent) {
    int pr = RowOf(AsNode(node->GetParent()));
    if (pr >= 0) SECListCore::EnsureVisible(pr, FALSE);
  }
  return SECListCore::EnsureVisible(r, FALSE);
}

// ---- selection and drop target --------------------------------------------------------------------------------------

void SECTreeBaseV::FillNotifyItem(TVITEM& item, const _Node* pNode) const {
  // The text pointer refers to the node's own label, so it holds while the message is handled but
  // not after the label changes.
  item = pNode->m_item.ToItem(HandleOf(pNode));
  item.mask |= TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  item.stateMask = 0xFFFF;
}

LRESULT SECTreeBaseV::SendTreeNotify(NMHDR* pHdr, UINT nCode) const {
  // Stamps the header and sends WM_NOTIFY to the target. Without a window or a target the result
  // is 0, which Expand and SelectItem take as consent. The send is synchronous, so callers can
  // build the structure on their stack.
  pHdr->hwndFrom = GetListWnd();
  pHdr->idFrom = GetListWnd() ? (UINT_PTR)m_pHost->GetDlgCtrlID() : 0;
  pHdr->code = nCode;
  CWnd* target = GetListWnd() ? GetNotifyTarget() : nullptr;
  if (!target || !target->GetSafeHwnd()) return 0;
  return ::SendMessage(target->GetSafeHwnd(), WM_NOTIFY, pHdr->idFrom, (LPARAM)pHdr);
}

LRESULT SECTreeBaseV::NotifySelChange(UINT nCode, _Node* pOld, _Node* pNew, UINT nAction) const {
  NMTREEVIEW nm{};
  nm.action = nAction;
  if (pOld) FillNotifyItem(nm.itemOld, pOld);
  if (pNew) FillNotifyItem(nm.itemNew, pNew);
  return SendTreeNotify(&nm.hdr, nCode);
}

BOOL SECTreeBaseV::OnSelectionChanging(int nItem, int nOldFocus, BOOL bByMouse) {
  // bByMouse carries three values in spite of its type: 0 for the keyboard, 1 for the mouse,
  // anything else for an unknown cause.
  UINT action = bByMouse == 0 ? TVC_BYKEYBOARD : bByMouse == 1 ? TVC_BYMOUSE : TVC_UNKNOWN;
  return NotifySelChange(TVN_SELCHANGINGA, NodeOfRow(nOldFocus), NodeOfRow(nItem), action) != 0;
}

void SECTreeBaseV::OnSelectionChanged(int nItem, int nOldFocus, BOOL bByMouse) {
  UINT action = bByMouse == 0 ? TVC_BYKEYBOARD : bByMouse == 1 ? TVC_BYMOUSE : TVC_UNKNOWN;
  NotifySelChange(TVN_SELCHANGEDA, NodeOfRow(nOldFocus), NodeOfRow(nItem), action);
}

BOOL SECTreeBaseV::SelectItem(HTREEITEM hItem, UINT nCode) {
  // A null item is valid for the drop highlight and clears it; in the other cases hItem goes
  // through EnsureVisible.
  if (nCode == TVGN_DROPHILITE && hItem == nullptr) return SelectDropTarget(nullptr, FALSE);
  if (nCode != TVGN_CARET && nCode != TVGN_DROPHILITE && nCode != TVGN_FIRSTVISIBLE) return FALSE;
  if (!EnsureVisible(hItem, FALSE)) return FALSE;
  _Node* node = NodeOf(hItem);
  // The row is looked up after EnsureVisible, which may have opened ancestors and shifted the
  // rows.
  int row = RowOf(node);
  switch (nCode) {
    case TVGN_CARET: {
      // The old caret is taken before the focus moves, as both notifications report it.
      _Node* old = NodeOfRow(m_nFocusIndex);
      if (NotifySelChange(TVN_SELCHANGINGA, old, node, TVC_UNKNOWN) == 1) return FALSE;
      DeselectAllExcept(row);
      SetFocusItem(row, TRUE);
      NotifySelChange(TVN_SELCHANGEDA, old, node, TVC_UNKNOWN);
      return TRUE;
    }
    case TVGN_DROPHILITE: return SelectDropTarget(hItem, FALSE);
    default:
      ScrollRowsTo(row);
      return TRUE;
  }
}

void SECTreeBaseV::StopHoverTimer() {
  if (m_nHoverTimer && GetListWnd()) m_pHost->KillTimer(m_nHoverTimer);
  m_nHoverTimer = 0;
}

BOOL SECTreeBaseV::SelectDropTarget(HTREEITEM hItem, BOOL bEnsureVisible) {
  if (!hItem) {
    SetDropHighlightItem(-1);
    StopHoverTimer();
    return TRUE;
  }
  if (bEnsureVisible && !EnsureVisible(hItem, FALSE)) return FALSE;
  int row = RowOf(NodeOf(hItem));
  if (row < 0) return FALSE;
  // Compared before the highlight moves. The hover timer restarts on a new row alone, so repeated
  // calls while the pointer rests on one item do not push the expansion back.
  BOOL changed = row != m_nDropHilite;
  if (changed && HasItemTips()) HideTipWindow();
  SetDropHighlightItem(row);
  if ((m_dwTreeStyleEx & TVXS_HOVEREXPAND) && changed && GetListWnd()) {
    StopHoverTimer();
    m_nHoverTimer = m_pHost->SetTimer(SEC_TREE_HOVER_TIMER, m_nHoverDelay, nullptr);
  }
  return TRUE;
}

void SECTreeBaseV::OnTreeTimer(UINT_PTR nID) {
  if (nID != SEC_TREE_HOVER_TIMER) return;
  // A Windows timer repeats until killed, so it is stopped first and the expansion is tried once
  // per hovered item.
  StopHoverTimer();
  _Node* drop = NodeOfRow(m_nDropHilite);
  if ((m_dwTreeStyleEx & TVXS_HOVEREXPAND) && drop && !drop->IsExpanded()) {
    Expand(HandleOf(drop), TVE_EXPAND, TRUE);
    m_pHost->UpdateWindow();
  }
}

// ---- extended states, image lists, the store ------------------------------------------------------------------------

BOOL SECTreeBaseV::SetTreeItemExState(HTREEITEM hItem, UINT nMask, UINT nState, UINT nStateMask) {
  _Node* node = NodeOf(hItem);
  if (node == m_pRoot || !(nMask & 1)) return FALSE;
  DWORD bits = nStateMask & (SEC_TREE_DIMMED | SEC_TREE_HIDDEN);
  DWORD old = node->GetExState();
  node->SetExState((WORD)((old & ~bits) | (nState & bits)));
  DWORD diff = old ^ node->GetExState();
  if (diff & SEC_TREE_HIDDEN) {
    // Hiding or showing a node affects its whole branch, and RebuildRows settles all rows in one
    // pass over the tree.
    RebuildRows();
    if (GetListWnd()) {
      RecalcLayout();
      Invalidate();
    }
  } else if (diff & SEC_TREE_DIMMED) {
    // The whole subtree shows dimmed: its rows follow the node's.
    int r = RowOf(node);
    if (r >= 0 && GetListWnd()) {
      for (int i = r, level = node->GetLevel(); i < GetItemCount(); ++i) {
        // The branch ends at the first row that is no deeper than the node.
        if (i > r && NodeOfRow(i)->GetLevel() <= level) break;
        RedrawItem(i);
      }
    }
  }
  return TRUE;
}

UINT SECTreeBaseV::GetTreeItemExState(HTREEITEM hItem, UINT nMask) const {
  DWORD st = 0;
  // The bits of all ancestors are added in, so a child of a dimmed item reports dimmed though its
  // own bits are clear.
  for (SECTreeNode* p = NodeOf(hItem); p; p = p->GetParent()) st |= AsNode(p)->GetExState();
  return st & nMask & (SEC_TREE_DIMMED | SEC_TREE_HIDDEN);
}

CImageList* SECTreeBaseV::SetImageList(CImageList* pImageList, int nWhich) {
  if (nWhich == TVSIL_NORMAL && pImageList && pImageList->GetSafeHandle()) {
    IMAGEINFO info{};
    if (pImageList->GetImageInfo(0, &info)) {
      int w = info.rcImage.right - info.rcImage.left;
      // The indent grows to fit wider pictures and is rounded up to an even number: a width of 17
      // gives 18. Narrower pictures leave it unchanged.
      if (w > m_nIndent) m_nIndent = (w + 1) & ~1;
    }
  }
  CImageList* pOld = SECListCore::SetImageList(pImageList, nWhich);
  InvalidateRowHeights();  // pictures of another size: every row is laid out again
  return pOld;
}

CImageList* SECTreeBaseV::GetImageList(int nWhich) const { return SECListCore::GetImageList(nWhich); }

BOOL SECTreeBaseV::EnableSubItemStorage(BOOL bEnable) {
  if (bEnable && !m_pSubItemStore) m_pSubItemStore = new SECSubItemTextStorage;
  if (!bEnable) {
    delete m_pSubItemStore;
    m_pSubItemStore = nullptr;
  }
  return TRUE;
}

// ---- styles ---------------------------------------------------------------------------------------------------------

DWORD SECTreeBaseV::GetTreeStyle() const {
  // Label editing and the lasting selection display are added from the list's style on reading, so
  // switching them on in the list itself shows up here.
  return m_dwTreeStyle | (HasListStyle(LVS_EDITLABELS) ? TVS_EDITLABELS : 0) |
         (HasListStyle(LVS_SHOWSELALWAYS) ? TVS_SHOWSELALWAYS : 0);
}

void SECTreeBaseV::GetTreeStyles(DWORD& dwStyle, DWORD& dwStyleEx) const {
  dwStyle = GetTreeStyle();
  dwStyleEx = m_dwTreeStyleEx;
}

BOOL SECTreeBaseV::SetTreeStyle(DWORD dwStyle, BOOL bRedraw) {
  m_dwTreeStyle = dwStyle & SEC_TVS_MASK;
  DWORD add = ((dwStyle & TVS_EDITLABELS) ? LVS_EDITLABELS : 0) | ((dwStyle & TVS_SHOWSELALWAYS) ? LVS_SHOWSELALWAYS : 0);
  return ModifyListStyle(LVS_EDITLABELS | LVS_SHOWSELALWAYS, add, bRedraw);
}

BOOL SECTreeBaseV::SetTreeStyleEx(DWORD dwStyleEx, BOOL bRedraw) {
  m_dwTreeStyleEx = dwStyleEx;
  DWORD remove = 0, add = 0, removeEx = 0, addEx = 0;
  // Adds the bit to one of two masks. The LVS_ styles here are negative, such as LVS_SINGLESEL
  // against the tree's TVXS_MULTISEL, so they pass remove before add; the LVXS_ bits mean the same
  // on both sides and pass addEx first.
  auto mirror = [](bool on, DWORD bit, DWORD& setWhenOn, DWORD& setWhenOff) { (on ? setWhenOn : setWhenOff) |= bit; };
  mirror(dwStyleEx & TVXS_MULTISEL, LVS_SINGLESEL, remove, add);
  mirror(dwStyleEx & TVXS_WORDWRAP, LVS_NOLABELWRAP, remove, add);
  mirror(dwStyleEx & TVXS_COLUMNHEADER, LVS_NOCOLUMNHEADER, remove, add);
  mirror(dwStyleEx & TVXS_FLYBYTOOLTIPS, LVXS_FLYBYTOOLTIPS, addEx, removeEx);
  // Header buttons need the header flag as well, and header dragging needs the header buttons
  // flag, so each is mirrored as on when both flags are set.
  bool buttons = (dwStyleEx & TVXS_HEADERBUTTONS) && (dwStyleEx & TVXS_COLUMNHEADER);
  mirror(buttons, LVS_NOSORTHEADER, remove, add);
  mirror((dwStyleEx & TVXS_HEADERDRAG) && (dwStyleEx & TVXS_HEADERBUTTONS), LVXS_HEADERDRAG, addEx, removeEx);
  return ModifyListStyles(remove, add, removeEx, addEx, bRedraw);
}

BOOL SECTreeBaseV::SetTreeStyles(DWORD dwStyle, DWORD dwStyleEx, BOOL bRedraw) {
  SetTreeStyle(dwStyle, FALSE);
  return SetTreeStyleEx(dwStyleEx, bRedraw);
}

BOOL SECTreeBaseV::ModifyTreeStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw) {
  // Starts from GetTreeStyle and not from the member, so the bits read from the list survive the
  // change.
  return SetTreeStyle((GetTreeStyle() & ~dwRemove) | dwAdd, bRedraw);
}

BOOL SECTreeBaseV::ModifyTreeStyleEx(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw) {
  return SetTreeStyleEx((m_dwTreeStyleEx & ~dwRemove) | dwAdd, bRedraw);
}

BOOL SECTreeBaseV::ModifyTreeStyles(DWORD dwRemove, DWORD dwAdd, DWORD dwRemoveEx, DWORD dwAddEx, BOOL bRedraw) {
  return SetTreeStyles((GetTreeStyle() & ~dwRemove) | dwAdd, (m_dwTreeStyleEx & ~dwRemoveEx) | dwAddEx, bRedraw);
}

BOOL SECTreeBaseV::SetLabelWrap(BOOL bWrap) {
  m_dwTreeStyleEx = bWrap ? (m_dwTreeStyleEx | TVXS_WORDWRAP) : (m_dwTreeStyleEx & ~TVXS_WORDWRAP);
  return SECListCore::SetLabelWrap(bWrap);
}

void SECTreeBaseV::EnableItemTips(BOOL bEnable) {
  m_dwTreeStyleEx = bEnable ? (m_dwTreeStyleEx | TVXS_FLYBYTOOLTIPS) : (m_dwTreeStyleEx & ~TVXS_FLYBYTOOLTIPS);
  SECListCore::EnableItemTips(bEnable);
}

BOOL SECTreeBaseV::SetMultipleSelection(BOOL bMultiple) {
  m_dwTreeStyleEx = bMultiple ? (m_dwTreeStyleEx | TVXS_MULTISEL) : (m_dwTreeStyleEx & ~TVXS_MULTISEL);
  return SECListCore::SetMultipleSelection(bMultiple);
}

BOOL SECTreeBaseV::SetHeaderStyle(BOOL bShow, BOOL bSortable) {
  m_dwTreeStyleEx = bShow ? (m_dwTreeStyleEx | TVXS_COLUMNHEADER) : (m_dwTreeStyleEx & ~TVXS_COLUMNHEADER);
  m_dwTreeStyleEx = bSortable ? (m_dwTreeStyleEx | TVXS_HEADERBUTTONS) : (m_dwTreeStyleEx & ~TVXS_HEADERBUTTONS);
  return SECListCore::SetHeaderStyle(bShow, bSortable);
}

// ---- the list engine's row records seen as tree items ---------------------------------------------------------------

LPARAM SECTreeBaseV::GetItemData(int nItem) const {
  _Node* node = NodeOfRow(nItem);
  return node ? node->m_item.lParam : 0;
}

BOOL SECTreeBaseV::SetItem(const LVITEM* pLvi, BOOL bRedraw) {
  if (!pLvi) return FALSE;
  if (pLvi->iSubItem != 0) return SECListCore::SetItem(pLvi, bRedraw);
  _Node* node = NodeOfRow(pLvi->iItem);
  if (!node) return FALSE;
  TVITEM item{};
  item.hItem = HandleOf(node);
  if (pLvi->mask & LVIF_TEXT) item.mask |= TVIF_TEXT, item.pszText = pLvi->pszText;
  if (pLvi->mask & LVIF_IMAGE) item.mask |= TVIF_IMAGE, item.iImage = pLvi->iImage;
  if (pLvi->mask & LVIF_PARAM) item.mask |= TVIF_PARAM, item.lParam = pLvi->lParam;  // the row's own keeps the node
  if ((pLvi->mask & LVIF_STATE) && (pLvi->stateMask & kTreeRowStates)) {
    item.mask |= TVIF_STATE;
    item.state = pLvi->state & kTreeRowStates;
    item.stateMask = pLvi->stateMask & kTreeRowStates;
  }
  BOOL ok = item.mask ? SetItem(&item) : TRUE;
  LVITEM rest = *pLvi;
  // What the node has taken is removed, and the list gets the remainder, such as the focus bit.
  // The list call below stands before && so that it runs even if the node's part failed.
  rest.mask &= ~(UINT)(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_DI_SETITEM);
  rest.stateMask &= ~kTreeRowStates;
  if (!rest.stateMask) rest.mask &= ~(UINT)LVIF_STATE;
  if (rest.mask) ok = SECListCore::SetItem(&rest, bRedraw) && ok;
  return ok;
}

BOOL SECTreeBaseV::GetItem(LVITEM* pLvi, BOOL bCopyText, BOOL bNotify) const {
  if (!pLvi) return FALSE;
  if (pLvi->iSubItem != 0) return SECListCore::GetItem(pLvi, bCopyText, bNotify);
  _Node* node = NodeOfRow(pLvi->iItem);
  if (!node) return FALSE;
  TVITEM item{};
  item.hItem = HandleOf(node);
  if (pLvi->mask & LVIF_TEXT) item.mask |= TVIF_TEXT, item.pszText = pLvi->pszText, item.cchTextMax = pLvi->cchTextMax;
  if (pLvi->mask & LVIF_IMAGE) item.mask |= TVIF_IMAGE;
  if (pLvi->mask & LVIF_PARAM) item.mask |= TVIF_PARAM;
  if ((pLvi->mask & LVIF_STATE) && (pLvi->stateMask & kTreeRowStates)) {
    item.mask |= TVIF_STATE;
    item.stateMask = pLvi->stateMask & kTreeRowStates;
  }
  GetItem(&item, bCopyText, bNotify);
  if (pLvi->mask & LVIF_TEXT) pLvi->pszText = item.pszText;
  if (pLvi->mask & LVIF_IMAGE) pLvi->iImage = item.iImage;
  // The caller gets the item's own value from the node; the record's lParam holds the node address
  // and is not shown.
  if (pLvi->mask & LVIF_PARAM) pLvi->lParam = item.lParam;
  UINT state = (item.mask & TVIF_STATE) ? item.state : 0;
  if ((pLvi->mask & LVIF_STATE) && (pLvi->stateMask & ~kTreeRowStates)) {
    // State bits that the node does not share come from the list and are merged in.
    LVITEM rest{};
    rest.mask = LVIF_STATE;
    rest.iItem = pLvi->iItem;
    rest.stateMask = pLvi->stateMask & ~kTreeRowStates;
    SECListCore::GetItem(&rest, FALSE, bNotify);
    state |= rest.state & rest.stateMask;
  }
  if (pLvi->mask & LVIF_STATE) pLvi->state = state;
  return TRUE;
}

BOOL SECTreeBaseV::SetItemExState(const LVITEM* pLvi, const SECListExState* pEx) {
  if (!pLvi || !pEx) return FALSE;
  if (pLvi->iSubItem != 0) return SECListCore::SetItemExState(pLvi, pEx);
  _Node* node = NodeOfRow(pLvi->iItem);
  return node && SetTreeItemExState(HandleOf(node), pEx->mask, pEx->state, pEx->stateMask);
}

BOOL SECTreeBaseV::GetItemExState(const LVITEM* pLvi, SECListExState* pEx, BOOL bNotify) const {
  if (!pLvi || !pEx) return FALSE;
  if (pLvi->iSubItem != 0) return SECListCore::GetItemExState(pLvi, pEx, bNotify);
  _Node* node = NodeOfRow(pLvi->iItem);
  if (!node) return FALSE;
  if (pEx->mask & 1) pEx->state = GetTreeItemExState(HandleOf(node), pEx->stateMask);
  return TRUE;
}

BOOL SECTreeBaseV::NeedsCallbackData(int nItem) const {
  _Node* node = NodeOfRow(nItem);
  if (!node) return FALSE;
  const SECTreeItemFields& n = node->m_item;
  return n.pszText == LPSTR_TEXTCALLBACK || n.iImage == I_IMAGECALLBACK || n.iSelectedImage == I_IMAGECALLBACK ||
         n.cChildren == I_CHILDRENCALLBACK;
}

UINT SECTreeBaseV::GetTipItemState(int nItem, UINT mask) const {
  _Node* node = NodeOfRow(nItem);
  return node ? node->m_item.state & mask : 0;
}

LRESULT SECTreeBaseV::NotifyGetDispInfo(LVITEM* pLvi) const {
  _Node* node = NodeOfRow(pLvi->iItem);
  // With the store on, texts of further columns come from it and the owner is not asked.
  if (m_pSubItemStore && pLvi->iSubItem >= 1 && node) {
    if (pLvi->mask & LVIF_TEXT) {
      // A caller without a usable buffer gets the shared one, whose content lasts until the next
      // use.
      if (!pLvi->pszText || pLvi->pszText == LPSTR_TEXTCALLBACK || pLvi->cchTextMax <= 0) {
        pLvi->pszText = m_pszTextBuf;
        pLvi->cchTextMax = 2048;
      }
      m_pSubItemStore->GetSubItemText(HandleOf(node), ColumnOfSubItem(pLvi->iSubItem), pLvi->pszText,
                                      pLvi->cchTextMax);
    }
    return 0;
  }
  // The owner expects its own value here, not the node address from the record.
  if (node) pLvi->lParam = node->m_item.lParam;
  return SECListCore::NotifyGetDispInfo(pLvi);
}

void SECTreeBaseV::OnSetDispInfo(const LVITEM* pLvi) {
  _Node* node = NodeOfRow(pLvi->iItem);
  // The counterpart of NotifyGetDispInfo: a text for a further column goes into the store. Label
  // changes and the callback marker are not stored.
  if (m_pSubItemStore && pLvi->iSubItem >= 1 && node && (pLvi->mask & LVIF_TEXT) &&
      pLvi->pszText != LPSTR_TEXTCALLBACK)
    m_pSubItemStore->SetSubItemText(HandleOf(node), ColumnOfSubItem(pLvi->iSubItem), pLvi->pszText);
}

LRESULT SECTreeBaseV::NotifyKeyDown(UINT nVK) {
  NMTVKEYDOWN kd{};
  kd.wVKey = (WORD)nVK;
  kd.flags = 0;
  return SendTreeNotify(&kd.hdr, TVN_KEYDOWN);
}

// ---- columns --------------------------------------------------------------------------------------------------------

void SECTreeBaseV::ForEachNode(const std::function<void(_Node*)>& fn) {
  // The next node is read after fn returns, so fn must not delete the node it is given.
  for (SECTreeNode* p = m_pRoot->GetNextInOrder(); p; p = p->GetNextInOrder()) fn(AsNode(p));
}

// Every node gets a row for a column change; afterwards the collapsed ones collapse again and the caret returns.
class SECTreeBaseV::ColumnChangeScope {
 public:
  explicit ColumnChangeScope(SECTreeBaseV* pView) : m_pView(pView), m_caret(pView->GetCaretItem()) {
    // The closed nodes are gathered before the first one is opened, since opening changes the flag
    // tested here.
    pView->ForEachNode([this](_Node* n) {
      if (n->GetFirstChild() && !n->IsExpanded()) m_collapsed.push_back(n);
    });
    for (_Node* n : m_collapsed) pView->Expand(HandleOf(n), TVE_EXPAND, FALSE);
  }
  ~ColumnChangeScope() {
    // In reverse order the inner nodes close first, before an outer one takes their rows away.
    for (auto it = m_collapsed.rbegin(); it != m_collapsed.rend(); ++it) m_pView->Expand(HandleOf(*it), TVE_TOGGLE, FALSE);
    // Closing a branch moves a caret inside it to the closing node, so the former caret is
    // selected again at the end.
    if (m_caret) m_pView->SelectItem(m_caret, TVGN_CARET);
    if (m_pView->GetColumnCount() > 0) m_pView->RefreshLayout();
    if (m_pView->GetListWnd()) m_pView->Invalidate();
  }

 private:
  SECTreeBaseV* m_pView;
  HTREEITEM m_caret;
  std::vector<_Node*> m_collapsed;
};

int SECTreeBaseV::InsertColumn(int nCol, SECListColumn* pColumn, BOOL bRedraw) {
  if (!pColumn) return -1;
  int count = GetColumnCount();
  nCol = std::clamp(nCol, count > 0 ? 1 : 0, count);  // the tree's own column stays first
  if (count == 0 || !m_pRoot->GetFirstChild()) return SECListCore::InsertColumn(nCol, pColumn, bRedraw);
  ColumnChangeScope scope(this);
  int at = SECListCore::InsertColumn(nCol, pColumn, bRedraw);
  // The list moves its own cells with their columns; the store is kept by column number, so its texts move up here.
  if (m_pSubItemStore && at >= 1) {
    int last = GetColumnCount() - 1;
    ForEachNode([&](_Node* n) {
      if (!m_pSubItemStore->GetTexts(HandleOf(n))) return;
      // Runs from the right so that no text is overwritten before it is moved. With last = 3 and
      // at = 1, column 2 goes to 3 and 1 to 2, and then 1 is emptied.
      for (int c = last; c > at; --c) SetItemText(HandleOf(n), c, GetItemText(HandleOf(n), c - 1));
      SetItemText(HandleOf(n), at, "");
    });
  }
  return at;
}

BOOL SECTreeBaseV::DeleteColumn(int nCol) {
  int count = GetColumnCount();
  // Column 0 holds the tree and can go only as the last one left.
  if (nCol < 0 || nCol >= count || (nCol == 0 && count > 1)) return FALSE;
  if (!m_pRoot->GetFirstChild()) return SECListCore::DeleteColumn(nCol);
  ColumnChangeScope scope(this);
  if (m_pSubItemStore && nCol >= 1) {
    // The texts shift while the old column still exists, because SetItemText refuses a column
    // beyond the count. With 4 columns and nCol = 1, column 2 goes to 1 and 3 to 2, and then 3 is
    // emptied.
    ForEachNode([&](_Node* n) {
      if (!m_pSubItemStore->GetTexts(HandleOf(n))) return;
      for (int c = nCol; c < count - 1; ++c) SetItemText(HandleOf(n), c, GetItemText(HandleOf(n), c + 1));
      SetItemText(HandleOf(n), count - 1, "");
    });
  }
  m_bRowsOnly = TRUE;  // the list empties itself when its last column goes; the nodes stay
  BOOL ok = SECListCore::DeleteColumn(nCol);
  // Must be cleared again, or the next DeleteAllItems would drop the rows and keep the nodes.
  m_bRowsOnly = FALSE;
  return ok;
}

void SECTreeBaseV::OnColumnMoved(int nOld, int nNew) {
  if (!m_pSubItemStore || nOld < 1 || nNew < 1) return;  // without the store the cells moved with their columns
  ForEachNode([&](_Node* n) { m_pSubItemStore->MoveSubItemText(HandleOf(n), nOld, nNew); });
}
