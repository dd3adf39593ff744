// Copying, moving and reordering cell styles inside one cell store: the application-wide feature objects behind
// CGXData::CopyCells, MoveCells, ReorderRows and ReorderCols.
#pragma once
#include "grid/model/state/store_feature_imps.h"
#include "platform/object/object.h"

class CGXStyle;

// What a block move overwrote: the styles with their cells, handed back to the reverse move.
class CGXDataUndoMoveCellsInfo : public CObject {
  DECLARE_DYNAMIC(CGXDataUndoMoveCellsInfo)
public:
  struct Node {
    Node* pNext;
    ROWCOL nRow;
    ROWCOL nCol;
    CGXStyle* pStyle;  // owned
  };
  CGXDataUndoMoveCellsInfo() = default;
  ~CGXDataUndoMoveCellsInfo() override;
  CGXDataUndoMoveCellsInfo(const CGXDataUndoMoveCellsInfo&) = delete;
  CGXDataUndoMoveCellsInfo& operator=(const CGXDataUndoMoveCellsInfo&) = delete;

  // Saved cells, the most recently saved first.
  Node* m_pHead = nullptr;
  void DeleteAll();
};

class CGXDataCopyMoveCellsImp : public CGXAbstractDataCopyMoveCellsImp {
public:
  BOOL CopyCells(CGXData* pData, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol) override;
  BOOL MoveCells(CGXData* pData, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject*& pUndoInfo,
                 BOOL bCreateUndoInfo, int ctCmd) override;
};

class CGXGridSortMoveDataImp : public CGXAbstractGridSortMoveDataImp {
public:
  BOOL ReorderRows(CGXData* pData, const CGXRange& range, CDWordArray& awOrder) override;
  BOOL ReorderCols(CGXData* pData, const CGXRange& range, CDWordArray& awOrder) override;
};

// Installs the application-wide cell copy and move object once.
void GxInstallDataCopyMoveCellsImp();
