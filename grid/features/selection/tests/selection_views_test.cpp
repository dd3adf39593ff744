#include <gtest/gtest.h>

#include "grid/engine/view/tests/grid_view_fixture.h"
#include "grid/model/base/range_list.h"

namespace {

// Two panes of one document share its selection: what one turns over on screen the other turns over too.
class SelectionViews : public GridViewFixture {
protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    Open(40, 10, CRect(0, 0, 640, 480));
    ASSERT_TRUE(frame->m_wndSplitter.SplitRow(200));
    a = Pane(0, 0), b = Pane(1, 0);
    ASSERT_TRUE(a && b);
    doc->m_pParam->SetSelectionFrame(TRUE);
    b->SetFocus();
    platform::headless::PumpUntilIdle();
  }
  COLORREF Pixel(CWnd* wnd, CPoint p) { return platform::headless::GetWindowPixel(wnd->m_hWnd, p); }
  CTestGridView* a = nullptr;
  CTestGridView* b = nullptr;
};

TEST_F(SelectionViews, HidingTheFrameAndInvertingTheSelectionReachTheOtherPane) {
  doc->m_pParam->GetRangeList()->AddTail(new CGXRange(2, 2, 3, 3));
  a->Invalidate(), b->Invalidate();
  platform::headless::PumpUntilIdle();
  const CPoint inside = CRect(b->CalcRectFromRowCol(2, 2)).CenterPoint();
  const COLORREF selected = Pixel(b, inside);
  a->InvertAllSelectedCells(TRUE);
  EXPECT_NE(Pixel(b, inside), selected);
  a->InvertAllSelectedCells(TRUE);
  EXPECT_EQ(Pixel(b, inside), selected);

  a->HideSelectionFrame(TRUE, TRUE);
  EXPECT_TRUE(a->m_bFrameHidden);
  EXPECT_TRUE(b->m_bFrameHidden);
  a->HideSelectionFrame(FALSE, TRUE);
  EXPECT_FALSE(b->m_bFrameHidden);
  // Shown again, the other pane frames the last range.
  EXPECT_EQ(b->m_rgFrame, CGXRange(2, 2, 3, 3));

  // Rows inserted in one pane: the other frames the range where it went, as its repaint draws it.
  ASSERT_TRUE(a->InsertRows(1, 2));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(b->m_rgFrame, CGXRange(4, 2, 5, 3));
  CRect client;
  b->GetClientRect(&client);
  std::vector<COLORREF> before;
  for (int y = 0; y < client.bottom; y += 3)
    for (int x = 0; x < client.right; x += 3) before.push_back(Pixel(b, CPoint(x, y)));
  b->Invalidate();
  platform::headless::PumpUntilIdle();
  size_t i = 0;
  for (int y = 0; y < client.bottom; y += 3)
    for (int x = 0; x < client.right; x += 3) ASSERT_EQ(Pixel(b, CPoint(x, y)), before[i++]) << x << "," << y;
}

}  // namespace
