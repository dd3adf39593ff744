// A child window that shows one page at a time with a tab control to switch pages, and its 3-D form with the tab
// strip along one edge of a raised frame around the page.
#pragma once
#include "platform/framework/docview/view.h"
#include "platform/framework/core/wnd.h"
#include "toolkit/controls/tabs/tab_control_3d.h"

// Sent by a tab window with WS_TABSTOP to itself for Ctrl+Tab, Ctrl+PageUp and Ctrl+PageDown (wParam 0, lParam the
// MSG). The toolkit answers it nowhere: a derived window that steps pages on those keys takes it and answers nonzero;
// unanswered, the keys go on to the focus window.
#define SEC_TABWND_CYCLE (WM_USER + 117)

// The tab control's child id, and the first id of pages the window numbers itself.
#define SEC_IDW_TABCTRL 59952
#define SEC_IDW_FIRSTPAGE 60160

class SECTabWndBase : public CWnd {
  DECLARE_DYNAMIC(SECTabWndBase)
public:
  SECTabWndBase() = default;
  ~SECTabWndBase() override;

  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = 0);
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  virtual BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID);
  virtual BOOL CreateTabControl(DWORD dwStyle, UINT nID);
  // A page made from the class that cannot be created adds no tab (null).
  virtual SECTab* InsertTab(CRuntimeClass* pViewClass, int nIndex, LPCTSTR lpszLabel,
                            CCreateContext* pContext = nullptr, UINT nID = (UINT)-1);
  virtual SECTab* InsertTab(CWnd* pWnd, int nIndex, LPCTSTR lpszLabel);
  virtual SECTab* AddTab(CRuntimeClass* pViewClass, LPCTSTR lpszLabel, CCreateContext* pContext = nullptr,
                         UINT nID = (UINT)-1);
  virtual SECTab* AddTabWnd(CWnd* pWnd, LPCTSTR lpszLabel);
  virtual void SetTabIcon(int nIndex, LPCTSTR lpszResource, int cx = 16, int cy = 16);
  virtual void SetTabIcon(int nIndex, UINT nIDResource, int cx = 16, int cy = 16);
  virtual void SetTabIcon(int nIndex, HICON hIcon);
  virtual void OnTabInserted(int nIndex, int nReserved);
  virtual void RemoveTab(int nIndex);
  virtual void RemoveTab(CWnd* pWnd);
  virtual void RenameTab(int nIndex, LPCTSTR lpszLabel);
  virtual void RenameTab(CWnd* pWnd, LPCTSTR lpszLabel);
  virtual BOOL ActivateTab(int nIndex);
  virtual BOOL ActivateTab(CWnd* pWnd);
  virtual BOOL ActivateTab(CWnd* pWnd, int nIndex);
  virtual void ClearSelection();
  virtual void TabHook(int nIndex);
  virtual void TabHook(CWnd* pWnd);
  virtual void FocusActivePage();
  virtual CWnd* SetNotifyWnd(CWnd* pWnd);
  virtual CWnd* GetNotifyWnd() const { return m_pNotifyWnd; }
  virtual void GetPageRect(RECT* pRect);
  virtual void RecalcLayout();

  CWnd* CreatePage(CRuntimeClass* pViewClass, CCreateContext* pContext, UINT nID);
  BOOL GetTabInfo(int nIndex, LPCTSTR& lpszLabel, BOOL& bSelected, CWnd*& pPage, void*& pExtra2) const;
  SECTabControlBase* GetTabControl() const { return m_pTabCtrl; }
  CWnd* GetActivePage() const { return m_pActivePage; }
  int GetTabCount() const { return m_pTabCtrl ? m_pTabCtrl->GetTabCount() : 0; }
  // The page of a tab, null outside the tabs.
  CWnd* GetPage(int nIndex) const;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The tab's index for a page, -1 when no tab holds it.
  int PageIndex(const CWnd* pWnd) const;
  void FocusPage(CWnd* pPage);

  SECTabControlBase* m_pTabCtrl = nullptr;
  CWnd* m_pActivePage = nullptr;
  CWnd* m_pPageBeingCreated = nullptr;
  CWnd* m_pNotifyWnd = nullptr;
};

class SEC3DTabWnd : public SECTabWndBase {
  DECLARE_DYNCREATE(SEC3DTabWnd)
public:
  SEC3DTabWnd() = default;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | TAB3D_BOTTOM, UINT nID = 0) override;
  using SECTabWndBase::Create;
  BOOL CreateTabControl(DWORD dwStyle, UINT nID) override;
  void GetPageRect(RECT* pRect) override;
  void RecalcLayout() override;
  // Without WS_TABSTOP only the framework's translation; with it, the keys of SEC_TABWND_CYCLE, the strip's arrows
  // and Tab between the strip, the page and the window's siblings.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  BOOL SetActiveTabFont(CFont* pFont, BOOL bRedraw = TRUE);
  BOOL SetTabFont(CFont* pFont, BOOL bRedraw = TRUE);
  DWORD GetTabStyle() const { return m_dwTabStyle; }
  SEC3DTabControl* Get3DTabControl() const { return static_cast<SEC3DTabControl*>(m_pTabCtrl); }

  int m_nHorzStripSize = 30;
  int m_nVertStripSize = 30;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL SetFontObject(CFont* pFont, int nWhich, BOOL bRedraw);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnSize(UINT nType, int cx, int cy);
  void OnSetFocus(HWND hOld);
  // Tab and Shift+Tab between the tab control, the page and the tab window's siblings.
  BOOL CycleTabKey(MSG* pMsg);
  // The page's own dialog translation of a key.
  BOOL PageTranslate(MSG* pMsg);

  DWORD m_dwTabStyle = 0;
};
