#include "acdclient/ui/views/acd_grid_views.h"

#include <algorithm>
#include <vector>

#include "acdclient/engine/acd_handshake.h"
#include "acdclient/engine/acd_messages.h"
#include "acdclient/ui/views/acd_view.h"
#include "grid/model/param.h"
#include "grid/model/range_list.h"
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
  ON_MESSAGE(WM_ACD_REFRESH, &CAcdGridView::OnAcdRefresh)
END_MESSAGE_MAP()

namespace {

// Every change the titles make repaints at once.
const UINT kTitleFlags = 2;

CGXStyle& Solid(CGXStyle& style, COLORREF color) { return style.SetInteriorColor(color); }

}  // namespace

CAcdGridView::CAcdGridView() {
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

CAcdGridView::~CAcdGridView() = default;

void CAcdGridView::FitColumns(int) {}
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
  SetValueRange(CGXRange(nRow, nCol), text, gxOverride, 0, kTitleFlags);
}

void CAcdGridView::Cover(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol) {
  SetCoveredCellsRowCol(nRow, nCol, nToRow, nToCol, kTitleFlags);
}

void CAcdGridView::OnInitialUpdate() {
  if (m_bInitDone) return;
  CGXGridParam* param = GxLoadLayoutResource("GRID_LAYOUT");
  // Without the layout resource the grid starts from a fresh parameter object with the same switches.
  if (!param) param = new CGXGridParam;
  param->EnableUndo(FALSE);
  param->SetColResizeFlags(0);
  param->SetSelectionFlags(0);
  AttachParam(param, TRUE);
  CGXGridView::OnInitialUpdate();
  SetDoubleBufferedDrawing(TRUE);
  ClearGrid(TRUE);
}

void CAcdGridView::OnSize(UINT nType, int cx, int cy) {
  if (m_bInitDone && m_nBlocks > 0 && cx != m_nFittedWidth) FitColumns(cx);
  CGXGridView::OnSize(nType, cx, cy);
}

void CAcdGridView::ClearGrid(BOOL bRemoveRows) {
  if (GetRowCount() < m_nFirstDataRow) return;
  // Covering a block's top-left cell alone removes the block; the list changes meanwhile, so it is copied first.
  std::vector<CGXRange> covered;
  CGXRangeList* list = GetParam()->GetCoveredCellsList();
  for (POSITION pos = list->GetHeadPosition(); pos;) covered.push_back(*list->GetNext(pos));
  for (const CGXRange& range : covered) SetCoveredCellsRowCol(range.top, range.left, range.top, range.left);
  if (bRemoveRows && GetRowCount() >= 1) RemoveRows(1, GetRowCount());
  SetTitles();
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

void CAcdGridView::SetTitlesOf(const Layout& layout) {
  m_nBlocks = layout.blocks;
  SetColCountEx(11 * (ROWCOL)layout.blocks + 1, kTitleFlags);
  if (layout.headerRows == 1) {
    SetFrozenColsEx(1, 1, kTitleFlags);
  } else {
    SetFrozenRowsEx(1, 1, kTitleFlags);
    SetFrozenColsEx(1, 1, kTitleFlags);
    m_nFirstDataRow = 2;
    if (GetRowCount() < 2) InsertRows(1, 1, nullptr, nullptr, nullptr, 0, kTitleFlags);
  }
  CGXStyle standard;
  standard.SetFont(CGXFont().SetSize(10)).SetWrapText(FALSE).SetAutoSize(TRUE);
  ChangeStandardStyle(standard, gxOverride, kTitleFlags);
  // Widths are stored relative to the standard font's metrics: take the new font's before setting any, or the
  // columns shrink or grow once the grid measures its font again (at the next size change).
  UpdateFontMetrics();
  ROWCOL lastHeader = layout.headerRows - 1;
  SetBlockWidths(kTitleFlags);
  for (int i = 0; i < layout.blocks; ++i) {
    ROWCOL b = BlockColumn(i);
    Cover(0, b, lastHeader, b + m_nBarCols);
    SetText(0, b, layout.titles[i]);
  }
  Cover(0, 0, lastHeader, 1);
  SetColWidth(0, 1, m_nNameColWidth, nullptr, kTitleFlags);
  SetText(0, 0, layout.pageTitle);
}

void CAcdGridView::FitColumnsOf(int width, int minTextChars) {
  BOOL old = LockUpdate(TRUE);
  int text = FittedTextWidth(width);
  // Too narrow for the minimum text width: the columns stay and the width is not remembered.
  if (text >= GetFontWidth() * minTextChars) {
    m_nFittedWidth = width;
    m_nTextColWidth = text;
    SetBlockWidths(kTitleFlags);
  }
  LockUpdate(old);
  RedrawGrid();
}

BOOL CAcdGridView::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) {
  if (nMessage == WM_KEYDOWN) {
    if (nChar == VK_DOWN) DoScroll(3, 1);
    else if (nChar == VK_UP) DoScroll(1, 1);
  }
  return CGXGridView::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

LRESULT CAcdGridView::OnAcdRefresh(WPARAM wParam, LPARAM lParam) {
  BOOL old = LockUpdate(TRUE);
  switch (AcdRefreshCode(wParam)) {
    case ACD_REFRESH_CLEAR:
      ClearGrid(TRUE);
      break;
    case ACD_REFRESH_CHART_FLAG:
      // Shown at the next refresh.
      if (lParam) ChartBarFlag = *reinterpret_cast<const BYTE*>(lParam);
      break;
    case ACD_REFRESH_DATA:
      if (lParam) Fill(*reinterpret_cast<const AcdGridResult*>(lParam));
      break;
    default:
      break;
  }
  LockUpdate(old);
  return 0;
}

void CAcdGridView::Fill(const AcdGridResult& result) {
  ClearGrid(FALSE);
  const ROWCOL nCols = GetColCount();
  ROWCOL r = m_nFirstDataRow;
  // A run of rows with the same first name shares one column-0 cell.
  ROWCOL runStart = 0, runLength = 0;
  CString lastFirst;
  auto closeRun = [&] {
    if (!runLength) return;
    Cover(runStart, 0, runStart + runLength, 0);
    SetText(runStart, 0, lastFirst);
    runLength = 0;
  };
  for (const AcdGridRow& row : result.rows) {
    int kind = KindChild;
    if (GetRowCount() < r) InsertRows(r, 1, nullptr, nullptr, nullptr, 0, kTitleFlags);
    else if (nCols >= 1) SetValueRange(CGXRange(r, 0, r, nCols - 1), "", gxOverride, 0, kTitleFlags);
    if (!row.first.IsEmpty()) {
      if (row.first == lastFirst) {
        if (!runLength) runStart = r - 1;
        ++runLength;
      }
      lastFirst = row.first;
      SetText(r, 0, row.first);
      SetText(r, 1, row.second);
    } else {
      Cover(r, 0, r, 1);
      if (!row.second.IsEmpty()) {
        kind = KindTop;
        SetText(r, 0, row.second);
      } else {
        kind = KindTotal;
        SetText(r, 0, "ACD");
      }
      closeRun();
    }
    SetStyleRange(CGXRange(r, 0, r, nCols), &m_styleRow[kind], gxOverride, 0, nullptr, kTitleFlags);
    for (size_t i = 0; i < row.cells.size() && (int)i < m_nBlocks; ++i) {
      const AcdGridCell& cell = row.cells[i];
      ROWCOL b = BlockColumn((int)i), e = b + 10, t = b;
      if (kind == KindTotal) {
        Cover(r, b, r, e);
        SetStyleRange(CGXRange(r, b, r, e), &m_styleValueText[1], gxOverride, 0, nullptr, kTitleFlags);
      } else {
        float maximum = i < 8 ? result.maxima[kind][i] : 0;
        int n = BarLength(cell.record.value, maximum, ChartBarFlag);
        if (n >= 1) {
          Cover(r, b, r, b + n - 1);
          SetStyleRange(CGXRange(r, b, r, b + n - 1), &m_styleBar[kind], gxOverride, 0, nullptr, kTitleFlags);
        }
        t = b + n;
        Cover(r, t, r, e);
        SetStyleRange(CGXRange(r, t, r, e), &m_styleValueText[kind], gxOverride, 0, nullptr, kTitleFlags);
      }
      if (t <= nCols) {
        SetText(r, t, cell.text);
        if (cell.changed)
          SetStyleRange(CGXRange(r, t, r, e), &m_styleChanged, gxOverride, 0, nullptr, kTitleFlags);
      }
    }
    // Blocks the row has no cell for are one empty cell each.
    for (int i = (int)row.cells.size(); i < m_nBlocks; ++i) Cover(r, BlockColumn(i), r, BlockColumn(i) + 10);
    ++r;
  }
  closeRun();
  if (m_nFirstDataRow >= 1)
    SetStyleRange(CGXRange(0, 0, m_nFirstDataRow - 1, nCols), &m_styleHeader, gxOverride, 0, nullptr, kTitleFlags);
  if (GetRowCount() >= m_nFirstDataRow)
    SetStyleRange(CGXRange(m_nFirstDataRow, 0, GetRowCount(), 1), &m_styleHeader, gxOverride, 0, nullptr,
                  kTitleFlags);
  if (GetRowCount() >= r) RemoveRows(r, GetRowCount());
  Invalidate(TRUE);
}

// ---- the three pages ------------------------------------------------------------------------------------------------

CAcdStatusGridView::CAcdStatusGridView() {
  m_nTextColWidth = 80;
  InstallMouseWheelPlugin();
}
void CAcdStatusGridView::SetTitles() { SetTitlesOf({"Current status", 6, AcdStatusColumnTitles, 1, 12}); }
void CAcdStatusGridView::FitColumns(int width) { FitColumnsOf(width, 12); }

CAcdStatsGridView::CAcdStatsGridView() {
  m_nTextColWidth = 130;
  InstallMouseWheelPlugin();
}
void CAcdStatsGridView::SetTitles() { SetTitlesOf({"Status statistics", 5, AcdStatsColumnTitles, 2, 16}); }
void CAcdStatsGridView::FitColumns(int width) { FitColumnsOf(width, 16); }

CAcdCallStatsGridView::CAcdCallStatsGridView() {
  m_nTextColWidth = 80;
  InstallMouseWheelPlugin();
}
void CAcdCallStatsGridView::SetTitles() { SetTitlesOf({"Call statistics", 8, AcdCallStatsColumnTitles, 2, 11}); }
void CAcdCallStatsGridView::FitColumns(int width) { FitColumnsOf(width, 11); }
