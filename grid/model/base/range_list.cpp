/*
 * Keeps a list of heap-allocated cell ranges that the list itself deletes, answers whether a cell,
 * row or column is covered, and renumbers the ranges as the grid's lines shift. Row and column
 * versions of an operation share one helper, which gets its direction from pointers to the two
 * bound members or from a flag. A range swallowed by a removal is marked invalid and stays in the
 * list until a later clean-up or store drops it.
 */
#include "grid/model/base/range_list.h"

#include <algorithm>

#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

IMPLEMENT_SERIAL(CGXRangeList, CPtrList, 1)

void GxStoreRange(CArchive& ar, const CGXRange& range) {
  // Four 4-byte bounds and two single bytes make the 18 bytes that Serialize counts on when
  // loading; GxLoadRange has to read them in this same order.
  ar << (DWORD)range.top << (DWORD)range.left << (DWORD)range.bottom << (DWORD)range.right;
  ar << (BYTE)range.rtType << (BYTE)(range.m_bValid ? 1 : 0);
}

void GxLoadRange(CArchive& ar, CGXRange& range) {
  DWORD top, left, bottom, right;
  BYTE type, valid;
  ar >> top >> left >> bottom >> right >> type >> valid;
  range.top = top;
  range.left = left;
  range.bottom = bottom;
  range.right = right;
  range.rtType = type;
  range.m_bValid = valid;
}

CGXRangeList::~CGXRangeList() { DeleteAll(); }

CGXRangeList& CGXRangeList::operator=(const CGXRangeList& other) {
  // Clearing first would destroy the source in a self-assignment, so this case just drops the
  // invalid ranges, which leaves the same ranges a copy would.
  if (this == &other) {
    DeleteInvalidRanges();
    return *this;
  }
  DeleteAll();
  POSITION pos = other.GetHeadPosition();
  while (pos) {
    const CGXRange* r = other.GetNext(pos);
    if (r->IsValid())
      AddTail(new CGXRange(*r));
  }
  return *this;
}

POSITION CGXRangeList::FindRange(ROWCOL nRow, ROWCOL nCol) const {
  POSITION pos = GetHeadPosition();
  while (pos) {
    POSITION here = pos;
    if (GetNext(pos)->IsCellInRange(nRow, nCol))
      return here;
  }
  return nullptr;
}

BOOL CGXRangeList::IsCellInList(ROWCOL nRow, ROWCOL nCol, POSITION posSkip) const {
  POSITION pos = GetHeadPosition();
  while (pos) {
    POSITION here = pos;
    const CGXRange* r = GetNext(pos);
    if (here != posSkip && r->IsCellInRange(nRow, nCol))
      return TRUE;
  }
  return FALSE;
}

BOOL CGXRangeList::IsAnyCellFromCol(ROWCOL nCol) const {
  POSITION pos = GetHeadPosition();
  while (pos) {
    const CGXRange* r = GetNext(pos);
    // A rows range or the table spans the columns whatever its left and right hold, so the bounds
    // matter only for the other types.
    if (r->IsValid() && (r->IsRows() || r->IsTable() || (nCol >= r->left && nCol <= r->right)))
      return TRUE;
  }
  return FALSE;
}

BOOL CGXRangeList::IsAnyCellFromRow(ROWCOL nRow) const {
  POSITION pos = GetHeadPosition();
  while (pos) {
    const CGXRange* r = GetNext(pos);
    if (r->IsValid() && (r->IsCols() || r->IsTable() || (nRow >= r->top && nRow <= r->bottom)))
      return TRUE;
  }
  return FALSE;
}

void CGXRangeList::DeleteAll() {
  POSITION pos = GetHeadPosition();
  while (pos)
    delete GetNext(pos);
  RemoveAll();
}

void CGXRangeList::DeleteAt(POSITION position) {
  delete GetAt(position);
  RemoveAt(position);
}

void CGXRangeList::DeleteInvalidRanges() {
  POSITION pos = GetHeadPosition();
  while (pos) {
    POSITION here = pos;
    // GetNext has already stepped pos past the element, so deleting at here leaves pos usable.
    if (!GetNext(pos)->IsValid())
      DeleteAt(here);
  }
}

namespace {

using Bound = ROWCOL CGXRange::*;

void InsertIn(CGXRangeList& list, Bound first, Bound last, ROWCOL n, ROWCOL count) {
  POSITION pos = list.GetHeadPosition();
  while (pos) {
    CGXRange* r = list.GetNext(pos);
    if (r->*first >= n)
      r->*first += count;
    if (r->*last >= n)
      r->*last += count;
  }
}

void RemoveIn(CGXRangeList& list, Bound first, Bound last, ROWCOL nFrom, ROWCOL nTo, ROWCOL nLast) {
  const int64_t from = nFrom, to = nTo, n = to - from + 1;
  POSITION pos = list.GetHeadPosition();
  while (pos) {
    CGXRange* r = list.GetNext(pos);
    // The flag is recomputed further down, so an invalid range must not get there or it could
    // become valid again.
    if (!r->IsValid())
      continue;
    int64_t t = r->*first, b = r->*last;
    if (t >= from && b <= to) {
      // Inside the removed block.
      r->m_bValid = FALSE;
      r->*last = (ROWCOL)std::min<int64_t>(b, nLast);
      continue;
    }
    // A first line inside the block lands on from, one past it moves up by n. Removing 2..5 from
    // 4..9 gives n 4, t = max(5 - 4, 2) = 2 and b = 9 - 4 = 5.
    if (t >= from)
      t = std::max(std::max(t, to) - n, from);
    // A last line inside the block falls back to from - 1: removing 4..6 from 3..5 gives 6 - 3 =
    // 3, so 3..3 remains.
    if (b >= from)
      b = std::max(b, to) - n;
    r->m_bValid = b >= t;
    r->*first = (ROWCOL)t;
    r->*last = (ROWCOL)std::min<int64_t>(b, nLast);
  }
}

void MoveIn(CGXRangeList& list, Bound first, Bound last, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, ROWCOL nLast) {
  const int64_t from = nFrom, to = nTo, n = to - from + 1;
  const int64_t d = nDest > nFrom ? (int64_t)nDest + n : (int64_t)nDest;
  POSITION pos = list.GetHeadPosition();
  while (pos) {
    CGXRange* r = list.GetNext(pos);
    int64_t t = r->*first, b = r->*last;
    // The first line alone picks the shift and the last line gets the same one, so a range keeps
    // its length until the clip to nLast.
    if (t >= from && t <= to) {
      if (to < d) {
        t = t - n - from + d;
        b += d - n - from;
      } else if (d < from) {
        t = t - from + d;
        b += d - from;
      }
    } else if (t > to && t < d) {
      t -= n;
      b -= n;
    } else if (t >= d && t < from) {
      t += n;
      b += n;
    }
    r->*first = (ROWCOL)t;
    r->*last = (ROWCOL)std::min<int64_t>(b, nLast);
  }
}

BOOL IntervalsIn(const CGXRangeList& list, ROWCOL nCount, CDWordArray& starts, CDWordArray& ends, BOOL bWholeOnly,
                 bool cols) {
  starts.RemoveAll();
  ends.RemoveAll();
  POSITION pos = list.GetHeadPosition();
  while (pos) {
    const CGXRange* r = list.GetNext(pos);
    if (!r->IsValid())
      continue;
    // Whole lines of this direction: columns ranges for columns, rows ranges for rows.
    bool whole = cols ? r->IsCols() : r->IsRows();
    bool across = cols ? r->IsRows() : r->IsCols();
    if (bWholeOnly && !whole && !r->IsTable())
      continue;
    DWORD s = cols ? r->left : r->top;
    // A range across this direction, or the table, runs to nCount instead of its stored end: rows
    // 3..4 with nCount 20 yield columns 0..20.
    DWORD e = (across || r->IsTable()) ? nCount : (cols ? r->right : r->bottom);
    INT_PTR n = starts.GetSize(), i = 0;
    for (; i < n; i++) {
      // Overlapping or touching: merge into this interval.
      if ((int64_t)s <= (int64_t)ends[i] + 1 && (int64_t)e + 1 >= (int64_t)starts[i]) {
        starts[i] = std::min<DWORD>(starts[i], s);
        ends[i] = std::max<DWORD>(ends[i], e);
        break;
      }
      if (starts[i] > e) {
        starts.InsertAt(i, s);
        ends.InsertAt(i, e);
        break;
      }
    }
    if (i == n) {
      starts.Add(s);
      ends.Add(e);
    }
  }
  // A merge can make an interval reach its successor: 4..7 added to 2..3 and 8..9 gives 2..7,
  // which touches 8..9, so this pass joins them to 2..9. i stays put after a join because the next
  // interval may touch too.
  for (INT_PTR i = 0; i + 1 < starts.GetSize();) {
    if ((int64_t)ends[i] + 1 >= (int64_t)starts[i + 1]) {
      ends[i] = std::max<DWORD>(ends[i], ends[i + 1]);
      starts.RemoveAt(i + 1);
      ends.RemoveAt(i + 1);
    } else {
      i++;
    }
  }
  return starts.GetSize() > 0;
}

}  // namespace

void CGXRangeList::InsertRows(ROWCOL nRow, ROWCOL nCount) { InsertIn(*this, &CGXRange::top, &CGXRange::bottom, nRow, nCount); }

void CGXRangeList::InsertCols(ROWCOL nCol, ROWCOL nCount) { InsertIn(*this, &CGXRange::left, &CGXRange::right, nCol, nCount); }

void CGXRangeList::RemoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nLastRow) {
  RemoveIn(*this, &CGXRange::top, &CGXRange::bottom, nFrom, nTo, nLastRow);
}

void CGXRangeList::RemoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nLastCol) {
  RemoveIn(*this, &CGXRange::left, &CGXRange::right, nFrom, nTo, nLastCol);
}

void CGXRangeList::MoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, ROWCOL nLastRow) {
  MoveIn(*this, &CGXRange::top, &CGXRange::bottom, nFrom, nTo, nDest, nLastRow);
}

void CGXRangeList::MoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, ROWCOL nLastCol) {
  MoveIn(*this, &CGXRange::left, &CGXRange::right, nFrom, nTo, nDest, nLastCol);
}

BOOL CGXRangeList::GetColArray(ROWCOL nCount, CDWordArray& awStart, CDWordArray& awEnd, BOOL bWholeOnly) const {
  return IntervalsIn(*this, nCount, awStart, awEnd, bWholeOnly, true);
}

BOOL CGXRangeList::GetRowArray(ROWCOL nCount, CDWordArray& awStart, CDWordArray& awEnd, BOOL bWholeOnly) const {
  return IntervalsIn(*this, nCount, awStart, awEnd, bWholeOnly, false);
}

void CGXRangeList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (WORD)1;
    DeleteInvalidRanges();
    ar << (DWORD)GetCount();
    POSITION pos = GetHeadPosition();
    while (pos)
      GxStoreRange(ar, *GetNext(pos));
  } else {
    WORD version;
    ar >> version;
    if (version != 1)
      AfxThrowArchiveException(CArchiveException::badSchema);
    DWORD count;
    ar >> count;
    // Each range takes 18 bytes; a count the archive cannot hold is refused before anything is allocated.
    ar.CheckAvailable((ULONGLONG)count * 18);
    for (DWORD i = 0; i < count; i++) {
      auto* r = new CGXRange;
      // Until AddTail the list does not own r, so a failed read has to delete it here; ranges
      // added before stay in the list.
      try {
        GxLoadRange(ar, *r);
      } catch (...) {
        delete r;
        throw;
      }
      AddTail(r);
    }
  }
}
