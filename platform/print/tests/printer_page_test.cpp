// A printer page drawn as vectors: every pixel of the PDF page (rendered by poppler at the printer's resolution)
// equals the same drawing on a memory DC, whether it holds only fills and lines (no image in the file) or raster
// operations among them (images of just the pixels they change).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/text/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/gdi/surface_dc.h"
#include "platform/print/printer.h"
#include "platform/print/tests/pdf_reader.h"

namespace {

using pdftest::RunCommand;

struct ImageSize {
  int width, height;
};

// The images poppler finds on a page.
std::vector<ImageSize> PageImages(const std::string& pdf, int page) {
  std::istringstream list(RunCommand("pdfimages -list -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                     " '" + pdf + "' 2>/dev/null"));
  std::vector<ImageSize> images;
  std::string line;
  while (std::getline(list, line)) {
    int p, num, w, h;
    char type[16];
    if (std::sscanf(line.c_str(), "%d %d %15s %d %d", &p, &num, type, &w, &h) == 5 && std::string(type) == "image")
      images.push_back({w, h});
  }
  return images;
}

void Fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  RECT rc{l, t, r, b};
  HBRUSH br = ::CreateSolidBrush(c);
  ::FillRect(dc, &rc, br);
  ::DeleteObject(br);
}

void Line(HDC dc, int style, COLORREF c, POINT a, POINT b) {
  HPEN pen = ::CreatePen(style, 0, c);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, a.x, a.y, nullptr);
  ::LineTo(dc, b.x, b.y);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

// Fills (white ones over colour and over white), straight lines both ways, clipped fills and test-font text.
void FillsAndLines(HDC dc) {
  Fill(dc, 100, 100, 600, 400, RGB(200, 30, 30));
  Fill(dc, 300, 200, 900, 700, RGB(30, 160, 60));
  Fill(dc, 350, 250, 450, 350, RGB(255, 255, 255));
  Fill(dc, 1000, 1000, 1100, 1100, RGB(255, 255, 255));
  ::PatBlt(dc, 700, 100, 40, 500, BLACKNESS);
  Line(dc, PS_SOLID, RGB(0, 0, 255), {120, 800}, {1100, 800});
  Line(dc, PS_SOLID, RGB(0, 0, 255), {1100, 820}, {120, 820});
  Line(dc, PS_SOLID, RGB(90, 90, 0), {150, 1400}, {150, 850});
  ::ExcludeClipRect(dc, 400, 900, 500, 1000);
  Fill(dc, 300, 880, 700, 1050, RGB(20, 20, 120));
  ::SelectClipRgn(dc, nullptr);
  ::SetBkColor(dc, RGB(250, 240, 0));
  ::TextOut(dc, 200, 1200, "Vector page", 11);
}

// The same with raster operations between the fills: inversions, a dotted and a slanted line, a filled ellipse,
// a blit of a small bitmap and a pattern blit, then fills over what they left, and pixels read back.
void RasterAmongFills(HDC dc) {
  FillsAndLines(dc);
  RECT inv{500, 300, 800, 500};
  ::InvertRect(dc, &inv);
  Fill(dc, 550, 350, 650, 450, RGB(255, 255, 255));
  Fill(dc, 600, 400, 760, 480, RGB(10, 100, 200));
  Line(dc, PS_DOT, RGB(0, 0, 0), {100, 1500}, {1000, 1500});
  Line(dc, PS_SOLID, RGB(160, 0, 160), {100, 1550}, {900, 1700});
  HBRUSH br = ::CreateSolidBrush(RGB(240, 200, 0));
  HGDIOBJ oldBrush = ::SelectObject(dc, br);
  ::Ellipse(dc, 800, 1100, 1000, 1300);
  HDC mem = ::CreateCompatibleDC(dc);
  HBITMAP bm = ::CreateCompatibleBitmap(dc, 40, 40);
  HGDIOBJ oldBm = ::SelectObject(mem, bm);
  for (int y = 0; y < 40; y += 8)
    for (int x = 0; x < 40; x += 8) Fill(mem, x, y, x + 8, y + 8, ((x + y) / 8) % 2 ? RGB(0, 0, 0) : RGB(0, 200, 200));
  ::BitBlt(dc, 200, 600, 40, 40, mem, 0, 0, SRCCOPY);
  ::BitBlt(dc, 320, 230, 40, 40, mem, 0, 0, SRCAND);
  ::PatBlt(dc, 880, 150, 60, 300, PATINVERT);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(br);
  Fill(dc, 210, 610, 230, 630, RGB(255, 255, 255));
  ::SelectObject(mem, oldBm);
  ::DeleteObject(bm);
  ::DeleteDC(mem);
}

struct PageCase {
  const char* name;
  void (*draw)(HDC);
  bool images;  // raster operations leave images
};

class PrinterPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseTestFont(true);
    pdf = ::testing::TempDir() + "vxa_printer_page_" + std::to_string(::getpid()) + ".pdf";
    std::remove(pdf.c_str());
  }
  void TearDown() override {
    platform::UseTestFont(false);
    std::remove(pdf.c_str());
    std::remove((pdf + "_p.png").c_str());
  }
  // A printer DC with a job on the PDF and its first page started (null on failure).
  HDC StartJob() {
    HDC printer = ::CreateDC(platform::print::kPrinterName, nullptr, pdf.c_str(), nullptr);
    DOCINFO di{};
    di.cbSize = sizeof di;
    if (!printer || ::StartDoc(printer, &di) <= 0 || ::StartPage(printer) <= 0) {
      ADD_FAILURE() << "no print job";
      if (printer) ::DeleteDC(printer);
      return nullptr;
    }
    return printer;
  }
  // Ends the page and the job and reads the page back.
  bool EndJob(HDC printer, platform::PngPixels& page) {
    const bool ended = ::EndPage(printer) > 0 && ::EndDoc(printer) > 0;
    ::DeleteDC(printer);
    pdftest::RenderPage(pdf, 1, pdf + "_p.png");
    return ended && page.Load(pdf + "_p.png");
  }
  static HFONT Arial(int nHeight) {
    LOGFONT lf{};
    lf.lfHeight = -nHeight;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Arial");
    return ::CreateFontIndirect(&lf);
  }
  std::string pdf;
};

TEST_F(PrinterPageTest, EveryPixelOfAPageEqualsTheSameDrawingOnAMemoryDC) {
  const PageCase cases[] = {
      {"fills and lines", FillsAndLines, false},
      {"raster operations among fills", RasterAmongFills, true},
  };
  for (const PageCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    HDC printer = ::CreateDC(platform::print::kPrinterName, nullptr, pdf.c_str(), nullptr);
    ASSERT_NE(printer, nullptr);
    const int w = ::GetDeviceCaps(printer, HORZRES), h = ::GetDeviceCaps(printer, VERTRES);
    DOCINFO di{};
    di.cbSize = sizeof di;
    ASSERT_GT(::StartDoc(printer, &di), 0);
    // A page drawn on before (its drawing is gone from the next page) and the page that is checked.
    ASSERT_GT(::StartPage(printer), 0);
    Fill(printer, 0, 0, w, h, RGB(90, 0, 0));
    ASSERT_GT(::EndPage(printer), 0);
    ASSERT_GT(::StartPage(printer), 0);
    pc.draw(printer);
    // Pixels read back are what was drawn, from the page's own pixels.
    EXPECT_EQ(::GetPixel(printer, 150, 150), RGB(200, 30, 30));
    EXPECT_EQ(::GetPixel(printer, 20, 20), RGB(255, 255, 255));
    ASSERT_GT(::EndPage(printer), 0);
    ASSERT_GT(::EndDoc(printer), 0);

    HDC mem = ::CreateCompatibleDC(printer);
    HBITMAP bm = ::CreateCompatibleBitmap(printer, w, h);
    HGDIOBJ old = ::SelectObject(mem, bm);
    ::PatBlt(mem, 0, 0, w, h, WHITENESS);
    pc.draw(mem);
    cairo_surface_t* ref = platform::GetDCSurface(mem);

    pdftest::RenderPage(pdf, 2, pdf + "_p.png");
    platform::PngPixels page(pdf + "_p.png");
    ASSERT_TRUE(page.IsLoaded());
    ASSERT_GE(page.Width(), w);
    ASSERT_EQ(page.Height(), h);
    // Poppler's smoothing may tint a pixel beside an edge faintly; anything more is a wrong pixel.
    auto apart = [](COLORREF a, COLORREF b) {
      return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                       std::abs(GetBValue(a) - GetBValue(b))});
    };
    int differ = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (apart(page.Pixel(x, y), platform::SurfacePixel(ref, x, y)) > 80 && differ++ < 5)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << page.Pixel(x, y)
                        << " != " << platform::SurfacePixel(ref, x, y);
    EXPECT_EQ(differ, 0);
    ::SelectObject(mem, old);
    ::DeleteObject(bm);
    ::DeleteDC(mem);
    ::DeleteDC(printer);

    // Fills and lines stay vectors; raster operations add images of just what they changed.
    const std::vector<ImageSize> images = PageImages(pdf, 2);
    if (!pc.images) {
      EXPECT_TRUE(images.empty());
    } else {
      EXPECT_FALSE(images.empty());
      long long area = 0;
      for (const ImageSize& i : images) area += (long long)i.width * i.height;
      EXPECT_LT(area, (long long)w * h / 4);
    }
  }
}

// Text clipped to a rectangle: what reaches past it is cut off, what fits stays whole and readable.
TEST_F(PrinterPageTest, ClippedTextIsCutAtItsRectangleAndTextThatFitsStaysWhole) {
  platform::UseTestFont(false);
  HDC printer = StartJob();
  ASSERT_NE(printer, nullptr);
  HFONT font = Arial(40);
  HGDIOBJ old = ::SelectObject(printer, font);
  ::SetBkMode(printer, TRANSPARENT);
  const RECT cut{200, 200, 320, 260}, whole{200, 400, 900, 460};
  ::ExtTextOut(printer, cut.left, cut.top, ETO_CLIPPED, &cut, "WWWWWWWWWWWW", 12, nullptr);
  ::ExtTextOut(printer, whole.left, whole.top, ETO_CLIPPED, &whole, "Whole", 5, nullptr);
  ::SelectObject(printer, old);
  ::DeleteObject(font);
  platform::PngPixels page;
  ASSERT_TRUE(EndJob(printer, page));
  auto inked = [&](int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y < b; y++)
      for (int x = l; x < r; x++) n += GetGValue(page.Pixel(x, y)) < 128;
    return n;
  };
  EXPECT_GT(inked(cut.left, cut.top, cut.right, cut.bottom), 100);
  // (A viewer may round the clip's edge over one more column.)
  EXPECT_EQ(inked(cut.right + 1, cut.top - 20, cut.right + 400, cut.bottom + 20), 0);
  EXPECT_GT(inked(whole.left, whole.top, whole.right, whole.bottom), 100);
  EXPECT_NE(RunCommand("pdftotext '" + pdf + "' - 2>/dev/null").find("Whole"), std::string::npos);
}

// Texts in turns of two colours and two sizes, the clip narrowed between them: each keeps its colour, its place
// and the clip it was drawn with.
TEST_F(PrinterPageTest, TextsKeepTheirColourFontAndClipWhenGatheredIntoOneCall) {
  platform::UseTestFont(false);
  HDC printer = StartJob();
  ASSERT_NE(printer, nullptr);
  HFONT small = Arial(30), large = Arial(60);
  HGDIOBJ old = ::SelectObject(printer, small);
  ::SetBkMode(printer, TRANSPARENT);
  struct Word {
    const char* text;
    HFONT font;
    COLORREF colour;
    int x, y;
  };
  const Word words[] = {{"Alpha", small, RGB(220, 0, 0), 100, 100}, {"Bravo", small, RGB(0, 0, 220), 400, 100},
                        {"Charlie", large, RGB(0, 0, 220), 100, 300}, {"Delta", small, RGB(220, 0, 0), 600, 300}};
  for (const Word& w : words) {
    ::SelectObject(printer, w.font);
    ::SetTextColor(printer, w.colour);
    ::TextOut(printer, w.x, w.y, w.text, (int)std::strlen(w.text));
  }
  // Drawn after the clip leaves out where the first words are: they stay, the new one is cut to the clip.
  ::IntersectClipRect(printer, 0, 500, 300, 2000);
  ::SelectObject(printer, small);
  ::SetTextColor(printer, RGB(0, 150, 0));
  ::TextOut(printer, 100, 520, "Echo", 4);
  ::TextOut(printer, 400, 520, "Foxtrot", 7);
  ::SelectObject(printer, old);
  ::DeleteObject(small);
  ::DeleteObject(large);
  platform::PngPixels page;
  ASSERT_TRUE(EndJob(printer, page));
  // The strongest ink of a box: its colour shows which word's colour it was drawn in.
  auto ink = [&](int l, int t, int r, int b) {
    COLORREF best = RGB(255, 255, 255);
    for (int y = t; y < b; y++)
      for (int x = l; x < r; x++) {
        const COLORREF c = page.Pixel(x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < GetRValue(best) + GetGValue(best) + GetBValue(best)) best = c;
      }
    return best;
  };
  for (const Word& w : words) {
    SCOPED_TRACE(w.text);
    EXPECT_EQ(ink(w.x, w.y, w.x + 150, w.y + (w.font == large ? 80 : 40)), w.colour);
  }
  EXPECT_EQ(ink(100, 520, 250, 560), RGB(0, 150, 0));
  EXPECT_EQ(ink(400, 500, 700, 600), RGB(255, 255, 255));
  const std::string text = RunCommand("pdftotext '" + pdf + "' - 2>/dev/null");
  for (const char* w : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) EXPECT_NE(text.find(w), std::string::npos) << w;
}

}  // namespace
