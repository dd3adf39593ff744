// Interfaces of the application-wide feature objects that the styles map, the cell store and the properties
// forward to. A caller reaches each through GX_LIBRARY_STATE and does nothing (or answers 0) while it is null.
#pragma once
#include "grid/model/base/range.h"
#include "grid/model/state/feature_imp.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CArchive;
class CObject;
class CDWordArray;
class CGXData;
class CGXGridParam;
class CGXProperties;
class CGXStylePtrArray;
class CGXStylePtrArrayPtrArray;
class CGXStylesMap;

// Archive forms of the parameter object and its parts.
class CGXAbstractGridDocSerializeImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridDocSerializeImp() = default;
  virtual void SerializeStylesMap(CGXStylesMap* pStylesMap, CArchive& ar) = 0;
  virtual void SerializeData(CGXData* pData, CArchive& ar) = 0;
  virtual void SerializeStylePtrArrayPtrArray(CGXStylePtrArrayPtrArray* pArray, CArchive& ar) = 0;
  virtual void SerializeStylePtrArray(CGXStylePtrArray* pArray, CArchive& ar) = 0;
  virtual void SerializeProperties(CGXProperties* pProperties, CArchive& ar) = 0;
  virtual void SerializeParam(CGXGridParam* pParam, CArchive& ar) = 0;
};

// Deep copies behind the assignment operators; each (destination, source), nothing when both are the same.
class CGXAbstractGridParamCopyOperatorImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridParamCopyOperatorImp() = default;
  virtual void CopyParam(CGXGridParam& dest, const CGXGridParam& src) = 0;
  virtual void CopyStylesMap(CGXStylesMap& dest, const CGXStylesMap& src) = 0;
  virtual void CopyProperties(CGXProperties& dest, const CGXProperties& src) = 0;
};

// Block copy and move of cell styles inside one cell store; nonzero on success.
class CGXAbstractDataCopyMoveCellsImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractDataCopyMoveCellsImp() = default;
  virtual BOOL CopyCells(CGXData* pData, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol) = 0;
  // pUndoInfo, bCreateUndoInfo and ctCmd carry the caller's undo information and command context.
  virtual BOOL MoveCells(CGXData* pData, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                         CObject*& pUndoInfo, BOOL bCreateUndoInfo, int ctCmd) = 0;
};

// Reordering of the rows or columns of a range in the order a sort produced; nonzero on success.
class CGXAbstractGridSortMoveDataImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridSortMoveDataImp() = default;
  // awOrder: row offsets from the range's top row; the row at top + i receives the one at top + awOrder[i].
  virtual BOOL ReorderRows(CGXData* pData, const CGXRange& range, CDWordArray& awOrder) = 0;
  virtual BOOL ReorderCols(CGXData* pData, const CGXRange& range, CDWordArray& awOrder) = 0;
};

class CDC;
class CDocument;
class CGXGridCore;
class CPrintInfo;

// A grid's print implementation; the properties hand it their page header, footer and token work.
class CGXAbstractGridPrintImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridPrintImp() = default;
  virtual void OnBeginPrinting(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) = 0;
  virtual void OnPrint(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) = 0;
  virtual void OnEndPrinting(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) = 0;
  virtual void PrintHeaderAndFooter(CGXProperties* pProp, CDC* pDC, CPrintInfo* pInfo, CDocument* pDoc,
                                    CGXGridParam* pParam) = 0;
  virtual int CalcHeaderFooterHeight(CGXProperties* pProp, CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap) = 0;
  virtual void DrawHeaderFooter(CGXProperties* pProp, CDC* pDC, CPrintInfo* pInfo, const RECT& rect,
                                 CGXData* pData, CGXStylesMap* pStylesMap) = 0;
  virtual CString& SubstTokenText(CString& sResult, CGXProperties* pProp, const CString& sText) = 0;
  virtual CString& GetTokenValue(CString& sResult, CGXProperties* pProp, int nToken, CString& sRest) = 0;
  virtual CString& GetTokenArgument(CString& sResult, CGXProperties* pProp, CString& sRest) = 0;
};
