// The "Button" class: clicks, keys, check states, radio groups and drawing.
#include "platform/controls/tests/controls_fixture.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

// Works real buttons with injected mouse and key input and with BM_ messages, then checks the
// notifications the fixture recorded, the check states and the painted pixels. Injected input
// takes effect in Pump, so results are read after it. The recorded codes pile up over a test; a
// step that needs a list of its own clears Rec().notes first.
class ButtonTest : public ControlTest {
protected:
  HWND MakeButton(DWORD style, int id, RECT r, LPCTSTR text = "Option") {
    return Make(WC_BUTTON, text, style, r, id);
  }
  static UINT Check(HWND b) { return (UINT)SendMessage(b, BM_GETCHECK, 0, 0); }
};

TEST_F(ButtonTest, AutoRadioButtonsClearTheirGroup) {
  // WS_GROUP opens a group that runs to the next button with that style: r1, r2 and r3 belong
  // together, and next starts another.
  HWND r1 = MakeButton(BS_AUTORADIOBUTTON | WS_GROUP, 1, RECT{10, 10, 150, 30});
  HWND r2 = MakeButton(BS_AUTORADIOBUTTON, 2, RECT{10, 40, 150, 60});
  HWND r3 = MakeButton(BS_AUTORADIOBUTTON, 3, RECT{10, 70, 150, 90});
  HWND next = MakeButton(BS_AUTORADIOBUTTON | WS_GROUP, 4, RECT{10, 100, 150, 120});
  SendMessage(r1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(next, BM_SETCHECK, BST_CHECKED, 0);
  struct Step {
    HWND click;
    UINT c1, c2, c3;
  };
  // No button is clicked twice running, because a second quick click on the same one would come as
  // a double click and change the expected code.
  for (Step s : {Step{r2, 0, 1, 0}, Step{r3, 0, 0, 1}, Step{r1, 1, 0, 0}, Step{r2, 0, 1, 0}}) {
    Rec().notes.clear();
    hl::Click(s.click, POINT{5, 5});
    Pump();
    EXPECT_EQ(Check(r1), s.c1);
    EXPECT_EQ(Check(r2), s.c2);
    EXPECT_EQ(Check(r3), s.c3);
    EXPECT_EQ(Check(next), 1u) << "another group is left alone";
    EXPECT_EQ(Codes(s.click), (std::vector<int>{BN_CLICKED}));
  }
  // The checked radio button is its group's tab stop.
  EXPECT_TRUE(GetWindowLong(r2, GWL_STYLE) & WS_TABSTOP);
  // r3 was checked two steps before the last; unchecked again, it must not be a tab stop as well.
  EXPECT_FALSE(GetWindowLong(r3, GWL_STYLE) & WS_TABSTOP);
  // A second click on a button is a double click: radio buttons report it.
  Rec().notes.clear();
  hl::Click(r2, POINT{5, 5});
  Pump();
  EXPECT_EQ(Codes(r2), (std::vector<int>{BN_DOUBLECLICKED}));
  EXPECT_EQ(SendMessage(r2, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
}

TEST_F(ButtonTest, CheckStatesCycleByKind) {
  struct Case {
    DWORD style;
    std::vector<UINT> after;  // the check after each of four clicks
  };
  // The automatic kinds move on by themselves, the three-state one through 0, 1, 2 and back to 0.
  // The other two stay at 0, since they leave the change to the parent.
  const Case cases[] = {
      {BS_AUTO3STATE, {1, 2, 0, 1}},
      {BS_AUTOCHECKBOX, {1, 0, 1, 0}},
      {BS_3STATE, {0, 0, 0, 0}},
      {BS_CHECKBOX, {0, 0, 0, 0}},
  };
  int id = 10;
  for (const Case& c : cases) {
    HWND b = MakeButton(c.style, ++id, RECT{10, 10, 150, 30});
    std::vector<UINT> seen;
    for (int i = 0; i < 4; ++i) {
      // Clicks by mouse and by the Space key alike.
      if (i % 2 == 0) {
        hl::Click(b, POINT{5, 5});
      } else {
        SetFocus(b);
        hl::PressKey(VK_SPACE);
      }
      Pump();
      seen.push_back(Check(b));
    }
    EXPECT_EQ(seen, c.after) << c.style;
    // Four reports are expected from each kind, also from those whose check never changed.
    EXPECT_EQ(Codes(b), std::vector<int>(4, BN_CLICKED)) << c.style;
    // The next button uses the same rectangle, so this one must be gone before the clicks go
    // there.
    DestroyWindow(b);
  }
  // Only three-state kinds keep the indeterminate state.
  HWND two = MakeButton(BS_CHECKBOX, 30, RECT{10, 10, 150, 30});
  // A two-state button turns the indeterminate value 2 into plain checked, 1.
  SendMessage(two, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(Check(two), 1u);
  HWND three = MakeButton(BS_3STATE, 31, RECT{10, 40, 150, 60});
  SendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(Check(three), 2u);
}

TEST_F(ButtonTest, PressReleaseOutsideAndProgrammaticClicks) {
  HWND b = MakeButton(BS_PUSHBUTTON, 5, RECT{10, 10, 110, 40}, "OK");
  // Pressed, moved off and released outside: no click.
  hl::Drag(b, POINT{10, 10}, POINT{300, 200});
  Pump();
  EXPECT_TRUE(Codes(b).empty());
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  // Changes only the pushed look; the single code expected further down shows that it reports no
  // click.
  SendMessage(b, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  SendMessage(b, BM_SETSTATE, FALSE, 0);
  SendMessage(b, BM_CLICK, 0, 0);
  Pump();
  // Exactly one code, from BM_CLICK: neither the drag nor the two state changes added any.
  EXPECT_EQ(Codes(b), (std::vector<int>{BN_CLICKED}));
  EnableWindow(b, FALSE);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(Codes(b).size(), 1u) << "a disabled button is not clicked";
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  // The dialog code must follow a style that changes after creation, not only the one the button
  // was made with.
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, OwnerDrawnButtonsAskTheirParent) {
  HWND b = MakeButton(BS_OWNERDRAW, 7, RECT{10, 10, 110, 40});
  ASSERT_FALSE(Rec().drawn.empty());
  EXPECT_EQ(Rec().drawn.back().CtlType, (UINT)ODT_BUTTON);
  EXPECT_EQ(Rec().drawn.back().CtlID, 7u);
  EXPECT_EQ(Rec().drawn.back().hwndItem, b);
  // The last drawing before any input shows the button at rest.
  EXPECT_EQ(Rec().drawn.back().itemState & ODS_SELECTED, 0u);
  hl::MoveMouse(b, POINT{5, 5});
  // This point is not relative to the button, which is only 30 high. It must lie on the button
  // where the parent stands, so moving either means changing it here and in MouseUp.
  hl::MouseDown(POINT{65, 65});
  Pump();
  // Pressing the button also gives it the focus, so both flags are expected in one drawing.
  EXPECT_EQ(Rec().drawn.back().itemState & (ODS_SELECTED | ODS_FOCUS), (UINT)(ODS_SELECTED | ODS_FOCUS));
  hl::MouseUp(POINT{65, 65});
  Pump();
  EXPECT_EQ(Codes(b), (std::vector<int>{BN_CLICKED}));
}

TEST_F(ButtonTest, EachKindDrawsItsState) {
  HWND push = MakeButton(BS_PUSHBUTTON, 1, RECT{10, 10, 110, 40}, "Push");
  HWND def = MakeButton(BS_DEFPUSHBUTTON, 2, RECT{120, 10, 220, 40}, "Default");
  HWND pressed = MakeButton(BS_PUSHBUTTON, 3, RECT{230, 10, 330, 40}, "Pressed");
  HWND check = MakeButton(BS_AUTOCHECKBOX, 4, RECT{10, 50, 150, 70}, "Checked");
  HWND mixed = MakeButton(BS_AUTO3STATE, 5, RECT{160, 50, 300, 70}, "Mixed");
  HWND radio = MakeButton(BS_AUTORADIOBUTTON | WS_GROUP, 6, RECT{10, 80, 150, 100}, "Radio");
  HWND group = MakeButton(BS_GROUPBOX, 7, RECT{10, 110, 300, 200}, "Group");
  HWND off = MakeButton(BS_PUSHBUTTON | WS_DISABLED, 8, RECT{340, 10, 440, 40}, "Disabled");
  SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(mixed, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
  // Held down by message, so the button is still sunken when the picture is taken, with no mouse
  // involved.
  SendMessage(pressed, BM_SETSTATE, TRUE, 0);
  Pump();
  Snapshot(parent, "buttons");
  // A default button has a dark frame; a pushed one is sunken (its top-left edge in shadow).
  EXPECT_EQ(hl::GetWindowPixel(def, POINT{0, 15}), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_NE(hl::GetWindowPixel(push, POINT{0, 15}), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_NE(hl::GetWindowPixel(pressed, POINT{0, 15}), hl::GetWindowPixel(push, POINT{0, 15}));
  // The check box has a white well with a dark mark; the mixed one a grey mark.
  RECT box{0, 3, 13, 17};
  // The counts are lower limits rather than exact numbers, so small changes to the shape of a mark
  // do not fail the test.
  EXPECT_GT(CountColor(check, box, GetSysColor(COLOR_WINDOW)), 20);
  EXPECT_GT(CountColor(check, box, GetSysColor(COLOR_BTNTEXT)), 5);
  EXPECT_GT(CountColor(mixed, box, GetSysColor(COLOR_3DSHADOW)), 10);
  EXPECT_GT(CountColor(radio, box, GetSysColor(COLOR_BTNTEXT)), 3);
  // The group box's etched frame runs under its caption's half height; the text covers the frame.
  RECT g;
  GetClientRect(group, &g);
  // At the bottom an etched line is a shadow row above a highlight row, so the shadow is the last
  // row but one.
  EXPECT_EQ(hl::GetWindowPixel(group, POINT{150, g.bottom - 2}), GetSysColor(COLOR_3DSHADOW));
  EXPECT_GT(CountColor(off, RECT{5, 5, 95, 25}, GetSysColor(COLOR_GRAYTEXT)), 0);
  // A group box lets the mouse through, so that controls inside its frame can be clicked.
  EXPECT_EQ(SendMessage(group, WM_NCHITTEST, 0, MAKELPARAM(100, 200)), HTTRANSPARENT);
}

}  // namespace
