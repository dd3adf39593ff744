// The "ScrollBar" class: the SB_CTL routes, mouse on arrows, pages and thumb, and the size box.
#include "platform/controls/tests/controls_fixture.h"
#include "platform/window/scroll_bar.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

class ScrollBarTest : public ControlTest {
protected:
  std::vector<int> ScrollCodes(HWND from, UINT message) {
    std::vector<int> out;
    for (auto& s : Rec().scrolls)
      if (s.from == from && s.message == message) out.push_back(s.code);
    return out;
  }
};

TEST_F(ScrollBarTest, ScrollFunctionsReachTheControl) {
  HWND sb = Make(WC_SCROLLBAR, "", SBS_VERT, RECT{10, 10, 27, 210});
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 95, 0};
  EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 90) << "the position is kept within max - page + 1";
  SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(sb, SB_CTL, &got));
  EXPECT_EQ(got.nMax, 99);
  EXPECT_EQ(got.nPage, 10u);
  EXPECT_EQ(got.nPos, 90);
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, 20, TRUE), 90);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 20);
  SetScrollRange(sb, SB_CTL, 0, 10, TRUE);
  int lo = -1, hi = -1;
  GetScrollRange(sb, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 10);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 1) << "clamped to the new range and page";
}

TEST_F(ScrollBarTest, ArrowsPagesAndThumbSendTheirCodes) {
  HWND v = Make(WC_SCROLLBAR, "", SBS_VERT, RECT{10, 10, 27, 210});
  HWND h = Make(WC_SCROLLBAR, "", SBS_HORZ, RECT{40, 10, 240, 27}, 101);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 0, 0};
  SetScrollInfo(v, SB_CTL, &si, TRUE);
  SetScrollInfo(h, SB_CTL, &si, TRUE);
  Pump();
  hl::Click(v, POINT{8, 195});
  hl::Click(h, POINT{5, 8});
  Pump();
  EXPECT_EQ(ScrollCodes(v, WM_VSCROLL), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(ScrollCodes(h, WM_HSCROLL), (std::vector<int>{SB_LINELEFT, SB_ENDSCROLL}));
  Rec().scrolls.clear();
  hl::Click(v, POINT{8, 150});  // below the thumb at the top
  Pump();
  EXPECT_EQ(ScrollCodes(v, WM_VSCROLL), (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL}));
  // Dragging the thumb tracks, then sets the position once.
  Rec().scrolls.clear();
  hl::Drag(v, POINT{8, 22}, POINT{8, 120}, 4);
  Pump();
  std::vector<int> codes = ScrollCodes(v, WM_VSCROLL);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), SB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  int last = Rec().scrolls[Rec().scrolls.size() - 2].pos;
  EXPECT_GT(last, 40);
  EXPECT_LT(last, 70);
  // The control does not move itself: the parent sets the position.
  EXPECT_EQ(GetScrollPos(v, SB_CTL), 0);
  // A disabled arrow sends nothing.
  Rec().scrolls.clear();
  EnableScrollBar(v, SB_CTL, ESB_DISABLE_DOWN);
  hl::Click(v, POINT{8, 195});
  Pump();
  EXPECT_TRUE(ScrollCodes(v, WM_VSCROLL).empty());
  Snapshot(parent, "scroll_bars");
}

TEST_F(ScrollBarTest, SizeBoxSizesItsTopLevelWindow) {
  HWND top = CreateWindowEx(0, "VxaControlParent", "sized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
  RECT c;
  GetClientRect(top, &c);
  HWND grip = CreateWindowEx(0, WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_SIZEBOX, c.right - 16, c.bottom - 16,
                             16, 16, top, (HMENU)5, nullptr, nullptr);
  Pump();
  RECT before;
  GetWindowRect(top, &before);
  hl::Drag(grip, POINT{8, 8}, POINT{68, 48}, 4);
  Pump();
  RECT after;
  GetWindowRect(top, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 60);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 40);
  EXPECT_EQ(after.left, before.left);
}

// A change of the position alone repaints only where the thumb was and where it goes (nothing when it stays on the
// same pixels), and leaves the pixels a whole repaint gives; a change of the range repaints the whole bar.
TEST_F(ScrollBarTest, APositionChangeRepaintsOnlyTheThumb) {
  HWND sb = Make(WC_SCROLLBAR, "", SBS_VERT, RECT{10, 10, 27, 210});
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99999, 10, 0, 0};
  SetScrollInfo(sb, SB_CTL, &si, TRUE);
  Pump();
  auto pixels = [&] {
    std::vector<COLORREF> out;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 17; ++x) out.push_back(platform::headless::GetWindowPixel(sb, POINT{x, y}));
    return out;
  };
  RECT update{};
  struct Step {
    bool info;  // through SetScrollInfo, else SetScrollPos
    int pos;
    bool repaints;
  };
  for (const Step& step : {Step{false, 1, false}, Step{true, 2, false}, Step{false, 50000, true},
                           Step{false, 50001, false}, Step{true, 99990, true}}) {
    SCOPED_TRACE(step.pos);
    if (step.info) {
      SCROLLINFO pos{sizeof pos, SIF_POS, 0, 0, 0, step.pos, 0};
      SetScrollInfo(sb, SB_CTL, &pos, TRUE);
    } else {
      SetScrollPos(sb, SB_CTL, step.pos, TRUE);
    }
    EXPECT_EQ(GetUpdateRect(sb, &update, FALSE) != FALSE, step.repaints);
    if (step.repaints) {
      // The thumb's column between the arrows, never the arrows themselves.
      EXPECT_EQ(update.left, 0);
      EXPECT_EQ(update.right, 17);
      EXPECT_GE(update.top, 17);
      EXPECT_LE(update.bottom, 200 - 17);
    }
    Pump();
    const std::vector<COLORREF> painted = pixels();
    InvalidateRect(sb, nullptr, FALSE);
    Pump();
    EXPECT_EQ(pixels(), painted);
  }
  SetScrollRange(sb, SB_CTL, 0, 50, TRUE);
  ASSERT_TRUE(GetUpdateRect(sb, &update, FALSE));
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.bottom, 200);
}

}  // namespace
