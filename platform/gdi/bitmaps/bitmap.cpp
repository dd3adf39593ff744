// Bitmaps and DIBs: device bitmaps as RGB24 Cairo surfaces (monochrome ones hold black and white only),
// DIB sections kept in step with their surface, and conversions between DIB formats and pixels.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/resources/resource.h"

namespace platform::gdi {

namespace {

// 64 << 20 is 67,108,864 pixels, so an 8192 x 8192 bitmap is just accepted. At 4 bytes a pixel
// that is 256 MiB, which keeps the byte sizes computed below inside 32-bit integers.
constexpr long long kMaxPixels = 64LL << 20;
constexpr int kMaxSide = 32767;  // the largest image surface

// DIB rows are padded to 4 bytes: 3 pixels at 24 bpp are 72 bits, (72 + 31) / 32 = 3 words, 12
// bytes. Device-dependent bits are padded to 2 bytes instead, so the two row sizes must not be
// mixed.
int DibRowBytes(int w, int bpp) { return ((w * bpp + 31) / 32) * 4; }

// Number of 4-byte entries between header and bits. Above 8 bpp these are the three bit-field
// masks or nothing.
int ColorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return h.biCompression == BI_BITFIELDS ? 3 : 0;
  // A zero biClrUsed means a full table, 16 entries at 4 bpp. A larger count than the depth can
  // index is cut to that size, so 300 at 4 bpp also gives 16.
  return h.biClrUsed ? int(std::min<DWORD>(h.biClrUsed, 1u << h.biBitCount)) : 1 << h.biBitCount;
}

// Gate for headers that come from callers and resource data. Once it has returned true, the width
// is 1 to 32767 and the height can be negated without overflow, which the row and size arithmetic
// of the callers relies on.
bool SupportedDib(const BITMAPINFOHEADER& h) {
  static const int bpps[] = {1, 4, 8, 16, 24, 32};
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes > 1) return false;
  if (h.biWidth > kMaxSide || h.biHeight > kMaxSide || h.biHeight < -kMaxSide) return false;
  if (std::find(std::begin(bpps), std::end(bpps), h.biBitCount) == std::end(bpps)) return false;
  // Bit-field masks make sense just for 16 and 32 bpp; run-length and other compressed forms are
  // refused because ReadRow handles plain rows.
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
    return false;
  // The product is taken in 64 bits: both sides may pass the check above and still give about a
  // billion pixels.
  long long hh = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
  return (long long)h.biWidth * hh <= kMaxPixels;
}

// The colour table as pixels; DIB_PAL_COLORS indexes the DC's palette.
std::vector<uint32_t> ColorTable(const BITMAPINFO* bmi, UINT usage, DC* dc) {
  int n = ColorCount(bmi->bmiHeader);
  std::vector<uint32_t> pal(size_t(std::max(n, 0)));
  // Direct-colour formats have no table to read; the entries returned for bit-field masks stay
  // zero and ReadRow does not look them up.
  if (bmi->bmiHeader.biBitCount > 8) return pal;
  // The table starts after biSize bytes, not after a fixed 40, since longer headers exist.
  const BYTE* table = reinterpret_cast<const BYTE*>(bmi) + bmi->bmiHeader.biSize;
  for (int i = 0; i < n; i++) {
    // With DIB_PAL_COLORS the table holds 16-bit palette indexes instead of RGBQUADs. The 0x01
    // high byte marks the COLORREF as a palette index for ResolveColor; without a DC there is no
    // palette and the entry becomes black.
    if (usage == DIB_PAL_COLORS) {
      WORD idx = reinterpret_cast<const WORD*>(table)[i];
      pal[size_t(i)] = dc ? Px(ResolveColor(dc, 0x01000000 | idx)) : 0;
    } else {
      const RGBQUAD& q = reinterpret_cast<const RGBQUAD*>(table)[i];
      pal[size_t(i)] = (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    }
  }
  return pal;
}

// Position of the lowest set bit: 0x07E0 gives 5. The test for zero ends the loop for an empty
// mask, which gives 0.
int MaskShift(DWORD m) {
  int s = 0;
  while (m && !(m & 1)) m >>= 1, s++;
  return s;
}

// Length of the run of ones from the lowest set bit: 0x07E0 becomes 0x3F after the shift and gives
// 6.
int MaskBits(DWORD m) {
  m >>= MaskShift(m);
  int n = 0;
  while (m & 1) m >>= 1, n++;
  return n;
}

// Scales one masked channel to 0..255. An empty mask must leave first, as its zero bit count would
// make the divisor below zero.
uint32_t Expand(DWORD v, DWORD mask) {
  if (!mask) return 0;
  int bits = MaskBits(mask);
  v = (v & mask) >> MaskShift(mask);
  // Wide channels keep their top 8 bits. Narrow ones are scaled with rounding, so that the largest
  // value reaches 255: for 5 bits, 31 gives (7905 + 15) / 31 = 255 and 16 gives (4080 + 15) / 31 =
  // 132.
  return bits >= 8 ? (v >> (bits - 8)) & 0xFF : (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

// Reads one DIB row (row 0 = first row in memory) into pixels, columns x0 to w.
void ReadRow(const BITMAPINFOHEADER& h, const std::vector<uint32_t>& pal, const DWORD* masks, const BYTE* row,
             int w, uint32_t* out, int x0 = 0) {
  // The table may be shorter than the depth allows (biClrUsed), so an index past its end reads as
  // black rather than outside the vector.
  auto idx = [&](size_t i) { return i < pal.size() ? pal[i] : 0u; };
  for (int x = x0; x < w; x++) {
    switch (h.biBitCount) {
      // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
      case 1: out[x] = idx((row[x >> 3] >> (7 - (x & 7))) & 1); break;
      // Two pixels share a byte, the even column in the high four bits.
      case 4: out[x] = idx((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
      case 8: out[x] = idx(row[x]); break;
      case 16: {
        DWORD v = DWORD(row[2 * x]) | (DWORD(row[2 * x + 1]) << 8);
        // Without masks a 16-bit pixel is 5-5-5, with the top bit unused.
        DWORD rm = masks ? masks[0] : 0x7C00, gm = masks ? masks[1] : 0x03E0, bm = masks ? masks[2] : 0x001F;
        out[x] = (Expand(v, rm) << 16) | (Expand(v, gm) << 8) | Expand(v, bm);
        break;
      }
      case 24: out[x] = (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x]; break;
      case 32: {
        DWORD v;
        // Copied bytewise because the caller's bits need not be aligned for a 32-bit read.
        memcpy(&v, row + 4 * x, 4);
        if (masks && h.biCompression == BI_BITFIELDS)
          out[x] = (Expand(v, masks[0]) << 16) | (Expand(v, masks[1]) << 8) | Expand(v, masks[2]);
        else
          out[x] = v & 0xFFFFFF;
        break;
      }
    }
  }
}

// Writes pixels into one DIB row in the 1, 24 or 32 bit formats (others are refused earlier).
void WriteRow(const BITMAPINFOHEADER& h, const uint32_t* in, int w, BYTE* row) {
  switch (h.biBitCount) {
    case 1:
      // Bits are only ever set below, so the row has to start cleared.
      memset(row, 0, size_t(DibRowBytes(w, 1)));
      for (int x = 0; x < w; x++) {
        uint32_t p = in[x];
        // Brightness with weights that add up to 100, compared with 128 * 100 to stay in integers.
        // Pure green gives 255 * 59 = 15045 and becomes white; pure red gives 7650 and becomes
        // black.
        int lum = int((p >> 16) & 0xFF) * 30 + int((p >> 8) & 0xFF) * 59 + int(p & 0xFF) * 11;
        if (lum >= 128 * 100) row[x >> 3] |= BYTE(0x80 >> (x & 7));
      }
      break;
    case 24:
      for (int x = 0; x < w; x++) {
        row[3 * x] = BYTE(in[x]);
        row[3 * x + 1] = BYTE(in[x] >> 8);
        row[3 * x + 2] = BYTE(in[x] >> 16);
      }
      break;
    case 32:
      for (int x = 0; x < w; x++) {
        // The unused fourth byte is written as zero, dropping the 0xFF that surface pixels carry
        // there.
        uint32_t v = in[x] & 0xFFFFFF;
        memcpy(row + 4 * x, &v, 4);
      }
      break;
  }
}

// Expects the three masks directly after biSize bytes of header. BitmapFromDibData shortens biSize
// for headers that contain their masks so that this still finds them.
const DWORD* Masks(const BITMAPINFO* bmi) {
  if (bmi->bmiHeader.biCompression != BI_BITFIELDS) return nullptr;
  return reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(bmi) + bmi->bmiHeader.biSize);
}

}  // namespace

// Decodes a whole DIB into pixels with the top row first, whatever its row order in memory. On
// false, out is untouched. The length of bits is not known here: the caller must supply a full
// image of padded rows.
bool DecodeDib(const BITMAPINFO* bmi, const void* bits, UINT usage, DC* dc, DibPixels* out) {
  if (!bmi || !bits || !SupportedDib(bmi->bmiHeader)) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  out->w = h.biWidth;
  out->h = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  out->px.assign(size_t(out->w) * out->h, 0);
  std::vector<uint32_t> pal = ColorTable(bmi, usage, dc);
  int stride = DibRowBytes(out->w, h.biBitCount);
  for (int y = 0; y < out->h; y++) {
    // A positive height means the bottom row comes first in memory: with 3 rows, y = 0 reads
    // memory row 2.
    int mem_row = h.biHeight < 0 ? y : out->h - 1 - y;
    ReadRow(h, pal, Masks(bmi), static_cast<const BYTE*>(bits) + size_t(mem_row) * stride, out->w,
            &out->px[size_t(y) * out->w]);
  }
  return true;
}

Bitmap::~Bitmap() {
  // The surface goes first, because for a direct DIB section it draws in dib_bits and must not
  // outlive them.
  if (surface) cairo_surface_destroy(surface);
  delete[] dib_bits;
}

Bitmap* NewBitmap(int w, int h, int bpp) {
  auto* b = new Bitmap;
  b->kind = OBJ_BITMAP;
  // Sides are raised to at least 1, so that code dividing by a row size never meets zero. The
  // surface can still fail to allocate; CreateBitmap checks its status.
  b->width = std::max(1, w);
  b->height = std::max(1, h);
  b->bpp = bpp;
  b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, b->width, b->height);
  if (bpp == 1) {
    // Monochrome bitmaps start black like the others, with an opaque alpha byte.
    PixelView v = SurfacePixels(b->surface);
    for (int y = 0; y < v.height; y++) std::fill(v.Row(y), v.Row(y) + v.width, 0xFF000000u);
    cairo_surface_mark_dirty(b->surface);
  }
  Register(b);
  return b;
}

// The part of area (null = all) inside the bitmap.
static RECT BitmapPart(const Bitmap* b, const RECT* area) {
  RECT r{0, 0, b->width, b->height};
  // The result may be empty or inverted when area lies outside the bitmap; the callers test for
  // that before using it.
  if (area) r = RECT{std::max<LONG>(0, area->left), std::max<LONG>(0, area->top), std::min<LONG>(b->width, area->right),
                     std::min<LONG>(b->height, area->bottom)};
  return r;
}

// Brings the surface up to date with what the program wrote straight into the section's bits. It
// does nothing for ordinary bitmaps, nor for direct sections, whose surface and bits are the same
// memory.
void Bitmap::SyncFromDib(const RECT* area) {
  if (!dib || !dib_bits || dib_direct) return;
  RECT r = BitmapPart(this, area);
  if (r.left >= r.right || r.top >= r.bottom) return;
  PixelView v = SurfacePixels(surface);
  std::vector<uint32_t> pal;
  for (const RGBQUAD& q : dib_colors)
    pal.push_back((uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue);
  int stride = DibRowBytes(width, dib_header.biBitCount);
  // For bit-field sections dib_colors holds the three raw masks, not colours; CreateDIBSection
  // stores them so. The palette built from them above is then not consulted, since 16 and 32 bpp
  // rows are not indexed.
  const DWORD* masks = dib_header.biCompression == BI_BITFIELDS
                           ? reinterpret_cast<const DWORD*>(dib_colors.data())
                           : nullptr;
  for (int y = r.top; y < r.bottom; y++) {
    int mem_row = dib_header.biHeight < 0 ? y : height - 1 - y;
    uint32_t* row = v.Row(y);
    ReadRow(dib_header, pal, masks, dib_bits + size_t(mem_row) * stride, r.right, row, r.left);
    // ReadRow leaves the top byte clear, while surface pixels are kept with an opaque one
    // throughout this code.
    for (int x = r.left; x < r.right; x++) row[x] |= 0xFF000000u;
  }
  cairo_surface_mark_dirty_rectangle(surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The other direction: after the surface has changed, writes the given part back to the section's
// bits so that the program sees it. Pixels outside the part keep their bits, including neighbours
// in a shared byte.
void Bitmap::SyncToDib(const RECT* area) {
  if (!dib || !dib_bits || dib_direct) return;
  RECT r = BitmapPart(this, area);
  if (r.left >= r.right || r.top >= r.bottom) return;
  int bpp = dib_header.biBitCount;
  PixelView v = SurfacePixels(surface);
  int stride = DibRowBytes(width, bpp);
  // The table entry nearest to a pixel (palette sections, and the two entries of a monochrome one).
  auto nearest = [&](uint32_t p) {
    int best = 0, best_d = 1 << 30;
    for (size_t i = 0; i < dib_colors.size(); i++) {
      const RGBQUAD& q = dib_colors[i];
      int dr = int((p >> 16) & 0xFF) - q.rgbRed, dg = int((p >> 8) & 0xFF) - q.rgbGreen, db = int(p & 0xFF) - q.rgbBlue;
      int d = dr * dr + dg * dg + db * db;
      // The comparison is strict, so of two equally near entries the lower index wins. An empty
      // table gives index 0.
      if (d < best_d) best_d = d, best = int(i);
    }
    return best;
  };
  for (int y = r.top; y < r.bottom; y++) {
    int mem_row = dib_header.biHeight < 0 ? y : height - 1 - y;
    BYTE* row = dib_bits + size_t(mem_row) * stride;
    const uint32_t* in = v.Row(y);
    if (bpp == 24 || bpp == 32) {
      // Whole-byte pixels allow starting in the middle of a row: both pointers move to r.left, the
      // target by 3 or 4 bytes a pixel.
      WriteRow(dib_header, in + r.left, r.right - r.left, row + size_t(r.left) * (bpp / 8));
      continue;
    }
    for (int x = r.left; x < r.right; x++) {
      uint32_t p = in[x] & 0xFFFFFF;
      if (bpp == 16) {
        // 5-5-5 packing.
        WORD w = WORD((((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31));
        row[2 * x] = BYTE(w), row[2 * x + 1] = BYTE(w >> 8);
      } else if (bpp == 8) {
        row[x] = BYTE(nearest(p));
      } else if (bpp == 4) {
        // Keeps the other pixel's half of the byte: an even column replaces the high four bits, an
        // odd one the low four.
        row[x >> 1] = BYTE((row[x >> 1] & ((x & 1) ? 0xF0 : 0x0F)) | (nearest(p) << ((x & 1) ? 0 : 4)));
      } else {
        // Through the section's two-entry colour table: the entry nearer to each pixel.
        BYTE bit = BYTE(0x80 >> (x & 7));
        bool one = dib_colors.size() >= 2 && nearest(p) == 1;
        row[x >> 3] = BYTE(one ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      }
    }
  }
}

// Accepts a .bmp file or a packed DIB without file header and returns null for malformed or
// truncated data. Sizes are checked against size before the pixels are read, since CreateDIBitmap
// gets no length.
HBITMAP BitmapFromDibData(const BYTE* data, size_t size) {
  size_t off = 0, bits_off = 0;
  if (size >= sizeof(BITMAPFILEHEADER) && data[0] == 'B' && data[1] == 'M') {
    BITMAPFILEHEADER fh;
    memcpy(&fh, data, sizeof fh);
    off = sizeof fh;
    bits_off = fh.bfOffBits;
  }
  if (size < off + sizeof(BITMAPINFOHEADER)) return nullptr;
  // The header is copied out so that it is aligned; the colour table follows it.
  std::vector<BYTE> info(size - off);
  memcpy(info.data(), data + off, info.size());
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  // Header sizes are whole words, so that the table and masks after it stay aligned.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize % 4 || h.biSize > size - off || !SupportedDib(h)) return nullptr;
  // Larger headers hold the bit-field masks right after the first 40 bytes, where a 40-byte header has them.
  const bool masks_inside = h.biCompression == BI_BITFIELDS && h.biSize >= sizeof(BITMAPINFOHEADER) + 12;
  size_t header = h.biSize, table = masks_inside ? 0 : size_t(ColorCount(h)) * 4;
  // Without a file header the bits follow the table: 8 bpp with biClrUsed 0 puts them at 40 + 256
  // * 4 = 1064.
  if (!bits_off) bits_off = off + header + table;
  size_t need = size_t(DibRowBytes(h.biWidth, h.biBitCount)) * size_t(std::abs(h.biHeight));
  // bits_off is compared with size first; otherwise the unsigned subtraction could wrap and pass
  // the test for need.
  if (off + header + table > size || bits_off > size || size - bits_off < need) return nullptr;
  // Must come after the offsets are computed from the real header size. With a 52-byte header the
  // bits stay at 52, while Masks then looks at offset 40, where the masks are.
  if (masks_inside) h.biSize = sizeof(BITMAPINFOHEADER);
  return CreateDIBitmap(nullptr, &h, CBM_INIT, data + bits_off, bmi, DIB_RGB_COLORS);
}

}  // namespace platform::gdi

using namespace platform::gdi;

// The cast goes through Object, the base that handles stand for, before the type is lost in the
// reinterpret_cast.
static HBITMAP ToHandle(Bitmap* b) { return reinterpret_cast<HBITMAP>(static_cast<Object*>(b)); }

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
  if (w < 0 || h < 0 || planes > 1 || bpp > 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An empty bitmap is not an error: the shared stock bitmap is returned, which the functions that
  // set bits here refuse to change.
  if (w == 0 || h == 0) return ToHandle(StockBitmap());
  if ((long long)w * h > kMaxPixels || w > kMaxSide || h > kMaxSide) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Just two device depths exist: 1 bpp stays monochrome, the rest become 32 bpp.
  Bitmap* b = NewBitmap(w, h, bpp == 1 ? 1 : 32);
  if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
    // NewBitmap has already registered the object, so it is released through its handle rather
    // than with delete.
    DeleteObject(ToHandle(b));
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bits && bpp == 24) {
    // Rows of BGR triples padded to 16 bits, widened to the 32-bit device form.
    size_t src_row = size_t(((w * 24 + 15) / 16) * 2);
    std::vector<BYTE> wide(size_t(w) * 4 * size_t(h));
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        memcpy(&wide[(size_t(y) * w + x) * 4], static_cast<const BYTE*>(bits) + y * src_row + 3 * size_t(x), 3);
    SetBitmapBits(ToHandle(b), DWORD(wide.size()), wide.data());
  } else if (bits && (bpp == 1 || bpp == 32)) {
    SetBitmapBits(ToHandle(b), DWORD(((w * int(bpp) + 15) / 16) * 2 * h), bits);
  }
  return ToHandle(b);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  HBITMAP h = CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, nullptr);
  if (h && bm->bmBits) SetBitmapBits(h, DWORD(bm->bmWidthBytes * bm->bmHeight), bm->bmBits);
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int w, int h) {
  DC* dc = LookupDC(hdc);
  if (!dc || w < 0 || h < 0) return nullptr;
  if (w == 0 || h == 0) return ToHandle(StockBitmap());
  // The depth follows the DC: a monochrome one yields a monochrome bitmap.
  return CreateBitmap(w, h, 1, dc->mono ? 1 : 32, nullptr);
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int w, int h) { return CreateCompatibleBitmap(hdc, w, h); }

// Device-dependent bits: rows padded to 16 bits; 1 bit per pixel (set = white) or BGRX.
LONG GetBitmapBits(HBITMAP hbm, LONG size, LPVOID out) {
  Bitmap* b = AsBitmap(hbm);
  if (!b) return 0;
  b->SyncFromDib();
  int bpp = b->bpp == 1 ? 1 : 32;
  LONG row_bytes = ((b->width * bpp + 15) / 16) * 2;
  LONG total = row_bytes * b->height;
  // A null buffer asks for the size needed.
  if (!out) return total;
  PixelView v = SurfacePixels(b->surface);
  auto* dst = static_cast<BYTE*>(out);
  LONG n = std::min(size, total);
  memset(dst, 0, size_t(std::max<LONG>(n, 0)));
  // Copies whole rows that fit and leaves the rest zero. At 10 pixels of 32 bpp a row is 40 bytes:
  // a buffer of 100 gets two rows and 20 zero bytes, and 100 is returned.
  for (int y = 0; y < b->height && (y + 1) * row_bytes <= n; y++) {
    BYTE* row = dst + size_t(y) * row_bytes;
    for (int x = 0; x < b->width; x++) {
      uint32_t p = v.Row(y)[x] & 0xFFFFFF;
      if (bpp == 1) {
        if (p) row[x >> 3] |= BYTE(0x80 >> (x & 7));
      } else {
        memcpy(row + 4 * x, &p, 4);
      }
    }
  }
  return n;
}

LONG SetBitmapBits(HBITMAP hbm, DWORD size, const void* bits) {
  Bitmap* b = AsBitmap(hbm);
  if (!b || !bits || b->stock) return 0;
  int bpp = b->bpp == 1 ? 1 : 32;
  LONG row_bytes = ((b->width * bpp + 15) / 16) * 2;
  PixelView v = SurfacePixels(b->surface);
  auto* src = static_cast<const BYTE*>(bits);
  // A trailing partial row in the input is ignored, and surplus rows are dropped.
  int rows = int(std::min<LONG>(b->height, LONG(size / DWORD(row_bytes))));
  for (int y = 0; y < rows; y++) {
    const BYTE* row = src + size_t(y) * row_bytes;
    for (int x = 0; x < b->width; x++) {
      if (bpp == 1) {
        v.Row(y)[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
      } else {
        uint32_t p;
        memcpy(&p, row + 4 * x, 4);
        v.Row(y)[x] = 0xFF000000u | (p & 0xFFFFFF);
      }
    }
  }
  // Cairo has to be told about pixels written behind its back before it uses the surface again.
  cairo_surface_mark_dirty(b->surface);
  b->SyncToDib();
  return rows * row_bytes;
}

// The returned bits belong to the bitmap and are freed with it. Two arrangements exist: a direct
// section, where Cairo draws in the bits themselves, and a copied one, kept in step by SyncFromDib
// and SyncToDib.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!bmi || !SupportedDib(bmi->bmiHeader)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  Bitmap* b = NewBitmap(h.biWidth, height, h.biBitCount);
  b->dib = true;
  b->dib_header = h;
  b->dib_header.biSizeImage = DWORD(DibRowBytes(h.biWidth, h.biBitCount) * height);
  b->dib_size = b->dib_header.biSizeImage;
  b->dib_bits = new BYTE[b->dib_size]();
  const DWORD* m = Masks(bmi);
  bool plain_masks = !m || (m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF);
  // Direct use needs 32 bpp, rows from the top, red, green and blue in the usual places and the
  // stride Cairo expects. Other sections keep the separate surface from NewBitmap, as does this
  // one if Cairo refuses the memory.
  if (h.biBitCount == 32 && h.biHeight < 0 && plain_masks &&
      DibRowBytes(h.biWidth, 32) == cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, h.biWidth)) {
    // Rows of 0x00RRGGBB words from the top: exactly an RGB24 image, so drawing goes straight into the bits.
    cairo_surface_t* s = cairo_image_surface_create_for_data(b->dib_bits, CAIRO_FORMAT_RGB24, h.biWidth, height,
                                                             DibRowBytes(h.biWidth, 32));
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(b->surface);
      b->surface = s;
      b->dib_direct = true;
    } else {
      cairo_surface_destroy(s);
    }
  }
  std::vector<uint32_t> pal = ColorTable(bmi, usage, LookupDC(hdc));
  if (h.biCompression == BI_BITFIELDS) {
    // Keep the three masks where the colour table would be.
    for (int i = 0; i < 3; i++) {
      RGBQUAD q;
      memcpy(&q, &m[i], 4);
      b->dib_colors.push_back(q);
    }
  } else {
    // Stored as resolved colours even for DIB_PAL_COLORS, so later syncs need neither the DC nor
    // its palette.
    for (uint32_t p : pal) b->dib_colors.push_back(RGBQUAD{BYTE(p), BYTE(p >> 8), BYTE(p >> 16), 0});
  }
  // The bits start as zeros, which in a palette section means entry 0, not necessarily black. This
  // first sync shows that on the surface and needs dib_colors filled.
  b->SyncFromDib();
  if (bits) *bits = b->dib_bits;
  return ToHandle(b);
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  Bitmap* b = AsBitmap(hbm);
  if (!b || !bits || !bmi || !SupportedDib(bmi->bmiHeader) || b->stock) return 0;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  int dib_h = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  std::vector<uint32_t> pal = ColorTable(bmi, usage, LookupDC(hdc));
  int stride = DibRowBytes(h.biWidth, h.biBitCount);
  std::vector<uint32_t> row(size_t(h.biWidth));
  // Needed before a partial update: SyncToDib below writes back the whole surface and would
  // otherwise overwrite what the program had put in the section's other rows.
  b->SyncFromDib();
  PixelView v = SurfacePixels(b->surface);
  int done = 0;
  // Scan lines count from the bottom of a bottom-up DIB; bits hold lines start .. start+lines-1.
  for (UINT i = 0; i < lines; i++) {
    int scan = int(start + i);
    if (scan >= dib_h) break;
    int y = h.biHeight < 0 ? scan : dib_h - 1 - scan;
    const BYTE* src = static_cast<const BYTE*>(bits) + size_t(i) * stride;
    ReadRow(h, pal, Masks(bmi), src, h.biWidth, row.data());
    // Lines below the bitmap's last row are skipped but still counted in the result.
    if (y < b->height) {
      for (int x = 0; x < std::min<int>(h.biWidth, b->width); x++) {
        uint32_t p = row[size_t(x)];
        // A monochrome surface must hold pure black and white, so colours are cut at the same
        // brightness as in WriteRow.
        if (b->bpp == 1) {
          int lum = int((p >> 16) & 0xFF) * 30 + int((p >> 8) & 0xFF) * 59 + int(p & 0xFF) * 11;
          p = lum >= 128 * 100 ? 0xFFFFFF : 0;
        }
        v.Row(y)[x] = 0xFF000000u | p;
      }
    }
    done++;
  }
  cairo_surface_mark_dirty(b->surface);
  b->SyncToDib();
  return done;
}

int GetDIBits(HDC, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, BITMAPINFO* bmi, UINT) {
  Bitmap* b = AsBitmap(hbm);
  if (!b || !bmi) return 0;
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  // Without a buffer this is a query: a depth already set in the header is kept, the rest is
  // filled in, and the positive height announces bottom-up rows.
  if (!bits) {
    // Fill in the bitmap's own format.
    int bpp = h.biBitCount ? h.biBitCount : (b->bpp == 1 ? 1 : 32);
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(DibRowBytes(b->width, bpp) * b->height);
    if (bpp == 1) {
      bmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
      reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(bmi) + h.biSize)[1] = RGBQUAD{255, 255, 255, 0};
    }
    return 1;
  }
  if (h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32) return 0;
  if (h.biWidth <= 0 || h.biHeight == 0) return 0;
  // The table matches WriteRow, where a set bit is a bright pixel.
  if (h.biBitCount == 1) {
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(bmi) + h.biSize);
    table[0] = RGBQUAD{0, 0, 0, 0};
    table[1] = RGBQUAD{255, 255, 255, 0};
  }
  b->SyncFromDib();
  PixelView v = SurfacePixels(b->surface);
  int dib_h = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  int stride = DibRowBytes(h.biWidth, h.biBitCount);
  std::vector<uint32_t> row(size_t(h.biWidth));
  int done = 0;
  for (UINT i = 0; i < lines; i++) {
    int scan = int(start + i);
    if (scan >= dib_h) break;
    int y = h.biHeight < 0 ? scan : dib_h - 1 - scan;
    // Cleared per line, so columns and lines of the DIB beyond the bitmap come out black instead
    // of repeating the previous line.
    std::fill(row.begin(), row.end(), 0u);
    if (y < b->height)
      for (int x = 0; x < std::min<int>(h.biWidth, b->width); x++) row[size_t(x)] = v.Row(y)[x] & 0xFFFFFF;
    WriteRow(h, row.data(), h.biWidth, static_cast<BYTE*>(bits) + size_t(i) * stride);
    done++;
  }
  return done;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* bih, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  // INT_MIN has no positive counterpart in an int, so it is turned away before the negation.
  if (!bih || bih->biHeight == INT_MIN) return nullptr;
  int h = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
  HBITMAP hbm = bih->biBitCount == 1 ? CreateBitmap(bih->biWidth, h, 1, 1, nullptr)
                                     : CreateBitmap(bih->biWidth, h, 1, 32, nullptr);
  // The size comes from bih, but the layout of the bits from bmi. Without CBM_INIT the bitmap
  // stays black.
  if (hbm && (init & CBM_INIT) && bits && bmi) SetDIBits(hdc, hbm, 0, UINT(h), bits, bmi, usage);
  return hbm;
}

// Drawing is never batched: every call has finished with the bits when it returns.
BOOL GdiFlush() { return TRUE; }

namespace {

// The system's own monochrome bitmaps, drawn here: 'X' is a black pixel, everything else white.
HBITMAP SystemBitmap(UINT id) {
  static const char* const kCheck[] = {
      ".............", ".............", "..........X..", ".........XX..", "........XXX..", "..X....XXX...",
      "..XX..XXX....", "..XXXXXX.....", "...XXXX......", "....XX.......", ".............", ".............",
      "............."};
  static const char* const kRadioDot[] = {
      ".............", ".............", ".............", ".....XXX.....", "....XXXXX....", "...XXXXXXX...",
      "...XXXXXXX...", "...XXXXXXX...", "....XXXXX....", ".....XXX.....", ".............", ".............",
      "............."};
  const char* const* rows = id == OBM_CHECK ? kCheck : id == OBM_RADIODOT ? kRadioDot : nullptr;
  if (!rows) return nullptr;
  const int w = 13, h = 13, stride = 2;  // monochrome rows are whole words
  std::vector<BYTE> bits(size_t(stride * h), 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (rows[y][x] != 'X') bits[size_t(y * stride + (x >> 3))] |= BYTE(0x80 >> (x & 7));
  return CreateBitmap(w, h, 1, 1, bits.data());
}

}  // namespace

// A bitmap resource: a packed DIB (header, colour table, bits) or a whole .bmp file. Without a module, the
// system's bitmaps by their ids, else the program's own.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  // System ids win over the program's own resources when no module is given. Ids that SystemBitmap
  // does not draw return null and fall through to the resource search.
  if (!instance && name && IS_INTRESOURCE(name))
    if (HBITMAP system = SystemBitmap(UINT((ULONG_PTR)name))) return system;
  HRSRC res = FindResource(instance, name, RT_BITMAP);
  if (!res) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, res)));
  return data ? BitmapFromDibData(data, SizeofResource(instance, res)) : nullptr;
}
