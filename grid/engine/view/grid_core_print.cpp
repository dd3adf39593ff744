// The core's share of printing: the printer's mapping, the margins and the page header and footer hook.
#include "grid/engine/grid_core.h"
#include "grid/model/param/param.h"
#include "grid/model/param/print_device.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/font_state.h"
#include "platform/framework/docview/print_info.h"
#include "platform/framework/docview/view.h"

void CGXGridCore::PrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC) return;
  if (!pInfo) {
    // On screen with printer metrics: text is measured on the printer's DC, so the screen shows what will print.
    CGXPrintDevice* device = m_pParam && m_pParam->m_nDCOption ? m_pParam->GetPrintDevice() : nullptr;
    HDC printer = device ? device->GetPrintDC() : nullptr;
    if (!printer) return;
    pDC->SetAttribDC(printer);
    // Only the measuring DC is mapped: the screen keeps one logical unit per pixel (mapping both would draw the
    // grid at the printer's resolution on the screen).
    const GX_FONT_STATE* fonts = GXGetFontState();
    ::SetMapMode(printer, MM_ANISOTROPIC);
    ::SetWindowExtEx(printer, fonts ? fonts->m_nLogPixelsX : 96, fonts ? fonts->m_nLogPixelsY : 96, nullptr);
    ::SetViewportExtEx(printer, ::GetDeviceCaps(printer, LOGPIXELSX), ::GetDeviceCaps(printer, LOGPIXELSY), nullptr);
    return;
  }
  // One logical unit is one display pixel: the grid lays out a page (or the printer's measures) as it lays out the
  // screen.
  const GX_FONT_STATE* fonts = GXGetFontState();
  pDC->SetMapMode(MM_ANISOTROPIC);
  pDC->SetWindowExt(fonts ? fonts->m_nLogPixelsX : 96, fonts ? fonts->m_nLogPixelsY : 96);
  pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
}

void CGXGridCore::SubtractPrintMargins(CDC*, CPrintInfo* pInfo) {
  CGXProperties* prop = m_pParam ? m_pParam->GetProperties() : nullptr;
  if (!pInfo || !prop) return;
  pInfo->m_rectDraw.left += prop->m_nLeftMargin;
  pInfo->m_rectDraw.top += prop->m_nTopMargin;
  pInfo->m_rectDraw.right -= prop->m_nRightMargin;
  pInfo->m_rectDraw.bottom -= prop->m_nBottomMargin;
}

void CGXGridCore::OnPrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo) {
  CGXProperties* prop = m_pParam ? m_pParam->GetProperties() : nullptr;
  if (!prop) return;
  CDocument* doc = dynamic_cast<CView*>(m_pGridWnd) ? m_pDocument : nullptr;
  prop->PrintHeaderAndFooter(pDC, pInfo, doc, m_pParam);
}

void CGXGridCore::DrawClientRange(ROWCOL nFirstClientRow, ROWCOL nFirstClientCol, ROWCOL nLastClientRow,
                                  ROWCOL nLastClientCol, CDC* pDC) {
  if (!pDC) return;
  if (m_pParam) CacheBaseStyles();
  DrawCells(nFirstClientRow, nFirstClientCol, nLastClientRow, nLastClientCol, pDC);
  ReleaseGridDC();
}
