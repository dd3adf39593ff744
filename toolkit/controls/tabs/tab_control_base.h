// The drawing-free core of a tab strip: the tab records, the active tab and the selection, and the messages that
// tell the parent window about every change.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/framework/core/wnd.h"
#include "platform/object/object.h"

// Sent to the parent (results ignored): a tab became active or joined the selection (wParam the active index,
// lParam the SECTabNotify record), a tab was double-clicked (wParam its index), the selection was cleared, the
// active tab was clicked again (wParam its index).
#define SEC_TABN_ACTIVATED (WM_USER + 1000)
#define SEC_TABN_DBLCLK (WM_USER + 1001)
#define SEC_TABN_SELCLEARED (WM_USER + 1002)
#define SEC_TABN_REACTIVATED (WM_USER + 1003)

class SECTab : public CObject {
  DECLARE_DYNAMIC(SECTab)
public:
  SECTab() = default;
  ~SECTab() override = default;

  CString m_csLabel;  // the shown label
  int m_nWidth = 0;   // extent along a horizontal strip
  int m_nHeight = 0;  // extent along a vertical strip
  BOOL m_bSelected = FALSE;
  CObject* m_pClient = nullptr;
  void* m_pExtra1 = nullptr;
  void* m_pExtra2 = nullptr;
};

// What SEC_TABN_ACTIVATED carries by pointer.
struct SECTabNotify {
  int nCtrlID;
  int nNewTab;
  int nOldTab;  // -1 when no tab was active
  CObject* pNewClient;
  CObject* pOldClient;  // null when no tab was active
};

class SECTabControlBase : public CWnd {
  DECLARE_DYNAMIC(SECTabControlBase)
public:
  SECTabControlBase() = default;
  ~SECTabControlBase() override;

  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  virtual void Initialize(DWORD dwStyle);
  virtual SECTab* CreateNewTab();
  virtual void RecalcLayout();
  virtual void OnActivateTab(int nIndex);
  virtual void DestroyGDIObjects();
  // An index outside 0..count inserts nothing and answers null.
  virtual SECTab* InsertTab(int nIndex, LPCTSTR lpszLabel, CObject* pClient = nullptr, void* pExtra1 = nullptr,
                            void* pExtra2 = nullptr);
  virtual SECTab* AddTab(LPCTSTR lpszLabel, CObject* pClient = nullptr, void* pExtra1 = nullptr,
                         void* pExtra2 = nullptr);
  virtual void SetTabIcon(int nIndex, LPCTSTR lpszResource, int cx, int cy);
  virtual void SetTabIcon(int nIndex, UINT nIDResource, int cx, int cy);
  virtual void SetTabIcon(int nIndex, HICON hIcon);
  virtual void DeleteTab(int nIndex);
  virtual void RenameTab(int nIndex, LPCTSTR lpszLabel);
  // Answers the parent's answer to SEC_TABN_ACTIVATED; 0 without a message for an invalid index.
  virtual LRESULT ActivateTab(int nIndex);
  virtual void ReactivateTab();
  virtual void SelectTab(int nIndex);
  virtual void ClearSelection();
  virtual void TabHook(int nIndex);
  virtual void InvalidateTab(int nIndex);

  BOOL GetActiveTab(int& nIndex) const {
    nIndex = m_nActiveTab;
    return m_bActiveTab;
  }
  int GetTabCount() const { return m_pTabArray ? (int)m_pTabArray->GetSize() : 0; }
  BOOL FindTab(const CObject* pClient, int& nIndex) const;
  BOOL TabExists(const CObject* pClient) const {
    int n;
    return FindTab(pClient, n);
  }
  BOOL IsValidTab(int nIndex) const { return nIndex >= 0 && nIndex < GetTabCount(); }
  BOOL GetTabInfo(int nIndex, LPCTSTR& lpszLabel, BOOL& bSelected, CObject*& pClient, void*& pExtra1,
                  void*& pExtra2) const;
  // The record at an index, null outside the tabs.
  SECTab* GetTab(int nIndex) const { return IsValidTab(nIndex) ? (SECTab*)m_pTabArray->GetAt(nIndex) : nullptr; }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void FreeTabs();
  // The label GetTabInfo reports: the full label of records that shorten theirs.
  virtual LPCTSTR FullLabel(const SECTab* pTab) const;
  // Makes nIndex the active tab and tells the parent, reporting the given old tab.
  LRESULT NotifyActivated(int nIndex, int nOldIndex, CObject* pOldClient);

  CObArray* m_pTabArray = nullptr;
  int m_nActiveTab = 0;
  BOOL m_bActiveTab = FALSE;
  HCURSOR m_hcurArrow = nullptr;
};
