/*
 * Links nodes into sibling chains under a parent and walks them in display order, hides one level
 * of the tree if the top node asks for it, and packs a label into sixteen bytes. The walks go
 * through the virtual getters and so see the tree without the hidden level, while AddChild,
 * Unlink, GetRoot and GetDepth work on the raw links. A linked node must be taken out with Unlink
 * before it is deleted, since its destructor frees the descendants but leaves the neighbours'
 * links alone. Item nodes normally get their memory from a shared pool of fixed blocks.
 */
#include "toolkit/controls/tree/tree_node.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "toolkit/controls/tree/node_pool.h"

SECTreeNode::~SECTreeNode() { RemoveAllChildren(); }

// Counts the parents as the getters show them, while GetDepth counts raw links. With level 1
// skipped, a node at depth 2 has the root as its parent and so level 1.
WORD SECTreeNode::GetLevel() const {
  WORD n = 0;
  for (SECTreeNode* p = GetParent(); p != nullptr; p = p->GetParent()) ++n;
  return n;
}

// The raw links are needed here: SECTreeNodeX::GetParent asks the root for the skipped level, so
// going through it would recurse without end.
SECTreeNode* SECTreeNode::GetRoot() const {
  const SECTreeNode* p = this;
  while (p->m_pParent != nullptr) p = p->m_pParent;
  return const_cast<SECTreeNode*>(p);
}

SECTreeNode* SECTreeNode::GetLastSibling() const {
  const SECTreeNode* p = this;
  for (SECTreeNode* n = p->GetNextSibling(); n != nullptr; n = n->GetNextSibling()) p = n;
  return const_cast<SECTreeNode*>(p);
}

SECTreeNode* SECTreeNode::GetLastChild() const {
  SECTreeNode* c = GetFirstChild();
  return c != nullptr ? c->GetLastSibling() : nullptr;
}

SECTreeNode* SECTreeNode::GetFirstLeaf() const {
  SECTreeNode* p = m_pFirstChild;
  if (p == nullptr) return nullptr;
  while (SECTreeNode* c = p->GetFirstChild()) p = c;
  return p;
}

SECTreeNode* SECTreeNode::GetLastDescendant() const {
  const SECTreeNode* p = this;
  while (SECTreeNode* c = p->GetLastChild()) p = c;
  return const_cast<SECTreeNode*>(p);
}

SECTreeNode* SECTreeNode::GetNextInOrder() const {
  if (SECTreeNode* c = GetFirstChild()) return c;
  // Without a child, the next node is the next sibling of the nearest node up the line that has
  // one. The walk does not stop at the subtree it began in, so callers compare with an end node of
  // their own.
  for (const SECTreeNode* p = this; p != nullptr; p = p->GetParent()) {
    if (SECTreeNode* n = p->GetNextSibling()) return n;
  }
  return nullptr;
}

SECTreeNode* SECTreeNode::GetPrevInOrder() const {
  if (SECTreeNode* prev = GetPrevSibling()) return prev->GetLastDescendant();
  return GetParent();
}

BOOL SECTreeNode::IsAncestorOf(const SECTreeNode* pNode) const {
  // A null link ends the walk: the address check of a node on the way.
  for (const SECTreeNode* p = pNode; p != nullptr; p = p->GetParent()) {
    if (p == this) return TRUE;
  }
  return FALSE;
}

int SECTreeNode::GetDepth() const {
  int d = 0;
  for (const SECTreeNode* p = m_pParent; p != nullptr; p = p->m_pParent) ++d;
  return d;
}

void SECTreeNode::Unlink() {
  SECTreeNode* parent = m_pParent;
  if (parent == nullptr) {
    if (m_pNext != nullptr) m_pNext->SetPrevSibling(m_pPrev);
    if (m_pPrev != nullptr) m_pPrev->SetNextSibling(m_pNext);
    return;
  }
  SECTreeNode* const head = parent->m_pFirstChild;
  const bool first = head == this;
  const bool last = head != nullptr && head->m_pPrev == this;  // (a node whose insertion failed is in no chain)
  // A following sibling takes this node's back link: the previous sibling, or the last child when it becomes first.
  if (m_pNext != nullptr) m_pNext->SetPrevSibling(m_pPrev);
  // The first child's back link names the last child, so it must not be followed here. In the
  // chain A, B, C, removing A makes B first with its back link to C; removing C instead sets B's
  // next to null and A's back link to B.
  if (!first && m_pPrev != nullptr) m_pPrev->SetNextSibling(m_pNext);
  if (first) parent->SetFirstChild(m_pNext);
  else if (last) head->SetPrevSibling(m_pPrev);
  m_pParent = nullptr;
}

void SECTreeNode::RemoveAllChildren() {
  // Leaves first: no node is deleted while it still has children.
  while (SECTreeNode* leaf = GetFirstLeaf()) {
    leaf->Unlink();
    delete leaf;
  }
}

BOOL SECTreeNode::AddChild(SECTreeNode* pNode, SECTreeNode* pAfter) {
  // The parent is set before the position is checked. A failed call therefore leaves the node with
  // a parent but in no chain, and pNode itself must be refused as pAfter below, since it would
  // pass the parent test.
  pNode->SetParent(this);
  if (m_pFirstChild == nullptr) {
    SetFirstChild(pNode);
    pNode->SetNextSibling(nullptr);
    pNode->SetPrevSibling(pNode);  // the only child is the last
    return TRUE;
  }
  SECTreeNode* last = m_pFirstChild->m_pPrev;
  const auto code = reinterpret_cast<uintptr_t>(pAfter);
  if (code == 1 || code == 2) {
    last->SetNextSibling(pNode);
    pNode->SetPrevSibling(last);
    pNode->SetNextSibling(nullptr);
    m_pFirstChild->SetPrevSibling(pNode);
    return TRUE;
  }
  if (pAfter == nullptr) {
    pNode->SetPrevSibling(last);
    pNode->SetNextSibling(m_pFirstChild);
    m_pFirstChild->SetPrevSibling(pNode);
    SetFirstChild(pNode);
    return TRUE;
  }
  // A child of this node knows it from its own link: no walk over the siblings.
  if (pAfter->m_pParent != this || pAfter == pNode) return FALSE;
  SECTreeNode* next = pAfter->m_pNext;
  pNode->SetNextSibling(next);
  pNode->SetPrevSibling(pAfter);
  if (next != nullptr)
    next->SetPrevSibling(pNode);
  else
    m_pFirstChild->SetPrevSibling(pNode);  // the new last child
  pAfter->SetNextSibling(pNode);
  return TRUE;
}

WORD SECTreeNodeX::SkipOfTop() const { return GetRoot()->SkippedLevelAsTop(); }

SECTreeNode* SECTreeNodeX::GetParent() const {
  const WORD skip = SkipOfTop();
  // A node just below the hidden level reports its grandparent: with level 1 skipped, depth 2
  // equals skip + 1 and the answer is the root.
  if (skip != 0 && static_cast<WORD>(GetDepth()) == skip + 1 && m_pParent != nullptr)
    return m_pParent->SECTreeNode::GetParent();
  return m_pParent;
}

SECTreeNode* SECTreeNodeX::GetFirstChild() const {
  const WORD skip = SkipOfTop();
  if (skip != 0 && m_pFirstChild != nullptr && static_cast<WORD>(GetDepth()) == skip - 1)
    return m_pFirstChild->SECTreeNode::GetFirstChild();
  return m_pFirstChild;
}

SECTreeNode* SECTreeNodeX::GetNextSibling() const {
  const WORD skip = SkipOfTop();
  // Chains under neighbouring hidden nodes are joined: with a and b under one and c under the
  // next, b is followed by c.
  if (skip != 0 && static_cast<WORD>(GetDepth()) == skip + 1 && m_pNext == nullptr) {
    if (m_pParent == nullptr) return nullptr;
    SECTreeNode* uncle = m_pParent->SECTreeNode::GetNextSibling();
    return uncle != nullptr ? uncle->SECTreeNode::GetFirstChild() : nullptr;
  }
  return m_pNext;
}

SECTreeNode* SECTreeNodeX::GetPrevSibling() const {
  const WORD skip = SkipOfTop();
  if (skip != 0 && static_cast<WORD>(GetDepth()) == skip + 1 && RawPrev() == nullptr) {
    if (m_pParent == nullptr) return nullptr;
    SECTreeNode* uncle = m_pParent->SECTreeNode::GetPrevSibling();
    SECTreeNode* c = uncle != nullptr ? uncle->SECTreeNode::GetFirstChild() : nullptr;
    if (c == nullptr) return nullptr;
    while (c->SECTreeNode::GetNextSibling() != nullptr) c = c->SECTreeNode::GetNextSibling();
    return c;
  }
  return RawPrev();
}

// ---- the label --------------------------------------------------------------------------------------------------

LPSTR SECNodeText::Pointer() const {
  LPSTR p;
  memcpy(&p, m_b, sizeof p);
  return p;
}

void SECNodeText::SetPointer(LPSTR p) {
  memcpy(m_b, &p, sizeof p);
  memset(m_b + sizeof p, 0, sizeof m_b - sizeof p);
  m_b[sizeof m_b - 1] = kPointer;
}

void SECNodeText::Set(LPCSTR psz) {
  LPSTR old = IsInPlace() ? nullptr : Pointer();
  if (psz == nullptr || psz == LPSTR_TEXTCALLBACK) {
    SetPointer(const_cast<LPSTR>(psz));
  } else if (const size_t n = strlen(psz) + 1; n <= sizeof m_b) {
    // psz may lie in this very buffer (a tail of the text in place) or in the old heap block, freed only below.
    memmove(m_b, psz, n);
    // The cleared tail keeps the last byte 0, which marks a text in place. A text of 15 characters
    // has n = 16, and its own terminator lands there.
    memset(m_b + n, 0, sizeof m_b - n);
  } else {
    auto* p = static_cast<LPSTR>(malloc(n));
    // Thrown before anything has changed, so the old label survives.
    if (p == nullptr) throw std::bad_alloc();
    memcpy(p, psz, n);
    SetPointer(p);
  }
  if (old != nullptr && old != LPSTR_TEXTCALLBACK) free(old);
}

// ---- the item node ----------------------------------------------------------------------------------------------

namespace {

SECNodePool& NodePool() {
  static auto* pool = new SECNodePool(sizeof(_Node));  // never destroyed: nodes may outlive static destructors
  return *pool;
}

// The sanitizer build gives each node its own heap block, so that a lost or twice-freed node is still reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooledNodes = false;
#else
constexpr bool kPooledNodes = true;
#endif

}  // namespace

void* _Node::operator new(size_t n) {
  // A derived class of another size takes the general heap. The virtual destructor gives operator
  // delete the same size, so it picks the same source.
  if (kPooledNodes && n == sizeof(_Node)) return NodePool().Allocate();
  return ::operator new(n);
}

void _Node::operator delete(void* p, size_t n) noexcept {
  if (kPooledNodes && n == sizeof(_Node)) return NodePool().Free(p);
  ::operator delete(p);
}

size_t _Node::PoolIdleBytes() { return kPooledNodes ? NodePool().IdleBytes() : 0; }

static_assert(sizeof(void*) != 8 || sizeof(_Node) == 88, "a node fills one 88-byte block, with no gap");

void _Node::SetExpanded(BOOL bExpanded) {
  if (bExpanded)
    m_item.state |= TVIS_EXPANDED;
  else
    m_item.state &= ~TVIS_EXPANDED;
}

void _Node::SetText(LPCSTR psz) {
  m_cxLabel = -1;
  m_item.pszText.Set(psz);
}

void _Node::KeepLabelSize(int cx, int cy, BYTE gen) {
  const bool fits = cx >= 0 && cx <= SHRT_MAX && cy >= 0 && cy <= USHRT_MAX;
  // A width such as 40000 exceeds SHRT_MAX and is stored as -1, which HasLabelSize reads as not
  // measured.
  m_cxLabel = static_cast<short>(fits ? cx : -1);
  m_cyLabel = static_cast<WORD>(fits ? cy : 0);
  m_bLabelFont = gen;
}
