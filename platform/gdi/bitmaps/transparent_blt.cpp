/*
 * Draws a bitmap with one colour left out by building a monochrome mask of that colour, then
 * XORing the source in, ANDing the mask and XORing the source again, with both DCs' colours set
 * for the mask conversions and put back afterwards.
 */
#include "platform/gdi/bitmaps/transparent_blt.h"

#include "platform/gdi/gdi.h"

BOOL GxTransparentBlt(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc, int cxSrc, int cySrc,
                      COLORREF rgbTransparent) {
  HDC hdcMask = CreateCompatibleDC(hdcDest);
  HBITMAP hMask = CreateBitmap(cxSrc, cySrc, 1, 1, nullptr);
  if (!hdcMask || !hMask) {
    if (hMask) DeleteObject(hMask);
    if (hdcMask) DeleteDC(hdcMask);
    return FALSE;
  }
  HGDIOBJ hOldMask = SelectObject(hdcMask, hMask);
  // Source pixels of the background colour become white in the mask, all others black.
  COLORREF rgbOldSrcBk = SetBkColor(hdcSrc, rgbTransparent);
  BitBlt(hdcMask, 0, 0, cxSrc, cySrc, hdcSrc, xSrc, ySrc, SRCCOPY);
  SetBkColor(hdcSrc, rgbOldSrcBk);

  COLORREF rgbOldText = SetTextColor(hdcDest, RGB(0, 0, 0));
  COLORREF rgbOldBk = SetBkColor(hdcDest, RGB(255, 255, 255));
  // Where the mask is white the two XORs cancel and the destination stays; where it is black the
  // AND gives 0 and the last XOR leaves the source.
  StretchBlt(hdcDest, x, y, cx, cy, hdcSrc, xSrc, ySrc, cxSrc, cySrc, SRCINVERT);
  StretchBlt(hdcDest, x, y, cx, cy, hdcMask, 0, 0, cxSrc, cySrc, SRCAND);
  StretchBlt(hdcDest, x, y, cx, cy, hdcSrc, xSrc, ySrc, cxSrc, cySrc, SRCINVERT);
  SetTextColor(hdcDest, rgbOldText);
  SetBkColor(hdcDest, rgbOldBk);

  SelectObject(hdcMask, hOldMask);
  DeleteObject(hMask);
  DeleteDC(hdcMask);
  return TRUE;
}
