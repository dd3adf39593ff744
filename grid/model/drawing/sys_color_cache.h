// GX_SYSCOLOR_CACHE: the grid's cache of system colours, refreshed at start-up and on every system-colour change.
#pragma once
#include <memory>
#include <vector>

#include "platform/base/types.h"

class CBitmap;

// Bitmap resources of the library that are drawn in the system colours.
enum : UINT { GX_IDB_COMBO_ARROW = 20028, GX_IDB_COMBO_ARROW_GRAY = 20211 };

class GX_SYSCOLOR_CACHE {
public:
  enum { nCachedColors = 24 };

  // Re-reads system colours 0..23 and the named colours below.
  void Refresh();
  // The cached colour of an index below the count, else the live system colour.
  COLORREF Lookup(int nIndex) const;

  GX_SYSCOLOR_CACHE();
  ~GX_SYSCOLOR_CACHE();
  GX_SYSCOLOR_CACHE(GX_SYSCOLOR_CACHE&&) noexcept;
  GX_SYSCOLOR_CACHE& operator=(GX_SYSCOLOR_CACHE&&) noexcept;

  std::vector<COLORREF> m_colors;
  int m_nCount = 0;
  // 2 on a platform of version 4 or later, else 1.
  int m_nBorderX = 1, m_nBorderY = 1;
  COLORREF m_clrFace = 0, m_clrShadow = 0, m_clrHighlight = 0, m_clrWindowFrame = 0, m_clr3dLight = 0,
           m_clr3dDkShadow = 0, m_clrWindowText = 0, m_clrWindow = 0, m_clrHighlightBk = 0, m_clrHighlightText = 0;
  HCURSOR m_hcurArrow = nullptr;
  DWORD m_dwReserved[2] = {0, 0};
  BOOL m_bNewShell = FALSE;
  // The combo arrow and the greyed combo arrow in the current system colours; empty when the program carries no
  // such resource.
  std::unique_ptr<CBitmap> m_pComboArrow;
  std::unique_ptr<CBitmap> m_pComboArrowGrey;
};

GX_SYSCOLOR_CACHE* GXGetSysColorCache();

// The cached colour for a system colour index (the live colour past the cache, or before the first refresh).
COLORREF LookupSysColor(int nIndex);
