// The framework's control classes: run-time classes, wrappers over the control messages, and owner drawing
// reflected from the parent to the control object.
#include "platform/controls/tests/controls_fixture.h"
#include "platform/framework/button_ctrl.h"
#include "platform/framework/edit_ctrl.h"
#include "platform/framework/static_ctrl.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

class FrameworkControlsTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    parentWnd.SubclassWindow(parent);
  }
  void TearDown() override {
    parentWnd.UnsubclassWindow();
    ControlTest::TearDown();
  }
  CWnd parentWnd;
};

class PaintedButton : public CButton {
public:
  std::vector<UINT> states;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    states.push_back(dis->itemState);
    RECT r = dis->rcItem;
    HBRUSH b = CreateSolidBrush(RGB(10, 200, 30));
    FillRect(dis->hDC, &r, b);
    DeleteObject(b);
  }
};

TEST_F(FrameworkControlsTest, RunTimeClassesAndWrappers) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, CRect(10, 10, 210, 60),
                          &parentWnd, 1));
  CButton button;
  ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE, CRect(10, 70, 110, 100), &parentWnd, 2));
  CStatic label;
  ASSERT_TRUE(label.Create("Label", WS_CHILD | WS_VISIBLE, CRect(10, 110, 110, 130), &parentWnd));
  EXPECT_TRUE(edit.IsKindOf(RUNTIME_CLASS(CEdit)));
  EXPECT_TRUE(edit.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(edit.IsKindOf(RUNTIME_CLASS(CButton)));
  EXPECT_TRUE(CWnd::FromHandle(button.m_hWnd)->IsKindOf(RUNTIME_CLASS(CButton)));
  EXPECT_STREQ(label.GetRuntimeClass()->m_lpszClassName, "CStatic");

  edit.SetWindowText("first\r\nsecond line");
  EXPECT_EQ(edit.GetLineCount(), 2);
  EXPECT_EQ(edit.LineIndex(1), 7);
  EXPECT_EQ(edit.LineLength(7), 11);
  char small[4];
  EXPECT_EQ(edit.GetLine(1, small, sizeof small), 4);
  EXPECT_EQ(std::string(small, 4), "seco");
  char one[1];
  EXPECT_EQ(edit.GetLine(0, one, 1), 1);
  EXPECT_EQ(one[0], 'f');
  edit.SetSel(2, 4);
  int a = 0, b = 0;
  edit.GetSel(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 4);
  edit.ReplaceSel("XY", TRUE);
  EXPECT_TRUE(edit.CanUndo());
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(std::string(text), "fiXYt\r\nsecond line");
  edit.Undo();
  edit.GetWindowText(text);
  EXPECT_EQ(std::string(text), "first\r\nsecond line");
  edit.SetReadOnly();
  EXPECT_TRUE(edit.GetStyle() & ES_READONLY);

  button.SetButtonStyle(BS_AUTOCHECKBOX);
  button.SetCheck(BST_CHECKED);
  EXPECT_EQ(button.GetCheck(), BST_CHECKED);
  EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, (UINT)BS_AUTOCHECKBOX);
}

TEST_F(FrameworkControlsTest, OwnerDrawnButtonDrawsThroughReflection) {
  PaintedButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &parentWnd, 3));
  Pump();
  ASSERT_FALSE(button.states.empty());
  EXPECT_EQ(hl::GetWindowPixel(button.m_hWnd, POINT{50, 15}), RGB(10, 200, 30));
  // The parent's own handler never saw it: the control object drew.
  EXPECT_TRUE(Rec().drawn.empty());
  button.SetState(TRUE);
  Pump();
  EXPECT_EQ(button.states.back() & ODS_SELECTED, (UINT)ODS_SELECTED);
}

}  // namespace
