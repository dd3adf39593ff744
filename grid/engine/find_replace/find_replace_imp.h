// CGXGridFindReplaceImp: a grid's find and replace. The walk goes down (or up) the current cell's column; each
// cell's control decides whether it holds the text, and by default the cell's displayed text is searched.
#pragma once
#include "grid/engine/grid_feature_imps.h"
#include "platform/text/cstring.h"

class CGXGridFindReplaceImp : public CGXAbstractGridFindReplaceImp {
public:
  void OnShowFindReplaceDialog(CGXGridCore* pGrid, BOOL bFindOnly) override;
  void OnFindNext(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase) override;
  BOOL FindTextInCell(CGXControl* pControl, void* pState, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                      BOOL bSetCell) override;
  BOOL FindInCells(CGXGridCore* pGrid, ROWCOL& nRow, ROWCOL& nCol, BOOL bSetCell) override;
  BOOL FindText(CGXGridCore* pGrid, BOOL bSetCell) override;
  void OnReplaceSel(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase, LPCTSTR pszReplace) override;
  void OnReplaceAll(CGXGridCore* pGrid, LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bCase) override;
  void OnFindReplace(CGXGridCore* pGrid, CFindReplaceDialog* pDialog) override;
  BOOL ReplaceTextInCell(CGXControl* pControl, void* pState, ROWCOL nRow, ROWCOL nCol) override;

  // The grid that last opened the dialog through this object.
  CGXGridCore* m_pGrid = nullptr;
};

// The new text of a cell: every match of the compared text (in the upper-cased copy unless case matters)
// replaced, the letters outside the matches kept. An empty search text matches nothing.
BOOL GxReplaceAllMatches(const CString& sText, const CString& sSearch, BOOL bCase, const CString& sReplace,
                         CString& sResult);
