// Device contexts over a Cairo surface, for the window manager's GetDC/BeginPaint and for printing.
#pragma once
#include <cairo.h>

#include "platform/gdi/gdi.h"

namespace platform {

// A DC drawing on target with logical (0,0) at origin (target pixels), clipped to clip (target pixels;
// null = the whole surface). The DC holds a reference on the surface until DestroySurfaceDC.
HDC CreateSurfaceDC(cairo_surface_t* target, POINT origin, const RECT* clip, HWND hwnd);
// Same with a region (target pixels) as the clip, e.g. an update region; null = the whole surface.
HDC CreateSurfaceDCWithRegion(cairo_surface_t* target, POINT origin, HRGN clip, HWND hwnd);
void DestroySurfaceDC(HDC hdc);
// A DC on the screen's overlay surface (screen pixels).
HDC CreateScreenDC(cairo_surface_t* overlay);
// Where GetDeviceCaps learns the screen's size for window, screen and display-compatible memory DCs.
void SetScreenSizeSource(SIZE (*source)());
// The resolution GetDeviceCaps reports (96 dpi by default), e.g. for a printer page rendered into an image
// surface; printer = TECHNOLOGY answers DT_RASPRINTER. Memory DCs made from the DC take its resolution.
BOOL SetDCResolution(HDC hdc, int dpi_x, int dpi_y, bool printer);
// Text of the DC goes to target (same pixel coordinates as the DC's surface) instead of the surface, e.g. to a
// recording surface that keeps a printed page's text as text; null draws text on the surface again.
BOOL SetDCTextTarget(HDC hdc, cairo_surface_t* target);
// Drawing of the DC also goes to target (a recording surface, the DC's surface pixels as units), its pixels then
// starting white: solid fills and straight solid lines as rectangles, which reach the DC's own pixels only once an
// operation needs pixels (raster operations, blits, reads); what such operations change goes to target as an image
// of exactly the changed pixels, in drawing order. Text follows SetDCTextTarget. Null completes target and ends it.
BOOL SetDCVectorTarget(HDC hdc, cairo_surface_t* target);
// Called by DeleteDC before a DC goes (the printing area releases the DC's job there).
void SetDCDeleteHook(void (*hook)(HDC));
// The surface a DC draws on (the selected bitmap's for a memory DC); null for a bad handle.
cairo_surface_t* GetDCSurface(HDC hdc);

}  // namespace platform
