// The quick ways of raster transfers, fills and DIB sections give the pixels of the general per-pixel way.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gdi/text/font.h"
#include "platform/gdi/tests/gdi_fixture.h"

namespace {

// Pixels of an RGB24 surface without the unused byte.
std::vector<uint32_t> Pixels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<uint32_t> out;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint32_t p;
      memcpy(&p, data + size_t(y) * stride + size_t(x) * 4, 4);
      out.push_back(p & 0xFFFFFF);
    }
  return out;
}

// Fills a surface with reproducible noise.
void Noise(cairo_surface_t* s, uint32_t seed) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      seed = seed * 1664525u + 1013904223u;
      uint32_t p = 0xFF000000u | (seed >> 8);
      memcpy(data + size_t(y) * stride + size_t(x) * 4, &p, 4);
    }
  cairo_surface_mark_dirty(s);
}

// A memory DC holding a new bitmap of the given depth.
struct Mem {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  Mem(HDC ref, int w, int h, int bpp) {
    dc = CreateCompatibleDC(ref);
    bm = CreateBitmap(w, h, 1, UINT(bpp), nullptr);
    old = SelectObject(dc, bm);
  }
  ~Mem() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

// A clip of several rectangles: a frame with a hole, combined with an ellipse (RGN_OR beside it, RGN_XOR across).
struct FrameClip {
  HRGN rgn;
  FrameClip(RECT frame, RECT hole, RECT oval, int mode) {
    rgn = CreateRectRgnIndirect(&frame);
    HRGN h = CreateRectRgnIndirect(&hole), o = CreateEllipticRgnIndirect(&oval);
    CombineRgn(rgn, rgn, h, RGN_DIFF);
    CombineRgn(rgn, rgn, o, mode);
    DeleteObject(h);
    DeleteObject(o);
  }
  ~FrameClip() { DeleteObject(rgn); }
  FrameClip(const FrameClip&) = delete;
  FrameClip& operator=(const FrameClip&) = delete;
};

// The same operation done by the general way: the pattern half of the code with a white brush, so that the pattern
// takes no part but no quick way applies.
DWORD GeneralOf(DWORD rop) { return ((rop >> 16) & 0xF0) << 16; }

struct Geometry {
  const char* what;
  int x, y, w, h, xs, ys, ws, hs;
};

struct Shift {
  int dx, dy;
};

}  // namespace

TEST_F(SurfaceTest, QuickTransfersGiveTheGeneralPixels) {
  Make(64, 64, nullptr);
  Mem src(hdc, 40, 40, 32);
  Noise(platform::GetDCSurface(src.dc), 7);
  const DWORD rops[] = {SRCCOPY, NOTSRCCOPY, SRCAND, SRCPAINT, SRCINVERT, SRCERASE, NOTSRCERASE, MERGEPAINT};
  const Geometry geometries[] = {
      {"one to one", 5, 7, 30, 20, 3, 4, 30, 20},
      {"partly outside the source", 2, 2, 30, 30, 25, 30, 30, 30},
      {"partly outside the destination", 50, -5, 30, 30, 0, 0, 30, 30},
      {"stretched up", 1, 3, 37, 23, 4, 4, 10, 10},
      {"stretched down", 9, 2, 13, 17, 0, 0, 40, 40},
      {"mirrored across", 40, 4, -30, 20, 2, 2, 30, 20},
      {"mirrored up and stretched", 3, 50, 25, -41, 0, 0, 20, 30},
      {"mirrored through the source", 4, 4, 20, 20, 30, 30, -20, -20},
  };
  const FrameClip clip({2, 2, 50, 50}, {12, 14, 30, 33}, {35, 20, 63, 62}, RGN_OR);
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  for (bool clipped : {false, true}) {
    SelectClipRgn(hdc, clipped ? clip.rgn : nullptr);
    for (const Geometry& g : geometries)
      for (DWORD rop : rops) {
        auto run = [&](DWORD r) {
          Noise(surface, 3);
          StretchBlt(hdc, g.x, g.y, g.w, g.h, src.dc, g.xs, g.ys, g.ws, g.hs, r);
          return Pixels(surface);
        };
        std::vector<uint32_t> quick = run(rop), general = run(GeneralOf(rop));
        Noise(surface, 3);
        ASSERT_NE(quick, Pixels(surface)) << g.what;  // the transfer changed something
        EXPECT_EQ(quick, general) << g.what << " rop " << std::hex << rop << (clipped ? " clipped" : "");
      }
  }
  SelectClipRgn(hdc, nullptr);
}

// Copies large enough to stream past the caches (a band drawn in memory going to a window): odd offsets, a clip of
// many rectangles, parts outside the source, and a copy within one surface that must still read before it writes.
TEST_F(SurfaceTest, LargeCopiesGiveTheGeneralPixels) {
  Make(640, 360, nullptr);
  Mem src(hdc, 600, 330, 32);
  Noise(platform::GetDCSurface(src.dc), 11);
  const FrameClip clip({3, 5, 630, 350}, {101, 40, 263, 201}, {300, 20, 620, 340}, RGN_XOR);
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  struct Copy {
    const char* what;
    HDC from;
    int x, y, w, h, xs, ys;
  };
  const Copy copies[] = {
      {"whole", src.dc, 0, 0, 600, 330, 0, 0},
      {"odd offsets", src.dc, 7, 3, 590, 320, 5, 1},
      {"partly outside the source", src.dc, 1, 9, 630, 350, 13, 2},
      {"within one surface", hdc, 9, 11, 600, 320, 2, 1},
  };
  for (bool clipped : {false, true}) {
    SelectClipRgn(hdc, clipped ? clip.rgn : nullptr);
    for (const Copy& c : copies) {
      auto run = [&](DWORD rop) {
        Noise(surface, 5);
        BitBlt(hdc, c.x, c.y, c.w, c.h, c.from, c.xs, c.ys, rop);
        return Pixels(surface);
      };
      const std::vector<uint32_t> quick = run(SRCCOPY), general = run(GeneralOf(SRCCOPY));
      Noise(surface, 5);
      ASSERT_NE(quick, Pixels(surface)) << c.what;
      EXPECT_EQ(quick, general) << c.what << (clipped ? " clipped" : "");
    }
  }
  SelectClipRgn(hdc, nullptr);
}

TEST_F(SurfaceTest, OverlappingTransfersOnOneSurfaceGiveTheGeneralPixels) {
  Make(64, 48, nullptr);
  const Shift shifts[] = {{0, 9}, {0, -9}, {9, 0}, {-9, 0}, {7, 5}, {-7, 5}, {7, -5}, {-7, -5}, {1, 0}, {0, 1}};
  HRGN clip = CreateRectRgn(0, 0, 64, 48);
  HRGN bars = CreateRectRgn(0, 10, 64, 14);
  HRGN post = CreateRectRgn(30, 0, 33, 48);
  CombineRgn(bars, bars, post, RGN_OR);
  CombineRgn(clip, clip, bars, RGN_DIFF);  // four blocks around a cross
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  for (bool clipped : {false, true}) {
    SelectClipRgn(hdc, clipped ? clip : nullptr);
    for (const Shift& s : shifts)
      for (DWORD rop : {SRCCOPY, SRCINVERT, SRCAND}) {
        auto run = [&](DWORD r) {
          Noise(surface, 11);
          BitBlt(hdc, 4 + s.dx, 4 + s.dy, 50, 36, hdc, 4, 4, r);
          return Pixels(surface);
        };
        std::vector<uint32_t> quick = run(rop), general = run(GeneralOf(rop));
        EXPECT_EQ(quick, general) << "shift " << s.dx << "," << s.dy << " rop " << std::hex << rop
                                  << (clipped ? " clipped" : "");
      }
    // Stretched and mirrored moves within the surface read a copy of what they read.
    auto mirror = [&](DWORD r) {
      Noise(surface, 5);
      StretchBlt(hdc, 50, 2, -40, 30, hdc, 6, 6, 30, 20, r);
      return Pixels(surface);
    };
    EXPECT_EQ(mirror(SRCCOPY), mirror(GeneralOf(SRCCOPY)));
  }
  SelectClipRgn(hdc, nullptr);
  DeleteObject(clip);
  DeleteObject(bars);
  DeleteObject(post);
}

TEST_F(SurfaceTest, MonochromeTransfersGiveTheGeneralPixels) {
  Mem src(hdc, 16, 8, 1), dst(hdc, 16, 8, 1);
  const BYTE bits[] = {0xA5, 0x3C, 0x0F, 0xF0, 0x99, 0x66, 0x12, 0x48, 0xFF, 0x00, 0x81, 0x7E, 0x55, 0xAA, 0xC3, 0x3C};
  SetBitmapBits(src.bm, sizeof bits, bits);
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  for (DWORD rop : {SRCCOPY, NOTSRCCOPY, SRCINVERT, SRCAND, SRCPAINT}) {
    auto run = [&](DWORD r) {
      PatBlt(dst.dc, 0, 0, 16, 8, WHITENESS);
      PatBlt(dst.dc, 0, 0, 8, 8, BLACKNESS);
      StretchBlt(dst.dc, 1, 1, 14, 6, src.dc, 0, 0, 16, 8, r);
      BitBlt(dst.dc, 3, 0, 9, 5, src.dc, 2, 1, r);
      BYTE out[16] = {};
      GetBitmapBits(dst.bm, sizeof out, out);
      return std::vector<BYTE>(out, out + 16);
    };
    EXPECT_EQ(run(rop), run(GeneralOf(rop))) << std::hex << rop;
  }
}

TEST_F(SurfaceTest, SolidFillsGiveThePatternPixels) {
  Make(64, 64, nullptr);
  // A pattern of one colour goes the general way with the same colour.
  auto uniform = [](COLORREF c) {
    Mem m(nullptr, 8, 8, 32);
    HBRUSH b = CreateSolidBrush(c);
    RECT all{0, 0, 8, 8};
    FillRect(m.dc, &all, b);
    DeleteObject(b);
    return CreatePatternBrush(m.bm);  // the brush keeps its own copy
  };
  const COLORREF red = RGB(200, 30, 60), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  HBRUSH solid_red = CreateSolidBrush(red), pattern_red = uniform(red);
  HBRUSH pattern_black = uniform(black), pattern_white = uniform(white);
  HRGN clip = CreateEllipticRgn(4, 4, 60, 50);
  HRGN bar = CreateRectRgn(0, 30, 64, 36);
  CombineRgn(clip, clip, bar, RGN_XOR);
  struct Case {
    const char* what;
    std::function<void()> quick, general;
  };
  RECT r{-3, 6, 58, 70};
  // Thin columns side by side, 1 to 5 pixels wide, of heights that end at each point of a four-row step; the
  // first band starts above the surface.
  auto columns = [&](HBRUSH b) {
    int x = 0, y = -1;
    for (int w = 1; w <= 5; w++) {
      if (w == 4) x = 0, y = 33;
      for (int h : {1, 3, 4, 7, 29}) {
        RECT c{x, y, x + w, y + h};
        FillRect(hdc, &c, b);
        x += w + 1;
      }
    }
  };
  const Case cases[] = {
      {"FillRect", [&] { FillRect(hdc, &r, solid_red); }, [&] { FillRect(hdc, &r, pattern_red); }},
      {"thin columns", [&] { columns(solid_red); }, [&] { columns(pattern_red); }},
      {"FillRgn", [&] { FillRgn(hdc, bar, solid_red); }, [&] { FillRgn(hdc, bar, pattern_red); }},
      {"BLACKNESS",
       [&] { PatBlt(hdc, 5, 60, 50, -40, BLACKNESS); },
       [&] {
         SelectObject(hdc, pattern_black);
         PatBlt(hdc, 5, 60, 50, -40, PATCOPY);
       }},
      {"WHITENESS",
       [&] { PatBlt(hdc, 60, 5, -50, 40, WHITENESS); },
       [&] {
         SelectObject(hdc, pattern_white);
         PatBlt(hdc, 60, 5, -50, 40, PATCOPY);
       }},
      {"PATINVERT",
       [&] {
         SelectObject(hdc, solid_red);
         BitBlt(hdc, 2, 2, 40, 40, nullptr, 0, 0, PATINVERT);
       },
       [&] {
         SelectObject(hdc, pattern_red);
         BitBlt(hdc, 2, 2, 40, 40, nullptr, 0, 0, PATINVERT);
       }},
  };
  const int rop2s[] = {R2_COPYPEN, R2_NOTCOPYPEN, R2_BLACK, R2_WHITE, R2_NOP};
  for (bool clipped : {false, true}) {
    SelectClipRgn(hdc, clipped ? clip : nullptr);
    for (const Case& c : cases) {
      Noise(surface, 9);
      c.quick();
      std::vector<uint32_t> quick = Pixels(surface);
      Noise(surface, 9);
      c.general();
      EXPECT_EQ(quick, Pixels(surface)) << c.what << (clipped ? " clipped" : "");
      SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    }
    // Shapes fill through their mask with each operation that ignores the destination.
    SelectObject(hdc, GetStockObject(NULL_PEN));
    for (int rop2 : rop2s) {
      SetROP2(hdc, rop2);
      auto shape = [&](HBRUSH b) {
        Noise(surface, 13);
        SelectObject(hdc, b);
        Ellipse(hdc, 3, 5, 61, 47);
        RoundRect(hdc, 10, 40, 50, 63, 9, 9);
        return Pixels(surface);
      };
      EXPECT_EQ(shape(solid_red), shape(pattern_red)) << "ROP2 " << rop2 << (clipped ? " clipped" : "");
    }
    SetROP2(hdc, R2_COPYPEN);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  }
  SelectClipRgn(hdc, nullptr);
  for (HGDIOBJ o : {(HGDIOBJ)solid_red, (HGDIOBJ)pattern_red, (HGDIOBJ)pattern_black, (HGDIOBJ)pattern_white,
                    (HGDIOBJ)clip, (HGDIOBJ)bar})
    DeleteObject(o);
}

namespace {

// A DIB section of the given form with a palette of the colours the scene uses.
struct Section {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[8];
  } info{};
  HBITMAP bm = nullptr;
  BYTE* bits = nullptr;
  Section(HDC ref, int w, int h, int bpp) {
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = w;
    info.h.biHeight = h;
    info.h.biPlanes = 1;
    info.h.biBitCount = WORD(bpp);
    info.h.biClrUsed = bpp <= 8 ? 6 : 0;
    const COLORREF palette[] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0),
                                RGB(128, 128, 128)};
    for (int i = 0; i < 6; i++)
      info.colors[i] = RGBQUAD{GetBValue(palette[i]), GetGValue(palette[i]), GetRValue(palette[i]), 0};
    void* p = nullptr;
    bm = CreateDIBSection(ref, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<BYTE*>(p);
  }
  ~Section() { DeleteObject(bm); }
  int RowBytes() const { return ((info.h.biWidth * info.h.biBitCount + 31) / 32) * 4; }
  // The bytes of pixel (x, y), y from the top.
  BYTE* At(int x, int y) {
    int row = info.h.biHeight < 0 ? y : info.h.biHeight - 1 - y;
    return bits + size_t(row) * RowBytes() + size_t(x) * info.h.biBitCount / 8;
  }
};

// A little of everything: fills, lines, a shape, text, a transfer within the target and one onto it.
void Scene(HDC dc, HDC other) {
  RECT all{0, 0, 48, 40};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT box{3, 4, 20, 15};
  FillRect(dc, &box, red);
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ old_pen = SelectObject(dc, blue);
  MoveToEx(dc, 0, 39, nullptr);
  LineTo(dc, 47, 20);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Ellipse(dc, 25, 2, 45, 18);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 2, 20, "Wait", 4);
  BitBlt(dc, 30, 25, 15, 12, dc, 2, 2, SRCCOPY);
  BitBlt(dc, 0, 0, 6, 6, other, 0, 0, SRCAND);
  SelectObject(dc, old_pen);
  DeleteObject(blue);
  DeleteObject(red);
}

}  // namespace

TEST_F(SurfaceTest, DibSectionsDrawLikeCompatibleBitmaps) {
  platform::UseTestFont(true);
  Mem other(hdc, 6, 6, 32);
  PatBlt(other.dc, 0, 0, 6, 6, WHITENESS);
  PatBlt(other.dc, 0, 0, 3, 6, BLACKNESS);
  Mem plain(hdc, 48, 40, 32);
  Scene(plain.dc, other.dc);
  std::vector<uint32_t> want = Pixels(platform::GetDCSurface(plain.dc));
  struct Form {
    int bpp, height;
  };
  for (Form f : {Form{32, -40}, Form{32, 40}, Form{24, 40}, Form{24, -40}, Form{8, 40}, Form{4, -40}}) {
    SCOPED_TRACE(testing::Message() << f.bpp << " bits, height " << f.height);
    Section s(hdc, 48, f.height, f.bpp);
    ASSERT_TRUE(s.bm && s.bits);
    HDC dc = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(dc, s.bm);
    Scene(dc, other.dc);
    // The bits hold the drawing as soon as each call returns.
    const BYTE* red = s.At(4, 5);
    if (f.bpp >= 24) EXPECT_EQ(red[2] * 65536 + red[1] * 256 + red[0], 0xFF0000);
    else EXPECT_EQ(f.bpp == 8 ? red[0] : red[0] >> 4, 2);  // the palette's red
    // What a caller writes into the bits is drawn with, and stays beside what is drawn afterwards.
    if (f.bpp >= 24) {
      memset(s.At(40, 38), 0, 3);
      s.At(40, 38)[1] = 128;  // green
    } else if (f.bpp == 8) {
      *s.At(40, 38) = 4;
    } else {
      *s.At(40, 38) = BYTE((*s.At(40, 38) & 0x0F) | 0x40);
    }
    RECT spot{38, 30, 40, 39};
    FillRect(dc, &spot, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetPixel(dc, 40, 38), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc, 39, 38), RGB(0, 0, 0));
    SetPixel(dc, 40, 38, RGB(255, 255, 255));
    // The pixels are those of a compatible bitmap.
    RECT clear{0, 0, 64, 64};
    FillRect(hdc, &clear, (HBRUSH)GetStockObject(WHITE_BRUSH));
    BitBlt(hdc, 0, 0, 48, 40, dc, 0, 0, SRCCOPY);
    std::vector<uint32_t> got;
    for (int y = 0; y < 40; y++)
      for (int x = 0; x < 48; x++) got.push_back(At(x, y) & 0xFFFFFF);
    std::vector<uint32_t> expect;
    for (uint32_t p : want) expect.push_back(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
    // The drawn rectangle at the spot, then the white pixel put back.
    for (int y = 30; y < 39; y++)
      for (int x = 38; x < 40; x++) expect[size_t(y) * 48 + x] = 0;
    expect[size_t(38) * 48 + 40] = 0xFFFFFF;
    EXPECT_EQ(got, expect);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  platform::UseTestFont(false);
}

TEST_F(SurfaceTest, PatternOperationsFollowThePatternCellAtTheBrushOrigin) {
  Make(40, 30, nullptr);
  // A 4 x 2 pattern of distinct colours, and the half-tone mono pattern that drag feedback inverts with.
  Mem m(nullptr, 4, 2, 32);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++) SetPixel(m.dc, x, y, RGB(40 * x + 10, 100 * y + 20, 7 * (x + y)));
  HBRUSH colours = CreatePatternBrush(m.bm);
  const WORD bits[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH halftone = CreatePatternBrush(mono);
  constexpr DWORD kPatAndDest = 0x00A000C9;
  struct Case {
    HBRUSH brush;
    DWORD rop;
    int pw, ph;
  };
  for (Case c : {Case{colours, PATINVERT, 4, 2}, Case{colours, kPatAndDest, 4, 2}, Case{halftone, PATINVERT, 8, 8}}) {
    SetBrushOrgEx(hdc, 3, 5, nullptr);
    SelectObject(hdc, c.brush);
    // The cell of each pixel, read alone through a 1 x 1 PATCOPY.
    std::vector<uint32_t> cell(size_t(c.pw * c.ph));
    for (int y = 0; y < c.ph; y++)
      for (int x = 0; x < c.pw; x++) {
        PatBlt(hdc, 3 + x, 5 + y, 1, 1, PATCOPY);
        cell[size_t(y * c.pw + x)] = Pixels(surface)[size_t((5 + y) * 40 + 3 + x)];
      }
    Noise(surface, 21);
    const std::vector<uint32_t> before = Pixels(surface);
    PatBlt(hdc, 1, 2, 37, 25, c.rop);
    const std::vector<uint32_t> after = Pixels(surface);
    int wrong = 0;
    for (int y = 2; y < 27; y++)
      for (int x = 1; x < 38; x++) {
        const uint32_t p = cell[size_t((((y - 5) % c.ph + c.ph) % c.ph) * c.pw + ((x - 3) % c.pw + c.pw) % c.pw)];
        const uint32_t d = before[size_t(y * 40 + x)];
        const uint32_t want = c.rop == PATINVERT ? (p ^ d) : (p & d);
        wrong += after[size_t(y * 40 + x)] != want;
      }
    EXPECT_EQ(wrong, 0) << c.rop;
  }
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  DeleteObject(colours);
  DeleteObject(halftone);
  DeleteObject(mono);
}
