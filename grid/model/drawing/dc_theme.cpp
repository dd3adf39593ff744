/*
 * Opens a theme for the window behind a DC and closes it when the object goes.
 */
#include "grid/model/drawing/dc_theme.h"

#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi.h"

CGXDCTheme::CGXDCTheme(CDC* pDC, LPCWSTR pszClass) {
  if (!pDC || !GxIsAppThemed() || !GxIsThemeActive()) return;
  // A memory DC has no window, so the handle stays null.
  if (HWND hwnd = ::WindowFromDC(pDC->GetSafeHdc())) m_hTheme = GxOpenThemeData(hwnd, pszClass);
}

CGXDCTheme::~CGXDCTheme() {
  if (m_hTheme) GxCloseThemeData(m_hTheme);
}
