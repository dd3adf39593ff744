/*
 * Supplies the helpers that copying, cutting and pasting cells build on. Range lists are first
 * grown to blocks of cells, then turned into row and column intervals whose product is the set of
 * cells to walk. The direct-copy format id is kept in the shared library state and reused from
 * there. The archive scope holds a reference to its archive, so it must end before the archive
 * does.
 */
#include "grid/features/clipboard/clipboard_formats.h"

#include <algorithm>

#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_texts.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/styles_map.h"
#include "platform/clipboard/clipboard.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

UINT GxGetDirectCopyClipboardFormat() {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  if (state->m_uiDirectCopyFormat == 0xFFFF) state->m_uiDirectCopyFormat = ::RegisterClipboardFormat("GX_DIRECTCOPY");
  return state->m_uiDirectCopyFormat;
}

void GxExpandClipboardRanges(CGXGridCore* pGrid, CGXRangeList& list, ROWCOL nFirstRow, ROWCOL nFirstCol) {
  if (nFirstRow == 0 && nFirstCol == 0) return;
  const ROWCOL rows = pGrid->GetRowCount(), cols = pGrid->GetColCount();
  for (POSITION pos = list.GetHeadPosition(); pos;) list.GetNext(pos)->ExpandRange(nFirstRow, nFirstCol, rows, cols);
}

namespace {

// Cuts the intervals to first..count, dropping those outside; the number of indexes left.
ULONGLONG Clip(CDWordArray& start, CDWordArray& end, ROWCOL nFirst, ROWCOL nCount) {
  CDWordArray s, e;
  ULONGLONG n = 0;
  // With nFirst 1 and nCount 7, the intervals 0..2 and 5..9 become 1..2 and 5..7 and the count is
  // 5; an interval 8..9 gives a = 8 and b = 7 and is dropped.
  for (INT_PTR i = 0; i < start.GetSize(); i++) {
    const ROWCOL a = std::max<ROWCOL>(start[i], nFirst), b = std::min<ROWCOL>(end[i], nCount);
    if (a > b) continue;
    s.Add(a);
    e.Add(b);
    n += (ULONGLONG)b - a + 1;
  }
  start.RemoveAll();
  end.RemoveAll();
  start.Append(s);
  end.Append(e);
  return n;
}

}  // namespace

BOOL CGXCellIntervals::Build(const CGXRangeList& list, ROWCOL nFirstRow, ROWCOL nFirstCol, ROWCOL nRowCount,
                             ROWCOL nColCount) {
  rowStart.RemoveAll(), rowEnd.RemoveAll(), colStart.RemoveAll(), colEnd.RemoveAll();
  rows = cols = 0;
  // The counts are already 0 here, so after a failed call IsEmpty() reports an empty block too.
  if (!list.GetRowArray(nRowCount, rowStart, rowEnd, FALSE) || !list.GetColArray(nColCount, colStart, colEnd, FALSE))
    return FALSE;
  rows = Clip(rowStart, rowEnd, nFirstRow, nRowCount);
  cols = Clip(colStart, colEnd, nFirstCol, nColCount);
  return !IsEmpty();
}

CGXArchiveStylesMapScope::CGXArchiveStylesMapScope(CArchive& ar, CGXStylesMap* pStylesMap)
    : m_ar(ar), m_pSaved(ar.m_pDocument) {
  // Styles read their base styles' names from the map the archive's document pointer holds.
  ar.m_pDocument = reinterpret_cast<CDocument*>(static_cast<CObject*>(pStylesMap));
}

// Runs on a return and on an exception alike, so the archive gets its own document pointer back.
CGXArchiveStylesMapScope::~CGXArchiveStylesMapScope() { m_ar.m_pDocument = static_cast<CDocument*>(m_pSaved); }

void GxRefreshGridData(CGXGridCore* pGrid, BOOL bForce) { pGrid->Recalc(bForce, nullptr, TRUE); }
