// CAcdTabWnd: the right pane of the main window, a frame holding one tab window with 3-D tabs whose three pages are
// the host views "Current status", "Status statistics" and "Call statistics"; the tab index is the page index.
#pragma once
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/text/font.h"
#include "toolkit/controls/tabs/tab_wnd.h"

class CAcdTabWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CAcdTabWnd)
public:
  // The selected-tab font (weight 600) and the normal-tab font (weight 500), "Times Roman" 16.
  CAcdTabWnd();

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  SEC3DTabWnd& GetTabWnd() { return m_wndTab; }
  // Shows a page as a click on its tab does and gives its grid the focus, also when the page was shown already.
  void ShowPage(int page);

protected:
  afx_msg LRESULT OnTabActivated(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  SEC3DTabWnd m_wndTab;
  CFont m_fontSelected;
  CFont m_fontNormal;

  DECLARE_MESSAGE_MAP()
};
