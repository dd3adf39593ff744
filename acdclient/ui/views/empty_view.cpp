#include "acdclient/ui/views/empty_view.h"

#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/colors/system_colors.h"

IMPLEMENT_DYNCREATE(CEmptyView, CView)

void CEmptyView::OnDraw(CDC* pDC) {
  // The colour is read at each paint, so a system colour change shows at the next one.
  CBrush brush;
  brush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  CBrush* old = pDC->SelectObject(&brush);
  CRect rect;
  GetClientRect(&rect);
  pDC->FillRect(&rect, &brush);
  pDC->SelectObject(old);
  brush.DeleteObject();
}
