// The visual-styles branches of the buttons and cells, which this platform's classic look never takes: recording
// entry points in the theme library state report the class, part and state each drawing asks for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/controls/check_box.h"
#include "grid/controls/children/arrow_buttons.h"
#include "grid/controls/children/button.h"
#include "grid/controls/children/hot_spot_button.h"
#include "grid/controls/combo/combo_box_buttons.h"
#include "grid/controls/progress_ctrl.h"
#include "grid/controls/radio_button.h"
#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/model/style/control_ids.h"
#include "platform/framework/core/window_dc.h"
#include "platform/theme/tests/theme_recorder.h"
#include "platform/theme/theme_library.h"

namespace {

// The recorder is installed after the grid is set up and removed before the grid is torn down, so
// the grid's own set-up and tear-down run without it.
class ThemedCells : public CellGridFixture {
protected:
  void SetUp() override {
    CellGridFixture::SetUp();
    recorder = std::make_unique<themetest::ThemeRecorder>(std::initializer_list<const char*>{"DrawThemeEdge"});
  }
  void TearDown() override {
    recorder.reset();
    CellGridFixture::TearDown();
  }
  // (class, part, state) of the background calls, in order.
  static std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const themetest::DrawCall& c : themetest::ThemeRecorder::Calls().drawn)
      out.push_back(std::string(c.cls.begin(), c.cls.end()) + (c.edge ? " edge " : " ") + std::to_string(c.part) +
                    "/" + std::to_string(c.state));
    return out;
  }
  std::unique_ptr<themetest::ThemeRecorder> recorder;
};

TEST_F(ThemedCells, CheckBoxStatesWithIndeterminateOverPressed) {
  CGXControl* box = grid.GetRegisteredControl(GX_CONTROL_CHECKBOX);
  // Disabling moves an unchecked box from state 1 to 3 and a checked one from 5 to 7. The empty
  // value of a tri-state box gives 8 in both cases, so the indeterminate state is decided before
  // the pressed one.
  struct Case {
    const char* value;
    BOOL disabled;  // a disabled box draws pressed
    const char* call;
  } cases[] = {{"0", FALSE, "Button 3/1"}, {"1", FALSE, "Button 3/5"}, {"0", TRUE, "Button 3/3"},
               {"1", TRUE, "Button 3/7"},  {"", FALSE, "Button 3/8"},  {"", TRUE, "Button 3/8"}};
  // This DC belongs to the grid window, which the themed drawing needs; the image DC further down
  // has no window and gets the classic look.
  CClientDC dc(&grid);
  for (const Case& c : cases) {
    CGXStyle s;
    s.SetControlId(GX_CONTROL_CHECKBOX).SetValue(c.value).SetTriState(TRUE);
    if (c.disabled) s.SetEnabled(FALSE);
    // The list keeps growing until it is cleared, and each case expects exactly one call.
    themetest::ThemeRecorder::Calls().drawn.clear();
    box->Draw(&dc, CRect(Cell(2, 2)), 2, 2, s, nullptr);
    EXPECT_EQ(Calls(), std::vector<std::string>{c.call}) << c.value << " " << c.disabled;
  }
  // Nothing themed on an image DC, which belongs to no window.
  ScratchDC img(&grid, 100, 30, RGB(255, 0, 255));
  themetest::ThemeRecorder::Calls().drawn.clear();
  box->Draw(&img.dc, CRect(0, 0, 90, 24), 2, 2, grid.GetCellStyle(2, 2), nullptr);
  EXPECT_TRUE(themetest::ThemeRecorder::Calls().drawn.empty());
}

TEST_F(ThemedCells, RadioButtonsProgressBarsAndTheClassicFallBack) {
  CClientDC dc(&grid);
  CGXStyle radio;
  // Two choices give two calls in order, and the value "1" selects the second, which therefore
  // reports 5 instead of 1.
  radio.SetControlId(GX_CONTROL_RADIO).SetChoicesList("A\nB").SetValue("1");
  grid.GetRegisteredControl(GX_CONTROL_RADIO)->Draw(&dc, CRect(0, 0, 90, 40), 2, 2, radio, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"BUTTON 2/1", "BUTTON 2/5"}));

  themetest::ThemeRecorder::Calls().drawn.clear();
  CGXStyle bar;
  bar.SetControlId(GX_CONTROL_PROGRESS).SetValue("50");
  bar.SetUserAttribute(GX_ATTR_PROGRESS_LOW, "0").SetUserAttribute(GX_ATTR_PROGRESS_HIGH, "100");
  grid.GetRegisteredControl(GX_CONTROL_PROGRESS)->Draw(&dc, CRect(0, 0, 90, 20), 2, 2, bar, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"PROGRESS 1/1", "PROGRESS 3/1"}));
  // Kept as the baseline for the failing case below: a theme that was not opened must not be
  // closed, so the count has to stay the same.
  const int closes = themetest::ThemeRecorder::Calls().closed;
  EXPECT_GE(closes, 3);  // every theme opened is closed again

  // A theme that does not open: the classic look, nothing closed.
  themetest::ThemeRecorder::Calls().openFails = true;
  themetest::ThemeRecorder::Calls().drawn.clear();
  // The same bar, DC and rectangle as before, so the failed opening alone accounts for the empty
  // list.
  grid.GetRegisteredControl(GX_CONTROL_PROGRESS)->Draw(&dc, CRect(0, 0, 90, 20), 2, 2, bar, nullptr);
  EXPECT_TRUE(themetest::ThemeRecorder::Calls().drawn.empty());
  EXPECT_EQ(themetest::ThemeRecorder::Calls().closed, closes);
}

TEST_F(ThemedCells, ChildButtonsAskSpinButtonAndComboBoxParts) {
  // The push button control only serves as the owner here; the five children are built by the test
  // itself and drawn one by one.
  CGXControl* owner = grid.GetRegisteredControl(GX_CONTROL_PUSHBUTTON);
  ASSERT_NE(owner, nullptr);
  CClientDC dc(&grid);
  CGXButton push(owner);
  CGXUpArrowButton up(owner);
  CGXDownArrowButton down(owner);
  CGXHotSpotButton hot(owner);
  CGXComboBoxButton combo(owner);
  CGXChild* children[] = {&push, &up, &down, &hot, &combo};
  // The children were never laid out in a cell, so they need a rectangle before they can draw.
  for (CGXChild* child : children) child->SetRect(CRect(5, 5, 25, 25));
  // All five are drawn unpressed first and then all five pressed, which fixes the order of the
  // expected list: six calls with state 1, then the same six with state 3. There are six because
  // the combo box button draws an edge after its background.
  for (BOOL pressed : {FALSE, TRUE}) {
    for (CGXChild* child : children) {
      static_cast<CGXButton*>(child)->m_bPressed = pressed;
      // Each child has the focus while it is drawn, and the reported state still depends on the
      // press alone.
      owner->SetFocusChild(child);
      child->Draw(&dc, TRUE, CGXStyle());
    }
  }
  // The children live on the stack while the owner belongs to the grid's registered controls and
  // outlives them, so it must not keep pointing to the last one.
  owner->SetFocusChild(nullptr);
  // The hot spot button asks for the same class and part as the push button, while the arrows
  // share the SPIN class and differ in the part: 1 for up, 2 for down.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"BUTTON 1/1", "SPIN 1/1", "SPIN 2/1", "BUTTON 1/1", "COMBOBOX 1/1",
                                               "COMBOBOX edge 1/1", "BUTTON 1/3", "SPIN 1/3", "SPIN 2/3",
                                               "BUTTON 1/3", "COMBOBOX 1/3", "COMBOBOX edge 1/3"}));
}

}  // namespace
