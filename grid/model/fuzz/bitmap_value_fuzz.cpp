// Feeds arbitrary bytes to the grid's bitmap readers: a cell value read as a bitmap value, and a bitmap resource
// loaded as a packed DIB, with the button colours, and drawn in every mode. Input: one byte choosing mode and
// alignment, a value text up to the first zero byte, then the resource.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "grid/model/drawing/dib.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/cdc.h"
#include "platform/resources/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + 1, 0, size - 1));
  if (!end) end = data + size;
  const std::string value(reinterpret_cast<const char*>(data + 1), size_t(end - data - 1));
  CGXDIBPool pool;
  CString key;
  pool.ParseBitmapValue(value.c_str(), key);

  // Registered data is not copied: it lives until the next input replaces it.
  static std::vector<BYTE> resource;
  resource.assign(end == data + size ? end : end + 1, data + size);
  const platform::ResourceRegistrar bitmap(RT_BITMAP, "FUZZ", resource.data(), resource.size());

  CBitmap colored;
  GxLoadSysColorBitmap(&colored, "FUZZ");
  HGLOBAL h = GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), "FUZZ");
  if (!h) return 0;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap target;
  target.CreateBitmap(48, 32, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&target);
  const CRect source(choice % 7 - 2, choice % 5 - 1, choice % 11 + 1, choice % 13);
  for (int mode = 0; mode < 3; ++mode) {
    GxDrawDIB(&dc, h, CRect(2, 3, 40, 30), mode, choice & 15, nullptr);
    GxDrawDIB(&dc, h, CRect(0, 0, 48, 32), mode, choice >> 4, &source);
  }
  dc.SelectObject(old);
  CGXDIB holder;
  if (!holder.Attach(h)) GlobalFree(h);  // else released with the holder
  return 0;
}
