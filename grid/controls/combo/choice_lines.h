// The lines of a choice list (ends of line CR, LF or CR LF), split in one pass.
#pragma once
#include <vector>

#include "platform/text/cstring.h"

inline std::vector<CString> GxSplitChoiceLines(const CString& sChoices) {
  std::vector<CString> lines;
  const int length = sChoices.GetLength();
  LPCTSTR p = sChoices;
  int start = 0;
  while (start < length) {
    int end = start;
    while (end < length && p[end] != '\r' && p[end] != '\n') end++;
    lines.emplace_back(p + start, end - start);
    if (end < length && p[end] == '\r' && end + 1 < length && p[end + 1] == '\n') end++;
    start = end + 1;
  }
  return lines;
}
