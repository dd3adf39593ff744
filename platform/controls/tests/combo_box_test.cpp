// The "ComboBox" class: its parts, the drop-down list and the order of its notifications under injected input.
#include "platform/controls/tests/controls_fixture.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

// Works real combo boxes with injected clicks and keys and with CB_ messages, and checks the order
// of the CBN_ codes, the selection, the text and where the list stands. MakeCombo fills each combo
// with the same five colours, so the indices 0 to 4 in the tests mean red, green, blue, black and
// white. A dropped list is a top-level window and is found through ListOf, while a simple combo's
// list is a child next to its edit.
class ComboBoxTest : public ControlTest {
protected:
  // The height of r covers the field and the list together, so the window itself comes out much
  // lower for the drop-down kinds.
  HWND MakeCombo(DWORD style, RECT r = RECT{10, 10, 210, 160}) {
    HWND c = Make(WC_COMBOBOX, "", style | WS_VSCROLL, r);
    for (const char* s : {"red", "green", "blue", "black", "white"}) SendMessage(c, CB_ADDSTRING, 0, (LPARAM)s);
    Pump();
    // Drops whatever was recorded during creation and filling, so a test starts with an empty list
    // of codes.
    Rec().notes.clear();
    return c;
  }
  // The combo's list: the one top-level "ComboLBox" window it owns.
  static HWND ListOf(HWND combo) {
    struct Find {
      HWND root;
      HWND found = nullptr;
    } f{GetAncestor(combo, GA_ROOT)};
    // The lambda captures nothing, as a plain callback must; the root goes in and the result comes
    // out through the LPARAM.
    EnumWindows(
        [](HWND h, LPARAM p) {
          auto* f = reinterpret_cast<Find*>(p);
          char cls[32];
          GetClassName(h, cls, sizeof cls);
          // The owner is the top-level window, not the combo. Two combos under one parent would
          // both match and the last one found would win, so each test makes just one.
          if (std::string(cls) == "ComboLBox" && GetWindow(h, GW_OWNER) == f->root) f->found = h;
          return TRUE;
        },
        (LPARAM)&f);
    return f.found;
  }
  static int Cur(HWND c) { return (int)SendMessage(c, CB_GETCURSEL, 0, 0); }
};

enum Act { ClickField, ClickItem2, ClickOutside, F4, Down, Up, Escape, Enter, AltDown };

TEST_F(ComboBoxTest, DropDownListOpensChoosesAndCancelsInOrder) {
  HWND c = MakeCombo(CBS_DROPDOWNLIST);
  HWND list = ListOf(c);
  ASSERT_TRUE(list);
  struct Step {
    const char* name;
    std::vector<Act> acts;
    std::vector<int> codes;
    bool dropped;
    int cur;
  };
  // The steps build on each other, and each starts with the selection the last one left. Escape
  // takes the move from 2 to 3 back to 2 and so reports a second CBN_SELCHANGE; Up and Enter then
  // leave 1, and the final Down gives 2. CBN_SETFOCUS appears only in the first step because the
  // combo keeps the focus afterwards.
  const Step steps[] = {
      {"a click on the field opens", {ClickField}, {CBN_SETFOCUS, CBN_DROPDOWN}, true, -1},
      {"a click on an item chooses it", {ClickItem2}, {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}, false, 2},
      {"F4 opens, Down moves, Escape goes back",
       {F4, Down, Escape},
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE},
       false,
       2},
      {"Alt+Down opens, Up moves, Enter keeps",
       {AltDown, Up, Enter},
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP},
       false,
       1},
      {"a click outside closes", {ClickField, ClickOutside}, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, false, 1},
      {"Down on the closed list selects", {Down}, {CBN_SELCHANGE}, false, 2},
  };
  int itemH = (int)SendMessage(c, CB_GETITEMHEIGHT, 0, 0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Rec().notes.clear();
    for (Act a : s.acts) {
      switch (a) {
        case ClickField: hl::Click(c, POINT{20, 5}); break;
        // Aims at the middle of the third row: with rows 16 high, 32 + 8 = 40.
        case ClickItem2: hl::Click(list, POINT{20, itemH * 2 + itemH / 2}); break;
        case ClickOutside: hl::Click(parent, POINT{500, 350}); break;
        case F4: hl::PressKey(VK_F4); break;
        case Down: hl::PressKey(VK_DOWN); break;
        case Up: hl::PressKey(VK_UP); break;
        case Escape: hl::PressKey(VK_ESCAPE); break;
        case Enter: hl::PressKey(VK_RETURN); break;
        case AltDown: hl::PressChord({VK_MENU, VK_DOWN}); break;
      }
      // Runs after each act, since the next key or click depends on whether the list is open by
      // then.
      Pump();
    }
    EXPECT_EQ(Codes(c), s.codes);
    EXPECT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0) != 0, s.dropped);
    EXPECT_EQ(IsWindowVisible(list) != 0, s.dropped);
    EXPECT_EQ(Cur(c), s.cur);
  }
  EXPECT_EQ(Text(c), "blue");
}

TEST_F(ComboBoxTest, TheListIsAnOwnedTopMostPopupBelowOrAboveInsideTheWorkArea) {
  HWND c = MakeCombo(CBS_DROPDOWNLIST);
  HWND list = ListOf(c);
  char cls[32];
  GetClassName(list, cls, sizeof cls);
  EXPECT_STREQ(cls, "ComboLBox");
  EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(GetWindowLong(list, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT cr;
  GetWindowRect(c, &cr);
  EXPECT_LT(cr.bottom - cr.top, 40) << "the window is the field; the rest of the height is the list's";
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  RECT lr;
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.top, cr.bottom);
  EXPECT_EQ(lr.left, cr.left);
  EXPECT_EQ(lr.right - lr.left, cr.right - cr.left);
  EXPECT_FALSE(GetWindowLong(c, GWL_STYLE) & WS_VSCROLL) << "the list has the scroll bar";
  Pump();
  EXPECT_TRUE(hl::SnapshotScreen(ControlSnapshotPath("combo_dropped.png")));
  SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);

  // Near the bottom of the screen the list opens above the field; near the right edge it moves left.
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // Leaves the combo too little room on both sides: it is 200 wide and starts 10 into a parent
  // only 150 from the right edge, and just 60 remain below the parent's top.
  SetWindowPos(parent, nullptr, work.right - 150, work.bottom - 60, 600, 400, SWP_NOZORDER);
  Pump();
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  // Both windows have moved, so both rectangles are read again before they are compared.
  GetWindowRect(c, &cr);
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.bottom, cr.top);
  EXPECT_LE(lr.right, work.right);
  EXPECT_GE(lr.top, work.top);
  // A drop-down never outlives its combo.
  DestroyWindow(c);
  EXPECT_FALSE(IsWindow(list));
  // The combo was destroyed with its list open, so the mouse capture must have been given up as
  // well.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, EditableComboTypesIntoItsEditAndAnswersItsMessages) {
  HWND c = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
  HWND edit = GetWindow(c, GW_CHILD);
  char cls[32];
  GetClassName(edit, cls, sizeof cls);
  EXPECT_STREQ(cls, "Edit") << "the edit is the first child";
  EXPECT_EQ(GetDlgCtrlID(edit), 1001);
  SetFocus(c);
  Pump();
  // Focus set on the combo has to end up in its edit, or the typed text below would go nowhere.
  EXPECT_EQ(GetFocus(), edit);
  hl::TypeText("gr");
  Pump();
  // Each typed character reports an update and then a change, so two letters give two pairs.
  EXPECT_EQ(Codes(c), (std::vector<int>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(Text(c), "gr");
  // Typing alone selects nothing, even though "gr" begins "green".
  EXPECT_EQ(Cur(c), -1);
  // Choosing from the list puts the item into the edit, with no edit notifications.
  Rec().notes.clear();
  hl::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(Codes(c), (std::vector<int>{CBN_SELCHANGE}));
  // With nothing selected, Down begins at item 0.
  EXPECT_EQ(Text(c), "red");
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 3, 0), 3);
  EXPECT_EQ(Text(c), "black");
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 9, 0), CB_ERR);
  // Starting from -1 searches the whole list; the match is by beginning and ignores case.
  EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "WH"), 4);
  EXPECT_EQ(Text(c), "white");
  EXPECT_EQ(SendMessage(c, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Blue"), 2);
  // The search starts after the given index, so it passes over blue at 2 and finds black at 3.
  EXPECT_EQ(SendMessage(c, CB_FINDSTRING, 2, (LPARAM) "b"), 3);
  char buf[16];
  // The returned length leaves out the closing zero, which the buffer still needs room for.
  EXPECT_EQ(SendMessage(c, CB_GETLBTEXT, 1, (LPARAM)buf), 5);
  EXPECT_STREQ(buf, "green");
  EXPECT_EQ(SendMessage(c, CB_GETLBTEXT, 7, (LPARAM)buf), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 7, 0), CB_ERR);
  SendMessage(c, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
  DWORD a = 0, b = 0;
  SendMessage(c, CB_GETEDITSEL, (WPARAM)&a, (LPARAM)&b);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 3u);
  SendMessage(c, CB_LIMITTEXT, 2, 0);
  SetWindowText(c, "");
  hl::TypeText("abc");
  Pump();
  // The limit of 2 applies to typed text, so the third letter is refused.
  EXPECT_EQ(Text(c), "ab");
  // The field height follows CB_SETITEMHEIGHT -1.
  RECT before, after;
  GetWindowRect(c, &before);
  // An index of -1 means the field instead of a list item.
  EXPECT_EQ(SendMessage(c, CB_SETITEMHEIGHT, (WPARAM)-1, 30), CB_OKAY);
  EXPECT_EQ(SendMessage(c, CB_GETITEMHEIGHT, (WPARAM)-1, 0), 30);
  GetWindowRect(c, &after);
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
  SendMessage(c, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Text(c), "");
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListAsAChild) {
  HWND c = MakeCombo(CBS_SIMPLE, RECT{10, 10, 210, 160});
  HWND edit = GetWindow(c, GW_CHILD);
  // Depends on the order of the children: the edit first, the list right after it.
  HWND list = GetWindow(edit, GW_HWNDNEXT);
  ASSERT_TRUE(list);
  char cls[32];
  GetClassName(list, cls, sizeof cls);
  EXPECT_STREQ(cls, "ComboLBox");
  EXPECT_TRUE(IsWindowVisible(list));
  int itemH = (int)SendMessage(c, CB_GETITEMHEIGHT, 0, 0);
  // One and a half rows down is the middle of item 1.
  hl::Click(list, POINT{20, itemH + itemH / 2});
  Pump();
  EXPECT_EQ(Cur(c), 1);
  EXPECT_EQ(Text(c), "green");
  std::vector<int> codes = Codes(c);
  // Only the last code is checked, as the click may bring focus and other notifications before it.
  EXPECT_EQ(codes.back(), CBN_SELCHANGE);
  EXPECT_EQ(GetFocus(), edit) << "the list hands the focus to the edit";
}

}  // namespace
