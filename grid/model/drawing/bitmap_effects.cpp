/*
 * Fills gradients and redraws a source DC's bitmap lightened, blended or as a shape in one colour.
 * The bitmap effects copy the source area into a PixelCopy, a 32-bit memory DC, and work through
 * it pixel by pixel. Lightening and blending write into a second copy, taken from the destination,
 * and put it back with one BitBlt, so pixels skipped as transparent show the old background. The
 * disabled and shadow looks reduce the source to black and white, and DrawMaskInColor paints the
 * black part.
 */
#include "grid/model/drawing/bitmap_effects.h"

#include "platform/gdi/colors/color_math.h"
#include "platform/gdi/gdi.h"

int GxFillGradient(HDC hdc, int x, int y, int cx, int cy, COLORREF color1, COLORREF color2, int bHorizontal) {
  const int nSize = bHorizontal ? cx : cy;
  const double dStep = nSize / 255.0;
  auto channel = [](int c1, int c2, int i) { return c2 + (c1 - c2) * i / 255; };
  for (int i = 0; i < 255; i++) {
    // At 100 pixels a band is about 0.39 wide, so many are empty: band 1 covers 0 to 0, band 2
    // covers 0 to 1.
    int from = int(i * dStep), to = int((i + 1) * dStep);
    RECT rc = bHorizontal ? RECT{x + from, y, x + to, y + cy} : RECT{x, y + from, x + cx, y + to};
    HBRUSH hBrush = CreateSolidBrush(RGB(channel(GetRValue(color1), GetRValue(color2), i),
                                         channel(GetGValue(color1), GetGValue(color2), i),
                                         channel(GetBValue(color1), GetBValue(color2), i)));
    FillRect(hdc, &rc, hBrush);
    DeleteObject(hBrush);
  }
  return 1;
}

namespace {

// The weights add up to 256, so a grey of value g gives g * 256 and the range is 0 to 65280. The
// thresholds below are on this scale.
int Luminance(COLORREF c) { return GetRValue(c) * 77 + GetGValue(c) * 153 + GetBValue(c) * 26; }

// A colour memory DC of cx x cy holding a copy of (x, y) of another DC.
class PixelCopy {
public:
  PixelCopy(HDC hdcFrom, int x, int y, int cx, int cy) : m_cx(cx), m_cy(cy) {
    m_hdc = CreateCompatibleDC(hdcFrom);
    m_hBitmap = CreateBitmap(cx, cy, 1, 32, nullptr);
    m_hOld = SelectObject(m_hdc, m_hBitmap);
    BitBlt(m_hdc, 0, 0, cx, cy, hdcFrom, x, y, SRCCOPY);
  }
  ~PixelCopy() {
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(m_hdc, m_hOld);
    DeleteObject(m_hBitmap);
    DeleteDC(m_hdc);
  }
  // A copied object would release the same DC and bitmap twice.
  PixelCopy(const PixelCopy&) = delete;
  PixelCopy& operator=(const PixelCopy&) = delete;

  COLORREF Get(int x, int y) const { return GetPixel(m_hdc, x, y); }
  void Set(int x, int y, COLORREF c) { SetPixelV(m_hdc, x, y, c); }
  // The colour the bitmap really stores for c.
  COLORREF Stored(COLORREF c) {
    if (m_cx < 1 || m_cy < 1) return c;
    // Pixel (0, 0) serves as the test spot: c is written, read back and the old pixel restored.
    // Comparing with the colour read back lets the transparent colour match even if the bitmap
    // cannot hold it exactly.
    COLORREF old = Get(0, 0);
    Set(0, 0, c);
    COLORREF stored = Get(0, 0);
    Set(0, 0, old);
    return stored;
  }
  HDC m_hdc = nullptr;
  int m_cx, m_cy;

private:
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOld = nullptr;
};

// Draws a monochrome mask onto the destination: its black pixels take the colour, white ones leave it as it is.
void DrawMaskInColor(HDC hdcDest, int x, int y, int cx, int cy, PixelCopy& shape, COLORREF rgbColor) {
  HDC hdcMask = CreateCompatibleDC(hdcDest);
  HBITMAP hMask = CreateBitmap(cx, cy, 1, 1, nullptr);
  HGDIOBJ hOldMask = SelectObject(hdcMask, hMask);
  // A blit from colour to one bit makes pixels of the source DC's background colour white and all
  // others black, so the background must be white here.
  COLORREF rgbOldShapeBk = SetBkColor(shape.m_hdc, RGB(255, 255, 255));
  BitBlt(hdcMask, 0, 0, cx, cy, shape.m_hdc, 0, 0, SRCCOPY);
  SetBkColor(shape.m_hdc, rgbOldShapeBk);

  HBRUSH hBrush = CreateSolidBrush(rgbColor);
  HGDIOBJ hOldBrush = SelectObject(hdcDest, hBrush);
  // A blit from one bit to colour gives black pixels the text colour and white ones the background
  // colour. These settings invert the mask: the black shape arrives as white and gets the brush,
  // and the rest arrives as black and keeps the destination.
  COLORREF rgbOldText = SetTextColor(hdcDest, RGB(255, 255, 255));
  COLORREF rgbOldBk = SetBkColor(hdcDest, RGB(0, 0, 0));
  BitBlt(hdcDest, x, y, cx, cy, hdcMask, 0, 0, 0x00E20746);  // where the source is white: the brush
  // The destination DC belongs to the caller, so its colours and brush are put back; the brush
  // must also be out of the DC before it is deleted.
  SetTextColor(hdcDest, rgbOldText);
  SetBkColor(hdcDest, rgbOldBk);
  SelectObject(hdcDest, hOldBrush);
  DeleteObject(hBrush);

  SelectObject(hdcMask, hOldMask);
  DeleteObject(hMask);
  DeleteDC(hdcMask);
}

}  // namespace

void GxDrawBitmapHighlighted(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc,
                             COLORREF rgbTransparent, BOOL bRemap) {
  PixelCopy src(hdcSrc, xSrc, ySrc, cx, cy), dst(hdcDest, x, y, cx, cy);
  const COLORREF rgbSkip = src.Stored(rgbTransparent);
  for (int j = 0; j < cy; j++)
    for (int i = 0; i < cx; i++) {
      COLORREF c = src.Get(i, j);
      if (c == rgbSkip) continue;
      if (bRemap) {
        int lum = Luminance(c);
        // These limits are 253 * 256 and 100 * 256: a grey of 254 turns black and one of 99 turns
        // white, while 100 to 253 stay.
        if (lum > 64768)
          c = RGB(0, 0, 0);
        else if (lum < 25600)
          c = RGB(255, 255, 255);
      }
      dst.Set(i, j, GxLightenColor(c, 32));
    }
  BitBlt(hdcDest, x, y, cx, cy, dst.m_hdc, 0, 0, SRCCOPY);
}

void GxDrawBitmapBlended(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc,
                         COLORREF rgbTransparent, COLORREF rgbBlend, int nAlpha) {
  PixelCopy src(hdcSrc, xSrc, ySrc, cx, cy), dst(hdcDest, x, y, cx, cy);
  const COLORREF rgbSkip = src.Stored(rgbTransparent);
  // The weights add up to 255 but the divisor is 256, so results come out slightly dark. With
  // alpha 128, source 200 and blend 100 give (25600 + 12700) / 256 = 149; at alpha 255 a source of
  // 255 gives 254.
  auto blend = [nAlpha](int s, int b) { return (s * nAlpha + b * (255 - nAlpha)) / 256; };
  for (int j = 0; j < cy; j++)
    for (int i = 0; i < cx; i++) {
      COLORREF c = src.Get(i, j);
      if (c == rgbSkip) continue;
      dst.Set(i, j, RGB(blend(GetRValue(c), GetRValue(rgbBlend)), blend(GetGValue(c), GetGValue(rgbBlend)),
                        blend(GetBValue(c), GetBValue(rgbBlend))));
    }
  BitBlt(hdcDest, x, y, cx, cy, dst.m_hdc, 0, 0, SRCCOPY);
}

void GxDrawBitmapDisabled(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc,
                          COLORREF rgbTransparent, COLORREF rgbColor) {
  PixelCopy shape(hdcSrc, xSrc, ySrc, cx, cy);
  const COLORREF rgbSkip = shape.Stored(rgbTransparent);
  for (int j = 0; j < cy; j++)
    for (int i = 0; i < cx; i++) {
      COLORREF c = shape.Get(i, j);
      // The transparent test comes first, so that a bitmap whose transparent colour is black or
      // dark does not add its background to the shape. Of the rest, greys up to 180 (180 * 256 =
      // 46080) become black.
      if (c == rgbSkip)
        shape.Set(i, j, RGB(255, 255, 255));
      else if (c != RGB(0, 0, 0))
        shape.Set(i, j, Luminance(c) < 46081 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
  DrawMaskInColor(hdcDest, x, y, cx, cy, shape, rgbColor);
}

void GxDrawBitmapShadow(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc,
                        COLORREF rgbTransparent, COLORREF rgbColor) {
  PixelCopy shape(hdcSrc, xSrc, ySrc, cx, cy);
  const COLORREF rgbSkip = shape.Stored(rgbTransparent);
  // Brightness plays no part here, unlike in the disabled look: even a white pixel joins the shape
  // unless it has the transparent colour.
  for (int j = 0; j < cy; j++)
    for (int i = 0; i < cx; i++)
      shape.Set(i, j, shape.Get(i, j) == rgbSkip ? RGB(255, 255, 255) : RGB(0, 0, 0));
  DrawMaskInColor(hdcDest, x, y, cx, cy, shape, rgbColor);
}
