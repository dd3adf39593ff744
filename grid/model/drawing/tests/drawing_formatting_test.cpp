#include "grid/model/drawing/drawing_formatting.h"

#include <cstring>
#include <string>
#include <vector>

#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/state/library_state.h"
#include "grid/model/format/number_formatting.h"
#include "grid/model/style/style.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/tests/memory_dc_fixture.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

using Lines = std::vector<std::pair<int, int>>;  // start, length

class DrawingTest : public MemoryDCTest {
protected:
  CGXDrawingAndFormatting* df = GxGetDrawingAndFormatting();

  Lines Break(const char* text, CRect rc, UINT format, int max = 32, CRect* out = nullptr) {
    int starts[64], lens[64];
    int n = df->BreakTextIntoLines(&dc, text, -1, rc, format, starts, lens, max);
    if (out) *out = rc;
    Lines l;
    for (int i = 0; i < n; i++) l.emplace_back(starts[i], lens[i]);
    return l;
  }
  // What plain DrawText of the text at rc's top-left draws.
  std::vector<COLORREF> Reference(const char* text, CRect rc) {
    Clear();
    dc.DrawText(text, -1, &rc, DT_SINGLELINE | DT_NOPREFIX);
    std::vector<COLORREF> v = Pixels();
    Clear();
    return v;
  }
};

TEST_F(DrawingTest, TheObjectIsOneForTheProcess) {
  EXPECT_EQ(df, GxGetDrawingAndFormatting());
  EXPECT_EQ(GXGetLibraryState()->m_pDrawingAndFormatting, df);
}

TEST_F(DrawingTest, LineBreaking) {
  const CRect tall(0, 0, 63, 200);  // 64 pixels available: eight cells
  const UINT wb = DT_WORDBREAK;
  struct {
    const char* text;
    CRect rc;
    UINT format;
    Lines expected;
  } cases[] = {
      {"A\r\nB", tall, wb, {{0, 1}, {3, 1}}},
      {"A\r\n", tall, wb, {{0, 1}, {3, 0}}},  // a break at the end leaves an empty line
      {"A\nB\rC", tall, wb, {{0, 1}, {2, 1}, {4, 1}}},
      {"aaa bbb ccc", tall, wb, {{0, 8}, {8, 3}}},             // spaces stay with the line before
      {"abcdefghijk", tall, wb, {{0, 8}, {8, 3}}},             // a word wider than the cell is cut
      {"x abcdefghijk", tall, wb, {{0, 2}, {2, 8}, {10, 3}}},  // and moves to a line of its own first
      {"  ab", tall, wb, {{0, 4}}},                            // leading spaces count
      {"ab  ", tall, wb, {{0, 4}}},                            // and trailing ones stay with the line
      {"ab \r\ncd", tall, wb, {{0, 3}, {5, 2}}},
      {"ab cd ef", tall, 0, {{0, 8}}},                         // a line that fits whole
      {"ab cd efgh", tall, 0, {{0, 8}}},                       // one character too many: cut
      {"\xc3\xa9\xc3\xa9 ab", tall, wb, {{0, 7}}},             // multibyte characters are measured
      {"ab\ncd", tall, 0, {{0, 2}}},                           // without word breaks only the first line
      {"abcdefghijk", tall, 0, {{0, 8}}},
      {"aa bb cc dd ee", CRect(0, 0, 39, 23), wb, {{0, 5}}},  // below 4/3 lines: one line, cut like a word
      {"aa bb cc dd ee", CRect(0, 0, 39, 25), wb, {{0, 6}, {6, 5}}},  // budget 1: one word break, then cut
      {"", tall, wb, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Break(c.text, c.rc, c.format), c.expected) << c.text;

  std::string many;
  for (int i = 0; i < 40; i++) many += "a\n";
  EXPECT_EQ(Break(many.c_str(), CRect(0, 0, 63, 2000), wb).size(), 32u);
  EXPECT_EQ(Break(many.c_str(), CRect(0, 0, 63, 2000), wb, 5).size(), 5u);
  // A rectangle of 2 line heights and more has that many lines and one more.
  EXPECT_EQ(Break(many.c_str(), CRect(0, 0, 63, 36), wb).size(), 3u);
  EXPECT_EQ(df->CountTextLines(&dc, many.c_str(), -1, CRect(0, 0, 63, 2000), wb), 32);
  EXPECT_EQ(df->CountTextLines(&dc, "abc", 0, CRect(0, 0, 63, 200), wb), 0);
}

// With a proportional font a line is taken whole exactly when its measured extent fits the width, whatever its
// widest characters, in whichever font the DC has at the time (fonts taking turns on one DC).
TEST_F(DrawingTest, ALineIsWholeExactlyWhenItsExtentFits) {
  platform::UseTestFont(false);
  Make(200, 40);
  CFont bold, small;
  bold.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  small.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
  for (int round = 0; round < 2; round++)
    for (CFont* f : {&font, &bold, &small}) {
      dc.SelectObject(f);
      for (const char* text : {"WWWWWWWW", "M@M@%%&&", "Queue 65", "12:34:56", "iiii llll", "mmm www"}) {
        const int cx = dc.GetTextExtent(text, int(strlen(text))).cx;
        for (int width = cx - 12; width <= cx + 12; width++) {
          const Lines lines = Break(text, CRect(0, 0, width - 1, 20), DT_SINGLELINE);
          ASSERT_EQ(lines.size(), 1u) << text;
          EXPECT_EQ(lines[0].second == int(strlen(text)), cx <= width) << text << " in " << width;
        }
      }
    }
  dc.SelectObject(&font);
}

// Every text drawing takes the metrics of the font the DC has at that time, also when a derived helper changes
// the font while the text is broken.
TEST_F(DrawingTest, TextDrawingFollowsTheSelectedFont) {
  CFont big;
  big.CreateFont(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  auto step = [&] {  // the drawing line height of the DC's font
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int dy = tm.tmHeight + tm.tmExternalLeading;
    return dy >= 20 ? dy - 1 : dy;
  };
  // How far the second of two lines is drawn below the first, from their ink.
  auto lineDistance = [&](CGXDrawingAndFormatting& helper) {
    Clear();
    helper.DrawTextInRect(&dc, "a\nb", -1, CRect(0, 0, 100, 110), DT_WORDBREAK);
    auto inked = [&](int y) {
      for (int x = 0; x < width; x++)
        if (At(x, y) != kWhite) return true;
      return false;
    };
    int y = 0;
    while (y < height && !inked(y)) y++;
    const int first = y;
    while (y < height && inked(y)) y++;
    while (y < height && !inked(y)) y++;
    return y - first;
  };
  const int smallStep = step();
  EXPECT_EQ(lineDistance(*df), smallStep);
  CFont* old = dc.SelectObject(&big);
  const int largeStep = step();
  ASSERT_NE(smallStep, largeStep);
  EXPECT_EQ(lineDistance(*df), largeStep);
  dc.SelectObject(old);
  EXPECT_EQ(lineDistance(*df), smallStep);

  struct SwitchingHelper : CGXDrawingAndFormatting {
    CFont* font = nullptr;
    int BreakTextIntoLines(CDC* pDC, LPCTSTR s, int n, CRect& rc, UINT f, int* st, int* len, int max) override {
      const int lines = CGXDrawingAndFormatting::BreakTextIntoLines(pDC, s, n, rc, f, st, len, max);
      pDC->SelectObject(font);
      return lines;
    }
  } switching;
  switching.font = &big;
  EXPECT_EQ(lineDistance(switching), largeStep);
  dc.SelectObject(old);
  big.DeleteObject();
}

// The helper knows whether it is exactly the library's own: a derived one is not, a copy of a derived one's base
// part is (the kept answer is not copied).
TEST(DrawingHelper, KnowsWhetherItIsTheLibrarysOwn) {
  struct Own : CGXDrawingAndFormatting {
  } own;
  CGXDrawingAndFormatting plain;
  for (int ask = 0; ask < 2; ask++) {
    EXPECT_TRUE(plain.IsLibraryHelper());
    EXPECT_FALSE(own.IsLibraryHelper());
  }
  const CGXDrawingAndFormatting base(own);
  EXPECT_TRUE(base.IsLibraryHelper());
}

TEST_F(DrawingTest, LineBreakingPlacesTheBlockVertically) {
  CRect out;
  Break("ab", CRect(0, 10, 100, 110), DT_VCENTER, 32, &out);
  EXPECT_EQ(out.top, 10 + (110 - (10 + 17) + 2) / 2);  // one line uses its height + 1
  Break("ab", CRect(0, 10, 100, 110), DT_BOTTOM, 32, &out);
  EXPECT_EQ(out.top, 10 + 110 - 27);
  Break("ab", CRect(0, 10, 100, 20), DT_BOTTOM, 32, &out);
  EXPECT_EQ(out.top, 10);  // no room left: stays
}

TEST_F(DrawingTest, TextInRectDrawsTheBrokenLinesStepByStep) {
  EXPECT_EQ(df->DrawTextInRect(&dc, "aaa bbb ccc", -1, CRect(0, 0, 63, 100), DT_WORDBREAK), 0);
  EXPECT_EQ(GlyphsOnLine(0), 6);
  EXPECT_EQ(GlyphsOnLine(18), 3);
  EXPECT_EQ(GlyphsOnLine(36), 0);
  EXPECT_EQ(Ink(), CRect(1, 3, 55, 18 + 12));

  // Centred vertically and horizontally, one line.
  Clear();
  df->DrawTextInRect(&dc, "ab", -1, CRect(0, 0, 100, 100), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(Ink(), CRect(42 + 1, 42 + 3, 58 - 1, 42 + 12));

  Clear();
  EXPECT_EQ(df->DrawTextInRect(&dc, "", -1, CRect(0, 0, 100, 100), DT_WORDBREAK), 0);
  EXPECT_EQ(df->DrawTextInRect(&dc, "abc", 0, CRect(0, 0, 100, 100), DT_WORDBREAK), 0);
  EXPECT_EQ(Ink(), CRect(0, 0, 0, 0));
}

TEST_F(DrawingTest, TextInRectStopsAt32Lines) {
  Make(24, 700);
  std::string many;
  for (int i = 0; i < 40; i++) many += "a\r\n";
  df->DrawTextInRect(&dc, many.c_str(), -1, CRect(0, 0, 23, 700), DT_WORDBREAK);
  EXPECT_EQ(GlyphsOnLine(31 * 18), 1);
  EXPECT_EQ(GlyphsOnLine(32 * 18), 0);
  EXPECT_EQ(Ink().bottom, 31 * 18 + 12);
}

TEST_F(DrawingTest, ACharacterWiderThanTheClipIsCutToIt) {
  df->DrawTextInRect(&dc, "a", -1, CRect(10, 0, 100, 20), 0, CRect(10, 0, 15, 20));
  EXPECT_EQ(Ink(), CRect(11, 3, 15, 12));
  Clear();
  df->DrawTextInRect(&dc, "a", -1, CRect(10, 0, 100, 20), 0, CRect(10, 0, 30, 20));
  EXPECT_EQ(Ink(), CRect(11, 3, 17, 12));
  // While printing with the library's no-clipping switch the character is drawn whole.
  Clear();
  dc.m_bPrinting = TRUE;
  GXGetLibraryState()->m_bNoClippingWhilePrinting = TRUE;
  df->DrawTextInRect(&dc, "a", -1, CRect(10, 0, 100, 20), 0, CRect(10, 0, 15, 20));
  EXPECT_EQ(Ink(), CRect(11, 3, 17, 12));
  GXGetLibraryState()->m_bNoClippingWhilePrinting = FALSE;
  Clear();
  df->DrawTextInRect(&dc, "a", -1, CRect(10, 0, 100, 20), 0, CRect(10, 0, 15, 20));
  EXPECT_EQ(Ink(), CRect(11, 3, 15, 12));
  dc.m_bPrinting = FALSE;
}

TEST_F(DrawingTest, EllipsisShortensTheLastVisibleLine) {
  const UINT sl = DT_SINGLELINE | DT_NOPREFIX;
  auto expected = Reference("ab...", CRect(0, 0, 100, 20));
  df->DrawTextEllipsis(&dc, "abcdef", -1, CRect(0, 0, 40, 20), sl, nullptr, 1);
  EXPECT_EQ(Pixels(), expected);

  // In a cell one character wide only that character is left.
  expected = Reference("a", CRect(0, 0, 100, 20));
  df->DrawTextEllipsis(&dc, "abcdef", -1, CRect(0, 0, 8, 20), sl, nullptr, 1);
  EXPECT_EQ(Pixels(), expected);

  // Characters of several bytes are dropped whole.
  expected = Reference("\xC3\xA4\xC3\xA4...", CRect(0, 0, 100, 20));
  df->DrawTextEllipsis(&dc, "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", -1, CRect(0, 0, 40, 20), sl, nullptr, 1);
  EXPECT_EQ(Pixels(), expected);

  // Text that fits is drawn as it is.
  expected = Reference("abc", CRect(0, 0, 100, 20));
  df->DrawTextEllipsis(&dc, "abc", -1, CRect(0, 0, 40, 20), sl, nullptr, 1);
  EXPECT_EQ(Pixels(), expected);

  // Mode 0 draws the characters that fit.
  expected = Reference("abcde", CRect(0, 0, 40, 20));
  df->DrawTextEllipsis(&dc, "abcdef", -1, CRect(0, 0, 40, 20), sl, nullptr, 0);
  EXPECT_EQ(Pixels(), expected);

  // Several lines: the one with too little room below it ends in dots, the lines above stay whole.
  Clear();
  df->DrawTextEllipsis(&dc, "aaa bbb ccc ddd eee fff", -1, CRect(0, 0, 64, 40), DT_WORDBREAK, nullptr, 1);
  EXPECT_EQ(GlyphsOnLine(0), 6);
  EXPECT_EQ(GlyphsOnLine(18), 7);  // "ccc d..."
  EXPECT_EQ(At(3 * 8 + 4, 18 + 6), kWhite);
  EXPECT_NE(At(7 * 8 + 4, 18 + 6), kWhite);
}

TEST_F(DrawingTest, NumberOverflowShowsHashes) {
  const UINT sl = DT_SINGLELINE | DT_NOPREFIX;
  // 39 pixels: the breaking keeps five digits, but only four "#" fit.
  auto expected = Reference("####", CRect(0, 0, 100, 20));
  df->DrawTextEllipsis(&dc, "12345678", -1, CRect(0, 0, 39, 20), sl, nullptr, 2);
  EXPECT_EQ(Pixels(), expected);
  // A number that fits is shown.
  expected = Reference("123", CRect(0, 0, 100, 20));
  df->DrawTextEllipsis(&dc, "123", -1, CRect(0, 0, 39, 20), sl, nullptr, 2);
  EXPECT_EQ(Pixels(), expected);
  // Without DT_SINGLELINE the digits wrap instead.
  df->DrawTextEllipsis(&dc, "12345678", -1, CRect(0, 0, 39, 60), DT_WORDBREAK, nullptr, 2);
  EXPECT_EQ(GlyphsOnLine(0), 5);
  EXPECT_EQ(GlyphsOnLine(18), 3);
}

TEST_F(DrawingTest, HitTesting) {
  const CRect rc(10, 0, 200, 60);
  struct {
    UINT format;
    int x, y, expected;
  } cases[] = {
      {0, 10 + 8 + 3, 5, 1},       // on the second character
      {0, 10, 5, 0},               // at the start
      {0, 8, 5, 0},                // a little before the start
      {0, 10 + 56 + 1, 5, 7},      // just after the last character: the length
      {0, 10 + 56 + 5, 5, -1},     // farther than a third of the widest character
      {0, 5, 5, -1},
      {0, 20, 30, -1},             // below the only line
      {DT_RIGHT, 200 - 56 + 1, 5, 0},
      {DT_CENTER, 10 + (190 - 56) / 2 + 17, 5, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(df->HitTestText(&dc, "abc def", -1, rc, c.format, c.x, c.y), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(df->HitTestText(&dc, "aaa bbb ccc", -1, CRect(0, 0, 63, 60), DT_WORDBREAK, 9, 20), 9);
  EXPECT_EQ(df->HitTestText(&dc, "a\r\n\r\nb", -1, CRect(0, 0, 63, 60), DT_WORDBREAK, 1, 20), -1);  // empty line
  // Right-to-left reading measures from the line's right end.
  dc.SetTextAlign(TA_RTLREADING);
  EXPECT_EQ(df->HitTestText(&dc, "abc", -1, CRect(0, 0, 100, 20), 0, 22, 5), 0);
  EXPECT_EQ(df->HitTestText(&dc, "abc", -1, CRect(0, 0, 100, 20), 0, 2, 5), 2);
  dc.SetTextAlign(TA_LEFT);
}

TEST_F(DrawingTest, ThreeDFrameRings) {
  dc.SetBkColor(RGB(1, 2, 3));
  df->Draw3dFrame(&dc, 2, 2, 12, 12, 2, RGB(255, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  EXPECT_EQ(At(2, 2), red);
  EXPECT_EQ(At(11, 2), red);
  EXPECT_EQ(At(2, 11), red);
  EXPECT_EQ(At(12, 2), blue);
  EXPECT_EQ(At(12, 12), blue);
  EXPECT_EQ(At(2, 12), blue);
  EXPECT_EQ(At(3, 3), red);   // second ring
  EXPECT_EQ(At(11, 4), blue);
  EXPECT_EQ(At(4, 11), blue);
  EXPECT_EQ(At(4, 4), kWhite);
  EXPECT_EQ(At(13, 13), kWhite);
}

TEST_F(DrawingTest, ButtonBorderShrinksTheRectangleByTheEdgesDrawn) {
  struct {
    BOOL border, pressed;
    CRect expected;
  } cases[] = {
      {FALSE, FALSE, CRect(0, 0, 20, 20)},
      {TRUE, FALSE, CRect(1, 1, 19, 19)},
      {FALSE, TRUE, CRect(2, 2, 18, 18)},
      {TRUE, TRUE, CRect(3, 3, 17, 17)},
  };
  for (const auto& c : cases) {
    Clear();
    CRect r(0, 0, 20, 20);
    df->DrawButtonBorder(&dc, r, c.border, c.pressed);
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(At(0, 0) != kWhite, c.border || c.pressed);
    EXPECT_EQ(At(10, 10), kWhite);
  }
}

TEST_F(DrawingTest, CaptionCentredWithAnOpenCorneredFrame) {
  const COLORREF shadow = LookupSysColor(COLOR_BTNSHADOW);
  // An empty text: the box of "--" (16 x 16, widened by 3 on each side) is framed, nothing is written.
  df->DrawCaptionCentered(&dc, CRect(0, 0, 100, 40), TRUE, "", DT_SINGLELINE);
  const CRect box(39, 12, 61, 28);
  EXPECT_EQ(Ink(), CRect(box.left, box.top, box.right + 1, box.bottom + 1));
  EXPECT_EQ(At(box.left + 2, box.top), shadow);
  EXPECT_EQ(At(box.right - 2, box.top), shadow);
  EXPECT_EQ(At(box.left + 2, box.bottom), shadow);
  EXPECT_EQ(At(box.left, box.top + 2), shadow);
  EXPECT_EQ(At(box.right, box.bottom - 2), shadow);
  EXPECT_EQ(At(box.left, box.top), kWhite);  // corners stay open
  EXPECT_EQ(At(box.right, box.bottom), kWhite);
  EXPECT_EQ(At(50, 20), kWhite);
  // A text is centred in the same box.
  Clear();
  df->DrawCaptionCentered(&dc, CRect(0, 0, 100, 40), FALSE, "ab", DT_SINGLELINE);
  EXPECT_EQ(Ink(), CRect(43, 15, 57, 24));
  EXPECT_EQ(GxDrawCaptionCentered(&dc, CRect(0, 0, 100, 40), FALSE, nullptr, DT_SINGLELINE), 0);
}

TEST_F(DrawingTest, PatternBrushesForDashedAndDottedLines) {
  EXPECT_EQ(df->GetPatternBrush(41), nullptr);
  EXPECT_EQ(df->GetPatternBrush(-1), nullptr);
  CBrush* pBrush = df->GetPatternBrush(38);
  ASSERT_NE(pBrush, nullptr);
  ASSERT_NE(pBrush->GetSafeHandle(), nullptr);
  EXPECT_EQ(df->GetPatternBrush(38), pBrush);  // cached
  const COLORREF red = RGB(255, 0, 0);
  dc.SetTextColor(red);
  dc.SetBkColor(kWhite);
  CRect r(0, 0, 16, 16);
  // 38: rows 00 FF alternate: clear bits take the text colour, set bits the background.
  dc.FillRect(&r, pBrush);
  for (int x = 0; x < 16; x++) {
    EXPECT_EQ(At(x, 0), red);
    EXPECT_EQ(At(x, 1), kWhite);
    EXPECT_EQ(At(x, 8), red);
  }
  // 34: every row 0x55, a dotted vertical line pattern.
  dc.FillRect(&r, df->GetPatternBrush(34));
  for (int x = 0; x < 8; x++) EXPECT_EQ(At(x, 3), x % 2 ? kWhite : red) << x;
  // 37: one row in four is clear... of the background, a dashed horizontal rhythm.
  dc.FillRect(&r, df->GetPatternBrush(37));
  EXPECT_EQ(At(5, 0), red);
  EXPECT_EQ(At(5, 3), kWhite);
  EXPECT_EQ(At(5, 7), kWhite);
  // 33: 0x11 leaves columns 3 and 7 in the background.
  dc.FillRect(&r, df->GetPatternBrush(33));
  for (int x = 0; x < 8; x++) EXPECT_EQ(At(x, 5), (x == 3 || x == 7) ? kWhite : red) << x;
}

TEST_F(DrawingTest, FillsFollowTheSystemColourConvention) {
  struct {
    COLORREF in, out;
  } cases[] = {
      {0xFE000000, LookupSysColor(0)},
      {0xFE000000 - 0x01000000 * 5, LookupSysColor(5)},
      {0x41000000, LookupSysColor(254 - 0x41)},
      {0xFF0000FF, 0xFF0000FF},
      {0x400000FF, 0x400000FF},
      {0x000000FF, 0x000000FF},
  };
  for (const auto& c : cases) EXPECT_EQ(GxResolveFillColor(c.in), c.out) << std::hex << c.in;

  dc.SetBkColor(RGB(9, 9, 9));
  GxFillSolidRectXY(&dc, 5, 5, 10, 4, 0xFE000000 | COLOR_WINDOWTEXT);  // low bytes do not matter
  EXPECT_EQ(At(5, 5), LookupSysColor(0));
  EXPECT_EQ(At(14, 8), LookupSysColor(0));
  EXPECT_EQ(At(15, 8), kWhite);
  EXPECT_EQ(At(14, 9), kWhite);
  EXPECT_EQ(dc.GetBkColor(), RGB(9, 9, 9));
  CRect r(20, 20, 30, 30);
  GxFillSolidRect(&dc, r, RGB(0, 128, 0));
  EXPECT_EQ(At(29, 29), RGB(0, 128, 0));
}

TEST_F(DrawingTest, InvertClippedAndEdges) {
  GxInvertRectClipped(&dc, CRect(0, 0, 10, 10), CRect(0, 0, 0, 0));
  EXPECT_EQ(Ink(), CRect(0, 0, 10, 10));
  Clear();
  GxInvertRectClipped(&dc, CRect(0, 0, 10, 10), CRect(5, 5, 20, 20));
  EXPECT_EQ(Ink(), CRect(5, 5, 10, 10));
  Clear();
  GxInvertRectClipped(&dc, CRect(0, 0, 10, 10), CRect(50, 50, 60, 60));
  EXPECT_EQ(Ink(), CRect(0, 0, 0, 0));

  GxDrawEdge(&dc, 0, 0, 20, 20, EDGE_RAISED, 0);
  EXPECT_EQ(Ink(), CRect(0, 0, 20, 20));
  Clear();
  GxDrawEdge(&dc, 0, 0, 20, 20, EDGE_RAISED, 1);  // BF_ADJUST alone: no side is drawn
  EXPECT_EQ(Ink(), CRect(0, 0, 0, 0));
}

TEST_F(DrawingTest, NumbersAreFormattedAndParsedByTheirFeatureObject) {
  CGXStyle style;
  style.SetValue("1234.5").SetFormat(2).SetPlaces(2);  // fixed, two places
  CString s = "stale";
  EXPECT_EQ(df->FormatNumber(s, &style, "7.25", 1), "7.25");  // without the object: the text as it stands
  EXPECT_EQ(df->FormatNumber(s, &style), "1234.5");
  CGXStyle empty;
  EXPECT_EQ(df->FormatNumber(s, &empty), "");
  EXPECT_EQ(df->FormatNumber(s, nullptr), "");
  double d = 5;
  EXPECT_FALSE(df->ParseNumber("12", d));

  CGXNumberFormattingImp imp;
  GXGetLibraryState()->m_pNumberFormattingImp = &imp;
  CString expected;
  imp.FormatNumber(expected, &style, "1234.5", 1);
  EXPECT_EQ(df->FormatNumber(s, &style, "1234.5", 1), expected);
  EXPECT_EQ(expected, "1234.50");  // the style's format applies
  EXPECT_TRUE(df->ParseNumber("12.5", d));
  EXPECT_DOUBLE_EQ(d, 12.5);
  GXGetLibraryState()->m_pNumberFormattingImp = nullptr;
}

TEST_F(DrawingTest, RotatingWithoutItsFeatureObjectDrawsNothing) {
  EXPECT_EQ(df->DrawRotatedText(&dc, "ab", -1, CRect(0, 0, 100, 100), 0, 900, nullptr), 0);
  EXPECT_EQ(Ink(), CRect(0, 0, 0, 0));
}

}  // namespace
