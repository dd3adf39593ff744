/*
 * Drives the currency edit window on its own, as a child of an owner window that records the
 * messages it receives. Keys, clicks and window messages go in, and the tests compare the text,
 * caret, selection, numeric value and notifications that result. Posted input takes effect only
 * once it is pumped, while SendMessage returns after the work is done. The later tests add the
 * drop button, which lies outside the client area, and follow the calculator it opens through the
 * focus and the library's pop-up lock.
 */
#include "grid/controls/currency/currency_edit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "grid/controls/currency/calculator.h"
#include "grid/controls/tests/gadget_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/state/library_state.h"
#include "platform/backend/modal_script.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/menus/cmenu.h"

namespace {

using namespace platform::headless;

void PutClipboardText(const char* text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // The extra byte holds the terminating null that CF_TEXT requires. Once SetClipboardData
  // succeeds the system owns the memory, so it is not freed here.
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  memcpy(::GlobalLock(mem), text, strlen(text) + 1);
  ::GlobalUnlock(mem);
  ::SetClipboardData(CF_TEXT, mem);
  ::CloseClipboard();
}

// Returns an empty string both when the clipboard cannot be opened and when it holds no text. The
// text is copied before the unlock; the handle stays the clipboard's and must not be freed.
CString ClipboardText() {
  CString s;
  if (!::OpenClipboard(nullptr)) return s;
  if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
    s = static_cast<const char*>(::GlobalLock(h));
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
  return s;
}

class CurrencyEdit : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    ASSERT_TRUE(GXBRegisterCurrencyEditClass());
    ASSERT_TRUE(edit.CreateEx(0, "CGXBCurrencyEdit", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, owner.m_hWnd,
                              (HMENU)5));
    edit.SetValue(0);
    edit.SetFocus();
    Pump();
    // Creation and the first focus may already have notified the owner; clearing the record lets a
    // test compare exact lists of codes.
    owner.msgs.clear();
  }
  void TearDown() override {
    // Destroyed before the base class tears down, while the owner window still exists.
    edit.DestroyWindow();
    GadgetFixture::TearDown();
  }
  CString Text() const {
    CString s;
    edit.GetWindowText(s);
    return s;
  }
  void Type(const char* text) {
    TypeText(text);
    Pump();
  }
  void Key(UINT vk) {
    PressKey(vk);
    Pump();
  }
  // Keeps the order of arrival, which the update-before-change check relies on. The notification
  // code is in the high word of wParam.
  std::vector<UINT> Codes() const {
    std::vector<UINT> codes;
    for (const auto& m : owner.msgs)
      if (m.message == WM_COMMAND) codes.push_back(HIWORD(m.wParam));
    return codes;
  }
  CGXBCurrencyEdit edit;
};

TEST_F(CurrencyEdit, TypingDigitsSeparatorBackspaceAndDelete) {
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);  // focus selects everything
  // An end of -1 stands for the end of the text, so (0, -1) means everything is selected.
  EXPECT_EQ(end, -1);
  Type("1234");
  EXPECT_EQ(Text(), CString("$1,234.00"));
  // Index 6 of "$1,234.00" is just before the decimal separator. Typing the separator only steps
  // over it, and the 5 then replaces the first 0 of the fraction, which leaves the caret at 8.
  EXPECT_EQ(edit.GetCaretIndex(), 6);
  Type(".5");
  EXPECT_EQ(Text(), CString("$1,234.50"));
  EXPECT_EQ(edit.GetCaretIndex(), 8);
  // Removing a fraction digit fills the place with 0 again, so the text keeps its length.
  Key(VK_BACK);
  EXPECT_EQ(Text(), CString("$1,234.00"));
  EXPECT_EQ(edit.GetCaretIndex(), 7);
  Key(VK_HOME);
  Key(VK_RIGHT);
  Key(VK_RIGHT);  // before the 2 of $1,234
  // The caret stands right behind the thousands separator; Backspace passes over it and takes the
  // digit in front. The separator then goes too, because three digits need none.
  Key(VK_BACK);   // removes the 1
  EXPECT_EQ(Text(), CString("$234.00"));
  EXPECT_EQ(edit.GetCaretIndex(), 1);
  Key(VK_DELETE);  // removes the 2
  EXPECT_EQ(Text(), CString("$34.00"));
  EXPECT_EQ(edit.GetCaretIndex(), 1);
  Key(VK_END);
  Key(VK_DELETE);  // nothing after the end
  EXPECT_EQ(Text(), CString("$34.00"));
  edit.SelectAll();
  Key(VK_DELETE);
  EXPECT_EQ(Text(), CString("$0.00"));
  // An emptied amount reads as zero, with the caret behind the 0 and before the separator.
  EXPECT_EQ(edit.GetCaretIndex(), 2);
  double value = -1;
  edit.GetValue(value);
  EXPECT_EQ(value, 0.0);
}

TEST_F(CurrencyEdit, SignToggles) {
  edit.SetValue(12);
  // A start of -1 means no selection; in that state a minus flips the sign each time.
  edit.SetSel(-1, 0);
  Type("-");
  EXPECT_EQ(Text(), CString("($12.00)"));
  EXPECT_TRUE(edit.IsNegative());
  Type("-");
  EXPECT_EQ(Text(), CString("$12.00"));
  // With everything selected a minus sets the sign and does not flip it: the second round starts
  // from ($12.00) and must stay there.
  for (int i = 0; i < 2; i++) {
    edit.SelectAll();
    Type("-");
    EXPECT_EQ(Text(), CString("($12.00)"));
  }
  double value = 0;
  edit.GetValue(value);
  EXPECT_EQ(value, -12.0);
}

TEST_F(CurrencyEdit, OverwriteReplacesDigitsAndStepsOverSeparators) {
  edit.SetValue(1234);
  edit.SetSel(2, 2);  // on the thousands separator of $1,234.00
  Key(VK_INSERT);
  EXPECT_TRUE(edit.GetOverwrite());
  // The caret is before the separator at index 2, so the 9 skips it, overwrites the 2 at index 3
  // and leaves the caret at 4.
  Type("9");
  EXPECT_EQ(Text(), CString("$1,934.00"));
  EXPECT_EQ(edit.GetCaretIndex(), 4);
  edit.SetSel(6, 6);  // on the decimal separator: into the fraction
  Type("7");
  EXPECT_EQ(Text(), CString("$1,934.70"));
}

TEST_F(CurrencyEdit, PasteTakesTheDigitsAndUndoRedoes) {
  edit.SetSel(2, 2);  // before the separator of $0.00
  // Paste picks out the digits and drops the letters between them, so this gives 123. WM_SETTEXT,
  // by contrast, refuses such a text as a whole.
  PutClipboardText("abc12x3");
  PressChord({VK_CONTROL, 'V'});
  Pump();
  EXPECT_EQ(Text(), CString("$123.00"));
  EXPECT_EQ(edit.SendMessage(EM_CANUNDO), TRUE);
  PressChord({VK_CONTROL, 'Z'});
  Pump();
  EXPECT_EQ(Text(), CString("$0.00"));
  // There is a single undo step, and undoing swaps it with the current state, so a second undo
  // brings the pasted amount back.
  edit.SendMessage(WM_UNDO);
  EXPECT_EQ(Text(), CString("$123.00"));
  edit.SendMessage(WM_UNDO);
  EXPECT_EQ(Text(), CString("$0.00"));
  // Copy and cut work on the selection.
  edit.SetValue(42.5);
  edit.SelectAll();
  edit.SendMessage(WM_COPY);
  EXPECT_EQ(ClipboardText(), CString("$42.50"));
  // Characters 1 and 2 of "$42.50" are the whole digits. Cutting them leaves a 0 in front of the
  // separator.
  edit.SetSel(1, 3);
  edit.SendMessage(WM_CUT);
  EXPECT_EQ(ClipboardText(), CString("42"));
  EXPECT_EQ(Text(), CString("$0.50"));
}

TEST_F(CurrencyEdit, NotifiesUpdateBeforeChangeAndRefusesTextThatIsNoAmount) {
  Type("7");
  EXPECT_EQ(Codes(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  owner.msgs.clear();
  EXPECT_FALSE(edit.SendMessage(WM_SETTEXT, 0, (LPARAM) "12abc34"));
  EXPECT_EQ(Text(), CString("$7.00"));
  EXPECT_TRUE(edit.SendMessage(WM_SETTEXT, 0, (LPARAM) "(1,000.5)"));
  EXPECT_EQ(Text(), CString("($1,000.50)"));
  // Neither the refused nor the accepted text notifies the owner; setting text from code is
  // silent, unlike typing.
  EXPECT_TRUE(Codes().empty());
  // The window has had the focus since SetUp, so this call adds no notification and the list below
  // holds only the loss of focus.
  edit.SetFocus();
  ::SetFocus(owner.m_hWnd);
  Pump();
  EXPECT_EQ(Codes(), (std::vector<UINT>{EN_KILLFOCUS}));
}

TEST_F(CurrencyEdit, SelectionMessagesAndReadOnly) {
  int start = 5, end = 5;
  edit.SetSel(-1, 0);
  // The return value packs both ends into 16 bits each, so -1 appears as 0xFFFF. The pointers
  // receive the full values.
  EXPECT_EQ(edit.SendMessage(EM_GETSEL, (WPARAM)&start, (LPARAM)&end), MAKELONG(0xFFFF, 0));
  EXPECT_EQ(start, -1);
  edit.SendMessage(EM_SETSEL, 1, 3);
  EXPECT_EQ(edit.SendMessage(EM_GETSEL), MAKELONG(1, 3));
  // 9 lies beyond the five characters of "$0.00". A range that does not fit is refused, not
  // clipped, and the earlier selection stays.
  EXPECT_FALSE(edit.SetSel(0, 9));
  EXPECT_EQ(edit.SendMessage(EM_GETSEL), MAKELONG(1, 3));
  EXPECT_TRUE(edit.SendMessage(EM_SETREADONLY, TRUE));
  edit.SelectAll();
  // Each way of changing the amount is tried in turn: digits, sign, Delete, paste and cut.
  Type("55-");
  Key(VK_DELETE);
  PutClipboardText("9");
  edit.SendMessage(WM_PASTE);
  edit.SendMessage(WM_CUT);
  EXPECT_EQ(Text(), CString("$0.00"));
  EXPECT_FALSE(edit.IsNegative());
}

TEST_F(CurrencyEdit, ContextMenuGreysWhatCannotBeDone) {
  // Builds the menu without showing it and tells which commands are grey, in the order undo, cut,
  // copy, paste, delete, select all.
  auto states = [&] {
    CMenu* menu = edit.CreateContextMenu();
    std::vector<bool> grey;
    for (UINT id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_EDIT_SELECT_ALL})
      grey.push_back((menu->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0);
    edit.DestroyContextMenu(menu);
    return grey;
  };
  // Nothing has been edited, nothing is selected and the clipboard holds no amount, so only Select
  // All is left.
  PutClipboardText("no amount");
  edit.SetSel(-1, 0);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true, true, false}));
  PutClipboardText("$5.00");
  edit.SelectAll();
  // Typing gives Undo something to take back; it also drops the selection, which has to be made
  // again for Cut and Copy.
  Type("3");
  edit.SelectAll();
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, false, false}));
  edit.SendMessage(EM_SETREADONLY, TRUE);
  // Read-only leaves the two commands that change nothing: Copy and Select All.
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false, true, true, false}));
  edit.SendMessage(EM_SETREADONLY, FALSE);

  // The menu opens on a right click; its command reaches the gadget.
  edit.SetSel(-1, 0);
  // The answer must be queued before the click, because the menu is modal and takes its choice
  // from the script.
  ScriptModalAnswer("PopupMenu", ID_EDIT_SELECT_ALL);
  Click(edit.m_hWnd, CPoint(20, 10), 1);
  Pump();
  auto log = ModalLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().items, (std::vector<std::string>{"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                                                        "&Paste\tCtrl+V", "&Delete\tDelete", "-", "Select &All"}));
  // The selection was cleared before the click, so a full one shows that the chosen command was
  // carried out.
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, -1);
  ResetModalScript();
}

TEST_F(CurrencyEdit, ClicksPlaceTheCaretAndAClickOutsideTheNumberSelectsAll) {
  edit.SetValue(1234);
  edit.SetSel(-1, 0);
  Click(edit.m_hWnd, CPoint(3, 10));  // on the symbol
  Pump();
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(end, -1);
  Click(edit.m_hWnd, CPoint(190, 10));  // right of the text
  Pump();
  edit.GetSel(start, end);
  EXPECT_EQ(end, -1);
  Drag(edit.m_hWnd, CPoint(3, 10), CPoint(190, 10));
  Pump();
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  // A drag gives the real end index, whereas a click outside the number gives the -1 of
  // select-all.
  EXPECT_EQ(end, Text().GetLength());
}

TEST_F(CurrencyEdit, TheDropButtonOpensTheCalculator) {
  CRect before;
  edit.GetClientRect(&before);
  // A nonzero bitmap turns the drop button on. Its width is taken from the client area, which is
  // why its rectangle is given in the parent's coordinates.
  edit.SetBitmap(20036);
  ASSERT_EQ(edit.GetBitmapID(), 20036u);
  CRect after;
  edit.GetClientRect(&after);
  const CRect button = edit.GetButtonRect();
  EXPECT_EQ(after.Width(), before.Width() - button.Width());
  // The window starts at 10 and is 200 wide, which puts its right edge at 210.
  EXPECT_EQ(button.right, 210);  // at the right edge, in the parent's coordinates
  // TRUE passes the point in client coordinates and FALSE in screen coordinates. Two pixels inside
  // the client's right edge is still text, not button.
  EXPECT_FALSE(edit.HitTestButton(after.right - 2, 5, TRUE));
  CPoint onButton = button.CenterPoint();
  owner.ClientToScreen(&onButton);
  EXPECT_TRUE(edit.HitTestButton(onButton.x, onButton.y, FALSE));
  edit.SetValue(-2.5);
  struct Case {
    const char* name;
    void (*open)(CGXBCurrencyEdit&);
  } cases[] = {
      {"F4", [](CGXBCurrencyEdit&) { PressKey(VK_F4); }},
      {"Alt+Down", [](CGXBCurrencyEdit&) { PressChord({VK_MENU, VK_DOWN}); }},
      {"F2", [](CGXBCurrencyEdit&) { PressKey(VK_F2); }},
      {"click", [](CGXBCurrencyEdit& e) {
         CRect w;
         e.GetWindowRect(&w);
         Click(e.GetParent()->m_hWnd, e.GetButtonRect().CenterPoint());
       }},
  };
  for (const Case& c : cases) {
    // Keys go to the focused window, so the edit must have the focus again after the previous
    // calculator has closed.
    edit.SetFocus();
    Pump();
    c.open(edit);
    Pump();
    CWnd* focus = CWnd::GetFocus();
    auto* calc = dynamic_cast<CGXBPopupCalculator*>(focus);
    ASSERT_NE(calc, nullptr) << c.name;
    // The calculator gets the plain number with a minus, not the text in parentheses that the edit
    // shows.
    EXPECT_EQ(calc->DisplayedText(), CString("-2.5")) << c.name;
    EXPECT_EQ(calc->GetOwner(), &edit) << c.name;
    EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 1u) << c.name;
    PressKey(VK_ESCAPE);
    // The pop-up must be gone and its lock released before the next case, which expects a count of
    // exactly 1.
    Pump();
    EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u) << c.name;
  }
  edit.SetBitmap(0);
  edit.GetClientRect(&after);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(edit.GetButtonRect().IsRectEmpty());
}

TEST_F(CurrencyEdit, TheButtonTracksPressAndHover) {
  edit.SetBitmap(20036);
  // Both points are in the owner's coordinates; (20, 20) lies over the edit's text, away from the
  // button. They are converted because the mouse helpers take screen positions.
  CPoint on = edit.GetButtonRect().CenterPoint(), off(20, 20);
  owner.ClientToScreen(&on);
  owner.ClientToScreen(&off);
  MoveMouse(on);
  Pump();
  EXPECT_TRUE(edit.GetButtonFlags() & GXB_DROP_HOT);
  MouseDown(on);
  Pump();
  // Tracking lasts from the press until the release, wherever the pointer goes. Pressed is set
  // only while the pointer is over the button, so it goes off and on again below.
  EXPECT_EQ(edit.GetButtonFlags() & (GXB_DROP_PRESSED | GXB_DROP_TRACKING), GXB_DROP_PRESSED | GXB_DROP_TRACKING);
  MoveMouse(off);
  Pump();
  EXPECT_EQ(edit.GetButtonFlags() & (GXB_DROP_PRESSED | GXB_DROP_TRACKING), GXB_DROP_TRACKING);
  MoveMouse(on);
  Pump();
  EXPECT_TRUE(edit.GetButtonFlags() & GXB_DROP_PRESSED);
  MoveMouse(off);
  MouseUp(off);  // released away from the button: nothing opens
  Pump();
  EXPECT_EQ(edit.GetButtonFlags() & (GXB_DROP_PRESSED | GXB_DROP_TRACKING), 0);
  EXPECT_EQ(::GetFocus(), edit.m_hWnd);
  EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
}

TEST_F(CurrencyEdit, SnapshotsWithSelectionDecimalLineAndDisabledButton) {
  CGXBCurrencyEdit::Format f(TRUE);
  f.m_bDecimalLine = TRUE;
  f.SetDecimalLineColor(RGB(255, 0, 0));
  f.SetPositiveColor(RGB(0, 0, 160));
  edit.SetFormat(f);
  edit.SetBitmap(20036);
  edit.SetValue(1234.5);
  edit.SetSel(1, 3);
  edit.Invalidate();
  Pump();
  ASSERT_TRUE(SnapshotWindow(edit.m_hWnd, GridSnapshotPath("currency_gadget")));
  CRect client;
  edit.GetClientRect(&client);
  // Row 2 of the client area is scanned for exact colours: the decimal line is vertical and one
  // pixel wide, so it is met once, while the selection covers a wider stretch.
  int red = 0, highlight = 0;
  for (int x = 0; x < client.right; x++) {
    red += GetWindowPixel(edit.m_hWnd, CPoint(x, 2)) == RGB(255, 0, 0);
    highlight += GetWindowPixel(edit.m_hWnd, CPoint(x, 2)) == ::GetSysColor(COLOR_HIGHLIGHT);
  }
  EXPECT_EQ(red, 1);  // one decimal line
  EXPECT_GT(highlight, 8);
  edit.EnableWindow(FALSE);
  Pump();
  ASSERT_TRUE(SnapshotWindow(edit.m_hWnd, GridSnapshotPath("currency_gadget_disabled")));
  EXPECT_EQ(GetWindowPixel(edit.m_hWnd, CPoint(client.right / 2, 2)), ::GetSysColor(COLOR_BTNFACE));
}

}  // namespace
