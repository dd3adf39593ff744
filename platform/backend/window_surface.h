// Scrolling the pixels of a top-level window's surface. A surface that scrolls often becomes a view into a taller
// buffer, so that a scroll moves the view's origin and copies only the pixels that must stay where they are.
#pragma once
#include <cairo.h>

#include <vector>

#include "platform/base/geometry.h"

namespace platform {

// A new w x h RGB24 surface with rows `stride` bytes apart for a top-level window, already the view into a ring
// buffer that its scrolls move through (ScrollSurfacePixels with mayReplace). Only the view's memory is in place when
// it is made; the ring's other pages go in place on another thread soon after, so that its first scroll finds them.
// Null when the surface is too small for that to pay or no ring can be mapped; its pixels are undefined.
cairo_surface_t* NewScrollingSurface(int w, int h, int stride);

// Moves the pixels of the rectangles `moved` (disjoint, surface pixels, where the pixels go; each one moved back by
// (dx, dy) lies on the surface too) by (dx, dy); every other pixel of the surface keeps its value. When mayReplace is
// true and nothing else holds a reference on s, it may answer a new surface over the same pixels, its origin moved in
// a taller buffer, and release s; otherwise it answers s. The answer is the surface to use from now on. The pixels of
// `repainted` (surface pixels outside moved) are painted again before anyone sees them: they need not keep their
// values.
cairo_surface_t* ScrollSurfacePixels(cairo_surface_t* s, int dx, int dy, const std::vector<RECT>& moved,
                                     bool mayReplace, const std::vector<RECT>& repainted = {});

}  // namespace platform
