/*
 * Paints a push button face, themed or classic, and lays a black glyph of six solid bars over it.
 */
#include "grid/controls/children/hot_spot_button.h"

#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/fill_helpers.h"
#include "platform/gdi/colors/system_colors.h"

void CGXHotSpotButton::DrawFace(CDC* pDC, BOOL bActive) {
  if (!bActive) return;
  const BOOL pushed = IsPushedLook(bActive);
  if (!DrawThemedFace(pDC, u"BUTTON", 1, pushed ? 3 : 1)) DrawClassicFace(pDC, LookupSysColor(COLOR_BTNFACE), pushed);
  // The glyph's last bar is at offset 10, or 11 when pushed, so 12 rows are needed to hold both
  // looks.
  if (m_rect.Height() <= 11) return;
  const int x0 = m_rect.left + (pushed ? 1 : 0), y0 = m_rect.top + (pushed ? 1 : 0);
  // (x, y, width, height) from the glyph's origin.
  static const int kGlyph[6][4] = {{3, 3, 6, 2}, {6, 4, 3, 3}, {4, 7, 7, 1}, {5, 8, 5, 1}, {6, 9, 3, 1}, {7, 10, 1, 1}};
  for (const auto& r : kGlyph) GxFillSolidRectXY(pDC, x0 + r[0], y0 + r[1], r[2], r[3], RGB(0, 0, 0));
}
