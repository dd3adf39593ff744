// PNG snapshots of surfaces, DCs and bitmaps, and reading pixels back for checks.
#pragma once
#include <cairo.h>

#include <string>

#include "platform/gdi/gdi_types.h"

namespace platform {

bool WriteSurfaceToPng(cairo_surface_t* surface, const std::string& path);
// The DC's drawable area: its clip rectangle at creation (a window's client area), or the whole target.
bool WriteDCToPng(HDC hdc, const std::string& path);
bool WriteBitmapToPng(HBITMAP bitmap, const std::string& path);

// The colour at (x, y) of a surface; CLR_INVALID outside it.
COLORREF SurfacePixel(cairo_surface_t* surface, int x, int y);

// Counting the solid rectangle fills of a DC by colour (fill rectangles, opaque text backgrounds, pattern blits
// with a solid brush), from the start call on.
void StartCountingFills(HDC hdc);
int CountedFills(HDC hdc, COLORREF colour);

// A PNG read back for pixel checks.
class PngPixels {
public:
  PngPixels() = default;
  explicit PngPixels(const std::string& path) { Load(path); }
  ~PngPixels();
  PngPixels(const PngPixels&) = delete;
  PngPixels& operator=(const PngPixels&) = delete;
  bool Load(const std::string& path);
  bool IsLoaded() const { return m_surface != nullptr; }
  int Width() const;
  int Height() const;
  COLORREF Pixel(int x, int y) const;  // CLR_INVALID outside the image

private:
  cairo_surface_t* m_surface = nullptr;
};

}  // namespace platform
