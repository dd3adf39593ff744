#include <gtest/gtest.h>

#include "grid/features/selection/tests/selection_fixture.h"
#include "platform/framework/core/window_dc.h"

namespace {

class SelectionFrame : public SelectionFixture {
protected:
  void SetUp() override {
    SelectionFixture::SetUp();
    ASSERT_NE(grid->m_pExcelLikeFrameImp, nullptr);
    param->SetSelectionFrame(TRUE);
    param->m_bInvertSelection = FALSE;  // only the frame changes pixels
    Repaint();
  }
  void Unfreeze() {
    grid->FreezeRows(0);
    grid->FreezeCols(0);
    grid->SetTopRow(1);
    grid->SetLeftCol(1);
    Repaint();
  }
  // Within the box, a pixel differs from the reference exactly where an odd number of the rectangles cover it.
  void ExpectInverted(const CRect& box, const std::vector<COLORREF>& before, const std::vector<RECT>& rects) {
    const std::vector<COLORREF> after = Pixels(box);
    for (int y = box.top; y < box.bottom; y++)
      for (int x = box.left; x < box.right; x++) {
        int n = 0;
        for (const RECT& r : rects) n += x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        const size_t i = size_t(y - box.top) * box.Width() + (x - box.left);
        ASSERT_EQ(after[i], n % 2 ? before[i] ^ 0xFFFFFF : before[i]) << x << "," << y;
      }
  }
};

// The rectangles the frame inverts around cells L, T, R, B (right and bottom exclusive) with all four edges shown: a
// one-pixel line above and left of the cells, a two-pixel band below and right of them (one pixel with grid lines,
// the whole frame then one pixel up and left), the outline of L+2, T+2 .. R-1, B-1 inside, and the handle at its
// corner: 0 bottom-right, two crossed 3 x 5 bars and a dot; 2 bottom-left and 7 top-right, three overlapping blocks
// and a dot. A pixel inverted an even number of times keeps its colour.
std::vector<RECT> FrameRects(int L, int T, int R, int B, int handle, bool gridLines) {
  if (gridLines) L--, T--, R--, B--;
  std::vector<RECT> v = {
      {L - 1, T - 1, R + 2, T},  // outer top
      {L + 2, T + 2, R - 2, T + 3},  // inner top
      {L - 1, T, L, B + 2},  // outer left
      {L + 2, T + 3, L + 3, B - 2},  // inner left
      {L + 2, B - 2, R - 2, B - 1},  // inner bottom
      {R - 2, T + 2, R - 1, B - 1},  // inner right
  };
  if (gridLines) {
    v.push_back({L, B + 1, R + 1, B + 2});
    v.push_back({R + 1, T, R + 2, B + 2});
  } else {
    v.push_back({L, B, R, B + 2});
    v.push_back({R, T, R + 2, B + 2});
  }
  if (handle == 0)
    v.insert(v.end(), {{R - 1, B - 2, R + 2, B + 3}, {R - 2, B - 1, R + 3, B + 2}, {R + 2, B + 2, R + 3, B + 3}});
  if (handle == 2)
    v.insert(v.end(), {{L + 2, B - 1, L + 7, B + 2}, {L + 3, B - 3, L + 7, B - 2}, {L + 1, B - 2, L + 6, B + 3},
                       {L + 1, B + 2, L + 2, B + 3}});
  if (handle == 7)
    v.insert(v.end(), {{R - 1, T + 2, R + 2, T + 7}, {R - 3, T + 3, R - 2, T + 7}, {R - 2, T + 1, R + 3, T + 6},
                       {R + 2, T + 1, R + 3, T + 2}});
  return v;
}

TEST_F(SelectionFrame, FramesAndHandlesOfBlocksColumnsAndRows) {
  Unfreeze();
  for (BOOL gridLines : {FALSE, TRUE}) {
    param->m_bGridLinesRightBottom = gridLines;
    struct Case {
      CGXRange range;
      int handle;
      const char* snapshot;
    } cases[] = {
        {CGXRange(3, 3, 5, 5), 0, "features-frame-block"},
        {Cols(3, 4), 7, "features-frame-whole-columns"},
        {Rows(3, 4), 2, nullptr},
    };
    for (const Case& c : cases) {
      param->GetRangeList()->DeleteAll();
      grid->m_rgFrame = CGXRange();
      Repaint();
      const CRect first = Cell(c.range.IsCols() ? 1 : c.range.top, c.range.IsRows() ? 1 : c.range.left);
      const CRect last = Cell(c.range.IsCols() ? 8 : c.range.bottom, c.range.IsRows() ? 6 : c.range.right);
      // Whole columns and rows run past the window: look at their top (left) part only.
      CRect box(first.left - 4, first.top - 4, last.right + 5, last.bottom + 5);
      const std::vector<COLORREF> before = Pixels(box);
      grid->SelectRange(c.range);
      const int B = c.range.IsCols() ? 100000 : last.bottom, R = c.range.IsRows() ? 100000 : last.right;
      ExpectInverted(box, before, FrameRects(first.left, first.top, R, B, c.handle, gridLines));
      if (c.snapshot && !gridLines) {
        EXPECT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath(c.snapshot), true));
      }
      // A repaint draws the same frame.
      const std::vector<COLORREF> drawn = Pixels(box);
      Repaint();
      EXPECT_EQ(Pixels(box), drawn);
    }
  }
}

TEST_F(SelectionFrame, AFrameAcrossTheFrozenColumnHasNoLineAtThePaneBoundary) {
  const CRect box(0, 0, 200, 150);
  const std::vector<COLORREF> before = Pixels(box);
  grid->SelectRange(CGXRange(3, 1, 5, 3));
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("features-frame-frozen"), true));
  const std::vector<COLORREF> after = Pixels(box);
  auto inverted = [&](int x, int y) {
    const size_t i = size_t(y) * box.Width() + x;
    return after[i] == (before[i] ^ 0xFFFFFF);
  };
  const int boundary = Cell(3, 2).left, left = Cell(3, 1).left, right = Cell(3, 3).right;
  const int top = Cell(3, 1).top, middle = Cell(4, 1).CenterPoint().y;
  ASSERT_EQ(boundary, kRowHeader + kCol);
  for (int x = boundary - 4; x < boundary + 4; x++) EXPECT_FALSE(inverted(x, middle)) << x;
  // The outer lines run on across the boundary; the sides stand where the range ends.
  for (int x = left - 1; x < right + 2; x++) EXPECT_TRUE(inverted(x, top - 1)) << x;
  EXPECT_TRUE(inverted(left - 1, middle));
  EXPECT_TRUE(inverted(right, middle));
  EXPECT_TRUE(inverted(right + 1, middle));
  // Scrolled to the right, only the frozen piece shows, still without a line at the boundary.
  grid->SetLeftCol(5);
  Repaint();
  for (int x = boundary - 10; x < boundary - 2; x++) EXPECT_EQ(Pixel(x, middle), RGB(255, 255, 255)) << x;
}

TEST_F(SelectionFrame, ScrollingRedrawsTheFrameWhole) {
  const CRect box = Client();
  grid->SelectRange(CGXRange(3, 1, 5, 4));
  for (int direction : {4, 3, 2, 1}) {
    ASSERT_TRUE(grid->DoScroll(direction, 1)) << direction;
    Pump();
    const std::vector<COLORREF> scrolled = Pixels(box);
    Repaint();
    EXPECT_EQ(Pixels(box), scrolled) << direction;
  }
}

TEST_F(SelectionFrame, HiddenThenShownItFramesTheLastRange) {
  const CRect box(0, 0, 250, 200);
  const std::vector<COLORREF> plain = Pixels(box);
  grid->SelectRange(CGXRange(3, 3, 4, 4));
  const std::vector<COLORREF> framed = Pixels(box);
  EXPECT_NE(framed, plain);
  grid->HideSelectionFrame(TRUE);
  EXPECT_EQ(Pixels(box), plain);
  Repaint();
  EXPECT_EQ(Pixels(box), plain);
  // The selection changes while the frame is hidden; shown again the frame is around its last range.
  param->GetRangeList()->DeleteAll();
  param->GetRangeList()->AddTail(new CGXRange(6, 2, 7, 3));
  grid->HideSelectionFrame(FALSE);
  auto plainAt = [&](int x, int y) { return plain[size_t(y) * box.Width() + x]; };
  const CRect now = Cell(6, 2), old = Cell(3, 3);
  EXPECT_EQ(Pixel(now.left + 5, now.top - 1), plainAt(now.left + 5, now.top - 1) ^ 0xFFFFFF);
  EXPECT_EQ(Pixel(old.left + 5, old.top - 1), plainAt(old.left + 5, old.top - 1));
  const std::vector<COLORREF> shown = Pixels(box);
  Repaint();
  EXPECT_EQ(Pixels(box), shown);
}

TEST_F(SelectionFrame, PaintingTwiceLeavesTheWindowAsItWas) {
  const CRect box(0, 0, 250, 200);
  const std::vector<COLORREF> plain = Pixels(box);
  {
    CClientDC dc(grid.get());
    grid->PaintSelectionFrame(&dc, CGXRange(2, 2, 5, 4), 0);
  }
  EXPECT_NE(Pixels(box), plain);
  {
    CClientDC dc(grid.get());
    grid->PaintSelectionFrame(&dc, CGXRange(2, 2, 5, 4), 0);
  }
  EXPECT_EQ(Pixels(box), plain);
}

TEST_F(SelectionFrame, NothingIsDrawnWhileNoWindowHasTheFocus) {
  const CRect box(0, 0, 250, 200);
  const std::vector<COLORREF> plain = Pixels(box);
  ::SetFocus(nullptr);
  grid->SelectRange(CGXRange(2, 2, 5, 4));
  EXPECT_EQ(Pixels(box), plain);
  Repaint();
  EXPECT_EQ(Pixels(box), plain);
  grid->SetFocus();
  Repaint();
  EXPECT_NE(Pixels(box), plain);
}

TEST_F(SelectionFrame, InsertingARowLeavesNoFramePixelsBehind) {
  const CRect box = Client();
  grid->SelectRange(CGXRange(4, 3, 5, 4));
  ASSERT_TRUE(grid->InsertRows(2, 1, nullptr, nullptr, nullptr, 0, kUpdateNow));
  Pump();
  EXPECT_EQ(Ranges(), std::vector<CGXRange>{CGXRange(5, 3, 6, 4)});
  EXPECT_EQ(grid->m_rgFrame, CGXRange(5, 3, 6, 4));
  const std::vector<COLORREF> after = Pixels(box);
  Repaint();
  EXPECT_EQ(Pixels(box), after);
  EXPECT_FALSE(grid->m_bFrameHidden);
}

}  // namespace
