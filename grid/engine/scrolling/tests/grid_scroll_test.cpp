#include <gtest/gtest.h>

#include <functional>

#include "grid/engine/tests/navigation_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "platform/window/message_queue.h"
#include "platform/window/scroll_bar.h"

namespace {

class Scroll : public NavigationFixture {
protected:
  // Each row in its own colour with its number, so that a shifted picture shows where its rows went.
  void PaintRowsApart() {
    for (ROWCOL r = 1; r <= grid.GetRowCount(); r++) {
      CGXStyle s;
      s.SetInterior(CGXBrush().SetColor(RGB(10 * r, 120, 250 - 10 * r)));
      CString number;
      number.Format("%u", r);
      s.SetValue(number);
      grid.SetStyleRange(CGXRange(r, 1, r, grid.GetColCount()), &s);
    }
    grid.FreeObjectCache();
    grid.Invalidate();
    Pump();
  }
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> v;
    CRect rc;
    grid.GetClientRect(&rc);
    for (int y = 0; y < rc.bottom; y++)
      for (int x = 0; x < rc.right; x++) v.push_back(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(x, y)));
    return v;
  }
  // The picture after scrolling equals a full repaint of the same position.
  void ExpectPictureAsRepainted() {
    const std::vector<COLORREF> shifted = Pixels();
    grid.Invalidate();
    Pump();
    EXPECT_TRUE(shifted == Pixels());
  }
  CRect Area() { return CRect(0, kHeader, kRowHeader + 4 * kCol, kHeader + 150); }
};

TEST_F(Scroll, UpToTheFirstRowShiftsByTheRowsPassedThenStops) {
  PaintRowsApart();
  grid.SetTopRow(3, kUpdateNone, FALSE);
  grid.Invalidate();
  Pump();
  grid.paintBoxes.clear();
  EXPECT_TRUE(grid.DoScroll(1, 5));
  EXPECT_EQ(grid.GetTopRow(), 1u);
  // Rows 1 and 2 came in at the top: only their strip was painted.
  ASSERT_EQ(grid.paintBoxes.size(), 1u);
  EXPECT_EQ(CRect(grid.paintBoxes[0]), CRect(0, kHeader, Area().right, kHeader + 2 * kRow));
  ExpectPictureAsRepainted();
  EXPECT_FALSE(grid.DoScroll(1, 5));
  EXPECT_EQ(grid.GetTopRow(), 1u);
}

TEST_F(Scroll, UpPassesAHiddenRowWithoutCountingIt) {
  grid.hiddenRows = {5};
  PaintRowsApart();
  grid.SetTopRow(7, kUpdateNone, FALSE);
  grid.Invalidate();
  Pump();
  grid.paintBoxes.clear();
  EXPECT_TRUE(grid.DoScroll(1, 1));
  EXPECT_EQ(grid.GetTopRow(), 5u);
  ASSERT_EQ(grid.paintBoxes.size(), 1u);
  EXPECT_EQ(CRect(grid.paintBoxes[0]).Height(), kRow);  // the height of row 6 only
  ExpectPictureAsRepainted();
}

TEST_F(Scroll, DownStopsAtTheHighestUsefulTopRow) {
  // 20 rows of 20 pixels in 150: rows 20 to 14 take 140 pixels, row 13 would make 160.
  EXPECT_TRUE(grid.DoScroll(3, 100));
  EXPECT_EQ(grid.GetTopRow(), 14u);
  EXPECT_FALSE(grid.DoScroll(3, 1));
  EXPECT_EQ(grid.GetTopRow(), 14u);
  // The extent hook heard the row count before each scroll down.
  ASSERT_FALSE(grid.extentCalls.empty());
  EXPECT_EQ(grid.extentCalls.back(), std::make_pair(ROWCOL(20), ROWCOL(0)));
}

TEST_F(Scroll, OneRowDownInvalidatesOnlyTheUncoveredStrip) {
  PaintRowsApart();
  grid.paintBoxes.clear();
  EXPECT_TRUE(grid.DoScroll(3, 1));
  EXPECT_EQ(grid.GetTopRow(), 2u);
  // The area ends inside row 8 (150 = 7 x 20 + 10): the rows shifted are 2-7, the rest is repainted.
  ASSERT_EQ(grid.paintBoxes.size(), 1u);
  const CRect box(grid.paintBoxes[0]);
  EXPECT_EQ(box.top, kHeader + 7 * kRow - kRow);
  EXPECT_EQ(box.bottom, kHeader + 150);
  ExpectPictureAsRepainted();

  // A scroll by the visible height or more repaints the whole scrolling area.
  grid.paintBoxes.clear();
  EXPECT_TRUE(grid.DoScroll(3, 8));
  ASSERT_EQ(grid.paintBoxes.size(), 1u);
  EXPECT_EQ(CRect(grid.paintBoxes[0]), Area());
  ExpectPictureAsRepainted();
}

TEST_F(Scroll, ColumnsScrollLikeRows) {
  PaintRowsApart();
  grid.paintBoxes.clear();
  // 8 columns of 50 in 200 pixels: columns 5 to 8 fill them, so 5 is the highest left column.
  EXPECT_TRUE(grid.DoScroll(4, 1));
  EXPECT_EQ(grid.GetLeftCol(), 2u);
  ExpectPictureAsRepainted();
  EXPECT_TRUE(grid.DoScroll(4, 10));
  EXPECT_EQ(grid.GetLeftCol(), 5u);
  EXPECT_TRUE(grid.DoScroll(2, 2));
  EXPECT_EQ(grid.GetLeftCol(), 3u);
  ExpectPictureAsRepainted();
}

// The grid's fault: scrolling down over hidden rows never loops and never passes the grid's end.
TEST_F(Scroll, DownOverHiddenRowsNeitherLoopsNorPassesTheEnd) {
  struct Case {
    std::set<ROWCOL> hidden;
    ROWCOL top, count, expected;
  } cases[] = {
      // Rows 2-4 hidden right below the new top row: they are passed to show a change.
      {{2, 3, 4}, 2, 1, 6},
      // Everything after row 5 hidden: all rows fit, nothing scrolls.
      {[] {
         std::set<ROWCOL> s;
         for (ROWCOL r = 6; r <= 20; r++) s.insert(r);
         return s;
       }(),
       1, 1, 1},
      // Hidden rows at the end: the highest top row counts them as taking no room.
      {{15, 16, 17, 18, 19, 20}, 1, 1000, 8},
      {{15, 16, 17, 18, 19, 20}, 7, 1, 8},
  };
  for (const Case& c : cases) {
    grid.hiddenRows = c.hidden;
    grid.SetTopRow(c.top, kUpdateNone, FALSE);
    grid.DoScroll(3, c.count);
    EXPECT_EQ(grid.GetTopRow(), c.expected) << c.top << "+" << c.count;
    EXPECT_LE(grid.GetTopRow(), grid.GetRowCount());
    EXPECT_FALSE(grid.DoScroll(3, 0xFFFFFFF0u) && grid.GetTopRow() > 20);
  }
}

TEST_F(Scroll, HooksCanRefuseAndAreToldAfterwards) {
  struct CHookGrid : CNavGrid {
    BOOL ConfirmTopRowChange(ROWCOL nRow) override {
      asked.push_back(nRow);
      return allow;
    }
    void AfterTopRowChange() override { after++; }
    std::vector<ROWCOL> asked;
    BOOL allow = FALSE;
    int after = 0;
  };
  // A grid of its own: the hooks are virtual operations of the grid.
  grid.DestroyWindow();
  CHookGrid hooked;
  CGXGridParam* p = new CGXGridParam;
  hooked.AttachParam(p, TRUE);
  ASSERT_TRUE(hooked.Create(WS_VISIBLE, CRect(0, 0, 250, 200), &parent, 101));
  hooked.Initialize();
  p->GetData()->StoreRowCount(50);
  p->GetData()->StoreColCount(3);
  EXPECT_FALSE(hooked.DoScroll(3, 2));
  EXPECT_EQ(hooked.GetTopRow(), 1u);
  EXPECT_EQ(hooked.asked, std::vector<ROWCOL>{3});
  EXPECT_EQ(hooked.after, 0);
  hooked.allow = TRUE;
  EXPECT_TRUE(hooked.DoScroll(3, 2));
  EXPECT_EQ(hooked.GetTopRow(), 3u);
  EXPECT_EQ(hooked.after, 1);
  hooked.DestroyWindow();
}

TEST_F(Scroll, SetTopRowClampsToTheCountAndTheFrozenRows) {
  struct Case {
    ROWCOL rows, frozen, row;
    UINT flags;
    ROWCOL expected;
  } cases[] = {
      {0, 0, 0, kUpdateNone, 1},    // an empty grid keeps row 1
      {20, 0, 0, kUpdateNone, 1},   // 0 becomes 1
      {20, 2, 1, kUpdateNone, 3},   // inside the frozen rows: the first row after them
      {20, 0, 25, kUpdateNone, 20}, // stored: cut to the count
      {20, 0, 25, kUpdateNow, 14},  // scrolled: no further than the highest useful top row
      {20, 0, 5, kUpdateScroll, 5},
  };
  for (const Case& c : cases) {
    SetRows(c.rows, 8);
    param->m_nFrozenRows = c.frozen;
    grid.SetTopRow(1, kUpdateNone, FALSE);
    grid.SetTopRow(c.row, c.flags, FALSE);
    EXPECT_EQ(grid.GetTopRow(), c.expected) << c.rows << "/" << c.frozen << "/" << c.row << "/" << c.flags;
  }
}

TEST_F(Scroll, CellInViewScrollsAsLittleAsNeeded) {
  EXPECT_FALSE(grid.ScrollCellInView(3, 2));  // already shown
  // Row 12 comes to the bottom: rows 6 to 12 fill 140 of the 150 pixels.
  EXPECT_TRUE(grid.ScrollCellInView(12, 2));
  EXPECT_EQ(grid.GetTopRow(), 6u);
  EXPECT_LE(CRect(grid.CalcRectFromRowCol(12, 2)).bottom, kHeader + 150);
  EXPECT_TRUE(grid.ScrollCellInView(2, 2));
  EXPECT_EQ(grid.GetTopRow(), 2u);
  // A column beyond the right edge comes in at the right; a frozen row never scrolls the rows.
  param->m_nFrozenRows = 1;
  grid.SetTopRow(5, kUpdateNone, FALSE);
  EXPECT_TRUE(grid.ScrollCellInView(1, 7));
  EXPECT_EQ(grid.GetTopRow(), 5u);
  EXPECT_GT(grid.GetLeftCol(), 1u);
  EXPECT_LE(CRect(grid.CalcRectFromRowCol(1, 7)).right, kRowHeader + 4 * kCol);
  // The editing word skips one scroll.
  grid.SetNoScrollOnEdit(1);
  EXPECT_FALSE(grid.ScrollCellInView(20, 2));
  EXPECT_FALSE(grid.GetNoScrollOnEdit());
}

TEST_F(Scroll, ScrollBarsFollowTheirModes) {
  auto info = [&](int bar) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(grid.m_hWnd, bar, &si);
    return si;
  };
  auto shown = [&](DWORD bit) { return (grid.GetStyle() & bit) != 0; };

  grid.SetScrollBarMode(1, 1, FALSE);
  grid.SetTopRow(4, kUpdateNone, FALSE);
  grid.UpdateScrollbars();
  EXPECT_TRUE(shown(WS_VSCROLL));
  SCROLLINFO si = info(1);
  EXPECT_EQ(si.nMin, 1);
  // With the bar shown the client area is narrower, but the highest top row is computed as without it.
  EXPECT_EQ(si.nMax, 14);
  EXPECT_EQ(si.nPos, 4);
  EXPECT_EQ(si.nPage, 0u);

  // Proportional thumb: the range covers every row and the page is what does not fit.
  grid.SetScrollBarMode(1, 1 | 8, FALSE);
  grid.UpdateScrollbars();
  si = info(1);
  EXPECT_EQ(si.nMax, 20);
  EXPECT_EQ(si.nPage, 7u);
  // A top row past the highest useful one scrolls back.
  grid.SetTopRow(18, kUpdateNone, FALSE);
  grid.UpdateScrollbars();
  EXPECT_EQ(grid.GetTopRow(), 14u);

  // When needed only: a grid whose rows all fit hides the bar and repaints the strip it leaves.
  grid.SetScrollBarMode(1, 2, FALSE);
  grid.UpdateScrollbars();
  EXPECT_TRUE(shown(WS_VSCROLL));
  SetRows(5, 8);
  grid.SetTopRow(1, kUpdateNone, FALSE);
  grid.paintBoxes.clear();
  grid.m_nClientWidth = grid.m_nClientHeight = 99;
  grid.UpdateScrollbars(FALSE, FALSE);
  EXPECT_FALSE(shown(WS_VSCROLL));
  EXPECT_EQ(grid.m_nClientWidth, 0);  // the next resize repaints everything
  CRect client;
  grid.GetClientRect(&client);
  bool strip = false;
  for (const RECT& r : grid.paintBoxes)
    strip |= CRect(r).left <= client.right - 2 * ::GetSystemMetrics(SM_CXVSCROLL) && CRect(r).right == client.right;
  EXPECT_TRUE(strip);

  // Range only: set and read back, whether the bar shows or not.
  SetRows(40, 8);
  grid.SetScrollBarMode(1, 4, FALSE);
  grid.SetTopRow(6, kUpdateNone, FALSE);
  grid.UpdateScrollbars();
  si = info(1);
  EXPECT_EQ(si.nMin, 1);
  EXPECT_EQ(si.nMax, 34);
  EXPECT_EQ(si.nPos, 6);

  // Never: a shown bar goes; counts unchanged skip the update.
  grid.SetScrollBarMode(0, 1, TRUE);
  EXPECT_TRUE(shown(WS_HSCROLL));
  grid.SetScrollBarMode(0, 0, TRUE);
  EXPECT_FALSE(shown(WS_HSCROLL));
  grid.SetScrollBarMode(1, 1, FALSE);
  SetRows(20, 8);
  grid.UpdateScrollbars();
  grid.m_bScrollRangeSet = FALSE;
  grid.UpdateScrollbars(TRUE, TRUE);
  EXPECT_FALSE(grid.m_bScrollRangeSet);

  // Locked: nothing until the lock goes, then at once.
  SetRows(30, 8);
  EXPECT_EQ(grid.LockScrollbarUpdate(TRUE), 0u);
  grid.UpdateScrollbars();
  EXPECT_EQ(info(1).nMax, 14);
  EXPECT_EQ(grid.LockScrollbarUpdate(FALSE), 1u);
  EXPECT_EQ(info(1).nMax, 24);
}

// A redraw after a zoom by Ctrl+wheel or after the frozen rows changed leaves the bars as a fresh update sets them.
TEST_F(Scroll, BarsAfterAWheelZoomOrNewFrozenRowsAreAsAFreshUpdateSetsThem) {
  struct Bars {
    bool vShown, hShown;
    int vMin, vMax, hMin, hMax;
    bool operator==(const Bars&) const = default;
  };
  auto bars = [&] {
    Bars b{(grid.GetStyle() & WS_VSCROLL) != 0, (grid.GetStyle() & WS_HSCROLL) != 0, 0, 0, 0, 0};
    ::GetScrollRange(grid.m_hWnd, SB_VERT, &b.vMin, &b.vMax);
    ::GetScrollRange(grid.m_hWnd, SB_HORZ, &b.hMin, &b.hMax);
    return b;
  };
  auto wheel = [&](int notches, short delta) {
    for (int i = 0; i < notches; i++)
      grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)delta), MAKELPARAM(50, 50));
    Pump();
  };
  grid.InstallMouseWheelPlugin();
  grid.SetScrollBarMode(1, 2, FALSE);
  grid.SetScrollBarMode(0, 2, FALSE);
  struct Case {
    const char* name;
    ROWCOL rows;
    int zoom;
    std::function<void()> change;
    int expectedZoom;
    bool rowsFit;
    int firstPosition;
  } cases[] = {
      // Six rows and three columns fit at 100 % and no longer at 200 %.
      {"100 -> 200 %", 6, 100, [&] { wheel(10, -120); }, 200, false, 1},
      {"200 -> 50 %", 6, 200, [&] { wheel(15, 120); }, 50, true, 1},
      {"freeze 5 rows", 30, 100, [&] { grid.SetFrozenRowsEx(5); }, 100, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetFrozenRowsEx(0);
    SetRows(c.rows, 3);
    grid.SetZoomAndRedraw(c.zoom);
    grid.UpdateScrollbars(TRUE, FALSE);
    Pump();
    c.change();
    EXPECT_EQ(grid.GetZoom(), c.expectedZoom);
    const Bars after = bars();
    EXPECT_EQ(after.vShown, !c.rowsFit);
    if (after.vShown) {
      EXPECT_EQ(after.vMin, c.firstPosition);
    }
    grid.UpdateScrollbars(TRUE, FALSE);
    EXPECT_TRUE(after == bars()) << after.vShown << " " << after.vMin << "-" << after.vMax << " / " << bars().vShown
                                 << " " << bars().vMin << "-" << bars().vMax;
  }
}

TEST_F(Scroll, ScrollUnitKeepsPositionsWithinSixteenBits) {
  SetRows(100000, 8);
  grid.SetScrollBarMode(1, 4, FALSE);
  // The first range shows the bar, and the window's size change that follows updates the bars from the counts:
  // the second range is the one read back.
  grid.SetScrollRange(1, 1, 100000, FALSE);
  grid.SetScrollRange(1, 1, 100000, FALSE);
  EXPECT_EQ(grid.GetScrollUnit(1), 4u);
  int lo = 0, hi = 0;
  ::GetScrollRange(grid.m_hWnd, 1, &lo, &hi);
  EXPECT_EQ(hi, 25000);
  grid.SetScrollPos(1, 400, TRUE);
  EXPECT_EQ(grid.SetScrollPos(1, 1000, TRUE), 400);
  EXPECT_EQ(::GetScrollPos(grid.m_hWnd, 1), 250);
  EXPECT_EQ(grid.GetScrollPos(1), 1000);
  grid.GetScrollRange(1, &lo, &hi);
  EXPECT_EQ(hi, 100000);
  // A bar in mode 0 is left alone.
  grid.SetScrollBarMode(0, 0, FALSE);
  EXPECT_EQ(grid.SetScrollPos(0, 10, TRUE), 0);
}

TEST_F(Scroll, EdgesOfTheFirstClientRowAndColumnAreTheAreas) {
  // Client index 0 once ran a sum over every index below it, 2^32 of them.
  EXPECT_EQ(grid.GetColLeft(0), 0);
  EXPECT_EQ(grid.GetRowTop(0), 0);
  EXPECT_EQ(grid.GetColLeft(2), kRowHeader + kCol);
  EXPECT_EQ(grid.GetRowTop(2), kHeader + kRow);
}

TEST_F(Scroll, AutoScrollPostsTheFirstTimerStepAtOnce) {
  MSG msg;
  while (::PeekMessage(&msg, grid.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  grid.StartAutoScroll(TRUE, 7, 9);
  EXPECT_EQ(grid.m_autoScroll.bActive, 1u);
  EXPECT_EQ(grid.m_autoScroll.nValue1, 7u);
  EXPECT_EQ(grid.m_autoScroll.nValue2, 9u);
  EXPECT_NE(grid.m_nAutoScrollTimer, 0u);
  EXPECT_EQ(::GetCapture(), grid.m_hWnd);
  ASSERT_TRUE(::PeekMessage(&msg, grid.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 992u);
  ::ReleaseCapture();
  grid.KillTimer(992);

  // Without a window no timer can start: the record stays inactive.
  CGXGridCore core;
  core.StartAutoScroll(FALSE, 1, 2);
  EXPECT_EQ(core.m_autoScroll.bActive, 0u);
}

}  // namespace
