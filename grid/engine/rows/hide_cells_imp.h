// CGXGridHideCellsImp: which rows and columns are hidden. The marks are two bit sets in the parameter object (bit
// i in byte i / 8 at position i % 8; bits past the end are clear), so every view of one parameter object shares
// them; the structural operations keep them in step.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CByteArray;

class CGXGridHideCellsImp : public CGXAbstractGridHideCellsImp {
public:
  void RemoveRows(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast) override;
  void RemoveCols(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast) override;
  void InsertRows(CGXGridCore* pGrid, ROWCOL nAt, ROWCOL nCount) override;
  void InsertCols(CGXGridCore* pGrid, ROWCOL nAt, ROWCOL nCount) override;
  void MoveRows(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) override;
  void MoveCols(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) override;
  // Stores a mark for every row (pFlags' entry, else bHide), redraws the changed heights and records the old
  // marks for undo; 1 when any mark was stored.
  BOOL HideRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags, UINT flags,
                int ctCmd) override;
  BOOL IsRowHidden(CGXGridCore* pGrid, ROWCOL nRow) override;
  BOOL StoreHideRow(CGXGridCore* pGrid, ROWCOL nRow, BOOL bHide) override;
  BOOL HideCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags, UINT flags,
                int ctCmd) override;
  BOOL IsColHidden(CGXGridCore* pGrid, ROWCOL nCol) override;
  BOOL StoreHideCol(CGXGridCore* pGrid, ROWCOL nCol, BOOL bHide) override;
};

// The bit-set operations on one byte array.
void GxSetBit(CByteArray& bits, DWORD i, BOOL bSet);
BOOL GxGetBit(const CByteArray& bits, DWORD i);
void GxRemoveBits(CByteArray& bits, DWORD nFirst, DWORD nLast);
void GxInsertBits(CByteArray& bits, DWORD nAt, DWORD nCount);
void GxMoveBits(CByteArray& bits, DWORD nFirst, DWORD nLast, DWORD nDest);
