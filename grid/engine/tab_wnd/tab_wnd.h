// The sheet tab window: several sheets (grid views or windows) in one area, one shown at a time, with a tab beam at
// the bottom left for switching, a horizontal scroll bar beside it and a vertical one at the right. The bars belong
// to the tab window and are lent to the shown sheet; each tab keeps its sheet's bar state while another is shown.
#pragma once
#include "grid/model/state/library_state.h"
#include "platform/collections/arrays.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/wrappers/edit_ctrl.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"
#include "platform/framework/core/wnd.h"

// One tab of the beam.
class CGXTabInfo : public CObject {
  DECLARE_DYNAMIC(CGXTabInfo)
public:
  CGXTabInfo();
  ~CGXTabInfo() override;

  int nWidth = 60;
  CString sLabel;
  BOOL bSel = FALSE;
  CWnd* pExtra = nullptr;       // the sheet window
  BOOL bDeleteExtra = FALSE;    // the tab destroys the sheet window with itself
  SCROLLINFO sbInfoVert{}, sbInfoHorz{};
  HGDIOBJ hObject1 = nullptr, hObject2 = nullptr;
};

class CGXTabBeam : public CWnd {
  DECLARE_DYNCREATE(CGXTabBeam)
public:
  CGXTabBeam();
  ~CGXTabBeam() override;

  // A child (WS_CHILD added) sized to the button height.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  virtual void DrawTabs(CDC* pDC);
  virtual void DrawScrollButtons(CDC* pDC);
  // Counted from the first visible tab, after the button area; negative before it.
  virtual int GetTabX(int nTab);
  // -1 past the last tab.
  virtual int TabFromX(int x);
  virtual int GetLastVisibleTab();
  virtual void TrackScrollButton(int nButton);
  virtual void SelectTab(int x);
  // The button under the point, -1 outside the area, for a button that cannot scroll or that is not the
  // expected one; with bExecute the beam scrolls.
  virtual int HitTestButton(int x, int y, int nExpected = -1, BOOL bExecute = FALSE);
  // 0 first, 1 back, 2 forward, 3 last.
  virtual void ScrollTabs(int nCode);
  virtual void InsertTab(BOOL bFirst, LPCTSTR pszLabel, CWnd* pWnd, UINT flags, int nIndex = -1, LPARAM lParam = 0);
  virtual void RemoveTab(int nTab);
  virtual void RecalcTabWidth(int nTab);
  virtual int FindTab(const CWnd* pWnd) const;

  CGXTabInfo& GetTab(int nTab) const { return *static_cast<CGXTabInfo*>(m_TabInfo[nTab]); }
  int GetCount() const { return m_nTabs; }
  int GetCurSel() const { return m_nCurrent; }
  // Makes the tab current and scrolls it into view; repaints when it changed.
  void SetCurSel(int nTab);
  void ScrollTabInView(int nTab);
  int GetButtonAreaWidth() const { return m_bShowButtons ? m_nButtons * m_nButtonSize : 0; }

  // The class "CGXTabBeam" (0x4008) the beam is made of.
  static LPCTSTR RegisterWindowClass(HINSTANCE hInstance);
  static BOOL UnregisterWindowClass(HINSTANCE hInstance);

  CObArray m_TabInfo;
  HFONT m_hFontBold = nullptr, m_hFontNormal = nullptr;
  int m_nTabs = 0;
  int m_nCurrent = -1;
  int m_nFirstTab = 0;
  int m_nOverlap = 7;
  int m_nButtonSize = 0;
  BOOL m_bShowButtons = TRUE;
  int m_nButtons = 2;
  int m_nPressedButton = -1;

protected:
  void CreateFonts();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()
};

// The rename box over a tab: Enter accepts (WM_USER+921 to the parent), Escape and losing the focus cancel
// (WM_USER+922).
class CGXEditLabelPopup : public CEdit {
public:
  BOOL Create(const RECT& rect, CWnd* pParentWnd);

protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()
};

class CGXTabWnd : public CWnd {
  DECLARE_DYNAMIC(CGXTabWnd)
public:
  explicit CGXTabWnd(CRuntimeClass* pBeamClass = nullptr);
  ~CGXTabWnd() override;

  // Class "GxMdiFrame"; bars by WS_HSCROLL and WS_VSCROLL of dwStyle; throws CResourceException on failure.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
              UINT nID = AFX_IDW_PANE_FIRST);
  virtual void AttachWnd(CWnd* pWnd, LPCTSTR pszLabel);
  virtual void RecalcLayout();

  void SetTabName(int nTab, LPCTSTR pszLabel, BOOL bNotify = TRUE);
  CString GetTabName(int nTab) const;
  // The sheet switch hand-shake: 0 for the tab already shown or a refused switch, else 1.
  BOOL SwitchSheet(int nTab);
  void ActivateSheet(CWnd* pWnd);
  CWnd* GetActivePane() const { return m_pActivePane; }
  CGXTabBeam& GetBeam() const { return *m_pBeam; }
  // Whether the beam exists (the window was created).
  BOOL HasBeam() const { return m_pBeam != nullptr; }
  CGXEditLabelPopup* GetLabelEditor() const { return m_pEditLabel; }
  // The sheet area: the client less the beam strip and the vertical bar.
  CRect GetSheetRect() const;

  static LPCTSTR RegisterWindowClass(HINSTANCE hInstance);
  static BOOL UnregisterWindowClass(HINSTANCE hInstance);

  BOOL m_bShowHorzBar = TRUE, m_bShowVertBar = TRUE;
  CGXTabBeam* m_pBeam = nullptr;
  CWnd* m_pActivePane = nullptr;
  int m_nBeamWidth = 0;
  int m_nLastWidth = 0;
  int m_cxSplitter = 6;
  int m_cxVScroll = 0;
  int m_cyHScroll = 0;
  int m_cyBeamArea = 0;
  BOOL m_bDragging = FALSE;
  HCURSOR m_hArrow = nullptr;
  BOOL m_bCreated = FALSE;
  CGXEditLabelPopup* m_pEditLabel = nullptr;
  CRuntimeClass* m_pBeamClass = nullptr;
  // Beam width in hundredths of a pixel, kept proportional to the window width.
  int m_nBeamWidthShare = 0;

  CScrollBar m_wndHorz, m_wndVert, m_wndSizeBox;

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  // Saves the shared bars' state into the tab and writes a tab's state back.
  void SaveScrollState(int nTab);
  void RestoreScrollState(int nTab);
  void OpenLabelEditor(int nTab);
  // The bars (by m_bShowHorzBar and m_bShowVertBar), the size box and the beam; throws CResourceException.
  void CreateParts();

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnSysColorChange();
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  LRESULT OnTabSelected(WPARAM wParam, LPARAM lParam);
  LRESULT OnStartRename(WPARAM wParam, LPARAM lParam);
  LRESULT OnCanSwitch(WPARAM wParam, LPARAM lParam);
  LRESULT OnRenameAccepted(WPARAM wParam, LPARAM lParam);
  LRESULT OnRenameCancelled(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// Lets a grid read and set the label of its own tab.
class CGXTabWndInterface : public CGXAbstractWindowNameHook {
public:
  // With bSet the tab's label becomes the name (without notifying the sheet).
  void SetWindowName(CWnd* pWnd, LPCTSTR pszName, BOOL bSet) override;
  // The label of the tab holding the window, or of tab lArgument.
  BOOL GetWindowName(CString& sName, CWnd* pWnd, LPARAM lArgument) override;
};

// The beam width after a resize from nLastWidth to cx: the part beyond the button area follows the window in
// proportion, computed in 64 bits; the share in hundredths of a pixel.
int GxTabBeamShareAfterResize(int nShare, int nButtonArea, int nLastWidth, int cx, BOOL bHaveHistory);
