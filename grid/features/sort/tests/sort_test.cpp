/*
 * Sorts a real grid window through its public calls and compares the stored texts before and
 * after. The fixture builds a two-column grid without rows; the tests fill columns with texts,
 * sort by a key column and read the columns back. Most sorts go through one helper that covers the
 * whole table, while others come from header double-clicks or from a row range. Settings shared
 * beyond one grid, such as locale, clock and long-operation state, are put back so that the next
 * test starts from the defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/features/sort/sort_imp.h"
#include "grid/model/param/data.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/param/param.h"
#include "grid/model/base/sort_info_array.h"
#include "platform/backend/headless.h"
#include "platform/locale/locale_info.h"
#include "platform/time/c_time.h"
#include "platform/time/ole_date_time.h"
#include "platform/time/virtual_clock.h"

namespace {

class Sorting : public GridWindowFixture {
protected:
  // The base fixture goes first because the grid is created inside its parent window. The grid
  // starts with no rows, so Fill decides how many there are.
  void SetUp() override {
    GridWindowFixture::SetUp();
    platform::ResetUserLocale();
    param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    grid = std::make_unique<CGXGridWnd>();
    grid->AttachParam(param, TRUE);
    param->GetData()->StoreRowCount(0);
    param->GetData()->StoreColCount(2);
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    grid->Initialize();
  }
  // The grid window goes before the base fixture takes down the parent it lives in.
  void TearDown() override {
    platform::ResetUserLocale();
    grid->DestroyWindow();
    GridWindowFixture::TearDown();
  }
  // Rows 1.. get the texts in column col.
  void Fill(const std::vector<std::string>& texts, ROWCOL col = 1, ROWCOL firstRow = 1) {
    // Rows are added when needed and not removed: 7 texts from row 3 need 3 + 7 - 1 = 9 rows. A
    // test that wants fewer rows stores a count of 0 first.
    if (param->GetData()->GetRowCount() < firstRow + texts.size() - 1)
      param->GetData()->StoreRowCount(firstRow + (ROWCOL)texts.size() - 1);
    for (size_t i = 0; i < texts.size(); i++) grid->SetValueRange(CGXRange(firstRow + (ROWCOL)i, col), texts[i].c_str());
  }
  // Reads down to the last row of the grid, so a row left over from an earlier fill shows up in
  // the comparison.
  std::vector<std::string> Column(ROWCOL col = 1, ROWCOL firstRow = 1) {
    std::vector<std::string> v;
    for (ROWCOL r = firstRow; r <= grid->GetRowCount(); r++) v.emplace_back((LPCTSTR)grid->GetStoredValueText(r, col));
    return v;
  }
  // Kinds are 0 for numbers, 1 for text, 2 for dates and 3 to let the sort decide from the values;
  // order 1 is descending, and caseFlag 1 tells capitals from small letters. The key array is
  // local, so a test that wants to see the kind decided has to call SortRows itself.
  void SortColumn(ROWCOL col, DWORD kind, DWORD order, DWORD caseFlag = 0) {
    CGXSortInfoArray keys;
    keys.SetSize(1);
    keys[0].nRC = col;
    keys[0].sortType = kind;
    keys[0].sortOrder = order;
    keys[0].dwData[0] = caseFlag;
    grid->SortRows(CGXRange().SetTable(), keys);
  }
  using V = std::vector<std::string>;
  CGXGridParam* param = nullptr;
  std::unique_ptr<CGXGridWnd> grid;
};

// The expected orders tell the kinds apart: as text "10" comes before "9" and "1/5/2026" before
// "12/31/2025", as numbers and dates they come after. One text such as "1-2" turns the whole
// column into text.
TEST_F(Sorting, KindsDecidedFromTheValues) {
  platform::SetLocaleOverride(LOCALE_SDECIMAL, ",");
  platform::SetLocaleOverride(LOCALE_STHOUSAND, ".");
  struct Case {
    const char* what;
    V texts;
    DWORD order;
    V expected;
  } cases[] = {
      {"numbers, comma decimals", {"10", "9", "-3", "1,5"}, 0, {"-3", "1,5", "9", "10"}},
      {"numbers descending", {"10", "9", "-3", "1,5"}, 1, {"10", "9", "1,5", "-3"}},
      {"a minus inside is text", {"9", "1-2", "10"}, 0, {"1-2", "10", "9"}},
      {"letters make text, case ignored", {"abc", "12", "ABD", "Abc"}, 0, {"12", "abc", "Abc", "ABD"}},
      {"empty texts do not vote", {"10", "", "9"}, 0, {"", "9", "10"}},
      {"dates as dates", {"12/31/2025", "1/5/2026", "3/1/2024"}, 0, {"3/1/2024", "12/31/2025", "1/5/2026"}},
  };
  for (const Case& c : cases) {
    // Without this the fourth row of a four-text case would stay below the texts of a case with
    // three.
    param->GetData()->StoreRowCount(0);
    Fill(c.texts);
    SortColumn(1, 3, c.order);
    EXPECT_EQ(c.expected, Column()) << c.what;
  }
}

// Column 2 holds the original row numbers and so shows which of two equal keys came first: the "a"
// rows 2 and 4 stay in that order, ahead of rows 1 and 3.
TEST_F(Sorting, CaseAndTextKindsAndEqualKeysKeepTheirOrder) {
  Fill({"b", "a", "B", "a"}, 1);
  Fill({"1", "2", "3", "4"}, 2);
  SortColumn(1, 1, 0);
  EXPECT_EQ((V{"a", "a", "b", "B"}), Column(1));
  EXPECT_EQ((V{"2", "4", "1", "3"}), Column(2));
  SortColumn(1, 1, 0, 1);  // case-sensitive: capitals first by their bytes
  EXPECT_EQ((V{"B", "a", "a", "b"}), Column(1));
  // A number key given explicitly: a text the conversion rejects counts 0 for its own row only.
  param->GetData()->StoreRowCount(0);
  // "e" and "x" both count 0, which puts them between -1 and 5, and as equal keys they keep their
  // order.
  Fill({"5", "e", "-1", "x"}, 1);
  SortColumn(1, 0, 0);
  EXPECT_EQ((V{"-1", "e", "x", "5"}), Column(1));
}

TEST_F(Sorting, OneDataRowIsLeftAloneAndLongTextsConvertWhole) {
  Fill({"only"});
  // 7 is a marker no sort of column 1 would write; finding it afterwards shows that the sort
  // returned before recording its column.
  param->LastSortedCol() = 7;
  SortColumn(1, 3, 0);
  EXPECT_EQ(7, param->LastSortedCol());  // nothing ran
  const std::string longText = "1" + std::string(700, '0');
  LPCWSTR wide = GxMultiByteToWideStatic(longText.c_str());
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(701u, std::u16string(wide).size());
  EXPECT_EQ(nullptr, GxMultiByteToWideStatic(nullptr));
}

TEST_F(Sorting, ColumnHeaderDoubleClicksSortUpThenDown) {
  Fill({"2", "3", "1"});
  param->SortRowsOnDblClk() = TRUE;
  const CPoint header = CRect(grid->CalcRectFromRowCol(0, 1)).CenterPoint();
  auto doubleClick = [&](CPoint p) {
    platform::headless::DoubleClick(grid->m_hWnd, p);
    platform::headless::PumpUntilIdle();
  };
  doubleClick(header);
  EXPECT_EQ((V{"1", "2", "3"}), Column());
  EXPECT_EQ(1, param->LastSortedCol());
  EXPECT_TRUE(param->LastSortAscending());
  doubleClick(header);
  EXPECT_EQ((V{"3", "2", "1"}), Column());
  doubleClick(header);
  EXPECT_EQ((V{"1", "2", "3"}), Column());
  // A body cell or a grid without the option does nothing.
  doubleClick(CRect(grid->CalcRectFromRowCol(2, 1)).CenterPoint());
  // The last header click sorted upwards, so another sort would turn the rows to 3, 2, 1;
  // unchanged rows show that the click was ignored.
  param->SortRowsOnDblClk() = FALSE;
  doubleClick(header);
  EXPECT_EQ((V{"1", "2", "3"}), Column());
}

// The status bar's stand-in: records the status lines sent to it.
class CStatusRecorder : public CWnd {
public:
  std::vector<std::string> lines;
  // The text is copied at once because the message carries just a pointer that belongs to the
  // sender.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETMESSAGESTRING) lines.emplace_back(reinterpret_cast<LPCTSTR>(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(Sorting, EscCancelsAndLeavesTheOrder) {
  CStatusRecorder status;
  ASSERT_TRUE(status.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  GX_LONGOP_STATE* s = GXGetLongOperationState();
  s->m_hStatusWnd = status.m_hWnd;
  s->m_bAskBeforeStop = FALSE;
  V texts;
  // The texts run from 300 down to 1, so a finished ascending sort would reverse them and could
  // not pass for a canceled one.
  for (int i = 300; i > 0; i--) texts.push_back(std::to_string(i));
  Fill(texts);
  param->LastSortedCol() = 9;
  platform::EnableVirtualClock(0, 50);  // every tick read moves the clock: feedback comes during the collection
  // Posted rather than sent, the key waits in the queue until the running sort looks for it.
  grid->PostMessage(WM_KEYDOWN, VK_ESCAPE);
  SortColumn(1, 3, 0);
  platform::DisableVirtualClock();
  // The long-operation state outlives this test, and the status window it points to is destroyed
  // below.
  s->m_bAskBeforeStop = TRUE;
  s->m_hStatusWnd = nullptr;
  EXPECT_EQ(texts, Column());
  EXPECT_EQ(9, param->LastSortedCol());
  bool shown = false;
  for (const std::string& line : status.lines) shown |= line.find("Sorting was canceled.") != std::string::npos;
  EXPECT_TRUE(shown);
  status.DestroyWindow();
}

TEST_F(Sorting, RecordsViewSortPutsTheNewestFirstAcrossMonthsAndYears) {
  // Column 0 from row 3 on, as the data engine writes record times ("%b %c"): the key is decided to be a date and
  // the newest comes first across the ends of months and years, where the texts alone sort otherwise.
  const time_t base = 1767225600;  // 1 Jan 2026 00:00 UTC
  // In time order these fall on 27 November, 30 and 31 December, twice on 1 January, then 1 and 10
  // February. Sorted as text, the month names would put November and January ahead of February.
  const time_t times[] = {base - 86400 * 2,      base + 3600 * 5,  base - 3600 * 3, base + 86400 * 40,
                          base - 86400 * 35 + 7, base + 86400 * 31, base + 59};
  V texts;
  for (time_t t : times) texts.emplace_back((LPCTSTR)CTime(t).Format("%b %c"));
  Fill({"title", "bar"}, 0, 1);
  Fill(texts, 0, 3);
  CGXSortInfoArray keys;
  keys.SetSize(1);
  keys[0].nRC = 0;
  keys[0].sortType = 3;
  keys[0].sortOrder = 1;
  grid->SortRows(CGXRange().SetRows(3, grid->GetRowCount()), keys);
  std::vector<std::pair<time_t, std::string>> newest;
  for (size_t i = 0; i < texts.size(); i++) newest.emplace_back(times[i], texts[i]);
  std::sort(newest.begin(), newest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  V expected;
  for (const auto& [t, text] : newest) expected.push_back(text);
  EXPECT_EQ(expected, Column(0, 3));
  // The sort writes the kind it decided back into the caller's key, replacing the 3.
  EXPECT_EQ(keys[0].sortType, 2) << "decided from the values: dates";
  EXPECT_EQ("title", Column(0, 1)[0]);
  EXPECT_EQ("bar", Column(0, 1)[1]);
}

// Column 2 shows that whole rows move: sorting b, c, a, d takes the row numbers to 3, 1, 2, 4, and
// undo and redo must carry both columns along.
TEST_F(Sorting, UndoRestoresTheOrder) {
  param->EnableUndo(TRUE);
  Fill({"b", "c", "a", "d"});
  Fill({"1", "2", "3", "4"}, 2);
  SortColumn(1, 1, 0);
  EXPECT_EQ((V{"a", "b", "c", "d"}), Column(1));
  EXPECT_TRUE(grid->Undo());
  EXPECT_EQ((V{"b", "c", "a", "d"}), Column(1));
  EXPECT_EQ((V{"1", "2", "3", "4"}), Column(2));
  EXPECT_TRUE(grid->Redo());
  EXPECT_EQ((V{"a", "b", "c", "d"}), Column(1));
  EXPECT_EQ((V{"3", "1", "2", "4"}), Column(2));
}

}  // namespace
