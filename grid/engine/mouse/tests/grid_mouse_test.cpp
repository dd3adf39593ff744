/*
 * Drives the grid with simulated mouse, scroll and focus input and checks what reaches its
 * overridable operations. A recording grid notes each call and in most cases passes it on, so the
 * tests can compare both the calls and their effect on the current cell, the capture and the top
 * row. A second fixture puts a grid in a frame window and examines the update region of its paints
 * after a resize.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "grid/engine/tests/navigation_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/window/input.h"

namespace {

// Records what the mouse handlers pass on: the left and right cell operations and the current-cell moves.
class CMouseGrid : public CNavGrid {
public:
  // The hit cell is the one the button went down on; row and col are the cell the mouse is over at
  // the time of the call.
  struct Hit {
    char button;
    ROWCOL hitRow, hitCol, row, col;
    WORD state;
  };
  BOOL OnLButtonHitRowCol(ROWCOL hr, ROWCOL hc, ROWCOL r, ROWCOL c, CPoint p, UINT f, WORD s) override {
    hits.push_back({'L', hr, hc, r, c, s});
    // The call is recorded before a refusal, so a refused press still shows up in hits. Refusing
    // skips the base class altogether.
    return refuseLeft ? FALSE : CNavGrid::OnLButtonHitRowCol(hr, hc, r, c, p, f, s);
  }
  BOOL OnRButtonHitRowCol(ROWCOL hr, ROWCOL hc, ROWCOL r, ROWCOL c, CPoint p, UINT f, WORD s) override {
    hits.push_back({'R', hr, hc, r, c, s});
    return CNavGrid::OnRButtonHitRowCol(hr, hc, r, c, p, f, s);
  }
  BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags) override {
    // Recorded before the base class decides, so the list holds requested moves, whether or not
    // they succeed.
    moves.push_back({nRow, nCol, flags});
    return CNavGrid::SetCurrentCell(nRow, nCol, flags);
  }
  BOOL OnLButtonDblClkRowCol(ROWCOL nRow, ROWCOL nCol, UINT, CPoint) override {
    doubleClicks.push_back({nRow, nCol});
    // Stops here without the base class, so a double click has no further effect from this
    // operation.
    return TRUE;
  }
  BOOL OnGridActivate(BOOL bActivate) override {
    activations.push_back(bActivate);
    return CNavGrid::OnGridActivate(bActivate);
  }
  std::vector<Hit> hits;
  std::vector<std::tuple<ROWCOL, ROWCOL, UINT>> moves;
  std::vector<std::pair<ROWCOL, ROWCOL>> doubleClicks;
  std::vector<BOOL> activations;
  BOOL refuseLeft = FALSE;
};

class GridMouse : public NavigationFixtureT<CMouseGrid> {
protected:
  // The middle of a cell in client coordinates.
  CPoint At(ROWCOL r, ROWCOL c) {
    const CRect rc(grid.CalcRectFromRowCol(r, c));
    return rc.CenterPoint();
  }
  CPoint Screen(CPoint client) {
    grid.ClientToScreen(&client);
    return client;
  }
  // Button 0 is the left one and 1 the right one. The cursor is moved first, and pumping
  // afterwards lets the grid handle the input before the test looks at the result.
  void Down(CPoint client, int button = 0) {
    platform::headless::MoveMouse(grid.m_hWnd, client);
    platform::headless::MouseDown(Screen(client), button);
    Pump();
  }
  void Move(CPoint client) {
    platform::headless::MoveMouse(grid.m_hWnd, client);
    Pump();
  }
  void Up(CPoint client, int button = 0) {
    platform::headless::MouseUp(Screen(client), button);
    Pump();
  }
  bool Captured() { return ::GetCapture() == grid.m_hWnd; }
};

TEST_F(GridMouse, StateWordsForPressTrackAndRelease) {
  Down(At(2, 2));
  EXPECT_TRUE(Captured());
  Move(At(2, 2) + CPoint(3, 2));
  Move(At(2, 3));
  Move(At(3, 3));
  Up(At(3, 3));
  EXPECT_FALSE(Captured());
  EXPECT_EQ(grid.m_nMouseFlags, 0);
  // The state is a set of bits: 0x01 is in each left-button state here, 0x04 marks the press, 0x08
  // a move and 0x10 the release. 0x40 says the mouse is over the pressed cell, and 0x20 that the
  // last tracked cell was still that one. So 0x45 is 0x40 + 0x04 + 0x01, and 0x29 is 0x20 + 0x08 +
  // 0x01.
  struct Expected {
    ROWCOL row, col;
    WORD state;
  } expected[] = {
      {2, 2, 0x45},  // down over the pressed cell
      {2, 2, 0x49},  // a move over it
      {2, 3, 0x29},  // away, the last tracked cell still the pressed one
      {3, 3, 0x09},  // away and the last tracked cell elsewhere
      {3, 3, 0x11},  // up away from it
  };
  // Has to stop the test on a mismatch, since the loop indexes expected by the number of hits.
  ASSERT_EQ(grid.hits.size(), std::size(expected));
  for (size_t i = 0; i < grid.hits.size(); i++) {
    EXPECT_EQ(grid.hits[i].hitRow, 2u) << i;
    EXPECT_EQ(grid.hits[i].hitCol, 2u) << i;
    EXPECT_EQ(grid.hits[i].row, expected[i].row) << i;
    EXPECT_EQ(grid.hits[i].col, expected[i].col) << i;
    EXPECT_EQ(grid.hits[i].state, expected[i].state) << i;
  }
  // The press made the cell current; the moves did not.
  ASSERT_EQ(grid.moves.size(), 1u);
  EXPECT_EQ(grid.moves[0], std::make_tuple(ROWCOL(2), ROWCOL(2), UINT(4)));
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(2), ROWCOL(2)));

  // Released over the pressed cell: 0x40 with the up.
  grid.hits.clear();
  Down(At(4, 1));
  Up(At(4, 1));
  ASSERT_EQ(grid.hits.size(), 2u);
  EXPECT_EQ(grid.hits[1].state, 0x51);
}

TEST_F(GridMouse, ASecondButtonCancelsTheTrackingAndIsIgnored) {
  grid.SetFocus();
  Pump();
  Down(At(2, 2));
  ASSERT_TRUE(Captured());
  // Taken after the first press, so the comparison counts only what the second button causes.
  const int cancels = grid.cancelModes;
  Down(At(3, 3), 1);
  EXPECT_EQ(grid.cancelModes, cancels + 1);
  EXPECT_FALSE(Captured());
  EXPECT_EQ(grid.m_nMouseFlags, 0);
  // The right press must not reach the right cell operation, although it was the one that ended
  // the tracking.
  for (const auto& h : grid.hits) EXPECT_EQ(h.button, 'L');
  // The left release that follows reaches no cell operation.
  const size_t hits = grid.hits.size();
  Up(At(2, 2));
  Up(At(3, 3), 1);
  EXPECT_EQ(grid.hits.size(), hits);
}

TEST_F(GridMouse, AReleaseOutsideTheWindowReportsTheNearestCell) {
  Down(At(2, 2));
  // Far outside the client area, where no cell lies under the mouse.
  Up(CPoint(1000, 1000));
  ASSERT_FALSE(grid.hits.empty());
  const auto& up = grid.hits.back();
  EXPECT_EQ(up.state & 0x10, 0x10);
  // The bottom-right cell the client area shows (4 columns of 50 after 30, rows of 20 after 20 in 170).
  EXPECT_EQ(up.row, 8u);
  EXPECT_EQ(up.col, 4u);
}

TEST_F(GridMouse, CtrlPressKeepsTheSelectionAndTheCornerCellIsReported) {
  platform::headless::KeyDown(VK_CONTROL);
  Down(At(3, 2));
  Up(At(3, 2));
  platform::headless::KeyUp(VK_CONTROL);
  ASSERT_FALSE(grid.moves.empty());
  // Ctrl adds 0x80 in both places: the move flags go from 4 to 0x84 and the press state from 0x45
  // to 0xC5.
  EXPECT_EQ(std::get<2>(grid.moves[0]), 0x84u);
  EXPECT_EQ(grid.hits[0].state, 0xC5);

  // Cell (0, 0): the left cell operation gets it with the down state.
  grid.hits.clear();
  Down(CPoint(5, 5));
  Up(CPoint(5, 5));
  ASSERT_FALSE(grid.hits.empty());
  EXPECT_EQ(grid.hits[0].row, 0u);
  EXPECT_EQ(grid.hits[0].col, 0u);
  EXPECT_EQ(grid.hits[0].state, 0x45);
}

TEST_F(GridMouse, ARefusedPressCancelsTheTrackingAndCancelModeEndsIt) {
  grid.SetFocus();
  Pump();
  grid.refuseLeft = TRUE;
  const int cancels = grid.cancelModes;
  Down(At(2, 2));
  // Refusing the press has to undo the capture through the cancel operation, exactly once.
  EXPECT_EQ(grid.cancelModes, cancels + 1);
  EXPECT_FALSE(Captured());
  Up(At(2, 2));

  grid.refuseLeft = FALSE;
  Down(At(2, 3));
  ASSERT_TRUE(Captured());
  // Sent from outside during a normal press, this must leave the same state as a refusal: no
  // capture, no flags and a release that reaches no cell.
  grid.SendMessage(WM_CANCELMODE);
  EXPECT_FALSE(Captured());
  EXPECT_EQ(grid.m_nMouseFlags, 0);
  const size_t hits = grid.hits.size();
  Up(At(2, 3));
  EXPECT_EQ(grid.hits.size(), hits);
}

TEST_F(GridMouse, DoubleClickMakesTheCellCurrentAndReachesTheHook) {
  platform::headless::DoubleClick(grid.m_hWnd, At(3, 2));
  Pump();
  ASSERT_EQ(grid.doubleClicks.size(), 1u);
  EXPECT_EQ(grid.doubleClicks[0], std::make_pair(ROWCOL(3), ROWCOL(2)));
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(3), ROWCOL(2)));
  bool withTen = false;
  // A double click may request more than one move, so it is enough that one of them carries the
  // flags 10.
  for (const auto& m : grid.moves) withTen |= std::get<2>(m) == 10;
  EXPECT_TRUE(withTen);
}

TEST_F(GridMouse, ScrollBarArrowsThumbAndEndsMapThroughTheScrollUnit) {
  grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(grid.GetTopRow(), 2u);
  grid.SendMessage(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(grid.GetTopRow(), 1u);
  grid.SendMessage(WM_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(grid.GetLeftCol(), 2u);
  grid.SendMessage(WM_VSCROLL, SB_BOTTOM);
  // The handler asks for count - top rows, but how far the grid really goes is left open here, so
  // only a move away from row 1 is required.
  EXPECT_GT(grid.GetTopRow(), 1u);
  grid.SendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(grid.GetTopRow(), 1u);
  // Paging moves by the rows wholly shown (7 of 20 pixels in 150).
  grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
  // Seven rows of 20 fit into 150, and the last of them becomes the top one: 1 + 6 = 7.
  EXPECT_EQ(grid.GetTopRow(), 7u);

  // 100000 rows: the bar counts in units of several rows; a thumb position maps back through the unit.
  SetRows(100000, 8);
  // The scroll unit depends on the row count, so the bars are updated before the unit is read.
  grid.UpdateScrollbars();
  const ROWCOL unit = grid.GetScrollUnit(SB_VERT);
  ASSERT_GT(unit, 1u);
  grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 250));
  // Without frozen rows the first scrolling row is 1, so position 1 means row 1 and each further
  // position adds one unit. A unit of 4 would give 249 * 4 + 1 = 997.
  EXPECT_EQ(grid.GetTopRow(), (250 - 1) * unit + 1);
  grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1));
  EXPECT_EQ(grid.GetTopRow(), 1u);
}

TEST_F(GridMouse, FocusActivatesOnceAndNotWhileTheGridTakesItItself) {
  CWnd other;
  // A sibling of the grid and not its child, so focus moving between the two counts as leaving and
  // entering the grid.
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(300, 0, 350, 50), &parent, 7));
  other.SetFocus();
  // Forgets the activations caused by the setup, so the counts below start at zero.
  grid.activations.clear();
  grid.SetFocus();
  ASSERT_EQ(grid.activations.size(), 1u);
  EXPECT_TRUE(grid.activations[0]);
  EXPECT_EQ(grid.m_pFocusWnd, &other);
  other.SetFocus();
  ASSERT_EQ(grid.activations.size(), 2u);
  EXPECT_FALSE(grid.activations[1]);
  EXPECT_TRUE(grid.m_bKilledFocus);
  // With this flag up both focus handlers return before OnGridActivate, so a full round of gaining
  // and losing the focus leaves the count at 2.
  grid.m_bSettingFocus = TRUE;
  grid.SetFocus();
  other.SetFocus();
  grid.m_bSettingFocus = FALSE;
  EXPECT_EQ(grid.activations.size(), 2u);
  other.DestroyWindow();
}

TEST_F(GridMouse, AClickMovesTheCurrentCellSnapshot) {
  grid.SetValueRange(CGXRange(2, 1, 6, 4), "7");
  // Starts the current cell away from the clicked one, so the picture shows that it moved.
  grid.StoreCurrentCell(2, 2);
  Pump();
  platform::headless::Click(grid.m_hWnd, At(5, 3));
  Pump();
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(5), ROWCOL(3)));
  ASSERT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("mouse_click_current_cell"), true));
}

}  // namespace

namespace {

// Keeps the update region of each paint.
class CSizeGrid : public CGXGridWnd {
public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The region must be fetched before the base class paints, because painting validates it and
    // leaves it empty. GetUpdateRgn also needs an existing region to fill, hence the empty
    // rectangle.
    if (message == WM_PAINT) {
      updates.push_back(std::make_unique<CRgn>());
      updates.back()->CreateRectRgn(0, 0, 0, 0);
      GetUpdateRgn(updates.back().get());
    }
    return CGXGridWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::unique_ptr<CRgn>> updates;
};

// The parent is a real frame window because the size handler asks the grid's parent frame whether
// it is maximised.
class GridSize : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Grid frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 450)));
    grid = std::make_unique<CSizeGrid>();
    grid->AttachParam(nullptr);
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 300, 200), frame, 100));
    grid->Initialize();
    grid->GetParam()->GetData()->StoreRowCount(40);
    grid->GetParam()->GetData()->StoreColCount(20);
    platform::headless::PumpUntilIdle();
    // A size while shown, for the grid to remember.
    Resize(310, 210);
  }
  void TearDown() override {
    grid->DestroyWindow();
    frame->DestroyWindow();
    GridWindowFixture::TearDown();
  }
  // Resizes the grid in place and answers the region its next paint had.
  CRgn* Resize(int cx, int cy) {
    // Clearing first makes the front entry the first paint after this resize. It also destroys the
    // earlier regions, so a pointer from one call is invalid after the next.
    grid->updates.clear();
    // SWP_NOMOVE keeps the top left corner in place, without which the grid would repaint
    // completely.
    grid->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
    platform::headless::PumpUntilIdle();
    return grid->updates.empty() ? nullptr : grid->updates.front().get();
  }
  CFrameWnd* frame = nullptr;
  std::unique_ptr<CSizeGrid> grid;
};

TEST_F(GridSize, GrowingInPlaceRepaintsOnlyTheUncoveredStripsAndAMaximisedFrameEverything) {
  CRect before;
  grid->GetClientRect(&before);
  CRgn* update = Resize(360, 260);
  ASSERT_NE(update, nullptr);
  CRect after;
  grid->GetClientRect(&after);
  // Two pixels inside the new right and bottom edges lie in the strips that the growth uncovered,
  // while the middle of the old area must stay out of the update.
  EXPECT_TRUE(update->PtInRegion(after.right - 2, 10));
  EXPECT_TRUE(update->PtInRegion(10, after.bottom - 2));
  EXPECT_FALSE(update->PtInRegion(before.CenterPoint().x, before.CenterPoint().y));
  EXPECT_FALSE(update->PtInRegion(20, 20));

  frame->ShowWindow(SW_MAXIMIZE);
  platform::headless::PumpUntilIdle();
  // The grid compares the frame's state with the one stored at its last size. They now differ, so
  // the same kind of growth repaints everything, including the points that were left out before.
  update = Resize(380, 280);
  ASSERT_NE(update, nullptr);
  EXPECT_TRUE(update->PtInRegion(before.CenterPoint().x, before.CenterPoint().y));
  EXPECT_TRUE(update->PtInRegion(20, 20));
}

}  // namespace
