// The 3-D tab strip on its own, in a parent that records what it is told: the record rules, label fitting with the
// test font, mouse and keys, tips, and the edges on the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/common/common_controls.h"
#include "platform/gdi/colors/color_math.h"
#include "platform/gdi/text/font.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/input.h"
#include "tab_test_support.h"
#include "toolkit/controls/tabs/tab_control_3d.h"

using namespace tabtest;
using platform::headless::GetWindowPixel;

namespace {

struct Notice {
  UINT message;
  WPARAM wParam;
  SECTabNotify rec;
};

class CRecordingParent : public CWnd {
public:
  std::vector<Notice> notices;
  std::vector<UINT> Messages() const {
    std::vector<UINT> m;
    for (const Notice& n : notices) m.push_back(n.message);
    return m;
  }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= SEC_TABN_ACTIVATED && message <= SEC_TABN_REACTIVATED) {
      Notice n{message, wParam, {}};
      if (message == SEC_TABN_ACTIVATED && lParam) n.rec = *reinterpret_cast<SECTabNotify*>(lParam);
      notices.push_back(n);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class TabControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(800, 600);
    platform::ResetInputState();
    platform::UseTestFont(true);
    RegisterIcons();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "parent", WS_POPUP | WS_VISIBLE, 10, 10, 700,
                                400, nullptr, nullptr));
  }
  void TearDown() override {
    strip.DestroyWindow();
    parent.DestroyWindow();
    platform::UseTestFont(false);
  }
  void Make(DWORD style, const CRect& rect, std::initializer_list<const char*> labels) {
    ASSERT_TRUE(strip.Create(style | WS_VISIBLE, rect, &parent, 77));
    int i = 0;
    for (const char* l : labels) strip.AddTab(l, reinterpret_cast<CObject*>(&clients[i++]));
    Pump();
  }
  CObject* Client(int i) { return reinterpret_cast<CObject*>(&clients[i]); }
  CRect TabRect(int i) {
    RECT r{};
    strip.GetTabRect(i, &r);
    return r;
  }
  // Width of one character of the measuring font (the test font's advance).
  int CharWidth() { return strip.GetTabTextWidth(0, TRUE) / Label(0, true).GetLength(); }
  CString Label(int i, bool full = false) {
    SEC3DTab* t = strip.Get3DTab(i);
    return full ? t->m_csFullLabel : t->m_csLabel;
  }
  void Resize(int width, int height = 30) {
    strip.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  }
  CPoint Screen(CPoint client) {
    strip.ClientToScreen(&client);
    return client;
  }

  CRecordingParent parent;
  SEC3DTabControl strip;
  int clients[8] = {};
};

}  // namespace

TEST_F(TabControlTest, ActivationDeletionSelectionAndSearchFollowTheRecordRules) {
  Make(TAB3D_BOTTOM, CRect(0, 0, 600, 30), {"A", "B", "C", "D", "E"});
  // First activation: old -1 and no old client; the same tab again says nothing.
  strip.ActivateTab(3);
  strip.ActivateTab(3);
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0].rec.nCtrlID, 77);
  EXPECT_EQ(parent.notices[0].rec.nOldTab, -1);
  EXPECT_EQ(parent.notices[0].rec.pOldClient, nullptr);
  EXPECT_EQ(parent.notices[0].rec.pNewClient, Client(3));

  struct Case {
    const char* what;
    int active, remove;
    int newActive;   // -1: no tab active afterwards
    int notices;     // SEC_TABN_ACTIVATED sent
    CObject* newClient;
    int oldIndex;
    CObject* oldClient;
  };
  // Tabs A..E with clients 0..4.
  const Case cases[] = {
      {"active last tab", 4, 4, 3, 1, Client(3), -1, nullptr},
      {"active middle tab: its right neighbour", 2, 2, 2, 1, Client(3), -1, nullptr},
      {"left of the active one: the same page one lower", 3, 1, 2, 1, Client(3), 3, Client(3)},
      {"right of the active one", 1, 3, 1, 0, nullptr, 0, nullptr},
      {"bad index", 1, 9, 1, 0, nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    strip.DestroyWindow();
    parent.notices.clear();
    Make(TAB3D_BOTTOM, CRect(0, 0, 600, 30), {"A", "B", "C", "D", "E"});
    strip.ActivateTab(c.active);
    parent.notices.clear();
    strip.DeleteTab(c.remove);
    int active = -1;
    const BOOL has = strip.GetActiveTab(active);
    EXPECT_EQ(has ? active : -1, c.newActive);
    ASSERT_EQ((int)parent.notices.size(), c.notices);
    if (c.notices) {
      const SECTabNotify& r = parent.notices[0].rec;
      EXPECT_EQ(r.nNewTab, c.newActive);
      EXPECT_EQ(r.pNewClient, c.newClient);
      EXPECT_EQ(r.nOldTab, c.oldIndex);
      EXPECT_EQ(r.pOldClient, c.oldClient);
    }
    // Exactly the active tab is selected.
    for (int i = 0; i < strip.GetTabCount(); ++i) EXPECT_EQ(strip.GetTab(i)->m_bSelected, has && i == active) << i;
  }

  // The only tab deleted: nothing active, nothing said.
  strip.DestroyWindow();
  parent.notices.clear();
  Make(TAB3D_BOTTOM, CRect(0, 0, 600, 30), {"Only"});
  strip.ActivateTab(0);
  parent.notices.clear();
  strip.DeleteTab(0);
  int idx = 0;
  EXPECT_FALSE(strip.GetActiveTab(idx));
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(TabControlTest, SelectClearInsertFindAndBadIndexes) {
  Make(TAB3D_BOTTOM, CRect(0, 0, 600, 30), {"A", "B", "C"});
  strip.ActivateTab(1);
  parent.notices.clear();
  // SelectTab adds to the selection and reports the unchanged active index.
  strip.SelectTab(2);
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0].wParam, 1u);
  EXPECT_EQ(parent.notices[0].rec.nNewTab, 2);
  EXPECT_EQ(parent.notices[0].rec.nOldTab, 1);
  int active = -1;
  EXPECT_TRUE(strip.GetActiveTab(active));
  EXPECT_EQ(active, 1);
  EXPECT_TRUE(strip.GetTab(1)->m_bSelected);
  EXPECT_TRUE(strip.GetTab(2)->m_bSelected);

  // Inserting before the active tab keeps the same tab active.
  strip.InsertTab(0, "New", Client(5));
  EXPECT_TRUE(strip.GetActiveTab(active));
  EXPECT_EQ(active, 2);
  EXPECT_EQ(strip.GetTab(2)->m_pClient, Client(1));
  EXPECT_EQ(Label(0, true), CString("New"));

  // Two tabs with one client: the later one is found.
  strip.AddTab("Twin", Client(1));
  int found = -7;
  EXPECT_TRUE(strip.FindTab(Client(1), found));
  EXPECT_EQ(found, 4);
  found = -7;
  EXPECT_FALSE(strip.FindTab(Client(7), found));
  EXPECT_EQ(found, -7);

  // GetTabInfo gives the full label, FALSE past the end.
  LPCTSTR label = nullptr;
  BOOL selected = FALSE;
  CObject* client = nullptr;
  void *e1 = nullptr, *e2 = nullptr;
  EXPECT_TRUE(strip.GetTabInfo(2, label, selected, client, e1, e2));
  EXPECT_STREQ(label, "B");
  EXPECT_TRUE(selected);
  EXPECT_FALSE(strip.GetTabInfo(5, label, selected, client, e1, e2));

  // Indexes outside the tabs change nothing.
  parent.notices.clear();
  strip.ActivateTab(5);
  strip.ActivateTab(-1);
  strip.SelectTab(9);
  strip.DeleteTab(-2);
  strip.RenameTab(5, "x");
  strip.EnableTab(8, FALSE);
  strip.SetTabIcon(6, 166, 16, 16);
  EXPECT_EQ(strip.InsertTab(7, "x"), nullptr);
  EXPECT_EQ(strip.GetTabRect(5, nullptr), nullptr);
  EXPECT_FALSE(strip.IsTabEnabled(5));
  EXPECT_EQ(strip.GetTabCount(), 5);
  EXPECT_TRUE(parent.notices.empty());

  // ClearSelection drops the active tab too.
  strip.ClearSelection();
  EXPECT_FALSE(strip.GetActiveTab(active));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(strip.GetTab(i)->m_bSelected);
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0].message, (UINT)SEC_TABN_SELCLEARED);
}

TEST_F(TabControlTest, LabelsShortenWidestFirstThenLoseDotsThenVanishAndComeBack) {
  Make(TAB3D_BOTTOM, CRect(0, 0, 600, 30), {"Alpha", "Bravo Charlie", "Delta Echo"});
  const int cw = CharWidth();
  ASSERT_GT(cw, 0);
  // Full size: every tab 6 + label + 6, the strip needs 12 more.
  const int full = 36 + (5 + 13 + 10) * cw;
  struct Case {
    int width;
    const char* labels[3];
    bool shortened[3];
    bool shown;
  };
  const Case cases[] = {
      {full + 12, {"Alpha", "Bravo Charlie", "Delta Echo"}, {false, false, false}, true},
      // One character short: the widest drops four and gets "...".
      {full + 11, {"Alpha", "Bravo Cha...", "Delta Echo"}, {false, true, false}, true},
      // Ties go to the lower index, so the two long labels take turns.
      {full + 12 - 8 * cw, {"Alpha", "Brav...", "Delta..."}, {false, true, true}, true},
      // "..." labels alone do not fit: characters go without "...", the lower index first.
      {36 + 9 * cw + 12 - 2 * cw, {"..", "..", "..."}, {true, true, true}, true},
      // 19 pixels or less per tab: icons only.
      {57, {"", "", ""}, {true, true, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Resize(c.width);
    for (int i = 0; i < 3; ++i) {
      if (c.shown) { EXPECT_EQ(Label(i), CString(c.labels[i])) << i; }
      EXPECT_EQ(strip.Get3DTab(i)->m_bShortened, c.shortened[i]) << i;
    }
    EXPECT_EQ(strip.AreLabelsShown(), c.shown);
    if (!c.shown) { EXPECT_EQ(TabRect(1).Width(), 6); }
  }
  // Growing back restores the full labels and clears the flags.
  Resize(full + 12);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Label(i), Label(i, true));
    EXPECT_FALSE(strip.Get3DTab(i)->m_bShortened);
  }
  EXPECT_TRUE(strip.AreLabelsShown());
  EXPECT_EQ(TabRect(1).Width(), 12 + 13 * cw);

  // Tips: the full label of a shortened tab only.
  Resize(full + 11);
  TOOLINFO ti{};
  EXPECT_EQ(strip.OnToolHitTest(TabRect(1).CenterPoint(), &ti), 2);
  EXPECT_STREQ(ti.lpszText, "Bravo Charlie");
  EXPECT_EQ(ti.hwnd, strip.m_hWnd);
  EXPECT_EQ(ti.uId, 2u);
  EXPECT_EQ(CRect(ti.rect), TabRect(1));
  std::free(ti.lpszText);
  TOOLINFO none{};
  EXPECT_EQ(strip.OnToolHitTest(TabRect(0).CenterPoint(), &none), -1);
  EXPECT_EQ(none.lpszText, nullptr);
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, SnapshotPath("tabs_shortened.png"), true));
}

TEST_F(TabControlTest, ClickInTheOverlapHandlesBothTabsInIndexOrder) {
  Make(TAB3D_BOTTOM, CRect(0, 0, 600, 30), {"One", "Two", "Three"});
  strip.ActivateTab(1);
  Pump();
  parent.notices.clear();
  // The active tab 1 reaches 3 pixels over tab 2.
  CRect r1 = TabRect(1), r2 = TabRect(2);
  ASSERT_GT(r1.right, r2.left);
  platform::headless::Click(strip.m_hWnd, CPoint(r1.right - 1, r1.top + 10));
  Pump();
  ASSERT_EQ(parent.Messages(), (std::vector<UINT>{SEC_TABN_REACTIVATED, SEC_TABN_ACTIVATED}));
  EXPECT_EQ(parent.notices[0].wParam, 1u);
  EXPECT_EQ(parent.notices[1].rec.nNewTab, 2);

  // A double click tells the parent the tab's index.
  parent.notices.clear();
  platform::headless::DoubleClick(strip.m_hWnd, TabRect(0).CenterPoint());
  Pump();
  std::vector<UINT> m = parent.Messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back(), (UINT)SEC_TABN_DBLCLK);
  EXPECT_EQ(parent.notices.back().wParam, 0u);
}

TEST_F(TabControlTest, DraggedTabsMoveOnlyPastTheThresholds) {
  Make(TAB3D_BOTTOM | TAB3D_DRAGTABS, CRect(0, 0, 600, 30), {"N", "A wide wide label"});
  strip.ActivateTab(0);
  Pump();
  const CRect narrow = TabRect(0), wide = TabRect(1);
  const int y = narrow.top + 10;
  platform::headless::MouseDown(Screen(CPoint(narrow.CenterPoint().x, y)));
  Pump();
  // Into the wide tab, but not past the narrow tab's left edge plus the wide tab's width: no move.
  const int threshold = narrow.left + wide.Width();
  platform::headless::MoveMouse(Screen(CPoint(threshold - 2, y)));
  Pump();
  EXPECT_EQ(strip.GetTab(0)->m_pClient, Client(0));
  // Past it: the narrow tab moves behind the wide one and stays active.
  parent.notices.clear();
  platform::headless::MoveMouse(Screen(CPoint(threshold + 2, y)));
  Pump();
  EXPECT_EQ(strip.GetTab(1)->m_pClient, Client(0));
  int active = -1;
  strip.GetActiveTab(active);
  EXPECT_EQ(active, 1);
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0].rec.nNewTab, 1);
  EXPECT_EQ(parent.notices[0].rec.nOldTab, 0);
  EXPECT_EQ(parent.notices[0].rec.pNewClient, Client(0));
  // Moving back a little into the wide tab does not swap them back.
  platform::headless::MoveMouse(Screen(CPoint(TabRect(1).left - 4, y)));
  Pump();
  EXPECT_EQ(strip.GetTab(1)->m_pClient, Client(0));
  platform::headless::MouseUp(Screen(CPoint(TabRect(1).left - 4, y)));
  Pump();
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(TabControlTest, ArrowKeysSkipDisabledTabsAndStopAtTheEnds) {
  Make(TAB3D_BOTTOM, CRect(0, 0, 600, 30), {"A", "B", "C", "D"});
  strip.EnableTab(2, FALSE);
  strip.ActivateTab(1);
  strip.SetFocus();
  Pump();
  struct Step {
    UINT key;
    int active;
  };
  const Step steps[] = {{VK_RIGHT, 3}, {VK_DOWN, 3}, {VK_LEFT, 1}, {VK_UP, 0}, {VK_LEFT, 0}};
  for (const Step& s : steps) {
    platform::headless::PressKey(s.key);
    Pump();
    int active = -1;
    strip.GetActiveTab(active);
    EXPECT_EQ(active, s.active) << s.key;
  }
  // A disabled tab cannot be clicked.
  parent.notices.clear();
  platform::headless::Click(strip.m_hWnd, TabRect(2).CenterPoint());
  Pump();
  EXPECT_TRUE(parent.notices.empty());
}

namespace {

struct EdgeProbe {
  const char* what;
  DWORD style;
  // Points relative to the unselected last tab's rectangle (L, T, R, B) or the active first tab's, and colours;
  // the last tab is not the active tab's neighbour, whose enlargement covers the edge next to it.
  bool onActive;
  int fx, dx, fy, dy;  // x = (fx ? R : L) + dx, y = (fy ? B : T) + dy
  int colorIndex;      // COLOR_ index, -1 black, -2 the flat tint
};

}  // namespace

TEST_F(TabControlTest, EdgesOfEachStripInBothLooksOnThePixels) {
  const EdgeProbe probes[] = {
      {"bottom highlight", TAB3D_BOTTOM, false, 0, 0, 0, 10, COLOR_BTNHIGHLIGHT},
      {"bottom shadow", TAB3D_BOTTOM, false, 1, -1, 0, 10, COLOR_BTNSHADOW},
      {"bottom outline", TAB3D_BOTTOM, false, 1, 0, 0, 10, -1},
      {"bottom outline with gap", TAB3D_BOTTOM | TAB3D_TABGAP, false, 1, -1, 0, 10, -1},
      {"top highlight", TAB3D_TOP, false, 0, 0, 1, -10, COLOR_BTNHIGHLIGHT},
      {"top shadow", TAB3D_TOP, false, 1, -1, 1, -10, COLOR_BTNSHADOW},
      {"top outline", TAB3D_TOP, false, 1, 0, 1, -10, -1},
      {"left highlight", TAB3D_LEFT, false, 0, 10, 0, 0, COLOR_BTNHIGHLIGHT},
      {"left shadow", TAB3D_LEFT, false, 0, 10, 1, -1, COLOR_BTNSHADOW},
      {"left outline", TAB3D_LEFT, false, 0, 10, 1, 0, -1},
      {"right highlight", TAB3D_RIGHT, false, 0, 10, 0, 0, COLOR_BTNHIGHLIGHT},
      {"right shadow", TAB3D_RIGHT, false, 1, -1, 0, 10, COLOR_BTNSHADOW},
      {"right outline", TAB3D_RIGHT, false, 1, 0, 0, 10, -1},
      {"flat bottom separator", TAB3D_FLAT | TAB3D_BOTTOM, false, 1, -1, 0, 10, COLOR_BTNSHADOW},
      {"flat bottom active highlight", TAB3D_FLAT | TAB3D_BOTTOM, true, 0, 0, 0, 10, COLOR_BTNHIGHLIGHT},
      {"flat bottom active frame", TAB3D_FLAT | TAB3D_BOTTOM, true, 1, -1, 0, 10, COLOR_WINDOWFRAME},
      {"flat bottom unselected ground", TAB3D_FLAT | TAB3D_BOTTOM, false, 0, 5, 1, -3, -2},
      {"flat top separator", TAB3D_FLAT | TAB3D_TOP, false, 1, -1, 0, 10, COLOR_BTNSHADOW},
      {"flat top active frame", TAB3D_FLAT | TAB3D_TOP, true, 1, -1, 0, 10, COLOR_WINDOWFRAME},
      {"flat left separator", TAB3D_FLAT | TAB3D_LEFT, false, 0, 10, 1, -1, COLOR_BTNSHADOW},
      {"flat left active frame", TAB3D_FLAT | TAB3D_LEFT, true, 0, 10, 1, 0, COLOR_WINDOWFRAME},
      {"flat right separator", TAB3D_FLAT | TAB3D_RIGHT, false, 0, 10, 1, -1, COLOR_BTNSHADOW},
      {"flat right active frame", TAB3D_FLAT | TAB3D_RIGHT, true, 1, 0, 0, 10, COLOR_WINDOWFRAME},
  };
  WORD h, l, s;
  SECRGBToHLS(::GetSysColor(COLOR_BTNHIGHLIGHT), &h, &l, &s);
  const COLORREF tint = SECHLSToRGB(h, l, WORD(std::min(240, s + 100)));
  for (const EdgeProbe& p : probes) {
    SCOPED_TRACE(p.what);
    const bool horz = p.style & (TAB3D_TOP | TAB3D_BOTTOM);
    Make(p.style, horz ? CRect(0, 0, 400, 30) : CRect(0, 0, 30, 300), {"First", "Mid", "Last"});
    strip.ActivateTab(0);
    strip.UpdateWindow();
    Pump();
    CRect r = TabRect(p.onActive ? 0 : 2);
    CPoint pt((p.fx ? r.right : r.left) + p.dx, (p.fy ? r.bottom : r.top) + p.dy);
    COLORREF want = p.colorIndex == -1 ? RGB(0, 0, 0) : p.colorIndex == -2 ? tint : ::GetSysColor(p.colorIndex);
    EXPECT_EQ(GetWindowPixel(strip.m_hWnd, pt), want) << pt.x << "," << pt.y;
    strip.DestroyWindow();
  }
}

TEST_F(TabControlTest, DisabledTabIsEmbossedWithoutFocusMark) {
  // The parent's tab stop asks for focus marks on the selected tab with the focus.
  parent.ModifyStyle(0, WS_TABSTOP);
  Make(TAB3D_BOTTOM, CRect(0, 0, 400, 30), {"Enabled", "Disabled"});
  strip.SetTabIcon(0, 166, 16, 16);
  strip.SetTabIcon(1, 166, 16, 16);
  strip.ActivateTab(1);
  strip.EnableTab(1, FALSE);
  strip.SetFocus();
  strip.UpdateWindow();
  Pump();
  const CRect r = TabRect(1);
  const CPoint icon(r.left + 6, r.top + r.Height() / 2 - 8);
  // Embossed icon: the square in shadow with highlight one pixel down and right, no red.
  EXPECT_EQ(GetWindowPixel(strip.m_hWnd, icon + CPoint(5, 5)), ::GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetWindowPixel(strip.m_hWnd, icon + CPoint(14, 14)), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  // No dotted focus mark along the inner rectangle.
  for (int x = r.left + 3; x < r.right - 4; ++x)
    EXPECT_EQ(GetWindowPixel(strip.m_hWnd, CPoint(x, r.top + 1)), ::GetSysColor(COLOR_BTNFACE)) << x;
  // The enabled tab keeps its colour icon.
  const CRect r0 = TabRect(0);
  EXPECT_EQ(GetWindowPixel(strip.m_hWnd, CPoint(r0.left + 6 + 8, r0.top + r0.Height() / 2)), kIconColor166);
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, SnapshotPath("tabs_disabled.png"), true));
}

TEST_F(TabControlTest, SnapshotsOfEveryPlacementAndLook) {
  struct Look {
    const char* file;
    DWORD style;
    CRect rect;
  };
  const Look looks[] = {
      {"tabs_top.png", TAB3D_TOP | TAB3D_TABGAP, CRect(0, 0, 420, 30)},
      {"tabs_left.png", TAB3D_LEFT, CRect(0, 0, 30, 380)},
      {"tabs_right.png", TAB3D_RIGHT, CRect(0, 0, 30, 380)},
      {"tabs_flat_bottom.png", TAB3D_FLAT | TAB3D_BOTTOM, CRect(0, 0, 420, 30)},
      {"tabs_icons_only.png", TAB3D_BOTTOM, CRect(0, 0, 70, 30)},
  };
  platform::UseTestFont(false);
  for (const Look& l : looks) {
    Make(l.style, l.rect, {"Current status", "Status statistics", "Call statistics"});
    for (int i = 0; i < 3; ++i) strip.SetTabIcon(i, 164 + (i + 2) % 3, 16, 16);
    strip.ActivateTab(1);
    strip.UpdateWindow();
    Pump();
    EXPECT_TRUE(platform::headless::SnapshotWindow(strip.m_hWnd, SnapshotPath(l.file), true));
    // Each tab shows its own icon inside its own rectangle, whatever the placement.
    const COLORREF iconColours[3] = {kIconColor166, kIconColor164, kIconColor165};
    for (int i = 0; i < 3; ++i) {
      const CRect r = TabRect(i);
      bool shown = false;
      for (int y = r.top; y < r.bottom && !shown; ++y)
        for (int x = r.left; x < r.right && !shown; ++x)
          shown = GetWindowPixel(strip.m_hWnd, CPoint(x, y)) == iconColours[i];
      EXPECT_TRUE(shown) << l.file << " tab " << i;
    }
    strip.DestroyWindow();
  }
}
