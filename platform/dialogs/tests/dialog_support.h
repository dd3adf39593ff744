// Shared set-up of the dialog tests: a headless screen, an owner window and snapshot paths.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/window/input.h"
#include "platform/window/tests/test_support.h"

namespace dlgtest {

inline std::string SnapshotPath(const char* name) {
  const char* src = getenv("VXA_SOURCE_DIR");
  std::filesystem::path dir = std::filesystem::path(src ? src : ".") / "build" / "snapshots" / "dialogs";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Clicks a dialog's control in its middle and lets what follows run.
inline void ClickItem(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  ASSERT_TRUE(b) << id;
  RECT r;
  GetClientRect(b, &r);
  platform::headless::Click(b, POINT{r.right / 2, r.bottom / 2});
  platform::headless::PumpUntilIdle();
}

class DialogTest : public wmtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::headless::ResetModalScript();
    owner = Top();
    SetActiveWindow(owner);
    SetFocus(owner);
    platform::headless::PumpUntilIdle();
    wmtest::Log().clear();
  }
  void TearDown() override {
    platform::headless::ResetModalScript();
    WindowTest::TearDown();
  }
  // The id of the control with the focus (0 when none).
  static int FocusId() {
    HWND f = GetFocus();
    return f ? GetDlgCtrlID(f) : 0;
  }
  HWND owner = nullptr;
};

}  // namespace dlgtest
