/*
 * Finds the span covering a cell from two mirrored tables, one with a line per row and one with a
 * line per column. Each cell of a span stores the span's first position, so a lookup reads the
 * start directly and walks only to the end. SetSpanCellsRowCol writes both tables through
 * UpdateLines. Inserting, removing or moving rows or columns shifts whole lines in one table and
 * entries within the lines of the other, so both must change together. The imp class passes calls
 * on to a pool and ignores null or foreign objects.
 */
#include "grid/features/pools/span_cell_pool.h"

#include <algorithm>
#include <vector>

#include "grid/model/state/feature_installer.h"
#include "platform/object/archive.h"

IMPLEMENT_SERIAL(CGXSpanCellPool, CObject, 1)

namespace {

constexpr DWORD kNone = 0xFFFFFFFF;
// Lookups accept only values below this as a start.
constexpr DWORD kNoStart = 0xFFFFFFFE;
// Indexes stay below this so that they remain positive as INT_PTR even where that has 32 bits.
constexpr ROWCOL kLimit = 0x80000000;

// A missing line and a position past the line's end both read as no span, so lines need to reach
// only as far as their last span.
DWORD ValueAt(const CDWordArray* line, ROWCOL nPos) {
  return line && (INT_PTR)nPos < line->GetSize() ? line->GetAt((INT_PTR)nPos) : kNone;
}

// The last position of the run of value from nPos on.
ROWCOL RunEnd(const CDWordArray& line, ROWCOL nPos, DWORD value) {
  // Neighbouring spans stay apart because their starts differ: spans 2-3 and 4-5 are stored as 2 2
  // 4 4, and the run from position 2 ends at 3.
  ROWCOL end = nPos;
  while ((INT_PTR)end + 1 < line.GetSize() && line[(INT_PTR)end + 1] == value) end++;
  return end;
}

// Sets or clears one span (positions first..last) in lines lineFirst..lineLast of one table.
BOOL UpdateLines(CGXDWordArrayPtrArray& table, ROWCOL lineFirst, ROWCOL lineLast, ROWCOL first, ROWCOL last,
                 BOOL bSet) {
  if (bSet && first == last) return FALSE;
  BOOL changed = FALSE;
  for (ROWCOL n = lineFirst;; n++) {
    if (bSet) {
      CDWordArray* line = table.GetOrCreateLine((INT_PTR)n);
      // Read before the writes below, which overwrite this position. The old start is needed to
      // find what remains of a replaced span: when 2-5 is replaced by 2-3, positions 4 and 5 still
      // hold 2 and would make the run end at 5 again.
      const DWORD old = ValueAt(line, first);
      if ((INT_PTR)last >= line->GetSize()) {
        const INT_PTR oldSize = line->GetSize();
        line->SetSize((INT_PTR)last + 1);
        // SetSize fills new elements with 0, which would read as a span starting at position 0.
        for (INT_PTR i = oldSize; i < line->GetSize(); i++) line->SetAt(i, kNone);
      }
      for (ROWCOL p = first;; p++) {
        // Only real differences count as a change, so storing the same span twice returns FALSE
        // the second time.
        if ((*line)[(INT_PTR)p] != first) {
          (*line)[(INT_PTR)p] = first;
          changed = TRUE;
        }
        if (p == last) break;
      }
      // What is left of an old span past the new end no longer belongs to it.
      if (old != kNone)
        for (INT_PTR i = (INT_PTR)last + 1; i < line->GetSize() && (*line)[i] == old; i++) {
          (*line)[i] = kNone;
          changed = TRUE;
        }
    } else if (CDWordArray* line = table.GetLine((INT_PTR)n)) {
      // Clearing follows the stored run from first on and does not use last. A missing line is not
      // created just to be cleared.
      const DWORD old = ValueAt(line, first);
      if (old != kNone)
        for (INT_PTR i = (INT_PTR)first; i < line->GetSize() && (*line)[i] == old; i++) {
          (*line)[i] = kNone;
          changed = TRUE;
        }
    }
    if (n == lineLast) break;
  }
  return changed;
}

// Moves entries first..last so that they start at nDest: empty entries are inserted at the target, the entries
// copied there and the source entries removed.
template <class Array, class Value>
void MoveEntries(Array& array, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest, Value empty) {
  if (nLast < nFirst || nFirst == nDest) return;
  const INT_PTR size = array.GetSize();
  // Source and target both lie past the end, thus both are empty; returning here keeps the array
  // from growing for nothing.
  if ((INT_PTR)nFirst >= size && (INT_PTR)nDest >= size) return;
  const INT_PTR count = (INT_PTR)(nLast - nFirst) + 1;
  const INT_PTR first = (INT_PTR)nFirst;
  // Entries past the end count as empty; pad so that source and target exist.
  const INT_PTR need = std::max<INT_PTR>(first + count, (INT_PTR)nDest + count);
  if (array.GetSize() < need) {
    const INT_PTR old = array.GetSize();
    array.SetSize(need);
    for (INT_PTR i = old; i < need; i++) array.SetAt(i, empty);
  }
  // Values are taken out first because the insertion below shifts the source positions.
  std::vector<Value> moved;
  for (INT_PTR i = 0; i < count; i++) moved.push_back(array[first + i]);
  if ((INT_PTR)nDest < first) {
    // Inserting ahead of the source pushes it up by count, so the old entries are removed at first
    // + count. Moving 8 to 1 inserts at 1 and removes 9.
    array.InsertAt((INT_PTR)nDest, empty, count);
    for (INT_PTR i = 0; i < count; i++) array.SetAt((INT_PTR)nDest + i, moved[(size_t)i]);
    array.RemoveAt(first + count, count);
  } else {
    // The gap is opened count places further on, because removing the source below it pulls it
    // back to nDest. Moving 3 to 8 inserts at 9, and removing 3 brings the entry to 8.
    const INT_PTR target = (INT_PTR)nDest + count;
    array.InsertAt(target, empty, count);
    for (INT_PTR i = 0; i < count; i++) array.SetAt(target + i, moved[(size_t)i]);
    array.RemoveAt(first, count);
  }
}

void InsertLines(CGXDWordArrayPtrArray& outer, CGXDWordArrayPtrArray& inner, ROWCOL nAt, ROWCOL nCount) {
  if (nCount == 0) return;
  // At or past the end there is nothing to shift, as missing lines already mean no span. The sum
  // is made in 64 bits so that it cannot wrap below the limit.
  if ((INT_PTR)nAt < outer.GetSize() && (ULONGLONG)nAt + nCount < kLimit)
    outer.InsertAt((INT_PTR)nAt, nullptr, (INT_PTR)nCount);
  for (INT_PTR i = 0; i < inner.GetSize(); i++)
    if (CDWordArray* line = inner.GetLine(i))
      if ((INT_PTR)nAt < line->GetSize() && (ULONGLONG)nAt + nCount < kLimit)
        line->InsertAt((INT_PTR)nAt, 0, (INT_PTR)nCount);
}

void RemoveLines(CGXDWordArrayPtrArray& outer, CGXDWordArrayPtrArray& inner, ROWCOL nFirst, ROWCOL nLast) {
  if (nLast < nFirst) return;
  // The cap keeps a very large nLast positive as INT_PTR; the table then clamps it to its own
  // size.
  outer.RemoveLines((INT_PTR)nFirst, (INT_PTR)std::min<ROWCOL>(nLast, 0x7FFFFFFF));
  for (INT_PTR i = 0; i < inner.GetSize(); i++) {
    CDWordArray* line = inner.GetLine(i);
    // Lines ending before the removed part have nothing to shift.
    if (!line || (INT_PTR)nFirst >= line->GetSize()) continue;
    const INT_PTR last = std::min<INT_PTR>((INT_PTR)nLast, line->GetSize() - 1);
    line->RemoveAt((INT_PTR)nFirst, last - (INT_PTR)nFirst + 1);
  }
}

void MoveLines(CGXDWordArrayPtrArray& outer, CGXDWordArrayPtrArray& inner, ROWCOL nFirst, ROWCOL nLast,
               ROWCOL nDest) {
  if (nFirst >= kLimit || nLast >= kLimit || nDest >= kLimit) return;
  // Only the pointers change places. The base array's RemoveAt deletes no line, so each line keeps
  // exactly one slot and one owner.
  MoveEntries<CPtrArray, void*>(outer, nFirst, nLast, nDest, nullptr);
  for (INT_PTR i = 0; i < inner.GetSize(); i++)
    if (CDWordArray* line = inner.GetLine(i)) MoveEntries<CDWordArray, DWORD>(*line, nFirst, nLast, nDest, kNone);
}

// Gives null for a null pointer as well as for another class, which turns the calls below into
// no-ops.
CGXSpanCellPool* AsPool(CObject* p) { return dynamic_cast<CGXSpanCellPool*>(p); }

}  // namespace

void CGXSpanCellPool::Serialize(CArchive& ar) {
  m_byRow.Serialize(ar);
  m_byCol.Serialize(ar);
}

// The two directions are looked up independently, and bounds of a direction without a span are
// left as the caller set them. For a span over columns 2-5 of row 3, asking at column 4 reads the
// start 2 and walks to 5.
BOOL CGXSpanCellPool::GetSpanCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range) {
  if (nRow >= kLimit || nCol >= kLimit) return FALSE;
  BOOL found = FALSE;
  if (const CDWordArray* line = m_byCol.GetLine((INT_PTR)nCol)) {
    const DWORD start = ValueAt(line, nRow);
    if (start < kNoStart) {
      range.top = start;
      range.bottom = RunEnd(*line, nRow, start);
      found = TRUE;
    }
  }
  if (const CDWordArray* line = m_byRow.GetLine((INT_PTR)nRow)) {
    const DWORD start = ValueAt(line, nCol);
    if (start < kNoStart) {
      range.left = start;
      range.right = RunEnd(*line, nCol, start);
      found = TRUE;
    }
  }
  return found;
}

BOOL CGXSpanCellPool::SetSpanCellsRowCol(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight, BOOL bSet) {
  // With the order checked too, nTop and nLeft are also below the limit.
  if (nBottom >= kLimit || nRight >= kLimit || nTop > nBottom || nLeft > nRight) return FALSE;
  // Both calls run before the results are combined; joined directly with ||, a change by row would
  // skip the by-column table. A span in row 3, columns 2-5, is stored by row only, as its
  // by-column length is one.
  const BOOL rows = UpdateLines(m_byRow, nTop, nBottom, nLeft, nRight, bSet);
  const BOOL cols = UpdateLines(m_byCol, nLeft, nRight, nTop, nBottom, bSet);
  return rows || cols;
}

void CGXSpanCellPool::InsertRows(ROWCOL nRow, ROWCOL nCount) { InsertLines(m_byRow, m_byCol, nRow, nCount); }
void CGXSpanCellPool::RemoveRows(ROWCOL nFirst, ROWCOL nLast) { RemoveLines(m_byRow, m_byCol, nFirst, nLast); }
void CGXSpanCellPool::MoveRows(ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) {
  MoveLines(m_byRow, m_byCol, nFirst, nLast, nDest);
}
void CGXSpanCellPool::InsertCols(ROWCOL nCol, ROWCOL nCount) { InsertLines(m_byCol, m_byRow, nCol, nCount); }
void CGXSpanCellPool::RemoveCols(ROWCOL nFirst, ROWCOL nLast) { RemoveLines(m_byCol, m_byRow, nFirst, nLast); }
void CGXSpanCellPool::MoveCols(ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) {
  MoveLines(m_byCol, m_byRow, nFirst, nLast, nDest);
}

void CGXSpanCellPool::Assign(const CGXSpanCellPool& other) {
  if (&other == this) return;
  m_byCol.Assign(other.m_byCol);
  m_byRow.Assign(other.m_byRow);
}

// Both tables end with size 0, yet the pool stays usable: the next span creates its lines anew.
void CGXSpanCellPool::ReleaseAll() {
  m_byCol.DeleteAll();
  m_byRow.DeleteAll();
}

// ---- CGXSpanCellPoolImp

CObject* CGXSpanCellPoolImp::CreatePoolCopy(const CObject* pSource) {
  auto* pool = new CGXSpanCellPool;
  AssignPool(pool, pSource);
  return pool;
}
CObject* CGXSpanCellPoolImp::CreatePool() { return new CGXSpanCellPool; }
void CGXSpanCellPoolImp::AssignPool(CObject* pTarget, const CObject* pSource) {
  auto* target = AsPool(pTarget);
  auto* source = dynamic_cast<const CGXSpanCellPool*>(pSource);
  if (target && source) target->Assign(*source);
}
void CGXSpanCellPoolImp::InsertRows(CObject* pPool, DWORD nRow, DWORD nCount) {
  if (auto* pool = AsPool(pPool)) pool->InsertRows(nRow, nCount);
}
void CGXSpanCellPoolImp::RemoveRows(CObject* pPool, DWORD nFirst, DWORD nLast) {
  if (auto* pool = AsPool(pPool)) pool->RemoveRows(nFirst, nLast);
}
void CGXSpanCellPoolImp::MoveRows(CObject* pPool, DWORD nFirst, DWORD nLast, DWORD nDest) {
  if (auto* pool = AsPool(pPool)) pool->MoveRows(nFirst, nLast, nDest);
}
void CGXSpanCellPoolImp::InsertCols(CObject* pPool, DWORD nCol, DWORD nCount) {
  if (auto* pool = AsPool(pPool)) pool->InsertCols(nCol, nCount);
}
void CGXSpanCellPoolImp::RemoveCols(CObject* pPool, DWORD nFirst, DWORD nLast) {
  if (auto* pool = AsPool(pPool)) pool->RemoveCols(nFirst, nLast);
}
void CGXSpanCellPoolImp::MoveCols(CObject* pPool, DWORD nFirst, DWORD nLast, DWORD nDest) {
  if (auto* pool = AsPool(pPool)) pool->MoveCols(nFirst, nLast, nDest);
}
void CGXSpanCellPoolImp::ReleaseAll(CObject* pPool) {
  if (auto* pool = AsPool(pPool)) pool->ReleaseAll();
}

void GxInstallSpanCellPoolImp() { GxInstallFeatureImp<CGXSpanCellPoolImp>(GXGetLibraryState()->m_pSpanCellPoolImp); }
