// The display chosen by a program started on its own, and the smoke test: the framework's sample application, run
// under the X server and driven only by xdotool.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "platform/backend/tests/x_display.h"
#include "platform/window/window.h"

namespace {

class DisplayProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display: scripts/test runs the display tests under xvfb-run";
  }
};

TEST_F(DisplayProgramTest, ChoiceFollowsVxaDisplayAndTheDisplayVariables) {
  struct Row {
    std::vector<std::string> env;
    int exitCode;
    const char* out;    // the backend printed
    const char* error;  // a part of the message on failure
  } rows[] = {
      {{"VXA_DISPLAY"}, 0, "sdl\n", ""},
      {{"VXA_DISPLAY=headless"}, 0, "headless\n", ""},
      {{"VXA_DISPLAY=sdl"}, 0, "sdl\n", ""},
      {{"VXA_DISPLAY", "DISPLAY", "WAYLAND_DISPLAY"}, 0, "headless\n", ""},
      {{"VXA_DISPLAY", "DISPLAY=:7391", "WAYLAND_DISPLAY"}, 0, "headless (display missing)\n", ""},
      {{"VXA_DISPLAY=sdl", "DISPLAY", "WAYLAND_DISPLAY"}, 1, "", "VXA_DISPLAY=sdl"},
      {{"VXA_DISPLAY=x11"}, 1, "", "VXA_DISPLAY must be"},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (auto& e : row.env) trace += e + " ";
    SCOPED_TRACE(trace);
    std::string cmd = "env";
    for (auto& e : row.env)
      if (e.find('=') == std::string::npos) cmd += " -u " + e;
    for (auto& e : row.env)
      if (e.find('=') != std::string::npos) cmd += " " + e;
    cmd += std::string(" ") + VXA_PRINT_BACKEND_APP + " 2>/tmp/vxa-choice-err";
    std::string out;
    EXPECT_EQ(xtest::Run(cmd, &out), row.exitCode);
    EXPECT_EQ(out, row.out);
    if (*row.error) {
      EXPECT_NE(xtest::ReadFile("/tmp/vxa-choice-err").find(row.error), std::string::npos);
    }
  }
}

TEST_F(DisplayProgramTest, SampleApplicationPicksSdlOpensItsMenuAndExitsByKeys) {
  xtest::Child app;
  ASSERT_TRUE(xtest::Start({VXA_SAMPLE_APP}, {"VXA_DISPLAY"}, &app));
  // Its frame is found on the X screen: it chose SDL by itself.
  std::string geometry;
  ASSERT_EQ(xtest::Run("timeout 30 xdotool search --sync --onlyvisible --classname display_sample_app "
                       "getwindowgeometry --shell %1",
                       &geometry),
            0)
      << xtest::ReadFile(app.stderrPath);
  int x = -1, y = -1;
  std::istringstream lines(geometry);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
  }
  ASSERT_GE(x, 0);
  ASSERT_GE(y, 0);
  const int menuY = y + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYMENU) / 2 + 1;
  const POINT inMenu{x + 12, menuY + 50};  // below "File", in the drop-down's left margin once open
  xtest::Screenshot shot;
  auto waitScreen = [&](const std::function<bool()>& ok) {
    for (int i = 0; i < 200; ++i) {
      if (xtest::TakeScreenshot(&shot) && ok()) return true;
      int code;
      if (app.Wait(50, &code)) return false;
    }
    return false;
  };
  ASSERT_TRUE(waitScreen([&] { return shot.At(inMenu.x, inMenu.y) != GetSysColor(COLOR_MENU); }));
  ASSERT_EQ(xtest::Run("xdotool mousemove " + std::to_string(x + 15) + " " + std::to_string(menuY) + " click 1"), 0);
  bool open = waitScreen([&] { return shot.At(inMenu.x, inMenu.y) == GetSysColor(COLOR_MENU); });
  shot.WritePng(xtest::SnapshotDir() + "/sample_app_menu_open.png");
  ASSERT_TRUE(open) << "no menu at " << inMenu.x << "," << inMenu.y << ": see sample_app_menu_open.png";
  ASSERT_EQ(xtest::Run("xdotool key Escape key Escape"), 0);
  ASSERT_TRUE(waitScreen([&] { return shot.At(inMenu.x, inMenu.y) != GetSysColor(COLOR_MENU); }));
  ASSERT_EQ(xtest::Run("xdotool key alt f x"), 0);
  int code = -1;
  ASSERT_TRUE(app.Wait(20000, &code)) << "still running after Alt, F, x";
  EXPECT_EQ(code, 0) << xtest::ReadFile(app.stderrPath);
}

}  // namespace

// The scale a program reads from an X server of the test's own whose resources set Xft.dpi, and from VXA_SCALE over
// it (the server keeps its resources between clients: -noreset): its screen DCs' dots per inch and system metrics follow.
TEST_F(DisplayProgramTest, ScaleComesFromXftDpiUnlessVxaScaleSetsIt) {
  const std::string number = "/tmp/vxa-scale-display-" + std::to_string(getpid());
  std::string pid;
  ASSERT_EQ(0, xtest::Run("Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>" + number +
                              " >/dev/null 2>&1 & echo $!", &pid));
  std::string display;
  for (int i = 0; i < 200 && display.empty(); ++i) {
    display = xtest::ReadFile(number);
    while (!display.empty() && display.back() == '\n') display.pop_back();
    if (display.empty()) xtest::Run("sleep 0.05");
  }
  ASSERT_FALSE(display.empty()) << "no X server of the test's own";
  struct Row {
    const char* resources;  // "" for none
    const char* env;
    const char* out;  // scale, dots per inch, caption height
  } rows[] = {
      {"", "", "1 96 19\n"},
      {"Xft.dpi:\t192\n", "", "2 192 38\n"},
      {"Xft.dpi:\t144\nXft.antialias:\t1\n", "", "1.5 144 29\n"},
      {"Xft.dpi:\t192\n", "VXA_SCALE=1", "1 96 19\n"},
      {"Xft.dpi:\t96\n", "VXA_SCALE=2", "2 192 38\n"},
      {"Xft.dpi:\t192\n", "QT_SCALE_FACTOR=1.25", "1.25 120 24\n"},
      // GTK's pair for double pixels with text as before, beside a desktop's 192 dpi: text as GTK sizes it.
      {"Xft.dpi:\t192\n", "GDK_SCALE=2 GDK_DPI_SCALE=0.5", "2 192 38\n"},
      {"", "GDK_SCALE=2 GDK_DPI_SCALE=0.5", "1 96 19\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.resources) + " " + row.env);
    std::string set = *row.resources ? "xprop -display :" + display + " -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER '" +
                                           row.resources + "'"
                                     : "xprop -display :" + display + " -root -remove RESOURCE_MANAGER";
    ASSERT_EQ(0, xtest::Run(set));
    std::string out;
    EXPECT_EQ(0, xtest::Run("env -u VXA_SCALE -u GDK_SCALE -u GDK_DPI_SCALE -u QT_SCALE_FACTOR -u VXA_DISPLAY "
                            "-u WAYLAND_DISPLAY DISPLAY=:" + display + " " + row.env + " " + VXA_PRINT_BACKEND_APP +
                                " scale",
                            &out));
    EXPECT_EQ(row.out, out);
  }
  xtest::Run("kill " + pid);
  std::remove(number.c_str());
}
