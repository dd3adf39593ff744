// The span-cell pool: for every row and every column, which cells belong to a span (floated or merged cells), so
// that the span covering a cell is found without scanning styles. A span is a run of equal start values in a line;
// -1 (0xFFFFFFFF) marks a cell in no span, and a span one cell long is not recorded in that direction.
#pragma once
#include "grid/features/pools/dword_array_ptr_array.h"
#include "grid/model/state/pool_feature_imps.h"
#include "grid/model/base/range.h"
#include "platform/object/object.h"

class CGXSpanCellPool : public CObject {
  DECLARE_SERIAL(CGXSpanCellPool)

public:
  CGXSpanCellPool() = default;
  CGXSpanCellPool(const CGXSpanCellPool&) = delete;
  CGXSpanCellPool& operator=(const CGXSpanCellPool&) = delete;
  ~CGXSpanCellPool() override = default;

  // The by-row table, then the by-column table.
  void Serialize(CArchive& ar) override;
  // Writes the found bounds (top/bottom from the column's line, left/right from the row's line) into the range;
  // TRUE when either direction holds a span. Indexes of 0x80000000 and above find nothing.
  virtual BOOL GetSpanCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range);
  // Stores (bSet) or clears the span in both tables; TRUE when either changed.
  virtual BOOL SetSpanCellsRowCol(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight, BOOL bSet);
  virtual void InsertRows(ROWCOL nRow, ROWCOL nCount);
  virtual void RemoveRows(ROWCOL nFirst, ROWCOL nLast);
  virtual void MoveRows(ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest);
  virtual void InsertCols(ROWCOL nCol, ROWCOL nCount);
  virtual void RemoveCols(ROWCOL nFirst, ROWCOL nLast);
  virtual void MoveCols(ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest);
  virtual void Assign(const CGXSpanCellPool& other);
  // Deletes every line of both tables: no cell is in a span any more.
  virtual void ReleaseAll();

  // Per column, indexed by row: the first row of the vertical span holding the cell.
  CGXDWordArrayPtrArray m_byCol;
  // Per row, indexed by column: the first column of the horizontal span holding the cell.
  CGXDWordArrayPtrArray m_byRow;
};

class CGXSpanCellPoolImp : public CGXAbstractSpanCellPoolImp {
public:
  CObject* CreatePoolCopy(const CObject* pSource) override;
  CObject* CreatePool() override;
  void AssignPool(CObject* pTarget, const CObject* pSource) override;
  void InsertRows(CObject* pPool, DWORD nRow, DWORD nCount) override;
  void RemoveRows(CObject* pPool, DWORD nFirst, DWORD nLast) override;
  void MoveRows(CObject* pPool, DWORD nFirst, DWORD nLast, DWORD nDest) override;
  void InsertCols(CObject* pPool, DWORD nCol, DWORD nCount) override;
  void RemoveCols(CObject* pPool, DWORD nFirst, DWORD nLast) override;
  void MoveCols(CObject* pPool, DWORD nFirst, DWORD nLast, DWORD nDest) override;
  void ReleaseAll(CObject* pPool) override;
};

void GxInstallSpanCellPoolImp();
