// The tab window in a frame that fills it as the monitor does: three views, icons, two fonts, tab 0 active; then
// clicks, re-clicks, drags, removal and sizes, checked on the windows, the messages and the pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dialogs/cdialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/text/font.h"
#include "platform/gdi/colors/startup_colors.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/hooks.h"
#include "tab_test_support.h"
#include "toolkit/controls/list/list_ctrl.h"
#include "toolkit/controls/tabs/tab_wnd.h"

using namespace tabtest;
using platform::headless::GetWindowPixel;

namespace {

// A page that fills itself with one colour and counts its paints.
class CColorView : public CView {
public:
  COLORREF color = RGB(255, 255, 255);
  int draws = 0;
  void OnDraw(CDC* pDC) override {
    ++draws;
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, color);
  }
};
class CRedView : public CColorView {
  DECLARE_DYNCREATE(CRedView)
public:
  CRedView() { color = RGB(230, 40, 40); }
};
class CGreenView : public CColorView {
  DECLARE_DYNCREATE(CGreenView)
public:
  CGreenView() { color = RGB(40, 180, 60); }
};
class CBlueView : public CColorView {
  DECLARE_DYNCREATE(CBlueView)
public:
  CBlueView() { color = RGB(50, 80, 220); }
};
IMPLEMENT_DYNCREATE(CRedView, CView)
IMPLEMENT_DYNCREATE(CGreenView, CView)
IMPLEMENT_DYNCREATE(CBlueView, CView)

// Neither a window nor creatable: pages of these classes cannot be made.
class CNotAWindow : public CObject {
  DECLARE_DYNCREATE(CNotAWindow)
};
IMPLEMENT_DYNCREATE(CNotAWindow, CObject)

// A strip that counts its paints.
class CCountingTabControl : public SEC3DTabControl {
public:
  int paints = 0;
protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++paints;
    return SEC3DTabControl::WindowProc(message, wParam, lParam);
  }
};

class CTestTabWnd : public SEC3DTabWnd {
public:
  int layouts = 0;
  void RecalcLayout() override {
    ++layouts;
    SEC3DTabWnd::RecalcLayout();
  }
  BOOL CreateTabControl(DWORD, UINT nID) override {
    auto* pCtrl = new CCountingTabControl;
    m_pTabCtrl = pCtrl;
    return pCtrl->Create(m_dwTabStyle | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID);
  }
  CCountingTabControl* Strip() const { return static_cast<CCountingTabControl*>(m_pTabCtrl); }
  int cycles = 0;
  LRESULT cycleAnswer = 1;
  // Answering, the window shows the next page, or the previous one on Ctrl+PageUp and Ctrl+Shift+Tab, round the
  // ends, through the strip as a click does.
  bool stepOnCycle = false;
protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == SEC_TABWND_CYCLE) {
      ++cycles;
      if (cycleAnswer && stepOnCycle) {
        const UINT key = (UINT)reinterpret_cast<const MSG*>(lParam)->wParam;
        const bool back = key == VK_PRIOR || (key == VK_TAB && ::GetKeyState(VK_SHIFT) < 0);
        int active = -1;
        m_pTabCtrl->GetActiveTab(active);
        const int n = GetTabCount();
        m_pTabCtrl->ActivateTab((active + (back ? n - 1 : 1)) % n);
      }
      return cycleAnswer;
    }
    return SEC3DTabWnd::WindowProc(message, wParam, lParam);
  }
};

// The frame fills its tab window as the monitor's tab frame does and answers the activation notice with 0.
class CTestTabFrame : public CFrameWnd {
public:
  CTestTabFrame() {
    LOGFONT lf{};
    lf.lfHeight = 16;
    std::strcpy(lf.lfFaceName, "Times Roman");
    lf.lfWeight = 600;
    m_fontActive.CreateFontIndirect(&lf);
    lf.lfWeight = 500;
    m_fontNormal.CreateFontIndirect(&lf);
  }
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    m_wndTab.Create(this, 0x50000A10, AFX_IDW_PANE_FIRST);
    m_wndTab.AddTab(RUNTIME_CLASS(CRedView), "Current status", pContext, (UINT)-1);
    m_wndTab.SetTabIcon(0, 166, 16, 16);
    m_wndTab.AddTab(RUNTIME_CLASS(CGreenView), "Status statistics", pContext, (UINT)-1);
    m_wndTab.SetTabIcon(1, 164, 16, 16);
    m_wndTab.AddTab(RUNTIME_CLASS(CBlueView), "Call statistics", pContext, (UINT)-1);
    m_wndTab.SetTabIcon(2, 165, 16, 16);
    m_wndTab.SetActiveTabFont(&m_fontActive, TRUE);
    m_wndTab.SetTabFont(&m_fontNormal, TRUE);
    m_wndTab.ActivateTab(0);
    return TRUE;
  }
  CColorView* Page(int i) { return static_cast<CColorView*>(m_wndTab.GetPage(i)); }

  CTestTabWnd m_wndTab;
  CFont m_fontActive, m_fontNormal;
  std::vector<SECTabNotify> notices;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == SEC_TABN_ACTIVATED) {
      SECTabNotify rec{};
      if (lParam) rec = *reinterpret_cast<SECTabNotify*>(lParam);
      rec.nNewTab = (int)wParam == rec.nNewTab ? rec.nNewTab : -100;  // wParam and record agree
      notices.push_back(rec);
      return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

class TabWndTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(800, 600);
    platform::ResetInputState();
    platform::UseTestFont(true);
    RegisterIcons();
  }
  void TearDown() override {
    if (frame && frame->m_hWnd) frame->DestroyWindow();  // deletes itself
    platform::UseTestFont(false);
  }
  void MakeFrame(DWORD extraStyle = 0) {
    frame = new CTestTabFrame;
    CCreateContext ctx;
    ASSERT_TRUE(frame->Create(nullptr, "Tabs", WS_OVERLAPPEDWINDOW | WS_VISIBLE | extraStyle, CRect(40, 40, 560, 400),
                              nullptr, nullptr, 0, &ctx));
    frame->RecalcLayout();
    Pump();
  }
  CPoint TabCentre(int i) {
    RECT r;
    tabs().Get3DTabControl()->GetTabRect(i, &r);
    return CRect(r).CenterPoint();
  }
  CTestTabWnd& tabs() { return frame->m_wndTab; }
  CRect InTabWnd(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    tabs().ScreenToClient(&r);
    return r;
  }
  CTestTabFrame* frame = nullptr;
};

}  // namespace

TEST_F(TabWndTest, MonitorStartShowsPageZeroWithIconsFontsAndOneNotice) {
  MakeFrame();
  CTestTabWnd& w = tabs();
  SEC3DTabControl* strip = w.Get3DTabControl();
  ASSERT_EQ(w.GetTabCount(), 3);
  EXPECT_EQ(w.GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(strip->GetDlgCtrlID(), 59952);
  EXPECT_EQ(w.GetTabStyle(), DWORD(TAB3D_BOTTOM | TAB3D_TABGAP | TAB3D_DRAGTABS));
  EXPECT_EQ(w.GetStyle() & 0xFFF, 0u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.GetPage(i)->GetDlgCtrlID(), 60160 + i);
    EXPECT_NE(strip->Get3DTab(i)->m_hIcon, nullptr);
  }
  // One notice, of the first activation: old index -1, the tab window's id.
  ASSERT_EQ(frame->notices.size(), 1u);
  const SECTabNotify& n = frame->notices[0];
  EXPECT_EQ(n.nCtrlID, 59648);
  EXPECT_EQ(n.nNewTab, 0);
  EXPECT_EQ(n.nOldTab, -1);
  EXPECT_EQ(n.pNewClient, w.GetPage(0));
  EXPECT_EQ(n.pOldClient, nullptr);
  // Page 0 on the page rectangle less one pixel of width; the others never sized.
  CRect page;
  w.GetPageRect(&page);
  page.right -= 1;
  EXPECT_EQ(InTabWnd(w.GetPage(0)), page);
  EXPECT_TRUE(w.GetPage(0)->IsWindowVisible());
  EXPECT_TRUE(InTabWnd(w.GetPage(1)).IsRectEmpty());
  EXPECT_TRUE(InTabWnd(w.GetPage(2)).IsRectEmpty());
  // Only the active page is shown: another one would paint over it once sized.
  EXPECT_FALSE(w.GetPage(1)->IsWindowVisible());
  EXPECT_FALSE(w.GetPage(2)->IsWindowVisible());
  EXPECT_EQ(frame->GetActiveView(), w.GetPage(0));
  // The fonts: Times Roman 16, 600 for the active tab and 500 for the others.
  LOGFONT lf0{}, lf1{};
  strip->GetTabFont(0)->GetLogFont(&lf0);
  strip->GetTabFont(1)->GetLogFont(&lf1);
  EXPECT_STREQ(lf1.lfFaceName, "Times Roman");
  EXPECT_EQ(lf1.lfWeight, 600);
  EXPECT_EQ(lf0.lfWeight, 500);
  EXPECT_EQ(lf0.lfHeight, 16);
  // The page in its colour, the strip below it, the raised frame's outer highlight.
  EXPECT_EQ(GetWindowPixel(w.GetPage(0)->m_hWnd, CPoint(20, 20)), RGB(230, 40, 40));
  EXPECT_EQ(GetWindowPixel(w.m_hWnd, CPoint(page.left - 4, page.top + 10)), GxGetStartupHighlightColor());
  EXPECT_EQ(GetWindowPixel(w.m_hWnd, CPoint(page.left - 1, page.top + 10)), RGB(0, 0, 0));
  // Icon 166 (red) on tab 0, 6 pixels in from its left.
  RECT t0;
  strip->GetTabRect(0, &t0);
  EXPECT_EQ(GetWindowPixel(strip->m_hWnd, CPoint(t0.left + 6 + 8, (t0.top + t0.bottom) / 2)), kIconColor166);
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("tabs_monitor.png")));
}

TEST_F(TabWndTest, ClickReclickRemoveAndDragSwitchPages) {
  MakeFrame();
  CTestTabWnd& w = tabs();
  CWnd* p0 = w.GetPage(0);
  CWnd* p2 = w.GetPage(2);
  for (int i = 0; i < 3; ++i) frame->Page(i)->draws = 0;
  w.Strip()->paints = 0;
  frame->notices.clear();

  // A click on tab 2: page 0 hidden, page 2 shown and active; one paint each of the strip and page 2.
  platform::headless::Click(w.Strip()->m_hWnd, TabCentre(2));
  Pump();
  EXPECT_FALSE(p0->IsWindowVisible());
  EXPECT_TRUE(p2->IsWindowVisible());
  EXPECT_EQ(frame->GetActiveView(), p2);
  ASSERT_EQ(frame->notices.size(), 1u);
  EXPECT_EQ(frame->notices[0].nNewTab, 2);
  EXPECT_EQ(frame->notices[0].nOldTab, 0);
  EXPECT_EQ(frame->notices[0].pOldClient, p0);
  EXPECT_EQ(frame->Page(2)->draws, 1);
  EXPECT_EQ(frame->Page(0)->draws, 0);
  EXPECT_EQ(frame->Page(1)->draws, 0);
  EXPECT_EQ(w.Strip()->paints, 1);
  EXPECT_EQ(GetWindowPixel(p2->m_hWnd, CPoint(20, 20)), RGB(50, 80, 220));

  // A re-click makes page 2 the active view again, without a notice.
  frame->SetActiveView(static_cast<CView*>(p0), FALSE);
  ::SetFocus(frame->m_hWnd);
  // (away from the first click, which would make a double click)
  platform::headless::Click(w.Strip()->m_hWnd, TabCentre(2) + CPoint(12, 0));
  Pump();
  EXPECT_EQ(frame->GetActiveView(), p2);
  EXPECT_EQ(::GetFocus(), p2->m_hWnd);
  EXPECT_EQ(frame->notices.size(), 1u);

  // Dragging the active tab 2 left over tab 1 moves it there with its page, which stays shown.
  frame->notices.clear();
  CPoint from = TabCentre(2);
  RECT t1;
  w.Get3DTabControl()->GetTabRect(1, &t1);
  platform::headless::Drag(w.Strip()->m_hWnd, from, CPoint(t1.left + 5, from.y), 8);
  Pump();
  EXPECT_EQ(w.GetPage(1), p2);
  ASSERT_FALSE(frame->notices.empty());
  EXPECT_EQ(frame->notices.back().nNewTab, 1);
  EXPECT_EQ(frame->notices.back().pNewClient, p2);
  EXPECT_EQ(frame->notices.back().pOldClient, p2);
  EXPECT_TRUE(p2->IsWindowVisible());
  int active = -1;
  w.GetTabControl()->GetActiveTab(active);
  EXPECT_EQ(active, 1);

  // Removing the active tab shows its right neighbour; the removed page stays as it was.
  CWnd* right = w.GetPage(2);
  w.RemoveTab(1);
  Pump();
  EXPECT_EQ(w.GetTabCount(), 2);
  EXPECT_TRUE(p2->IsWindowVisible());
  EXPECT_TRUE(right->IsWindowVisible());
  EXPECT_EQ(w.GetActivePage(), right);
  EXPECT_EQ(frame->GetActiveView(), right);
  p2->DestroyWindow();
}

TEST_F(TabWndTest, MinimisedOrEmptySizesDoNotRelayout) {
  MakeFrame();
  CTestTabWnd& w = tabs();
  const int before = w.layouts;
  w.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(300, 200));
  w.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 200));
  w.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 0));
  EXPECT_EQ(w.layouts, before);
  w.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  EXPECT_EQ(w.layouts, before + 1);
}

TEST_F(TabWndTest, BadIndexesPagesAndClassesChangeNothing) {
  MakeFrame();
  CTestTabWnd& w = tabs();
  frame->notices.clear();
  CWnd stranger;
  EXPECT_FALSE(w.ActivateTab(3));
  EXPECT_FALSE(w.ActivateTab(-1));
  EXPECT_FALSE(w.ActivateTab(&stranger));
  EXPECT_FALSE(w.ActivateTab(w.GetPage(1), 2));
  w.RemoveTab(7);
  w.RemoveTab(&stranger);
  w.RenameTab(9, "x");
  w.RenameTab(&stranger, "x");
  w.TabHook(&stranger);
  EXPECT_EQ(w.GetTabCount(), 3);
  EXPECT_TRUE(frame->notices.empty());
  EXPECT_EQ(w.GetActivePage(), w.GetPage(0));
  // Pages that cannot be made add no tab.
  EXPECT_EQ(w.AddTab(RUNTIME_CLASS(CNotAWindow), "Broken"), nullptr);
  EXPECT_EQ(w.AddTab(RUNTIME_CLASS(CView), "Abstract"), nullptr);
  EXPECT_EQ(w.InsertTab(RUNTIME_CLASS(CNotAWindow), 0, "Broken"), nullptr);
  EXPECT_EQ(w.InsertTab(RUNTIME_CLASS(CRedView), 9, "Far"), nullptr);
  EXPECT_EQ(w.GetTabCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(w.GetPage(i), nullptr);
}

namespace {
HHOOK g_hook = nullptr;
LRESULT CALLBACK RefuseTabControl(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    auto* cbt = reinterpret_cast<CBT_CREATEWND*>(lParam);
    if ((UINT_PTR)cbt->lpcs->hMenu == 59952) return 1;
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}
}  // namespace

TEST_F(TabWndTest, CreateFailsAndCleansUpWhenTheTabControlCannotBeMade) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr));
  g_hook = SetWindowsHookEx(WH_CBT, RefuseTabControl, nullptr, 0);
  SEC3DTabWnd w;
  EXPECT_FALSE(w.Create(&parent, WS_CHILD | WS_VISIBLE | TAB3D_TOP, 100));
  UnhookWindowsHookEx(g_hook);
  EXPECT_EQ(w.m_hWnd, nullptr);
  EXPECT_EQ(::GetDlgItem(parent.m_hWnd, 100), nullptr);
  EXPECT_EQ(w.GetTabControl(), nullptr);
  // Without the hook the same window is made.
  EXPECT_TRUE(w.Create(&parent, WS_CHILD | WS_VISIBLE | TAB3D_TOP, 100));
  EXPECT_NE(w.GetTabControl(), nullptr);
  w.DestroyWindow();
  parent.DestroyWindow();
}

TEST_F(TabWndTest, WithATabStopTabCyclesAndControlTabAsksTheWindow) {
  MakeFrame();
  CTestTabWnd& w = tabs();
  w.ModifyStyle(0, WS_TABSTOP);
  // A sibling after the tab window that takes the focus on Tab.
  CWnd after;
  ASSERT_TRUE(after.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10,
                             frame->m_hWnd, (HMENU)(UINT_PTR)77));
  auto key = [&](UINT vk, std::initializer_list<UINT> held = {}) {
    for (UINT h : held) platform::headless::KeyDown(h);
    MSG msg{::GetFocus(), WM_KEYDOWN, vk, 1, 0, {0, 0}};
    BOOL taken = w.PreTranslateMessage(&msg);
    for (UINT h : held) platform::headless::KeyUp(h);
    Pump();
    return taken;
  };
  HWND page = w.GetPage(0)->m_hWnd, strip = w.Strip()->m_hWnd;
  // Ctrl+Tab, Ctrl+PageUp and Ctrl+PageDown go to the window itself first.
  EXPECT_TRUE(key(VK_TAB, {VK_CONTROL}));
  EXPECT_TRUE(key(VK_PRIOR, {VK_CONTROL}));
  EXPECT_TRUE(key(VK_NEXT, {VK_CONTROL}));
  EXPECT_EQ(w.cycles, 3);
  // Tab from the page goes on to the next sibling; Shift+Tab from the page to the strip; Tab from the strip to
  // the page.
  ::SetFocus(page);
  EXPECT_TRUE(key(VK_TAB));
  EXPECT_EQ(::GetFocus(), after.m_hWnd);
  ::SetFocus(page);
  EXPECT_TRUE(key(VK_TAB, {VK_SHIFT}));
  EXPECT_EQ(::GetFocus(), strip);
  EXPECT_TRUE(key(VK_TAB));
  EXPECT_EQ(::GetFocus(), page);
  // With the strip focused, arrows and an unanswered Ctrl+Tab move between tabs.
  w.cycleAnswer = 0;
  ::SetFocus(strip);
  EXPECT_TRUE(key(VK_RIGHT));
  int active = -1;
  w.GetTabControl()->GetActiveTab(active);
  EXPECT_EQ(active, 1);
  EXPECT_TRUE(key(VK_TAB, {VK_CONTROL}));
  w.GetTabControl()->GetActiveTab(active);
  EXPECT_EQ(active, 2);
  EXPECT_TRUE(key(VK_TAB, {VK_CONTROL, VK_SHIFT}));
  w.GetTabControl()->GetActiveTab(active);
  EXPECT_EQ(active, 1);
  // Unanswered in the page, Ctrl+Tab and Ctrl+Shift+Tab move the focus as Tab and Shift+Tab do.
  ::SetFocus(w.GetPage(1)->m_hWnd);
  EXPECT_TRUE(key(VK_TAB, {VK_CONTROL}));
  EXPECT_EQ(::GetFocus(), after.m_hWnd);
  ::SetFocus(w.GetPage(1)->m_hWnd);
  EXPECT_TRUE(key(VK_TAB, {VK_CONTROL, VK_SHIFT}));
  EXPECT_EQ(::GetFocus(), strip);
  // Without the tab stop the window leaves keys alone.
  w.ModifyStyle(WS_TABSTOP, 0);
  ::SetFocus(page);
  EXPECT_FALSE(key(VK_TAB));
  EXPECT_EQ(::GetFocus(), page);
  after.DestroyWindow();
}

// Ctrl+PageDown, Ctrl+PageUp and Ctrl+Tab in a page's control: without the tab stop the tab window leaves them to the
// control, which pages itself; with it, the window asks itself (SEC_TABWND_CYCLE), and only a derived window's answer
// steps the pages (one notice each); unanswered, they are the control's. The keys are held while the loop takes
// them, each offered to the windows' translation first as the framework's loop does.
TEST_F(TabWndTest, ControlPageKeysPageAPagesControlUnlessADerivedWindowAnswersThem) {
  MakeFrame();
  CTestTabWnd& w = tabs();
  w.stepOnCycle = true;
  SECListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL, CRect(0, 0, 0, 0), &w, 300));
  list.AddColumn("Name", LVCFMT_LEFT, 200);
  for (int i = 0; i < 80; ++i) list.InsertItem(i, CString("Row ") + char('A' + i % 26));
  ASSERT_NE(w.AddTabWnd(&list, "Rows"), nullptr);
  ASSERT_TRUE(w.ActivateTab(&list));
  list.RecalcLayout();
  Pump();
  ASSERT_TRUE(list.HasVertBar()) << "the rows fill more than a page";
  auto press = [&](const std::vector<UINT>& chord) {
    for (UINT vk : chord) platform::headless::KeyDown(vk);
    for (MSG msg; ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);) {
      if (CWnd::WalkPreTranslateTree(frame->m_hWnd, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    for (auto it = chord.rbegin(); it != chord.rend(); ++it) platform::headless::KeyUp(*it);
    Pump();
  };
  const int rows = 3;  // the list's page
  struct Case {
    DWORD tabStop;
    LRESULT answer;
    std::vector<UINT> chord;
    int asked, page;
  } cases[] = {
      {0, 1, {VK_CONTROL, VK_NEXT}, 0, rows},  // not asked: the list pages
      {WS_TABSTOP, 0, {VK_CONTROL, VK_NEXT}, 1, rows},  // unanswered: the list pages
      {WS_TABSTOP, 0, {VK_CONTROL, VK_PRIOR}, 1, rows},
      {WS_TABSTOP, 1, {VK_CONTROL, VK_NEXT}, 1, 0},  // answered: the next page, round the end
      {WS_TABSTOP, 1, {VK_CONTROL, VK_PRIOR}, 1, rows},
      {WS_TABSTOP, 1, {VK_CONTROL, VK_TAB}, 1, 0},
      {WS_TABSTOP, 1, {VK_CONTROL, VK_SHIFT, VK_TAB}, 1, rows},
      {0, 1, {VK_CONTROL, VK_PRIOR}, 0, rows},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    w.ModifyStyle(WS_TABSTOP, c.tabStop);
    w.cycleAnswer = c.answer;
    w.cycles = 0;
    int active = -1;
    w.GetTabControl()->GetActiveTab(active);
    w.GetPage(active)->SetFocus();
    const size_t notices = frame->notices.size();
    const int focusRow = list.GetFocusIndex();
    press(c.chord);
    EXPECT_EQ(w.cycles, c.asked);
    const bool stepped = c.answer && c.asked;
    w.GetTabControl()->GetActiveTab(active);
    EXPECT_EQ(active, c.page);
    EXPECT_EQ(frame->notices.size(), notices + (stepped ? 1 : 0));
    if (c.page == rows) {
      EXPECT_EQ(::GetFocus(), list.m_hWnd);
    }
    if (stepped) {
      EXPECT_EQ(list.GetFocusIndex(), focusRow);
    } else {
      const bool down = c.chord.back() == VK_NEXT;
      EXPECT_NE(list.GetFocusIndex(), focusRow);
      EXPECT_EQ(list.GetFocusIndex(), down ? list.GetLastFullyVisibleRow() : list.GetTopIndex());
    }
  }
  w.RemoveTab(&list);
  list.DestroyWindow();
}

// Inside a page that is a form, Tab and Shift+Tab move between the page's own controls through its dialog handling.
TEST_F(TabWndTest, TabAndShiftTabMoveBetweenTheEditsOfAPage) {
  MakeFrame();
  CTestTabWnd& w = tabs();
  w.ModifyStyle(0, WS_TABSTOP);
  platform::DialogTemplate form;
  form.style = WS_CHILD | DS_CONTROL;
  form.cx = 150;
  form.cy = 80;
  form.AddItem("EDIT", "", 301, 5, 5, 80, 12, WS_TABSTOP | WS_BORDER);
  form.AddItem("EDIT", "", 302, 5, 25, 80, 12, WS_TABSTOP | WS_BORDER);
  const std::vector<BYTE> bytes = platform::BuildDialogTemplate(form);
  CDialog page;
  ASSERT_TRUE(page.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), &w));
  ASSERT_NE(w.AddTabWnd(&page, "Form"), nullptr);
  ASSERT_TRUE(w.ActivateTab(&page));
  Pump();
  HWND first = ::GetDlgItem(page.m_hWnd, 301), second = ::GetDlgItem(page.m_hWnd, 302);
  auto key = [&](bool shift) {
    if (shift) platform::headless::KeyDown(VK_SHIFT);
    MSG msg{::GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
    BOOL taken = w.PreTranslateMessage(&msg);
    if (shift) platform::headless::KeyUp(VK_SHIFT);
    Pump();
    return taken;
  };
  ::SetFocus(first);
  EXPECT_TRUE(key(false));
  EXPECT_EQ(::GetFocus(), second);
  EXPECT_TRUE(key(true));
  EXPECT_EQ(::GetFocus(), first);
  w.RemoveTab(&page);
  page.DestroyWindow();
}

TEST_F(TabWndTest, PageFrameLinesAndTheLightBorder) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr));
  const COLORREF hl = GxGetStartupHighlightColor(), face = ::GetSysColor(COLOR_BTNFACE),
                 sh = ::GetSysColor(COLOR_BTNSHADOW), black = RGB(0, 0, 0);
  struct Probe {
    DWORD style;
    int side;  // 0 left column x = P.left - 4 + i, 1 right column x = P.right + i, 2 top row y = P.top - 4 + i
    COLORREF lines[4];
  };
  const Probe probes[] = {
      {TAB3D_BOTTOM, 0, {hl, face, sh, black}},
      {TAB3D_BOTTOM, 1, {hl, face, sh, black}},
      {TAB3D_BOTTOM, 2, {hl, face, sh, black}},
      {TAB3D_BOTTOM | TAB3D_LIGHTBORDER, 0, {hl, face, face, face}},
      {TAB3D_BOTTOM | TAB3D_LIGHTBORDER, 1, {face, face, sh, black}},
      {TAB3D_BOTTOM | TAB3D_LIGHTBORDER, 2, {hl, face, face, face}},
      {TAB3D_LEFT, 1, {hl, face, sh, black}},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << std::hex << p.style << " side " << p.side);
    SEC3DTabWnd w;
    ASSERT_TRUE(w.Create(&parent, WS_CHILD | WS_VISIBLE | p.style, 5));
    w.MoveWindow(0, 0, 300, 200);
    w.UpdateWindow();
    Pump();
    CRect P;
    w.GetPageRect(&P);
    for (int i = 0; i < 4; ++i) {
      CPoint pt = p.side == 0   ? CPoint(P.left - 4 + i, P.top + 20)
                  : p.side == 1 ? CPoint(P.right + i, P.top + 20)
                                : CPoint(P.left + 20, P.top - 4 + i);
      EXPECT_EQ(GetWindowPixel(w.m_hWnd, pt), p.lines[i]) << i;
    }
    w.DestroyWindow();
  }
  parent.DestroyWindow();
}
