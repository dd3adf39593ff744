// A press held while a grid test looks, as the user gives it on the headless screen: down (moved there first),
// moves, up. Presses lie 2 s apart on the virtual clock, so that none makes a double click by chance.
#pragma once
#include "platform/backend/headless.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/window.h"

struct HeldMouse {
  static POINT Screen(HWND hwnd, POINT client) {
    ::ClientToScreen(hwnd, &client);
    return client;
  }
  static void Down(HWND hwnd, POINT p) {
    platform::AdvanceVirtualClock(2000);
    platform::headless::MoveMouse(hwnd, p);
    platform::headless::MouseDown(Screen(hwnd, p));
    platform::headless::PumpUntilIdle();
  }
  static void Move(HWND hwnd, POINT p) {
    platform::headless::MoveMouse(hwnd, p);
    platform::headless::PumpUntilIdle();
  }
  static void Up(HWND hwnd, POINT p) {
    platform::headless::MouseUp(Screen(hwnd, p));
    platform::headless::PumpUntilIdle();
    platform::AdvanceVirtualClock(2000);
  }
};
