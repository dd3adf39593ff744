// The screen's own drawing surface (GetDC(NULL), the "DISPLAY" DC): one screen-sized layer above every window.
// Beside the layer the overlay keeps what the screen showed when it was last taken; only pixels that differ from
// that are shown on top, so feedback drawn twice with an inverting operation leaves the screen as it was, and
// windows keep showing their own changes wherever nothing was drawn over them.
#pragma once
#include <cairo.h>

#include <cstddef>

#include "platform/base/geometry.h"
#include "platform/base/types.h"

namespace platform {

// The screen composed from the desktop colour and the visible top-level windows in z-order (no overlay).
void ComposeScreen(cairo_surface_t* out);
// A DC on the overlay; pixels nothing was drawn on first take the screen's present look.
HDC OpenScreenDC();
// Draws the overlay's drawn pixels onto out, whose (0,0) lies at the screen point origin.
void ApplyScreenOverlay(cairo_surface_t* out, POINT origin);
// Lets the overlay's pixels go when no screen DC is open and nothing drawn on it shows (its next DC takes the
// screen's look again). Releasing a screen DC does this; a presentation does it for a deleted one.
void TrimScreenOverlay();
// The bytes of pixels the overlay holds (0 while nothing is drawn on the screen).
size_t ScreenOverlayBytes();
// True for a DC on the overlay.
bool IsScreenDC(HDC hdc);

}  // namespace platform
