// Cells as tab-separated text ("\t" between cells, "\r\n" between rows) and back.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridTextDataExchangeImp : public CGXAbstractGridTextDataExchangeImp {
public:
  BOOL WriteTextToFile(CGXGridCore* pGrid, CFile& file, const CGXRangeList& list) override;
  CString& GetCopyTextRowCol(CString& sResult, CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) override;
  BOOL PasteTextFromBuffer(CGXGridCore* pGrid, LPCTSTR psz, DWORD size, const CGXRange& target) override;
  BOOL PasteTextRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags,
                       const CGXStyle* pOldStyle) override;
  void CalcBufferDimension(CGXGridCore* pGrid, LPCTSTR psz, DWORD size, ROWCOL& nRows, ROWCOL& nCols) override;
};

// A cell's text as it travels: with bEscape tabs and line breaks become "\t", "\r", "\n" and a backslash "\\";
// without, a tab becomes "\t" and a line break (a "\r\n" pair once) one blank.
CString GxEscapeCellText(const CString& sText, BOOL bEscape);
// The reverse of the escaped form: "\r", "\n", "\t" and "\\" give their characters; any other backslash stays.
CString GxUnescapeCellText(const CString& sText);
