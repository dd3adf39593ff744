/*
 * Checks by counting what the node, interface and handle managers own: nodes deleted, references
 * left, handles freed. Inner blocks end a manager's life before the counts are read.
 */
#include "grid/controls/ole/ole_managers.h"

#include <gtest/gtest.h>

namespace {

// Release only counts and deletes nothing, so the objects can live on the stack and be read after
// reaching 0.
struct Counted : IUnknown {
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 1;
};

struct Node {
  explicit Node(int* pDeleted) : deleted(pDeleted) {}
  ~Node() { (*deleted)++; }
  int* deleted;
};

}  // namespace

TEST(OleManagers, NodesAreMadeOncePerKeyAndDeletedWithTheManager) {
  int made = 0, deleted = 0;
  {
    CGXNodeManager<Node> nodes([&] {
      made++;
      return new Node(&deleted);
    });
    Node* a = nodes.GetNode(7);
    EXPECT_EQ(nodes.GetNode(7), a);
    // The largest 32-bit value is an ordinary key with its own node.
    EXPECT_NE(nodes.GetNode(0xFFFFFFFF), a);
    EXPECT_EQ(made, 2);
  }
  EXPECT_EQ(deleted, 2);
}

TEST(OleManagers, InterfacesHoldOneReferenceEach) {
  Counted first, second, third;
  {
    CGXInterfaceManager<IUnknown> interfaces;
    // Set takes over the caller's reference, so replacing first brings it from 1 to 0.
    interfaces.Set(&IID_IOleObject, &first);
    interfaces.Set(&IID_IOleObject, &second);  // replaces: the first is released
    EXPECT_EQ(first.refs, 0u);
    EXPECT_EQ(interfaces.Get(&IID_IOleObject), &second);
    interfaces.Set(&IID_IStorage, &third);
    EXPECT_EQ(interfaces.Remove(&IID_IOleObject, FALSE), &second);  // the reference passes to the caller
    EXPECT_EQ(second.refs, 1u);
    EXPECT_EQ(interfaces.Remove(&IID_IOleObject, TRUE), nullptr);
    EXPECT_EQ(interfaces.GetCount(), 1u);
  }
  EXPECT_EQ(third.refs, 0u);  // released by the destruction
  EXPECT_EQ(second.refs, 1u);
}

TEST(OleManagers, HandlesAreFreedWhenReplacedOrCleared) {
  struct Counting : CGXHandleManager<void*> {
    void Free(HGLOBAL h) override {
      freed++;
      CGXHandleManager::Free(h);
    }
    // Clear has to run here: once the base destructor runs, the virtual Free no longer reaches
    // this override and nothing would be counted.
    ~Counting() override { Clear(); }
    int freed = 0;
  } handles;
  int key1 = 0, key2 = 0;
  handles.Set(&key1, GlobalAlloc(GMEM_MOVEABLE, 8));
  handles.Set(&key1, GlobalAlloc(GMEM_MOVEABLE, 8));
  handles.Set(&key2, GlobalAlloc(GMEM_MOVEABLE, 8));
  EXPECT_EQ(handles.freed, 1);
  handles.Clear();
  EXPECT_EQ(handles.freed, 3);
  EXPECT_EQ(handles.GetCount(), 0u);
}
