// The small reckonings the kept hours share: hours of unix seconds, numbers as statement text, collation weights.
#pragma once
#include <cstdlib>
#include <string>

#include "platform/text/cstring.h"

namespace acd_hours {

inline const long long kHour = 3600;

// a / b rounded down, for times before 1970 as well.
inline long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

inline CString Number(long long v) {
  CString text;
  text.Format("%lld", v);
  return text;
}

// A window's bound as whole seconds; false for any other text.
inline bool WholeSeconds(const CString& text, long long* value) {
  const char* s = text;
  char* rest = nullptr;
  *value = strtoll(s, &rest, 10);
  return *s && rest && !*rest;
}

inline int HexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// A collation weight given as hex text, as the bytes it stands for.
inline std::string Weight(const char* hex) {
  std::string bytes;
  for (const char* p = hex; p && p[0] && p[1]; p += 2) bytes.push_back((char)(HexDigit(p[0]) * 16 + HexDigit(p[1])));
  return bytes;
}

// The statement text of a name column's collation weight as hex; the collation pads with blanks, so trailing ones
// make no other weight.
inline CString WeightOf(const char* column) {
  return "hex(weight_string(trim(trailing ' ' from " + CString(column) + ")))";
}

}  // namespace acd_hours
