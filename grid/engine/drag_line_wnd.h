// CGXDragLineWnd: the thin child window that shows the line (or, owner-drawn, the moving picture) while the user
// resizes or drags rows and columns.
#pragma once
#include "grid/model/style/brush_pen.h"
#include "platform/framework/core/wnd.h"

class CGXGridCore;

class CGXDragLineWnd : public CWnd {
public:
  explicit CGXDragLineWnd(CGXGridCore* pGrid);

  // A hidden 1 x 1 child of the parent, of the library's pop-up class; TRUE on success.
  BOOL CreateLine(CWnd* pParent);

  CGXGridCore* m_pGrid;
  CGXPen m_pen;
  // Set by the owner while it drags: two values and the drawing mode (non-zero: the owner paints).
  DWORD m_dwValue1 = 0;
  DWORD m_dwValue2 = 0;
  DWORD m_dwDrawMode = 0;

protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
