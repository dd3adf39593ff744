// The toolkit's dock bar: the bars of one row share its length by proportion (each SECControlBar's row share), the
// user resizes bars and rows by dragging sizing splitters drawn between them, and client edges line the rows' outer
// sides.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/collections/lists.h"
#include "platform/framework/bars/dock_bar.h"

class SECControlBar;

class SECDockBar : public CDockBar {
  DECLARE_DYNAMIC(SECDockBar)
public:
  // A sizing splitter: between two bars of a row (orientation 1, moved left and right on a horizontal dock bar) or at
  // a row's inner edge (orientation 0 there); rectangles in dock-bar client coordinates.
  class Splitter {
  public:
    virtual ~Splitter() = default;
    virtual void Draw(CDC* pDC);
    int m_nIndex = 0;  // the bar index it follows (between bars) or the row's first index (row edge)
    int m_nOrientation = 0;
    BOOL m_bRowSplitter = FALSE;  // at a row's inner edge, not between bars
    CRect m_rect;
    int m_nMin = 0;  // leading edge limits while dragged
    int m_nMax = 0;
    BOOL m_bFeedbackShown = FALSE;
    BOOL m_bLastFrame = FALSE;
    CRect m_rectFeedback;
    CSize m_sizeFeedback;
    BOOL m_bAlive = TRUE;
  };
  class ClientEdge {
  public:
    virtual ~ClientEdge() = default;
    virtual void Draw(CDC* pDC);
    int m_nOrientation = 0;  // 0 horizontal, 1 vertical
    CRect m_rect;
    BOOL m_bAlive = TRUE;
  };

  static constexpr int kSplitterSize = 6;
  static constexpr int kClientEdgeSize = 2;
  static constexpr int kMinBarLength = 18;
  static constexpr int kSplitterBarLimit = 24;
  static constexpr int kRowEdgeLimit = 19;

  explicit SECDockBar(BOOL bFloating = FALSE, BOOL bWorksheet = FALSE);
  ~SECDockBar() override;

  // ---- operations added after the framework's, in slot order --------------------------------------------------------
  virtual int GetVisibleBarCount();
  virtual BOOL IsBarMaximizedInRow(CControlBar* pBar);
  virtual BOOL IsOnlyBarInRow(CControlBar* pBar);
  virtual void DockControlBarEx(CControlBar* pBar, const DWORD* pPlacement);
  virtual void DockControlBarAt(CControlBar* pBar, DWORD a, DWORD b);
  virtual void GetRowBars(CPtrList& list, CControlBar* pBar);
  // Mode 1 maximizes the bar in its row; any other mode evens the row out.
  virtual void ToggleBarMaximized(CControlBar* pBar, int nMode);
  virtual void BeginBarMove(CControlBar* pBar);
  virtual void InvalidateAll();
  // Drags the splitter grabbed at (x, y) in a modal loop; the distance moved (0 when cancelled or refused).
  virtual int StartSplitterDrag(Splitter* pSplitter, int x, int y);
  virtual Splitter* AddSplitter(int nIndex, int nOrientation, const CRect& rect, BOOL bRowSplitter);
  virtual void ComputeSplitterLimits(Splitter* pSplitter);
  virtual ClientEdge* AddClientEdge(int nOrientation, const CRect& rect);
  virtual void QueueRowToolBars(CControlBar* pBar);
  // The drag feedback of a bar dragged over this dock bar (rectangles in screen coordinates).
  virtual CRect CalcDockRect(CControlBar* pBar, const CRect& rect, CPoint pt, int& nLastRow, CRect& rectLast,
                             CPoint& ptLast);
  virtual void DockControlBarByRect(CControlBar* pBar, LPCRECT lpRect);
  virtual BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
  virtual void ResizeRowsOrBars(Splitter* pSplitter, int nDelta);
  virtual void NormalizeRow(int nFirst, CControlBar* pDragged);
  virtual void UpdateMinimumShare();
  // Adds delta to the bar's share; the shortfall below the minimum share (negative), else 0.
  virtual float SetShareByDelta(float fDelta, SECControlBar* pBar);
  // Inserts the bar at the place the point (client coordinates) names; its index.
  virtual int InsertBarByPoint(CControlBar* pBar, const CRect& rect, CPoint pt);
  virtual void MoveBarInRows(CControlBar* pBar, int nDelta);
  virtual void MoveBarInRowsBy(CControlBar* pBar, int nDelta);
  virtual void InsertBar(CControlBar* pBar);
  virtual void InsertBarAt(int nIndex, CControlBar* pBar);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void DoPaint(CDC* pDC) override;

  // The splitter under a client point (the last one in the list that holds it), or null.
  Splitter* HitTestSplitter(CPoint pt) const;
  // Resizes a bar along its row by a pixel delta; the part of the delta not applied.
  int ResizeBar(SECControlBar* pBar, int nDelta);
  BOOL IsHorzDock() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
  int GetRowLength() const;

  std::vector<std::unique_ptr<Splitter>> m_listSplitters;
  std::vector<std::unique_ptr<ClientEdge>> m_listClientEdges;
  std::vector<HWND> m_listRedraw;  // windows to repaint after the next paint (handles: a bar may go first)
  BOOL m_bWorksheet;
  float m_fMinShare = 0.05f;
  float m_fReserved[4] = {0, 0, 0, 0};
  BOOL m_bRedrawAll = FALSE;
  CControlBar* m_pLastDraggedBar = nullptr;
  BOOL m_bLayoutChanged = FALSE;  // a layout pass moved a bar or made a splitter or edge
  std::map<UINT, CControlBar*> m_mapCommandBars;  // the context menu's command ids and their bars

  // The dock bars' context menu listing the frame's bars; off unless an application switches it on.
  static BOOL m_bContextMenuEnabled;
  static constexpr UINT kFirstBarCommand = 57345;
  static constexpr UINT kLastBarCommand = 57599;

protected:
  // Whether the bar at index i of the bar array shows. While a layout pass runs the answers are taken once at its
  // start: a pass asks for each bar many times, and nothing in it changes what shows.
  BOOL IsShownAt(INT_PTR i) const;
  std::vector<signed char> m_shownInPass;  // per index: 1 shown, 0 not; empty outside a pass
  std::vector<signed char> m_spareShown;   // the last pass's buffer, kept for the next one's
  std::vector<INT_PTR> m_spareRow;         // likewise the shown indexes of a row
  std::vector<SECControlBar*> m_freeBars;  // NormalizeRow's bars still to share out
  // The kind of bar at index i: while a pass runs, the kind taken for it at the pass's start; else looked up.
  SECControlBar* ShareAt(INT_PTR i) const;
  // What a layout pass reads of the windows (each bar's style and window rectangle, this dock bar's client origin in
  // screen coordinates) and each bar's kind, taken when a window changed or the bar array is another since the last
  // pass. A value is used only while the window geometry count it was taken at still holds.
  struct PassWindows {
    bool taken = false;
    uint64_t epoch = 0;
    std::vector<void*> bars;
    std::vector<SECControlBar*> kinds;
    std::vector<DWORD> styles;
    std::vector<CRect> rects;
    CPoint origin;
    bool Holds(uint64_t now, INT_PTR i, const void* bar) const {
      return taken && epoch == now && i >= 0 && i < (INT_PTR)bars.size() && bars[(size_t)i] == bar;
    }
  };
  void TakePassWindows();
  PassWindows m_passWindows;
  // The first and past-the-last index of the row that holds index nPos of the bar array.
  void RowOf(int nPos, int& nFirst, int& nEnd) const;
  static SECControlBar* ShareBar(void* p);
  void QueueRedraw(CWnd* pWnd);
  void QueueRedrawFrom(int nIndex);
  void RequestLayout();
  static DWORD DockedMode(BOOL bHorz);

  // Each row's extent across the dock bar (screen coordinates) as the drag feedback reads it from the bars' window
  // rectangles: whether it holds the dragged bar, other shown bars and how thick they are.
  struct RowExtent {
    INT_PTR first = 0;
    int lo = 0, hi = 0, thick = 0;
    bool others = false, dragged = false;
  };
  // The rows and the dock bar's window rectangle while a bar is dragged, taken again when a window changed or the bar
  // array, the dragged bar or a bar's delayed showing or hiding is another.
  struct RowExtents {
    bool taken = false;
    uint64_t epoch = 0;
    CControlBar* dragged = nullptr;
    std::vector<void*> bars;                            // the bar array
    std::vector<std::pair<CControlBar*, UINT>> delays;  // each bar's delayed show state
    CRect dock;
    std::vector<RowExtent> rows;
  };
  const RowExtents& RowExtentsFor(CControlBar* pBar);
  RowExtents m_rowExtents;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnSizeParentSec(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnBarCommand(UINT nID);
  DECLARE_MESSAGE_MAP()
};
