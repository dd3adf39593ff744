// CGXGridView: a document view that carries a whole grid. It owns no grid logic: each message, command and view
// notification goes to one operation of its CGXGridCore, and what the core leaves goes on to the framework.
#pragma once
#include "grid/engine/grid_core.h"
#include "grid/engine/view/gx_view.h"

// Enough for GetDynamicSplitter, which only returns a pointer; the source file includes the full
// type.
class CSplitterWnd;

// The object is a window through CGXView and a grid through CGXGridCore. The window base has to
// stay first, since MFC expects that with multiple inheritance. Where both sides use the same
// name, as with OnUpdateEditUndo, calls to the core must be qualified.
class CGXGridView : public CGXView, public CGXGridCore {
  // Lets a document template or a splitter create the view from its class alone, which is why a
  // constructor without arguments is needed.
  DECLARE_DYNCREATE(CGXGridView)
public:
  // Leaves the core without a document and with its view context off until OnInitialUpdate has
  // run.
  CGXGridView();
  ~CGXGridView() override;

  // The immediate parent when it is a dynamic splitter (any window state), else null.
  CSplitterWnd* GetDynamicSplitter() const;

  // A derived view that overrides this should call it before it relies on the document, the scroll
  // bars or the print device.
  void OnInitialUpdate() override;
  CScrollBar* GetScrollBarCtrl(int nBar) const override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnDraw(CDC* pDC) override;
  // pInfo is null when painting on the screen and set when printing.
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  // Replaces CGXView's version and additionally enables printing of the selection.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The core's scroll-bar switch on this window (also the window's own, which it hides).
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) override { ::ShowScrollBar(m_hWnd, (int)nBar, bShow); }
  // The core's first look at a message, ahead of the message map and so of the handlers declared
  // below.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Base handlers that derived views call.
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
  // The six keyboard handlers differ only in the message constant they hand to the core's
  // ProcessKeys.
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnCancelMode();
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg void OnSysColorChange();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  // Erases nothing and reports the work as done, leaving the background to the paint code.
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT OnFindReplaceMsg(WPARAM wParam, LPARAM lParam);
  // This and the next four handlers answer private WM_USER messages from other windows, whose
  // numbers stand in the message map.
  LRESULT OnCanEditSheetNameMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnSheetNameChangedMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnSheetActivateMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnGotoMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnParentResizingMsg(WPARAM wParam, LPARAM lParam);

  afx_msg void OnEditCopy();
  afx_msg void OnEditCut();
  afx_msg void OnEditPaste();
  afx_msg void OnEditUndo();
  afx_msg void OnEditRedo();
  afx_msg void OnEditFind();
  afx_msg void OnEditReplace();
  afx_msg void OnEditRepeat();
  // The update handlers only switch a menu item or button on or off; the matching command handlers
  // do the work.
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditRedo(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()
};
