/*
 * Shows the drag line as a small child window whose paint either hands its client area to the
 * grid's DrawDragLine or draws a corner-to-corner line with the window's own pen.
 */
#include "grid/engine/drag_line_wnd.h"

#include "grid/engine/grid_core.h"
#include "grid/model/state/library_state.h"
#include "platform/framework/core/window_dc.h"

BEGIN_MESSAGE_MAP(CGXDragLineWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CGXDragLineWnd::CGXDragLineWnd(CGXGridCore* pGrid) : m_pGrid(pGrid) { m_pen.SetWidth(1); }

BOOL CGXDragLineWnd::CreateLine(CWnd* pParent) {
  CString cls = GXGetLibraryState()->m_sPopupClassName;
  // Without a library class name, a class is registered that saves the pixels beneath.
  if (cls.IsEmpty()) cls = AfxRegisterWndClass(CS_SAVEBITS);
  return CreateEx(0, cls, "", WS_CHILD, 0, 0, 1, 1, pParent ? pParent->GetSafeHwnd() : nullptr, nullptr);
}

void CGXDragLineWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  // With a drawing mode the owner paints the picture it drags.
  if (m_dwDrawMode && m_pGrid) {
    m_pGrid->DrawDragLine(&dc, rc.TopLeft(), rc.Size(), m_dwValue1, m_dwValue2, m_dwDrawMode);
    return;
  }
  CGXPen pen = m_pen;
  // Changes only the local copy; m_pen stays as its owner set it.
  if (!pen.GetInclude()) pen.SetInclude(TRUE);
  LOGPEN lp;
  HPEN hPen = ::CreatePenIndirect(&pen.GetLogPen(lp));
  // The old pen is kept because GDI cannot delete a selected one.
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), hPen);
  ::MoveToEx(dc.GetSafeHdc(), rc.left, rc.top, nullptr);
  ::LineTo(dc.GetSafeHdc(), rc.right - 1, rc.bottom - 1);
  ::SelectObject(dc.GetSafeHdc(), old);
  ::DeleteObject(hPen);
}
