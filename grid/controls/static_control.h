// CGXStatic: the read-only text cell (control id 52513) and the base of the control side of most other controls.
// Its interior keeps a margin inside the cell; it draws through the static-cell drawing.
#pragma once
#include "grid/engine/cells/control.h"
#include "grid/model/style/control_ids.h"

class CGXStatic : public CGXControl {
public:
  explicit CGXStatic(CGXGridCore* pGrid, UINT nID = GX_CONTROL_STATIC);
  static const GX_CONTROL_CLASS classCGXStatic;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  // m = half of SM_CXFRAME when that is above 2, else 2.
  static int GetMargin();
  RECT& GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect = nullptr,
                        const CGXStyle* pStyle = nullptr) override;
  SIZE& AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) override;
  // Through the grid's cell-measuring object; the empty size without one.
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bHeight) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
};

// CGXDaoBitmap: a static cell that draws the picture a byte-array variant in user attribute 52794 holds (a
// record's picture field), unscaled and aligned in its interior; without one it draws as static text.
class CGXDaoBitmap : public CGXStatic {
public:
  explicit CGXDaoBitmap(CGXGridCore* pGrid);
  static const GX_CONTROL_CLASS classCGXDaoBitmap;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
};

// The record a browsing grid shows in a row: its row-to-record answer less the header rows, less 1.
long GxBrowseRowToRecord(CGXGridCore* pGrid, ROWCOL nRow);
