// What the bitmap menus share module-wide: their colour table, the size of a menu-item record, the radio-dot
// bitmap, and the checkerboard brush that bitmap menus and tool bars lay behind checked images.
#pragma once
#include "platform/base/types.h"

struct SECMenuColors {
  COLORREF m_clrFace = 0;           // COLOR_BTNFACE
  COLORREF m_clrMaskHighlight = 0;  // COLOR_BTNHIGHLIGHT
  COLORREF m_clr3DHighlight = 0;    // COLOR_BTNHIGHLIGHT
  COLORREF m_clrShadow = 0;         // COLOR_BTNSHADOW
  COLORREF m_clrHighlight = 0;      // COLOR_HIGHLIGHT
  COLORREF m_clrMenu = 0;           // COLOR_MENU
  COLORREF m_clrGrayText = 0;       // COLOR_GRAYTEXT
  COLORREF m_clrHighlightText = 0;  // COLOR_HIGHLIGHTTEXT
  COLORREF m_clrMenuText = 0;       // COLOR_MENUTEXT
};

// The table, as the last RefreshMenuColors read it.
const SECMenuColors& SECGetMenuColors();
void RefreshMenuColors();

// The size of the platform's menu-item record.
UINT GetMenuItemInfoSize();

// Makes the module's radio dot anew (16 x 15, monochrome, a five-row dot in rows 4 to 8; the system's radio dot
// when that fails) and answers it. The module keeps it until SECReleaseRadioDotBitmap.
HBITMAP CreateRadioDotBitmap();
HBITMAP SECGetRadioDotBitmap();
// Each user of the radio dot made by CreateRadioDotBitmap lets it go once; the last one deletes it.
void SECAddRadioDotUser();
void SECReleaseRadioDotBitmap();

// An 8 x 8 checkerboard pattern brush of the button face and button highlight colours; null when it cannot be
// made. The caller deletes it.
HBRUSH CreateDitherBrush();
