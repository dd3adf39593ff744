// The small reckonings the kept hours share: hours of unix seconds, numbers as statement text, collation weights,
// and the server's CRC32() of what the monitor read.
#pragma once
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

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

// Names hashed as texts, so that a row's name is looked up without making a string of it.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The server's CRC32() (the polynomial of zlib), eight bytes a step through eight tables: a first pass takes it of
// every record while the server waits for the monitor to take the rows.
struct Crc32Tables {
  uint32_t entries[8][256];
  Crc32Tables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      entries[0][i] = c;
    }
    for (int t = 1; t < 8; ++t)
      for (int i = 0; i < 256; ++i) entries[t][i] = (entries[t - 1][i] >> 8) ^ entries[0][entries[t - 1][i] & 0xff];
  }
};

inline uint32_t Crc32(const char* bytes, size_t n) {
  static const Crc32Tables tables;
  const auto& t = tables.entries;
  uint32_t crc = ~0u;
  if constexpr (std::endian::native == std::endian::little) {
    for (; n >= 8; bytes += 8, n -= 8) {
      uint32_t low, high;
      memcpy(&low, bytes, 4);
      memcpy(&high, bytes + 4, 4);
      low ^= crc;
      crc = t[7][low & 0xff] ^ t[6][(low >> 8) & 0xff] ^ t[5][(low >> 16) & 0xff] ^ t[4][low >> 24] ^
            t[3][high & 0xff] ^ t[2][(high >> 8) & 0xff] ^ t[1][(high >> 16) & 0xff] ^ t[0][high >> 24];
    }
  }
  for (; n > 0; ++bytes, --n) crc = t[0][(crc ^ (unsigned char)*bytes) & 0xff] ^ (crc >> 8);
  return ~crc;
}

}  // namespace acd_hours
