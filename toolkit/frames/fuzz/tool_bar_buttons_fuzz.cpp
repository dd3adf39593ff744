// Reads a tool bar's saved "Buttons" value from arbitrary bytes: the records read pack back into the bytes they
// came from (the input up to where the reading stopped).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/frames/toolbars/custom_tool_bar_info_ex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SECBtnInfoArray array;
  array.Unpack(data, (UINT)size);
  const std::vector<BYTE> packed = array.Pack();
  if (packed.size() > size || !std::equal(packed.begin(), packed.end(), data)) __builtin_trap();
  return 0;
}
