// CAcdTabWnd: the right pane of the main window, a frame holding one tab window with 3-D tabs whose three pages are
// the host views "Current status", "Status statistics" and "Call statistics"; the tab index is the page index.
#pragma once
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/text/font.h"
#include "toolkit/controls/tabs/tab_wnd.h"

// The tab window of the pages with the keys of tabbed programs: Ctrl+Tab and Ctrl+Shift+Tab step the pages from
// anywhere in it; while its strip has the focus (a click on a tab gives it, and a focus frame shows it), the arrows
// and Ctrl+PageUp/Ctrl+PageDown step them too. Tab and every other key stay the page's own.
class CAcdPageTabs : public SEC3DTabWnd {
public:
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The page a step of delta leads to from the one shown: Ctrl keys wrap round, the arrows stop at the ends.
  int StepTarget(int delta, bool wrap) const;
  // Shows the page delta steps away; the focus stays on the strip when it was there, else goes to the page's grid.
  void StepPage(int delta, bool wrap);
};

class CAcdTabWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CAcdTabWnd)
public:
  // The selected-tab font (weight 600) and the normal-tab font (weight 500), "Times Roman" 16.
  CAcdTabWnd();

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  SEC3DTabWnd& GetTabWnd() { return m_wndTab; }
  // Shows a page as a click on its tab does and gives its grid the focus, also when the page was shown already.
  void ShowPage(int page);
  // The next (delta 1) or previous (-1) page, round from the last to the first, its grid focused.
  void StepPage(int delta) { m_wndTab.StepPage(delta, true); }

protected:
  afx_msg LRESULT OnTabActivated(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CAcdPageTabs m_wndTab;
  CFont m_fontSelected;
  CFont m_fontNormal;

  DECLARE_MESSAGE_MAP()
};
