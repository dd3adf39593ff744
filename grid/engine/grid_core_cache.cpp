// Drawing resources of the grid core: GDI object caches, the measuring DC, the cache of composed cell styles with
// its spare pool, and the redraw requests.
#include <algorithm>
#include <cstring>
#include <functional>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/model/style/brush_pen.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/font.h"
#include "grid/model/param/param.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"

namespace {
constexpr size_t kSparePoolLimit = 501;
}  // namespace

// ---- styles ---------------------------------------------------------------------------------------------------

CGXStyle* CGXGridCore::CreateStyle() {
  if (m_sparePool.empty()) return new CGXStyle;
  CGXStyle* style = m_sparePool.back().release();
  m_sparePool.pop_back();
  return style;
}

void CGXGridCore::RecycleStyle(CGXStyle* pStyle) {
  if (!pStyle) return;
  if (m_sparePool.size() < kSparePoolLimit) {
    pStyle->Free();
    m_sparePool.emplace_back(pStyle);
  } else {
    delete pStyle;
  }
}

const CGXStyle& CGXGridCore::GetCellStyle(ROWCOL nRow, ROWCOL nCol) {
  const ULONGLONG key = CGXComposedStyleMap::Key(nRow, nCol);
  if (CGXStyle* cached = m_styleCache.Find(key)) return *cached;
  CGXStyle* style = CreateStyle();
  ComposeStyleRowCol(nRow, nCol, style, TRUE);
  if (IsReadOnly()) style->SetReadOnly(TRUE);
  // A composition that asked for the same cell's style already stored one; callers may hold it, so it stays.
  if (CGXStyle* earlier = m_styleCache.Insert(key, style)) {
    m_styleCache.Insert(key, earlier);
    RecycleStyle(style);
    return *earlier;
  }
  m_composedOrder.push_back(style);
  return *style;
}

// Every composed style goes back to the pool; the map keeps its slots for the next ones (a paint composes one for
// each cell it shows).
void CGXGridCore::DropAllCachedStyles() {
  // Last composed first: the pool and the allocator hand memory back last in, first out, so that the next paint's
  // cells get their styles in the order this paint's had them, one after the other as they are composed and drawn.
  // When a style was removed alone since, the order holds only the styles composed after it: highest address first
  // does the same for styles that were made in rising addresses.
  m_dropScratch.clear();
  if (m_composedOrder.size() == m_styleCache.size()) {
    m_styleCache.Clear();
    m_dropScratch.assign(m_composedOrder.rbegin(), m_composedOrder.rend());
  } else {
    m_styleCache.RemoveAll([this](CGXStyle* style) { m_dropScratch.push_back(style); });
    std::sort(m_dropScratch.begin(), m_dropScratch.end(), std::greater<CGXStyle*>());
  }
  m_composedOrder.clear();
  // Freeing touches each style, composed a paint ago and gone cold: those a few steps ahead are fetched meanwhile.
  const size_t n = m_dropScratch.size();
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < n; i++) {
    if (i + kAhead < n) GxPrefetchStyle(m_dropScratch[i + kAhead]);
    RecycleStyle(m_dropScratch[i]);
  }
  m_dropScratch.clear();
}

void CGXGridCore::DropCachedStyles(ROWCOL nRow, ROWCOL nCol, int nType) {
  if (nType <= gxStoreBase || nRow == 0 || nCol == 0) {
    // A row, column or table style reaches many cells.
    DropAllCachedStyles();
    return;
  }
  if (CGXStyle* style = m_styleCache.Remove(CGXComposedStyleMap::Key(nRow, nCol))) {
    RecycleStyle(style);
    // The order now names a style the cache no longer holds: it restarts, so that it keeps naming only cached
    // styles (and grows no further than the cache) while cells change between paints.
    m_composedOrder.clear();
  }
}

// ---- GDI objects ----------------------------------------------------------------------------------------------

HBRUSH CGXGridCore::LookupBrush(const CGXBrush& brush) {
  auto key = std::make_tuple(brush.m_dw[0], brush.m_dw[1], brush.m_dw[2]);
  auto it = m_brushCache.find(key);
  if (it != m_brushCache.end()) return it->second;
  LOGBRUSH lb;
  brush.GetLogBrush(lb);
  HBRUSH h = ::CreateBrushIndirect(&lb);
  if (h) m_brushCache[key] = h;
  return h;
}

HPEN CGXGridCore::LookupPen(const CGXPen& pen) {
  LOGPEN lp;
  pen.GetLogPen(lp);
  auto key = std::make_pair((DWORD)(pen.GetStyle() | (pen.GetWidth() << 3)), (DWORD)lp.lopnColor);
  auto it = m_penCache.find(key);
  if (it != m_penCache.end()) return it->second;
  LOGBRUSH lb{BS_SOLID, lp.lopnColor, 0};
  HPEN h = ::ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | pen.GetStyle(), std::max(1, pen.GetWidth()), &lb, 0,
                          nullptr);
  if (h) m_penCache[key] = h;
  return h;
}

HFONT CGXGridCore::LookupFont(const LOGFONT& lf) {
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  auto it = m_fontCache.find(key);
  if (it != m_fontCache.end()) return it->second;
  HFONT h = ::CreateFontIndirect(&lf);
  if (h) m_fontCache[key] = h;
  return h;
}

HFONT CGXGridCore::SelectFontFromStyle(CDC* pDC, const CGXStyle& style, const CGXStyle* pCompare) {
  if (pCompare) {
    if (!style.GetIncludeFont()) return nullptr;
    // Fonts of one key share one LOGFONT; other keys may still build the same one.
    if (pCompare->GetIncludeFont() &&
        (style.GetFont().GetFontKey() == pCompare->GetFont().GetFontKey() ||
         std::memcmp(&style.GetFont().GetLogFont(), &pCompare->GetFont().GetLogFont(), sizeof(LOGFONT)) == 0))
      return nullptr;
  }
  return SelectFont(pDC, style.GetFont());
}

HFONT CGXGridCore::SelectFont(CDC* pDC, const CGXFont& cgxFont) {
  // Cells mostly share one font: the last one found is kept with its key and zoom until the cache is flushed.
  const ULONGLONG key = cgxFont.GetFontKey();
  const int zoom = GetZoom();
  HFONT font = m_hLastStyleFont;
  if (!font || key != m_nLastStyleFontKey || zoom != m_nLastStyleFontZoom) {
    LOGFONT lf;
    cgxFont.GetScaledLogFont(lf, zoom);
    font = LookupFont(lf);
    m_hLastStyleFont = font, m_nLastStyleFontKey = key, m_nLastStyleFontZoom = zoom;
  }
  // Into the output and the attribute DC alike: a preview measures on the printer.
  return font ? (HFONT)pDC->SelectObject((HGDIOBJ)font) : nullptr;
}

CDC* CGXGridCore::GetGridDC() {
  // While painting, what is measured is measured on the DC being painted.
  if (m_nPaintDepth > 0 && m_pDrawStruct && m_pDrawStruct->dc) return m_pDrawStruct->dc;
  if (m_gridDC.GetSafeHdc()) return &m_gridDC;
  if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) return nullptr;
  HDC hdc = ::GetDC(m_pGridWnd->GetSafeHwnd());
  if (!hdc) return &m_gridDC;  // no DC to be had: the caller measures on an empty one, as the window has none
  m_gridDC.Attach(hdc);
  // What is measured here is drawn on a prepared DC: the same mapping and attribute DC.
  PrepareDC(&m_gridDC);
  m_hOldGridFont = m_pStyleStandard ? SelectFontFromStyle(&m_gridDC, *m_pStyleStandard) : nullptr;
  return &m_gridDC;
}

void CGXGridCore::ReleaseGridDC() {
  // Kept while painting and while the library holds its lock.
  if (m_nPaintDepth > 0 || m_pAppData->m_nLock >= 1) return;
  DetachGridDC();
}

void CGXGridCore::DetachGridDC() {
  if (!m_gridDC.GetSafeHdc()) return;
  // Into the attribute DC as well: a printer's DC outlives this one.
  if (m_hOldGridFont) m_gridDC.SelectObject((HGDIOBJ)m_hOldGridFont);
  // A window's DC goes back by ReleaseDC: the DC object's own destructor would delete it.
  HDC hdc = m_gridDC.Detach();
  ::ReleaseDC(m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr, hdc);
  m_hOldGridFont = nullptr;
}

void CGXGridCore::FreeObjectCache() {
  if (m_nPaintDepth > 0) return;
  if (!m_bHoldGdiObjects) {
    ReleaseGridDC();
    for (auto& entry : m_brushCache) ::DeleteObject(entry.second);
    for (auto& entry : m_penCache) ::DeleteObject(entry.second);
    for (auto& entry : m_fontCache) ::DeleteObject(entry.second);
    m_brushCache.clear();
    m_penCache.clear();
    m_fontCache.clear();
    m_hLastStyleFont = nullptr;
  }
  DropAllCachedStyles();
  // The current cell's style and control are looked up again, unless a caller holds them.
  if (!m_bLockStyleCache) {
    m_styleCurrentCell.Free();
    m_pCurrentControl = nullptr;
  }
}

// ---- row style cache ------------------------------------------------------------------------------------------

const CGXStyle& CGXGridCore::GetRowCachedStyle(ROWCOL nRow, ROWCOL nCol) {
  if (m_rowStyleCache.empty()) m_nRowStyleCacheBase = nCol > 256 ? nCol - 256 : 0;
  if (nCol < m_nRowStyleCacheBase) {
    m_rowStyleCache.insert(m_rowStyleCache.begin(), m_nRowStyleCacheBase - nCol, {});
    m_nRowStyleCacheBase = nCol;
  }
  const size_t index = nCol - m_nRowStyleCacheBase;
  if (index >= m_rowStyleCache.size()) m_rowStyleCache.resize(index + 1);
  auto& entries = m_rowStyleCache[index];
  for (auto& entry : entries)
    if (entry.first == nRow) return *entry.second;
  CGXStyle* style = CreateStyle();
  style->Free();
  ComposeStyleRowCol(nRow, nCol, style);
  entries.emplace_back(nRow, style);
  return *style;
}

void CGXGridCore::ReleaseRowStyleCache() {
  for (auto& entries : m_rowStyleCache)
    for (auto& entry : entries) RecycleStyle(entry.second);
  m_rowStyleCache.clear();
}

// ---- redraw ---------------------------------------------------------------------------------------------------

void CGXGridCore::InvalidateGridRect(const RECT* pRect, BOOL bErase) {
  if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) m_pGridWnd->InvalidateRect(pRect, bErase);
}

void CGXGridCore::RedrawRange(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2, UINT flags, BOOL bHint) {
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintRedrawRange(this, nRow1, nCol1, nRow2, nCol2, flags);
  if (!flags || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd() || !m_pGridWnd->IsWindowVisible()) return;
  // While a block of undo commands runs, it redraws the whole grid once at its end.
  if (!m_pParam || m_pParam->m_bLockUpdate || m_pParam->m_nCoreOption) return;
  PrepareSpannedCellsInView(CGXRange(nRow1, nCol1, nRow2, nCol2));
  RECT rect = CalcSpannedRectFromRange(nRow1, nCol1, nRow2, nCol2);
  if (::IsRectEmpty(&rect)) return;
  InvalidateGridRect(&rect, TRUE);
  if (flags & kUpdateNow) m_pGridWnd->UpdateWindow();
}

RECT CGXGridCore::CalcRectOfRangeWithCovered(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) {
  CGXRange range(nRow1, nCol1, nRow2, nCol2);
  ExpandRangeToCoveredCells(range);
  return CalcRectFromRange(range.top, range.left, range.bottom, range.right);
}

RECT CGXGridCore::CalcSpannedRectFromRange(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) {
  // A block drawn as one cell is drawn again whole when any of its cells is.
  CGXRange range(nRow1, nCol1, nRow2, nCol2);
  ExpandRangeToMergedCells(range);
  ExpandRangeToFloatedCells(range);
  return CalcRectOfRangeWithCovered(range.top, range.left, range.bottom, range.right);
}

BOOL CGXGridCore::PrepareSpannedCellsInView(const CGXRange& range) {
  if (!m_pDrawSpannedCellsImp || (!(GetMergeCellsMode() & 3) && !GetFloatCellsMode())) return FALSE;
  return PrepareSpannedCells(range, GetFrozenRows(), GetFrozenCols(), GetTopRow(), GetLeftCol(), GetLastVisibleRow(),
                             GetLastVisibleCol());
}

void CGXGridCore::RedrawRangeEx(const CGXRange& range, UINT flags, BOOL bHint) {
  if (m_pParam && m_pParam->m_nCoreOption) return;  // a block of undo commands is running
  if (range.IsRows()) RedrawRange(range.top, 0, range.bottom, GetColCount(), flags, bHint);
  else if (range.IsCols()) RedrawRange(0, range.left, GetRowCount(), range.right, flags, bHint);
  else if (range.IsTable()) RedrawGrid(flags, bHint);
  else RedrawRange(range.top, range.left, range.bottom, range.right, flags, bHint);
}

void CGXGridCore::RedrawGrid(UINT flags, BOOL bHint) {
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintRedrawGrid(this, flags);
  m_nLastVisibleRow = m_nLastVisibleCol = 0xFFFFFFFF;
  if (!flags || !m_pParam || m_pParam->m_bLockUpdate) return;
  // Scrolled past the last row (column): back to it, through the hooks and the other panes, without a repaint.
  if (GetRowCount() < m_nTopRow) SetTopRow(GetRowCount(), kUpdateNone, TRUE);
  if (GetColCount() < m_nLeftCol) SetLeftCol(GetColCount(), kUpdateNone, TRUE);
  FreeObjectCache();
  if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) return;
  PrepareSpannedCellsInView(CGXRange().SetTable());
  RECT rect;
  GetGridClientRect(&rect);
  InvalidateGridRect(&rect, TRUE);
  // Sizes, zoom or frozen panes may have changed what the bars must show.
  UpdateScrollbars(TRUE, FALSE);
  if (flags & kUpdateNow) m_pGridWnd->UpdateWindow();
}
