/*
 * Keeps a snapshot of the system colours, the border widths, the arrow cursor and two recoloured
 * arrow bitmaps in one process-wide object. Refresh fills all of it, and lookups read the snapshot
 * without renewing it, so a colour change shows only after the next Refresh.
 */
#include "grid/model/drawing/sys_color_cache.h"

#include "grid/model/drawing/dib.h"
#include "platform/base/process.h"
#include "platform/gdi/gdi_object.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

// These members are defined here because the header only forward-declares CBitmap, and destroying
// a unique_ptr needs the complete type.
GX_SYSCOLOR_CACHE::GX_SYSCOLOR_CACHE() = default;
GX_SYSCOLOR_CACHE::~GX_SYSCOLOR_CACHE() = default;
GX_SYSCOLOR_CACHE::GX_SYSCOLOR_CACHE(GX_SYSCOLOR_CACHE&&) noexcept = default;
GX_SYSCOLOR_CACHE& GX_SYSCOLOR_CACHE::operator=(GX_SYSCOLOR_CACHE&&) noexcept = default;

namespace {

// Rebuilds a bitmap with the system colours mapped in; an absent resource leaves the object empty.
void ReloadSysColorBitmap(std::unique_ptr<CBitmap>& pBitmap, UINT nId) {
  if (!pBitmap) pBitmap = std::make_unique<CBitmap>();
  // The old handle goes first, so the same CBitmap object can take a new one and pointers to it
  // stay valid.
  pBitmap->DeleteObject();
  GxLoadSysColorBitmap(pBitmap.get(), nId);
}

}  // namespace

void GX_SYSCOLOR_CACHE::Refresh() {
  const DWORD version = ::GetVersion();
  m_bNewShell = LOBYTE(LOWORD(version)) >= 4;
  m_nBorderX = m_nBorderY = m_bNewShell ? 2 : 1;
  m_hcurArrow = ::LoadCursor(nullptr, IDC_ARROW);
  ReloadSysColorBitmap(m_pComboArrow, GX_IDB_COMBO_ARROW);
  ReloadSysColorBitmap(m_pComboArrowGrey, GX_IDB_COMBO_ARROW_GRAY);
  m_nCount = nCachedColors;
  m_colors.resize(nCachedColors);
  for (int i = 0; i < nCachedColors; i++)
    m_colors[i] = GetSysColor(i);
  m_clrFace = GetSysColor(COLOR_3DFACE);
  m_clrShadow = GetSysColor(COLOR_3DSHADOW);
  m_clrHighlight = GetSysColor(COLOR_3DHIGHLIGHT);
  m_clrWindowFrame = GetSysColor(COLOR_WINDOWFRAME);
  m_clr3dLight = GetSysColor(COLOR_3DLIGHT);
  m_clr3dDkShadow = GetSysColor(COLOR_3DDKSHADOW);
  m_clrWindowText = GetSysColor(COLOR_WINDOWTEXT);
  m_clrWindow = GetSysColor(COLOR_WINDOW);
  m_clrHighlightBk = GetSysColor(COLOR_HIGHLIGHT);
  m_clrHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
}

COLORREF GX_SYSCOLOR_CACHE::Lookup(int nIndex) const {
  // Until the first Refresh the count is 0, so each index falls through to the live colour.
  if (nIndex >= 0 && nIndex < m_nCount && nIndex < (int)m_colors.size())
    return m_colors[nIndex];
  return GetSysColor(nIndex);
}

GX_SYSCOLOR_CACHE* GXGetSysColorCache() {
  static GX_SYSCOLOR_CACHE cache;
  return &cache;
}

COLORREF LookupSysColor(int nIndex) { return GXGetSysColorCache()->Lookup(nIndex); }
