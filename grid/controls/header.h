// CGXHeader: the row and column header cells (control id 52520): a button face with a 3-D frame, the header text
// or bitmap, the current cell's headers in bold and, with the header-marking option, the headers of selected rows
// and columns raised while the others lie flat. No window, no input of its own.
#pragma once
#include "grid/controls/static_control.h"

class CGXHeader : public CGXStatic {
public:
  explicit CGXHeader(CGXGridCore* pGrid);
  static const GX_CONTROL_CLASS classCGXHeader;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void DrawCurrentCellFrame(CDC* pDC, const RECT& rect) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  void OnGridSysColorChange() override;
  // (row, col, style): the marked state of the header cell: the plug-in's answer, with the header-marking option
  // ORed with whether the selection covers the header's row (row headers) or column (column headers).
  LRESULT ForwardToGridPlugin(WPARAM wParam, LPARAM lParam1, LPARAM lParam2) override;
};
