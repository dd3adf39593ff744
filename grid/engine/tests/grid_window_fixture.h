// A started grid library on the headless screen with a visible parent window for grid windows.
#pragma once
#include <gtest/gtest.h>

#include "grid/factory/control_factory.h"
#include "platform/backend/headless.h"
#include "platform/framework/wnd.h"

class GridWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    GxInit();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr));
  }
  void TearDown() override { parent.DestroyWindow(); }
  CWnd parent;
};
