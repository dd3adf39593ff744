// CGXControl: the cell-control interface through which the grid draws and stores cells. One object per control id
// and grid serves every cell of that id; concrete controls live in grid/controls.
#pragma once
#include "grid/model/range.h"
#include "grid/model/style.h"
#include "platform/base/geometry.h"
#include "platform/object/object.h"

class CDC;
class CGXGridCore;
class CGXStylesMap;

class CGXControl : public CObject {
public:
  explicit CGXControl(CGXGridCore* pGrid, UINT nID = 0);
  ~CGXControl() override;

  CGXGridCore* Grid() const { return m_pGrid; }
  UINT GetID() const { return m_nID; }

  // Draws the cell into rect with its composed style.
  virtual void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                    const CGXStyle* pStandardStyle);
  // Stores a style for the cell through the grid's store layer. A read-only cell (read-only in its composed style
  // or in the grid) refuses a new value unless the style also clears read-only.
  virtual BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                          const CGXStyle* pOldStyle);
  // Whether the control shows its own window in the current cell (none by default).
  virtual BOOL IsShownInCell(ROWCOL nRow, ROWCOL nCol);

protected:
  CGXGridCore* m_pGrid;
  UINT m_nID;
};
