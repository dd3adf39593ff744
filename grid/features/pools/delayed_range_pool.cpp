/*
 * Keeps a list of cell ranges waiting to be worked out and hands them out row by row. AddRange
 * queues a range; CollectColumnsPerRow cuts the entries at the asked columns with SplitColumns,
 * records the asked rows in each entry it meets through MarkRowsDone, and drops the entries whose
 * rows are then covered. MarkRowsDone leaves the two interval arrays parallel, sorted and without
 * overlap. A done entry is a free slot that AddRange may refill. The pool owns its entries and
 * deletes them itself, since the array holds plain pointers.
 */
#include "grid/features/pools/delayed_range_pool.h"

#include <algorithm>
#include <memory>

#include "grid/model/state/feature_installer.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

IMPLEMENT_SERIAL(CGXDelayedRange, CObject, 1)
IMPLEMENT_SERIAL(CGXDelayedRangePool, CObject, 1)

namespace {

// Bounds are inclusive, so ranges sharing a single row and column meet: rows 1-5 and 5-8 do, rows
// 1-5 and 6-8 do not.
BOOL Intersects(const CGXRange& a, const CGXRange& b) {
  return a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right;
}

BOOL Contains(const CGXRange& outer, ROWCOL nRow, ROWCOL nCol) {
  return nRow >= outer.top && nRow <= outer.bottom && nCol >= outer.left && nCol <= outer.right;
}

}  // namespace

// ---- CGXDelayedRange

void CGXDelayedRange::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    GxStoreRange(ar, m_range);
    m_awIntervalStarts.Serialize(ar);
    m_awIntervalEnds.Serialize(ar);
    return;
  }
  GxLoadRange(ar, m_range);
  // Starts come before ends, as in the storing branch; swapping the order on one side would
  // exchange the two arrays without an error.
  m_awIntervalStarts.Serialize(ar);
  m_awIntervalEnds.Serialize(ar);
  // The two arrays are read by the same index everywhere.
  if (m_awIntervalStarts.GetSize() != m_awIntervalEnds.GetSize())
    AfxThrowArchiveException(CArchiveException::badIndex);
}

// The arrays are copied element by element, so marking rows in the copy leaves the source alone.
// SplitColumns relies on this when one entry becomes several.
void CGXDelayedRange::CopyFrom(const CGXDelayedRange& other) {
  m_bDone = other.m_bDone;
  m_range = other.m_range;
  m_awIntervalEnds.Copy(other.m_awIntervalEnds);
  m_awIntervalStarts.Copy(other.m_awIntervalStarts);
}

// m_range keeps its old value, so a done entry's range means nothing and callers test m_bDone
// before they look at it.
void CGXDelayedRange::Reset() {
  m_awIntervalEnds.RemoveAll();
  m_awIntervalStarts.RemoveAll();
  m_bDone = TRUE;
}

// Keeps the intervals sorted while rows arrive in any order. With 1-3, 5-5 and 7-8 stored, adding
// 4-6 touches 1-3 and widens it to 1-6; the second loop then swallows 5-5 and joins 7-8, leaving
// 1-8. The additions are done in 64 bits because a bound of 0xFFFFFFFF plus 1 would wrap to 0.
// Expects nFirst <= nLast.
void CGXDelayedRange::MarkRowsDone(ROWCOL nFirst, ROWCOL nLast) {
  CDWordArray& starts = m_awIntervalStarts;
  CDWordArray& ends = m_awIntervalEnds;
  INT_PTR i = 0;
  for (; i < starts.GetSize(); i++) {
    // Overlapping or touching: widen that interval.
    if ((ULONGLONG)nFirst <= (ULONGLONG)ends[i] + 1 && (ULONGLONG)nLast + 1 >= (ULONGLONG)starts[i]) {
      starts[i] = std::min(starts[i], nFirst);
      ends[i] = std::max(ends[i], nLast);
      break;
    }
    // As the intervals are sorted, the first one starting after nLast gives the insert position.
    // Both arrays change at the same index to stay paired.
    if (nLast < starts[i]) {
      starts.InsertAt(i, nFirst);
      ends.InsertAt(i, nLast);
      break;
    }
  }
  // Reached with i at the end only when neither branch broke out: the rows lie after the last
  // interval.
  if (i == starts.GetSize()) {
    starts.Add(nFirst);
    ends.Add(nLast);
  }
  // A widened interval may now reach the ones after it. Touching intervals join too, so that rows worked out in
  // any order end as one interval and the entry can become done.
  for (INT_PTR j = 1; j < starts.GetSize();) {
    if ((ULONGLONG)starts[j] <= (ULONGLONG)ends[j - 1] + 1) {
      ends[j - 1] = std::max(ends[j - 1], ends[j]);
      starts.RemoveAt(j);
      ends.RemoveAt(j);
    } else {
      j++;
    }
  }
  // After joining, full coverage can only show as one single interval, so no sum over several is
  // needed.
  if (starts.GetSize() == 1 && starts[0] <= m_range.top && ends[0] >= m_range.bottom) Reset();
}

// ---- CGXDelayedRangePool

CGXDelayedRangePool::~CGXDelayedRangePool() { RemoveAll(); }

void CGXDelayedRangePool::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_ranges.GetSize());
    for (INT_PTR i = 0; i < m_ranges.GetSize(); i++) ar.WriteObject(m_ranges[i]);
    return;
  }
  // Loading replaces the content: old entries are deleted before the first new one is read.
  RemoveAll();
  DWORD_PTR count = ar.ReadCount();
  for (DWORD_PTR i = 0; i < count; i++) {
    // Each entry belongs to the pool as soon as it is read, so a later failure frees it with the pool.
    if (CObject* p = ar.ReadNewObject(RUNTIME_CLASS(CGXDelayedRange))) m_ranges.Add(p);
  }
}

void CGXDelayedRangePool::Assign(const CGXDelayedRangePool& other) {
  if (&other == this) return;
  RemoveDoneRanges();
  for (INT_PTR i = 0; i < other.GetCount(); i++) {
    // The smart pointer holds the copy while its arrays are filled, so a failed allocation there
    // does not leak it.
    auto copy = std::make_unique<CGXDelayedRange>();
    copy->CopyFrom(*other.GetAt(i));
    if (i < GetCount()) {
      delete GetAt(i);
      m_ranges.SetAt(i, copy.release());
    } else {
      m_ranges.Add(copy.release());
    }
  }
}

// An entry lying wholly inside the new range is freed, as the new range covers it. A pending entry
// without worked-out rows may be widened instead: 1-5 by columns 1-3 followed by rows 6-8 of the
// same columns becomes rows 1-8. Otherwise the first free slot is refilled, or a new entry goes to
// the front and shifts the indexes of the others by one.
void CGXDelayedRangePool::AddRange(const CGXRange& range) {
  INT_PTR reusable = -1;
  for (INT_PTR i = 0; i < GetCount(); i++) {
    CGXDelayedRange* entry = GetAt(i);
    CGXRange& r = entry->m_range;
    if (entry->m_bDone) {
      // The scan goes on after a free slot is found, because a later entry may still be freed or
      // take in the range.
      if (reusable < 0) reusable = i;
      continue;
    }
    if (r.top >= range.top && r.bottom <= range.bottom && r.left >= range.left && r.right <= range.right) {
      entry->Reset();
      if (reusable < 0) reusable = i;
      continue;
    }
    // Entries with worked-out rows are not widened: their intervals hold for the full width, so
    // added columns would count as worked out in those rows too.
    if (entry->m_awIntervalStarts.IsEmpty()) {
      if (range.left > 0 && r.right == range.left - 1) r.right = range.right;
      if (range.top > 0 && r.bottom == range.top - 1) r.bottom = range.bottom;
      // Both are rectangles, so holding two opposite corners means holding the whole range.
      if (Contains(r, range.top, range.left) && Contains(r, range.bottom, range.right)) return;
    }
  }
  if (reusable >= 0) {
    CGXDelayedRange* entry = GetAt(reusable);
    entry->m_bDone = FALSE;
    entry->m_awIntervalEnds.RemoveAll();
    entry->m_awIntervalStarts.RemoveAll();
    entry->m_range = range;
    return;
  }
  m_ranges.InsertAt(0, new CGXDelayedRange(range));
}

void CGXDelayedRangePool::SplitColumns(const CGXRange& range) {
  // The count is fixed before the loop. Parts appended below lie outside the range's columns and
  // need no visit.
  const INT_PTR count = GetCount();
  for (INT_PTR i = 0; i < count; i++) {
    CGXDelayedRange* entry = GetAt(i);
    if (entry->m_bDone || !Intersects(entry->m_range, range)) continue;
    const ROWCOL left = std::max(entry->m_range.left, range.left);
    const ROWCOL right = std::min(entry->m_range.right, range.right);
    // Entry columns 1-10 cut at 4-6: first 1-3 is split off and the entry becomes 4-10, then 7-10
    // is split off and it becomes 4-6. Each part carries the same row intervals, so no progress is
    // lost.
    if (entry->m_range.left < left) {
      auto* part = new CGXDelayedRange;
      part->CopyFrom(*entry);
      part->m_range.right = left - 1;
      m_ranges.Add(part);
      entry->m_range.left = left;
    }
    if (entry->m_range.right > right) {
      auto* part = new CGXDelayedRange;
      part->CopyFrom(*entry);
      part->m_range.left = right + 1;
      m_ranges.Add(part);
      entry->m_range.right = right;
    }
  }
}

BOOL CGXDelayedRangePool::CollectColumnsPerRow(const CGXRange& range, CDWordArray& awFirstCols,
                                               CDWordArray& awLastCols) {
  if (range.bottom < range.top || range.right < range.left) return FALSE;
  const INT_PTR rows = (INT_PTR)(range.bottom - range.top) + 1;
  awFirstCols.SetSize(rows);
  awLastCols.SetSize(rows);
  for (INT_PTR i = 0; i < rows; i++) {
    // Start values for the minimum and maximum below: any real column replaces them, and a row no
    // entry meets keeps them.
    awFirstCols[i] = 0xFFFFFFFF;
    awLastCols[i] = 0;
  }
  // Must come before the loop: afterwards each entry that meets the range lies within its columns,
  // so marking rows cannot affect columns outside it.
  SplitColumns(range);
  BOOL any = FALSE;
  for (INT_PTR i = 0; i < GetCount(); i++) {
    CGXDelayedRange* entry = GetAt(i);
    if (entry->m_bDone || !Intersects(entry->m_range, range)) continue;
    any = TRUE;
    const ROWCOL top = std::max(entry->m_range.top, range.top);
    const ROWCOL bottom = std::min(entry->m_range.bottom, range.bottom);
    const ROWCOL left = entry->m_range.left, right = entry->m_range.right;
    entry->MarkRowsDone(top, bottom);
    // The test sits at the end of the body because row <= bottom would never fail for a bottom of
    // 0xFFFFFFFF.
    for (ROWCOL row = top;; row++) {
      const INT_PTR k = (INT_PTR)(row - range.top);
      awFirstCols[k] = std::min(awFirstCols[k], left);
      awLastCols[k] = std::max(awLastCols[k], right);
      if (row == bottom) break;
    }
  }
  if (any) RemoveDoneRanges();
  return any;
}

void CGXDelayedRangePool::RemoveDoneRanges() {
  // Runs backwards, so RemoveAt shifts only entries already checked.
  for (INT_PTR i = GetCount() - 1; i >= 0; i--) {
    if (GetAt(i)->m_bDone) {
      delete GetAt(i);
      m_ranges.RemoveAt(i);
    }
  }
}

void CGXDelayedRangePool::RemoveAll() {
  for (INT_PTR i = 0; i < GetCount(); i++) delete GetAt(i);
  m_ranges.RemoveAll();
}

// A range wholly beyond the limit collapses onto it: rows 10-12 with a count of 4 become 4-4.
// Entries are not removed here.
void CGXDelayedRangePool::ClampRows(ROWCOL nRowCount) {
  for (INT_PTR i = 0; i < GetCount(); i++) {
    CGXRange& r = GetAt(i)->m_range;
    r.top = std::min(r.top, nRowCount);
    r.bottom = std::min(r.bottom, nRowCount);
  }
}

void CGXDelayedRangePool::ClampCols(ROWCOL nColCount) {
  for (INT_PTR i = 0; i < GetCount(); i++) {
    CGXRange& r = GetAt(i)->m_range;
    r.left = std::min(r.left, nColCount);
    r.right = std::min(r.right, nColCount);
  }
}

// ---- CGXDelayedRangePoolImp

CObject* CGXDelayedRangePoolImp::CreatePoolCopy(const CObject* pSource) {
  // When the source is null or of another class, AssignPool does nothing and the caller gets an
  // empty pool. The caller owns the result.
  auto* pool = new CGXDelayedRangePool;
  AssignPool(pool, pSource);
  return pool;
}

CObject* CGXDelayedRangePoolImp::CreatePool() { return new CGXDelayedRangePool; }

void CGXDelayedRangePoolImp::AssignPool(CObject* pTarget, const CObject* pSource) {
  auto* target = dynamic_cast<CGXDelayedRangePool*>(pTarget);
  auto* source = dynamic_cast<const CGXDelayedRangePool*>(pSource);
  if (target && source) target->Assign(*source);
}

void CGXDelayedRangePoolImp::ResetToTable(CObject* pPool) {
  if (auto* pool = dynamic_cast<CGXDelayedRangePool*>(pPool)) {
    pool->RemoveAll();
    // Queues rows and columns 0 to 0xFFFFFFFE as one entry, so the table size need not be known
    // here; ClampRows and ClampCols can cut it down later.
    pool->AddRange(CGXRange(0, 0, (ROWCOL)-2, (ROWCOL)-2));
  }
}

void GxInstallDelayedRangePoolImp() {
  GxInstallFeatureImp<CGXDelayedRangePoolImp>(GXGetLibraryState()->m_pDelayedRangePoolImp);
}
