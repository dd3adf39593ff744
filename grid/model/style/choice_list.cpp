/*
 * Cuts multi-line choice text into lines and TAB fields, finds a line by one of its fields and
 * sorts the lines. The lookup and the sort both read their field through GxGetTabField. The sort
 * field reaches the comparison through a per-thread variable that GxSortChoiceList sets for its
 * own sort and puts back afterwards.
 */
#include "grid/model/style/choice_list.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The field the running sort compares by; each thread sorts on its own.
thread_local int t_nSortField = 0;

constexpr int kFieldChars = 127;

}  // namespace

void GxGetTabField(LPCTSTR pszText, int nField, LPTSTR pszBuffer, int nMaxChars) {
  if (!pszBuffer) return;
  pszBuffer[0] = '\0';
  if (!pszText || nField < 0 || nMaxChars < 0) return;
  const char* p = pszText;
  for (int i = 0; i < nField; i++) {
    p = strchr(p, '\t');
    if (!p) return;
    p++;
  }
  size_t n = strcspn(p, "\t");
  // The cut must not split a UTF-8 character: while the first byte left out is a continuation
  // byte, the cut moves back. A limit of 4 on "abcé" (5 bytes) gives "abc".
  if (n > size_t(nMaxChars)) {
    n = size_t(nMaxChars);
    while (n > 0 && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) n--;  // keep whole characters
  }
  memcpy(pszBuffer, p, n);
  pszBuffer[n] = '\0';
}

int GxTakeFirstLine(CString& sText, CString& sLine) {
  int i = sText.FindOneOf("\r\n");
  if (i < 0) {
    sLine = sText;
    sText.Empty();
    return -1;
  }
  sLine = sText.Left(i);
  // CR LF is one break, and i then stands on the LF: "ab\r\ncd" returns 3 and leaves "cd".
  if (sText[i] == '\r' && i + 1 < sText.GetLength() && sText[i + 1] == '\n') i++;
  sText = sText.Mid(i + 1);
  return i;
}

int GxFindInChoiceList(LPCTSTR pszValue, int nField, LPCTSTR pszChoiceList, BOOL bSkipFirstLine, CString& sLine,
                       BOOL bExact) {
  sLine.Empty();
  if (!pszValue || !pszChoiceList) return -1;
  // One pass over the text: each line is copied once, the rest never (long lists are searched per cell).
  const char* p = pszChoiceList;
  CString sCurrent;
  auto takeLine = [&p, &sCurrent]() {
    if (!*p) return false;
    const char* e = p;
    while (*e && *e != '\r' && *e != '\n') e++;
    sCurrent = CString(p, (int)(e - p));
    if (*e == '\r' && e[1] == '\n') e++;
    p = *e ? e + 1 : e;
    return true;
  };
  if (bSkipFirstLine) takeLine();
  const size_t nValueLen = strlen(pszValue);
  char szField[kFieldChars + 1];
  for (int nIndex = 0; takeLine(); nIndex++) {
    GxGetTabField(sCurrent, nField, szField, kFieldChars);
    // Without bExact an empty value compares zero characters, so the first line matches.
    bool bMatch = bExact ? strcmp(szField, pszValue) == 0 : strncasecmp(szField, pszValue, nValueLen) == 0;
    if (bMatch) {
      sLine = sCurrent;
      return nIndex;
    }
  }
  return -1;
}

int GxCompareChoiceLines(LPCTSTR pszLine1, LPCTSTR pszLine2) {
  if (t_nSortField < 1) return strcasecmp(pszLine1, pszLine2);
  char sz1[kFieldChars + 1], sz2[kFieldChars + 1];
  GxGetTabField(pszLine1, t_nSortField, sz1, kFieldChars);
  GxGetTabField(pszLine2, t_nSortField, sz2, kFieldChars);
  return strcasecmp(sz1, sz2);
}

void GxSortChoiceList(CString& sChoiceList, int nField, BOOL bKeepFirstLine) {
  CString sText = sChoiceList, sFirst, sLine;
  if (bKeepFirstLine) GxTakeFirstLine(sText, sFirst);
  std::vector<CString> lines;
  // Blank lines in between stay as entries, but a trailing break adds none, since the text is then
  // empty.
  while (!sText.IsEmpty()) {
    GxTakeFirstLine(sText, sLine);
    lines.push_back(sLine);
  }
  const int nOuterField = t_nSortField;
  t_nSortField = nField;
  // std::sort is not stable, so lines that compare equal may change their order.
  std::sort(lines.begin(), lines.end(),
            [](const CString& a, const CString& b) { return GxCompareChoiceLines(a, b) < 0; });
  t_nSortField = nOuterField;

  CString sResult;
  if (bKeepFirstLine) sResult = sFirst + "\r\n";
  for (const CString& s : lines) sResult += s + "\r\n";
  sChoiceList = sResult;
}
