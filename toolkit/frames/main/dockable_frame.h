// A frame window with its own views and document that lives inside a control bar (a frame bar): it docks, floats,
// or shows as an MDI child while its bar floats, and takes part in the MDI frame's activation as a peer of the
// MDI children. Its caption carries the extra button of the extended system commands.
#pragma once
#include "toolkit/frames/filters/msg_filter.h"
#include "toolkit/frames/main/frame_wnd.h"

class SECMDIFrameWnd;

class SECDockableFrame : public SECFrameWnd {
  DECLARE_DYNCREATE(SECDockableFrame)
public:
  SECDockableFrame();
  ~SECDockableFrame() override;

  // ---- operations added after the single-document frame's, in slot order ---------------------------------------
  // Bit 0: the extended system commands on; with it, bit 1 leaves out the extra caption button and its row, bit 2
  // the right double click on the caption, bit 3 the caption context menu. The standard caption buttons never show.
  virtual void EnableExtendedCommands(DWORD dwFlags);
  // Whether the hosting control bar floats.
  virtual BOOL IsFloating();

  // The control bar that hosts the frame (an ancestor), or null.
  CControlBar* GetHostBar() const;
  // The MDI frame whose docking hosts the frame (the bar's dock site, else the main window), or null.
  SECMDIFrameWnd* GetOwningFrame() const;

  // ---- framework operations ----------------------------------------------------------------------------------------
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt) override;
  using SECFrameWnd::OnUpdateFrameMenu;

  // ---- state ------------------------------------------------------------------------------------------------------------
  SECMsgFilter* m_pRootFilter;  // owned; serves this window
  SECMsgFilter::DescriptorTable m_descriptors;
  HMENU m_hMenuShared = nullptr;  // the template's, not owned
  HACCEL m_hAccelShared = nullptr;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnNcLButtonDownHere(UINT nHitTest, CPoint point);
  void OnNcLButtonDblClkHere(UINT nHitTest, CPoint point);
  void TellOwnerActive();
  // On destruction: another visible dockable frame takes over as the active one, else none is active.
  void HandOver();
};
