// Interfaces of the application-wide pool feature objects that the parameter object reaches: the covered-cell
// pool and the delayed-range and span-cell pools of the float-cell and merge-cell features. The grid engine
// installs them; the parameter object leaves its pools null while they are not installed.
#pragma once
#include "grid/model/state/feature_imp.h"
#include "platform/base/types.h"
#include "platform/object/object.h"

class CGXRangeList;

class CGXAbstractCoveredCellPoolImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractCoveredCellPoolImp() = default;
  // A new, empty covered-cell pool.
  virtual CObject* CreatePool() = 0;
  // Empties the pool and stores every range of the covered-cells list, in list order, under its list node.
  virtual void RebuildPool(CObject* pPool, CGXRangeList* pCoveredCells) = 0;
};

class CGXAbstractDelayedRangePoolImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractDelayedRangePoolImp() = default;
  // A new pool assigned from the source; a new empty pool; the target assigned from the source.
  virtual CObject* CreatePoolCopy(const CObject* pSource) = 0;
  virtual CObject* CreatePool() = 0;
  virtual void AssignPool(CObject* pTarget, const CObject* pSource) = 0;
  // Empties the pool and queues the whole table (0, 0, -2, -2), so that every span is worked out again (pools
  // of archives older than version 7).
  virtual void ResetToTable(CObject* pPool) = 0;
};

class CGXAbstractSpanCellPoolImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractSpanCellPoolImp() = default;
  virtual CObject* CreatePoolCopy(const CObject* pSource) = 0;
  virtual CObject* CreatePool() = 0;
  virtual void AssignPool(CObject* pTarget, const CObject* pSource) = 0;
  // Structural changes, each forwarded to the pool; nothing for a null pool.
  virtual void InsertRows(CObject* pPool, DWORD nRow, DWORD nCount) = 0;
  virtual void RemoveRows(CObject* pPool, DWORD nFirst, DWORD nLast) = 0;
  virtual void MoveRows(CObject* pPool, DWORD nFirst, DWORD nLast, DWORD nDest) = 0;
  virtual void InsertCols(CObject* pPool, DWORD nCol, DWORD nCount) = 0;
  virtual void RemoveCols(CObject* pPool, DWORD nFirst, DWORD nLast) = 0;
  virtual void MoveCols(CObject* pPool, DWORD nFirst, DWORD nLast, DWORD nDest) = 0;
  // Releases every cell of the pool (its spans are worked out again); nothing for a null pool.
  virtual void ReleaseAll(CObject* pPool) = 0;
};
