// CSplitterWnd: panes in rows and columns separated by bars the user drags. A static splitter has a fixed grid of
// panes made with CreateView; a dynamic one starts with one view and splits it, sharing one scroll bar per row and
// column among its panes. Pane ids are AFX_IDW_PANE_FIRST + row * 16 + column.
#pragma once
#include <vector>

#include "platform/framework/core/afx_ids.h"
#include "platform/framework/core/wnd.h"

struct CCreateContext;
class CView;

#define SPLS_DYNAMIC_SPLIT 0x0001
#define SPLS_INVERT_TRACKER 0x0002

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
public:
  CSplitterWnd();
  ~CSplitterWnd() override;

  // ---- creation ---------------------------------------------------------------------------------------------------
  // A dynamic splitter of at most nMaxRows x nMaxCols (1 or 2 each) whose first pane is the context's view class;
  // panes below sizeMin are not shown.
  virtual BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                      UINT nID = AFX_IDW_PANE_FIRST);
  // A static splitter of nRows x nCols (1..16 each); each pane is then made with CreateView.
  virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                            UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  // ---- panes -------------------------------------------------------------------------------------------------------
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetMaxRowCount() const { return m_nMaxRows; }
  int GetMaxColumnCount() const { return m_nMaxCols; }
  CWnd* GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  DWORD GetScrollStyle() const;
  void SetScrollStyle(DWORD dwStyle);

  // ---- operations ------------------------------------------------------------------------------------------------
  virtual void RecalcLayout();
  virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
  virtual BOOL CanActivateNext(BOOL bPrev = FALSE);
  // Steps the focus to the next (or previous) pane in reading order. A pane that holds a splitter of its own stands
  // for that splitter's panes and one that is no view for the view shown inside it, so the outermost splitter's
  // walk reaches every shown pane of the window; hidden and empty panes are passed over.
  virtual void ActivateNext(BOOL bPrev = FALSE);
  // The nearest splitter among a child window's ancestors; null when none.
  static CSplitterWnd* EnclosingSplitter(HWND hWnd);
  virtual BOOL SplitRow(int cyBefore);
  virtual BOOL SplitColumn(int cxBefore);
  virtual void DeleteRow(int rowDelete);
  virtual void DeleteColumn(int colDelete);
  virtual void DeleteView(int row, int col);

  // ---- drawing and tracking -----------------------------------------------------------------------------------------
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
  virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
  virtual void OnInvertTracker(const CRect& rect);
  // Hit codes: 0 none, 1 vertical split box, 2 horizontal split box, 101+ horizontal bar above row n+1,
  // 201+ vertical bar left of column n+1, 401+ intersections.
  enum HitTestValue { noHit = 0, vSplitterBox = 1, hSplitterBox = 2, bothSplitterBox = 3, vSplitterBar1 = 101,
                      hSplitterBar1 = 201, splitterIntersection1 = 401 };
  virtual int HitTest(CPoint pt) const;
  virtual void StartTracking(int ht);
  virtual void StopTracking(BOOL bAccept);
  BOOL IsTracking() const { return m_bTracking; }

  // The metrics of the bars (pixels).
  int m_cxSplitter = 7, m_cySplitter = 7;
  int m_cxSplitterGap = 7, m_cySplitterGap = 7;
  int m_cxBorder = 0, m_cyBorder = 0;

  struct CRowColInfo {
    int nMinSize;
    int nIdealSize;
    int nCurSize;
  };

protected:
  // The stops of ActivateNext inside this splitter, in reading order.
  void CollectPaneStops(std::vector<CWnd*>& stops);

  CRuntimeClass* m_pDynamicViewClass = nullptr;
  int m_nMaxRows = 0, m_nMaxCols = 0;
  int m_nRows = 0, m_nCols = 0;
  BOOL m_bHasHScroll = FALSE, m_bHasVScroll = FALSE;
  CRowColInfo* m_pColInfo = nullptr;
  CRowColInfo* m_pRowInfo = nullptr;
  BOOL m_bTracking = FALSE;
  BOOL m_bTracking2 = FALSE;
  CPoint m_ptTrackOffset;
  CRect m_rectLimit;
  CRect m_rectTracker, m_rectTracker2;
  int m_htTrack = noHit;
  HWND m_hWndFocusBeforeTrack = nullptr;

  BOOL CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID);
  BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID);
  void GetInsideRect(CRect& rect) const;
  void GetHitRect(int ht, CRect& rect) const;
  void TrackRowSize(int y, int row);
  void TrackColumnSize(int x, int col);
  void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCancelMode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_MESSAGE_MAP()
};
