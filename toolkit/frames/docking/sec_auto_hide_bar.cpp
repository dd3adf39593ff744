/*
 * Creates and sizes a thin bar along one frame edge and frees its tabs at the end.
 * CreateAutoHideBar makes the fonts, then the window, and lets UpdateVisibility hide it while
 * there are no tabs. Visibility follows m_nTabCount, not the length of m_tabs, so whoever changes
 * the tabs must update the count and then call UpdateVisibility.
 */
#include "toolkit/frames/docking/sec_auto_hide_bar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/framework/frames/frame_wnd.h"

IMPLEMENT_DYNAMIC(SECAutoHideBar, SECControlBar)

SECAutoHideBar::SECAutoHideBar() = default;

SECAutoHideBar::~SECAutoHideBar() {
  for (SECAutoHideBarBtn* tab : m_tabs) {
    if (tab->m_hWnd) tab->DestroyWindow();
    delete tab;
  }
}

void SECAutoHideBar::MakeFonts() {
  if (m_fontHorz.GetSafeHandle()) return;
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  m_fontHorz.CreateFontIndirect(&ncm.lfMenuFont);
  // The same description, running downwards.
  LOGFONT vert = ncm.lfMenuFont;
  // Angles are in tenths of a degree, counterclockwise, so -900 is a clockwise quarter turn.
  vert.lfEscapement = vert.lfOrientation = -900;
  std::strncpy(vert.lfFaceName, "verdana", sizeof(vert.lfFaceName) - 1);
  m_fontVert.CreateFontIndirect(&vert);
  m_nTextHeight = std::abs(ncm.lfMenuFont.lfHeight);
  m_nItemHeight = std::max(::GetSystemMetrics(SM_CYMENU), ::GetSystemMetrics(SM_CYSMICON));
  // Centres the text: an item height of 20 and a text height of 12 give 4 above and below.
  m_nPadding = (m_nItemHeight - m_nTextHeight) / 2;
}

BOOL SECAutoHideBar::CreateAutoHideBar(CWnd* pParentWnd, DWORD dwStyle, BOOL bLeftBorder) {
  MakeFonts();
  const DWORD style = WS_CHILD | WS_VISIBLE | dwStyle | (bLeftBorder ? CBRS_BORDER_LEFT : 0);
  // One bar per edge, each with its own id.
  const UINT id = AFX_IDW_CONTROLBAR_FIRST + 40 + ((dwStyle & CBRS_ALIGN_BOTTOM) ? 1 : (dwStyle & CBRS_ALIGN_LEFT) ? 2
                                                   : (dwStyle & CBRS_ALIGN_RIGHT)  ? 3
                                                                                   : 0);
  // The id offset is 40 for the top, 41 bottom, 42 left and 43 right.
  if (!Create(pParentWnd, nullptr, style, 0, id)) return FALSE;
  EnableDocking(CBRS_ALIGN_ANY);
  UpdateVisibility();
  return TRUE;
}

CSize SECAutoHideBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  CRect frame(0, 0, 0, 0);
  // Without a docking frame the length stays 0.
  if (CFrameWnd* f = GetDockingFrame()) f->GetClientRect(&frame);
  return bHorz ? CSize(frame.Width(), kThickness) : CSize(kThickness, frame.Height());
}

void SECAutoHideBar::UpdateVisibility() {
  if (!m_hWnd) return;
  const BOOL show = m_nTabCount > 0;
  if (show != ((GetStyle() & WS_VISIBLE) != 0)) ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}
