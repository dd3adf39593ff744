// The toolkit's docking context of a control bar: the drag (its own tracking loop, feedback from the dock bar's
// row shares, a floating bar docking only after 5 pixels), the resize of a floating bar within the tracking limits
// and the toggle between docked and floating.
#pragma once
#include <cstdint>

#include "platform/framework/bars/dock_bar.h"
#include "platform/gdi/gdi_object.h"

class SECDockContext : public CDockContext {
public:
  explicit SECDockContext(CControlBar* pBar);

  // ---- operations, in their slot order -------------------------------------------------------------------------------
  // A bar collapsed to an auto-hide bar is never dragged: it leaves the edge through its pin button.
  void StartDrag(CPoint pt) override;
  void StartResize(int nHitTest, CPoint pt) override;
  void ToggleDocking() override;
  virtual void ToggleDockingEx();
  ~SECDockContext() override;
  virtual void DrawDragFeedback(BOOL bRemove);

  // "Float In Main Window": the bar floats in an MDI child of its MDI frame where it stands now, its docked place
  // remembered for the way back. Nothing for a bar whose frame is no toolkit MDI frame.
  void FloatInMainWindow();

  // ---- state -------------------------------------------------------------------------------------------------------------
  CPoint m_ptDragStart;
  BOOL m_bDraggingBar = FALSE;  // set for a drag, clear for a resize
  int m_nMRUDockID = -1;        // -1 when none
  CRect m_rectMRUDock;
  DWORD m_dwMRUFloatStyleEx = 0;
  CPoint m_ptMRUFloat{-1, -1};  // negative coordinates mean none
  BOOL m_bWasFloating = FALSE;
  CSize m_szMinTrack;
  CSize m_szMaxTrack;
  CRect m_rectLastFeedback;
  CSize m_szLastFeedbackBorder;
  CBrush* m_pLastFeedbackBrush = nullptr;
  HDC m_hDragDC = nullptr;  // the screen DC held while a drag or resize runs

  // The framework's can-dock test and dock bar lookup, answered from the dock site's dock bars as they stood after the
  // last change of any window: a drag asks at every step, and its dock bars seldom move meanwhile.
  DWORD CanDock();
  CDockBar* GetDockBar(DWORD dwOverDockStyle);

protected:
  // The modal loop of a drag or resize: TRUE when it ended with the left button, FALSE when cancelled.
  BOOL TrackLoop();
  void MoveBy(CPoint pt);
  void StretchTo(CPoint pt);
  void FinishDrag();
  void FinishResize();
  // A toolkit bar of fixed size resizes along both axes; any other bar along the axis of the edge.
  BOOL BothAxesResize() const;
  // The stretched rectangle's size committed to the bar, and the rectangle fitted to what the bar took.
  void CommitStretch();
  CSize m_szResizeChrome;  // the floating frame's borders around the bar, fixed when a resize starts
  void RememberDockedPlace();
  CRect FeedbackRect(CSize& border);
  // Sum of the absolute horizontal and vertical movement since the drag began.
  int MovedDistance() const;
  // What the dock bar's feedback rectangle remembers between calls.
  int m_nLastRow = -1;
  CRect m_rectLastCalc;
  CPoint m_ptLastCalc;

private:
  // The dock site's dock bar on each side (top, bottom, left, right) that can take a bar, with its screen rectangle.
  struct DockSide {
    CDockBar* dock = nullptr;
    CRect rect;
  };
  // The sides, taken again when a window changed, the site is another or its bars were added or removed.
  const DockSide* DockSides();
  DWORD SiteCanDock(const CRect& rect, DWORD dwDockStyle, CDockBar** ppDockBar);
  // The last answer of SiteCanDock, kept with the sides.
  struct LastTest {
    bool asked = false;
    CRect rect;
    DWORD style = 0;
    DWORD answer = 0;
    CDockBar* dock = nullptr;
  };
  CSize m_szFrameBorder;  // the border of a floating frame's feedback, from the frame metrics
  DockSide m_dockSides[4];
  LastTest m_lastTest;
  uint64_t m_dockSidesEpoch = 0;
  CFrameWnd* m_pDockSidesSite = nullptr;
  INT_PTR m_nDockSidesBars = -1;
};

// The dock context of auto-hide bars: they cannot be dragged, but still toggle and resize.
class SECAutoHideBarDockContext : public SECDockContext {
public:
  using SECDockContext::SECDockContext;
  // A bar collapsed to an auto-hide bar is never dragged: it leaves the edge through its pin button.
  void StartDrag(CPoint pt) override;
};
