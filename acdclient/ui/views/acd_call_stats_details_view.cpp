#include "acdclient/ui/views/acd_call_stats_details_view.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/handshake.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/views/acd_view.h"
#include "acdclient/ui/views/grid_write_guard.h"
#include "grid/engine/move_codes.h"
#include "grid/engine/rows/resize_to_fit_imp.h"
#include "grid/model/param/param.h"
#include "grid/model/base/range_list.h"
#include "grid/model/base/sort_info_array.h"
#include "platform/base/screen_scale.h"
#include "platform/backend/automation.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"
#include "platform/framework/core/win_app.h"
#include "platform/time/tick_count.h"
#include "platform/window/message_queue.h"

CString AcdDetailsColumnTitles[7] = {"Date/Time",    "Group",           "Caller ID",   "Called ID",
                                     "Time on Hold", "Time on Live Call", "Close Reason"};

IMPLEMENT_DYNCREATE(CAcdCallStatsDetailsView, CGXGridView)

BEGIN_MESSAGE_MAP(CAcdCallStatsDetailsView, CGXGridView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_ACD_REFRESH, &CAcdCallStatsDetailsView::OnAcdRefresh)
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_MOUSEACTIVATE()
  ON_WM_SETFOCUS()
  ON_WM_TIMER()
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char kCaption[] = "Call Statistics Detailed Information";
const char kCaptionWait[] = "Call Statistics Detailed Information ( please wait... )";
const char kCaptionFailedReceive[] = "Call Statistics Detailed Information ( failed to recieve records, try again )";
const char kCaptionFailedRead[] = "Call Statistics Detailed Information ( failed to read records  )";
const ROWCOL kFirstRecordRow = 3;
const ROWCOL kLastColumn = 6;
// A full page: 270 records below the caption and the titles.
const ROWCOL kFullPageRows = 272;
const DWORD kPollMs = 200;
const char kRecordTip[] = "Record: %lu";

}  // namespace

CAcdCallStatsDetailsView::CAcdCallStatsDetailsView() {
  InitializeCriticalSection(&m_requestLock);
  // The wheel scrolls the records, as on the other pages.
  InstallMouseWheelPlugin();
  m_scrollInfo.cbSize = sizeof m_scrollInfo;
  m_scrollInfo.fMask = SIF_ALL;
  m_scrollInfo.nMin = 0;
  m_scrollInfo.nMax = 0;
  m_scrollInfo.nPage = 20;
  m_scrollInfo.nPos = 0;
  m_styleRecord.SetInteriorColor(RGB(220, 230, 220))
      .SetHorizontalAlignment(DT_CENTER)
      .SetFont(CGXFont().SetWeight(400))
      .SetTextColor(RGB(0, 0, 0));
  m_styleCaption.SetInteriorColor(RGB(170, 180, 170))
      .SetHorizontalAlignment(DT_CENTER)
      .SetAutoSize(TRUE)
      .SetTextColor(RGB(0, 0, 0));
  m_styleTitles = m_styleCaption;
  m_styleTitles.SetDraw3dFrame(1);
  m_styleUnused.SetHorizontalAlignment(DT_CENTER).SetTextColor(RGB(0, 0, 255));
}

CAcdCallStatsDetailsView::~CAcdCallStatsDetailsView() {
  if (m_hWnd && m_nTimer) KillTimer(m_nTimer);
  DeleteCriticalSection(&m_requestLock);
}

int CAcdCallStatsDetailsView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CGXGridView::OnCreate(lpcs) == -1) return -1;
  EnableArrows(ESB_ENABLE_BOTH);
  return 0;
}

LRESULT CAcdCallStatsDetailsView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == platform::AutomationQueryMessage() && lParam) {
    auto* q = reinterpret_cast<platform::AutomationQuery*>(lParam);
    if (q->words.size() == 1 && q->words[0] == "records") {
      platform::ScrollBarParts parts{};
      platform::GetScrollBarParts(m_hWnd, SB_VERT, &parts);
      // Window coordinates to client coordinates.
      CRect window, client;
      GetWindowRect(&window);
      GetClientRect(&client);
      ClientToScreen(&client);
      CRect thumb(parts.thumb);
      thumb.OffsetRect(window.left - client.left, window.top - client.top);
      q->answer.clear();
      for (long v : {(long)m_scrollInfo.nPos, (long)m_scrollInfo.nMax, (long)GetTopRecord(), (long)thumb.left,
                     (long)thumb.top, (long)thumb.right, (long)thumb.bottom})
        q->answer.push_back(std::to_string(v));
      return TRUE;
    }
  }
  LRESULT result = CGXGridView::WindowProc(message, wParam, lParam);
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) AcdInvalidateFocusCue(this);
  return result;
}

void CAcdCallStatsDetailsView::OnDraw(CDC* pDC) {
  CGXGridView::OnDraw(pDC);
  AcdDrawFocusCue(this, pDC);
}

CAcdDoc* CAcdCallStatsDetailsView::GetAcdDoc() const { return dynamic_cast<CAcdDoc*>(GetDocument()); }

void CAcdCallStatsDetailsView::EnableArrows(UINT arrows) {
  if (m_hWnd) EnableScrollBar(SB_VERT, arrows);
}

void CAcdCallStatsDetailsView::OnInitialUpdate() {
  if (m_bInitDone) return;
  CGXGridParam* param = GxLoadLayoutResource("GRID_LAYOUT");
  if (!param) param = new CGXGridParam;
  param->EnableUndo(FALSE);
  // The user may resize the record columns.
  param->SetColResizeFlags(50);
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
}

void CAcdCallStatsDetailsView::ApplyScrollInfo() {
  if (!m_hWnd) return;
  SCROLLINFO info = m_scrollInfo;
  info.fMask = SIF_ALL;
  SetScrollInfo(SB_VERT, &info, TRUE);
  Invalidate();
}

CString CAcdCallStatsDetailsView::GetCaption() { return GetStoredValueText(0, 0); }

void CAcdCallStatsDetailsView::SetCaption(LPCTSTR text) { SetValueRange(CGXRange(0, 0), text); }

void CAcdCallStatsDetailsView::SetTitles() {
  SetColCountEx(kLastColumn);
  // Rows 1 and 2 take the caption and the titles (a layout with fewer rows gets them here).
  if (GetRowCount() < 2) InsertRows(GetRowCount() + 1, 2 - GetRowCount());
  SetFrozenRowsEx(2, 2);
  for (ROWCOL c = 0; c <= kLastColumn; ++c) {
    SetColWidth(c, c, platform::ScaleToScreen(150));
    SetValueRange(CGXRange(2, c), AcdDetailsColumnTitles[c]);
  }
  SetCoveredCellsRowCol(0, 0, 1, kLastColumn);
  SetCaption(kCaption);
  // The titles' row gets the height their style needs: the standard row height cut their descenders.
  SetStyleRange(CGXRange(2, 0, 2, kLastColumn), &m_styleTitles);
  ResizeRowHeightsToFit(CGXRange(2, 0, 2, kLastColumn), kUpdateInvalidate, CGXGridResizeToFitImp::GX_FIT_NOSHRINK);
}

void CAcdCallStatsDetailsView::ClearGrid(BOOL bRemoveRows) {
  if (GetRowCount() >= 1) {
    std::vector<CGXRange> covered;
    CGXRangeList* list = GetParam()->GetCoveredCellsList();
    for (POSITION pos = list->GetHeadPosition(); pos;) covered.push_back(*list->GetNext(pos));
    for (const CGXRange& range : covered) SetCoveredCellsRowCol(range.top, range.left, range.top, range.left);
    if (bRemoveRows && GetRowCount() > 2 && GetRowCount() >= kFirstRecordRow) RemoveRows(kFirstRecordRow, GetRowCount());
    SetTitles();
    Invalidate();
  }
  if (m_hWnd && m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
}

void CAcdCallStatsDetailsView::StopDetailsTimer() {
  if (m_hWnd && m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  if (CAcdDoc* doc = GetAcdDoc()) doc->ResumePolling();
}

void CAcdCallStatsDetailsView::SendRequest(int code, DWORD position, DWORD topRow, DWORD direction) {
  AcdRequestRange range(position, topRow, direction);
  CWnd* main = AfxGetMainWnd();
  if (main && main->m_hWnd) main->SendMessage(WM_ACD_REQUEST, (WPARAM)code, (LPARAM)&range);
}

void CAcdCallStatsDetailsView::SendResend(DWORD position, DWORD topRow, DWORD direction) {
  SendRequest(ACD_REQUEST_RESEND, position, topRow, direction);
  if (m_bCacheBusy) {
    WaitPainting(500);
    SendRequest(ACD_REQUEST_RESEND, position, topRow, direction);
  }
}

void CAcdCallStatsDetailsView::WaitPainting(DWORD ms) {
  // The user-interface thread waits here; paints still run, so the window is redrawn and the wait cursor shows.
  // A range filter also hands out the quit: it is held and put back for the message loop when the wait ends.
  bool quit = false;
  WPARAM quitCode = 0;
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quitCode = msg.wParam;
      } else {
        DispatchMessage(&msg);
      }
    }
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= ms) break;
    Sleep(std::min<DWORD>(ms - elapsed, 20));
  }
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

void CAcdCallStatsDetailsView::StartFetch(DWORD position, DWORD topRow, DWORD direction, bool markFlags) {
  m_bFetchBusy = true;
  SendRequest(ACD_REQUEST_FETCH, position, topRow, direction);
  m_bFetchPending = true;
  m_bFetchForward = direction != 0;
  m_bFetchMarks = markFlags;
  m_nFetchStart = GetTickCount();
  // The page is usually held already (the request was answered at once) or comes within a pass: asked at once,
  // and then every 200 ms by a timer, so that the window goes on answering while the worker reads.
  PollFetch();
  if (m_bFetchPending && m_hWnd) SetTimer(FetchPollTimerId, kPollMs, nullptr);
}

void CAcdCallStatsDetailsView::PollFetch() {
  if (!m_bFetchPending) return;
  CAcdDoc* doc = GetAcdDoc();
  BYTE fetching = 0;
  // A view without a document stops at once.
  if (doc) doc->IsFetchingRecords(&fetching);
  if (!fetching) {
    EndFetch(true);
  } else if (GetTickCount() - m_nFetchStart >= DetailsTimeoutMs) {
    EndFetch(false);
  }
}

void CAcdCallStatsDetailsView::EndFetch(bool fetched) {
  if (!m_bFetchPending) return;
  m_bFetchPending = false;
  if (m_hWnd) KillTimer(FetchPollTimerId);
  if (!fetched) ReadFailure();
  StopDetailsTimer();
  if (fetched && m_bFetchMarks) {
    m_bForwardFetchRequested = true;
    if (m_bFetchForward) m_bForwardPageFetched = m_bForwardFetchDone = true;
    else m_bBackwardPageFetched = true;
  }
  m_bFetchBusy = false;
  if (!m_bWaitingForPage) EnableArrows(ESB_ENABLE_BOTH);
}

void CAcdCallStatsDetailsView::CancelFetch() {
  m_bFetchMarks = false;
  EndFetch(true);
}

void CAcdCallStatsDetailsView::ReadFailure() {
  m_bFetchFailed = true;
  m_bFetchBusy = m_bWaitingForPage = m_bResendPending = false;
  m_bForwardPageFetched = m_bBackwardPageFetched = false;
  if (GetRowCount() < kFirstRecordRow) {
    ClearGrid(TRUE);
    m_scrollInfo.nMax = m_scrollInfo.nPos = 0;
    ApplyScrollInfo();
  }
  SetCaption(kCaptionFailedRead);
  UpdateWindow();
}

// ---- receiving a page -------------------------------------------------------------------------------------------

int CAcdCallStatsDetailsView::HeightForRecords(int records) {
  if (!m_hWnd) return 0;
  // The rows the grid does not have yet take the standard height.
  auto rowHeight = [&](ROWCOL row) { return row <= GetRowCount() ? GetRowHeight(row) : GetDefaultRowHeight(); };
  int height = 0;
  for (ROWCOL row = 0; row < kFirstRecordRow; ++row) height += rowHeight(row);
  height += records * rowHeight(kFirstRecordRow);
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The frame, and the horizontal scroll bar that the record columns' width needs, shown or not yet.
  const bool bar = (GetStyle() & WS_HSCROLL) != 0;
  return height + window.Height() - client.Height() + (bar ? 0 : ::GetSystemMetrics(SM_CYHSCROLL));
}

LRESULT CAcdCallStatsDetailsView::OnAcdRefresh(WPARAM wParam, LPARAM lParam) {
  NoLongOperationFeedback writing;
  DWORD oldScrollLock = LockScrollbarUpdate(TRUE);
  BOOL oldUpdateLock = LockUpdate(TRUE);
  m_nRecordCount = 0;
  int code = AcdRefreshCode(wParam);
  if (code == ACD_REFRESH_CLEAR) {
    ClearGrid(TRUE);
    m_scrollInfo.nMax = m_scrollInfo.nPos = 0;
    EnableArrows(ESB_ENABLE_BOTH);
  } else if (code == ACD_REFRESH_DETAILS && lParam) {
    ReceivePage(*reinterpret_cast<const AcdRecordPage*>(lParam));
  }
  LockUpdate(oldUpdateLock);
  LockScrollbarUpdate(oldScrollLock);
  AfterPage();
  ApplyScrollInfo();
  return 0;
}

void CAcdCallStatsDetailsView::ReceivePage(const AcdRecordPage& page) {
  m_bCacheBusy = page.busy != 0;
  m_nRecordCount = (int)page.rows.size();
  m_nPageNewest = m_nRecordCount ? page.newest : -1;
  if (page.keyChanged) {
    ++m_nKeyPages;
    m_nPagesSinceKey = 0;
  } else {
    ++m_nPagesSinceKey;
  }
  if (m_nRecordCount == 0) {
    m_scrollInfo.nPos = m_scrollInfo.nMax = 0;
  } else {
    int total = (int)page.total;
    // A view that sat at the end stays there: its position is the new end, also when the list shrank.
    if (m_scrollInfo.nPos != m_scrollInfo.nMin && m_scrollInfo.nPos == m_scrollInfo.nMax) {
      m_scrollInfo.nPos = total;
    } else if (m_scrollInfo.nPos != m_scrollInfo.nMin && m_scrollInfo.nMax > 0 && m_nPageNewest >= 0) {
      // New calls come at the newest end: a view inside the list keeps its record, as the document's place does.
      m_scrollInfo.nPos += total - m_scrollInfo.nMax;
    }
    m_scrollInfo.nMax = total;
    if (page.keyChanged) {
      // Another list (selection or period): it starts at its newest record, with no step of the last one pending.
      m_scrollInfo.nPos = 0;
      m_bForwardFetchRequested = m_bForwardPageFetched = m_bBackwardPageFetched = m_bForwardFetchDone = false;
      m_bResendPending = false;
    }
    m_scrollInfo.nPos = std::clamp(m_scrollInfo.nPos, 0, std::max(m_scrollInfo.nMax, 0));
  }
  ApplyScrollInfo();

  ROWCOL nCols = GetColCount();
  ROWCOL from = m_nRecordCount ? (ROWCOL)m_nRecordCount + kFirstRecordRow : kFirstRecordRow;
  if (GetRowCount() > 2 && from <= GetRowCount()) RemoveRows(from, GetRowCount());
  for (int k = 0; k < m_nRecordCount; ++k) {
    ROWCOL r = kFirstRecordRow + (ROWCOL)k;
    if (GetRowCount() < r) InsertRows(r, 1);
    else if (nCols >= 1) SetValueRange(CGXRange(r, 0, r, nCols - 1), "");
    SetStyleRange(CGXRange(r, 0, r, nCols), &m_styleRecord);
    const std::vector<AcdGridCell>& cells = page.rows[k].cells;
    for (ROWCOL i = 0; i < cells.size(); ++i) {
      SetCoveredCellsRowCol(r, i, r, i);
      if (i <= nCols) SetValueRange(CGXRange(r, i), cells[i].text);
    }
  }
  if (m_nRecordCount == 0 || m_scrollInfo.nMax == 0) SetCaption(kCaption);
  if (GetRowCount() > kFirstRecordRow) {
    // Newest first: descending by the date and time of column 0, its kind decided from the values.
    CGXSortInfoArray sortInfo;
    sortInfo.SetSize(1);
    sortInfo[0].nRC = 0;
    sortInfo[0].sortType = 3;
    sortInfo[0].sortOrder = 1;
    SortRows(CGXRange().SetRows(kFirstRecordRow, GetRowCount()), sortInfo);
  }
  for (ROWCOL c = 0; c <= kLastColumn; ++c) {
    if (!page.columnFlags[c]) HideCols(c, c, TRUE);
    else StoreHideCol(c, FALSE);
  }
  for (ROWCOL c = 0; c <= kLastColumn; ++c) SetValueRange(CGXRange(2, c), AcdDetailsColumnTitles[c]);
  SetStyleRange(CGXRange(0, 0, 1, kLastColumn), &m_styleCaption);
  SetStyleRange(CGXRange(2, 0, 2, kLastColumn), &m_styleTitles);
  if (m_scrollInfo.nMax > 0 && m_nRecordCount > 0) {
    CString caption;
    caption.Format("Call Statistics Detailed Information ( %d records )", m_scrollInfo.nMax);
    SetCaption(caption);
  }
  Invalidate(TRUE);
}

void CAcdCallStatsDetailsView::AfterPage() {
  if (m_bScrollAfterPage) {
    SetTopRow(m_nRecordCount < 181 ? 1 : 90);
    m_bScrollAfterPage = false;
  }
  m_nRowCount = GetRowCount();
  if (m_bWaitingForPage && m_nRecordCount > 0) {
    // The page asked for at once has come: the updates that a drag or a jump held back resume.
    StopDetailsTimer();
    EnableArrows(ESB_ENABLE_BOTH);
    if (m_nPageTarget == 1) SetTopRow(1);
    else if (m_nPageTarget == 2) SetTopRow(m_nRowCount);
    m_bWaitingForPage = false;
  }
  // The rows follow the position wherever the page's place is known.
  if (!m_bWaitingForPage) AlignTopRow();
}

int CAcdCallStatsDetailsView::GetTopRecord() {
  if (m_nPageNewest < 0 || m_nRecordCount <= 0) return -1;
  return m_nPageNewest + (int)GetTopRow() - (int)kFirstRecordRow;
}

BOOL CAcdCallStatsDetailsView::AlignTopRow() {
  if (m_nPageNewest < 0 || m_nRecordCount <= 0) return FALSE;
  long offset = (long)m_scrollInfo.nPos - m_nPageNewest;
  // The end of the list (the position equals the total) shows the oldest record on top.
  if (offset == m_nRecordCount && m_scrollInfo.nPos == m_scrollInfo.nMax) offset = m_nRecordCount - 1;
  if (offset < 0 || offset >= m_nRecordCount) {
    // The records held do not reach the position (the list changed meanwhile): the page around it is asked for.
    if (!m_bWaitingForPage && !m_bFetchPending) RequestJump(3, offset < 0 ? 0 : 1);
    return TRUE;
  }
  ROWCOL want = kFirstRecordRow + (ROWCOL)offset;
  if (GetTopRow() != want) SetTopRow(want);
  return TRUE;
}

void CAcdCallStatsDetailsView::RequestJump(int pageTarget, DWORD direction) {
  // The page of the new place replaces the records held: a fetch for the old place and the steps' flags are moot.
  CancelFetch();
  m_bForwardFetchRequested = m_bForwardPageFetched = m_bBackwardPageFetched = m_bForwardFetchDone = false;
  SetCaption(kCaptionWait);
  EnableArrows(ESB_DISABLE_BOTH);
  m_bWaitingForPage = true;
  m_bResendPending = false;
  m_nPageTarget = pageTarget;
  SendRequest(ACD_REQUEST_FETCH_NOW, (DWORD)m_scrollInfo.nPos, 0, direction);
  m_bForwardPageFetched = false;
  m_nLastRequestPos = m_scrollInfo.nPos;
  if (m_hWnd) m_nTimer = SetTimer(DetailsTimerId, DetailsTimeoutMs, nullptr);
}

// ---- checks at the edges of the loaded page -------------------------------------------------------------------------

void CAcdCallStatsDetailsView::ForwardCheck() {
  m_bFetchFailed = false;
  if (!(m_nRowCount < (ROWCOL)m_scrollInfo.nMax)) return;
  DWORD position = (DWORD)m_scrollInfo.nPos;
  if (m_nLastScrollCode != SB_LINEDOWN && !m_bForwardFetchRequested) {
    {
      CriticalSectionLock lock(&m_requestLock);
      SendRequest(ACD_REQUEST_CLEAR, position, GetTopRow(), 1);
    }
    m_bForwardFetchRequested = true;
    m_bForwardPageFetched = m_bForwardFetchDone = false;
  }
  const bool full = m_nRowCount >= kFullPageRows;
  ROWCOL top = GetTopRow();
  bool prefetch = full ? top > 2 * m_nRowCount / 3 : top > m_nRowCount / 2;
  if (prefetch && !m_bForwardPageFetched && !m_bFetchPending) {
    // The down arrow stays disabled until the page is fetched.
    EnableArrows(ESB_DISABLE_DOWN);
    CriticalSectionLock lock(&m_requestLock);
    StartFetch(position, top, 1, true);
  }
  top = GetTopRow();
  // The swap shows the fetched page: not before it is there.
  if (SwapDue(top) && !m_bFetchPending) {
    EnableArrows(ESB_DISABLE_DOWN);
    {
      CriticalSectionLock lock(&m_requestLock);
      m_bResendPending = true;
      SendResend(position, top, 1);
      // Where the page's place is known the rows follow the position; else the page moved by one page of rows.
      if (!AlignTopRow() && top > 90 && m_nRowCount == m_nPrevRowCount) SetTopRow(top - 90);
      m_bForwardPageFetched = m_bForwardFetchRequested = false;
    }
    EnableArrows(ESB_ENABLE_BOTH);
  }
  m_nPrevRowCount = m_nRowCount;
}

void CAcdCallStatsDetailsView::BackwardCheck() {
  if (!(m_nRowCount < (ROWCOL)m_scrollInfo.nMax)) return;
  DWORD position = (DWORD)m_scrollInfo.nPos;
  ROWCOL top = GetTopRow();
  if (top == kFirstRecordRow && position > 0) {
    EnableArrows(ESB_DISABLE_UP);
    {
      CriticalSectionLock lock(&m_requestLock);
      m_bResendPending = true;
      SendResend(position, top, 0);
      SetTopRow(90);
      m_bForwardFetchRequested = true;
      m_bBackwardPageFetched = m_bForwardFetchDone = false;
    }
    EnableArrows(ESB_ENABLE_BOTH);
  }
  top = GetTopRow();
  if (top < m_nRowCount / 3 && m_bForwardFetchDone && !m_bBackwardPageFetched && !m_bFetchPending) {
    CriticalSectionLock lock(&m_requestLock);
    // A first request towards the newer records; the fetch is not waited for here.
    StartFetch(position, top, 0, false);
    m_bForwardFetchRequested = m_bForwardPageFetched = m_bForwardFetchDone = false;
  }
  if (top < m_nRowCount / 6 && !m_bBackwardPageFetched && !m_bFetchPending) {
    CriticalSectionLock lock(&m_requestLock);
    StartFetch(position, top, 0, true);
  }
}

bool CAcdCallStatsDetailsView::SwapDue(ROWCOL top) {
  if (m_nRowCount >= kFullPageRows) return top >= 5 * m_nRowCount / 6;
  // A shorter page: fewer than 2 rows left below the visible ones.
  ROWCOL lastVisible = GetLastVisibleRow() + (top - GetTopRow());
  return m_nRowCount < lastVisible + 2;
}

bool CAcdCallStatsDetailsView::StepIsMoot(bool forward) {
  // A jump's page replaces the rows: a step over the old ones would be lost.
  if (m_bWaitingForPage) return true;
  if (!m_bFetchPending || !(m_nRowCount < (ROWCOL)m_scrollInfo.nMax)) return false;
  ROWCOL top = GetTopRow();
  if (forward) return SwapDue(top + 1);
  // Going up, the first record row resends the page: it needs the page being fetched.
  return top <= kFirstRecordRow + 1;
}

void CAcdCallStatsDetailsView::StepDown(bool scrollFirst) {
  SCROLLINFO& si = m_scrollInfo;
  if (scrollFirst) DoScroll(GX_MOVE_DOWN, 1);
  if (si.nPos < si.nMax) {
    ++si.nPos;
    ForwardCheck();
  }
}

void CAcdCallStatsDetailsView::StepUp(bool scrollFirst) {
  SCROLLINFO& si = m_scrollInfo;
  if (scrollFirst) DoScroll(GX_MOVE_UP, 1);
  if (si.nPos > si.nMin) {
    --si.nPos;
    BackwardCheck();
  }
}

// ---- scrolling, keys, timer -----------------------------------------------------------------------------------------

void CAcdCallStatsDetailsView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  SCROLLINFO& si = m_scrollInfo;
  bool dropped = false;
  switch (nSBCode) {
    case SB_LINEUP:
      if ((dropped = StepIsMoot(false))) break;
      StepUp(false);
      m_nLastScrollCode = SB_LINEUP;
      break;
    case SB_LINEDOWN:
      if ((dropped = StepIsMoot(true))) break;
      StepDown(false);
      m_nLastScrollCode = SB_LINEDOWN;
      break;
    case SB_PAGEUP:
    case SB_PAGEDOWN:
      // Paging by the bar does nothing.
      m_nLastScrollCode = (int)nSBCode;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The message carries 16 bits of the position; a list may hold more records than that.
      SCROLLINFO track{};
      track.cbSize = sizeof track;
      track.fMask = SIF_TRACKPOS;
      int full = (int)nPos;
      if (nSBCode == SB_THUMBTRACK && m_hWnd && GetScrollInfo(SB_VERT, &track)) full = track.nTrackPos;
      else if (nSBCode == SB_THUMBPOSITION && (m_nTrackPos & 0xFFFF) == (int)(nPos & 0xFFFF)) full = m_nTrackPos;
      m_nTrackPos = full = std::clamp(full, si.nMin, std::max(si.nMax, si.nMin));
      nPos = (UINT)full;
      si.nPos = full;
      if (!m_bTrackRequestSent) {
        SendRequest(ACD_REQUEST_SUSPEND, (DWORD)si.nPos, 0, 1);
        m_bTrackRequestSent = true;
      }
      ApplyScrollInfo();
      break;
    }
    case SB_TOP:
      si.nPos = si.nMin;
      break;
    case SB_BOTTOM:
      si.nPos = si.nMax;
      break;
    case SB_ENDSCROLL: {
      m_nPosBeforeDrag = m_nLastRequestPos;
      DWORD direction = si.nPos > m_nLastRequestPos ? 1 : 0;
      // A drag always asks for its page, whatever scrolling came before it: that request ends the suspension.
      if (m_bTrackRequestSent || m_nLastScrollCode < 0 || m_nLastScrollCode > 3) {
        m_bScrollAfterPage = true;
        RequestJump(3, direction);
      }
      m_nLastRequestPos = si.nPos;
      m_bTrackRequestSent = false;
      m_nPageTarget = 3;
      m_nLastScrollCode = SB_ENDSCROLL;
      break;
    }
    default:
      break;
  }
  const ROWCOL f = GetFrozenRows() + 1;
  CString tip;
  tip.Format(kRecordTip, (unsigned long)((std::max<ROWCOL>(nPos, f) - f) * GetScrollUnit(1) + f - 3));
  m_scrollTip.HandleScrollMessage(this, nSBCode, SB_VERT, tip, pScrollBar);
  if (dropped) return;
  const bool paging = m_nLastScrollCode == SB_PAGEUP || m_nLastScrollCode == SB_PAGEDOWN;
  // The thumb stands for a place in the whole list, not for a row of the records held: the rows move when the
  // page of that place comes.
  const bool thumb = nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION;
  if (!m_bResendPending) {
    if (!paging && !m_bFetchFailed && !thumb) {
      CGXGridView::OnVScroll(nSBCode, nPos, pScrollBar);
      if (nSBCode == SB_LINEUP || nSBCode == SB_LINEDOWN) AlignTopRow();
      ApplyScrollInfo();
    }
  } else if (!m_bCacheBusy && !paging) {
    if (!thumb) CGXGridView::OnVScroll(nSBCode, nPos, pScrollBar);
    if (nSBCode == SB_LINEUP || nSBCode == SB_LINEDOWN) AlignTopRow();
    ApplyScrollInfo();
    m_bCacheBusy = true;
    m_bResendPending = false;
  }
}

BOOL CAcdCallStatsDetailsView::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) {
  if (nMessage == WM_KEYDOWN) {
    SCROLLINFO& si = m_scrollInfo;
    if (nChar == VK_END || nChar == VK_HOME) {
      si.nPos = nChar == VK_END ? si.nMax : si.nMin;
      // A page that never comes is reported after 30 s as after a drag: the steps wait for it meanwhile.
      m_nPosBeforeDrag = m_nLastRequestPos;
      RequestJump(nChar == VK_END ? 2 : 1, 1);
    } else if (nChar == VK_DOWN || nChar == VK_UP) {
      bool down = nChar == VK_DOWN;
      if (!StepIsMoot(down)) {
        if (down) {
          StepDown(true);
        } else {
          // The grid goes up two rows for the one record, as it always has; the rows then follow the position.
          DoScroll(GX_MOVE_UP, 1);
          StepUp(true);
        }
        AlignTopRow();
        ApplyScrollInfo();
      }
    } else if (nChar == VK_NEXT || nChar == VK_PRIOR) {
      // A page of records by steps, so that the rows and the position move together and each step's check runs;
      // the grid's own paging would move the rows alone.
      bool down = nChar == VK_NEXT;
      ROWCOL top = GetTopRow(), last = GetLastVisibleRow();
      int steps = last > top ? (int)(last - top) : 1;
      for (int i = 0; i < steps && !StepIsMoot(down); ++i) {
        if (down ? si.nPos >= si.nMax : si.nPos <= si.nMin) break;
        if (down) StepDown(true);
        else StepUp(true);
        AlignTopRow();
      }
      ApplyScrollInfo();
      return TRUE;
    }
  }
  return CGXGridView::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

BOOL CAcdCallStatsDetailsView::MoveCurrentCell(int, UINT) { return TRUE; }

void CAcdCallStatsDetailsView::OnEndUserResize(ROWCOL nFirst, ROWCOL nLast, int nKind, SIZE* pSize) {
  CGXGridView::OnEndUserResize(nFirst, nLast, nKind, pSize);
  ApplyScrollInfo();
}

void CAcdCallStatsDetailsView::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == FetchPollTimerId) {
    PollFetch();
    // A step taken while the fetch was on its way could not ask for the page around its position: the rows follow
    // the position now (or that page is asked for).
    if (!m_bFetchPending && !m_bWaitingForPage) AlignTopRow();
    return;
  }
  // Only the page wait's own timer ends the wait; the grid's timers (auto-scroll while the thumb is dragged) are the
  // grid's.
  if (nIDEvent == DetailsTimerId) {
    StopDetailsTimer();
    EnableArrows(ESB_ENABLE_BOTH);
    m_bWaitingForPage = m_bResendPending = false;
    if (GetRowCount() < kFirstRecordRow) {
      ClearGrid(TRUE);
      m_scrollInfo.nMax = m_scrollInfo.nPos = 0;
    } else {
      m_scrollInfo.nMax = 0;
      m_scrollInfo.nPos = m_nPosBeforeDrag;
    }
    ApplyScrollInfo();
    SetCaption(kCaptionFailedReceive);
    UpdateWindow();
  }
  CGXGridView::OnTimer(nIDEvent);
}

void CAcdCallStatsDetailsView::EndDrag() {
  // The end of the drag's tracking sends the end of scrolling, which asks for the page and so ends the suspension.
  if (m_bTrackRequestSent && m_hWnd) SendMessage(WM_CANCELMODE);
  if (m_bTrackRequestSent) OnVScroll(SB_ENDSCROLL, 0, nullptr);
}

void CAcdCallStatsDetailsView::OnShowWindow(BOOL bShow, UINT nStatus) {
  CGXGridView::OnShowWindow(bShow, nStatus);
  if (bShow) return;
  // Another page is shown: nothing here may hold the document's updates back. A page asked for comes when this
  // page is shown again.
  EndDrag();
  CancelFetch();
  StopDetailsTimer();
}

void CAcdCallStatsDetailsView::OnDestroy() {
  if (m_bTrackRequestSent || m_bWaitingForPage || m_bFetchPending) {
    m_bTrackRequestSent = false;
    m_bFetchPending = false;
    KillTimer(FetchPollTimerId);
    StopDetailsTimer();
  }
  CGXGridView::OnDestroy();
}

void CAcdCallStatsDetailsView::OnSize(UINT nType, int cx, int cy) {
  CGXGridView::OnSize(nType, cx, cy);
  ApplyScrollInfo();
}

void CAcdCallStatsDetailsView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CGXGridView::OnHScroll(nSBCode, nPos, pScrollBar);
  ApplyScrollInfo();
}

int CAcdCallStatsDetailsView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = CGXGridView::OnMouseActivate(pDesktopWnd, nHitTest, message);
  ApplyScrollInfo();
  return result;
}

void CAcdCallStatsDetailsView::OnSetFocus(CWnd*) { ApplyScrollInfo(); }
