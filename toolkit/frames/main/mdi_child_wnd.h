// The toolkit's MDI child frame: the framework's child with its own root message filter and descriptor table (the
// caption buttons, the caption double click and the context menu of the extended system commands), its menu id for
// a menu bar, and the MDI frame told of its activation, size and destruction.
#pragma once
#include "platform/framework/frames/mdi_wnd.h"
#include "toolkit/frames/filters/msg_filter.h"

class SECMDIFrameWnd;
class CMultiDocTemplate;

class SECMDIChildWnd : public CMDIChildWnd, public SECFilteredWnd {
  DECLARE_DYNCREATE(SECMDIChildWnd)
public:
  SECMDIChildWnd();
  ~SECMDIChildWnd() override;

  // ---- operations added after the framework's, in slot order -------------------------------------------------------
  // OnUpdateFrameMenu (TRUE, the window, the alternate menu remembered last).
  virtual void RefreshFrameMenu(CWnd* pActivateWnd);
  // Bits 0x1 extended commands on; 0x2 no caption buttons; 0x4 no caption double click; 0x8 no context menu.
  virtual void SetSysCommandExFlags(DWORD dwFlags);

  // ---- framework operations ----------------------------------------------------------------------------------------
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt) override;
  using CMDIChildWnd::OnUpdateFrameMenu;

  // ---- menus and activation with a menu bar (mdi_menu_activation.cpp) ------------------------------------------
  // With a toolkit main frame that has a menu bar the template's id becomes the child's menu id; otherwise the
  // child takes the template's shared menu.
  void SetTemplateMenu(CMultiDocTemplate* pTemplate);
  // The end of OnUpdateFrameMenu under a frame with a menu bar: no standard menu, the MDI client's window menu.
  void UpdateMenuBarFrameMenu(BOOL bActive, HMENU hMenuAlt);

  // The MDI frame when it is the toolkit's, else null.
  SECMDIFrameWnd* GetSECMDIFrame() const;
  SECMsgFilter* GetRootFilter() const override { return m_pRootFilter; }

  // ---- state ------------------------------------------------------------------------------------------------------------
  SECMsgFilter* m_pRootFilter;  // owned; serves this window
  SECMsgFilter::DescriptorTable m_descriptors;
  UINT m_nMenuID = 0;
  BOOL m_bMenuIDSet = FALSE;
  HMENU m_hMenuAltLast = nullptr;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  // With a menu bar the frame shows this child's menu while it is active, its own when no child is.
  void AfterMDIActivate(BOOL bActivate, HWND hActivated);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  // Shows the child active: non-client activation, title, frame menu and the frame's menu bar.
  void ShowActivated();
  DECLARE_MESSAGE_MAP()
};
