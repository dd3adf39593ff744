/*
 * Tests the two pools, the line table below the span pool, and their passage through the parameter
 * object. The pool tests call the classes directly and often check internal state, such as entry
 * order, null lines and interval arrays, so a change of representation shows here. The archive
 * tests compare exact bytes or feed hand-built ones and look at the exception cause. The fixture
 * at the end installs the needed imps into the library state before parameters are stored or
 * loaded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "grid/features/pools/delayed_range_pool.h"
#include "grid/features/pools/dword_array_ptr_array.h"
#include "grid/features/pools/span_cell_pool.h"
#include "grid/model/state/library_state.h"
#include "grid/model/archive/tests/archive_helpers.h"
#include "grid/model/param/param.h"
#include "grid/model/param/param_copy_operator_imp.h"
#include "grid/model/archive/serialize_imps.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"

namespace {

using testing_archive::Bytes;
using testing_archive::Store;

// Loads with fn; the archive exception's cause, or -1 when none was raised.
template <class Fn>
int Load(const Bytes& bytes, Fn&& fn) {
  return testing_archive::ArchiveCause([&] { testing_archive::Load(bytes, fn); });
}

// Lowest byte first, the order in which the expected archive bytes are laid out.
void Put32(Bytes& b, DWORD v) {
  for (int i = 0; i < 4; i++) b.push_back((BYTE)(v >> (8 * i)));
}
void Put16(Bytes& b, WORD v) {
  b.push_back((BYTE)v);
  b.push_back((BYTE)(v >> 8));
}

CGXRange Span(CGXSpanCellPool& pool, ROWCOL row, ROWCOL col, BOOL* found = nullptr) {
  CGXRange r(0, 0, 0, 0);
  // The 99s make bounds that the lookup did not write recognisable.
  r.top = r.left = r.bottom = r.right = 99;
  BOOL f = pool.GetSpanCellsRowCol(row, col, r);
  if (found) *found = f;
  return r;
}

// ---- delayed ranges

TEST(DelayedRangePool, ContinuingRowsArePooledAndCollectedOnce) {
  CGXDelayedRangePool pool;
  pool.AddRange(CGXRange(1, 1, 5, 3));
  // Row 6 follows the entry's last row 5 in the same columns, so the entry grows instead of a
  // second one being added.
  pool.AddRange(CGXRange(6, 1, 8, 3));
  ASSERT_EQ(1, pool.GetCount());
  EXPECT_EQ(CGXRange(1, 1, 8, 3), pool.GetAt(0)->m_range);

  CDWordArray first, last;
  EXPECT_TRUE(pool.CollectColumnsPerRow(CGXRange(1, 1, 8, 3), first, last));
  ASSERT_EQ(8, first.GetSize());
  for (INT_PTR i = 0; i < 8; i++) {
    EXPECT_EQ(1u, first[i]);
    EXPECT_EQ(3u, last[i]);
  }
  // Rows 1-8 cover the entry completely, so the collecting call marked it done and removed it.
  EXPECT_EQ(0, pool.GetCount());
  EXPECT_FALSE(pool.CollectColumnsPerRow(CGXRange(1, 1, 8, 3), first, last));
  // Even a FALSE result resets the arrays, so values of the earlier call do not linger.
  EXPECT_EQ(0xFFFFFFFFu, first[0]);
  EXPECT_EQ(0u, last[0]);
}

TEST(DelayedRangePool, CollectingSplitsColumnsAndKeepsTheRest) {
  CGXDelayedRangePool pool;
  pool.AddRange(CGXRange(1, 1, 10, 10));
  CDWordArray first, last;
  // Rows 3-4 of columns 4-6: the entry is split at the columns, the middle part marks rows 3-4 done.
  EXPECT_TRUE(pool.CollectColumnsPerRow(CGXRange(3, 4, 4, 6), first, last));
  // Index 0 stands for the range's first row, here row 3, and index 1 for row 4.
  EXPECT_EQ(4u, first[0]);
  EXPECT_EQ(6u, last[1]);
  // The middle part with columns 4-6, plus the split-off columns 1-3 and 7-10.
  ASSERT_EQ(3, pool.GetCount());
  // The rest of rows of columns 4-6 is still pending, rows 3-4 are not.
  EXPECT_TRUE(pool.CollectColumnsPerRow(CGXRange(1, 4, 10, 6), first, last));
  EXPECT_EQ(4u, first[0]);
  EXPECT_EQ(4u, first[9]);
  // Rows 1-10 of columns 4-6 are now worked out in two touching steps: that entry is gone.
  EXPECT_FALSE(pool.CollectColumnsPerRow(CGXRange(1, 4, 10, 6), first, last));
  // Only the parts for columns 1-3 and 7-10 remain; they do not meet columns 4-6 and were not
  // marked.
  EXPECT_EQ(2, pool.GetCount());
  // An inverted range is no range.
  CGXRange inverted(1, 1, 1, 1);
  inverted.top = 5;
  // Top 5 lies below bottom 1, so the call returns before it sizes the arrays or splits an entry.
  EXPECT_FALSE(pool.CollectColumnsPerRow(inverted, first, last));
  EXPECT_EQ(2, pool.GetCount());
}

TEST(DelayedRangePool, RowIntervalsMergeInAnyOrder) {
  CGXDelayedRange entry(CGXRange(1, 1, 8, 1));
  entry.MarkRowsDone(1, 3);
  entry.MarkRowsDone(7, 8);
  // 7 is more than one past 3, so the intervals stay apart.
  ASSERT_EQ(2, entry.m_awIntervalStarts.GetSize());
  // Row 5 touches neither 1-3 nor 7-8, since rows 4 and 6 are still open; it is inserted between
  // them at index 1.
  entry.MarkRowsDone(5, 5);
  EXPECT_EQ(3, entry.m_awIntervalStarts.GetSize());
  EXPECT_EQ(5u, entry.m_awIntervalStarts[1]);
  EXPECT_FALSE(entry.m_bDone);
  // Closes both gaps at once: 1-3 widens to 1-6, takes in 5 and joins 7-8. The result 1-8 covers
  // the entry, and Reset empties the arrays.
  entry.MarkRowsDone(4, 6);
  EXPECT_TRUE(entry.m_bDone);
  EXPECT_EQ(0, entry.m_awIntervalStarts.GetSize());
}

TEST(DelayedRangePool, InnerRangesAreFreedAndReused) {
  CGXDelayedRangePool pool;
  pool.AddRange(CGXRange(2, 2, 3, 3));
  // Neither inside nor next to the first entry, so it is added at the front and the first entry
  // moves to index 1.
  pool.AddRange(CGXRange(10, 10, 12, 12));
  ASSERT_EQ(2, pool.GetCount());
  // A range over the first entry's cells frees it and takes its place.
  pool.AddRange(CGXRange(1, 1, 5, 5));
  ASSERT_EQ(2, pool.GetCount());
  EXPECT_EQ(CGXRange(1, 1, 5, 5), pool.GetAt(1)->m_range);
  EXPECT_FALSE(pool.GetAt(1)->m_bDone);
  // Entry 1 loses row 5. Entry 0 with rows 10-12 collapses onto row 4, and its right column drops
  // from 12 to 11.
  pool.ClampRows(4);
  pool.ClampCols(11);
  EXPECT_EQ(CGXRange(1, 1, 4, 5), pool.GetAt(1)->m_range);
  EXPECT_EQ(4u, pool.GetAt(0)->m_range.top);
  EXPECT_EQ(11u, pool.GetAt(0)->m_range.right);
}

TEST(DelayedRangePool, ArchiveFormAndCopies) {
  CGXDelayedRangePool pool;
  pool.AddRange(CGXRange(1, 1, 9, 2));
  // Leaves the entry partly worked out, so the archive carries one interval, 2-3, and not just
  // empty arrays.
  pool.GetAt(0)->MarkRowsDone(2, 3);
  Bytes bytes = Store([&](CArchive& ar) { pool.Serialize(ar); });
  CGXDelayedRangePool loaded;
  EXPECT_EQ(-1, Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
  ASSERT_EQ(1, loaded.GetCount());
  EXPECT_EQ(CGXRange(1, 1, 9, 2), loaded.GetAt(0)->m_range);
  EXPECT_EQ(2u, loaded.GetAt(0)->m_awIntervalStarts[0]);
  EXPECT_EQ(3u, loaded.GetAt(0)->m_awIntervalEnds[0]);

  CGXDelayedRangePoolImp imp;
  std::unique_ptr<CObject> copy(imp.CreatePoolCopy(&pool));
  auto* c = static_cast<CGXDelayedRangePool*>(copy.get());
  ASSERT_EQ(1, c->GetCount());
  // A deep copy: both pools delete their entries, so a shared one would be deleted twice.
  EXPECT_NE(pool.GetAt(0), c->GetAt(0));
  EXPECT_EQ(pool.GetAt(0)->m_range, c->GetAt(0)->m_range);
  imp.ResetToTable(c);
  ASSERT_EQ(1, c->GetCount());
  // The former entry is gone; one entry for the whole table takes its place.
  EXPECT_EQ(CGXRange(0, 0, 0xFFFFFFFE, 0xFFFFFFFE), c->GetAt(0)->m_range);
}

// ---- span cells

TEST(SpanCellPool, SpansAreFoundFromAnyCell) {
  CGXSpanCellPool pool;
  EXPECT_TRUE(pool.SetSpanCellsRowCol(3, 2, 3, 5, TRUE));
  BOOL found = FALSE;
  CGXRange r = Span(pool, 3, 4, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(2u, r.left);
  EXPECT_EQ(5u, r.right);
  EXPECT_EQ(99u, r.top);  // no vertical span: left untouched
  // Column 6 lies past the end of the row's line, which reaches only to column 5.
  Span(pool, 3, 6, &found);
  EXPECT_FALSE(found);
  // The one-row span lives in the by-row table only.
  EXPECT_EQ(nullptr, pool.m_byCol.GetLine(4));

  // The mirrored case: one column wide, so it is recorded by column only.
  EXPECT_TRUE(pool.SetSpanCellsRowCol(2, 7, 4, 7, TRUE));
  // The by-row table already has four slots because of row 3, but slot 2 was never filled.
  EXPECT_EQ(nullptr, pool.m_byRow.GetLine(2));
  r = Span(pool, 4, 7, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(2u, r.top);
  EXPECT_EQ(4u, r.bottom);

  // A single cell is no span.
  EXPECT_FALSE(pool.SetSpanCellsRowCol(9, 9, 9, 9, TRUE));
  Span(pool, 9, 9, &found);
  EXPECT_FALSE(found);
  // The first index at the limit and the largest one, tried as row, as column and as the bottom of
  // a new span.
  for (ROWCOL big : {0x80000000u, 0xFFFFFFFFu}) {
    Span(pool, big, 4, &found);
    EXPECT_FALSE(found);
    Span(pool, 3, big, &found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(pool.SetSpanCellsRowCol(1, 1, big, 2, TRUE));
  }
}

TEST(SpanCellPool, ReleaseAllLeavesNoSpan) {
  CGXSpanCellPool pool;
  pool.SetSpanCellsRowCol(3, 2, 3, 5, TRUE);
  pool.SetSpanCellsRowCol(2, 7, 4, 7, TRUE);
  CGXSpanCellPoolImp imp;
  imp.ReleaseAll(nullptr);  // no pool: nothing happens
  imp.ReleaseAll(&pool);
  BOOL found = TRUE;
  // One cell from the horizontal span and one from the vertical span, so both tables are checked.
  for (auto [row, col] : {std::pair<ROWCOL, ROWCOL>{3, 4}, {4, 7}}) {
    Span(pool, row, col, &found);
    EXPECT_FALSE(found) << row << "," << col;
  }
  EXPECT_EQ(0, pool.m_byRow.GetSize());
  EXPECT_EQ(0, pool.m_byCol.GetSize());
  EXPECT_TRUE(pool.SetSpanCellsRowCol(3, 2, 3, 3, TRUE));  // usable again
}

TEST(SpanCellPool, ShrinkingAndClearing) {
  CGXSpanCellPool pool;
  pool.SetSpanCellsRowCol(3, 2, 3, 5, TRUE);
  // Same start but shorter: columns 4 and 5 must lose the old start value, or the span would still
  // seem to end at 5.
  pool.SetSpanCellsRowCol(3, 2, 3, 3, TRUE);
  BOOL found = FALSE;
  EXPECT_EQ(3u, Span(pool, 3, 2, &found).right);
  for (ROWCOL col : {4u, 5u}) {
    Span(pool, 3, col, &found);
    EXPECT_FALSE(found) << col;
  }
  // TRUE comes from the by-row table alone; the one-row span has no by-column lines to clear.
  EXPECT_TRUE(pool.SetSpanCellsRowCol(3, 2, 3, 3, FALSE));
  Span(pool, 3, 3, &found);
  EXPECT_FALSE(found);
  EXPECT_FALSE(pool.SetSpanCellsRowCol(3, 2, 3, 3, FALSE));  // nothing left to clear
  EXPECT_FALSE(pool.SetSpanCellsRowCol(3, 5, 3, 2, TRUE));   // inverted bounds
}

TEST(SpanCellPool, StructuralChanges) {
  // Table of (operation, expected by-row line index of the span starting in row 3).
  CGXSpanCellPool pool;
  pool.SetSpanCellsRowCol(3, 2, 3, 4, TRUE);   // by-row line 3
  pool.SetSpanCellsRowCol(2, 6, 5, 6, TRUE);   // by-column line 6, rows 2-5
  pool.InsertRows(1, 2);
  ASSERT_NE(nullptr, pool.m_byRow.GetLine(5));
  EXPECT_EQ(nullptr, pool.m_byRow.GetLine(3));
  // Inserted entries hold 0 and values are not renumbered: the features rebuild spans afterwards.
  EXPECT_EQ(0u, pool.m_byCol.GetLine(6)->GetAt(1));
  EXPECT_EQ(2u, pool.m_byCol.GetLine(6)->GetAt(4));
  // Removes just the inserted rows, which restores the earlier positions; as the start values were
  // never renumbered, they fit again.
  pool.RemoveRows(1, 2);
  ASSERT_NE(nullptr, pool.m_byRow.GetLine(3));
  BOOL found = FALSE;
  EXPECT_EQ(5u, Span(pool, 3, 6, &found).bottom);
  // The by-row table has four lines here, so the move must first pad it up to the target.
  pool.MoveRows(3, 3, 8);
  EXPECT_EQ(nullptr, pool.m_byRow.GetLine(3));
  ASSERT_NE(nullptr, pool.m_byRow.GetLine(8));
  // The line moved with its content: column 3 still holds the start 2.
  EXPECT_EQ(2u, pool.m_byRow.GetLine(8)->GetAt(3));
  // The opposite direction, where the target lies before the source and the other branch of the
  // move runs.
  pool.MoveRows(8, 8, 1);
  ASSERT_NE(nullptr, pool.m_byRow.GetLine(1));
  pool.MoveRows(50, 60, 70);  // both past the end: nothing
  pool.InsertCols(3, 1);
  EXPECT_EQ(0u, pool.m_byRow.GetLine(1)->GetAt(3));
  EXPECT_NE(nullptr, pool.m_byCol.GetLine(7));
  pool.RemoveCols(3, 3);
  EXPECT_NE(nullptr, pool.m_byCol.GetLine(6));
  pool.MoveCols(6, 6, 2);
  EXPECT_NE(nullptr, pool.m_byCol.GetLine(2));

  CGXSpanCellPoolImp imp;
  std::unique_ptr<CObject> copy(imp.CreatePoolCopy(&pool));
  auto* c = static_cast<CGXSpanCellPool*>(copy.get());
  EXPECT_EQ(Span(pool, 1, 2).right, Span(*c, 1, 2).right);
  // Equal content but separate lines, as each pool deletes its own.
  EXPECT_NE(pool.m_byRow.GetLine(1), c->m_byRow.GetLine(1));
  imp.RemoveRows(nullptr, 1, 2);  // a null pool is no error
}

// ---- archive form of the line table

TEST(DWordArrayPtrArray, ArchiveForm) {
  CGXDWordArrayPtrArray a;
  a.GetOrCreateLine(0)->Add(5);
  a.GetOrCreateLine(7)->Add(1);
  a.GetLine(7)->Add(2);
  Bytes bytes = Store([&](CArchive& ar) { a.Serialize(ar); });
  Bytes expected;
  // Expected layout: version, slot count 8, then for each stored line its index, a 16-bit element
  // count and the elements, and finally the end mark.
  Put16(expected, 1);
  Put32(expected, 8);
  Put32(expected, 0);
  Put16(expected, 1);
  Put32(expected, 5);
  Put32(expected, 7);
  Put16(expected, 2);
  Put32(expected, 1);
  Put32(expected, 2);
  Put32(expected, 0xFFFFFFFF);
  EXPECT_EQ(expected, bytes);

  CGXDWordArrayPtrArray b;
  EXPECT_EQ(-1, Load(bytes, [&](CArchive& ar) { b.Serialize(ar); }));
  ASSERT_EQ(8, b.GetSize());
  // A skipped slot loads as null, not as an empty line.
  EXPECT_EQ(nullptr, b.GetLine(3));
  EXPECT_EQ(2u, b.GetLine(7)->GetAt(1));
}

TEST(DWordArrayPtrArray, BadArchivesAreRefused) {
  struct Case {
    const char* what;
    WORD version;
    DWORD count;
    std::vector<DWORD> indexes;
    int cause;
  };
  const Case cases[] = {
      {"version 2", 2, 1, {}, CArchiveException::badSchema},
      {"index at the count", 1, 2, {2}, CArchiveException::badIndex},
      {"index far beyond", 1, 2, {0x7FFFFFFF}, CArchiveException::badIndex},
      {"index twice", 1, 3, {1, 1}, CArchiveException::badIndex},
      {"0xFFFFFFFE ends too", 1, 3, {0xFFFFFFFE}, -1},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    Put16(bytes, c.version);
    Put32(bytes, c.count);
    // Each index is followed by a complete line with the single value 42, so a refusal is due to
    // the index and not to data running short.
    for (DWORD index : c.indexes) {
      Put32(bytes, index);
      Put16(bytes, 1);
      Put32(bytes, 42);
    }
    Put32(bytes, 0xFFFFFFFF);
    CGXDWordArrayPtrArray a;
    // A line already present shows what loading does to old content: a refused version keeps it,
    // and the other cases delete it first.
    a.GetOrCreateLine(0)->Add(1);
    EXPECT_EQ(c.cause, Load(bytes, [&](CArchive& ar) { a.Serialize(ar); })) << c.what;
    // Holds for refused archives as well: bad data must not grow the table past the stored count.
    EXPECT_LE(a.GetSize(), (INT_PTR)c.count) << c.what;
  }
}

// ---- the parameter object with its pools

class ParamPools : public ::testing::Test {
protected:
  void SetUp() override {
    GXInitDocSerializeImp();
    GxInstallDelayedRangePoolImp();
    GxInstallSpanCellPoolImp();
  }
  static Bytes StoreParam(CGXGridParam& p) {
    return Store([&](CArchive& ar) { GXGetLibraryState()->m_pDocSerializeImp->SerializeParam(&p, ar); });
  }
  static void LoadParam(const Bytes& bytes, CGXGridParam& p) {
    // ASSERT_EQ needs a function returning void, and a failure leaves only this helper, not the
    // calling test.
    ASSERT_EQ(-1, Load(bytes, [&](CArchive& ar) { GXGetLibraryState()->m_pDocSerializeImp->SerializeParam(&p, ar); }));
  }
};

TEST_F(ParamPools, PoolsRoundTripAndCopy) {
  CGXGridParam p;
  auto* delayed = new CGXDelayedRangePool;
  delayed->AddRange(CGXRange(1, 1, 4, 4));
  auto* spans = new CGXSpanCellPool;
  spans->SetSpanCellsRowCol(2, 2, 2, 5, TRUE);
  p.m_apFeaturePools[CGXGridParam::poolFloatDelayed] = delayed;
  p.m_apFeaturePools[CGXGridParam::poolFloatCells] = spans;
  // An empty pool, unlike the merge-rows slot, which stays null; the checks after loading tell the
  // two cases apart.
  p.m_apFeaturePools[CGXGridParam::poolMergeCols] = new CGXSpanCellPool;

  const Bytes bytes = StoreParam(p);
  CGXGridParam q;
  LoadParam(bytes, q);
  auto* qd = dynamic_cast<CGXDelayedRangePool*>(q.m_apFeaturePools[CGXGridParam::poolFloatDelayed]);
  auto* qs = dynamic_cast<CGXSpanCellPool*>(q.m_apFeaturePools[CGXGridParam::poolFloatCells]);
  ASSERT_TRUE(qd && qs);
  EXPECT_EQ(nullptr, q.m_apFeaturePools[CGXGridParam::poolMergeRows]);
  EXPECT_NE(nullptr, dynamic_cast<CGXSpanCellPool*>(q.m_apFeaturePools[CGXGridParam::poolMergeCols]));
  ASSERT_EQ(1, qd->GetCount());
  EXPECT_EQ(CGXRange(1, 1, 4, 4), qd->GetAt(0)->m_range);
  EXPECT_EQ(5u, Span(*qs, 2, 3).right);
  // Storing the loaded object again also covers content that the single checks above do not look
  // at.
  EXPECT_EQ(bytes, StoreParam(q));  // the same bytes again

  GXInitParamCopyOperatorImp();
  CGXGridParam copy;
  copy = p;
  auto* cs = dynamic_cast<CGXSpanCellPool*>(copy.m_apFeaturePools[CGXGridParam::poolFloatCells]);
  ASSERT_TRUE(cs);
  // The copy has its own pool, not a second pointer to the same one.
  EXPECT_NE(spans, cs);
  EXPECT_EQ(5u, Span(*cs, 2, 4).right);

  // Version 6 archives carry the pools too; their delayed pools queue the whole table again.
  Bytes old = bytes;
  // The version is the 16-bit word at the front, low byte first, so these two bytes turn it into 6
  // while the rest stays the same.
  old[0] = 6;
  old[1] = 0;
  CGXGridParam r;
  LoadParam(old, r);
  auto* rd = dynamic_cast<CGXDelayedRangePool*>(r.m_apFeaturePools[CGXGridParam::poolFloatDelayed]);
  ASSERT_TRUE(rd);
  ASSERT_EQ(1, rd->GetCount());
  // The stored range, rows and columns 1-4, is not kept; the pool holds the whole-table entry
  // instead.
  EXPECT_EQ(CGXRange(0, 0, 0xFFFFFFFE, 0xFFFFFFFE), rd->GetAt(0)->m_range);
}

}  // namespace
