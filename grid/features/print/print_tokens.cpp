/*
 * Replaces tokens in one pass from left to right. At each position the names in the properties are
 * tried, and the value found goes to the result while scanning goes on in the text after the
 * token.
 */
#include "grid/features/print/print_tokens.h"

#include <ctime>
#include <string>

#include "grid/model/param/properties.h"

namespace {

constexpr int kDateToken = 4;

}  // namespace

CString GxGetTokenArgument(CString& sRest) {
  if (sRest.GetLength() == 0 || sRest[0] != '{') return CString();
  const int close = sRest.Find('}');
  // Without a closing brace the text stays untouched and is printed as it is.
  if (close < 0) return CString();
  // For "{%Y}/6" the brace is at 3, so the argument is "%Y" and "/6" remains.
  CString argument = sRest.Mid(1, close - 1);
  sRest = sRest.Mid(close + 1);
  return argument;
}

CString GxGetTokenValue(const CGXProperties& props, int nToken, CString& sRest) {
  if (nToken == kDateToken) {
    CString pattern = GxGetTokenArgument(sRest);
    if (pattern.IsEmpty()) pattern = "%c";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // At most 255 characters; a result that does not fit gives nothing.
    char buffer[256];
    const size_t n = std::strftime(buffer, sizeof buffer, (LPCTSTR)pattern, &local);
    return n ? CString(buffer) : CString();
  }
  // A token name without a stored value gives empty text.
  if (nToken < 0 || nToken >= props.m_asTokenValues.GetSize()) return CString();
  return props.m_asTokenValues[nToken];
}

CString GxSubstTokenText(const CGXProperties& props, const CString& sText) {
  std::string result;
  std::string text((LPCTSTR)sText);
  size_t pos = 0;
  while (pos < text.size()) {
    int token = -1;
    for (int i = 0; i < (int)props.m_asTokenNames.GetSize() && token < 0; i++) {
      const CString& name = props.m_asTokenNames[i];
      // The first matching name in table order wins, even if a later one is longer.
      if (!name.IsEmpty() && text.compare(pos, name.GetLength(), (LPCTSTR)name) == 0) token = i;
    }
    if (token < 0) {
      result += text[pos++];
      continue;
    }
    // The value may take an argument from the front of the rest.
    CString rest(text.c_str() + pos + props.m_asTokenNames[token].GetLength());
    result += (LPCTSTR)GxGetTokenValue(props, token, rest);
    // Values are not scanned again, so a token name inside a title stays as text.
    text = (LPCTSTR)rest;
    pos = 0;
  }
  return CString(result.c_str());
}
