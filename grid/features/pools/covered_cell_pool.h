// The covered-cell pool: the lookup table behind covered cells. Per row, per column, the covered-cells list node
// (POSITION) of the block that holds the cell, so that the block of any cell is found at once.
#pragma once
#include "grid/model/state/pool_feature_imps.h"
#include "grid/model/base/ptr_containers.h"
#include "grid/model/base/range.h"
#include "platform/object/object.h"

class CGXCoveredCellPool : public CObject {
  DECLARE_DYNAMIC(CGXCoveredCellPool)

public:
  CGXCoveredCellPool() = default;
  CGXCoveredCellPool(const CGXCoveredCellPool&) = delete;
  CGXCoveredCellPool& operator=(const CGXCoveredCellPool&) = delete;
  ~CGXCoveredCellPool() override = default;

  virtual void Reserved() {}
  // The node of the block holding the cell; null outside every block and beyond the table.
  virtual POSITION Lookup(ROWCOL nRow, ROWCOL nCol) const;
  // With a node: stores the block under it (a 1x1 block stores nothing) and clears what the node held right of the
  // block before (a block that shrank). Refused (FALSE, nothing written) when a cell of the block belongs to another
  // node or the bounds are inverted. Without a node: clears, in every row of the range, the run starting at nLeft.
  virtual BOOL SetRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight, POSITION node);

  // Deletes every row.
  void RemoveAll() { GxPtrArrayDeleteAll(m_rows); }

  // Outer index a row, inner CPtrArray indexed by column.
  CGXPtrArrayPtrArray m_rows;
};

class CGXCoveredCellPoolImp : public CGXAbstractCoveredCellPoolImp {
public:
  CObject* CreatePool() override;
  void RebuildPool(CObject* pPool, CGXRangeList* pCoveredCells) override;
};

void GxInstallCoveredCellPoolImp();
