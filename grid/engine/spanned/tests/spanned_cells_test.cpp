#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/spanned/draw_spanned_cells_imp.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0), kLine = RGB(255, 0, 0), kBlue = RGB(0, 0, 255),
                   kText = RGB(0, 128, 0);

class CSpanGrid : public CGXGridWnd {
public:
  using CGXGridCore::m_nTopRow;
};

class SpannedCells : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    grid = std::make_unique<CSpanGrid>();  // after the start-up, so the factory equips it
    grid->AttachParam(nullptr);
    param = grid->GetParam();
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 380, 280), &parent, 100));
    grid->Initialize();
    param->GetData()->StoreRowCount(30);
    param->GetData()->StoreColCount(8);
    grid->StoreDefaultColWidth(50);
    // Text cells (the fresh standard style names the edit cell, which this program draws with its default
    // control).
    CGXStyle* standard = nullptr;
    CGXStylesMap* map = param->GetStylesMap();
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetControlId(52513);
    CGXProperties* prop = param->GetProperties();
    while (prop->GetColorCount() < 5) prop->m_adwColors.Add(0);
    prop->m_adwColors[0] = prop->m_adwColors[1] = kLine;
    grid->SetStyleRange(CGXRange(2, 2), &CGXStyle()
                                            .SetInterior(CGXBrush().SetColor(kYellow))
                                            .SetValue("X")
                                            .SetTextColor(kText)
                                            .SetHorizontalAlignment(DT_CENTER)
                                            .SetVerticalAlignment(DT_VCENTER)
                                            .SetBorders(gxBorderRight, CGXPen(PS_SOLID, 2, kBlue)));
  }
  void TearDown() override {
    grid->DestroyWindow();
    GridWindowFixture::TearDown();
  }
  void Paint() { Repaint(*grid); }
  COLORREF Pixel(int x, int y) { return platform::headless::GetWindowPixel(grid->m_hWnd, CPoint(x, y)); }
  CRect Block(ROWCOL r1, ROWCOL c1, ROWCOL r2, ROWCOL c2) { return CRect(grid->CalcRectFromRange(r1, c1, r2, c2)); }
  // The box around the text's pixels inside r (empty when there is none): green over yellow, smoothed.
  CRect Ink(const CRect& r) {
    CRect box(r.right, r.bottom, r.left, r.top);
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++)
        if (const COLORREF p = Pixel(x, y); GetRValue(p) < 160 && GetBValue(p) < 100) {
          box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  std::unique_ptr<CSpanGrid> grid;
  CGXGridParam* param = nullptr;
};

TEST_F(SpannedCells, ACoveredBlockIsDrawnOnceAcrossItsCellsWithItsOuterLinesAndBorders) {
  ASSERT_NE(grid->m_pDrawSpannedCellsImp, nullptr);
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 4, 4));
  Paint();
  ASSERT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("covered_block"), true));
  const CRect block = Block(2, 2, 4, 4);
  // One background: no grid line inside the block, its own lines on the left and top.
  EXPECT_EQ(Pixel(block.left, block.top + 5), kLine);
  EXPECT_EQ(Pixel(block.left + 5, block.top), kLine);
  const CRect c33 = Block(3, 3, 3, 3);
  EXPECT_EQ(Pixel(c33.left, c33.top + 5), kYellow);
  EXPECT_EQ(Pixel(c33.left + 5, c33.top), kYellow);
  EXPECT_EQ(Pixel(block.right - 5, block.bottom - 3), kYellow);
  // The anchor's right border runs along the block's right edge.
  EXPECT_EQ(Pixel(block.right - 1, block.CenterPoint().y), kBlue);
  EXPECT_EQ(Pixel(block.right - 2, block.top + 3), kBlue);
  // The text once, in the middle of the whole block.
  const CRect ink = Ink(block);
  ASSERT_FALSE(ink.IsRectEmpty());
  EXPECT_NEAR(ink.CenterPoint().x, block.CenterPoint().x, 3);
  EXPECT_NEAR(ink.CenterPoint().y, block.CenterPoint().y, 3);
}

TEST_F(SpannedCells, ABlockAcrossTheFrozenEdgeDrawsInBothPanesAnchoredToTheWholeBlock) {
  param->m_nFrozenRows = 2;
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 5, 2));
  grid->m_nTopRow = 4;  // row 3 scrolled out of sight
  Paint();
  ASSERT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("covered_block_frozen_edge"), true));
  const CRect frozen = Block(2, 2, 2, 2), scrolled = Block(4, 2, 5, 2);
  EXPECT_EQ(Pixel(frozen.CenterPoint().x, frozen.top + 3), kYellow);
  EXPECT_EQ(Pixel(scrolled.CenterPoint().x, scrolled.bottom - 3), kYellow);
  // The text is centred in the whole block of four rows, around the edge of rows 3 and 4: the frozen row shows
  // none of it, the top of the scrolled pane its lower half.
  EXPECT_TRUE(Ink(frozen).IsRectEmpty());
  const CRect ink = Ink(scrolled);
  ASSERT_FALSE(ink.IsRectEmpty());
  EXPECT_LE(ink.top, scrolled.top + 2);
}

// A window paints through memory a few rows at a time, and a repaint of a strip starts where the strip does;
// whatever spans those edges comes out as one direct paint draws it: covered blocks (overlapping every row edge
// between them), a hatched column, a selection.
TEST_F(SpannedCells, StripsAndMemoryBandsOfATallWindowGiveTheWholeDirectPaintsPixels) {
  parent.MoveWindow(0, 0, 400, 800);
  grid->MoveWindow(0, 0, 380, 780);
  ASSERT_TRUE(grid->SetRowCountEx(60));
  for (ROWCOL r = 3; r + 2 <= 60; r += 2) {
    const ROWCOL c = (r - 3) / 2 % 2 ? 4 : 2;
    grid->SetStyleRange(CGXRange(r, c), &CGXStyle()
                                           .SetInterior(CGXBrush().SetColor(kYellow))
                                           .SetValue("X")
                                           .SetTextColor(kText)
                                           .SetHorizontalAlignment(DT_CENTER)
                                           .SetVerticalAlignment(DT_VCENTER));
    ASSERT_TRUE(grid->SetCoveredCellsRowCol(r, c, r + 2, c + 1));
  }
  grid->SetStyleRange(CGXRange().SetCols(6), &CGXStyle().SetInterior(CGXBrush(BS_HATCHED, kBlue, 2)));
  param->m_bInvertSelection = TRUE;
  param->GetRangeList()->AddTail(new CGXRange(10, 6, 40, 7));
  auto pixels = [&] {
    std::vector<COLORREF> v;
    for (int y = 0; y < 780; y++)
      for (int x = 0; x < 380; x++) v.push_back(Pixel(x, y));
    return v;
  };
  // The first pixel that differs from direct painting (-1, -1 for none).
  auto firstDifference = [&](const std::vector<COLORREF>& direct) {
    const auto now = pixels();
    for (size_t i = 0; i < now.size(); i++)
      if (now[i] != direct[i]) return CPoint(int(i % 380), int(i / 380));
    return CPoint(-1, -1);
  };
  Paint();
  const auto direct = pixels();
  // A strip that starts inside covered blocks draws no line across them.
  grid->InvalidateRect(CRect(0, 348, 380, 400));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(firstDifference(direct), CPoint(-1, -1));
  EXPECT_FALSE(grid->SetDoubleBufferedDrawing(TRUE));
  Paint();
  EXPECT_EQ(firstDifference(direct), CPoint(-1, -1));
  // A part that starts and ends inside rows.
  grid->InvalidateRect(CRect(7, 201, 333, 611));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(firstDifference(direct), CPoint(-1, -1));
}

// Scrolling moves the pixels of the blocks the frozen edge cuts: their lines on the first row or column they show, and
// the lines they had before, come out as a paint of the whole window draws them, scrolling forward and back.
TEST_F(SpannedCells, ScrollingPastTheFrozenEdgeLeavesTheBlocksItCutsAsAWholePaintDrawsThem) {
  param->m_nFrozenRows = param->m_nFrozenCols = 1;
  for (ROWCOL r = 2; r <= 20; r++) ASSERT_TRUE(grid->SetCoveredCellsRowCol(r, 2, r, 2 + r % 4));
  for (ROWCOL r = 2; r <= 20; r += 4) ASSERT_TRUE(grid->SetCoveredCellsRowCol(r, 7, r + 2, 7));
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(0, 2, 0, 5));
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(2, 1, 7, 1));
  auto pixels = [&] {
    std::vector<COLORREF> v;
    for (int y = 0; y < 280; y++)
      for (int x = 0; x < 380; x++) v.push_back(Pixel(x, y));
    return v;
  };
  Paint();
  // Direction and count of each scroll: right, right, back two, down, down, up.
  const std::pair<int, ROWCOL> scrolls[] = {{4, 1}, {4, 1}, {2, 2}, {3, 1}, {3, 2}, {1, 1}};
  for (const auto& [direction, count] : scrolls) {
    SCOPED_TRACE(testing::Message() << "direction " << direction << " by " << count);
    ASSERT_TRUE(grid->DoScroll(direction, count));
    platform::headless::PumpUntilIdle();
    const auto scrolled = pixels();
    Paint();
    const auto whole = pixels();
    size_t i = 0;
    while (i < whole.size() && scrolled[i] == whole[i]) i++;
    EXPECT_EQ(i, whole.size()) << "first difference at " << i % 380 << "," << i / 380;
  }
}

// Records the parts a re-evaluation is asked for.
class CRecordingMergeImp : public CGXAbstractGridMergeCellsImp {
public:
  void SetMergeCellsMode(CGXGridCore*, WORD, BOOL) override {}
  BOOL DelayMergeCells(CGXGridCore*, const CGXRange&, ROWCOL, ROWCOL) override { return FALSE; }
  BOOL EvalMergeCells(CGXGridCore*, ROWCOL r1, ROWCOL c1, ROWCOL r2, ROWCOL c2) override {
    parts.push_back(CGXRange(r1, c1, r2, c2));
    return parts.size() == 2;
  }
  CGXRange* GetMergedCellsRange(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&, int) override { return nullptr; }
  BOOL CanMergeCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&, int) override { return FALSE; }
  BOOL CanMergeCells(CGXGridCore*, const CGXStyle&, const CGXStyle&) override { return FALSE; }
  BOOL UpdateMergedCells(CGXGridCore*, int, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override { return FALSE; }
  void RedrawMergedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
  void ExpandRangeToMergedCells(CGXGridCore*, CGXRange&) override {}
  std::vector<CGXRange> parts;
};

TEST_F(SpannedCells, ReEvaluationGoesOverTheFourPanesOfTheWindow) {
  CRecordingMergeImp merge;
  grid->m_pMergeCellsImp = &merge;
  // Columns 2-6 (all 30 rows), frozen 1 x 2, scrolled to row 10 and column 4, shown to row 20 and column 7.
  EXPECT_TRUE(grid->PrepareSpannedCells(CGXRange().SetCols(2, 6), 1, 2, 10, 4, 20, 7));
  grid->m_pMergeCellsImp = nullptr;
  const CGXRange expected[] = {CGXRange(1, 2, 1, 2), CGXRange(1, 4, 1, 6), CGXRange(10, 2, 20, 2),
                               CGXRange(10, 4, 20, 6)};
  ASSERT_EQ(merge.parts.size(), 4u);
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(merge.parts[i].top, expected[i].top) << i;
    EXPECT_EQ(merge.parts[i].left, expected[i].left) << i;
    EXPECT_EQ(merge.parts[i].bottom, expected[i].bottom) << i;
    EXPECT_EQ(merge.parts[i].right, expected[i].right) << i;
  }
}

}  // namespace
