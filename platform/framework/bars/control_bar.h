// CControlBar: the base of tool bars, status bars, dock bars and the toolkit's bars. A bar lines up along a side
// of its frame (CBRS_ALIGN_*) when the frame lays out (WM_SIZEPARENT), measures itself through CalcFixedLayout /
// CalcDynamicLayout, draws its borders and gripper, updates its items at idle time (OnUpdateCmdUI), shows command
// prompts while the mouse is over an item (fly-by) and can dock and float when docking is enabled.
#pragma once
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/core/wnd.h"

class CFrameWnd;
class CDockBar;
class CDockContext;
class CControlBarInfo;

// The window class of control bars.
#define AFX_WNDCONTROLBAR "AfxControlBar42s"

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
public:
  ~CControlBar() override;

  // ---- attributes ---------------------------------------------------------------------------------------------------
  int GetCount() const { return m_nCount; }
  void SetBarStyle(DWORD dwStyle);
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
  void SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
  CFrameWnd* GetDockingFrame() const;
  BOOL IsFloating() const;
  // Lets the bar dock on the sides in dwDockStyle (CBRS_ALIGN_*, CBRS_FLOAT_MULTI); 0 stops docking.
  void EnableDocking(DWORD dwDockStyle);

  // ---- layout -----------------------------------------------------------------------------------------------------------
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  // nMode: LM_* bits; nLength the length asked for along the bar (-1: none).
  virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
  // The client rectangle less the borders and gripper.
  virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;

  // ---- drawing --------------------------------------------------------------------------------------------------------
  virtual void DoPaint(CDC* pDC);
  virtual void DrawBorders(CDC* pDC, CRect& rect);
  virtual void DrawGripper(CDC* pDC, const CRect& rect);

  // ---- update-UI and state ---------------------------------------------------------------------------------------------
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
  // Shows or hides the bar at the frame's next layout.
  virtual void DelayShow(BOOL bShow);
  virtual BOOL IsVisible() const;
  virtual DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
  virtual BOOL IsDockBar() const { return FALSE; }
  virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);
  // The command under a point of the client area (fly-by and tips), -1 for none.
  virtual INT_PTR HitTestCommand(CPoint point) const;
  // Tips (CBRS_TOOLTIPS): the command under the point, its tip the second line of its string.
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
  // Shows the prompt of command nHit in the frame's status bar (-1: back to the idle text).
  virtual BOOL SetStatusText(INT_PTR nHit);
  virtual void ResetTimer(UINT nEvent, UINT nTime);

  void GetBarInfo(CControlBarInfo* pInfo);
  void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Borders inside the bar, around its items.
  int m_cxLeftBorder = 6, m_cxRightBorder = 6;
  int m_cyTopBorder = 2, m_cyBottomBorder = 2;
  int m_cxDefaultGap = 2;
  UINT m_nMRUWidth = 32767;  // the width of a floating dynamic bar
  BOOL m_bAutoDelete = FALSE;

  enum StateFlags { delayHide = 1, delayShow = 2, tempHide = 4, statusSet = 8 };
  UINT m_nStateFlags = 0;
  DWORD m_dwStyle = 0;       // CBRS_* bits
  DWORD m_dwDockStyle = 0;   // sides the bar may dock on
  CFrameWnd* m_pDockSite = nullptr;
  CDockBar* m_pDockBar = nullptr;
  CDockContext* m_pDockContext = nullptr;

protected:
  CControlBar();
  // The items of the bar: nElements records of cbElement bytes, zeroed.
  BOOL AllocElements(int nElements, int cbElement);
  int m_nCount = 0;
  void* m_pData = nullptr;
  INT_PTR m_nHitLast = -1;   // fly-by: the command shown now
  // The rectangle of the item with a command (tips), client coordinates.
  virtual RECT ItemRectOf(INT_PTR nCommand) const;
  // The gripper's strip, in client coordinates (empty without CBRS_GRIPPER or when floating).
  CRect GetGripperRect() const;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

  friend class CFrameWnd;
  friend class CDockBar;
  friend class CDockContext;
};
