// The toolkit's docking context of a control bar: the drag, resize and toggle between docked and floating. The
// operations keep the framework's behaviour until the toolkit's own drag feedback and docking by row share land.
#pragma once
#include "platform/framework/bars/dock_bar.h"
#include "platform/gdi/gdi_object.h"

class SECDockContext : public CDockContext {
public:
  explicit SECDockContext(CControlBar* pBar);

  // ---- operations, in their slot order -------------------------------------------------------------------------------
  void StartDrag(CPoint pt) override;
  void StartResize(int nHitTest, CPoint pt) override;
  void ToggleDocking() override;
  virtual void ToggleDockingEx();
  ~SECDockContext() override;
  virtual void DrawDragFeedback(BOOL bRemove);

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
};
