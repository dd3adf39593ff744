// Pictures held in database values: a byte-array variant holding a bitmap file, possibly behind a wrapper of any
// length, becomes a packed DIB in global memory and is drawn into a cell.
#pragma once
#include "platform/base/geometry.h"
#include "platform/ole/automation.h"

class CDC;

// A moveable global block with the bitmap (the 14-byte file header kept only with bKeepFileHeader); 0 for other
// variant types, bytes without "BM", or a bitmap whose headers do not fit its bytes.
HGLOBAL GxDibFromVariant(const VARIANT* pVariant, BOOL bKeepFileHeader);
// Draws the picture (hDib, else one made from the variant) by GxDrawDIB; with bFree the block is freed afterwards.
// The handle used, or 0 when there was nothing to draw.
HANDLE GxDrawDibFromVariant(CDC* pDC, const VARIANT* pVariant, const CRect& rect, int nMode, UINT nAlign,
                            LPCRECT lpSrcRect, HANDLE hDib, BOOL bFree);
