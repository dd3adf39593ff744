#include "platform/window/display_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "platform/backend/automation.h"
#include "platform/backend/headless.h"
#include "platform/backend/sdl_backend.h"
#include "platform/backend/window_surface.h"
#include "platform/window/window.h"

namespace platform {

namespace {
std::unique_ptr<DisplayBackend>& Slot() {
  static std::unique_ptr<DisplayBackend>* slot = new std::unique_ptr<DisplayBackend>();
  return *slot;
}

DisplayChoice& Choice() {
  static DisplayChoice* choice = new DisplayChoice{"headless", false, {}};
  return *choice;
}

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(1);
}

// A screen without a display: the classic 1920 x 1080 grown with the scale, as a screen of that scale has more pixels
// for the same inches.
std::unique_ptr<DisplayBackend> NewHeadless() {
  return std::make_unique<HeadlessBackend>(SIZE{ScaleToScreen(1920), ScaleToScreen(1080)});
}

// Picks the backend for this process from VXA_DISPLAY and the display variables.
std::unique_ptr<DisplayBackend> Choose() {
  const char* forced = std::getenv("VXA_DISPLAY");
  std::string want = forced ? forced : "";
  DisplayChoice& c = Choice();
  if (want == "headless") {
    c = DisplayChoice{"headless", false, {}};
    return NewHeadless();
  }
  if (!want.empty() && want != "sdl")
    Fail("VXA_DISPLAY must be \"sdl\" or \"headless\", not \"" + want + "\"");
  bool announced = Set("DISPLAY") || Set("WAYLAND_DISPLAY");
  if (want.empty() && !announced) {
    c = DisplayChoice{"headless", false, {}};
    return NewHeadless();
  }
  std::string error;
  if (auto sdl = SdlBackend::Open(&error)) {
    c = DisplayChoice{"sdl", false, {}};
    return sdl;
  }
  if (want == "sdl") Fail("VXA_DISPLAY=sdl, but no display could be opened: " + error);
  c = DisplayChoice{"headless", true, "no display could be opened (" + error + "); running headless"};
  return NewHeadless();
}

void TakeScreen(DisplayBackend& b) {
  ScaleSettings settings = EnvironmentScaleSettings();
  b.ReadScaleSettings(&settings);
  std::string warning;
  SetScreenScale(ChooseScreenScale(settings, &warning));
  if (!warning.empty()) {
    std::fprintf(stderr, "vxa: %s\n", warning.c_str());
    std::fflush(stderr);
  }
  SIZE s = b.ScreenSize();
  SetScreenSize(s.cx, s.cy);
  SetWorkArea(b.WorkArea());
}
}  // namespace

namespace {
// A window's surface is the view into a scroll ring (window_surface.h) from the start, so that its first scroll moves
// the view as every later one does; the thread that makes it puts only the view's pages in place, as a plain block's
// first paint would, and the ring's other pages go in place on the ring's own thread once the surface has lived a
// moment (a step of a resize does not). A large surface that gets no ring lives in memory the kernel may back with
// huge pages: a paint that walks a column (grid lines, frames) visits one row a page otherwise, and pays a TLB miss a
// row.
constexpr size_t kHugePage = size_t(2) << 20;
const cairo_user_data_key_t kOwnPixels{};

// A large surface's rows start an odd number of cache lines apart, so a column walked down it meets every cache set in
// turn. At an even number (a 1920-pixel row is 120 lines) a column falls into a few sets only and, drawn after the
// rows around it (the grid's vertical lines), waits for those sets' lines to leave: about twice the time a row.
int LargeSurfaceStride(int w) {
  constexpr int kLine = 64;
  const int plain = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w);
  if (plain <= 0) return plain;
  return ((plain + kLine - 1) / kLine | 1) * kLine;
}

cairo_surface_t* NewWindowSurface(int w, int h) {
  const int stride = LargeSurfaceStride(w);
  const size_t bytes = size_t(stride) * size_t(h);
  const int ringStride = bytes < kHugePage ? cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w) : stride;
  if (cairo_surface_t* s = NewScrollingSurface(w, h, ringStride)) return s;
  if (stride <= 0 || bytes < kHugePage) return cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* px = std::aligned_alloc(kHugePage, rounded);
  if (!px) return cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  madvise(px, rounded, MADV_HUGEPAGE);  // advice only: without it the pages stay small
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(static_cast<unsigned char*>(px), CAIRO_FORMAT_RGB24, w, h, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &kOwnPixels, px, std::free) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    std::free(px);
    return cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  }
  return s;
}
}  // namespace

cairo_surface_t* ResizeSurface(cairo_surface_t* old, SIZE size) {
  int w = size.cx > 0 ? (int)size.cx : 1, h = size.cy > 0 ? (int)size.cy : 1;
  if (old && cairo_image_surface_get_width(old) == w && cairo_image_surface_get_height(old) == h) return old;
  cairo_surface_t* s = NewWindowSurface(w, h);
  cairo_t* c = cairo_create(s);
  cairo_set_source_rgb(c, 1, 1, 1);
  cairo_paint(c);
  if (old) {
    cairo_set_source_surface(c, old, 0, 0);
    cairo_paint(c);
    cairo_surface_destroy(old);
  }
  cairo_destroy(c);
  return s;
}

void DisplayBackend::ScrollPixels(HWND top, int dx, int dy, const std::vector<RECT>& moved,
                                  const std::vector<RECT>& repainted) {
  ScrollSurfacePixels(ExistingSurface(top), dx, dy, moved, false, repainted);
}

void DisplayBackend::PresentFrame(HWND top, const std::vector<RECT>& damaged) {
  for (const RECT& r : damaged) Present(top, r);
}

DisplayBackend& Backend() {
  auto& s = Slot();
  if (!s) {
    s = Choose();
    TakeScreen(*s);
  }
  return *s;
}

bool ModalLoopsEndWhenIdle() { return !Backend().DeliversEvents() && !AutomationActive(); }

void SetBackend(std::unique_ptr<DisplayBackend> backend) {
  Slot() = std::move(backend);
  if (Slot()) {
    Choice() = DisplayChoice{dynamic_cast<SdlBackend*>(Slot().get()) ? "sdl" : "headless", false, {}};
    TakeScreen(*Slot());
  }
}

const DisplayChoice& CurrentDisplayChoice() {
  Backend();
  return Choice();
}

}  // namespace platform
