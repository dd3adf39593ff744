// Interfaces of the application-wide pool feature objects that the parameter object reaches: the covered-cell
// pool and the delayed-range and span-cell pools of the float-cell and merge-cell features. The grid engine
// installs them; the parameter object leaves its pools null while they are not installed.
#pragma once
#include "platform/object/object.h"

class CGXRangeList;

class CGXAbstractCoveredCellPoolImp {
public:
  virtual ~CGXAbstractCoveredCellPoolImp() = default;
  virtual CObject* CreateCoveredCellPool() = 0;
  // Rebuilds the pool from the covered-cells list.
  virtual void UpdateCoveredCellPool(CObject* pPool, CGXRangeList* pCoveredCells) = 0;
};

class CGXAbstractDelayedRangePoolImp {
public:
  virtual ~CGXAbstractDelayedRangePoolImp() = default;
  // A new pool copied from the source.
  virtual CObject* CopyPool(const CObject* pSource) = 0;
  // Empties the pool and adds the whole-table range, so that everything is evaluated again.
  virtual void ResetToTable(CObject* pPool) = 0;
};

class CGXAbstractSpanCellPoolImp {
public:
  virtual ~CGXAbstractSpanCellPoolImp() = default;
  virtual CObject* CopyPool(const CObject* pSource) = 0;
  // Recalculates the span-cell pool for the ranges the delayed-range pool holds.
  virtual void Recalc(CObject* pSpanPool, CObject* pDelayedPool) = 0;
};
