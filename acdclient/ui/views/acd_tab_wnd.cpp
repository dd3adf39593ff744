/*
 * Builds the frame that holds the tabbed pages and moves between them by keyboard or by call. Key
 * presses are examined in PreTranslateMessage, turned into a target page by StepTarget and carried
 * out by StepPage, which either keeps the focus on the strip or lets the frame's ShowPage move it
 * to the grid. OnCreateClient has to run first, as it creates the tab window and its pages.
 */
#include "acdclient/ui/views/acd_tab_wnd.h"

#include <cstring>

#include "acdclient/ui/views/acd_host_views.h"
#include "platform/base/screen_scale.h"

IMPLEMENT_DYNCREATE(CAcdTabWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CAcdTabWnd, CFrameWnd)
  ON_MESSAGE(WM_USER + 1000, &CAcdTabWnd::OnTabActivated)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

void MakeTabFont(CFont& font, LONG weight) {
  LOGFONT lf;
  // Zeroed fields leave width, escapement, italics and the rest at the font mapper's defaults.
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = platform::ScaleToScreen(16);
  std::strcpy(lf.lfFaceName, "Times Roman");
  lf.lfWeight = weight;
  font.CreateFontIndirect(&lf);
}

struct Page {
  CRuntimeClass* viewClass;
  const char* label;
  UINT icon;
};

}  // namespace

CAcdTabWnd::CAcdTabWnd() {
  MakeTabFont(m_fontSelected, 600);
  MakeTabFont(m_fontNormal, 500);
}

BOOL CAcdTabWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // The order matters: each position becomes the tab index and has to match the page index that
  // the host's constructor passes on.
  const Page pages[3] = {{RUNTIME_CLASS(CAcdStatusView), "Current status", 166},
                         {RUNTIME_CLASS(CAcdStatsView), "Status statistics", 164},
                         {RUNTIME_CLASS(CAcdCallStatsView), "Call statistics", 165}};
  // The tab stop lets the strip take the focus and show it.
  m_wndTab.Create(this, WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x0A10, AFX_IDW_PANE_FIRST);
  for (int i = 0; i < 3; ++i) {
    m_wndTab.AddTab(pages[i].viewClass, pages[i].label, pContext, (UINT)-1);
    m_wndTab.SetTabIcon(i, pages[i].icon, platform::ScaleToScreen(16), platform::ScaleToScreen(16));
  }
  m_wndTab.SetActiveTabFont(&m_fontSelected, TRUE);
  m_wndTab.SetTabFont(&m_fontNormal, TRUE);
  m_wndTab.ActivateTab(0);
  return TRUE;
}

void CAcdTabWnd::ShowPage(int page) {
  if (!m_wndTab.m_hWnd || !m_wndTab.ActivateTab(page)) return;
  auto* host = dynamic_cast<CAcdHostView*>(m_wndTab.GetPage(page));
  // Pane 0 is null when the splitter or its grid was not made; the page is then shown without
  // moving the focus.
  CWnd* grid = host ? host->GetPane(0) : nullptr;
  if (grid && ::GetFocus() != grid->m_hWnd) grid->SetFocus();
}

int CAcdPageTabs::StepTarget(int delta, bool wrap) const {
  const int count = GetTabCount();
  int shown = 0;
  if (count == 0 || !m_pTabCtrl->GetActiveTab(shown)) return -1;
  const int to = shown + delta;
  // Adding count before the second remainder keeps a backward step positive: with 3 pages, from 0
  // by -1 gives -1, then 2; from 2 by 1 gives 0.
  if (wrap) return (to % count + count) % count;
  return to >= 0 && to < count ? to : shown;
}

void CAcdPageTabs::StepPage(int delta, bool wrap) {
  const int to = StepTarget(delta, wrap);
  if (to < 0) return;
  // Read before the page changes, since activation can move the focus and the choice below depends
  // on where it was.
  const bool onStrip = ::GetFocus() == m_pTabCtrl->m_hWnd;
  auto* owner = dynamic_cast<CAcdTabWnd*>(GetParent());
  if (onStrip || !owner) {
    ActivateTab(to);
    m_pTabCtrl->SetFocus();
  } else {
    owner->ShowPage(to);
  }
}

BOOL CAcdPageTabs::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && m_pTabCtrl && m_pTabCtrl->m_hWnd) {
    // The state the keys had when this one was pressed: a chord may be released before the program takes it.
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
    const bool onStrip = ::GetFocus() == m_pTabCtrl->m_hWnd;
    const UINT key = (UINT)pMsg->wParam;
    if (ctrl && key == VK_TAB) {
      StepPage(shift ? -1 : 1, true);
      // TRUE marks the key as handled, so it is not dispatched to the focused window as well.
      return TRUE;
    }
    // Away from the strip these keys fall through to the base class, leaving them to the page.
    if (onStrip && ctrl && (key == VK_PRIOR || key == VK_NEXT)) {
      StepPage(key == VK_PRIOR ? -1 : 1, true);
      return TRUE;
    }
    if (onStrip && !ctrl && (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN)) {
      StepPage(key == VK_LEFT || key == VK_UP ? -1 : 1, false);
      return TRUE;
    }
  }
  // Tab and the rest go on as in a tab window without a tab stop: the page's keys.
  return SECTabWndBase::PreTranslateMessage(pMsg);
}

LRESULT CAcdTabWnd::OnTabActivated(WPARAM, LPARAM) { return 0; }

void CAcdTabWnd::OnContextMenu(CWnd*, CPoint) {
  // No menu.
}
