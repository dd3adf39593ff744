/*
 * Runs a push button that is only a rectangle in a grid cell and reports its clicks to the owning
 * control. Two flags carry the state between calls: m_bTracking lasts from a mouse press to its
 * release or cancel, and m_bPressed holds while the button is pushed in. The input handlers change
 * the flags and ask for a repaint, and the drawing code reads them later.
 */
#include "grid/controls/children/button.h"

#include <cstdlib>

#include "grid/engine/cells/control.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/dc_theme.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/window_constants.h"

CGXButton::CGXButton(CGXControl* pComposite) : CGXChild(pComposite) {}

void CGXButton::Click() {
  if (m_pComposite) m_pComposite->OnChildButtonClicked(this);
}

void CGXButton::DrawClassicFace(CDC* pDC, COLORREF face, BOOL bPushed) const {
  GxFillSolidRect(pDC, &m_rect, face);
  GxDrawEdge(pDC, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, bPushed ? EDGE_SUNKEN : EDGE_RAISED, 0);
}

void CGXButton::DrawCaption(CDC* pDC, BOOL bActive) const {
  CRect caption(m_rect.left + 1, m_rect.top + 1, m_rect.right - 2, m_rect.bottom - 2);
  if (IsPushedLook(bActive)) caption.OffsetRect(1, 1);
  GxDrawCaptionCentered(pDC, caption, IsFocusLook(bActive), m_sText, 16);
}

BOOL CGXButton::DrawThemedFace(CDC* pDC, LPCWSTR pszClass, int nPart, int nState) const {
  CGXDCTheme theme(pDC, pszClass);
  if (!theme) return FALSE;
  GxDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), nPart, nState, &m_rect, nullptr);
  return TRUE;
}

void CGXButton::DrawFace(CDC* pDC, BOOL bActive) {
  const BOOL pushed = IsPushedLook(bActive);
  if (!DrawThemedFace(pDC, u"BUTTON", 1, pushed ? 3 : 1)) DrawClassicFace(pDC, LookupSysColor(COLOR_BTNFACE), pushed);
  DrawCaption(pDC, bActive);
}

// A style with the face colour attribute bypasses DrawFace, so neither the theme nor a derived
// class's glyph is drawn then.
void CGXButton::Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) {
  if (!style.GetIncludeUserAttribute(GxButtonFaceColorAttribute)) {
    DrawFace(pDC, bActive);
    return;
  }
  CString text;
  style.GetUserAttributeText(GxButtonFaceColorAttribute, text);
  // A COLORREF keeps red in its low byte, so "255" gives pure red; text that does not start with a
  // number gives 0, black.
  const COLORREF face = (COLORREF)std::strtoul(text, nullptr, 10);
  DrawClassicFace(pDC, face, IsPushedLook(bActive));
  if (style.GetIncludeEnabled() && !style.GetEnabled()) {
    const COLORREF old = pDC->SetTextColor(LookupSysColor(COLOR_GRAYTEXT));
    DrawCaption(pDC, bActive);
    pDC->SetTextColor(old);
  } else {
    DrawCaption(pDC, bActive);
  }
}

BOOL CGXButton::OnLButtonDown(UINT, int, int) {
  m_bPressed = m_bTracking = TRUE;
  InvalidateIfRedrawn();
  // Shown in its cell, the button paints its pushed look at once.
  if (m_pComposite && m_pComposite->IsShownInCell())
    if (CWnd* grid = m_pComposite->GetGridWnd()) grid->UpdateWindow();
  return TRUE;
}

BOOL CGXButton::OnMouseMove(UINT, int x, int y) {
  const BOOL hit = HitTest(x, y) ? TRUE : FALSE;
  // Without tracking a move never pushes the button in, and an unchanged state costs no repaint.
  if (m_bTracking && hit != m_bPressed) {
    m_bPressed = hit;
    InvalidateIfRedrawn();
  }
  return TRUE;
}

BOOL CGXButton::OnLButtonUp(UINT, int x, int y) {
  // The click is sent before the flags are cleared, so the owner's handler still finds m_bPressed
  // set. A button that popped out and saw no move back does not click, even when released over its
  // rectangle.
  if (m_bPressed && ::PtInRect(&m_rect, CPoint(x, y))) Click();
  m_bPressed = m_bTracking = FALSE;
  InvalidateIfRedrawn();
  return TRUE;
}

BOOL CGXButton::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar != VK_SPACE) return FALSE;
  // Only m_bPressed is set: with m_bTracking off, mouse moves cannot pop out a button held by the
  // space bar.
  m_bPressed = TRUE;
  InvalidateIfRedrawn();
  return TRUE;
}

BOOL CGXButton::OnKeyUp(UINT nChar, UINT, UINT) {
  if (nChar != VK_SPACE || !m_bPressed) return FALSE;
  Click();
  m_bPressed = FALSE;
  InvalidateIfRedrawn();
  return TRUE;
}

void CGXButton::OnCancelMode() {
  if (!m_bPressed && !m_bTracking) return;
  m_bPressed = m_bTracking = FALSE;
  InvalidateIfRedrawn();
}
