// SECSystemColors: the toolkit's colour and metrics object, one for the process, refreshed when the system colours
// change.
#pragma once
#include "platform/base/types.h"

class SECSystemColors {
public:
  // Reads the colours (Refresh), loads the arrow cursor and sets the border widths (2 from version 4 on, else 1).
  SECSystemColors();

  // Recomputes the derived and theme colour tables and re-reads the ten system colours below.
  void Refresh();

  int m_cxBorder = 0;
  int m_cyBorder = 0;
  COLORREF m_clrBtnFace = 0;
  COLORREF m_clrBtnShadow = 0;
  COLORREF m_clrBtnHilite = 0;
  COLORREF m_clrWindowFrame = 0;
  COLORREF m_clr3DLight = 0;
  COLORREF m_clr3DDkShadow = 0;
  COLORREF m_clrWindowText = 0;
  COLORREF m_clrWindow = 0;
  COLORREF m_clrHighlight = 0;
  COLORREF m_clrHighlightText = 0;
  HCURSOR m_hcurArrow = nullptr;
  // Filled by the first dock bar with the split-bar cursors.
  HCURSOR m_hcurHSplit = nullptr;
  HCURSOR m_hcurVSplit = nullptr;
  DWORD m_dwReserved = 0;
  BOOL m_bWin4 = FALSE;  // a system of major version 4 or later
};

// The process's object, made (and refreshed once) on first use.
SECSystemColors& SECGetSystemColors();
