// Feeds arbitrary text to the page header and footer tokens: substitution of every token (dates with any "%"
// pattern and argument length) and the argument reader on the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "grid/features/print/print_tokens.h"
#include "grid/model/param/properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CGXProperties* props = [] {
    auto* p = new CGXProperties;
    for (LPCTSTR v : {"Title", "App", "3", "9", "", "Sheet"}) p->m_asTokenValues.Add(v);
    return p;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  GxSubstTokenText(*props, text.c_str());
  CString rest = text.c_str();
  GxGetTokenArgument(rest);
  return 0;
}
