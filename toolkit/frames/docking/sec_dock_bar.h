// The toolkit's dock bar: the bars of one row share its length by proportion (each SECControlBar's row share).
// The row queries and maximizing a bar in its row work here; the operations of sizing splitters, docking by
// placement and drag feedback keep the framework's behaviour until the toolkit's row layout lands.
#pragma once
#include "platform/collections/lists.h"
#include "platform/framework/bars/dock_bar.h"

class SECControlBar;

class SECDockBar : public CDockBar {
  DECLARE_DYNAMIC(SECDockBar)
public:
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

  BOOL m_bWorksheet;
  float m_fMinShare = 0.05f;
  BOOL m_bRedrawAll = FALSE;

protected:
  // The first and past-the-last index of the row that holds index nPos of the bar array.
  void RowOf(int nPos, int& nFirst, int& nEnd) const;
  static SECControlBar* ShareBar(void* p);
};
