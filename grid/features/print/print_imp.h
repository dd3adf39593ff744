// CGXGridPrintImp: prints a grid through the framework's print loop and preview. It splits the printable cells
// into pages of rows and columns (natural breaks where a page is full, forced breaks from the properties), prints
// one page per call with optional centring and a frame, and draws the page header and footer with their tokens.
#pragma once
#include "grid/model/state/store_feature_imps.h"

class CGXGridPrintImp : public CGXAbstractGridPrintImp {
public:
  void OnBeginPrinting(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo) override;
  void PrintHeaderAndFooter(CGXProperties* pProp, CDC* pDC, CPrintInfo* pInfo, CDocument* pDoc,
                            CGXGridParam* pParam) override;
  int CalcHeaderFooterHeight(CGXProperties* pProp, CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap) override;
  void DrawHeaderFooter(CGXProperties* pProp, CDC* pDC, CPrintInfo* pInfo, const RECT& rect, CGXData* pData,
                        CGXStylesMap* pStylesMap) override;
  CString& SubstTokenText(CString& sResult, CGXProperties* pProp, const CString& sText) override;
  CString& GetTokenValue(CString& sResult, CGXProperties* pProp, int nToken, CString& sRest) override;
  CString& GetTokenArgument(CString& sResult, CGXProperties* pProp, CString& sRest) override;
};
