// The trees of the shortcut bar: "ACD Groups" (the server, its groups, each group's agents) and "ACD Agents" (the
// server, its agents, each agent's groups). A tree rebuilds itself from its tree query's rows whenever the
// document's worker hands them over, and turns the current item into selection keys for the document; only the tree
// whose bar is open reports them.
#pragma once
#include <chrono>
#include <vector>

#include "acdclient/engine/queries/name_pair.h"
#include "platform/framework/wrappers/image_list.h"
#include "toolkit/controls/tree/tree_view.h"

class CAcdDoc;

class CAcdTreeView : public SECTreeView {
  DECLARE_DYNCREATE(CAcdTreeView)
public:
  CAcdTreeView();
  ~CAcdTreeView() override;

  // This tree's bar is open; when set, the current keys go to the document with the tree index.
  void SetActive(BOOL bActive);
  BOOL IsActive() const { return m_bActive; }
  // Deletes every item and forgets the last selected item.
  void ResetTree();
  HANDLE GetEvent() const { return m_hEvent; }
  int GetTreeIndex() const { return m_nTreeIndex; }
  // The keys of the caret item and its expanded children (see CollectKeys), as the tree shows them now.
  const std::vector<AcdNamePair>& GetKeys() const;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The tree is not printed.
  void OnDraw(CDC* pDC) override;

  // Item kinds kept in the item parameter.
  enum { ItemServer = 0, ItemTop = 1, ItemChild = 2 };

protected:
  // The tree index, prefixes and images of a subclass.
  void SetKind(int tree, LPCTSTR topPrefix, LPCTSTR childPrefix, int topImage, int childImage);
  // The tree's creation, then the registration with the document (the subclasses' WM_CREATE).
  int CreateAndRegister(LPCREATESTRUCT lpcs);
  CAcdDoc* GetAcdDoc() const;
  // The caret item's key, and when it is expanded those of its children (each after its own expanded children).
  // Collected when they are reported or read: an inactive tree does not walk its items at every change.
  void CollectKeys() const;
  // The caret or an expansion changed: the keys are due again, and reported at once by an active tree.
  void KeysChanged();
  void ReportKeys();
  AcdNamePair KeyOf(HTREEITEM item) const;
  HTREEITEM Insert(const CString& text, int image, int selectedImage, int kind, HTREEITEM parent);
  BOOL IsExpanded(HTREEITEM item) const;
  BOOL EventIsSet() const;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);
  afx_msg void OnItemExpanded(NMHDR* pNotify, LRESULT* pResult);
  afx_msg LRESULT OnAcdRefresh(WPARAM wParam, LPARAM lParam);
public:
  // Inserts the next slice of the rows of the rebuild under way: true while rows are left; after the last one it
  // expands the server item, reports the keys and sets the event.
  bool ContinueRebuild();
  // How long one slice of a rebuild inserts or deletes items before the window's other messages come (checked every
  // 64 items, so zero gives slices of 63 items), and how many items it takes at most however fast the machine is, so
  // that a large tree comes in several messages everywhere while a tree of ordinary size still takes one.
  std::chrono::milliseconds m_rebuildSlice{30};
  size_t m_rebuildSliceItems = 16384;

protected:
  // Ends a rebuild under way: acknowledges its message and sets the event (the tree keeps what it has).
  void FinishRebuild();
  // The caret item and the expanded items, by kind and key, before a rebuild deletes them; after it, those that are
  // still there are expanded and the caret goes back to its item (else it stays on the server item).
  struct KeptItem {
    int kind;
    AcdNamePair key;
  };
  void RememberItems();
  void RestoreItems();

  CImageList m_imageList;
  HTREEITEM m_hLastSelected = nullptr;
  CString m_strTopPrefix;
  CString m_strChildPrefix;
  int m_nServerImage = 0;
  int m_nServerSelectedImage = 1;
  int m_nTopImage = 3;
  int m_nTopSelectedImage = 3;
  int m_nChildImage = 2;
  int m_nChildSelectedImage = 2;
  int m_nTreeIndex = 0;
  bool m_bActive = false;
  mutable std::vector<AcdNamePair> m_keys;
  mutable bool m_bKeysDue = false;  // the items changed since the keys were collected
  HANDLE m_hEvent = nullptr;
  // A rebuild under way (the old items deleted, then the new ones inserted, in slices): a copy of the rows (the
  // worker's own may go with its session), the next one to insert, the items rows go under, and the message to
  // acknowledge at the end. The event stays reset meanwhile, so the worker waits and the notifications of the
  // rebuild are not reported.
  bool m_bRebuilding = false;
  // The old items are gone; rows came (else the hand-over empties the tree).
  bool m_bCleared = false;
  bool m_bHaveRows = false;
  std::vector<AcdNamePair> m_rows;
  size_t m_nNextRow = 0;
  // The rows are in and shown (the keys come next); the rebuild has taken more than one message.
  bool m_bShown = false;
  bool m_bSliced = false;
  HTREEITEM m_hServerItem = nullptr;
  HTREEITEM m_hTopItem = nullptr;
  WPARAM m_rebuildMessage = 0;
  std::vector<KeptItem> m_keptExpanded;
  std::vector<KeptItem> m_keptCaret;

  DECLARE_MESSAGE_MAP()
};

// Groups tree: tree 0, groups "G" at the top, agents "A" below.
class CAcdGroupsTreeView : public CAcdTreeView {
  DECLARE_DYNCREATE(CAcdGroupsTreeView)
public:
  CAcdGroupsTreeView();

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  DECLARE_MESSAGE_MAP()
};

// Agents tree: tree 1, agents "A" at the top, groups "G" below.
class CAcdAgentsTreeView : public CAcdTreeView {
  DECLARE_DYNCREATE(CAcdAgentsTreeView)
public:
  CAcdAgentsTreeView();

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  DECLARE_MESSAGE_MAP()
};
