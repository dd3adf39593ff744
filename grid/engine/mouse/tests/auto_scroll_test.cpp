/*
 * Checks automatic scrolling while the mouse is held outside the grid. Each test presses on a
 * cell, drags to a point below the client area, lets time pass and compares the top row with the
 * plug-in's timer and speed fields. The mouse distance sets the speed; a release, Esc or the loss
 * of focus must stop the timer.
 */
#include <gtest/gtest.h>

#include "grid/engine/mouse/auto_scroll_plugin.h"
#include "grid/engine/tests/navigation_fixture.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"

namespace {

// SetUp gives the grid 100000 rows, so that even the fastest scrolling here does not reach the
// end, which would falsify the row counts.
class AutoScroll : public NavigationFixture {
protected:
  void SetUp() override {
    NavigationFixture::SetUp();
    SetRows(100000, 8);
    grid.InstallAutoScrollPlugin();
    plugin = static_cast<CGXAutoScrollPlugin*>(grid.m_pAutoScrollPlugin);
    ASSERT_NE(plugin, nullptr);
    platform::EnableVirtualClock(5000);
  }
  void TearDown() override {
    platform::DisableVirtualClock();
    NavigationFixture::TearDown();
  }
  CPoint Screen(CPoint client) {
    grid.ClientToScreen(&client);
    return client;
  }
  // Presses on cell (5, 2) and holds the mouse at a client point.
  void PressAndHold(CPoint client) {
    const CPoint cell = CRect(grid.CalcRectFromRowCol(5, 2)).CenterPoint();
    platform::headless::MoveMouse(grid.m_hWnd, cell);
    platform::headless::MouseDown(Screen(cell));
    Pump();
    // The move comes after the press has been pumped, so the grid sees a drag that began on a cell
    // and not a plain move outside.
    platform::headless::MoveMouse(grid.m_hWnd, client);
  }
  CGXAutoScrollPlugin* plugin = nullptr;
};

TEST_F(AutoScroll, JustBelowTheGridAboutOneRowPer80MsFarBelowUpTo8RowsAStep) {
  RECT area;
  grid.GetGridClientRect(&area);
  PressAndHold(CPoint(100, area.bottom + 3));
  platform::headless::PumpFor(900);
  // The top row starts at 1, so this is the number of rows scrolled. At 80 ms a row, 900 ms give
  // about 11; the range of 8 to 12 leaves room for the start.
  const ROWCOL slow = grid.GetTopRow() - 1;
  EXPECT_GE(slow, 8u);
  EXPECT_LE(slow, 12u);
  EXPECT_EQ(plugin->m_nAcceleration, 1);

  // Far below: the steps come faster and grow to 8 rows each.
  platform::headless::MoveMouse(grid.m_hWnd, CPoint(100, area.bottom + 400));
  platform::headless::PumpFor(1500);
  EXPECT_EQ(plugin->m_nAcceleration, 80);
  // Read only after the acceleration has reached 80, so that the next 10 ms hold exactly one step
  // of the full 8 rows.
  const ROWCOL before = grid.GetTopRow();
  platform::headless::PumpFor(10);
  EXPECT_EQ(grid.GetTopRow() - before, 8u);

  // Back towards the grid: the speed starts over.
  platform::headless::MoveMouse(grid.m_hWnd, CPoint(100, area.bottom + 3));
  platform::headless::PumpFor(100);
  EXPECT_EQ(plugin->m_nAcceleration, 1);
  EXPECT_EQ(plugin->m_nStepInterval, 80);

  // The release stops it: no more rows.
  platform::headless::MouseUp(Screen(CPoint(100, area.bottom + 3)));
  Pump();
  EXPECT_EQ(plugin->m_nTimer, 0u);
  // The timer field alone would not prove the stop, so the top row must also stay the same for
  // another 500 ms.
  const ROWCOL stopped = grid.GetTopRow();
  platform::headless::PumpFor(500);
  EXPECT_EQ(grid.GetTopRow(), stopped);
}

TEST_F(AutoScroll, EscStopsKeyboardModeAndTheFocusKeepFlagKeepsItRunning) {
  RECT area;
  grid.GetGridClientRect(&area);
  PressAndHold(CPoint(100, area.bottom + 3));
  platform::headless::PumpFor(50);
  ASSERT_NE(plugin->m_nTimer, 0u);
  // Keyboard mode repeating the down arrow: that key goes on, Esc stops.
  grid.m_bAutoScrollKeyboard = TRUE;
  // The test sets m_nKey to the key it sends, so the two messages differ in nothing but the key:
  // the arrow keeps the timer and Esc ends it.
  plugin->m_nKey = VK_DOWN;
  grid.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_NE(plugin->m_nTimer, 0u);
  plugin->m_nKey = VK_ESCAPE;
  grid.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(plugin->m_nTimer, 0u);
  EXPECT_FALSE(grid.m_bAutoScrollKeyboard);
  EXPECT_EQ(grid.m_nAutoScrollMode, -1);
  // Ends the first press, so that the second half begins with a fresh one.
  platform::headless::MouseUp(Screen(CPoint(100, area.bottom + 3)));
  Pump();

  // The focus going away stops it unless the core keeps it.
  PressAndHold(CPoint(100, area.bottom + 3));
  platform::headless::PumpFor(50);
  ASSERT_NE(plugin->m_nTimer, 0u);
  grid.m_bKeepFocusOnAutoScroll = TRUE;
  // The same message is sent twice with only the flag changed, which shows that the flag alone
  // keeps the timer running.
  grid.SendMessage(WM_KILLFOCUS);
  EXPECT_NE(plugin->m_nTimer, 0u);
  grid.m_bKeepFocusOnAutoScroll = FALSE;
  grid.SendMessage(WM_KILLFOCUS);
  EXPECT_EQ(plugin->m_nTimer, 0u);
  platform::headless::MouseUp(Screen(CPoint(100, area.bottom + 3)));
  Pump();
}

}  // namespace
