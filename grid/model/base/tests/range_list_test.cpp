/*
 * Checks the range list's renumbering, lookups, assignment, interval arrays and archive form, and
 * the growth of the sort record array. The table-driven tests build a list with Fill, run one
 * operation and compare the outcome with literal values. Contents turns a list into plain records,
 * invalid ranges included, so that flags are compared along with bounds.
 */
#include "grid/model/base/range_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/model/archive/tests/archive_helpers.h"
#include "grid/model/base/sort_info_array.h"

using namespace testing_archive;

namespace {

// A range as plain values in the order type, top, left, bottom, right, valid, so that whole lists
// compare with ==.
struct R {
  int type;
  ROWCOL t, l, b, r;
  BOOL valid;
  bool operator==(const R&) const = default;
};

// Lets a failed comparison print the ranges readably.
std::ostream& operator<<(std::ostream& os, const R& r) {
  return os << "{" << r.type << " " << r.t << "," << r.l << "," << r.b << "," << r.r << " " << r.valid << "}";
}

// The list deletes its elements, so it gets heap copies and not the caller's ranges.
void Fill(CGXRangeList& list, const std::vector<CGXRange>& ranges) {
  for (const CGXRange& r : ranges)
    list.AddTail(new CGXRange(r));
}

std::vector<R> Contents(const CGXRangeList& list) {
  std::vector<R> out;
  POSITION pos = list.GetHeadPosition();
  while (pos) {
    const CGXRange* r = list.GetNext(pos);
    out.push_back({r->rtType, r->top, r->left, r->bottom, r->right, r->m_bValid});
  }
  return out;
}

CGXRange Rows(ROWCOL a, ROWCOL b) { return CGXRange().SetRows(a, b); }
CGXRange Cols(ROWCOL a, ROWCOL b) { return CGXRange().SetCols(a, b); }

// A range wholly inside the removed block keeps its bounds and only loses its valid flag. In
// "remove clips to the last row", taking row 1 away turns 3..20 into 2..19, which the last row 10
// cuts to 2..10.
TEST(RangeList, InsertRemoveAndMoveRowsAndColumns) {
  struct Case {
    const char* name;
    std::vector<CGXRange> in;
    std::function<void(CGXRangeList&)> op;
    std::vector<R> out;
  } cases[] = {
      {"insert rows", {CGXRange(2, 1, 4, 1), CGXRange(1, 1, 2, 1)}, [](auto& l) { l.InsertRows(3, 2); },
       {{0, 2, 1, 6, 1, 1}, {0, 1, 1, 2, 1, 1}}},
      {"insert cols", {CGXRange(1, 3, 1, 5)}, [](auto& l) { l.InsertCols(3, 1); }, {{0, 1, 4, 1, 6, 1}}},
      {"remove rows inside a range", {Rows(3, 6)}, [](auto& l) { l.RemoveRows(4, 5, 100); }, {{1, 3, 0, 4, 0, 1}}},
      {"remove the whole range", {Rows(4, 5)}, [](auto& l) { l.RemoveRows(4, 5, 100); }, {{1, 4, 0, 5, 0, 0}}},
      {"remove rows above a range", {CGXRange(8, 1, 9, 2)}, [](auto& l) { l.RemoveRows(2, 4, 100); },
       {{0, 5, 1, 6, 2, 1}}},
      {"remove the range's first rows", {CGXRange(4, 1, 9, 2)}, [](auto& l) { l.RemoveRows(2, 5, 100); },
       {{0, 2, 1, 5, 2, 1}}},
      {"remove clips to the last row", {Rows(3, 20)}, [](auto& l) { l.RemoveRows(1, 1, 10); }, {{1, 2, 0, 10, 0, 1}}},
      {"remove cols", {Cols(3, 6)}, [](auto& l) { l.RemoveCols(4, 5, 100); }, {{2, 0, 3, 0, 4, 1}}},
      {"move rows down", {Rows(2, 3), Rows(4, 4), Rows(7, 8)}, [](auto& l) { l.MoveRows(2, 3, 5, 100); },
       {{1, 5, 0, 6, 0, 1}, {1, 2, 0, 2, 0, 1}, {1, 7, 0, 8, 0, 1}}},
      {"move rows up", {Rows(5, 6), Rows(2, 2), Rows(4, 4)}, [](auto& l) { l.MoveRows(5, 6, 2, 100); },
       {{1, 2, 0, 3, 0, 1}, {1, 4, 0, 4, 0, 1}, {1, 6, 0, 6, 0, 1}}},
      {"move clips to the last row", {Rows(2, 3)}, [](auto& l) { l.MoveRows(2, 3, 8, 9); }, {{1, 8, 0, 9, 0, 1}}},
      {"move cols", {Cols(2, 3)}, [](auto& l) { l.MoveCols(2, 3, 5, 100); }, {{2, 0, 5, 0, 6, 1}}},
  };
  for (auto& c : cases) {
    CGXRangeList list;
    Fill(list, c.in);
    c.op(list);
    EXPECT_EQ(Contents(list), c.out) << c.name;
  }
}

TEST(RangeList, InvalidRangesAreDroppedOnStore) {
  CGXRangeList list;
  Fill(list, {Rows(3, 6), Rows(4, 5)});
  // Rows 3..6 shrink to 3..4 and rows 4..5 turn invalid, yet both stay in the list until the
  // store.
  list.RemoveRows(4, 5, 100);
  Bytes bytes = Store([&](CArchive& ar) { list.Serialize(ar); });
  EXPECT_EQ(list.GetCount(), 1);
  // 2 bytes of version, 4 of count and one range of 18.
  EXPECT_EQ(bytes.size(), 2u + 4 + 18);
  EXPECT_EQ(bytes[0], 1);  // version
  EXPECT_EQ(bytes[2], 1);  // count

  CGXRangeList back;
  // A range already present shows that loading appends.
  Fill(back, {CGXRange(1, 1)});
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(Contents(back), (std::vector<R>{{0, 1, 1, 1, 1, 1}, {1, 3, 0, 4, 0, 1}}));
}

TEST(RangeList, ArchiveFormAndBadVersions) {
  CGXRangeList list;
  Fill(list, {CGXRange(1, 2, 3, 4)});
  // Storing through a pointer makes the archive create the list on loading, so the test has to
  // delete what it gets back.
  Bytes bytes = Store([&](CArchive& ar) { ar << &list; });
  CGXRangeList* back = nullptr;
  Load(bytes, [&](CArchive& ar) { ar >> back; });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Contents(*back), Contents(list));
  delete back;

  Bytes v2 = Store([&](CArchive& ar) { list.Serialize(ar); });
  // The version is stored low byte first, so this turns 1 into 2.
  v2[0] = 2;
  CGXRangeList target;
  EXPECT_EQ(ArchiveCause([&] { Load(v2, [&](CArchive& ar) { target.Serialize(ar); }); }),
            CArchiveException::badSchema);
  // A count beyond what the archive holds is refused without reading on.
  Bytes huge = {1, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  // The six bytes hold version 1 and a count of 0x7FFFFFFF, with no range after them.
  EXPECT_EQ(ArchiveCause([&] { Load(huge, [&](CArchive& ar) { target.Serialize(ar); }); }),
            CArchiveException::endOfFile);
  // Neither refused load added a range.
  EXPECT_EQ(target.GetCount(), 0);
}

TEST(RangeList, LookupsAndAssignment) {
  CGXRangeList list;
  Fill(list, {CGXRange(1, 1, 2, 2), Rows(5, 6), CGXRange(2, 2, 3, 3)});
  // Cell (2,2) lies in the first and third ranges; the search returns the earlier one, whose top
  // is 1.
  POSITION first = list.FindRange(2, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(list.GetAt(first)->top, 1u);
  EXPECT_EQ(list.FindRange(9, 9), nullptr);
  EXPECT_TRUE(list.IsCellInList(2, 2, first));
  EXPECT_FALSE(list.IsCellInList(1, 1, first));
  EXPECT_TRUE(list.IsAnyCellFromCol(99));  // the rows range holds every column
  EXPECT_TRUE(list.IsAnyCellFromRow(3));
  // Row 4 falls between the range ending at 3 and the rows range starting at 5.
  EXPECT_FALSE(list.IsAnyCellFromRow(4));

  // With one of the three ranges invalid, the copy loses its own range and takes the two valid
  // ones.
  list.GetHead()->m_bValid = FALSE;
  CGXRangeList copy;
  Fill(copy, {CGXRange(7, 7)});
  copy = list;
  EXPECT_EQ(copy.GetCount(), 2);
  list.DeleteInvalidRanges();
  EXPECT_EQ(list.GetCount(), 2);
  list.DeleteAt(list.GetHeadPosition());
  EXPECT_EQ(Contents(list), (std::vector<R>{{0, 2, 2, 3, 3, 1}}));
}

// The columns 8..9, 2..3 and 4..7 need the final joining pass to become 2..9. The block over
// columns 5..6 is left out when only whole columns are asked for.
TEST(RangeList, IntervalArrays) {
  struct Case {
    std::vector<CGXRange> in;
    BOOL wholeOnly;
    bool cols;
    std::vector<DWORD> starts, ends;
  } cases[] = {
      {{Cols(2, 3), Cols(4, 6)}, FALSE, true, {2}, {6}},
      {{Cols(8, 9), Cols(2, 3)}, FALSE, true, {2, 8}, {3, 9}},
      {{Cols(8, 9), Cols(2, 3), Cols(4, 7)}, FALSE, true, {2}, {9}},
      {{CGXRange(1, 5, 1, 6), Cols(1, 1)}, TRUE, true, {1}, {1}},
      {{CGXRange(1, 5, 1, 6), Cols(1, 1)}, FALSE, true, {1, 5}, {1, 6}},
      {{Rows(3, 4)}, FALSE, true, {0}, {20}},
      {{Rows(3, 4), Rows(6, 7)}, TRUE, false, {3, 6}, {4, 7}},
      {{Rows(3, 4), CGXRange(5, 1, 5, 1)}, FALSE, false, {3}, {5}},
      {{Cols(1, 2)}, TRUE, false, {}, {}},
  };
  for (auto& c : cases) {
    CGXRangeList list;
    Fill(list, c.in);
    CDWordArray starts, ends;
    // A leftover value shows that the old content is cleared before the result is written.
    starts.Add(77);
    BOOL any = c.cols ? list.GetColArray(20, starts, ends, c.wholeOnly) : list.GetRowArray(20, starts, ends, c.wholeOnly);
    EXPECT_EQ(any, !c.starts.empty());
    std::vector<DWORD> s(starts.GetData(), starts.GetData() + starts.GetSize());
    std::vector<DWORD> e(ends.GetData(), ends.GetData() + ends.GetSize());
    EXPECT_EQ(s, c.starts);
    EXPECT_EQ(e, c.ends);
  }
}

TEST(SortInfoArray, Growth) {
  CGXSortInfoArray a;
  a.SetSize(3);
  EXPECT_EQ(a.GetCapacity(), 3);
  a[2].nRC = 5;
  a[2].sortType = 3;
  a.SetSize(4);  // grow-by 0: size / 8 clamped to 4..1024
  EXPECT_EQ(a.GetCapacity(), 7);
  EXPECT_EQ(a[2].nRC, 5u);
  EXPECT_EQ(a[3].nRC, 0u);
  a[3].sortOrder = 1;
  a.SetSize(2);
  // This stays within the capacity of 7, so the same storage is used and record 3 would still hold
  // its old flag if it were not cleared.
  a.SetSize(4);
  EXPECT_EQ(a[3].sortOrder, 0u);  // regrown records are zero
  // Five records fit the capacity, so the grow-by of 100 takes effect only at the next growth,
  // where max(8, 7 + 100) gives 107.
  a.SetSize(5, 100);
  EXPECT_EQ(a.GetCapacity(), 7);
  a.SetSize(8);
  EXPECT_EQ(a.GetCapacity(), 107);
  a.SetSize(0);
  EXPECT_EQ(a.GetCapacity(), 0);
  CGXSortInfo info = {4, 3, 1, {}};
  // Adding to an emptied array allocates afresh and starts at index 0.
  EXPECT_EQ(a.Add(info), 0);
  EXPECT_EQ(a[0].nRC, 4u);
}

}  // namespace
