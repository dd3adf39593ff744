// CGXData: the cell data store of a grid: row and column counts, row and column base styles and cell styles.
#pragma once
#include "grid/model/base/range.h"
#include "grid/model/style/style.h"
#include "grid/model/style/style_ptr_array.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CDWordArray;
class GxBlockArena;
class CGXGridCore;
class CGXGridParam;
class GX_LIBRARY_STATE;

// Store types: -1 addresses the row or column base styles, any other the cells (1: a value typed by the user).
class CGXData : public CObject {
  DECLARE_SERIAL(CGXData)

public:
  CGXData();
  ~CGXData() override;

  void Serialize(CArchive& ar) override;
  virtual void DeleteContents();
  virtual CGXData& operator=(const CGXData& other);
  // Called with the parameter object after the store was created for it; nothing here.
  virtual CGXGridParam* InitParam(CGXGridParam* pParam);

  virtual ROWCOL GetRowCount();
  virtual ROWCOL GetColCount();
  virtual BOOL StoreRowCount(ROWCOL nRows);
  virtual BOOL StoreColCount(ROWCOL nCols);
  virtual BOOL InsertRows(ROWCOL nRow, ROWCOL nCount);
  virtual BOOL InsertCols(ROWCOL nCol, ROWCOL nCount);
  virtual BOOL RemoveRows(ROWCOL nFromRow, ROWCOL nToRow);
  virtual BOOL RemoveCols(ROWCOL nFromCol, ROWCOL nToCol);
  virtual BOOL MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow);
  virtual BOOL MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol);
  virtual BOOL CopyCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol);
  virtual BOOL MoveCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject*& pUndoInfo,
                         BOOL bCreateUndoInfo, int ctCmd);
  // Merge modes as CGXStyle::MergeStyle: 0 override, 1 only missing, 2 copy, 3 remove.
  virtual BOOL StoreStyleRowCol(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType = gxStoreCell);
  virtual BOOL GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mt = gxApplyNew, int nType = gxStoreCell);
  virtual BOOL ReorderRows(const CGXRange& range, CDWordArray& awOrder);
  virtual BOOL ReorderCols(const CGXRange& range, CDWordArray& awOrder);

  // Hooks that a computing store gives meaning to; here they do nothing or answer 0.
  virtual BOOL IsCellUpdatePending(ROWCOL nRow, ROWCOL nCol);
  virtual void SetCellUpdatePending(ROWCOL nRow, ROWCOL nCol, BOOL bPending);
  virtual void AddRecalcRange(const CGXRange& range);
  virtual void Recalc(BOOL bForce);
  virtual void ClearMessage();
  virtual BOOL GetMessage(CString& strMessage);
  virtual CObject* DetachUndoInfo();
  virtual BOOL ApplyUndoInfo(CObject* pUndoInfo, BOOL bRedo, BOOL bTakeRedoChain);
  virtual BOOL EnableUndoRecording(BOOL bEnable);
  virtual BOOL SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo);
  virtual BOOL GetRangeName(LPCTSTR pszName, CGXRange& range);
  virtual BOOL DeleteRangeName(LPCTSTR pszName, CObject*& pUndoInfo, BOOL bCreateUndoInfo);

  // The first grid registered as using this store, or null.
  CGXGridCore* GetFirstGrid();

  ROWCOL m_nRows = 0;
  ROWCOL m_nCols = 0;
  CGXStylePtrArray m_apRowBaseStyles;
  CGXStylePtrArray m_apColBaseStyles;
  CGXStylePtrArrayPtrArray m_apapCellStyle;
  // Scratch styles; the grid reads the first after asking IsCellUpdatePending.
  CGXStyle m_styleWork;
  CGXStyle m_styleWork2;
  GX_LIBRARY_STATE* m_pAppData;
  // The type text a user commits into a cell is stored with when the grid's own default type is gxStoreCell:
  // gxStoreCell here (kept as it stands); gxStoreTyped for a store that interprets typed input itself (numbers,
  // formulas, dates).
  int m_nTypedInputType = gxStoreCell;

private:
  CGXData(const CGXData&) = delete;
  // Where the cells' styles are made, so that the whole store goes in a few frees (made with the first cell).
  GxBlockArena& CellStyles();
  GxBlockArena* m_pCellStyles = nullptr;
};
