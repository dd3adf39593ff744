// Gradient fills and bitmap effects on raw device contexts: transparent, highlighted, blended, disabled and shadow
// drawing of a bitmap held in a source DC.
#pragma once
#include "platform/base/types.h"

// 255 solid bands from colour 2 at the left (bHorizontal) or top edge to colour 1; returns 1.
int GxFillGradient(HDC hdc, int x, int y, int cx, int cy, COLORREF color1, COLORREF color2, int bHorizontal);
