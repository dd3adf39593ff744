/*
 * Expands numbered placeholders in a single left-to-right pass, which the two resource helpers
 * reuse after loading their template.
 */
#include "platform/text/format_strings.h"

void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString) {
  // Built apart from rString, because the template or a text may point into rString's own buffer.
  CString result;
  for (LPCTSTR p = lpszFormat ? lpszFormat : ""; *p; p++) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[1] - '1' < nString) {
      LPCTSTR text = rglpsz ? rglpsz[p[1] - '1'] : nullptr;
      // Inserted text is not scanned again, so a "%1" inside it stays literal.
      result += text ? text : "";
      p++;
    } else {
      result += *p;
    }
  }
  rString = result;
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  CString format;
  format.LoadString(nIDS);
  AfxFormatStrings(rString, format, &lpsz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  CString format;
  format.LoadString(nIDS);
  LPCTSTR texts[2] = {lpsz1, lpsz2};
  AfxFormatStrings(rString, format, texts, 2);
}
