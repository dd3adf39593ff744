/*
 * Paints the strip of captions over a tabbed combo's list. Create makes a hidden window of zero
 * size; the owner then fills the public fields and places it. Each paint reads those fields
 * afresh, so a changed field shows only after the next repaint.
 */
#include "grid/controls/combo/tabbed_lbox_header.h"

#include "grid/controls/combo/tab_rows.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/dc_theme.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/state/library_state.h"
#include "platform/framework/core/message_map.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/window/window.h"

BEGIN_MESSAGE_MAP(CGXTabbedLBoxHeader, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CGXTabbedLBoxHeader::Create(CWnd*) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  const DWORD exStyle = state->m_bTabHeaderNoToolWindow ? 0 : WS_EX_TOOLWINDOW;
  // As a child of the desktop it is placed in screen coordinates and is not clipped to the grid's
  // window.
  return CreateEx(exStyle, state->m_sPopupClassName, nullptr, WS_CHILD, 0, 0, 0, 0, ::GetDesktopWindow(), nullptr);
}

void CGXTabbedLBoxHeader::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CGXDCTheme theme(&dc, u"HEADER");
  if (theme) GxDrawThemeBackground(theme.Get(), dc.GetSafeHdc(), 1, 1, &client, nullptr);
  else GxFillSolidRect(&dc, &client, LookupSysColor(COLOR_BTNFACE));
  dc.SetBkColor(LookupSysColor(COLOR_BTNFACE));
  dc.SetTextColor(LookupSysColor(COLOR_BTNTEXT));
  dc.SetBkMode(TRANSPARENT);
  CFont* oldFont = m_pFont ? dc.SelectObject(m_pFont) : nullptr;

  const int tabs = m_bColumns ? m_nTabCount : 0;
  const std::vector<CString> captions = GxTabRowFields(m_sText, !m_bColumns, m_nMarkedColumn, tabs);
  int left = client.left;
  for (int i = 0; i < (int)captions.size(); i++) {
    // Tabs of 50 and 120 give one cell from 0 to 49 and the next from 50 to 119. A caption past
    // the last tab, or any caption while m_bColumns is off, ends at the client's right edge.
    const int right = m_bColumns && i < m_nTabCount && m_pTabs ? m_pTabs[i] - 1 : client.right;
    const CRect cell(left, client.top, right, client.bottom);
    left = right + 1;
    if (theme) GxDrawThemeBackground(theme.Get(), dc.GetSafeHdc(), 1, i == m_nMarkedColumn ? 2 : 1, &cell, nullptr);
    else GxDrawEdge(&dc, cell.left, cell.top, cell.right, cell.bottom, BDR_RAISEDINNER, 0);
    if (HANDLE dib = GxTabFieldBitmap(captions[i])) {
      CRect inner(cell);
      // One pixel is left free on each side so that the picture does not cover the cell's edge.
      inner.DeflateRect(1, 1);
      GxDrawDIB(&dc, dib, inner, 0, DT_CENTER | DT_VCENTER, nullptr);
    } else if (!captions[i].IsEmpty()) {
      GxDrawTextInRect(&dc, captions[i], captions[i].GetLength(), cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  if (oldFont) dc.SelectObject(oldFont);
}
