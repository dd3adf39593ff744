// CGXGridMoveRowsColsImp: moving a block of rows or columns in the data, in the sizes, hidden marks, selection and
// covered cells, with undo and the redraw that follows. dest is the block's first row (column) after the move.
#pragma once
#include "grid/model/base/range.h"
#include "grid/model/state/feature_imp.h"
#include "platform/base/types.h"

class CGXGridCore;

class CGXAbstractGridMoveRowsColsImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridMoveRowsColsImp() = default;
  virtual BOOL StoreMoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce) = 0;
  virtual void UpdateMoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags,
                              BOOL bHint) = 0;
  virtual BOOL StoreMoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce) = 0;
  virtual void UpdateMoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags,
                              BOOL bHint) = 0;
  virtual BOOL MoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, int ctCmd) = 0;
  virtual BOOL MoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, int ctCmd) = 0;
};

class CGXGridMoveRowsColsImp : public CGXAbstractGridMoveRowsColsImp {
public:
  BOOL StoreMoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce) override;
  void UpdateMoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, BOOL bHint) override;
  BOOL StoreMoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce) override;
  void UpdateMoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, BOOL bHint) override;
  // 0 when editing could not end or nothing moved (the block onto itself, a refused store).
  BOOL MoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, int ctCmd) override;
  BOOL MoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, int ctCmd) override;
};
