/*
 * Checks the colour arithmetic against values worked out by hand and against round trips between
 * RGB and two hue, lightness and saturation scales. Expected distances build on the weighted
 * metric of GxColorDistance, which the helper Gray also uses to measure how far a colour lies from
 * black. Results that pass through rounding or truncation are compared with a tolerance. The tests
 * share no state and need no DC.
 */
#include "platform/gdi/colors/color_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// The weight w belongs to a, and b gets the rest. Channels round to the nearest value with halves
// going up: at 165 per mille, 100 gives 16.5 and so 17, and at 100 per mille, 255 gives 25.5 and
// so 26.
struct MixCase {
  COLORREF a, b;
  int w;
  COLORREF expected;
};

TEST(ColorMath, MixWeighsPercentBelowOneHundredAndPerMilleFromThere) {
  const MixCase cases[] = {
      {RGB(0, 0, 0), RGB(255, 255, 255), 50, RGB(128, 128, 128)},   // rounded average
      {RGB(200, 100, 0), RGB(0, 0, 0), 165, RGB(33, 17, 0)},        // 16.5 % of a
      {RGB(10, 20, 30), RGB(40, 50, 60), 0, RGB(40, 50, 60)},       // weight 0: b
      {RGB(255, 255, 255), RGB(0, 0, 0), 99, RGB(252, 252, 252)},   // 99 %
      {RGB(255, 255, 255), RGB(0, 0, 0), 100, RGB(26, 26, 26)},     // 100 is per mille: 10 %
      {RGB(255, 0, 255), RGB(0, 255, 0), 255, RGB(65, 190, 65)},    // 25.5 %
  };
  for (const auto& c : cases)
    EXPECT_EQ(GxMixColors(c.a, c.b, c.w), c.expected) << "weight " << c.w;
}

TEST(ColorMath, LightenSaturatesEachChannel) {
  EXPECT_EQ(GxLightenColor(RGB(240, 240, 240), 32), RGB(255, 255, 255));
  // Only green overflows: 230 + 32 = 262 is cut to 255, while red and blue still get the full 32.
  EXPECT_EQ(GxLightenColor(RGB(10, 230, 30), 32), RGB(42, 255, 62));
  EXPECT_EQ(GxLightenColor(RGB(1, 2, 3), 0), RGB(1, 2, 3));
}

TEST(ColorMath, DistanceWeighsGreenMostAndBlueLeast) {
  // The terms are the weighted differences of a full channel: 195 for red, 390 for green and 65
  // for blue, a ratio of 3 to 6 to 1.
  EXPECT_NEAR(GxColorDistance(RGB(0, 0, 0), RGB(255, 255, 255)), std::sqrt(195.0 * 195 + 390.0 * 390 + 65.0 * 65),
              1e-9);
  EXPECT_NEAR(GxColorDistance(RGB(0, 0, 0), RGB(255, 255, 255)), 440.85, 0.01);
  EXPECT_NEAR(GxColorDistance(RGB(0, 0, 0), RGB(0, 255, 0)), 390.0, 1e-9);
  EXPECT_NEAR(GxColorDistance(RGB(0, 0, 0), RGB(0, 0, 255)), 65.0, 1e-9);
  EXPECT_DOUBLE_EQ(GxColorDistance(RGB(7, 8, 9), RGB(7, 8, 9)), 0.0);
}

// Each channel of a within tol of b.
void ExpectChannelsNear(COLORREF a, COLORREF b, int tol) {
  EXPECT_LE(std::abs(GetRValue(a) - GetRValue(b)), tol) << std::hex << b;
  EXPECT_LE(std::abs(GetGValue(a) - GetGValue(b)), tol) << std::hex << b;
  EXPECT_LE(std::abs(GetBValue(a) - GetBValue(b)), tol) << std::hex << b;
}

double Gray(COLORREF c) { return GxColorDistance(c, RGB(0, 0, 0)); }

TEST(ColorMath, AdjustDistanceMovesAlongTheRayToTheWantedDistance) {
  // A grey near a lighter grey: moved darker (from black) until it lies the scaled distance away.
  COLORREF ref = RGB(120, 120, 120);
  // Grey 120 lies about 207.5 from black, so the factor is 2 - 0.943 = 1.057 and the wanted
  // distance about 52.9.
  double wanted = (2.0 - Gray(ref) / 220.0) * 50.0;  // a reference darker than 220 widens the distance
  COLORREF out = GxAdjustColorDistance(RGB(100, 100, 100), ref, 50.0);
  EXPECT_EQ(GetRValue(out), GetGValue(out));
  EXPECT_EQ(GetGValue(out), GetBValue(out));
  EXPECT_LT(GetRValue(out), 100);
  EXPECT_NEAR(GxColorDistance(out, ref), wanted, 2.0);

  // Against a very dark reference no darker colour is far enough: the computation runs from white instead.
  ref = RGB(20, 20, 20);
  // Here the wanted distance is about 92.1, but black itself is only 34.6 away from this
  // reference.
  wanted = (2.0 - Gray(ref) / 220.0) * 50.0;
  out = GxAdjustColorDistance(RGB(10, 10, 10), ref, 50.0);
  EXPECT_GT(GetRValue(out), 20);
  EXPECT_NEAR(GxColorDistance(out, ref), wanted, 2.0);

  // A ray that passes farther than the distance from the reference ends at its nearest point, not at garbage.
  out = GxAdjustColorDistance(RGB(255, 0, 0), RGB(0, 255, 0), 10.0);
  EXPECT_EQ(GetGValue(out), 0);
}

TEST(ColorMath, EnsureContrastKeepsDistinctColoursAndMovesCloseOnes) {
  // The distance is about 361, beyond the 180 asked for, so the colour comes back unchanged. The
  // next pair, about 357 apart, passes its limit of 100 as well.
  EXPECT_EQ(GxEnsureColorContrast(RGB(0, 0, 0), RGB(209, 209, 209), 180), RGB(0, 0, 0));
  EXPECT_EQ(GxEnsureColorContrast(RGB(0, 0, 200), RGB(209, 209, 209), 100), RGB(0, 0, 200));
  COLORREF ref = RGB(200, 200, 200);
  // The two greys are only about 17 apart. The reference is lighter than 220 on the Gray measure,
  // so the expected distance is the plain 50, not a widened one.
  COLORREF out = GxEnsureColorContrast(RGB(190, 190, 190), ref, 50);
  EXPECT_NE(out, RGB(190, 190, 190));
  EXPECT_NEAR(GxColorDistance(out, ref), 50.0, 2.0);
}

TEST(ColorMath, HlsOnTheUnitScale) {
  struct {
    COLORREF c;
    float h, s, l;
  } cases[] = {
      {RGB(255, 0, 0), 0.0f, 1.0f, 0.5f},
      {RGB(0, 255, 0), 1.0f / 3, 1.0f, 0.5f},
      {RGB(0, 0, 255), 2.0f / 3, 1.0f, 0.5f},
      {RGB(128, 128, 128), 0.0f, 0.0f, 128.0f / 255},
      {RGB(255, 0, 10), 1.0f - 10.0f / 255 / 6, 1.0f, 0.5f},  // negative hue wraps below 1
      {RGB(255, 255, 255), 0.0f, 0.0f, 1.0f},
  };
  for (const auto& k : cases) {
    float h, s, l;
    GxRGBToHLS(k.c, &h, &s, &l);
    EXPECT_NEAR(h, k.h, 1e-5) << std::hex << k.c;
    EXPECT_NEAR(s, k.s, 1e-5) << std::hex << k.c;
    EXPECT_NEAR(l, k.l, 1e-5) << std::hex << k.c;
  }
  for (COLORREF c : {RGB(255, 0, 0), RGB(12, 200, 99), RGB(250, 240, 1), RGB(70, 70, 71), RGB(0, 0, 0),
                     RGB(255, 255, 255), RGB(33, 66, 200)}) {
    float h, s, l;
    GxRGBToHLS(c, &h, &s, &l);
    ExpectChannelsNear(GxHLSToRGB(&h, &s, &l), c, 1);  // truncation may lose one step per channel
  }
  // Hue -0.9 wraps to 0.1, which is on the rising sixth of the curve: 0.2 + 0.6 * 0.6 = 0.56. Hue
  // 0.4 is on the upper plateau, 0.9 on the lower.
  EXPECT_FLOAT_EQ(GxHueToRGB(0.2f, 0.8f, -0.9f), 0.2f + 0.6f * 6 * 0.1f);
  EXPECT_FLOAT_EQ(GxHueToRGB(0.2f, 0.8f, 0.4f), 0.8f);
  EXPECT_FLOAT_EQ(GxHueToRGB(0.2f, 0.8f, 0.9f), 0.2f);
}

TEST(ColorMath, AdjustHlsMovesTowardsOneOrZeroAndClamps) {
  float h, s, l;
  // A positive amount covers that share of the way to 1, 0.5 + 0.5 * 0.5 = 0.75; a negative one
  // covers it towards 0, 0.5 * 0.5 = 0.25. Amounts beyond 1 either way end at white or black.
  GxRGBToHLS(GxAdjustColorHLS(RGB(0, 0, 255), 0, 0, 0.5f), &h, &s, &l);
  EXPECT_NEAR(l, 0.75f, 0.01f);
  EXPECT_NEAR(h, 2.0f / 3, 0.01f);
  GxRGBToHLS(GxAdjustColorHLS(RGB(0, 0, 255), 0, -0.5f, -0.5f), &h, &s, &l);
  EXPECT_NEAR(l, 0.25f, 0.01f);
  EXPECT_NEAR(s, 0.5f, 0.01f);
  EXPECT_EQ(GxAdjustColorHLS(RGB(0, 0, 255), 0, 0, 2.0f), RGB(255, 255, 255));
  EXPECT_EQ(GxAdjustColorHLS(RGB(0, 0, 255), 0, 0, -2.0f), RGB(0, 0, 0));
}

TEST(ColorMath, HlsOnTheToolkitScale) {
  struct {
    COLORREF c;
    // The order is h, l, s here, as in the SEC functions, whereas the Gx functions take h, s, l.
    WORD h, l, s;
  } cases[] = {
      {RGB(255, 0, 0), 0, 120, 240},
      {RGB(0, 255, 0), 80, 120, 240},
      {RGB(0, 0, 255), 160, 120, 240},
      {RGB(128, 128, 128), 160, 120, 0},  // grey: undefined hue 160
      {RGB(255, 0, 10), 238, 120, 240},   // more blue than green: just below 240
      {RGB(255, 255, 255), 160, 240, 0},
      {RGB(0, 0, 0), 160, 0, 0},
  };
  for (const auto& k : cases) {
    WORD h, l, s;
    SECRGBToHLS(k.c, &h, &l, &s);
    EXPECT_EQ(h, k.h) << std::hex << k.c;
    EXPECT_EQ(l, k.l) << std::hex << k.c;
    EXPECT_EQ(s, k.s) << std::hex << k.c;
  }
  EXPECT_EQ(SECHLSToRGB(0, 120, 240), RGB(255, 0, 0));
  EXPECT_EQ(SECHLSToRGB(160, 240, 0), RGB(255, 255, 255));
  for (COLORREF c : {RGB(12, 200, 99), RGB(250, 240, 1), RGB(70, 70, 71), RGB(33, 66, 200), RGB(255, 0, 10)}) {
    WORD h, l, s;
    SECRGBToHLS(c, &h, &l, &s);
    ExpectChannelsNear(SECHLSToRGB(h, l, s), c, 3);  // 240 steps lose a little precision
  }
  // The rise takes 40 of the 240 hue steps, so hue 20 is halfway up: 240 * 20 / 40 = 120.
  EXPECT_EQ(SECHueToRGB(0, 240, 20), 120);
  EXPECT_EQ(SECHueToRGB(0, 240, 100), 240);
  EXPECT_EQ(SECHueToRGB(0, 240, 300), 240);  // 300 - 240 = 60
  EXPECT_EQ(SECHueToRGB(0, 240, 200), 0);
}

}  // namespace
