// A four-function calculator window: a display over a grid of push buttons, driven by mouse and keys, chaining
// operations left to right, with percent, clear, clear entry and backspace. The pop-up form opens beside a control,
// hands its result to its owner (WM_USER+995 with the display text) and closes itself.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/framework/core/message_map.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/gdi_object.h"

// The calculator's own window style bits.
enum : DWORD {
  GXB_CALC_BORDER = 0x0001,           // draws its own raised border
  GXB_CALC_SEPARATOR = 0x0002,        // a raised line above the display
  GXB_CALC_CLOSE_ON_EQUALS = 0x0010,  // (pop-up) equals notifies the owner and closes
};

// Flags of the calculator.
enum : DWORD {
  GXB_CALC_CAPTURED = 0x1,
  GXB_CALC_LEADBYTE = 0x2,
  GXB_CALC_VALUE_SET = 0x4,
  GXB_CALC_ERROR = 0x8,
};

// Operation codes of the buttons.
enum {
  GXB_CALC_MULTIPLY = 1,
  GXB_CALC_ADD = 2,
  GXB_CALC_SUBTRACT = 3,
  GXB_CALC_DIVIDE = 4,
  GXB_CALC_PERCENT = 5,
  GXB_CALC_EQUALS = 6,
  GXB_CALC_CLEAR = 7,
  GXB_CALC_CLEAR_ENTRY = 8,
  GXB_CALC_DIGIT0 = 9,  // 9..18: digits 0..9
  GXB_CALC_DECIMAL = 19,
  GXB_CALC_BACKSPACE = 20,
};

// Resources: the equals caption, the error text and the equals bitmap.
enum : UINT { GX_IDS_CALC_EQUALS = 20124, GX_IDS_CALC_ERROR = 20125, GX_IDB_CALC_EQUALS = 20037 };

// One button of the calculator.
class CGXBCalcBtn : public CObject {
public:
  static constexpr UINT pressed = 0x1, newRow = 0x2, hot = 0x4;
  CGXBCalcBtn() = default;
  virtual void Draw(CDC* pDC);

  HFONT m_hFont = nullptr;
  HBITMAP m_hBitmap = nullptr;
  COLORREF m_clrText = 0;
  CString m_strCaption;
  CString m_strKeys;  // lower-case
  UINT m_nVirtKey = 0;
  int m_nWidth = 1;
  CRect m_rect;
  UINT m_nState = 0;
  int m_nCode = 0;
};

class CGXBCalculator : public CWnd {
  DECLARE_DYNAMIC(CGXBCalculator)
public:
  // The buttons, owned.
  class CGXBCalcBtnArray : public CObArray {
  public:
    ~CGXBCalcBtnArray() override;
    CGXBCalcBtn* Btn(INT_PTR i) const { return static_cast<CGXBCalcBtn*>(GetAt(i)); }
  };

  CGXBCalculator();
  ~CGXBCalculator() override;

  using CWnd::Create;
  BOOL Create(DWORD dwExStyle, DWORD dwStyle, int x, int y, CWnd* pParentWnd, UINT nID,
              CCreateContext* pContext = nullptr);
  void SetValue(double dValue);
  double GetValue() const { return m_dAccum; }
  const CString& GetDisplayText() const { return m_strDisplay; }
  BOOL IsError() const { return (m_dwFlags & GXB_CALC_ERROR) != 0; }
  int GetPendingOperation() const { return m_nPending; }

  virtual void CreateButtons(CWnd* pFontSource);
  virtual void CreateDisplayFont(CWnd* pFontSource);
  virtual BOOL HandleKey(int nCode);
  virtual CString GetDecimalSeparator();
  virtual UINT GetClassStyle();
  virtual void Draw(CDC* pDC);

  // Lays out display and buttons for a window style; answers the client size.
  CSize Layout(DWORD dwStyle);
  // The text the display shows: the error text, or the number with its separator.
  CString DisplayedText();
  CGXBCalcBtnArray& GetButtons() { return m_buttons; }
  const CRect& GetDisplayRect() const { return m_rectDisplay; }

  // Public for tests and owners that size the display themselves.
  int m_nMaxDecimals = 15;
  int m_nMaxDigits = 0;

protected:
  BOOL DoDigit(int nDigit);
  BOOL DoDecimal();
  BOOL DoBackspace();
  BOOL ApplyOperator(int nCode);
  BOOL DoClear();
  BOOL DoClearEntry();
  void FormatDisplay();
  void Reset();
  BOOL Refuse();
  void InvalidateDisplay();
  const CString& Separator();
  int ButtonFromPoint(CPoint point) const;
  // Presses the button: pressed look, the key, normal look.
  void PressButton(int nIndex);
  // Runs a button's code; the pop-up closes after equals.
  virtual void OnButtonKey(int nIndex);
  void DrawDisplay(CDC* pDC);
  void SetHot(int nIndex);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnNcPaint();
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnCancelMode();
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()

public:
  DWORD m_dwFlags = 0;
  int m_nLeadByte = 0;
  double m_dAccum = 0.0;
  int m_nPending = 0;
  BOOL m_bNewEntry = TRUE;
  CRect m_rectDisplay;
  CString m_strDisplay;
  CString m_strSeparator;
  CFont m_btnFont;
  CFont m_displayFont;
  HBITMAP m_hEqualsBitmap = nullptr;
  int m_nUnitWidth = 0, m_nUnitHeight = 0;
  int m_nTopMargin = 1, m_nLeftMargin = 4, m_nVertGap = 1, m_nHorzGap = 0;
  int m_nCapture = -1;
  CGXBCalcBtnArray m_buttons;
};

class CGXBPopupCalculator : public CGXBCalculator {
  DECLARE_DYNAMIC(CGXBPopupCalculator)
public:
  CGXBPopupCalculator();
  ~CGXBPopupCalculator() override;
  // Opens below or above the control (screen rectangle), left- or right-aligned inside its monitor's work area.
  BOOL CreatePopup(DWORD dwExStyle, DWORD dwStyle, const RECT& rectControl, CWnd* pOwner, UINT nID);
  UINT GetClassStyle() override;
  virtual void NotifyOwner();

  BOOL m_bAutoDelete = FALSE;

protected:
  void OnButtonKey(int nIndex) override;
  void PostNcDestroy() override;
  void Close(BOOL bNotify);

  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  BOOL m_bClosing = FALSE;
  BOOL m_bLocked = FALSE;
};
