// User interface elements in the classic look: 3-D edges, frame controls (buttons, arrows, caption glyphs,
// check marks) and the dotted focus rectangle.
#include <algorithm>
#include <cmath>

#include "platform/base/screen_scale.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/colors/system_colors.h"

using platform::SystemColor;
using namespace platform::gdi;

namespace {

// The rectangle is half-open and goes through RectToSurface, so callers work in the DC's own
// coordinates. An empty or reversed one draws nothing, which lets the edge and glyph code pass
// spans that have shrunk to zero.
void Fill(HDC hdc, int l, int t, int r, int b, COLORREF c) {
  DC* dc = LookupDC(hdc);
  if (!dc || l >= r || t >= b) return;
  Brush br;
  br.kind = OBJ_BRUSH;
  br.color = c;
  FillSurfaceRect(dc, RectToSurface(dc, RECT{l, t, r, b}), &br, PATCOPY);
}

// One ring of an edge: top and left in tl, then bottom and right in br (which own the shared corners).
void Ring(HDC hdc, RECT& r, UINT flags, COLORREF tl, COLORREF br) {
  if (flags & BF_TOP) Fill(hdc, r.left, r.top, r.right, r.top + 1, tl);
  if (flags & BF_LEFT) Fill(hdc, r.left, r.top, r.left + 1, r.bottom, tl);
  if (flags & BF_BOTTOM) Fill(hdc, r.left, r.bottom - 1, r.right, r.bottom, br);
  if (flags & BF_RIGHT) Fill(hdc, r.right - 1, r.top, r.right, r.bottom, br);
  // r shrinks only after all four sides are drawn, and only on the sides drawn, so the next Ring
  // nests inside this one. With BF_RECT, {0,0,10,10} becomes {1,1,9,9}.
  if (flags & BF_LEFT) r.left++;
  if (flags & BF_TOP) r.top++;
  if (flags & BF_RIGHT) r.right--;
  if (flags & BF_BOTTOM) r.bottom--;
}

// Glyphs grow with their rectangle up to this size, so that a huge rectangle costs no more than a screen.
constexpr int kGlyphMax = 2048;

void Arrow(HDC hdc, const RECT& r, int dir, COLORREF c) {
  // dir: 0 up, 1 down, 2 left, 3 right; a solid triangle centred in r.
  int w = r.right - r.left, h = r.bottom - r.top;
  // n is the triangle's depth from tip to base: a shorter side of 8 gives 2, and 16 gives 4 + 1 =
  // 5. The lower bound of 1 leaves a dot even when r is empty.
  int n = std::clamp(std::min(w, h) / 4 + ((std::min(w, h) >= 12) ? 1 : 0), 1, kGlyphMax);
  int cx = r.left + w / 2, cy = r.top + h / 2;
  for (int i = 0; i < n; i++) {
    // Up and left start at the tip and widen; down and right start at the base and narrow. Each
    // slice is 2 * half + 1 pixels long, so n = 5 pointing up gives 1, 3, 5, 7, 9 and the tip
    // stays on the centre line.
    int half = (dir == 0 || dir == 2) ? i : n - 1 - i;
    if (dir <= 1)
      Fill(hdc, cx - half, cy - n / 2 + i, cx + half + 1, cy - n / 2 + i + 1, c);
    else
      Fill(hdc, cx - n / 2 + i, cy - half, cx - n / 2 + i + 1, cy + half + 1, c);
  }
}

// Device pixels per classic pixel: the screen's scale on the screen and its memory DCs; 1 elsewhere (a printer
// keeps its own resolution).
double GlyphScale(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc && dc->screen_caps ? platform::ScreenScale() : 1;
}

// Scales positions rather than widths: a column that ends at At(k, i + 1) meets the next one,
// which starts there, so rounding leaves no gaps. At k = 1.5, positions 1, 2, 3 become 2, 3, 5.
int At(double k, int v) { return int(std::lround(v * k)); }

void CheckMark(HDC hdc, int x, int y, COLORREF c, double k) {
  // A 7x7 tick: columns three pixels tall, down to the third column and up again (whole device pixels at any scale).
  for (int i = 0; i < 7; i++) {
    // The tops run 2, 3, 4, 3, 2, 1, 0 for i = 0 to 6; with three pixels each, the tick fills rows
    // 0 to 6.
    int top = i <= 2 ? 2 + i : 4 - (i - 2);
    Fill(hdc, x + At(k, i), y + At(k, top), x + At(k, i + 1), y + At(k, top + 3), c);
  }
}

}  // namespace

// Draws up to two nested rings, outer then inner, on a copy of the rectangle. The caller's
// rectangle changes only with BF_ADJUST, and then becomes what the rings left inside. BF_MONO is
// tested before BF_FLAT and so wins when both are set.
BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags) {
  if (!LookupDC(hdc) || !rc) return FALSE;
  if (flags & BF_DIAGONAL) return FALSE;  // diagonal edges are not drawn here
  RECT r = *rc;
  COLORREF light = SystemColor(COLOR_3DLIGHT), hilight = SystemColor(COLOR_3DHILIGHT);
  COLORREF shadow = SystemColor(COLOR_3DSHADOW), dark = SystemColor(COLOR_3DDKSHADOW);
  COLORREF face = SystemColor(COLOR_3DFACE);
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  if (flags & BF_MONO) {
    if (outer) Ring(hdc, r, flags, SystemColor(COLOR_WINDOWFRAME), SystemColor(COLOR_WINDOWFRAME));
    if (inner) Ring(hdc, r, flags, SystemColor(COLOR_WINDOW), SystemColor(COLOR_WINDOW));
    face = SystemColor(COLOR_WINDOW);
  } else if (flags & BF_FLAT) {
    if (outer) Ring(hdc, r, flags, shadow, shadow);
    if (inner) Ring(hdc, r, flags, face, face);
  } else {
    // BF_SOFT swaps the two light colours of the raised rings and leaves the sunken ones as they
    // are.
    bool soft = flags & BF_SOFT;
    if (outer == BDR_RAISEDOUTER) Ring(hdc, r, flags, soft ? hilight : light, dark);
    if (outer == BDR_SUNKENOUTER) Ring(hdc, r, flags, shadow, hilight);
    if (inner == BDR_RAISEDINNER) Ring(hdc, r, flags, soft ? light : hilight, shadow);
    if (inner == BDR_SUNKENINNER) Ring(hdc, r, flags, dark, light);
  }
  // By now r has been shrunk by the rings, so the middle cannot paint over them.
  if (flags & BF_MIDDLE) Fill(hdc, r.left, r.top, r.right, r.bottom, face);
  if (flags & BF_ADJUST) *rc = r;
  return TRUE;
}

// Each control type draws its background, if it has one, and then its glyph from plain fills. The
// result is FALSE only for an unknown DC, a null rectangle or an unknown type; an unknown caption
// or menu state still answers TRUE.
BOOL DrawFrameControl(HDC hdc, LPRECT rc, UINT type, UINT state) {
  if (!LookupDC(hdc) || !rc) return FALSE;
  // Far beyond any surface, yet small enough that sizes and centres computed from it do not overflow.
  constexpr LONG kFar = 1 << 28;
  // With each side within 2^28 of zero, a width or a sum of two sides stays within 2^29 and fits
  // 32 bits.
  RECT r{std::clamp(rc->left, -kFar, kFar), std::clamp(rc->top, -kFar, kFar), std::clamp(rc->right, -kFar, kFar),
         std::clamp(rc->bottom, -kFar, kFar)};
  // A checked control counts as pushed here, so code that must tell the two apart tests
  // DFCS_CHECKED again.
  bool pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
  bool inactive = state & DFCS_INACTIVE;
  COLORREF ink = inactive ? SystemColor(COLOR_GRAYTEXT) : SystemColor(COLOR_BTNTEXT);
  // Draws the button's face and leaves b as the area for the glyph, shifted by one pixel when
  // pushed so that the glyph moves with the button. Without DFCS_FLAT two rings are drawn:
  // {0,0,20,20} becomes {2,2,18,18}, or {3,3,19,19} when pushed. With DFCS_FLAT there is one ring,
  // so the inset is 1.
  auto button = [&](RECT& b) {
    if (state & DFCS_FLAT)
      DrawEdge(hdc, &b, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE | BF_ADJUST | BF_FLAT);
    else
      DrawEdge(hdc, &b, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | (pushed ? BF_FLAT : 0));
    if (pushed) OffsetRect(&b, 1, 1);
  };
  switch (type) {
    case DFC_BUTTON: {
      // The low five bits select the kind of control; flags such as DFCS_PUSHED lie above them and
      // must be masked off before comparing.
      UINT kind = state & 0x1F;
      if (kind == DFCS_BUTTONPUSH) {
        button(r);
        // Only push buttons hand the inner rectangle back, including the shift of a pushed one.
        if (state & DFCS_ADJUSTRECT) *rc = r;
        return TRUE;
      }
      // Check boxes and radio buttons: a 13x13 box (at the screen's scale) at the left, centred vertically.
      const double k = GlyphScale(hdc);
      // The box never outgrows its rectangle. In one 40 wide and 17 high it is 13 at scale 1,
      // placed 2 pixels down; at scale 2 the wanted 26 is cut to 17.
      int size = std::min<int>(At(k, 13), std::min(r.right - r.left, r.bottom - r.top));
      RECT b{r.left, r.top + (r.bottom - r.top - size) / 2, r.left + size, 0};
      b.bottom = b.top + size;
      // A press greys the well, but a checked control keeps the window colour unless it is
      // inactive, even though pushed is true for it.
      COLORREF well = (pushed && !(state & DFCS_CHECKED)) || inactive ? SystemColor(COLOR_3DFACE)
                                                                     : SystemColor(COLOR_WINDOW);
      if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        HPEN shadow = CreatePen(PS_SOLID, 1, SystemColor(COLOR_3DSHADOW));
        HBRUSH fill = CreateSolidBrush(well);
        HGDIOBJ op = SelectObject(hdc, shadow), ob = SelectObject(hdc, fill);
        Ellipse(hdc, b.left, b.top, b.right, b.bottom);
        if (state & DFCS_CHECKED) {
          HBRUSH dot = CreateSolidBrush(ink);
          // The null pen keeps the dot free of an outline. At scale 1 the dot's box runs from 4 to
          // 10 within the 13 pixels.
          SelectObject(hdc, GetStockObject(NULL_PEN));
          SelectObject(hdc, dot);
          Ellipse(hdc, b.left + At(k, 4), b.top + At(k, 4), b.right - At(k, 3), b.bottom - At(k, 3));
          // A GDI object must not be deleted while selected, so the well's brush replaces the
          // dot's first. The DC's own pen and brush return below for the same reason.
          SelectObject(hdc, fill);
          DeleteObject(dot);
        }
        SelectObject(hdc, op);
        SelectObject(hdc, ob);
        DeleteObject(shadow);
        DeleteObject(fill);
        return TRUE;
      }
      RECT e = b;
      // The two rings take 13 down to 9 at scale 1, which holds the 7-pixel tick with one pixel
      // free on each side.
      DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0));
      Fill(hdc, e.left, e.top, e.right, e.bottom, well);
      if (state & DFCS_CHECKED)
        CheckMark(hdc, e.left + At(k, 1), e.top + At(k, 1), (kind & DFCS_BUTTON3STATE) ? SystemColor(COLOR_3DSHADOW) : ink,
                  k);
      return TRUE;
    }
    case DFC_SCROLL: {
      UINT kind = state & 0x1F;
      if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        // Three pairs of diagonal lines in the bottom-right corner.
        Fill(hdc, r.left, r.top, r.right, r.bottom, SystemColor(COLOR_3DFACE));
        int s = std::min({r.right - r.left, r.bottom - r.top, LONG(kGlyphMax)});
        // Each line runs from the right edge down and left to the bottom edge. For s = 16 they are
        // 14, 10 and 6 steps long. The spacing of 4 leaves one face pixel between a line's
        // highlight and two shadow pixels and the next line. In a small rectangle the bound falls
        // to zero or below and the inner lines drop out.
        for (int k = 0; k < 3; k++)
          for (int i = 0; i < s - 4 * k - 2; i++) {
            int x = r.right - 1 - i, y = r.bottom - (s - 4 * k - 2) + i;
            Fill(hdc, x, y, x + 1, y + 1, SystemColor(COLOR_3DHILIGHT));
            Fill(hdc, x, y + 1, x + 1, y + 3, SystemColor(COLOR_3DSHADOW));
          }
        return TRUE;
      }
      button(r);
      // Any kind other than up, left or right gets the down arrow.
      int dir = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2 : kind == DFCS_SCROLLRIGHT ? 3 : 1;
      // The highlight copy goes first, one pixel down and right, so that the grey arrow drawn over
      // it looks engraved.
      if (inactive) {
        RECT s = r;
        OffsetRect(&s, 1, 1);
        Arrow(hdc, s, dir, SystemColor(COLOR_3DHILIGHT));
      }
      Arrow(hdc, r, dir, ink);
      return TRUE;
    }
    case DFC_CAPTION: {
      button(r);
      int w = r.right - r.left, h = r.bottom - r.top;
      // k is half the glyph's size, taken from the area inside the button: 16 by 16 gives 4, so
      // the glyph spans about 8 pixels. The minimum of 2 applies even where the button has no room
      // left.
      int cx = r.left + w / 2, cy = r.top + h / 2, k = std::clamp(std::min(w, h) / 4, 2, kGlyphMax);
      switch (state & 0x1F) {
        case DFCS_CAPTIONCLOSE:
          // Two strokes, two pixels wide, cover the same rows cy - k to cy + k - 1, one from the
          // top down and the other from the bottom up.
          for (int i = -k; i < k; i++) {
            Fill(hdc, cx + i, cy + i, cx + i + 2, cy + i + 1, ink);
            Fill(hdc, cx + i, cy - i - 1, cx + i + 2, cy - i, ink);
          }
          break;
        case DFCS_CAPTIONMIN: Fill(hdc, cx - k, cy + k - 2, cx + k, cy + k, ink); break;
        case DFCS_CAPTIONMAX:
          Fill(hdc, cx - k, cy - k, cx + k, cy - k + 2, ink);
          Fill(hdc, cx - k, cy - k, cx - k + 1, cy + k, ink);
          Fill(hdc, cx + k - 1, cy - k, cx + k, cy + k, ink);
          Fill(hdc, cx - k, cy + k - 1, cx + k, cy + k, ink);
          break;
        case DFCS_CAPTIONRESTORE:
          // The rear window shows only its top and part of its right side, as the front one, set 3
          // lower and 2 narrower, hides the rest.
          Fill(hdc, cx - k + 2, cy - k, cx + k, cy - k + 2, ink);
          Fill(hdc, cx + k - 1, cy - k, cx + k, cy + 1, ink);
          Fill(hdc, cx - k, cy - k + 3, cx + k - 2, cy - k + 5, ink);
          Fill(hdc, cx - k, cy - k + 3, cx - k + 1, cy + k, ink);
          Fill(hdc, cx + k - 3, cy - k + 3, cx + k - 2, cy + k, ink);
          Fill(hdc, cx - k, cy + k - 1, cx + k - 2, cy + k, ink);
          break;
        case DFCS_CAPTIONHELP: {
          RECT t = r;
          HFONT f = CreateFont(h - 2, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
          HGDIOBJ old = SelectObject(hdc, f);
          int mode = SetBkMode(hdc, TRANSPARENT);
          COLORREF oc = SetTextColor(hdc, ink);
          DrawText(hdc, "?", 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
          SetTextColor(hdc, oc);
          SetBkMode(hdc, mode);
          // The old font must be back in the DC before f is deleted.
          SelectObject(hdc, old);
          DeleteObject(f);
          break;
        }
      }
      return TRUE;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
      // Menu glyphs paint no background and use the menu text colour even with DFCS_INACTIVE.
      COLORREF c = SystemColor(COLOR_MENUTEXT);
      switch (state & 0x1F) {
        case DFCS_MENUARROW: Arrow(hdc, r, 3, c); break;
        // Despite the constant's name, this arrow points left.
        case DFCS_MENUARROWRIGHT: Arrow(hdc, r, 2, c); break;
        case DFCS_MENUCHECK: {
          const double k = GlyphScale(hdc);
          CheckMark(hdc, r.left + (r.right - r.left - At(k, 7)) / 2, r.top + (r.bottom - r.top - At(k, 7)) / 2 - At(k, 1),
                    c, k);
          break;
        }
        case DFCS_MENUBULLET: {
          int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
          // Two overlapping bars, 4 by 3 and 2 by 5, make a dot with its corners cut; its size
          // does not follow the screen's scale.
          Fill(hdc, cx - 2, cy - 1, cx + 2, cy + 2, c);
          Fill(hdc, cx - 1, cy - 2, cx + 1, cy + 3, c);
          break;
        }
      }
      return TRUE;
    }
  }
  return FALSE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
  DC* dc = LookupDC(hdc);
  if (!dc || !rc) return FALSE;
  RECT s = RectToSurface(dc, *rc);
  // An empty rectangle has no border to draw and counts as success.
  if (s.left >= s.right || s.top >= s.bottom) return TRUE;
  // Every other pixel of the border is inverted, so drawing twice removes it.
  cairo_region_t* clip = EffectiveClip(dc);
  PixelView v = BeginPixels(dc, &s);
  auto flip = [&](int x, int y) {
    // The parity comes from surface coordinates, not from the rectangle's corner, so a second call
    // picks the same pixels.
    if (((x + y) & 1) || !cairo_region_contains_point(clip, x, y)) return;
    v.Row(y)[x] ^= 0x00FFFFFFu;
  };
  // Cutting the loops to the surface bounds their cost for huge rectangles. The extra pixel
  // matters to the side loop, which starts at t + 1: with the top edge above the surface, t = -1
  // makes it start at row 0, where 0 would skip that row.
  int l = std::max<int>(s.left, -1), r = std::min<int>(s.right, v.width + 1);
  int t = std::max<int>(s.top, -1), b = std::min<int>(s.bottom, v.height + 1);
  for (int x = l; x < r; x++) {
    if (s.top >= 0) flip(x, s.top);
    // In a rectangle one pixel high both edges are the same row; flipping it twice would erase it.
    // The side loop checks for one pixel of width likewise, and leaves out the corner rows already
    // done here.
    if (s.bottom - 1 > s.top && s.bottom - 1 < v.height) flip(x, s.bottom - 1);
  }
  for (int y = t + 1; y < b - 1; y++) {
    if (s.left >= 0) flip(s.left, y);
    if (s.right - 1 > s.left && s.right - 1 < v.width) flip(s.right - 1, y);
  }
  EndPixels(dc, &s);
  return TRUE;
}
