// Sorting a page by a header click or the keyboard: the figures as numbers and durations, names as text, agents
// within their group, the totals row first and kept in view, the order held across polls and shown in the header.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/statistics/query_grid_stat.h"
#include "acdclient/engine/queries/query_grid_status.h"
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

// A cell's text and the figure it shows (NaN: none).
struct Shown {
  std::string text;
  double figure;
};

AcdGridRow Row(const char* first, const char* second, const std::vector<Shown>& cells) {
  AcdGridRow row;
  row.first = first;
  row.second = second;
  for (const Shown& c : cells) {
    AcdGridCell cell;
    cell.text = c.text.c_str();
    cell.figure = c.figure;
    cell.record.value = std::isnan(c.figure) ? 0.0f : (float)c.figure;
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

TEST(ReportSort, FiguresNamesAndFamilies) {
  const double none = NAN;
  // The totals row read last; a run of Support's agents without their group row; Market's agents above it, as the
  // tree lists an open group's agents.
  AcdGridResult r;
  r.rows = {Row("", "GSales", {{"10", 10}, {"100:00:00", 360000}}),
            Row("GSales", "AZoe", {{"1", 1}, {"00:00:09", 9}}),
            Row("GSales", "Aann", {{"2", 2}, {"", none}}),
            Row("GMarket", "AMax", {{"7", 7}, {"x", none}}),
            Row("GMarket", "Alea", {{"5", 5}, {"1000:00:00", 3600000}}),
            Row("", "GMarket", {{"9", 9}, {"99:59:59", 359999}}),
            Row("GSupport", "ABob", {{"3", 3}, {"00:10:00", 600}}),
            Row("", "", {{"22", 22}, {"200:10:18", 720618}})};
  AcdReportSort sort;
  struct Step {
    int click;
    Names_ expected;
  } steps[] = {
      // Numbers as numbers: 9 before 10; Support's run by its agent's 3; agents stay above their group.
      {1, {"ACD", "ABob", "Alea", "AMax", "GMarket", "GSales", "AZoe", "Aann"}},
      {1, {"ACD", "GSales", "Aann", "AZoe", "AMax", "Alea", "GMarket", "ABob"}},
      {1, {"GSales", "AZoe", "Aann", "AMax", "Alea", "GMarket", "ABob", "ACD"}},
      // Durations as durations (99 hours before 100 and 1000); no figure ("", "x") last either way.
      {2, {"ACD", "ABob", "Alea", "AMax", "GMarket", "GSales", "AZoe", "Aann"}},
      {2, {"ACD", "GSales", "AZoe", "Aann", "Alea", "AMax", "GMarket", "ABob"}},
      // Names with case ignored; Support's run by its parent's name.
      {0, {"ACD", "Alea", "AMax", "GMarket", "GSales", "Aann", "AZoe", "ABob"}},
      {0, {"ACD", "ABob", "GSales", "AZoe", "Aann", "AMax", "Alea", "GMarket"}},
      // A block a row has no cell for: those without a figure last.
      {3, {"ACD", "GSales", "AZoe", "Aann", "AMax", "Alea", "GMarket", "ABob"}},
  };
  for (const Step& s : steps) {
    sort.Click(s.click);
    EXPECT_EQ(Names(r, sort.Arrange(r)), s.expected) << "column " << s.click << " order " << sort.GetOrder();
  }
}

// The order as the settings keep it: by the column's title, so that a column that is gone is forgotten.
TEST(ReportSort, TheOrderAsTheSettingsKeepIt) {
  const std::vector<CString> titles(AcdCallStatsColumnTitles, AcdCallStatsColumnTitles + 8);
  const CString page = "Call statistics";
  struct Case {
    int column;
    AcdReportSort::Order order;
    const char* text;
  } cases[] = {{3, AcdReportSort::Descending, "descending Queue Wait (hh:mm:ss)"},
               {0, AcdReportSort::Ascending, "ascending Call statistics"},
               {-1, AcdReportSort::None, ""}};
  for (const Case& c : cases) {
    AcdReportSort sort;
    sort.Set(c.column, c.order);
    EXPECT_EQ(sort.ToText(page, titles), CString(c.text));
    const AcdReportSort back = AcdReportSort::FromText(c.text, page, titles);
    EXPECT_EQ(back.GetColumn(), c.column) << c.text;
    EXPECT_EQ(back.GetOrder(), c.order) << c.text;
  }
  for (const char* gone : {"descending Calls Waiting", "ascending", "sideways Call statistics", "descending Status statistics"})
    EXPECT_FALSE(AcdReportSort::FromText(gone, page, titles).IsActive()) << gone;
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
      return std::vector<Shown>((size_t)blocks, Shown{text, (double)v});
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

// Every column of the three pages, as the engine formats them, at durations of 1 second to 1000 hours: the rows
// shown ascending, descending and as read. Group 1's agents carry the durations (on the current status page, four
// agents in each status); group 2 and its agent sort below group 1 by figure and after it by name.
TEST_F(SortViewTest, EveryColumnOfEachPageSortsByTheFiguresTheEngineFormatted) {
  const double D[4] = {1, 359999, 360000, 3600000};  // 0:00:01, 99:59:59, 100:00:00, 1000:00:00
  const DWORD reference = 4000000;
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    std::unique_ptr<AcdQueryGrid> q;
    if (page == 0) q = std::make_unique<AcdQueryGridStatusGroup>(nullptr);
    else if (page == 1) q = std::make_unique<AcdQueryGridStatGroup>(nullptr);
    else q = std::make_unique<AcdQueryGridCallStatGroup>(nullptr);
    if (page == 0) static_cast<AcdQueryGridStatus*>(q.get())->referenceTime = reference;
    const int blocks = page == 0 ? 6 : page == 1 ? 5 : 8;
    // A record showing a figure in a column: a count, or seconds (a status's time since its start).
    auto record = [&](int column, bool top, double figure) {
      if (page == 1) return AcdQueryGridStat::Seconds(figure, 20);
      if (page == 0 && !top) {
        AcdStatusRecord r;
        r.value = 1;
        r.number = (int)(reference - (DWORD)figure);
        return r;
      }
      (void)column;
      return AcdQueryGrid::FigureRecord(figure);
    };
    // Agents of group 1 in the tree's order, with the column each has durations in (-1: all it has).
    struct Agent {
      std::string name;
      int status;
      int slot;
    };
    std::vector<Agent> agents;
    const char* names[4] = {"A4", "A2", "A3", "A1"};
    if (page == 0) {
      for (int status = 0; status < 5; ++status)
        for (int j = 0; j < 4; ++j) agents.push_back({"A" + std::to_string(50 - 5 * j - status), status, j});
    } else {
      for (int j = 0; j < 4; ++j) agents.push_back({names[j], -1, j});
    }
    const int childCells = page == 0 ? 5 : page == 1 ? 5 : 3;
    std::vector<AcdNamePair> selection = {{"", ""}};
    for (const Agent& a : agents) {
      auto* v = new AcdRecordVector((size_t)childCells);
      for (int k = 0; k < childCells; ++k)
        if (page != 0 || k == a.status) (*v)[(size_t)k] = record(k, false, D[(a.slot + k) % 4]);
      q->publishedIndex.SetRecords("1", a.name.substr(1).c_str(), v);
      selection.emplace_back("G1", a.name.c_str());
    }
    selection.emplace_back("", "G1");
    selection.emplace_back("G2", "A9");
    selection.emplace_back("", "G2");
    auto* g2agent = new AcdRecordVector((size_t)childCells);
    for (int k = 0; k < childCells; ++k) (*g2agent)[(size_t)k] = record(k, false, page == 0 && k ? 0 : 5);
    if (page == 0) (*g2agent)[0] = record(0, false, 5);
    q->publishedIndex.SetRecords("2", "9", g2agent);
    auto* g1 = new AcdRecordVector((size_t)blocks), *g2 = new AcdRecordVector((size_t)blocks), *all = new AcdRecordVector((size_t)blocks);
    for (int k = 0; k < blocks; ++k) {
      (*g1)[(size_t)k] = record(k, true, D[2]);
      (*g2)[(size_t)k] = record(k, true, D[1]);
      (*all)[(size_t)k] = record(k, true, D[3]);
    }
    q->publishedIndex.SetTopRecords("1", g1);
    q->publishedIndex.SetTopRecords("2", g2);
    q->publishedIndex.SetTotals(all);
    AcdGridResult result;
    q->Fetch(&selection, &result);
    ASSERT_EQ(result.rows.size(), agents.size() + 4);
    // The engine's texts, of hours beyond two digits among them.
    EXPECT_EQ(std::string(result.rows[0].cells[1].text.str()).rfind(page == 0 ? "3600000" : "1000:00:00", 0), 0u);

    CAcdGridView* g = MakePage(page, 1400, 900);
    ASSERT_NE(g, nullptr);
    Refresh(g, result);
    Names_ asRead;
    for (const AcdNamePair& key : selection) asRead.push_back(key.second.IsEmpty() ? "ACD" : key.second.GetString());
    EXPECT_EQ(ShownNames(g), asRead);
    for (int column = 0; column <= blocks; ++column) {
      const int k = column - 1;
      // Group 1's agents by their figure in the column (rank (slot + k) % 4 of D), those without one after them as
      // read; by name: as the names run.
      Names_ ranked(4), rest;
      for (const Agent& a : agents) {
        const bool figure = k >= 0 && k < childCells && (page != 0 || a.status == k);
        if (figure) ranked[(size_t)((a.slot + k) % 4)] = a.name;
        else rest.push_back(a.name);
      }
      if (k < 0) {
        ranked.clear();
        for (const Agent& a : agents) ranked.push_back(a.name);
        std::sort(ranked.begin(), ranked.end());
        rest.clear();
      } else if (!(k < childCells && (page != 0 || k < 5))) {
        ranked.clear();
      }
      for (int descending = 0; descending < 2; ++descending) {
        SCOPED_TRACE("column " + std::to_string(column) + (descending ? " descending" : " ascending"));
        Names_ one = ranked;
        if (descending) std::reverse(one.begin(), one.end());
        one.insert(one.end(), rest.begin(), rest.end());
        one.push_back("G1");
        const Names_ two = {"A9", "G2"};
        Names_ expected = {"ACD"};
        // Group 2's figure is below group 1's in every block; its name after group 1's.
        const bool oneFirst = (k < 0) != (descending == 1);
        const Names_& a = oneFirst ? one : two;
        const Names_& b = oneFirst ? two : one;
        expected.insert(expected.end(), a.begin(), a.end());
        expected.insert(expected.end(), b.begin(), b.end());
        ClickHeader(g, column);
        EXPECT_EQ(ShownNames(g), expected);
      }
      ClickHeader(g, column);
      EXPECT_EQ(ShownNames(g), asRead);
    }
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
    r.rows.push_back(Row("", "", {{"77", 77}}));
    for (int i = 0; i < 60; ++i) r.rows.push_back(Row("", ("G" + std::to_string(100 + i)).c_str(), {{"1", 1}}));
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

// The CSV text of cells: quoted where RFC 4180 needs it; whole numbers and texts that start with a letter as they
// stand; any other text (a formula, a signed or padded number, a time, a date) after an invisible word joiner.
TEST(ReportCsv, CellsAreQuotedAsNeededAndKeptAsText) {
  const std::string wj = "\xE2\x81\xA0";
  const struct {
    const char* cell;
    std::string csv;
  } cases[] = {{"12", "12"},
               {"-3", "-3"},
               {"-", "-"},
               {"", ""},
               {"ACD", "ACD"},
               {"Closed By Caller/Agent", "Closed By Caller/Agent"},
               {"G101", "G101"},
               {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""},
               {"00:01:05", wj + "00:01:05"},
               {"0555", wj + "0555"},
               {"1234567890123456", wj + "1234567890123456"},
               {"=SUM(A1)", wj + "=SUM(A1)"},
               {"+49306509671", wj + "+49306509671"},
               {"@name", wj + "@name"},
               {"-x", wj + "-x"},
               {"\t=1+1", wj + "\t=1+1"},
               {"true", wj + "true"},
               {"Dec 16", wj + "Dec 16"},
               {"1,5", "\"" + wj + "1,5\""}};
  for (const auto& c : cases) {
    const std::string text = AcdCsvText({{c.cell}});
    EXPECT_EQ(c.csv + "\r\n", text) << c.cell;
  }
}
