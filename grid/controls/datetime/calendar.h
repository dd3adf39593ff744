// A self-drawn month calendar: a title with navigation buttons, a bar of day names and 6 x 7 day boxes. Days can be
// selected (one focus day) and marked (a sorted set). The pop-up form opens beside an anchor rectangle and reports
// acceptance (WM_USER+983) or cancellation (WM_USER+984) to its owner. Whole days are kept at 12:00 noon.
#pragma once
#include "grid/controls/datetime/calendar_panels.h"
#include "platform/collections/lists.h"
#include "platform/framework/core/message_map.h"
#include "platform/gdi/gdi_object.h"
#include "platform/time/c_time.h"

struct CCreateContext;

// Messages a calendar posts to its notify window.
enum : UINT {
  GXB_WM_CAL_SELECTED = WM_USER + 981,  // wParam selected flag, lParam day box
  GXB_WM_CAL_MARKED = WM_USER + 982,    // wParam marked flag, lParam day box
  GXB_WM_CAL_ACCEPT = WM_USER + 983,
  GXB_WM_CAL_CANCEL = WM_USER + 984,
};

class CGXBCalendar : public CWnd {
  DECLARE_DYNCREATE(CGXBCalendar)
public:
  enum { nBoxes = 42 };
  CGXBCalendar();
  ~CGXBCalendar() override;

  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                      CCreateContext* pContext = nullptr);
  virtual BOOL NextDay(BOOL bSelection);
  virtual BOOL PrevDay(BOOL bSelection);
  virtual BOOL NextWeek(BOOL bSelection);
  virtual BOOL PrevWeek(BOOL bSelection);
  virtual BOOL NextMonth(BOOL bSelection);
  virtual BOOL PrevMonth(BOOL bSelection);
  virtual BOOL NextYear(BOOL bSelection);
  virtual BOOL PrevYear(BOOL bSelection);
  virtual BOOL MoveSelection(const CTimeSpan& span);
  virtual BOOL MoveSelection(const COleDateTimeSpan& span);
  virtual BOOL MovePage(const CTimeSpan& span);
  virtual BOOL MovePage(const COleDateTimeSpan& span);
  virtual BOOL SetMarked(const CTime& date, BOOL b);
  virtual BOOL SetMarked(const COleDateTime& date, BOOL b);
  virtual BOOL SetSelected(const CTime& date, BOOL b);
  virtual BOOL SetSelected(const COleDateTime& date, BOOL b);
  virtual BOOL ToggleSelected(const CTime& date);
  virtual BOOL ToggleSelected(const COleDateTime& date);
  virtual BOOL ToggleMarked(const CTime& date);
  virtual BOOL ToggleMarked(const COleDateTime& date);
  virtual BOOL IsDisplayableMonth(int nYear, int nMonth, int nDay);
  virtual void RefreshSysColors();
  virtual void OnInvalidMove();
  virtual UINT GetClassStyle();

  BOOL SetPage(const COleDateTime& date, BOOL bRedraw);
  COleDateTime GetFocusDate() const;
  DWORD GetBehavior() const { return m_dwBehavior; }
  DWORD SetBehavior(DWORD dwBehavior);
  DWORD GetOtherMonthLook() const { return m_dwOtherMonthLook; }
  DWORD SetOtherMonthLook(DWORD dwLook);
  // Enlarges rect to the size the fonts need (only with the auto-size behaviour).
  void CalcAutoSize(CRect& rect, CDC* pDC = nullptr);
  void FitFonts();

  // Read access for owners and tests.
  const COleDateTime& GetPageDate() const { return m_datePage; }
  const COleDateTime* GetSelectedDate() const { return m_pSelected; }
  CGXBDayBox* GetDayBox(int i) { return &m_boxes[i]; }
  CGXBDayBox* GetFocusBox() const { return m_pFocusBox; }
  CGXBCalTitle* GetTitle() { return &m_title; }
  CGXBDayBar* GetDayBar() { return &m_dayBar; }
  const CPtrList& GetMarkedDates() const { return m_marked; }
  const LOGFONT& GetLogFont(int i) const { return m_lf[i]; }
  enum { fontTitle = 0, fontDayBar = 1, fontDayBox = 2 };

  // A date rebuilt from its year, month and day at 12:00:00.
  static COleDateTime Normalize(const COleDateTime& date);

protected:
  void Layout();
  void FillBoxes();
  BOOL CheckMove(const COleDateTime& source, const COleDateTimeSpan& span);
  BOOL MoveBy(BOOL bSelection, const COleDateTimeSpan& span);
  BOOL MonthMove(BOOL bSelection, BOOL bNext);
  BOOL YearMove(BOOL bSelection, BOOL bNext);
  COleDateTime SourceDate(BOOL bSelection) const;
  void ClickAction(CGXBDayBox* pBox);
  CGXBDayBox* BoxFromPoint(CPoint point);
  void AcceptStep();
  void CancelStep();
  void RestoreSavedSelection();
  void Post(UINT message, WPARAM wParam, LPARAM lParam);
  // Font fitting of one font on a target size; see FitFonts.
  void FitFont(int nFont, CSize target);
  CSize MeasureSample(CDC* pDC, int nFont, const LOGFONT* pLf = nullptr);

  afx_msg void OnPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnCancelMode();
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysColorChange();
  afx_msg void OnNextMonth();
  afx_msg void OnPrevYear();
  afx_msg void OnNextYear();
  afx_msg void OnPrevMonth();
  afx_msg LRESULT OnAccept(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCancel(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

public:
  CGXBDayBar m_dayBar;
  CGXBCalTitle m_title;
  int m_nBorderWidth = 2;
  CWnd* m_pNotifyWnd = nullptr;
  CWnd* m_pParentWnd = nullptr;
  BOOL m_bCreated = FALSE;
  COleDateTime m_datePage;
  COleDateTime m_dateSelected;
  COleDateTime* m_pSelected = nullptr;
  COleDateTime m_dateAnchor;
  CGXBDayBox m_boxes[nBoxes];
  CGXBDayBox* m_pFocusBox = nullptr;
  BOOL m_bCapture = FALSE;
  BOOL m_bSavedSelection = FALSE;
  COleDateTime m_dateSaved;
  CPtrList m_marked{10};  // heap-allocated COleDateTime, ascending, no duplicates
  LOGFONT m_lf[3]{};
  CFont m_fonts[3];
  COLORREF m_clrText = 0;
  COLORREF m_clrGrayText = 0;
  DWORD m_dwOtherMonthLook = 0x101;
  DWORD m_dwCurrentMonthLook = 0x1000017F;
  DWORD m_dwBehavior = 0x39C000;
};

class CGXBPopupCalendar : public CGXBCalendar {
  DECLARE_DYNCREATE(CGXBPopupCalendar)
public:
  CGXBPopupCalendar();
  UINT GetClassStyle() override;
  // Opens the calendar beside the anchor (screen coordinates) on the anchor's monitor work area.
  virtual BOOL Popup(DWORD dwStyle, const RECT& anchor, CWnd* pOwner, UINT nUnused);
  // 1 accepts on deactivation, anything else cancels; returns the previous mode as 1 or 2.
  int SetDeactivateMode(int nMode);

  BOOL m_bAcceptOnDeactivate = TRUE;

protected:
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  DECLARE_MESSAGE_MAP()
};
