/*
 * Paints a gradient as 255 adjoining rectangles, each with its own solid brush, mixing the two
 * colours linearly by band number.
 */
#include "grid/model/bitmap_effects.h"

#include "platform/gdi/gdi.h"

int GxFillGradient(HDC hdc, int x, int y, int cx, int cy, COLORREF color1, COLORREF color2, int bHorizontal) {
  const int nSize = bHorizontal ? cx : cy;
  const double dStep = nSize / 255.0;
  auto channel = [](int c1, int c2, int i) { return c2 + (c1 - c2) * i / 255; };
  for (int i = 0; i < 255; i++) {
    // A band ends where the next begins, as both come from the same product; at size 510 each is 2
    // pixels wide.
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
