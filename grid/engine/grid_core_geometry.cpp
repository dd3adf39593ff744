// Geometry of the grid core: size units, row heights and column widths, zoom, client rows, rectangles of ranges,
// hit testing and cursors.
#include <algorithm>
#include <memory>
#include <vector>

#include "grid/engine/grid_core.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/resources/resource.h"
#include "grid/engine/resources/library_text_ids.h"

namespace {
// In pixels, spread over both sides of a border: HitTest takes half of it (4) on each side as the
// resize zone and a quarter (2) to tell a hidden neighbour from a visible one.
constexpr int kResizeTolerance = 8;
// A stored size turned to pixels and back keeps to a sane range of ints.
constexpr LONG kMaxUnits = 0x3FFFFFFF;
}  // namespace

// ---- units ----------------------------------------------------------------------------------------------------

int CGXGridCore::GetFontHeight() { return m_bPrintInProgress ? m_dyPrintHeight : m_dyHeight; }
// While printing, the print metrics replace the screen's, so the conversions below give print
// sizes from the same stored units.
int CGXGridCore::GetFontWidth() { return m_bPrintInProgress ? m_dxPrintWidth : m_dxWidth; }

// The quotient is taken first and kept at least 1, so a character taller than 1000 pixels neither zeroes every
// size nor divides by zero.
static LONG UnitFactor(int nCharSize) { return std::max<LONG>(1, 1000 / std::max(1, nCharSize)); }

// Sizes are stored relative to the font, so they follow it. With a font height of 15 the factor is
// 1000 / 15 = 66 and 20 pixels become 1320 units; at height 30 the factor is 33 and the same 1320
// units read back as 40 pixels.
LONG CGXGridCore::PixelsToRowUnits(int nPixels) {
  // The product is formed in 64 bits and then clamped, because a large pixel count times a factor
  // of up to 1000 does not fit a 32-bit LONG.
  return (LONG)std::clamp<long long>((long long)nPixels * UnitFactor(GetFontHeight()), -kMaxUnits, kMaxUnits);
}
LONG CGXGridCore::PixelsToColUnits(int nPixels) {
  return (LONG)std::clamp<long long>((long long)nPixels * UnitFactor(GetFontWidth()), -kMaxUnits, kMaxUnits);
}
// Dividing by the factor that made the units gives the exact pixels back, unless the clamp cut
// them. Under another font the quotient is truncated: 1320 units at height 16 (factor 62) give 21
// pixels.
int CGXGridCore::RowUnitsToPixels(LONG nUnits) { return (int)(nUnits / UnitFactor(GetFontHeight())); }
int CGXGridCore::ColUnitsToPixels(LONG nUnits) { return (int)(nUnits / UnitFactor(GetFontWidth())); }

// A fixed-pitch font reports its average width as it is; a variable-pitch font reports one and a
// half times that. With an average of 6 the results are (2 * 6) / 2 = 6 and (3 * 6) / 2 = 9.
void CGXGridCore::CalcFontMetrics(CDC* pDC, int& nAveWidth, int& nHeight) {
  // Zeroed first, so a failed query yields 0 for both sizes, which UnitFactor accepts because it
  // raises the size to at least 1.
  TEXTMETRIC tm{};
  // Measured where the DC measures (a preview on the printer).
  ::GetTextMetrics(pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->GetSafeHdc(), &tm);
  nHeight = tm.tmHeight + tm.tmExternalLeading;
  // The pitch bit is set for a variable-pitch font.
  nAveWidth = (((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) | 2) * tm.tmAveCharWidth) / 2;
}

// Measures the standard style's font and keeps the result as the base for turning units into
// pixels. It has to run again whenever the font or the zoom changes, as OnZoomChanged does.
void CGXGridCore::UpdateFontMetrics() {
  // These two values stay in force when there is no standard style, no font in it or no window to
  // measure on.
  m_dxWidth = 10;
  m_dyHeight = 15;
  if (!m_pStyleStandard || !m_pStyleStandard->GetIncludeFont() || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) return;
  HDC hdc = ::GetDC(m_pGridWnd->GetSafeHwnd());
  CDC dc;
  dc.Attach(hdc);
  // Measured as the grid draws: in its mapping, on the printer when it shows the printer's metrics.
  PrepareDC(&dc);
  HFONT old = SelectFontFromStyle(&dc, *m_pStyleStandard);
  CalcFontMetrics(&dc, m_dxWidth, m_dyHeight);
  // Back into both DCs: a printer's DC outlives this one.
  if (old) dc.SelectObject((HGDIOBJ)old);
  // The handle came from GetDC and must go back through ReleaseDC, so it is taken out of the
  // wrapper before the wrapper is destroyed.
  dc.Detach();
  ::ReleaseDC(m_pGridWnd->GetSafeHwnd(), hdc);
  // Row and column sizes in pixels depend on the metrics, so the cached last visible cells no
  // longer hold. 0xFFFFFFFF marks a cache as empty.
  m_nLastVisibleRow = m_nLastVisibleCol = 0xFFFFFFFF;
}

// ---- sizes ----------------------------------------------------------------------------------------------------

BOOL CGXGridCore::IsRowHidden(ROWCOL nRow) { return m_pHideCellsImp ? m_pHideCellsImp->IsRowHidden(this, nRow) : FALSE; }
// Without the hide feature no column counts as hidden, and GetColWidth goes on to the stored or
// default width.
BOOL CGXGridCore::IsColHidden(ROWCOL nCol) { return m_pHideCellsImp ? m_pHideCellsImp->IsColHidden(this, nCol) : FALSE; }

// The default is kept in units as well, so it grows and shrinks with the font; it is 0 while there
// is no parameter object.
int CGXGridCore::GetDefaultRowHeight() { return m_pParam ? RowUnitsToPixels(m_pParam->m_nDefaultRowHeight) : 0; }
int CGXGridCore::GetDefaultColWidth() { return m_pParam ? ColUnitsToPixels(m_pParam->m_nDefaultColWidth) : 0; }

// The effective height, on which the sums, rectangles and hit tests here are built. A hidden row
// gives 0 whatever is stored for it, so its own height is still there when it is shown again.
int CGXGridCore::GetRowHeight(ROWCOL nRow) {
  if (IsRowHidden(nRow) || !m_pParam) return 0;
  LONG units = 0;
  // An entry in the map wins even if it is 0. A row without an entry follows the default and
  // changes along with it.
  int height = m_pParam->m_RowHeights.Lookup(nRow, units) ? RowUnitsToPixels(units) : GetDefaultRowHeight();
  // The cap holds for scrolling rows alone. It calls CalcSumOfRowHeights over the frozen rows,
  // which comes back here, and the test on nRow keeps that from recursing without end.
  if (m_bLimitToWindow && nRow > GetFrozenRows() && m_pGridWnd && m_pGridWnd->GetSafeHwnd() &&
      m_pGridWnd->IsWindowVisible()) {
    RECT rc;
    GetGridClientRect(&rc);
    // A scrolling row may fill at most what the frozen rows leave: in an area 300 high with 40
    // taken by frozen rows, a row of 500 is cut to 260. If the frozen rows already fill the area,
    // the height is 0.
    height = std::min(height, std::max(0, (int)(rc.bottom - rc.top) - CalcSumOfRowHeights(0, GetFrozenRows())));
  }
  return height;
}

// Works as GetRowHeight does: hidden gives 0, then the column's own width, then the default, then
// the cap to the window.
int CGXGridCore::GetColWidth(ROWCOL nCol) {
  if (IsColHidden(nCol) || !m_pParam) return 0;
  LONG units = 0;
  int width = m_pParam->m_ColWidths.Lookup(nCol, units) ? ColUnitsToPixels(units) : GetDefaultColWidth();
  // Frozen columns are left out for the same reason as frozen rows: their sum is needed for the
  // cap and is computed through this method.
  if (m_bLimitToWindow && nCol > GetFrozenCols() && m_pGridWnd && m_pGridWnd->GetSafeHwnd() &&
      m_pGridWnd->IsWindowVisible()) {
    RECT rc;
    GetGridClientRect(&rc);
    width = std::min(width, std::max(0, (int)(rc.right - rc.left) - CalcSumOfColWidths(0, GetFrozenCols())));
  }
  return width;
}

// Writes the height without redrawing or recording for undo; SetRowHeight adds both. The answer is
// TRUE even when the height equals the old one.
BOOL CGXGridCore::StoreRowHeight(ROWCOL nRow, int nHeight) {
  if (!m_pParam) return FALSE;
  // A negative height drops the row's own entry, so the row follows the default again. The undo
  // data relies on this, as StoredSizes writes -1 for such rows.
  if (nHeight < 0) m_pParam->m_RowHeights.RemoveKey(nRow);
  else m_pParam->m_RowHeights.SetAt(nRow, PixelsToRowUnits(nHeight));
  SetModifiedFlag(TRUE);
  return TRUE;
}

BOOL CGXGridCore::StoreColWidth(ROWCOL nCol, int nWidth) {
  if (!m_pParam) return FALSE;
  // Negative means back to the default width here too, while 0 is stored as a real width.
  if (nWidth < 0) m_pParam->m_ColWidths.RemoveKey(nCol);
  else m_pParam->m_ColWidths.SetAt(nCol, PixelsToColUnits(nWidth));
  SetModifiedFlag(TRUE);
  return TRUE;
}

BOOL CGXGridCore::StoreDefaultRowHeight(int nHeight) {
  // A default has no fallback of its own, so anything below 1 is refused and the old default
  // stays, unlike in StoreRowHeight, where a negative value has a meaning.
  if (nHeight < 1 || !m_pParam) return FALSE;
  m_pParam->m_nDefaultRowHeight = PixelsToRowUnits(nHeight);
  SetModifiedFlag(TRUE);
  return TRUE;
}

BOOL CGXGridCore::StoreDefaultColWidth(int nWidth) {
  if (nWidth < 1 || !m_pParam) return FALSE;
  m_pParam->m_nDefaultColWidth = PixelsToColUnits(nWidth);
  SetModifiedFlag(TRUE);
  return TRUE;
}

// Fills the caller's array, which needs nTo - nFrom + 1 entries, with effective heights: hidden
// rows read 0 and capped rows their cut height.
void CGXGridCore::GetRowHeights(ROWCOL nFrom, ROWCOL nTo, int* anHeights) {
  // The second test ends the loop when nTo is 0xFFFFFFFF and nFrom is above 0: the counter then
  // wraps to 0, which is below nFrom.
  for (ROWCOL r = nFrom; r <= nTo && r >= nFrom; r++) anHeights[r - nFrom] = GetRowHeight(r);
}

void CGXGridCore::GetColWidths(ROWCOL nFrom, ROWCOL nTo, int* anWidths) {
  for (ROWCOL c = nFrom; c <= nTo && c >= nFrom; c++) anWidths[c - nFrom] = GetColWidth(c);
}

// The stored size of each row (column) for undo: pixels, or -1 for a row that follows the default.
static int* StoredSizes(CGXGridCore* grid, const CGXCollMapDWordToLong& map, ROWCOL nFrom, ROWCOL nTo, bool rows) {
  // The caller owns the array and must pass nTo not below nFrom.
  int* sizes = new int[nTo - nFrom + 1];
  for (ROWCOL i = nFrom; i <= nTo && i >= nFrom; i++) {
    LONG units = 0;
    // For rows 3 to 5, where only row 4 has its own height of 20 pixels, the result is -1, 20, -1.
    // Stored again, it leaves rows 3 and 5 following the default.
    sizes[i - nFrom] = !map.Lookup(i, units) ? -1 : rows ? grid->RowUnitsToPixels(units) : grid->ColUnitsToPixels(units);
  }
  return sizes;
}

// Sets one height for the range, or one for each row when anHeights is given, indexed from nFrom.
// The order matters: old sizes are read first, then the new ones are stored, then the display is
// updated, and the undo command is added last.
BOOL CGXGridCore::SetRowHeight(ROWCOL nFrom, ROWCOL nTo, int nHeight, int* anHeights, UINT flags, int ctCmd) {
  if (nTo < nFrom || !m_pParam) return FALSE;
  std::vector<int> old(nTo - nFrom + 1);
  // These are the heights as shown. They must be read before the loop below overwrites them, since
  // UpdateChangedRowHeights hands them on to the hint and the partial update.
  GetRowHeights(nFrom, nTo, old.data());
  // Undo needs the stored entries rather than the shown heights. Restoring shown heights would
  // give a row that followed the default an entry of its own, and a hidden row a height of 0.
  std::unique_ptr<int[]> stored(IsRecording(ctCmd) ? StoredSizes(this, m_pParam->m_RowHeights, nFrom, nTo, true) : nullptr);
  BOOL changed = FALSE;
  // The |= calls the store for each row, where a short-circuit || would stop storing after the
  // first success.
  for (ROWCOL r = nFrom; r <= nTo && r >= nFrom; r++) changed |= StoreRowHeight(r, anHeights ? anHeights[r - nFrom] : nHeight);
  if (!changed) return FALSE;
  // Changed heights can alter which cells text floats over, so the rows are marked before the
  // update below draws them.
  DelayFloatCells(CGXRange().SetRows(nFrom, nTo));
  UpdateChangedRowHeights(nFrom, nTo, old.data(), flags, TRUE);
  if (stored) {
    // release() gives the array away, so from here on the command is responsible for freeing it.
    AddCommand(m_pUndoImp->CreateSetRowHeightCmd(nFrom, nTo, stored.release()), ctCmd);
    // After undo or redo the current cell goes to the first changed row, in the leftmost scrolled
    // column.
    if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) RestoreCurrentCell(nFrom, GetLeftCol(), FALSE);
  }
  return TRUE;
}

// The column form of SetRowHeight, with the same order of steps: shown and stored widths are
// saved, the new ones stored, the view updated and the command added.
BOOL CGXGridCore::SetColWidth(ROWCOL nFrom, ROWCOL nTo, int nWidth, int* anWidths, UINT flags, int ctCmd) {
  if (nTo < nFrom || !m_pParam) return FALSE;
  std::vector<int> old(nTo - nFrom + 1);
  GetColWidths(nFrom, nTo, old.data());
  std::unique_ptr<int[]> stored(IsRecording(ctCmd) ? StoredSizes(this, m_pParam->m_ColWidths, nFrom, nTo, false) : nullptr);
  BOOL changed = FALSE;
  for (ROWCOL c = nFrom; c <= nTo && c >= nFrom; c++) changed |= StoreColWidth(c, anWidths ? anWidths[c - nFrom] : nWidth);
  if (!changed) return FALSE;
  DelayFloatCells(CGXRange().SetCols(nFrom, nTo));
  UpdateChangedColWidths(nFrom, nTo, old.data(), flags, TRUE);
  if (stored) {
    AddCommand(m_pUndoImp->CreateSetColWidthCmd(nFrom, nTo, stored.release()), ctCmd);
    // Here the column comes from the change and the row from the scroll position.
    if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) RestoreCurrentCell(GetTopRow(), nFrom, FALSE);
  }
  return TRUE;
}

BOOL CGXGridCore::SetDefaultRowHeight(int nHeight, UINT flags, int ctCmd) {
  // Read before the store replaces it, because the undo command needs the former height.
  const int old = GetDefaultRowHeight();
  if (!StoreDefaultRowHeight(nHeight)) return FALSE;
  // Each row without an entry of its own changes, so merging and floating are marked for the whole
  // table rather than for some rows.
  DelayMergeCells(CGXRange().SetTable());
  DelayFloatCells(CGXRange().SetTable());
  // There are no old heights to pass: null tells the hint and the partial update so, and both must
  // cope with it.
  UpdateChangedRowHeights(0, GetRowCount(), nullptr, flags, TRUE);
  if (IsRecording(ctCmd)) AddCommand(m_pUndoImp->CreateSetDefaultRowHeightCmd(old), ctCmd);
  return TRUE;
}

// Undo needs only one number here, the old default in pixels, since the columns' own entries are
// not touched.
BOOL CGXGridCore::SetDefaultColWidth(int nWidth, UINT flags, int ctCmd) {
  const int old = GetDefaultColWidth();
  if (!StoreDefaultColWidth(nWidth)) return FALSE;
  DelayMergeCells(CGXRange().SetTable());
  DelayFloatCells(CGXRange().SetTable());
  UpdateChangedColWidths(0, GetColCount(), nullptr, flags, TRUE);
  if (IsRecording(ctCmd)) AddCommand(m_pUndoImp->CreateSetDefaultColWidthCmd(old), ctCmd);
  return TRUE;
}

// Everything that must stay right while drawing is locked happens before the lock test: the hint
// goes out, the cached last row is dropped and the current cell is put away.
void CGXGridCore::UpdateChangedRowHeights(ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags, BOOL bHint) {
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintChangedRowHeights(this, nFrom, nTo, anOld, flags);
  m_nLastVisibleRow = 0xFFFFFFFF;
  // A control never stays over a hidden row: its typed value is stored and it is put away.
  ROWCOL row = 0, col = 0;
  if (GetCurrentCell(row, col) && row >= nFrom && row <= nTo && GetRowHeight(nFrom) == 0) TransferCurrentCell(TRUE);
  // Under a lock nothing is drawn here, so whoever holds it has to redraw after letting go.
  if (!m_pParam || m_pParam->m_bLockUpdate) return;
  // The partial update can work from the old heights; without that feature the whole grid is
  // redrawn.
  if (m_pOptimizedUpdateImp) m_pOptimizedUpdateImp->OnChangedRowHeights(this, nFrom, nTo, anOld, flags);
  else RedrawGrid(flags, FALSE);
}

// The column form: it drops the cached last column, and the current cell is stored and put away
// when the first changed column has no width left.
void CGXGridCore::UpdateChangedColWidths(ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags, BOOL bHint) {
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintChangedColWidths(this, nFrom, nTo, anOld, flags);
  m_nLastVisibleCol = 0xFFFFFFFF;
  ROWCOL row = 0, col = 0;
  if (GetCurrentCell(row, col) && col >= nFrom && col <= nTo && GetColWidth(nFrom) == 0) TransferCurrentCell(TRUE);
  if (!m_pParam || m_pParam->m_bLockUpdate) return;
  if (m_pOptimizedUpdateImp) m_pOptimizedUpdateImp->OnChangedColWidths(this, nFrom, nTo, anOld, flags);
  else RedrawGrid(flags, FALSE);
}

// Adds up absolute rows, scrolled off or not. A limit of 0 means no limit; otherwise the sum stops
// at the first row that exceeds it, so the result can lie above the limit: rows of 20 with a limit
// of 50 return 60.
int CGXGridCore::CalcSumOfRowHeights(ROWCOL nFrom, ROWCOL nTo, int nLimit) {
  long long sum = 0;
  for (ROWCOL r = nFrom; r <= nTo && r >= nFrom; r++) {
    sum += GetRowHeight(r);
    if (nLimit && sum > nLimit) break;
    // Stepping past the highest index would wrap the counter to 0, so the loop leaves before the
    // increment.
    if (r == 0xFFFFFFFF) break;
  }
  // A sum too large for int is reported as the largest int instead of turning negative.
  return (int)std::min<long long>(sum, 0x7FFFFFFF);
}

int CGXGridCore::CalcSumOfColWidths(ROWCOL nFrom, ROWCOL nTo, int nLimit) {
  long long sum = 0;
  for (ROWCOL c = nFrom; c <= nTo && c >= nFrom; c++) {
    sum += GetColWidth(c);
    if (nLimit && sum > nLimit) break;
    if (c == 0xFFFFFFFF) break;
  }
  return (int)std::min<long long>(sum, 0x7FFFFFFF);
}

// Adds up rows by their place in the window, skipping the scrolled-off ones: with 1 frozen row and
// row 10 on top, client rows 0 to 2 stand for rows 0, 1 and 10.
int CGXGridCore::CalcSumOfClientRowHeights(ROWCOL nFrom, ROWCOL nTo, int nLimit) {
  if (nFrom > nTo) return 0;
  long long sum = 0;
  for (ROWCOL r = nFrom; r <= nTo; r++) {
    sum += GetRowHeight(GetRow(r));
    if ((nLimit && sum > nLimit) || r == 0xFFFFFFFF) break;
  }
  return (int)std::min<long long>(sum, 0x7FFFFFFF);
}

int CGXGridCore::CalcSumOfClientColWidths(ROWCOL nFrom, ROWCOL nTo, int nLimit) {
  if (nFrom > nTo) return 0;
  long long sum = 0;
  for (ROWCOL c = nFrom; c <= nTo; c++) {
    // GetCol maps each place to its real column. It does not stop at the last column, so the
    // caller keeps nTo within the grid.
    sum += GetColWidth(GetCol(c));
    if ((nLimit && sum > nLimit) || c == 0xFFFFFFFF) break;
  }
  return (int)std::min<long long>(sum, 0x7FFFFFFF);
}

// ---- zoom -----------------------------------------------------------------------------------------------------

int CGXGridCore::GetZoom() { return (m_bPrintInProgress || !m_pParam || m_pParam->m_bNoZoom) ? 100 : m_nZoom; }

// The properties keep the zoom too, so that it is saved with them and a grid set up on them starts with it.
BOOL CGXGridCore::SetZoom(int nZoom, BOOL bHint) {
  // A zoom of 0 or less becomes 1. Fonts are not measured again here; OnZoomChanged does that and
  // must follow.
  m_nZoom = std::max(1, nZoom);
  if (CGXProperties* properties = m_pParam ? m_pParam->GetProperties() : nullptr) properties->m_nScale = m_nZoom;
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintSetZoom(this, m_nZoom);
  return TRUE;
}

// Follows SetZoom. The cache is emptied and the font measured before any drawing, because cell
// sizes in pixels come from the new metrics.
void CGXGridCore::OnZoomChanged(int nOldZoom, UINT flags, BOOL bHint) {
  FreeObjectCache();
  UpdateFontMetrics();
  // Floated text reaches as far as the zoomed font makes it.
  DelayFloatCells(CGXRange().SetTable());
  // Effective zooms are compared: where zooming is switched off both are 100, and the redraw is
  // spared.
  if (m_pParam && !m_pParam->m_bLockUpdate && nOldZoom != GetZoom()) RedrawGrid(flags, FALSE);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintZoomChanged(this, nOldZoom, flags);
}

void CGXGridCore::SetZoomAndRedraw(int nZoom, UINT flags) {
  // Taken before SetZoom overwrites it, so that OnZoomChanged can tell whether the effective zoom
  // really moved.
  const int old = GetZoom();
  if (SetZoom(nZoom, TRUE)) OnZoomChanged(old, flags, TRUE);
}

// ---- client rows ----------------------------------------------------------------------------------------------

ROWCOL CGXGridCore::GetClientRow(ROWCOL nRow) {
  const ROWCOL frozen = GetFrozenRows();
  if (nRow <= frozen) return nRow;
  // With 2 frozen rows and row 10 on top, row 10 is client row 3, row 12 is client row 5, and row
  // 5, scrolled away, gives 0xFFFFFFFF. Rows below the window still get an index.
  return nRow < GetTopRow() ? 0xFFFFFFFF : frozen + 1 + (nRow - GetTopRow());
}

ROWCOL CGXGridCore::GetClientCol(ROWCOL nCol) {
  const ROWCOL frozen = GetFrozenCols();
  if (nCol <= frozen) return nCol;
  return nCol < GetLeftCol() ? 0xFFFFFFFF : frozen + 1 + (nCol - GetLeftCol());
}

// The reverse of GetClientRow: with 2 frozen rows and row 10 on top, client row 3 gives 10 + (3 -
// 2 - 1) = 10. The result may lie past the last row, which the callers that walk client rows test
// for.
ROWCOL CGXGridCore::GetRow(ROWCOL nClientRow) {
  const ROWCOL frozen = GetFrozenRows();
  return nClientRow <= frozen ? nClientRow : GetTopRow() + (nClientRow - frozen - 1);
}

ROWCOL CGXGridCore::GetCol(ROWCOL nClientCol) {
  const ROWCOL frozen = GetFrozenCols();
  return nClientCol <= frozen ? nClientCol : GetLeftCol() + (nClientCol - frozen - 1);
}

// Walks the columns from the area's left edge, adding widths, until one holds the point. It gives
// 0xFFFFFFFF for a point before the area, past the last column or past the right edge, and then
// leaves pLeft unset.
ROWCOL CGXGridCore::CalcClientColFromPt(CPoint point, int* pLeft) {
  RECT rc;
  GetGridClientRect(&rc);
  int x = rc.left;
  const ROWCOL cols = GetColCount();
  for (ROWCOL client = 0;; client++) {
    const ROWCOL col = GetCol(client);
    if (col > cols || x > rc.right) return 0xFFFFFFFF;
    const int w = GetColWidth(col);
    // The right edge belongs to the next column, so two columns never claim one point, and a
    // hidden column of width 0 is never hit.
    if (point.x >= x && point.x < x + w) {
      if (pLeft) *pLeft = x;
      return client;
    }
    x += w;
  }
}

ROWCOL CGXGridCore::CalcClientRowFromPt(CPoint point, int* pTop) {
  RECT rc;
  GetGridClientRect(&rc);
  int y = rc.top;
  const ROWCOL rows = GetRowCount();
  for (ROWCOL client = 0;; client++) {
    const ROWCOL row = GetRow(client);
    if (row > rows || y > rc.bottom) return 0xFFFFFFFF;
    const int h = GetRowHeight(row);
    if (point.y >= y && point.y < y + h) {
      if (pTop) *pTop = y;
      return client;
    }
    y += h;
  }
}

// The two indexes are found separately: on FALSE one of them may still be valid, which HitTest
// uses. pRect is filled only when both are found.
BOOL CGXGridCore::CalcClientCellFromPt(CPoint point, ROWCOL& nClientRow, ROWCOL& nClientCol, RECT* pRect) {
  // Negative coordinates give index 0 for both, not 0xFFFFFFFF, so here the return value alone
  // tells that nothing was hit.
  if (point.x < 0 || point.y < 0) {
    nClientRow = nClientCol = 0;
    return FALSE;
  }
  int left = 0, top = 0;
  nClientRow = CalcClientRowFromPt(point, &top);
  nClientCol = CalcClientColFromPt(point, &left);
  if (nClientRow == 0xFFFFFFFF || nClientCol == 0xFFFFFFFF) return FALSE;
  if (pRect) *pRect = RECT{left, top, left + GetColWidth(GetCol(nClientCol)), top + GetRowHeight(GetRow(nClientRow))};
  return TRUE;
}

void CGXGridCore::CalcClientRowColFromPt(CPoint point, ROWCOL& nClientRow, ROWCOL& nClientCol) {
  RECT area;
  GetGridClientRect(&area);
  // Before the grid area is the first row (column), not "beyond the last": a corner left of or above the area
  // still starts the block at the area's edge.
  nClientRow = point.y < area.top ? 0 : CalcClientRowFromPt(point);
  nClientCol = point.x < area.left ? 0 : CalcClientColFromPt(point);
  // A point below the last row or below the area takes the grid's last row, so a block dragged
  // past the end reaches to the end.
  if (nClientRow == 0xFFFFFFFF) nClientRow = GetClientRow(GetRowCount());
  if (nClientCol == 0xFFFFFFFF) nClientCol = GetClientCol(GetColCount());
}

// Measures from the area's edge, adding up the cells before this one, so the cost grows with the
// distance. During a drawing pass the result is kept as the starting point for
// CalcNextBlockCellRect.
void CGXGridCore::CalcBlockCellRect(RECT& rect, ROWCOL nClientRow, ROWCOL nClientCol) {
  RECT area;
  GetGridClientRect(&area);
  // Index 0 is handled apart, because 0 - 1 on an unsigned index would be the highest one and the
  // sum would run on through the columns.
  const int x = area.left + (nClientCol ? CalcSumOfClientColWidths(0, nClientCol - 1) : 0);
  const int y = area.top + (nClientRow ? CalcSumOfClientRowHeights(0, nClientRow - 1) : 0);
  rect = RECT{x, y, x + GetColWidth(GetCol(nClientCol)), y + GetRowHeight(GetRow(nClientRow))};
  if (DrawStruct* ds = m_pDrawStruct) {
    ds->walkKept = TRUE;
    ds->walkRow = nClientRow, ds->walkCol = nClientCol;
    ds->walkCell = rect;
  }
}

// Gives the same rectangle as CalcBlockCellRect but starts from the last cell measured, so a pass
// over neighbouring cells does not add up the leading rows and columns each time.
void CGXGridCore::CalcNextBlockCellRect(RECT& rect, ROWCOL nClientRow, ROWCOL nClientCol) {
  DrawStruct* ds = m_pDrawStruct;
  // Outside a pass, or for its first cell, there is nothing to start from; the full computation
  // then also fills the kept cell.
  if (!ds || !ds->walkKept) {
    CalcBlockCellRect(rect, nClientRow, nClientCol);
    return;
  }
  RECT area;
  GetGridClientRect(&area);
  // One axis: from the kept cell when the index is not before it, else from the pass's first cell, else from the
  // area's edge; the cell's own size is the kept one when the walk stays on it.
  auto walk = [&](ROWCOL to, ROWCOL kept, LONG keptStart, LONG keptEnd, ROWCOL first, LONG firstStart, LONG areaStart,
                  bool rows, LONG& start, LONG& end) {
    ROWCOL from = 0;
    long long pos = areaStart;
    // From kept row 5 at 100 to 120, row 7 starts at 100 + 20 + the height of row 6. Row 4 lies
    // before the kept row and is reached from the pass's first row instead.
    if (to >= kept) from = kept, pos = keptStart;
    else if (to >= first) from = first, pos = firstStart;
    auto size = [&](ROWCOL client) { return rows ? GetRowHeight(GetRow(client)) : GetColWidth(GetCol(client)); };
    for (ROWCOL c = from; c < to; c++) pos += (c == kept) ? keptEnd - keptStart : size(c);
    start = (LONG)pos;
    end = (LONG)(pos + (to == kept ? keptEnd - keptStart : size(to)));
  };
  RECT r;
  walk(nClientRow, ds->walkRow, ds->walkCell.top, ds->walkCell.bottom, ds->range[0], ds->origin.y, area.top, true,
       r.top, r.bottom);
  walk(nClientCol, ds->walkCol, ds->walkCell.left, ds->walkCell.right, ds->range[1], ds->origin.x, area.left, false,
       r.left, r.right);
  rect = r;
  // This cell becomes the next start, so the walk moves along with the drawing.
  ds->walkRow = nClientRow, ds->walkCol = nClientCol;
  ds->walkCell = rect;
}

int CGXGridCore::GetColLeft(ROWCOL nClientCol) {
  RECT rc;
  GetGridClientRect(&rc);
  // Client column 0 starts at the area's edge (no run from 0 to 0 - 1).
  return nClientCol == 0 ? rc.left : rc.left + CalcSumOfClientColWidths(0, nClientCol - 1);
}

int CGXGridCore::GetRowTop(ROWCOL nClientRow) {
  RECT rc;
  GetGridClientRect(&rc);
  return nClientRow == 0 ? rc.top : rc.top + CalcSumOfClientRowHeights(0, nClientRow - 1);
}

// The cached row holds for the top row it was computed with, so scrolling makes it stale by
// comparison, while changes of row height or font clear it.
ROWCOL CGXGridCore::GetLastVisibleRow() {
  // A page is laid out afresh: the screen's cache stays for the screen.
  if (m_bPrintInProgress) {
    RECT rc;
    return CalcBottomRowFromRect(*GetGridClientRect(&rc));
  }
  if (m_nLastVisibleRow != 0xFFFFFFFF && m_nLastVisibleTop == GetTopRow()) return m_nLastVisibleRow;
  RECT rc;
  GetGridClientRect(&rc);
  m_nLastVisibleTop = GetTopRow();
  return m_nLastVisibleRow = CalcBottomRowFromRect(rc);
}

ROWCOL CGXGridCore::GetLastVisibleCol() {
  if (m_bPrintInProgress) {
    RECT rc;
    return CalcRightColFromRect(*GetGridClientRect(&rc));
  }
  // The cache is used only while the same column is leftmost; otherwise the column is computed
  // again from the client rectangle.
  if (m_nLastVisibleCol != 0xFFFFFFFF && m_nLastVisibleLeft == GetLeftCol()) return m_nLastVisibleCol;
  RECT rc;
  GetGridClientRect(&rc);
  m_nLastVisibleLeft = GetLeftCol();
  return m_nLastVisibleCol = CalcRightColFromRect(rc);
}

// Turns a range of absolute cells into a window rectangle. A range scrolled out of view gives an
// empty rectangle; one partly scrolled away starts at its first visible cell.
RECT CGXGridCore::CalcRectFromRange(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2, BOOL bNoClip) {
  if (nRow1 > nRow2) std::swap(nRow1, nRow2);
  if (nCol1 > nCol2) std::swap(nCol1, nCol2);
  const ROWCOL frozenRows = GetFrozenRows(), frozenCols = GetFrozenCols();
  RECT area;
  GetGridClientRect(&area);
  // Unless bNoClip is set, summing stops at twice the area's right or bottom edge. A huge range
  // then still reaches well past the window without each of its rows being measured.
  const long long boundX = (long long)area.right * 2, boundY = (long long)area.bottom * 2;
  const RECT none{0, 0, 0, 0};
  if ((nCol1 > frozenCols && nCol2 < GetLeftCol()) || (nRow1 > frozenRows && nRow2 < GetTopRow())) return none;

  // With 2 frozen rows and row 10 on top, rows 4 to 12 start at client row 3 (row 10), because
  // rows 4 to 9 have no place in the window.
  ROWCOL r1 = nRow1 > frozenRows && nRow1 < GetTopRow() ? GetClientRow(GetTopRow()) : GetClientRow(nRow1);
  ROWCOL c1 = nCol1 > frozenCols && nCol1 < GetLeftCol() ? GetClientCol(GetLeftCol()) : GetClientCol(nCol1);
  // A range starting after the last visible cell is empty too, even with bNoClip. While printing
  // this test is left out.
  if (!m_bPrintInProgress) {
    const ROWCOL lastRow = GetLastVisibleRow(), lastCol = GetLastVisibleCol();
    if ((lastRow != 0xFFFFFFFF && r1 > GetClientRow(lastRow) && GetClientRow(lastRow) != 0xFFFFFFFF) ||
        (lastCol != 0xFFFFFFFF && c1 > GetClientCol(lastCol) && GetClientCol(lastCol) != 0xFFFFFFFF))
      return none;
  }
  ROWCOL r2 = nRow2 > frozenRows ? std::max(GetClientRow(std::max(nRow2, GetTopRow())), frozenRows) : nRow2;
  ROWCOL c2 = nCol2 > frozenCols ? std::max(GetClientCol(std::max(nCol2, GetLeftCol())), frozenCols) : nCol2;

  long long left = area.left, top = area.top;
  for (ROWCOL c = 0; c < c1 && (bNoClip || left <= boundX); c++) left += GetColWidth(GetCol(c));
  long long right = left;
  for (ROWCOL c = c1; c <= c2 && (bNoClip || right <= boundX); c++) {
    right += GetColWidth(GetCol(c));
    if (c == 0xFFFFFFFF) break;
  }
  for (ROWCOL r = 0; r < r1 && (bNoClip || top <= boundY); r++) top += GetRowHeight(GetRow(r));
  long long bottom = top;
  for (ROWCOL r = r1; r <= r2 && (bNoClip || bottom <= boundY); r++) {
    bottom += GetRowHeight(GetRow(r));
    if (r == 0xFFFFFFFF) break;
  }
  // The sums are kept in 64 bits, so they are brought into the range of LONG here rather than
  // wrapping.
  auto clampInt = [](long long v) { return (LONG)std::clamp<long long>(v, -0x7FFFFFFF, 0x7FFFFFFF); };
  return RECT{clampInt(left), clampInt(top), clampInt(right), clampInt(bottom)};
}

// Kind 1 is a vertical line one pixel wide at the left edge of a client column, kind 2 a
// horizontal one at the top of a client row. Any other kind leaves rect as it was.
void CGXGridCore::CalcMarkerLineRect(RECT& rect, int nKind, ROWCOL nClientIndex) {
  RECT area;
  GetGridClientRect(&area);
  if (nKind == 1) {
    const int x = area.left + (nClientIndex ? CalcSumOfClientColWidths(0, nClientIndex - 1) : 0);
    const int height = area.bottom - area.top;
    // The line ends where the rows end: in an area 300 high with rows adding up to 180, it is 180
    // long. The height also serves as the limit, so a long grid is not summed to its end.
    const int length = std::min(CalcSumOfClientRowHeights(0, GetClientRow(GetRowCount()), height), height);
    rect = RECT{x, area.top, x + 1, area.top + length};
  } else if (nKind == 2) {
    const int y = area.top + (nClientIndex ? CalcSumOfClientRowHeights(0, nClientIndex - 1) : 0);
    const int width = area.right - area.left;
    const int length = std::min(CalcSumOfClientColWidths(0, GetClientCol(GetColCount()), width), width);
    rect = RECT{area.left, y, area.left + length, y + 1};
  }
}

// ---- hit testing ----------------------------------------------------------------------------------------------

// Rows and columns resize by mouse only with the user-resize feature.
BOOL CGXGridCore::CanResizeRow(ROWCOL) { return m_pUserResizeCellsImp != nullptr; }
BOOL CGXGridCore::CanResizeCol(ROWCOL) { return m_pUserResizeCellsImp != nullptr; }

// Returns 5 on an edge by which the selection can be dragged, 6 on the fill handle and 0
// elsewhere. The first range that holds the cell decides; later ranges are not asked.
int CGXGridCore::HitTestSelection(ROWCOL nRow, ROWCOL nCol, CPoint point, const RECT& rect) {
  if (!m_pParam || (!m_bDragSelection && !m_bFillHandle)) return 0;
  CGXRangeList* selection = m_pParam->GetRangeList();
  for (POSITION pos = selection->GetHeadPosition(); pos;) {
    const CGXRange& range = *selection->GetNext(pos);
    // A selection of the whole table has no edge of its own in view, so it is grabbed by the top
    // or left 4 pixels of the corner cell.
    if (range.IsTable() || (range.top == 0 && range.left == 0 && range.IsCellInRange(0, 0))) {
      if (nRow == 0 && nCol == 0 &&
          ((point.x >= rect.left && point.x < rect.left + 4) || (point.y >= rect.top && point.y < rect.top + 4)))
        return 5;
      return 0;
    }
    if (!range.IsCellInRange(nRow, nCol)) continue;
    // Where the current cell is not drawn inverted, its covered block stands for it: the block's edges meet the
    // range's edges.
    CGXRange cell(nRow, nCol);
    RECT box = rect;
    if (!m_pParam->m_bInvertSelection && IsCurrentCell(nRow, nCol) && GetCoveredCellsRowCol(nRow, nCol, cell))
      box = CalcRectFromRange(cell.top, cell.left, cell.bottom, cell.right, TRUE);
    else cell = CGXRange(nRow, nCol);
    // A side counts only where the cell lies on that side of the range, and whole rows have no
    // left or right side to grab. The strip is 4 pixels inside the cell: with the left edge at
    // 100, x from 100 to 103 on an unscrolled cell.
    const bool leftEdge = !range.IsRows() && range.left == cell.left && point.x < box.left + 4;
    const bool rightEdge = !range.IsRows() && range.right == cell.right && point.x >= box.right - 4;
    const bool topEdge = !range.IsCols() && range.top == cell.top && point.y < box.top + 4;
    const bool bottomEdge = !range.IsCols() && range.bottom == cell.bottom && point.y >= box.bottom - 4;
    if (!(leftEdge || rightEdge || topEdge || bottomEdge)) return 0;
    // The corner also lies on an edge, so the handle is tested before the drag answer, which would
    // otherwise hide it.
    if (m_bFillHandle && box.right - point.x < 5 && box.bottom - point.y < 5) return 6;
    return m_bDragSelection ? 5 : 0;
  }
  return 0;
}

// Codes: 0 nothing, 1 column border, 2 row border, 3 cell, 4 header, 5 selection edge, 6 fill
// handle, 7 hidden column, 8 hidden row. Borders are tested first, as they overlap the cells and
// headers beside them.
int CGXGridCore::HitTest(CPoint point, ROWCOL* pRow, ROWCOL* pCol, RECT* pRect) {
  RECT area;
  GetGridClientRect(&area);
  const CPoint clamped(std::max<LONG>(0, point.x), std::max<LONG>(0, point.y));
  if (!::PtInRect(&area, clamped) || !::PtInRect(&area, point)) return 0;
  ROWCOL clientRow = 0, clientCol = 0;
  RECT rect{0, 0, 0, 0};
  CalcClientCellFromPt(clamped, clientRow, clientCol, &rect);
  const bool haveCol = clientCol != 0xFFFFFFFF, haveRow = clientRow != 0xFFFFFFFF;
  ROWCOL row = haveRow ? GetRow(clientRow) : 0, col = haveCol ? GetCol(clientCol) : 0;

  const ROWCOL headerRows = GetHeaderRows(), headerCols = GetHeaderCols();
  const WORD colFlags = m_pParam ? m_pParam->m_wAllowColResize : 0;
  const WORD rowFlags = m_pParam ? m_pParam->m_wAllowRowResize : 0;
  const int t = kResizeTolerance;
  int code = 0;

  // Bits 1 and 2 switch column resizing on, bit 4 extends it from the header rows to all rows, and
  // bit 8 keeps the header columns fixed.
  if (haveRow && haveCol && (colFlags & 3) && (row <= headerRows || (colFlags & 4))) {
    // The last 4 pixels of a column resize that column; the first 4 pixels of the next one, below,
    // resize the column before it.
    if (clamped.x >= rect.right - t / 2 && !(col <= headerCols && (colFlags & 8))) {
      code = 1;
    } else if (clamped.x < rect.left + t / 2 && col != 0 && (col > headerCols + 1 || !(colFlags & 8))) {
      // Just right of a hidden column the zone is split. With the left edge at 100, x = 103 names
      // the hidden column itself, while 100 to 102 fall to the visible column before it.
      if (clamped.x - rect.left > t / 4 && GetColWidth(col - 1) == 0) {
        code = 7;
        col = col - 1;
      } else {
        // Steps back over hidden columns to the one whose border is seen here: from column 5 with
        // column 4 hidden, it ends at column 3. The rectangle moves along, so the caller gets that
        // column's bounds.
        do {
          col--;
          rect.right = rect.left;
          rect.left -= GetColWidth(col);
        } while (col > 0 && GetColWidth(col) == 0);
        code = 1;
      }
    }
  }
  // Rows are asked only when no column border was hit, so where both meet, the column wins.
  if (!code && haveRow && haveCol && (rowFlags & 3) && (col <= headerCols || (rowFlags & 4))) {
    if (clamped.y >= rect.bottom - t / 2 && !(row <= headerRows && (rowFlags & 8))) {
      code = 2;
    } else if (clamped.y < rect.top + t / 2 && row != 0 && (row > headerRows + 1 || !(rowFlags & 8))) {
      if (clamped.y - rect.top > t / 4 && GetRowHeight(row - 1) == 0) {
        code = 8;
        row = row - 1;
      } else {
        do {
          row--;
          rect.bottom = rect.top;
          rect.top -= GetRowHeight(row);
        } while (row > 0 && GetRowHeight(row) == 0);
        code = 2;
      }
    }
  }
  if (!code && haveRow && haveCol) {
    code = HitTestSelection(row, col, clamped, rect);
    if (!code) code = (row > headerRows && col > headerCols) ? 3 : 4;
  }
  // Past the last row the answer is the row count plus 1, so it cannot be mistaken for a real row;
  // within 5 pixels of the top it is 0.
  if (pRow) *pRow = haveRow ? row : (clamped.y > t / 2 + 1 ? GetRowCount() + 1 : 0);
  if (pCol) *pCol = haveCol ? col : (clamped.x > t / 2 + 1 ? GetColCount() + 1 : 0);
  if (pRect) *pRect = rect;
  return code;
}

HCURSOR CGXGridCore::SetCursorFromId(UINT nID, LPCTSTR pszFallback) {
  // One resource cursor is kept for every grid: the mouse moves call this for each move over the same id.
  static UINT cachedId = 0;
  static HCURSOR cached = nullptr;
  HCURSOR cursor = nullptr;
  // A repeated id takes the kept cursor, so the resource is not loaded again for each mouse move.
  if (nID && nID == cachedId) {
    cursor = cached;
  } else if (nID) {
    cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nID));
    if (cursor) {
      // The kept cursor is replaced only once the new one has loaded; after a failed load it stays
      // with its id.
      if (cached) ::DestroyCursor(cached);
      cachedId = nID;
      cached = cursor;
    }
  }
  // Without an id the arrow is set; with an id that could not be loaded, the caller's system
  // cursor is.
  if (!cursor) cursor = ::LoadCursor(nullptr, nID ? pszFallback : IDC_ARROW);
  ::SetCursor(cursor);
  return cursor;
}

HCURSOR CGXGridCore::UpdateCursor(CPoint point) {
  // A cursor set for the whole grid comes before any hit test.
  if (m_nCursorId) return SetCursorFromId(m_nCursorId, IDC_ARROW);
  ROWCOL row = 0, col = 0;
  const int code = HitTest(point, &row, &col, nullptr);
  const WORD colFlags = m_pParam ? m_pParam->m_wAllowColResize : 0;
  const WORD rowFlags = m_pParam ? m_pParam->m_wAllowRowResize : 0;
  auto selected = [&](ROWCOL r, ROWCOL c) {
    CGXRangeList* selection = m_pParam->GetRangeList();
    for (POSITION pos = selection->GetHeadPosition(); pos;)
      if (selection->GetNext(pos)->IsCellInRange(r, c)) return true;
    return false;
  };
  switch (code) {
    case 8: return SetCursorFromId(GX_IDC_SELECT_ROW, IDC_ARROW);
    case 7: return SetCursorFromId(GX_IDC_SELECT_COL, IDC_ARROW);
    case 6: return SetCursorFromId(GX_IDC_SELECT_ALL, IDC_ARROW);
    case 5: return SetCursorFromId(GX_IDC_DRAG, IDC_ARROW);
    case 2:
      // The border code alone is not enough: if rows cannot be resized, the switch is left and the
      // arrow is shown.
      if ((rowFlags & 3) && CanResizeRow(row)) return SetCursorFromId(GX_IDC_RESIZE_ROW, IDC_SIZENS);
      break;
    case 1:
      if ((colFlags & 3) && CanResizeCol(col)) return SetCursorFromId(GX_IDC_RESIZE_COL, IDC_SIZEWE);
      break;
    case 4:
      // A column header shows the column-selecting cursor, unless that column is already selected
      // and may be dragged; then the arrow stays.
      if (row == 0 && col != 0 && m_pParam->TestSelectionFlags(2) &&
          !(selected(row, col) && m_pParam->CanDragSelectedCols()))
        return SetCursorFromId(GX_IDC_HEADER_COL, IDC_ARROW);
      if (col == 0 && row != 0 && m_pParam->TestSelectionFlags(1) &&
          !(selected(row, col) && m_pParam->CanDragSelectedRows()))
        return SetCursorFromId(GX_IDC_HEADER_ROW, IDC_ARROW);
      break;
  }
  return SetCursorFromId(0, IDC_ARROW);
}
