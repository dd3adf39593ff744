// The settings file's line grammar, shared by its reader (registry_file_form.cpp) and the reader's benchmark: one
// line of the text, blank and comment lines, a value line (its name, type and data, or only checked), and a key's
// path of names. Defined here, whole, so that a reader's loop over many lines keeps them inline.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/registry/registry_tree.h"

namespace platform::registry_lines {

constexpr DWORD kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4;
inline const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Parser {
  std::string_view s;
  size_t i = 0;
  std::string error;
  // The value's name as it stands in the line, escapes and all.
  std::string_view rawName;
  // Whether the line stands as the writer writes its value: "name"="text", "name"=expand:"text" or
  // "name"=dword:xxxxxxxx in small hex digits, with no escape and no control byte in the texts.
  bool asWritten = true;

  bool Fail(const char* why) {
    if (error.empty()) error = why;
    return false;
  }
  bool Eat(std::string_view word) {
    if (s.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
  }
  // Without `out` (or `bytes`, `v` below) the text is only checked.
  bool Quoted(std::string* out) {
    if (!Eat("\"")) return Fail("expected '\"'");
    while (i < s.size()) {
      char c = s[i++];
      if (c == '"') return true;
      if (c != '\\') {
        if ((unsigned char)c < 0x20 || c == 0x7f) asWritten = false;
        if (out) *out += c;
        continue;
      }
      asWritten = false;
      if (i >= s.size()) break;
      char e = s[i++];
      char plain;
      switch (e) {
        case '\\': plain = '\\'; break;
        case '"': plain = '"'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'x': {
          int hi = i < s.size() ? HexDigit(s[i]) : -1, lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
          if (hi < 0 || lo < 0) return Fail("bad \\x escape");
          plain = (char)(hi * 16 + lo);
          i += 2;
          break;
        }
        default: return Fail("unknown escape");
      }
      if (out) *out += plain;
    }
    return Fail("unterminated text");
  }
  bool HexBytes(std::vector<BYTE>* out) {
    while (i < s.size()) {
      int hi = HexDigit(s[i]), lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
      if (hi < 0 || lo < 0) return Fail("bad hex byte");
      if (out) out->push_back((BYTE)(hi * 16 + lo));
      i += 2;
      if (i < s.size() && !Eat(",")) return Fail("expected ','");
      if (i == s.size() && s.back() == ',') return Fail("bad hex byte");
    }
    return true;
  }
  // A text value's data: the text and its terminating zero.
  bool Text(RegistryValue* v, DWORD type) {
    std::string text;
    if (!Quoted(v ? &text : nullptr)) return false;
    if (!v) return true;
    v->type = type;
    v->data.reserve(text.size() + 1);
    v->data.assign(text.begin(), text.end());
    v->data.push_back(0);
    return true;
  }
  bool Value(RegistryValue* v) {
    if (v) {
      v->name.clear();
      v->data.clear();
    }
    const size_t nameFrom = i + 1;
    if (!Quoted(v ? &v->name : nullptr) || !Eat("=")) return Fail("expected '='");
    rawName = s.substr(nameFrom, i - 2 - nameFrom);
    if (i < s.size() && s[i] == '"') {
      if (!Text(v, kRegSz)) return false;
    } else if (Eat("expand:")) {
      if (!Text(v, kRegExpandSz)) return false;
    } else if (Eat("dword:")) {
      if (s.size() - i != 8) return Fail("a dword takes eight hex digits");
      DWORD d = 0;
      for (; i < s.size(); ++i) {
        int h = HexDigit(s[i]);
        if (h < 0) return Fail("bad dword");
        if (s[i] >= 'A' && s[i] <= 'F') asWritten = false;
        d = d << 4 | (DWORD)h;
      }
      if (v) {
        v->type = kRegDword;
        v->data = {(BYTE)d, (BYTE)(d >> 8), (BYTE)(d >> 16), (BYTE)(d >> 24)};
      }
    } else if (Eat("hex:")) {
      asWritten = false;
      if (v) v->type = kRegBinary;
      if (!HexBytes(v ? &v->data : nullptr)) return false;
    } else if (Eat("hex(")) {
      asWritten = false;
      size_t close = s.find("):", i);
      if (close == std::string_view::npos || close == i || close - i > 9) return Fail("bad value type");
      unsigned long long type = 0;
      for (; i < close; ++i) {
        if (s[i] < '0' || s[i] > '9') return Fail("bad value type");
        type = type * 10 + (unsigned)(s[i] - '0');
      }
      if (type > 0xffffffffULL) return Fail("bad value type");
      i += 2;
      if (v) v->type = (DWORD)type;
      if (!HexBytes(v ? &v->data : nullptr)) return false;
    } else {
      return Fail("unknown value form");
    }
    if (i != s.size()) return Fail("unexpected text after the value");
    return true;
  }
};

// The line at pos without the blanks around it; pos moves to the next line.
inline std::string_view NextLine(std::string_view text, size_t& pos) {
  size_t nl = text.find('\n', pos);
  std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
  pos = nl == std::string_view::npos ? text.size() : nl + 1;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

inline bool IsBlankOrComment(std::string_view line) { return line.empty() || line[0] == '#' || line[0] == ';'; }

// Walks the path's names as it reads them, creating each key on the way: no list of the names is kept, so a path
// of any depth costs one pass over its text. With `below` the path starts at `key` rather than at a root; parent,
// when given, receives the last key's parent.
inline bool ParseKeyPath(std::string_view inner, RegistryTree& tree, RegistryKey*& key, std::string& error,
                  RegistryKey** parent = nullptr, bool below = false) {
  std::string part;
  size_t start = 0;
  for (bool first = !below;; first = false) {
    size_t end = inner.find('\\', start);
    std::string_view raw = inner.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    part.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%') {
        int hi = i + 1 < raw.size() ? HexDigit(raw[i + 1]) : -1, lo = i + 2 < raw.size() ? HexDigit(raw[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          error = "bad %-escape in a key name";
          return false;
        }
        part += (char)(hi * 16 + lo);
        i += 2;
      } else {
        part += raw[i];
      }
    }
    if (first) {
      std::string root;
      for (const char* r : kRoots)
        if (SameRegistryName(part, r)) root = r;
      if (root.empty()) {
        error = "unknown root key";
        return false;
      }
      key = &tree[root];
      key->name = root;
    } else if (part.empty()) {
      error = "empty key name";
      return false;
    } else {
      if (parent && end == std::string_view::npos) *parent = key;
      key = &key->CreateSubkey(part);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace platform::registry_lines
