// The screen's scale: how many device pixels a pixel of the classic 96-dpi screen takes on this desktop. Read once
// at start from the desktop's settings (ChooseScreenScale); screen DCs, system metrics and pictures follow it.
#pragma once
#include <string>

namespace platform {

// The settings a desktop tells its programs' scale by; null or 0 where unset.
struct ScaleSettings {
  const char* vxaScale = nullptr;     // VXA_SCALE: overrides every other
  const char* gdkScale = nullptr;     // GDK_SCALE (whole factor) ...
  const char* gdkDpiScale = nullptr;  // ... times GDK_DPI_SCALE (text factor), times xftDpi / 96 where that is set:
                                      // the size GTK gives text
  const char* qtScaleFactor = nullptr;  // QT_SCALE_FACTOR
  double xftDpi = 0;                  // the X resource Xft.dpi
  double outputScale = 0;             // the display's own output scale (Wayland)
};

// The scale the settings ask for, first set wins in the order of ScaleSettings' fields; 1 when none is. Answers a
// factor from 1 to 4 in steps of 0.25 (nearest step); a value that is no number, or beyond the range, is told in
// *warning (and ignored, or brought into the range).
double ChooseScreenScale(const ScaleSettings& settings, std::string* warning);
// The settings of the process's environment (the display's own fields left at 0).
ScaleSettings EnvironmentScaleSettings();

double ScreenScale();
void SetScreenScale(double scale);
// The screen's dots per inch: 96 x scale.
int ScreenDpi();
// A length in pixels of the classic screen, in device pixels at the scale (rounded, at least 1 when v > 0).
int ScaleToScreen(int v);

}  // namespace platform
