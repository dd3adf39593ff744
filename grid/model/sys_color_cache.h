// GX_SYSCOLOR_CACHE: the grid's cache of system colours, refreshed at start-up and on every system-colour change.
#pragma once
#include <vector>

#include "platform/base/types.h"

class GX_SYSCOLOR_CACHE {
public:
  enum { nCachedColors = 24 };

  // Re-reads system colours 0..23 and the named colours below.
  void Refresh();
  // The cached colour of an index below the count, else the live system colour.
  COLORREF Lookup(int nIndex) const;

  std::vector<COLORREF> m_colors;
  int m_nCount = 0;
  COLORREF m_clrFace = 0, m_clrShadow = 0, m_clrHighlight = 0, m_clrWindowFrame = 0, m_clr3dLight = 0,
           m_clr3dDkShadow = 0, m_clrWindowText = 0, m_clrWindow = 0, m_clrHighlightBk = 0, m_clrHighlightText = 0;
};

GX_SYSCOLOR_CACHE* GXGetSysColorCache();

// The cached colour for a system colour index (the live colour past the cache, or before the first refresh).
COLORREF LookupSysColor(int nIndex);
