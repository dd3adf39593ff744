/*
 * Tests the calculator as a child window and as a pop-up that reports its result to an owner. The
 * Calculator fixture sends key codes straight to HandleKey or injects keyboard and mouse input,
 * then compares the displayed text. The PopupCalculator fixture opens pop-ups at an anchor
 * rectangle, closes them in different ways and checks which answers reached the owner window.
 * Injected input is followed by Pump before results are checked.
 */
#include "grid/controls/currency/calculator.h"

#include <gtest/gtest.h>

#include "grid/controls/tests/gadget_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/state/library_state.h"
#include "platform/framework/core/window_dc.h"

namespace {

// Keys of the calculator's table by the characters a user types.
int Code(char c) {
  // Digits fall through to the default and rely on consecutive codes: '7' gives GXB_CALC_DIGIT0 +
  // 7. Other characters not listed here would give a meaningless code.
  switch (c) {
    case '*': return GXB_CALC_MULTIPLY;
    case '+': return GXB_CALC_ADD;
    case '-': return GXB_CALC_SUBTRACT;
    case '/': return GXB_CALC_DIVIDE;
    case '%': return GXB_CALC_PERCENT;
    case '=': return GXB_CALC_EQUALS;
    case 'C': return GXB_CALC_CLEAR;
    case 'E': return GXB_CALC_CLEAR_ENTRY;
    case '.': return GXB_CALC_DECIMAL;
    case '<': return GXB_CALC_BACKSPACE;
    default: return GXB_CALC_DIGIT0 + (c - '0');
  }
}

// Remembers what a pop-up calculator answers.
class CalcOwner : public CWnd {
public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The text is copied while the message is being handled, so the test does not depend on how
    // long the sender keeps its buffer.
    if (message == WM_USER + 995) answers.push_back(CString((LPCTSTR)lParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<CString> answers;
};

// googletest builds a new fixture for each test, so no calculator state passes from one test to
// the next.
class Calculator : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    ASSERT_TRUE(calc.Create(0, WS_CHILD | WS_VISIBLE | GXB_CALC_BORDER, 10, 10, &owner, 7));
    // A display wide enough for 20 digits.
    calc.m_nMaxDigits = 20;
    // Fixed limits replace those worked out from the display font, so the key tests do not depend
    // on font widths.
    calc.m_nMaxDecimals = 15;
    Pump();
  }
  void TearDown() override {
    calc.DestroyWindow();
    GadgetFixture::TearDown();
  }
  // Calls HandleKey directly, without window messages or focus; the injected input test covers
  // that path.
  void Keys(const char* keys) {
    for (const char* p = keys; *p; p++) calc.HandleKey(Code(*p));
  }
  CGXBCalculator calc;
};

TEST_F(Calculator, ButtonsLayOutInFourColumnsAndSixRows) {
  auto& b = calc.GetButtons();
  ASSERT_EQ(b.GetSize(), 20);
  // The indexes follow the button table: 0 is clear, 1 clear entry, 16 the double-width zero and
  // 19 the equals button across all four columns.
  const CRect c = b.Btn(0)->m_rect, ce = b.Btn(1)->m_rect, zero = b.Btn(16)->m_rect, eq = b.Btn(19)->m_rect;
  EXPECT_EQ(c.left, 4);
  EXPECT_EQ(ce.left, c.right);
  EXPECT_EQ(zero.Width(), 2 * c.Width());
  EXPECT_EQ(eq.Width(), 4 * c.Width());
  // Equals is in the sixth row, five steps below the first; each step is a button height plus a
  // one-pixel gap.
  EXPECT_EQ(eq.top, c.top + 5 * (c.Height() + 1));
  EXPECT_EQ(calc.GetDisplayRect().right, eq.right);
  EXPECT_EQ(calc.GetDisplayRect().top, 1);
  EXPECT_EQ(c.top, calc.GetDisplayRect().bottom + 1);
  CRect client;
  calc.GetClientRect(&client);
  EXPECT_EQ(client.Size(), CSize(eq.right + 4, eq.bottom + 1));
  CRect window;
  calc.GetWindowRect(&window);
  EXPECT_EQ(window.Size(), CSize(client.Width() + 4, client.Height() + 4));  // its own raised border
  EXPECT_EQ(b.Btn(17)->m_strCaption, CString("."));
  EXPECT_EQ(b.Btn(19)->m_strCaption, CString("="));
  EXPECT_NE(b.Btn(19)->m_hBitmap, nullptr);
  EXPECT_EQ(b.Btn(2)->m_nVirtKey, UINT(VK_DELETE));
  EXPECT_EQ(b.Btn(1)->m_strKeys, CString("e"));
  // The display takes as many digits as fit it.
  CGXBCalculator fresh;
  // This calculator keeps its computed limits, unlike the fixture's, so the formula can be
  // checked.
  ASSERT_TRUE(fresh.Create(0, WS_CHILD, 0, 0, &owner, 8));
  CWindowDC dc(nullptr);
  CFont* old = dc.SelectObject(&fresh.m_displayFont);
  // With a display 100 wide, a point 3 wide and digits 6 wide, (100 - 4 - 3) / 6 gives 15, less
  // one is 14 digits; the decimals are then also 14, since 15 is their upper bound.
  const int expected = (fresh.GetDisplayRect().Width() - 4 - dc.GetTextExtent(".").cx) / dc.GetTextExtent("0").cx - 1;
  dc.SelectObject(old);
  EXPECT_EQ(fresh.m_nMaxDigits, expected);
  EXPECT_EQ(fresh.m_nMaxDecimals, std::min(15, expected));
}

TEST_F(Calculator, KeySequences) {
  // Each row gives the keys, the final display and the number of beeps. "2++" adds the shown 2 to
  // itself, and "12+3E4=" drops only the 3, so 12 + 4 gives 16. After an error each further key
  // beeps, hence 2 for "5+", until C or E clears it. 9999999 squared is 99999980000001, which has
  // 14 integer digits and so shows an error.
  struct Case {
    const char* keys;
    const char* shown;
    int beeps;
  } cases[] = {
      {"2+3*4=", "20.", 0},          // left to right, no precedence
      {"200*5%", "10.", 0},          // percent of the pending product
      {"200+5%", "0.", 0},           // percent after a sum gives 0
      {"200/5%", "4000.", 0},        // percent after a quotient divides
      {"200/5%3=", "3.", 0},         // nothing pending after percent
      {"1/3=", "0.333333333333333", 0},
      {"10==", "10.", 0},
      {"2++", "4.", 0},
      {"5-8=", "-3.", 0},
      {"1.5*2=", "3.", 0},
      {"00.07", "0.07", 0},
      {"1..2", "1.2", 0},
      {"1234567890123", "1234567890123.", 0},
      {"12345678901234", "1234567890123.", 1},
      {"1.234567890123456", "1.23456789012345", 1},  // 15 decimals at most
      {"12<", "1.", 0},
      {"1.<", "1.", 0},
      {"12+<", "12.", 0},  // backspace after an operator does nothing
      {"7/0=", "Error", 0},
      {"7/0=5+", "Error", 2},
      {"7/0=C", "0.", 0},
      {"7/0=E4", "4.", 0},
      {"12+3E4=", "16.", 0},
      {"9999999*9999999=", "Error", 0},  // wider than 13 integer digits
  };
  for (const Case& c : cases) {
    // One calculator serves all rows, so it is cleared first; the beep count is reset after that
    // so that clearing cannot add to it.
    calc.HandleKey(GXB_CALC_CLEAR);
    platform::ResetBeepCount();
    Keys(c.keys);
    EXPECT_EQ(calc.DisplayedText(), CString(c.shown)) << c.keys;
    EXPECT_EQ(platform::BeepCount(), c.beeps) << c.keys;
  }
  // Codes just outside the accepted range are refused.
  EXPECT_FALSE(calc.HandleKey(0));
  EXPECT_FALSE(calc.HandleKey(21));
}

TEST_F(Calculator, InjectedKeysAndClicksPressTheButtons) {
  // Injected keys go to the window with the focus.
  calc.SetFocus();
  platform::headless::TypeText("2+3*4");
  platform::headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(calc.DisplayedText(), CString("20."));
  // Lower-case "c" must clear as well, otherwise the 12 typed next would not start from an empty
  // entry.
  platform::headless::TypeText("c");
  platform::headless::TypeText("12");
  platform::headless::PressKey(VK_DELETE);  // the backspace button's key
  Pump();
  EXPECT_EQ(calc.DisplayedText(), CString("1."));
  platform::headless::PressKey(VK_BACK);  // Backspace arrives as character 8
  Pump();
  EXPECT_EQ(calc.DisplayedText(), CString("0."));
  auto& b = calc.GetButtons();
  // The four clicks enter 7*2= and start from the "0." left by the Backspace above.
  platform::headless::Click(calc.m_hWnd, b.Btn(4)->m_rect.CenterPoint());   // 7
  platform::headless::Click(calc.m_hWnd, b.Btn(11)->m_rect.CenterPoint());  // *
  platform::headless::Click(calc.m_hWnd, b.Btn(13)->m_rect.CenterPoint());  // 2
  platform::headless::Click(calc.m_hWnd, b.Btn(19)->m_rect.CenterPoint());  // =
  Pump();
  EXPECT_EQ(calc.DisplayedText(), CString("14."));
  // A press released elsewhere does nothing.
  platform::headless::Drag(calc.m_hWnd, b.Btn(5)->m_rect.CenterPoint(), b.Btn(9)->m_rect.CenterPoint());
  Pump();
  EXPECT_EQ(calc.DisplayedText(), CString("14."));
  // The button where the drag began must not stay drawn as pressed.
  EXPECT_EQ(calc.GetButtons().Btn(5)->m_nState & CGXBCalcBtn::pressed, 0u);
}

TEST_F(Calculator, SetValueBeforeCreationIsKept) {
  CGXBCalculator later;
  // No window exists yet, so the value has to wait in the object until Create shows it.
  later.SetValue(12.5);
  ASSERT_TRUE(later.Create(0, WS_CHILD, 0, 0, &owner, 9));
  EXPECT_EQ(later.DisplayedText(), CString("12.5"));
  EXPECT_EQ(later.GetValue(), 12.5);
  // The flag for a waiting value must be gone after creation; the clear below then gives "0." and
  // not 12.5 again.
  EXPECT_EQ(later.m_dwFlags & GXB_CALC_VALUE_SET, 0u);
  later.HandleKey(GXB_CALC_CLEAR);
  EXPECT_EQ(later.DisplayedText(), CString("0."));
}

TEST_F(Calculator, Snapshots) {
  Keys("1234.5");
  Pump();
  calc.Invalidate();
  Pump();
  ASSERT_TRUE(platform::headless::SnapshotWindow(calc.m_hWnd, GridSnapshotPath("calculator")));
  const CRect d = calc.GetDisplayRect();
  // The text is right-aligned and short, so a pixel near the left edge shows the plain background.
  EXPECT_EQ(platform::headless::GetWindowPixel(calc.m_hWnd, CPoint(d.left + 3, d.CenterPoint().y)),
            ::GetSysColor(COLOR_WINDOW));
  // Text lies at the right of the display.
  bool dark = false;
  // Looks along one row at mid-height for a pixel that is not background; one is enough, so the
  // check does not depend on glyph shapes.
  for (int x = d.right - 30; x < d.right - 2; x++)
    dark |= platform::headless::GetWindowPixel(calc.m_hWnd, CPoint(x, d.CenterPoint().y)) != ::GetSysColor(COLOR_WINDOW);
  EXPECT_TRUE(dark);
  const CRect c = calc.GetButtons().Btn(0)->m_rect;
  EXPECT_EQ(platform::headless::GetWindowPixel(calc.m_hWnd, CPoint(c.left + 4, c.top + 4)), ::GetSysColor(COLOR_BTNFACE));
  // Continues from 1234.5, so this divides by zero and the second snapshot shows the error.
  Keys("/0=");
  calc.Invalidate();
  Pump();
  ASSERT_TRUE(platform::headless::SnapshotWindow(calc.m_hWnd, GridSnapshotPath("calculator_error")));
}

class PopupCalculator : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    // This child window stands in for the cell that opens the calculator: it is passed as the
    // pop-up's owner and records the answers.
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 20, owner.m_hWnd,
                                nullptr));
    target.SetFocus();
  }
  void TearDown() override {
    target.DestroyWindow();
    // The work area is shared by the whole process and one test shrinks it, so it is set back to
    // the full screen.
    platform::SetWorkArea(CRect(CPoint(0, 0), platform::GetScreenSize()));
    GadgetFixture::TearDown();
  }
  // The pop-up is set to delete itself on closing and the tests never delete it. The returned
  // pointer must not be used after closing, which is why callers save the HWND first.
  CGXBPopupCalculator* Open(const CRect& anchor, double value = 0) {
    auto* pop = new CGXBPopupCalculator;
    pop->m_bAutoDelete = TRUE;
    pop->SetValue(value);
    // EXPECT is needed here because googletest's ASSERT macros work only in functions that return
    // void.
    EXPECT_TRUE(pop->CreatePopup(0, WS_VISIBLE | GXB_CALC_BORDER | GXB_CALC_CLOSE_ON_EQUALS, anchor, &target, 0));
    Pump();
    return pop;
  }
  // The library-wide pop-up count: the tests expect 1 while a pop-up is open and 0 after it
  // closes, however it was closed.
  static DWORD Lock() { return GXGetLibraryState()->m_nPopupLock; }
  CalcOwner target;
};

TEST_F(PopupCalculator, OpensBelowOrAboveAndLeftOrRightAligned) {
  // In a 600 by 500 area, an anchor ending at y 470 leaves only 30 pixels below, so the pop-up
  // opens above it. An anchor starting at x 550 leaves 50 to the right, so the right edges are
  // aligned instead.
  platform::SetWorkArea(CRect(0, 0, 600, 500));
  struct Case {
    CRect anchor;
    bool below, leftAligned;
  } cases[] = {
      {CRect(10, 10, 110, 30), true, true},
      {CRect(10, 450, 110, 470), false, true},
      {CRect(550, 10, 590, 30), true, false},
      {CRect(550, 450, 590, 470), false, false},
  };
  for (const Case& c : cases) {
    CGXBPopupCalculator* pop = Open(c.anchor);
    HWND hwnd = pop->m_hWnd;
    CRect r;
    pop->GetWindowRect(&r);
    EXPECT_EQ(c.below ? r.top : r.bottom, c.below ? c.anchor.bottom : c.anchor.top);
    EXPECT_EQ(c.leftAligned ? r.left : r.right, c.leftAligned ? c.anchor.left : c.anchor.right);
    EXPECT_EQ(::GetFocus(), hwnd);
    EXPECT_EQ(Lock(), 1u);
    platform::headless::PressKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(Lock(), 0u);
  }
  // Escape closed all four pop-ups, and none of them may have sent an answer.
  EXPECT_TRUE(target.answers.empty());
}

TEST_F(PopupCalculator, EnterAltDownAndEqualsNotifyEscapeAndClicksElsewhereDoNot) {
  // Each row closes the pop-up in its own way after 12 and "+2" were entered. Enter and Alt+Down
  // must finish the pending sum, so the answer is "14." and not "2."; the text keeps the display's
  // trailing point.
  struct Case {
    const char* name;
    void (*close)(CGXBPopupCalculator*);
    const char* answer;  // null: none
  } cases[] = {
      {"Enter", [](CGXBPopupCalculator*) { platform::headless::PressKey(VK_RETURN); }, "14."},
      {"Alt+Down", [](CGXBPopupCalculator*) { platform::headless::PressChord({VK_MENU, VK_DOWN}); }, "14."},
      {"=", [](CGXBPopupCalculator*) { platform::headless::TypeText("="); }, "14."},
      {"equals button",
       [](CGXBPopupCalculator* p) {
         platform::headless::Click(p->m_hWnd, p->GetButtons().Btn(19)->m_rect.CenterPoint());
       },
       "14."},
      {"Escape", [](CGXBPopupCalculator*) { platform::headless::PressKey(VK_ESCAPE); }, nullptr},
      {"click elsewhere",
       [](CGXBPopupCalculator* p) { platform::headless::Click(p->GetOwner()->GetParent()->m_hWnd, CPoint(300, 250)); },
       nullptr},
  };
  for (const Case& c : cases) {
    // The owner window lives through all rows, so answers from the row before are removed.
    target.answers.clear();
    CGXBPopupCalculator* pop = Open(CRect(10, 10, 110, 30), 12);
    HWND hwnd = pop->m_hWnd;
    EXPECT_EQ(pop->DisplayedText(), CString("12.")) << c.name;
    platform::headless::TypeText("+2");
    Pump();
    c.close(pop);
    Pump();
    EXPECT_FALSE(::IsWindow(hwnd)) << c.name;
    EXPECT_EQ(Lock(), 0u) << c.name;
    if (c.answer) {
      // ASSERT stops the test here if there is no answer, before the first element is read.
      ASSERT_EQ(target.answers.size(), 1u) << c.name;
      EXPECT_EQ(target.answers[0], CString(c.answer)) << c.name;
    } else {
      EXPECT_TRUE(target.answers.empty()) << c.name;
    }
  }
}

// 5 divided by 0 leaves an error on the display. Enter must still close the pop-up and release the
// lock, but send the owner nothing.
TEST_F(PopupCalculator, AnErrorIsNotHandedToTheOwner) {
  CGXBPopupCalculator* pop = Open(CRect(10, 10, 110, 30), 5);
  HWND hwnd = pop->m_hWnd;
  platform::headless::TypeText("/0");
  platform::headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(target.answers.empty());
  EXPECT_EQ(Lock(), 0u);
}

}  // namespace
