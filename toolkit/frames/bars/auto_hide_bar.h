// The thin bar along one edge of a frame that holds a tab for each control bar collapsed to it. Hovering a tab slides
// its bar out beside the edge; the bar slides back once the mouse has left both the tab and the bar. The bar sizes
// itself across its edge and shows only while it holds tabs.
#pragma once
#include <vector>

#include "toolkit/frames/bars/control_bar.h"

class SECAutoHideBar;

// One tab: the collapsed bar's title, id and side (the edge dock bar's id), its state and place.
class SECAutoHideBarBtn : public CWnd {
public:
  // The hover timer and its period.
  static constexpr UINT_PTR kHoverTimer = 1;
  static constexpr UINT kHoverPeriod = 500;

  CString m_strTitle;
  UINT m_nBarID = 0;
  UINT m_nSide = 0;
  BOOL m_bTracking = FALSE;
  BOOL m_bHot = FALSE;
  BOOL m_bActive = FALSE;
  CRect m_rect;
  SECAutoHideBar* m_pAutoHideBar = nullptr;
  HICON m_hIcon = nullptr;
  BOOL m_bHasIcon = FALSE;

  BOOL IsHorzSide() const { return m_nSide == AFX_IDW_DOCKBAR_TOP || m_nSide == AFX_IDW_DOCKBAR_BOTTOM; }
  // The collapsed bar, looked up among the frame's control bars by its id.
  CControlBar* GetCollapsedBar() const;

protected:
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  void StopTracking();
  DECLARE_MESSAGE_MAP()
};

class SECAutoHideBar : public SECControlBar {
  DECLARE_DYNAMIC(SECAutoHideBar)
public:
  static constexpr int kThickness = 24;
  // Where the tabs begin along the bar, the gap between two, and what a tab adds to its length across and along.
  static constexpr int kFirstTab = 20;
  static constexpr int kTabGap = 4;
  static constexpr int kHorzTabExtra = 10;
  static constexpr int kVertTabExtra = 6;

  SECAutoHideBar();
  ~SECAutoHideBar() override;

  virtual int GetTabCount() const { return m_nTabCount; }
  // The bar window as a visible child control bar of the frame; bLeftBorder sets the left border bit.
  virtual BOOL CreateAutoHideBar(CWnd* pParentWnd, DWORD dwStyle, BOOL bLeftBorder);

  // The control id of the auto-hide bar of a side (CBRS_ALIGN_LEFT, _TOP, _RIGHT or _BOTTOM), and that bar of a frame.
  static UINT IdOfSide(DWORD dwSide);
  static SECAutoHideBar* OfSide(CFrameWnd* pFrame, DWORD dwSide);
  // Every tab of the frame's auto-hide bars, whatever its side.
  static std::vector<SECAutoHideBarBtn*> FrameTabs(CFrameWnd* pFrame);

  // A tab for a bar collapsed to the edge of the given alignment (0x1000 left, 0x2000 top, 0x4000 right, 0x8000
  // bottom); the first tab becomes active. The new tab, or null when its window cannot be made.
  SECAutoHideBarBtn* AddCollapsedBar(CControlBar* pBar, DWORD dwAlignment);
  // Takes away the tab of that bar id; FALSE when the bar has none here.
  BOOL RemoveCollapsedBar(UINT nBarID);
  SECAutoHideBarBtn* FindTab(UINT nBarID) const;
  // Makes that tab the only active one and lays the tabs out again.
  void ActivateTab(SECAutoHideBarBtn* pTab);
  void LayoutTabs();
  BOOL IsHorzSide() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

  // Across its edge the bar is 24 pixels; along it, the frame's width or height.
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CDockContext* CreateDockContext() override;
  void DoPaint(CDC* pDC) override;
  // Shown with at least one tab, hidden without.
  void UpdateVisibility();

  // The saved layout of the side: the record lists the ids of the bars collapsed here, a 0, then the ids of the
  // frame's bars pinned on this side in auto-hide mode, and a 0.
  void GetBarInfo(SECControlBarInfo* pInfo) override;
  // Whether the side has anything to save.
  BOOL HoldsAutoHideBars() const;
  // Puts back what a record of the side lists, after every bar took its own record: the listed bars collapse here
  // again or stay pinned in auto-hide mode; a tab the record does not list goes, its bar left where its own record
  // placed it.
  void RestoreAutoHideBars(const SECControlBarInfo* pInfo);
  // The frame's bars in auto-hide mode on this side, pinned.
  std::vector<SECControlBar*> PinnedBars() const;

  std::vector<SECAutoHideBarBtn*> m_tabs;  // owned
  int m_nTabCount = 0;
  CFont m_fontHorz;
  CFont m_fontVert;
  int m_nTextHeight = 0;
  int m_nItemHeight = 0;
  int m_nPadding = 0;
  COLORREF m_clrBack = 0;

protected:
  void MakeFonts();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  DECLARE_MESSAGE_MAP()
};
