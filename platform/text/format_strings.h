// The framework's placeholder formatting: "%1" to "%9" in a template stand for the given texts.
#pragma once
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// rString becomes lpszFormat with every "%n" (1 <= n <= nString) replaced by rglpsz[n - 1] (a null text counts as
// empty); other "%" sequences stay as they are.
void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString);
// The string resource nIDS with "%1" replaced by lpsz1 (empty when the resource is missing).
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
