/*
 * Keeps one shared table of system colours and answers index lookups from it. The count stays 0
 * until the first Refresh, so Lookup goes to the live colour until then; afterwards indexes 0 to
 * 23 come from the table.
 */
#include "grid/model/sys_color_cache.h"

#include "platform/gdi/system_colors.h"

void GX_SYSCOLOR_CACHE::Refresh() {
  m_nCount = nCachedColors;
  m_colors.resize(nCachedColors);
  for (int i = 0; i < nCachedColors; i++)
    m_colors[i] = platform::SystemColor(i);
  m_clrFace = platform::SystemColor(COLOR_3DFACE);
  m_clrShadow = platform::SystemColor(COLOR_3DSHADOW);
  m_clrHighlight = platform::SystemColor(COLOR_3DHIGHLIGHT);
  m_clrWindowFrame = platform::SystemColor(COLOR_WINDOWFRAME);
  m_clr3dLight = platform::SystemColor(COLOR_3DLIGHT);
  m_clr3dDkShadow = platform::SystemColor(COLOR_3DDKSHADOW);
  m_clrWindowText = platform::SystemColor(COLOR_WINDOWTEXT);
  m_clrWindow = platform::SystemColor(COLOR_WINDOW);
  m_clrHighlightBk = platform::SystemColor(COLOR_HIGHLIGHT);
  m_clrHighlightText = platform::SystemColor(COLOR_HIGHLIGHTTEXT);
}

COLORREF GX_SYSCOLOR_CACHE::Lookup(int nIndex) const {
  // Index 24, like a negative one, fails this test and goes to the platform unchanged.
  if (nIndex >= 0 && nIndex < m_nCount && nIndex < (int)m_colors.size())
    return m_colors[nIndex];
  return platform::SystemColor(nIndex);
}

GX_SYSCOLOR_CACHE* GXGetSysColorCache() {
  static GX_SYSCOLOR_CACHE cache;
  return &cache;
}

COLORREF LookupSysColor(int nIndex) { return GXGetSysColorCache()->Lookup(nIndex); }
