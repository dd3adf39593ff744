#include "acdclient/ui/views/acd_grid_views.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <tuple>
#include <vector>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/handshake.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/views/acd_view.h"
#include "acdclient/ui/views/grid_write_guard.h"
#include "grid/engine/cell_tips/cell_tip.h"
#include "grid/engine/cells/control.h"
#include "grid/engine/move_codes.h"
#include "grid/model/param/param.h"
#include "grid/model/param/print_device.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/font.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "grid/model/base/range_list.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/core/app_ending.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/printing_progress.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text/font.h"
#include "platform/print/print_dialog.h"
#include "platform/window/messages.h"

CString AcdStatusColumnTitles[6] = {"Online", "Offline", "Busy", "Away", "DND", "Calls in Queue"};
CString AcdStatsColumnTitles[5] = {"Online time\n(hh:mm:ss)", "Offline time\n(hh:mm:ss)", "Busy time\n(hh:mm:ss)",
                                   "Away time\n(hh:mm:ss)", "DND time\n(hh:mm:ss)"};
CString AcdCallStatsColumnTitles[8] = {"Calls\nAnswered",       "Duration Avg\n(hh:mm:ss)", "Queue Wait\n(hh:mm:ss)",
                                       "Calls\nReceived",       "Rejected\n(Overflow)",    "Rejected\n(Timeout)",
                                       "Calls\nAbandoned",      "Abandoned Wait\n(hh:mm:ss)"};

IMPLEMENT_DYNCREATE(CAcdGridView, CGXGridView)
IMPLEMENT_DYNCREATE(CAcdStatusGridView, CAcdGridView)
IMPLEMENT_DYNCREATE(CAcdStatsGridView, CAcdGridView)
IMPLEMENT_DYNCREATE(CAcdCallStatsGridView, CAcdGridView)

BEGIN_MESSAGE_MAP(CAcdGridView, CGXGridView)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ACD_REFRESH, &CAcdGridView::OnAcdRefresh)
  // The print preview's print button sends the command to the view it shows.
  ON_COMMAND(ID_FILE_PRINT, &CAcdGridView::OnFilePrintReport)
END_MESSAGE_MAP()

namespace {

// The most cells a message of a fill writes by default: in a release build a few tens of milliseconds when the
// cells change little (a refresh); a page's first fill, whose every cell is new, stops at the time instead.
const size_t kSliceCells = 60000;
// A slice writes rows for about this long at most, whatever its cells cost (new cells, a build with sanitizers);
// the timer's shortest period (10 ms) lets input and paint in between.
const auto kSliceTime = std::chrono::milliseconds(60);

void CALLBACK ContinueFill(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (auto* view = dynamic_cast<CAcdGridView*>(CWnd::FromHandlePermanent(hwnd))) view->ContinueFill();
}

CGXStyle& Solid(CGXStyle& style, COLORREF color) { return style.SetInteriorColor(color); }

bool RangeLess(const CGXRange& a, const CGXRange& b) {
  return std::tuple(a.top, a.left, a.bottom, a.right) < std::tuple(b.top, b.left, b.bottom, b.right);
}

}  // namespace

CAcdGridView::CAcdGridView() : m_nSliceCells(kSliceCells) {
  Solid(m_styleValueText[0], RGB(200, 210, 200));
  Solid(m_styleValueText[1], RGB(220, 230, 220));
  Solid(m_styleBar[0], RGB(100, 150, 180));
  Solid(m_styleBar[1], RGB(120, 200, 200));
  const COLORREF rowColors[3] = {RGB(200, 210, 200), RGB(220, 230, 220), RGB(180, 200, 180)};
  const LONG rowWeights[3] = {700, 400, 700};
  for (int i = 0; i < 3; ++i)
    Solid(m_styleRow[i], rowColors[i])
        .SetHorizontalAlignment(DT_RIGHT)
        .SetFont(CGXFont().SetWeight(rowWeights[i]))
        .SetTextColor(RGB(0, 0, 0));
  Solid(m_styleHeader, RGB(170, 180, 170)).SetHorizontalAlignment(DT_CENTER).SetTextColor(RGB(0, 0, 0)).SetAutoSize(TRUE);
  m_styleChanged.SetHorizontalAlignment(DT_RIGHT).SetTextColor(RGB(0, 0, 255));
}

CAcdGridView::~CAcdGridView() {
  // A page and its printing grid go in either order (the frame's windows at the program's end).
  for (CAcdGridView* printer : m_printers) printer->m_pReportSource = nullptr;
  if (m_pReportSource) std::erase(m_pReportSource->m_printers, this);
  // At the program's end the rows shown are left to the system, as the grid's cells are.
  if (platform::AppEnding()) platform::KeepUntilExit(new ShownRows(std::move(m_shown)));
  // The printer's settings a print left are blocks of the global heap, which does not go with the cells: they go
  // here (the view only borrows the device of its parameter object).
  if (CGXGridParam* param = platform::AppEnding() ? GetParam() : nullptr) {
    SetPrintDevice(nullptr, FALSE);
    param->SetPrintDevice(nullptr, FALSE);
  }
}

void CAcdGridView::FitColumns(int) {}

void CAcdGridView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  ++m_nUpdatesHeard;
  CGXGridView::OnUpdate(pSender, lHint, pHint);
}
void CAcdGridView::SetTitles() {}

int CAcdGridView::RowKind(const CString& first, const CString& second) {
  if (!first.IsEmpty()) return KindChild;
  return second.IsEmpty() ? KindTotal : KindTop;
}

int CAcdGridView::BarLength(float value, float maximum, BOOL bChartBars) {
  if (!bChartBars || !(value > 0) || !(value <= maximum)) return 0;
  int n = (int)(10.0 * value / maximum + 0.5);
  return n >= 1 && n <= 10 ? n : 0;
}

int CAcdGridView::FittedTextWidth(int width) const {
  if (m_nBlocks <= 0) return m_nTextColWidth;
  return (width - 2 * m_nNameColWidth) / m_nBlocks - m_nBarCols * m_nBarColWidth;
}

void CAcdGridView::SetText(ROWCOL nRow, ROWCOL nCol, const CString& text) {
  SetValueRange(CGXRange(nRow, nCol), text, gxOverride, gxStoreCell, kUpdateNow);
}

void CAcdGridView::Cover(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol) {
  SetCoveredCellsRowCol(nRow, nCol, nToRow, nToCol, kUpdateNow);
}

void CAcdGridView::OnInitialUpdate() {
  if (m_bInitDone) return;
  CGXGridParam* param = GxLoadLayoutResource("GRID_LAYOUT");
  // Without the layout resource the grid starts from a fresh parameter object with the same switches.
  if (!param) param = new CGXGridParam;
  param->EnableUndo(FALSE);
  // The name columns' right border can be dragged in the title rows (CanResizeCol keeps the others fixed).
  param->SetColResizeFlags(2);
  param->SetSelectionFlags(0);
  AttachParam(param, TRUE);
  // No other view shows this grid's cells: a change tells no one. (The document's other grids would replay every
  // written cell on cells of their own, each walk costing what they hold.)
  m_bHintsEnabled = FALSE;
  CGXGridView::OnInitialUpdate();
  // The page shows what the database holds: its changes neither make the document one to save nor concern the
  // other pages.
  m_bHintsEnabled = FALSE;
  SetDoubleBufferedDrawing(TRUE);
  ClearGrid(TRUE);
  // The scroll bars were set for the layout's columns; the titles gave them their widths since.
  UpdateScrollbars(TRUE, FALSE);
}

void CAcdGridView::OnSize(UINT nType, int cx, int cy) {
  // The grid's own handling first: it leaves valid all but what the new size uncovers, and so would keep the old
  // column edges on screen wherever no cell changes (the header rows above all), off by up to a scroll bar's width
  // when one comes or goes. The fit repaints the whole grid after it.
  const int fitted = m_nFittedWidth;
  CGXGridView::OnSize(nType, cx, cy);
  if (m_bInitDone && m_nBlocks > 0 && cx != m_nFittedWidth) FitColumns(cx);
  // The grid set its scroll bars for the columns before the fit, and a bar it showed sends a size message of its own,
  // whose fit (inside that update) cannot set them again: a maximised window restored kept a horizontal bar over
  // columns that fit. Set once more here, when a fit changed the widths.
  if (m_nFittedWidth != fitted) UpdateScrollbars(TRUE, FALSE);
}

void CAcdGridView::ClearGrid(BOOL bRemoveRows) {
  if (GetRowCount() < m_nFirstDataRow) return;
  // Every block goes at once (the titles cover theirs again): a page of many agents holds hundreds of thousands,
  // which one by one keep the window's thread busy for a long while at the end of every session. Covered cells are
  // all these grids lay over their cells, and what they cover is repainted below.
  CGXGridParam* param = GetParam();
  param->GetCoveredCellsList()->DeleteAll();
  param->UpdateCoveredCellPool();
  if (bRemoveRows && GetRowCount() >= 1) RemoveRows(1, GetRowCount());
  m_bShownValid = false;
  m_shown = ShownRows();
  m_fill.reset();
  SetTitles();
  FreezeTotalRow(false);
  Invalidate(TRUE);
}

void CAcdGridView::SetBlockWidths(UINT flags) {
  for (int i = 0; i < m_nBlocks; ++i) {
    ROWCOL b = BlockColumn(i);
    SetColWidth(b, b + m_nBarCols - 1, m_nBarColWidth, nullptr, flags);
    // Also the column after the block, which the next block sets back.
    SetColWidth(b + m_nBarCols, std::min<ROWCOL>(b + m_nBarCols + 1, GetColCount()), m_nTextColWidth, nullptr, flags);
  }
}

void CAcdGridView::SetTitlesOf(const PageLayout& layout) {
  m_nBlocks = layout.blocks;
  m_strPageTitle = layout.pageTitle;
  m_pTitles = layout.titles;
  if (!m_bSortLoaded) {
    m_bSortLoaded = true;
    m_sort = AcdReportSort::Load(m_strPageTitle, std::vector<CString>(layout.titles, layout.titles + layout.blocks));
  }
  SetColCountEx(11 * (ROWCOL)layout.blocks + 1, kUpdateNow);
  if (layout.headerRows == 1) {
    SetFrozenColsEx(1, 1, kUpdateNow);
  } else {
    SetFrozenRowsEx(1, 1, kUpdateNow);
    SetFrozenColsEx(1, 1, kUpdateNow);
    m_nFirstDataRow = 2;
    if (GetRowCount() < 2) InsertRows(1, 1, nullptr, nullptr, nullptr, 0, kUpdateNow);
  }
  // The titles look the same before the first figures come (while the page says it reads them) as after.
  SetStyleRange(CGXRange(0, 0, layout.headerRows - 1, GetColCount()), &m_styleHeader, gxOverride, gxStoreCell, nullptr,
                kUpdateNow);
  CGXStyle standard;
  standard.SetFont(CGXFont().SetSize(10)).SetWrapText(FALSE).SetAutoSize(TRUE);
  ChangeStandardStyle(standard, gxOverride, kUpdateNow);
  // Widths are stored relative to the standard font's metrics: take the new font's before setting any, or the
  // columns shrink or grow once the grid measures its font again (at the next size change).
  UpdateFontMetrics();
  ROWCOL lastHeader = layout.headerRows - 1;
  SetBlockWidths(kUpdateNow);
  for (int i = 0; i < layout.blocks; ++i) {
    ROWCOL b = BlockColumn(i);
    Cover(0, b, lastHeader, b + m_nBarCols);
    SetText(0, b, MarkedTitle(layout.titles[i], 1 + i));
  }
  Cover(0, 0, lastHeader, 1);
  SetColWidth(0, 1, m_nNameColWidth, nullptr, kUpdateNow);
  // The width a drag gave the names stays.
  if (m_nNameColExtra != 0) SetColWidth(1, 1, m_nNameColWidth + m_nNameColExtra, nullptr, kUpdateNow);
  SetText(0, 0, MarkedTitle(layout.pageTitle, AcdReportSort::kNames));
}

CString CAcdGridView::MarkedTitle(const CString& title, int column) const {
  if (m_sort.GetColumn() != column) return title;
  return title + (m_sort.GetOrder() == AcdReportSort::Ascending ? " \u25B2" : " \u25BC");
}

int CAcdGridView::SortColumnOf(ROWCOL nCol) const {
  if (nCol <= 1) return AcdReportSort::kNames;
  const ROWCOL block = (nCol - 2) / 11;
  return block < (ROWCOL)m_nBlocks ? 1 + (int)block : -1;
}

bool CAcdGridView::FreezeTotalRow(bool bTotalFirst) {
  const ROWCOL headers = m_nFirstDataRow - 1;
  // Only with rows below it to scroll (a grid of frozen rows alone draws a line more under them).
  const ROWCOL want = headers + (bTotalFirst && GetRowCount() > m_nFirstDataRow ? 1 : 0);
  if (GetFrozenRows() == want && GetHeaderRows() == headers) return false;
  SetFrozenRowsEx(want, headers, kUpdateNone);
  return true;
}

void CAcdGridView::ClickHeader(int column) {
  if (column < 0 || column > m_nBlocks) return;
  m_sort.Click(column);
  if (!m_bPrinter) m_sort.Save(m_strPageTitle, std::vector<CString>(m_pTitles, m_pTitles + m_nBlocks));
  BOOL old = LockUpdate(TRUE);
  SetText(0, 0, MarkedTitle(m_strPageTitle, AcdReportSort::kNames));
  for (int i = 0; m_pTitles && i < m_nBlocks; ++i) SetText(0, BlockColumn(i), MarkedTitle(m_pTitles[i], 1 + i));
  const ROWCOL rows = GetRowCount();
  Repaint repaint;
  repaint.all = true;
  if (m_bHaveResult) Fill(m_lastResult);
  LockUpdate(old);
  AfterWrite(rows, repaint);
}

void CAcdGridView::StepSort(int step) {
  if (m_nBlocks <= 0) return;
  const int columns = m_nBlocks + 1, at = m_sort.GetColumn();
  if (step == 0) ClickHeader(at >= 0 ? at : AcdReportSort::kNames);
  else if (step > 0) ClickHeader(at < 0 ? 0 : (at + 1) % columns);
  else ClickHeader(at < 0 ? columns - 1 : (at + columns - 1) % columns);
}

AcdPageReport CAcdGridView::GetReport() const {
  AcdPageReport report;
  report.pageTitle = m_strPageTitle;
  for (int i = 0; i < m_nBlocks; ++i) report.blockTitles.push_back(GetBlockTitle(i));
  report.hasFigures = m_bHaveResult;
  if (m_bHaveResult) {
    report.result = m_lastResult;
    report.order = m_sort.Arrange(m_lastResult);
    report.figuresTime = m_figuresTime;
  }
  return report;
}

void CAcdGridView::TakeAppPrinter() {
  // Each grid keeps a printer of its own and hands it to the application before it prints: the printer that Page
  // Setup or the last print chose (the application's) comes first, so that it holds for every page.
  PRINTDLG pd{};
  CWinApp* app = AfxGetApp();
  if (m_pPD && app && app->GetPrinterDeviceDefaults(&pd)) m_pPD->CopyDeviceHandles(pd.hDevNames, pd.hDevMode);
}

CAcdGridView* CAcdGridView::MakeReportPrinter() {
  // A job under way keeps its grid (a preview open, a print not ended): the next one makes its own.
  CFrameWnd* frame = GetParentFrame();
  if (frame) frame = frame->GetTopLevelFrame();
  auto* printer = dynamic_cast<CAcdGridView*>(GetRuntimeClass()->CreateObject());
  if (!frame || !printer) {
    delete printer;
    return nullptr;
  }
  printer->m_pReportSource = this;
  printer->m_bPrinter = true;
  printer->m_bSortLoaded = true;
  // Hidden, beside the frame's panes (id 0 is none of theirs); the window deletes the object when it goes.
  if (!printer->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 1000, 600), frame, 0, nullptr)) return nullptr;
  printer->OnInitialUpdate();
  printer->TakeAppPrinter();
  m_printers.push_back(printer);
  return printer;
}

void CAcdGridView::PrintReport() {
  if (CAcdGridView* printer = MakeReportPrinter()) {
    printer->OnFilePrint();
    // A job that never began (the dialog cancelled) leaves the grid unused.
    if (!printer->m_print) printer->DestroyWindow();
  }
}

void CAcdGridView::PreviewReport() {
  if (CAcdGridView* printer = MakeReportPrinter()) {
    printer->OnFilePrintPreview();
    if (!printer->m_print) printer->DestroyWindow();
  }
}

void CAcdGridView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_bPrinter) {
    // The answer the page shows now, in its order, written whole before the pages are counted.
    const AcdPageReport report = m_pReportSource ? m_pReportSource->GetReport() : GetReport();
    m_print = std::make_unique<AcdReportPrint>(report.Heading());
    if (m_pReportSource) m_sort = m_pReportSource->m_sort;
    ClearGrid(TRUE);
    // A large page takes a while to write: the window's messages go on between its steps, as between pages.
    if (report.hasFigures && platform::PrintingProgress::LetMessagesThrough()) {
      Fill(report.result);
      while (IsFilling() && platform::PrintingProgress::LetMessagesThrough()) ContinueFill();
    }
    AcdPaperColumns columns;
    columns.firstDataRow = m_nFirstDataRow;
    columns.barCols = m_nBarCols;
    columns.barColWidth = m_nBarColWidth;
    columns.nameColWidth = m_nNameColWidth;
    for (int i = 0; i < m_nBlocks; ++i) columns.blocks.push_back(BlockColumn(i));
    m_print->FitColumns(*this, pDC, pInfo, report, columns);
    m_print->Begin(*this, pDC, pInfo, columns.blocks);
  }
  CGXGridView::OnBeginPrinting(pDC, pInfo);
}

void CAcdGridView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  CGXGridView::OnEndPrinting(pDC, pInfo);
  if (!m_bPrinter) return;
  // The job's loop still holds this grid: it goes once the loop has let it go.
  PostMessage(WM_CLOSE);
}

void CAcdGridView::PrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CGXGridView::PrepareDC(pDC, pInfo);
  if (pInfo && m_print) m_print->ScaleDC(pDC);
}

void CAcdGridView::OnPrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo) {
  if (m_print) m_print->DrawHeading(*this, pDC, pInfo);
  else CGXGridView::OnPrintHeaderAndFooter(pDC, pInfo);
}

void CAcdGridView::OnFilePrintReport() { PrintReport(); }

BOOL CAcdGridView::OnLButtonClickedRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point) {
  if (nRow < m_nFirstDataRow && m_nBlocks > 0) {
    ClickHeader(SortColumnOf(nCol));
    return TRUE;
  }
  return CGXGridView::OnLButtonClickedRowCol(nRow, nCol, nFlags, point);
}

void CAcdGridView::FitColumnsOf(int width, int minTextChars) {
  BOOL old = LockUpdate(TRUE);
  int text = FittedTextWidth(width - m_nNameColExtra);
  // Too narrow for the minimum text width: the columns stay and the width is not remembered.
  if (text >= GetFontWidth() * minTextChars) {
    m_nFittedWidth = width;
    m_nTextColWidth = text;
    SetBlockWidths(kUpdateNow);
  }
  LockUpdate(old);
  RedrawGrid();
}

BOOL CAcdGridView::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) {
  const bool ctrlShift = (::GetKeyState(VK_CONTROL) & 0x8000) && (::GetKeyState(VK_SHIFT) & 0x8000);
  if (nMessage == WM_KEYDOWN && ctrlShift && m_nBlocks > 0 &&
      (nChar == VK_RIGHT || nChar == VK_LEFT || nChar == VK_SPACE)) {
    StepSort(nChar == VK_SPACE ? 0 : nChar == VK_RIGHT ? 1 : -1);
    return TRUE;
  }
  if (nMessage == WM_KEYDOWN) {
    if (nChar == VK_DOWN) DoScroll(GX_MOVE_DOWN, 1);
    else if (nChar == VK_UP) DoScroll(GX_MOVE_UP, 1);
  }
  return CGXGridView::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

LRESULT CAcdGridView::OnAcdRefresh(WPARAM wParam, LPARAM lParam) {
  NoLongOperationFeedback writing;
  const ROWCOL rows = GetRowCount();
  Repaint repaint;
  BOOL old = LockUpdate(TRUE);
  switch (AcdRefreshCode(wParam)) {
    case ACD_REFRESH_CLEAR:
      ClearGrid(TRUE);
      m_bHaveResult = false;
      m_lastResult.rows.clear();
      break;
    case ACD_REFRESH_CHART_FLAG:
      // Shown at the next refresh.
      if (lParam) ChartBarFlag = *reinterpret_cast<const BYTE*>(lParam);
      break;
    case ACD_REFRESH_DATA:
      if (lParam) repaint = Fill(*reinterpret_cast<const AcdGridResult*>(lParam));
      break;
    default:
      break;
  }
  LockUpdate(old);
  AfterWrite(rows, repaint);
  return 0;
}

void CAcdGridView::AfterWrite(ROWCOL rowsBefore, const Repaint& repaint) {
  // The scroll bars follow a new row count first: showing or hiding one resizes the window, which must not happen
  // inside the paint of the changed cells.
  if (GetRowCount() != rowsBefore) UpdateScrollbars(TRUE, TRUE);
  InvalidateRepaint(repaint);
  if (m_fill && !m_bFillTimer) m_bFillTimer = SetTimer(kFillTimer, 0, ::ContinueFill) != 0;
}

void CAcdGridView::ContinueFill() {
  NoLongOperationFeedback writing;
  if (m_fill) {
    BOOL old = LockUpdate(TRUE);
    Repaint repaint = FillSlice();
    LockUpdate(old);
    InvalidateRepaint(repaint);
  }
  if (!m_fill && m_bFillTimer) {
    KillTimer(kFillTimer);
    m_bFillTimer = false;
  }
}

void CAcdGridView::ShownRows::Resize(size_t rows, BYTE newState) {
  state.resize(rows, newState);
  blockCount.resize(rows, 0);
  const size_t chunks = (rows + kChunkRows - 1) / kChunkRows;
  if (codeChunks.size() > chunks) codeChunks.resize(chunks);
  if (slotChunks.size() > chunks) slotChunks.resize(chunks);
  if (textChunks.size() > chunks) textChunks.resize(chunks);
  if (blockChunks.size() > chunks) blockChunks.resize(chunks);
}

namespace {
// Row i's part of its chunk, the chunk made (zeroed) when there is none yet.
template <class T>
T* ChunkRow(std::vector<std::unique_ptr<T[]>>& chunks, size_t i, size_t rowSize, size_t chunkRows) {
  const size_t chunk = i / chunkRows;
  if (chunks.size() <= chunk) chunks.resize(chunk + 1);
  if (!chunks[chunk]) chunks[chunk] = std::make_unique<T[]>(chunkRows * rowSize);
  return chunks[chunk].get() + i % chunkRows * rowSize;
}
}  // namespace

BYTE* CAcdGridView::ShownRows::Codes(size_t i) { return ChunkRow(codeChunks, i, width, kChunkRows); }
BYTE* CAcdGridView::ShownRows::Slots(size_t i) { return ChunkRow(slotChunks, i, width, kChunkRows); }
CString* CAcdGridView::ShownRows::Texts(size_t i) { return ChunkRow(textChunks, i, texts, kChunkRows); }
CGXRange* CAcdGridView::ShownRows::Blocks(size_t i) { return ChunkRow(blockChunks, i, room, kChunkRows); }

const CGXRange* CAcdGridView::ShownRows::FindBlocks(size_t i) const {
  const size_t chunk = i / kChunkRows;
  if (chunk >= blockChunks.size() || !blockChunks[chunk] || !blockCount[i]) return nullptr;
  return blockChunks[chunk].get() + i % kChunkRows * room;
}

const CString& CAcdGridView::ShownRows::Value(size_t i, ROWCOL c) const {
  static const CString none;
  const size_t chunk = i / kChunkRows, at = i % kChunkRows;
  if (c >= width || chunk >= slotChunks.size() || !slotChunks[chunk]) return none;
  const BYTE slot = slotChunks[chunk][at * width + c];
  return slot ? textChunks[chunk][at * texts + slot - 1] : none;
}

void CAcdGridView::ShownRows::Store(size_t i, ShownCell* cells, const CGXRange* blocks, size_t count) {
  BYTE* codes = Codes(i);
  BYTE* slots = Slots(i);
  CString* rowTexts = Texts(i);
  size_t used = 0;
  for (size_t c = 0; c < width; ++c) {
    codes[c] = cells[c].styles;
    // Moved, not copied: the next row's layout empties the scratch cells anyway.
    if (!cells[c].value.IsEmpty() && used < texts) {
      rowTexts[used] = std::move(cells[c].value);
      slots[c] = (BYTE)++used;
    } else {
      slots[c] = 0;
    }
  }
  // Texts a row held before and holds no more go.
  for (size_t k = used; k < texts && !rowTexts[k].IsEmpty(); ++k) rowTexts[k].Empty();
  std::copy(blocks, blocks + count, Blocks(i));
  blockCount[i] = (BYTE)count;
  state[i] = RowKnown;
}

void CAcdGridView::TakeRows(const AcdGridResult& result, Layout& out, const std::vector<size_t>& order) const {
  const size_t rows = result.rows.size(), blocks = (size_t)std::max(m_nBlocks, 0);
  out.blocks = blocks;
  out.kinds.resize(rows);
  out.cellCounts.resize(rows);
  out.ends.resize(rows * out.Stride());
  out.bars.resize(rows * blocks);
  out.changed.resize(rows * blocks);
  // Figures and names are short: a guess that most pages' texts fit in saves the buffer's regrowths.
  out.chars.reserve(out.ends.size() * 8);
  uint32_t* end = out.ends.data();
  auto add = [&](const CString& text) {
    out.chars.append(text.str());
    *end++ = (uint32_t)out.chars.size();
  };
  // A run of rows with the same first name shares one column-0 cell.
  ROWCOL runStart = 0, runLength = 0;
  const CString* lastFirst = nullptr;
  auto closeRun = [&] {
    if (!runLength) return;
    out.spans.emplace_back(runStart, 0, runStart + runLength, 0);
    runLength = 0;
  };
  static const CString none, total("ACD");
  for (size_t i = 0; i < rows; ++i) {
    const AcdGridRow& row = result.rows[order[i]];
    const ROWCOL r = m_nFirstDataRow + (ROWCOL)i;
    int kind = KindChild;
    if (!row.first.IsEmpty()) {
      if (lastFirst && row.first == *lastFirst) {
        if (!runLength) runStart = r - 1;
        ++runLength;
      } else {
        // Another first name ends the run before it, even with no top-level row between them.
        closeRun();
      }
      lastFirst = &row.first;
      add(row.first);
      add(row.second);
    } else {
      kind = row.second.IsEmpty() ? KindTotal : KindTop;
      add(kind == KindTotal ? total : row.second);
      add(none);
      closeRun();
    }
    out.kinds[i] = (BYTE)kind;
    const size_t cells = std::min(row.cells.size(), blocks);
    out.cellCounts[i] = (BYTE)cells;
    for (size_t k = 0; k < cells; ++k) {
      const AcdGridCell& cell = row.cells[k];
      const size_t at = i * blocks + k;
      add(cell.text);
      out.changed[at] = cell.changed ? 1 : 0;
      if (kind != KindTotal) {
        const float maximum = k < 8 ? result.maxima[kind][k] : 0;
        out.bars[at] = (BYTE)BarLength(cell.record.value, maximum, ChartBarFlag);
      }
    }
    for (size_t k = cells; k < blocks; ++k) add(none);
  }
  closeRun();
}

void CAcdGridView::LayOutRow(const Layout& layout, size_t i, ROWCOL nCols, ShownCell* cells, CGXRange* blocks,
                             size_t& count) const {
  const ROWCOL r = m_nFirstDataRow + (ROWCOL)i;
  const int kind = layout.kinds[i];
  count = 0;
  // Covering a single cell covers nothing.
  auto cover = [&](ROWCOL c1, ROWCOL c2) {
    if (c2 > c1) blocks[count++].SetCells(r, c1, r, c2);
  };
  // A row's values are cleared up to the column before the last; the last keeps its value unless written.
  for (ROWCOL c = 0; c <= nCols; ++c) {
    cells[c].value.Empty();
    cells[c].written = c < nCols;
    cells[c].styles = (BYTE)(kind + 1);
  }
  auto write = [&](ROWCOL c, std::string_view text) {
    cells[c].value = CString(text);
    cells[c].written = true;
  };
  write(0, layout.Text(i, 0));
  if (kind == KindChild) {
    if (nCols >= 1) write(1, layout.Text(i, 1));
  } else {
    cover(0, 1);
  }
  const size_t cellCount = layout.cellCounts[i];
  for (size_t k = 0; k < cellCount; ++k) {
    const size_t at = i * layout.blocks + k;
    const ROWCOL b = BlockColumn((int)k), e = std::min<ROWCOL>(b + 10, nCols);
    ROWCOL t = b;
    BYTE text = StyleValueText | StyleChildKind;
    if (kind != KindTotal) {
      const int n = layout.bars[at];
      const BYTE child = kind == KindChild ? StyleChildKind : 0;
      if (n >= 1) {
        cover(b, b + n - 1);
        for (ROWCOL c = b; c <= b + n - 1 && c <= nCols; ++c) cells[c].styles |= StyleBar | child;
      }
      t = b + n;
      text = StyleValueText | child;
    }
    cover(t, e);
    for (ROWCOL c = t; c <= e; ++c) cells[c].styles |= text;
    if (t <= nCols) {
      write(t, layout.Text(i, 2 + k));
      if (layout.changed[at])
        for (ROWCOL c = t; c <= e; ++c) cells[c].styles |= StyleChanged;
    }
  }
  // Blocks the row has no cell for are one empty cell each.
  for (size_t k = cellCount; k < layout.blocks; ++k) cover(BlockColumn((int)k), BlockColumn((int)k) + 10);
  // The name columns take the header style.
  for (ROWCOL c = 0; c <= std::min<ROWCOL>(1, nCols); ++c) cells[c].styles |= StyleHeader;
  std::sort(blocks, blocks + count, RangeLess);
}

void CAcdGridView::InvalidateRepaint(const Repaint& repaint) {
  if (repaint.all) {
    Invalidate(TRUE);
    m_repaintRects.clear();
    return;
  }
  CRect client;
  GetClientRect(&client);
  // A frozen totals row is drawn right only from the top of the window down (a paint that starts in it draws its
  // bottom line one pixel high): what reaches into it is repainted from the top.
  LONG frozenBottom = client.top;
  if (GetFrozenRows() >= m_nFirstDataRow) frozenBottom = CalcRectFromRowCol(GetFrozenRows(), 0).bottom;
  auto invalidate = [&](const RECT& area) {
    CRect rect(area);
    if (rect.top < frozenBottom) rect.top = client.top, rect.bottom = std::max(rect.bottom, frozenBottom + 1);
    InvalidateRect(&rect, TRUE);
    m_repaintRects.push_back(rect);
  };
  if (repaint.rowsFrom) {
    // Rows that come are repainted as one band across the window: the grid's lines right of the last column and
    // below the last row move with them.
    const CRect rows = CalcRectFromRange(repaint.rowsFrom, 0, GetRowCount(), GetColCount());
    if (!rows.IsRectEmpty())
      invalidate(CRect(client.left, rows.top, client.right, std::min(rows.bottom + 1, client.bottom)));
  }
  for (const CGXRange& run : repaint.cells) {
    // Cells of the rows that came are in their band.
    if (repaint.rowsFrom && run.top >= repaint.rowsFrom) continue;
    // A cell in a covered block repaints the whole block.
    CGXRange shown = run, block;
    for (ROWCOL r = run.top; r <= run.bottom; ++r)
      for (ROWCOL c = run.left; c <= run.right; ++c)
        if (GetCoveredCellsRowCol(r, c, block))
          shown.SetCells(std::min(shown.top, block.top), std::min(shown.left, block.left),
                         std::max(shown.bottom, block.bottom), std::max(shown.right, block.right));
    RECT rect = CalcRectFromRange(shown.top, shown.left, shown.bottom, shown.right);
    if (!::IsRectEmpty(&rect)) invalidate(rect);
  }
  if (repaint.rowsGone) {
    RECT last = CalcRectFromRange(GetRowCount(), 0, GetRowCount(), GetColCount());
    if (!::IsRectEmpty(&last)) client.top = last.bottom;
    invalidate(client);
  }
}

void CAcdGridView::OnPaint() {
  // The changed blocks of a poll lie all over the window: drawn one by one they cost a fraction of the box around
  // them. Only when nothing else waits to be repainted.
  m_bDrawRects = false;
  if (!m_repaintRects.empty()) {
    CRgn update, blocks, rest;
    update.CreateRectRgn(0, 0, 0, 0);
    blocks.CreateRectRgn(0, 0, 0, 0);
    rest.CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(&update, FALSE);
    for (const CRect& rect : m_repaintRects) {
      CRgn block;
      block.CreateRectRgnIndirect(&rect);
      blocks.CombineRgn(&blocks, &block, RGN_OR);
    }
    m_bDrawRects = rest.CombineRgn(&update, &blocks, RGN_DIFF) == NULLREGION;
  }
  if (m_bDrawRects) {
    // Blocks of one column span in consecutive rows are drawn as one.
    std::sort(m_repaintRects.begin(), m_repaintRects.end(), [](const CRect& a, const CRect& b) {
      return std::tuple(a.left, a.right, a.top) < std::tuple(b.left, b.right, b.top);
    });
    std::vector<CRect> merged;
    for (const CRect& rect : m_repaintRects) {
      CRect* last = merged.empty() ? nullptr : &merged.back();
      if (last && last->left == rect.left && last->right == rect.right && rect.top <= last->bottom)
        last->bottom = std::max(last->bottom, rect.bottom);
      else
        merged.push_back(rect);
    }
    m_repaintRects.swap(merged);
  }
  CGXGridView::OnPaint();
  m_bDrawRects = false;
  m_repaintRects.clear();
}

void CAcdGridView::OnDraw(CDC* pDC) {
  if (!m_bDrawRects) {
    CGXGridView::OnDraw(pDC);
  } else {
    for (const CRect& rect : m_repaintRects) {
      const int saved = pDC->SaveDC();
      pDC->IntersectClipRect(&rect);
      CGXGridView::OnDraw(pDC);
      pDC->RestoreDC(saved);
    }
  }
  if (!m_strReading.IsEmpty() && GetRowCount() < m_nFirstDataRow) {
    // On the empty area under the titles, where the rows come.
    CRect line = ReadingRect();
    const int saved = pDC->SaveDC();
    pDC->SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    pDC->DrawText(m_strReading, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->RestoreDC(saved);
  }
  AcdDrawFocusCue(this, pDC);
}

CRect CAcdGridView::ReadingRect() {
  CRect client;
  GetClientRect(&client);
  const int top = m_nFirstDataRow >= 1 && GetRowCount() >= m_nFirstDataRow - 1
                      ? CalcRectFromRowCol(m_nFirstDataRow - 1, 0).bottom
                      : 0;
  const int margin = platform::ScaleToScreen(6);
  return CRect(client.left + margin, top, client.right - margin, top + platform::ScaleToScreen(28));
}

void CAcdGridView::SetReadingLine(const CString& line) {
  if (line == m_strReading) return;
  m_strReading = line;
  if (!m_hWnd) return;
  CRect band = ReadingRect();
  InvalidateRect(&band, TRUE);
}

BOOL CAcdGridView::CanResizeCol(ROWCOL nCol) { return nCol == 1 && CGXGridView::CanResizeCol(nCol); }

int CAcdGridView::HitTest(CPoint point, ROWCOL* pRow, ROWCOL* pCol, RECT* pRect) {
  ROWCOL col = 0;
  const int code = CGXGridView::HitTest(point, pRow, &col, pRect);
  CGXGridParam* param = GetParam();
  if ((code == 1 || code == 7) && param && !CanResizeCol(col)) {
    const WORD flags = param->m_wAllowColResize;
    param->m_wAllowColResize = 0;
    const int cell = CGXGridView::HitTest(point, pRow, pCol, pRect);
    param->m_wAllowColResize = flags;
    return cell;
  }
  if (pCol) *pCol = col;
  return code;
}

BOOL CAcdGridView::OnStartTrackColWidth(ROWCOL nCol) {
  return nCol == 1 && CGXGridView::OnStartTrackColWidth(nCol);
}

void CAcdGridView::OnEndUserResize(ROWCOL nRow, ROWCOL nCol, int nKind, SIZE* pSize) {
  CGXGridView::OnEndUserResize(nRow, nCol, nKind, pSize);
  // Never narrower than a few characters.
  const int least = GetFontWidth() * 3;
  if (GetColWidth(1) < least) SetColWidth(1, 1, least, nullptr, kUpdateNow);
  m_nNameColExtra = GetColWidth(1) - m_nNameColWidth;
  CRect client;
  GetClientRect(&client);
  FitColumns(client.Width());
}

INT_PTR CAcdGridView::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  // The grid's own tips leave out covered cells: a top-level row's name, over both name columns, has its tip here.
  auto* self = const_cast<CAcdGridView*>(this);
  ROWCOL row = 0, col = 0;
  const int hit = self->HitTest(point, &row, &col);
  if ((hit != 3 && hit != 4) || col > 1 || row < m_nFirstDataRow || row > self->GetRowCount()) return -1;
  CGXRange covered;
  if (!self->GetCoveredCellsRowCol(row, 0, covered) || covered.left != 0 || covered.right != 1) return -1;
  CGXControl* control = self->GetControl(row, 0);
  if (!control) return -1;
  CGXStyle* style = self->CreateStyle();
  self->ComposeStyleRowCol(row, 0, style);
  const CString text = GxGetControlCellText(control, row, 0, *style);
  const RECT cell = self->CalcRectFromRange(row, 0, row, 1);
  RECT interior{};
  control->GetInteriorRect(interior, row, 0, &cell, style);
  LOGFONT lf{};
  GxCellTipGetFont(control, *style, lf);
  const SIZE extent = GxCellTipMeasureText(text, lf, *style, 0);
  self->RecycleStyle(style);
  if (text.IsEmpty() || extent.cx <= interior.right - interior.left) return -1;
  if (pTI) {
    pTI->hwnd = m_hWnd;
    pTI->uId = (UINT_PTR)row;
    pTI->rect = cell;
    pTI->lpszText = ::strdup(text);
  }
  return (INT_PTR)row;
}

LRESULT CAcdGridView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
    MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
    if (const MSG* cur = GetCurrentMessage()) msg = *cur;
    FilterToolTipMessage(&msg);
  }
  LRESULT result = CGXGridView::WindowProc(message, wParam, lParam);
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) AcdInvalidateFocusCue(this);
  return result;
}

CAcdGridView::Repaint CAcdGridView::Fill(const AcdGridResult& result) {
  Repaint repaint;
  // A fill under way gives way; the rows it wrote are shown, and are where this one starts from.
  m_fill.reset();
  ROWCOL nCols = GetColCount();
  if (!m_bShownValid || m_nShownCols != nCols || m_shown.room != ShownRows(nCols, m_nBlocks).room) {
    // Nothing is known of what the grid shows: every block is uncovered, the titles are set again (the header rows
    // take the header style), every row there is one whose cells are not known, and the whole window repaints.
    ClearGrid(FALSE);
    nCols = GetColCount();
    if (m_nFirstDataRow >= 1)
      SetStyleRange(CGXRange(0, 0, m_nFirstDataRow - 1, nCols), &m_styleHeader, gxOverride, gxStoreCell, nullptr,
                    kUpdateNone);
    m_shown = ShownRows(nCols, m_nBlocks);
    const ROWCOL rows = GetRowCount();
    m_shown.Resize(rows >= m_nFirstDataRow ? rows - m_nFirstDataRow + 1 : 0, ShownRows::RowUnknown);
    m_bShownValid = true;
    m_nShownCols = nCols;
    repaint.all = true;
  }
  if (&result != &m_lastResult) {
    m_lastResult = result;
    m_figuresTime = COleDateTime::GetCurrentTime();
  }
  m_bHaveResult = true;
  auto fill = std::make_unique<PendingFill>();
  TakeRows(result, fill->next, m_sort.Arrange(result));
  const Layout& next = fill->next;

  // Blocks over several rows that go are uncovered first, so that no new block overlaps an old one; those that
  // come are covered once every row is written. A row's own blocks go and come as the row is written. What changed
  // is invalidated by the caller once the update lock is off: a long write lets paint messages through, which must
  // not find the area valid before its cells are written.
  std::vector<CGXRange>& dirty = repaint.cells;
  std::vector<CGXRange> gone, kept;
  std::set_difference(m_shown.spans.begin(), m_shown.spans.end(), next.spans.begin(), next.spans.end(),
                      std::back_inserter(gone), RangeLess);
  std::set_intersection(m_shown.spans.begin(), m_shown.spans.end(), next.spans.begin(), next.spans.end(),
                        std::back_inserter(kept), RangeLess);
  for (const CGXRange& g : gone)
    if (g.bottom < m_nFirstDataRow + next.Rows()) dirty.push_back(g);
  m_work.writes += gone.size();
  m_shown.spans = std::move(kept);

  // Rows come and go at the end; those that go leave the background.
  const ROWCOL have = GetRowCount(), want = m_nFirstDataRow - 1 + (ROWCOL)next.Rows();
  if (have > want) {
    repaint.rowsGone = true;
    const ROWCOL top = GetTopRow();
    RemoveRows(want + 1, have, kUpdateNone);
    // When its top row goes with them, the grid moves the top row up without a paint: no row is where its pixels are.
    if (GetTopRow() != top) repaint.all = true;
  } else if (have < want) {
    repaint.rowsFrom = have + 1;
    InsertRows(have + 1, want - have, nullptr, nullptr, nullptr, 0, kUpdateNone);
  }
  // Rows inserted hold nothing yet.
  m_shown.Resize(next.Rows(), ShownRows::RowInserted);
  // Rows move between the frozen and the scrolling part: all of them are drawn again.
  if (FreezeTotalRow(next.Rows() > 0 && next.kinds[0] == KindTotal)) repaint.all = true;

  m_fill = std::move(fill);
  Repaint slice = FillSlice();
  dirty.insert(dirty.end(), slice.cells.begin(), slice.cells.end());
  return repaint;
}

CAcdGridView::Repaint CAcdGridView::FillSlice() {
  Repaint repaint;
  if (!m_fill) return repaint;
  Layout& next = m_fill->next;
  const auto end = std::chrono::steady_clock::now() + kSliceTime;
  for (size_t cells = 0, rows = 0; m_fill->row < next.Rows() && cells < m_nSliceCells; ++rows) {
    // A row of a wide page costs tens of microseconds: the clock is read before each once a few are written, so
    // that a short page is still written in one message however slow the machine.
    if (rows >= 7 && std::chrono::steady_clock::now() >= end) break;
    cells += WriteRow(m_fill->row++, repaint.cells);
  }
  // The grid composes a cell's style from the rows shown: what it composed before this slice is stale.
  FreeObjectCache();
  if (m_fill->row < next.Rows()) return repaint;
  // Every row is written: the blocks over several rows come.
  std::vector<CGXRange> added;
  std::set_difference(next.spans.begin(), next.spans.end(), m_shown.spans.begin(), m_shown.spans.end(),
                      std::back_inserter(added), RangeLess);
  repaint.cells.insert(repaint.cells.end(), added.begin(), added.end());
  m_work.writes += added.size();
  m_shown.spans = std::move(next.spans);
  m_fill.reset();
  return repaint;
}

size_t CAcdGridView::WriteRow(size_t i, std::vector<CGXRange>& dirty) {
  const ROWCOL nCols = m_nShownCols;
  const ROWCOL r = m_nFirstDataRow + (ROWCOL)i;
  PendingFill& fill = *m_fill;
  fill.cells.resize(nCols + 1);
  fill.blocks.resize(m_shown.room);
  ShownCell* cells = fill.cells.data();
  const CGXRange* blocks = fill.blocks.data();
  size_t count = 0;
  LayOutRow(fill.next, i, nCols, fill.cells.data(), fill.blocks.data(), count);
  // Only a known row has cells of its own; the others show none.
  const bool known = m_shown.state[i] == ShownRows::RowKnown;
  const BYTE* oldCodes = known ? m_shown.Codes(i) : nullptr;
  const CGXRange* oldBlocks = known ? m_shown.Blocks(i) : blocks;
  const size_t oldCount = known ? m_shown.blockCount[i] : 0;
  std::vector<CGXRange>& gone = m_fill->gone;
  std::vector<CGXRange>& added = m_fill->added;
  gone.clear();
  added.clear();
  std::set_difference(oldBlocks, oldBlocks + oldCount, blocks, blocks + count, std::back_inserter(gone), RangeLess);
  std::set_difference(blocks, blocks + count, oldBlocks, oldBlocks + oldCount, std::back_inserter(added), RangeLess);
  dirty.insert(dirty.end(), gone.begin(), gone.end());
  m_work.writes += gone.size();

  static const CString none;
  auto oldValue = [&](ROWCOL c) -> const CString& { return known ? m_shown.Value(i, c) : none; };
  auto oldStyles = [&](ROWCOL c) -> BYTE { return known ? oldCodes[c] : 0; };
  // What differs is counted as the grid writes it would take: a style range per run of cells that take the same new
  // styles, a value range per run of adjacent cells whose values change.
  bool inRun = false, inValues = false;
  ROWCOL runFrom = 0;
  for (ROWCOL c = 0; c <= nCols + 1; ++c) {
    bool changed = false, newValue = false;
    if (c <= nCols) {
      ShownCell& cell = cells[c];
      const CString& prior = oldValue(c);
      if (cell.written && prior != cell.value) {
        changed = newValue = true;
      } else if (!cell.written) {
        // The last column keeps its value unless a value text starts there.
        cell.value = prior;
        cell.written = true;
      }
      const bool restyle = oldStyles(c) != cell.styles;
      if (restyle && (c == 0 || oldStyles(c - 1) == cells[c - 1].styles || cells[c - 1].styles != cell.styles))
        ++m_work.writes;
      changed |= restyle;
    }
    if (newValue && !inValues) ++m_work.writes;
    inValues = newValue;
    if (changed && !inRun) runFrom = c, inRun = true;
    if (!changed && inRun) {
      dirty.emplace_back(r, runFrom, r, c - 1);
      inRun = false;
    }
  }
  dirty.insert(dirty.end(), added.begin(), added.end());
  m_work.writes += added.size();
  m_shown.Store(i, cells, blocks, count);
  const size_t walked = nCols + 1 + gone.size() + added.size();
  ++m_work.rows;
  m_work.cells += walked;
  return walked;
}

const CGXStyle& CAcdGridView::ComposedStyle(BYTE styles) {
  std::unique_ptr<CGXStyle>& composed = m_composed[styles & 0x7F];
  if (!composed) {
    // One style for the cells of a code: what the styles leave laid over a cell one after another.
    composed = std::make_unique<CGXStyle>();
    const int kind = (styles & StyleChildKind) ? 1 : 0;
    if (styles & StyleRowMask) composed->MergeStyle(m_styleRow[(styles & StyleRowMask) - 1], gxOverride);
    if (styles & StyleBar) composed->MergeStyle(m_styleBar[kind], gxOverride);
    if (styles & StyleValueText) composed->MergeStyle(m_styleValueText[kind], gxOverride);
    if (styles & StyleChanged) composed->MergeStyle(m_styleChanged, gxOverride);
    if (styles & StyleHeader) {
      composed->MergeStyle(m_styleHeader, gxOverride);
      // A name keeps to its one line: cut, it ends in "..." and shows whole in a tip under the mouse.
      composed->SetWrapText(FALSE);
    }
  }
  return *composed;
}

BOOL CAcdGridView::GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mt, int nType) {
  if (nType != gxStoreCell || nRow < m_nFirstDataRow || !m_bShownValid)
    return CGXGridView::GetStyleRowCol(nRow, nCol, style, mt, nType);
  const size_t i = nRow - m_nFirstDataRow;
  if (i >= m_shown.Rows() || nCol >= m_shown.width || m_shown.state[i] != ShownRows::RowKnown) return FALSE;
  const BYTE code = m_shown.Codes(i)[nCol];
  if (!code) return FALSE;
  const CGXStyle& composed = ComposedStyle(code);
  if (mt == gxCopy) style.CopyFrom(composed);
  else style.MergeStyle(composed, mt);
  // A name cell always holds its value (empty or not): the grid numbers a row header that holds none.
  const CString& value = m_shown.Value(i, nCol);
  if ((!value.IsEmpty() || nCol == 0) && (mt != gxApplyNew || !style.GetIncludeValue())) style.SetValue(value);
  return TRUE;
}

BOOL CAcdGridView::GetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range) {
  if (nRow < m_nFirstDataRow || !m_bShownValid) return CGXGridView::GetCoveredCellsRowCol(nRow, nCol, range);
  if (nCol == 0 && !m_shown.spans.empty()) {
    // The spans lie one under another: the first that ends at or below the row.
    auto span = std::lower_bound(m_shown.spans.begin(), m_shown.spans.end(), nRow,
                                 [](const CGXRange& s, ROWCOL row) { return s.bottom < row; });
    if (span != m_shown.spans.end() && span->top <= nRow) {
      range = *span;
      return TRUE;
    }
  }
  const size_t i = nRow - m_nFirstDataRow;
  if (i >= m_shown.Rows() || m_shown.state[i] != ShownRows::RowKnown) return FALSE;
  const CGXRange* blocks = m_shown.FindBlocks(i);
  const size_t count = blocks ? m_shown.blockCount[i] : 0;
  // Sorted by their left column, side by side.
  const CGXRange* block = std::lower_bound(blocks, blocks + count, nCol,
                                           [](const CGXRange& b, ROWCOL col) { return b.right < col; });
  if (block == blocks + count || block->left > nCol) return FALSE;
  range = *block;
  return TRUE;
}

void CAcdGridView::ExpandRangeToCoveredCells(CGXRange& range) {
  CGXGridView::ExpandRangeToCoveredCells(range);
  if (!m_bShownValid || !range.IsValid() || !range.IsCells() || range.bottom < m_nFirstDataRow) return;
  // A row's blocks lie within the row, a span within column 0: the rows grow only by spans, the columns only by
  // blocks. So the columns first, then the rows, then the columns of the rows the spans brought.
  auto takeIn = [&range](const CGXRange& b) {
    range.SetCells(std::min(range.top, b.top), std::min(range.left, b.left), std::max(range.bottom, b.bottom),
                   std::max(range.right, b.right));
  };
  auto blocksOf = [&](ROWCOL from, ROWCOL to) {
    for (ROWCOL r = std::max(from, m_nFirstDataRow); r <= to; ++r) {
      const size_t i = r - m_nFirstDataRow;
      if (i >= m_shown.Rows()) break;
      const CGXRange* blocks = m_shown.state[i] == ShownRows::RowKnown ? m_shown.FindBlocks(i) : nullptr;
      for (size_t k = 0; blocks && k < m_shown.blockCount[i]; ++k)
        if (blocks[k].left <= range.right && blocks[k].right >= range.left) takeIn(blocks[k]);
    }
  };
  const ROWCOL top = range.top, bottom = range.bottom;
  blocksOf(top, bottom);
  if (range.left == 0) {
    auto span = std::lower_bound(m_shown.spans.begin(), m_shown.spans.end(), range.top,
                                 [](const CGXRange& s, ROWCOL row) { return s.bottom < row; });
    for (; span != m_shown.spans.end() && span->top <= range.bottom; ++span) takeIn(*span);
  }
  if (range.top < top) blocksOf(range.top, top - 1);
  if (range.bottom > bottom) blocksOf(bottom + 1, range.bottom);
}

// ---- the three pages ------------------------------------------------------------------------------------------------

CAcdStatusGridView::CAcdStatusGridView() {
  m_nTextColWidth = platform::ScaleToScreen(80);
  InstallMouseWheelPlugin();
}
void CAcdStatusGridView::SetTitles() { SetTitlesOf({"Current status", 6, AcdStatusColumnTitles, 1, 12}); }
void CAcdStatusGridView::FitColumns(int width) { FitColumnsOf(width, 12); }

CAcdStatsGridView::CAcdStatsGridView() {
  m_nTextColWidth = platform::ScaleToScreen(130);
  InstallMouseWheelPlugin();
}
void CAcdStatsGridView::SetTitles() { SetTitlesOf({"Status statistics", 5, AcdStatsColumnTitles, 2, 16}); }
void CAcdStatsGridView::FitColumns(int width) { FitColumnsOf(width, 16); }

CAcdCallStatsGridView::CAcdCallStatsGridView() {
  m_nTextColWidth = platform::ScaleToScreen(80);
  InstallMouseWheelPlugin();
}
void CAcdCallStatsGridView::SetTitles() { SetTitlesOf({"Call statistics", 8, AcdCallStatsColumnTitles, 2, 11}); }
void CAcdCallStatsGridView::FitColumns(int width) { FitColumnsOf(width, 11); }
