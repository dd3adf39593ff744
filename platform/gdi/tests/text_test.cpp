// Text metrics, extents and output with the test font, and the real fonts' mapping and metrics.
#include <pango/pangocairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/text/font.h"
#include "platform/gdi/text/font_face.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/gdi/tests/gdi_fixture.h"

namespace {

class TextTest : public SurfaceTest {
protected:
  void SetUp() override {
    SurfaceTest::SetUp();
    Make(128, 96, nullptr);
    platform::UseTestFont(true);
    font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
  }
  void TearDown() override {
    SelectObject(hdc, old);
    DeleteObject(font);
    platform::UseTestFont(false);
    SurfaceTest::TearDown();
  }
  void Clear() {
    RECT r{0, 0, 128, 96};
    FillRect(hdc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
};

}  // namespace

TEST_F(TextTest, TestFontMetricsAndExtentsAreExact) {
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(hdc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent, 12);
  EXPECT_EQ(tm.tmDescent, 4);
  EXPECT_EQ(tm.tmInternalLeading, 0);
  EXPECT_EQ(tm.tmExternalLeading, 2);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  SIZE s;
  GetTextExtentPoint32(hdc, "Hello", 5, &s);
  EXPECT_EQ(s.cx, 40);
  EXPECT_EQ(s.cy, 16);
  int fit = 0, dx[5];
  GetTextExtentExPoint(hdc, "Hello", 5, 20, &fit, dx, &s);
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[0], 8);
  EXPECT_EQ(dx[4], 40);
  int widths[3];
  GetCharWidth(hdc, 'a', 'c', widths);
  EXPECT_EQ(widths[2], 8);
  SetTextCharacterExtra(hdc, 2);
  GetTextExtentPoint32(hdc, "abc", 3, &s);
  EXPECT_EQ(s.cx, 30);
  SetTextCharacterExtra(hdc, 0);
  char face[LF_FACESIZE];
  GetTextFace(hdc, LF_FACESIZE, face);
  EXPECT_STREQ(face, "MS Sans Serif");
}

TEST_F(TextTest, InvalidBytesAndNulsMeasureAsOneCharacterEach) {
  // Each stands for one replacement character, wherever it sits among plain ASCII.
  const std::string cases[] = {std::string("abc\0efghijkl", 12), "abcdefghi\xc3", "ab\xff",
                               "abcdefghijklmnop\x80q", std::string("\0", 1)};
  for (const std::string& text : cases) {
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32(hdc, text.data(), int(text.size()), &s));
    EXPECT_EQ(s.cx, 8 * int(text.size())) << text.size() << " bytes";
  }
}

TEST_F(TextTest, MetricsAndTextFollowEveryChangeOfFontAndMode) {
  // A DC keeps the face it resolved last; each change of font, saved state, scale or font mode shows at once.
  auto tm = [&] {
    TEXTMETRIC m{};
    EXPECT_TRUE(GetTextMetrics(hdc, &m));
    return m;
  };
  auto extent = [&] {
    SIZE s{};
    GetTextExtentPoint32(hdc, "Hi", 2, &s);
    return s.cx;
  };
  auto ink_height = [&] {
    Clear();
    TextOut(hdc, 0, 0, "H", 1);
    RECT b = Box(kBlack);
    return b.bottom - b.top;
  };
  auto make = [](int height) {
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  };
  EXPECT_EQ(tm().tmHeight, 16);
  HFONT big = make(-24);
  SelectObject(hdc, big);
  EXPECT_EQ(tm().tmHeight, 24);
  EXPECT_EQ(extent(), 24);
  EXPECT_EQ(ink_height(), 14);
  SelectObject(hdc, font);
  EXPECT_EQ(tm().tmHeight, 16);
  EXPECT_EQ(ink_height(), 9);
  // A new font may take the place in memory of one just deleted.
  DeleteObject(big);
  HFONT small = make(-8);
  SelectObject(hdc, small);
  EXPECT_EQ(tm().tmHeight, 8);
  EXPECT_EQ(extent(), 8);
  int saved = SaveDC(hdc);
  SelectObject(hdc, font);
  EXPECT_EQ(tm().tmHeight, 16);
  RestoreDC(hdc, saved);
  EXPECT_EQ(tm().tmHeight, 8);
  // Twice as high on the device: the face of 16 pixels, answered in logical units.
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetViewportExtEx(hdc, 1, 2, nullptr);
  EXPECT_EQ(tm().tmHeight, 8);
  EXPECT_EQ(tm().tmAveCharWidth, 8);
  EXPECT_EQ(extent(), 16);
  SetMapMode(hdc, MM_TEXT);
  EXPECT_EQ(tm().tmAveCharWidth, 4);
  // The real fonts answer as a DC that never measured before.
  platform::UseTestFont(false);
  HDC fresh = CreateCompatibleDC(hdc);
  SelectObject(fresh, small);
  TEXTMETRIC want{};
  GetTextMetrics(fresh, &want);
  TEXTMETRIC real = tm();
  EXPECT_EQ(memcmp(&real, &want, sizeof real), 0);
  EXPECT_TRUE(real.tmHeight != 8 || real.tmAveCharWidth != 4);
  platform::UseTestFont(true);
  EXPECT_EQ(tm().tmAveCharWidth, 4);
  DeleteDC(fresh);
  SelectObject(hdc, font);
  DeleteObject(small);
}

// Each printable character's width is its own extent, in each font and each mapping, also when asked again after
// lines of other faces were shaped and the fonts were made anew.
TEST_F(TextTest, CharWidthsAreEachCharactersExtentInEveryFont) {
  platform::UseTestFont(false);
  auto check = [&](const char* what) {
    int widths[0x7F - 0x20];
    ASSERT_TRUE(GetCharWidth(hdc, 0x20, 0x7E, widths));
    for (int c = 0x20; c < 0x7F; c++) {
      const char ch = char(c);
      SIZE s{};
      GetTextExtentPoint32(hdc, &ch, 1, &s);
      EXPECT_EQ(widths[c - 0x20], s.cx) << what << " '" << ch << "'";
    }
  };
  for (int round = 0; round < 2; round++) {
    HFONT fonts[] = {CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Shell Dlg"),
                     CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"),
                     CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New")};
    for (HFONT f : fonts) {
      SelectObject(hdc, f);
      check("device units");
      SetMapMode(hdc, MM_ANISOTROPIC);
      SetViewportExtEx(hdc, 2, 2, nullptr);
      check("half scale");
      SetMapMode(hdc, MM_TEXT);
      // Many other lines shaped between two questions.
      for (int i = 0; i < 3000; i++) {
        const std::string line = "line " + std::to_string(i);
        SIZE s;
        GetTextExtentPoint32(hdc, line.data(), int(line.size()), &s);
      }
      check("asked again");
    }
    SelectObject(hdc, font);
    for (HFONT f : fonts) DeleteObject(f);
  }
  int below[2];
  ASSERT_TRUE(GetCharWidth(hdc, 0x1F, 0x20, below));
  EXPECT_EQ(below[0], below[1]);
}

TEST_F(TextTest, TextOutPlacesGlyphCellsByAlignment) {
  TextOut(hdc, 10, 20, "ab", 2);
  // Each glyph is a box inside its 8-pixel cell, from a quarter of the ascent down to the baseline.
  EXPECT_EQ(Box(kBlack), (RECT{11, 23, 25, 32}));
  Clear();
  SetTextAlign(hdc, TA_RIGHT | TA_BASELINE);
  TextOut(hdc, 50, 40, "ab", 2);
  EXPECT_EQ(Box(kBlack), (RECT{35, 31, 49, 40}));
  Clear();
  SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_UPDATECP);
  MoveToEx(hdc, 5, 5, nullptr);
  TextOut(hdc, 0, 0, "ab", 2);
  TextOut(hdc, 0, 0, "c", 1);
  POINT cp;
  GetCurrentPositionEx(hdc, &cp);
  EXPECT_EQ(cp.x, 5 + 24);
  EXPECT_EQ(Box(kBlack), (RECT{6, 8, 28, 17}));
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
}

TEST_F(TextTest, OpaqueBackgroundAndExtTextOut) {
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, kBlue);
  TextOut(hdc, 0, 0, "a b", 3);
  EXPECT_EQ(Box(kBlue), (RECT{0, 0, 24, 16}));
  Clear();
  SetBkMode(hdc, TRANSPARENT);
  // ETO_OPAQUE fills the rectangle whatever the mode; ETO_CLIPPED cuts the text to it.
  RECT r{0, 0, 12, 16};
  ExtTextOut(hdc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "abc", 3, nullptr);
  EXPECT_EQ(Box(kBlue), (RECT{0, 0, 12, 16}));
  EXPECT_EQ(Box(kBlack), (RECT{1, 3, 12, 12}));
  Clear();
  INT dx[] = {20, 20, 20};
  ExtTextOut(hdc, 0, 40, 0, nullptr, "abc", 3, dx);
  EXPECT_EQ(At(41, 45), kBlack);
  EXPECT_EQ(At(10, 45), kWhite);
}

// An opaque rectangle without text paints and counts exactly what FillRect with a solid brush of the background
// colour does: palette colours, monochrome targets, two-piece clips, an offset origin, thin columns, rectangles
// reaching outside and given backwards.
TEST(OpaqueRectangleTest, PaintsWhatASolidBrushPaints) {
  struct Case {
    const char* name;
    int bpp;
    COLORREF colour;
    bool clipped;
  };
  const Case cases[] = {{"colour", 32, RGB(10, 200, 30), false},
                        {"palette index", 32, COLORREF(0x01000003), false},
                        {"monochrome", 1, RGB(100, 100, 100), false},
                        {"two-piece clip, moved origin", 32, RGB(90, 60, 200), true}};
  const RECT rects[] = {{2, 3, 40, 20}, {5, 0, 6, 48}, {10, 10, 13, 40}, {30, -5, 70, 70}, {26, 44, 20, 36}};
  constexpr int kW = 48, kH = 48;
  for (const Case& c : cases) {
    HDC dcs[2];
    HBITMAP bitmaps[2];
    for (int i = 0; i < 2; i++) {
      dcs[i] = CreateCompatibleDC(nullptr);
      bitmaps[i] = CreateBitmap(kW, kH, 1, UINT(c.bpp), nullptr);
      SelectObject(dcs[i], bitmaps[i]);
      PatBlt(dcs[i], 0, 0, kW, kH, WHITENESS);
      if (c.clipped) {
        HRGN a = CreateRectRgn(0, 0, 20, 30), b = CreateRectRgn(25, 10, 44, 46);
        CombineRgn(a, a, b, RGN_OR);
        SelectClipRgn(dcs[i], a);
        DeleteObject(a);
        DeleteObject(b);
        SetViewportOrgEx(dcs[i], 3, -2, nullptr);
      }
      platform::StartCountingFills(dcs[i]);
    }
    SetBkColor(dcs[0], c.colour);
    HBRUSH brush = CreateSolidBrush(c.colour);
    for (const RECT& r : rects) {
      EXPECT_TRUE(ExtTextOut(dcs[0], 0, 0, ETO_OPAQUE, &r, "", 0, nullptr));
      FillRect(dcs[1], &r, brush);
    }
    DeleteObject(brush);
    EXPECT_EQ(platform::CountedFills(dcs[0], c.colour), platform::CountedFills(dcs[1], c.colour)) << c.name;
    SetViewportOrgEx(dcs[0], 0, 0, nullptr);
    SetViewportOrgEx(dcs[1], 0, 0, nullptr);
    int painted = 0;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        const COLORREF want = GetPixel(dcs[1], x, y);
        ASSERT_EQ(GetPixel(dcs[0], x, y), want) << c.name << " at " << x << "," << y;
        painted += want != kWhite;
      }
    EXPECT_GT(painted, 0) << c.name;
    for (int i = 0; i < 2; i++) {
      DeleteDC(dcs[i]);
      DeleteObject(bitmaps[i]);
    }
  }
}

TEST_F(TextTest, DrawTextWrapsAtWordBoundaries) {
  RECT r{0, 0, 64, 0};
  int h = DrawText(hdc, "aaa bbb ccc", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(r.right, 56);  // "aaa bbb"
  EXPECT_EQ(r.bottom, 32);
  RECT d{0, 0, 64, 64};
  DrawText(hdc, "aaa bbb ccc", -1, &d, DT_WORDBREAK);
  EXPECT_EQ(At(41, 8), kBlack);   // second 'b'... first line
  EXPECT_EQ(At(17, 24), kBlack);  // 'c' on the second line
  EXPECT_EQ(At(33, 24), kWhite);  // nothing after "ccc"
  // A word longer than the line breaks by characters in edit-control mode, else it stands alone and widens.
  RECT n{0, 0, 20, 0};
  EXPECT_EQ(DrawText(hdc, "abcdef", -1, &n, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL), 48);
  RECT w{0, 0, 20, 0};
  EXPECT_EQ(DrawText(hdc, "abcdef gh", -1, &w, DT_CALCRECT | DT_WORDBREAK), 32);
  EXPECT_EQ(w.right, 48);
  // Single lines ignore line breaks; several lines stack.
  RECT s{0, 0, 200, 0};
  EXPECT_EQ(DrawText(hdc, "ab\ncd", -1, &s, DT_CALCRECT | DT_SINGLELINE), 16);
  EXPECT_EQ(s.right, 32);
  RECT m{0, 0, 200, 0};
  EXPECT_EQ(DrawText(hdc, "ab\r\ncd\n", -1, &m, DT_CALCRECT), 32);
}

TEST_F(TextTest, DrawTextEllipsesStayInside) {
  char buf[32] = "abcdefghij";
  RECT r{0, 0, 50, 16};
  DrawText(hdc, buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(buf, "abc...");
  EXPECT_LE(Box(kBlack).right, 50);
  char path[64] = "C:\\folder\\sub\\file.txt";
  RECT p{0, 0, 120, 16};
  DrawText(hdc, path, -1, &p, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(path, "C:\\...\\file.txt");
  // Text that fits is left as it is.
  char fits[16] = "abc";
  RECT f{0, 0, 50, 16};
  DrawText(hdc, fits, -1, &f, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(fits, "abc");
}

TEST_F(TextTest, DrawTextAlignmentPrefixAndTabs) {
  RECT r{0, 0, 100, 40};
  int y = DrawText(hdc, "ab", 2, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  EXPECT_EQ(Box(kBlack), (RECT{85, 27, 99, 36}));
  EXPECT_EQ(y, 40);
  Clear();
  DrawText(hdc, "ab", 2, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  EXPECT_EQ(Box(kBlack), (RECT{43, 15, 57, 24}));
  Clear();
  // "&File": four cells, 'F' underlined below the baseline.
  RECT c{0, 0, 100, 0};
  DrawText(hdc, "&File", -1, &c, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(c.right, 32);
  RECT d{0, 0, 100, 20};
  SetTextColor(hdc, kRed);
  DrawText(hdc, "&File", -1, &d, DT_SINGLELINE);
  EXPECT_EQ(At(0, 13), kRed);
  EXPECT_EQ(At(7, 13), kRed);
  EXPECT_EQ(At(8, 13), kWhite);
  Clear();
  DrawText(hdc, "a&&b", -1, &d, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(Box(kRed).right, 31);
  Clear();
  DrawText(hdc, "a\tb", -1, &d, DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_EQ(Box(kRed), (RECT{1, 3, 71, 12}));
  SetTextColor(hdc, kBlack);
  // Text is cut at its rectangle unless DT_NOCLIP is given.
  Clear();
  RECT narrow{0, 40, 16, 60};
  DrawText(hdc, "abcdef", -1, &narrow, DT_SINGLELINE);
  EXPECT_EQ(Box(kBlack), (RECT{1, 43, 15, 52}));  // "ab"
  Clear();
  DrawText(hdc, "abcdef", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(Box(kBlack), (RECT{1, 43, 47, 52}));
}

TEST_F(TextTest, EscapementDrawsUpwards) {
  HFONT up = CreateFont(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ prev = SelectObject(hdc, up);
  TextOut(hdc, 40, 80, "abc", 3);
  RECT b = Box(kBlack);
  EXPECT_GE(b.top, 80 - 24);
  EXPECT_LT(b.top, 80 - 16);
  EXPECT_LE(b.bottom, 80);
  EXPECT_GE(b.left, 40);
  EXPECT_LE(b.right, 40 + 16);
  SelectObject(hdc, prev);
  DeleteObject(up);
}

TEST_F(TextTest, ClipRegionAppliesToText) {
  IntersectClipRect(hdc, 0, 0, 12, 96);
  TextOut(hdc, 0, 0, "abcd", 4);
  EXPECT_EQ(Box(kBlack).right, 12);
}

TEST(RealFonts, FacesMapToInstalledFamilies) {
  platform::UseTestFont(false);
  struct Case { const char* face; const char* family; };
  const Case cases[] = {{"Arial", "Liberation Sans"}, {"MS Shell Dlg", "Liberation Sans"},
                        {"Tahoma", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
                        {"Courier New", "Liberation Mono"}, {"No Such Face 123", "Liberation Sans"},
                        {"DejaVu Sans", "DejaVu Sans"}};
  for (const Case& c : cases) {
    HFONT f = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face);
    EXPECT_EQ(platform::ResolvedFontFamily(f), c.family) << c.face;
    DeleteObject(f);
  }
}

TEST_F(SurfaceTest, RealFontMetricsAndDrawing) {
  platform::UseTestFont(false);
  // 8 points at 96 dpi: an 11-pixel character height, about 13 pixels per line.
  HFONT dlg = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
  HGDIOBJ old = SelectObject(hdc, dlg);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  EXPECT_GE(tm.tmHeight, 12);
  EXPECT_LE(tm.tmHeight, 14);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 11);
  EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // variable pitch
  EXPECT_GE(tm.tmAveCharWidth, 4);
  EXPECT_LE(tm.tmAveCharWidth, 7);
  SIZE one, two;
  GetTextExtentPoint32(hdc, "Queue", 5, &one);
  GetTextExtentPoint32(hdc, "QueueQueue", 10, &two);
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(one.cy, tm.tmHeight);
  SIZE iii, www;
  GetTextExtentPoint32(hdc, "iiii", 4, &iii);
  GetTextExtentPoint32(hdc, "WWWW", 4, &www);
  EXPECT_LT(iii.cx, www.cx);
  // Measuring agrees across the calls: per-character extents grow to the whole extent, DT_CALCRECT matches.
  int dx[5], fit = 0;
  SIZE all;
  GetTextExtentExPoint(hdc, "Queue", 5, 1000, &fit, dx, &all);
  EXPECT_EQ(fit, 5);
  for (int i = 1; i < 5; i++) EXPECT_GT(dx[i], dx[i - 1]);
  EXPECT_EQ(dx[4], one.cx);
  EXPECT_EQ(all.cx, one.cx);
  RECT calc{0, 0, 0, 0};
  DrawText(hdc, "Queue", 5, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, one.cx);
  EXPECT_EQ(calc.bottom, tm.tmHeight);
  // Positive heights give the cell height.
  HFONT cell = CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(hdc, cell);
  GetTextMetrics(hdc, &tm);
  EXPECT_EQ(tm.tmHeight, 20);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  HFONT mono = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
  SelectObject(hdc, mono);
  GetTextMetrics(hdc, &tm);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  GetTextExtentPoint32(hdc, "iiii", 4, &iii);
  GetTextExtentPoint32(hdc, "WWWW", 4, &www);
  EXPECT_EQ(iii.cx, www.cx);
  // Drawing stays inside its rectangle and uses the text colour.
  SelectObject(hdc, dlg);
  SetTextColor(hdc, kBlack);
  SetBkMode(hdc, TRANSPARENT);
  RECT r{5, 5, 40, 20};
  DrawText(hdc, "Agents waiting in queue", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
  RECT ink{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++)
      if (At(x, y) != kWhite) {
        ink.left = std::min<LONG>(ink.left, x), ink.top = std::min<LONG>(ink.top, y);
        ink.right = std::max<LONG>(ink.right, x + 1), ink.bottom = std::max<LONG>(ink.bottom, y + 1);
      }
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.right, 40);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 20);
  EXPECT_GT(64 * 64 - Count(kWhite), 20);
  SelectObject(hdc, old);
  DeleteObject(dlg);
  DeleteObject(cell);
  DeleteObject(mono);
}

namespace {
int CollectFamily(const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM lp) {
  auto* out = reinterpret_cast<std::vector<std::pair<std::string, int>>*>(lp);
  out->emplace_back(lf->lfFaceName, lf->lfCharSet);
  return type == TRUETYPE_FONTTYPE ? 1 : 0;
}
}  // namespace

TEST_F(SurfaceTest, EnumeratesFamiliesWithCharacterSets) {
  std::vector<std::pair<std::string, int>> all;
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesEx(hdc, &lf, CollectFamily, reinterpret_cast<LPARAM>(&all), 0);
  auto has = [&](const char* face, int cs) {
    for (auto& [f, c] : all)
      if (f == face && c == cs) return true;
    return false;
  };
  EXPECT_TRUE(has("Liberation Sans", ANSI_CHARSET));
  EXPECT_TRUE(has("Liberation Sans", RUSSIAN_CHARSET));
  EXPECT_TRUE(has("Arial", ANSI_CHARSET));
  std::vector<std::pair<std::string, int>> one;
  EnumFontFamilies(hdc, "Courier New", CollectFamily, reinterpret_cast<LPARAM>(&one));
  ASSERT_EQ(one.size(), 1u);
  std::vector<std::pair<std::string, int>> none;
  EXPECT_EQ(EnumFontFamilies(hdc, "No Such Face 123", CollectFamily, reinterpret_cast<LPARAM>(&none)), 1);
  EXPECT_TRUE(none.empty());
}

TEST_F(SurfaceTest, TextBadInputIsSafe) {
  SIZE s;
  EXPECT_FALSE(GetTextExtentPoint32(nullptr, "a", 1, &s));
  EXPECT_FALSE(TextOut(nullptr, 0, 0, "a", 1));
  EXPECT_FALSE(TextOut(hdc, 0, 0, nullptr, 3));
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawText(nullptr, "a", 1, &r, 0), 0);
  EXPECT_EQ(DrawText(hdc, "a", 1, nullptr, 0), 0);
  // Invalid UTF-8, huge heights and deleted fonts.
  const char bad[] = "\xff\xfe ok \xc3";
  EXPECT_TRUE(TextOut(hdc, 0, 0, bad, int(strlen(bad))));
  HFONT huge = CreateFont(1 << 30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(hdc, huge);
  EXPECT_TRUE(TextOut(hdc, 0, 0, "x", 1));
  SelectObject(hdc, old);
  DeleteObject(huge);
  EXPECT_EQ(SelectObject(hdc, huge), nullptr);
  EXPECT_TRUE(GetTextExtentPoint32(hdc, "x", 1, &s));
  EXPECT_TRUE(DrawText(hdc, "", 0, &r, DT_SINGLELINE) >= 0);
  // Absurd spacing and tab origins stay defined (UBSan stops the test on an overflow).
  const INT wide[3] = {INT_MAX, INT_MAX, INT_MIN};
  EXPECT_TRUE(ExtTextOut(hdc, 0, 0, 0, nullptr, "abc", 3, wide));
  SetTextCharacterExtra(hdc, INT_MAX);
  EXPECT_TRUE(GetTextExtentPoint32(hdc, "abc", 3, &s));
  EXPECT_TRUE(TextOut(hdc, 0, 0, "abc", 3));
  SetTextCharacterExtra(hdc, 0);
  const INT stops[1] = {8};
  TabbedTextOut(hdc, 0, 0, "a\tb", 3, 1, stops, INT_MIN);
}

TEST_F(TextTest, WrappedTextEndsWithEllipsisAndScaledModes) {
  RECT r{0, 0, 64, 36};  // two whole lines of 16
  DrawText(hdc, "aaa bbb ccc ddd eee", -1, &r, DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL);
  EXPECT_EQ(Count(kBlack, 0, 32, 128, 96), 0);
  // "ccc ddd" becomes "ccc d...": eight cells instead of seven.
  EXPECT_EQ(At(62, 20), kBlack);
  EXPECT_EQ(Count(kBlack, 64, 0, 128, 96), 0);
  Clear();
  // Twice as large on the device; metrics and extents stay in logical units.
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, 1, 1, nullptr);
  SetViewportExtEx(hdc, 2, 2, nullptr);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  EXPECT_EQ(tm.tmHeight, 16);
  SIZE s;
  GetTextExtentPoint32(hdc, "ab", 2, &s);
  EXPECT_EQ(s.cx, 16);
  TextOut(hdc, 0, 0, "a", 1);
  EXPECT_EQ(Box(kBlack), (RECT{1, 6, 15, 24}));
  SetMapMode(hdc, MM_TEXT);
}

TEST_F(TextTest, DisabledStateAndGrayString) {
  // Disabled text: the ink in highlight one pixel down-right, then in shadow.
  DrawState(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>("a"), 1, 10, 10, 0, 0, DST_TEXT | DSS_DISABLED);
  COLORREF hilight = platform::SystemColor(COLOR_3DHILIGHT), shadow = platform::SystemColor(COLOR_3DSHADOW);
  (void)hilight;  // white on white here
  EXPECT_EQ(Box(shadow), (RECT{11, 13, 17, 22}));
  Clear();
  RECT r{0, 0, 128, 96};
  FillRect(hdc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  DrawState(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>("a"), 1, 10, 10, 0, 0, DST_TEXT | DSS_DISABLED);
  EXPECT_EQ(At(17, 22), hilight);  // the highlight copy peeks out at the bottom-right corner
  EXPECT_EQ(At(11, 13), shadow);
  Clear();
  GrayString(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>("ab"), 2, 0, 40, 0, 0);
  EXPECT_EQ(Box(platform::SystemColor(COLOR_GRAYTEXT)), (RECT{1, 43, 15, 52}));
  // Normal state draws as it is; a bitmap too.
  Clear();
  DrawState(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>("&b"), 0, 0, 0, 0, 0, DST_PREFIXTEXT);
  EXPECT_EQ(Box(kBlack), (RECT{0, 3, 8, 14}));
}

TEST_F(TextTest, TabbedTextAndTabStops) {
  INT stops[] = {40, 100};
  LONG ext = TabbedTextOut(hdc, 0, 0, "a\tb\tc", 5, 2, stops, 0);
  EXPECT_EQ(LOWORD(ext), 108);
  EXPECT_EQ(HIWORD(ext), 16);
  EXPECT_EQ(At(41, 5), kBlack);
  EXPECT_EQ(At(101, 5), kBlack);
  EXPECT_EQ(At(9, 5), kWhite);
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(hdc, "ab\tc", 4, 0, nullptr)), 64 + 8);  // default stops: 8 characters
  // DT_TABSTOP: the tab length in characters sits in bits 8..15 of the format (those flags are not used then).
  Clear();
  RECT r{0, 40, 200, 60};
  DrawText(hdc, "a\tb", 3, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
  EXPECT_EQ(Box(kBlack), (RECT{1, 43, 39, 52}));
  // Word breaks with expanded tabs (as list labels are measured): tabs reach their stops (8 characters, 64
  // pixels) and lines still wrap at spaces.
  RECT plain{0, 0, 64, 0};
  EXPECT_EQ(DrawText(hdc, "aaa bbb ccc", -1, &plain, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS), 32);
  EXPECT_EQ(plain.right, 56);
  RECT tabbed{0, 0, 80, 0};
  EXPECT_EQ(DrawText(hdc, "a\tb ccc", -1, &tabbed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS), 32);
  EXPECT_EQ(tabbed.right, 72);  // "a", tab to 64, "b"
  Clear();
  RECT d{0, 0, 80, 40};
  DrawText(hdc, "a\tb ccc", -1, &d, DT_WORDBREAK | DT_EXPANDTABS);
  EXPECT_EQ(Box(kBlack), (RECT{1, 3, 71, 28}));
  EXPECT_EQ(At(65, 8), kBlack);   // "b" on its stop
  EXPECT_EQ(At(17, 24), kBlack);  // third "c" on the second line
  EXPECT_EQ(At(9, 8), kWhite);    // the tab itself draws nothing
}

TEST_F(SurfaceTest, ShapedLineCacheStaysBoundedAndCorrect) {
  platform::UseTestFont(false);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(hdc, font);
  SIZE before, after, s;
  GetTextExtentPoint32(hdc, "Longest waiting time", 20, &before);
  char buf[32];
  for (int i = 0; i < 9000; i++) {  // more distinct lines than the cache keeps
    int n = snprintf(buf, sizeof buf, "%d", i);
    GetTextExtentPoint32(hdc, buf, n, &s);
  }
  GetTextExtentPoint32(hdc, "Longest waiting time", 20, &after);
  EXPECT_EQ(after.cx, before.cx);
  // Many scaled sizes create and drop faces.
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, 100, 100, nullptr);
  for (int v = 50; v < 400; v++) {
    SetViewportExtEx(hdc, v, v, nullptr);
    EXPECT_TRUE(GetTextExtentPoint32(hdc, "x", 1, &s));
  }
  SetMapMode(hdc, MM_TEXT);
  SelectObject(hdc, old);
  DeleteObject(font);
}

TEST_F(SurfaceTest, ShapedLineCacheIsBoundedInBytes) {
  // Long lines (plain ones shaped directly, others laid out first, some with character positions and so a layout) hold
  // far more than the byte bound long before the line counts are reached: the oldest go, and what is held stays
  // measured the same.
  platform::UseTestFont(false);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(hdc, font);
  const std::string first = "Longest waiting time";
  SIZE before, after;
  GetTextExtentPoint32(hdc, first.c_str(), (int)first.size(), &before);
  const size_t held = platform::gdi::ShapedLineBytes();
  std::string line;
  for (int i = 0; i < 600; i++) {
    line = std::to_string(i) + (i % 3 ? " queue \xc3\xa9" : " queue ");
    while (line.size() < 2000) line += line;
    SIZE s;
    ASSERT_TRUE(GetTextExtentPoint32(hdc, line.c_str(), (int)line.size(), &s));
    if (i % 5 == 0) {
      std::vector<int> fits(line.size());
      int n = 0;
      GetTextExtentExPoint(hdc, line.c_str(), (int)line.size(), 1 << 30, &n, fits.data(), &s);
    }
    if (i == 0) {
      EXPECT_GT(platform::gdi::ShapedLineBytes(), held + 2000 * sizeof(PangoGlyphInfo));
    }
    ASSERT_LE(platform::gdi::ShapedLineBytes(), platform::gdi::kShapedLineBytes) << i;
  }
  EXPECT_LT(platform::gdi::ShapedLineCount(), 600u);
  EXPECT_GT(platform::gdi::ShapedLineBytes(), platform::gdi::kShapedLineBytes / 2);
  GetTextExtentPoint32(hdc, first.c_str(), (int)first.size(), &after);
  EXPECT_EQ(after.cx, before.cx);
  SelectObject(hdc, old);
  DeleteObject(font);
}

TEST_F(TextTest, ChangingScreensKeepTheLinesOfUnchangedCells) {
  // A monitor of 1296 cells: 54 labels stay, the other cells show new values at every refresh, many more lines
  // over the refreshes than the cache holds. Only the new values are shaped again.
  platform::gdi::FontFace* face = platform::gdi::FaceOf(platform::gdi::LookupDC(hdc));
  char buf[32];
  SIZE s;
  for (int refresh = 0; refresh < 16; refresh++) {
    size_t before = face->shaped_count;
    for (int cell = 0; cell < 1296; cell++) {
      int n = cell < 54 ? snprintf(buf, sizeof buf, "Queue %d", cell + 1)
                        : snprintf(buf, sizeof buf, "%d:%d", refresh, cell);
      GetTextExtentPoint32(hdc, buf, n, &s);
      EXPECT_EQ(s.cx, 8 * n);
    }
    EXPECT_EQ(face->shaped_count - before, refresh == 0 ? 1296u : 1242u) << "refresh " << refresh;
  }
}

TEST_F(SurfaceTest, TextDrawsThePixelsOfAPangoLayout) {
  // Each line through TextOut, and the same line as a Pango layout of the same font on a second surface.
  platform::UseTestFont(false);
  Make(320, 215, nullptr);
  cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 215);
  cairo_t* cr = cairo_create(ref);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  SetBkMode(hdc, TRANSPARENT);
  struct Line {
    const char* family;
    int px;
    const char* text;
  };
  const Line lines[] = {{"DejaVu Sans", 13, "Queue 12  00:01:41"}, {"Liberation Sans", 15, "AVAWAY To, Ty. WAVE"},
                        {"Liberation Serif", 17, "Calls waiting: 7"},  {"Liberation Mono", 12, "fi ffl -> <= 1/2"},
                        {"DejaVu Sans", 11, "Agent \xC3\x89lise \xE2\x82\xAC 4"},
                        // Right-to-left and mixed directions, a combining mark, fallback fonts, a tab.
                        {"DejaVu Sans", 13, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12 calls"},
                        {"DejaVu Sans", 13, "Queue \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 7 (\xD7\x90)"},
                        {"Liberation Sans", 14, "Ce\xCC\x81line \xE5\xBE\x85\xE6\xA9\x9F 3"},
                        {"Liberation Serif", 13, "Wait\t00:12 \xE2\x86\x92 done"}};
  int y = 2;
  for (const Line& l : lines) {
    HFONT font = CreateFont(-l.px, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, l.family);
    HGDIOBJ old = SelectObject(hdc, font);
    TextOut(hdc, 3, y, l.text, int(strlen(l.text)));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(l.family);
    pango_font_description_set_absolute_size(desc, l.px * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, l.text, -1);
    cairo_move_to(cr, 3, y + tm.tmAscent - pango_layout_get_baseline(layout) / PANGO_SCALE);
    pango_cairo_show_layout(cr, layout);
    SIZE size;
    GetTextExtentPoint32(hdc, l.text, int(strlen(l.text)), &size);
    int w, h;
    pango_layout_get_pixel_size(layout, &w, &h);
    EXPECT_EQ(size.cx, w) << l.text;
    pango_font_description_free(desc);
    g_object_unref(layout);
    SelectObject(hdc, old);
    DeleteObject(font);
    y += 23;
  }
  cairo_destroy(cr);
  cairo_surface_flush(ref);
  int differ = 0;
  for (int py = 0; py < 215; py++)
    for (int px = 0; px < 320; px++) differ += At(px, py) != platform::SurfacePixel(ref, px, py);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(Count(kBlack), 100);
  cairo_surface_destroy(ref);
}

TEST_F(SurfaceTest, LineBreaksInTextStayOnOneLine) {
  platform::UseTestFont(false);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(hdc, font);
  SIZE plain, broken;
  GetTextExtentPoint32(hdc, "ab", 2, &plain);
  for (const char* sep : {"\n", "\r", "\r\n", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
    std::string text = std::string("a") + sep + "b";
    GetTextExtentPoint32(hdc, text.c_str(), int(text.size()), &broken);
    EXPECT_GT(broken.cx, plain.cx) << text.size();  // both letters on one line, the break shown between them
  }
  SelectObject(hdc, old);
  DeleteObject(font);
}

TEST_F(SurfaceTest, NonAntialiasedFontsDrawOnlyTheTextColour) {
  platform::UseTestFont(false);
  HFONT sharp = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Arial");
  HGDIOBJ old = SelectObject(hdc, sharp);
  SetBkMode(hdc, TRANSPARENT);
  TextOut(hdc, 2, 2, "Waiting", 7);
  EXPECT_GT(Count(kBlack), 20);
  EXPECT_EQ(Count(kBlack) + Count(kWhite), 64 * 64);
  SelectObject(hdc, old);
  DeleteObject(sharp);
}

// "Marlett" is not installed: its caption glyphs are drawn as shapes in a square cell of the font's height.
TEST(SymbolFaceTest, MarlettGlyphsAreDrawnAsShapes) {
  struct Case {
    const char* glyph;
    int left, right, top, bottom;  // which halves must hold more ink: -1 less, 1 more, 0 either
  };
  const Case cases[] = {
      {"3", -1, 1, 0, 0}, {"4", 1, -1, 0, 0}, {"5", 0, 0, -1, 1}, {"6", 0, 0, 1, -1}, {"r", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    HDC dc = platform::CreateSurfaceDC(s, POINT{0, 0}, nullptr, nullptr);
    HFONT f = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Marlett");
    HGDIOBJ old = SelectObject(dc, f);
    char face[LF_FACESIZE] = {};
    GetTextFace(dc, LF_FACESIZE, face);
    EXPECT_STREQ(face, "Marlett");
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 4, 4, c.glyph, 1);
    auto ink = [&](int x0, int y0, int x1, int y1) {
      int n = 0;
      for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) n += platform::SurfacePixel(s, x, y) != RGB(255, 255, 255);
      return n;
    };
    // The cell spans (4, 4) to (4 + height, 4 + height); its centre line splits it.
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight, 24) << "a square cell of the em, without leading";
    EXPECT_EQ(tm.tmInternalLeading, 0);
    const int m = 4 + tm.tmHeight / 2, e = 4 + tm.tmHeight;
    EXPECT_GT(ink(0, 0, 40, 40), 10) << c.glyph;
    EXPECT_EQ(ink(e + 1, 0, 40, 40) + ink(0, e + 1, 40, 40), 0) << c.glyph << ": nothing outside the cell";
    const int l = ink(0, 0, m, 40), r = ink(m, 0, 40, 40), t = ink(0, 0, 40, m), b = ink(0, m, 40, 40);
    if (c.left) { EXPECT_EQ(l > r, c.left > 0) << c.glyph; }
    if (c.top) { EXPECT_EQ(t > b, c.top > 0) << c.glyph; }
    if (*c.glyph == 'r') { EXPECT_NE(platform::SurfacePixel(s, m, m), RGB(255, 255, 255)); }
    SelectObject(dc, old);
    DeleteObject(f);
    platform::DestroySurfaceDC(dc);
    cairo_surface_destroy(s);
  }
}
