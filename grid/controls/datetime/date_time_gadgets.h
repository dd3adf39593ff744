// The window-less pieces a date-time control is drawn and edited with: fixed text, numeric fields, name lists, the
// spin button and the drop-down button. Each measures and draws itself, takes input from the control and changes
// the date only by asking the control (CGXBDateTimeCtrl::ChangeField) with an operation code, its id and a value.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CGXBDateTimeCtrl;

// Gadget styles.
enum : int {
  GXDT_FOCUSABLE = 1,
  GXDT_MOUSE = 2,
  GXDT_FIXED = 4,
};

// Field ids, one bit each.
enum : int {
  GXDT_HOUR12 = 1,
  GXDT_HOUR24 = 2,
  GXDT_MINUTE = 4,
  GXDT_SECOND = 8,
  GXDT_AMPM = 16,
  GXDT_DAY = 32,
  GXDT_WEEKDAY = 64,
  GXDT_MONTH = 128,
  GXDT_MONTHNAME = 256,
  GXDT_YEAR2 = 512,
  GXDT_YEAR4 = 1024,
  GXDT_DROPDOWN = 16384,
  GXDT_SPIN = 32768,
  GXDT_ALL_FIELDS = 0x7FF,
};

// Operation codes of ChangeField.
enum : int {
  GXDT_OP_UP = 1,
  GXDT_OP_DOWN = 2,
  GXDT_OP_UP_BY = 3,
  GXDT_OP_DOWN_BY = 4,
  GXDT_OP_BUTTON = 5,
  GXDT_OP_TEST = 6,
  GXDT_OP_SET = 7,
  GXDT_OP_HOME = 8,
  GXDT_OP_END = 9,
  GXDT_OP_TYPING = 10,
  GXDT_OP_NEXT_FIELD = 11,
};

class CGXBDTGadget : public CObject {
  DECLARE_DYNAMIC(CGXBDTGadget)
public:
  CGXBDTGadget() = default;
  ~CGXBDTGadget() override;

  virtual void CalcSize(CDC* pDC);
  virtual void Draw(CDC* pDC);
  virtual BOOL SetFocus(BOOL bFocus);
  virtual void OnKeyDown(UINT nChar);
  virtual void OnChar(UINT nChar);
  virtual void OnLButtonDown(UINT nFlags, int x, int y);
  virtual void OnLButtonUp(UINT nFlags, int x, int y);
  virtual void OnMouseMove(UINT nFlags, int x, int y);
  virtual void OnCancelMode();
  virtual void OnTimer();
  virtual void OnSysColorChange();

  void SetRect(const RECT& rect) { m_rect = rect; }
  CRect* GetRect() { return &m_rect; }
  int GetStyle() const { return m_nStyle; }
  void SetStyle(int nStyle) { m_nStyle = nStyle; }
  int GetID() const { return m_nID; }
  int GetValue() const { return m_nValue; }
  BOOL IsFocused() const { return m_bFocus; }
  // Stores the value; redraws when it changed and bRedraw is set.
  void SetValue(int nValue, BOOL bRedraw);
  void Attach(CGXBDateTimeCtrl* pCtrl, int nID) { m_pCtrl = pCtrl, m_nID = nID; }
  // Asks the control to take the full client height for this gadget.
  BOOL WantsFullHeight() const { return m_bFullHeight; }

  // Invalidates the gadget's place in the control; bNow paints it at once.
  void Redraw(BOOL bNow = FALSE);
  // The thread timer of this gadget (event id 1, served by one procedure for all gadgets).
  void StartTimer(UINT nDelay);
  void StopTimer();
  BOOL IsTimerRunning() const { return m_nTimerID != 0; }

  CRect m_rect;
  BOOL m_bFocus = FALSE;
  int m_nStyle = GXDT_FOCUSABLE;
  int m_nID = -1;
  int m_nValue = 0;
  CGXBDateTimeCtrl* m_pCtrl = nullptr;

protected:
  // Text and background colours of a field: highlighted when focused.
  void SelectFieldColors(CDC* pDC);
  // End, Home, Up (or numeric-pad plus) and Down (or minus) as the field's operations.
  void StepByKey(UINT nChar);
  BOOL m_bFullHeight = FALSE;
  UINT_PTR m_nTimerID = 0;
};

class CGXBDTStaticGadget : public CGXBDTGadget {
  DECLARE_DYNAMIC(CGXBDTStaticGadget)
public:
  explicit CGXBDTStaticGadget(LPCTSTR text = "");
  void CalcSize(CDC* pDC) override;
  void Draw(CDC* pDC) override;
  CString m_strText;
};

class CGXBDTNumericGadget : public CGXBDTGadget {
  DECLARE_DYNAMIC(CGXBDTNumericGadget)
public:
  CGXBDTNumericGadget(int nMin = 0, int nMax = 99, BOOL bLeadingZeros = FALSE);
  void CalcSize(CDC* pDC) override;
  void Draw(CDC* pDC) override;
  BOOL SetFocus(BOOL bFocus) override;
  void OnKeyDown(UINT nChar) override;
  void OnChar(UINT nChar) override;
  void OnCancelMode() override;
  // Ends a pending entry: the typed value is tested and set; a refusal beeps. TRUE when set.
  BOOL Commit();
  BOOL IsTyping() const { return m_nTypedDigits > 0; }
  CString GetText() const;

  int m_nMin, m_nMax, m_nDigits;
  int m_nTypedValue = 0;
  int m_nTypedDigits = 0;
  BOOL m_bLeadingZeros;
};

class CGXBDTListGadget : public CGXBDTGadget {
  DECLARE_DYNAMIC(CGXBDTListGadget)
public:
  CGXBDTListGadget() = default;
  void CalcSize(CDC* pDC) override;
  void Draw(CDC* pDC) override;
  void OnKeyDown(UINT nChar) override;
  void OnChar(UINT nChar) override;
  void OnTimer() override;
  // Sets the first entry from nStart on (wrapping once) that begins with the prefix and that the control accepts.
  BOOL Search(int nStart, const CString& prefix);
  void EndTypeAhead();

  CStringArray m_entries;
  CString m_strPending;  // bytes of a character still waiting for the rest of its sequence
  CString m_strPrefix;
  BOOL m_bTypeAhead = FALSE;
};

class CGXBDTSpinGadget : public CGXBDTGadget {
  DECLARE_DYNAMIC(CGXBDTSpinGadget)
public:
  enum {
    upPressed = 1,
    downPressed = 2,
    upCaptured = 4,
    downCaptured = 8,
    timerRunning = 16,
    firstDelay = 32,
  };
  CGXBDTSpinGadget();
  void CalcSize(CDC* pDC) override;
  void Draw(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, int x, int y) override;
  void OnLButtonUp(UINT nFlags, int x, int y) override;
  void OnMouseMove(UINT nFlags, int x, int y) override;
  void OnCancelMode() override;
  void OnTimer() override;
  virtual UINT GetInitialDelay() const;
  virtual UINT GetRepeatDelay() const;

  int m_nState = 0;
  int m_nRepeatCount = 0;

private:
  BOOL InUpperHalf(int y) const { return y <= m_rect.top + (m_rect.bottom - m_rect.top) / 2; }
  void Release();
};

class CGXBDTButtonGadget : public CGXBDTGadget {
  DECLARE_DYNAMIC(CGXBDTButtonGadget)
public:
  enum { captured = 1, pressed = 2 };
  CGXBDTButtonGadget();
  // Loads the bitmap in the system colours; FALSE when it cannot be loaded.
  BOOL Create(CGXBDateTimeCtrl* pCtrl, int nID, UINT nBitmapID);
  void CalcSize(CDC* pDC) override;
  void Draw(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, int x, int y) override;
  void OnLButtonUp(UINT nFlags, int x, int y) override;
  void OnMouseMove(UINT nFlags, int x, int y) override;
  void OnCancelMode() override;
  void OnSysColorChange() override;

  int m_nState = 0;
  CBitmap m_bitmap;
  UINT m_nBitmapID = 0;

private:
  void SetPressed(BOOL b);
};

// One half of a spin button in the classic look: two 3-D frames and a black arrow.
void GxDrawSpinHalf(CDC* pDC, const CRect& rect, BOOL bDown, BOOL bPressed);
