/*
 * Blends and lightens colours, keeps two colours a minimum distance apart, and converts between
 * RGB and hue, lightness and saturation. Distances are measured in a space that weights green most
 * and blue least, and results are clamped on the way back to bytes. The conversions come in two
 * independent forms, floats from 0 to 1 and integers on a 0 to 240 scale, whose values must not be
 * mixed. No function keeps state between calls.
 */
#include "platform/gdi/colors/color_math.h"

#include <algorithm>
#include <cmath>

namespace {

// The scaled space: channel ranges 0..195, 0..390 and 0..65.
struct Vec {
  double r, g, b;
};
constexpr Vec kWhite{195.0, 390.0, 65.0};
// Slightly more than the distance from black to white, which is about 440.9 in this space.
constexpr double kMaxDistance = 442.0;

Vec Scaled(COLORREF c) {
  return {GetRValue(c) * 195.0 / 255.0, GetGValue(c) * 390.0 / 255.0, GetBValue(c) * 65.0 / 255.0};
}
double Length(const Vec& v) { return std::sqrt(v.r * v.r + v.g * v.g + v.b * v.b); }
Vec Mirror(const Vec& v) { return {kWhite.r - v.r, kWhite.g - v.g, kWhite.b - v.b}; }

int Channel(double x, double range) {
  x = std::clamp(x, 0.0, range);
  int n = int(x * 255.0 / range + 0.5);
  return std::clamp(n, 0, 255);
}

// Below 100, w is a percentage of a; from 100 up it counts thousandths, so 100 means a tenth and
// 1000 all of a. With a 200, b 100 and w 25 the result is (5000 + 7500 + 50) / 100 = 125.
int MixChannel(int a, int b, int w) {
  int d = w < 100 ? 100 : 1000;
  return (a * w + b * (d - w) + d / 2) / d;
}

}  // namespace

COLORREF GxMixColors(COLORREF a, COLORREF b, int nWeight) {
  return RGB(MixChannel(GetRValue(a), GetRValue(b), nWeight), MixChannel(GetGValue(a), GetGValue(b), nWeight),
             MixChannel(GetBValue(a), GetBValue(b), nWeight));
}

COLORREF GxLightenColor(COLORREF color, int nAmount) {
  auto up = [nAmount](int c) { return std::min(255, c + nAmount); };
  return RGB(up(GetRValue(color)), up(GetGValue(color)), up(GetBValue(color)));
}

double GxColorDistance(COLORREF a, COLORREF b) {
  Vec va = Scaled(a), vb = Scaled(b);
  return Length({va.r - vb.r, va.g - vb.g, va.b - vb.b});
}

// Moves color along its ray from black, or from white when mirrored, to the nearer point at
// distance d from reference. Black against black with d 50 is doubled to 100, mirrored, and yields
// RGB(58, 58, 58).
COLORREF GxAdjustColorDistance(COLORREF color, COLORREF reference, double d) {
  Vec c = Scaled(color), r = Scaled(reference);
  double dc = Length(c), dr = Length(r);
  if (dr < 220.0) d = (2.0 - dr / 220.0) * d;
  bool mirrored = dc <= dr ? dr < d : dr < kMaxDistance - d;
  if (mirrored) {
    c = Mirror(c);
    r = Mirror(r);
  }
  // The floor avoids dividing by zero when the colour sits at the origin.
  double len = std::max(Length(c), 0.01);
  Vec u{c.r / len, c.g / len, c.b / len};
  // t is how far along the ray the point closest to the reference lies, and off is the remaining
  // perpendicular gap.
  double t = u.r * r.r + u.g * r.g + u.b * r.b;
  Vec off{t * u.r - r.r, t * u.g - r.g, t * u.b - r.b};
  // When the ray passes farther than d from the reference no point on it lies at d: take its nearest point.
  double s = t - std::sqrt(std::max(0.0, d * d - (off.r * off.r + off.g * off.g + off.b * off.b)));
  Vec res{s * u.r, s * u.g, s * u.b};
  if (mirrored) res = Mirror(res);
  return RGB(Channel(res.r, 195.0), Channel(res.g, 390.0), Channel(res.b, 65.0));
}

COLORREF GxEnsureColorContrast(COLORREF color, COLORREF reference, double dMinDistance) {
  double dr = GxColorDistance(reference, RGB(0, 0, 0));
  double threshold = dr < 220.0 ? (2.0 - dr / 220.0) * dMinDistance : dMinDistance;
  if (GxColorDistance(color, reference) > threshold) return color;
  // Passes the unscaled distance, because GxAdjustColorDistance applies the dark-reference scaling
  // itself.
  return GxAdjustColorDistance(color, reference, dMinDistance);
}

void GxRGBToHLS(COLORREF color, float* pHue, float* pSaturation, float* pLightness) {
  float r = GetRValue(color) / 255.0f, g = GetGValue(color) / 255.0f, b = GetBValue(color) / 255.0f;
  float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  float l = (mx + mn) / 2.0f, h = 0.0f, s = 0.0f;
  if (mx != mn) {
    float d = mx - mn;
    s = l <= 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
    if (r == mx)
      h = (g - b) / d;
    else if (g == mx)
      h = 2.0f + (b - r) / d;
    else
      h = 4.0f + (r - g) / d;
    h /= 6.0f;
    // Reds leaning to blue come out negative: RGB(255, 0, 255) gives -1/6, which wraps to 5/6.
    if (h < 0.0f) h += 1.0f;
  }
  *pHue = h;
  *pSaturation = s;
  *pLightness = l;
}

// One wrap is enough, as callers shift a 0 to 1 hue by at most a third.
float GxHueToRGB(float m1, float m2, float hue) {
  if (hue < 0.0f)
    hue += 1.0f;
  else if (hue > 1.0f)
    hue -= 1.0f;
  if (6.0f * hue < 1.0f) return m1 + (m2 - m1) * 6.0f * hue;
  if (2.0f * hue < 1.0f) return m2;
  if (3.0f * hue < 2.0f) return m1 + (m2 - m1) * (2.0f / 3.0f - hue) * 6.0f;
  return m1;
}

COLORREF GxHLSToRGB(const float* pHue, const float* pSaturation, const float* pLightness) {
  float h = *pHue, s = *pSaturation, l = *pLightness;
  auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  if (s == 0.0f) return RGB(byte(l), byte(l), byte(l));
  float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  float m1 = 2.0f * l - m2;
  return RGB(byte(GxHueToRGB(m1, m2, h + 1.0f / 3.0f)), byte(GxHueToRGB(m1, m2, h)),
             byte(GxHueToRGB(m1, m2, h - 1.0f / 3.0f)));
}

COLORREF GxAdjustColorHLS(COLORREF color, float fHue, float fSaturation, float fLightness) {
  float v[3];
  GxRGBToHLS(color, &v[0], &v[1], &v[2]);
  const float f[3] = {fHue, fSaturation, fLightness};
  for (int i = 0; i < 3; i++) {
    // A positive factor moves the value towards 1, a negative one towards 0: 0.4 becomes 0.7 with
    // 0.5 and 0.2 with -0.5.
    float x = f[i] >= 0.0f ? v[i] + (1.0f - v[i]) * f[i] : v[i] * (1.0f + f[i]);
    v[i] = std::clamp(x, 0.0f, 1.0f);
  }
  return GxHLSToRGB(&v[0], &v[1], &v[2]);
}

namespace {
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// Greys have no hue and report this value, 160, with saturation 0.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;
}  // namespace

// Lightness comes before saturation here, unlike in GxRGBToHLS. Pure red gives hue 0, lightness
// 120 and saturation 240.
void SECRGBToHLS(COLORREF color, WORD* pHue, WORD* pLightness, WORD* pSaturation) {
  int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  int l = ((mx + mn) * kHlsMax + kRgbMax) / (2 * kRgbMax);
  int h = kUndefinedHue, s = 0;
  if (mx != mn) {
    int d = mx - mn;
    if (l <= kHlsMax / 2)
      s = (d * kHlsMax + (mx + mn) / 2) / (mx + mn);
    else
      s = (d * kHlsMax + (2 * kRgbMax - mx - mn) / 2) / (2 * kRgbMax - mx - mn);
    int rd = ((mx - r) * (kHlsMax / 6) + d / 2) / d;
    int gd = ((mx - g) * (kHlsMax / 6) + d / 2) / d;
    int bd = ((mx - b) * (kHlsMax / 6) + d / 2) / d;
    if (r == mx)
      h = bd - gd;
    else if (g == mx)
      h = kHlsMax / 3 + rd - bd;
    else
      h = 2 * kHlsMax / 3 + gd - rd;
    if (h < 0) h += kHlsMax;
    if (h > kHlsMax) h -= kHlsMax;
  }
  *pHue = WORD(h);
  *pLightness = WORD(l);
  *pSaturation = WORD(s);
}

namespace {
int HueToRGB(int p1, int p2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  // Adding 20 before dividing by 40 rounds to nearest: p1 0, p2 240 and hue 20 give 120.
  if (hue < kHlsMax / 6) return p1 + ((p2 - p1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return p2;
  if (hue < kHlsMax * 2 / 3) return p1 + ((p2 - p1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return p1;
}
}  // namespace

WORD SECHueToRGB(WORD p1, WORD p2, WORD hue) { return WORD(HueToRGB(p1, p2, hue)); }

COLORREF SECHLSToRGB(WORD hue, WORD lightness, WORD saturation) {
  int h = hue, l = lightness, s = saturation;
  if (s == 0) {
    int v = l * kRgbMax / kHlsMax;
    return RGB(v, v, v);
  }
  // p2 is the highest channel level and p1 the lowest, both still on the 0 to 240 scale until ch
  // converts them to bytes.
  int p2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax : l + s - (l * s + kHlsMax / 2) / kHlsMax;
  int p1 = 2 * l - p2;
  auto ch = [&](int hh) { return std::clamp((HueToRGB(p1, p2, hh) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, 255); };
  return RGB(ch(h + kHlsMax / 3), ch(h), ch(h - kHlsMax / 3));
}
