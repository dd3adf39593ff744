// Sorting a page by a header click or the keyboard: the figures as numbers and durations, names as text, agents
// within their group, the totals row first and kept in view, the order held across polls and shown in the header.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/reports/report_csv.h"
#include "acdclient/ui/reports/report_sort.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_view.h"
#include "acdclient/ui/views/tests/views_test_support.h"
#include "grid/engine/move_codes.h"
#include "grid/factory/control_factory.h"
#include "platform/backend/headless.h"

using namespace viewtest;

namespace {

AcdGridRow Row(const char* first, const char* second, const std::vector<std::string>& texts) {
  AcdGridRow row;
  row.first = first;
  row.second = second;
  for (const std::string& t : texts) {
    AcdGridCell cell;
    cell.text = t.c_str();
    double v = 0;
    AcdReportSort::ParseFigure(cell.text, v);
    cell.record.value = (float)v;
    row.cells.push_back(cell);
  }
  return row;
}

// Names of rows in order: the second name, "ACD" for the totals row.
std::vector<std::string> Names(const AcdGridResult& result, const std::vector<size_t>& order) {
  std::vector<std::string> names;
  for (size_t i : order) {
    const AcdGridRow& row = result.rows[i];
    names.push_back(row.first.IsEmpty() && row.second.IsEmpty() ? "ACD" : row.second.GetString());
  }
  return names;
}

using Names_ = std::vector<std::string>;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ReportSort, FiguresDurationsAndTexts) {
  struct Figure {
    const char* text;
    bool ok;
    double value;
  } figures[] = {{"10", true, 10},       {"9", true, 9},          {"1.5", true, 1.5},    {"-3", true, -3},
                 {"00:01:05", true, 65}, {"100:00:00", true, 360000}, {"12:30", true, 750}, {"-", false, 0},
                 {"", false, 0},         {"1:2:3", false, 0},     {"abc", false, 0},     {"1-2", false, 0},
                 {"1.2.3", false, 0},    {":00:00", false, 0}};
  for (const Figure& f : figures) {
    double v = -1;
    EXPECT_EQ(AcdReportSort::ParseFigure(f.text, v), f.ok) << f.text;
    if (f.ok) EXPECT_DOUBLE_EQ(v, f.value) << f.text;
  }

  // The totals row read last; a run of Support's agents without their group row.
  AcdGridResult r;
  r.rows = {Row("", "GSales", {"10", "100:00:00", "b"}), Row("GSales", "AZoe", {"1", "00:00:09", "x"}),
            Row("GSales", "Aann", {"2", "-", "Y"}),     Row("", "GMarket", {"9", "99:59:59", "a"}),
            Row("GSupport", "ABob", {"3", "00:10:00", "z"}), Row("", "", {"22", "200:10:18", "-"})};
  AcdReportSort sort;
  struct Step {
    int click;
    Names_ expected;
  } steps[] = {
      // Numbers as numbers: 9 before 10; Support's run by its agent's 3.
      {1, {"ACD", "ABob", "GMarket", "GSales", "AZoe", "Aann"}},
      {1, {"ACD", "GSales", "Aann", "AZoe", "GMarket", "ABob"}},
      {1, {"GSales", "AZoe", "Aann", "GMarket", "ABob", "ACD"}},
      // Durations as durations (99 hours before 100), no figure last either way.
      {2, {"ACD", "ABob", "GMarket", "GSales", "AZoe", "Aann"}},
      {2, {"ACD", "GSales", "AZoe", "Aann", "GMarket", "ABob"}},
      // Names as text with case ignored; the headless run sorts by its parent's name.
      {0, {"ACD", "GMarket", "GSales", "Aann", "AZoe", "ABob"}},
      {0, {"ACD", "ABob", "GSales", "AZoe", "Aann", "GMarket"}},
      // A text column: case ignored.
      {3, {"ACD", "GMarket", "GSales", "AZoe", "Aann", "ABob"}},
  };
  for (const Step& s : steps) {
    sort.Click(s.click);
    EXPECT_EQ(Names(r, sort.Arrange(r)), s.expected) << "column " << s.click << " order " << sort.GetOrder();
  }
}

namespace {

class SortViewTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    GxInit(0, 0);
    ChartBarFlag = 1;
  }
  CAcdGridView* MakePage(int page, int cx = 1000, int cy = 400) {
    if (page == 0) return MakeClient<CAcdStatusGridView>(cx, cy);
    if (page == 1) return MakeClient<CAcdStatsGridView>(cx, cy);
    return MakeClient<CAcdCallStatsGridView>(cx, cy);
  }
  static void Refresh(CWnd* g, const AcdGridResult& result) {
    g->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&result);
    platform::headless::PumpUntil([&] { return !static_cast<CAcdGridView*>(g)->IsFilling(); }, 60000);
    platform::headless::PumpUntilIdle();
  }
  // The names of the data rows as shown: a child's own name, a top-level row's name, "ACD".
  static Names_ ShownNames(CAcdGridView* g) {
    Names_ names;
    for (ROWCOL r = g->GetFirstDataRow(); r <= g->GetRowCount(); ++r) {
      CString child = g->GetStoredValueText(r, 1);
      names.push_back((child.IsEmpty() ? g->GetStoredValueText(r, 0) : child).GetString());
    }
    return names;
  }
  static void ClickHeader(CAcdGridView* g, int column) {
    const ROWCOL c = column == 0 ? 0 : CAcdGridView::BlockColumn(column - 1);
    platform::headless::Click(g->m_hWnd, CRect(g->CalcRectFromRowCol(0, c)).CenterPoint());
    platform::headless::PumpUntil([&] { return !g->IsFilling(); }, 60000);
    platform::headless::PumpUntilIdle();
  }
  // Every block the same figure: a count on the status and call pages, a duration on the status statistics page.
  static AcdGridResult Poll(int page, int blocks, int sales, int support, int ann, int bob) {
    auto f = [&](int v) {
      char text[32];
      if (page == 1) std::snprintf(text, sizeof text, "%02d:%02d:%02d", v / 3600, v / 60 % 60, v % 60);
      else std::snprintf(text, sizeof text, "%d", v);
      return std::vector<std::string>((size_t)blocks, text);
    };
    const int scale = page == 1 ? 3600 : 1;
    AcdGridResult r;
    r.rows = {Row("", "", f((sales + support) * scale)), Row("", "GSupport", f(support * scale)),
              Row("GSupport", "ACid", f(1 * scale)),     Row("", "GSales", f(sales * scale)),
              Row("GSales", "AAnn", f(ann * scale)),     Row("GSales", "ABob", f(bob * scale))};
    return r;
  }
};

}  // namespace

// Each page: clicks on a figure's header sort by it ascending, descending, then as read, across two polls whose
// figures change places; the names' header sorts by name; the header shows the mark; the keyboard does the same.
TEST_F(SortViewTest, HeaderClicksSortEachPageAcrossPolls) {
  const int blocks[] = {6, 5, 8};
  const CString* titles[] = {AcdStatusColumnTitles, AcdStatsColumnTitles, AcdCallStatsColumnTitles};
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    CAcdGridView* g = MakePage(page);
    ASSERT_NE(g, nullptr);
    const int last = blocks[page];
    const ROWCOL header = CAcdGridView::BlockColumn(last - 1);
    // Sales 100 (hours on the statistics page) against Support 99: as numbers or durations, 99 comes first.
    const AcdGridResult first = Poll(page, last, 100, 99, 3, 2), second = Poll(page, last, 100, 101, 2, 3);
    Refresh(g, first);
    const Names_ asRead = {"ACD", "GSupport", "ACid", "GSales", "AAnn", "ABob"};
    EXPECT_EQ(ShownNames(g), asRead);
    EXPECT_EQ(g->GetStoredValueText(0, header), titles[page][last - 1]) << "no mark before a click";

    ClickHeader(g, last);
    EXPECT_EQ(ShownNames(g), (Names_{"ACD", "GSupport", "ACid", "GSales", "ABob", "AAnn"}));
    EXPECT_EQ(g->GetStoredValueText(0, header), titles[page][last - 1] + " \u25B2");
    Refresh(g, second);
    EXPECT_EQ(ShownNames(g), (Names_{"ACD", "GSales", "AAnn", "ABob", "GSupport", "ACid"})) << "the next poll";

    ClickHeader(g, last);
    EXPECT_EQ(ShownNames(g), (Names_{"ACD", "GSupport", "ACid", "GSales", "ABob", "AAnn"}));
    EXPECT_EQ(g->GetStoredValueText(0, header), titles[page][last - 1] + " \u25BC");
    // A clear (the session ends) and the next session's first figures: the order holds.
    g->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CLEAR, 0);
    EXPECT_EQ(g->GetStoredValueText(0, header), titles[page][last - 1] + " \u25BC");
    Refresh(g, first);
    EXPECT_EQ(ShownNames(g), (Names_{"ACD", "GSales", "AAnn", "ABob", "GSupport", "ACid"})) << "the next poll";

    ClickHeader(g, last);
    EXPECT_EQ(ShownNames(g), asRead);
    EXPECT_EQ(g->GetStoredValueText(0, header), titles[page][last - 1]);

    // Every block's header: its figures ascending, the mark on it alone.
    for (int k = 1; k <= last; ++k) {
      ClickHeader(g, k);
      EXPECT_EQ(ShownNames(g), (Names_{"ACD", "GSupport", "ACid", "GSales", "ABob", "AAnn"})) << k;
      for (int i = 0; i < last; ++i)
        EXPECT_EQ(g->GetStoredValueText(0, CAcdGridView::BlockColumn(i)),
                  titles[page][i] + (i == k - 1 ? " \u25B2" : ""));
    }

    ClickHeader(g, 0);
    EXPECT_EQ(ShownNames(g), (Names_{"ACD", "GSales", "AAnn", "ABob", "GSupport", "ACid"}));
    // The values move with their rows: Sales' figure beside Sales.
    const ROWCOL sales = g->GetFirstDataRow() + 1;
    CString value;
    for (ROWCOL c = CAcdGridView::BlockColumn(0); c <= CAcdGridView::BlockColumn(0) + 10 && value.IsEmpty(); ++c)
      value = g->GetStoredValueText(sales, c);
    EXPECT_EQ(value, CString(page == 1 ? "100:00:00" : "100"));

    // The keyboard: the next column's header, then the same again.
    g->SetFocus();
    platform::headless::PressChord({VK_CONTROL, VK_SHIFT, VK_RIGHT});
    platform::headless::PumpUntil([&] { return !g->IsFilling(); }, 60000);
    EXPECT_EQ(g->GetSort().GetColumn(), 1);
    EXPECT_EQ(ShownNames(g), (Names_{"ACD", "GSupport", "ACid", "GSales", "ABob", "AAnn"}));
    platform::headless::PressChord({VK_CONTROL, VK_SHIFT, VK_SPACE});
    platform::headless::PumpUntil([&] { return !g->IsFilling(); }, 60000);
    EXPECT_EQ(g->GetSort().GetOrder(), AcdReportSort::Descending);
    EXPECT_EQ(ShownNames(g), (Names_{"ACD", "GSales", "AAnn", "ABob", "GSupport", "ACid"}));
    g->UpdateWindow();
    EXPECT_TRUE(platform::headless::SnapshotWindow(g->m_hWnd, SnapshotPath("reports_sorted_" + std::to_string(page) + ".png"), true));
    DestroyFrame();
  }
}

// The totals row stays first and in view while the rows scroll, and draws as it did before it was frozen.
TEST_F(SortViewTest, TheTotalsRowStaysInViewWhileTheRowsScroll) {
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    CAcdGridView* g = MakePage(page, 1000, 300);
    ASSERT_NE(g, nullptr);
    AcdGridResult r;
    r.rows.push_back(Row("", "", {"77"}));
    for (int i = 0; i < 60; ++i) r.rows.push_back(Row("", ("G" + std::to_string(100 + i)).c_str(), {"1"}));
    Refresh(g, r);
    g->UpdateWindow();
    const ROWCOL total = g->GetFirstDataRow();
    ASSERT_EQ(g->GetFrozenRows(), total);
    // Frozen, it looks as it did before.
    const std::string frozen = SnapshotPath("reports_frozen_" + std::to_string(page) + ".png"),
                      plain = SnapshotPath("reports_plain_" + std::to_string(page) + ".png");
    ASSERT_TRUE(platform::headless::SnapshotWindow(g->m_hWnd, frozen, true));
    g->SetFrozenRowsEx(total - 1, total - 1);
    g->SetTopRow(total);
    g->Invalidate();
    g->UpdateWindow();
    ASSERT_TRUE(platform::headless::SnapshotWindow(g->m_hWnd, plain, true));
    EXPECT_EQ(ReadFile(frozen), ReadFile(plain));
    g->SetFrozenRowsEx(total, total - 1);
    const CRect before = g->CalcRectFromRowCol(total, 0);
    ASSERT_FALSE(before.IsRectEmpty());
    g->DoScroll(GX_MOVE_DOWN, 10);
    g->UpdateWindow();
    ASSERT_GT(g->GetTopRow(), total + 3) << "the rows scrolled";
    EXPECT_EQ(CRect(g->CalcRectFromRowCol(total, 0)), before);
    EXPECT_EQ(g->GetStoredValueText(total, 0), CString("ACD"));
    // Another row scrolled up to just below it.
    EXPECT_EQ(g->CalcRectFromRowCol(g->GetTopRow(), 0).top, before.bottom);

    // Without the totals row first nothing but the headers stays.
    r.rows.erase(r.rows.begin());
    Refresh(g, r);
    EXPECT_EQ(g->GetFrozenRows(), total - 1);
    DestroyFrame();
  }
}

// The CSV text of cells: quoted where RFC 4180 needs it, a formula-like name after a quote, figures and a lone "-"
// (no figure) as shown.
TEST(ReportCsv, CellsAreQuotedAsNeededAndFormulasDefused) {
  const struct {
    const char* cell;
    const char* csv;
  } cases[] = {{"12", "12"},         {"-3", "-3"},           {"-", "-"},
               {"00:01:05", "00:01:05"}, {"a,b", "\"a,b\""},    {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""}, {"=SUM(A1)", "'=SUM(A1)"}, {"+1x", "'+1x"},
               {"@name", "'@name"},     {"-x", "'-x"},          {"", ""}};
  for (const auto& c : cases) {
    const std::string text = AcdCsvText({{c.cell}});
    EXPECT_EQ(std::string(c.csv) + "\r\n", text) << c.cell;
  }
}
