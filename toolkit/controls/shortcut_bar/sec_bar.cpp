/*
 * Measures and paints one bar's label and ends the life of what belongs to the bar. The owner sets
 * text and font, calls CalcLabelSize, then replaces the measured rectangle with the laid-out one;
 * Draw paints face, icon and text into that rectangle, in this order, each over the one before.
 * The window is held as a handle only, apart from the owned object, and the two are released by
 * separate calls.
 */
#include "toolkit/controls/shortcut_bar/sec_bar.h"

#include "platform/gdi/colors/color_math.h"
#include "platform/theme/sys_color_mix.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/theme/theme_library.h"

IMPLEMENT_DYNCREATE(SECBar, CObject)
IMPLEMENT_DYNCREATE(SECListBar, SECBar)

SECBar::SECBar() : m_clrText(::GetSysColor(COLOR_MENUTEXT)), m_clrBack(::GetSysColor(COLOR_BTNFACE)) {}

SECBar::~SECBar() {
  DeleteBrushes();
  DeleteOwnedObject();
}

void SECBar::SetWnd(CWnd* pWnd) { m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr; }

void SECBar::SetOwnedObject(CObject* pObject) { m_pOwnedObject = pObject; }

// The brushes are rebuilt at once because DrawFace paints with m_brBack, not with the colour
// itself.
void SECBar::SetBkColor(COLORREF clr) {
  m_clrBack = clr;
  CreateBrushes();
}

void SECBar::CreateBrushes() {
  DeleteBrushes();
  m_brFrame.CreateSolidBrush(m_clrFrame);
  // With the system face colour m_brBack stays without a handle, and DrawFace then leaves the
  // button face as drawn.
  if (m_clrBack != ::GetSysColor(COLOR_BTNFACE)) m_brBack.CreateSolidBrush(m_clrBack);
}

void SECBar::DeleteBrushes() {
  m_brBack.DeleteObject();
  m_brFrame.DeleteObject();
}

// The extent is that of unrotated text, so the horizontal bar swaps its sides. Text of 80 x 16
// gives a label of 85 x 21 when vertical and 21 x 85 when horizontal; m_nLabelExtent is 21 in
// both.
void SECBar::CalcLabelSize(CDC* pDC, BOOL bVertical) {
  m_rcLabel.SetRectEmpty();
  CFont* pOld = m_pFont ? pDC->SelectObject(m_pFont) : nullptr;
  CSize ext = pDC->GetTextExtent(m_strLabel, m_strLabel.GetLength());
  if (pOld) pDC->SelectObject(pOld);
  if (bVertical) {
    m_rcLabel.right += ext.cx + 5;
    m_rcLabel.bottom += ext.cy + 5;
    m_nLabelExtent = m_rcLabel.Height();
  } else {
    m_rcLabel.right += ext.cy + 5;
    m_rcLabel.bottom += ext.cx + 5;
    m_nLabelExtent = m_rcLabel.Width();
  }
}

void SECBar::DestroyWnd() {
  // The handle can outlast its window, hence the test before destroying it.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

void SECBar::DeleteOwnedObject() {
  delete m_pOwnedObject;
  // Cleared so that a second call, such as the destructor's after an explicit one, deletes
  // nothing.
  m_pOwnedObject = nullptr;
}

void SECBar::Draw(CDC* pDC, BOOL bRotated) {
  BOOL bPressed = (m_dwFlags & SECBAR_PRESSED) != 0;
  DrawFace(pDC, bPressed);
  DrawIcon(pDC, bPressed, bRotated);
  DrawLabelText(pDC, bPressed, bRotated);
}

void SECBar::DrawFace(CDC* pDC, BOOL bPressed) {
  CRect rc = m_rcLabel;
  if (GxIsAppThemed() && GxIsThemeActive()) {
    // The gradient look is off in this program (SecGetGradientStyleFlag), so the themed face is the flat one.
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = RGB(0, 0, 0);
    if (bPressed) std::swap(light, dark);
    pDC->Draw3dRect(&rc, light, dark);
  } else {
    pDC->DrawFrameControl(&rc, DFC_BUTTON, DFCS_BUTTONPUSH | (bPressed ? DFCS_PUSHED : 0));
  }
  if (m_brBack.GetSafeHandle()) pDC->FillRect(&rc, &m_brBack);
  if (m_dwFlags & SECBAR_OPENMARK) {
    rc.DeflateRect(2, 1);
    if (bPressed) rc.OffsetRect(1, 1);
    pDC->FrameRect(&rc, &m_brFrame);
  }
}

void SECBar::DrawIcon(CDC* pDC, BOOL bPressed, BOOL) {
  // The height test also protects the division by m_nHeight below.
  if (!m_icon.m_hIcon || m_icon.m_nHeight <= 0) return;
  int x = m_rcLabel.left + 4;
  int y = m_rcLabel.top + (m_rcLabel.Height() - m_icon.m_nHeight) / 2;
  if (bPressed) {
    x = m_rcLabel.left + 5;
    ++y;
  }
  int cx = m_icon.m_nWidth, cy = m_icon.m_nHeight;
  // An icon taller than the label is shrunk in proportion. With a label from 0 to 21 and a 32 x 32
  // icon, y is -5, so it becomes 2 and the icon is drawn 17 x 17.
  if (y < m_rcLabel.top) {
    y = m_rcLabel.top + 2;
    int bottom = m_rcLabel.bottom - 2;
    cy = bottom - y;
    cx = cy * m_icon.m_nWidth / m_icon.m_nHeight;
  }
  m_icon.Draw(pDC, x, y, cx, cy, nullptr);
}

// For a label 200 x 21 at the origin and text of 80 x 16, centred text starts at x = 58, y = 2;
// alignment 0 gives x = 4 and 2 gives x = 112.
CRect SECBar::CalcTextRect(CSize ext, BOOL bRotated) const {
  const int L = m_rcLabel.left, T = m_rcLabel.top, R = m_rcLabel.right, B = m_rcLabel.bottom;
  const int H = B - T, w = ext.cx, h = ext.cy;
  CRect rc;
  if (!bRotated) {
    // Horizontal values are not offset by the label's left: upright labels span the bar from x = 0.
    const int W = R - 4 - L;
    rc.left = m_nTextAlign == 0 ? 4 : m_nTextAlign == 2 ? W - 4 - w : (W - w) / 2;
    rc.top = T + (H - h) / 2;
    rc.right = rc.left + w;
    rc.bottom = rc.top + h;
  } else {
    // Vertical values are not offset by the label's top: rotated labels span the bar from y = 0.
    const int W = R - L;
    rc.left = L + (W - h) / 2;
    rc.top = m_nTextAlign == 0 ? H - 4 - w : m_nTextAlign == 2 ? 4 : (H - w) / 2;
    rc.right = rc.left + h;
    rc.bottom = rc.top + w;
  }
  return rc;
}

void SECBar::DrawLabelText(CDC* pDC, BOOL, BOOL bRotated) {
  CFont* pOld = m_pFont ? pDC->SelectObject(m_pFont) : nullptr;
  CSize ext = pDC->GetTextExtent(m_strLabel, m_strLabel.GetLength());
  CRect rc = CalcTextRect(ext, bRotated);
  COLORREF oldColor = pDC->SetTextColor(m_clrText);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  // The rotated font runs upwards from its starting point, so that text begins at the bottom of
  // its rectangle.
  pDC->ExtTextOut(rc.left, bRotated ? rc.bottom : rc.top, ETO_CLIPPED, &rc, m_strLabel, nullptr);
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldColor);
  if (pOld) pDC->SelectObject(pOld);
}
