// Which of the desktop's settings gives the screen's scale, and how a factor is brought to a quarter step.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/screen_scale.h"

namespace {

// Each row fills a ScaleSettings, asks ChooseScreenScale for the factor and any warning, and
// compares both. The rows fix the order: vxaScale, then the gdk pair, qtScaleFactor, xftDpi and
// outputScale; the pair is multiplied by xftDpi / 96, so 2 * 0.5 * 192 / 96 gives 2. The second
// test sets the shared scale and checks the lengths and dpi derived from it.
TEST(ScreenScale, ChosenFromTheDesktopsSettingsInOrder) {
  // Designated initializers must follow the member order of ScaleSettings; members left out keep
  // their defaults.
  struct Row {
    platform::ScaleSettings settings;
    double scale;
    const char* warning;  // a part of the warning; "" for none
  } rows[] = {
      {{}, 1, ""},
      {{.xftDpi = 192}, 2, ""},
      {{.xftDpi = 144}, 1.5, ""},
      {{.xftDpi = 110}, 1.25, ""},  // 1.146: the nearest quarter
      {{.outputScale = 2}, 2, ""},
      {{.xftDpi = 144, .outputScale = 2}, 1.5, ""},
      {{.qtScaleFactor = "1.75", .xftDpi = 96}, 1.75, ""},
      {{.gdkScale = "2", .qtScaleFactor = "1.5"}, 2, ""},
      {{.gdkScale = "2", .gdkDpiScale = "0.75"}, 1.5, ""},
      {{.gdkDpiScale = "1.25"}, 1.25, ""},
      // GTK's text size: Xft.dpi counts with the pair (double pixels, text as before, on a 192-dpi desktop).
      {{.gdkScale = "2", .gdkDpiScale = "0.5", .xftDpi = 192}, 2, ""},
      {{.gdkScale = "2", .gdkDpiScale = "0.5"}, 1, ""},
      {{.gdkScale = "1", .gdkDpiScale = "1.5", .xftDpi = 96}, 1.5, ""},
      {{.gdkScale = "2", .xftDpi = 192}, 4, ""},
      {{.vxaScale = "1", .gdkScale = "2", .xftDpi = 192}, 1, ""},
      {{.vxaScale = "2.5", .xftDpi = 96}, 2.5, ""},
      {{.vxaScale = "2.6"}, 2.5, ""},
      {{.vxaScale = "8"}, 4, "VXA_SCALE is outside 1 to 4; using 4"},
      {{.vxaScale = "0.5", .xftDpi = 192}, 1, "VXA_SCALE is outside 1 to 4; using 1"},
      {{.vxaScale = "big", .xftDpi = 192}, 2, "VXA_SCALE=\"big\" is not a number; ignored"},
      {{.vxaScale = "2x", .qtScaleFactor = "1.5"}, 1.5, "is not a number"},
      {{.vxaScale = "", .xftDpi = 144}, 1.5, ""},
      {{.gdkScale = "two", .xftDpi = 144}, 1.5, ""},  // not a number: the next setting answers
      {{.xftDpi = 48}, 1, "Xft.dpi / 96 is outside 1 to 4; using 1"},
  };
  for (const Row& row : rows) {
    std::string warning;
    double scale = platform::ChooseScreenScale(row.settings, &warning);
    // vxaScale may be null, which std::string cannot be built from, hence the "-".
    SCOPED_TRACE(std::string(row.settings.vxaScale ? row.settings.vxaScale : "-") + " xft " +
                 std::to_string(row.settings.xftDpi));
    // Exact comparison is sound because quarter steps have exact binary values.
    EXPECT_EQ(row.scale, scale);
    // A row with "" demands that no warning at all was written.
    if (*row.warning)
      EXPECT_NE(warning.find(row.warning), std::string::npos) << warning;
    else
      EXPECT_EQ("", warning);
  }
}

// Halves round away from zero: at 1.5, 13 gives 19.5 and so 20, and -11 gives -16.5 and so -17.
TEST(ScreenScale, LengthsAndDotsFollowTheScale) {
  struct Row {
    double scale;
    int dpi, one, thirteen, minusEleven;
  } rows[] = {{1, 96, 1, 13, -11}, {1.25, 120, 1, 16, -14}, {1.5, 144, 2, 20, -17}, {2, 192, 2, 26, -22},
              {4, 384, 4, 52, -44}};
  for (const Row& row : rows) {
    platform::SetScreenScale(row.scale);
    EXPECT_EQ(row.scale, platform::ScreenScale());
    EXPECT_EQ(row.dpi, platform::ScreenDpi());
    EXPECT_EQ(row.one, platform::ScaleToScreen(1));
    EXPECT_EQ(row.thirteen, platform::ScaleToScreen(13));
    EXPECT_EQ(row.minusEleven, platform::ScaleToScreen(-11));
    EXPECT_EQ(0, platform::ScaleToScreen(0));
  }
  // The scale outlives the test, so it goes back to 1; otherwise later tests in this process would
  // run at 4.
  platform::SetScreenScale(1);
}

}  // namespace
