/*
 * Printing runs in three steps that share state kept in the grid core. OnBeginPrinting measures
 * the page and fills m_awRowBreaks and m_awColBreaks, each holding the first row or column of its
 * pages followed by one past the last. OnPrint turns the current page number into one entry of
 * each array, extends the arrays if the grid has grown, and draws frame, header, footer and cells;
 * it prints nothing while the arrays are empty. OnEndPrinting releases what the job created. Token
 * text comes from the functions in print_tokens.
 */
#include "grid/features/print/print_imp.h"

#include <algorithm>

#include "grid/engine/grid_core.h"
#include "grid/features/print/print_tokens.h"
#include "grid/model/base/range_list.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/pool_feature_imps.h"
#include "grid/model/style/font.h"
#include "grid/model/style/styles_map.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/print_info.h"

namespace {

constexpr ROWCOL kAsFarAsTheGridGoes = 0xFFFFFFFE;
constexpr int kHeaderLines = 10, kHeaderParts = 3;
constexpr int kFrameWidth = 2;
// Indexes into m_asTokenValues. 4 is left out because GxGetTokenValue computes the date itself and
// never reads that slot.
enum { kTitleToken = 0, kAppToken = 1, kPageToken = 2, kPagesToken = 3, kSheetToken = 5, kTokenCount = 6 };

// Print mode for one call: the standard font selected into the DC and the grid in print mode, both undone when
// the call ends, normally or by an exception.
class PrintScope {
public:
  PrintScope(CGXGridCore* g, CDC* pDC) : m_g(g), m_dc(pDC) { m_g->SetPrintMode(TRUE); }
  PrintScope(const PrintScope&) = delete;
  PrintScope& operator=(const PrintScope&) = delete;
  // There is no font to put back when SelectStandardFont was not called or the standard style has
  // none.
  ~PrintScope() {
    if (m_oldFont) m_dc->SelectObject((HGDIOBJ)m_oldFont);
    m_g->SetPrintMode(FALSE);
  }
  // Drops the core's drawing cache and selects the standard style's font.
  void SelectStandardFont() {
    m_g->FreeObjectCache();
    m_g->ReleaseGridDC();
    const CGXStyle& standard = m_g->GetStandardBaseStyle();
    if (standard.GetIncludeFont()) m_oldFont = m_g->SelectFontFromStyle(m_dc, standard, nullptr);
  }

private:
  CGXGridCore* m_g;
  CDC* m_dc;
  // The font that SelectStandardFont replaced. One call per scope: a second would overwrite it
  // with the standard font.
  HFONT m_oldFont = nullptr;
};

int SizeOf(CGXGridCore* g, bool bRows, ROWCOL i) { return bRows ? g->GetRowHeight(i) : g->GetColWidth(i); }

// With the page laid out from nFirst (headers and frozen rows or columns first), the first row (column) that does
// not end inside the print rectangle; one past the last when all of them do.
ROWCOL NaturalBreak(CGXGridCore* g, bool bRows, ROWCOL nFirst, const RECT& rect) {
  const ROWCOL count = bRows ? g->GetRowCount() : g->GetColCount();
  const ROWCOL frozen = std::min(bRows ? g->GetFrozenRows() : g->GetFrozenCols(), count);
  // Summed in 64 bits, so that very large row or column counts cannot overflow the position.
  const long long edge = bRows ? rect.bottom : rect.right;
  long long pos = bRows ? rect.top : rect.left;
  // Index 0 is the header. It and the frozen rows (columns) take room on each page, not just the
  // first.
  for (ROWCOL i = 0; i <= frozen; i++) pos += SizeOf(g, bRows, i);
  for (ROWCOL i = nFirst; i <= count; i++) {
    pos += SizeOf(g, bRows, i);
    // One that ends exactly on the edge still fits. With a 145 unit header, columns of 150 and a
    // width of 602, column 3 ends at 595 and column 4 at 745, so the break is 4. The result is
    // nFirst itself when not even that one fits, so callers raise it to at least nFirst + 1.
    if (pos > edge) return i;
  }
  return count + 1;
}

// The breaks of one direction for the rows (columns) nFirst..nLast. A page always gets one row (column); forced
// breaks are taken in their stored order when they come before the natural one.
void MakeBreaks(CGXGridCore* g, bool bRows, ROWCOL nFirst, ROWCOL nLast, const CDWordArray& forced,
                ROWCOL nRemembered, const RECT& rect, CDWordArray& breaks, UINT& nStartPage) {
  breaks.RemoveAll();
  breaks.Add(nFirst);
  nStartPage = 0;
  ROWCOL pageFirst = nFirst;
  INT_PTR nextForced = 0;
  for (UINT k = 1;; k++) {
    // Without the lower bound a column wider than the page would stop the loop from advancing. If
    // column 3 of 8 is too wide, the page from 3 gets the natural break 3, raised to 4, and the
    // breaks become 1, 3, 4, 9.
    const ROWCOL natural = std::max(NaturalBreak(g, bRows, pageFirst, rect), pageFirst + 1);
    // The zero-based page that holds the window's first row (column). The test uses the natural
    // break, so a forced break may move the row to a later page; that page then matches too and
    // overwrites the value. It stays 0 when nothing matches, as for a row before nFirst.
    if (nRemembered >= pageFirst && nRemembered < natural) nStartPage = k - 1;
    // A forced break at or before the page's first row would make no progress: it is passed over.
    while (nextForced < forced.GetSize() && forced[nextForced] <= pageFirst) nextForced++;
    ROWCOL brk = natural;
    // The index only moves forward, so forced breaks need ascending order to take full effect.
    if (nextForced < forced.GetSize() && forced[nextForced] <= natural) brk = forced[nextForced++];
    breaks.Add(brk);
    if (brk > nLast) break;
    pageFirst = brk;
  }
  // The last entry marks the end of the range, not of a full page: with nine rows to a page and
  // nLast 12, the breaks 1, 10, 19 become 1, 10, 13. Page k then covers breaks[k] to breaks[k + 1]
  // - 1.
  breaks[breaks.GetSize() - 1] = nLast + 1;
}

// Rows (columns) added since the breaks were made: the last page is laid out again page by page until the print
// rectangle's edge lies beyond the last one. TRUE when the breaks changed.
BOOL RemakeBreaksAfterGrowth(CGXGridCore* g, bool bRows, const RECT& rect, CDWordArray& breaks) {
  const ROWCOL count = bRows ? g->GetRowCount() : g->GetColCount();
  const INT_PTR n = breaks.GetSize();
  // The last entry is one past the last row (column) laid out, so growth shows as an entry that
  // now exists: after 10 rows it is 11, and at a count of 100 the last page has to be refilled.
  if (n < 2 || breaks[n - 1] > count) return FALSE;
  // Only the end marker goes. The starts of the existing pages stay as they are, and the new
  // breaks after them are natural ones.
  breaks.SetSize(n - 1);
  ROWCOL pageFirst = breaks[n - 2];
  for (;;) {
    const ROWCOL natural = std::max(NaturalBreak(g, bRows, pageFirst, rect), pageFirst + 1);
    breaks.Add(std::min(natural, count + 1));
    if (natural > count) break;
    pageFirst = natural;
  }
  return TRUE;
}

UINT PageCount(CGXGridCore* g) {
  // Each array has one entry more than it has pages, so 3 column and 4 row entries make 6 pages.
  // An empty array gives -1 and with it a count of 0.
  const INT_PTR cols = g->m_awColBreaks.GetSize() - 1, rows = g->m_awRowBreaks.GetSize() - 1;
  return cols > 0 && rows > 0 ? (UINT)(cols * rows) : 0;
}

// The row page and column page of page nPage (from 1) in the page order of the properties.
void PageOf(CGXGridCore* g, const CGXProperties& prop, UINT nPage, UINT& nRowPage, UINT& nColPage) {
  const UINT cols = (UINT)g->m_awColBreaks.GetSize() - 1, rows = (UINT)g->m_awRowBreaks.GetSize() - 1;
  // Needs nPage of at least 1 and at least one page each way, or the subtraction wraps or the
  // division fails. With 2 column and 3 row pages, page 4 is row page 1, column page 1 across
  // first, and row page 0, column page 1 down first. A page number past the end gives an index
  // past the end, which the caller has to check.
  const UINT p = nPage - 1;
  if (prop.m_nPageOrder == 0) nRowPage = p / cols, nColPage = p % cols;
  else nRowPage = p % rows, nColPage = p / rows;
}

// A job without a print dialog structure counts as a full job.
BOOL IsSelectionJob(CPrintInfo* pInfo) { return pInfo->m_pPD && pInfo->m_pPD->PrintSelection(); }

// The page's printable area in logical units.
CRect PageRect(CDC* pDC) {
  CRect page(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
  // The conversion uses the mapping the DC has at this moment, so the DC has to be prepared before
  // this is called.
  pDC->DPtoLP(&page);
  return page;
}

// A header or footer line's style completed from the standard style, and the font it needs when that is not
// the standard one (the caller deletes it); FALSE for a line without a value or without a standard style.
BOOL LineStyle(CGXData* pData, CGXStylesMap* pStylesMap, ROWCOL nLine, ROWCOL nPart, CGXStyle& style,
               CFont*& pFont) {
  pFont = nullptr;
  // The value is tested before the merge below, so a value in the standard style cannot fill an
  // empty line.
  if (!pData->GetStyleRowCol(nLine, nPart, style, gxCopy) || !style.GetIncludeValue()) return FALSE;
  CGXStyle* standard = nullptr;
  if (!pStylesMap || !pStylesMap->LookupStyle(pStylesMap->m_wStyleStandard, standard) || !standard) return FALSE;
  style.MergeStyle(*standard, gxApplyNew);
  // The standard font is already selected while a page is printed, so a line that uses it needs no
  // font of its own.
  if (style.GetIncludeFont() && !(standard->GetIncludeFont() && style.GetFont() == standard->GetFont())) {
    pFont = new CFont;
    // A font that cannot be made leaves the line with the font already selected.
    if (!pFont->CreateFontIndirect(&style.GetFont().GetLogFont())) {
      delete pFont;
      pFont = nullptr;
    }
  }
  return TRUE;
}

// The height depends on the selected font alone, so one character is enough and each header or
// footer value counts as a single line.
int LineHeight(CDC* pDC) { return pDC->GetTextExtent("X", 1).cy; }

}  // namespace

// ---- a print job ------------------------------------------------------------------------------------------------

void CGXGridPrintImp::OnBeginPrinting(CGXGridCore* g, CDC* pDC, CPrintInfo* pInfo) {
  CGXGridParam* param = g ? g->GetParam() : nullptr;
  CGXProperties* prop = param ? param->GetProperties() : nullptr;
  if (!pDC || !pInfo || !prop) return;
  // The probe can add rows and columns, so it has to run before the breaks are made from the
  // counts. Mode 2 leaves it out for a preview, mode 1 does not.
  if (g->m_nSizeProbeMode == 1 || (g->m_nSizeProbeMode == 2 && !pInfo->m_bPreview))
    g->PrepareGridExtent(kAsFarAsTheGridGoes, kAsFarAsTheGridGoes);
  CWaitCursor wait;
  g->PrepareDC(pDC, pInfo);
  // Emptied first: PageCount is 0 until new breaks are stored, and the branch for an empty
  // selection adds to arrays it expects to be empty.
  g->m_awRowBreaks.RemoveAll();
  g->m_awColBreaks.RemoveAll();
  // The window's scroll position, taken before print mode is entered. It places the single page of
  // an empty selection and picks the page a preview opens on.
  const ROWCOL topRow = g->GetTopRow(), leftCol = g->GetLeftCol();
  g->m_bPaintWhilePrinting = FALSE;
  PrintScope scope(g, pDC);

  GX_LIBRARY_STATE* state = GXGetLibraryState();
  // The two pools are made only when both features are installed. They last for the whole job and
  // are deleted in OnEndPrinting.
  if (state->m_pSpanCellPoolImp && state->m_pDelayedRangePoolImp) {
    CObject*& cells = param->m_apFeaturePools[CGXGridParam::poolPrintFloatCells];
    CObject*& delayed = param->m_apFeaturePools[CGXGridParam::poolPrintFloatDelayed];
    if (!cells) cells = state->m_pSpanCellPoolImp->CreatePool();
    if (!delayed) delayed = state->m_pDelayedRangePoolImp->CreatePool();
  }
  g->DelayFloatCells(CGXRange().SetTable());

  scope.SelectStandardFont();
  g->UpdatePrintFontMetrics(pDC);
  // The margins are taken off the full page, so the rectangle is set first. Every break below is
  // measured against the result.
  pInfo->m_rectDraw = PageRect(pDC);
  g->SubtractPrintMargins(pDC, pInfo);
  g->m_rectPrint = pInfo->m_rectDraw;
  const RECT& rect = g->m_rectPrint;

  CGXRangeList* selection = param->GetRangeList();
  const BOOL selectionJob = IsSelectionJob(pInfo);
  g->m_bPrintSelection = FALSE;
  g->m_nStartRowPage = g->m_nStartColPage = 0;
  if (selectionJob && selection->IsEmpty()) {
    // What the window shows now, on one page.
    g->m_nPrintTopRow = topRow;
    g->m_nPrintLeftCol = leftCol;
    g->m_awRowBreaks.Add(topRow);
    g->m_awRowBreaks.Add(std::max(NaturalBreak(g, true, topRow, rect), topRow + 1));
    g->m_awColBreaks.Add(leftCol);
    g->m_awColBreaks.Add(std::max(NaturalBreak(g, false, leftCol, rect), leftCol + 1));
    // The page description and the current page are left as they are on this path.
    pInfo->SetMaxPage(1);
    return;
  }
  CGXRange range;
  if (selectionJob) {
    // Of several selected ranges only the last one in the list is printed.
    range = *selection->GetTail();
    g->m_bPrintSelection = TRUE;
  } else {
    range.SetTable();
  }
  const ROWCOL frozenRows = g->GetFrozenRows(), frozenCols = g->GetFrozenCols();
  range.ExpandRange(frozenRows + 1, frozenCols + 1, g->GetRowCount(), g->GetColCount());
  // NaturalBreak already counts the headers and frozen rows on each page, so the body must start
  // after them. With one frozen row, a selection from row 1 starts at row 2.
  range.top = std::max(range.top, frozenRows + 1);
  range.left = std::max(range.left, frozenCols + 1);

  g->m_nPrintLeftCol = range.left;
  // m_adwArray1 holds the forced column breaks, m_adwArray2 the forced row breaks.
  MakeBreaks(g, false, range.left, range.right, prop->m_adwArray1, leftCol, rect, g->m_awColBreaks,
             g->m_nStartColPage);
  g->m_nPrintTopRow = range.top;
  MakeBreaks(g, true, range.top, range.bottom, prop->m_adwArray2, topRow, rect, g->m_awRowBreaks,
             g->m_nStartRowPage);

  const UINT pages = PageCount(g);
  // The print dialog's page fields are 16 bits wide, hence the cap. The description below shows
  // the uncapped count.
  pInfo->SetMaxPage(std::min<UINT>(pages, 0xFFFF));
  CString count;
  count.Format(" / %u", pages);
  pInfo->m_strPageDesc += count;
  if (pInfo->m_bPreview) {
    const UINT cols = (UINT)g->m_awColBreaks.GetSize() - 1, rows = (UINT)g->m_awRowBreaks.GetSize() - 1;
    // The inverse of PageOf, counted from 1. With 2 column and 3 row pages, row page 1 and column
    // page 1 give 2 * 1 + 1 + 1 = 4 across first and 3 * 1 + 1 + 1 = 5 down first.
    pInfo->m_nCurPage = prop->m_nPageOrder == 0 ? cols * g->m_nStartRowPage + g->m_nStartColPage + 1
                                                : rows * g->m_nStartColPage + g->m_nStartRowPage + 1;
  }
}

void CGXGridPrintImp::OnPrint(CGXGridCore* g, CDC* pDC, CPrintInfo* pInfo) {
  CGXGridParam* param = g ? g->GetParam() : nullptr;
  CGXProperties* prop = param ? param->GetProperties() : nullptr;
  if (!pDC || !pInfo || !prop || PageCount(g) == 0) return;
  g->m_bPaintWhilePrinting = FALSE;
  {
    // The inner block ends print mode and restores the font before the grid is redrawn at the end
    // of the method.
    PrintScope scope(g, pDC);
    scope.SelectStandardFont();
    g->SubtractPrintMargins(pDC, pInfo);
    g->m_rectPrint = pInfo->m_rectDraw;

    UINT rowPage = 0, colPage = 0;
    // Sets the page indexes and the print position together; returns false, with the print
    // position unchanged, for a page beyond the breaks.
    auto placePage = [&] {
      PageOf(g, *prop, pInfo->m_nCurPage, rowPage, colPage);
      if (rowPage + 1 >= (UINT)g->m_awRowBreaks.GetSize() || colPage + 1 >= (UINT)g->m_awColBreaks.GetSize())
        return false;
      g->m_nPrintTopRow = g->m_awRowBreaks[rowPage];
      g->m_nPrintLeftCol = g->m_awColBreaks[colPage];
      return true;
    };
    // Page 0 is caught first because PageOf subtracts 1 from an unsigned number.
    if (pInfo->m_nCurPage == 0 || !placePage()) {
      pInfo->m_bContinuePrinting = FALSE;
      return;
    }
    const RECT& rect = g->m_rectPrint;
    // A selection job is left out because its last break marks the end of the selection, which
    // RemakeBreaksAfterGrowth would take for a grid that has grown.
    if (!IsSelectionJob(pInfo)) {
      // The grid may grow while it is printed: the probe tells how far this page and the next ones reach.
      const int dh = std::max(1, g->GetDefaultRowHeight()), dw = std::max(1, g->GetDefaultColWidth());
      // Looks ahead two page heights and four page widths in default sizes: a height of 900 with
      // rows of 20 asks for 90 rows beyond the top one. The lower bound of 1 above keeps a default
      // size of 0 from dividing by zero.
      g->PrepareGridExtent(g->m_nPrintTopRow + (ROWCOL)(2 * (rect.bottom - rect.top) / dh),
                           g->m_nPrintLeftCol + (ROWCOL)(4 * (rect.right - rect.left) / dw));
      const BOOL rows = RemakeBreaksAfterGrowth(g, true, rect, g->m_awRowBreaks);
      const BOOL cols = RemakeBreaksAfterGrowth(g, false, rect, g->m_awColBreaks);
      if (rows || cols) {
        pInfo->SetMaxPage(std::min<UINT>(PageCount(g), 0xFFFF));
        // PageOf depends on the page counts, so the same number can now mean another page. Down
        // first, page 4 of 3 row pages is row page 0 of the second column page; with 5 row pages
        // it is row page 3 of the first.
        placePage();
      }
    }

    const ROWCOL rowCount = g->GetRowCount(), colCount = g->GetColCount();
    // The next page's start is one past this page's last row; the minimum keeps that inside a grid
    // that has become smaller since the breaks were made.
    const ROWCOL lastRow = std::min<ROWCOL>(g->m_awRowBreaks[rowPage + 1], rowCount + 1) - 1;
    const ROWCOL lastCol = std::min<ROWCOL>(g->m_awColBreaks[colPage + 1], colCount + 1) - 1;
    const ROWCOL frozenRows = std::min(g->GetFrozenRows(), rowCount);
    const ROWCOL frozenCols = std::min(g->GetFrozenCols(), colCount);
    long long width = 0, height = 0;
    for (ROWCOL c = 0; c <= frozenCols; c++) width += g->GetColWidth(c);
    for (ROWCOL c = g->m_nPrintLeftCol; c <= lastCol; c++) width += g->GetColWidth(c);
    for (ROWCOL r = 0; r <= frozenRows; r++) height += g->GetRowHeight(r);
    for (ROWCOL r = g->m_nPrintTopRow; r <= lastRow; r++) height += g->GetRowHeight(r);

    RECT& print = g->m_rectPrint;
    // Half of the spare room goes before the cells: 602 units for cells 325 wide move the left
    // edge by 138. For an oversized column the spare room is negative and the cells extend past
    // both edges.
    if (prop->m_bCenterHorizontal) print.left += (int)(((long long)(print.right - print.left) - width) / 2);
    if (prop->m_bCenterVertical) print.top += (int)(((long long)(print.bottom - print.top) - height) / 2);
    // From here m_rectPrint is the area of the cells alone, which the frame and the clipping use.
    // The header and footer are placed by m_rectDraw and do not move with the centring.
    print.right = print.left + (int)width;
    print.bottom = print.top + (int)height;

    g->OnPrintHeaderAndFooter(pDC, pInfo);

    if (prop->m_bPrintFrame) {
      // With grid lines at the right and bottom, the last unit of the cells is a line, and the
      // frame lies over it: for a width of 325, w is 324 and the right bar covers x + 324 and x +
      // 325. The length w + 3 from x - 1 closes the corners. The bars reach outside the cells, so
      // they are drawn before the clipping below.
      const int w = (int)width - (param->m_bGridLinesRightBottom ? 1 : 0);
      const int h = (int)height - (param->m_bGridLinesRightBottom ? 1 : 0);
      const int x = print.left, y = print.top;
      g->DrawGridLine(pDC, x - 1, y - 1, w + 3, kFrameWidth, 2, 0, 0);
      g->DrawGridLine(pDC, x - 1, y + h, w + 3, kFrameWidth, 2, 0, 0);
      g->DrawGridLine(pDC, x - 1, y - 1, kFrameWidth, h + 3, 1, 0, 0);
      g->DrawGridLine(pDC, x + w, y - 1, kFrameWidth, h + 3, 1, 0, 0);
    }

    const int saved = pDC->SaveDC();
    try {
      pDC->IntersectClipRect(&print);
      // A page may hold nothing beyond the headers and frozen rows; drawing then stops at the last
      // frozen one.
      const ROWCOL lastClientRow = lastRow > frozenRows ? g->GetClientRow(lastRow) : frozenRows;
      const ROWCOL lastClientCol = lastCol > frozenCols ? g->GetClientCol(lastCol) : frozenCols;
      g->DrawClientRange(0, 0, lastClientRow, lastClientCol, pDC);
    } catch (...) {
      // The clipping has to be undone before PrintScope ends, because RestoreDC also brings back
      // the font that was selected at SaveDC.
      pDC->RestoreDC(saved);
      throw;
    }
    pDC->RestoreDC(saved);
    // The page with the grid's last row and last column ends the job. A selection that stops
    // earlier relies on the maximum page set in OnBeginPrinting.
    pInfo->m_bContinuePrinting = !(lastRow == rowCount && lastCol == colCount);
  }
  if (g->m_bPaintWhilePrinting) g->RedrawGrid(kUpdateNow, FALSE);
}

void CGXGridPrintImp::OnEndPrinting(CGXGridCore* g, CDC*, CPrintInfo*) {
  if (!g) return;
  if (g->m_pGridWnd && g->m_pGridWnd->GetSafeHwnd()) g->m_pGridWnd->Invalidate(TRUE);
  if (CGXGridParam* param = g->GetParam())
    for (int i : {CGXGridParam::poolPrintFloatCells, CGXGridParam::poolPrintFloatDelayed}) {
      // Cleared after deletion, so that the next job makes new pools. The break arrays are kept.
      delete param->m_apFeaturePools[i];
      param->m_apFeaturePools[i] = nullptr;
    }
}

// ---- header and footer ------------------------------------------------------------------------------------------

void CGXGridPrintImp::PrintHeaderAndFooter(CGXProperties* pProp, CDC* pDC, CPrintInfo* pInfo, CDocument* pDoc,
                                           CGXGridParam* pParam) {
  if (!pProp || !pDC || !pInfo) return;
  CStringArray& values = pProp->m_asTokenValues;
  // Grows the table but never cuts it, so further entries keep their values.
  if (values.GetSize() < kTokenCount) values.SetSize(kTokenCount);
  values[kTitleToken] = pDoc ? pDoc->GetTitle() : CString();
  CWinApp* app = AfxGetApp();
  values[kAppToken] = app && app->m_pszAppName ? CString(app->m_pszAppName) : CString();
  values[kPagesToken].Format("%d", (int)pInfo->GetMaxPage());
  // A start number of -1 means the plain page number. Otherwise counting starts there: with
  // m_nFirstPage 10 and a minimum page of 1, page 2 shows 2 - 1 + 10 = 11.
  const int page = pProp->m_nFirstPage == -1
                       ? (int)pInfo->m_nCurPage
                       : (int)pInfo->m_nCurPage - (int)pInfo->GetMinPage() + pProp->m_nFirstPage;
  values[kPageToken].Format("%d", page);
  values[kSheetToken] = pParam ? pParam->m_sString : CString();

  CGXStylesMap* stylesMap = pParam ? pParam->GetStylesMap() : nullptr;
  const CRect& draw = pInfo->m_rectDraw;
  pProp->PrintHeaderFooter(pDC, pInfo, CRect(draw.left, pProp->m_nDistHeader, draw.right, draw.top),
                           &pProp->m_dataHeader, stylesMap);
  const int bottom = PageRect(pDC).bottom - pProp->m_nDistFooter;
  // The footer is placed upwards from its bottom distance but never starts above the drawing
  // rectangle's end. With bottom 962, a height of 45 and draw.bottom 960, top is 960 instead of
  // 917, and the text runs on below the bottom distance.
  const int top = std::max<int>(bottom - pProp->CalcHeaderFooterHeight(pDC, &pProp->m_dataFooter, stylesMap),
                                draw.bottom);
  pProp->PrintHeaderFooter(pDC, pInfo, CRect(draw.left, top, draw.right, bottom), &pProp->m_dataFooter, stylesMap);
}

int CGXGridPrintImp::CalcHeaderFooterHeight(CGXProperties*, CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap) {
  if (!pDC || !pData) return 0;
  int block = 0;
  for (ROWCOL part = 1; part <= kHeaderParts; part++) {
    int sum = 0;
    for (ROWCOL line = 1; line <= kHeaderLines; line++) {
      CGXStyle style;
      CFont* font = nullptr;
      if (!LineStyle(pData, pStylesMap, line, part, style, font)) continue;
      CFont* old = font ? pDC->SelectObject(font) : nullptr;
      sum += LineHeight(pDC);
      if (font) {
        pDC->SelectObject(old);
        delete font;
      }
    }
    // Lines in a part are stacked and the three parts stand side by side, so the tallest part
    // decides: two, one and no lines of 15 units give 30.
    block = std::max(block, sum);
  }
  return block;
}

void CGXGridPrintImp::DrawHeaderFooter(CGXProperties* pProp, CDC* pDC, CPrintInfo*, const RECT& rect,
                                       CGXData* pData, CGXStylesMap* pStylesMap) {
  if (!pProp || !pDC || !pData) return;
  static const UINT kAlign[kHeaderParts] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (ROWCOL part = 1; part <= kHeaderParts; part++) {
    int y = rect.top;
    for (ROWCOL line = 1; line <= kHeaderLines; line++) {
      CGXStyle style;
      CFont* font = nullptr;
      // A line without a value takes no height and the lines after it move up.
      // CalcHeaderFooterHeight skips the same lines, which keeps the measured and drawn heights
      // equal.
      if (!LineStyle(pData, pStylesMap, line, part, style, font)) continue;
      CFont* old = font ? pDC->SelectObject(font) : nullptr;
      const int height = LineHeight(pDC);
      const CString text = pProp->SubstTokenText(style.GetValue());
      // All three parts use the full width and differ only in alignment, so long texts can
      // overlap. DT_NOCLIP lets lines run past the rectangle's bottom, and DT_NOPREFIX prints an
      // ampersand as it is.
      GxDrawTextInRect(pDC, text, -1, CRect(rect.left + 8, y, rect.right - 8, rect.bottom),
                       kAlign[part - 1] | DT_NOPREFIX | DT_NOCLIP);
      y += height;
      if (font) {
        // The font has to leave the DC before it is deleted, since GDI does not delete a selected
        // font.
        pDC->SelectObject(old);
        delete font;
      }
    }
  }
}

// ---- tokens -----------------------------------------------------------------------------------------------------

CString& CGXGridPrintImp::SubstTokenText(CString& sResult, CGXProperties* pProp, const CString& sText) {
  // Without properties there is no token table, and the text is returned unchanged.
  sResult = pProp ? GxSubstTokenText(*pProp, sText) : sText;
  return sResult;
}

CString& CGXGridPrintImp::GetTokenValue(CString& sResult, CGXProperties* pProp, int nToken, CString& sRest) {
  sResult = pProp ? GxGetTokenValue(*pProp, nToken, sRest) : CString();
  return sResult;
}

CString& CGXGridPrintImp::GetTokenArgument(CString& sResult, CGXProperties*, CString& sRest) {
  sResult = GxGetTokenArgument(sRest);
  return sResult;
}

void CGXGridCore::InstallGridPrintImp() {
  // One object is made per grid however often this is called, and AddOwnedImp takes it over.
  if (!m_pPrintImp) {
    auto* imp = new CGXGridPrintImp;
    m_pPrintImp = imp;
    AddOwnedImp(imp);
  }
  // The function captures nothing and reads the object from the grid it is given, so a grid
  // without one gets null.
  m_pAppData->m_pfnGetGridPrintImp = [](CGXGridCore* g) { return g->m_pPrintImp; };
}
