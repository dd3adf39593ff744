// The rectangle tracker: handles under the mouse, moves and resizes ending in the scripted drop, cancels.
#include <gtest/gtest.h>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/bars/rect_tracker.h"

namespace {

void ScriptDrop(POINT at, LRESULT answer) {
  platform::headless::ScriptModal("Drag", [at, answer](platform::headless::ModalEvent& e, bool& answered) {
    e.point = at;
    answered = true;
    return answer;
  });
}

}  // namespace

TEST(RectTrackerTest, HandlesMovesResizesAndCancels) {
  platform::UseHeadlessBackend(800, 600);
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "tracker", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CRectTracker t(CRect(100, 100, 200, 160), CRectTracker::resizeInside | CRectTracker::solidLine);
  struct Case {
    POINT at;
    int hit;
  };
  const Case hits[] = {{{101, 101}, CRectTracker::hitTopLeft},  {{198, 158}, CRectTracker::hitBottomRight},
                       {{150, 101}, CRectTracker::hitTop},      {{101, 130}, CRectTracker::hitLeft},
                       {{150, 130}, CRectTracker::hitMiddle},   {{20, 20}, CRectTracker::hitNothing}};
  for (const Case& c : hits) EXPECT_EQ(t.HitTest(c.at), c.hit) << c.at.x << "," << c.at.y;

  platform::headless::ResetModalScript();
  // Moved by its middle: the size stays.
  ScriptDrop(POINT{170, 140}, 1);
  EXPECT_TRUE(t.Track(&wnd, CPoint(150, 130)));
  EXPECT_EQ(t.m_rect, CRect(120, 110, 220, 170));
  // Resized by a corner, but not below the minimum nor inside out.
  t.m_sizeMin = CSize(30, 20);
  ScriptDrop(POINT{0, 0}, 1);
  EXPECT_TRUE(t.Track(&wnd, CPoint(218, 168)));
  EXPECT_EQ(t.m_rect, CRect(120, 110, 150, 130));
  // A cancelled drag changes nothing.
  ScriptDrop(POINT{300, 250}, 0);
  EXPECT_FALSE(t.Track(&wnd, CPoint(135, 120)));
  EXPECT_EQ(t.m_rect, CRect(120, 110, 150, 130));
  // A rubber band from a point.
  CRectTracker band;
  ScriptDrop(POINT{60, 50}, 1);
  EXPECT_TRUE(band.TrackRubberBand(&wnd, CPoint(10, 20)));
  EXPECT_EQ(band.m_rect, CRect(10, 20, 60, 50));
  EXPECT_EQ(platform::headless::ModalLog().size(), 4u);
  wnd.DestroyWindow();
}
