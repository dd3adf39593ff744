// A started grid library on the headless screen with a visible parent window for grid windows.
#pragma once
#include <gtest/gtest.h>

#include "grid/factory/control_factory.h"
#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"

class GridWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    GxInit();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr));
  }
  void TearDown() override { parent.DestroyWindow(); }
  // Invalidates a window and lets the headless loop paint it.
  static void Repaint(CWnd& wnd) {
    wnd.Invalidate();
    platform::headless::PumpUntilIdle();
  }
  CWnd parent;
};

// A memory DC like the window's, of w x h pixels filled with one colour, for drawing outside the window.
struct ScratchDC {
  ScratchDC(CWnd* pWnd, int w, int h, COLORREF fill) {
    CClientDC window(pWnd);
    EXPECT_TRUE(dc.CreateCompatibleDC(&window));
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&window, w, h));
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(CRect(0, 0, w, h), fill);
  }
  ~ScratchDC() { dc.SelectObject(old); }
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
};
