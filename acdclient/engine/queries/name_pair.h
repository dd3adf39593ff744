// AcdNamePair: two names. A tree row (top-level name, child name or empty) or a selection key (parent item text,
// item text).
#pragma once
#include "platform/text/cstring.h"

struct AcdNamePair {
  CString first;
  CString second;

  AcdNamePair() = default;
  AcdNamePair(const CString& first, const CString& second) : first(first), second(second) {}
  friend bool operator==(const AcdNamePair& a, const AcdNamePair& b) {
    return a.first == b.first && a.second == b.second;
  }
};
