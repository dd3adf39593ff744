#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "grid/features/fill/excel_like_fill_imp.h"
#include "grid/features/selection/tests/selection_fixture.h"
#include "grid/model/style/brush_pen.h"
#include "grid/model/style/style.h"

namespace {

// A grid that records how the fill drag ends the editing.
class CFillGrid : public CSelectionGrid {
public:
  BOOL EndEditing(BOOL bStore, UINT flags, BOOL bHint) override {
    endEditing.push_back({bStore, flags, bHint});
    return CSelectionGrid::EndEditing(bStore, flags, bHint);
  }
  std::vector<std::tuple<BOOL, UINT, BOOL>> endEditing;
};

// The selection fixture's grid without frozen panes, the fill handle on, and nothing drawn for the selection, so
// that only values and the drag frame change pixels.
class Fill : public SelectionFixture {
protected:
  std::unique_ptr<CSelectionGrid> MakeGrid() override { return std::make_unique<CFillGrid>(); }
  void SetUp() override {
    SelectionFixture::SetUp();
    ASSERT_NE(grid->m_pExcelLikeFillImp, nullptr);
    grid->FreezeRows(0);
    grid->FreezeCols(0);
    grid->SetTopRow(1);
    grid->SetLeftCol(1);
    grid->m_bFillHandle = TRUE;
    param->m_bInvertSelection = FALSE;
    Repaint();
  }
  CFillGrid* Grid() { return static_cast<CFillGrid*>(grid.get()); }
  // Column 2 from row 1 on holds the values; everything else of it is cleared, and the block is selected.
  void Prepare(std::vector<const char*> values, const CGXRange& block) {
    grid->SetStyleRange(CGXRange(1, 2, 10, 2), nullptr, gxExclude, gxStoreCell, nullptr, kUpdateNone);
    grid->ClearRange(CGXRange(1, 2, 10, 2), TRUE);
    ROWCOL row = 1;
    for (const char* v : values) grid->SetValueRange(CGXRange(row++, 2), v);
    grid->SetSelection(nullptr);
    grid->SelectRange(block, TRUE, TRUE);
    param->EmptyUndoList();
    Pump();
  }
  // The fill handle at the block's bottom-right cell.
  CPoint Handle(const CGXRange& r) {
    const CRect c = Cell(r.bottom, r.right);
    return CPoint(c.right - 2, c.bottom - 2);
  }
  CPoint Lower(ROWCOL r, ROWCOL c) { return CPoint(Cell(r, c).CenterPoint().x, Cell(r, c).bottom - 3); }
  CPoint Upper(ROWCOL r, ROWCOL c) { return CPoint(Cell(r, c).CenterPoint().x, Cell(r, c).top + 3); }
  std::vector<std::string> Column2(ROWCOL to = 6) {
    std::vector<std::string> v;
    for (ROWCOL r = 1; r <= to; r++) v.push_back((const char*)grid->GetStoredValueText(r, 2));
    return v;
  }
  COLORREF Interior(ROWCOL r, ROWCOL c) {
    CGXStyle style;
    grid->ComposeStyleRowCol(r, c, &style);
    return style.GetInterior().GetColor();
  }
};

TEST(FillDirection, TheNearerSideWinsAroundTheBlock) {
  const RECT block{100, 100, 200, 200};
  struct Case {
    CPoint p;
    GXFillDirection d;
  } cases[] = {
      {{150, 150}, gxFillInside}, {{150, 260}, gxFillDown}, {{150, 40}, gxFillUp},     {{260, 150}, gxFillRight},
      {{40, 150}, gxFillLeft},    {{210, 300}, gxFillDown}, {{300, 210}, gxFillRight}, {{40, 230}, gxFillLeft},
      {{260, 90}, gxFillRight},   {{210, 40}, gxFillUp},
      // Beside the left edge the distance counts from that edge: a little left and far above is upwards.
      {{95, 50}, gxFillUp},       {{50, 95}, gxFillLeft},   {{95, 290}, gxFillDown},
  };
  for (const Case& c : cases) EXPECT_EQ(GxFillDirection(block, c.p), c.d) << c.p.x << "," << c.p.y;
}

TEST_F(Fill, ValuesRepeatShrinkAndFillUpwardsAsOneUndoStep) {
  param->m_nExcelLikeFillFlags = 1;
  using V = std::vector<std::string>;
  struct Case {
    std::vector<const char*> values;
    CGXRange source;
    CPoint to;
    V after;
    CGXRange selected;
  } cases[] = {
      {{"a", "b"}, CGXRange(1, 2, 2, 2), Lower(6, 2), {"a", "b", "a", "b", "a", "b"}, CGXRange(1, 2, 6, 2)},
      {{"a", "b", "c", "d"}, CGXRange(1, 2, 4, 2), Lower(2, 2), {"a", "b", "", "", "", ""}, CGXRange(1, 2, 2, 2)},
      {{"", "", "", "", "e", "f"}, CGXRange(5, 2, 6, 2), Upper(3, 2), {"", "", "e", "f", "e", "f"},
       CGXRange(3, 2, 6, 2)},
      // Above the block and a little left of it, farther above than left: upwards, not leftwards.
      {{"", "", "", "", "e", "f"}, CGXRange(5, 2, 6, 2), CPoint(Cell(3, 2).left - 3, Cell(3, 2).top + 3),
       {"", "", "e", "f", "e", "f"}, CGXRange(3, 2, 6, 2)},
  };
  for (const Case& c : cases) {
    Prepare(c.values, c.source);
    const V before = Column2();
    Drag(Handle(c.source), c.to);
    EXPECT_EQ(Column2(), c.after);
    EXPECT_EQ(Ranges(), std::vector<CGXRange>{c.selected});
    EXPECT_EQ(grid->m_wGridModeFlags & 0x0200, 0);
    // One Undo (the Edit menu's Ctrl+Z) takes the whole fill back.
    EXPECT_EQ(param->GetUndoList().GetCount(), 1);
    EXPECT_TRUE(grid->Undo());
    EXPECT_EQ(Column2(), before);
  }
}

TEST_F(Fill, StylesOptionCopiesAndClearsWholeStyles) {
  param->m_nExcelLikeFillFlags = 3;  // the styles bit wins
  Prepare({"a", "b"}, CGXRange(1, 2, 2, 2));
  grid->SetStyleRange(CGXRange(1, 2), &CGXStyle().SetInterior(CGXBrush().SetColor(RGB(255, 0, 0))));
  grid->SetStyleRange(CGXRange(2, 2), &CGXStyle().SetInterior(CGXBrush().SetColor(RGB(0, 0, 255))));
  Drag(Handle(CGXRange(1, 2, 2, 2)), Lower(4, 2));
  EXPECT_EQ(Column2(4), (std::vector<std::string>{"a", "b", "a", "b"}));
  EXPECT_EQ(Interior(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(Interior(4, 2), RGB(0, 0, 255));
  // Shrinking back to row 1 removes the whole styles of rows 2-4.
  Drag(Handle(CGXRange(1, 2, 4, 2)), Lower(1, 2));
  EXPECT_EQ(Column2(4), (std::vector<std::string>{"a", "", "", ""}));
  EXPECT_EQ(Interior(1, 2), RGB(255, 0, 0));
  EXPECT_EQ(Interior(3, 2), RGB(255, 255, 255));
}

TEST_F(Fill, WithoutAnOptionOnlyTheSelectionChanges) {
  Prepare({"a", "b"}, CGXRange(1, 2, 2, 2));
  Drag(Handle(CGXRange(1, 2, 2, 2)), Lower(5, 2));
  EXPECT_EQ(Column2(), (std::vector<std::string>{"a", "b", "", "", "", ""}));
  EXPECT_EQ(Ranges(), std::vector<CGXRange>{CGXRange(1, 2, 5, 2)});
  EXPECT_TRUE(param->GetUndoList().IsEmpty());
}

TEST_F(Fill, WholeRowsShowNoFillDrag) {
  param->m_nExcelLikeFillFlags = 1;
  Prepare({"", "a", "b"}, Rows(2, 3));
  Down(Handle(CGXRange(3, 2, 3, 2)));
  EXPECT_EQ(grid->m_wGridModeFlags & 0x0200, 0);
  MoveTo(Lower(6, 2));
  Up(Lower(6, 2));
  EXPECT_EQ(Column2(), (std::vector<std::string>{"", "a", "b", "", "", ""}));
}

TEST_F(Fill, TheDottedFrameLeavesNothingBehindAndTheEditIsStored) {
  param->m_nExcelLikeFillFlags = 1;
  Prepare({"a", "b"}, CGXRange(1, 2, 2, 2));
  Repaint();
  const CRect client = Client();
  const std::vector<COLORREF> before = Pixels(client);
  Down(Handle(CGXRange(1, 2, 2, 2)));
  // The press ends the editing storing the value, with the ordinary update flags.
  ASSERT_FALSE(Grid()->endEditing.empty());
  EXPECT_EQ(Grid()->endEditing.back(), std::make_tuple(BOOL(TRUE), UINT(1), BOOL(TRUE)));
  MoveTo(Lower(5, 2));
  MoveTo(Lower(6, 2));
  // The frame stands around rows 1-6 of column 2: its left edge differs from the picture before.
  const CRect target = CRect(grid->CalcRectFromRange(1, 2, 6, 2));
  int changed = 0;
  for (int y = target.top + 2; y < target.bottom - 2; y++) {
    const size_t i = size_t(y - client.top) * client.Width() + (target.left + 1 - client.left);
    changed += Pixel(target.left + 1, y) != before[i];
  }
  EXPECT_GT(changed, 0);
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("features-fill-drag"), true));
  Up(Lower(6, 2));
  // Outside the filled cells the picture is what it was.
  const CRect filled = CRect(grid->CalcRectFromRange(3, 2, 6, 2));
  const std::vector<COLORREF> after = Pixels(client);
  int differing = 0;
  for (int y = client.top; y < client.bottom; y++)
    for (int x = client.left; x < client.right; x++) {
      if (filled.PtInRect(CPoint(x, y))) continue;
      const size_t i = size_t(y - client.top) * client.Width() + (x - client.left);
      differing += after[i] != before[i];
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(Column2(), (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
}

TEST_F(Fill, InstallingTwiceKeepsOneObjectAndInstallsTheFrameEachTime) {
  CGXAbstractGridExcelLikeFillImp* fill = grid->m_pExcelLikeFillImp;
  grid->m_pExcelLikeFrameImp = nullptr;  // still owned by the core
  grid->InstallGridExcelLikeFillImp();
  EXPECT_EQ(grid->m_pExcelLikeFillImp, fill);
  EXPECT_NE(grid->m_pExcelLikeFrameImp, nullptr);
}

}  // namespace
