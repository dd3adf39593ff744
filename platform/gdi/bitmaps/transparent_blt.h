// Transparent copy of a bitmap between device contexts, shared by the grid and the toolkit.
#pragma once
#include "platform/base/types.h"

// Copies the source (stretched to cx x cy when its size differs) leaving the destination where the source has
// the transparent colour.
BOOL GxTransparentBlt(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc, int cxSrc, int cySrc,
                      COLORREF rgbTransparent);
