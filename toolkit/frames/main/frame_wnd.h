// The toolkit's single-document frame: the framework's frame with the toolkit's docking (bars keep their row shares
// and sizes, floating positions stay on the screen), a bitmap-menu plug-in that sees every message first, a second
// plug-in for commands, a painted caption, and the hooks the saved layout and the menu bar fill.
#pragma once
#include <memory>

#include "platform/collections/lists.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/bars/dock_state.h"
#include "platform/gdi/gdi_object.h"
#include "toolkit/frames/base/frame_site.h"
#include "toolkit/frames/base/wnd_plugin.h"
#include "toolkit/frames/main/frame_shared.h"

class SECAutoHideBar;
class SECControlBarManager;
class SECDockBar;

// A plug-in class made by a frame's CreatePlugIn that wants the creation arguments implements this too.
class SECPlugInSetup {
public:
  virtual ~SECPlugInSetup() = default;
  virtual void SetupPlugIn(DWORD_PTR a, DWORD_PTR b, DWORD dwFlags, DWORD_PTR c) = 0;
};

// The registered message that asks a frame for a submenu: wParam the menu id, lParam the position.
UINT SECGetMenuMessage();

class SECFrameWnd : public SECFrameShared<CFrameWnd>, public SECFrameSite {
  DECLARE_DYNCREATE(SECFrameWnd)
public:
  SECFrameWnd();
  ~SECFrameWnd() override;

  // ---- operations added after the framework's, in slot order -------------------------------------------------------
  virtual SECDockBar* CreateDockBar();
  // Floats the bar at the point, clamped into the monitor's work area.
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP) override;
  virtual void DockControlBarAtPlace(CControlBar* pBar, UINT nDockBarID, DWORD a, DWORD b, float fShare,
                                     int nLength);
  virtual void LoadBarState(LPCTSTR lpszProfileName);
  virtual void SaveBarState(LPCTSTR lpszProfileName) const;
  virtual void SetDockState(const CDockState& state);
  virtual void GetDockState(CDockState& state) const;
  SECControlBarManager* GetControlBarManager() const override { return m_pControlBarManager; }
  virtual void SetControlBarManager(SECControlBarManager* pManager) { m_pControlBarManager = pManager; }
  virtual BOOL CreateItalicCaptionFont(CFont& font);
  virtual BOOL CreateCaptionFont(CFont& font);
  // Draws the painted caption into the caption rectangle of the window DC.
  virtual void PaintCaption(BOOL bActive);
  virtual HMENU GetMenuById(UINT nID);
  // The MDI frame's form of the menu update; a single-document frame has no children whose menus it would switch.
  virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);
  // OnEnterIdle: SECFrameShared's.
  virtual HMENU GetDefaultMenu();
  virtual zorvik::foundation::SECWndPlugIn* CreatePlugIn(DWORD_PTR a, DWORD_PTR b, CRuntimeClass* pClass,
                                                         DWORD_PTR c);

  // ---- docking (the framework's forms, through the toolkit's dock bars and the bars' hooks) ---------------------
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr) override;
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr) override;
  // Floats without the clamp and without the shortcut for a bar that floats alone (the docking context's form).
  void FloatControlBarAt(CControlBar* pBar, CPoint point, DWORD dwStyle) override;
  // Docks the bar again: a dock bar that keeps its place first, else the last whose alignment matches.
  void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);

  // ---- painted caption ---------------------------------------------------------------------------------------------
  // FALSE (and nothing changed) below platform version 4 or under an active theme; else the previous flag.
  BOOL SetPaintedCaption(BOOL bOn, BOOL bRedraw = TRUE);
  BOOL GetPaintedCaption() const { return m_bPaintedCaption; }
  // The caption rectangle in window coordinates, less the caption buttons.
  CRect GetCaptionRect() const;

  // ---- framework operations ----------------------------------------------------------------------------------------
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Help mode: a press on the menu bar names its caption boxes and buttons, or drops its menus.
  BOOL ProcessHelpMsg(MSG& msg, DWORD* pContext) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  using CFrameWnd::OnUpdateFrameMenu;

  // ---- state ------------------------------------------------------------------------------------------------------------
  SECAutoHideBar* m_pAutoHideBars[4] = {nullptr, nullptr, nullptr, nullptr};  // left, top, right, bottom; owned
  CWnd* m_pMenuBar = nullptr;  // set by the application before creation; not owned
  BOOL m_bBitmapMenus = FALSE;  // set before creation: a bitmap-menu plug-in sees the menus
  zorvik::foundation::SECWndPlugIn* m_pSecondPlugIn = nullptr;  // owned
  CPtrList m_listDynamicBars;  // bars created by the saved layout; deleted with the frame
  BOOL m_bPaintedCaption = FALSE;
  BOOL m_bCaptionActive = FALSE;  // the state the caption was drawn in last
  HMENU m_hMenuBarMenu = nullptr;  // the menu the menu bar shows; destroyed with the frame
  UINT m_nMenuBarMenuID = 0;
  DWORD m_dwState[2] = {0, 0};
  BOOL m_bWin4 = FALSE;  // the platform's major version is 4 or later

protected:
  // The message's path through the plug-in (first) and the painted caption.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnPaintedCaptionMessage(UINT message, WPARAM wParam, LPARAM lParam);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg LRESULT OnExtendContextMenu(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetMenu(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
