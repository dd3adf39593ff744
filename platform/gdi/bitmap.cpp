// Bitmaps: device bitmaps as RGB24 Cairo surfaces (monochrome ones hold black and white only).
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
  delete[] dib_bits;
}

Bitmap* NewBitmap(int w, int h, int bpp) {
  auto* b = new Bitmap;
  b->kind = OBJ_BITMAP;
  b->width = std::max(1, w);
  b->height = std::max(1, h);
  b->bpp = bpp;
  b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, b->width, b->height);
  Register(b);
  return b;
}

void Bitmap::SyncFromDib() {}
void Bitmap::SyncToDib() {}

}  // namespace platform::gdi
