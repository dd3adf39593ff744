// The workbook: an MDI frame whose children are sheets with tabs drawn along the bottom of the MDI client area, as
// a spreadsheet program shows them. The MDI client is shrunk to leave room for the strip; a click on a tab
// activates its sheet.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/gdi/gdi_object.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"

class SECWorksheetWnd;

// The MDI client tells the workbook that the active sheet changed; a sheet asks the MDI client for a refresh (wParam
// and lParam -1).
#define SEC_WM_WORKBOOK_ACTIVE_SHEET (WM_USER + 1101)
#define SEC_WM_WORKBOOK_REFRESH (WM_USER + 1102)

// The workbook's MDI client: its client area is its window less four insets.
class SECWorkbookClientWnd : public CWnd {
public:
  CRect m_rectInsets{0, 0, 0, 0};  // left, top, right, bottom

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SECWorkbookWnd : public SECMDIFrameWnd {
  DECLARE_DYNCREATE(SECWorkbookWnd)
public:
  // The tab strip's fixed metrics.
  static constexpr int kTabHeight = 23;
  static constexpr int kCornerCut = 2;      // d: the cut of a tab's corners
  static constexpr int kRaisedWidth = 4;    // s: the extra width of a raised tab
  static constexpr int kRaisedHeight = 2;   // e: its extra height
  static constexpr int kMaxTabWidth = 90;
  static constexpr int kStripGap = 4;       // the strip's distance below the MDI client

  SECWorkbookWnd();

  // ---- operations added after the MDI frame's, in slot order -------------------------------------------------------
  // The strip's rectangle in client coordinates (empty without an MDI client).
  virtual CRect GetTabStripRect();
  virtual BOOL CanActivateSheet(SECWorksheetWnd* pSheet);
  virtual void AddSheet(SECWorksheetWnd* pSheet, int nIndex = -1);
  virtual void RemoveSheet(SECWorksheetWnd* pSheet);
  // Whether the sheet's whole title fits its tab.
  virtual BOOL TabTextFits(SECWorksheetWnd* pSheet);
  // The tab's 7 points (the last equal to the first); FALSE for a sheet the workbook does not hold.
  virtual BOOL GetTabPolygon(SECWorksheetWnd* pSheet, POINT* pPoints, int& nCount);
  // The sheet's active document title, else its window text.
  virtual CString GetSheetTitle(SECWorksheetWnd* pSheet);
  virtual CRect GetTabTextRect(const POINT* pPoints, int nIconWidth);
  virtual void DrawTab(CDC* pDC, SECWorksheetWnd* pSheet, BOOL bActive);
  virtual void DrawTabStrip(CDC* pDC);
  virtual void DrawTabContent(CDC* pDC, SECWorksheetWnd* pSheet, const CRect& rect);
  virtual HICON GetSheetIcon(SECWorksheetWnd* pSheet);
  virtual void SetSheetIcon(SECWorksheetWnd* pSheet, HICON hIcon, BOOL bRedraw = TRUE);

  // ---- framework operations ----------------------------------------------------------------------------------------
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

  // The title as drawn: shortened with "..." while it does not fit the width (never below 4 characters).
  CString FitTitle(CDC* pDC, const CString& strTitle, int nWidth) const;
  // The sheet's index in tab order, -1 when the workbook does not hold it.
  int IndexOf(const SECWorksheetWnd* pSheet) const;
  int GetSheetCount() const { return (int)m_sheets.GetSize(); }
  SECWorksheetWnd* GetSheet(int nIndex) const;
  void SetShowTabs(BOOL bShow);
  void SetFlatLook(BOOL bFlat);
  // The sheet's position counted without the hidden sheets before it.
  int VisiblePosition(const SECWorksheetWnd* pSheet) const;
  // Repaints one tab (its box grown by the raised size).
  void InvalidateTab(SECWorksheetWnd* pSheet);

  CPtrArray m_sheets;
  SECWorkbookClientWnd m_wndClient;
  CFont m_tabFont;
  HFONT m_hTabFont = nullptr;  // the font given at creation, else the variable-pitch system font
  CPen m_penHilight, m_penBlack, m_penShadow, m_penFace;
  BOOL m_bShowTabs = FALSE;
  BOOL m_bShowIcons = TRUE;
  BOOL m_bFlatLook = FALSE;
  int m_nTabWidth = 100;
  CRect m_rectLastTabClient{0, 0, 0, 0};
  int m_nActiveSheet = -1;
  CRuntimeClass* m_pControlBarSheetClass;

protected:
  // Recomputes the tab width; TRUE when it changed.
  BOOL UpdateTabWidth();
  CRect ClientRectOfMDIClient() const;
  COLORREF LightenedHilight() const;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg LRESULT OnActiveSheetChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
