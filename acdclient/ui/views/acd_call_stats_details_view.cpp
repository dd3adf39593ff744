#include "acdclient/ui/views/acd_call_stats_details_view.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "acdclient/engine/acd_doc.h"
#include "acdclient/engine/acd_handshake.h"
#include "acdclient/engine/acd_messages.h"
#include "grid/model/param/param.h"
#include "grid/model/base/range_list.h"
#include "grid/model/base/sort_info_array.h"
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

class RequestLock {
public:
  explicit RequestLock(CRITICAL_SECTION* cs) : cs(cs) { EnterCriticalSection(cs); }
  ~RequestLock() { LeaveCriticalSection(cs); }

private:
  CRITICAL_SECTION* cs;
};

}  // namespace

CAcdCallStatsDetailsView::CAcdCallStatsDetailsView() {
  InitializeCriticalSection(&m_requestLock);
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
  CGXGridView::OnInitialUpdate();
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
    SetColWidth(c, c, 150);
    SetValueRange(CGXRange(2, c), AcdDetailsColumnTitles[c]);
  }
  SetCoveredCellsRowCol(0, 0, 1, kLastColumn);
  SetCaption(kCaption);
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

BOOL CAcdCallStatsDetailsView::WaitForFetch() {
  CAcdDoc* doc = GetAcdDoc();
  CWaitCursor wait;
  DWORD start = GetTickCount();
  for (;;) {
    // A view without a document stops at once.
    if (!doc) return TRUE;
    BYTE fetching = 0;
    doc->IsFetchingRecords(&fetching);
    if (!fetching) return TRUE;
    if (GetTickCount() - start >= DetailsTimeoutMs) {
      ReadFailure();
      return FALSE;
    }
    WaitPainting(kPollMs);
  }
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

LRESULT CAcdCallStatsDetailsView::OnAcdRefresh(WPARAM wParam, LPARAM lParam) {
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
  if (m_nRecordCount == 0) {
    m_scrollInfo.nPos = m_scrollInfo.nMax = 0;
  } else {
    int total = (int)page.total;
    // A view that sat at the end stays there: its position is the new end, also when the list shrank.
    if (m_scrollInfo.nPos != m_scrollInfo.nMin && m_scrollInfo.nPos == m_scrollInfo.nMax) m_scrollInfo.nPos = total;
    m_scrollInfo.nMax = total;
    if (page.keyChanged) m_scrollInfo.nPos = 0;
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
    if (m_nTimer) KillTimer(m_nTimer);
    m_nTimer = 0;
    EnableArrows(ESB_ENABLE_BOTH);
    if (m_nPageTarget == 1) SetTopRow(1);
    else if (m_nPageTarget == 2) SetTopRow(m_nRowCount);
    m_bWaitingForPage = false;
  }
}

// ---- checks at the edges of the loaded page -------------------------------------------------------------------------

void CAcdCallStatsDetailsView::ForwardCheck() {
  m_bFetchFailed = false;
  if (!(m_nRowCount < (ROWCOL)m_scrollInfo.nMax)) return;
  DWORD position = (DWORD)m_scrollInfo.nPos;
  if (m_nLastScrollCode != SB_LINEDOWN && !m_bForwardFetchRequested) {
    {
      RequestLock lock(&m_requestLock);
      SendRequest(ACD_REQUEST_CLEAR, position, GetTopRow(), 1);
    }
    m_bForwardFetchRequested = true;
    m_bForwardPageFetched = m_bForwardFetchDone = false;
  }
  const bool full = m_nRowCount >= kFullPageRows;
  ROWCOL top = GetTopRow();
  bool prefetch = full ? top > 2 * m_nRowCount / 3 : top > m_nRowCount / 2;
  if (prefetch && !m_bForwardPageFetched) {
    EnableArrows(ESB_DISABLE_DOWN);
    {
      RequestLock lock(&m_requestLock);
      m_bFetchBusy = true;
      SendRequest(ACD_REQUEST_FETCH, position, top, 1);
      BOOL fetched = WaitForFetch();
      StopDetailsTimer();
      if (fetched) m_bForwardFetchRequested = m_bForwardPageFetched = m_bForwardFetchDone = true;
    }
    EnableArrows(ESB_ENABLE_BOTH);
  }
  top = GetTopRow();
  ROWCOL lastVisible = GetLastVisibleRow();
  bool swap = full ? top >= 5 * m_nRowCount / 6 : m_nRowCount < lastVisible + 2;
  if (swap) {
    EnableArrows(ESB_DISABLE_DOWN);
    {
      RequestLock lock(&m_requestLock);
      m_bResendPending = true;
      SendResend(position, top, 1);
      if (top > 90 && m_nRowCount == m_nPrevRowCount) SetTopRow(top - 90);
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
      RequestLock lock(&m_requestLock);
      m_bResendPending = true;
      SendResend(position, top, 0);
      SetTopRow(90);
      m_bForwardFetchRequested = true;
      m_bBackwardPageFetched = m_bForwardFetchDone = false;
    }
    EnableArrows(ESB_ENABLE_BOTH);
  }
  top = GetTopRow();
  if (top < m_nRowCount / 3 && m_bForwardFetchDone && !m_bBackwardPageFetched) {
    RequestLock lock(&m_requestLock);
    SendRequest(ACD_REQUEST_FETCH, position, top, 0);
    WaitPainting(500);
    m_bForwardFetchRequested = m_bForwardPageFetched = m_bForwardFetchDone = false;
  }
  if (top < m_nRowCount / 6 && !m_bBackwardPageFetched) {
    RequestLock lock(&m_requestLock);
    SendRequest(ACD_REQUEST_FETCH, position, top, 0);
    BOOL fetched = WaitForFetch();
    StopDetailsTimer();
    if (fetched) m_bForwardFetchRequested = m_bBackwardPageFetched = true;
  }
}

// ---- scrolling, keys, timer -----------------------------------------------------------------------------------------

void CAcdCallStatsDetailsView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  SCROLLINFO& si = m_scrollInfo;
  switch (nSBCode) {
    case SB_LINEUP:
      Sleep(60);
      if (si.nPos > si.nMin) {
        --si.nPos;
        BackwardCheck();
      }
      m_nLastScrollCode = SB_LINEUP;
      break;
    case SB_LINEDOWN:
      Sleep(60);
      if (si.nPos < si.nMax) {
        ++si.nPos;
        ForwardCheck();
      }
      m_nLastScrollCode = SB_LINEDOWN;
      break;
    case SB_PAGEUP:
    case SB_PAGEDOWN:
      // Paging by the bar does nothing.
      m_nLastScrollCode = (int)nSBCode;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      si.nPos = (int)nPos;
      if (!m_bTrackRequestSent) {
        SendRequest(ACD_REQUEST_SUSPEND, (DWORD)si.nPos, 0, 1);
        m_bTrackRequestSent = true;
      }
      ApplyScrollInfo();
      break;
    case SB_TOP:
      si.nPos = si.nMin;
      break;
    case SB_BOTTOM:
      si.nPos = si.nMax;
      break;
    case SB_ENDSCROLL: {
      m_nPosBeforeDrag = m_nLastRequestPos;
      DWORD direction = si.nPos > m_nLastRequestPos ? 1 : 0;
      if (m_nLastScrollCode < 0 || m_nLastScrollCode > 3) {
        SetCaption(kCaptionWait);
        EnableArrows(ESB_DISABLE_BOTH);
        m_bScrollAfterPage = m_bWaitingForPage = true;
        m_bResendPending = false;
        SendRequest(ACD_REQUEST_FETCH_NOW, (DWORD)si.nPos, 0, direction);
        m_bForwardPageFetched = false;
        m_nTimer = SetTimer(DetailsTimerId, DetailsTimeoutMs, nullptr);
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
  tip.Format("Record: %lu", (unsigned long)((std::max<ROWCOL>(nPos, f) - f) * GetScrollUnit(1) + f - 3));
  m_scrollTip.HandleScrollMessage(this, nSBCode, SB_VERT, tip, pScrollBar);
  const bool paging = m_nLastScrollCode == SB_PAGEUP || m_nLastScrollCode == SB_PAGEDOWN;
  if (!m_bResendPending) {
    if (!paging && !m_bFetchFailed) {
      CGXGridView::OnVScroll(nSBCode, nPos, pScrollBar);
      ApplyScrollInfo();
    }
  } else if (!m_bCacheBusy && !paging) {
    CGXGridView::OnVScroll(nSBCode, nPos, pScrollBar);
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
      SetCaption(kCaptionWait);
      EnableArrows(ESB_DISABLE_BOTH);
      m_bWaitingForPage = true;
      m_nPageTarget = nChar == VK_END ? 2 : 1;
      SendRequest(ACD_REQUEST_FETCH_NOW, (DWORD)si.nPos, 0, 1);
      m_bForwardPageFetched = false;
      m_nLastRequestPos = si.nPos;
    } else if (nChar == VK_DOWN) {
      Sleep(50);
      DoScroll(3, 1);
      if (si.nPos < si.nMax) {
        ++si.nPos;
        ForwardCheck();
      }
      ApplyScrollInfo();
    } else if (nChar == VK_UP) {
      Sleep(50);
      DoScroll(1, 1);
      DoScroll(1, 1);
      if (si.nPos > si.nMin) {
        --si.nPos;
        BackwardCheck();
      }
      ApplyScrollInfo();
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
