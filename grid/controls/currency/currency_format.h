// How a currency amount is shown and read back: symbol and its placement, negative forms, separators, grouping,
// decimal digits, padding and the colours of the edit gadget. Numbers print and parse with the format's own
// separators, never with the process's C locale.
#pragma once
#include "grid/controls/currency/currency_edit.h"
#include "platform/text/cstring.h"

class CGXBCurrencyEdit::Format {
public:
  // Colour mask bits.
  enum : DWORD { colorBack = 0x1, colorNegative = 0x2, colorPositive = 0x4 };

  // Plain defaults, or (bFromLocale) the user locale's currency settings.
  explicit Format(BOOL bFromLocale = TRUE);
  Format(const Format& src);
  virtual ~Format();
  // The magnitude and sign of an amount text; FALSE (amount untouched) when the text is no amount.
  virtual BOOL ParseValue(LPCTSTR lpszText, double& dAmount, BOOL& bNegative) const;
  // Prefix + number + suffix of a magnitude.
  virtual void FormatValue(double dAmount, CString& strText, BOOL bNegative) const;
  // Index of the first c (of the decimal separator when c is 0), or -1.
  virtual int FindDecimalSeparator(LPCTSTR lpszText, TCHAR c = 0) const;
  // The index range of the numeric part of a display text.
  virtual BOOL FindNumberSpan(LPCTSTR lpszText, int& nFirst, int& nLast) const;
  virtual Format& operator=(const Format& src);
  virtual BOOL operator==(const Format& other) const;
  virtual BOOL operator!=(const Format& other) const;

  // Inserts the thousands separator every nGroup digits before the decimal separator.
  void InsertGroupSeparators(CString& strText, int nGroup) const;
  void ReadLocaleSettings();

  void SetBackColor(COLORREF clr) { m_clrBack = clr, m_dwColorMask |= colorBack; }
  void SetNegativeColor(COLORREF clr) { m_clrNegative = clr, m_dwColorMask |= colorNegative; }
  void SetPositiveColor(COLORREF clr) { m_clrPositive = clr, m_dwColorMask |= colorPositive; }
  BOOL GetBackColor(COLORREF& clr) const;
  BOOL GetNegativeColor(COLORREF& clr) const;
  BOOL GetPositiveColor(COLORREF& clr) const;
  BOOL SetPadChar(TCHAR c);
  TCHAR GetPadChar() const { return m_cPadChar; }

  void SetLeadingZero(BOOL b) { m_bLeadingZero = b; }
  BOOL GetLeadingZero() const { return m_bLeadingZero; }
  void SetDecimalLine(BOOL b) { m_bDecimalLine = b; }
  BOOL GetDecimalLine() const { return m_bDecimalLine; }
  void SetKeepTrailingDigits(BOOL b) { m_bKeepTrailingDigits = b; }
  BOOL GetKeepTrailingDigits() const { return m_bKeepTrailingDigits; }
  void SetPadBeforeGrouping(BOOL b) { m_bPadBeforeGrouping = b; }
  BOOL GetPadBeforeGrouping() const { return m_bPadBeforeGrouping; }
  void SetCurrencySymbol(LPCTSTR s) { m_strSymbol = s; }
  const CString& GetCurrencySymbol() const { return m_strSymbol; }
  void SetGrouping(LPCTSTR s) { m_strGrouping = s; }
  const CString& GetGrouping() const { return m_strGrouping; }
  void SetThousandSeparator(TCHAR c) { m_cThousandSeparator = c; }
  TCHAR GetThousandSeparator() const { return m_cThousandSeparator; }
  void SetDecimalSeparator(TCHAR c) { m_cDecimalSeparator = c; }
  TCHAR GetDecimalSeparator() const { return m_cDecimalSeparator; }
  void SetDecimalLineColor(COLORREF clr) { m_clrDecimalLine = clr; }
  COLORREF GetDecimalLineColor() const { return m_clrDecimalLine; }
  DWORD GetColorMask() const { return m_dwColorMask; }
  void SetPositiveFormat(int n) { m_nPositiveFormat = n; }
  int GetPositiveFormat() const { return m_nPositiveFormat; }
  void SetNegativeFormat(int n) { m_nNegativeFormat = n; }
  int GetNegativeFormat() const { return m_nNegativeFormat; }
  void SetMaxIntegerDigits(int n) { m_nMaxIntegerDigits = n; }
  int GetMaxIntegerDigits() const { return m_nMaxIntegerDigits; }
  void SetDecimalDigits(int n) { m_nDecimalDigits = n; }
  int GetDecimalDigits() const { return m_nDecimalDigits; }

  // The amount with its integer part cut to the leading nMaxDigits digits (-1: no limit); 12345.67 with 3 gives
  // 123.67.
  static double KeepLeadingDigits(double dAmount, int nMaxDigits);

  BOOL m_bLeadingZero = TRUE;
  BOOL m_bDecimalLine = FALSE;
  BOOL m_bKeepTrailingDigits = FALSE;
  BOOL m_bPadBeforeGrouping = FALSE;
  CString m_strSymbol = "$";
  CString m_strGrouping = "3;0";
  TCHAR m_cThousandSeparator = ',';
  TCHAR m_cDecimalSeparator = '.';
  TCHAR m_cPadChar = ' ';
  COLORREF m_clrBack = 0;
  COLORREF m_clrNegative = 0;
  COLORREF m_clrPositive = 0;
  COLORREF m_clrDecimalLine = 0;
  DWORD m_dwColorMask = 0;
  int m_nPositiveFormat = 0;
  int m_nNegativeFormat = 0;
  int m_nMaxIntegerDigits = -1;
  int m_nDecimalDigits = 2;
};
