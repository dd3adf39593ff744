// A started grid library on the headless screen with a top-level window that records what the gadgets tell it.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "grid/factory/control_factory.h"
#include "platform/backend/headless.h"
#include "platform/framework/core/wnd.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

// Records the calendar's messages and the WM_COMMAND notifications of its children.
class RecorderWnd : public CWnd {
public:
  struct Msg {
    UINT message;
    WPARAM wParam;
  };
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if ((message >= WM_USER + 981 && message <= WM_USER + 984) || message == WM_COMMAND)
      msgs.push_back({message, wParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int Count(UINT message) const {
    int n = 0;
    for (const Msg& m : msgs) n += m.message == message;
    return n;
  }
  std::vector<Msg> msgs;
};

class GadgetFixture : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    platform::EnableVirtualClock(1000);
    GxInit();
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr));
    owner.SetActiveWindow();
    platform::ResetBeepCount();
  }
  void TearDown() override {
    owner.DestroyWindow();
    platform::DisableVirtualClock();
  }
  static void Pump() { platform::headless::PumpUntilIdle(); }
  RecorderWnd owner;
};
