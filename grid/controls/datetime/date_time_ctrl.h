// A child window that shows one date-time value as a row of field gadgets built from a picture (the locale's or a
// custom one), edits each field by typing, arrow keys, a spin button and a drop-down calendar, keeps the value in
// its range and tells its parent of every change.
#pragma once
#include "grid/controls/datetime/calendar.h"
#include "grid/controls/datetime/date_time_gadgets.h"
#include "platform/collections/arrays.h"
#include "platform/framework/core/message_map.h"
#include "platform/framework/core/wnd.h"
#include "platform/time/ole_date_time.h"

// Window style bits of the control.
enum : DWORD {
  GXDT_STYLE_DROPDOWN = 0x1,
  GXDT_STYLE_SPIN = 0x2,
  GXDT_STYLE_NO_NOTIFY = 0x4,
  GXDT_STYLE_CURRENT_CENTURY = 0x10,
  GXDT_STYLE_BORDER = 0x200,
};

// The state word: changed by the user; drop button shown pressed; a numeric field being typed.
enum : DWORD {
  GXDT_MODIFIED = 0x01,
  GXDT_BUTTON_PRESSED = 0x02,
  GXDT_TYPING = 0x04,
};

// The changed part that ValidateDateTime is told of a field change, by what changed: a step of the hour, minute,
// second or AM/PM; their Home and End, or the day; the weekday, the day's Home and End, or the month; the month's
// Home and End, or the year.
enum GXDTChangedPart : int { GXDT_PART_TIME = 2, GXDT_PART_DAY = 3, GXDT_PART_MONTH = 4, GXDT_PART_YEAR = 5 };

// The change notification (WM_COMMAND high word).
enum : UINT { GXDT_NOTIFY_CHANGED = 256 };

class CGXBDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CGXBDateTimeCtrl)
public:
  // The gadgets in display order, fixed ones first; deletes them with itself.
  class CGXBDTGadgetArray : public CObArray {
  public:
    ~CGXBDTGadgetArray() override { DeleteFrom(0); }
    CGXBDTGadget* Gadget(INT_PTR i) const { return static_cast<CGXBDTGadget*>(GetAt(i)); }
    void DeleteFrom(INT_PTR first);
  };

  // Format kinds.
  enum { formatTime = 0, formatShortDate = 1, formatLongDate = 2, formatCustom = 3, formatShortDateTime = 4 };

  CGXBDateTimeCtrl();
  ~CGXBDateTimeCtrl() override;

  virtual BOOL GetAutoAdvance() const { return m_bAutoAdvance; }
  virtual BOOL ValidateDateTime(COleDateTime& date, int nChangedPart);
  virtual BOOL OnValidate(const COleDateTime& date);
  virtual void NotifyChanged();
  virtual int GetCenturyOffset(int nYear);
  virtual void RecalcLayout();
  virtual void DrawGadgets(CDC* pDC);
  virtual void DropDown();
  virtual CGXBPopupCalendar* CreatePopupCalendar();
  virtual BOOL ChangeField(int nOperation, int nFieldID, int nValue);

  using CWnd::Create;
  BOOL Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
              CCreateContext* pContext = nullptr);
  void SetFormat(int nKind);
  void SetFormat(LPCTSTR lpszPicture);
  int GetFormatKind() const { return m_nFormatKind; }
  void SetReadOnlyFields(DWORD dwMask);
  DWORD GetReadOnlyFields() const { return m_dwReadOnly; }
  BOOL SetDateTime(const COleDateTime& value);
  const COleDateTime& GetDateTime() const { return m_value; }
  BOOL SetRange(const COleDateTime& minimum, const COleDateTime& maximum, int nRangeMode);
  const COleDateTime& GetMinDateTime() const { return m_min; }
  const COleDateTime& GetMaxDateTime() const { return m_max; }
  int GetRangeMode() const { return m_nRangeMode; }
  BOOL GetModified() const { return (m_dwState & GXDT_MODIFIED) != 0; }
  void SetModified(BOOL b) { b ? m_dwState |= GXDT_MODIFIED : m_dwState &= ~GXDT_MODIFIED; }
  DWORD GetState() const { return m_dwState; }
  int HitTest(int x, int y) const;
  BOOL IsFirstField() const;
  BOOL IsLastField() const;
  void UpdateGadgets(DWORD dwMask);

  CGXBDTGadgetArray& GetGadgets() { return m_gadgets; }
  CGXBDTGadget* GetCurrentGadget() const;
  CGXBPopupCalendar* GetCalendar() const { return m_pCalendar; }
  int GetScrollOffset() const { return m_nScrollOffset; }

  // For the gadgets.
  void CaptureGadget(CGXBDTGadget* pGadget);
  void ReleaseGadgetCapture(CGXBDTGadget* pGadget);
  // The gadget's rectangle in client coordinates (shifted by the scroll offset unless fixed).
  CRect GadgetClientRect(CGXBDTGadget* pGadget) const;
  COLORREF GetBackgroundColor() const { return m_clrBack; }
  UINT GetInitialSpinDelay() const { return m_nInitialDelay; }
  UINT GetRepeatSpinDelay() const { return m_nRepeatDelay; }
  void SetStateBits(DWORD dwBits, BOOL b) { b ? m_dwState |= dwBits : m_dwState &= ~dwBits; }
  // Moves the focus to the next focusable field (nothing at the last).
  void NextField();
  void PrevField();

  // Handlers the date-time cell also calls directly.
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

protected:
  void ParseFormat();
  CString GetPicture() const;
  void AddToken(char c, int nCount);
  void SetCurrent(int nIndex);
  void ScrollIntoView(CGXBDTGadget* pGadget);
  int FindFocusable(int nFrom, int nStep) const;
  // A field's change: one function per field family works out the new parts of the value, then the value is checked
  // and taken.
  BOOL ChangePart(int nOperation, int nFieldID, int nValue);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnCancelMode();
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnSysColorChange();
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg void OnDestroy();
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  afx_msg LRESULT OnCalendarAccept(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCalendarCancel(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

public:
  DWORD m_dwState = 0;
  DWORD m_dwReadOnly = 0;
  BOOL m_bAutoAdvance = TRUE;
  COleDateTime m_value;
  COleDateTime m_min;
  COleDateTime m_max;
  int m_nRangeMode = 0;
  int m_nFormatKind = formatShortDate;
  CString m_strPicture;
  HFONT m_hFont = nullptr;
  int m_nCurrent = 0;
  int m_nScrollOffset = 0;
  int m_nFixedWidth = 0;
  int m_nFirstField = 0;
  CGXBDTGadget* m_pCapture = nullptr;
  CGXBPopupCalendar* m_pCalendar = nullptr;
  BOOL m_bPM = FALSE;
  COLORREF m_clrBack = 0;
  int m_nDisabledColor = 15;
  UINT m_nBitmapID = 20028;
  DWORD m_dwFieldsPresent = 0;
  CGXBDTGadgetArray m_gadgets;
  COLORREF m_clrText = 0, m_clrWindow = 0;
  UINT m_nInitialDelay = 500;
  UINT m_nRepeatDelay = 100;

private:
  CString m_strStatic;  // fixed text gathered while parsing
  void FlushStatic();
};
