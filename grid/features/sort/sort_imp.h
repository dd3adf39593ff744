// Sorting: decides the new order of the rows (columns) of a range from the display texts of key columns (rows) and
// lets the data store move them.
#pragma once
#include "grid/engine/grid_feature_imps.h"
#include "grid/model/base/sort_info_array.h"
#include "platform/collections/arrays.h"

// One row (column) being sorted: its key texts (the base), the key values of number and date keys, its offset in
// the range and the keys it belongs to.
class CGXSortRecord : public CStringArray {
public:
  CGXSortRecord(DWORD nPosition, const CGXSortInfoArray* pKeys) : m_nPosition(nPosition), m_pSortInfo(pKeys) {}
  CGXSortRecord(const CGXSortRecord&) = delete;
  CGXSortRecord& operator=(const CGXSortRecord&) = delete;
  ~CGXSortRecord() override { delete[] m_pValues; }

  double* m_pValues = nullptr;
  DWORD m_nPosition;
  const CGXSortInfoArray* m_pSortInfo;
};

class CGXGridSortImp : public CGXAbstractGridSortImp {
public:
  void SortKeys(CGXGridCore* pGrid, CGXSortRecord** apRecords, INT_PTR nCount) override;
  void SortRows(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags) override;
  BOOL MoveDataRows(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder, UINT flags, int ctCmd) override;
  BOOL StoreMoveDataRows(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder) override;
  void UpdateAfterMoveRows(CGXGridCore* pGrid, const CGXRange& range, UINT flags, BOOL bHint) override;
  void GetSortRowKeys(CGXGridCore* pGrid, ROWCOL nRow, const CGXSortInfoArray& sortInfo,
                      CGXSortRecord& record) override;
  void SortCols(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags) override;
  BOOL MoveDataCols(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder, UINT flags, int ctCmd) override;
  BOOL StoreMoveDataCols(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder) override;
  void UpdateAfterMoveCols(CGXGridCore* pGrid, const CGXRange& range, UINT flags, BOOL bHint) override;
  void GetSortColKeys(CGXGridCore* pGrid, ROWCOL nCol, const CGXSortInfoArray& sortInfo,
                      CGXSortRecord& record) override;
  void OnHeaderDblClk(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) override;
};

// The text of the ANSI code page in UTF-16, in one buffer shared by all calls (each call overwrites the last
// result) and as long as the text needs; null for a null text or a failed conversion.
LPCWSTR GxMultiByteToWideStatic(LPCSTR pszText);
