// Check-list combo cells: the caption, the bit-mask value through the list's checks, and the keys of the list.
#include "grid/controls/combo/check_list_combo.h"

#include "grid/controls/combo/tests/combo_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "platform/window/input.h"

namespace {

// Adds the check-list view of the open list to the combo fixture. The tests read checks by item
// index, where item i stands for the bit 1 << i of the stored value.
class CheckListCell : public ComboGridFixture {
protected:
  CGXCheckListComboBox* CheckList(ROWCOL row = 1, ROWCOL col = 1) {
    return dynamic_cast<CGXCheckListComboBox*>(grid.GetControl(row, col));
  }
  // The cast is unchecked, so this is only meaningful while the check list is open; Open asserts
  // that a pop-up exists first.
  CCheckListBox* Checks() { return static_cast<CCheckListBox*>(List()); }
  std::vector<int> CheckStates() {
    std::vector<int> states;
    for (int i = 0; i < Checks()->GetCount(); i++) states.push_back(Checks()->GetCheck(i));
    return states;
  }
  CString Shown(ROWCOL row = 1, ROWCOL col = 1) {
    CString text;
    grid.GetControl(row, col)->FormatValueText(text, row, col, nullptr, grid.GetCellStyle(row, col));
    return text;
  }
  void Open() {
    Current(1, 1);
    AltDown();
    ASSERT_NE(Popup(), nullptr);
  }
};

// The first line is the caption shown in the cell and is not an item. The items that follow carry
// the bits 1, 2 and 4.
const char* const kFour = "Pick\nOne\nTwo\nThree";

TEST_F(CheckListCell, ShowsTheCaptionAndOpensWithTheValuesChecks) {
  RealFont();
  MakeCombo(1, 1, GX_CONTROL_CHECKLIST_COMBO, kFour, "5");
  EXPECT_STREQ(CheckList()->GetControlClass()->m_lpszClassName, "CGXCheckListComboBox");
  EXPECT_EQ(Shown(), "Pick");
  Open();
  EXPECT_EQ(CheckList()->m_nItemCount, 3);
  // 5 is 4 + 1, so the first and third items are checked.
  EXPECT_EQ(CheckStates(), (std::vector<int>{1, 0, 1}));
  CString item;
  Checks()->GetText(0, item);
  EXPECT_EQ(item, "One");
  EXPECT_EQ(Checks()->GetTopIndex(), 0);
  CRect last;
  Checks()->GetItemRect(2, &last);
  CRect client;
  Checks()->GetClientRect(&client);
  EXPECT_LE(last.bottom, client.bottom);  // every item fits
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotScreen(GridSnapshotPath("check_list_combo_open")));
  // Space toggles the selected (first) item; Enter closes and stores.
  Key(VK_SPACE);
  Key(VK_RETURN);
  EXPECT_EQ(Popup(), nullptr);
  // Space cleared bit 1 of the value 5, which leaves 4.
  EXPECT_EQ(Stored(1, 1), "4");
  ExpectLocksDown();
  EXPECT_EQ(Shown(), "Pick");
}

// Two Downs reach the third item, whose bit is the whole value 4. Escape stores here just as Enter
// does, unlike in a plain combo, and the store can be undone in one step.
TEST_F(CheckListCell, UncheckingEverythingStoresAnEmptyValue) {
  MakeCombo(1, 1, GX_CONTROL_CHECKLIST_COMBO, kFour, "4");
  Open();
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_SPACE);
  Key(VK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Stored(1, 1), "");
  EXPECT_TRUE(grid.Undo());
  EXPECT_EQ(Stored(1, 1), "4");
}

// With a caption but no items, the stored 3 survives typing and is replaced only when the opened
// list closes.
TEST_F(CheckListCell, AOneLineListIsEmptyAndTypingChangesNothing) {
  MakeCombo(1, 1, GX_CONTROL_CHECKLIST_COMBO, "Only", "3");
  Current(1, 1);
  Type("12");
  EXPECT_EQ(Stored(1, 1), "3");
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_FALSE(CheckList()->IsShownInCell());
  EXPECT_EQ(Shown(), "Only");
  AltDown();
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Checks()->GetCount(), 0);
  Key(VK_RETURN);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Stored(1, 1), "");  // no item is checked: bits of items that do not exist are not kept
}

// The list still opens on a read-only cell so that its checks can be seen, but Space followed by
// Enter must leave the value at 1.
TEST_F(CheckListCell, AReadOnlyCellShowsItsChecksButNeverStores) {
  MakeCombo(1, 1, GX_CONTROL_CHECKLIST_COMBO, kFour, "1");
  CGXStyle readOnly;
  readOnly.SetReadOnly(TRUE);
  SetCell(1, 1, readOnly);
  Open();
  EXPECT_EQ(CheckStates(), (std::vector<int>{1, 0, 0}));
  Key(VK_SPACE);
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 1), "1");
  ExpectLocksDown();
}

TEST_F(CheckListCell, TabClosesStoresAndMovesOn) {
  MakeCombo(1, 1, GX_CONTROL_CHECKLIST_COMBO, kFour, "");
  Open();
  Key(VK_DOWN);
  Key(VK_SPACE);
  Key(VK_TAB);
  EXPECT_EQ(Popup(), nullptr);
  // Down moved to the second item, so Space set bit 2 in an empty value; Tab stored it without a
  // separate Enter.
  EXPECT_EQ(Stored(1, 1), "2");
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(1), ROWCOL(2)));
  ExpectLocksDown();
}

TEST_F(CheckListCell, ItemsPastTheThirtyFirstShowUncheckedAndRefuseAChecks) {
  CString choices = "Caption";
  for (int i = 0; i < 32; i++) {
    CString line;
    line.Format("\nItem %d", i);
    choices += line;
  }
  // Every bit set, as a negative number or a wrapped one would read.
  MakeCombo(1, 1, GX_CONTROL_CHECKLIST_COMBO, choices, "-1");
  Open();
  ASSERT_EQ(Checks()->GetCount(), 32);
  EXPECT_EQ(Checks()->GetCheck(30), 1);
  // Item 30 owns the highest bit of a positive 32-bit signed number. Item 31 would need the sign
  // bit, so it shows unchecked even though -1 has every bit set.
  EXPECT_EQ(Checks()->GetCheck(31), 0);
  Key(VK_END);
  EXPECT_EQ(Checks()->GetCurSel(), 31);
  // The count is taken just before the key, so beeps from earlier input do not matter.
  const int beeps = platform::BeepCount();
  Key(VK_SPACE);
  EXPECT_EQ(Checks()->GetCheck(31), 0);
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  Key(VK_HOME);
  Key(VK_SPACE);  // item 0 unchecked
  Key(VK_RETURN);
  // Bits 0 to 30 add up to 2147483647; clearing item 0 takes away 1.
  EXPECT_EQ(Stored(1, 1), "2147483646");  // bits 1-30
  CString value = Stored(1, 1);
  EXPECT_GT(std::strtol(value, nullptr, 10), 0);
}

TEST_F(CheckListCell, CloseWithNoOpenListLeavesTheFocusLockAsFound) {
  MakeCombo(1, 1, GX_CONTROL_CHECKLIST_COMBO, kFour, "");
  Current(1, 1);
  // Both starting states are tried because a close that simply cleared or set the lock would pass
  // with one of them.
  for (BOOL before : {FALSE, TRUE}) {
    grid.m_bIgnoreFocus = before;
    EXPECT_EQ(CheckList()->CloseDropDown(), 0);
    EXPECT_EQ(grid.m_bIgnoreFocus, before);
  }
  grid.m_bIgnoreFocus = FALSE;
}

}  // namespace
