/*
 * Fills the whole client area on each draw, reading the system button-face colour afresh.
 */
#include "acdclient/ui/client_pane.h"

#include "platform/gdi/cdc.h"
#include "platform/gdi/system_colors.h"

IMPLEMENT_DYNCREATE(CClientPane, CView)

void CClientPane::OnDraw(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
}
