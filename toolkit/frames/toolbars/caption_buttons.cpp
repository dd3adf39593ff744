/*
 * Draws and runs the buttons that stand for a maximized MDI child in a menu bar. One button object
 * carries three boxes, and PartRect is the single source of their geometry: drawing, hit testing
 * and pressing go through it. A press remembers its box in m_nPressedPart, moves only toggle the
 * pressed look, and a release over the same box posts the system command to the active child. The
 * icon button instead hands the child's system menu to the bar's DropMenu.
 */
#include "toolkit/frames/toolbars/caption_buttons.h"

#include <algorithm>

#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/cmenu.h"
#include "platform/theme/theme_library.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"

namespace {
// Only the addresses of these two count: GetButtonClass returns them as tokens that tell the
// classes apart.
const char kCaptionClass = 0, kCapMenuClass = 0;
// The "Window" class's MDI parts and states.
constexpr int WP_MDIMINBUTTON = 16, WP_MDICLOSEBUTTON = 20, WP_MDIRESTOREBUTTON = 22;
enum { CBS_NORMAL = 1, CBS_PUSHED = 3, CBS_DISABLED = 4 };
// The hit code a tip names for each part.
constexpr UINT kPartTipFlags[] = {8, 9, 20};
}  // namespace

CMDIChildWnd* SECActiveMDIChildOf(CWnd* pBar) {
  // Starts at the bar's parent and climbs until a window is an MDI frame, so it does not matter
  // how many dock bars lie between.
  for (CWnd* w = pBar ? pBar->GetParent() : nullptr; w; w = w->GetParent())
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(w)) return mdi->MDIGetActive();
  return nullptr;
}

// ---- the caption boxes ------------------------------------------------------------------------------------------------

SECBtnCaption::SECBtnCaption() {
  m_nType = kindCaption;
  if (GxIsAppThemed() && GxIsThemeActive()) {
    m_cxGlyph = ::GetSystemMetrics(SM_CXMENUSIZE);
    m_cyGlyph = ::GetSystemMetrics(SM_CYMENUSIZE);
  } else {
    m_cxGlyph = ::GetSystemMetrics(SM_CXSIZE) - 2;
    m_cyGlyph = ::GetSystemMetrics(SM_CYSIZE) - 4;
  }
}

const void* SECBtnCaption::GetButtonClass() const { return &kCaptionClass; }

void SECBtnCaption::AdjustSize() {
  // With glyphs 18 wide this gives 56: three boxes and the gap of 2 before the close box. The
  // bar's largest size is only ever raised here, since DoPaint sizes its drawing bitmaps by it.
  m_cx = 3 * m_cxGlyph + 2;
  m_cy = m_cyGlyph;
  if (m_pToolBar) {
    m_pToolBar->m_szLargestBtn.cx = std::max<LONG>(m_pToolBar->m_szLargestBtn.cx, m_cx);
    m_pToolBar->m_szLargestBtn.cy = std::max<LONG>(m_pToolBar->m_szLargestBtn.cy, m_cy);
  }
}

CRect SECBtnCaption::PartRect(int nPart) const {
  // For a glyph width of 18 the boxes start at 0, 18 and 38 from m_x, and the last ends at 56, the
  // button's width.
  const int left = m_x + (nPart == partMinimize ? 0 : nPart == partRestore ? m_cxGlyph : 2 * m_cxGlyph + 2);
  return CRect(left, m_y, left + m_cxGlyph, m_y + m_cyGlyph);
}

int SECBtnCaption::HitPart(CPoint point) const {
  if (!(m_dwWndStyle & WS_SYSMENU)) return partNone;
  // The minimize and restore boxes share one style bit. Without it DrawFace still shows them,
  // inactive, but they cannot be hit here.
  const BOOL boxes = (m_dwWndStyle & WS_MINIMIZEBOX) != 0;
  if (boxes && PartRect(partMinimize).PtInRect(point)) return partMinimize;
  if (boxes && PartRect(partRestore).PtInRect(point)) return partRestore;
  if (PartRect(partClose).PtInRect(point)) return partClose;
  return partNone;
}

BOOL SECBtnCaption::BtnPressDown(CPoint point) {
  if (m_nStyle & TBBS_DISABLED) return FALSE;
  const int part = HitPart(point);
  // FALSE tells the bar that nothing was pressed, so it takes no capture.
  if (part == partNone) return FALSE;
  m_nStyle |= TBBS_PRESSED;
  m_nPressedPart = part;
  Repaint();
  return TRUE;
}

void SECBtnCaption::BtnPressMouseMove(CPoint point) {
  const DWORD was = m_nStyle;
  // m_nPressedPart is kept while the pointer is off the box, so coming back presses the same box
  // again; sliding onto another box does not.
  if (m_nPressedPart != partNone && HitPart(point) == m_nPressedPart)
    m_nStyle |= TBBS_PRESSED;
  else
    m_nStyle &= ~TBBS_PRESSED;
  if (was != m_nStyle) Repaint();
}

void SECBtnCaption::BtnPressCancel() {
  m_nPressedPart = partNone;
  m_nStyle &= ~TBBS_PRESSED;
  Repaint();
}

UINT SECBtnCaption::BtnPressUp(CPoint point) {
  const int part = m_nPressedPart;
  if (part != partNone && HitPart(point) == part && m_pToolBar) {
    if (CMDIChildWnd* child = SECActiveMDIChildOf(m_pToolBar)) {
      // Indexed by Part, so the order must stay minimize, restore, close.
      static const UINT commands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
      CPoint screen = point;
      m_pToolBar->ClientToScreen(&screen);
      // Posted, not sent: the child acts on it only after this button has reset its pressed state
      // and the bar's mouse handler has moved on.
      child->PostMessage(WM_SYSCOMMAND, commands[part], MAKELPARAM(screen.x, screen.y));
    }
  }
  m_nPressedPart = partNone;
  m_nStyle &= ~TBBS_PRESSED;
  Repaint();
  // Zero makes the bar's OnLButtonUp send no WM_COMMAND, as the work is already posted to the
  // child.
  return 0;
}

INT_PTR SECBtnCaption::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  const INT_PTR hit = SECStdBtn::OnToolHitTest(point, pTI);
  const int part = HitPart(point);
  if (pTI) pTI->uFlags = part == partNone ? 0 : kPartTipFlags[part];
  return hit;
}

void SECBtnCaption::DrawFace(SECBtnDrawData& data, BOOL, int& x, int& y) {
  x = y = 0;
  CDC& dc = data.m_drawDC;
  dc.FillSolidRect(0, 0, m_cx, m_cy, ::GetSysColor(COLOR_BTNFACE));
  if (!(m_dwWndStyle & WS_SYSMENU)) return;
  HTHEME theme = IsThemed() && m_pToolBar ? GxOpenThemeData(m_pToolBar->m_hWnd, u"Window") : nullptr;
  static const int themeParts[] = {WP_MDIMINBUTTON, WP_MDIRESTOREBUTTON, WP_MDICLOSEBUTTON};
  static const UINT frameParts[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
  for (int part = partMinimize; part <= partClose; ++part) {
    // PartRect answers in the bar's client area, but the face is drawn from 0, 0 in the drawing
    // DC, so the button's own position is taken off.
    CRect box = PartRect(part) - CPoint(m_x, m_y);
    const BOOL pushed = (m_nStyle & TBBS_PRESSED) && m_nPressedPart == part;
    const BOOL live = part == partClose || (m_dwWndStyle & WS_MINIMIZEBOX);
    if (theme)
      GxDrawThemeBackground(theme, dc.GetSafeHdc(), themeParts[part],
                            pushed ? CBS_PUSHED : live ? CBS_NORMAL : CBS_DISABLED, &box, nullptr);
    else
      dc.DrawFrameControl(&box, DFC_CAPTION, frameParts[part] | (pushed ? DFCS_PUSHED : 0) | (live ? 0 : DFCS_INACTIVE));
  }
  if (theme) GxCloseThemeData(theme);
}

// ---- the child's icon ----------------------------------------------------------------------------------------------------

SECCapMenuBtn::SECCapMenuBtn() { m_nType = kindCapMenu; }

const void* SECCapMenuBtn::GetButtonClass() const { return &kCapMenuClass; }

void SECCapMenuBtn::AdjustSize() {
  m_cx = m_cy = 16;
  if (m_pToolBar) {
    m_pToolBar->m_szLargestBtn.cx = std::max<LONG>(m_pToolBar->m_szLargestBtn.cx, 16);
    m_pToolBar->m_szLargestBtn.cy = std::max<LONG>(m_pToolBar->m_szLargestBtn.cy, m_cy);
  }
}

void SECCapMenuBtn::DrawFace(SECBtnDrawData& data, BOOL, int& x, int& y) {
  x = y = 0;
  data.m_drawDC.FillSolidRect(0, 0, m_cx, m_cy, ::GetSysColor(COLOR_BTNFACE));
  if (m_hIcon) ::DrawIconEx(data.m_drawDC.GetSafeHdc(), 0, 0, m_hIcon, 16, 16, 0, nullptr, DI_NORMAL);
}

void SECCapMenuBtn::ShowMenu() {
  CMDIChildWnd* child = m_pToolBar ? SECActiveMDIChildOf(m_pToolBar) : nullptr;
  CMenu* menu = child ? child->GetSystemMenu(FALSE) : nullptr;
  if (!menu) return;
  // A menu that already has a default item keeps it; (UINT)-1 is the answer for none.
  if (::GetMenuDefaultItem(menu->m_hMenu, FALSE, 0) == (UINT)-1) ::SetMenuDefaultItem(menu->m_hMenu, SC_CLOSE, FALSE);
  m_pToolBar->DropMenu(this, (UINT_PTR)menu->m_hMenu, (UINT_PTR)-1);
}
