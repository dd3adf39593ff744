// CGXGridCombo: the pop-up frame in which combo cells show their drop-down list. A top-level tool window of the
// library's pop-up class, one pixel wider than asked and one pixel to the left; the list is its only child and the
// list's commands go on to the owner (the grid window).
#pragma once
#include "platform/framework/core/wnd.h"
#include "platform/gdi/gdi_object.h"

class CGXGridCombo : public CWnd {
public:
  // rect in screen coordinates; the second argument is not used.
  CGXGridCombo(CWnd* pOwner, CWnd* pUnused, const RECT& rect);
  ~CGXGridCombo() override;

  void SetColors(COLORREF rgbText, COLORREF rgbBack);

  CWnd* m_pListBox = nullptr;  // owned
  CWnd* m_pOwner;
  BOOL m_bCustomColors = FALSE;
  CBrush m_brush;
  COLORREF m_rgbText = 0;
  COLORREF m_rgbBack = 0;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
