// The tree view's item nodes: an n-ary tree of sibling chains. SECTreeNode holds the links and the walks,
// SECTreeNodeX sees the links through an optional skipped level, _Node is one item of the tree view.
#pragma once
#include "platform/base/types.h"
#include "platform/controls/common/tree_view.h"
#include "platform/text/cstring.h"

class SECListItem;

class SECTreeNode {
 public:
  // AddChild positions besides a sibling to follow.
  static constexpr SECTreeNode* kFirst = nullptr;
  static SECTreeNode* Last() { return reinterpret_cast<SECTreeNode*>(1); }

  SECTreeNode() = default;
  SECTreeNode(const SECTreeNode&) = delete;
  SECTreeNode& operator=(const SECTreeNode&) = delete;
  // Deletes every descendant; the node itself stays where it is linked.
  virtual ~SECTreeNode();

  virtual SECTreeNode* GetParent() const { return m_pParent; }
  virtual SECTreeNode* GetNextSibling() const { return m_pNext; }
  virtual SECTreeNode* GetPrevSibling() const { return RawPrev(); }
  virtual SECTreeNode* GetFirstChild() const { return m_pFirstChild; }
  // The setters store the raw field only; AddChild and Unlink keep the chains consistent.
  virtual void SetParent(SECTreeNode* p) { m_pParent = p; }
  virtual void SetNextSibling(SECTreeNode* p) { m_pNext = p; }
  virtual void SetPrevSibling(SECTreeNode* p) { m_pPrev = p; }
  virtual void SetFirstChild(SECTreeNode* p) { m_pFirstChild = p; }
  virtual int OnNodeHook(WPARAM, LPARAM) { return 0; }
  virtual BOOL IsExpanded() const { return FALSE; }
  virtual void SetExpanded(BOOL) {}
  // The level this node hides when it is the top node (0: none); asked on every walk, so no cast finds it.
  virtual WORD SkippedLevelAsTop() const { return 0; }

  bool HasParentLink() const { return m_pParent != nullptr; }
  WORD GetLevel() const;
  SECTreeNode* GetRoot() const;
  SECTreeNode* GetLastSibling() const;
  SECTreeNode* GetLastChild() const;
  SECTreeNode* GetFirstLeaf() const;
  SECTreeNode* GetLastDescendant() const;
  SECTreeNode* GetNextInOrder() const;
  SECTreeNode* GetPrevInOrder() const;
  BOOL IsAncestorOf(const SECTreeNode* pNode) const;
  int GetDepth() const;
  void Unlink();
  void RemoveAllChildren();
  // after: kFirst (0), Last() (1; 2 reads as 1) or a child of this node. FALSE when after is no child.
  BOOL AddChild(SECTreeNode* pNode, SECTreeNode* pAfter);

 protected:
  SECTreeNode* m_pParent = nullptr;
  SECTreeNode* m_pNext = nullptr;
  SECTreeNode* m_pPrev = nullptr;
  SECTreeNode* m_pFirstChild = nullptr;
  // The first child's back link names the raw chain's last child (kept by AddChild and Unlink), so that appending
  // never walks the siblings and no node carries a link of its own for it.
  bool IsRawFirst() const { return m_pParent != nullptr && m_pParent->m_pFirstChild == this; }
  SECTreeNode* RawPrev() const { return IsRawFirst() ? nullptr : m_pPrev; }
};

class SECTreeNodeX : public SECTreeNode {
 public:
  SECTreeNode* GetParent() const override;
  SECTreeNode* GetNextSibling() const override;
  SECTreeNode* GetPrevSibling() const override;
  SECTreeNode* GetFirstChild() const override;

  // Only the top node's value counts: 0 shows every level, L > 0 hides the nodes at depth L.
  void SetSkippedLevel(WORD level) { m_wSkipLevel = level; }
  WORD GetSkippedLevel() const { return m_wSkipLevel; }
  WORD SkippedLevelAsTop() const override { return m_wSkipLevel; }

 protected:
  WORD m_wSkipLevel = 0;

 private:
  WORD SkipOfTop() const;
};

// No image: the drawing code tests for this value, -1 being the owner's callback.
constexpr int SEC_TREE_NO_IMAGE = -12;
// Extended state bits; both act on every descendant too.
constexpr DWORD SEC_TREE_DIMMED = 0x100;
constexpr DWORD SEC_TREE_HIDDEN = 0x200;

// A node's label in 16 bytes: a text of up to 15 bytes is kept in place, any other value (null, the callback marker,
// a longer text in a heap block of its own) as a pointer, told apart by the last byte. Reads as the LPSTR it stands for.
class SECNodeText {
 public:
  SECNodeText() { SetPointer(nullptr); }
  SECNodeText(const SECNodeText&) = delete;
  SECNodeText& operator=(const SECNodeText&) = delete;
  ~SECNodeText() { Set(nullptr); }

  operator LPSTR() const { return IsInPlace() ? const_cast<LPSTR>(m_b) : Pointer(); }
  // Frees an owned text and stores a copy of psz (which may be, or point into, the present text), or the marker.
  void Set(LPCSTR psz);

 private:
  static constexpr char kPointer = 1;  // the last byte when a pointer is kept; a text in place always has 0 there
  bool IsInPlace() const { return m_b[sizeof m_b - 1] != kPointer; }
  LPSTR Pointer() const;
  void SetPointer(LPSTR p);
  alignas(LPSTR) char m_b[16];
};

// A node's item fields in compact form: the handle is the node itself, what only a caller's TVITEM needs
// (stateMask, cchTextMax) is not kept, and the children flag (0, 1 or a callback marker) is kept in 16 bits.
struct SECTreeItemFields {
  SECNodeText pszText;  // null, LPSTR_TEXTCALLBACK or the node's own copy
  LPARAM lParam = 0;
  UINT state = 0;
  int iImage = SEC_TREE_NO_IMAGE;
  int iSelectedImage = SEC_TREE_NO_IMAGE;
  short cChildren = 0;
  WORD mask = 0;  // the TVIF_ fields set

  // The fields as a TVITEM of the node hItem, with the mask of the fields set.
  TVITEM ToItem(HTREEITEM hItem) const {
    TVITEM item{};
    item.mask = mask;
    item.hItem = hItem;
    item.state = state;
    item.pszText = pszText;
    item.iImage = iImage;
    item.iSelectedImage = iSelectedImage;
    item.cChildren = cChildren;
    item.lParam = lParam;
    return item;
  }
};

class _Node : public SECTreeNodeX {
 public:
  _Node() = default;
  ~_Node() override = default;

  // Nodes of this exact size come from a pool of fixed blocks: no allocator header per node (see node_pool.h).
  static void* operator new(size_t n);
  static void operator delete(void* p, size_t n) noexcept;
  // The pool's blocks not in use (freed or never handed out), for counts of the heap in use.
  static size_t PoolIdleBytes();

  BOOL IsExpanded() const override { return (m_item.state & TVIS_EXPANDED) != 0; }
  void SetExpanded(BOOL bExpanded) override;
  virtual int OnItemHook(WPARAM, LPARAM) { return 0; }

  // Frees an owned text and stores a copy of psz (in the node itself when short), or the callback marker, or nothing.
  void SetText(LPCSTR psz);
  LPSTR GetText() const { return m_item.pszText; }

  // SEC_TREE_DIMMED, SEC_TREE_HIDDEN
  WORD GetExState() const { return static_cast<WORD>(m_bExState << 8); }
  void SetExState(WORD w) { m_bExState = static_cast<BYTE>((w & (SEC_TREE_DIMMED | SEC_TREE_HIDDEN)) >> 8); }

  // The label's size, measured once per text and font so that layouts never shape it again. A size too large for
  // the fields is not kept (measured each time instead).
  bool HasLabelSize(BYTE gen) const { return m_cxLabel >= 0 && m_bLabelFont == gen; }
  int LabelWidth() const { return m_cxLabel; }
  int LabelHeight() const { return m_cyLabel; }
  void KeepLabelSize(int cx, int cy, BYTE gen);
  void ForgetLabelSize() { m_cxLabel = -1; }

  // Rows take their measured height: no node keeps a height of its own.
  static constexpr int m_nRowHeight = 0;

 private:
  // Members ordered so that they fill the base's tail and no alignment gap is left.
  short m_cxLabel = -1;  // -1: not measured
  WORD m_cyLabel = 0;
  BYTE m_bLabelFont = 0;  // the view's font generation the size belongs to

 public:
  BYTE m_bExState : 2 = 0;
  bool m_bHasRow : 1 = false;  // the list shows the node (as its key or a record), kept by the tree view
  SECTreeItemFields m_item;
};
