// The display chosen by a program started on its own, and the smoke test: a program with a menu, run under the X
// server, driven only by xdotool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/backend/tests/x_display.h"
#include "platform/window/window.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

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
    cmd += std::string(" ") + VXA_SMOKE_APP + " --print-backend 2>/tmp/vxa-choice-err";
    std::string out;
    EXPECT_EQ(xtest::Run(cmd, &out), row.exitCode);
    EXPECT_EQ(out, row.out);
    if (*row.error) {
      EXPECT_NE(ReadFile("/tmp/vxa-choice-err").find(row.error), std::string::npos);
    }
  }
}

TEST_F(DisplayProgramTest, SmokeProgramPicksSdlOpensItsMenuAndExitsByKeys) {
  xtest::Child app;
  ASSERT_TRUE(xtest::Start({VXA_SMOKE_APP}, {"VXA_DISPLAY"}, &app));
  // The frame sits at (100, 100), 480 x 320, with a blue client area under its menu bar.
  const int caption = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  const int menuY = 100 + caption + GetSystemMetrics(SM_CYMENU) / 2 + 2;
  xtest::Screenshot shot;
  auto waitScreen = [&](const std::function<bool()>& ok) {
    for (int i = 0; i < 200; ++i) {
      if (xtest::TakeScreenshot(&shot) && ok()) return true;
      int code;
      if (app.Wait(50, &code)) return false;
    }
    return false;
  };
  ASSERT_TRUE(waitScreen([&] { return shot.At(340, 330) == RGB(0, 0, 255); })) << ReadFile(app.stderrPath);
  ASSERT_EQ(xtest::Run("xdotool mousemove 120 " + std::to_string(menuY) + " click 1"), 0);
  // The menu drops over the blue client area below "File".
  ASSERT_TRUE(waitScreen([&] { return shot.At(130, menuY + 30) == GetSysColor(COLOR_MENU); }));
  EXPECT_EQ(shot.At(340, 330), RGB(0, 0, 255));
  shot.WritePng(xtest::SnapshotDir() + "/smoke_menu_open.png");
  ASSERT_EQ(xtest::Run("xdotool key Escape key Escape"), 0);
  ASSERT_TRUE(waitScreen([&] { return shot.At(130, menuY + 30) == RGB(0, 0, 255); }));
  ASSERT_EQ(xtest::Run("xdotool key alt f x"), 0);
  int code = -1;
  ASSERT_TRUE(app.Wait(10000, &code)) << "still running after Alt, F, x";
  EXPECT_EQ(code, 0) << ReadFile(app.stderrPath);
}

}  // namespace
