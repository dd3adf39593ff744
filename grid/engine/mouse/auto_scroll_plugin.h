// CGXAutoScrollPlugin: keeps a grid scrolling by itself while a drag leaves the scrollable area (or a key is held
// to extend a selection), faster the farther out and the longer; it works in the ticks of timer 992 that the core
// starts and stops on a button release, a key, cancel mode or the loss of the focus.
#pragma once
#include "grid/model/state/plugin_component.h"
#include "platform/base/geometry.h"

class CGXGridCore;

class CGXAutoScrollPlugin : public CGXPluginComponent {
  DECLARE_DYNAMIC(CGXAutoScrollPlugin)
public:
  enum { nTimerId = 992 };
  explicit CGXAutoScrollPlugin(CGXGridCore* pGrid);
  ~CGXAutoScrollPlugin() override;

  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnCancelMode();
  afx_msg void OnKillFocus(CWnd* pNewWnd);

  void Stop();
  // One timer tick: a scroll step when the step interval has passed, else a synthetic mouse move.
  void Tick();

  CGXGridCore* m_pGrid;
  BOOL m_bVertical = FALSE, m_bHorizontal = FALSE;
  UINT_PTR m_nTimer = 0;
  RECT m_rectInner{};
  DWORD m_dwStartTick = 0, m_dwLastStep = 0;
  int m_nStepInterval = 0, m_nRestInterval = 0;
  CPoint m_ptStart;
  int m_nAcceleration = 0;
  int m_nLastDistance = 0;
  int m_nMode = 0;
  UINT m_nKey = 0;
  WORD m_nKeyData = 0;

protected:
  DECLARE_MESSAGE_MAP()

private:
  void SendMouseMove(CPoint point);
};
