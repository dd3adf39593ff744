// The toolkit's dock bar: row shares, the layout with splitters and client edges, splitter limits and drags, the
// drag-feedback rectangle and placement by point.
#include "toolkit/frames/bars/dock_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <initializer_list>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/bars/tool_bar.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/menus/cmenu.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/bars/control_bar.h"

namespace {

constexpr UINT kSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                            AFX_IDW_DOCKBAR_RIGHT};
constexpr DWORD kAligns[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

CRect Client(CWnd* w) {
  CRect r;
  w->GetClientRect(&r);
  return r;
}

class DockBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    for (int i = 0; i < 4; ++i) {
      docks[i] = new SECDockBar;
      docks[i]->m_bAutoDelete = TRUE;
      ASSERT_TRUE(docks[i]->Create(frame, WS_VISIBLE | WS_CHILD | kAligns[i], kSides[i]));
      docks[i]->m_dwStyle = kAligns[i];
    }
    frame->EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  SECDockBar* Dock(UINT side) { return static_cast<SECDockBar*>(frame->GetControlBar(side)); }
  // Bars docked on a side in the rows given: each inner list is one row.
  std::vector<SECControlBar*> Rows(UINT side, std::initializer_list<int> rowSizes) {
    std::vector<SECControlBar*> bars;
    SECDockBar* dock = Dock(side);
    for (int n : rowSizes)
      for (int k = 0; k < n; ++k) {
        auto* bar = new SECControlBar;
        bar->m_bAutoDelete = TRUE;
        EXPECT_TRUE(bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0, 1100 + nextId++));
        bar->m_szMRUHorzDock = CSize(200, 30);
        bar->m_szMRUVertDock = CSize(120, 200);
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar, side);
        bars.push_back(bar);
      }
    dock->m_arrBars.RemoveAll();
    dock->m_arrBars.Add(nullptr);
    size_t b = 0;
    for (int n : rowSizes) {
      for (int k = 0; k < n; ++k) dock->m_arrBars.Add(bars[b++]);
      dock->m_arrBars.Add(nullptr);
    }
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    return bars;
  }
  static CRect InDock(SECDockBar* dock, CWnd* bar) {
    CRect r;
    bar->GetWindowRect(&r);
    dock->ScreenToClient(&r);
    return r;
  }
  std::vector<CRect> SplitterRects(SECDockBar* dock, BOOL rowSplitters) {
    std::vector<CRect> out;
    for (auto& s : dock->m_listSplitters)
      if (s->m_bRowSplitter == rowSplitters) out.push_back(s->m_rect);
    return out;
  }
  CFrameWnd* frame = nullptr;
  SECDockBar* docks[4] = {};
  int nextId = 0;
};

// Shares set on a row of bars; the settled flags say which were settled before a bar was dropped in.
struct ShareCase {
  const char* name;
  std::vector<float> shares;
  std::vector<bool> settled;
  int dropped;  // index of the dropped bar, -1 none
  std::vector<float> expected;
};

TEST_F(DockBarTest, NormalizingARowKeepsTheDroppedBarsShareAndShrinksTheOthersInProportion) {
  const ShareCase cases[] = {
      {"one visible bar takes the row", {0.4f}, {true}, -1, {1.0f}},
      {"settled row summing to 1, bar dropped at 0.3", {0.5f, 0.5f, 0.3f}, {true, true, false}, 2, {0.35f, 0.35f, 0.3f}},
      {"settled sum below the free sum", {0.1f, 0.1f, 0.3f}, {true, true, false}, 2, {0.35f, 0.35f, 0.3f}},
      {"free bars only are evened by their sum", {0.2f, 0.6f}, {false, false}, -1, {0.25f, 0.75f}},
      {"a free share is capped at 0.95", {0.5f, 0.5f, 1.0f}, {true, true, false}, -1, {0.025f, 0.025f, 0.95f}},
  };
  bool fresh = true;
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!fresh) {
      TearDown();
      SetUp();
    }
    fresh = false;
    auto bars = Rows(AFX_IDW_DOCKBAR_TOP, {(int)c.shares.size()});
    SECDockBar* dock = Dock(AFX_IDW_DOCKBAR_TOP);
    dock->m_fMinShare = 0.02f;
    for (size_t i = 0; i < bars.size(); ++i) {
      bars[i]->m_fRowShare = c.shares[i];
      bars[i]->m_bRowShareSettled = c.settled[i];
    }
    dock->NormalizeRow(1, c.dropped >= 0 ? bars[c.dropped] : nullptr);
    float sum = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
      EXPECT_NEAR(bars[i]->m_fRowShare, c.expected[i], 1e-4) << "bar " << i;
      EXPECT_TRUE(bars[i]->m_bRowShareSettled);
      sum += bars[i]->m_fRowShare;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-4);
  }
}

TEST_F(DockBarTest, MinimumShareAndShareByDelta) {
  Rows(AFX_IDW_DOCKBAR_TOP, {1});
  SECDockBar* dock = Dock(AFX_IDW_DOCKBAR_TOP);
  const struct {
    int length;
    float share;
  } lengths[] = {{360, 0.05f}, {720, 0.025f}, {9, 1.0f}};
  for (auto l : lengths) {
    dock->m_rectLayout = CRect(0, 0, l.length, 50);
    dock->UpdateMinimumShare();
    EXPECT_FLOAT_EQ(dock->m_fMinShare, l.share) << l.length;
  }
  // A dock bar never laid out has no length along its rows.
  SECDockBar loose;
  loose.m_dwStyle = CBRS_ALIGN_LEFT;
  loose.m_fMinShare = 0.5f;
  loose.UpdateMinimumShare();
  EXPECT_FLOAT_EQ(loose.m_fMinShare, 0.05f);
  dock->m_rectLayout = CRect(0, 0, 360, 50);
  dock->UpdateMinimumShare();
  SECControlBar bar;
  bar.m_fRowShare = 0.2f;
  EXPECT_FLOAT_EQ(dock->SetShareByDelta(0.1f, &bar), 0.0f);
  EXPECT_FLOAT_EQ(bar.m_fRowShare, 0.3f);
  EXPECT_NEAR(dock->SetShareByDelta(-0.28f, &bar), -0.03f, 1e-6);
  EXPECT_FLOAT_EQ(bar.m_fRowShare, 0.05f);
}

TEST_F(DockBarTest, ToggleBarMaximizedLeavesTheOthersTheirMinimumOrEvensTheRow) {
  auto bars = Rows(AFX_IDW_DOCKBAR_TOP, {3});
  SECDockBar* dock = Dock(AFX_IDW_DOCKBAR_TOP);
  dock->ToggleBarMaximized(bars[1], 1);
  const float min = dock->m_fMinShare;
  EXPECT_GT(min, 0.0f);
  EXPECT_NEAR(bars[0]->m_fRowShare, min, 1e-3);
  EXPECT_NEAR(bars[2]->m_fRowShare, min, 1e-3);
  EXPECT_GT(bars[1]->m_fRowShare, 0.9f);
  EXPECT_TRUE(dock->IsBarMaximizedInRow(bars[1]));
  EXPECT_TRUE(frame->m_nIdleFlags & CFrameWnd::idleLayout);
  dock->ToggleBarMaximized(bars[1], 2);
  for (SECControlBar* bar : bars) EXPECT_NEAR(bar->m_fRowShare, 1.0f / 3, 1e-4);
  EXPECT_FALSE(dock->IsBarMaximizedInRow(bars[1]));
}

TEST_F(DockBarTest, LayoutPutsSplittersBetweenBarsAndOnTheInnerSideAndClientEdgesOnTheOuterSide) {
  auto left = Rows(AFX_IDW_DOCKBAR_LEFT, {2, 1});
  auto top = Rows(AFX_IDW_DOCKBAR_TOP, {2});
  SECDockBar* l = Dock(AFX_IDW_DOCKBAR_LEFT);
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  const int lh = SECDockBar::kSplitterSize, e = SECDockBar::kClientEdgeSize;
  // Left: each row is a 2-pixel edge, 120 pixels of bars and a 6-pixel splitter, across x.
  const int length = l->GetRowLength();
  EXPECT_GT(length, 300);
  EXPECT_EQ(Client(l).Width(), 2 * (e + 120 + lh));
  ASSERT_EQ(l->m_listClientEdges.size(), 2u);
  EXPECT_EQ(l->m_listClientEdges[0]->m_rect, CRect(0, 0, e, length));
  EXPECT_EQ(l->m_listClientEdges[1]->m_rect, CRect(128, 0, 128 + e, length));
  const std::vector<CRect> rows = {CRect(122, 0, 128, length), CRect(250, 0, 256, length)};
  EXPECT_EQ(SplitterRects(l, TRUE), rows);
  const CRect a = InDock(l, left[0]), b = InDock(l, left[1]), c = InDock(l, left[2]);
  EXPECT_EQ(a, CRect(2, 0, 122, a.bottom));
  EXPECT_EQ(b.top, a.bottom + lh);
  EXPECT_EQ(b.bottom, length);
  EXPECT_NEAR(a.Height(), b.Height(), 1);
  EXPECT_EQ(c, CRect(130, 0, 250, length)) << "alone in its row: the whole length";
  const std::vector<CRect> between = {CRect(2, a.bottom, 122, a.bottom + lh)};
  EXPECT_EQ(SplitterRects(l, FALSE), between);
  EXPECT_EQ(l->m_listSplitters.size(), 3u) << "no splitter inside the row of one bar";
  // Top: client edge above the row, splitter below; between the two bars a vertical splitter.
  EXPECT_EQ(Client(t).Height(), e + 30 + lh);
  const int tl = t->GetRowLength();
  EXPECT_EQ(t->m_listClientEdges[0]->m_rect, CRect(0, 0, tl, e));
  EXPECT_EQ(SplitterRects(t, TRUE), std::vector<CRect>{CRect(0, 32, tl, 38)});
  const CRect ta = InDock(t, top[0]);
  EXPECT_EQ(SplitterRects(t, FALSE), std::vector<CRect>{CRect(ta.right, 2, ta.right + lh, 32)});
  for (auto& s : t->m_listSplitters) EXPECT_EQ(s->m_nOrientation, s->m_bRowSplitter ? 0 : 1);
  // Bottom: the splitter faces the client area above the row, the edge the border below.
  auto bottom = Rows(AFX_IDW_DOCKBAR_BOTTOM, {1});
  SECDockBar* bt = Dock(AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(SplitterRects(bt, TRUE), std::vector<CRect>{CRect(0, 0, bt->GetRowLength(), lh)});
  EXPECT_EQ(bt->m_listClientEdges[0]->m_rect.top, lh + 30);
  EXPECT_EQ(InDock(bt, bottom[0]).top, lh);
}

// A layout pass keeps what it read of the windows from the pass before only while no window changed: a bar moved,
// hidden or shown from outside between two passes is laid out as it now is.
TEST_F(DockBarTest, ALayoutAfterABarWasMovedHiddenOrShownFromOutsideSeesTheChange) {
  auto bars = Rows(AFX_IDW_DOCKBAR_TOP, {2});
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  const CRect a = InDock(t, bars[0]), b = InDock(t, bars[1]);
  ASSERT_LT(a.right, b.left);
  bars[0]->SetWindowPos(nullptr, 300, 1, 50, 10, SWP_NOZORDER | SWP_NOACTIVATE);
  frame->RecalcLayout();
  EXPECT_EQ(InDock(t, bars[0]), a) << "moved back";
  bars[1]->ShowWindow(SW_HIDE);
  frame->RecalcLayout();
  EXPECT_EQ(InDock(t, bars[0]), CRect(0, a.top, t->GetRowLength(), a.bottom)) << "alone in its row";
  bars[1]->ShowWindow(SW_SHOWNA);
  frame->RecalcLayout();
  EXPECT_EQ(InDock(t, bars[0]), a);
  EXPECT_EQ(InDock(t, bars[1]), b);
}

TEST_F(DockBarTest, SplitterLimitsKeep24PixelsPerBarAndRowsWithin19PixelsOfTheClientArea) {
  Rows(AFX_IDW_DOCKBAR_TOP, {3});
  Rows(AFX_IDW_DOCKBAR_BOTTOM, {1});
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  SECDockBar* b = Dock(AFX_IDW_DOCKBAR_BOTTOM);
  const int len = t->GetRowLength();
  std::vector<SECDockBar::Splitter*> between;
  SECDockBar::Splitter* topRow = nullptr;
  for (auto& s : t->m_listSplitters) {
    if (s->m_bRowSplitter)
      topRow = s.get();
    else
      between.push_back(s.get());
  }
  ASSERT_EQ(between.size(), 2u);
  ASSERT_NE(topRow, nullptr);
  CRect client;
  frame->GetClientRect(&client);
  frame->ClientToScreen(&client);
  t->ScreenToClient(&client);
  CRect bClient;
  frame->GetClientRect(&bClient);
  frame->ClientToScreen(&bClient);
  b->ScreenToClient(&bClient);
  SECDockBar::Splitter* bottomRow = b->m_listSplitters[0].get();
  const struct {
    SECDockBar* dock;
    SECDockBar::Splitter* splitter;
    int min, max;
  } cases[] = {
      {t, between[0], 24, len - 48},
      {t, between[1], 48, len - 24},
      {t, topRow, 32 - 30 + 19, client.bottom - 19},
      {b, bottomRow, bClient.top + 19, 0 + 30 - 19},
  };
  for (auto& c : cases) {
    c.dock->ComputeSplitterLimits(c.splitter);
    EXPECT_EQ(c.splitter->m_nMin, c.min);
    EXPECT_EQ(c.splitter->m_nMax, c.max);
  }
}

// The whole gesture is queued before the splitter's modal loop runs, as a user's quick drag gives it.
struct Gesture {
  CPoint to;
  enum End { kRelease, kEscape, kRightClick } end = kRelease;
};

void Perform(SECDockBar* dock, const SECDockBar::Splitter* s, const Gesture& g) {
  CPoint from = s->m_rect.CenterPoint();
  dock->ClientToScreen(&from);
  CPoint to = g.to;
  dock->ClientToScreen(&to);
  platform::headless::MoveMouse(from);
  platform::headless::MouseDown(from);
  platform::headless::MoveMouse(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
  platform::headless::MoveMouse(to);
  if (g.end == Gesture::kEscape) platform::headless::KeyDown(VK_ESCAPE);
  if (g.end == Gesture::kRightClick) platform::headless::MouseDown(to, 1);
  platform::headless::MouseUp(to);
  platform::headless::PumpUntilIdle();
  dock->GetDockingFrame()->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);  // the application's idle time
  platform::headless::PumpUntilIdle();
}

TEST_F(DockBarTest, SplitterDragsResizeBarsAndStopAtTheLimitsAndCancelWithEscapeOrARightClick) {
  auto bars = Rows(AFX_IDW_DOCKBAR_TOP, {3});
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  auto Between = [&](int k) {
    for (auto& s : t->m_listSplitters)
      if (!s->m_bRowSplitter && s->m_nIndex == t->FindBar(bars[k])) return s.get();
    return (SECDockBar::Splitter*)nullptr;
  };
  auto Widths = [&] {
    std::vector<int> w;
    for (auto* b : bars) w.push_back(InDock(t, b).Width());
    return w;
  };
  const std::vector<int> before = Widths();
  const int len = t->GetRowLength();
  // Cancelled drags leave the layout as it was.
  for (auto end : {Gesture::kEscape, Gesture::kRightClick}) {
    SECDockBar::Splitter* s = Between(0);
    ASSERT_NE(s, nullptr);
    Perform(t, s, {CPoint(s->m_rect.left + 80, 10), end});
    EXPECT_EQ(Widths(), before) << end;
    EXPECT_EQ(::GetCapture(), nullptr);
  }
  // Dragged 50 pixels right: the first bar grows and the second gives the room.
  Perform(t, Between(0), {CPoint(Between(0)->m_rect.CenterPoint().x + 50, 10)});
  std::vector<int> w = Widths();
  EXPECT_NEAR(w[0], before[0] + 50, 1);
  EXPECT_NEAR(w[1], before[1] - 50, 1);
  EXPECT_NEAR(w[2], before[2], 1);
  // Far beyond either end: the splitters stop 24 pixels per bar from the row's ends.
  Perform(t, Between(0), {CPoint(-400, 10)});
  EXPECT_NEAR(Widths()[0], 24, 1);
  Perform(t, Between(1), {CPoint(len + 400, 10)});
  w = Widths();
  EXPECT_NEAR(w[2], 24, 1);
  EXPECT_EQ(w[0] + w[1] + w[2] + 2 * SECDockBar::kSplitterSize, len);
  // The row splitter below the row, dragged down 40 pixels, makes the row 40 pixels thicker.
  SECDockBar::Splitter* row = nullptr;
  for (auto& s : t->m_listSplitters)
    if (s->m_bRowSplitter) row = s.get();
  ASSERT_NE(row, nullptr);
  Perform(t, row, {CPoint(100, row->m_rect.CenterPoint().y + 40)});
  for (auto* b : bars) EXPECT_EQ(InDock(t, b).Height(), 70);
  EXPECT_EQ(Client(t).Height(), 2 + 70 + 6);
}

TEST_F(DockBarTest, SplitCursorsShowOverTheSplitters) {
  Rows(AFX_IDW_DOCKBAR_TOP, {2});
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  const SECSystemColors& c = SECGetSystemColors();
  ASSERT_NE(c.m_hcurHSplit, nullptr);
  ASSERT_NE(c.m_hcurVSplit, nullptr);
  EXPECT_NE(c.m_hcurHSplit, c.m_hcurVSplit);
  for (int id : {30980, 30981}) EXPECT_NE(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)), nullptr) << id;
  for (auto& s : t->m_listSplitters) {
    platform::headless::MoveMouse(t->m_hWnd, s->m_rect.CenterPoint());
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(::GetCursor(), s->m_nOrientation == 1 ? c.m_hcurHSplit : c.m_hcurVSplit);
  }
  platform::headless::MoveMouse(t->m_hWnd, CPoint(1, 1));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(::GetCursor(), c.m_hcurArrow);
}

TEST_F(DockBarTest, CalcDockRectTakesTheDraggedBarsShareOfTheLengthAroundTheCursor) {
  auto bars = Rows(AFX_IDW_DOCKBAR_TOP, {2});
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  auto* dragged = new SECControlBar;
  dragged->m_bAutoDelete = TRUE;
  ASSERT_TRUE(dragged->Create(frame, "Dragged", WS_CHILD | CBRS_ALIGN_TOP, 0, 1200));
  dragged->m_fRowShare = 0.5f;
  CRect dock, a;
  t->GetWindowRect(&dock);
  bars[0]->GetWindowRect(&a);
  // Over the row: s / (s + S) = 0.5 / (0.5 + 1) of the length, the row's thickness across, cut around the cursor
  // at a quarter of the rectangle from its left and the middle across.
  const CRect given(a.left, a.top + 5, a.left + 400, a.top + 25);
  const CPoint cursor(a.left + 100, a.top + 15);
  int lastRow = -1;
  CRect last;
  CPoint lastPt;
  CRect r = t->CalcDockRect(dragged, given, cursor, lastRow, last, lastPt);
  const int length = (int)std::lround(dock.Width() / 3.0);
  EXPECT_EQ(r.Width(), length);
  EXPECT_EQ(r.Height(), 30);
  EXPECT_NEAR(r.left, given.left + (400 - length) / 4, 1);
  EXPECT_EQ(r.top, given.top - 5) << "the thicker row grows the rectangle on both sides of the cursor";
  EXPECT_EQ(lastRow, 1);
  // The same row again: the previous rectangle follows the cursor.
  CRect again = t->CalcDockRect(dragged, given + CPoint(7, 3), cursor + CPoint(7, 3), lastRow, last, lastPt);
  EXPECT_EQ(again, r + CPoint(7, 3));
  // Below the rows: an empty row stretches over the dock bar's whole length.
  lastRow = -1;
  const CRect below(a.left + 10, a.top + 300, a.left + 110, a.top + 330);
  r = t->CalcDockRect(dragged, below, below.CenterPoint(), lastRow, last, lastPt);
  EXPECT_EQ(r.left, dock.left);
  EXPECT_EQ(r.right, dock.right);
  EXPECT_EQ(r.Height(), 30);
}

TEST_F(DockBarTest, InsertBarByPointOpensRowsAndPlaceholdersKeepARemovedBarsPlace) {
  auto bars = Rows(AFX_IDW_DOCKBAR_LEFT, {2});
  SECDockBar* l = Dock(AFX_IDW_DOCKBAR_LEFT);
  auto* extra = new SECControlBar;
  extra->m_bAutoDelete = TRUE;
  ASSERT_TRUE(extra->Create(frame, "Extra", WS_CHILD | CBRS_ALIGN_LEFT, 0, 1300));
  const CRect column = InDock(l, bars[0]);
  // Left of the first column: a new first row.
  EXPECT_EQ(l->InsertBarByPoint(extra, CRect(-30, 10, -10, 40), CPoint(column.left - 1, 20)), 1);
  const std::vector<void*> first = {nullptr, extra, nullptr, bars[0], bars[1], nullptr};
  EXPECT_EQ(std::vector<void*>(l->m_arrBars.GetData(), l->m_arrBars.GetData() + l->m_arrBars.GetSize()), first);
  l->m_arrBars.RemoveAt(1, 2);
  // Inside the column, above the second bar's centre: before it.
  const CRect second = InDock(l, bars[1]);
  EXPECT_EQ(l->InsertBarByPoint(extra, CRect(10, second.top + 2, 50, second.top + 40), CPoint(20, second.top + 5)),
            2);
  l->m_arrBars.RemoveAt(2);
  // Beyond the last row: a new last row.
  l->m_bRedrawAll = FALSE;
  EXPECT_EQ(l->InsertBarByPoint(extra, CRect(400, 10, 420, 40), CPoint(column.right + 300, 20)), 4);
  EXPECT_TRUE(l->m_bRedrawAll);
  EXPECT_EQ(l->m_arrBars[5], nullptr);
  l->m_arrBars.RemoveAt(4, 2);
  // Removed with the placeholder flag, a bar leaves its id in its place and the layout follows at idle time;
  // without it the row closes up, and with no visible bar left the frame's layout runs at once.
  frame->m_nIdleFlags = 0;
  EXPECT_TRUE(l->RemoveControlBar(bars[0], -1, 1));
  EXPECT_EQ(l->m_arrBars[1], (void*)(UINT_PTR)bars[0]->GetDlgCtrlID());
  EXPECT_TRUE(frame->m_nIdleFlags & CFrameWnd::idleLayout);
  bars[0]->ShowWindow(SW_HIDE);
  EXPECT_TRUE(l->RemoveControlBar(bars[1], -1, 0));
  EXPECT_EQ(l->m_arrBars.GetSize(), 3);
  EXPECT_EQ(Client(l).Width(), 0);
}

TEST_F(DockBarTest, SnapshotOfDockedRowsWithSplitters) {
  Rows(AFX_IDW_DOCKBAR_LEFT, {2, 1});
  Rows(AFX_IDW_DOCKBAR_TOP, {2});
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  platform::headless::PumpUntilIdle();
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  const SECSystemColors& c = SECGetSystemColors();
  for (auto& s : t->m_listSplitters) {
    if (!s->m_bRowSplitter) continue;
    const CRect& r = s->m_rect;
    EXPECT_EQ(platform::headless::GetWindowPixel(t->m_hWnd, CPoint(50, r.top)), c.m_clrBtnHilite);
    EXPECT_EQ(platform::headless::GetWindowPixel(t->m_hWnd, CPoint(50, r.top + 2)), c.m_clrBtnFace);
    EXPECT_EQ(platform::headless::GetWindowPixel(t->m_hWnd, CPoint(50, r.bottom - 2)), c.m_clrBtnShadow);
    EXPECT_EQ(platform::headless::GetWindowPixel(t->m_hWnd, CPoint(50, r.bottom - 1)), c.m_clrWindowFrame);
  }
  const CRect& e = t->m_listClientEdges[0]->m_rect;
  EXPECT_EQ(platform::headless::GetWindowPixel(t->m_hWnd, CPoint(50, e.top)), c.m_clrBtnShadow);
  EXPECT_EQ(platform::headless::GetWindowPixel(t->m_hWnd, CPoint(50, e.top + 1)), c.m_clrBtnHilite);
  ASSERT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("frames-docked-rows-splitters.png")));
}

// A window whose timer, ticking inside a running modal loop once the queued input is handled, takes a snapshot when
// the loop has drawn what it should show and then ends the loop with Escape.
class SnapshotTaker : public CWnd {
public:
  std::string path;
  bool taken = false;
  std::function<bool()> ready;
  int ticks = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == 1) {
      if (ready() || ++ticks > 500) {
        KillTimer(1);
        taken = ready() && platform::headless::SnapshotScreen(path);
        platform::headless::KeyDown(VK_ESCAPE);
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(DockBarTest, SnapshotOfASplitterDragsFeedback) {
  Rows(AFX_IDW_DOCKBAR_TOP, {3});
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  SnapshotTaker taker;
  ASSERT_TRUE(taker.CreateEx(0, nullptr, "taker", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  taker.path = SnapshotPath("frames-splitter-drag-feedback.png");
  SECDockBar::Splitter* s = nullptr;
  for (auto& sp : t->m_listSplitters)
    if (!sp->m_bRowSplitter) s = sp.get();
  ASSERT_NE(s, nullptr);
  CPoint from = s->m_rect.CenterPoint();
  t->ClientToScreen(&from);
  taker.ready = [&] { return s->m_bFeedbackShown && s->m_rectFeedback.left < from.x - 100 - 20; };
  platform::headless::MoveMouse(from);
  platform::headless::MouseDown(from);
  platform::headless::MoveMouse(from + CSize(-120, 0));
  taker.SetTimer(1, 1, nullptr);
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(taker.taken);
  EXPECT_EQ(::GetCapture(), nullptr);
  taker.DestroyWindow();
}

TEST_F(DockBarTest, SystemCharactersGoToTheFrameAsTheKeyboardMenu) {
  struct MenuFrame : CFrameWnd {
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_SYSCOMMAND) {
        commands.emplace_back(wParam, lParam);
        return 0;
      }
      return CFrameWnd::WindowProc(message, wParam, lParam);
    }
  };
  auto* menuFrame = new MenuFrame;
  ASSERT_TRUE(menuFrame->Create(nullptr, "Menu", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  auto* dock = new SECDockBar;
  dock->m_bAutoDelete = TRUE;
  ASSERT_TRUE(dock->Create(menuFrame, WS_VISIBLE | WS_CHILD | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP));
  dock->SendMessage(WM_SYSCHAR, 'f', 0);
  platform::headless::PumpUntilIdle();
  ASSERT_EQ(menuFrame->commands.size(), 1u);
  EXPECT_EQ(menuFrame->commands[0].first, (WPARAM)SC_KEYMENU);
  EXPECT_EQ(menuFrame->commands[0].second, (LPARAM)'f');
  menuFrame->DestroyWindow();
}

TEST_F(DockBarTest, DockControlBarAtPutsTheBarAtItsRowAndPlace) {
  auto top = Rows(AFX_IDW_DOCKBAR_TOP, {1, 1});
  auto left = Rows(AFX_IDW_DOCKBAR_LEFT, {1});
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  SECControlBar* moved = left[0];
  moved->SetBarStyle(moved->GetBarStyle() & ~CBRS_BORDER_ANY);
  auto Entries = [&] {
    return std::vector<void*>(t->m_arrBars.GetData(), t->m_arrBars.GetData() + t->m_arrBars.GetSize());
  };
  // Place 1 of row 0: after the first row's bar.
  t->DockControlBarAt(moved, 1, 0);
  EXPECT_EQ(Entries(), (std::vector<void*>{nullptr, top[0], moved, nullptr, top[1], nullptr}));
  EXPECT_EQ(moved->m_pDockBar, t);
  EXPECT_EQ(::GetParent(moved->m_hWnd), t->m_hWnd);
  EXPECT_EQ(Dock(AFX_IDW_DOCKBAR_LEFT)->GetDockedCount(), 0) << "gone from its previous dock bar";
  EXPECT_EQ(moved->GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_FLOATING),
            (DWORD)(CBRS_ALIGN_TOP | CBRS_BORDER_ANY));
  EXPECT_EQ(t->m_pLastDraggedBar, moved);
  EXPECT_TRUE(frame->m_nIdleFlags & CFrameWnd::idleLayout);
  // Place 0 of row 1: before the second row's bar; a row past the last opens a new last row.
  t->DockControlBarAt(moved, 0, 1);
  EXPECT_EQ(Entries(), (std::vector<void*>{nullptr, top[0], nullptr, moved, top[1], nullptr}));
  t->DockControlBarAt(moved, 0, 7);
  EXPECT_EQ(Entries(), (std::vector<void*>{nullptr, top[0], nullptr, top[1], nullptr, moved, nullptr}));
  // Without a placement, a bar already here stays where it is.
  t->DockControlBarEx(moved, nullptr);
  EXPECT_EQ(t->FindBar(moved), 5);
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_TRUE(moved->IsWindowVisible()) << "shown again by the layout";
}

TEST_F(DockBarTest, TheContextMenuListsTheFramesBarsOnlyWhenSwitchedOn) {
  using platform::headless::ModalLog;
  using platform::headless::ResetModalScript;
  using platform::headless::ScriptModalAnswer;
  auto bars = Rows(AFX_IDW_DOCKBAR_TOP, {2});
  bars[0]->SetWindowText("Output");
  bars[1]->SetWindowText("");  // bars without a title are left out
  auto* tools = new CToolBar;
  tools->m_bAutoDelete = TRUE;
  ASSERT_TRUE(tools->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 1400));
  tools->SetWindowText("Standard");
  tools->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(tools, AFX_IDW_DOCKBAR_BOTTOM);
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  ResetModalScript();
  // Off by default: the right click takes the default path.
  ASSERT_FALSE(SECDockBar::m_bContextMenuEnabled);
  t->SendMessage(WM_CONTEXTMENU, (WPARAM)t->m_hWnd, MAKELPARAM(100, 100));
  EXPECT_TRUE(ModalLog().empty());
  // On: the bars, checked when visible, tool bars after a separator; the choice hides a visible bar.
  SECDockBar::m_bContextMenuEnabled = TRUE;
  ScriptModalAnswer("PopupMenu", SECDockBar::kFirstBarCommand);
  t->SendMessage(WM_CONTEXTMENU, (WPARAM)t->m_hWnd, MAKELPARAM(100, 100));
  SECDockBar::m_bContextMenuEnabled = FALSE;
  auto log = ModalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].items, (std::vector<std::string>{"Output", "-", "Standard"}));
  EXPECT_EQ(log[0].flags & TPM_RIGHTBUTTON, (UINT)TPM_RIGHTBUTTON);
  EXPECT_FALSE(bars[0]->IsWindowVisible());
  EXPECT_TRUE(t->m_mapCommandBars.empty());
  ResetModalScript();
}

TEST_F(DockBarTest, BarsMoveBetweenRowsAndIntoNewFirstAndLastRows) {
  auto bars = Rows(AFX_IDW_DOCKBAR_TOP, {2, 1});
  SECDockBar* t = Dock(AFX_IDW_DOCKBAR_TOP);
  auto Entries = [&] {
    return std::vector<void*>(t->m_arrBars.GetData(), t->m_arrBars.GetData() + t->m_arrBars.GetSize());
  };
  const struct {
    int bar, delta;
    std::vector<int> layout;  // bar indexes, -1 a row break
  } cases[] = {
      {0, 1, {-1, 1, -1, 2, 0, -1}},        // down one row: to the end of the next
      {0, -1, {-1, 1, 0, -1, 2, -1}},       // up again
      {2, 5, {-1, 1, 0, -1, 2, -1}},        // past the last row: alone in a new last row (it already was)
      {1, -3, {-1, 1, -1, 0, -1, 2, -1}},   // before the first row: a new first row
  };
  for (const auto& c : cases) {
    t->MoveBarInRows(bars[c.bar], c.delta);
    std::vector<void*> expected;
    for (int i : c.layout) expected.push_back(i < 0 ? nullptr : bars[i]);
    EXPECT_EQ(Entries(), expected) << c.bar << " by " << c.delta;
  }
}

}  // namespace
