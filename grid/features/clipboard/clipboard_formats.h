// What the clipboard group shares: the "GX_DIRECTCOPY" format, the library texts it shows, the cell block of a
// range list (its sorted, merged row and column intervals) and the expansion of whole rows, columns and the table.
#pragma once
#include "grid/model/base/range.h"
#include "platform/collections/arrays.h"
#include "grid/engine/resources/library_texts.h"
#include "platform/text/cstring.h"

class CArchive;
class CGXGridCore;
class CGXRangeList;
class CGXStylesMap;

// The id of "GX_DIRECTCOPY", registered on the first call; 0 when the registration failed (then never again).
UINT GxGetDirectCopyClipboardFormat();

// Every range of the list becomes a block of cells from the first row and column that copy, cut and paste use to
// the row and column counts; with both first values 0 the list is left as it is.
void GxExpandClipboardRanges(CGXGridCore* pGrid, CGXRangeList& list, ROWCOL nFirstRow, ROWCOL nFirstCol);

// The cells of a range list: the union of its row intervals times the union of its column intervals, each list
// sorted and merged, cut to first..count on both axes.
struct CGXCellIntervals {
  CDWordArray rowStart, rowEnd, colStart, colEnd;
  ULONGLONG rows = 0, cols = 0;  // rows (columns) the intervals hold
  BOOL Build(const CGXRangeList& list, ROWCOL nFirstRow, ROWCOL nFirstCol, ROWCOL nRowCount, ROWCOL nColCount);
  BOOL IsEmpty() const { return rows == 0 || cols == 0; }
};

// Lends a styles map to an archive (its document pointer) for the scope's lifetime.
class CGXArchiveStylesMapScope {
public:
  CGXArchiveStylesMapScope(CArchive& ar, CGXStylesMap* pStylesMap);
  ~CGXArchiveStylesMapScope();
  CGXArchiveStylesMapScope(const CGXArchiveStylesMapScope&) = delete;
  CGXArchiveStylesMapScope& operator=(const CGXArchiveStylesMapScope&) = delete;

private:
  CArchive& m_ar;
  void* m_pSaved;
};

// Lets the data store work out its computed cells again after a block change.
void GxRefreshGridData(CGXGridCore* pGrid, BOOL bForce);
