// vxa on an X server (scripts/test runs the display label under xvfb-run): the real program in its own process picks
// the SDL backend by itself, shows the connection dialog and the maximised main window, opens its menu by a click
// that xdotool makes, and ends by its menu's Exit with status 0 and nothing on its error output from the sanitizers.
// Started from a folder that cannot hold its log, with a saved connection to a server that is not there, it shows
// the client library's text and writes its log to the user's state folder. Its window's class is the desktop entry's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/backend/tests/x_display.h"
#include "platform/window/window.h"

namespace {

struct Geometry {
  int x = -1, y = -1, width = 0, height = 0;
};

// The smallest visible window whose name matches and whose width is at most maxWidth, as xdotool sees it; looks
// again every 0.1 s (30 s at most by default).
bool FindWindow(const std::string& name, Geometry* found, int maxWidth = 1 << 30, int tries = 300) {
  for (int i = 0; i < tries; ++i) {
    std::string ids;
    xtest::Run("xdotool search --onlyvisible --name '" + name + "'", &ids);
    std::istringstream idLines(ids);
    *found = Geometry();
    for (std::string id; std::getline(idLines, id);) {
      std::string out;
      if (xtest::Run("xdotool getwindowgeometry --shell " + id, &out) != 0) continue;
      Geometry g;
      std::istringstream lines(out);
      for (std::string line; std::getline(lines, line);) {
        auto value = [&](const char* key) { return std::stoi(line.substr(std::string(key).size())); };
        if (line.rfind("X=", 0) == 0) g.x = value("X=");
        if (line.rfind("Y=", 0) == 0) g.y = value("Y=");
        if (line.rfind("WIDTH=", 0) == 0) g.width = value("WIDTH=");
        if (line.rfind("HEIGHT=", 0) == 0) g.height = value("HEIGHT=");
      }
      if (g.width > 0 && g.width <= maxWidth && (!found->width || g.width * g.height < found->width * found->height))
        *found = g;
    }
    if (found->width) return true;
    if (i + 1 < tries) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Pixels of a colour in a rectangle of the screenshot.
int CountColor(const xtest::Screenshot& s, RECT r, COLORREF color) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += s.At(x, y) == color;
  return n;
}

// Pixels in a rectangle that are dark enough to be text.
int CountInk(const xtest::Screenshot& s, RECT r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF c = s.At(x, y);
      n += c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
    }
  return n;
}

std::string SnapshotPath(const char* name) {
  std::filesystem::create_directories(VXA_SNAPSHOT_DIR);
  return std::string(VXA_SNAPSHOT_DIR) + "/" + name;
}

class VxaDisplayTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X display: scripts/test runs the display tests under xvfb-run";
    registry = ::testing::TempDir() + "vxa_display_registry_" + std::to_string(getpid());
    std::filesystem::remove(registry);
  }
  void TearDown() override {
    std::filesystem::remove(registry);
    std::filesystem::remove(registry + ".lock");
  }

  // Takes screenshots until the condition holds (10 s at most, or until the program ended).
  bool WaitScreen(const std::function<bool()>& ok) {
    for (int i = 0; i < 200; ++i) {
      if (xtest::TakeScreenshot(&shot) && ok()) return true;
      int code;
      if (app.Wait(50, &code)) {
        ended = true;
        exitCode = code;
        return false;
      }
    }
    return false;
  }

  // Waits until two screenshots in a row are the same: whatever was to be painted has been.
  bool WaitSettled() {
    xtest::Screenshot last;
    return WaitScreen([&] {
      bool same = last.pixels == shot.pixels;
      last = shot;
      return same;
    });
  }

  void ExpectCleanExit() {
    int code = -1;
    ASSERT_TRUE(app.Wait(30000, &code)) << "still running after Alt+F, X";
    std::string errors = xtest::ReadFile(app.stderrPath);
    EXPECT_EQ(0, code) << errors;
    EXPECT_EQ(std::string::npos, errors.find("Sanitizer")) << errors;
    EXPECT_EQ(std::string::npos, errors.find("runtime error")) << errors;
  }

  std::string registry;
  xtest::Child app;
  xtest::Screenshot shot;
  bool ended = false;
  int exitCode = -1;
};

TEST_F(VxaDisplayTest, OpensOnTheDisplayShowsItsMenuAndExitsCleanly) {
  // No VXA_DISPLAY: the program finds the display by itself.
  ASSERT_TRUE(xtest::Start({VXA_PROGRAM}, {"VXA_DISPLAY", "VXA_REGISTRY_FILE=" + registry}, &app));

  // The connection dialog opens by itself over the main window; Escape cancels it.
  Geometry dialog, frame;
  ASSERT_TRUE(FindWindow("Connect to MySQL Server", &dialog)) << xtest::ReadFile(app.stderrPath);
  ASSERT_TRUE(FindWindow("^VXA", &frame)) << xtest::ReadFile(app.stderrPath);
  const RECT dialogRect{dialog.x, dialog.y, dialog.x + dialog.width, dialog.y + dialog.height};
  ASSERT_TRUE(WaitScreen([&] { return CountColor(shot, dialogRect, GetSysColor(COLOR_BTNFACE)) > dialog.width * 50; }))
      << xtest::ReadFile(app.stderrPath);
  ASSERT_TRUE(WaitSettled());
  shot.WritePng(SnapshotPath("display_connection_dialog.png"));
  // Maximised: the frame covers the screen, its borders just beyond the edges.
  EXPECT_LE(frame.x, 0);
  EXPECT_LE(frame.y, 0);
  EXPECT_GE(frame.x + frame.width, shot.width);
  EXPECT_GE(frame.y + frame.height, shot.height);
  ASSERT_EQ(0, xtest::Run("xdotool mousemove " + std::to_string(dialog.x + dialog.width / 2) + " " +
                          std::to_string(dialog.y + dialog.height / 2) + " key Escape"));

  // The main window alone: caption, then the menu bar with its four titles.
  const int captionBottom = frame.y + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
  const int menuTop = captionBottom, menuBottom = captionBottom + GetSystemMetrics(SM_CYMENU);
  const int menuY = (menuTop + menuBottom) / 2;
  const RECT menuBar{0, menuTop, shot.width, menuBottom};
  const RECT titles{0, menuTop, 200, menuBottom};  // "File View Options Help"
  const RECT caption{0, std::max(0, frame.y + GetSystemMetrics(SM_CYFRAME)), shot.width, captionBottom};
  // Below "File": the drop-down's items once it is open, the tool bar and the panes before.
  const RECT dropDown{4, menuBottom + 4, 90, menuBottom + 60};
  bool dialogGone = false;
  for (int i = 0; i < 100 && !dialogGone; ++i) {
    Geometry g;
    dialogGone = !FindWindow("Connect to MySQL Server", &g, 1 << 30, 1);
  }
  ASSERT_TRUE(dialogGone) << "the connection dialog stayed";
  // The main window repainted where the dialog was; its native title follows its caption, which the document
  // set after the window was shown.
  ASSERT_TRUE(WaitSettled());
  Geometry titled;
  EXPECT_TRUE(FindWindow("^VXA - no session$", &titled, 1 << 30, 20));
  // Its class is the one the desktop entry names, so that the dock groups the window with the entry.
  std::string entry = xtest::ReadFile(VXA_DESKTOP_ENTRY), wmClass, windows;
  std::istringstream entryLines(entry);
  for (std::string line; std::getline(entryLines, line);)
    if (line.rfind("StartupWMClass=", 0) == 0) wmClass = line.substr(15);
  ASSERT_FALSE(wmClass.empty()) << entry;
  xtest::Run("xdotool search --onlyvisible --class '^" + wmClass + "$'", &windows);
  EXPECT_FALSE(windows.empty()) << "no window of the class " << wmClass;
  const int captionColor = CountColor(shot, caption, GetSysColor(COLOR_ACTIVECAPTION)) +
                           CountColor(shot, caption, GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_GT(captionColor, shot.width * (caption.bottom - caption.top) / 2) << "no caption";
  EXPECT_GT(CountColor(shot, menuBar, GetSysColor(COLOR_MENU)), shot.width * (menuBottom - menuTop) * 8 / 10)
      << "no menu bar";
  EXPECT_GT(CountInk(shot, titles), 60) << "no menu titles";
  xtest::Screenshot closed = shot;
  shot.WritePng(SnapshotPath("display_main_window.png"));

  // A click on "File" opens its drop-down below it: menu colour with the items' text, where the tool bar was.
  ASSERT_EQ(0, xtest::Run("xdotool mousemove 14 " + std::to_string(menuY) + " click 1"));
  const int dropArea = (dropDown.right - dropDown.left) * (dropDown.bottom - dropDown.top);
  auto changedPixels = [&] {
    int n = 0;
    for (int y = dropDown.top; y < dropDown.bottom; ++y)
      for (int x = dropDown.left; x < dropDown.right; ++x) n += shot.At(x, y) != closed.At(x, y);
    return n;
  };
  // The tool bar below "File" has the menu colour and ink too: the drop-down is there once the area changed.
  bool open = WaitScreen([&] {
    return CountColor(shot, dropDown, GetSysColor(COLOR_MENU)) > dropArea / 2 && CountInk(shot, dropDown) > 40 &&
           changedPixels() > dropArea / 4;
  });
  shot.WritePng(SnapshotPath("display_menu_open.png"));
  ASSERT_TRUE(open) << "no drop-down below File: see display_menu_open.png; " << xtest::ReadFile(app.stderrPath);

  // Escape closes it (the window's pixels come back); Alt, F, X ends the program through File > Exit.
  ASSERT_EQ(0, xtest::Run("xdotool key Escape key Escape"));
  ASSERT_TRUE(WaitScreen([&] { return changedPixels() < dropArea / 20; })) << "the drop-down stayed";
  ASSERT_EQ(0, xtest::Run("xdotool key alt+f x"));
  ExpectCleanExit();
}

TEST_F(VxaDisplayTest, UnreachableServerIsReportedAndTheLogGoesToTheStateFolder) {
  // The program is started from a folder where its log cannot be made: read-only, and (for root, whom modes do not
  // stop) a folder in the log file's place.
  namespace fs = std::filesystem;
  const fs::path work = fs::path(std::getenv("VXA_BUILD_DIR")) / ("vxa_log_fault_" + std::to_string(getpid()));
  fs::remove_all(work);
  const fs::path bin = work / "bin", state = work / "state";
  fs::create_directories(bin / "raz_oredad.log");
  fs::create_directories(state);
  fs::create_hard_link(VXA_PROGRAM, bin / "vxa");
  fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  struct Cleanup {
    fs::path work, bin;
    ~Cleanup() {
      std::error_code ec;
      fs::permissions(bin, fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(work, ec);
    }
  } cleanup{work, bin};
  // A saved connection to a port where nothing listens.
  ASSERT_EQ(0, xtest::Run("echo pw | VXA_REGISTRY_FILE=" + registry + " " + VXA_SAVE_CONNECTION +
                          " --password-stdin down 127.0.0.1 acd"));
  ASSERT_TRUE(xtest::Start({(bin / "vxa").string()}, {"VXA_DISPLAY", "VXA_REGISTRY_FILE=" + registry,
                                                      "XDG_STATE_HOME=" + state.string(), "MYSQL_TCP_PORT=1"},
                           &app));

  // Connect in the dialog (its default button, 14 dialog units above the dialog's bottom, in the middle of its
  // 309 units' width at 158).
  Geometry dialog;
  ASSERT_TRUE(FindWindow("Connect to MySQL Server", &dialog)) << xtest::ReadFile(app.stderrPath);
  ASSERT_TRUE(WaitSettled());
  const int connectX = dialog.x + dialog.width * 158 / 309, connectY = dialog.y + dialog.height - 26;
  ASSERT_EQ(0, xtest::Run("xdotool mousemove " + std::to_string(connectX) + " " + std::to_string(connectY) +
                          " click 1"));
  // The message box: the library's text, which the log holds too.
  Geometry box;
  ASSERT_TRUE(FindWindow("^VXA$", &box)) << "no message box; " << xtest::ReadFile(app.stderrPath);
  ASSERT_TRUE(WaitSettled());
  shot.WritePng(SnapshotPath("display_connect_refused.png"));
  const RECT boxRect{box.x, box.y, box.x + box.width, box.y + box.height};
  EXPECT_GT(CountInk(shot, boxRect), 200) << "no text in the message box";
  const std::string log = xtest::ReadFile((state / "vxa" / "raz_oredad.log").string());
  EXPECT_NE(std::string::npos, log.find("Connect started to 127.0.0.1")) << log;
  EXPECT_NE(std::string::npos, log.find("Can't connect to server on '127.0.0.1'")) << log;
  EXPECT_TRUE(fs::is_directory(bin / "raz_oredad.log"));

  // OK closes the box; the program ends cleanly.
  // The display gives the keys to the window under the pointer (there is no window manager).
  ASSERT_EQ(0, xtest::Run("xdotool mousemove " + std::to_string(box.x + box.width / 2) + " " +
                          std::to_string(box.y + box.height / 3) + " key Return"));
  bool boxGone = false;
  for (int i = 0; i < 100 && !boxGone; ++i) {
    Geometry g;
    boxGone = !FindWindow("^VXA$", &g, 1 << 30, 1);
  }
  EXPECT_TRUE(boxGone);
  ASSERT_EQ(0, xtest::Run("xdotool key alt+f x"));
  ExpectCleanExit();
}

}  // namespace
