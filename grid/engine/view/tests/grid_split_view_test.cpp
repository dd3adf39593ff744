// Two panes of a splitter on one document: what one pane changes in the shared parameter object, the other shows
// as a fresh paint of it would, with its cached base styles those of the current styles map.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "grid/engine/tests/snapshot_path.h"
#include "grid/engine/view/tests/grid_view_fixture.h"
#include "grid/model/base/sort_info_array.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/styles_map.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"

namespace {

class CSplitView : public CTestGridView {
  DECLARE_DYNCREATE(CSplitView)
public:
  std::array<const CGXStyle*, 3> CachedBaseStyles() const {
    return {m_pStyleStandard, m_pStyleColHeader, m_pStyleRowHeader};
  }
};
IMPLEMENT_DYNCREATE(CSplitView, CTestGridView)

// What a pane's scroll bars show: range, page and position of each, and whether it is shown.
struct Bars {
  SCROLLINFO v{}, h{};
  bool vShown = false, hShown = false;
  bool operator==(const Bars& o) const {
    auto same = [](const SCROLLINFO& a, const SCROLLINFO& b) {
      return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
    };
    return same(v, o.v) && same(h, o.h) && vShown == o.vShown && hShown == o.hShown;
  }
};

class GridSplitView : public GridViewFixture {
protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    Open(40, 8, CRect(0, 0, 520, 420), RUNTIME_CLASS(CSplitView));
    ASSERT_TRUE(frame->m_wndSplitter.SplitRow(200));
    a = dynamic_cast<CSplitView*>(Pane(0, 0));
    b = dynamic_cast<CSplitView*>(Pane(1, 0));
    ASSERT_TRUE(a && b);
    // Texts apart per row, so that a sort moves them; a long one that floats over its empty neighbours.
    for (ROWCOL r = 1; r <= 12; r++) a->SetValueRange(CGXRange(r, 1), ("r" + std::to_string(100 + r)).c_str());
    CGXStyle floating;
    floating.SetValue("a text long enough to float over two cells").SetFloatCell(TRUE);
    a->SetStyleRange(CGXRange(5, 3), &floating);
    a->SetFloatCellsMode(1);
    a->SetColWidth(1, 8, 60);
    platform::headless::PumpUntilIdle();
  }
  std::vector<COLORREF> Pixels(CWnd* pWnd) {
    std::vector<COLORREF> v;
    CRect rc;
    pWnd->GetClientRect(&rc);
    for (int y = 0; y < rc.bottom; y++)
      for (int x = 0; x < rc.right; x++) v.push_back(platform::headless::GetWindowPixel(pWnd->m_hWnd, CPoint(x, y)));
    return v;
  }
  // The pixels that differ from a fresh paint of the pane.
  size_t StalePixels(CSplitView* pView) {
    platform::headless::PumpUntilIdle();
    const std::vector<COLORREF> shown = Pixels(pView);
    pView->Invalidate();
    pView->UpdateWindow();
    const std::vector<COLORREF> fresh = Pixels(pView);
    if (shown.size() != fresh.size()) return std::max(shown.size(), fresh.size());
    size_t n = 0;
    for (size_t i = 0; i < shown.size(); i++) n += shown[i] != fresh[i];
    return n;
  }
  std::array<const CGXStyle*, 3> MapBaseStyles() {
    CGXStylesMap* map = doc->m_pParam->GetStylesMap();
    CGXStyle* s[3] = {};
    map->LookupStyle(map->m_wStyleStandard, s[0]);
    map->LookupStyle(map->m_wStyleColHeader, s[1]);
    map->LookupStyle(map->m_wStyleRowHeader, s[2]);
    return {s[0], s[1], s[2]};
  }
  // The bars the pane uses: those the splitter lends it, else its own.
  static Bars BarsOf(CSplitView* pView) {
    Bars bars;
    auto read = [&](int nBar, DWORD bit, SCROLLINFO& info, bool& shown) {
      info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
      if (CScrollBar* lent = pView->GetScrollBarCtrl(nBar)) {
        ::GetScrollInfo(lent->m_hWnd, SB_CTL, &info);
        shown = lent->IsWindowVisible() != FALSE;
      } else {
        ::GetScrollInfo(pView->m_hWnd, nBar, &info);
        shown = (pView->GetStyle() & bit) != 0;
      }
    };
    read(SB_VERT, WS_VSCROLL, bars.v, bars.vShown);
    read(SB_HORZ, WS_HSCROLL, bars.h, bars.hShown);
    return bars;
  }
  // A styles map like the current one whose standard style has another interior.
  CGXStylesMap RecolouredMap(COLORREF colour) {
    CGXStylesMap map(*doc->m_pParam->GetStylesMap());
    CGXStyle* standard = nullptr;
    map.LookupStyle(map.m_wStyleStandard, standard);
    standard->SetInteriorColor(colour);
    return map;
  }
  CSplitView* a = nullptr;
  CSplitView* b = nullptr;
};

TEST_F(GridSplitView, TheOtherPaneShowsEveryChangeAsAFreshPaintWould) {
  struct Case {
    std::string name;
    std::function<void()> setUp;  // brought into both panes before the change
    std::function<void()> change;
  } cases[] = {
      {"styles map", nullptr, [this] { a->ChangeStylesMap(RecolouredMap(RGB(255, 255, 0))); }},
      {"undo of a styles map",
       [this] { a->ChangeStylesMap(RecolouredMap(RGB(0, 255, 255))); },
       [this] { a->Undo(); }},
      {"standard style",
       nullptr,
       [this] {
         CGXStyle style;
         style.SetInteriorColor(RGB(255, 200, 200));
         a->ChangeStandardStyle(style, gxOverride);
       }},
      {"properties",
       nullptr,
       [this] {
         CGXProperties properties(*doc->m_pParam->GetProperties());
         properties.m_bHorizontalLines = !properties.m_bHorizontalLines;
         a->ChangeProperties(properties);
       }},
      {"float",
       nullptr,
       [this] {
         // The floating text changes in the store under the views (a feed, say); pane A has the floated cells
         // redrawn.
         CGXStyle shorter;
         shorter.SetValue("short");
         doc->m_pParam->GetData()->StoreStyleRowCol(5, 3, &shorter, gxOverride);
         a->RedrawFloatedCells(5, 3, 5, 6);
       }},
      {"sort",
       nullptr,
       [this] {
         CGXSortInfoArray keys;
         keys.SetSize(1);
         keys[0].nRC = 1, keys[0].sortType = 1, keys[0].sortOrder = 1;
         a->SortRows(CGXRange(1, 1, 12, 8), keys);
       }},
      {"cover", nullptr, [this] { a->SetCoveredCellsRowCol(2, 1, 4, 2); }},
      {"zoom", nullptr, [this] { a->SetZoomAndRedraw(200); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setUp) c.setUp();
    // Both panes in step before the change.
    b->OnStylesMapChanged(kUpdateInvalidate, FALSE);
    b->UpdateScrollbars(TRUE, FALSE);
    EXPECT_EQ(StalePixels(b), 0u);
    c.change();
    platform::headless::PumpUntilIdle();
    // Pointers first: the fresh paint below looks the base styles up itself.
    EXPECT_TRUE(b->CachedBaseStyles() == MapBaseStyles());
    const Bars shown = BarsOf(b);
    EXPECT_EQ(b->GetZoom(), a->GetZoom());
    EXPECT_EQ(StalePixels(b), 0u);
    b->UpdateScrollbars(TRUE, FALSE);
    const Bars fresh = BarsOf(b);
    EXPECT_TRUE(shown == fresh) << "vertical " << shown.v.nMax << "/" << shown.v.nPage << " against " << fresh.v.nMax
                                << "/" << fresh.v.nPage;
  }
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, GridSnapshotPath("split_view_in_step")));
}

// Views of one document outside one splitter follow a zoom only when the parameter object shares it.
TEST_F(GridSplitView, AZoomReachesAViewOfAnotherFrameOnlyWhenShared) {
  auto* other = new CTestGridFrame;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CSplitView);
  context.m_pCurrentDoc = doc;
  ASSERT_TRUE(other->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, nullptr, 0,
                            &context));
  other->InitialUpdateFrame(doc, TRUE);
  platform::headless::PumpUntilIdle();
  auto* distant = dynamic_cast<CSplitView*>(other->m_wndSplitter.GetPane(0, 0));
  ASSERT_NE(distant, nullptr);
  a->SetZoomAndRedraw(150);
  EXPECT_EQ(b->GetZoom(), 150);
  EXPECT_EQ(distant->GetZoom(), 100);
  doc->m_pParam->m_wShareZoom = 1;
  a->SetZoomAndRedraw(120);
  EXPECT_EQ(distant->GetZoom(), 120);
  EXPECT_EQ(StalePixels(distant), 0u);
  other->DestroyWindow();
  platform::headless::PumpUntilIdle();
}

}  // namespace
