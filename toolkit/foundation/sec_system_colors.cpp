/*
 * Keeps a snapshot of system colours in one shared object. The function-local static builds it on
 * first use, and the constructor calls Refresh; later colour changes show up in the fields only
 * after another Refresh. Refresh updates the derived and theme tables before it reads the plain
 * colours.
 */
#include "toolkit/foundation/sec_system_colors.h"

#include "platform/theme/sys_color_mix.h"
#include "platform/base/process.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/input.h"

SECSystemColors::SECSystemColors() {
  // GetVersion holds the major version in its low byte, so the mask drops the minor version and
  // the rest.
  m_bWin4 = (GetVersion() & 0xFF) >= 4;
  Refresh();
  m_hcurHSplit = nullptr;
  m_hcurVSplit = nullptr;
  m_dwReserved = 0;
  m_hcurArrow = LoadCursor(nullptr, IDC_ARROW);
  m_cxBorder = m_cyBorder = m_bWin4 ? 2 : 1;
}

void SECSystemColors::Refresh() {
  GxUpdateSysColors();
  // The object may be made before there is a main window; the theme call then gets a null handle.
  CWnd* pMainWnd = AfxGetMainWnd();
  GxUpdateThemeColors(pMainWnd ? pMainWnd->m_hWnd : nullptr);
  m_clrBtnFace = GetSysColor(COLOR_BTNFACE);
  m_clrBtnShadow = GetSysColor(COLOR_BTNSHADOW);
  m_clrBtnHilite = GetSysColor(COLOR_BTNHIGHLIGHT);
  m_clrWindowFrame = GetSysColor(COLOR_WINDOWFRAME);
  m_clr3DLight = GetSysColor(COLOR_3DLIGHT);
  m_clr3DDkShadow = GetSysColor(COLOR_3DDKSHADOW);
  m_clrWindowText = GetSysColor(COLOR_WINDOWTEXT);
  m_clrWindow = GetSysColor(COLOR_WINDOW);
  m_clrHighlight = GetSysColor(COLOR_HIGHLIGHT);
  m_clrHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
}

SECSystemColors& SECGetSystemColors() {
  static SECSystemColors colors;
  return colors;
}
