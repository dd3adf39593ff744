// Gradient fills and bitmap effects on raw device contexts: transparent, highlighted, blended, disabled and shadow
// drawing of a bitmap held in a source DC.
#pragma once
#include "platform/base/types.h"
#include "platform/gdi/bitmaps/transparent_blt.h"

// 255 solid bands from colour 2 at the left (bHorizontal) or top edge to colour 1; returns 1.
int GxFillGradient(HDC hdc, int x, int y, int cx, int cy, COLORREF color1, COLORREF color2, int bHorizontal);
// Lightens the bitmap by 32; bRemap first turns its near-white pixels black and its dark pixels white.
void GxDrawBitmapHighlighted(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc,
                             COLORREF rgbTransparent, BOOL bRemap);
// Each pixel (source x alpha + blend colour x (255 - alpha)) / 256.
void GxDrawBitmapBlended(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc,
                         COLORREF rgbTransparent, COLORREF rgbBlend, int nAlpha);
// The bitmap's dark shape (black and dark pixels) in one colour.
void GxDrawBitmapDisabled(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc,
                          COLORREF rgbTransparent, COLORREF rgbColor);
// Every pixel that is not transparent in one colour.
void GxDrawBitmapShadow(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc,
                        COLORREF rgbTransparent, COLORREF rgbColor);
