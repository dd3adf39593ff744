// Measuring and drawing rows of tab-separated fields, shared by the tabbed list header and the tabbed combo lists.
// A field whose text is a "#BMP(...)" value that the bitmap pool finds shows as that bitmap, any other as text.
#pragma once
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CDC;

// The fields of a row as drawn: the whole row as one field when bSingleColumn; else the first field is skipped
// when nMarkedColumn >= 1, and nTabCount + 1 fields follow (missing ones empty).
std::vector<CString> GxTabRowFields(LPCTSTR pszText, BOOL bSingleColumn, int nMarkedColumn, int nTabCount);
// The DIB a field shows (null for a text field or a bitmap that cannot be found).
HANDLE GxTabFieldBitmap(const CString& sField);

// Raises pWidths[i] (i < nColumns) to the width of field i: the bitmap's width, else the text extent in pDC.
void GxTabMeasureColumns(CDC* pDC, LPCTSTR pszText, int nColumns, int* pWidths);
// Raises nHeight to the tallest bitmap among the row's fields (text fields do not count).
void GxTabMaxBitmapHeight(LPCTSTR pszText, int& nHeight, BOOL bSingleColumn, int nMarkedColumn, int nTabCount);
// Draws one row: background, a line at rect.left + tab - 2 for each tab stop, then each field in its cell
// (bitmaps at their own size, vertically centred; texts single-line, vertically centred).
void GxTabDrawRow(CDC* pDC, const CRect& rect, LPCTSTR pszText, BOOL bSingleColumn, int nMarkedColumn, int nTabCount,
                  const int* pTabs, COLORREF rgbLine, COLORREF rgbBack, COLORREF rgbText);
