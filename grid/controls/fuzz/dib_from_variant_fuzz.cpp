// Turns arbitrary bytes, as a database picture value, into a packed DIB and draws it in every mode. Input: one byte
// choosing mode and alignment, then the value's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "grid/controls/ole/dib_from_variant.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/cdc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const COleVariant value(data + 1, (ULONG)(size - 1));
  HGLOBAL kept = GxDibFromVariant(&value, TRUE);
  if (kept && GlobalSize(kept) > size - 1) std::abort();
  GlobalFree(kept);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap target;
  target.CreateBitmap(48, 32, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&target);
  for (int mode = 0; mode < 3; ++mode)
    GxDrawDibFromVariant(&dc, &value, CRect(2, 3, 40, 30), mode, choice, nullptr, nullptr, TRUE);
  dc.SelectObject(old);
  return 0;
}
