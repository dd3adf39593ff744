/*
 * Tests the way of a bitmap from cell text to screen: parsing the value, finding the resource,
 * holding it as a packed DIB in global memory and drawing it. The pictures are built as byte
 * vectors and registered as bitmap resources during static initialisation, so the tests load them
 * by id or name like a program's own. The drawing tests read pixels back from a memory DC. The
 * last part feeds in headers that are unusual or broken and expects either the right pixel or a
 * refusal.
 */
#include "grid/model/drawing/dib.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "grid/model/drawing/tests/memory_dc_fixture.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/resources/resource.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

// A bottom-up 24-bit packed DIB, or an 8-bit one with the given palette (pixel values are palette indexes).
std::vector<BYTE> MakeDib(int w, int h, int bpp, const std::vector<COLORREF>& palette,
                          const std::function<DWORD(int x, int y)>& pixel) {
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof(bih);
  bih.biWidth = w;
  bih.biHeight = h;
  bih.biPlanes = 1;
  bih.biBitCount = WORD(bpp);
  bih.biClrUsed = DWORD(palette.size());
  // Rows are padded to whole 4-byte units: ten 24-bit pixels need 30 bytes and take 32.
  const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  std::vector<BYTE> v(sizeof(bih) + palette.size() * 4 + stride * h);
  memcpy(v.data(), &bih, sizeof(bih));
  BYTE* p = v.data() + sizeof(bih);
  // Colour table entries are stored blue, green, red, zero, the reverse of the byte order in a
  // COLORREF.
  for (COLORREF c : palette) *p++ = GetBValue(c), *p++ = GetGValue(c), *p++ = GetRValue(c), *p++ = 0;
  for (int y = 0; y < h; y++) {
    // The file order is bottom-up, so picture row 0 goes into the last stored row.
    BYTE* row = p + stride * size_t(h - 1 - y);
    for (int x = 0; x < w; x++) {
      DWORD c = pixel(x, y);
      if (bpp == 8)
        row[x] = BYTE(c);
      else
        row[3 * x] = GetBValue(c), row[3 * x + 1] = GetGValue(c), row[3 * x + 2] = GetRValue(c);
    }
  }
  return v;
}

// 10 x 10: a blue top row, a green bottom row, red between.
const std::vector<BYTE> g_picture =
    MakeDib(10, 10, 24, {}, [](int, int y) { return y == 0 ? kBlue : y == 9 ? kGreen : kRed; });
// The same as a whole bitmap file.
const std::vector<BYTE> g_pictureFile = [] {
  BITMAPFILEHEADER bf{};
  bf.bfType = 0x4D42;
  bf.bfSize = DWORD(sizeof(bf) + g_picture.size());
  // The pixels follow the two headers directly, at 14 + 40 = 54, because a 24-bit picture has no
  // colour table here.
  bf.bfOffBits = DWORD(sizeof(bf) + sizeof(BITMAPINFOHEADER));
  std::vector<BYTE> v(sizeof(bf) + g_picture.size());
  memcpy(v.data(), &bf, sizeof(bf));
  std::copy(g_picture.begin(), g_picture.end(), v.begin() + sizeof(bf));
  return v;
}();
// 4 x 1, 8-bit: the four classic greys.
const std::vector<BYTE> g_greys =
    MakeDib(4, 1, 8, {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)},
            [](int x, int) { return DWORD(x); });

// Objects of one source file are initialised in the order they are defined, so the registrars must
// stay below the vectors whose data and size they take.
const platform::ResourceRegistrar r101(RT_BITMAP, MAKEINTRESOURCE(101), g_picture.data(), g_picture.size());
const platform::ResourceRegistrar rLogo(RT_BITMAP, "LOGO", g_picture.data(), g_picture.size());
const platform::ResourceRegistrar r103(RT_BITMAP, MAKEINTRESOURCE(103), g_pictureFile.data(), g_pictureFile.size());
const platform::ResourceRegistrar rGreys(RT_BITMAP, MAKEINTRESOURCE(104), g_greys.data(), g_greys.size());

// A null key in the table marks a value the parse must refuse. For the others both results count:
// the key, which tells bitmaps apart in the pool, and the resource name or id that is returned.
TEST(BitmapValues, Parsing) {
  CGXDIBPool pool;
  struct {
    const char* value;
    LPCTSTR resource;  // integer resources only; names are checked by key
    const char* key;
  } cases[] = {
      {"#BMP(101)", MAKEINTRESOURCE(101), "#101"},
      {"#bmp(101)", MAKEINTRESOURCE(101), "#101"},
      {"#Bmp(101", MAKEINTRESOURCE(101), "#101"},  // the closing parenthesis is not examined
      {"#BMP(\"LOGO\")", nullptr, "LOGO"},
      {"#BMP(0)", nullptr, nullptr},
      {"#BMP(abc)", nullptr, nullptr},
      {"#BMP(\"LOGO)", nullptr, nullptr},  // no closing quotation mark
      {"BMP(101)", nullptr, nullptr},
      {"#BM", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    CString key;
    // An id comes back as an integer resource, not as a readable string, so it is compared as a
    // pointer; only names are compared as text.
    LPCTSTR r = pool.ParseBitmapValue(c.value, key);
    if (!c.key) {
      EXPECT_EQ(r, nullptr) << c.value;
      continue;
    }
    EXPECT_EQ(key, c.key) << c.value;
    if (c.resource)
      EXPECT_EQ(r, c.resource) << c.value;
    else
      EXPECT_STREQ(r, c.key) << c.value;
  }
  CString unused;
  EXPECT_EQ(pool.ParseBitmapValue(nullptr, unused), nullptr);

  // The quick test before a lookup never turns away a value the parse takes; a derived pool is always asked.
  for (const auto& c : cases) {
    CString key;
    if (pool.ParseBitmapValue(c.value, key)) { EXPECT_TRUE(pool.MayBeBitmapValue(c.value)) << c.value; }
  }
  EXPECT_FALSE(pool.MayBeBitmapValue("12:34:56"));
  EXPECT_FALSE(pool.MayBeBitmapValue(nullptr));
  // This class adds nothing to the pool, so the different answer can come only from the object
  // being of a derived class.
  struct OwnPool : CGXDIBPool {
  } own;
  EXPECT_TRUE(own.MayBeBitmapValue("12:34:56"));

  CString value;
  // The two makers write the same forms the parse accepts, with quotation marks for names only.
  pool.MakeBitmapValueFromId(5, value);
  EXPECT_EQ(value, "#BMP(5)");
  pool.MakeBitmapValueFromName("LOGO", value);
  EXPECT_EQ(value, "#BMP(\"LOGO\")");
}

// The process's pool answers the quick test as any plain pool, from the text alone.
TEST(BitmapValues, TheProcessPoolTakesOnlyTextsStartingAsABitmapValue) {
  CGXDIBPool* pool = GxGetDIBPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(GxGetDIBPool(), pool);
  EXPECT_TRUE(pool->MayBeBitmapValue("#BMP(101)"));
  // A lone "#" is enough here, so a yes is only a hint and the value still has to be parsed.
  EXPECT_TRUE(pool->MayBeBitmapValue("#"));
  EXPECT_FALSE(pool->MayBeBitmapValue("12:34:56"));
  EXPECT_FALSE(pool->MayBeBitmapValue(""));
  EXPECT_FALSE(pool->MayBeBitmapValue(nullptr));
  EXPECT_NE(pool->LookupDIB("#BMP(101)"), nullptr);
}

// The map count shows what is stored: 1 after two spellings of id 101, 2 after the name, 3 after
// the missing id 999.
TEST(BitmapValues, ThePoolLoadsEachBitmapOnceAndRemembersMissingOnes) {
  CGXDIBPool pool;
  HANDLE a = pool.LookupDIB("#bmp(101)");
  ASSERT_NE(a, nullptr);
  // Both spellings give the key "#101", so the second lookup finds the handle already loaded.
  EXPECT_EQ(pool.LookupDIB("#BMP(101)"), a);
  EXPECT_EQ(pool.m_mapDIB.GetCount(), 1);
  HANDLE b = pool.LookupDIB("#BMP(\"LOGO\")");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);  // a name and an id are different keys
  EXPECT_EQ(pool.LookupDIB("#BMP(999)"), nullptr);
  EXPECT_EQ(pool.m_mapDIB.GetCount(), 3);  // the miss is remembered
  // A text that is no bitmap value adds no entry, so ordinary cell texts do not make the map grow.
  EXPECT_EQ(pool.LookupDIB("plain text"), nullptr);
  EXPECT_EQ(pool.m_mapDIB.GetCount(), 3);
  EXPECT_EQ(GxGetDIBPool(), GxGetDIBPool());
}

TEST(BitmapValues, ResourcesBecomePackedDibsInGlobalMemory) {
  HGLOBAL h = GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), MAKEINTRESOURCE(101));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(GlobalSize(h), g_picture.size());
  EXPECT_EQ(memcmp(GlobalLock(h), g_picture.data(), g_picture.size()), 0);
  GlobalUnlock(h);
  GlobalFree(h);
  h = GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), MAKEINTRESOURCE(103));  // a whole file
  ASSERT_NE(h, nullptr);
  // The result equals the bare picture, so the 14-byte file header was dropped on loading.
  EXPECT_EQ(memcmp(GlobalLock(h), g_picture.data(), g_picture.size()), 0);
  GlobalUnlock(h);
  GlobalFree(h);
  EXPECT_EQ(GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), MAKEINTRESOURCE(999)), nullptr);

  BITMAPINFOHEADER bih{};
  struct {
    WORD bits;
    DWORD used;
    UINT expected;
  } colors[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 5, 5}, {24, 0, 0}, {32, 0, 0}, {16, 0, 0}};
  for (const auto& c : colors) {
    bih.biBitCount = c.bits;
    bih.biClrUsed = c.used;
    EXPECT_EQ(GxDIBNumColors(&bih), c.expected) << c.bits;
  }
}

// Follows who must free the block. GlobalFlags returns GMEM_INVALID_HANDLE for a freed handle,
// which makes the release visible from outside.
TEST(BitmapValues, AHolderReleasesAPackedDibWithGlobalFree) {
  HGLOBAL h = GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), MAKEINTRESOURCE(104));
  ASSERT_NE(h, nullptr);
  {
    CGXDIB dib;
    EXPECT_FALSE(dib.Attach(nullptr));
    ASSERT_TRUE(dib.Attach(h));
    EXPECT_EQ(dib.m_nWidth, 4);
    EXPECT_EQ(dib.m_nHeight, 1);
    EXPECT_EQ(dib.m_nColors, 4u);
    // After Detach the caller owns the block again, so it is attached once more for the destructor
    // at the end of this scope to free.
    EXPECT_EQ(dib.Detach(), h);  // given back untouched
    EXPECT_NE(GlobalFlags(h), UINT(GMEM_INVALID_HANDLE));
    ASSERT_TRUE(dib.Attach(h));
  }
  EXPECT_EQ(GlobalFlags(h), UINT(GMEM_INVALID_HANDLE));  // freed by the holder

  HGLOBAL first = GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), MAKEINTRESOURCE(101));
  HGLOBAL second = GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), MAKEINTRESOURCE(104));
  CGXDIB dib;
  dib.Attach(first);
  dib.Attach(second);  // the first is released on the way
  EXPECT_EQ(GlobalFlags(first), UINT(GMEM_INVALID_HANDLE));
  EXPECT_EQ(dib.m_nWidth, 4);
  EXPECT_EQ(dib.m_nColors, 4u);
}

// The handle comes from the process's pool, which gives it out again on later lookups, so the
// tests must not free it.
class DrawDib : public MemoryDCTest {
protected:
  HANDLE picture = GxGetDIBPool()->LookupDIB("#BMP(101)");
};

TEST_F(DrawDib, NaturalSizeIsPlacedByTheAlignment) {
  ASSERT_NE(picture, nullptr);
  GxDrawDIB(&dc, picture, CRect(0, 0, 30, 20), 0, DT_CENTER | DT_VCENTER, nullptr);
  // The 10 x 10 picture leaves 20 by 10 pixels free in a 30 x 20 cell; half of that on each side
  // gives the corner (10, 5).
  EXPECT_EQ(Ink(), CRect(10, 5, 20, 15));
  EXPECT_EQ(At(10, 5), kBlue);  // the top row stays on top
  EXPECT_EQ(At(19, 6), kRed);
  EXPECT_EQ(At(19, 14), kGreen);
  Clear();
  GxDrawDIB(&dc, picture, CRect(0, 0, 30, 20), 0, DT_RIGHT | DT_BOTTOM, nullptr);
  EXPECT_EQ(Ink(), CRect(20, 10, 30, 20));
  Clear();
  GxDrawDIB(&dc, picture, CRect(5, 5, 35, 25), 0, 0, nullptr);
  EXPECT_EQ(Ink(), CRect(5, 5, 15, 15));
}

// When the cell is lower than the picture, centring falls back to the top rows instead of cutting
// both ends. Bottom alignment shows the last four rows, 6 to 9, so red comes first and green last.
TEST_F(DrawDib, ACellSmallerThanThePictureShowsItsUpperOrLowerPart) {
  GxDrawDIB(&dc, picture, CRect(0, 0, 6, 4), 0, DT_VCENTER, nullptr);
  EXPECT_EQ(Ink(), CRect(0, 0, 6, 4));
  EXPECT_EQ(At(0, 0), kBlue);
  EXPECT_EQ(At(5, 3), kRed);
  Clear();
  GxDrawDIB(&dc, picture, CRect(0, 0, 6, 4), 0, DT_BOTTOM, nullptr);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(5, 3), kGreen);
  // A part of the picture by a source rectangle.
  Clear();
  GxDrawDIB(&dc, picture, CRect(0, 0, 30, 30), 0, 0, CRect(0, 8, 3, 10));
  // The source rectangle takes columns 0 to 2 of rows 8 and 9, and the drawn size follows from it:
  // 3 x 2, one red row above the green one.
  EXPECT_EQ(Ink(), CRect(0, 0, 3, 2));
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(0, 1), kGreen);
}

// Mode 1 fills the cell and ignores the proportions, while mode 2 keeps them and lets the
// alignment place the rest.
TEST_F(DrawDib, StretchedAndFitted) {
  GxDrawDIB(&dc, picture, CRect(0, 0, 30, 20), 1, 0, nullptr);
  EXPECT_EQ(Ink(), CRect(0, 0, 30, 20));
  EXPECT_EQ(At(29, 0), kBlue);
  // Twenty rows show ten, so each picture row is two pixels high and the blue one also covers y =
  // 1.
  EXPECT_EQ(At(29, 1), kBlue);
  EXPECT_EQ(At(15, 10), kRed);
  EXPECT_EQ(At(0, 19), kGreen);
  Clear();
  GxDrawDIB(&dc, picture, CRect(0, 0, 30, 20), 2, DT_CENTER, nullptr);
  // The height limits the scale to 2, giving 20 x 20; the 10 pixels left over in width are split
  // into 5 on each side.
  EXPECT_EQ(Ink(), CRect(5, 0, 25, 20));
  Clear();
  GxDrawDIB(&dc, picture, CRect(0, 0, 20, 40), 2, DT_BOTTOM, nullptr);
  EXPECT_EQ(Ink(), CRect(0, 20, 20, 40));
  Clear();
  GxDrawDIB(&dc, picture, CRect(0, 0, 30, 20), 2, 0, CRect(0, 0, 0, 0));  // nothing to scale
  EXPECT_EQ(Ink(), CRect(0, 0, 0, 0));
}

TEST_F(DrawDib, ADamagedDibDrawsNothing) {
  // The header promises 100 rows of 300 bytes, but only 8 bytes follow it. Drawing has to compare
  // the two before it reads any pixels.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 8);
  auto* bih = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
  bih->biSize = sizeof(BITMAPINFOHEADER);
  bih->biWidth = 100;
  bih->biHeight = 100;  // far more rows than the block holds
  bih->biPlanes = 1;
  bih->biBitCount = 24;
  GlobalUnlock(h);
  GxDrawDIB(&dc, h, CRect(0, 0, 100, 100), 1, 0, nullptr);
  EXPECT_EQ(Ink(), CRect(0, 0, 0, 0));
  GlobalFree(h);
}

// Four colours unlike each other and unlike the greys of the source, so a wrong or absent mapping
// shows in the pixel read back.
COLORREF ButtonColours(int index) {
  switch (index) {
    case COLOR_BTNTEXT: return RGB(200, 0, 0);
    case COLOR_BTNSHADOW: return RGB(0, 200, 0);
    case COLOR_BTNFACE: return RGB(0, 0, 200);
    case COLOR_BTNHIGHLIGHT: return RGB(200, 200, 0);
    default: return RGB(1, 1, 1);
  }
}

TEST_F(DrawDib, SystemColouredBitmapsTakeTheButtonColours) {
  // The colour source is global. It is set back right after the load, which is enough because the
  // colours are mapped into the bitmap at that moment.
  platform::SetSystemColorSource(&ButtonColours);
  CBitmap bitmap;
  ASSERT_TRUE(GxLoadSysColorBitmap(&bitmap, 104));
  platform::SetSystemColorSource(nullptr);
  BITMAP bm;
  bitmap.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 1);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* old = mem.SelectObject(&bitmap);
  // Black takes the button text colour, dark grey the shadow, light grey the face and white the
  // highlight.
  EXPECT_EQ(mem.GetPixel(0, 0), RGB(200, 0, 0));
  EXPECT_EQ(mem.GetPixel(1, 0), RGB(0, 200, 0));
  EXPECT_EQ(mem.GetPixel(2, 0), RGB(0, 0, 200));
  EXPECT_EQ(mem.GetPixel(3, 0), RGB(200, 200, 0));
  mem.SelectObject(old);
  CBitmap missing;
  EXPECT_FALSE(GxLoadSysColorBitmap(&missing, 999));
  EXPECT_EQ(missing.GetSafeHandle(), nullptr);
  EXPECT_TRUE(GxLoadSysColorBitmap(&missing, 101));  // 24 bits: no colour table to map
}

}  // namespace

namespace {

// Little-endian bytes of a 1-pixel-wide DIB header; the parts after it are appended by the cases.
std::vector<BYTE> Header(DWORD size, LONG w, LONG h, WORD bpp, DWORD compression, DWORD used = 0) {
  // The size must be at least 40, as the whole BITMAPINFOHEADER is copied in; the bytes of a
  // larger header stay zero.
  std::vector<BYTE> v(size, 0);
  BITMAPINFOHEADER bih{};
  bih.biSize = size;
  bih.biWidth = w;
  bih.biHeight = h;
  bih.biPlanes = 1;
  bih.biBitCount = bpp;
  bih.biCompression = compression;
  bih.biClrUsed = used;
  memcpy(v.data(), &bih, sizeof bih);
  return v;
}

std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<BYTE> Dwords(std::initializer_list<DWORD> values) {
  std::vector<BYTE> v;
  for (DWORD d : values) v.insert(v.end(), {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)});
  return v;
}

std::vector<BYTE> FileOf(const std::vector<BYTE>& dib, DWORD bitsAt) {
  std::vector<BYTE> v = {'B', 'M'};
  v.resize(sizeof(BITMAPFILEHEADER));
  const DWORD size = DWORD(v.size() + dib.size());
  // The file size belongs at offset 2 and the start of the pixels at offset 10. Copying bytes
  // avoids writing a DWORD at an address that is not a multiple of 4.
  memcpy(&v[2], &size, 4);
  memcpy(&v[10], &bitsAt, 4);
  return v + dib;
}

const DWORD kMasks888[] = {0xFF0000, 0x00FF00, 0x0000FF};

// One case: a label for failure messages, the resource bytes, and the colour expected from both
// ways of loading.
struct DamagedOrOdd {
  const char* what;
  std::vector<BYTE> bytes;
  COLORREF pixel;  // the top-left pixel drawn; kNone: refused as damaged
};
// CLR_INVALID is no RGB value, so it cannot be mistaken for an expected pixel.
constexpr COLORREF kNone = CLR_INVALID;

// Each one once crashed, read past its block or misaligned, or was taken although it could not be drawn.
const std::vector<DamagedOrOdd> g_odd = [] {
  const std::vector<BYTE> pixel32 = Dwords({0x00112233});
  const std::vector<BYTE> bitfields32 = Header(40, 1, 1, 32, BI_BITFIELDS) +
                                        Dwords({kMasks888[0], kMasks888[1], kMasks888[2]}) + pixel32;
  // A 124-byte header has the masks inside it at offset 40, so the pixel follows at once without
  // masks in between.
  std::vector<BYTE> v5 = Header(124, 1, 1, 32, BI_BITFIELDS);
  memcpy(&v5[40], kMasks888, sizeof kMasks888);
  // With 41 header bytes the masks and the pixel start at odd offsets, so they cannot be read as
  // aligned values.
  std::vector<BYTE> oddHeader = Header(41, 1, 1, 16, BI_BITFIELDS) + Dwords({0xF800, 0x07E0, 0x001F}) +
                                std::vector<BYTE>{0x00, 0xF8, 0, 0};  // pure red in 5-6-5
  // The table holds blue and green, and the pixel is index 1, green. The bits start at 40 + 2 * 4
  // = 48. In the case with a gap they start at 52, where the added zero picks blue, so a reader
  // that ignores the stated offset would show green.
  std::vector<BYTE> blueGreen = Header(40, 1, 1, 8, BI_RGB, 2) + Dwords({0x0000FF, 0x00FF00}) + Dwords({1});
  // Each refused entry breaks one rule. The height of INT_MIN has no positive counterpart in an
  // int, the compressed one ends after its 256-entry colour table, and the widest one has its full
  // 131072-byte row and fails by its width alone.
  return std::vector<DamagedOrOdd>{
      {"bit fields: the masks are read too", bitfields32, RGB(0x11, 0x22, 0x33)},
      {"bit fields in a larger header", v5 + pixel32, RGB(0x11, 0x22, 0x33)},
      {"an odd header size", oddHeader, RGB(255, 0, 0)},
      {"a bitmap file: its header leaves the DIB unaligned", FileOf(blueGreen, 14 + 48), RGB(0, 255, 0)},
      {"a bitmap file with a gap before its bits", FileOf(blueGreen + Dwords({0}), 14 + 52), RGB(0, 0, 255)},
      {"bit fields without the masks", Header(40, 1, 1, 32, BI_BITFIELDS), kNone},
      {"overlapping masks", Header(40, 1, 1, 32, BI_BITFIELDS) + Dwords({0xFF00, 0xFF00, 0xFF}) + pixel32, kNone},
      {"a height of INT_MIN", Header(40, 1, INT_MIN, 32, BI_RGB) + pixel32, kNone},
      {"compressed, without pixel data", Header(40, 8000, 8000, 8, 1 /* BI_RLE8 */) + std::vector<BYTE>(1024), kNone},
      {"a width beyond any surface", Header(40, 1 << 20, 1, 1, BI_RGB, 2) + std::vector<BYTE>(8 + (1 << 17)), kNone},
  };
}();

// Resource ids are 500 plus the index in g_odd, and the test below counts the same way. The vector
// keeps the registrars alive while the tests run.
const std::vector<std::unique_ptr<platform::ResourceRegistrar>> g_oddResources = [] {
  std::vector<std::unique_ptr<platform::ResourceRegistrar>> r;
  for (size_t i = 0; i < g_odd.size(); i++)
    r.push_back(std::make_unique<platform::ResourceRegistrar>(RT_BITMAP, MAKEINTRESOURCE(500 + i),
                                                              g_odd[i].bytes.data(), g_odd[i].bytes.size()));
  return r;
}();

// Runs each case through both readers, the one that makes a CBitmap and the one that draws a
// packed DIB, so that they agree on what is acceptable.
TEST_F(DrawDib, DamagedResourcesAreRefusedAndOddOnesDrawnRight) {
  for (size_t i = 0; i < g_odd.size(); i++) {
    const DamagedOrOdd& c = g_odd[i];
    CBitmap bitmap;
    const BOOL loaded = GxLoadSysColorBitmap(&bitmap, UINT(500 + i));
    EXPECT_EQ(loaded, c.pixel != kNone) << c.what;
    if (loaded) {
      CDC mem;
      mem.CreateCompatibleDC(&dc);
      CBitmap* old = mem.SelectObject(&bitmap);
      EXPECT_EQ(mem.GetPixel(0, 0), c.pixel) << c.what;
      mem.SelectObject(old);
    }
    Clear();
    // Loading into global memory succeeds even for the damaged cases; the refusal is expected from
    // the drawing, which must leave no ink.
    HGLOBAL h = GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), MAKEINTRESOURCE(500 + i));
    ASSERT_NE(h, nullptr) << c.what;
    GxDrawDIB(&dc, h, CRect(0, 0, 4, 4), 1, 0, nullptr);
    // The single pixel is stretched over 4 x 4, so the far corner (3, 3) must show its colour too.
    if (c.pixel == kNone)
      EXPECT_EQ(Ink(), CRect(0, 0, 0, 0)) << c.what;
    else
      EXPECT_EQ(At(3, 3), c.pixel) << c.what;
    // This block was loaded for the test alone and is not in the pool, so it is freed here.
    GlobalFree(h);
  }
}

}  // namespace
