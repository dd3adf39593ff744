// CGXGridWnd: a grid as a child window (in dialogs and panes). It hosts a CGXGridCore and hands it its messages.
// Windows of the class "CGXGridWnd" made by class name get an object of their own that deletes itself when the
// window goes.
#pragma once
#include "grid/engine/grid_core.h"
#include "platform/framework/wnd.h"

class CGXGridWnd : public CWnd, public CGXGridCore {
  DECLARE_DYNCREATE(CGXGridWnd)
public:
  CGXGridWnd();
  ~CGXGridWnd() override;

  // A child grid window of the library's class "GXWND" with a sunken border; initialised once it exists.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The class "CGXGridWnd" for windows made by class name (dialog templates); registered once.
  static BOOL RegisterClass(HINSTANCE hInstance);
  static BOOL UnregisterClass(HINSTANCE hInstance);

  // Set for objects made by the class's window procedure: deleted after WM_NCDESTROY.
  BOOL m_bAutoDelete = FALSE;

protected:
  void PostNcDestroy() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  LRESULT OnReadOnlyQueryMsg(WPARAM, LPARAM);
  LRESULT OnNameChangeMsg(WPARAM, LPARAM);
  LRESULT OnMoveRecordMsg(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// The number of "CGXGridWnd" objects made by class name that are still alive.
int GxGridWndsMadeByClassName();
