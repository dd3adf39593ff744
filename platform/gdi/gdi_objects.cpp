// The handle table, stock objects, pens, brushes, palettes, selection and deletion.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "platform/base/screen_scale.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {
// Handles here are object addresses, and a handle is honoured only while its address is in a
// process-wide set of live objects or live DCs. Creation functions allocate and register an
// object, lookups test the set, and DeleteObject takes the object out before freeing it. Selecting
// stores plain pointers in a DC's state, so deletion first searches the current and saved states
// of the registered DCs, under the same lock that selection takes. Stock objects are built on
// first request, kept in a cache and refused by DeleteObject. Two counters rise when something is
// removed, so that a remembered lookup can be recognised as stale.
constexpr int kStockBitmap = 100;  // the 1x1 monochrome bitmap of a fresh memory DC

// The set is allocated once and never freed, so destructors running at program exit can still use
// it.
std::unordered_set<Object*>& Table() {
  static auto* t = new std::unordered_set<Object*>;
  return *t;
}
std::unordered_set<DC*>& DCTable() {
  static auto* t = new std::unordered_set<DC*>;
  return *t;
}
}  // namespace

// Raised by UnregisterDC. LookupDCInTable stores the current value beside the handle it remembers,
// so a record made before a removal carries a smaller number.
std::atomic<uint64_t> g_dc_epoch{1};
// One record per thread, so it is written without disturbing other threads. The initial-exec model
// reads it at a fixed offset from the thread pointer, which takes static TLS space if the code is
// in a shared library.
constinit thread_local LastDC t_last_dc [[gnu::tls_model("initial-exec")]];

// The mutex must be recursive: DeleteObject holds it while Lookup, ObjectInUse and Unregister lock
// it again, and Stock holds it while Make calls Register.
std::recursive_mutex& Lock() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

void Register(Object* o) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Table().insert(o);
}

std::atomic<uint64_t> g_object_epoch{1};

// Removes the address from the set but does not free the object; that is left to the caller. The
// allocator may later hand the same address to a new object, and the raised epoch lets holders of
// old lookups notice.
void Unregister(Object* o) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Table().erase(o);
  g_object_epoch.fetch_add(1, std::memory_order_release);
}

// The handle is only compared as an address and not dereferenced, so a stale or arbitrary value
// yields null. The lock ends with the call; code that needs the object to stay alive must hold
// Lock() around the lookup and the use, as DeleteObject does.
Object* Lookup(HGDIOBJ h) {
  if (!h) return nullptr;
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto* o = static_cast<Object*>(h);
  return Table().count(o) ? o : nullptr;
}

void RegisterDC(DC* dc) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  DCTable().insert(dc);
}

void UnregisterDC(DC* dc) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  DCTable().erase(dc);
  g_dc_epoch.fetch_add(1, std::memory_order_release);
}

// Finds the DC in the set and remembers the hit for this thread. A miss returns null and leaves
// the earlier record as it was.
DC* LookupDCInTable(HDC h) {
  if (!h) return nullptr;
  LastDC& last = t_last_dc;
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto* dc = reinterpret_cast<DC*>(h);
  if (!DCTable().count(dc)) return nullptr;
  // A relaxed load is enough because UnregisterDC changes the epoch under the lock held here.
  last = LastDC{h, dc, g_dc_epoch.load(std::memory_order_relaxed)};
  return dc;
}

static bool StateUses(const DCState& s, const Object* o) {
  return s.pen == o || s.brush == o || s.font == o || s.bitmap == o || s.palette == o;
}

// Saved states count as well: a pen replaced in the current state but still named by a saved one
// must not be freed, since the saved state holds a plain pointer to it.
bool ObjectInUse(Object* o) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  for (DC* dc : DCTable()) {
    if (StateUses(dc->st, o)) return true;
    for (const DCState& s : dc->saved)
      if (StateUses(s, o)) return true;
  }
  return false;
}

// The kind must match T, because later code casts an Object by its kind alone. It is written
// before Register makes the object findable.
template <class T> static T* Make(int kind) {
  auto* o = new T;
  o->kind = kind;
  Register(o);
  return o;
}

static Pen* MakeStockPen(COLORREF c, int style) {
  auto* p = Make<Pen>(OBJ_PEN);
  p->color = c;
  p->style = UINT(style);
  // DeleteObject returns FALSE for an object with this flag, which keeps the pointer cached by
  // Stock valid.
  p->stock = true;
  return p;
}

static Brush* MakeStockBrush(COLORREF c, int style) {
  auto* b = Make<Brush>(OBJ_BRUSH);
  b->color = c;
  b->style = UINT(style);
  b->stock = true;
  return b;
}

// As in LOGFONT, a positive height means the cell height and a negative one the character height;
// Stock passes both, 16 and -11.
static Font* MakeStockFont(const char* face, int height, int weight, int pitch) {
  auto* f = Make<Font>(OBJ_FONT);
  f->lf.lfHeight = platform::ScaleToScreen(height);  // the screen's fonts
  f->lf.lfWeight = weight;
  f->lf.lfCharSet = ANSI_CHARSET;
  f->lf.lfPitchAndFamily = BYTE(pitch);
  // Cuts a longer name to LF_FACESIZE - 1 characters and always terminates it.
  snprintf(f->lf.lfFaceName, LF_FACESIZE, "%s", face);
  f->stock = true;
  return f;
}

// Returns the same object for the same index on each call, creating it the first time under the
// lock so that two threads cannot make it twice. The array has 101 slots for indices 0 to 100, so
// a larger kStockBitmap needs a larger array. An index without a case returns null and caches
// nothing.
Object* Stock(int which) {
  static Object* objects[101] = {};
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (which < 0 || which > kStockBitmap) return nullptr;
  if (objects[which]) return objects[which];
  Object* o = nullptr;
  switch (which) {
    case WHITE_BRUSH: o = MakeStockBrush(RGB(255, 255, 255), BS_SOLID); break;
    case LTGRAY_BRUSH: o = MakeStockBrush(RGB(192, 192, 192), BS_SOLID); break;
    case GRAY_BRUSH: o = MakeStockBrush(RGB(128, 128, 128), BS_SOLID); break;
    case DKGRAY_BRUSH: o = MakeStockBrush(RGB(64, 64, 64), BS_SOLID); break;
    case BLACK_BRUSH: o = MakeStockBrush(RGB(0, 0, 0), BS_SOLID); break;
    case NULL_BRUSH: o = MakeStockBrush(0, BS_NULL); break;
    case WHITE_PEN: o = MakeStockPen(RGB(255, 255, 255), PS_SOLID); break;
    case BLACK_PEN: o = MakeStockPen(RGB(0, 0, 0), PS_SOLID); break;
    case NULL_PEN: o = MakeStockPen(0, PS_NULL); break;
    // These three look alike but are separate objects, because the cache is keyed by index.
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: o = MakeStockFont("Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN); break;
    case ANSI_VAR_FONT: o = MakeStockFont("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS); break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: o = MakeStockFont("MS Sans Serif", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS); break;
    case DEFAULT_GUI_FONT: o = MakeStockFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS); break;
    case DEFAULT_PALETTE: {
      auto* p = Make<Palette>(OBJ_PAL);
      static const BYTE v[][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                  {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                  {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      // Each row is red, green, blue; the flags are set to 0.
      for (auto& e : v) p->entries.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
      p->stock = true;
      o = p;
      break;
    }
    case DC_BRUSH: {
      auto* b = MakeStockBrush(RGB(255, 255, 255), BS_SOLID);
      // SetDCBrushColor writes into the DC's state, so this shared object keeps its white whatever
      // colour a DC chooses.
      b->dc_brush = true;
      o = b;
      break;
    }
    case DC_PEN: {
      auto* p = MakeStockPen(RGB(0, 0, 0), PS_SOLID);
      p->dc_pen = true;
      o = p;
      break;
    }
    case kStockBitmap: {
      Bitmap* b = NewBitmap(1, 1, 1);
      // Besides preventing deletion, the flag lets SelectObject put this bitmap into several DCs
      // at once.
      b->stock = true;
      o = b;
      break;
    }
    default: return nullptr;
  }
  objects[which] = o;
  return o;
}

Bitmap* StockBitmap() { return static_cast<Bitmap*>(Stock(kStockBitmap)); }

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int which) { return static_cast<Object*>(Stock(which)); }

// Only the bits under PS_STYLE_MASK are tested: 9 is above PS_ALTERNATE (8) and gives a solid pen,
// while higher bits stay when the style is in range. A negative width becomes 0.
HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style & PS_STYLE_MASK) > PS_ALTERNATE) style = PS_SOLID;
  auto* p = Make<Pen>(OBJ_PEN);
  p->style = UINT(style);
  p->width = std::max(0, width);
  p->color = color;
  return reinterpret_cast<HPEN>(static_cast<Object*>(p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD, const DWORD*) {
  if (!lb) return nullptr;
  // Cosmetic pens are always one pixel wide.
  if ((style & PS_TYPE_MASK) == PS_COSMETIC) width = 1;
  auto* p = Make<Pen>(OBJ_PEN);
  p->style = style;
  // The minimum is taken while the value is unsigned, so 0xFFFFFFFF becomes 65536 and not -1.
  p->width = int(std::min<DWORD>(width, 1 << 16));
  p->color = lb->lbStyle == BS_NULL ? 0 : lb->lbColor;
  // A null brush makes a null pen but keeps the type, cap and join bits: PS_GEOMETRIC | PS_DASH
  // (0x10001) becomes 0x10005.
  if (lb->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
  return reinterpret_cast<HPEN>(static_cast<Object*>(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = Make<Brush>(OBJ_BRUSH);
  b->color = color;
  return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // Tested before Make, so a refused hatch leaves no object registered.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* b = Make<Brush>(OBJ_BRUSH);
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

// Copies the bitmap's pixels into the brush, so the bitmap may be deleted right afterwards.
// Monochrome patterns are stored as 0 or 1 instead of colours.
HBRUSH CreatePatternBrush(HBITMAP hbm) {
  Bitmap* bm = AsBitmap(hbm);
  if (!bm) return nullptr;
  auto* b = Make<Brush>(OBJ_BRUSH);
  b->style = BS_PATTERN;
  b->pat_mono = bm->bpp == 1;
  // Programs can write a DIB section's memory directly, so the surface is brought up to date
  // before its pixels are read.
  bm->SyncFromDib();
  PixelView v = SurfacePixels(bm->surface);
  b->pat_w = bm->width;
  b->pat_h = bm->height;
  b->pattern.resize(size_t(b->pat_w) * b->pat_h);
  for (int y = 0; y < b->pat_h; y++)
    for (int x = 0; x < b->pat_w; x++) {
      // Drops the top byte, so that a monochrome pixel of 0xFF000000 counts as 0 and one of
      // 0xFFFFFFFF as 1.
      uint32_t p = v.Row(y)[x] & 0xFFFFFF;
      b->pattern[size_t(y) * b->pat_w + x] = b->pat_mono ? (p ? 1u : 0u) : p;
    }
  return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // This is the shared stock brush, so a later DeleteObject on it returns FALSE and does no
    // harm.
    case BS_NULL: return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: {
      // The member names the pattern's bitmap, or a pattern brush kept in a registry of patterns: its pattern
      // is copied.
      HGDIOBJ h = reinterpret_cast<HGDIOBJ>(lb->lbHatch);
      if (Brush* src = AsBrush(h)) {
        if (src->style != BS_PATTERN) return nullptr;
        auto* b = Make<Brush>(OBJ_BRUSH);
        b->style = BS_PATTERN;
        b->pat_mono = src->pat_mono;
        b->pat_w = src->pat_w;
        b->pat_h = src->pat_h;
        b->pattern = src->pattern;
        return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
      }
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(h));
    }
    default: return nullptr;
  }
}

// The palPalEntry array runs on past its declared length, so the caller's block must really hold
// palNumEntries entries. They are copied, and the block may be freed after the call.
HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp) return nullptr;
  auto* p = Make<Palette>(OBJ_PAL);
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return reinterpret_cast<HPALETTE>(static_cast<Object*>(p));
}

// Without a buffer it returns the total and ignores start and count. Otherwise it copies what
// exists: from 20 entries, start 18 and count 5 give 2, and a start past the end gives 0.
UINT GetPaletteEntries(HPALETTE hpal, UINT start, UINT count, PALETTEENTRY* out) {
  Palette* p = AsPalette(hpal);
  if (!p) return 0;
  if (!out) return UINT(p->entries.size());
  UINT n = 0;
  for (UINT i = start; i < p->entries.size() && n < count; i++) out[n++] = p->entries[i];
  return n;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL) {
  DC* dc = LookupDC(hdc);
  Palette* p = AsPalette(hpal);
  if (!dc || !p) return nullptr;
  std::lock_guard<std::recursive_mutex> g(Lock());
  // A DC without a palette reports the default one, so the caller always gets a handle it can
  // select back.
  Palette* old = dc->st.palette ? dc->st.palette : static_cast<Palette*>(Stock(DEFAULT_PALETTE));
  dc->st.palette = p;
  return reinterpret_cast<HPALETTE>(static_cast<Object*>(old));
}

// A true-colour surface needs no palette realisation.
UINT RealizePalette(HDC hdc) { return LookupDC(hdc) ? 0 : UINT(-1); }

// The lock is held from the lookup to the delete. SelectObject changes its slots under the same
// lock, so no DC can pick the object up between the in-use test and the free.
BOOL DeleteObject(HGDIOBJ h) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  Object* o = Lookup(h);
  if (!o || o->stock || ObjectInUse(o)) return FALSE;
  if (o->kind == OBJ_BITMAP && static_cast<Bitmap*>(o)->selected_dcs > 0) return FALSE;
  // Must come before the delete, or Lookup could return the address of freed memory.
  Unregister(o);
  delete o;
  return TRUE;
}

// DCs live in their own set, so a handle not found among the objects is then tried as a DC.
DWORD GetObjectType(HGDIOBJ h) {
  if (Object* o = Lookup(h)) return DWORD(o->kind);
  if (DC* dc = LookupDC(static_cast<HDC>(h))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  return 0;
}

BOOL UnrealizeObject(HGDIOBJ h) { return Lookup(h) ? TRUE : FALSE; }

int GetObject(HGDIOBJ h, int size, LPVOID out) {
  Object* o = Lookup(h);
  if (!o) return 0;
  // A null buffer asks for the full size. Otherwise at most size bytes are copied and their number
  // returned: 10 bytes offered for a 16-byte structure get the first 10, and a size of 0 or less
  // gets none.
  auto give = [&](const void* src, int n) {
    if (!out) return n;
    int k = std::min(size, n);
    if (k <= 0) return 0;
    memcpy(out, src, size_t(k));
    return k;
  };
  switch (o->kind) {
    case OBJ_PEN: {
      auto* p = static_cast<Pen*>(o);
      // Pens with geometric, cap or join bits are described by EXTLOGPEN, except when the caller
      // passes exactly a LOGPEN's size or no buffer.
      if ((p->style & PS_TYPE_MASK) == PS_GEOMETRIC || (p->style & (PS_ENDCAP_MASK | PS_JOIN_MASK))) {
        if (size == int(sizeof(LOGPEN)) || !out) {
          LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
          return give(&lp, sizeof lp);
        }
        EXTLOGPEN ep{};
        ep.elpPenStyle = p->style;
        ep.elpWidth = DWORD(p->width);
        ep.elpBrushStyle = p->Style() == PS_NULL ? BS_NULL : BS_SOLID;
        ep.elpColor = p->color;
        return give(&ep, sizeof ep);
      }
      LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
      return give(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<Brush*>(o);
      LOGBRUSH lb{b->style, b->color, ULONG_PTR(b->hatch)};
      return give(&lb, sizeof lb);
    }
    case OBJ_FONT: return give(&static_cast<Font*>(o)->lf, sizeof(LOGFONT));
    case OBJ_BITMAP: {
      auto* b = static_cast<Bitmap*>(o);
      // The longer structure is given only if the buffer can hold all of it; a smaller buffer, or
      // none, gets the BITMAP answer below.
      if (b->dib && out && size >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = BITMAP{0, b->width, b->height, ((b->width * b->bpp + 31) / 32) * 4, 1, WORD(b->bpp), b->dib_bits};
        ds.dsBmih = b->dib_header;
        return give(&ds, sizeof ds);
      }
      // Device bitmaps report rows padded to 16 bits, DIB sections to 32 bits.
      LONG wb = b->dib ? ((b->width * b->bpp + 31) / 32) * 4 : ((b->width * b->bpp + 15) / 16) * 2;
      // For 3 pixels of 24 bits, 72 bits in all, a DIB section reports 12 bytes a row and a device
      // bitmap 10. Only DIB sections report a pixel pointer.
      BITMAP bm{0, b->width, b->height, wb, 1, WORD(b->bpp), b->dib ? b->dib_bits : nullptr};
      return give(&bm, sizeof bm);
    }
    case OBJ_PAL: {
      // Gives the number of entries; the colours themselves come from GetPaletteEntries.
      WORD n = WORD(static_cast<Palette*>(o)->entries.size());
      return give(&n, sizeof n);
    }
    case OBJ_REGION: return 0;
  }
  return 0;
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  DC* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->st.dc_brush_color, c);
}

COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  DC* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->st.dc_pen_color, c);
}

COLORREF GetDCBrushColor(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->st.dc_brush_color : CLR_INVALID;
}

COLORREF GetDCPenColor(HDC hdc) {
  DC* dc = LookupDC(hdc);
  return dc ? dc->st.dc_pen_color : CLR_INVALID;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DC* dc = LookupDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return static_cast<Object*>(dc->st.pen);
    case OBJ_BRUSH: return static_cast<Object*>(dc->st.brush);
    case OBJ_FONT: return static_cast<Object*>(dc->st.font);
    case OBJ_BITMAP: return static_cast<Object*>(dc->st.bitmap);
    case OBJ_PAL:
      return static_cast<Object*>(dc->st.palette ? dc->st.palette : static_cast<Palette*>(Stock(DEFAULT_PALETTE)));
  }
  return nullptr;
}

// Returns the object that was selected before, which the caller selects back before deleting its
// own. Regions are the exception: they return SelectClipRgn's result code in the shape of a
// handle. Palettes are refused here and go through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DC* dc = LookupDC(hdc);
  Object* o = Lookup(h);
  if (!dc || !o) return nullptr;
  // DeleteObject reads every DC's selections under the table lock; selecting what is already selected changes none.
  auto select = [](auto*& slot, Object* v) {
    if (slot == v) return v;
    std::lock_guard<std::recursive_mutex> g(Lock());
    // The cast to the slot's type relies on the switch below, which picks the slot by the object's
    // kind.
    return static_cast<Object*>(std::exchange(slot, static_cast<std::remove_reference_t<decltype(slot)>>(v)));
  };
  switch (o->kind) {
    case OBJ_PEN: return select(dc->st.pen, o);
    case OBJ_BRUSH: return select(dc->st.brush, o);
    case OBJ_FONT: return select(dc->st.font, o);
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(hdc, static_cast<HRGN>(h))));
    case OBJ_PAL: return nullptr;
    case OBJ_BITMAP: {
      auto* b = static_cast<Bitmap*>(o);
      if (!dc->memory) return nullptr;
      // Must precede the selected_dcs test, which would refuse a bitmap that is already in this
      // very DC.
      if (b == dc->st.bitmap) return h;
      // A bitmap lives in at most one DC; the shared 1x1 stock bitmap may sit in many.
      {
        std::lock_guard<std::recursive_mutex> g(Lock());
        if (b->selected_dcs > 0 && !b->stock) return nullptr;
      }
      Bitmap* old = dc->st.bitmap;
      SetDCBitmap(dc, b);
      return static_cast<Object*>(old);
    }
  }
  return nullptr;
}

// If two calls return the same number, no object was unregistered between them. The acquire load
// pairs with the release in Unregister.
uint64_t platform::GdiObjectEpoch() { return gdi::g_object_epoch.load(std::memory_order_acquire); }
