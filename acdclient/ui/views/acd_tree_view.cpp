#include "acdclient/ui/views/acd_tree_view.h"

#include <chrono>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/handshake.h"
#include "acdclient/engine/document/view_messages.h"
#include "platform/base/screen_scale.h"
#include "platform/controls/common/common_controls.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resource.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"

IMPLEMENT_DYNCREATE(CAcdTreeView, SECTreeView)
IMPLEMENT_DYNCREATE(CAcdGroupsTreeView, CAcdTreeView)
IMPLEMENT_DYNCREATE(CAcdAgentsTreeView, CAcdTreeView)

BEGIN_MESSAGE_MAP(CAcdTreeView, SECTreeView)
  ON_WM_CREATE()
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, &CAcdTreeView::OnSelChanged)
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, &CAcdTreeView::OnItemExpanded)
  ON_MESSAGE(WM_ACD_REFRESH, &CAcdTreeView::OnAcdRefresh)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CAcdGroupsTreeView, CAcdTreeView)
  ON_WM_CREATE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CAcdAgentsTreeView, CAcdTreeView)
  ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {
// Buttons, lines, lines at the root.
const DWORD kTreeStyles = 0x23;
const UINT kItemIcons[4] = {143, 145, 150, 151};
// The tree's normal image list (TVSIL_NORMAL).
const int kNormalImages = 0;
// The rest of a rebuild runs on a timer: timers come after input and paint, so the window answers meanwhile.
const UINT_PTR kRebuildTimer = 0xACD1;

void CALLBACK ContinueRebuild(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (auto* tree = dynamic_cast<CAcdTreeView*>(CWnd::FromHandlePermanent(hwnd))) tree->ContinueRebuild();
}
}  // namespace

CAcdTreeView::CAcdTreeView() {
  m_hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  AcdEnableRefreshAcknowledgement(m_hEvent);
}

CAcdTreeView::~CAcdTreeView() {
  if (m_hEvent) {
    AcdForgetRefreshEvent(m_hEvent);
    CloseHandle(m_hEvent);
  }
}

void CAcdTreeView::SetKind(int tree, LPCTSTR topPrefix, LPCTSTR childPrefix, int topImage, int childImage) {
  m_nTreeIndex = tree;
  m_strTopPrefix = topPrefix;
  m_strChildPrefix = childPrefix;
  m_nTopImage = m_nTopSelectedImage = topImage;
  m_nChildImage = m_nChildSelectedImage = childImage;
}

CAcdGroupsTreeView::CAcdGroupsTreeView() { SetKind(0, "G", "A", 3, 2); }

CAcdAgentsTreeView::CAcdAgentsTreeView() { SetKind(1, "A", "G", 2, 3); }

CAcdDoc* CAcdTreeView::GetAcdDoc() const { return dynamic_cast<CAcdDoc*>(GetDocument()); }

BOOL CAcdTreeView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= kTreeStyles;
  return SECTreeView::PreCreateWindow(cs);
}

void CAcdTreeView::OnDraw(CDC* pDC) {
  // The list engine paints the screen through OnDraw too; only printing draws nothing.
  if (!pDC->IsPrinting()) SECTreeView::OnDraw(pDC);
}

int CAcdTreeView::OnCreate(LPCREATESTRUCT lpcs) {
  if (SECTreeView::OnCreate(lpcs) == -1) return -1;
  // Made by the shortcut bar through the framework's creation, the tree has not had its item column yet.
  if (GetColumnCount() == 0) InsertColumn(0, "", LVCFMT_CENTER, 0, 0, -1, FALSE);
  // The pictures at the screen's scale, each taken from the icon's nearest image once.
  const int side = platform::ScaleToScreen(16);
  m_imageList.Create(side, side, ILC_COLOR32 | ILC_MASK, 0, 4);
  m_imageList.SetBkColor(CLR_NONE);
  for (UINT id : kItemIcons)
    m_imageList.Add((HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, side, side, 0));
  SetImageList(&m_imageList, kNormalImages);
  return 0;
}

int CAcdTreeView::CreateAndRegister(LPCREATESTRUCT lpcs) {
  if (CAcdTreeView::OnCreate(lpcs) == -1) return -1;
  if (CAcdDoc* doc = GetAcdDoc()) doc->RegisterTreeView(m_hWnd, m_hEvent, m_nTreeIndex);
  return 0;
}

int CAcdGroupsTreeView::OnCreate(LPCREATESTRUCT lpcs) { return CreateAndRegister(lpcs); }

int CAcdAgentsTreeView::OnCreate(LPCREATESTRUCT lpcs) { return CreateAndRegister(lpcs); }

void CAcdTreeView::ResetTree() {
  // A rebuild under way ends with the items it was filling.
  if (m_bRebuilding) FinishRebuild();
  DeleteAllItems();
  m_hLastSelected = nullptr;
}

BOOL CAcdTreeView::EventIsSet() const { return WaitForSingleObject(m_hEvent, 0) == WAIT_OBJECT_0; }

BOOL CAcdTreeView::IsExpanded(HTREEITEM item) const {
  return (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

HTREEITEM CAcdTreeView::Insert(const CString& text, int image, int selectedImage, int kind, HTREEITEM parent) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE, text, image, selectedImage,
                    0, TVIS_STATEIMAGEMASK, (LPARAM)kind, parent, TVI_LAST);
}

LRESULT CAcdTreeView::OnAcdRefresh(WPARAM wParam, LPARAM lParam) {
  // A closing document's worker may already have freed the rows the message points to; the tree goes as it is.
  if (CAcdDoc* doc = GetAcdDoc(); doc && doc->IsClosing()) {
    AcdAcknowledgeRefresh(m_hEvent, wParam);
    SetEvent(m_hEvent);
    return false;
  }
  // A new hand-over ends the one under way (its worker is gone, or this replaces what it showed); what the user
  // had chosen was taken before that one began.
  if (m_bRebuilding) FinishRebuild();
  else RememberItems();
  m_hLastSelected = nullptr;
  auto* rows = reinterpret_cast<const std::vector<AcdNamePair>*>(lParam);
  if (rows) m_rows = *rows;
  m_bHaveRows = rows != nullptr;
  m_bCleared = false;
  m_nNextRow = 0;
  m_hServerItem = m_hTopItem = nullptr;
  m_rebuildMessage = wParam;
  m_bRebuilding = true;
  m_bShown = false;
  m_bSliced = false;
  // A tree of ordinary size is emptied and built at once, within this message.
  if (ContinueRebuild()) SetTimer(kRebuildTimer, 0, ::ContinueRebuild);
  return 0;
}

bool CAcdTreeView::ContinueRebuild() {
  if (!m_bRebuilding) return false;
  const auto end = std::chrono::steady_clock::now() + m_rebuildSlice;
  size_t n = 0;
  auto sliceOver = [&] {
    return (++n & 63) == 0 && (n >= m_rebuildSliceItems || std::chrono::steady_clock::now() >= end) &&
           (m_bSliced = true);
  };
  if (!m_bCleared) {
    // The old items go leaves first, a few at a time. Collapsed first, they have no rows to take out one by one.
    for (HTREEITEM item = GetChildItem(TVI_ROOT); item; item = GetNextSiblingItem(item))
      if (IsExpanded(item)) Expand(item, TVE_COLLAPSE);
    while (HTREEITEM item = GetChildItem(TVI_ROOT)) {
      if (sliceOver()) return true;
      while (HTREEITEM child = GetChildItem(item)) item = child;
      DeleteItem(item);
    }
    DeleteAllItems();
    m_bCleared = true;
    if (!m_bHaveRows) {
      m_keys.clear();
      m_bKeysDue = false;
      FinishRebuild();
      return false;
    }
    CString server;
    if (CAcdDoc* doc = GetAcdDoc()) server = doc->GetServerName();
    m_hServerItem = Insert("VXA (" + server + ")", m_nServerImage, m_nServerSelectedImage, ItemServer, TVI_ROOT);
  }
  while (m_nNextRow < m_rows.size()) {
    if (sliceOver()) return true;
    const AcdNamePair& row = m_rows[m_nNextRow++];
    if (row.second.IsEmpty()) {
      m_hTopItem = Insert(m_strTopPrefix + row.first, m_nTopImage, m_nTopSelectedImage, ItemTop, m_hServerItem);
    } else {
      // A child before any top-level row goes to the very top level.
      Insert(m_strChildPrefix + row.second, m_nChildImage, m_nChildSelectedImage, ItemChild,
             m_hTopItem ? m_hTopItem : TVI_ROOT);
    }
  }
  if (!m_bShown) {
    m_bShown = true;
    Expand(m_hServerItem, TVE_EXPAND);
    RestoreItems();
    // A large tree takes its keys in a message of their own: the window paints its rows in between.
    if (m_bSliced) return true;
  }
  // Reported before the event lets the worker on; an inactive tree collects them when they are next read.
  m_bKeysDue = true;
  if (m_bActive) CollectKeys();
  ReportKeys();
  FinishRebuild();
  return false;
}

void CAcdTreeView::FinishRebuild() {
  KillTimer(kRebuildTimer);
  m_bRebuilding = false;
  m_rows.clear();
  m_rows.shrink_to_fit();
  AcdAcknowledgeRefresh(m_hEvent, m_rebuildMessage);
  SetEvent(m_hEvent);
}

void CAcdTreeView::RememberItems() {
  m_keptExpanded.clear();
  m_keptCaret.clear();
  auto keep = [&](HTREEITEM item) { return KeptItem{(int)GetItemData(item), KeyOf(item)}; };
  if (HTREEITEM caret = GetCaretItem()) m_keptCaret.push_back(keep(caret));
  // Items with children are the server, the top-level items and the children put at the very top level.
  for (HTREEITEM item = GetChildItem(TVI_ROOT); item; item = GetNextSiblingItem(item)) {
    if (IsExpanded(item)) m_keptExpanded.push_back(keep(item));
    if (GetItemData(item) == ItemServer)
      for (HTREEITEM top = GetChildItem(item); top; top = GetNextSiblingItem(top))
        if (ItemHasChildren(top) && IsExpanded(top)) m_keptExpanded.push_back(keep(top));
  }
}

void CAcdTreeView::RestoreItems() {
  auto same = [&](HTREEITEM item, const KeptItem& kept) {
    return (int)GetItemData(item) == kept.kind && KeyOf(item) == kept.key;
  };
  // The top-level items and the server's, with the children of those that were expanded, are where kept items lie.
  auto find = [&](const KeptItem& kept) -> HTREEITEM {
    for (HTREEITEM item = GetChildItem(TVI_ROOT); item; item = GetNextSiblingItem(item)) {
      if (same(item, kept)) return item;
      for (HTREEITEM top = GetChildItem(item); top; top = GetNextSiblingItem(top)) {
        if (same(top, kept)) return top;
        if (kept.kind == ItemChild)
          for (HTREEITEM child = GetChildItem(top); child; child = GetNextSiblingItem(child))
            if (same(child, kept)) return child;
      }
    }
    return nullptr;
  };
  for (const KeptItem& kept : m_keptExpanded)
    if (HTREEITEM item = find(kept); item && ItemHasChildren(item)) Expand(item, TVE_EXPAND);
  for (const KeptItem& kept : m_keptCaret)
    if (HTREEITEM item = find(kept)) SelectItem(item);
  m_keptExpanded.clear();
  m_keptCaret.clear();
}

AcdNamePair CAcdTreeView::KeyOf(HTREEITEM item) const {
  switch ((int)GetItemData(item)) {
    case ItemServer:
      return AcdNamePair();
    case ItemTop:
      return AcdNamePair("", GetItemText(item));
    default: {
      HTREEITEM parent = GetParentItem(item);
      return AcdNamePair(parent ? GetItemText(parent) : CString(), GetItemText(item));
    }
  }
}

void CAcdTreeView::CollectKeys() const {
  m_bKeysDue = false;
  m_keys.clear();
  HTREEITEM caret = GetCaretItem();
  if (!caret) return;
  m_keys.push_back(KeyOf(caret));
  if (!ItemHasChildren(caret) || !IsExpanded(caret)) return;
  for (HTREEITEM child = GetChildItem(caret); child; child = GetNextSiblingItem(child)) {
    if (ItemHasChildren(child) && IsExpanded(child))
      for (HTREEITEM grandchild = GetChildItem(child); grandchild; grandchild = GetNextSiblingItem(grandchild))
        m_keys.push_back(KeyOf(grandchild));
    m_keys.push_back(KeyOf(child));
  }
}

const std::vector<AcdNamePair>& CAcdTreeView::GetKeys() const {
  if (m_bKeysDue && !m_bRebuilding) CollectKeys();
  return m_keys;
}

void CAcdTreeView::KeysChanged() {
  m_bKeysDue = true;
  ReportKeys();
}

void CAcdTreeView::ReportKeys() {
  if (!m_bActive) return;
  if (m_bKeysDue && m_bRebuilding) return;  // the rebuild reports them at its end, from the items it leaves
  if (CAcdDoc* doc = GetAcdDoc()) doc->SetSelection(GetKeys(), m_nTreeIndex);
}

void CAcdTreeView::SetActive(BOOL bActive) {
  m_bActive = bActive != FALSE;
  if (m_bActive) ReportKeys();
}

void CAcdTreeView::OnSelChanged(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(pNotify)->itemNew.hItem;
  if (item == m_hLastSelected) return;
  m_hLastSelected = item;
  // While a rebuild is under way (the event is reset) the notifications it raises are not reported.
  if (!EventIsSet() || m_bRebuilding) return;
  KeysChanged();
}

void CAcdTreeView::OnItemExpanded(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (!EventIsSet() || m_bRebuilding) return;
  KeysChanged();
}
