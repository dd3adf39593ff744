// The thin bar along one edge of a frame that holds a tab for each control bar collapsed to it. The tabs and the
// sliding of their bars come with the frame's auto-hide handling; this bar sizes itself across its edge and shows
// only while it holds tabs.
#pragma once
#include <vector>

#include "toolkit/frames/bars/sec_control_bar.h"

class SECAutoHideBar;

// One tab: the collapsed bar's title, id and side (the edge dock bar's id), its state and place.
class SECAutoHideBarBtn : public CWnd {
public:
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
};

class SECAutoHideBar : public SECControlBar {
  DECLARE_DYNAMIC(SECAutoHideBar)
public:
  static constexpr int kThickness = 24;
  SECAutoHideBar();
  ~SECAutoHideBar() override;

  virtual int GetTabCount() const { return m_nTabCount; }
  // The bar window as a visible child control bar of the frame; bLeftBorder sets the left border bit.
  virtual BOOL CreateAutoHideBar(CWnd* pParentWnd, DWORD dwStyle, BOOL bLeftBorder);

  // Across its edge the bar is 24 pixels; along it, the frame's width or height.
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // Shown with at least one tab, hidden without.
  void UpdateVisibility();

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
};
