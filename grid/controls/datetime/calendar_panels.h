// The panels a calendar draws itself with: a base panel (frame, 3-D border, mark frame, text), the title with its
// navigation buttons, the bar of day names and one day box. Panels are not windows; their owner paints them.
#pragma once
#include "platform/framework/core/wnd.h"
#include "platform/framework/wrappers/button_ctrl.h"
#include "platform/gdi/cdc.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"
#include "platform/time/ole_date_time.h"

// Look bits of a panel.
enum : DWORD {
  GXB_LOOK_3D_SELECTED = 0x02,
  GXB_LOOK_3D_UNSELECTED = 0x04,
  GXB_LOOK_FRAME_SELECTED = 0x08,
  GXB_LOOK_FRAME_UNSELECTED = 0x10,
  GXB_LOOK_MARK_SELECTED = 0x20,
  GXB_LOOK_MARK_UNSELECTED = 0x40,
  GXB_LOOK_CENTERED = 0x80,
  GXB_LOOK_GRAY_OTHER_MONTH = 0x100,
  GXB_LOOK_LONG_MONTHS = 0x10000000,
  GXB_LOOK_LONG_DAYS = 0x20000000,
};

// Behaviour bits of a calendar (copied into its panels).
enum : DWORD {
  GXB_CAL_CLOSE_ON_CLICK = 0x100,
  GXB_CAL_OTHER_MONTH_SELECTABLE = 0x200,
  GXB_CAL_SELECTABLE = 0x4000,
  GXB_CAL_MARKABLE = 0x8000,
  GXB_CAL_FIT_FONTS = 0x10000,
  GXB_CAL_AUTOSIZE = 0x20000,
  GXB_CAL_ACCEPT_ON_SELECT = 0x40000,
  GXB_CAL_MONTH_BUTTONS = 0x80000,
  GXB_CAL_YEAR_BUTTONS = 0x100000,
  GXB_CAL_KEYBOARD = 0x200000,
  GXB_CAL_FIXED_PAGE = 0x400000,
  GXB_CAL_SIZING_BORDER = 0x800000,
  GXB_CAL_CLICK_SELECTS = 0x1000000,
};

// Command ids of the title's buttons.
enum : UINT {
  GXB_ID_NEXT_MONTH = 20029,
  GXB_ID_PREV_YEAR = 20030,
  GXB_ID_NEXT_YEAR = 20031,
  GXB_ID_PREV_MONTH = 20032,
};

class CGXBPanel : public CObject {
  DECLARE_DYNCREATE(CGXBPanel)
public:
  CGXBPanel();
  ~CGXBPanel() override = default;

  // nID and dwStyle are not kept.
  BOOL Create(const RECT& rect, CWnd* pOwner, UINT nID, DWORD dwStyle, BOOL bSelected, BOOL bMarked, DWORD dwLook,
              DWORD dwBehavior, int nBorderWidth);
  // Right and bottom are inclusive. Each returns the old value.
  CRect SetRect(const RECT& rect);
  DWORD SetLook(DWORD dwLook);
  DWORD SetBehavior(DWORD dwBehavior);
  int SetBorderWidth(int nWidth);
  COLORREF SetTextColor(COLORREF clr);
  COLORREF SetGrayTextColor(COLORREF clr);
  DWORD GetLook() const { return m_dwLook; }
  DWORD GetBehavior() const { return m_dwBehavior; }
  const CRect& GetRect() const { return m_rect; }
  // The panel less its frames (inclusive coordinates); (0, 0, -1, -1) when the insets cross.
  CRect GetInteriorRect();
  // Selecting is refused (FALSE) when the panel is not selectable, marking when it is not markable.
  BOOL SetSelected(BOOL b, BOOL bRedraw);
  BOOL SetMarked(BOOL b, BOOL bRedraw);
  BOOL IsSelected() const { return m_bSelected; }
  BOOL IsMarked() const { return m_bMarked; }
  // Total inset (frame, 3-D border and mark frame) for the current state.
  int GetTotalInset();

  virtual void DrawMarkFrame(CDC* pDC);
  virtual void Draw(CDC* pDC);
  virtual void Draw3dBorder(CDC* pDC);
  virtual void DrawFrame(CDC* pDC);
  virtual void FillInterior(CDC* pDC);
  virtual void DrawContent(CDC* pDC);

protected:
  void RecalcInsets();
  // Nested one-pixel rectangles at insets a..b inclusive (nothing unless a < b).
  void DrawLayer(CDC* pDC, int a, int b, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void InvalidateOwner();
  // True while drawing under visual styles (set by Draw).
  BOOL m_bThemed = FALSE;

public:
  COLORREF m_clrGrayText = RGB(128, 128, 128);
  CWnd* m_pOwner = nullptr;
  DWORD m_dwBehavior = 0;
  DWORD m_dwLook = 0x17F;
  CString m_strText;
  CRect m_rect;
  int m_nBorderWidth = 3;
  BOOL m_bSelected = FALSE;
  BOOL m_bMarked = FALSE;
  COLORREF m_clrFrame = RGB(0, 0, 0);
  COLORREF m_clrMark = RGB(255, 0, 0);
  COLORREF m_clrText = RGB(0, 0, 0);
  BOOL m_bInsetsDirty = TRUE;
  BOOL m_bCreated = FALSE;
  int m_nFrameStart = 0, m_nFrameEnd = 0, m_n3dEnd = 0, m_nMarkEnd = 0;
};

class CGXBCalTitle : public CGXBPanel {
  DECLARE_DYNCREATE(CGXBCalTitle)
public:
  CGXBCalTitle() = default;
  // Creates the buttons of the pairs the behaviour asks for (hidden, 1 x 1, children of pParent).
  BOOL CreateButtons(CWnd* pParent);
  void Draw(CDC* pDC) override;
  // Sets the rectangle and lays out the buttons.
  virtual CRect SetRect(const RECT& rect);
  // Title text "<month name> <year>".
  virtual void SetDate(const COleDateTime& date);
  void SetFont(CFont* pFont) { m_pFont = pFont; }

  CWnd* m_pParent = nullptr;
  CButton m_btnPrevYear, m_btnPrevMonth, m_btnNextMonth, m_btnNextYear;
  BOOL m_bYearButtons = TRUE;
  BOOL m_bMonthButtons = TRUE;

private:
  CFont* m_pFont = nullptr;
};

class CGXBDayBar : public CGXBPanel {
public:
  CGXBDayBar() = default;
  void DrawContent(CDC* pDC) override;
  int m_nFirstDayOfWeek = 1;  // 1 = Sunday
};

class CGXBDayBox : public CGXBPanel {
  DECLARE_DYNCREATE(CGXBDayBox)
public:
  CGXBDayBox() = default;
  void DrawContent(CDC* pDC) override;
  COleDateTime SetDate(const COleDateTime& date);
  const COleDateTime& GetDate() const { return m_date; }
  // Out of the month clears markable, and selectable unless outside days are selectable; in the month sets both.
  void SetOutOfMonth(BOOL b);
  BOOL IsOutOfMonth() const { return m_bOutOfMonth; }

  COleDateTime m_date{0.0};
  BOOL m_bOutOfMonth = FALSE;
  BOOL m_bHasDate = FALSE;
};

// Month (1..12) and day (1 = Sunday .. 7) names of the user's locale, read once; a failed lookup leaves sName.
BOOL GxGetMonthName(int nMonth, CString& sName, BOOL bLong = FALSE);
BOOL GxGetDayName(int nDay, CString& sName, BOOL bLong = FALSE);
