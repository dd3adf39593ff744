// Cells as the grid-styles archive: a 32-bit row count, a 32-bit column count, then an object array of rows x
// columns styles (null where a cell gave none), row by row.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridStyleDataExchangeImp : public CGXAbstractGridStyleDataExchangeImp {
public:
  BOOL WriteStylesToArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRangeList& list,
                            BOOL bLoadBaseStyles) override;
  BOOL GetClipboardStyleRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle,
                               BOOL bLoadBaseStyles) override;
  BOOL PasteStylesFromArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRange& target, BOOL bNoSizeCheck) override;
};

// The largest block the styles format carries: fewer than 0x8000 rows and columns and 0x3FFFFFFF cells, and no
// more cells than the available memory holds with their styles.
BOOL GxStyleBlockFits(ULONGLONG nRows, ULONGLONG nCols);
// The memory the machine can make available (free memory and the caches it gives up), in bytes; 0 when unknown.
ULONGLONG GxAvailableMemory();
// What one cell of a copied block costs: its pointer in the array and its style.
ULONGLONG GxStyleBlockCellBytes();
