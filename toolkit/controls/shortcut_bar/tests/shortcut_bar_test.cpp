// The shortcut bar on the headless screen with the test font (cell height 15, so every label is 20 px): layout,
// labels, clicks, press tracking, the veto hooks, disabling and removing, the animated switch on the virtual clock.
#include <gtest/gtest.h>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/menus/menu.h"
#include "platform/gdi/text/font.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"
#include "test_views.h"
#include "toolkit/controls/tree/tree_view.h"

using namespace shortcut_test;

namespace shortcut_test {
IMPLEMENT_DYNCREATE(RowsView, CView)
IMPLEMENT_DYNCREATE(AgentsView, RowsView)
IMPLEMENT_DYNCREATE(HookBar, SECShortcutBar)
}  // namespace shortcut_test

namespace {

struct Span {
  int from, to;
  bool operator==(const Span&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Span& s) { return os << s.from << "-" << s.to; }

class ShortcutBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    platform::ResetInputState();
    platform::UseTestFont(true);
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 10, 10, 320, 320, nullptr, nullptr);
  }
  void TearDown() override {
    bar.DestroyWindow();
    parent.DestroyWindow();
    platform::DisableVirtualClock();
    platform::UseTestFont(false);
  }
  // A shortcut bar of the given style and client size with one view per label.
  void Make(DWORD style, int cx, int cy, std::initializer_list<const char*> labels) {
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | style, 7));
    bar.MoveWindow(0, 0, cx, cy);
    for (const char* label : labels) ASSERT_NE(bar.AddBar(RUNTIME_CLASS(RowsView), label, nullptr, FALSE), nullptr);
    bar.RecalcLayout();
  }
  Span LabelSpan(int i, bool vertical = true) {
    const CRect& r = bar.GetBar(i)->GetLabelRect();
    return vertical ? Span{r.top, r.bottom} : Span{r.left, r.right};
  }
  Span WndSpan(int i, bool vertical = true) {
    const CRect& r = bar.GetBar(i)->GetRect();
    return vertical ? Span{r.top, r.bottom} : Span{r.left, r.right};
  }
  CRect WndPlace(int i) {
    CRect r;
    bar.GetBar(i)->GetWnd()->GetWindowRect(&r);
    bar.ScreenToClient(&r);
    return r;
  }
  CPoint LabelCenter(int i) { return bar.GetBar(i)->GetLabelRect().CenterPoint(); }
  void Press(int i, bool down) {
    CPoint pt = LabelCenter(i);
    bar.ClientToScreen(&pt);
    down ? platform::headless::MouseDown(pt) : platform::headless::MouseUp(pt);
    platform::headless::PumpUntilIdle();
  }
  bool Visible(int i) { return bar.GetBar(i)->GetWnd()->IsWindowVisible(); }
  void Paint() {
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    platform::headless::PumpUntilIdle();
  }
  COLORREF Pixel(int x, int y) { return platform::headless::GetWindowPixel(bar.m_hWnd, CPoint(x, y)); }

  CWnd parent;
  HookBar bar;
};

TEST_F(ShortcutBarTest, CreateKeepsStyleBitsAndAddsVerticalWhenNoAlignment) {
  // The framework's seven-argument form adds SCB_ALIGN_VERT; the six low bits never reach the window.
  ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | SCB_ANIMATE | SCB_TRACKPRESS, CRect(0, 0, 9, 9),
                         &parent, 60000, nullptr));
  EXPECT_EQ(bar.GetAlignStyle(), (DWORD)SCB_ALIGN_VERT);
  EXPECT_EQ(bar.GetBehaviorStyle(), (DWORD)(SCB_ANIMATE | SCB_TRACKPRESS));
  EXPECT_EQ(bar.GetStyle() & 0x3F, 0u);
  EXPECT_EQ(bar.GetDlgCtrlID(), 60000);
  EXPECT_EQ(bar.m_strFaceName, CString("Arial"));
  LOGFONT lf{};
  ASSERT_TRUE(bar.m_fontRotated.GetLogFont(&lf));
  EXPECT_EQ(lf.lfHeight, 15);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfPitchAndFamily, 0x20);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  // An existing window: TRUE at once, only the bits change.
  EXPECT_TRUE(bar.Create(&parent, SCB_ALIGN_HORZ, 1));
  EXPECT_EQ(bar.GetAlignStyle(), (DWORD)SCB_ALIGN_HORZ);
  EXPECT_EQ(bar.GetDlgCtrlID(), 60000);
}

TEST_F(ShortcutBarTest, VerticalLayoutGivesTheOpenBarAllFreeSpaceAfterItsLabel) {
  Make(SCB_ALIGN_VERT, 200, 300, {"ACD Groups", "ACD Agents"});
  EXPECT_EQ(bar.GetBar(0)->m_nLabelExtent, 20);
  EXPECT_EQ(::GetDlgCtrlID(bar.GetBar(0)->m_hWnd), 60160);
  EXPECT_EQ(::GetDlgCtrlID(bar.GetBar(1)->m_hWnd), 60161);

  ASSERT_TRUE(bar.ActivateBar(0));
  EXPECT_EQ(LabelSpan(0), (Span{0, 20}));
  EXPECT_EQ(WndSpan(0), (Span{20, 280}));
  EXPECT_EQ(LabelSpan(1), (Span{280, 300}));
  EXPECT_EQ(WndPlace(0), CRect(0, 20, 200, 280));  // the window itself was moved there
  EXPECT_TRUE(Visible(0));
  EXPECT_FALSE(Visible(1));

  ASSERT_TRUE(bar.ActivateBar(1));
  EXPECT_EQ(LabelSpan(0), (Span{0, 20}));
  EXPECT_EQ(LabelSpan(1), (Span{20, 40}));
  EXPECT_EQ(WndSpan(1), (Span{40, 300}));
  EXPECT_EQ(WndPlace(1), CRect(0, 40, 200, 300));
  EXPECT_EQ(bar.GetBar(0)->m_nOpenExtent, 0);
  EXPECT_FALSE(Visible(0));
  EXPECT_TRUE(Visible(1));

  // Labels that exactly fill the client area leave the open window an extent of 1.
  bar.MoveWindow(0, 0, 200, 40);
  EXPECT_EQ(bar.GetBar(1)->m_nOpenExtent, 1);
  EXPECT_EQ(bar.m_nLastHeight, 40);
}

TEST_F(ShortcutBarTest, SideBySideBarsUseRotatedLabels) {
  Make(SCB_ALIGN_HORZ, 300, 200, {"ACD Groups", "ACD Agents", "Third"});
  ASSERT_TRUE(bar.ActivateBar(1));
  EXPECT_EQ(bar.GetBar(0)->GetFont(), &bar.m_fontRotated);
  EXPECT_EQ(LabelSpan(0, false), (Span{0, 20}));
  EXPECT_EQ(LabelSpan(1, false), (Span{20, 40}));
  EXPECT_EQ(WndSpan(1, false), (Span{40, 280}));
  EXPECT_EQ(LabelSpan(2, false), (Span{280, 300}));
  EXPECT_EQ(bar.GetBar(2)->GetLabelRect().Height(), 200);
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(bar.m_hWnd, SnapshotPath("shortcut_bar_rotated.png"), true));
  // Rotated text sits in a strip of the label: ink in the middle column, none at the label's edges.
  int ink = 0;
  for (int y = 0; y < 200; ++y) ink += Pixel(10, y) == ::GetSysColor(COLOR_MENUTEXT);
  EXPECT_GT(ink, 30);
  EXPECT_NE(Pixel(3, 100), ::GetSysColor(COLOR_MENUTEXT));

  // SetAlignStyle(1) turns the bars upright and stacks them.
  bar.SetAlignStyle(1);
  EXPECT_EQ(bar.GetBar(0)->GetFont(), &bar.m_fontUpright);
  EXPECT_EQ(LabelSpan(0), (Span{0, 20}));
  EXPECT_EQ(WndSpan(1), (Span{40, 180}));
}

TEST_F(ShortcutBarTest, TextRectanglesFollowAlignmentUprightAndRotated) {
  SECBar b;
  b.SetLabelRect(CRect(0, 40, 200, 60));  // upright: W = 196, H = 20
  const CSize ext(70, 15);
  struct Case {
    BOOL rotated;
    int align;
    CRect expected;
  } cases[] = {
      {FALSE, 0, CRect(4, 42, 74, 57)},    {FALSE, 1, CRect(63, 42, 133, 57)}, {FALSE, 2, CRect(122, 42, 192, 57)},
      {TRUE, 0, CRect(42, 126, 57, 196)},  {TRUE, 1, CRect(42, 65, 57, 135)},  {TRUE, 2, CRect(42, 4, 57, 74)},
  };
  for (const Case& c : cases) {
    b.m_nTextAlign = c.align;
    if (c.rotated) b.SetLabelRect(CRect(40, 0, 60, 200));  // rotated: W = 20, H = 200
    EXPECT_EQ(b.CalcTextRect(ext, c.rotated), c.expected) << "rotated " << c.rotated << " align " << c.align;
  }
  // Divisions round towards zero.
  b.SetLabelRect(CRect(0, 0, 9, 10));
  b.m_nTextAlign = 1;
  EXPECT_EQ(b.CalcTextRect(CSize(2, 5), FALSE), CRect(1, 2, 3, 7));
}

TEST_F(ShortcutBarTest, NoBarsPaintOnlyTheBackgroundAndCloseAllShowsItAgain) {
  Make(SCB_ALIGN_VERT, 120, 100, {});
  EXPECT_TRUE(bar.RecalcLayout());
  Paint();
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  for (CPoint p : {CPoint(0, 0), CPoint(60, 50), CPoint(119, 99)}) EXPECT_EQ(Pixel(p.x, p.y), window);

  bar.AddBar(RUNTIME_CLASS(RowsView), "One");
  bar.AddBar(RUNTIME_CLASS(RowsView), "Two");
  ASSERT_TRUE(bar.ActivateBar(1));
  ASSERT_TRUE(bar.ActivateBar(-1));
  EXPECT_EQ(bar.GetOpenBar(), -1);
  EXPECT_FALSE(bar.m_bOpen);
  EXPECT_FALSE(Visible(1));
  EXPECT_EQ(bar.GetBar(1)->m_nOpenExtent, 0);
  EXPECT_EQ(LabelSpan(0), (Span{60, 80}));  // closed labels stack from the bottom
  EXPECT_EQ(LabelSpan(1), (Span{80, 100}));
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(bar.m_hWnd, SnapshotPath("shortcut_bar_all_closed.png"), true));
  EXPECT_EQ(Pixel(60, 50), window);  // the background between the labels
  EXPECT_EQ(Pixel(110, 70), ::GetSysColor(COLOR_BTNFACE));  // a label face beside its text
}

TEST_F(ShortcutBarTest, ClicksAskTheActivationHook) {
  Make(SCB_ALIGN_VERT, 200, 300, {"A", "B", "C"});
  bar.ActivateBar(0);
  bar.DisableBar(2);
  struct Case {
    HookBar::Answer answer;
    int label;
    int open;
  } cases[] = {
      {HookBar::Answer::Refuse, 1, 0},   // a refusing hook blocks the click
      {HookBar::Answer::Default, 2, 0},  // a disabled bar stays shut
      {HookBar::Answer::Allow, 2, 2},    // an always-allowing hook opens it
      {HookBar::Answer::Default, 1, 1},
  };
  for (const Case& c : cases) {
    bar.m_activate = c.answer;
    bar.m_asked.clear();
    Press(c.label, true);
    Press(c.label, false);
    EXPECT_EQ(bar.m_asked, std::vector<int>{c.label});
    EXPECT_EQ(bar.GetOpenBar(), c.open) << "label " << c.label;
  }
  // The view of the opened bar holds the focus; a click below the labels asks nothing.
  EXPECT_EQ(CWnd::GetFocus(), bar.GetBar(1)->GetWnd());
  bar.m_asked.clear();
  platform::headless::Click(bar.m_hWnd, CPoint(5, 150));
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(bar.m_asked.empty());
}

// Keys in the open bar are its window's: Ctrl+PageDown and Ctrl+PageUp in the tree of the open bar page the tree (its
// focus row moves a page), Ctrl+Tab and Ctrl+Shift+Tab reach it too, and no other bar is asked to open. The keys are
// held while the loop takes them, each offered to the windows' translation first as the framework's loop does.
TEST_F(ShortcutBarTest, ControlPageKeysInTheOpenBarsTreePageTheTree) {
  ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | SCB_ALIGN_VERT, 7));
  bar.MoveWindow(0, 0, 200, 300);
  for (const char* label : {"Groups", "Agents"})
    ASSERT_NE(bar.AddBar(RUNTIME_CLASS(SECTreeView), label, nullptr, FALSE), nullptr);
  bar.RecalcLayout();
  bar.ActivateBar(0);
  auto* tree = dynamic_cast<SECTreeView*>(bar.GetBar(0)->GetWnd());
  ASSERT_NE(tree, nullptr);
  for (int i = 0; i < 60; ++i) tree->InsertItem(CString("Group ") + char('A' + i % 26));
  tree->RecalcLayout();
  tree->SelectItem(tree->GetChildItem(TVI_ROOT));
  tree->SetFocus();
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(tree->HasVertBar()) << "the rows fill more than a page";
  auto press = [&](const std::vector<UINT>& chord) {
    for (UINT vk : chord) platform::headless::KeyDown(vk);
    for (MSG msg; ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);) {
      if (CWnd::WalkPreTranslateTree(parent.m_hWnd, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    for (auto it = chord.rbegin(); it != chord.rend(); ++it) platform::headless::KeyUp(*it);
    platform::headless::PumpUntilIdle();
  };
  enum To { LastShown, TopShown, Same };
  struct Case {
    std::vector<UINT> chord;
    To to;
  } cases[] = {
      {{VK_CONTROL, VK_NEXT}, LastShown},  // from the top row to the last one shown
      {{VK_CONTROL, VK_NEXT}, LastShown},  // a page further down
      {{VK_CONTROL, VK_PRIOR}, TopShown},
      {{VK_CONTROL, VK_TAB}, Same},
      {{VK_CONTROL, VK_SHIFT, VK_TAB}, Same},
  };
  int n = 0, top = tree->GetTopIndex();
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    bar.m_asked.clear();
    const int before = tree->GetFocusIndex();
    press(c.chord);
    const int want = c.to == LastShown  ? tree->GetLastFullyVisibleRow()
                     : c.to == TopShown ? tree->GetTopIndex()
                                        : before;
    EXPECT_EQ(tree->GetFocusIndex(), want);
    if (c.to != Same) {
      EXPECT_NE(want, before);
    }
    EXPECT_EQ(bar.GetOpenBar(), 0);
    EXPECT_TRUE(bar.m_asked.empty());
    EXPECT_EQ(CWnd::GetFocus(), tree);
    if (n == 2) {
      EXPECT_GT(tree->GetTopIndex(), top) << "the second page scrolled";
    }
  }
}

TEST_F(ShortcutBarTest, PressTrackingOpensOnReleaseOverThePressedLabelOnly) {
  Make(SCB_ALIGN_VERT | SCB_TRACKPRESS | SCB_MARKOPEN, 200, 300, {"A", "B"});
  bar.ActivateBar(0);
  // Release outside the pressed label: nothing opens, the press mark goes.
  Press(1, true);
  EXPECT_TRUE(bar.GetBar(1)->GetFlags() & SECBAR_PRESSED);
  EXPECT_EQ(bar.GetOpenBar(), 0);
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(bar.m_hWnd, SnapshotPath("shortcut_bar_pressed_open_mark.png"), true));
  // The open bar's frame (red) and the pressed label's sunken face.
  CRect open = bar.GetBar(0)->GetLabelRect();
  EXPECT_EQ(Pixel(open.left + 2, open.top + 5), RGB(255, 0, 0));
  CPoint out = LabelCenter(0);
  bar.ClientToScreen(&out);
  platform::headless::MouseUp(out);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(bar.GetOpenBar(), 0);
  EXPECT_FALSE(bar.GetBar(1)->GetFlags() & SECBAR_PRESSED);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  // Escape while tracking: consumed, the capture stays until the release, which then opens nothing.
  Press(1, true);
  MSG esc{bar.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(bar.PreTranslateMessage(&esc));
  EXPECT_FALSE(bar.m_bTracking);
  EXPECT_FALSE(bar.GetBar(1)->GetFlags() & SECBAR_PRESSED);
  EXPECT_EQ(CWnd::GetCapture(), &bar);
  EXPECT_FALSE(bar.PreTranslateMessage(&esc));  // no longer tracking: not ours
  Press(1, false);
  EXPECT_EQ(bar.GetOpenBar(), 0);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  // A release over the pressed label opens it and moves the open mark.
  Press(1, true);
  Press(1, false);
  EXPECT_EQ(bar.GetOpenBar(), 1);
  EXPECT_TRUE(bar.GetBar(1)->GetFlags() & SECBAR_OPENMARK);
  EXPECT_FALSE(bar.GetBar(0)->GetFlags() & SECBAR_OPENMARK);
  bar.UpdateOpenMark(SCB_MARKOPEN, 0);
  EXPECT_FALSE(bar.GetBar(1)->GetFlags() & SECBAR_OPENMARK);
  bar.UpdateOpenMark(0, SCB_MARKOPEN);
  EXPECT_TRUE(bar.GetBar(1)->GetFlags() & SECBAR_OPENMARK);
}

TEST_F(ShortcutBarTest, DisablingEnablingAndRemovingKeepOneOpenBar) {
  Make(SCB_ALIGN_VERT, 200, 300, {"A", "B", "C"});
  bar.ActivateBar(0);
  // Disabling a closed bar leaves the open one; disabling the open one opens the next enabled, then the previous.
  ASSERT_TRUE(bar.DisableBar(1));
  EXPECT_EQ(bar.GetOpenBar(), 0);
  EXPECT_EQ(bar.GetBar(1)->GetTextColor(), ::GetSysColor(COLOR_GRAYTEXT));
  ASSERT_TRUE(bar.DisableBar(0));
  EXPECT_EQ(bar.GetOpenBar(), 2);
  ASSERT_TRUE(bar.EnableBar(1));
  EXPECT_EQ(bar.GetBar(1)->GetTextColor(), bar.m_clrLabelText);
  ASSERT_TRUE(bar.DisableBar(2));
  EXPECT_EQ(bar.GetOpenBar(), 1);
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(bar.m_hWnd, SnapshotPath("shortcut_bar_disabled.png"), true));
  // Disabling the only enabled bar closes all.
  ASSERT_TRUE(bar.DisableBar(1));
  EXPECT_EQ(bar.GetOpenBar(), -1);
  EXPECT_FALSE(bar.m_bOpen);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Visible(i));

  // Bad indexes change nothing.
  for (int bad : {-2, 3, 99}) {
    EXPECT_FALSE(bar.DisableBar(bad));
    EXPECT_FALSE(bar.EnableBar(bad));
    EXPECT_FALSE(bar.RemoveBar(bad));
    EXPECT_FALSE(bar.SetBarLabel(bad, "x"));
    EXPECT_FALSE(bar.ActivateBar(bad));
    EXPECT_EQ(bar.GetBar(bad), nullptr);
  }
  EXPECT_EQ(bar.GetBarCount(), 3);
  EXPECT_EQ(bar.GetOpenBar(), -1);
}

TEST_F(ShortcutBarTest, OpenIndexFollowsItsBarThroughInsertAndRemove) {
  Make(SCB_ALIGN_VERT, 200, 300, {"A", "B", "C"});
  bar.ActivateBar(1);
  SECBar* open = bar.GetBar(1);
  ASSERT_NE(bar.InsertBar(0, RUNTIME_CLASS(RowsView), "Z"), nullptr);
  EXPECT_EQ(bar.GetBar(bar.GetOpenBar()), open);
  ASSERT_TRUE(bar.RemoveBar(0));
  EXPECT_EQ(bar.GetBar(bar.GetOpenBar()), open);
  EXPECT_EQ(bar.GetOpenBar(), 1);
  EXPECT_EQ(bar.GetBar(0)->GetLabel(), CString("A"));

  // Removing the open last bar opens the new last one; removing the open middle one opens its successor.
  bar.ActivateBar(2);
  ASSERT_TRUE(bar.RemoveBar(2));
  EXPECT_EQ(bar.GetOpenBar(), 1);
  EXPECT_TRUE(Visible(1));
  EXPECT_EQ(WndSpan(1), (Span{40, 300}));
  bar.AddBar(RUNTIME_CLASS(RowsView), "D");
  ASSERT_TRUE(bar.RemoveBar(1));
  EXPECT_EQ(bar.GetOpenBar(), 1);
  EXPECT_EQ(bar.GetBar(1)->GetLabel(), CString("D"));
  ASSERT_TRUE(bar.RemoveBar(1));
  ASSERT_TRUE(bar.RemoveBar(0));
  EXPECT_EQ(bar.GetOpenBar(), -1);
  EXPECT_FALSE(bar.m_bOpen);
}

TEST_F(ShortcutBarTest, BarWithoutWindowIsNotAdded) {
  Make(SCB_ALIGN_VERT, 200, 300, {"A"});
  bar.m_windowOk = FALSE;
  EXPECT_EQ(bar.AddBar(RUNTIME_CLASS(RowsView), "B"), nullptr);
  EXPECT_EQ(bar.InsertBar(0, RUNTIME_CLASS(RowsView), "B"), nullptr);
  EXPECT_EQ(bar.AddBar(RUNTIME_CLASS(CObject), "B"), nullptr);  // not a window class
  EXPECT_EQ(bar.AddListBar("List"), nullptr);
  EXPECT_EQ(bar.GetBarCount(), 1);
  EXPECT_EQ(bar.GetWindow(GW_CHILD)->GetNextWindow(), nullptr);  // no window left behind
}

TEST_F(ShortcutBarTest, AnimatedSwitchMovesEighthsOnTheVirtualClock) {
  platform::EnableVirtualClock(1000, 1);
  Make(SCB_ALIGN_VERT | SCB_ANIMATE, 200, 300, {"A", "B"});
  bar.ActivateBar(0);
  EXPECT_TRUE(bar.m_steps.empty());  // nothing was open: no animation
  ASSERT_EQ(bar.GetBar(0)->m_nOpenExtent, 260);
  ULONGLONG start = platform::VirtualClockNow();
  bar.ActivateBar(1);
  // Eight steps of 260 / 8 = 32 (the last leaves 4), then the final placement.
  ASSERT_EQ(bar.m_steps.size(), 9u);
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(bar.m_steps[i], std::make_pair(260 - 32 * int(i + 1), 32 * int(i + 1))) << i;
  EXPECT_EQ(bar.m_steps[8], std::make_pair(0, 25));
  EXPECT_GE(platform::VirtualClockNow() - start, 8u * 7u);  // each step waited its delay
  EXPECT_EQ(WndSpan(1), (Span{40, 300}));
  EXPECT_EQ(bar.GetBar(0)->m_nOpenExtent, 0);
  EXPECT_TRUE(Visible(1));
  EXPECT_FALSE(Visible(0));

  // A step count below 1 counts as 1: one step of the whole extent is too much, so no step runs.
  bar.m_steps.clear();
  bar.m_nStepCount = 0;
  bar.ActivateBar(0);
  ASSERT_EQ(bar.m_steps.size(), 1u);
  EXPECT_EQ(WndSpan(0), (Span{20, 280}));
}

}  // namespace

namespace {

TEST_F(ShortcutBarTest, RightClickOnALabelTracksThatBarsMenu) {
  using namespace platform::headless;
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenu(menu, MF_STRING, 501, "Rename");
  ::AppendMenu(menu, MF_STRING, 502, "Remove");
  auto rightClick = [&](int label) {
    ResetModalScript();
    ScriptModalAnswer("PopupMenu", 0);
    Click(bar.m_hWnd, LabelCenter(label), 1);
    PumpUntilIdle();
    return ModalLog();
  };
  // Without SCB_BARMENUS no menu shows; with it, only a label that has one.
  Make(SCB_ALIGN_VERT, 200, 300, {"A", "B"});
  bar.ActivateBar(0);
  bar.GetBar(1)->m_hMenu = menu;
  EXPECT_TRUE(rightClick(1).empty());
  bar.m_dwBehavior |= SCB_BARMENUS;
  EXPECT_TRUE(rightClick(0).empty());
  std::vector<ModalEvent> log = rightClick(1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "PopupMenu");
  EXPECT_EQ(log[0].flags & 0x12u, 0x12u);
  EXPECT_EQ(log[0].items, (std::vector<std::string>{"Rename", "Remove"}));
  CPoint at = LabelCenter(1);
  bar.ClientToScreen(&at);
  EXPECT_EQ(CPoint(log[0].point), at);
  EXPECT_EQ(bar.GetOpenBar(), 0);  // a right click opens nothing
  bar.GetBar(1)->m_hMenu = nullptr;
  ::DestroyMenu(menu);
  ResetModalScript();
}

}  // namespace
