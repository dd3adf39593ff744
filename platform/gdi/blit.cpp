// Raster transfers: BitBlt, StretchBlt, MaskBlt, TransparentBlt, StretchDIBits and icons, with the ternary raster
// operations done bitwise on the pixels and the monochrome/colour conversions through the DCs' colours.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {

// Borrowed pixels: the surface or vector behind data must outlive the view. The stride counts
// pixels, not bytes.
struct SourceView {
  const uint32_t* data = nullptr;
  int stride = 0, w = 0, h = 0;
  bool mono = false;
  uint32_t bk = 0xFFFFFF;  // the source DC's background colour (colour to monochrome: equal = white)
};

struct BltParams {
  DWORD rop = SRCCOPY;
  Bitmap* mask = nullptr;  // MaskBlt: white bits use the foreground code, black bits the background code
  int mask_x = 0, mask_y = 0;
  bool transparent = false;  // TransparentBlt: source pixels of this colour are left out
  uint32_t transparent_px = 0;
};

// A raster code is a truth table whose bit index is pattern * 4 + source * 2 + destination. The
// source matters if entries differing only in its bit differ: 0xCC (SRCCOPY) compares 0x33 with
// 0x00, so yes; 0xF0 (PATCOPY) compares 0x30 with 0x30, so no.
bool NeedsSource(uint32_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
bool NeedsPattern(uint32_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

POINT ToSurface(DC* dc, int x, int y) {
  POINT d = LPtoDev(dc, POINT{x, y});
  return POINT{d.x + dc->origin.x, d.y + dc->origin.y};
}

// Adds in 64 bits and clamps, so a huge position plus size can't wrap round to the other side.
long long Sum(int a, int b) { return std::clamp<long long>((long long)a + b, INT_MIN, INT_MAX); }

// Transfers src rectangle (sx0, sy0, sw, sh) (source pixels; negative sizes mirror) onto dst rectangle
// (dx0, dy0, dw, dh) in destination surface pixels, through the destination's clip.
void Transfer(DC* dst, int dx0, int dy0, int dw, int dh, const SourceView* src, int sx0, int sy0, int sw, int sh,
              const BltParams& bp) {
  uint32_t fore = (bp.rop >> 16) & 0xFF, back = (bp.rop >> 24) & 0xFF;
  // Without a mask only the foreground code counts, so a stray top byte can't demand a source or a
  // brush.
  if (!bp.mask) back = fore;
  bool needS = NeedsSource(fore) || NeedsSource(back) || bp.transparent;
  bool needP = NeedsPattern(fore) || NeedsPattern(back);
  if (needS && !src) return;
  // Mirroring is decided before the signs are removed, and two negative sizes cancel out. After
  // that a dx0 of 10 with dw -4 becomes dx0 6 with dw 4.
  bool flip_x = (dw < 0) != (sw < 0), flip_y = (dh < 0) != (sh < 0);
  if (dw < 0) dx0 += dw, dw = -dw;
  if (dh < 0) dy0 += dh, dh = -dh;
  if (sw < 0) sx0 += sw, sw = -sw;
  if (sh < 0) sy0 += sh, sh = -sh;
  if (dw == 0 || dh == 0 || (needS && (sw == 0 || sh == 0))) return;
  BrushSampler pat = MakeSampler(dst, dst->st.brush);
  if (needP && pat.null) return;
  uint32_t text = Px(ResolveColor(dst, dst->st.text_color)), bk = Px(ResolveColor(dst, dst->st.bk_color));
  PixelView mask_view;
  if (bp.mask) mask_view = SurfacePixels(bp.mask->surface);
  // The source copy guards against overlapping transfers on one surface.
  std::vector<uint32_t> copy;
  SourceView s;
  if (needS) {
    // Only the part of the rectangle inside the source is copied, and sx0, sy0 are shifted to
    // match. The sizes sw, sh stay whole so that the stretch ratio doesn't change: for sx0 = -3,
    // sw = 10 the copy holds 7 columns, and the first 3 fall outside and are skipped below.
    s = *src;
    int cx0 = std::max(0, sx0), cy0 = std::max(0, sy0);
    int cx1 = int(std::min<long long>(s.w, (long long)sx0 + sw)), cy1 = int(std::min<long long>(s.h, (long long)sy0 + sh));
    if (cx0 >= cx1 || cy0 >= cy1) return;
    copy.resize(size_t(cx1 - cx0) * (cy1 - cy0));
    for (int y = cy0; y < cy1; y++)
      memcpy(&copy[size_t(y - cy0) * (cx1 - cx0)], s.data + size_t(y) * s.stride + cx0, size_t(cx1 - cx0) * 4);
    s.stride = cx1 - cx0;
    s.data = copy.data();
    s.w = cx1 - cx0;
    s.h = cy1 - cy0;
    sx0 -= cx0;
    sy0 -= cy0;
  }
  cairo_region_t* clip = EffectiveClip(dst);
  PixelView v = BeginPixels(dst);
  bool stretch = sw != dw || sh != dh;
  int n = cairo_region_num_rectangles(clip);
  // The rectangles of a cairo region don't overlap, so a pixel is combined once; a second pass
  // would undo an XOR.
  for (int i = 0; i < n; i++) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, i, &c);
    int x0 = std::max(dx0, c.x), x1 = int(std::min<long long>((long long)dx0 + dw, c.x + c.width));
    int y0 = std::max(dy0, c.y), y1 = int(std::min<long long>((long long)dy0 + dh, c.y + c.height));
    for (int y = y0; y < y1; y++) {
      uint32_t* row = v.Row(y);
      int ry = y - dy0;
      // Nearest-row sampling, multiplied in 64 bits against overflow: 2 source rows onto 4 give 0,
      // 0, 1, 1, and mirrored 1, 1, 0, 0.
      int sy = stretch ? int((long long)ry * sh / dh) : ry;
      if (flip_y) sy = sh - 1 - sy;
      sy += sy0;
      // Rows and columns with no source pixel leave the destination as it was.
      if (needS && (sy < 0 || sy >= s.h)) continue;
      for (int x = x0; x < x1; x++) {
        int rx = x - dx0;
        uint32_t sp = 0;
        if (needS) {
          int sx = stretch ? int((long long)rx * sw / dw) : rx;
          if (flip_x) sx = sw - 1 - sx;
          sx += sx0;
          if (sx < 0 || sx >= s.w) continue;
          sp = s.data[size_t(sy) * s.stride + sx] & 0xFFFFFF;
          // Compared before the conversion below, so the transparent colour is matched against the
          // source's own pixels.
          if (bp.transparent && sp == bp.transparent_px) continue;
          // Monochrome to colour uses the destination's colours (white gives the background, black
          // the text colour); colour to monochrome uses the source's background. Equal kinds pass
          // unchanged.
          if (s.mono && !dst->mono)
            sp = sp ? bk : text;
          else if (!s.mono && dst->mono)
            sp = sp == s.bk ? 0xFFFFFF : 0;
        }
        uint32_t code = fore;
        if (bp.mask) {
          // The mask is never stretched: it is read one pixel per destination pixel, counted from
          // the rectangle's top-left corner. Beyond its edges the background code applies.
          int mx = bp.mask_x + rx, my = bp.mask_y + ry;
          bool white = mx >= 0 && my >= 0 && mx < mask_view.width && my < mask_view.height &&
                       (mask_view.Row(my)[mx] & 0xFFFFFF);
          code = white ? fore : back;
        }
        uint32_t p = 0;
        // Where the brush yields no pixel, the destination is kept.
        if (NeedsPattern(code) && !pat.Sample(x, y, &p)) continue;
        row[x] = 0xFF000000u | Rop3(code, p, sp, row[x] & 0xFFFFFF);
      }
    }
  }
  EndPixels(dst);
}

SourceView ViewOf(DC* dc) {
  PixelView pv = BeginPixels(dc);
  SourceView s;
  s.data = pv.data;
  s.stride = pv.stride;
  s.w = pv.width;
  s.h = pv.height;
  s.mono = dc->mono;
  s.bk = Px(ResolveColor(dc, dc->st.bk_color));
  return s;
}

// A bare bitmap has no DC to give a background colour, so bk keeps its white default.
SourceView ViewOf(Bitmap* b) {
  b->SyncFromDib();
  PixelView pv = SurfacePixels(b->surface);
  SourceView s;
  s.data = pv.data;
  s.stride = pv.stride;
  s.w = pv.width;
  s.h = pv.height;
  s.mono = b->bpp == 1;
  return s;
}

BOOL Blt(HDC hdc, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, const BltParams& bp) {
  DC* dst = LookupDC(hdc);
  if (!dst) return FALSE;
  POINT d0 = ToSurface(dst, x, y);
  // Both corners are converted instead of the size, so the DC's mapping scales the rectangle too,
  // and a reversed axis gives a negative size that Transfer takes as mirroring.
  POINT d1 = ToSurface(dst, int(Sum(x, w)), int(Sum(y, h)));
  uint32_t fore = (bp.rop >> 16) & 0xFF, back = bp.mask ? (bp.rop >> 24) & 0xFF : fore;
  // Operations such as PATCOPY read no source, so hsrc may be null and is not looked up.
  if (!NeedsSource(fore) && !NeedsSource(back) && !bp.transparent) {
    Transfer(dst, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, nullptr, 0, 0, 0, 0, bp);
    return TRUE;
  }
  DC* src = LookupDC(hsrc);
  if (!src) return FALSE;
  POINT s0 = ToSurface(src, xs, ys);
  POINT s1 = ToSurface(src, int(Sum(xs, ws)), int(Sum(ys, hs)));
  SourceView sv = ViewOf(src);
  Transfer(dst, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &sv, s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, bp);
  return TRUE;
}


}  // namespace

// Null gives null, which lets CreateIconIndirect pass on a missing colour bitmap. Monochrome stays
// monochrome and other depths become 32 bits; the rows copy alike because surface pixels take four
// bytes in both cases.
Bitmap* CopyBitmap(Bitmap* b) {
  if (!b) return nullptr;
  b->SyncFromDib();
  Bitmap* c = NewBitmap(b->width, b->height, b->bpp == 1 ? 1 : 32);
  PixelView from = SurfacePixels(b->surface), to = SurfacePixels(c->surface);
  for (int y = 0; y < b->height; y++) memcpy(to.Row(y), from.Row(y), size_t(b->width) * 4);
  cairo_surface_mark_dirty(c->surface);
  return c;
}

namespace {
HBITMAP H(Bitmap* b) { return reinterpret_cast<HBITMAP>(static_cast<Object*>(b)); }
}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL BitBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  BltParams bp;
  // The top byte is MaskBlt's background code and can hold flags such as CAPTUREBLT, so it is
  // cleared here.
  bp.rop = rop & 0x00FFFFFF;
  return Blt(hdc, x, y, w, h, src, xs, ys, w, h, bp);
}

BOOL StretchBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  BltParams bp;
  bp.rop = rop & 0x00FFFFFF;
  return Blt(hdc, x, y, w, h, src, xs, ys, ws, hs, bp);
}

BOOL MaskBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym, DWORD rop) {
  BltParams bp;
  bp.rop = rop;
  // With no mask this acts as BitBlt with the foreground code. A handle that isn't a monochrome
  // bitmap fails.
  if (mask) {
    bp.mask = AsBitmap(mask);
    if (!bp.mask || bp.mask->bpp != 1) return FALSE;
    bp.mask_x = xm;
    bp.mask_y = ym;
  }
  return Blt(hdc, x, y, w, h, src, xs, ys, w, h, bp);
}

BOOL TransparentBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT transparent) {
  // Negative sizes are refused here, whereas StretchBlt mirrors.
  if (w < 0 || h < 0 || ws < 0 || hs < 0) return FALSE;
  BltParams bp;
  bp.rop = SRCCOPY;
  bp.transparent = true;
  bp.transparent_px = Px(transparent & 0xFFFFFF);
  return Blt(hdc, x, y, w, h, src, xs, ys, ws, hs, bp);
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  DC* dst = LookupDC(hdc);
  if (!dst) return 0;
  DibPixels dib;
  if (!DecodeDib(bmi, bits, usage, dst, &dib)) return 0;
  // The view points into dib, which must live until Transfer returns. Decoded rows run from the
  // top, so for a bottom-up DIB 100 high, ys = 10 and hs = 20 start at row 100 - 30 = 70.
  SourceView sv;
  sv.data = dib.px.data();
  sv.stride = dib.w;
  sv.w = dib.w;
  sv.h = dib.h;
  // Source rectangles of bottom-up DIBs are measured from the bottom-left corner.
  int top = bmi->bmiHeader.biHeight < 0 ? ys : int(dib.h - Sum(ys, hs));
  POINT d0 = ToSurface(dst, x, y), d1 = ToSurface(dst, int(Sum(x, w)), int(Sum(y, h)));
  BltParams bp;
  bp.rop = rop & 0x00FFFFFF;
  Transfer(dst, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &sv, xs, top, ws, hs, bp);
  // Reports the source rows asked for, even if clipping left nothing to draw.
  return std::abs(hs);
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  if (!bmi || start != 0) return 0;  // band-wise transfers are not used
  int dib_h = std::abs(bmi->bmiHeader.biHeight);
  // The caller must supply the whole DIB, since StretchDIBits decodes it in full.
  if (int(lines) < dib_h) return 0;
  return StretchDIBits(hdc, x, y, int(w), int(h), xs, ys, int(w), int(h), bits, bmi, usage, SRCCOPY) ? int(lines)
                                                                                                      : 0;
}

HICON CreateIconIndirect(PICONINFO info) {
  if (!info) return nullptr;
  Bitmap* mask = AsBitmap(info->hbmMask);
  Bitmap* color = info->hbmColor ? AsBitmap(info->hbmColor) : nullptr;
  if (!mask || (info->hbmColor && !color)) return nullptr;
  // The icon owns copies, so the caller keeps its bitmaps and may delete them. With no colour
  // bitmap, the mask holds two images, one above the other.
  return NewIcon(CopyBitmap(mask), CopyBitmap(color), *info);
}

BOOL GetIconInfo(HICON h, PICONINFO info) {
  Icon* icon = AsIcon(h);
  if (!icon || !info) return FALSE;
  *info = icon->info;
  // The caller receives new bitmaps and must delete them; the icon's own are not handed out.
  info->hbmMask = H(CopyBitmap(icon->mask));
  info->hbmColor = icon->color ? H(CopyBitmap(icon->color)) : nullptr;
  return TRUE;
}

HICON CopyIcon(HICON h) {
  Icon* icon = AsIcon(h);
  if (!icon) return nullptr;
  ICONINFO info = icon->info;
  // NewIcon clears the handles in the stored info, so the icon's own bitmaps are filled in for
  // CreateIconIndirect to duplicate.
  info.hbmMask = H(icon->mask);
  info.hbmColor = icon->color ? H(icon->color) : nullptr;
  return CreateIconIndirect(&info);
}

BOOL DestroyIcon(HICON h) {
  Icon* icon = AsIcon(h);
  if (!icon) return FALSE;
  // The handle is withdrawn before the object goes; the destructor then deletes both bitmaps.
  Unregister(icon);
  delete icon;
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int w, int hh, UINT, HBRUSH flicker_free, UINT flags) {
  DC* dc = LookupDC(hdc);
  Icon* icon = AsIcon(h);
  if (!dc || !icon) return FALSE;
  if (w == 0) w = (flags & DI_DEFAULTSIZE) ? 32 : icon->width;
  if (hh == 0) hh = (flags & DI_DEFAULTSIZE) ? 32 : icon->height;
  // Neither part asked for means both.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  if (flicker_free) {
    RECT r{x, y, x + w, y + hh};
    FillRect(hdc, &r, flicker_free);
  }
  // The mask is applied in black and white whatever the DC's colours are.
  COLORREF text = dc->st.text_color, bk = dc->st.bk_color;
  // Set straight in the DC's state because Transfer reads them there. An early return before they
  // are restored would leave the DC with the wrong colours.
  dc->st.text_color = RGB(0, 0, 0);
  dc->st.bk_color = RGB(255, 255, 255);
  POINT d0 = ToSurface(dc, x, y), d1 = ToSurface(dc, x + w, y + hh);
  BltParams bp;
  SourceView mask = ViewOf(icon->mask);
  if (flags & DI_MASK) {
    // The AND keeps the destination where the mask is white and blackens it where the mask is
    // black, so the XOR that follows puts the image's colours there unchanged.
    bp.rop = SRCAND;
    Transfer(dc, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &mask, 0, 0, icon->width, icon->height, bp);
  }
  if (flags & DI_IMAGE) {
    bp.rop = (flags & DI_MASK) ? SRCINVERT : SRCCOPY;
    if (icon->color) {
      SourceView color = ViewOf(icon->color);
      Transfer(dc, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &color, 0, 0, icon->width, icon->height, bp);
    } else {
      // A monochrome icon keeps its image in the lower half of the mask, which starts at row
      // icon->height: 32 for a mask 64 high.
      Transfer(dc, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &mask, 0, icon->height, icon->width, icon->height, bp);
    }
  }
  dc->st.text_color = text;
  dc->st.bk_color = bk;
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  // Zero sizes with DI_DEFAULTSIZE draw at 32 x 32, whatever the icon's own size.
  return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
