// The framework's control classes: run-time classes, wrappers over the control messages, and owner drawing
// reflected from the parent to the control object.
#include "platform/controls/tests/controls_fixture.h"
#include "platform/framework/wrappers/button_ctrl.h"
#include "platform/framework/wrappers/check_list_box.h"
#include "platform/framework/wrappers/combo_box_ctrl.h"
#include "platform/framework/wrappers/edit_ctrl.h"
#include "platform/framework/wrappers/list_box_ctrl.h"
#include "platform/framework/core/message_map.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"
#include "platform/framework/wrappers/static_ctrl.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

// Creates control objects as children of one parent window and checks both their wrapper calls and
// the messages that come back to them. SetUp puts parentWnd over the fixture's parent handle, and
// the tests pass it to Create; owner-draw requests sent to that parent are then reflected to the
// control object's virtual methods. The small subclasses below record those calls, and the tests
// read the records after Pump has let the queued paints and keys run. Rec() holds what the
// parent's own handlers saw, so an empty record there proves that reflection took the message.
class FrameworkControlsTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Needs the window handle that the base SetUp provides, so it must come second.
    parentWnd.SubclassWindow(parent);
  }
  void TearDown() override {
    // Runs in the reverse order of SetUp, so the wrapper lets go of the handle before the base
    // fixture is torn down.
    parentWnd.UnsubclassWindow();
    ControlTest::TearDown();
  }
  CWnd parentWnd;
};

class PaintedButton : public CButton {
public:
  // Gets one entry per draw request, so back() is the state of the latest paint.
  std::vector<UINT> states;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    states.push_back(dis->itemState);
    RECT r = dis->rcItem;
    // Created and deleted within the same call; a brush left behind on each paint would leak a GDI
    // object.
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
  // IsKindOf climbs from CEdit towards its bases, and CButton is not among them.
  EXPECT_FALSE(edit.IsKindOf(RUNTIME_CLASS(CButton)));
  // The lookup must give back the attached CButton itself; a temporary wrapper of plain CWnd class
  // would fail this check.
  EXPECT_TRUE(CWnd::FromHandle(button.m_hWnd)->IsKindOf(RUNTIME_CLASS(CButton)));
  EXPECT_STREQ(label.GetRuntimeClass()->m_lpszClassName, "CStatic");

  edit.SetWindowText("first\r\nsecond line");
  EXPECT_EQ(edit.GetLineCount(), 2);
  EXPECT_EQ(edit.LineIndex(1), 7);
  // LineLength takes a character index, not a line number: 7 lies on the second line, whose text
  // has 11 characters.
  EXPECT_EQ(edit.LineLength(7), 11);
  char small[4];
  // A full buffer gets no terminating null, so the string below is built from an explicit count of
  // 4.
  EXPECT_EQ(edit.GetLine(1, small, sizeof small), 4);
  EXPECT_EQ(std::string(small, 4), "seco");
  char one[1];
  // EM_GETLINE expects the buffer size in the buffer's first WORD, which one byte cannot hold. The
  // wrapper must still deliver one character without writing past the array.
  EXPECT_EQ(edit.GetLine(0, one, 1), 1);
  EXPECT_EQ(one[0], 'f');
  edit.SetSel(2, 4);
  int a = 0, b = 0;
  edit.GetSel(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 4);
  // The selection 2 to 4 covers "rs", so "first" becomes "fi" + "XY" + "t". TRUE makes the
  // replacement undoable, which CanUndo and Undo below depend on.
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

  // Changes the type of a live push button; the check state set next has a meaning only for a
  // checkable type.
  button.SetButtonStyle(BS_AUTOCHECKBOX);
  button.SetCheck(BST_CHECKED);
  EXPECT_EQ(button.GetCheck(), BST_CHECKED);
  // The mask keeps the type bits alone, so other style bits cannot upset the comparison.
  EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, (UINT)BS_AUTOCHECKBOX);
}

TEST_F(FrameworkControlsTest, OwnerDrawnButtonDrawsThroughReflection) {
  PaintedButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &parentWnd, 3));
  // Painting is queued, so DrawItem has recorded nothing reliable until the messages have run.
  Pump();
  ASSERT_FALSE(button.states.empty());
  EXPECT_EQ(hl::GetWindowPixel(button.m_hWnd, POINT{50, 15}), RGB(10, 200, 30));
  // The parent's own handler never saw it: the control object drew.
  EXPECT_TRUE(Rec().drawn.empty());
  // Sets the pushed look without a click; the repaint that follows must pass it on as ODS_SELECTED
  // in the newest entry.
  button.SetState(TRUE);
  Pump();
  EXPECT_EQ(button.states.back() & ODS_SELECTED, (UINT)ODS_SELECTED);
}

// Answers the four owner-draw requests of a list box and logs them: item indexes for draws, item
// data for deletions, and a plain count for measuring. Nothing is painted, since the test looks at
// the calls and not at pixels.
class OwnerList : public CListBox {
public:
  std::vector<UINT> drawn;
  std::vector<ULONG_PTR> deleted;
  int measured = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemID); }
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    ++measured;
    // The answer goes back through the structure; the test reads it again with GetItemHeight.
    mis->itemHeight = 24;
  }
  // Items without strings sort by their data, highest first.
  int CompareItem(LPCOMPAREITEMSTRUCT cis) override {
    // A negative result places the first item earlier, so 9 against 5 gives -1 and 9 leads.
    // Comparing instead of subtracting matters because the data is unsigned and a difference would
    // wrap.
    return cis->itemData1 > cis->itemData2 ? -1 : cis->itemData1 < cis->itemData2 ? 1 : 0;
  }
  void DeleteItem(LPDELETEITEMSTRUCT dis) override { deleted.push_back(dis->itemData); }
};

TEST_F(FrameworkControlsTest, OwnerDrawnListsMeasureCompareDrawAndDeleteThroughReflection) {
  OwnerList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT | LBS_NOINTEGRALHEIGHT,
                          CRect(10, 10, 210, 110), &parentWnd, 5));
  // A fixed-height list asks for its height once, while Create is still running, so the object
  // must already be receiving reflected messages by then.
  EXPECT_EQ(list.measured, 1);
  EXPECT_EQ(list.GetItemHeight(0), 24);
  // Without LBS_HASSTRINGS the pointer argument is stored as the item's data and never read as
  // text. Through CompareItem, 5, 9, 1 end up as 9, 5, 1.
  for (ULONG_PTR d : {5u, 9u, 1u}) list.AddString((LPCTSTR)d);
  EXPECT_EQ(list.GetItemData(0), 9u);
  EXPECT_EQ(list.GetItemData(2), 1u);
  Pump();
  // Three items of 24 pixels need 72 of the 100 available, so all are visible and each is drawn
  // once.
  EXPECT_EQ(list.drawn.size(), 3u);
  // After sorting, index 1 holds 5, and that value must reach DeleteItem.
  list.DeleteString(1);
  EXPECT_EQ(list.deleted, (std::vector<ULONG_PTR>{5u}));
  EXPECT_TRUE(Rec().measured.empty() && Rec().drawn.empty()) << "the parent's own handlers never saw them";

  CListBox plain;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LBS_SORT, CRect(220, 10, 400, 110), &parentWnd, 6));
  EXPECT_TRUE(plain.IsKindOf(RUNTIME_CLASS(CListBox)));
  // Long enough to show that GetText sizes the string from the item instead of cutting it at a
  // small fixed buffer.
  std::string longText(300, 'x');
  plain.AddString(longText.c_str());
  plain.AddString("b");
  CString got;
  plain.GetText(0, got);
  EXPECT_EQ(std::string(got), "b");
  plain.GetText(1, got);
  EXPECT_EQ(got.GetLength(), 300);
  // Index 7 does not exist; the 300 characters from the previous call must not remain in the
  // string.
  plain.GetText(7, got);
  EXPECT_TRUE(got.IsEmpty());
  // Starting at -1 searches from the top. The match is by prefix and ignores case, so "X" finds
  // the long item of "x" at index 1.
  EXPECT_EQ(plain.SelectString(-1, "X"), 1);
  EXPECT_EQ(plain.GetCurSel(), 1);
}

TEST_F(FrameworkControlsTest, CheckListBoxMadeWithStringsOnlyTogglesBySpaceAndBoxClicks) {
  CCheckListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_HASSTRINGS,
                          CRect(10, 10, 210, 110), &parentWnd, 7));
  // Create was given no owner-draw style, so the class must have added it itself.
  EXPECT_TRUE(list.GetStyle() & LBS_OWNERDRAWFIXED);
  EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CListBox)));
  for (const char* s : {"Mon", "Tue", "Wed"}) list.AddString(s);
  // Shifts the others down: Sun, Mon, Tue, Wed. Index 1 below is therefore Mon and index 2 is Tue.
  list.InsertString(0, "Sun");
  list.SetCheck(1, 1);
  EXPECT_EQ(list.GetCheck(1), 1);
  EXPECT_EQ(list.GetCheck(0), 0);
  // Key presses go to the focused window, and Space acts on the current item, so both are set
  // before the loop.
  list.SetFocus();
  list.SetCurSel(2);
  struct Step {
    UINT style;
    std::vector<int> checks;  // of item 2 after each Space
  };
  // The item's state carries over from one style to the next. The two-state style goes 0, 1, 0, 1;
  // the three-state style continues from that 1 to 2, 0, 1; BS_CHECKBOX does not toggle by itself,
  // so 1 stays.
  for (Step s : {Step{BS_AUTOCHECKBOX, {1, 0, 1}}, Step{BS_AUTO3STATE, {2, 0, 1}}, Step{BS_CHECKBOX, {1, 1, 1}}}) {
    list.SetCheckStyle(s.style);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
      hl::PressKey(VK_SPACE);
      Pump();
      seen.push_back(list.GetCheck(2));
    }
    EXPECT_EQ(seen, s.checks) << s.style;
  }
  int chk = 0;
  // Three styles with three presses each make 9 notifications, so the BS_CHECKBOX presses notify
  // the parent even though they leave the state alone.
  for (const Note& n : Rec().notes) chk += n.code == CLBN_CHKCHANGE;
  EXPECT_EQ(chk, 9);
  // Back to two states, so that the first click takes item 3 from 0 to 1.
  list.SetCheckStyle(BS_AUTOCHECKBOX);
  // A click on the box toggles; a click on the text only selects.
  CRect item;
  list.GetItemRect(3, &item);
  // Six pixels from the left edge falls within the box, while the later click at 100 falls on the
  // text.
  hl::Click(list.m_hWnd, POINT{item.left + 6, item.top + item.Height() / 2});
  Pump();
  EXPECT_EQ(list.GetCheck(3), 1);
  EXPECT_EQ(list.GetCurSel(), 3);
  hl::MoveMouse(list.m_hWnd, POINT{item.left + 100, item.top + 2});
  hl::Click(list.m_hWnd, POINT{item.left + 100, item.top + item.Height() / 2});
  Pump();
  EXPECT_EQ(list.GetCheck(3), 1) << "a click on the text does not toggle";
  // Disabled items keep their state; states follow deletions.
  list.Enable(1, FALSE);
  list.SetCurSel(1);
  hl::PressKey(VK_SPACE);
  Pump();
  EXPECT_EQ(list.GetCheck(1), 1);
  // Removes Sun, so Mon moves from index 1 to 0 and must bring its check and its disabled flag
  // along.
  list.DeleteString(0);
  EXPECT_EQ(list.GetCheck(0), 1);
  EXPECT_FALSE(list.IsEnabled(0));
  Pump();
  // The checked box shows a dark mark.
  list.GetItemRect(0, &item);
  // Looks only at the 16-pixel strip that holds the box and accepts the disabled or the normal
  // text colour for the mark.
  EXPECT_GT(CountColor(list.m_hWnd, CRect(item.left, item.top, item.left + 16, item.bottom), GetSysColor(COLOR_GRAYTEXT)) +
                CountColor(list.m_hWnd, CRect(item.left, item.top, item.left + 16, item.bottom),
                           GetSysColor(COLOR_BTNTEXT)),
            3);
  Snapshot(parent, "check_list_box");
}

// Logs measuring and drawing for a combo. The draw structures are copied whole because the pointer
// is good only during the call; the hDC in a copy must not be used later.
class OwnerCombo : public CComboBox {
public:
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<UINT> measured;
  void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(*dis); }
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    measured.push_back(mis->itemID);
    // Item -1 stands for the combo's own field. Different heights, 30 and 22, show which answer
    // was applied where.
    mis->itemHeight = mis->itemID == (UINT)-1 ? 30 : 22;
  }
};

TEST_F(FrameworkControlsTest, OwnerDrawnComboMeasuresItsFieldAndItemsAndDrawsThemAsTheCombo) {
  OwnerCombo combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT,
                           CRect(10, 10, 210, 200), &parentWnd, 12));
  // Both requests arrive during Create, the field first and then the items' common height.
  EXPECT_EQ(combo.measured, (std::vector<UINT>{(UINT)-1, 0}));
  EXPECT_EQ(combo.GetItemHeight(-1), 30);
  EXPECT_EQ(combo.GetItemHeight(0), 22);
  for (const char* s : {"pear", "apple", "fig"}) combo.AddString(s);
  CString first;
  combo.GetLBText(0, first);
  EXPECT_EQ(std::string(first), "apple");
  // Sorted order is apple, fig, pear, so this selects fig.
  combo.SetCurSel(1);
  // Drops the draws made so far, so that what is checked next comes from this repaint.
  combo.drawn.clear();
  combo.Invalidate();
  Pump();
  ASSERT_FALSE(combo.drawn.empty());
  EXPECT_EQ(combo.drawn.back().itemID, 1u);
  EXPECT_EQ(combo.drawn.back().itemState & ODS_COMBOBOXEDIT, (UINT)ODS_COMBOBOXEDIT);
  EXPECT_EQ(combo.drawn.back().CtlType, (UINT)ODT_COMBOBOX);
  combo.drawn.clear();
  combo.ShowDropDown();
  Pump();
  std::vector<DRAWITEMSTRUCT> items;
  // Draws from the dropped list must name the combo as their window, not the list. The edit flag
  // separates the field's draws from the items'.
  for (const DRAWITEMSTRUCT& d : combo.drawn) {
    EXPECT_EQ(d.hwndItem, combo.m_hWnd);
    if (!(d.itemState & ODS_COMBOBOXEDIT)) items.push_back(d);
  }
  ASSERT_EQ(items.size(), 3u) << "the dropped list's items";
  EXPECT_EQ(items[1].itemState & ODS_SELECTED, (UINT)ODS_SELECTED);
  // Rectangles are relative to the dropped list: two items of 22 pixels lie above the third.
  EXPECT_EQ(items[2].rcItem.top, 44);
  combo.ShowDropDown(FALSE);
  EXPECT_TRUE(Rec().drawn.empty() && Rec().measured.empty());
}

// A list deriving from the check-list box with its own key handler, as combo cells make them.
class KeyedCheckList : public CCheckListBox {
public:
  int keys = 0;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    ++keys;
    // The toggle on Space lives in the base handler, so leaving out this call would count the key
    // but lose the check.
    CCheckListBox::OnKeyDown(nChar, nRepCnt, nFlags);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(KeyedCheckList, CCheckListBox)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

TEST_F(FrameworkControlsTest, DerivedCheckListSeesKeysAndKeepsTheToggle) {
  KeyedCheckList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_HASSTRINGS, CRect(10, 10, 210, 110), &parentWnd, 13));
  list.AddString("one");
  list.SetCurSel(0);
  list.SetFocus();
  hl::PressKey(VK_SPACE);
  hl::PressKey(VK_DOWN);
  Pump();
  // Both keys pass through the derived handler, and Space toggles just once, since a second toggle
  // would bring the check back to 0.
  EXPECT_EQ(list.keys, 2);
  EXPECT_EQ(list.GetCheck(0), 1);
}

// A subclass of a combo's edit that records the keys it sees before the edit does.
class KeySpy : public CWnd {
public:
  std::vector<UINT> keys;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Recorded before anything is decided, so F2 appears in the list although it goes no further.
    if (message == WM_KEYDOWN) keys.push_back((UINT)wParam);
    if (message == WM_KEYDOWN && wParam == VK_F2) return 0;  // taken here, never reaches the edit
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(FrameworkControlsTest, ComboEditChildCanBeSubclassedAndSeesKeysFirst) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(10, 10, 210, 150),
                           &parentWnd, 8));
  for (const char* s : {"alpha", "beta"}) combo.AddString(s);
  KeySpy spy;
  // The first child of a CBS_DROPDOWN combo is its edit.
  ASSERT_TRUE(spy.SubclassWindow(::GetWindow(combo.m_hWnd, GW_CHILD)));
  // The combo hands the focus on to its edit, which is why the keys pass through the spy.
  combo.SetFocus();
  hl::PressKey(VK_F2);
  hl::PressKey(VK_DOWN);
  // Down put "alpha" in the edit as selected text, so the typed letter replaces it and the result
  // is "x", not "alphax".
  hl::TypeText("x");
  Pump();
  EXPECT_EQ(spy.keys, (std::vector<UINT>{VK_F2, VK_DOWN}));
  EXPECT_EQ(combo.GetCurSel(), 0) << "Down still reached the combo through the edit";
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(std::string(text), "x");
  CString item;
  combo.GetLBText(1, item);
  EXPECT_EQ(std::string(item), "beta");
  // Gives the edit its former window procedure back while the combo still exists.
  spy.UnsubclassWindow();
  EXPECT_TRUE(combo.IsKindOf(RUNTIME_CLASS(CComboBox)));

  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(10, 200, 210, 217), &parentWnd, 9));
  bar.SetScrollRange(0, 50);
  bar.SetScrollPos(20);
  EXPECT_EQ(bar.GetScrollPos(), 20);
  SCROLLINFO si{};
  // The structure is passed in zeroed, so the wrapper has to fill in its size and the mask of
  // wanted fields.
  EXPECT_TRUE(bar.GetScrollInfo(&si));
  EXPECT_EQ(si.nMax, 50);
  // The limit is the maximum less the page size beyond one; with no page set it stays 50.
  EXPECT_EQ(bar.GetScrollLimit(), 50);
  EXPECT_TRUE(bar.IsKindOf(RUNTIME_CLASS(CScrollBar)));
}

}  // namespace
