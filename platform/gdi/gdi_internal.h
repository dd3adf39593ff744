// Internal records behind the drawing handles: objects, device contexts and pixel helpers.
#pragma once
#include <cairo.h>

#include <atomic>
#include <climits>
#include <map>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

struct FontFace;  // resolved font (font.cpp)
struct VectorLayer;  // drawing kept as vectors (vector_layer.cpp)

// |v| that stays defined for INT_MIN.
inline int Magnitude(int v) { return v == INT_MIN ? INT_MAX : v < 0 ? -v : v; }

// Every GDI object starts with this header; handles are pointers to it, checked against the live table.
struct Object {
  int kind = 0;  // OBJ_PEN, OBJ_BRUSH ...
  bool stock = false;
  virtual ~Object() = default;
};

struct Pen : Object {
  UINT style = PS_SOLID;  // full style including type, cap and join bits
  int width = 0;
  COLORREF color = 0;
  bool dc_pen = false;  // DC_PEN: colour comes from the DC
  int Style() const { return int(style & PS_STYLE_MASK); }
};

struct Bitmap;

struct Brush : Object {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool dc_brush = false;
  // Pattern brushes keep their own copy of the pattern pixels.
  int pat_w = 0, pat_h = 0;
  bool pat_mono = false;
  std::vector<uint32_t> pattern;  // 0x00RRGGBB per pixel; for mono patterns 0 = black bit, 1 = white bit
};

uint64_t NewFontSerial();

struct Font : Object {
  uint64_t serial = NewFontSerial();  // tells fonts apart that reuse a deleted one's address
  LOGFONT lf{};
  std::shared_ptr<FontFace> face;  // resolved lazily
  std::shared_ptr<FontFace> test_face;
};

struct Bitmap : Object {
  int width = 0, height = 0;
  int bpp = 32;  // what the caller asked for: 1 for monochrome bitmaps
  cairo_surface_t* surface = nullptr;  // RGB24 (monochrome bitmaps hold only black and white)
  // DIB sections: the caller's view of the bits. A 32-bit top-down section's surface is made over the bits
  // themselves (direct); other formats keep the bits current and bring the surface up to date, both just within
  // the rectangle a call reads or writes.
  bool dib = false;
  bool dib_direct = false;
  BITMAPINFOHEADER dib_header{};
  std::vector<RGBQUAD> dib_colors;
  BYTE* dib_bits = nullptr;
  size_t dib_size = 0;
  int selected_dcs = 0;
  ~Bitmap() override;
  void SyncFromDib(const RECT* area = nullptr);  // DIB bits -> surface within area (surface pixels; null = all)
  void SyncToDib(const RECT* area = nullptr);    // surface -> DIB bits within area
};

struct Region : Object {
  cairo_region_t* rgn = nullptr;
  ~Region() override {
    if (rgn) cairo_region_destroy(rgn);
  }
};

struct Palette : Object {
  std::vector<PALETTEENTRY> entries;
};

// The drawing state of a DC that SaveDC/RestoreDC keep.
struct DCState {
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  Bitmap* bitmap = nullptr;
  Palette* palette = nullptr;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  COLORREF dc_brush_color = RGB(255, 255, 255);
  COLORREF dc_pen_color = RGB(0, 0, 0);
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int poly_fill_mode = ALTERNATE;
  int stretch_mode = BLACKONWHITE;
  int char_extra = 0;
  POINT cur{0, 0};
  POINT brush_org{0, 0};
  int map_mode = MM_TEXT;
  POINT win_org{0, 0}, vp_org{0, 0};
  SIZE win_ext{1, 1}, vp_ext{1, 1};
  cairo_region_t* clip = nullptr;  // device units relative to the DC origin; null = no clip region
};

struct DC {
  cairo_surface_t* surface = nullptr;  // the drawing target (window surface or the selected bitmap's)
  POINT origin{0, 0};                  // device (0,0) in surface pixels
  cairo_region_t* base_clip = nullptr;  // surface pixels; null = whole surface
  HWND hwnd = nullptr;
  bool memory = false;
  bool mono = false;  // target holds only black and white
  bool screen_caps = false;  // GetDeviceCaps answers the screen's size and depth (window, screen, their memory DCs)
  int dpi_x = 96, dpi_y = 96;
  int technology = DT_RASDISPLAY;
  DCState st;
  std::vector<DCState> saved;
  // Effective clip in surface pixels, recomputed when the clip changes.
  cairo_region_t* eff_clip = nullptr;
  bool eff_dirty = true;
  cairo_t* cr = nullptr;  // text context on the surface, made on demand
  cairo_surface_t* text_target = nullptr;  // where text goes instead of the surface (a printer page's vector layer)
  int cr_clip_serial = -1;
  int clip_serial = 0;
  // The face of the selected font as FaceOf last resolved it unscaled (font.cpp); valid while the font, its
  // serial and the test-font mode are the same.
  const Font* face_font = nullptr;
  uint64_t face_serial = 0;
  uint64_t face_epoch = 0;  // g_object_epoch then: while it stands, face_font is still that font (no serial read)
  bool face_test = false;
  FontFace* face = nullptr;
  // Solid rectangle fills by colour, counted for tests once asked for (StartCountingFills).
  std::unique_ptr<std::map<COLORREF, int>> fill_counts;
  VectorLayer* vector = nullptr;  // SetDCVectorTarget
  // Text for a text target, gathered while runs share font, colour and clip, and shown at once (FlushGlyphs).
  cairo_scaled_font_t* batch_font = nullptr;
  COLORREF batch_color = 0;
  std::vector<cairo_glyph_t> batch;
  ~DC();
};

// Icons and cursors: a colour image and an AND mask (or a monochrome mask of double height holding both).
constexpr int kIconKind = 200;
struct Icon : Object {
  Bitmap* color = nullptr;
  Bitmap* mask = nullptr;
  int width = 0, height = 0;
  ICONINFO info{};
  ~Icon() override;
};
Icon* AsIcon(HICON h);
// Takes ownership of the bitmaps (registered objects).
HICON NewIcon(Bitmap* mask, Bitmap* color, const ICONINFO& info);
Bitmap* CopyBitmap(Bitmap* b);

// Handle table: creation registers, deletion unregisters; lookups refuse stale handles.
std::recursive_mutex& Lock();
void Register(Object* o);
void Unregister(Object* o);
// Moves on with every unregistration: an object found while it stands is still there.
extern std::atomic<uint64_t> g_object_epoch;
Object* Lookup(HGDIOBJ h);
template <class T> T* As(HGDIOBJ h, int kind) {
  Object* o = Lookup(h);
  return (o && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
inline Pen* AsPen(HGDIOBJ h) { return As<Pen>(h, OBJ_PEN); }
inline Brush* AsBrush(HGDIOBJ h) { return As<Brush>(h, OBJ_BRUSH); }
inline Font* AsFont(HGDIOBJ h) { return As<Font>(h, OBJ_FONT); }
inline Bitmap* AsBitmap(HGDIOBJ h) { return As<Bitmap>(h, OBJ_BITMAP); }
inline Region* AsRegion(HGDIOBJ h) { return As<Region>(h, OBJ_REGION); }
inline Palette* AsPalette(HGDIOBJ h) { return As<Palette>(h, OBJ_PAL); }

void RegisterDC(DC* dc);
void UnregisterDC(DC* dc);
// Drawing calls look up the same DC again and again: each thread remembers its last answer, trusted while no DC
// has gone since (every unregistration moves the epoch on).
struct LastDC {
  HDC h = nullptr;
  DC* dc = nullptr;
  uint64_t epoch = 0;
};
// Initial-exec: read straight off the thread pointer, without the call position-independent code would make
// (every program links the library statically).
extern constinit thread_local LastDC t_last_dc [[gnu::tls_model("initial-exec")]];
extern std::atomic<uint64_t> g_dc_epoch;
DC* LookupDCInTable(HDC h);
// The thread's last answer when it is still good, else null (LookupDC then asks the table).
inline DC* CachedDC(HDC h) {
  const LastDC& last = t_last_dc;
  return h && last.h == h && last.epoch == g_dc_epoch.load(std::memory_order_acquire) ? last.dc : nullptr;
}
inline DC* LookupDC(HDC h) {
  if (DC* dc = CachedDC(h)) return dc;
  return LookupDCInTable(h);
}
bool ObjectInUse(Object* o);
Object* Stock(int which);

// Bitmaps.
Bitmap* NewBitmap(int w, int h, int bpp);
// A DIB decoded into top-down 0x00RRGGBB pixels; false for formats that are not supported.
struct DibPixels {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
};
bool DecodeDib(const BITMAPINFO* bmi, const void* bits, UINT usage, DC* dc, DibPixels* out);
// A device bitmap from a packed DIB or a .bmp file image, checked against its size; null when malformed.
HBITMAP BitmapFromDibData(const BYTE* data, size_t size);
Bitmap* StockBitmap();
void SetDCBitmap(DC* dc, Bitmap* b);  // makes b the memory DC's target

// Coordinates: logical -> device (relative to the DC origin) and back.
POINT LPtoDev(const DC* dc, POINT p);
POINT DevtoLP(const DC* dc, POINT p);
int XtoDev(const DC* dc, int x);
int YtoDev(const DC* dc, int y);
LONG ScaleX(const DC* dc, LONG dx);  // a logical width in device units
LONG ScaleY(const DC* dc, LONG dy);
RECT RectToSurface(const DC* dc, const RECT& logical);  // normalised, in surface pixels
LONG ToLogicalX(const DC* dc, LONG device_width);  // a device width in logical units
LONG ToLogicalY(const DC* dc, LONG device_height);

// Clip in surface pixels, including the surface bounds.
cairo_region_t* EffectiveClip(DC* dc);
void ClipChanged(DC* dc);

// Pixels: 0x00RRGGBB words; COLORREF is 0x00BBGGRR.
inline uint32_t Px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF Cr(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
COLORREF ResolveColor(const DC* dc, COLORREF c);  // system colours, palette indices, monochrome targets
uint32_t Rop3(uint32_t rop_index, uint32_t p, uint32_t s, uint32_t d);
uint32_t Rop2(int rop2, uint32_t p, uint32_t d);

// Pixel access to the target surface; BeginPixels flushes Cairo, EndPixels marks the surface dirty. area is the
// rectangle (surface pixels) the call reads or writes, null for anywhere in the clip; a DIB section converts only it.
struct PixelView {
  uint32_t* data = nullptr;
  int stride = 0;  // in words
  int width = 0, height = 0;
  uint32_t* Row(int y) const { return data + size_t(y) * stride; }
};
PixelView BeginPixels(DC* dc, const RECT* area = nullptr);
void EndPixels(DC* dc, const RECT* area = nullptr);
PixelView SurfacePixels(cairo_surface_t* s);

// Brush pattern pixel at surface position (x, y); false when the brush leaves the pixel as it is.
struct BrushSampler {
  const Brush* brush = nullptr;
  uint32_t solid = 0;
  uint32_t fg = 0, bg = 0;
  bool transparent_bg = false;
  bool null = true;
  int ox = 0, oy = 0;
  bool Sample(int x, int y, uint32_t* out) const;
};
BrushSampler MakeSampler(DC* dc, Brush* b);

// Fills surface rectangle r (already in surface pixels) through the clip with a brush and a ternary operation.
void FillSurfaceRect(DC* dc, const RECT& r, Brush* b, DWORD rop);
// The same with a solid brush of colour c and PATCOPY, without making the brush or its sampler (opaque text
// backgrounds fill a rectangle a cell).
void FillSurfaceSolid(DC* dc, const RECT& r, COLORREF c);
// Fills the pixels where mask (A8, at mask_x/mask_y in surface pixels) is set, through the clip.
void FillMask(DC* dc, cairo_surface_t* mask, int mask_x, int mask_y, const BrushSampler& src, int rop2);

// Text context on the DC's surface with the current clip, origin at surface (0,0).
cairo_t* TextContext(DC* dc);
// Fonts, Pango and Cairo's font caches are used under this lock (text contexts are also destroyed under it).
std::recursive_mutex& FontLock();
void DestroyTextContext(DC* dc);
// Shows the gathered text on the text context (before it changes or goes).
void FlushGlyphs(DC* dc);

// After drawing on a monochrome target, round every pixel to black or white.
void Monochromize(DC* dc, const RECT& surface_rect);

// Inverts (PATINVERT) the frame of last (thickness s_last) with brush_last, then the frame of r (thickness s) with
// brush; either rectangle may be null. A brush that is not one stands for the DC's selected brush.
void InvertDragFrames(HDC hdc, const RECT* r, SIZE s, HBRUSH brush, const RECT* last, SIZE s_last,
                      HBRUSH brush_last);

// A DC with a vector target (vector_layer.cpp): a solid fill of r (surface pixels, cut to the clip here) goes there
// as rectangles (true; false without a target). BeginPixels and EndPixels tell the layer when pixels are needed
// and where they changed.
bool VectorFill(DC* dc, const RECT& r, uint32_t color);
void VectorNeedsPixels(DC* dc);
void VectorPixelsChanged(DC* dc, const RECT& area);
void DestroyVectorLayer(DC* dc);

}  // namespace platform::gdi
