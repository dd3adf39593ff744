// Image lists: equal-sized images held as pixels with a transparency mask, drawn through a DIB so that the blend,
// mask and overlay styles work on any device context.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "platform/base/errors.h"
#include "platform/controls/common/common_controls.h"
#include "platform/controls/common/image_list_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace platform::controls {

// All images of one list together stay below this many pixels (1 GiB of pixel data), so a wild size or count is
// refused instead of exhausting memory.
constexpr size_t kMaxPixels = size_t(1) << 28;

namespace {
// The live lists, against which AsImageList checks each handle. Hold ListsLock() while touching
// the set. It is allocated and not freed, so it stays usable while other statics are being
// destroyed at exit.
std::set<ImageList*>& Lists() {
  static std::set<ImageList*>* lists = new std::set<ImageList*>;
  return *lists;
}
std::mutex& ListsLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

BITMAPINFO TopDown32(int w, int h) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down, so its rows run in the same order as the pixel
  // vectors. Rows of 32-bit pixels need no padding, so the stride is simply w.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

// A bitmap's pixels as 0x00RRGGBB, top row first.
bool ReadBitmap(HBITMAP hbm, int* w, int* h, std::vector<uint32_t>* px) {
  BITMAP bm{};
  if (!hbm || !GetObject(hbm, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  *w = bm.bmWidth;
  *h = bm.bmHeight;
  px->assign(size_t(*w) * *h, 0);
  BITMAPINFO bi = TopDown32(*w, *h);
  HDC dc = CreateCompatibleDC(nullptr);
  int lines = GetDIBits(dc, hbm, 0, UINT(*h), px->data(), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  // The unused top byte is cleared so that pixels compare equal to the keys Px() makes.
  for (uint32_t& p : *px) p &= 0xFFFFFF;
  return lines == *h;
}

// Swaps red and blue, since a COLORREF is 0x00BBGGRR and the pixels here are 0x00RRGGBB: 0x112233
// becomes 0x332211.
uint32_t Px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Blends each channel on its own, rounding down: 200 and 100 at 25 percent give (200 * 75 + 100 *
// 25) / 100 = 175.
uint32_t Mix(uint32_t a, uint32_t b, int percentB) {
  auto ch = [&](int s) {
    int x = (a >> s) & 0xFF, y = (b >> s) & 0xFF;
    return uint32_t((x * (100 - percentB) + y * percentB) / 100) << s;
  };
  return ch(16) | ch(8) | ch(0);
}
}  // namespace

// Expects px to hold exactly w * h pixels, because its whole length is copied into the DIB. The
// caller owns the bitmap, which is null if the DIB could not be made.
HBITMAP MakeBitmap(int w, int h, const std::vector<uint32_t>& px) {
  BITMAPINFO bi = TopDown32(w, h);
  void* bits = nullptr;
  HBITMAP hbm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (hbm && bits) std::memcpy(bits, px.data(), px.size() * 4);
  return hbm;
}

// A handle is the list's address, looked up in the set before it is used, so null, foreign and
// destroyed handles give null. The mutex is not recursive: do not call this while holding
// ListsLock().
ImageList* AsImageList(HIMAGELIST h) {
  std::lock_guard<std::mutex> guard(ListsLock());
  auto* p = reinterpret_cast<ImageList*>(h);
  return Lists().count(p) ? p : nullptr;
}

// Registers the new list before its handle is returned, as AsImageList would otherwise reject it.
// Each side must be 1 to 4096, and grow is raised to at least 1.
HIMAGELIST NewImageList(int cx, int cy, UINT flags, int grow) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* l = new ImageList;
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  l->grow = std::max(grow, 1);
  std::lock_guard<std::mutex> guard(ListsLock());
  Lists().insert(l);
  return reinterpret_cast<HIMAGELIST>(l);
}

ImageList::Scratch::~Scratch() {
  if (!dc) return;
  // The DIB must be out of the DC before it can be deleted, hence select, delete the DC, then
  // delete the bitmap.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

ImageList::~ImageList() {
  if (strip) DeleteObject(strip);
  if (stripMask) DeleteObject(stripMask);
}

// Call this after a change to the images: ImageList_GetImageInfo reuses the strips as long as they
// are set and would go on handing out the old pixels. Strip handles given out earlier become
// invalid here.
void ImageList::Changed() {
  if (strip) DeleteObject(strip);
  if (stripMask) DeleteObject(stripMask);
  strip = stripMask = nullptr;
}

// Cuts a picture as wide as a whole number of images into images; mask: true where transparent.
int ImageList::AddPixels(int w, int h, const std::vector<uint32_t>& px, const std::vector<uint8_t>& mask) {
  // Columns left over after the last whole image are ignored, as are rows below cy: a picture 50
  // wide with cx 16 gives three images and drops two columns. The division also needs w / cx to be
  // at least 1, which the width test ensures.
  if (w < cx || h < cy || size_t(cx) * cy * (images.size() + w / cx) > kMaxPixels) return -1;
  int first = (int)images.size();
  for (int n = 0; n < w / cx; n++) {
    Image img;
    img.px.resize(size_t(cx) * cy);
    img.mask.resize(size_t(cx) * cy);
    for (int y = 0; y < cy; y++)
      for (int x = 0; x < cx; x++) {
        // The source steps by the whole picture's width, the target by one image's. With w 48 and
        // cx 16, pixel (3, 2) of image 1 is read from 2 * 48 + 16 + 3 = 115 and stored at 2 * 16 +
        // 3 = 35.
        size_t s = size_t(y) * w + n * cx + x, d = size_t(y) * cx + x;
        img.px[d] = px[s];
        // A list without ILC_MASK keeps every added pixel opaque, whatever mask came in.
        img.mask[d] = (flags & ILC_MASK) ? mask[s] : 0;
      }
    images.push_back(std::move(img));
  }
  Changed();
  return first;
}

// Keep this in step with Compose. When it returns true, ImageList_DrawEx does not read the target
// first, so a pixel that Compose then left alone would show whatever the DIB held before.
bool ImageList::Covers(int i, int w, int h, COLORREF bkColor, UINT style) const {
  if (style & ILD_MASK) return true;
  COLORREF bk = bkColor == CLR_DEFAULT ? this->bk : bkColor;
  // With a background colour the transparent pixels are filled too, so nothing is left unset.
  if (!(style & ILD_TRANSPARENT) && bk != CLR_NONE) return true;
  if (style & ILD_IMAGE) return true;
  const std::vector<uint8_t>& mask = images[i].mask;
  for (int y = 0; y < std::min(h, cy); y++) {
    const uint8_t* row = &mask[size_t(y) * cx];
    // Looks only at the part to be drawn; a transparent pixel outside it does not matter.
    if (std::any_of(row, row + std::min(w, cx), [](uint8_t clear) { return clear != 0; })) return false;
  }
  return true;
}

void ImageList::Compose(int i, uint32_t* dst, int stride, int dx, int dy, int w, int h, COLORREF bkColor,
                        COLORREF fgColor, UINT style) const {
  const Image& img = images[i];
  // ILD_BLEND50 wins when both blend bits are set.
  int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  // CLR_NONE is treated like CLR_DEFAULT here, so a blend without a given colour uses the system
  // highlight colour.
  COLORREF fg = (fgColor == CLR_DEFAULT || fgColor == CLR_NONE) ? GetSysColor(COLOR_HIGHLIGHT) : fgColor;
  COLORREF bk = bkColor == CLR_DEFAULT ? this->bk : bkColor;
  bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
  // Negative offsets must take the general loop below, because this path forms row pointers
  // directly from dx and dy while that loop skips pixels outside the image.
  if (!(style & ILD_MASK) && !blend && dx >= 0 && dy >= 0) {
    // The usual draw, a row at a time: the image's pixel, or the background (or nothing) where the mask is clear.
    const bool masked = !(style & ILD_IMAGE);
    const uint32_t back = Px(bk);
    const int rows = std::min(h, cy - dy), cols = std::min(w, cx - dx);
    for (int y = 0; y < rows; y++) {
      const size_t s = size_t(y + dy) * cx + dx;
      const uint32_t* from = &img.px[s];
      const uint8_t* clear = &img.mask[s];
      uint32_t* to = dst + size_t(y) * stride;
      for (int x = 0; x < cols; x++) {
        if (!masked || !clear[x]) to[x] = from[x];
        else if (!transparent) to[x] = back;
      }
    }
    return;
  }
  for (int y = 0; y < h && y + dy < cy; y++)
    for (int x = 0; x < w && x + dx < cx; x++) {
      if (x + dx < 0 || y + dy < 0) continue;
      size_t s = size_t(y + dy) * cx + x + dx;
      uint32_t& d = dst[size_t(y) * stride + x];
      bool clear = img.mask[s] && !(style & ILD_IMAGE);
      // Draws the mask itself: white where transparent, black where opaque. Background and blend
      // play no part.
      if (style & ILD_MASK) {
        d = clear ? 0xFFFFFF : 0;
        continue;
      }
      if (clear) {
        // With no background the target pixel is left untouched, which is how whatever lies under
        // the image shows through.
        if (!transparent) d = Px(bk);
        continue;
      }
      d = blend ? Mix(img.px[s], Px(fg), blend) : img.px[s];
    }
}

}  // namespace platform::controls

using platform::controls::AsImageList;
using platform::controls::ImageList;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  HIMAGELIST h = platform::controls::NewImageList(cx, cy, flags, cGrow);
  // The initial count only reserves room, at most 1024 slots; the list still starts empty.
  if (ImageList* l = AsImageList(h)) l->images.reserve(size_t(std::clamp(cInitial, 0, 1024)));
  return h;
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  ImageList* l = AsImageList(himl);
  if (!l) return FALSE;
  {
    // The handle leaves the set before the memory is freed, so later lookups of it return null.
    std::lock_guard<std::mutex> guard(platform::controls::ListsLock());
    platform::controls::Lists().erase(l);
  }
  delete l;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  ImageList* l = AsImageList(himl);
  return l ? (int)l->images.size() : 0;
}

// Shrinking drops images from the end. Growing adds black images, fully transparent in a list with
// ILC_MASK and opaque in one without.
BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
  ImageList* l = AsImageList(himl);
  if (!l || uNewCount > 65536 || size_t(l->cx) * l->cy * uNewCount > platform::controls::kMaxPixels) return FALSE;
  platform::controls::Image blank;
  blank.px.assign(size_t(l->cx) * l->cy, 0);
  blank.mask.assign(size_t(l->cx) * l->cy, (l->flags & ILC_MASK) ? 1 : 0);
  l->images.resize(uNewCount, blank);
  l->Changed();
  return TRUE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  ImageList* l = AsImageList(himl);
  int w, h, mw, mh;
  std::vector<uint32_t> px, mpx;
  if (!l || !platform::controls::ReadBitmap(hbmImage, &w, &h, &px)) return -1;
  // The mask starts opaque, so a missing or unreadable mask bitmap, or one smaller than the
  // picture, leaves the uncovered pixels opaque. Any colour other than black in the mask bitmap
  // means transparent.
  std::vector<uint8_t> mask(px.size(), 0);
  if (hbmMask && platform::controls::ReadBitmap(hbmMask, &mw, &mh, &mpx))
    for (int y = 0; y < std::min(h, mh); y++)
      for (int x = 0; x < std::min(w, mw); x++) mask[size_t(y) * w + x] = (mpx[size_t(y) * mw + x] & 0xFFFFFF) != 0;
  return l->AddPixels(w, h, px, mask);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  ImageList* l = AsImageList(himl);
  int w, h;
  std::vector<uint32_t> px;
  if (!l || !platform::controls::ReadBitmap(hbmImage, &w, &h, &px)) return -1;
  std::vector<uint8_t> mask(px.size(), 0);
  uint32_t key = platform::controls::Px(crMask);
  if (crMask != CLR_NONE)
    for (size_t i = 0; i < px.size(); i++)
      if (px[i] == key) {
        mask[i] = 1;
        // The key colour is blackened only where a mask will hide it; without ILC_MASK the pixel
        // stays visible and must keep its colour.
        if (l->flags & ILC_MASK) px[i] = 0;
      }
  return l->AddPixels(w, h, px, mask);
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  ImageList* l = AsImageList(himl);
  ICONINFO info{};
  // GetIconInfo comes last in the test because it creates bitmaps the caller must delete; the
  // earlier checks can then return without a leak.
  if (!l || i < -1 || i >= (int)l->images.size() || !GetIconInfo(hicon, &info)) return -1;
  int w = 0, h = 0, mw = 0, mh = 0;
  std::vector<uint32_t> px, mpx;
  bool ok = platform::controls::ReadBitmap(info.hbmMask, &mw, &mh, &mpx);
  if (info.hbmColor) {
    ok = ok && platform::controls::ReadBitmap(info.hbmColor, &w, &h, &px);
  } else if (ok) {  // monochrome icon: the AND mask above the image
    // For a 32 by 64 mask bitmap the icon is 32 by 32: the image is taken from entry 1024 onwards.
    // Setting mh to h then keeps the mask lookups below in the upper half.
    w = mw, h = mh / 2;
    px.assign(mpx.begin() + size_t(w) * h, mpx.end());
    mh = h;
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (!ok || w <= 0 || h <= 0) return -1;
  platform::controls::Image img;
  img.px.resize(size_t(l->cx) * l->cy);
  img.mask.resize(size_t(l->cx) * l->cy);
  for (int y = 0; y < l->cy; y++)
    for (int x = 0; x < l->cx; x++) {
      // Nearest-pixel scaling to the list's size: a 32-wide icon in a 16-wide list reads column 10
      // for x 5, and a 16-wide icon in a 32-wide list reads column 2.
      int sx = x * w / l->cx, sy = y * h / l->cy;
      img.px[size_t(y) * l->cx + x] = px[size_t(sy) * w + sx];
      bool clear = sy < mh && sx < mw && (mpx[size_t(sy) * mw + sx] & 0xFFFFFF) != 0;
      img.mask[size_t(y) * l->cx + x] = clear ? 1 : 0;
    }
  l->Changed();
  // Index -1 appends; any other index replaces that image in place.
  if (i == -1) {
    l->images.push_back(std::move(img));
    return (int)l->images.size() - 1;
  }
  l->images[i] = std::move(img);
  return i;
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
  ImageList* l = AsImageList(himl);
  if (!l || i < 0 || i >= (int)l->images.size()) return FALSE;
  // Add appends, so the first new image sits at the old count. It is moved into slot i and the
  // tail is cut off: with 5 images and a picture holding 3, the list grows to 8, images[5] moves
  // to i, and 5 remain.
  size_t before = l->images.size();
  if (ImageList_Add(himl, hbmImage, hbmMask) < 0) return FALSE;
  l->images[i] = std::move(l->images[before]);
  l->images.resize(before);
  l->Changed();
  return TRUE;
}

// Index -1 empties the list. Removing a single image moves the later ones down by one index.
BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  ImageList* l = AsImageList(himl);
  if (!l || i < -1 || i >= (int)l->images.size()) return FALSE;
  if (i == -1)
    l->images.clear();
  else
    l->images.erase(l->images.begin() + i);
  l->Changed();
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT) {
  ImageList* l = AsImageList(himl);
  if (!l || i < 0 || i >= (int)l->images.size()) return nullptr;
  const platform::controls::Image& img = l->images[i];
  std::vector<uint32_t> color(img.px), mask(img.px.size());
  for (size_t k = 0; k < mask.size(); k++) {
    mask[k] = img.mask[k] ? 0xFFFFFF : 0;
    // Icons are drawn by ANDing the mask and XORing the colour, so a transparent pixel needs a
    // white mask and black colour to leave the screen unchanged.
    if (img.mask[k]) color[k] = 0;
  }
  ICONINFO info{TRUE, 0, 0, platform::controls::MakeBitmap(l->cx, l->cy, mask),
                platform::controls::MakeBitmap(l->cx, l->cy, color)};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect makes its own copies of both bitmaps, so these are freed whether or not it
  // succeeded.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  return icon;
}

// All images are laid side by side in one strip, built on the first call and reused until
// Changed() drops it. The bitmaps remain the list's property, and rcImage locates the image: with
// cx and cy 16, image 2 is at (32, 0) to (48, 16).
BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo) {
  ImageList* l = AsImageList(himl);
  if (!l || !pImageInfo || i < 0 || i >= (int)l->images.size()) return FALSE;
  if (!l->strip) {
    int n = (int)l->images.size(), w = l->cx * n;
    std::vector<uint32_t> px(size_t(w) * l->cy), mask(px.size());
    for (int k = 0; k < n; k++)
      for (int y = 0; y < l->cy; y++)
        for (int x = 0; x < l->cx; x++) {
          size_t s = size_t(y) * l->cx + x, d = size_t(y) * w + k * l->cx + x;
          px[d] = l->images[k].px[s];
          mask[d] = l->images[k].mask[s] ? 0xFFFFFF : 0;
        }
    l->strip = platform::controls::MakeBitmap(w, l->cy, px);
    l->stripMask = (l->flags & ILC_MASK) ? platform::controls::MakeBitmap(w, l->cy, mask) : nullptr;
  }
  *pImageInfo = IMAGEINFO{l->strip, l->stripMask, 0, 0, RECT{i * l->cx, 0, (i + 1) * l->cx, l->cy}};
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  ImageList* l = AsImageList(himl);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  ImageList* l = AsImageList(himl);
  if (!l) return CLR_NONE;
  COLORREF old = l->bk;
  // No Changed() is needed, because the background colour is applied while drawing and is not part
  // of the strips.
  l->bk = clrBk;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  ImageList* l = AsImageList(himl);
  return l ? l->bk : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay) {
  ImageList* l = AsImageList(himl);
  if (!l || iOverlay < 1 || iOverlay > 15 || iImage < 0 || iImage >= (int)l->images.size()) return FALSE;
  // Slot 0 is never assigned, since a zero overlay field in the draw style means no overlay.
  l->overlays[iOverlay] = iImage;
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                      COLORREF rgbFg, UINT fStyle) {
  ImageList* l = AsImageList(himl);
  if (!l || !hdcDst || i < 0 || i >= (int)l->images.size()) return FALSE;
  // A size of zero or less means the full image, and a larger one is cut to it, so images are
  // cropped but never stretched.
  int w = dx > 0 ? std::min(dx, l->cx) : l->cx, h = dy > 0 ? std::min(dy, l->cy) : l->cy;
  // The pixels under the image are read, the image composed over them, and the result put back. A draw that sets
  // every pixel (no transparent pixel in the part drawn) need not read them.
  const bool covers = l->Covers(i, w, h, rgbBk, fStyle);
  auto compose = [&](HDC mem, uint32_t* px, int stride) {
    if (!covers) BitBlt(mem, 0, 0, w, h, hdcDst, x, y, SRCCOPY);
    // GDI may batch calls, so the copy must be finished before Compose reads and writes the DIB's
    // memory directly.
    GdiFlush();
    l->Compose(i, px, stride, 0, 0, w, h, rgbBk, rgbFg, fStyle);
    // The overlay slot sits in bits 8 to 11 of the style: 0x0200 selects slot 2. The stored index
    // is checked against the count again below because images can be removed after the overlay was
    // set.
    int overlay = int((fStyle & ILD_OVERLAYMASK) >> 8);
    if (overlay && l->overlays[overlay] >= 0 && l->overlays[overlay] < (int)l->images.size() && !(fStyle & ILD_MASK))
      l->Compose(l->overlays[overlay], px, stride, 0, 0, w, h, CLR_NONE, rgbFg,
                 (fStyle & ~ILD_OVERLAYMASK) | ILD_TRANSPARENT);
    BitBlt(hdcDst, x, y, w, h, mem, 0, 0, SRCCOPY);
  };
  // On a display DC the list's kept DIB of its image size serves (a printer's page wants a DC of its resolution).
  ImageList::Scratch& kept = *l->scratch;
  // The lock is tried, not waited for: if another thread is composing in the kept DIB, this draw
  // goes on to make a temporary one below.
  if (GetDeviceCaps(hdcDst, TECHNOLOGY) == DT_RASDISPLAY && kept.lock.try_lock()) {
    std::lock_guard<std::mutex> held(kept.lock, std::adopt_lock);
    if (!kept.dc) {
      BITMAPINFO bi = platform::controls::TopDown32(l->cx, l->cy);
      void* bits = nullptr;
      if (HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0); dib && bits) {
        kept.dib = dib;
        kept.px = static_cast<uint32_t*>(bits);
        kept.dc = CreateCompatibleDC(nullptr);
        kept.old = SelectObject(kept.dc, dib);
      } else if (dib) {
        DeleteObject(dib);
      }
    }
    if (kept.dc) {
      // The stride is l->cx even for a narrower draw, because the kept DIB is always as wide as a
      // whole image.
      compose(kept.dc, kept.px, l->cx);
      return TRUE;
    }
  }
  // The temporary DIB has just the size drawn, so here the stride is w.
  BITMAPINFO bi = platform::controls::TopDown32(w, h);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(hdcDst, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) return FALSE;
  HDC mem = CreateCompatibleDC(hdcDst);
  HGDIOBJ old = SelectObject(mem, dib);
  compose(mem, static_cast<uint32_t*>(bits), w);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

HIMAGELIST ImageList_Merge(HIMAGELIST himl1, int i1, HIMAGELIST himl2, int i2, int dx, int dy) {
  ImageList* a = AsImageList(himl1);
  ImageList* b = AsImageList(himl2);
  if (!a || !b || i1 < 0 || i1 >= (int)a->images.size() || i2 < 0 || i2 >= (int)b->images.size()) return nullptr;
  // An offset to the left or above moves the origin. Two 16 by 16 images with dx -4 and dy 8 give
  // left -4 and top 0, so the result is 20 by 24, with the first image at (4, 0) and the second at
  // (0, 8).
  int left = std::min(0, dx), top = std::min(0, dy);
  int w = std::max(a->cx, dx + b->cx) - left, h = std::max(a->cy, dy + b->cy) - top;
  std::vector<uint32_t> px(size_t(w) * h, 0);
  // Everything starts transparent, so corners that neither image reaches stay clear.
  std::vector<uint8_t> mask(px.size(), 1);
  auto put = [&](const ImageList* l, int i, int ox, int oy) {
    const platform::controls::Image& img = l->images[i];
    for (int y = 0; y < l->cy; y++)
      for (int x = 0; x < l->cx; x++) {
        size_t s = size_t(y) * l->cx + x, d = size_t(y + oy) * w + x + ox;
        // Skipping transparent pixels lets the first image show through the second.
        if (img.mask[s]) continue;
        px[d] = img.px[s];
        mask[d] = 0;
      }
  };
  put(a, i1, -left, -top);
  put(b, i2, dx - left, dy - top);
  // ILC_MASK is forced on, since AddPixels would otherwise discard the mask and make the gaps
  // opaque.
  HIMAGELIST h2 = ImageList_Create(w, h, a->flags | ILC_MASK, 1, 1);
  AsImageList(h2)->AddPixels(w, h, px, mask);
  return h2;
}

// Copies pixels, background and overlay slots, but not the strips or the scratch DIB: each list
// deletes its own GDI objects, so sharing them would free them twice.
HIMAGELIST ImageList_Duplicate(HIMAGELIST himl) {
  ImageList* l = AsImageList(himl);
  if (!l) return nullptr;
  HIMAGELIST h = ImageList_Create(l->cx, l->cy, l->flags, 0, l->grow);
  ImageList* c = AsImageList(h);
  c->images = l->images;
  c->bk = l->bk;
  std::copy(std::begin(l->overlays), std::end(l->overlays), std::begin(c->overlays));
  return h;
}

namespace platform {

namespace {
const BYTE kTag[4] = {'V', 'X', 'I', 'L'};
constexpr WORD kVersion = 1;
// Writes the low byte first whatever the machine's byte order: 0x11223344 is stored as 44 33 22
// 11.
void Put32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; i++) out.push_back(BYTE(v >> (8 * i)));
}
// Reads what Put32 wrote. The caller must make sure four bytes are there.
DWORD Get32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
// Tag, version, six 32-bit fields and overlay slots 1 to 15: 4 + 2 + 24 + 60 = 90 bytes before the
// first pixel.
constexpr size_t kHeader = 4 + 2 + 4 * 6 + 4 * 15;
}  // namespace

// The field order here is the stored format, and ImageListFromBytes reads it by fixed offsets, so
// change both together along with kVersion. An unknown handle gives an empty vector.
std::vector<BYTE> ImageListToBytes(HIMAGELIST himl) {
  ImageList* l = AsImageList(himl);
  if (!l) return {};
  std::vector<BYTE> out(kTag, kTag + 4);
  out.push_back(BYTE(kVersion));
  out.push_back(BYTE(kVersion >> 8));
  Put32(out, DWORD(l->cx));
  Put32(out, DWORD(l->cy));
  Put32(out, l->flags);
  Put32(out, DWORD(l->grow));
  Put32(out, l->bk);
  Put32(out, DWORD(l->images.size()));
  for (int i = 1; i < 16; i++) Put32(out, DWORD(l->overlays[i]));
  // Each pixel as 0xAARRGGBB: alpha 0 is transparent.
  for (const controls::Image& img : l->images)
    for (size_t k = 0; k < img.px.size(); k++) Put32(out, (img.mask[k] ? 0u : 0xFF000000u) | img.px[k]);
  return out;
}

// Rebuilds a list that the caller must destroy, or returns null if the data does not fit the
// format. Bytes after the last pixel are allowed, and used tells the caller where they begin.
HIMAGELIST ImageListFromBytes(const BYTE* data, size_t size, size_t* used) {
  if (!data || size < kHeader || std::memcmp(data, kTag, 4) != 0 || (data[4] | data[5] << 8) != kVersion)
    return nullptr;
  const BYTE* p = data + 6;
  DWORD cx = Get32(p), cy = Get32(p + 4), flags = Get32(p + 8), grow = Get32(p + 12), bk = Get32(p + 16),
        count = Get32(p + 20);
  // Zero sizes must be refused before perImage is used as a divisor below.
  if (cx == 0 || cy == 0 || cx > 4096 || cy > 4096 || grow > 65536) return nullptr;
  size_t perImage = size_t(cx) * cy * 4;
  // Dividing the bytes at hand avoids an overflowing product: 16 by 16 images take 1024 bytes, so
  // 3000 bytes hold (3000 - 90) / 1024 = 2 images and a count of 3 is refused.
  if (count > (size - kHeader) / perImage || size_t(cx) * cy * count > controls::kMaxPixels) return nullptr;
  HIMAGELIST h = ImageList_Create(int(cx), int(cy), flags, 0, int(grow));
  ImageList* l = AsImageList(h);
  if (!l) return nullptr;
  l->bk = bk;
  for (int i = 1; i < 16; i++) {
    LONG o = LONG(Get32(p + 24 + 4 * (i - 1)));
    // -1 marks an empty slot; any other value must name an image that is in the data.
    if (o < -1 || o >= LONG(count)) {
      ImageList_Destroy(h);
      return nullptr;
    }
    l->overlays[i] = o;
  }
  const BYTE* q = data + kHeader;
  l->images.resize(count);
  for (controls::Image& img : l->images) {
    img.px.resize(size_t(cx) * cy);
    img.mask.resize(size_t(cx) * cy);
    for (size_t k = 0; k < img.px.size(); k++, q += 4) {
      DWORD v = Get32(q);
      img.px[k] = v & 0xFFFFFF;
      // Only alpha 0 means transparent; every other alpha loads as fully opaque.
      img.mask[k] = (v >> 24) == 0;
    }
  }
  if (used) *used = size_t(q - data);
  return h;
}

}  // namespace platform
