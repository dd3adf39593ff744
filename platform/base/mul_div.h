// MulDiv: a * b / c in 64 bits, rounded to the nearest integer (halves away from zero); -1 when c is 0 or the
// result does not fit in 32 bits.
#pragma once
#include <cstdint>

inline int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  int64_t product = (int64_t)nNumber * nNumerator;
  int64_t den = nDenominator;
  bool negative = (product < 0) != (den < 0);
  uint64_t p = product < 0 ? (uint64_t)(-product) : (uint64_t)product;
  uint64_t d = den < 0 ? (uint64_t)(-den) : (uint64_t)den;
  uint64_t q = (p + d / 2) / d;
  if (q > (negative ? 2147483648ull : 2147483647ull)) return -1;
  return negative ? (int)(-(int64_t)q) : (int)q;
}
