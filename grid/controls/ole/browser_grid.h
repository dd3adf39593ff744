// CGXBrowserGrid: what a grid that browses records offers its OLE object cells: a grid of this kind (a grid class
// also deriving from it) may supply or replace the viewer of a cell. The monitor's grids are not of this kind.
#pragma once
#include "grid/model/base/range.h"

class CGXOleViewer;

class CGXBrowserGrid {
public:
  virtual ~CGXBrowserGrid() = default;
  // The viewer for (row, col) with viewer key nKey; pViewer comes in as the preview's own and may be replaced
  // (null: the cell has no viewer). By default it stays.
  virtual void GetViewerForCell(ROWCOL nRow, ROWCOL nCol, LONG nKey, CGXOleViewer*& pViewer) {
    (void)nRow, (void)nCol, (void)nKey, (void)pViewer;
  }
};
