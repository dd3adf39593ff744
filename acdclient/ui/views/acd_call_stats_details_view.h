// CAcdCallStatsDetailsView: the detailed call records under the call-statistics grid. The document keeps only a
// window of records and hands the view one page at a time; the vertical scroll bar follows the record position in
// the whole list, and scrolling near the ends of the loaded page asks the main window for the neighbouring page.
#pragma once
#include "acdclient/engine/acd_record_page.h"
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

  void OnInitialUpdate() override;
  // Gives the view's own scroll information to the vertical bar and repaints.
  void ApplyScrollInfo();
  // Uncovers every block, removes the record rows when asked, sets the titles again; always kills the timer.
  void ClearGrid(BOOL bRemoveRows);
  void SetTitles();
  // Kills the timer and lets the document resume polling.
  void StopDetailsTimer();

  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
  // The current cell never moves: the arrow keys scroll the records.
  BOOL MoveCurrentCell(int nDirection, UINT nCount = 1) override;
  void OnEndUserResize(ROWCOL nFirst, ROWCOL nLast, int nKind, SIZE* pSize) override;

  const SCROLLINFO& GetScrollInfoRecord() const { return m_scrollInfo; }
  int GetRecordCount() const { return m_nRecordCount; }
  BOOL IsWaitingForPage() const { return m_bWaitingForPage; }
  BOOL HasFetchFailed() const { return m_bFetchFailed; }
  CString GetCaption();

  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnTimer(UINT_PTR nIDEvent);

protected:
  CAcdDoc* GetAcdDoc() const;
  void SetCaption(LPCTSTR text);
  // Sends a request (ACD_REQUEST_...) to the main window, which hands it to the document before returning.
  void SendRequest(int code, DWORD position, DWORD topRow, DWORD direction);
  // Sends ACD_REQUEST_RESEND, and once more after 500 ms when the last page said the cache was busy.
  void SendResend(DWORD position, DWORD topRow, DWORD direction);
  // Waits for the document's fetch (200 ms polls, at most 30000 ms) with the wait cursor, repainting meanwhile;
  // FALSE, after the read failure, when the time ran out.
  BOOL WaitForFetch();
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

  CGXScrollTip m_scrollTip;
  CGXStyle m_styleRecord;
  CGXStyle m_styleCaption;
  CGXStyle m_styleTitles;
  CGXStyle m_styleUnused;
  CRITICAL_SECTION m_requestLock;
  SCROLLINFO m_scrollInfo{};
  int m_nRecordCount = 0;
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
