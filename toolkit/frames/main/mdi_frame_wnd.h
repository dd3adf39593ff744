// The toolkit's MDI main frame: the framework's MDI frame with the toolkit's docking (row shares, default places
// for new bars, bars floating inside MDI children, dockable frames that become MDI children while their bar floats),
// the plug-ins that see messages and commands first, the root message filter with its descriptor table, a painted
// caption, and the hooks the saved layout and the menu bar fill.
#pragma once
#include "platform/collections/cmap.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "toolkit/frames/base/frame_site.h"
#include "toolkit/frames/filters/msg_filter.h"
#include "toolkit/frames/main/frame_wnd.h"

// Where GetNextDockPlace puts a bar: a row and a place (the dock bar's placement record) with flags (1 top or left
// dock bar, 2 always, 4 a new row), and its size: a row share and a length.
struct SECDockPlacement {
  DWORD a = 0;
  DWORD b = 0;
  DWORD dwFlags = 0;
};
struct SECDockSize {
  float fShare = 1.0f;
  int nLength = 0;
  DWORD dwReserved = 0;
};

// The window properties that keep a dockable frame's docked styles while it shows as an MDI child.
#define SEC_PREFLOAT_STYLE_PROP "SECDockableFrame PreFloat Docked Style"
#define SEC_PREFLOAT_EXSTYLE_PROP "SECDockableFrame PreFloat Docked ExStyle"
// Resource id and window style of an MDI child made to hold a floating bar.
#define SEC_IDR_FLOATING_MDI_CHILD 20514
#define SEC_FLOATING_MDI_CHILD_STYLE 0x42CFA000L

class SECMDIFrameWnd : public SECFrameShared<CMDIFrameWnd>, public SECFrameSite {
  DECLARE_DYNCREATE(SECMDIFrameWnd)
public:
  SECMDIFrameWnd();
  ~SECMDIFrameWnd() override;

  // ---- operations added after the framework's, in slot order -------------------------------------------------------
  virtual SECDockBar* CreateDockBar();
  virtual void DockControlBarAtPlace(CControlBar* pBar, const SECDockPlacement& place, UINT nDockBarID,
                                     const SECDockSize& size);
  virtual void DockControlBarAtPlace(CControlBar* pBar, UINT nDockBarID, DWORD a, DWORD b, float fShare,
                                     int nLength);
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP) override;
  void FloatControlBarInMDIChild(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP) override;
  CMDIChildWnd* CreateFloatingMDIChild(DWORD dwStyle) override;
  virtual void SetActiveDockableFrame(SECFrameWnd* pFrame, BOOL bForce = FALSE);
  virtual void DeactivateDockableFrame(BOOL bActivateMDISide);
  virtual void LoadBarState(LPCTSTR lpszProfileName);
  virtual void SaveBarState(LPCTSTR lpszProfileName) const;
  virtual void SetDockState(const CDockState& state);
  virtual void GetDockState(CDockState& state) const;
  SECControlBarManager* GetControlBarManager() const override { return m_pControlBarManager; }
  virtual void SetControlBarManager(SECControlBarManager* pManager) { m_pControlBarManager = pManager; }
  virtual BOOL CreateItalicCaptionFont(CFont& font);
  virtual BOOL CreateCaptionFont(CFont& font);
  virtual void PaintCaption(BOOL bActive);
  // Switches the descriptors of the frame's table: the first follows bit 0x1, the others stay on.
  virtual void SetSysCommandExFlags(DWORD dwFlags);
  virtual HMENU GetDefaultMenu();
  virtual void SwitchMenuBarMenu(UINT nID);
  virtual void RefreshMenuBarChildButtons();
  virtual void SetMDIClientWindowMenu();
  virtual CWnd* GetMenuBar() const { return m_pMenuBar; }
  virtual zorvik::foundation::SECWndPlugIn* CreatePlugIn(DWORD_PTR a, DWORD_PTR b, CRuntimeClass* pClass,
                                                         DWORD_PTR c);
  // The dockable frame a bar hosts (its first child window when that is a toolkit frame), or null.
  virtual SECFrameWnd* GetHostedFrame(CControlBar* pBar);
  // TRUE: the hosted frame takes this frame's MDI-child look; FALSE: it takes back its docked styles.
  virtual void SetHostedFrameMDIChildForm(SECFrameWnd* pFrame, BOOL bMDIChild);
  // Gives the hosted frame its parent's whole area.
  virtual void RefitHostedFrame(SECFrameWnd* pFrame);
  virtual void ActivateFrameView(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  virtual HMENU GetMenuById(UINT nID);
  // The next default place of a new bar in the dock-place order; the dock-bar id.
  virtual UINT GetNextDockPlace(UINT& nDockBarID, SECDockPlacement& place, SECDockSize& size);
  // OnEnterIdle: SECFrameShared's.

  // ---- menu bar ---------------------------------------------------------------------------------------------------------
  // Without a menu bar the window's menu; with one the menu of the bar's current id (the menu-bar menu for the
  // main frame's id), else null.
  HMENU GetCurrentMenu();
  // The active dockable frame, else the active child, gets the frame menu; with neither the MDI client gets the
  // menu and, with a menu bar, its window menu from the bar's menu.
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  // The title of the active document, else of the active frame (a dockable frame counts), unless that is the frame.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // As the framework's; a frame with a menu bar gives its MDI client no window menu.
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  // ---- docking (the framework's forms, through the toolkit's dock bars and the bars' hooks) ---------------------
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr) override;
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr) override;
  void FloatControlBarAt(CControlBar* pBar, CPoint point, DWORD dwStyle) override;
  BOOL IsMDIFrameSite() const override { return TRUE; }
  BOOL IsMenuBarLayoutDeferred() const override { return m_bMenuBarDeferred; }
  void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);

  // ---- painted caption ---------------------------------------------------------------------------------------------
  BOOL SetPaintedCaption(BOOL bOn, BOOL bRedraw = TRUE);
  BOOL GetPaintedCaption() const { return m_bPaintedCaption; }
  CRect GetCaptionRect() const;

  // ---- framework operations ----------------------------------------------------------------------------------------
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Help mode: a press on the menu bar names its caption boxes and buttons, or drops its menus.
  BOOL ProcessHelpMsg(MSG& msg, DWORD* pContext) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  CFrameWnd* GetActiveFrame() override;

  // ---- state ------------------------------------------------------------------------------------------------------------
  SECAutoHideBar* m_pAutoHideBars[4] = {nullptr, nullptr, nullptr, nullptr};  // left, top, right, bottom; owned
  CWnd* m_pMenuBar = nullptr;  // set by the application before creation; not owned
  BOOL m_bBitmapMenus = FALSE;
  zorvik::foundation::SECWndPlugIn* m_pSecondPlugIn = nullptr;  // owned
  SECMsgFilter* m_pRootFilter;  // owned; serves this window
  SECMsgFilter::Descriptor* m_pMaxChildCaptionDescriptor = nullptr;  // in the table; switched off with a menu bar
  SECMsgFilter::DescriptorTable m_descriptors;
  CMap<UINT, UINT, HMENU, HMENU> m_menuMap{17};  // menus by id; destroyed with the frame
  HMENU m_hMenuBarMenu = nullptr;
  CPtrList m_listDynamicBars;
  CUIntArray m_dockPlaceOrder;
  int m_nDockPlaceCursor = 0;
  CRuntimeClass* m_pDockBarClass = nullptr;
  CRuntimeClass* m_pFloatingMDIChildClass = nullptr;
  BOOL m_bPaintedCaption = FALSE;
  BOOL m_bCaptionActive = FALSE;  // the state the caption was drawn in last
  SECFrameWnd* m_pActiveDockableFrame = nullptr;
  BOOL m_bActivationGuard = FALSE;
  UINT m_nFrameResourceID = 0;
  BOOL m_bMenuBarDeferred = FALSE;
  BOOL m_bWin4 = FALSE;
  BOOL m_bKeepActive = FALSE;  // the caption stays active while a popup of the frame is in the foreground
  BOOL m_bToolkitTemplates = FALSE;  // a document template of the application is the toolkit's

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnPaintedCaptionMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static void SwitchHostedToMDIChild(CFrameWnd* pFrame, CControlBar* pBar);
  static void RefitHosted(CFrameWnd* pFrame, CControlBar* pBar);
  static void SwitchHostedBack(CFrameWnd* pFrame, CControlBar* pBar);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg LRESULT OnExtendContextMenu(WPARAM wParam, LPARAM lParam);
  afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  friend struct SECFrameAccess;
};
