// Feeds arbitrary bytes to the image loaders as a bitmap, icon and cursor resource: each answers an image or
// none, and what it answers draws. Input: one byte choosing the wanted size, then the resource.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/resources/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int want = data[0] % 5 == 0 ? 0 : data[0] % 5 * 16;
  // Registered data is not copied: it lives until the next input replaces it.
  static std::vector<BYTE> resource;
  resource.assign(data + 1, data + size);
  const platform::ResourceRegistrar bitmap(RT_BITMAP, "FUZZ", resource.data(), resource.size());
  const platform::ResourceRegistrar icon(RT_GROUP_ICON, "FUZZ", resource.data(), resource.size());
  const platform::ResourceRegistrar cursor(RT_GROUP_CURSOR, "FUZZ", resource.data(), resource.size());

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(64, 64, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  if (HBITMAP b = LoadBitmap(AfxGetInstanceHandle(), "FUZZ")) {
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ oldSrc = SelectObject(src, b);
    StretchBlt(dc, 0, 0, 64, 64, src, 0, 0, 8, 8, SRCCOPY);
    SelectObject(src, oldSrc);
    DeleteDC(src);
    DeleteObject(b);
  }
  for (UINT type : {UINT(IMAGE_ICON), UINT(IMAGE_CURSOR)}) {
    if (HANDLE h = LoadImage(AfxGetInstanceHandle(), "FUZZ", type, want, want, 0)) {
      DrawIconEx(dc, 0, 0, static_cast<HICON>(h), 0, 0, 0, nullptr, DI_NORMAL);
      DestroyIcon(static_cast<HICON>(h));
    }
  }
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  return 0;
}
