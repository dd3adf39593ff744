// The press cycle, the space bar, cancel mode and the spin arrows' auto-repeat of the child buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/controls/children/arrow_buttons.h"
#include "grid/controls/children/button.h"
#include "grid/controls/children/tests/child_fixture.h"
#include "platform/backend/headless.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/window_constants.h"

namespace {

class ChildButton : public ChildFixture {
protected:
  void TearDown() override {
    platform::DisableVirtualClock();
    ChildFixture::TearDown();
  }
};

const CRect kRect(20, 20, 60, 40);
constexpr int kInX = 30, kInY = 30, kOffX = 80, kOffY = 30;

TEST_F(ChildButton, PressMoveOffAndBackReleaseInsideOrOutside) {
  struct Step {
    char op;  // d down, m move, u up
    bool inside;
    BOOL pressed, tracking;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    size_t clicks;
  } cases[] = {
      {"release inside", {{'d', true, 1, 1}, {'u', true, 0, 0}}, 1},
      {"off and back", {{'d', true, 1, 1}, {'m', false, 0, 1}, {'m', true, 1, 1}, {'u', true, 0, 0}}, 1},
      {"released off", {{'d', true, 1, 1}, {'m', false, 0, 1}, {'u', false, 0, 0}}, 0},
      {"popped out, released over it", {{'d', true, 1, 1}, {'m', false, 0, 1}, {'u', true, 0, 0}}, 0},
      {"move without a press", {{'m', true, 0, 0}, {'u', true, 0, 0}}, 0},
  };
  for (const Case& c : cases) {
    auto* button = Add<CGXButton>(kRect);
    owner->clicks.clear();
    for (const Step& s : c.steps) {
      const int x = s.inside ? kInX : kOffX, y = s.inside ? kInY : kOffY;
      const BOOL taken = s.op == 'd' ? button->OnLButtonDown(MK_LBUTTON, x, y)
                         : s.op == 'm' ? button->OnMouseMove(MK_LBUTTON, x, y)
                                       : button->OnLButtonUp(0, x, y);
      EXPECT_TRUE(taken) << c.name;
      EXPECT_EQ(button->m_bPressed, s.pressed) << c.name << " after " << s.op;
      EXPECT_EQ(button->m_bTracking, s.tracking) << c.name << " after " << s.op;
    }
    ASSERT_EQ(owner->clicks.size(), c.clicks) << c.name;
    if (c.clicks) {
      EXPECT_EQ(owner->clicks[0].child, button) << c.name;
    }
  }
}

TEST_F(ChildButton, SpaceClicksOnceOnTheKeyReleaseAndCancelModeDropsAPress) {
  auto* button = Add<CGXButton>(kRect);
  EXPECT_FALSE(button->ProcessKeys(WM_KEYDOWN, VK_RETURN, 1, 0));
  EXPECT_TRUE(button->ProcessKeys(WM_KEYDOWN, VK_SPACE, 1, 0));
  EXPECT_TRUE(button->m_bPressed);
  EXPECT_FALSE(button->m_bTracking);
  EXPECT_TRUE(owner->clicks.empty());
  EXPECT_TRUE(button->ProcessKeys(WM_KEYUP, VK_SPACE, 1, 0));
  EXPECT_EQ(owner->clicks.size(), 1u);
  EXPECT_FALSE(button->m_bPressed);
  // A second release, or a release without a press, is not the button's.
  EXPECT_FALSE(button->ProcessKeys(WM_KEYUP, VK_SPACE, 1, 0));
  EXPECT_EQ(owner->clicks.size(), 1u);

  button->OnLButtonDown(MK_LBUTTON, kInX, kInY);
  button->OnCancelMode();
  EXPECT_FALSE(button->m_bPressed);
  EXPECT_FALSE(button->m_bTracking);
  button->OnLButtonUp(0, kInX, kInY);
  EXPECT_EQ(owner->clicks.size(), 1u);
}

// The ticks of the owner's clicks, relative to the first.
std::vector<DWORD> ClickTimes(const CChildOwner& owner) {
  std::vector<DWORD> t;
  for (const auto& c : owner.clicks) t.push_back(c.tick - owner.clicks[0].tick);
  return t;
}

TEST_F(ChildButton, AnArrowHeldWithMovesRepeatsFasterDownToFiftyMilliseconds) {
  platform::EnableVirtualClock(100000);
  auto* arrow = Add<CGXUpArrowButton>(kRect);
  arrow->OnLButtonDown(MK_LBUTTON, kInX, kInY);
  for (int t = 0; t < 4000; t += 5) {
    platform::AdvanceVirtualClock(5);
    arrow->OnMouseMove(MK_LBUTTON, kInX, kInY);
  }
  const std::vector<DWORD> times = ClickTimes(*owner);
  ASSERT_GT(times.size(), 30u);
  EXPECT_EQ(std::vector<DWORD>(times.begin(), times.begin() + 5), (std::vector<DWORD>{0, 500, 650, 795, 935}));
  // 150 ms shrinking by 5 per click to 50, then 50 for good.
  std::vector<DWORD> expected{0, 500};
  for (DWORD step = 150; expected.size() < times.size(); step = step > 50 ? step - 5 : 50)
    expected.push_back(expected.back() + step);
  EXPECT_EQ(times, expected);
}

TEST_F(ChildButton, AnArrowHeldStillClicksOnceAndOffItDoesNotRepeat) {
  platform::EnableVirtualClock(100000);
  auto* arrow = Add<CGXDownArrowButton>(kRect);
  arrow->OnLButtonDown(MK_LBUTTON, kInX, kInY);
  platform::AdvanceVirtualClock(3000);
  EXPECT_EQ(owner->clicks.size(), 1u);
  // Held off the arrow: popped out, no repeats.
  for (int i = 0; i < 10; i++) {
    platform::AdvanceVirtualClock(600);
    arrow->OnMouseMove(MK_LBUTTON, kOffX, kOffY);
  }
  EXPECT_EQ(owner->clicks.size(), 1u);
  EXPECT_FALSE(arrow->m_bPressed);
  // Back over it, the long wait has passed: the next repeat comes at once.
  arrow->OnMouseMove(MK_LBUTTON, kInX, kInY);
  EXPECT_EQ(owner->clicks.size(), 2u);
}

TEST_F(ChildButton, AnArrowReleasedOutsideNeverClicksOnALaterDragOverIt) {
  platform::EnableVirtualClock(100000);
  auto* arrow = Add<CGXUpArrowButton>(kRect);
  arrow->OnLButtonDown(MK_LBUTTON, kInX, kInY);
  arrow->OnMouseMove(MK_LBUTTON, kOffX, kOffY);
  EXPECT_TRUE(arrow->OnLButtonUp(0, kOffX, kOffY));
  EXPECT_FALSE(arrow->m_bTracking);
  EXPECT_EQ(owner->clicks.size(), 1u);  // the press only; a release sends none
  for (int i = 0; i < 5; i++) {
    platform::AdvanceVirtualClock(600);
    arrow->OnMouseMove(MK_LBUTTON, kInX, kInY);
  }
  EXPECT_EQ(owner->clicks.size(), 1u);
  EXPECT_FALSE(arrow->m_bPressed);
}

// A cell control with a spin arrow in the right 16 pixels of its interior, as the spin cells lay theirs out.
class CArrowCell : public CChildOwner {
public:
  explicit CArrowCell(CGXGridCore* pGrid) : CChildOwner(pGrid) {
    arrow = new CGXUpArrowButton(this);
    AddChild(arrow);
  }
  void LayoutChildren(ROWCOL, ROWCOL, const RECT& interior) override {
    arrow->SetRect(CRect(interior.right - 16, interior.top, interior.right, interior.bottom));
  }
  CGXUpArrowButton* arrow;
};

TEST_F(ChildButton, OnAGridAnArrowReleasedOverAnotherCellStopsFollowingTheMouse) {
  platform::EnableVirtualClock(100000);
  auto* cell = new CArrowCell(&grid);
  grid.RegisterControl(60011, cell);
  CGXStyle s;
  s.SetControlId(60011);
  grid.SetStyleRange(CGXRange(2, 2), &s);
  grid.StoreRowHeight(2, 20);
  const CRect rect(grid.CalcRectFromRowCol(2, 2)), other(grid.CalcRectFromRowCol(4, 3));
  const CPoint onArrow(rect.right - 8, rect.top + 8), offArrow(rect.left + 5, rect.top + 8);
  auto screen = [&](CPoint p) {
    grid.ClientToScreen(&p);
    return p;
  };
  using namespace platform::headless;
  MouseDown(screen(onArrow));
  PumpUntilIdle();
  ASSERT_EQ(cell->clicks.size(), 1u);  // the press clicks
  EXPECT_TRUE(cell->arrow->m_bPressed);
  MoveMouse(screen(other.CenterPoint()));
  PumpUntilIdle();
  EXPECT_FALSE(cell->arrow->m_bPressed);  // the grid's held moves reach the arrow
  MouseUp(screen(other.CenterPoint()));
  PumpUntilIdle();
  EXPECT_FALSE(cell->arrow->m_bTracking);  // and so does the release over the other cell
  grid.SetCurrentCell(2, 2);
  // A later press beside the arrow, dragged over it a long while after: no click.
  platform::AdvanceVirtualClock(2000);
  MouseDown(screen(offArrow));
  PumpUntilIdle();
  for (int i = 0; i < 4; i++) {
    platform::AdvanceVirtualClock(600);
    MoveMouse(screen(onArrow + CPoint(0, i % 2)));
    PumpUntilIdle();
  }
  MouseUp(screen(onArrow));
  PumpUntilIdle();
  EXPECT_EQ(cell->clicks.size(), 1u);
}

}  // namespace
