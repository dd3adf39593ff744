// How the 3-D tab strip paints: an off-screen picture of the strip, raised tabs with 3-D or flat edges, rotated
// labels, icons, the focus mark, embossed disabled tabs and the groove next to the page.
#include <algorithm>
#include <initializer_list>

#include "platform/base/screen_scale.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/color_math.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "platform/gdi/colors/system_colors.h"
#include "toolkit/controls/tabs/tab_control_3d.h"

namespace {

// Uses the pen already selected in the DC. LineTo leaves out its end point, so callers end a line
// one pixel past the last one wanted: {L, T} to {L, B + 1} paints rows T to B. The list needs at
// least one point.
void Poly(CDC* pDC, std::initializer_list<POINT> points) {
  auto it = points.begin();
  pDC->MoveTo(it->x, it->y);
  for (++it; it != points.end(); ++it) pDC->LineTo(it->x, it->y);
}

// A polyline in a pen of its own colour.
void PolyIn(CDC* pDC, COLORREF color, std::initializer_list<POINT> points) {
  CPen pen(PS_SOLID, 1, color);
  CPen* pOld = pDC->SelectObject(&pen);
  Poly(pDC, points);
  // The old pen goes back before the local pen is destroyed, because GDI does not delete a pen
  // that is still selected.
  pDC->SelectObject(pOld);
}

COLORREF Sys(int index) { return ::GetSysColor(index); }

}  // namespace

// Raises the saturation of the highlight colour by 100, stopping at 240: 50 becomes 150 and 180
// becomes 240. Flat strips have this colour as the ground of the strip and of inactive tabs, so a
// line drawn in it wipes out what stood there.
COLORREF SEC3DTabControl::FlatTint() {
  WORD h = 0, l = 0, s = 0;
  SECRGBToHLS(Sys(COLOR_BTNHIGHLIGHT), &h, &l, &s);
  s = WORD(std::min(240, s + 100));
  return SECHLSToRGB(h, l, s);
}

void SEC3DTabControl::FillSolidRect(CDC* pDC, int x, int y, int cx, int cy, COLORREF color) {
  CRect rc(x, y, x + cx, y + cy);
  COLORREF old = pDC->SetBkColor(color);
  pDC->ExtTextOut(0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
  pDC->SetBkColor(old);
}

// Fills the tab's ground, then lets the method for the strip's side draw the edges and, through
// DrawTabFace, the contents; a later fill would cover them. The DC must already hold the outline
// pen, font and text colour, which OnPaint sets differently for the active tab.
void SEC3DTabControl::DrawTab(CDC* pDC, int nIndex) {
  SEC3DTab* pTab = Get3DTab(nIndex);
  if (!pTab) return;
  const DWORD style = GetStyle();
  CRect rc(pTab->m_rect);
  if (style & TAB3D_BOTTOM)
    rc.right -= 1;
  else if (style & TAB3D_RIGHT)
    rc.bottom -= 2;
  if (!(style & TAB3D_FLAT)) {
    FillSolidRect(pDC, rc.left, rc.top, rc.Width(), rc.Height(), Sys(COLOR_BTNFACE));
  } else if (m_bActiveTab && nIndex == m_nActiveTab) {
    if (style & TAB3D_TOP)
      rc.bottom += 1;
    else if (style & TAB3D_LEFT)
      rc.right += 1;
    FillSolidRect(pDC, rc.left, rc.top, rc.Width(), rc.Height(), Sys(COLOR_BTNFACE));
  } else {
    FillSolidRect(pDC, rc.left, rc.top, rc.Width(), rc.Height(), FlatTint());
  }
  const DWORD flat = style & TAB3D_FLAT;
  if (style & TAB3D_TOP)
    DrawTabTop(pDC, pTab, flat | TAB3D_TOP);
  else if (style & TAB3D_RIGHT)
    DrawTabRight(pDC, pTab, flat | TAB3D_RIGHT);
  else if (style & TAB3D_LEFT)
    DrawTabLeft(pDC, pTab, flat | TAB3D_LEFT);
  else
    DrawTabBottom(pDC, pTab, flat | TAB3D_BOTTOM);
}

void SEC3DTabControl::DrawTabBottom(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags) {
  const int L = pTab->m_rect.left, T = pTab->m_rect.top, R = pTab->m_rect.right, B = pTab->m_rect.bottom;
  if (dwFlags & TAB3D_FLAT) {
    if (!pTab->m_bSelected) {
      PolyIn(pDC, Sys(COLOR_BTNSHADOW), {{R - 1, T + 3}, {R - 1, B - 1}});
    } else {
      PolyIn(pDC, Sys(COLOR_BTNHIGHLIGHT), {{L, T}, {L, B + 1}});
      PolyIn(pDC, Sys(COLOR_WINDOWFRAME), {{L + 1, B}, {R - 1, B}, {R - 1, T - 1}});
      // Paints out the separator of the tab before, which stands in column L - 1 when the two tabs
      // touch. This needs that neighbour to be drawn first, as OnPaint does for the active tab.
      PolyIn(pDC, FlatTint(), {{L - 1, T + 3}, {L - 1, B - 1}});
    }
  } else {
    // TAB3D_TABGAP moves the right edge in by one pixel and so leaves a gap: with R = 80 the outer
    // line stands in column 79 and not 80.
    const int k = (GetStyle() & TAB3D_TABGAP) ? 1 : 0;
    // SelectObject returns the outline pen that OnPaint put in the DC. It is kept both to draw the
    // outermost line and to be the pen left selected at the end.
    CPen* pOutline = pDC->SelectObject(&m_penHighlight);
    Poly(pDC, {{L, T + 1}, {L, B - 2}});
    pDC->SelectObject(&m_penShadow);
    Poly(pDC, {{L + 1, B - 2}, {L + 1, B - 1}, {R - k - 2, B - 1}, {R - k - 2, B - 2}, {R - k - 1, B - 2},
               {R - k - 1, T}, {R - k, T}});
    pDC->SelectObject(pOutline);
    Poly(pDC, {{R - k, T + 2}, {R - k, B - 2}, {R - k - 2, B}, {L + 2, B}});
  }
  DrawTabFace(pDC, pTab, dwFlags);
}

void SEC3DTabControl::DrawTabTop(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags) {
  const int L = pTab->m_rect.left, T = pTab->m_rect.top, R = pTab->m_rect.right, B = pTab->m_rect.bottom;
  if (dwFlags & TAB3D_FLAT) {
    if (!pTab->m_bSelected) {
      PolyIn(pDC, Sys(COLOR_BTNSHADOW), {{R - 1, T + 2}, {R - 1, B - 2}});
    } else {
      PolyIn(pDC, Sys(COLOR_BTNHIGHLIGHT), {{L, B}, {L, T}, {R, T}});
      PolyIn(pDC, Sys(COLOR_WINDOWFRAME), {{R - 1, T + 1}, {R - 1, B + 1}});
      PolyIn(pDC, FlatTint(), {{L - 1, T + 2}, {L - 1, B - 2}});
    }
  } else {
    const int k = (GetStyle() & TAB3D_TABGAP) ? 1 : 0;
    CPen* pOutline = pDC->SelectObject(&m_penHighlight);
    Poly(pDC, {{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - k - 2, T}});
    pDC->SelectObject(&m_penShadow);
    Poly(pDC, {{R - k - 2, T + 1}, {R - k - 1, T + 2}, {R - k - 1, B}});
    pDC->SelectObject(pOutline);
    Poly(pDC, {{R - k - 1, T + 1}, {R - k, T + 2}, {R - k, B}});
  }
  DrawTabFace(pDC, pTab, dwFlags);
}

void SEC3DTabControl::DrawTabLeft(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags) {
  const int L = pTab->m_rect.left, T = pTab->m_rect.top, R = pTab->m_rect.right, B = pTab->m_rect.bottom;
  if (dwFlags & TAB3D_FLAT) {
    if (!pTab->m_bSelected) {
      PolyIn(pDC, Sys(COLOR_BTNSHADOW), {{L + 2, B - 1}, {R - 2, B - 1}});
    } else {
      PolyIn(pDC, Sys(COLOR_BTNHIGHLIGHT), {{R, T}, {L, T}, {L, B + 1}});
      PolyIn(pDC, Sys(COLOR_WINDOWFRAME), {{L + 1, B}, {R, B}});
      PolyIn(pDC, FlatTint(), {{L + 2, T - 1}, {R - 2, T - 1}});
    }
  } else {
    const int k = (GetStyle() & TAB3D_TABGAP) ? 1 : 0;
    CPen* pOutline = pDC->SelectObject(&m_penHighlight);
    Poly(pDC, {{L, B - k - 2}, {L, T + 2}, {L + 2, T}, {R, T}});
    pDC->SelectObject(&m_penShadow);
    Poly(pDC, {{L + 1, B - k - 2}, {L + 2, B - k - 1}, {R, B - k - 1}});
    pDC->SelectObject(pOutline);
    Poly(pDC, {{L + 1, B - k - 1}, {L + 2, B - k}, {R, B - k}});
  }
  DrawTabFace(pDC, pTab, dwFlags);
}

void SEC3DTabControl::DrawTabRight(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags) {
  const int L = pTab->m_rect.left, T = pTab->m_rect.top, R = pTab->m_rect.right, B = pTab->m_rect.bottom;
  if (dwFlags & TAB3D_FLAT) {
    if (!pTab->m_bSelected) {
      PolyIn(pDC, Sys(COLOR_BTNSHADOW), {{L + 3, B - 1}, {R - 1, B - 1}});
    } else {
      PolyIn(pDC, Sys(COLOR_BTNHIGHLIGHT), {{L, T}, {R + 1, T}});
      PolyIn(pDC, Sys(COLOR_WINDOWFRAME), {{R, T + 1}, {R, B - 2}, {L - 1, B - 2}});
      PolyIn(pDC, FlatTint(), {{L + 3, T - 1}, {R - 1, T - 1}});
    }
  } else {
    const int k = (GetStyle() & TAB3D_TABGAP) ? 1 : 0;
    CPen* pOutline = pDC->SelectObject(&m_penHighlight);
    Poly(pDC, {{L, T}, {R - 2, T}});
    pDC->SelectObject(&m_penShadow);
    Poly(pDC, {{R - 2, T}, {R - 1, T + 1}, {R - 1, B - k - 2}});
    // Starts on the pixel where the line before ended, since that end point was not painted.
    Poly(pDC, {{R - 1, B - k - 2}, {R - 2, B - k - 1}, {L, B - k - 1}});
    pDC->SelectObject(pOutline);
    Poly(pDC, {{R, T + 2}, {R, B - k - 2}});
    Poly(pDC, {{R, B - k - 2}, {R - 2, B - k}, {L, B - k}});
  }
  DrawTabFace(pDC, pTab, dwFlags);
}

// Works out where icon and label go, then splits: a disabled tab is embossed and returns early,
// without a focus mark, while an enabled one is drawn straight into pDC. The label is measured
// with the font the DC holds at the call.
void SEC3DTabControl::DrawTabFace(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags) {
  const DWORD style = GetStyle();
  const bool horz = (style & (TAB3D_TOP | TAB3D_BOTTOM)) != 0;
  const bool left = (style & TAB3D_LEFT) != 0;
  const CRect rc(pTab->m_rect);
  const int w = rc.Width(), h = rc.Height();
  CSize size(0, 0);
  if (m_bLabelsShown && !pTab->m_csLabel.IsEmpty()) size = pDC->GetTextExtent(pTab->m_csLabel);
  // GetTextExtent measures the text as if it ran level, so in a side strip a label of 50 by 14
  // takes up 14 by 50.
  if (!horz) std::swap(size.cx, size.cy);

  // Label origin; side strips run the text upwards (left) or downwards.
  CPoint text, icon;
  // Offsets and the icon's size of the classic screen, grown with the screen's scale.
  const int m6 = platform::ScaleToScreen(6), i8 = platform::ScaleToScreen(8), i16 = platform::ScaleToScreen(16),
            m19 = platform::ScaleToScreen(19), m22 = platform::ScaleToScreen(22);
  if (horz) {
    text = CPoint(rc.left + m6, rc.top + h / 2 - size.cy / 2);
    icon = CPoint(rc.left + m6, rc.top + h / 2 - i8);
    if (pTab->m_hIcon) text.x += m19;
  } else if (left) {
    // Text running upwards starts at the bottom, so its origin lies 6 units above the tab's lower
    // edge. The icon is placed by its top edge, hence 22: its own 16 units plus the same 6.
    text = CPoint(rc.left + w / 2 - size.cx / 2, rc.bottom - m6);
    icon = CPoint(rc.left + w / 2 - i8, rc.bottom - m22);
    if (pTab->m_hIcon) text.y -= m19;
  } else {
    // Text running downwards extends to the left of its origin, so x is the right end of the
    // centred box: with w = 30 and size.cx = 14 it is rc.left + 22, against rc.left + 8 in a left
    // strip.
    text = CPoint(rc.left + w / 2 + size.cx / 2, rc.top + m6);
    icon = CPoint(rc.left + w / 2 - i8, rc.top + m6);
    if (pTab->m_hIcon) text.y += m19;
  }

  if (!pTab->m_bEnabled) {
    // Embossed: drawn off-screen on the face colour, then turned into highlight and shadow. Point (1, 1) of the
    // picture stands for the tab's top-left corner.
    const int cx = w + 5, cy = h + 5;
    const CPoint shift(1 - rc.left, 1 - rc.top);
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(pDC, cx, cy);
    CBitmap* pOldBmp = mem.SelectObject(&bmp);
    FillSolidRect(&mem, 0, 0, cx, cy, Sys(COLOR_BTNFACE));
    if (pTab->m_hIcon) {
      ::DrawIconEx(mem, icon.x + shift.x, icon.y + shift.y, pTab->m_hIcon, i16, i16, 0, nullptr, DI_NORMAL);
      DrawDisabledImage(&mem, cx, cy);
      pDC->BitBlt(icon.x, icon.y, i16 + 1, i16 + 1, &mem, icon.x + shift.x, icon.y + shift.y, SRCCOPY);
      // Clears the icon away, so that the second call of DrawDisabledImage works on the label
      // alone and not on an icon already embossed.
      FillSolidRect(&mem, 0, 0, cx, cy, Sys(COLOR_BTNFACE));
    }
    if (size.cx && size.cy) {
      CFont* pOldFont = mem.SelectObject(&m_fonts[0]);
      mem.SetBkMode(TRANSPARENT);
      mem.SetTextColor(m_clrText);
      CRect clip(0, 0, cx, cy);
      mem.ExtTextOut(text.x + shift.x, text.y + shift.y, ETO_CLIPPED, &clip, pTab->m_csLabel, nullptr);
      mem.SelectObject(pOldFont);
      DrawDisabledImage(&mem, cx, cy);
      CRect box;
      // The origin is not always the top-left corner: upward text covers the rows above it,
      // downward text the columns to its left. The extra pixel takes in the highlight, which falls
      // one pixel down and to the right.
      if (horz)
        box.SetRect(text.x, text.y, std::min<int>(text.x + size.cx + 1, rc.right), text.y + size.cy + 1);
      else if (left)
        box.SetRect(text.x, text.y - size.cy, text.x + size.cx + 1, text.y + 1);
      else
        box.SetRect(text.x - size.cx, text.y, text.x + 1, text.y + size.cy + 1);
      pDC->BitBlt(box.left, box.top, box.Width(), box.Height(), &mem, box.left + shift.x, box.top + shift.y,
                  SRCCOPY);
    }
    mem.SelectObject(pOldBmp);
    return;
  }

  CRect inner(rc);
  // Keeps the focus mark and label clear of the edge lines. The side towards the page is open and
  // needs 1 pixel; the side with shadow, outline and a possible gap needs 3.
  if (dwFlags & TAB3D_TOP)
    inner.DeflateRect(2, 2, 3, 1);
  else if (dwFlags & TAB3D_LEFT)
    inner.DeflateRect(2, 2, 1, 3);
  else if (dwFlags & TAB3D_RIGHT)
    inner.DeflateRect(1, 2, 2, 3);
  else
    inner.DeflateRect(2, 1, 3, 2);
  HWND parent = ::GetParent(m_hWnd);
  if (pTab->m_bSelected && ::GetFocus() == m_hWnd && parent && (::GetWindowLong(parent, GWL_STYLE) & WS_TABSTOP))
    pDC->DrawFocusRect(&inner);
  if (pTab->m_hIcon) ::DrawIconEx(*pDC, icon.x, icon.y, pTab->m_hIcon, i16, i16, 0, nullptr, DI_NORMAL);
  const COLORREF oldText = pDC->GetTextColor();
  if (!pTab->m_bSelected) {
    // Unselected labels use a darkened inactive caption text colour: luminance 200 becomes 87. A
    // value of 113 or less gives 30, as a negative result would wrap round in the unsigned WORD.
    WORD hue = 0, lum = 0, sat = 0;
    SECRGBToHLS(Sys(COLOR_INACTIVECAPTIONTEXT), &hue, &lum, &sat);
    lum = lum > 113 ? WORD(lum - 113) : WORD(30);
    pDC->SetTextColor(SECHLSToRGB(hue, lum, sat));
  }
  if (m_bLabelsShown) pDC->ExtTextOut(text.x, text.y, ETO_CLIPPED, &inner, pTab->m_csLabel, nullptr);
  pDC->SetTextColor(oldText);
}

// Embosses the drawing in place. Picture pixel (x + 1, y + 1) gives mask pixel (x, y); the shadow
// pass writes the mask from (1, 1), back where the drawing was, and the highlight pass from (2,
// 2), one pixel down and right. The ground must be in the face or highlight colour, or it would
// count as drawing.
void SEC3DTabControl::DrawDisabledImage(CDC* pDC, int cx, int cy) {
  if (cx <= 0 || cy <= 0) return;
  SECSystemColors& colors = SECGetSystemColors();
  CDC mono;
  mono.CreateCompatibleDC(pDC);
  CBitmap mask;
  mask.CreateBitmap(cx, cy, 1, 1, nullptr);
  CBitmap* pOldMask = mono.SelectObject(&mask);
  mono.PatBlt(0, 0, cx, cy, WHITENESS);
  // Face and highlight pixels become white in the mask, everything else black.
  const COLORREF oldBk = pDC->SetBkColor(colors.m_clrBtnFace);
  // A blit from colour to monochrome makes pixels of the source DC's background colour white and
  // the rest black, so that colour is set before each blit. SRCPAINT adds the second colour's
  // white pixels to the first's.
  mono.BitBlt(0, 0, cx, cy, pDC, 1, 1, SRCCOPY);
  pDC->SetBkColor(colors.m_clrBtnHilite);
  mono.BitBlt(0, 0, cx, cy, pDC, 1, 1, SRCPAINT);
  pDC->SetBkColor(RGB(255, 255, 255));
  const COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
  CBrush highlight(colors.m_clrBtnHilite);
  CBrush* pOldBrush = pDC->SelectObject(&highlight);
  pDC->BitBlt(2, 2, cx - 4, cy - 4, &mono, 0, 0, 0xB8074A);
  // The shadow pass comes second, so it wins where the two overlap.
  CBrush shadow(colors.m_clrBtnShadow);
  pDC->SelectObject(&shadow);
  pDC->BitBlt(1, 1, cx - 3, cy - 3, &mono, 0, 0, 0xB8074A);
  pDC->SelectObject(pOldBrush);
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBk);
  mono.SelectObject(pOldMask);
}

// Builds the strip in a bitmap and copies it in one blit, so no half-drawn state shows. The edge
// by the page goes over the inactive tabs, and the active tab goes over that edge, which makes it
// look joined to the page.
void SEC3DTabControl::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  // The CPaintDC exists before this return, so the update region is validated even for an empty
  // client area; otherwise WM_PAINT would keep coming.
  if (rc.IsRectEmpty()) return;
  CDC mem;
  mem.CreateCompatibleDC(&paint);
  CBitmap bmp;
  // Made from the paint DC and not from mem: a new memory DC holds a monochrome bitmap, and one
  // compatible with it would be monochrome too.
  bmp.CreateCompatibleBitmap(&paint, rc.Width(), rc.Height());
  CBitmap* pOldBmp = mem.SelectObject(&bmp);
  const int oldMode = mem.SetBkMode(TRANSPARENT);
  const COLORREF oldText = mem.SetTextColor(m_clrText);
  CFont* pOldFont = mem.SelectObject(&m_fonts[0]);
  CPen* pOldPen = mem.SelectObject(&m_penOutline[0]);

  const DWORD style = GetStyle();
  const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom, W = rc.Width(), H = rc.Height();
  const COLORREF face = Sys(COLOR_BTNFACE), hl = Sys(COLOR_BTNHIGHLIGHT), sh = Sys(COLOR_BTNSHADOW),
                 black = RGB(0, 0, 0);
  const bool light = (style & TAB3D_LIGHTBORDER) != 0;

  // Background.
  if (!(style & TAB3D_FLAT)) {
    FillSolidRect(&mem, L, T, W, H, face);
  } else if (style & TAB3D_BOTTOM) {
    // With H = 30 the tint takes rows 0 to 26 and the face colour rows 28 and 29. Row 27 belongs
    // to the line below, which also runs up both sides.
    FillSolidRect(&mem, L, T, W, H - 3, FlatTint());
    FillSolidRect(&mem, L, B - 2, W, 2, face);
    PolyIn(&mem, face, {{L, T}, {L, B - 3}, {R - 1, B - 3}, {R - 1, T}});
  } else {
    FillSolidRect(&mem, L, T, W, H, FlatTint());
    if (style & TAB3D_TOP)
      PolyIn(&mem, face, {{L, B - 3}, {L, T}, {R - 1, T}, {R - 1, B - 3}});
    else if (style & TAB3D_LEFT)
      PolyIn(&mem, face, {{R - 1, T}, {L, T}, {L, B - 1}, {R - 1, B - 1}});
    else
      PolyIn(&mem, face, {{L, T}, {R - 1, T}, {R - 1, B - 1}, {L, B - 1}});
  }

  const bool hasActive = m_bActiveTab && IsValidTab(m_nActiveTab);
  for (int i = 0; i < GetTabCount(); ++i)
    if (!hasActive || i != m_nActiveTab) DrawTab(&mem, i);

  // The strip's edge next to the page.
  if (!(style & TAB3D_FLAT)) {
    if (style & TAB3D_BOTTOM) {
      const COLORREF rows[4] = {hl, face, sh, black};
      // The light border keeps two of the four lines in their usual places: here shadow and black
      // in rows T + 2 and T + 3, in top and left strips highlight and face.
      for (int r = light ? 2 : 0; r < 4; ++r) FillSolidRect(&mem, L, T + r, W, 1, rows[r]);
    } else if (style & TAB3D_TOP) {
      const COLORREF rows[4] = {hl, face, sh, black};
      for (int r = 0; r < (light ? 2 : 4); ++r) FillSolidRect(&mem, L, B - 4 + r, W, 1, rows[r]);
    } else if (style & TAB3D_LEFT) {
      const COLORREF cols[4] = {hl, face, sh, black};
      for (int c = 0; c < (light ? 2 : 4); ++c) FillSolidRect(&mem, R - 4 + c, T, 1, H, cols[c]);
    } else {
      if (light) {
        FillSolidRect(&mem, L, T, 3, 1, hl);
      } else {
        FillSolidRect(&mem, L, T, 1, H, hl);
        FillSolidRect(&mem, L + 1, T, 1, H, face);
      }
      FillSolidRect(&mem, L + 2, T + 1, 1, H - 1, sh);
      FillSolidRect(&mem, L + 3, T, 1, H, black);
    }
  } else if (style & TAB3D_BOTTOM) {
    FillSolidRect(&mem, L, T, W, 3, face);
    PolyIn(&mem, black, {{L, T + 2}, {R, T + 2}});
  } else if (style & TAB3D_TOP) {
    FillSolidRect(&mem, L, B - 2, W, 2, face);
    PolyIn(&mem, black, {{L, B - 3}, {R, B - 3}});
  } else if (style & TAB3D_LEFT) {
    FillSolidRect(&mem, R - 3, T, 3, H, face);
    PolyIn(&mem, black, {{R - 3, T}, {R - 3, B}});
  } else {
    FillSolidRect(&mem, L, T, 3, H, face);
    PolyIn(&mem, black, {{L + 2, T}, {L + 2, B}});
  }

  // The active tab last, over its neighbours' edges.
  if (hasActive) {
    CRect clip, hit;
    paint.GetClipBox(&clip);
    // An active tab whose rectangle misses the clip box is left out of the picture, since the blit
    // below copies just what lies inside the clip.
    if (hit.IntersectRect(&clip, &Get3DTab(m_nActiveTab)->m_rect)) {
      mem.SetTextColor(m_clrActiveText);
      mem.SelectObject(&m_fonts[1]);
      mem.SelectObject(&m_penOutline[1]);
      DrawTab(&mem, m_nActiveTab);
    }
  }

  paint.BitBlt(L, T, W, H, &mem, L, T, SRCCOPY);
  mem.SelectObject(pOldPen);
  mem.SelectObject(pOldFont);
  mem.SetTextColor(oldText);
  mem.SetBkMode(oldMode);
  mem.SelectObject(pOldBmp);
}
