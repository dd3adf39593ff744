/*
 * Paints the drop-down button of combo cells. Each Draw first decides whether the cell shows a
 * button at all, then reduces the pushed and disabled looks to a theme state and hands the
 * painting to DrawDropDown. That helper uses the COMBOBOX theme when it opens, and otherwise fills
 * and edges the face itself and centres an arrow bitmap from the shared system colour cache.
 */
#include "grid/controls/combo/combo_box_buttons.h"

#include <algorithm>

#include "grid/controls/combo/combo_box.h"
#include "grid/controls/combo/combo_box_wnd.h"
#include "grid/engine/cells/control.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/dc_theme.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/style/style.h"
#include "platform/base/screen_scale.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

// A style that does not carry the enabled attribute counts as enabled.
BOOL Disabled(const CGXStyle& style) { return style.GetIncludeEnabled() && !style.GetEnabled(); }

// The drop-down face of either combo button: themed, or the classic face with the arrow bitmap centred in it.
void DrawDropDown(CDC* pDC, const CRect& rect, BOOL bPushed, int nThemeState, BOOL bGreyArrow) {
  {
    CGXDCTheme theme(pDC, u"COMBOBOX");
    if (theme) {
      GxDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), 1, nThemeState, &rect, nullptr);
      GxDrawThemeEdge(theme.Get(), pDC->GetSafeHdc(), 1, nThemeState, &rect, bPushed ? EDGE_SUNKEN : EDGE_RAISED,
                      BF_RECT, nullptr);
      return;
    }
  }
  GxFillSolidRect(pDC, &rect, LookupSysColor(COLOR_BTNFACE));
  GxDrawEdge(pDC, rect.left, rect.top, rect.right, rect.bottom, bPushed ? EDGE_SUNKEN : EDGE_RAISED, 0);
  GX_SYSCOLOR_CACHE* cache = GXGetSysColorCache();
  CBitmap* bitmap = bGreyArrow ? cache->m_pComboArrowGrey.get() : cache->m_pComboArrow.get();
  if (!bitmap || !bitmap->GetSafeHandle()) return;
  BITMAP bm{};
  bitmap->GetBitmap(&bm);
  CRect r(rect.left, rect.top + 2, rect.right, rect.bottom - 2);
  const int w = r.Width(), h = r.Height();
  // The arrow of the classic screen grown with the screen's scale, each pixel a block of whole pixels.
  const int aw = platform::ScaleToScreen(bm.bmWidth), ah = platform::ScaleToScreen(bm.bmHeight);
  // Centres the arrow: 9 pixels in a width of 15 start (15 - 9) / 2 = 3 pixels in. One wider than
  // the face starts at its edge. The size limit of w - 1 and h - 1 leaves room for the one-pixel
  // shift of the pushed look.
  int x = r.left + std::max(0, (w - aw) / 2), y = r.top + std::max(0, (h - ah) / 2);
  if (bPushed) x++, y++;
  const int cx = std::min<int>(aw, w - 1), cy = std::min<int>(ah, h - 1);
  if (cx <= 0 || cy <= 0) return;
  CDC mem;
  if (!mem.CreateCompatibleDC(pDC)) return;
  CBitmap* old = mem.SelectObject(bitmap);
  // A cut arrow must take a matching part of the bitmap, or it would be squeezed: 9 pixels grown
  // to 18 and cut to 14 read 14 * 9 / 18 = 7 source pixels.
  if (aw == bm.bmWidth && ah == bm.bmHeight)
    pDC->BitBlt(x, y, cx, cy, &mem, 0, 0, SRCCOPY);
  else
    pDC->StretchBlt(x, y, cx, cy, &mem, 0, 0, cx * bm.bmWidth / aw, cy * bm.bmHeight / ah, SRCCOPY);
  // The bitmap belongs to the cache, and GDI lets a bitmap be selected into one device context at
  // a time, so it is released here for the next button.
  mem.SelectObject(old);
}

}  // namespace

CGXComboBoxButton::CGXComboBoxButton(CGXComboBox* pCombo) : CGXButton(pCombo), m_pCombo(pCombo) {}
CGXComboBoxButton::CGXComboBoxButton(CGXControl* pComposite) : CGXButton(pComposite) {}

void CGXComboBoxButton::Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) {
  const BOOL flag = m_pCombo && m_pCombo->m_bButtonEverywhere;
  if (!bActive && !flag) return;
  const BOOL pushed = IsPushedLook(bActive);
  const int state = pushed ? 3 : (flag && Disabled(style)) ? 4 : 1;
  DrawDropDown(pDC, m_rect, pushed, state, flag && Disabled(style));
}

CGXComboBoxWndButton::CGXComboBoxWndButton(CGXComboBoxWnd* pCombo) : CGXButton(pCombo), m_pCombo(pCombo) {}
CGXComboBoxWndButton::CGXComboBoxWndButton(CGXControl* pComposite) : CGXButton(pComposite) {}

void CGXComboBoxWndButton::Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) {
  const BOOL flag = m_pCombo && m_pCombo->m_bButtonEverywhere;
  if (!bActive && !flag) return;
  // The real combo window shows its own button on the active cell.
  if (bActive && m_pComposite && m_pComposite->IsShownInCell()) return;
  const BOOL pushed = IsPushedLook(bActive);
  DrawDropDown(pDC, m_rect, pushed, pushed ? 3 : flag ? 4 : 1, Disabled(style));
}

void CGXComboBoxWndButton::DrawFace(CDC* pDC, BOOL bActive) {
  const CGXStyle style;
  Draw(pDC, bActive, style);
}
