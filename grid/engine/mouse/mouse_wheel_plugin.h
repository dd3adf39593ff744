// CGXMouseWheelPlugin: wheel scrolling and Ctrl-wheel zooming for the window it serves; the zoom goes through
// messages 0x7DF / 0x7E0, which the grid's own subclass replaces with its zoom.
#pragma once
#include "grid/model/state/plugin_component.h"

// Lines one wheel notch scrolls (-1: a page); read once, again with bRefresh.
int GxGetWheelScrollLines(BOOL bRefresh = FALSE);
// The window of a window's scroll-bar control for the bar, null when it has none.
HWND GxScrollBarCtrlHwnd(const CWnd* pWnd, int nBar);

class CGXMouseWheelPlugin : public CGXPluginComponent {
  DECLARE_DYNAMIC(CGXMouseWheelPlugin)
public:
  virtual int GetZoom();
  virtual void SetZoom(int nZoom);
  virtual void ScrollVert(UINT nSBCode, int nCount);
  virtual void ScrollHorz(UINT nSBCode, int nCount);

  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);

protected:
  DECLARE_MESSAGE_MAP()
};

#define GX_WM_GETZOOM (WM_USER + 991)
#define GX_WM_SETZOOM (WM_USER + 992)
