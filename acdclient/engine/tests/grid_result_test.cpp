// Fetch and Refresh of the grid query base on hand-filled indexes: rows per selection key, cells, maxima, the
// same layout updated in place with changed flags, a new layout replaced.
#include <gtest/gtest.h>

#include <vector>

#include "acdclient/engine/queries/query_grid.h"

namespace {

AcdRecordVector* Records(std::initializer_list<float> values) {
  auto* v = new AcdRecordVector;
  int n = 0;
  for (float f : values) {
    AcdStatusRecord r;
    r.value = f;
    r.number = ++n;
    v->push_back(r);
  }
  return v;
}

// Cell texts that show the value and the top-level flag.
class TextQuery : public AcdQueryGrid {
public:
  TextQuery() : AcdQueryGrid(nullptr) {}
  CString FormatCell(int column, BOOL topLevel, AcdStatusRecord record) override {
    CString s;
    s.Format("%d:%s:%g", column, topLevel ? "top" : "child", (double)record.value);
    return s;
  }
};

std::vector<AcdNamePair> Selection(std::initializer_list<std::pair<const char*, const char*>> keys) {
  std::vector<AcdNamePair> s;
  for (auto& [a, b] : keys) s.emplace_back(a, b);
  return s;
}

}  // namespace

TEST(GridResultTest, EmptySelectionGivesNoRowsAndZeroMaxima) {
  TextQuery q;
  q.publishedIndex.SetTopRecords("1", Records({5, 6}));
  std::vector<AcdNamePair> empty;
  AcdGridResult r;
  r.maxima[1][3] = 7;
  r.rows.resize(2);
  q.Fetch(&empty, &r);
  EXPECT_TRUE(r.rows.empty());
  for (auto& kind : r.maxima)
    for (float m : kind) EXPECT_EQ(0, m);
  // Against an empty held result this is the same layout.
  EXPECT_EQ(1, q.Refresh(&empty));
  q.Fetch(nullptr, &r);
  q.Fetch(&empty, nullptr);
}

TEST(GridResultTest, FetchBuildsOneRowPerKeyWithCellsTextsAndMaxima) {
  TextQuery q;
  q.publishedIndex.SetTopRecords("101", Records({3, 1, 0, 0, 0, 9, 0, 0, 50}));  // a 9th column raises nothing
  q.publishedIndex.SetRecords("101", "2001", Records({-4, 2}));                 // negative values raise nothing
  q.publishedIndex.SetTotals(Records({100, 100}));                               // the totals row raises nothing
  q.publishedIndex.SetTopRecords("102", Records({1, 8}));
  auto sel = Selection({{"", "G101"}, {"G101", "A2001"}, {"", "G999"}, {"", ""}, {"", "G102"}});
  AcdGridResult r;
  q.Fetch(&sel, &r);
  ASSERT_EQ(5u, r.rows.size());
  EXPECT_STREQ("G101", r.rows[0].second);
  EXPECT_STREQ("G101", r.rows[1].first);
  EXPECT_STREQ("A2001", r.rows[1].second);
  ASSERT_EQ(9u, r.rows[0].cells.size());
  EXPECT_STREQ("0:top:3", r.rows[0].cells[0].text);
  EXPECT_STREQ("8:top:50", r.rows[0].cells[8].text);
  EXPECT_EQ(9, r.rows[0].cells[8].record.number);
  EXPECT_STREQ("1:child:2", r.rows[1].cells[1].text);
  EXPECT_TRUE(r.rows[2].cells.empty());  // a key the index does not hold: a row without cells
  EXPECT_STREQ("G999", r.rows[2].second);
  EXPECT_STREQ("0:top:100", r.rows[3].cells[0].text);
  for (const AcdGridRow& row : r.rows)
    for (const AcdGridCell& c : row.cells) EXPECT_EQ(0, c.changed);

  float top[8] = {3, 8, 0, 0, 0, 9, 0, 0};
  float child[8] = {0, 2, 0, 0, 0, 0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(top[c], r.maxima[0][c]) << c;
    EXPECT_EQ(child[c], r.maxima[1][c]) << c;
  }
}

TEST(GridResultTest, RefreshUpdatesTheSameLayoutInPlaceWithChangedFlags) {
  TextQuery q;
  q.publishedIndex.SetTopRecords("1", Records({1, 2}));
  q.publishedIndex.SetRecords("1", "7", Records({3, 4}));
  auto sel = Selection({{"", "G1"}, {"G1", "A7"}});
  EXPECT_EQ(0, q.Refresh(&sel));  // first: a new layout
  const AcdGridCell* held = &q.result.rows[0].cells[0];

  // Value 1 -> 5 changes; the second record keeps its value but gets another integer field.
  auto* top = Records({5, 2});
  (*top)[1].number = 77;
  q.publishedIndex.SetTopRecords("1", top);
  EXPECT_EQ(1, q.Refresh(&sel));
  EXPECT_EQ(held, &q.result.rows[0].cells[0]);  // updated in place
  EXPECT_EQ(1, q.result.rows[0].cells[0].changed);
  EXPECT_STREQ("0:top:5", q.result.rows[0].cells[0].text);
  EXPECT_EQ(0, q.result.rows[0].cells[1].changed);
  EXPECT_EQ(77, q.result.rows[0].cells[1].record.number);
  EXPECT_EQ(0, q.result.rows[1].cells[0].changed);
  EXPECT_EQ(5, q.result.maxima[0][0]);

  // Nothing moved: every flag goes back to 0.
  EXPECT_EQ(1, q.Refresh(&sel));
  EXPECT_EQ(0, q.result.rows[0].cells[0].changed);
}

TEST(GridResultTest, ANewLayoutReplacesTheHeldResultWithoutChangedFlags) {
  TextQuery q;
  q.publishedIndex.SetTopRecords("1", Records({1, 2}));
  q.publishedIndex.SetTopRecords("2", Records({3}));
  auto sel = Selection({{"", "G1"}, {"", "G2"}});
  q.Refresh(&sel);

  // The same rows in another order.
  auto reordered = Selection({{"", "G2"}, {"", "G1"}});
  EXPECT_EQ(0, q.Refresh(&reordered));
  EXPECT_STREQ("G2", q.result.rows[0].second);

  // Another cell count in a row.
  q.publishedIndex.SetTopRecords("1", Records({9, 2, 4}));
  EXPECT_EQ(0, q.Refresh(&reordered));
  ASSERT_EQ(3u, q.result.rows[1].cells.size());
  for (const AcdGridCell& c : q.result.rows[1].cells) EXPECT_EQ(0, c.changed);

  // A row fewer.
  auto shorter = Selection({{"", "G2"}});
  EXPECT_EQ(0, q.Refresh(&shorter));
  EXPECT_EQ(1u, q.result.rows.size());
}

TEST(GridResultTest, PublishIndexCopiesTheWorkingIndexAndTheBaseFormatsADash) {
  TextQuery q;
  q.workingIndex.SetTopRecords("1", Records({4}));
  q.PublishIndex();
  q.workingIndex.RemoveAllRecords();
  ASSERT_NE(nullptr, q.publishedIndex.FindRecords("", "G1"));
  EXPECT_EQ(4, q.publishedIndex.FindRecords("", "G1")->at(0).value);
  AcdQueryGrid base(nullptr);
  EXPECT_STREQ("-", base.FormatCell(0, TRUE, AcdStatusRecord()));
  EXPECT_STREQ("-", base.FormatCell(9, FALSE, AcdStatusRecord()));
  EXPECT_EQ(0, base.Run("acd1", "0", "1", nullptr));
}

// A refresh with the same layout formats only the cells whose record moved, and those whose text follows the pass.
TEST(GridResultTest, RefreshFormatsOnlyTheCellsThatMoved) {
  class CountingQuery : public TextQuery {
  public:
    CString FormatCell(int column, BOOL topLevel, AcdStatusRecord record) override {
      ++formatted;
      return TextQuery::FormatCell(column, topLevel, record);
    }
    bool TextFollowsPass(BOOL topLevel, const AcdStatusRecord& record) const override {
      return !topLevel && record.value == 7;
    }
    int formatted = 0;
  } q;
  q.publishedIndex.SetTopRecords("1", Records({1, 2, 3}));
  q.publishedIndex.SetRecords("1", "2", Records({7, 0}));
  auto keys = Selection({{"", "G1"}, {"G1", "A2"}});
  EXPECT_EQ(0, q.Refresh(&keys));
  EXPECT_EQ(5, q.formatted);

  q.formatted = 0;
  EXPECT_EQ(1, q.Refresh(&keys));
  EXPECT_EQ(1, q.formatted);  // the child's 7 only

  q.formatted = 0;
  auto* moved = Records({1, 5, 3});
  (*moved)[2].number2 = 4;  // a field other than the value moved: new text, not marked changed
  q.publishedIndex.SetTopRecords("1", moved);
  EXPECT_EQ(1, q.Refresh(&keys));
  EXPECT_EQ(3, q.formatted);
  EXPECT_STREQ("1:top:5", q.result.rows[0].cells[1].text);
  EXPECT_EQ((std::vector<int>{0, 1, 0}), (std::vector<int>{q.result.rows[0].cells[0].changed,
                                                          q.result.rows[0].cells[1].changed,
                                                          q.result.rows[0].cells[2].changed}));
  EXPECT_EQ(4, q.result.rows[0].cells[2].record.number2);
  EXPECT_EQ(5, q.result.maxima[0][1]);
  EXPECT_EQ(7, q.result.maxima[1][0]);
}
