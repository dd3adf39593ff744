// The RTF reader on arbitrary bytes: it must not crash, hang or read past the input, its text must be valid UTF-8,
// and reading its own output again must give the same output (in, out, in, out).
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/controls/rich_text/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::richtext;
  std::string in(reinterpret_cast<const char*>(data), size);
  CharFormat defaults;
  Document first = ReadRtf(in, defaults);
  std::string text = first.Utf8(0, first.Length());
  if (!g_utf8_validate(text.data(), (gssize)text.size(), nullptr)) std::abort();
  std::string out1 = WriteRtf(first);
  Document second = ReadRtf(out1, defaults);
  std::string out2 = WriteRtf(second);
  if (out1 != out2) std::abort();
  if (second.Length() != first.Length()) std::abort();
  return 0;
}
