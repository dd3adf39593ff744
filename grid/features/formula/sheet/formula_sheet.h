// CGXFormulaSheet: a grid data store whose cell values live in a worksheet of the formula engine. Row and column
// base styles stay in the CGXData part; every cell value passes into the engine and every read gives the engine's
// current value. Grid row r is engine row max(r, 1); grid column c is engine column max(c - 1, 0).
#pragma once
#include "grid/features/formula/expression.h"
#include "grid/features/formula/packed_ref.h"
#include "grid/model/param/data.h"

struct GX_ENGINE_CELL;
struct GX_EXPRESSION;
struct GX_NAMED_RANGE;
struct GX_WORKSHEET;

// What Undo and Redo need to put engine cells and names back: the saved cells of either direction (unlinked
// records of the worksheet's pools), the touched range, whether to recalculate after restoring, and the saved
// names (removed records and former ranges of shrunk names, newest first).
class CGXUndoEngineCellsInfo : public CObject {
  DECLARE_DYNAMIC(CGXUndoEngineCellsInfo)

public:
  explicit CGXUndoEngineCellsInfo(int nWorksheet = 0);
  ~CGXUndoEngineCellsInfo() override;

  GX_ENGINE_CELL* m_pUndoCells = nullptr;
  GX_ENGINE_CELL* m_pRedoCells = nullptr;
  GX_PACKED_REF m_touched = {};
  BOOL m_bTouched = FALSE;
  BOOL m_bRecalc = FALSE;
  GX_NAMED_RANGE* m_pSavedName = nullptr;
  // The worksheet whose pools hold the saved cells; they are released only while it lives.
  int m_nWorksheet;
  GX_WORKSHEET* m_pWS;
  unsigned m_nEpoch = 0;
};

class CGXFormulaSheet : public CGXData {
  DECLARE_SERIAL(CGXFormulaSheet)

public:
  CGXFormulaSheet();
  ~CGXFormulaSheet() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  CGXData& operator=(const CGXData& other) override;
  // Switches the parameter object's direct copy, direct move and row and column dragging on, so that the grid's
  // own copies and moves go through CopyCells and MoveCells and formulas follow the cells.
  CGXGridParam* InitParam(CGXGridParam* pParam) override;

  BOOL InsertRows(ROWCOL nRow, ROWCOL nCount) override;
  BOOL InsertCols(ROWCOL nCol, ROWCOL nCount) override;
  BOOL RemoveRows(ROWCOL nFromRow, ROWCOL nToRow) override;
  BOOL RemoveCols(ROWCOL nFromCol, ROWCOL nToCol) override;
  BOOL MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow) override;
  BOOL MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol) override;
  BOOL CopyCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol) override;
  BOOL MoveCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject*& pUndoInfo, BOOL bCreateUndoInfo,
                 int ctCmd) override;
  BOOL StoreStyleRowCol(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType = gxStoreCell) override;
  BOOL GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mt = gxApplyNew, int nType = gxStoreCell) override;
  BOOL ReorderRows(const CGXRange& range, CDWordArray& awOrder) override;
  BOOL ReorderCols(const CGXRange& range, CDWordArray& awOrder) override;

  BOOL IsCellUpdatePending(ROWCOL nRow, ROWCOL nCol) override;
  void SetCellUpdatePending(ROWCOL nRow, ROWCOL nCol, BOOL bPending) override;
  void AddRecalcRange(const CGXRange& range) override;
  void Recalc(BOOL bForce) override;
  void ClearMessage() override;
  BOOL GetMessage(CString& strMessage) override;
  CObject* DetachUndoInfo() override;
  BOOL ApplyUndoInfo(CObject* pUndoInfo, BOOL bRedo, BOOL bTakeRedoChain) override;
  BOOL EnableUndoRecording(BOOL bEnable) override;
  BOOL SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo) override;
  BOOL GetRangeName(LPCTSTR pszName, CGXRange& range) override;
  BOOL DeleteRangeName(LPCTSTR pszName, CObject*& pUndoInfo, BOOL bCreateUndoInfo) override;

  virtual BOOL SetFormulaRowCol(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszFormula);
  virtual BOOL SetTextRowCol(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText);
  virtual BOOL SetNumberRowCol(ROWCOL nRow, ROWCOL nCol, double dValue);
  virtual BOOL SetFormatRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFormat, UINT nPlaces);
  virtual UINT GetFormatRowCol(ROWCOL nRow, ROWCOL nCol, UINT* pnPlaces);
  virtual BOOL SetExpressionRowCol(ROWCOL nRow, ROWCOL nCol, const CString& sText);
  virtual BOOL GetNumberRowCol(ROWCOL nRow, ROWCOL nCol, double& dValue);
  virtual BOOL GetValueRowCol(ROWCOL nRow, ROWCOL nCol, CString& sText);
  virtual BOOL GetExpressionRowCol(ROWCOL nRow, ROWCOL nCol, CString& sText);
  virtual BOOL EvaluateFormula(CString& sText, CGXFormula* pFormula);
  virtual BOOL ComputeExpression(CString& sText, LPCTSTR pszFormula);
  virtual BOOL ParseFormula(LPCTSTR pszFormula, CGXFormula* pFormula);
  virtual void GetCellValueText(GX_ENGINE_CELL* pCell, CString& sText);
  virtual void GetCellExpressionText(GX_ENGINE_CELL* pCell, CString& sText);

  GX_WORKSHEET* GetWorksheet() const;
  // The engine cell at a grid position, or null.
  GX_ENGINE_CELL* FindCell(ROWCOL nRow, ROWCOL nCol) const;
  static DWORD EngineRow(ROWCOL nRow) { return nRow < 1 ? 1 : (DWORD)nRow; }
  static DWORD EngineCol(ROWCOL nCol) { return nCol < 1 ? 0 : (DWORD)(nCol - 1); }

  WORD m_nConstraintStyleId = 0;
  int m_nWorksheet = 0;
  BOOL m_bUndoRecording = FALSE;
  CGXUndoEngineCellsInfo* m_pUndoInfo = nullptr;

private:
  // Moves what the engine saved into the pending undo information (its redo chain when bRedo).
  void GatherUndoInfo(const GX_PACKED_REF& touched, BOOL bRedo = FALSE, BOOL bAllowRecalc = TRUE);
  void GatherUndoInfoFor(CGXUndoEngineCellsInfo* pInfo, const GX_PACKED_REF& touched, BOOL bRedo,
                         BOOL bAllowRecalc);
  void EmptyWorksheet();
  BOOL IsValidGridCell(ROWCOL nRow, ROWCOL nCol) const;
  // Lists the position as changed and marks its cell (found when not given) for the grid.
  void MarkChanged(DWORD nRow, DWORD nCol, GX_ENGINE_CELL* pCell = nullptr);
  GX_ENGINE_CELL* FindOrCreateCell(ROWCOL nRow, ROWCOL nCol);
  void ComputeIfPending(GX_ENGINE_CELL* pCell);
  BOOL ReorderCells(const CGXRange& range, CDWordArray& awOrder, BOOL bColumns);
};
