// CFrameWnd: the framework's frame window. It creates its client area (views, or a splitter) from a CCreateContext,
// lays out its control bars around the view (RecalcLayout / RepositionBars), keeps the active view, routes commands
// view -> document -> frame -> application, runs update-UI of its menus, shows command prompts and "Ready" in the
// status bar, docks and floats control bars and saves their state in the profile.
#pragma once
#include "platform/collections/lists.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/core/wnd.h"

class CControlBar;
class CDockBar;
class CDockState;
class CMiniDockFrameWnd;

// CWnd::m_nFlags bits of frames.
#define WF_STAYACTIVE 0x0020
#define WF_NOPOPMSG 0x0040

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
public:
  static const CRect rectDefault;

  CFrameWnd();
  ~CFrameWnd() override;

  // Idle work requested by DelayRecalcLayout and DelayUpdateFrameTitle, done at WM_IDLEUPDATECMDUI.
  enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };

  BOOL m_bAutoMenuEnable = TRUE;  // menu items without a handler are disabled
  int m_nWindow = -1;              // the caption's ":n" when several frames show one document (0: none)
  HMENU m_hMenuDefault = nullptr;  // the frame's own menu
  HACCEL m_hAccelTable = nullptr;
  DWORD m_dwPromptContext = 0;
  BOOL m_bHelpMode = FALSE;
  CFrameWnd* m_pNextFrameWnd = nullptr;
  CRect m_rectBorder;              // the space that the client area left free for in-place tools
  CPtrList m_listControlBars;      // the bars docked in or floating from this frame
  int m_nShowDelay = -1;
  UINT m_nIDHelp = 0;
  UINT m_nIDTracking = 0;          // the command whose prompt the status bar shows (menu tracking, fly-by)
  UINT m_nIDLastMessage = 0;
  CView* m_pViewActive = nullptr;
  UINT m_nIdleFlags = 0;
  HMENU m_hMenuAlt = nullptr;
  CString m_strTitle;              // the application part of the caption
  BOOL m_bInRecalcLayout = FALSE;
  CRuntimeClass* m_pFloatingFrameClass;
  BOOL (*m_lpfnCloseProc)(CFrameWnd*) = nullptr;
  CFrameWnd* m_pNotifyHook = nullptr;

  // ---- creation -----------------------------------------------------------------------------------------------------
  // Creates the frame with the resource id's title (the first line of its string), menu, accelerators and icon.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                      DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // Makes the client area; the default makes one view of the context's view class (id AFX_IDW_PANE_FIRST).
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // After the frame and its views exist: the first view becomes active, views get OnInitialUpdate, the frame shows.
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);

  // ---- views and documents -------------------------------------------------------------------------------------
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }
  CFrameWnd* GetTopLevelFrame() const;

  // ---- caption and menus ---------------------------------------------------------------------------------------
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
  CString GetTitle() const { return m_strTitle; }
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
  virtual HACCEL GetDefaultAccelerator();
  HMENU GetDefaultMenu() const { return m_hMenuDefault; }

  // ---- layout ---------------------------------------------------------------------------------------------------
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void DelayRecalcLayout(BOOL bNotify = TRUE) { m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0); }
  virtual BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder);
  virtual BOOL IsFrameWnd() const { return TRUE; }

  // ---- status texts ----------------------------------------------------------------------------------------------
  // The prompt of a command: its string resource up to the first '\n'.
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  virtual CWnd* GetMessageBar();
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);

  // ---- control bars and docking -------------------------------------------------------------------------------------
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  CControlBar* GetControlBar(UINT nID);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  // Dock bars on the given sides (CBRS_ALIGN_*), created hidden until a bar docks there.
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
  // Floats the bar in a mini frame at the screen point (dwStyle: its alignment when floating).
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  // The dock bar of the frame that can take a bar dragged to the rectangle (screen), or null.
  DWORD CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar = nullptr);
  virtual CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);
  void SaveBarState(LPCTSTR lpszProfileName) const;
  void LoadBarState(LPCTSTR lpszProfileName);
  void GetDockState(CDockState& state) const;
  void SetDockState(const CDockState& state);

  // ---- context help ----------------------------------------------------------------------------------------------
  // Help mode (ID_CONTEXT_HELP, Shift+F1), run by the top-level frame: the help cursor until a click names a help
  // context, which goes to the application's WinHelp, or Esc leaves. A click that names none asks for the default
  // help (ID_DEFAULT_HELP).
  afx_msg void OnContextHelp();
  // One message of help mode; mouse messages come addressed to the window under the mouse (in its coordinates).
  // TRUE goes on; FALSE ends help mode with *pContext (0: no help, (DWORD)-1: the default help).
  virtual BOOL ProcessHelpMsg(MSG& msg, DWORD* pContext);
  // The context of a point (screen) in the client area of a window: the first answer to WM_HELPHITTEST from the
  // window and its parents up to this frame, else -1.
  DWORD MapClientArea(HWND hWndHit, CPoint point);
  // The context of a non-client hit-test code (the caption's buttons, borders, menu ...), -1 for none.
  DWORD MapNonClientArea(int iHit);

  // ---- print preview ---------------------------------------------------------------------------------------------
  // Hides the bars and menu (TRUE) or restores them (FALSE) around a print preview.
  virtual void OnSetPreviewMode(BOOL bPreview, struct CPrintPreviewState* pModeStuff);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

protected:
  BOOL OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  void DestroyDockBars();

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInitMenuPopupMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuSelectMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSizeParentMsg(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
  afx_msg BOOL OnNextPaneCmd(UINT nID);

  DECLARE_MESSAGE_MAP()

  friend class CWinApp;
  friend class CControlBar;
  friend class CDockBar;
  friend class CDockContext;
};
