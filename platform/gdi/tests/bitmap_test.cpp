// Bitmaps, DIBs and raster transfers.
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/tests/gdi_fixture.h"
#include "platform/resources/resource.h"

namespace {

// A memory DC holding a new bitmap of the given depth, filled with colour c.
struct MemDC {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  MemDC(HDC ref, int w, int h, int bpp, COLORREF c) {
    dc = CreateCompatibleDC(ref);
    bm = CreateBitmap(w, h, 1, UINT(bpp), nullptr);
    old = SelectObject(dc, bm);
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ~MemDC() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

}  // namespace

TEST_F(SurfaceTest, BitBltRasterOperationsCombineBits) {
  MemDC src(hdc, 4, 4, 32, RGB(0x0F, 0xF0, 0x3C));
  struct Case { DWORD rop; COLORREF dst; COLORREF want; };
  const Case cases[] = {
      {SRCCOPY, RGB(1, 2, 3), RGB(0x0F, 0xF0, 0x3C)},
      {SRCINVERT, RGB(0xFF, 0xFF, 0x00), RGB(0xF0, 0x0F, 0x3C)},
      {SRCAND, RGB(0x3C, 0x3C, 0xFF), RGB(0x0C, 0x30, 0x3C)},
      {SRCPAINT, RGB(0x30, 0x00, 0x03), RGB(0x3F, 0xF0, 0x3F)},
      {SRCERASE, RGB(0xFF, 0x0F, 0x00), RGB(0x00, 0xF0, 0x3C)},
      {NOTSRCCOPY, RGB(0, 0, 0), RGB(0xF0, 0x0F, 0xC3)},
      {0x00BB0226 /* MERGEPAINT: ~S | D */, RGB(0x01, 0x00, 0x00), RGB(0xF1, 0x0F, 0xC3)},
  };
  int x = 0;
  for (const Case& c : cases) {
    HBRUSH b = CreateSolidBrush(c.dst);
    RECT r{x, 0, x + 4, 4};
    FillRect(hdc, &r, b);
    DeleteObject(b);
    BitBlt(hdc, x, 0, 4, 4, src.dc, 0, 0, c.rop);
    EXPECT_EQ(At(x + 2, 2), c.want) << std::hex << c.rop;
    x += 5;
  }
  // MERGECOPY: pattern AND source.
  HBRUSH pat = CreateSolidBrush(RGB(0xFF, 0x0F, 0xF0));
  SelectObject(hdc, pat);
  BitBlt(hdc, 50, 0, 4, 4, src.dc, 0, 0, MERGECOPY);
  EXPECT_EQ(At(51, 1), RGB(0x0F, 0x00, 0x30));
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pat);
}

TEST_F(SurfaceTest, MonochromeAndColourConversions) {
  // 1 bits (white) take the destination's background colour, 0 bits its text colour.
  const BYTE bits[] = {0xA0, 0, 0x50, 0};  // 4x2, rows padded to 16 bits
  HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, mono);
  SetTextColor(hdc, kRed);
  SetBkColor(hdc, kBlue);
  BitBlt(hdc, 0, 0, 4, 2, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(At(0, 0), kBlue);
  EXPECT_EQ(At(1, 0), kRed);
  EXPECT_EQ(At(2, 0), kBlue);
  EXPECT_EQ(At(0, 1), kRed);
  EXPECT_EQ(At(1, 1), kBlue);
  // Colour to monochrome: pixels of the source's background colour become white, the rest black.
  SetBkColor(hdc, kRed);
  BitBlt(mem, 0, 0, 4, 2, hdc, 0, 0, SRCCOPY);
  BYTE out[4] = {};
  GetBitmapBits(mono, sizeof out, out);
  EXPECT_EQ(out[0], 0x50);
  EXPECT_EQ(out[2], 0xA0);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(mono);
}

TEST_F(SurfaceTest, PatternBrushRepeatsWithBrushOrigin) {
  // A dotted 8x8 pattern: one black pixel at (0,0) of every cell.
  WORD rows[8];
  for (WORD& r : rows) r = 0xFFFF;
  rows[0] = 0xFF7F;  // first byte 0x7F: bit 7 clear
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(bm);
  SetTextColor(hdc, kBlack);
  SetBkColor(hdc, kWhite);
  RECT r{0, 0, 32, 32};
  FillRect(hdc, &r, brush);
  EXPECT_EQ(Count(kBlack), 16);
  EXPECT_EQ(At(0, 0), kBlack);
  EXPECT_EQ(At(8, 16), kBlack);
  EXPECT_EQ(At(1, 0), kWhite);
  SetBrushOrgEx(hdc, 3, 2, nullptr);
  RECT r2{32, 32, 64, 64};
  FillRect(hdc, &r2, brush);
  EXPECT_EQ(At(35, 34), kBlack);
  EXPECT_EQ(At(43, 42), kBlack);
  EXPECT_EQ(At(32, 32), kWhite);
  DeleteObject(brush);
  DeleteObject(bm);  // the brush keeps its own copy
}

TEST_F(SurfaceTest, StretchAndMirror) {
  MemDC src(hdc, 2, 2, 32, kWhite);
  SetPixel(src.dc, 0, 0, kRed);
  StretchBlt(hdc, 0, 0, 8, 8, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(Box(kRed), (RECT{0, 0, 4, 4}));
  StretchBlt(hdc, 20 + 8, 0, -8, 8, src.dc, 0, 0, 2, 2, SRCCOPY);  // mirrored horizontally
  EXPECT_EQ(At(27, 1), kRed);
  EXPECT_EQ(At(20, 1), kWhite);
}

TEST_F(SurfaceTest, OverlappingBlitOnOneSurface) {
  RECT r{0, 0, 10, 10};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(hdc, &r, red);
  BitBlt(hdc, 5, 5, 20, 20, hdc, 0, 0, SRCCOPY);  // scroll down-right
  EXPECT_EQ(Box(kRed), (RECT{0, 0, 15, 15}));
  EXPECT_EQ(At(12, 3), kWhite);
  EXPECT_EQ(At(14, 14), kRed);
  EXPECT_EQ(At(24, 24), kWhite);
  DeleteObject(red);
}

TEST_F(SurfaceTest, TransparentAndMaskBlt) {
  MemDC src(hdc, 4, 1, 32, RGB(255, 0, 255));
  SetPixel(src.dc, 1, 0, kBlue);
  TransparentBlt(hdc, 0, 0, 4, 1, src.dc, 0, 0, 4, 1, RGB(255, 0, 255));
  EXPECT_EQ(At(0, 0), kWhite);
  EXPECT_EQ(At(1, 0), kBlue);
  // MaskBlt: white mask bits copy the source, black ones keep the destination.
  const BYTE mask_bits[] = {0x50, 0};
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, mask_bits);
  MaskBlt(hdc, 0, 5, 4, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029));
  EXPECT_EQ(At(0, 5), kWhite);
  EXPECT_EQ(At(1, 5), kBlue);
  EXPECT_EQ(At(3, 5), RGB(255, 0, 255));
  DeleteObject(mask);
}

TEST_F(SurfaceTest, DIBSectionBitsFollowDrawing) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 4;
  bmi.bmiHeader.biHeight = 2;  // bottom-up
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(dib && bits);
  auto* px = static_cast<uint32_t*>(bits);
  px[0] = 0x00FF0000;  // first row in memory = bottom row, red
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, dib);
  EXPECT_EQ(GetPixel(mem, 0, 1), kRed);
  SetPixel(mem, 3, 0, kBlue);  // top row = second row in memory
  EXPECT_EQ(px[4 + 3] & 0xFFFFFF, 0x000000FFu);
  BitBlt(hdc, 0, 0, 4, 2, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(At(0, 1), kRed);
  EXPECT_EQ(At(3, 0), kBlue);
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(dib, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_FALSE(DeleteObject(dib));  // still selected
  SelectObject(mem, old);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(dib));
}

TEST_F(SurfaceTest, DIBitsRoundTripAndStretchDIBits) {
  HBITMAP bm = CreateCompatibleBitmap(hdc, 3, 2);
  // 8 bits per pixel with a colour table, top-down.
  struct { BITMAPINFOHEADER h; RGBQUAD colors[3]; } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 3;
  info.h.biHeight = -2;
  info.h.biPlanes = 1;
  info.h.biBitCount = 8;
  info.h.biClrUsed = 3;
  info.colors[0] = RGBQUAD{0, 0, 255, 0};   // red
  info.colors[1] = RGBQUAD{255, 0, 0, 0};   // blue
  info.colors[2] = RGBQUAD{0, 255, 0, 0};   // green
  const BYTE bits8[] = {0, 1, 2, 0, 2, 1, 0, 0};  // rows of 4 bytes
  auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
  EXPECT_EQ(SetDIBits(hdc, bm, 0, 2, bits8, bmi, DIB_RGB_COLORS), 2);
  // Read back as 24-bit bottom-up.
  BITMAPINFO out{};
  out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  out.bmiHeader.biWidth = 3;
  out.bmiHeader.biHeight = 2;
  out.bmiHeader.biPlanes = 1;
  out.bmiHeader.biBitCount = 24;
  BYTE bits24[2 * 12] = {};
  EXPECT_EQ(GetDIBits(hdc, bm, 0, 2, bits24, &out, DIB_RGB_COLORS), 2);
  // Bottom row first: the second top-down row is {2, 1, 0} = green, blue, red.
  EXPECT_EQ(bits24[0], 0);
  EXPECT_EQ(bits24[1], 255);  // green
  EXPECT_EQ(bits24[3], 255);  // blue
  EXPECT_EQ(bits24[8], 255);  // red
  EXPECT_EQ(bits24[12 + 2], 255);  // top row starts red
  // StretchDIBits doubles the image onto the surface.
  EXPECT_EQ(StretchDIBits(hdc, 10, 10, 6, 4, 0, 0, 3, 2, bits8, bmi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(12, 11), kBlue);
  EXPECT_EQ(At(15, 13), kRed);
  EXPECT_EQ(At(13, 13), kBlue);
  EXPECT_EQ(At(11, 13), RGB(0, 255, 0));
  DeleteObject(bm);
  // Bad DIB headers are refused.
  info.h.biBitCount = 7;
  EXPECT_EQ(StretchDIBits(hdc, 0, 0, 3, 2, 0, 0, 3, 2, bits8, bmi, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(CreateDIBSection(hdc, bmi, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST_F(SurfaceTest, IconsDrawThroughTheirMask) {
  // 2x1 icon: left pixel opaque red, right pixel transparent.
  const BYTE mask_bits[] = {0x40, 0};
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, mask_bits);
  HBITMAP color = CreateBitmap(2, 1, 1, 32, nullptr);
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, color);
  SetPixel(mem, 0, 0, kRed);
  SelectObject(mem, old);
  DeleteDC(mem);
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(mask);
  DeleteObject(color);
  RECT r{0, 0, 64, 64};
  FillRect(hdc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
  EXPECT_TRUE(DrawIconEx(hdc, 4, 4, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(At(4, 4), kRed);
  EXPECT_EQ(At(5, 4), RGB(128, 128, 128));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(hdc, 4, 4, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST_F(SurfaceTest, BitmapSelectionRules) {
  HBITMAP bm = CreateCompatibleBitmap(hdc, 8, 8);
  HDC a = CreateCompatibleDC(hdc), b = CreateCompatibleDC(hdc);
  EXPECT_NE(SelectObject(a, bm), nullptr);
  EXPECT_EQ(SelectObject(b, bm), nullptr);  // already in a
  EXPECT_EQ(SelectObject(hdc, bm), nullptr);  // not a memory DC
  BITMAP info{};
  GetObject(bm, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // A fresh memory DC is monochrome: its compatible bitmaps are too.
  HBITMAP mono = CreateCompatibleBitmap(b, 4, 4);
  GetObject(mono, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  DeleteDC(a);
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(b);
  DeleteObject(mono);
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(1 << 20, 1 << 20, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(40000, 1, 1, 32, nullptr), nullptr);
  BITMAPINFO wide{};
  wide.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 100000, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(hdc, &wide, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_FALSE(BitBlt(hdc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(hdc, 0, 0, 4, 4, nullptr, 0, 0, BLACKNESS));
}

namespace {
// A 2x2 4-bit packed DIB (bottom-up) and the same image as a .bmp file.
struct PackedDib {
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 2, 2, 1, 4, BI_RGB, 0, 0, 0, 2, 0};
  RGBQUAD colors[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
  BYTE bits[8] = {0x01, 0, 0, 0, 0x10, 0, 0, 0};          // bottom row: red blue; top row: blue red
};
const PackedDib kDib;
struct BmpFile {
  BYTE bytes[14 + sizeof(PackedDib)];
};
BmpFile MakeBmp() {
  BmpFile f{};
  BITMAPFILEHEADER fh{0x4D42, sizeof(BmpFile), 0, 0, 14 + offsetof(PackedDib, bits)};
  memcpy(f.bytes, &fh, 14);
  memcpy(f.bytes + 14, &kDib, sizeof kDib);
  return f;
}
const BmpFile kBmp = MakeBmp();
const platform::ResourceRegistrar kDibResource(RT_BITMAP, MAKEINTRESOURCE(7301), &kDib, sizeof kDib);
const platform::ResourceRegistrar kBmpResource(RT_BITMAP, "GDI_TEST_BMP", &kBmp, sizeof kBmp);
const platform::ResourceRegistrar kBadResource(RT_BITMAP, "GDI_TEST_BAD", &kDib, 20);
}  // namespace

TEST_F(SurfaceTest, LoadBitmapFromResources) {
  for (LPCSTR name : {static_cast<LPCSTR>(MAKEINTRESOURCE(7301)), static_cast<LPCSTR>("GDI_TEST_BMP")}) {
    HBITMAP bm = LoadBitmap(AfxGetInstanceHandle(), name);
    ASSERT_NE(bm, nullptr);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bm);
    EXPECT_EQ(GetPixel(mem, 0, 0), kBlue);
    EXPECT_EQ(GetPixel(mem, 1, 0), kRed);
    EXPECT_EQ(GetPixel(mem, 0, 1), kRed);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
  }
  EXPECT_EQ(LoadBitmap(AfxGetInstanceHandle(), "GDI_TEST_BAD"), nullptr);
  EXPECT_EQ(LoadBitmap(AfxGetInstanceHandle(), "NO_SUCH_BITMAP"), nullptr);
  CBitmap cb;
  EXPECT_TRUE(cb.LoadBitmap(7301));
}

TEST_F(SurfaceTest, SystemBitmapsWithoutAModule) {
  // The check mark and the radio dot: monochrome, black ink in the middle, white at the corners.
  for (UINT id : {UINT(OBM_CHECK), UINT(OBM_RADIODOT)}) {
    HBITMAP bm = LoadBitmap(nullptr, MAKEINTRESOURCE(id));
    ASSERT_NE(bm, nullptr) << id;
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, 13);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bm);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 5, 7), RGB(0, 0, 0));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
  }
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(32700)), nullptr);
}

namespace {
// An .ico file with one 2x2 32-bit entry: top-left opaque red, top-right transparent, bottom row opaque blue.
struct IcoFile {
  BYTE bytes[6 + 16 + 40 + 16 + 8];
};
IcoFile MakeIco() {
  IcoFile f{};
  BYTE* p = f.bytes;
  const BYTE dir[6] = {0, 0, 1, 0, 1, 0};
  memcpy(p, dir, 6);
  const BYTE entry[16] = {2, 2, 0, 0, 1, 0, 32, 0, 40 + 16 + 8, 0, 0, 0, 22, 0, 0, 0};
  memcpy(p + 6, entry, 16);
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 2, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  memcpy(p + 22, &h, 40);
  const uint32_t px[4] = {0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0x00000000};  // bottom row first
  memcpy(p + 62, px, 16);
  return f;  // the AND mask stays zero: alpha decides
}
const IcoFile kIco = MakeIco();
const platform::ResourceRegistrar kIcoResource(RT_GROUP_ICON, "GDI_TEST_ICON", &kIco, sizeof kIco);
}  // namespace

TEST_F(SurfaceTest, IconsLoadFromIcoResources) {
  HICON icon = static_cast<HICON>(LoadImage(AfxGetInstanceHandle(), "GDI_TEST_ICON", IMAGE_ICON, 0, 0, 0));
  ASSERT_NE(icon, nullptr);
  RECT r{0, 0, 64, 64};
  FillRect(hdc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
  DrawIconEx(hdc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(1, 0), RGB(128, 128, 128));
  EXPECT_EQ(At(0, 1), kBlue);
  DestroyIcon(icon);
  HICON big = LoadIcon(AfxGetInstanceHandle(), "GDI_TEST_ICON");  // scaled to 32x32
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(big, &info));
  BITMAP bm{};
  GetObject(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DrawIcon(hdc, 20, 20, big);
  EXPECT_EQ(At(20, 20), kRed);
  EXPECT_EQ(At(40, 20), RGB(128, 128, 128));
  EXPECT_EQ(At(20, 40), kBlue);
  DestroyIcon(big);
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(32512)), nullptr);
  EXPECT_EQ(LoadImage(AfxGetInstanceHandle(), "NO_SUCH_ICON", IMAGE_ICON, 16, 16, 0), nullptr);
  EXPECT_EQ(LoadImage(nullptr, "/no/such/file.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE), nullptr);
}

namespace {
// A packed 24-bit DIB of the pixels (top row first), as bitmap resources hold them.
std::vector<BYTE> PackedDib(int w, int h, const std::vector<COLORREF>& pixels) {
  const int stride = (w * 3 + 3) & ~3;
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + size_t(stride * h));
  BITMAPINFOHEADER head{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  memcpy(dib.data(), &head, sizeof head);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      BYTE* p = dib.data() + sizeof head + size_t((h - 1 - y) * stride + 3 * x);
      const COLORREF c = pixels[size_t(y * w + x)];
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  return dib;
}
// A 2x2 picture of one colour, and its drawing for larger screens: 4x4 with a detail the small one cannot show.
const std::vector<BYTE> kPicture = PackedDib(2, 2, std::vector<COLORREF>(4, RGB(0, 0, 255)));
const std::vector<BYTE> kPicture2x = PackedDib(4, 4, {RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255),
                                                      RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255),
                                                      RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255),
                                                      RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255)});
const platform::ResourceRegistrar kPictureResource(RT_BITMAP, "GDI_TEST_PICTURE", kPicture.data(), kPicture.size());
const platform::ResourceRegistrar kPicture2xResource(RT_BITMAP, "GDI_TEST_PICTURE@2x", kPicture2x.data(),
                                                     kPicture2x.size());
}  // namespace

// A bitmap asked at a size comes from the drawing that suits it: its own at its size, the one for larger screens at
// twice the size (pixel for pixel), resampled to sizes neither has.
TEST_F(SurfaceTest, BitmapsAtASizeComeFromTheirDrawingForThatSize) {
  auto pixels = [&](HANDLE bitmap) {
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    std::vector<COLORREF> out;
    for (int y = 0; y < bm.bmHeight; y++)
      for (int x = 0; x < bm.bmWidth; x++) out.push_back(GetPixel(mem, x, y));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
    return out;
  };
  const COLORREF b = RGB(0, 0, 255), r = RGB(255, 0, 0);
  EXPECT_EQ(std::vector<COLORREF>(4, b), pixels(LoadImage(AfxGetInstanceHandle(), "GDI_TEST_PICTURE", IMAGE_BITMAP, 0, 0, 0)));
  EXPECT_EQ(std::vector<COLORREF>(4, b), pixels(LoadImage(AfxGetInstanceHandle(), "GDI_TEST_PICTURE", IMAGE_BITMAP, 2, 2, 0)));
  EXPECT_EQ((std::vector<COLORREF>{b, r, b, b, b, b, b, b, b, b, b, b, b, b, b, b}),
            pixels(LoadImage(AfxGetInstanceHandle(), "GDI_TEST_PICTURE", IMAGE_BITMAP, 4, 4, 0)));
  // Three times: from the larger drawing, its detail kept.
  std::vector<COLORREF> thrice = pixels(LoadImage(AfxGetInstanceHandle(), "GDI_TEST_PICTURE", IMAGE_BITMAP, 6, 6, 0));
  ASSERT_EQ(36u, thrice.size());
  EXPECT_GT(GetRValue(thrice[2]), 128) << std::hex << thrice[2];
  EXPECT_EQ(b, thrice[35]);
  EXPECT_EQ(nullptr, LoadImage(AfxGetInstanceHandle(), "NO_SUCH_PICTURE", IMAGE_BITMAP, 4, 4, 0));
}

namespace {
// An .ico file with one 4x4 32-bit entry: the left half blue with a red line across its second row, the right half
// transparent.
struct LineIco {
  BYTE bytes[6 + 16 + 40 + 64 + 16];
};
LineIco MakeLineIco() {
  LineIco f{};
  const BYTE dir[6] = {0, 0, 1, 0, 1, 0};
  memcpy(f.bytes, dir, 6);
  const BYTE entry[16] = {4, 4, 0, 0, 1, 0, 32, 0, 40 + 64 + 16, 0, 0, 0, 22, 0, 0, 0};
  memcpy(f.bytes + 6, entry, 16);
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 4, 8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  memcpy(f.bytes + 22, &h, 40);
  uint32_t px[16];
  for (int row = 0; row < 4; row++)  // stored bottom row first: row 2 is the second from the top
    for (int x = 0; x < 4; x++) px[row * 4 + x] = x >= 2 ? 0x00000000 : row == 2 ? 0xFFFF0000 : 0xFF0000FF;
  memcpy(f.bytes + 62, px, 64);
  return f;
}
const LineIco kLineIco = MakeLineIco();
const platform::ResourceRegistrar kLineIcoResource(RT_GROUP_ICON, "GDI_TEST_LINE_ICON", &kLineIco, sizeof kLineIco);
}  // namespace

// An icon made smaller keeps every line of its drawing (mixed into the pixel it falls in, not dropped) and its
// shape (the transparent half stays transparent).
TEST_F(SurfaceTest, AnIconMadeSmallerKeepsItsDrawingAndShape) {
  HICON small = static_cast<HICON>(LoadImage(AfxGetInstanceHandle(), "GDI_TEST_LINE_ICON", IMAGE_ICON, 2, 2, 0));
  ASSERT_NE(nullptr, small);
  RECT r{0, 0, 8, 8};
  FillRect(hdc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
  DrawIconEx(hdc, 0, 0, small, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_GT(GetRValue(At(0, 0)), 64) << std::hex << At(0, 0);
  EXPECT_GT(GetBValue(At(0, 0)), 64) << std::hex << At(0, 0);
  EXPECT_EQ(kBlue, At(0, 1));
  EXPECT_EQ(RGB(128, 128, 128), At(1, 0));
  EXPECT_EQ(RGB(128, 128, 128), At(1, 1));
  DestroyIcon(small);
}
