// The visual-styles theme of one class for the window a device context draws into, held for one drawing and closed
// after it. It opens only when the application and the system both use visual styles and the DC belongs to a
// window; otherwise (and when the theme does not open) callers draw the classic look.
#pragma once
#include "platform/theme/theme_library.h"

class CDC;

class CGXDCTheme {
public:
  CGXDCTheme(CDC* pDC, LPCWSTR pszClass);
  ~CGXDCTheme();
  CGXDCTheme(const CGXDCTheme&) = delete;
  CGXDCTheme& operator=(const CGXDCTheme&) = delete;
  HTHEME Get() const { return m_hTheme; }
  explicit operator bool() const { return m_hTheme != nullptr; }

private:
  HTHEME m_hTheme = nullptr;
};
