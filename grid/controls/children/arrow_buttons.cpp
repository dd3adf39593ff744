/*
 * Turns a press into an immediate click and later mouse moves into repeats, and paints the arrow
 * face. The press stamps the time and sets the first delay; each move over the pressed arrow
 * compares the elapsed ticks with that delay, so no timer runs and a still mouse repeats nothing.
 * Both directions share DrawArrow, and an arrow on an inactive cell paints nothing.
 */
#include "grid/controls/children/arrow_buttons.h"

#include <algorithm>

#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/fill_helpers.h"
#include "platform/time/tick_count.h"
#include "platform/gdi/colors/system_colors.h"

CGXArrowButton::CGXArrowButton(CGXControl* pComposite) : CGXButton(pComposite) {}

BOOL CGXArrowButton::OnLButtonDown(UINT nFlags, int x, int y) {
  CGXButton::OnLButtonDown(nFlags, x, y);
  m_dwLastRepeat = ::GetTickCount();
  m_dwRepeatDelay = 500;
  Click();
  return TRUE;
}

BOOL CGXArrowButton::OnMouseMove(UINT nFlags, int x, int y) {
  // The base call must come first: it brings m_bPressed up to date for this position before the
  // repeat test reads it.
  CGXButton::OnMouseMove(nFlags, x, y);
  const DWORD now = ::GetTickCount();
  if (m_bPressed && ::PtInRect(&m_rect, CPoint(x, y)) && now - m_dwLastRepeat >= m_dwRepeatDelay) {
    if (m_dwRepeatDelay >= 151) m_dwRepeatDelay = 150;
    else if (m_dwRepeatDelay >= 51) m_dwRepeatDelay -= 5;
    m_dwLastRepeat = ::GetTickCount();
    Click();
  }
  return TRUE;
}

// The base handler is not called, because it would click again on a release over the arrow.
BOOL CGXArrowButton::OnLButtonUp(UINT, int, int) {
  m_bPressed = m_bTracking = FALSE;
  InvalidateIfRedrawn();
  return TRUE;
}

void CGXArrowButton::DrawArrow(CDC* pDC, BOOL bActive, BOOL bUp) {
  const BOOL pushed = IsPushedLook(bActive);
  if (DrawThemedFace(pDC, u"SPIN", bUp ? 1 : 2, pushed ? 3 : 1)) return;
  DrawClassicFace(pDC, LookupSysColor(COLOR_BTNFACE), pushed);
  const int h = m_rect.Height(), w = m_rect.Width();
  if (h < 5) return;
  const bool large = h >= 8;
  // Centres the glyph by integer division: at height 12 the up arrow starts at (12 - 5) / 2 = 3,
  // the down arrow at (12 - 4) / 2 = 4.
  int y0 = large ? (bUp ? (h - 5) / 2 : (h - 4) / 2) : (bUp ? (h - 3) / 2 : (h - 2) / 2);
  int x0 = large ? (w - 7) / 2 : (w - 5) / 2;
  x0 = std::max(x0, 0) + m_rect.left;
  y0 = std::max(y0, 0) + m_rect.top;
  if (pushed) x0++, y0++;
  static const int kUp[4][2] = {{3, 1}, {2, 3}, {1, 5}, {0, 7}};
  static const int kDown[4][2] = {{0, 7}, {1, 5}, {2, 3}, {3, 1}};
  const int(*rows)[2] = bUp ? kUp : kDown;
  for (int i = 0; i < (large ? 4 : 3) && y0 + i < m_rect.bottom; i++)
    GxFillSolidRectXY(pDC, x0 + rows[i][0], y0 + i, rows[i][1], 1, RGB(0, 0, 0));
}

void CGXUpArrowButton::DrawFace(CDC* pDC, BOOL bActive) {
  if (bActive) DrawArrow(pDC, bActive, TRUE);
}

void CGXDownArrowButton::DrawFace(CDC* pDC, BOOL bActive) {
  if (bActive) DrawArrow(pDC, bActive, FALSE);
}
