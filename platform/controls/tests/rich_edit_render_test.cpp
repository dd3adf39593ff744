// The rich-edit window's drawing, and EM_FORMATRANGE into image, printer and preview-like DCs.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/print/tests/pdf_reader.h"
#include "platform/gdi/surface_dc.h"
#include "platform/print/printer.h"
#include "platform/controls/tests/rich_edit_fixture.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory DC over a white bitmap of the given size (96 dpi unless set).
struct Image {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  int w, h;
  Image(int width, int height) : w(width), h(height) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bmp);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  ~Image() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  int Ink() const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (GetPixel(dc, x, y) != kWhite) ++n;
    return n;
  }
};

FORMATRANGE Range(HDC hdc, HDC target, RECT pixels, LONG from = 0, LONG to = -1, int dpi = 96) {
  FORMATRANGE fr{};
  fr.hdc = hdc;
  fr.hdcTarget = target;
  auto tw = [dpi](LONG v) { return (LONG)(v * 1440 / dpi); };
  fr.rc = RECT{tw(pixels.left), tw(pixels.top), tw(pixels.right), tw(pixels.bottom)};
  fr.rcPage = fr.rc;
  fr.chrg = CHARRANGE{from, to};
  return fr;
}

// Ink pixels (not the background) in a client rectangle of a window.
int WindowInk(HWND h, RECT r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (hl::GetWindowPixel(h, POINT{x, y}) != kWhite) ++n;
  return n;
}

TEST_F(RichEditTest, DrawsMixedFormatsInThreeAlignmentsWithSelectionAndWrapping) {
  HWND r = MakeRich(RECT{10, 10, 310, 130});
  FillEveryFormat(r);
  SendMessage(r, EM_SETOPTIONS, ECOOP_OR, ECO_NOHIDESEL);
  Select(r, 6, 10);
  // A fourth paragraph wraps at the window's width.
  Select(r, 57, 57);
  SendMessage(r, EM_REPLACESEL, 0, (LPARAM)"\r\nwrapped words go on and on past the right edge of it");
  SetAlign(r, 60, PFA_LEFT);
  Select(r, 6, 10);
  Pump();
  Snapshot(r, "rich_edit_formats");
  // Left paragraph ink starts at the left; the centred one is centred; the right one ends at the right edge.
  EXPECT_GT(WindowInk(r, RECT{0, 0, 20, 13}), 0);
  EXPECT_EQ(WindowInk(r, RECT{0, 13, 60, 26}), 0);
  EXPECT_GT(WindowInk(r, RECT{140, 13, 160, 26}), 0);
  EXPECT_GT(WindowInk(r, RECT{280, 30, 300, 50}), 0);
  EXPECT_EQ(WindowInk(r, RECT{0, 30, 100, 50}), 0);
  EXPECT_GT(WindowInk(r, RECT{0, 60, 10, 70}), 0) << "the wrapped paragraph's second line";
  // The selection is highlighted; the red run is red.
  EXPECT_GT(CountColor(r, RECT{36, 0, 60, 13}, GetSysColor(COLOR_HIGHLIGHT)), 0);
  EXPECT_GT(CountColor(r, RECT{0, 26, 300, 60}, RGB(255, 0, 0)), 0);
  EXPECT_EQ(SendMessage(r, EM_GETLINECOUNT, 0, 0), 5);
  // A background colour of its own.
  SendMessage(r, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 200));
  Pump();
  EXPECT_EQ(hl::GetWindowPixel(r, POINT{5, 110}), RGB(255, 255, 200));
  // The same with the real fonts, for people to look at.
  platform::UseTestFont(false);
  SendMessage(r, EM_SETTARGETDEVICE, 0, 0);
  Pump();
  Snapshot(r, "rich_edit_formats_real_fonts");
  RECT client;
  GetClientRect(r, &client);
  Image img(client.right, client.bottom);
  FORMATRANGE fr = Range(img.dc, img.dc, client);
  SendMessage(r, EM_FORMATRANGE, TRUE, (LPARAM)&fr);
  SendMessage(r, EM_FORMATRANGE, 0, 0);
  platform::WriteDCToPng(img.dc, ControlSnapshotPath("rich_edit_formats_real_fonts_range.png"));
}

TEST_F(RichEditTest, FormatRangeIntoAnImageGivesTheWindowsOwnPixels) {
  HWND r = MakeRich(RECT{10, 10, 250, 110});
  FillEveryFormat(r);
  Select(r, 0, 0);
  SetFocus(parent);
  Pump();
  RECT client;
  GetClientRect(r, &client);
  Image img(client.right, client.bottom);
  FORMATRANGE fr = Range(img.dc, img.dc, client);
  EXPECT_EQ(SendMessage(r, EM_FORMATRANGE, TRUE, (LPARAM)&fr), 57);
  SendMessage(r, EM_FORMATRANGE, 0, 0);
  int differ = 0, ink = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      COLORREF a = GetPixel(img.dc, x, y);
      if (a != hl::GetWindowPixel(r, POINT{x, y})) ++differ;
      if (a != kWhite) ++ink;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(ink, 200);
  Snapshot(r, "rich_edit_window_for_range");
  platform::WriteDCToPng(img.dc, ControlSnapshotPath("rich_edit_format_range.png"));
}

TEST_F(RichEditTest, FormatRangeMeasuresAndRefusesWhatItCannotDraw) {
  HWND r = MakeRich(RECT{10, 10, 250, 110});
  SetWindowText(r, "one\r\ntwo\r\nthree");
  Image img(200, 100);
  // Room for two lines of 13 pixels: the answer is the third line's start, and nothing is drawn when measuring.
  FORMATRANGE fr = Range(img.dc, img.dc, RECT{0, 0, 200, 30});
  EXPECT_EQ(SendMessage(r, EM_FORMATRANGE, FALSE, (LPARAM)&fr), 8);
  EXPECT_EQ(img.Ink(), 0);
  fr.chrg = CHARRANGE{8, -1};
  EXPECT_EQ(SendMessage(r, EM_FORMATRANGE, TRUE, (LPARAM)&fr), 13);
  EXPECT_GT(img.Ink(), 0);
  Image blank(200, 100);
  struct Case {
    const char* what;
    FORMATRANGE fr;
    LRESULT answer;
  };
  const Case cases[] = {
      {"null DCs", Range(nullptr, nullptr, RECT{0, 0, 200, 100}), 0},
      {"empty rectangle", Range(blank.dc, blank.dc, RECT{0, 0, 0, 100}), 0},
      {"upside-down rectangle", Range(blank.dc, blank.dc, RECT{0, 100, 200, 0}), 0},
      {"range past the end", Range(blank.dc, blank.dc, RECT{0, 0, 200, 100}, 40, 50), 13},
      {"too low for one line", Range(blank.dc, blank.dc, RECT{0, 0, 200, 5}, 4), 4},
  };
  for (const Case& c : cases) {
    FORMATRANGE f = c.fr;
    EXPECT_EQ(SendMessage(r, EM_FORMATRANGE, TRUE, (LPARAM)&f), c.answer) << c.what;
  }
  EXPECT_EQ(blank.Ink(), 0);
  EXPECT_EQ(SendMessage(r, EM_FORMATRANGE, 0, 0), 0);
}

TEST_F(RichEditTest, FormatRangeLaysOutByTheAttributeDc) {
  HWND r = MakeRich();
  SetWindowText(r, "abcdefghijklmnopqrstuvwxyz");
  Image screen(400, 100);
  Image attribute(10, 10);
  platform::SetDCResolution(attribute.dc, 192, 192, true);
  // One inch wide, one line high: 16 test-font characters of 6 pixels at 96 dpi, 14 of 13 at 192.
  FORMATRANGE fr{};
  fr.hdc = screen.dc;
  fr.hdcTarget = screen.dc;
  fr.rc = RECT{0, 0, 1440, 250};
  fr.rcPage = fr.rc;
  fr.chrg = CHARRANGE{0, -1};
  EXPECT_EQ(SendMessage(r, EM_FORMATRANGE, FALSE, (LPARAM)&fr), 16);
  fr.hdcTarget = attribute.dc;
  EXPECT_EQ(SendMessage(r, EM_FORMATRANGE, FALSE, (LPARAM)&fr), 14);
  // The output DC shows the attribute DC's page at half its size, as a preview does, through its mapping mode.
  SetMapMode(screen.dc, MM_ANISOTROPIC);
  SetWindowExtEx(screen.dc, 192, 192, nullptr);
  SetViewportExtEx(screen.dc, 96, 96, nullptr);
  EXPECT_EQ(SendMessage(r, EM_FORMATRANGE, TRUE, (LPARAM)&fr), 14);
  SetMapMode(screen.dc, MM_TEXT);
  SendMessage(r, EM_FORMATRANGE, 0, 0);
  EXPECT_EQ(attribute.Ink(), 0) << "the attribute DC only measures";
  // Fourteen characters of about 6.5 pixels each: the ink ends near 91 pixels, one inch on the preview.
  int right = 0;
  for (int y = 0; y < screen.h; ++y)
    for (int x = 0; x < screen.w; ++x)
      if (GetPixel(screen.dc, x, y) != kWhite) right = std::max(right, x);
  EXPECT_GE(right, 85);
  EXPECT_LE(right, 96);
}

using pdftest::RunCommand;

TEST_F(RichEditTest, FormatRangePrintsTextThatThePdfKeeps) {
  platform::UseTestFont(false);
  HWND r = MakeRich();
  StreamIn(r, SF_RTF,
           "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 First printed line\\par\\qc\\b Centred bold "
           "caf\\'e9\\par\\qr right}");
  std::string pdf = ::testing::TempDir() + "vxa_rich_edit_" + std::to_string(getpid()) + ".pdf";
  std::remove(pdf.c_str());
  HDC dc = CreateDC("PDF", nullptr, pdf.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFO di{sizeof di, "rich", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  FORMATRANGE fr{};
  fr.hdc = fr.hdcTarget = dc;
  fr.rc = RECT{1440, 1440, 1440 * 7, 1440 * 10};
  fr.rcPage = RECT{0, 0, 1440 * 8, 1440 * 11};
  fr.chrg = CHARRANGE{0, -1};
  LRESULT end = SendMessage(r, EM_FORMATRANGE, TRUE, (LPARAM)&fr);
  SendMessage(r, EM_FORMATRANGE, 0, 0);
  EndPage(dc);
  EndDoc(dc);
  platform::print::DeletePrinterDC(dc);
  EXPECT_EQ(end, 42);
  std::string text = RunCommand("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("First printed line"), std::string::npos) << text;
  EXPECT_NE(text.find("Centred bold caf\xC3\xA9"), std::string::npos) << text;
  EXPECT_NE(text.find("right"), std::string::npos) << text;
  std::remove(pdf.c_str());
}

}  // namespace
