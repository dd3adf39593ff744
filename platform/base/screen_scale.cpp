#include "platform/base/screen_scale.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
// Quarter steps: the scale is held as a whole number of quarters, so every reader sees one exact value. 0 until
// set: the first reader before the display is open takes the environment's settings.
std::atomic<int> g_quarters{0};

// A positive number, all of the text; 0 when it is no such number.
double Number(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  return end && !*end && std::isfinite(v) && v > 0 ? v : 0;
}

bool Set(const char* text) { return text && *text; }

// The nearest quarter step within 1..4; what was brought into the range goes to *warning.
double Step(double v, const char* source, std::string* warning) {
  double q = std::round(v * 4) / 4;
  double kept = std::clamp(q, 1.0, 4.0);
  if (kept != q && warning) {
    char text[96];
    std::snprintf(text, sizeof text, "%s is outside 1 to 4; using %.2g", source, kept);
    *warning = text;
  }
  return kept;
}
}  // namespace

double ChooseScreenScale(const ScaleSettings& s, std::string* warning) {
  if (Set(s.vxaScale)) {
    if (double v = Number(s.vxaScale)) return Step(v, "VXA_SCALE", warning);
    if (warning) *warning = std::string("VXA_SCALE=\"") + s.vxaScale + "\" is not a number; ignored";
  }
  if (Set(s.gdkScale) || Set(s.gdkDpiScale)) {
    // As GTK sizes text: the pixel factor times the text factor times the dots per inch the desktop gives fonts,
    // so that GDK_SCALE=2 GDK_DPI_SCALE=0.5 beside Xft.dpi 192 (double pixels, text as before) is 2, not 1.
    double whole = Set(s.gdkScale) ? Number(s.gdkScale) : 1, text = Set(s.gdkDpiScale) ? Number(s.gdkDpiScale) : 1;
    double fonts = s.xftDpi > 0 ? s.xftDpi / 96 : 1;
    const char* source = s.xftDpi > 0 ? "GDK_SCALE x GDK_DPI_SCALE x Xft.dpi / 96" : "GDK_SCALE x GDK_DPI_SCALE";
    if (whole > 0 && text > 0) return Step(whole * text * fonts, source, warning);
  }
  if (double v = Number(s.qtScaleFactor)) return Step(v, "QT_SCALE_FACTOR", warning);
  if (s.xftDpi > 0) return Step(s.xftDpi / 96, "Xft.dpi / 96", warning);
  if (s.outputScale > 0) return Step(s.outputScale, "the display's scale", warning);
  return 1;
}

ScaleSettings EnvironmentScaleSettings() {
  ScaleSettings s;
  s.vxaScale = std::getenv("VXA_SCALE");
  s.gdkScale = std::getenv("GDK_SCALE");
  s.gdkDpiScale = std::getenv("GDK_DPI_SCALE");
  s.qtScaleFactor = std::getenv("QT_SCALE_FACTOR");
  return s;
}

namespace {
int Quarters() {
  int q = g_quarters.load(std::memory_order_relaxed);
  if (q) return q;
  q = int(std::lround(ChooseScreenScale(EnvironmentScaleSettings(), nullptr) * 4));
  int unset = 0;
  return g_quarters.compare_exchange_strong(unset, q, std::memory_order_relaxed) ? q : unset;
}
}  // namespace

double ScreenScale() { return Quarters() / 4.0; }

void SetScreenScale(double scale) {
  g_quarters.store(std::clamp(int(std::lround(scale * 4)), 4, 16), std::memory_order_relaxed);
}

int ScreenDpi() { return 96 * Quarters() / 4; }

int ScaleToScreen(int v) {
  const int q = Quarters();
  if (q == 4) return v;
  long scaled = std::lround(double(v) * q / 4);
  return v > 0 ? int(std::max(1L, scaled)) : int(scaled);
}

}  // namespace platform
