// CList: the framework's doubly linked list; a POSITION is a node and stays valid until that node is removed.
#pragma once
#include "platform/collections/element_helpers.h"

// Each element sits in its own heap node, and the chain ends in null at both sides. Insertions go
// through Link and single removals through FreeNode, which keep the head, the tail and the count
// in step. Nodes do not move, so adding or removing others leaves a POSITION valid.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

public:
  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

  // The block size is accepted but has no effect, since nodes are allocated one at a time.
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* node = NonEmpty(m_pNodeHead);
    // Copied out first, because FreeNode destroys the element.
    TYPE value = node->data;
    FreeNode(node);
    return value;
  }
  TYPE RemoveTail() {
    CNode* node = NonEmpty(m_pNodeTail);
    TYPE value = node->data;
    FreeNode(node);
    return value;
  }

  POSITION AddHead(ARG_TYPE newElement) { return Pos(Link(NewNode(newElement), nullptr, m_pNodeHead)); }
  POSITION AddTail(ARG_TYPE newElement) { return Pos(Link(NewNode(newElement), m_pNodeTail, nullptr)); }
  void AddHead(const CList* pNewList) {
    // Walk backwards so the elements keep their order in front of the old head.
    if (!pNewList) return;
    POSITION pos = pNewList->GetTailPosition();
    // The count is taken before anything is added, so a list can be added to itself: {1, 2}
    // becomes {1, 2, 1, 2}.
    INT_PTR n = pNewList->GetCount();
    for (INT_PTR i = 0; i < n; ++i) AddHead(pNewList->GetPrev(pos));
  }
  void AddTail(const CList* pNewList) {
    if (!pNewList) return;
    POSITION pos = pNewList->GetHeadPosition();
    // With the list itself as source, each added node extends the chain being walked; without this
    // fixed count the loop would not end.
    INT_PTR n = pNewList->GetCount();
    for (INT_PTR i = 0; i < n; ++i) AddTail(pNewList->GetNext(pos));
  }

  void RemoveAll() {
    for (CNode* node = m_pNodeHead; node;) {
      // Read before the delete, as the node's links are gone afterwards.
      CNode* next = node->pNext;
      delete node;
      node = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  // The element at rPosition; rPosition moves to the next (null after the tail).
  TYPE& GetNext(POSITION& rPosition) {
    CNode* node = Node(rPosition);
    // The position moves on before the element is returned, so a caller that saved the old
    // POSITION may remove that node and carry on with the new one.
    rPosition = Pos(node->pNext);
    return node->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* node = Node(rPosition);
    rPosition = Pos(node->pNext);
    return node->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* node = Node(rPosition);
    rPosition = Pos(node->pPrev);
    return node->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* node = Node(rPosition);
    rPosition = Pos(node->pPrev);
    return node->data;
  }
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
  void RemoveAt(POSITION position) { FreeNode(Node(position)); }

  // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddHead(newElement);
    CNode* at = Node(position);
    return Pos(Link(NewNode(newElement), at->pPrev, at));
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddTail(newElement);
    CNode* at = Node(position);
    return Pos(Link(NewNode(newElement), at, at->pNext));
  }

  // The first element equal to searchValue after startAfter (from the head when null), or null.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    // Starting one past startAfter lets repeated calls visit duplicates: in {5, 7, 5}, Find(5)
    // gives the first node, and passing that position back gives the third.
    CNode* node = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
    for (; node; node = node->pNext)
      if (CompareElements(&node->data, &searchValue)) return Pos(node);
    return nullptr;
  }
  // Null when nIndex is outside the list.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    // Walks from the head, so the cost grows with nIndex; index 2 takes two steps.
    CNode* node = m_pNodeHead;
    while (nIndex--) node = node->pNext;
    return Pos(node);
  }

  // Writes the count, then the elements from head to tail. Loading appends to what the list
  // already holds, so call RemoveAll first if the old elements should go. Nodes are made one by
  // one as elements are read, not ahead of time from the count.
  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount((DWORD_PTR)m_nCount);
      for (CNode* node = m_pNodeHead; node; node = node->pNext) SerializeElements<TYPE>(ar, &node->data, 1);
      return;
    }
    DWORD_PTR nCount = ar.ReadCount();
    for (DWORD_PTR i = 0; i < nCount; ++i) {
      TYPE value{};
      SerializeElements<TYPE>(ar, &value, 1);
      AddTail(value);
    }
  }

protected:
  // A null node becomes a null POSITION, which is how an empty list or the end of a walk is
  // reported.
  static POSITION Pos(CNode* node) { return reinterpret_cast<POSITION>(node); }
  // Only null is caught. A POSITION whose node was removed, or one from another list, passes this
  // check and must not be used.
  static CNode* Node(POSITION pos) {
    if (!pos) platform::CollectionMisuse("CList: null POSITION");
    return reinterpret_cast<CNode*>(pos);
  }
  static CNode* NonEmpty(CNode* node) {
    if (!node) platform::CollectionMisuse("CList: the list is empty");
    return node;
  }
  static CNode* NewNode(ARG_TYPE value) { return new CNode{nullptr, nullptr, value}; }
  // Puts node between prev and next, which must be neighbours, with null standing for an end of
  // the list. The head or tail member takes the place of the missing neighbour's link, so in an
  // empty list both come to point at node.
  CNode* Link(CNode* node, CNode* prev, CNode* next) {
    node->pPrev = prev;
    node->pNext = next;
    (prev ? prev->pNext : m_pNodeHead) = node;
    (next ? next->pPrev : m_pNodeTail) = node;
    ++m_nCount;
    return node;
  }
  // The reverse of Link: the neighbours, or the head and tail members, are joined around the node
  // before it is deleted. Removing the only node leaves both members null.
  void FreeNode(CNode* node) {
    (node->pPrev ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
    (node->pNext ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
    --m_nCount;
    delete node;
  }

  // Both ends are null exactly when the count is 0.
  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
};
