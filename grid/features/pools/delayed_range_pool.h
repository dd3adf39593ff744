// The delayed-range pool: cell ranges whose spanned cells (floated, merged) must be worked out again, with the
// rows of each already worked out; the drawing asks it row by row which columns still need that work. Lives in the
// parameter object and is archived with it.
#pragma once
#include "grid/model/state/pool_feature_imps.h"
#include "grid/model/base/range.h"
#include "platform/collections/arrays.h"
#include "platform/object/object.h"

class CGXDelayedRange : public CObject {
  DECLARE_SERIAL(CGXDelayedRange)

public:
  CGXDelayedRange() = default;
  explicit CGXDelayedRange(const CGXRange& range) : m_range(range) {}
  CGXDelayedRange(const CGXDelayedRange&) = delete;
  CGXDelayedRange& operator=(const CGXDelayedRange&) = delete;
  ~CGXDelayedRange() override = default;

  // The range (its archive form), the interval starts, then the interval ends; the done flag is not stored.
  void Serialize(CArchive& ar) override;
  // The done flag, the range and both interval arrays.
  virtual void CopyFrom(const CGXDelayedRange& other);

  // Empties both interval arrays and marks the entry done (free).
  void Reset();
  // Merges rows first..last into the worked-out intervals; the entry becomes done once they cover its rows.
  void MarkRowsDone(ROWCOL nFirst, ROWCOL nLast);

  CGXRange m_range;
  CDWordArray m_awIntervalEnds;
  CDWordArray m_awIntervalStarts;
  BOOL m_bDone = FALSE;
};

class CGXDelayedRangePool : public CObject {
  DECLARE_SERIAL(CGXDelayedRangePool)

public:
  CGXDelayedRangePool() = default;
  CGXDelayedRangePool(const CGXDelayedRangePool&) = delete;
  CGXDelayedRangePool& operator=(const CGXDelayedRangePool&) = delete;
  ~CGXDelayedRangePool() override;

  // The count, then each range with its class.
  void Serialize(CArchive& ar) override;
  // Drops this pool's done entries, then entry i becomes a copy of the other pool's entry i.
  virtual void Assign(const CGXDelayedRangePool& other);

  // Queues a range: widens a fresh entry it continues, reuses a free one, or adds one at the front.
  void AddRange(const CGXRange& range);
  // Splits the pending entries so that each lies wholly inside or outside the range's columns.
  void SplitColumns(const CGXRange& range);
  // For every row of the range, the first and last column still to be worked out (0xFFFFFFFF and 0 where none);
  // marks those rows done. TRUE when any entry met the range.
  BOOL CollectColumnsPerRow(const CGXRange& range, CDWordArray& awFirstCols, CDWordArray& awLastCols);
  void RemoveDoneRanges();
  void RemoveAll();
  void ClampRows(ROWCOL nRowCount);
  void ClampCols(ROWCOL nColCount);

  INT_PTR GetCount() const { return m_ranges.GetSize(); }
  CGXDelayedRange* GetAt(INT_PTR i) const { return static_cast<CGXDelayedRange*>(m_ranges.GetAt(i)); }

  CObArray m_ranges;
};

class CGXDelayedRangePoolImp : public CGXAbstractDelayedRangePoolImp {
public:
  CObject* CreatePoolCopy(const CObject* pSource) override;
  CObject* CreatePool() override;
  void AssignPool(CObject* pTarget, const CObject* pSource) override;
  void ResetToTable(CObject* pPool) override;
};

void GxInstallDelayedRangePoolImp();
