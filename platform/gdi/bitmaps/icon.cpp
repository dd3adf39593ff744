// Icons and images from the resource table or files: .ico data (DIB or PNG entries) and bitmaps.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/errors.h"
#include "platform/base/screen_scale.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/resources/resource.h"

namespace platform::gdi {

Icon::~Icon() {
  if (color) DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<Object*>(color)));
  if (mask) DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<Object*>(mask)));
}

Icon* AsIcon(HICON h) { return As<Icon>(reinterpret_cast<HGDIOBJ>(h), kIconKind); }

HICON NewIcon(Bitmap* mask, Bitmap* color, const ICONINFO& info) {
  auto* icon = new Icon;
  icon->kind = kIconKind;
  icon->mask = mask;
  icon->color = color;
  icon->width = mask->width;
  icon->height = color ? color->height : mask->height / 2;
  icon->info = info;
  icon->info.hbmMask = icon->info.hbmColor = nullptr;
  // An icon's hot spot is its centre, whatever the caller gave.
  if (info.fIcon) {
    icon->info.xHotspot = DWORD(icon->width / 2);
    icon->info.yHotspot = DWORD(icon->height / 2);
  }
  Register(icon);
  return reinterpret_cast<HICON>(static_cast<Object*>(icon));
}

namespace {

WORD Word(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
DWORD Dword(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }

// Builds an icon from straight (not premultiplied) ARGB pixels: alpha below half is transparent.
HICON IconFromArgb(const std::vector<uint32_t>& argb, int w, int h, bool cursor, int hx, int hy) {
  Bitmap* color = NewBitmap(w, h, 32);
  Bitmap* mask = NewBitmap(w, h, 1);
  PixelView c = SurfacePixels(color->surface), m = SurfacePixels(mask->surface);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint32_t p = argb[size_t(y) * w + x];
      bool opaque = (p >> 24) >= 128;
      c.Row(y)[x] = 0xFF000000u | (opaque ? p & 0xFFFFFF : 0);
      m.Row(y)[x] = opaque ? 0xFF000000u : 0xFFFFFFFFu;
    }
  cairo_surface_mark_dirty(color->surface);
  cairo_surface_mark_dirty(mask->surface);
  ICONINFO info{cursor ? FALSE : TRUE, DWORD(hx), DWORD(hy), nullptr, nullptr};
  return NewIcon(mask, color, info);
}

struct PngReader {
  const BYTE* data;
  size_t size, pos = 0;
  static cairo_status_t Read(void* closure, unsigned char* out, unsigned int n) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->size - r->pos < n) return CAIRO_STATUS_READ_ERROR;
    memcpy(out, r->data + r->pos, n);
    r->pos += n;
    return CAIRO_STATUS_SUCCESS;
  }
};

HICON IconFromPng(const BYTE* data, size_t size, bool cursor, int hx, int hy) {
  PngReader reader{data, size};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(PngReader::Read, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  PixelView v = SurfacePixels(s);
  std::vector<uint32_t> argb(size_t(v.width) * v.height);
  bool has_alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  for (int y = 0; y < v.height; y++)
    for (int x = 0; x < v.width; x++) {
      uint32_t p = v.Row(y)[x], a = has_alpha ? p >> 24 : 255;
      auto un = [&](uint32_t ch) { return a ? std::min<uint32_t>(255, (ch * 255 + a / 2) / a) : 0; };
      argb[size_t(y) * v.width + x] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
  HICON icon = IconFromArgb(argb, v.width, v.height, cursor, hx, hy);
  cairo_surface_destroy(s);
  return icon;
}

// An icon image as stored in .ico files: a DIB of double height (colour rows, then the AND mask).
HICON IconFromDib(const BYTE* data, size_t size, bool cursor, int hx, int hy) {
  if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
  std::vector<BYTE> copy(data, data + size);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(copy.data());
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight <= 1 || h.biWidth > 1024 ||
      h.biHeight > 2048)
    return nullptr;
  int w = h.biWidth, ih = h.biHeight / 2;
  int bpp = h.biBitCount;
  size_t colors = bpp <= 8 ? size_t(h.biClrUsed ? h.biClrUsed : 1u << bpp) : 0;
  size_t xor_off = h.biSize + colors * 4;
  size_t xor_row = size_t(((w * bpp + 31) / 32) * 4), and_row = size_t(((w + 31) / 32) * 4);
  if (xor_off + xor_row * ih + and_row * ih > size) return nullptr;
  h.biHeight = ih;
  DibPixels dib;
  if (h.biCompression != BI_RGB || !DecodeDib(bmi, copy.data() + xor_off, DIB_RGB_COLORS, nullptr, &dib)) return nullptr;
  const std::vector<uint32_t>& px = dib.px;
  bool alpha = false;
  if (bpp == 32)
    for (int y = 0; y < ih && !alpha; y++)
      for (int x = 0; x < w; x++)
        if (data[xor_off + (ih - 1 - y) * xor_row + 4 * x + 3]) alpha = true;
  const BYTE* and_bits = data + xor_off + xor_row * ih;
  std::vector<uint32_t> argb(size_t(w) * ih);
  for (int y = 0; y < ih; y++)
    for (int x = 0; x < w; x++) {
      int mem_row = ih - 1 - y;
      bool transparent = alpha ? data[xor_off + mem_row * xor_row + 4 * x + 3] < 128
                               : (and_bits[mem_row * and_row + x / 8] >> (7 - x % 8)) & 1;
      argb[size_t(y) * w + x] = (transparent ? 0u : 0xFF000000u) | (px[size_t(y) * w + x] & 0xFFFFFF);
    }
  return IconFromArgb(argb, w, ih, cursor, hx, hy);
}

// Picks the entry of an .ico or .cur file closest to the wanted size (0: the first) and builds it.
HICON IconFromIco(const BYTE* data, size_t size, int cx, int cy) {
  if (size < 6 || Word(data) != 0 || (Word(data + 2) != 1 && Word(data + 2) != 2)) return nullptr;
  bool cursor = Word(data + 2) == 2;
  int count = Word(data + 4);
  if (count == 0 || size < 6 + size_t(count) * 16) return nullptr;
  int best = -1;
  long best_score = 0;
  for (int i = 0; i < count; i++) {
    const BYTE* e = data + 6 + i * 16;
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = cursor ? 32 : Word(e + 6);
    // A larger image is the better source for a size no image has (drawn smaller it keeps its detail).
    auto off = [](int have, int want) { return !want ? 0 : have >= want ? have - want : 2 * (want - have); };
    long score = off(w, cx) + off(h, cy);
    score = score * 64 - bits;  // nearer sizes first, then more colours
    if (best < 0 || score < best_score) best = i, best_score = score;
    if (!cx && !cy) break;
  }
  const BYTE* e = data + 6 + best * 16;
  DWORD len = Dword(e + 8), off = Dword(e + 12);
  if (off > size || len > size - off) return nullptr;
  int hx = cursor ? Word(e + 4) : 0, hy = cursor ? Word(e + 6) : 0;
  const BYTE* img = data + off;
  if (len >= 8 && !memcmp(img, "\x89PNG", 4)) return IconFromPng(img, len, cursor, hx, hy);
  return IconFromDib(img, len, cursor, hx, hy);
}

// A copy of the icon at another size: grown pixel for pixel (each pixel a block, so that the drawing stays sharp),
// made smaller by resampling (every pixel of the drawing counts), the shape's edge where half a pixel is covered.
HICON Resized(HICON h, int cx, int cy) {
  Icon* icon = AsIcon(h);
  if (!icon || (icon->width == cx && icon->height == cy) || cx <= 0 || cy <= 0) return h;
  if (cx >= icon->width && cy >= icon->height) {
    Bitmap* mask = NewBitmap(cx, cy, 1);
    Bitmap* color = NewBitmap(cx, cy, 32);
    PixelView sm = SurfacePixels(icon->mask->surface), dm = SurfacePixels(mask->surface);
    PixelView sc = SurfacePixels(icon->color->surface), dcv = SurfacePixels(color->surface);
    for (int y = 0; y < cy; y++)
      for (int x = 0; x < cx; x++) {
        int sx = x * icon->width / cx, sy = y * icon->height / cy;
        dm.Row(y)[x] = sm.Row(sy)[sx];
        dcv.Row(y)[x] = sc.Row(sy)[sx];
      }
    cairo_surface_mark_dirty(mask->surface);
    cairo_surface_mark_dirty(color->surface);
    HICON out = NewIcon(mask, color, icon->info);
    DestroyIcon(h);
    return out;
  }
  // The shape as straight alpha over the colours, resampled as one picture.
  PixelView sm = SurfacePixels(icon->mask->surface), sc = SurfacePixels(icon->color->surface);
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon->width, icon->height);
  PixelView src = SurfacePixels(source);
  for (int y = 0; y < icon->height; y++)
    for (int x = 0; x < icon->width; x++)
      src.Row(y)[x] = (sm.Row(y)[x] & 0xFFFFFF) ? 0 : 0xFF000000u | (sc.Row(y)[x] & 0xFFFFFF);
  cairo_surface_mark_dirty(source);
  cairo_surface_t* sized = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
  cairo_t* cr = cairo_create(sized);
  cairo_scale(cr, double(cx) / icon->width, double(cy) / icon->height);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(sized);
  PixelView out = SurfacePixels(sized);
  std::vector<uint32_t> argb(size_t(cx) * cy);
  for (int y = 0; y < cy; y++)
    for (int x = 0; x < cx; x++) {
      uint32_t p = out.Row(y)[x], a = p >> 24;
      auto un = [&](uint32_t ch) { return a ? std::min<uint32_t>(255, (ch * 255 + a / 2) / a) : 0; };
      argb[size_t(y) * cx + x] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
  cairo_surface_destroy(sized);
  cairo_surface_destroy(source);
  const bool cursor = !icon->info.fIcon;
  HICON resampled = IconFromArgb(argb, cx, cy, cursor, int(icon->info.xHotspot) * cx / icon->width,
                                 int(icon->info.yHotspot) * cy / icon->height);
  DestroyIcon(h);
  return resampled;
}

// The resource's name as the text its larger drawings are named after ("139" for an id).
std::string NameText(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return std::to_string((ULONG_PTR)name);
  return name[0] == '#' ? name + 1 : name;
}

// A copy of the bitmap at cx x cy: a size it has is taken as it is, others resampled (monochrome ones pixel for
// pixel, so that they stay black and white).
HBITMAP ResizedBitmap(HBITMAP h, int cx, int cy) {
  Bitmap* b = As<Bitmap>(reinterpret_cast<HGDIOBJ>(h), OBJ_BITMAP);
  if (!b || (b->width == cx && b->height == cy)) return h;
  Bitmap* sized = NewBitmap(cx, cy, b->bpp);
  cairo_t* cr = cairo_create(sized->surface);
  cairo_scale(cr, double(cx) / b->width, double(cy) / b->height);
  cairo_set_source_surface(cr, b->surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), b->bpp == 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(sized->surface);
  DeleteObject(h);
  return reinterpret_cast<HBITMAP>(static_cast<Object*>(sized));
}

// A bitmap resource at cx x cy, from the drawing of it that suits the size best: the resource itself, or one
// drawn for larger screens under "<name>@2x", "<name>@3x", "<name>@4x" (the smallest that is at least the size,
// else the largest).
HBITMAP LoadBitmapAtSize(HINSTANCE instance, LPCSTR name, int cx, int cy) {
  HBITMAP best = LoadBitmap(instance, name);
  auto size = [](HBITMAP h) {
    Bitmap* b = As<Bitmap>(reinterpret_cast<HGDIOBJ>(h), OBJ_BITMAP);
    return b ? SIZE{b->width, b->height} : SIZE{0, 0};
  };
  if (!best) return nullptr;
  const std::string text = NameText(name);
  for (int times = 2; times <= 4; times++) {
    const SIZE have = size(best);
    if (have.cx >= cx && have.cy >= cy) break;
    HBITMAP larger = LoadBitmap(instance, (text + "@" + std::to_string(times) + "x").c_str());
    if (!larger) continue;
    DeleteObject(best);
    best = larger;
  }
  return ResizedBitmap(best, cx, cy);
}

bool ReadFile(const char* path, std::vector<BYTE>* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!name || cx < 0 || cy < 0 || cx > 1024 || cy > 1024) return nullptr;
  if ((flags & LR_DEFAULTSIZE) && type != IMAGE_BITMAP) {
    if (!cx) cx = 32;
    if (!cy) cy = 32;
  }
  std::vector<BYTE> file;
  const BYTE* data = nullptr;
  size_t size = 0;
  if (flags & LR_LOADFROMFILE) {
    if (!ReadFile(name, &file)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    data = file.data();
    size = file.size();
  }
  if (type == IMAGE_BITMAP) {
    if (!data) return cx && cy ? LoadBitmapAtSize(instance, name, cx, cy) : LoadBitmap(instance, name);
    HBITMAP bitmap = BitmapFromDibData(data, size);
    return bitmap && cx && cy ? ResizedBitmap(bitmap, cx, cy) : bitmap;
  }
  if (type != IMAGE_ICON && type != IMAGE_CURSOR) return nullptr;
  if (!data) {
    // Icon resources hold the .ico (or .cur) file; group and single-image types are both looked up.
    LPCSTR types[] = {type == IMAGE_ICON ? RT_GROUP_ICON : RT_GROUP_CURSOR, type == IMAGE_ICON ? RT_ICON : RT_CURSOR};
    for (LPCSTR t : types) {
      HRSRC res = FindResource(instance, name, t);
      if (!res) continue;
      data = static_cast<const BYTE*>(LockResource(LoadResource(instance, res)));
      size = SizeofResource(instance, res);
      break;
    }
    if (!data) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
  }
  HICON icon = IconFromIco(data, size, cx, cy);
  if (icon && cx && cy) icon = Resized(icon, cx, cy);
  return icon;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  // There are no system icon images: a null instance finds nothing.
  if (!instance && IS_INTRESOURCE(name)) return nullptr;
  // The system's icon size, which grows with the screen's scale.
  const int size = platform::ScaleToScreen(32);
  return static_cast<HICON>(LoadImage(instance, name, IMAGE_ICON, size, size, 0));
}
