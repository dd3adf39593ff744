// Device contexts: creation over surfaces and bitmaps, drawing state, SaveDC/RestoreDC, map modes and clipping.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/base/screen_scale.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface_dc.h"

namespace platform::gdi {

// Draws the gathered glyphs in the batch's own font and colour, then closes the batch. A set
// batch_font marks an open batch and holds a reference that is released here. Without a context
// the glyphs are dropped, but the font is still released.
void FlushGlyphs(DC* dc) {
  if (!dc->batch_font) return;
  std::lock_guard<std::recursive_mutex> g(FontLock());
  if (dc->cr && !dc->batch.empty()) {
    cairo_t* cr = dc->cr;
    // Saving and restoring keeps the batch's colour and font from leaking into whatever the
    // context draws next.
    cairo_save(cr);
    const COLORREF c = dc->batch_color;
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    cairo_set_scaled_font(cr, dc->batch_font);
    cairo_show_glyphs(cr, dc->batch.data(), int(dc->batch.size()));
    cairo_restore(cr);
  }
  dc->batch.clear();
  cairo_scaled_font_destroy(dc->batch_font);
  dc->batch_font = nullptr;
}

// The flush comes first because the gathered glyphs can only be drawn while the context exists. It
// also runs when there is no context, so that an open batch still gives its font back.
void DestroyTextContext(DC* dc) {
  FlushGlyphs(dc);
  if (!dc->cr) return;
  // Releasing the context may release fonts: that happens under the font lock like all font work.
  std::lock_guard<std::recursive_mutex> g(FontLock());
  cairo_destroy(dc->cr);
  dc->cr = nullptr;
}

// The vector layer and the text context go before the surface references are dropped, since
// flushing still draws. Each saved state owns its own clip copy. Selected pens, brushes, fonts and
// bitmaps are not freed here, and the bitmap's selection count is DeleteDC's job.
DC::~DC() {
  DestroyVectorLayer(this);
  DestroyTextContext(this);
  if (text_target) cairo_surface_destroy(text_target);
  if (surface) cairo_surface_destroy(surface);
  if (base_clip) cairo_region_destroy(base_clip);
  if (eff_clip) cairo_region_destroy(eff_clip);
  if (st.clip) cairo_region_destroy(st.clip);
  for (auto& s : saved)
    if (s.clip) cairo_region_destroy(s.clip);
}

static void InitState(DCState& s) {
  s.pen = static_cast<Pen*>(Stock(BLACK_PEN));
  s.brush = static_cast<Brush*>(Stock(WHITE_BRUSH));
  s.font = static_cast<Font*>(Stock(SYSTEM_FONT));
}

static HDC ToHandle(DC* dc) { return reinterpret_cast<HDC>(dc); }

// Two readers need telling: the flag makes EffectiveClip rebuild its region, and the serial makes
// TextContext reinstall its clip. The flag alone would not do, because EffectiveClip may clear it
// before text is drawn again.
void ClipChanged(DC* dc) {
  dc->eff_dirty = true;
  dc->clip_serial++;
}

// Intersects the surface bounds, the fixed base clip and the selected clip, all in surface
// coordinates, and caches the result. The DC owns the returned region: callers must not destroy
// it, and it is replaced after the next clip change.
cairo_region_t* EffectiveClip(DC* dc) {
  if (!dc->eff_dirty && dc->eff_clip) return dc->eff_clip;
  if (dc->eff_clip) cairo_region_destroy(dc->eff_clip);
  cairo_rectangle_int_t all{0, 0, cairo_image_surface_get_width(dc->surface),
                            cairo_image_surface_get_height(dc->surface)};
  dc->eff_clip = cairo_region_create_rectangle(&all);
  if (dc->base_clip) cairo_region_intersect(dc->eff_clip, dc->base_clip);
  if (dc->st.clip) {
    // The selected clip is kept relative to the DC's origin, so a copy is shifted and the original
    // stays as it is. With origin (100, 50), a clip starting at (10, 10) starts at (110, 60) on
    // the surface.
    cairo_region_t* c = cairo_region_copy(dc->st.clip);
    cairo_region_translate(c, dc->origin.x, dc->origin.y);
    cairo_region_intersect(dc->eff_clip, c);
    cairo_region_destroy(c);
  }
  dc->eff_dirty = false;
  return dc->eff_clip;
}

// Moves the DC to another bitmap: selection counts, surface, mono flag and clip must change
// together. b must not be null.
void SetDCBitmap(DC* dc, Bitmap* b) {
  if (dc->st.bitmap == b) return;
  {
    // DeleteObject reads every DC's selections and each bitmap's count under the table lock.
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (dc->st.bitmap) dc->st.bitmap->selected_dcs--;
    b->selected_dcs++;
    dc->st.bitmap = b;
  }
  b->SyncFromDib();
  // The text context may be bound to the old surface, so it goes before that surface is released,
  // and pending glyphs land where they were meant to. TextContext makes a new one on demand.
  DestroyTextContext(dc);
  cairo_surface_destroy(dc->surface);
  dc->surface = cairo_surface_reference(b->surface);
  dc->mono = b->bpp == 1;
  // The new surface may have another size, and the effective clip includes the surface bounds.
  ClipChanged(dc);
}

// Coordinates ---------------------------------------------------------------------------------------------------

// Device coordinates stay within +-2^28 so that sums and sizes never overflow.
constexpr double kLimit = double(1 << 28);
// Takes a double so that callers can add and subtract before limiting, without overflowing a LONG
// on the way.
static LONG Clamp(double v) { return LONG(std::clamp(v, -kLimit, kLimit)); }

// Maps one axis from a source origin and extent to a target origin and extent. With 254 units onto
// 96 pixels and zero origins, 127 becomes 48; with a target extent of -96 it becomes -48. A zero
// source extent gives the target origin instead of dividing by zero.
static LONG MapAxis(LONG v, LONG worg, LONG wext, LONG vorg, LONG vext) {
  if (wext == 0) return Clamp(vorg);
  double d = (double(v) - worg) * double(vext) / double(wext);
  return Clamp(std::round(d) + vorg);
}

// The result is relative to the DC's origin, not to the surface; RectToSurface adds that step.
// MM_TEXT only shifts: x 10 with window origin 4 and viewport origin 100 gives 106.
POINT LPtoDev(const DC* dc, POINT p) {
  const DCState& s = dc->st;
  if (s.map_mode == MM_TEXT)
    return POINT{Clamp(double(p.x) - s.win_org.x + s.vp_org.x), Clamp(double(p.y) - s.win_org.y + s.vp_org.y)};
  return POINT{MapAxis(p.x, s.win_org.x, s.win_ext.cx, s.vp_org.x, s.vp_ext.cx),
               MapAxis(p.y, s.win_org.y, s.win_ext.cy, s.vp_org.y, s.vp_ext.cy)};
}

// The inverse of LPtoDev, made by swapping the window and viewport arguments. Rounding makes the
// round trip inexact: in MM_LOMETRIC logical 1 maps to 0.38, so to device 0, and comes back as 0.
POINT DevtoLP(const DC* dc, POINT p) {
  const DCState& s = dc->st;
  if (s.map_mode == MM_TEXT)
    return POINT{Clamp(double(p.x) - s.vp_org.x + s.win_org.x), Clamp(double(p.y) - s.vp_org.y + s.win_org.y)};
  return POINT{MapAxis(p.x, s.vp_org.x, s.vp_ext.cx, s.win_org.x, s.win_ext.cx),
               MapAxis(p.y, s.vp_org.y, s.vp_ext.cy, s.win_org.y, s.win_ext.cy)};
}

// The axes are mapped independently, so the other coordinate can be zero.
int XtoDev(const DC* dc, int x) { return LPtoDev(dc, POINT{x, 0}).x; }
int YtoDev(const DC* dc, int y) { return LPtoDev(dc, POINT{0, y}).y; }

// Scales a length, so origins play no part. Outside MM_TEXT the result is an absolute value, which
// keeps sizes positive in modes whose y axis points up; in MM_TEXT the sign is kept.
LONG ScaleX(const DC* dc, LONG dx) {
  const DCState& s = dc->st;
  if (s.map_mode == MM_TEXT || s.win_ext.cx == 0) return Clamp(dx);
  return Clamp(std::round(std::fabs(double(dx) * s.vp_ext.cx / s.win_ext.cx)));
}

LONG ScaleY(const DC* dc, LONG dy) {
  const DCState& s = dc->st;
  if (s.map_mode == MM_TEXT || s.win_ext.cy == 0) return Clamp(dy);
  return Clamp(std::round(std::fabs(double(dy) * s.vp_ext.cy / s.win_ext.cy)));
}

// The reverse of ScaleX, for handing measured device widths back in logical units. The zero test
// guards the division.
LONG ToLogicalX(const DC* dc, LONG w) {
  const DCState& s = dc->st;
  if (s.map_mode == MM_TEXT || s.vp_ext.cx == 0) return w;
  return Clamp(std::round(std::fabs(double(w) * s.win_ext.cx / s.vp_ext.cx)));
}

LONG ToLogicalY(const DC* dc, LONG h) {
  const DCState& s = dc->st;
  if (s.map_mode == MM_TEXT || s.vp_ext.cy == 0) return h;
  return Clamp(std::round(std::fabs(double(h) * s.win_ext.cy / s.vp_ext.cy)));
}

// Maps two opposite corners and sorts them, because a negative extent swaps the edges. In
// MM_LOMETRIC with zero origins, top 0 and bottom 254 become 0 and -96, so the result runs from
// -96 to 0 before the DC's origin is added.
RECT RectToSurface(const DC* dc, const RECT& r) {
  POINT a = LPtoDev(dc, POINT{r.left, r.top});
  POINT b = LPtoDev(dc, POINT{r.right, r.bottom});
  RECT out{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  OffsetRect(&out, dc->origin.x, dc->origin.y);
  return out;
}

// Colours and raster operations ---------------------------------------------------------------------------------

COLORREF ResolveColor(const DC* dc, COLORREF c) {
  if ((c >> 24) == 0x01) {  // PALETTEINDEX
    const Palette* p = dc->st.palette ? dc->st.palette : static_cast<Palette*>(Stock(DEFAULT_PALETTE));
    size_t i = c & 0xFFFF;
    // An index past the end of the palette gives black.
    c = i < p->entries.size() ? RGB(p->entries[i].peRed, p->entries[i].peGreen, p->entries[i].peBlue) : 0;
  }
  // Drops the flag byte, so that other tagged colour values are read as plain RGB.
  c &= 0xFFFFFF;
  if (dc->mono) {
    // The weights add up to 100, so the threshold is scaled by 100 instead of dividing the sum.
    // Pure green gives 15045 and turns white; pure red gives 7650 and turns black, the limit being
    // 12800.
    int lum = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
    return lum >= 128 * 100 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  }
  return c;
}

// The code is a truth table: bit number 4p + 2s + d holds the result for those input bits. 0xCC
// has bits 2, 3, 6 and 7 set, exactly those where s is 1, so it means "copy source". The listed
// cases are shortcuts giving the same result as the loop.
uint32_t Rop3(uint32_t code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r;
  switch (code) {
    case 0x00: r = 0; break;
    case 0xFF: r = ~0u; break;
    case 0xCC: r = s; break;
    case 0xF0: r = p; break;
    case 0xAA: r = d; break;
    case 0x66: r = s ^ d; break;
    case 0x88: r = s & d; break;
    case 0xEE: r = s | d; break;
    case 0x44: r = s & ~d; break;
    case 0x33: r = ~s; break;
    case 0x11: r = ~(s | d); break;
    case 0xC0: r = p & s; break;
    case 0xBB: r = ~s | d; break;
    case 0x5A: r = p ^ d; break;
    case 0x55: r = ~d; break;
    case 0xFB: r = p | ~s | d; break;
    case 0x0F: r = ~p; break;
    case 0xA0: r = p & d; break;
    case 0xFA: r = p | d; break;
    default:
      r = 0;
      for (uint32_t i = 0; i < 8; i++) {
        if (!(code & (1u << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
      }
  }
  // The complements also set the top byte, so only the 24 colour bits are returned.
  return r & 0xFFFFFF;
}

// The same idea with two inputs: modes 1 to 16 become a four-bit truth table indexed by 2p + d.
// R2_COPYPEN is 13, so the code is 12, with bits 2 and 3 set, which is p.
uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
  uint32_t code = uint32_t(rop2 - 1) & 15;
  uint32_t r;
  switch (code) {
    case 12: r = p; break;
    case 5: r = ~d; break;
    case 6: r = p ^ d; break;
    case 10: r = d; break;
    default:
      r = 0;
      if (code & 1) r |= ~p & ~d;
      if (code & 2) r |= ~p & d;
      if (code & 4) r |= p & ~d;
      if (code & 8) r |= p & d;
  }
  return r & 0xFFFFFF;
}

// Cairo requires a flush before its pixels are touched directly, and a mark-dirty after writing,
// which EndPixels does. The stride is converted from bytes to 32-bit pixels.
PixelView SurfacePixels(cairo_surface_t* s) {
  PixelView v;
  cairo_surface_flush(s);
  v.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  v.stride = cairo_image_surface_get_stride(s) / 4;
  v.width = cairo_image_surface_get_width(s);
  v.height = cairo_image_surface_get_height(s);
  return v;
}

// The part of area (null = everywhere) that drawing on dc can reach: its clip's extents.
static RECT Reach(DC* dc, const RECT* area) {
  // The extents are a bounding box, so with a complex clip this can include pixels that the clip
  // itself hides.
  cairo_rectangle_int_t e;
  cairo_region_get_extents(EffectiveClip(dc), &e);
  RECT r{e.x, e.y, e.x + e.width, e.y + e.height};
  if (area) r = RECT{std::max(r.left, area->left), std::max(r.top, area->top), std::min(r.right, area->right),
                     std::min(r.bottom, area->bottom)};
  return r;
}

// True when the bitmap's DIB bits are held apart from the surface, so that pixels must be copied
// in before drawing and back out after it.
static bool Converted(const DC* dc) {
  return dc->st.bitmap && dc->st.bitmap->dib && !dc->st.bitmap->dib_direct;
}

// Opens direct pixel access and must be paired with EndPixels for the same area. Copying only the
// reachable part keeps small drawing calls on a large DIB cheap.
PixelView BeginPixels(DC* dc, const RECT* area) {
  if (dc->vector) VectorNeedsPixels(dc);
  if (Converted(dc)) {
    RECT r = Reach(dc, area);
    dc->st.bitmap->SyncFromDib(&r);
  }
  return SurfacePixels(dc->surface);
}

// Cairo is told of the direct writes first; then the vector layer and the DIB bits are brought up
// to date for the same area.
void EndPixels(DC* dc, const RECT* area) {
  cairo_surface_mark_dirty(dc->surface);
  if (dc->vector) VectorPixelsChanged(dc, Reach(dc, area));
  if (Converted(dc)) {
    RECT r = Reach(dc, area);
    dc->st.bitmap->SyncToDib(&r);
  }
}

// Returns the DC's one cairo context for text, created on first use and owned by the DC. Its clip
// is reinstalled only when the serial shows a change, which keeps repeated text calls cheap.
cairo_t* TextContext(DC* dc) {
  if (!dc->cr) {
    dc->cr = cairo_create(dc->text_target ? dc->text_target : dc->surface);
    // Real serials count up, so this forces the clip to be installed on the new context.
    dc->cr_clip_serial = -1;
  }
  if (dc->cr_clip_serial != dc->clip_serial || dc->eff_dirty) {
    FlushGlyphs(dc);  // gathered under the clip before
    // cairo_clip can only narrow the current clip, so the old one must be removed before a larger
    // one can take effect.
    cairo_reset_clip(dc->cr);
    cairo_region_t* clip = EffectiveClip(dc);
    int n = cairo_region_num_rectangles(clip);
    for (int i = 0; i < n; i++) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(clip, i, &r);
      cairo_rectangle(dc->cr, r.x, r.y, r.width, r.height);
    }
    // An empty region must hide everything, so the clip path is a rectangle without area.
    if (n == 0) cairo_rectangle(dc->cr, 0, 0, 0, 0);
    cairo_clip(dc->cr);
    dc->cr_clip_serial = dc->clip_serial;
  }
  // Positions are given in surface pixels, so a transform left by an earlier user must not apply.
  cairo_identity_matrix(dc->cr);
  return dc->cr;
}

// Brings pixels drawn with intermediate shades, such as smoothed edges, back to pure black or
// white, using the same threshold as ResolveColor. r is in surface coordinates. Pixels that are
// already black or white keep their colour, so repeating it does no harm.
void Monochromize(DC* dc, const RECT& r) {
  if (!dc->mono) return;
  PixelView v = BeginPixels(dc, &r);
  // Limited to the surface, so a rectangle reaching beyond it cannot write outside the buffer, and
  // an empty one runs no loop.
  int x0 = std::max<int>(0, r.left), x1 = std::min<int>(v.width, r.right);
  int y0 = std::max<int>(0, r.top), y1 = std::min<int>(v.height, r.bottom);
  for (int y = y0; y < y1; y++) {
    uint32_t* row = v.Row(y);
    for (int x = x0; x < x1; x++) {
      uint32_t p = row[x];
      // Surface pixels hold red in bits 16 to 23 and blue in the lowest byte, the reverse of a
      // COLORREF, so GetRValue and its kin would be wrong here.
      int lum = int((p >> 16) & 0xFF) * 30 + int((p >> 8) & 0xFF) * 59 + int(p & 0xFF) * 11;
      row[x] = lum >= 128 * 100 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  EndPixels(dc, &r);
}

// Takes its own reference to the surface, so the caller keeps and releases its own. Registering
// comes last, once the state is filled in, because from then on other code can find the DC.
static DC* NewDC(cairo_surface_t* target, POINT origin, HWND hwnd) {
  auto* dc = new DC;
  dc->surface = cairo_surface_reference(target);
  dc->origin = origin;
  dc->hwnd = hwnd;
  dc->screen_caps = hwnd != nullptr;
  if (dc->screen_caps) dc->dpi_x = dc->dpi_y = ScreenDpi();
  InitState(dc->st);
  RegisterDC(dc);
  return dc;
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace platform {

// Only image surfaces are accepted, because drawing reads and writes their pixels directly. clip
// is in surface coordinates and cannot be widened later by the selected clip. Null means no limit,
// while an inverted rectangle becomes an empty region that hides everything.
HDC CreateSurfaceDC(cairo_surface_t* target, POINT origin, const RECT* clip, HWND hwnd) {
  if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  DC* dc = NewDC(target, origin, hwnd);
  if (clip) {
    RECT c = *clip;
    cairo_rectangle_int_t r{c.left, c.top, std::max<int>(0, c.right - c.left), std::max<int>(0, c.bottom - c.top)};
    dc->base_clip = cairo_region_create_rectangle(&r);
  }
  return ToHandle(dc);
}

// The region is copied, so the caller may change or delete its handle afterwards.
HDC CreateSurfaceDCWithRegion(cairo_surface_t* target, POINT origin, HRGN clip, HWND hwnd) {
  if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  DC* dc = NewDC(target, origin, hwnd);
  if (Region* r = AsRegion(clip)) dc->base_clip = cairo_region_copy(r->rgn);
  return ToHandle(dc);
}

void DestroySurfaceDC(HDC hdc) { DeleteDC(hdc); }

HDC CreateScreenDC(cairo_surface_t* overlay) {
  HDC hdc = CreateSurfaceDC(overlay, POINT{0, 0}, nullptr, nullptr);
  if (DC* dc = LookupDC(hdc)) {
    // NewDC gives the screen's answers only to DCs with a window, so they are set by hand for this
    // one.
    dc->screen_caps = true;
    dc->dpi_x = dc->dpi_y = ScreenDpi();
  }
  return hdc;
}

namespace {
// While this is null, GetDeviceCaps reports the size of the surface even for screen DCs.
std::atomic<SIZE (*)()> g_screenSize{nullptr};
}  // namespace

void SetScreenSizeSource(SIZE (*source)()) { g_screenSize.store(source); }

// Resolutions must be positive because GetDeviceCaps divides by them. The fixed map modes do not
// follow this setting: SetMapMode uses 96 pixels per inch.
BOOL SetDCResolution(HDC hdc, int dpi_x, int dpi_y, bool printer) {
  DC* dc = LookupDC(hdc);
  if (!dc || dpi_x <= 0 || dpi_y <= 0) return FALSE;
  dc->dpi_x = dpi_x;
  dc->dpi_y = dpi_y;
  dc->technology = printer ? DT_RASPRINTER : DT_RASDISPLAY;
  return TRUE;
}

// Sends text to a surface other than the one shapes are drawn on; null sends it back to the DC's
// own. The old context is dropped first, so glyphs already gathered still reach the old target.
BOOL SetDCTextTarget(HDC hdc, cairo_surface_t* target) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  DestroyTextContext(dc);
  if (dc->text_target) cairo_surface_destroy(dc->text_target);
  dc->text_target = target ? cairo_surface_reference(target) : nullptr;
  return TRUE;
}

// The surface is borrowed, and selecting another bitmap into the DC can release it.
cairo_surface_t* GetDCSurface(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->surface : nullptr;
}

}  // namespace platform

// A memory DC starts on the shared stock bitmap and counts as monochrome until SetDCBitmap selects
// another bitmap and works out the flag again.
HDC CreateCompatibleDC(HDC ref) {
  Bitmap* stock = StockBitmap();
  DC* dc = NewDC(stock->surface, POINT{0, 0}, nullptr);
  DC* r = LookupDC(ref);
  // Compatible with a printer page: the same resolution; with the screen (no DC given): the screen's.
  dc->dpi_x = r ? r->dpi_x : platform::ScreenDpi();
  dc->dpi_y = r ? r->dpi_y : platform::ScreenDpi();
  // Compatible with the screen (no DC given, or a window's or the screen's DC): answers as the screen does.
  dc->screen_caps = !r || r->screen_caps;
  dc->memory = true;
  dc->mono = true;
  std::lock_guard<std::recursive_mutex> g(Lock());
  dc->st.bitmap = stock;
  stock->selected_dcs++;
  return ToHandle(dc);
}

namespace {
std::atomic<void (*)(HDC)> g_deleteHook{nullptr};
}  // namespace

// There is one slot: a new hook replaces the previous one, and null removes it.
void platform::SetDCDeleteHook(void (*hook)(HDC)) { g_deleteHook.store(hook); }

BOOL DeleteDC(HDC hdc) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // The hook runs while the handle can still be looked up. Unregistering follows before the memory
  // is freed, so that no look-up in the table can return a dead DC.
  if (auto hook = g_deleteHook.load()) hook(hdc);
  UnregisterDC(dc);
  // A DIB section's bits are already current: every drawing call wrote back what it changed.
  if (dc->st.bitmap) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    dc->st.bitmap->selected_dcs--;
  }
  delete dc;
  return TRUE;
}

HWND WindowFromDC(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->hwnd : nullptr;
}

// Returns the new depth, counted from 1, which RestoreDC accepts as a level; 0 means failure.
int SaveDC(HDC hdc) {
  DC* dc = LookupDC(hdc);
  if (!dc) return 0;
  DCState s = dc->st;
  // The struct copy shares the clip pointer. Without a copy of the region, the live and the saved
  // state would both free it.
  if (s.clip) s.clip = cairo_region_copy(s.clip);
  std::lock_guard<std::recursive_mutex> g(Lock());  // DeleteObject reads the saved selections too
  dc->saved.push_back(s);
  return int(dc->saved.size());
}

// A positive level is absolute, a negative one counts back from the newest. With three saved
// states, -1 means level 3 and -3 means level 1. That level and all above it leave the stack;
// level 0 is refused.
BOOL RestoreDC(HDC hdc, int level) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  int target = level < 0 ? n + level + 1 : level;  // the level to return to (1-based)
  if (target < 1 || target > n) return FALSE;
  Bitmap* want = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());  // DeleteObject reads the selections
    while (int(dc->saved.size()) > target) {
      if (dc->saved.back().clip) cairo_region_destroy(dc->saved.back().clip);
      dc->saved.pop_back();
    }
    DCState s = dc->saved.back();
    dc->saved.pop_back();
    want = s.bitmap;
    // The current bitmap stays in place for now. Overwriting it here would leave the surface, the
    // mono flag and the selection counts on the old bitmap; SetDCBitmap below changes them
    // together.
    s.bitmap = dc->st.bitmap;
    if (dc->st.clip) cairo_region_destroy(dc->st.clip);
    // The live state takes over the saved clip, so it must not be freed as the discarded ones
    // were.
    dc->st = s;
  }
  if (want && want != dc->st.bitmap) SetDCBitmap(dc, want);
  // Needed even when the bitmap stays the same, because the selected clip has been replaced.
  ClipChanged(dc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DC* dc = LookupDC(hdc);
  if (!dc) return 0;
  int w = cairo_image_surface_get_width(dc->surface), h = cairo_image_surface_get_height(dc->surface);
  bool mono = dc->mono;
  auto screen = platform::g_screenSize.load();
  // A memory DC made for the screen may sit on a tiny monochrome bitmap, yet programs ask it about
  // the display, so the screen's size and colour depth take over.
  if (dc->screen_caps && screen) {
    SIZE s = screen();
    w = s.cx;
    h = s.cy;
    mono = false;
  }
  switch (index) {
    case LOGPIXELSX: return dc->dpi_x;
    case LOGPIXELSY: return dc->dpi_y;
    case BITSPIXEL: return mono ? 1 : 32;
    case PLANES: return 1;
    case HORZRES: return w;
    case VERTRES: return h;
    // Pixels to millimetres: 1920 pixels at 96 per inch give 508.
    case HORZSIZE: return int(std::lround(w * 25.4 / dc->dpi_x));
    case VERTSIZE: return int(std::lround(h * 25.4 / dc->dpi_y));
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case TECHNOLOGY: return dc->technology;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DIBTODEV;
    case PHYSICALWIDTH: return w;
    case PHYSICALHEIGHT: return h;
  }
  return 0;
}

// State accessors -----------------------------------------------------------------------------------------------

// Paints set colours and modes several times a cell: the thread's cached DC answers without a call, so the common
// case needs no stack frame; the table look-up goes out of line.
template <class T>
[[gnu::noinline]] static T ExchangeInTable(HDC hdc, T DCState::*field, T v, T bad) {
  DC* dc = LookupDCInTable(hdc);
  return dc ? std::exchange(dc->st.*field, v) : bad;
}

// Defines a setter that returns the previous value and a getter; both return Bad for an unknown
// handle. Values are stored unchecked, so fields with a limited range have their own setters
// below.
#define VXA_DC_ACCESSORS(Set, Get, Type, field, Bad)                   \
  Type Set(HDC hdc, Type v) {                                          \
    if (DC* dc = CachedDC(hdc)) return std::exchange(dc->st.field, v); \
    return ExchangeInTable(hdc, &DCState::field, v, Type(Bad));        \
  }                                                                    \
  Type Get(HDC hdc) {                                                  \
    DC* dc = LookupDC(hdc);                                            \
    return dc ? dc->st.field : Type(Bad);                              \
  }

// Zero is a valid colour, alignment and spacing, so the failure values lie outside normal use.
VXA_DC_ACCESSORS(SetTextColor, GetTextColor, COLORREF, text_color, CLR_INVALID)
VXA_DC_ACCESSORS(SetBkColor, GetBkColor, COLORREF, bk_color, CLR_INVALID)
VXA_DC_ACCESSORS(SetTextAlign, GetTextAlign, UINT, text_align, 0xFFFFFFFF)
VXA_DC_ACCESSORS(SetTextCharacterExtra, GetTextCharacterExtra, int, char_extra, 0x80000000)
#undef VXA_DC_ACCESSORS

int SetBkMode(HDC hdc, int mode) {
  // Checked before either path stores it; zero is not a mode, so it can signal failure.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  if (DC* dc = CachedDC(hdc)) return std::exchange(dc->st.bk_mode, mode);
  return ExchangeInTable(hdc, &DCState::bk_mode, mode, 0);
}
int GetBkMode(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->st.bk_mode : 0;
}
int SetROP2(HDC hdc, int rop2) {
  DC* dc = LookupDC(hdc);
  // Rop2 subtracts 1 and keeps four bits, so a mode outside 1 to 16 would silently act as another
  // one.
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return std::exchange(dc->st.rop2, rop2);
}
int GetROP2(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->st.rop2 : 0;
}
int SetPolyFillMode(HDC hdc, int mode) {
  DC* dc = LookupDC(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  return std::exchange(dc->st.poly_fill_mode, mode);
}
int GetPolyFillMode(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->st.poly_fill_mode : 0;
}
int SetStretchBltMode(HDC hdc, int mode) {
  DC* dc = LookupDC(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->st.stretch_mode, mode);
}
int GetStretchBltMode(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->st.stretch_mode : 0;
}

// Shared by the origin and position setters; field picks the member. The old value is handed out
// before the new one is stored, and offset adds to it instead of replacing it.
static BOOL SetPoint(HDC hdc, POINT DCState::*field, int x, int y, LPPOINT old, bool offset) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  POINT& p = dc->st.*field;
  if (old) *old = p;
  p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

static BOOL GetPoint(HDC hdc, POINT DCState::*field, LPPOINT out) {
  DC* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.*field;
  return TRUE;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetPoint(hdc, &DCState::brush_org, x, y, old, false); }
BOOL GetBrushOrgEx(HDC hdc, LPPOINT out) { return GetPoint(hdc, &DCState::brush_org, out); }
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) { return SetPoint(hdc, &DCState::cur, x, y, old, false); }
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT out) { return GetPoint(hdc, &DCState::cur, out); }
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetPoint(hdc, &DCState::win_org, x, y, old, false); }
BOOL GetWindowOrgEx(HDC hdc, LPPOINT out) { return GetPoint(hdc, &DCState::win_org, out); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return SetPoint(hdc, &DCState::win_org, dx, dy, old, true);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetPoint(hdc, &DCState::vp_org, x, y, old, false); }
BOOL GetViewportOrgEx(HDC hdc, LPPOINT out) { return GetPoint(hdc, &DCState::vp_org, out); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return SetPoint(hdc, &DCState::vp_org, dx, dy, old, true);
}

BOOL GetDCOrgEx(HDC hdc, LPPOINT out) {
  DC* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->origin;
  return TRUE;
}

// In MM_ISOTROPIC the viewport extent shrinks on one axis so that both axes have the same scale.
static void FixIsotropic(DCState& s) {
  // A zero extent has no scale and would divide by zero below.
  if (s.map_mode != MM_ISOTROPIC || !s.win_ext.cx || !s.win_ext.cy || !s.vp_ext.cx || !s.vp_ext.cy) return;
  double sx = std::fabs(double(s.vp_ext.cx) / s.win_ext.cx), sy = std::fabs(double(s.vp_ext.cy) / s.win_ext.cy);
  // The axis with the larger scale shrinks, and its sign is kept so that a flipped axis stays
  // flipped. A window of 100 x 100 on a viewport of 200 x 100 has scales 2 and 1, so the viewport
  // becomes 100 x 100.
  if (sx < sy) {
    LONG v = LONG(std::lround(std::fabs(s.win_ext.cy * sx)));
    s.vp_ext.cy = s.vp_ext.cy < 0 ? -v : v;
  } else if (sy < sx) {
    LONG v = LONG(std::lround(std::fabs(s.win_ext.cx * sy)));
    s.vp_ext.cx = s.vp_ext.cx < 0 ? -v : v;
  }
}

// Returns the previous mode, or 0 on failure. Only the extents are reset; both origins keep their
// values.
int SetMapMode(HDC hdc, int mode) {
  DC* dc = LookupDC(hdc);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  DCState& s = dc->st;
  int old = s.map_mode;
  s.map_mode = mode;
  // Fixed modes at 96 pixels per inch; y grows upwards in the metric and English modes.
  auto fixed = [&](LONG units_per_inch) {
    // One inch of logical units maps to 96 pixels, so 254 units in MM_LOMETRIC are one inch.
    s.win_ext = SIZE{units_per_inch, units_per_inch};
    s.vp_ext = SIZE{96, -96};
  };
  switch (mode) {
    case MM_TEXT:
      s.win_ext = SIZE{1, 1};
      s.vp_ext = SIZE{1, 1};
      break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      // Coming from a fixed mode, its extents are kept as the starting scale; only MM_TEXT starts
      // again at one to one.
      if (old == MM_TEXT) {
        s.win_ext = SIZE{1, 1};
        s.vp_ext = SIZE{1, 1};
      }
      FixIsotropic(s);
      break;
  }
  return old;
}

int GetMapMode(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->st.map_mode : 0;
}

// In modes with fixed extents the call succeeds without changing anything. In MM_ISOTROPIC each
// call fits the stored viewport again, so order matters: from a 1 x 1 window, viewport 200 x 100
// shrinks to 100 x 100, and a later window of 200 x 100 cuts it to 100 x 50. Setting the window
// first avoids that loss.
static BOOL SetExt(HDC hdc, SIZE DCState::*field, int cx, int cy, LPSIZE old) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  SIZE& e = dc->st.*field;
  if (old) *old = e;
  if (dc->st.map_mode != MM_ISOTROPIC && dc->st.map_mode != MM_ANISOTROPIC) return TRUE;
  if (cx == 0 || cy == 0) return FALSE;
  e = SIZE{cx, cy};
  FixIsotropic(dc->st);
  return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int cx, int cy, LPSIZE old) { return SetExt(hdc, &DCState::win_ext, cx, cy, old); }
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, LPSIZE old) { return SetExt(hdc, &DCState::vp_ext, cx, cy, old); }

BOOL GetWindowExtEx(HDC hdc, LPSIZE out) {
  DC* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.win_ext;
  return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE out) {
  DC* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.vp_ext;
  return TRUE;
}

// Multiplies before dividing, so 100 scaled by 3/2 gives 150 and not 100; the division drops any
// fraction.
BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old) {
  DC* dc = LookupDC(hdc);
  if (!dc || !xd || !yd) return FALSE;
  SIZE e = dc->st.win_ext;
  return SetWindowExtEx(hdc, e.cx * xn / xd, e.cy * yn / yd, old);
}

BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old) {
  DC* dc = LookupDC(hdc);
  if (!dc || !xd || !yd) return FALSE;
  SIZE e = dc->st.vp_ext;
  return SetViewportExtEx(hdc, e.cx * xn / xd, e.cy * yn / yd, old);
}

// Converts in place. A null array is accepted only when there is nothing to convert.
BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
  DC* dc = LookupDC(hdc);
  if (!dc || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; i++) pts[i] = DevtoLP(dc, pts[i]);
  return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
  DC* dc = LookupDC(hdc);
  if (!dc || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; i++) pts[i] = LPtoDev(dc, pts[i]);
  return TRUE;
}

// Clipping ------------------------------------------------------------------------------------------------------

static int RegionType(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// No selected clip means no limit, but combining needs a real region to start from, so this stands
// in for "everything", from -2^27 to 2^27 on both axes.
static cairo_region_t* WholeDevice() {
  cairo_rectangle_int_t all{-(1 << 27), -(1 << 27), 1 << 28, 1 << 28};
  return cairo_region_create_rectangle(&all);
}

// The returned type describes what can really be drawn on, including surface bounds and base clip.
// A single rectangle selected wholly outside the surface therefore gives NULLREGION.
static int ClipResult(DC* dc) {
  ClipChanged(dc);
  return RegionType(EffectiveClip(dc));
}

// The region is taken in device coordinates, without mapping, and copied, so the caller keeps its
// handle. RGN_COPY without a region removes the selected clip; the other modes need one.
int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  DC* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  Region* r = AsRegion(hrgn);
  if (mode == RGN_COPY) {
    if (dc->st.clip) cairo_region_destroy(dc->st.clip);
    dc->st.clip = r ? cairo_region_copy(r->rgn) : nullptr;
    return ClipResult(dc);
  }
  if (!r || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
  if (!dc->st.clip) dc->st.clip = WholeDevice();
  switch (mode) {
    case RGN_AND: cairo_region_intersect(dc->st.clip, r->rgn); break;
    case RGN_OR: cairo_region_union(dc->st.clip, r->rgn); break;
    case RGN_XOR: cairo_region_xor(dc->st.clip, r->rgn); break;
    case RGN_DIFF: cairo_region_subtract(dc->st.clip, r->rgn); break;
  }
  return ClipResult(dc);
}

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

// Relative to the DC's origin, as the selected clip is, so the origin is not added. Sorting the
// corners keeps width and height from going negative in flipped modes.
static cairo_rectangle_int_t DeviceRect(DC* dc, int l, int t, int r, int b) {
  POINT a = LPtoDev(dc, POINT{l, t}), c = LPtoDev(dc, POINT{r, b});
  int x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x), y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
  return cairo_rectangle_int_t{x0, y0, x1 - x0, y1 - y0};
}

// Can only narrow the clip. If nothing overlaps, an empty region remains, which hides everything,
// unlike a null clip.
int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  DC* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  cairo_rectangle_int_t rc = DeviceRect(dc, l, t, r, b);
  if (!dc->st.clip) dc->st.clip = WholeDevice();
  cairo_region_intersect_rectangle(dc->st.clip, &rc);
  return ClipResult(dc);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  DC* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  cairo_rectangle_int_t rc = DeviceRect(dc, l, t, r, b);
  // There must be a region to cut the hole from, even when no clip was selected before.
  if (!dc->st.clip) dc->st.clip = WholeDevice();
  cairo_region_subtract_rectangle(dc->st.clip, &rc);
  return ClipResult(dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DC* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  if (dc->st.clip) cairo_region_translate(dc->st.clip, int(ScaleX(dc, dx)), int(ScaleY(dc, dy)));
  return ClipResult(dc);
}

int GetClipBox(HDC hdc, LPRECT out) {
  DC* dc = LookupDC(hdc);
  if (!dc || !out) return ERROR;
  cairo_region_t* clip = EffectiveClip(dc);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(clip, &e);
  if (cairo_region_is_empty(clip)) {
    *out = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // The extents are in surface coordinates, so the origin comes off before mapping to logical
  // units. The corners are then sorted, since a flipped axis swaps them.
  POINT a = DevtoLP(dc, POINT{e.x - dc->origin.x, e.y - dc->origin.y});
  POINT b = DevtoLP(dc, POINT{e.x + e.width - dc->origin.x, e.y + e.height - dc->origin.y});
  *out = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return RegionType(clip);
}

// Reports only the clip the program selected, in device coordinates, without base clip or surface
// bounds. 1 means it was copied into out, 0 that there is none and out is unchanged, -1 an error.
int GetClipRgn(HDC hdc, HRGN out) {
  DC* dc = LookupDC(hdc);
  Region* r = AsRegion(out);
  if (!dc || !r) return -1;
  if (!dc->st.clip) return 0;
  cairo_region_destroy(r->rgn);
  r->rgn = cairo_region_copy(dc->st.clip);
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  POINT p = LPtoDev(dc, POINT{x, y});
  // The effective clip is in surface coordinates, so the origin is added after mapping.
  return cairo_region_contains_point(EffectiveClip(dc), p.x + dc->origin.x, p.y + dc->origin.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* r) {
  DC* dc = LookupDC(hdc);
  if (!dc || !r) return FALSE;
  RECT s = RectToSurface(dc, *r);
  cairo_rectangle_int_t rc{s.left, s.top, s.right - s.left, s.bottom - s.top};
  // Partial overlap counts as visible. The test uses the region itself, not its bounding box, so a
  // rectangle lying wholly in a hole is not visible.
  return cairo_region_contains_rectangle(EffectiveClip(dc), &rc) != CAIRO_REGION_OVERLAP_OUT ? TRUE : FALSE;
}
