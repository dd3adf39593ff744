#include "platform/window/screen_overlay.h"

#include <mutex>
#include <vector>

#include "platform/window/display_backend.h"
#include "platform/gdi/surface_dc.h"
#include "platform/window/window.h"

namespace platform {

namespace {
struct Overlay {
  std::mutex lock;
  cairo_surface_t* layer = nullptr;  // what is drawn on the screen's DC
  cairo_surface_t* base = nullptr;   // the screen as the layer last took it
  // A screen DC was opened since the layer was last found showing something: once no DC is open on it, a layer
  // that shows nothing goes (two screens of pixels, most often taken only to ask the screen's resolution).
  bool check = false;
};
Overlay& O() {
  static Overlay* o = new Overlay;
  return *o;
}

uint32_t* Row(cairo_surface_t* s, int y) {
  return (uint32_t*)(cairo_image_surface_get_data(s) + (size_t)y * cairo_image_surface_get_stride(s));
}

SIZE ScreenSizeNow() { return Backend().ScreenSize(); }
// GetDeviceCaps of display DCs answers the backend's screen.
[[maybe_unused]] const bool g_sourceSet = (SetScreenSizeSource(&ScreenSizeNow), true);

SIZE SizeOf(cairo_surface_t* s) { return SIZE{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)}; }

void DropLocked(Overlay& o) {
  cairo_surface_destroy(o.layer);
  cairo_surface_destroy(o.base);
  o.layer = o.base = nullptr;
  o.check = false;
}

// Drops the layer when no DC draws on it (the DCs hold references on it) and none of its pixels differs from the
// screen it took; the caller holds the lock.
void TrimLocked(Overlay& o) {
  if (!o.layer || !o.check || cairo_surface_get_reference_count(o.layer) > 1) return;
  o.check = false;
  cairo_surface_flush(o.layer);
  const SIZE size = SizeOf(o.layer);
  for (int y = 0; y < size.cy; ++y) {
    const uint32_t *l = Row(o.layer, y), *b = Row(o.base, y);
    for (int x = 0; x < size.cx; ++x)
      if ((l[x] ^ b[x]) & 0xFFFFFF) return;
  }
  DropLocked(o);
}
}  // namespace

void ComposeScreen(cairo_surface_t* out) {
  cairo_t* c = cairo_create(out);
  const COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  cairo_set_source_rgb(c, GetRValue(desktop) / 255.0, GetGValue(desktop) / 255.0, GetBValue(desktop) / 255.0);
  cairo_paint(c);
  // GetWindow walks from the top of the z-order down; paint in the reverse order so the topmost ends up above.
  std::vector<HWND> order;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) order.push_back(w);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!IsWindowVisible(*it)) continue;
    cairo_surface_t* s = Backend().ExistingSurface(*it);
    if (!s) continue;
    RECT r;
    GetWindowRect(*it, &r);
    cairo_surface_flush(s);
    cairo_save(c);
    cairo_rectangle(c, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(c);
    cairo_set_source_surface(c, s, r.left, r.top);
    cairo_paint(c);
    cairo_restore(c);
  }
  cairo_destroy(c);
  cairo_surface_flush(out);
}

HDC OpenScreenDC() {
  const SIZE screen = Backend().ScreenSize();
  if (screen.cx <= 0 || screen.cy <= 0) return nullptr;
  Overlay& o = O();
  std::lock_guard<std::mutex> g(o.lock);
  if (o.layer && (SizeOf(o.layer).cx != screen.cx || SizeOf(o.layer).cy != screen.cy)) DropLocked(o);
  o.check = true;
  if (!o.layer) {
    o.layer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, screen.cx, screen.cy);
    o.base = cairo_image_surface_create(CAIRO_FORMAT_RGB24, screen.cx, screen.cy);
  }
  // Undrawn pixels follow the screen, so inverting feedback inverts what is shown now.
  cairo_surface_t* now = cairo_image_surface_create(CAIRO_FORMAT_RGB24, screen.cx, screen.cy);
  ComposeScreen(now);
  cairo_surface_flush(o.layer);
  cairo_surface_flush(o.base);
  for (int y = 0; y < screen.cy; ++y) {
    uint32_t *l = Row(o.layer, y), *b = Row(o.base, y), *n = Row(now, y);
    for (int x = 0; x < screen.cx; ++x)
      if (((l[x] ^ b[x]) & 0xFFFFFF) == 0) l[x] = b[x] = n[x];
  }
  cairo_surface_mark_dirty(o.layer);
  cairo_surface_mark_dirty(o.base);
  cairo_surface_destroy(now);
  return CreateScreenDC(o.layer);
}

void TrimScreenOverlay() {
  Overlay& o = O();
  std::lock_guard<std::mutex> g(o.lock);
  TrimLocked(o);
}

size_t ScreenOverlayBytes() {
  Overlay& o = O();
  std::lock_guard<std::mutex> g(o.lock);
  if (!o.layer) return 0;
  return 2 * (size_t)cairo_image_surface_get_stride(o.layer) * (size_t)cairo_image_surface_get_height(o.layer);
}

void ApplyScreenOverlay(cairo_surface_t* out, POINT origin) {
  Overlay& o = O();
  std::lock_guard<std::mutex> g(o.lock);
  // A screen DC deleted with DeleteDC (CreateDC "DISPLAY") leaves its check to the next presentation.
  TrimLocked(o);
  if (!o.layer) return;
  const SIZE ls = SizeOf(o.layer), os = SizeOf(out);
  cairo_surface_flush(o.layer);
  cairo_surface_flush(out);
  bool changed = false;
  for (int y = 0; y < os.cy; ++y) {
    int sy = y + origin.y;
    if (sy < 0 || sy >= ls.cy) continue;
    uint32_t *l = Row(o.layer, sy), *b = Row(o.base, sy), *d = Row(out, y);
    for (int x = 0; x < os.cx; ++x) {
      int sx = x + origin.x;
      if (sx < 0 || sx >= ls.cx) continue;
      if ((l[sx] ^ b[sx]) & 0xFFFFFF) {
        d[x] = l[sx];
        changed = true;
      }
    }
  }
  if (changed) cairo_surface_mark_dirty(out);
}

}  // namespace platform

namespace platform {
bool IsScreenDC(HDC hdc) {
  cairo_surface_t* s = GetDCSurface(hdc);
  Overlay& o = O();
  std::lock_guard<std::mutex> g(o.lock);
  return s && s == o.layer;
}
}  // namespace platform
