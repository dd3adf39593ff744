// CGXGridWnd: a grid as a child window (in dialogs and panes). It hosts a CGXGridCore and hands it its messages.
// Windows of the class "CGXGridWnd" made by class name get an object of their own that deletes itself when the
// window goes.
#pragma once
#include "grid/engine/grid_core.h"
#include "platform/collections/maps.h"
#include "platform/framework/core/wnd.h"

class CGXGridWnd : public CWnd, public CGXGridCore {
  DECLARE_DYNCREATE(CGXGridWnd)
public:
  CGXGridWnd();
  ~CGXGridWnd() override;

  // A child grid window of the library's class "GXWND" with a sunken border.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Printing through the core, for an owner that runs a print job on the window.
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  // The owner calls it once after the window exists.
  virtual void Initialize();
  // The bars a sheet tab window lends the grid, else the window's own.
  CScrollBar* GetScrollBarCtrl(int nBar) const override;

  // The class "CGXGridWnd" for windows made by class name (dialog templates); registered unless it exists (a
  // failed registration throws CResourceException). Answers the class name.
  static LPCTSTR RegisterWindowClass(HINSTANCE hInstance);
  static BOOL UnregisterWindowClass(HINSTANCE hInstance);

  // The grid's own scroll-bar access (rows and columns), not the window's.
  using CGXGridCore::GetScrollPos;
  using CGXGridCore::GetScrollRange;
  using CGXGridCore::SetScrollPos;
  using CGXGridCore::SetScrollRange;

  // Offers each message to the grid's plug-ins first.
  // The core's scroll-bar switch on this window (also the window's own, which it hides).
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) override { ::ShowScrollBar(m_hWnd, (int)nBar, bShow); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The grid's message filter (tool tips, the current cell's control).
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Commands of child windows (a cell window's change notice) go to the current cell first.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  void PostNcDestroy() override;
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnNcPaint();
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT OnFindReplaceMsg(WPARAM, LPARAM);
  LRESULT OnParentResizingMsg(WPARAM, LPARAM);
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg void OnSysColorChange();
  LRESULT OnValidateMsg(WPARAM, LPARAM);
  LRESULT OnReadOnlyQueryMsg(WPARAM, LPARAM);
  LRESULT OnNameChangeMsg(WPARAM, LPARAM);
  LRESULT OnMoveRecordMsg(WPARAM, LPARAM);
  LRESULT OnKeyMsg(WPARAM, LPARAM);
  // The mouse and window messages the core handles; FALSE leaves the message to the window's own handling.
  BOOL DispatchGridMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  DECLARE_MESSAGE_MAP()
};

// The grid-window objects the class's window procedure made, which delete themselves after WM_NCDESTROY.
CMapPtrToPtr& GxSelfDeletingGridWnds();
