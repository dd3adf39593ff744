/*
 * Checks how packed colours, brushes and pens behave, above all when a colour names a system
 * colour rather than an RGB value. The fixture gives the window and window-text colours known
 * values and empties the shared cache before each test, so a code such as 0xF9000000 must read as
 * RGB(1, 2, 3). The table tests run each row through one call and compare the getters with the
 * expected columns. System colours outlive a test, so TearDown has to put them back.
 */
#include "grid/model/style/brush_pen.h"

#include <gtest/gtest.h>

#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/gdi/gdi_object.h"
#include "platform/base/color.h"
#include "platform/window/window.h"

namespace {

// Sets system colours for one test through the platform's own call, restores them after and starts with an empty
// cache.
class SysColors : public ::testing::Test {
protected:
  static void Set(int index, COLORREF color) { SetSysColors(1, &index, &color); }
  void SetUp() override {
    for (int i = 0; i < kSaved; i++)
      m_saved[i] = GetSysColor(i);
    Set(COLOR_WINDOW, RGB(1, 2, 3));
    Set(COLOR_WINDOWTEXT, RGB(8, 8, 8));
    *GXGetSysColorCache() = GX_SYSCOLOR_CACHE();
  }
  void TearDown() override {
    int indexes[kSaved];
    for (int i = 0; i < kSaved; i++)
      indexes[i] = i;
    SetSysColors(kSaved, indexes, m_saved);
    *GXGetSysColorCache() = GX_SYSCOLOR_CACHE();
  }
  static constexpr int kSaved = 31;
  COLORREF m_saved[kSaved];
};

// A high byte of 1 or 2 is kept as the kind, with the low 24 bits as the value. For a system
// colour the kind is 3 and the value is 254 minus the high byte: 0xF9 is 249, giving 5, and 0xF6
// is 246, giving 8. The low bits of such an input are ignored, and the code built from it carries
// the current RGB there instead.
TEST_F(SysColors, PackedColours) {
  struct Case {
    COLORREF in;
    unsigned kind;
    DWORD value;
    COLORREF read;
    COLORREF code;
  } cases[] = {
      {RGB(10, 20, 30), 0, RGB(10, 20, 30), RGB(10, 20, 30), RGB(10, 20, 30)},
      {0x01000010, 1, 0x10, 0x01000010, 0x01000010},
      {0x02123456, 2, 0x123456, 0x02123456, 0x02123456},
      {0x40123456, 0, 0x123456, 0x123456, 0x123456},  // 64 is below the system-colour marks
      {0xF9000000, 3, 5, RGB(1, 2, 3), 0xF9000000 | RGB(1, 2, 3)},
      {0xF6ABCDEF, 3, 8, RGB(8, 8, 8), 0xF6000000 | RGB(8, 8, 8)},
      {0x41000000, 3, 189, 0, 0x41000000},  // no such system colour
  };
  for (auto& c : cases) {
    unsigned kind;
    DWORD value;
    GxPackColor(c.in, kind, value);
    EXPECT_EQ(kind, c.kind) << std::hex << c.in;
    EXPECT_EQ(value, c.value) << std::hex << c.in;
    EXPECT_EQ(GxUnpackColor(kind, value), c.read) << std::hex << c.in;
    EXPECT_EQ(GxPackedColorCode(kind, value), c.code) << std::hex << c.in;
    // The code packs back to the same kind and value.
    unsigned k2;
    DWORD v2;
    GxPackColor(GxPackedColorCode(kind, value), k2, v2);
    EXPECT_EQ(k2, kind);
    EXPECT_EQ(v2, value);
  }
}

// Before Refresh the lookup reads the live colour; afterwards the window colour stays at the
// cached RGB(4, 5, 6). Colour 23 still gives its saved value because it was changed only after the
// refresh, whereas 24 is not cached and follows the change.
TEST_F(SysColors, LookupUsesTheCacheOnlyAfterARefresh) {
  EXPECT_EQ(LookupSysColor(COLOR_WINDOW), RGB(1, 2, 3));
  Set(COLOR_WINDOW, RGB(4, 5, 6));
  EXPECT_EQ(LookupSysColor(COLOR_WINDOW), RGB(4, 5, 6));
  GXGetSysColorCache()->Refresh();
  Set(COLOR_WINDOW, RGB(7, 8, 9));
  Set(23, RGB(23, 23, 23));
  Set(24, RGB(24, 24, 24));
  EXPECT_EQ(LookupSysColor(COLOR_WINDOW), RGB(4, 5, 6));
  EXPECT_EQ(LookupSysColor(23), m_saved[23]);
  EXPECT_EQ(LookupSysColor(24), RGB(24, 24, 24));
  EXPECT_EQ(GXGetSysColorCache()->m_clrWindow, RGB(4, 5, 6));
}

TEST_F(SysColors, BrushDefaultsSettersAndLogBrush) {
  CGXBrush b;
  EXPECT_EQ(b.GetStyle(), (UINT)BS_SOLID);
  EXPECT_EQ(b.GetColor(), RGB(0, 0, 0));
  EXPECT_EQ(b.GetBkColor(), RGB(255, 255, 255));
  EXPECT_EQ(b.GetHatch(), 0);
  EXPECT_EQ(b.GetPattern(), 63);

  b.SetPattern(7).SetBkColor(RGB(9, 9, 9));
  EXPECT_EQ(b.GetStyle(), (UINT)BS_PATTERN);
  EXPECT_EQ(b.GetPattern(), 7);
  // Set starts from the defaults again, so the background and pattern chosen above fall back to
  // white and 63.
  b.Set(BS_HATCHED, 0xF9000000, HS_CROSS);
  EXPECT_EQ(b.GetStyle(), (UINT)BS_HATCHED);
  EXPECT_EQ(b.GetHatch(), HS_CROSS);
  EXPECT_EQ(b.GetColor(), RGB(1, 2, 3));
  EXPECT_EQ(b.GetColorKind(), 3u);
  EXPECT_EQ(b.GetBkColor(), RGB(255, 255, 255));
  EXPECT_EQ(b.GetPattern(), 63);

  LOGBRUSH lb;
  b.GetLogBrush(lb);
  EXPECT_EQ(lb.lbStyle, (UINT)BS_HATCHED);
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  EXPECT_EQ(lb.lbHatch, (ULONG_PTR)HS_CROSS);
  // The pointer is read after the temporary brush is gone, so the LOGBRUSH must live outside the
  // brush.
  const LOGBRUSH* pattern = CGXBrush().SetPattern(40).GetLogBrushPointer();
  EXPECT_EQ(pattern->lbStyle, (UINT)BS_PATTERN);
  EXPECT_EQ(pattern->lbHatch, (ULONG_PTR)GxGetDrawingAndFormatting()->GetPatternBrush(40)->GetSafeHandle());
  EXPECT_NE(pattern->lbHatch, 0u);
  EXPECT_EQ(CGXBrush().SetPattern(41).GetLogBrushPointer()->lbStyle, (UINT)BS_NULL);
}

TEST_F(SysColors, BrushParseText) {
  // The numbers are style, hatch or pattern, three colour parts, three background parts and the
  // high byte of the colour. An incomplete group counts as absent: seven numbers leave the
  // background 0. In the palette-index case, 7 1 0 with a high byte of 1 gives 0x01000107.
  struct Case {
    const char* text;
    UINT style;
    int hatchOrPattern;
    COLORREF color;
    COLORREF bk;
  } cases[] = {
      {"", BS_SOLID, 0, 0, 0},
      {"2 3 1 2", BS_SOLID, 0, 0, 0},  // fewer than five numbers: only the colours, both 0
      {"  2 4 10 20 30", BS_HATCHED, 4, RGB(10, 20, 30), 0},
      {"0 0 10 20 30 40 50", BS_SOLID, 0, RGB(10, 20, 30), 0},
      {"0 0 10 20 30 40 50 60", BS_SOLID, 0, RGB(10, 20, 30), RGB(40, 50, 60)},
      {"3 12 1 2 3 4 5 6 0", BS_PATTERN, 12, RGB(1, 2, 3), RGB(4, 5, 6)},
      {"0 0 1 2 3 4 5 6 249", BS_SOLID, 0, RGB(1, 2, 3), RGB(4, 5, 6)},   // system colour 5
      {"0 0 7 1 0 4 5 6 1", BS_SOLID, 0, 0x01000107, RGB(4, 5, 6)},       // palette index
      {"0 0 7 8 9 4 5 6 2", BS_SOLID, 0, 0x02090807, RGB(4, 5, 6)},       // palette colour
  };
  for (auto& c : cases) {
    CGXBrush b;
    b.ParseText(c.text);
    EXPECT_EQ(b.GetStyle(), c.style) << c.text;
    EXPECT_EQ(c.style == BS_PATTERN ? b.GetPattern() : b.GetHatch(), c.hatchOrPattern) << c.text;
    EXPECT_EQ(b.GetColor(), c.color) << c.text;
    EXPECT_EQ(b.GetBkColor(), c.bk) << c.text;
  }
  // The 249 case has the same digits as the window colour, so its RGB alone cannot show that a
  // system colour was stored; the kind can.
  CGXBrush sys;
  sys.ParseText("0 0 1 2 3 4 5 6 249");
  EXPECT_EQ(sys.GetColorKind(), 3u);
}

TEST_F(SysColors, PenDefaultsIncludeAndLogPen) {
  CGXPen p;
  EXPECT_EQ(p.GetStyle(), 7u);
  EXPECT_FALSE(p.GetInclude());
  EXPECT_EQ(p.GetWidth(), 1);
  EXPECT_EQ(p.GetColor(), RGB(0, 0, 0));
  // Style 7 marks a pen that is not included. Including it chooses a solid line, but a style
  // already set is kept.
  p.SetInclude(TRUE);
  EXPECT_EQ(p.GetStyle(), (UINT)PS_SOLID);
  p.SetStyle(PS_DOT).SetInclude(TRUE);
  EXPECT_EQ(p.GetStyle(), (UINT)PS_DOT);
  p.SetInclude(FALSE);
  EXPECT_FALSE(p.GetInclude());

  CGXPen q(PS_DASH, 40000, 0xF9000000);
  LOGPEN lp;
  q.GetLogPen(lp);
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASH);
  EXPECT_EQ(lp.lopnWidth.x, 40000);
  EXPECT_EQ(lp.lopnWidth.y, 0);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
}

TEST_F(SysColors, PenLineBrush) {
  CGXBrush solid(BS_SOLID, RGB(100, 0, 0), 0);
  CGXBrush hatched(BS_HATCHED, RGB(0, 100, 0), HS_CROSS);
  hatched.SetBkColor(RGB(0, 0, 100));
  // With alt the pattern is 32 plus the pen style, otherwise 36 plus it: PS_DASH is 1, giving 33,
  // and PS_DOT is 2, giving 38. The background is the interior's colour, or the background colour
  // of a hatched interior; mono forces black on white.
  struct Case {
    UINT style;
    BOOL alt, mono;
    const CGXBrush* interior;
    BOOL result;
    int pattern;
    COLORREF color, bk;
  } cases[] = {
      {PS_DASH, TRUE, FALSE, &solid, TRUE, 33, RGB(9, 9, 9), RGB(100, 0, 0)},
      {PS_DASHDOTDOT, TRUE, FALSE, &hatched, TRUE, 36, RGB(9, 9, 9), RGB(0, 0, 100)},
      {PS_DOT, FALSE, FALSE, &solid, TRUE, 38, RGB(9, 9, 9), RGB(100, 0, 0)},
      {PS_DASHDOT, FALSE, TRUE, &solid, TRUE, 39, RGB(0, 0, 0), RGB(255, 255, 255)},
      {PS_SOLID, FALSE, FALSE, &solid, FALSE, 0, 0, 0},
      {PS_INSIDEFRAME, FALSE, FALSE, &solid, FALSE, 0, 0, 0},
      {7, FALSE, FALSE, &solid, FALSE, 0, 0, 0},
  };
  for (auto& c : cases) {
    CGXPen pen(c.style, 1, RGB(9, 9, 9));
    CGXBrush out(BS_HATCHED, RGB(1, 1, 1), 5);
    CGXBrush before = out;
    EXPECT_EQ(pen.GetLineBrush(out, *c.interior, c.alt, c.mono), c.result) << c.style;
    if (!c.result) {
      EXPECT_EQ(out, before);
      continue;
    }
    EXPECT_EQ(out.GetStyle(), (UINT)BS_PATTERN);
    EXPECT_EQ(out.GetPattern(), c.pattern) << c.style;
    EXPECT_EQ(out.GetColor(), c.color) << c.style;
    EXPECT_EQ(out.GetBkColor(), c.bk) << c.style;
  }
  CGXBrush out;
  // A null pen draws nothing, so the line brush is the interior itself.
  EXPECT_TRUE(CGXPen(PS_NULL, 1, 0).GetLineBrush(out, hatched, FALSE, FALSE));
  EXPECT_EQ(out, hatched);
}

}  // namespace
