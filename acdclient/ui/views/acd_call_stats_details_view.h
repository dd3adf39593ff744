// CAcdCallStatsDetailsView: the detailed call records under the call-statistics grid. The document keeps only a
// window of records and hands the view one page at a time; the vertical scroll bar follows the record position in
// the whole list, and scrolling near the ends of the loaded page asks the main window for the neighbouring page.
#pragma once
#include "acdclient/engine/records/record_page.h"
#include "grid/engine/scrolling/scroll_tip.h"
#include "grid/engine/view/grid_view.h"
#include "platform/sync/critical_section.h"
#include "platform/window/scroll_bar.h"

class CAcdDoc;

// Titles of the record columns 0 to 6.
extern CString AcdDetailsColumnTitles[7];

class CAcdCallStatsDetailsView : public CGXGridView {
  DECLARE_DYNCREATE(CAcdCallStatsDetailsView)
public:
  CAcdCallStatsDetailsView();
  ~CAcdCallStatsDetailsView() override;

  // The timer of the page wait.
  static const UINT_PTR DetailsTimerId = 777;
  static const UINT DetailsTimeoutMs = 30000;
  // The timer that asks the document, every 200 ms, whether the page fetched for a step has come.
  static const UINT_PTR FetchPollTimerId = 778;

  void OnInitialUpdate() override;
  // The grid, then the focus cue.
  void OnDraw(CDC* pDC) override;
  // Gives the view's own scroll information to the vertical bar and repaints.
  void ApplyScrollInfo();
  // Uncovers every block, removes the record rows when asked, sets the titles again; always kills the timer.
  void ClearGrid(BOOL bRemoveRows);
  void SetTitles();
  // Kills the timer and lets the document resume polling.
  void StopDetailsTimer();
  // The height of the view's window that shows the caption, the titles and this many record rows above the
  // horizontal scroll bar.
  int HeightForRecords(int records);

  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
  // The current cell never moves: the arrow keys scroll the records.
  BOOL MoveCurrentCell(int nDirection, UINT nCount = 1) override;
  void OnEndUserResize(ROWCOL nFirst, ROWCOL nLast, int nKind, SIZE* pSize) override;

  const SCROLLINFO& GetScrollInfoRecord() const { return m_scrollInfo; }
  int GetRecordCount() const { return m_nRecordCount; }
  BOOL IsWaitingForPage() const { return m_bWaitingForPage; }
  BOOL HasFetchFailed() const { return m_bFetchFailed; }
  // A page asked for by a step is being fetched; the window goes on meanwhile.
  BOOL IsFetchPending() const { return m_bFetchPending; }
  // A thumb drag suspended the document's updates and has not ended yet.
  BOOL IsDragSuspended() const { return m_bTrackRequestSent; }
  // Pages received that started another list (a new selection or period), and pages received since the last one.
  int GetKeyPages() const { return m_nKeyPages; }
  int GetPagesSinceKeyChange() const { return m_nPagesSinceKey; }
  // The tip beside the dragged thumb.
  CGXScrollTip& GetScrollTip() { return m_scrollTip; }
  // The record shown in the top record row, counted from the newest; -1 when the page's place is not known.
  int GetTopRecord();
  CString GetCaption();

  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnTimer(UINT_PTR nIDEvent);

protected:
  // Answers the automation query "records": position, maximum, the record in the top row (-1 when not known) and
  // the thumb of the vertical bar (left, top, right, bottom in client coordinates); the grid's queries otherwise. A
  // focus change repaints the focus cue's strip.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CAcdDoc* GetAcdDoc() const;
  void SetCaption(LPCTSTR text);
  // Sends a request (ACD_REQUEST_...) to the main window, which hands it to the document before returning.
  void SendRequest(int code, DWORD position, DWORD topRow, DWORD direction);
  // Sends ACD_REQUEST_RESEND, and once more after 500 ms when the last page said the cache was busy.
  void SendResend(DWORD position, DWORD topRow, DWORD direction);
  // Sends ACD_REQUEST_FETCH and, when the document fetches, polls it by a timer (at most 30000 ms) instead of
  // waiting on this thread; the step's flags are marked when the fetch ends.
  void StartFetch(DWORD position, DWORD topRow, DWORD direction, bool markFlags);
  // Polls the pending fetch; ends it when the page is there or the time ran out.
  void PollFetch();
  void EndFetch(bool fetched);
  // Ends a pending fetch that a jump or another page made moot, without taking its page as fetched.
  void CancelFetch();
  // A step that cannot be shown before the pending page or jump arrives is dropped rather than queued.
  bool StepIsMoot(bool forward);
  bool SwapDue(ROWCOL top);
  // One record down or up: the grid's rows (before, for keys) and the position with its check.
  void StepDown(bool scrollFirst);
  void StepUp(bool scrollFirst);
  // Puts the position's record in the top record row when the page's place is known; asks for the page at once
  // when the position lies outside the records held. FALSE when the place is not known.
  BOOL AlignTopRow();
  // Asks for the page around the position at once (ACD_REQUEST_FETCH_NOW) and waits for it by the timer.
  void RequestJump(int pageTarget, DWORD direction);
  // Ends a drag that suspended the document's updates, through the end of scrolling, which asks for the page.
  void EndDrag();
  void ReadFailure();
  void ForwardCheck();
  void BackwardCheck();
  void AfterPage();
  void ReceivePage(const AcdRecordPage& page);
  void EnableArrows(UINT arrows);
  // Waits the given milliseconds, repainting meanwhile.
  void WaitPainting(DWORD ms);

  afx_msg LRESULT OnAcdRefresh(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnDestroy();

  CGXScrollTip m_scrollTip;
  CGXStyle m_styleRecord;
  CGXStyle m_styleCaption;
  CGXStyle m_styleTitles;
  CGXStyle m_styleUnused;
  CRITICAL_SECTION m_requestLock;
  SCROLLINFO m_scrollInfo{};
  int m_nRecordCount = 0;
  // The place of the page's newest record (records newer than it); -1 when not known.
  int m_nPageNewest = -1;
  int m_nKeyPages = 0;
  int m_nPagesSinceKey = 0;
  // The last thumb position of a drag, in full (the message carries only its low 16 bits).
  int m_nTrackPos = 0;
  DWORD m_nFetchStart = 0;
  bool m_bFetchPending = false;
  bool m_bFetchForward = true;
  bool m_bFetchMarks = true;
  ROWCOL m_nRowCount = 0;
  ROWCOL m_nPrevRowCount = 0;
  int m_nPosBeforeDrag = 0;
  int m_nLastRequestPos = 0;
  int m_nLastScrollCode = 8;
  // 1 first record, 2 last record, 3 after a drag.
  int m_nPageTarget = 1;
  UINT_PTR m_nTimer = 0;
  bool m_bTrackRequestSent = false;
  bool m_bFetchFailed = false;
  bool m_bCacheBusy = false;
  bool m_bFetchBusy = true;
  bool m_bResendPending = false;
  bool m_bWaitingForPage = false;
  bool m_bScrollAfterPage = false;
  bool m_bForwardFetchRequested = false;
  bool m_bForwardPageFetched = false;
  bool m_bBackwardPageFetched = false;
  bool m_bForwardFetchDone = false;

  DECLARE_MESSAGE_MAP()
};
