/*
 * Keeps an ordered array of owned tab records plus one active index, and reports changes to the
 * parent window through synchronous messages. Create must come first, since it makes the array
 * that insertion needs. Activation runs from ActivateTab to NotifyActivated, which updates the
 * state before calling the virtual hooks and the parent. Layout, drawing and icon methods are
 * empty here for derived classes to fill in.
 */
#include "toolkit/controls/tabs/tab_control_base.h"


IMPLEMENT_DYNAMIC(SECTab, CObject)
IMPLEMENT_DYNAMIC(SECTabControlBase, CWnd)

SECTabControlBase::~SECTabControlBase() {
  // Virtual calls made from here stop at this class, so the WM_DESTROY handling reaches the empty
  // DestroyGDIObjects and not a derived override.
  if (GetSafeHwnd()) DestroyWindow();
  FreeTabs();
}

BOOL SECTabControlBase::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Without CS_DBLCLKS Windows would not send double-click messages to the strip.
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS);
  if (!CWnd::CreateEx(0, cls, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
  FreeTabs();
  m_pTabArray = new CObArray;
  m_nActiveTab = 0;
  m_bActiveTab = FALSE;
  m_hcurArrow = ::LoadCursor(nullptr, IDC_ARROW);
  Initialize(dwStyle);
  return TRUE;
}

void SECTabControlBase::Initialize(DWORD) {}
SECTab* SECTabControlBase::CreateNewTab() { return new SECTab; }
void SECTabControlBase::RecalcLayout() {}
void SECTabControlBase::OnActivateTab(int) {}
void SECTabControlBase::DestroyGDIObjects() {}
void SECTabControlBase::SetTabIcon(int, LPCTSTR, int, int) {}
void SECTabControlBase::SetTabIcon(int, UINT, int, int) {}
void SECTabControlBase::SetTabIcon(int, HICON) {}
void SECTabControlBase::TabHook(int) {}
void SECTabControlBase::InvalidateTab(int) {}

SECTab* SECTabControlBase::InsertTab(int nIndex, LPCTSTR lpszLabel, CObject* pClient, void* pExtra1,
                                     void* pExtra2) {
  // An index equal to the count is accepted and appends.
  if (!m_pTabArray || nIndex < 0 || nIndex > GetTabCount()) return nullptr;
  SECTab* pTab = CreateNewTab();
  m_pTabArray->InsertAt(nIndex, pTab);
  pTab->m_csLabel = lpszLabel ? lpszLabel : "";
  pTab->m_bSelected = FALSE;
  pTab->m_pClient = pClient;
  pTab->m_pExtra1 = pExtra1;
  pTab->m_pExtra2 = pExtra2;
  return pTab;
}

SECTab* SECTabControlBase::AddTab(LPCTSTR lpszLabel, CObject* pClient, void* pExtra1, void* pExtra2) {
  // The qualified call bypasses a derived InsertTab, though CreateNewTab still dispatches to the
  // derived record type.
  SECTab* pTab = SECTabControlBase::InsertTab(GetTabCount(), lpszLabel, pClient, pExtra1, pExtra2);
  if (!pTab) return nullptr;
  RecalcLayout();
  InvalidateTab(GetTabCount() - 1);
  return pTab;
}

void SECTabControlBase::DeleteTab(int nIndex) {
  if (!IsValidTab(nIndex)) return;
  delete m_pTabArray->GetAt(nIndex);
  m_pTabArray->RemoveAt(nIndex);
  if (m_bActiveTab) {
    const int n = GetTabCount();
    const int a = m_nActiveTab;
    if (n == 0) {
      m_bActiveTab = FALSE;
    } else if (a >= n) {
      // Dropping the flag first keeps ActivateTab from looking up an old tab, so the parent sees
      // old index -1. With three tabs and tab 2 active, deleting tab 0 also lands here and
      // activates index 1, the same page.
      m_bActiveTab = FALSE;
      ActivateTab(n - 1);
    } else if (a == nIndex) {
      // The index is unchanged, so with the flag still set ActivateTab would return early and the
      // tab that moved into this place would never be announced.
      m_bActiveTab = FALSE;
      ActivateTab(nIndex);
    } else if (a > nIndex) {
      // The active page moved one place left: it is both the old and the new client.
      SECTab* pActive = GetTab(a - 1);
      NotifyActivated(a - 1, a, pActive->m_pClient);
    }
  }
  // Runs one index past the last tab, so an InvalidateTab override must accept an index that has
  // no record.
  for (int i = nIndex; i <= GetTabCount(); ++i) InvalidateTab(i);
  RecalcLayout();
}

void SECTabControlBase::RenameTab(int nIndex, LPCTSTR lpszLabel) {
  if (!IsValidTab(nIndex)) return;
  // Invalidated before and after the layout, because a new label width can move every later tab.
  for (int i = nIndex; i < GetTabCount(); ++i) InvalidateTab(i);
  GetTab(nIndex)->m_csLabel = lpszLabel ? lpszLabel : "";
  RecalcLayout();
  for (int i = nIndex; i < GetTabCount(); ++i) InvalidateTab(i);
}

LRESULT SECTabControlBase::ActivateTab(int nIndex) {
  if (!IsValidTab(nIndex)) return 0;
  if (m_bActiveTab && m_nActiveTab == nIndex) return 0;
  const int nOld = m_bActiveTab ? m_nActiveTab : -1;
  SECTab* pOld = m_bActiveTab ? GetTab(m_nActiveTab) : nullptr;
  CObject* pOldClient = pOld ? pOld->m_pClient : nullptr;
  if (pOld) {
    pOld->m_bSelected = FALSE;
    InvalidateTab(m_nActiveTab);
  }
  return NotifyActivated(nIndex, nOld, pOldClient);
}

// nIndex must be valid, as the record is used unchecked. The notification lives on the stack, so
// the parent may read it only while handling the message.
LRESULT SECTabControlBase::NotifyActivated(int nIndex, int nOldIndex, CObject* pOldClient) {
  SECTab* pTab = GetTab(nIndex);
  SECTabNotify rec{GetDlgCtrlID(), nIndex, nOldIndex, pTab->m_pClient, pOldClient};
  m_nActiveTab = nIndex;
  m_bActiveTab = TRUE;
  pTab->m_bSelected = TRUE;
  OnActivateTab(nIndex);
  InvalidateTab(nIndex);
  TabHook(nIndex);
  return ::SendMessage(::GetParent(m_hWnd), SEC_TABN_ACTIVATED, (WPARAM)nIndex, (LPARAM)&rec);
}

void SECTabControlBase::ReactivateTab() {
  ::SendMessage(::GetParent(m_hWnd), SEC_TABN_REACTIVATED, (WPARAM)m_nActiveTab, 0);
}

// Adds to the selection without moving the active tab. With tab 0 active, selecting tab 2 sends
// wParam 0 with nNewTab 2 and nOldTab 0.
void SECTabControlBase::SelectTab(int nIndex) {
  SECTab* pTab = GetTab(nIndex);
  if (!pTab) return;
  SECTab* pActive = m_bActiveTab ? GetTab(m_nActiveTab) : nullptr;
  SECTabNotify rec{GetDlgCtrlID(), nIndex, pActive ? m_nActiveTab : -1, pTab->m_pClient,
                   pActive ? pActive->m_pClient : nullptr};
  pTab->m_bSelected = TRUE;
  InvalidateTab(nIndex);
  ::SendMessage(::GetParent(m_hWnd), SEC_TABN_ACTIVATED, (WPARAM)m_nActiveTab, (LPARAM)&rec);
}

void SECTabControlBase::ClearSelection() {
  for (int i = 0; i < GetTabCount(); ++i) {
    SECTab* pTab = GetTab(i);
    if (pTab->m_bSelected) InvalidateTab(i);
    pTab->m_bSelected = FALSE;
  }
  // Only the flag is cleared; m_nActiveTab keeps its old value and means nothing until the flag is
  // set again.
  m_bActiveTab = FALSE;
  ::SendMessage(::GetParent(m_hWnd), SEC_TABN_SELCLEARED, 0, 0);
}

BOOL SECTabControlBase::FindTab(const CObject* pClient, int& nIndex) const {
  BOOL found = FALSE;
  for (int i = 0; i < GetTabCount(); ++i)
    if (GetTab(i)->m_pClient == pClient) {
      // The search goes on after a match, so the last tab with this client wins; without a match
      // nIndex is left untouched.
      nIndex = i;
      found = TRUE;
    }
  return found;
}

BOOL SECTabControlBase::GetTabInfo(int nIndex, LPCTSTR& lpszLabel, BOOL& bSelected, CObject*& pClient,
                                   void*& pExtra1, void*& pExtra2) const {
  SECTab* pTab = GetTab(nIndex);
  if (!pTab) return FALSE;
  lpszLabel = FullLabel(pTab);
  bSelected = pTab->m_bSelected;
  pClient = pTab->m_pClient;
  pExtra1 = pTab->m_pExtra1;
  pExtra2 = pTab->m_pExtra2;
  return TRUE;
}

LPCTSTR SECTabControlBase::FullLabel(const SECTab* pTab) const { return pTab->m_csLabel; }

void SECTabControlBase::FreeTabs() {
  if (!m_pTabArray) return;
  for (INT_PTR i = 0; i < m_pTabArray->GetSize(); ++i) delete m_pTabArray->GetAt(i);
  delete m_pTabArray;
  // The null lets WM_DESTROY and the destructor both call this, and makes GetTabCount answer 0
  // afterwards.
  m_pTabArray = nullptr;
}

LRESULT SECTabControlBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      ::SetCursor(m_hcurArrow);
      // TRUE ends the processing, so the default handler cannot replace the cursor.
      return TRUE;
    case WM_DESTROY:
      FreeTabs();
      DestroyGDIObjects();
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
