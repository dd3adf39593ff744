// Combo box cells driven through injected input: their values under each flag, the drop-down's opening, placement
// and closing, and the locks that must be down after every close.
#include "grid/controls/combo/tests/combo_fixture.h"

#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/state/library_state.h"
#include "platform/window/input.h"

namespace {

using ComboCell = ComboGridFixture;
// The tests count on these positions: Cde is 3 when counted from one and 2 when counted from zero.
const char* const kChoices = "Abc\nBcd\nCde\nDef";

TEST_F(ComboCell, TheFactoryMakesCombosWithTheirFlags) {
  // Each pair is a control id and its expected flags. 24 is 16 + 8 and 20 is 16 + 4, so the last
  // two ids add the same bit to the flags of 52526 and 52525.
  const std::pair<UINT, UINT> cases[] = {{52517, 2}, {52525, 4}, {52526, 8}, {52527, 1}, {52531, 24}, {52532, 20}};
  for (auto [id, flags] : cases) {
    std::unique_ptr<CGXControl> control(GXGetLibraryState()->m_pControlFactory->CreateControl(id, &grid));
    auto* combo = dynamic_cast<CGXComboBox*>(control.get());
    ASSERT_NE(combo, nullptr) << id;
    EXPECT_STREQ(combo->GetControlClass()->m_lpszClassName, "CGXComboBox");
    EXPECT_EQ(combo->m_nComboFlags, flags) << id;
    EXPECT_EQ(combo->m_nListBoxID, id);
    EXPECT_TRUE(combo->m_bFillWithChoiceList);
    EXPECT_TRUE(combo->m_bSizeToFont);
    EXPECT_FALSE(combo->m_bDisplayOnly);
  }
}

// The value 3 shows Cde under 52531, which counts from one, but Def under 52532, which counts from
// zero. An index outside the list shows nothing rather than the raw number, while 52517 holds the
// text itself.
TEST_F(ComboCell, IndexValuesShowTheirChoice) {
  struct Case {
    UINT id;
    const char* value;
    const char* shown;
  } cases[] = {
      {52531, "1", "Abc"}, {52531, "3", "Cde"}, {52531, "0", ""},   {52531, "65535", ""},
      {52532, "0", "Abc"}, {52532, "3", "Def"}, {52532, "4", ""},   {52517, "Bcd", "Bcd"},
      {52531, "", ""},
  };
  for (const Case& c : cases) {
    MakeCombo(2, 2, c.id, kChoices, c.value);
    CString shown;
    grid.GetControl(2, 2)->FormatValueText(shown, 2, 2, nullptr, grid.GetCellStyle(2, 2));
    EXPECT_EQ(shown, c.shown) << c.id << " " << c.value;
  }
}

// The value 1 opens on list index 0. Two Downs reach index 2, which is stored as 3 because this id
// counts from one.
TEST_F(ComboCell, ChoosingTheThirdLineOfAOneBasedDisplayComboStoresThree) {
  MakeCombo(1, 1, 52531, kChoices, "1");
  Current(1, 1);
  AltDown();
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->GetCurSel(), 0);
  EXPECT_EQ(::GetFocus(), List()->m_hWnd);
  Key(VK_DOWN);
  EXPECT_EQ(WindowText(), "Bcd");  // the selection goes into the edit at once
  Key(VK_DOWN);
  // This Enter goes to the list: it closes the list and returns the focus to the edit, and the
  // cell stays current. The value is stored only by the second Enter, which the grid handles.
  Key(VK_RETURN);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(WindowText(), "Cde");
  EXPECT_EQ(::GetFocus(), Combo()->m_hWnd);
  ExpectLocksDown();
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(1), ROWCOL(1)));
  Key(VK_RETURN);  // the grid's Enter stores
  EXPECT_EQ(Stored(1, 1), "3");
}

TEST_F(ComboCell, TypedTextFollowsTheFlags) {
  MakeCombo(1, 1, 52527, kChoices);  // must be a choice
  Current(1, 1);
  // No choice begins with these letters, so the cell does not even enter editing. "Ab" is accepted
  // because it begins Abc, and storing completes it to the whole choice.
  Type("zz");
  EXPECT_EQ(Stored(1, 1), "");
  EXPECT_FALSE(Combo()->IsShownInCell());
  Type("Ab");
  EXPECT_EQ(WindowText(), "Ab");
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 1), "Abc");

  MakeCombo(2, 1, 52517, kChoices);  // free text
  Current(2, 1);
  Type("free");
  Key(VK_RETURN);
  EXPECT_EQ(Stored(2, 1), "free");
}

// AcceptText rewrites the text in place and returns TRUE even when nothing matches. "Bc" finds Bcd
// by its beginning and becomes index 1 counted from zero. "d" finds Def whatever the case, but
// "ef" gives an empty text because it occurs only inside Def.
TEST_F(ComboCell, PastedTextsMapToChoicesOrEmpty) {
  struct Case {
    UINT id;
    const char* pasted;
    const char* accepted;
  } cases[] = {{52531, "Cde", "3"}, {52531, "zz", ""}, {52532, "Bc", "1"}, {52527, "ef", ""},
               {52527, "d", "Def"}, {52517, "zz", "zz"}};
  for (const Case& c : cases) {
    MakeCombo(3, 3, c.id, kChoices);
    CString text = c.pasted;
    EXPECT_TRUE(grid.GetControl(3, 3)->AcceptText(text, 3, 3, grid.GetCellStyle(3, 3)));
    EXPECT_EQ(text, c.accepted) << c.id << " " << c.pasted;
  }
}

TEST_F(ComboCell, TheListOpensOnTheButtonBelowTheCellShrunkToItsItems) {
  RealFont();
  MakeCombo(1, 1, 52517, kChoices, "Cde");
  Current(1, 1);
  const CRect cell = Cell(1, 1);
  // Six pixels in from the cell's right edge lands on the drop-down button.
  ClickAt(CPoint(cell.right - 6, cell.top + 8));
  ASSERT_NE(Popup(), nullptr);
  EXPECT_TRUE(grid.m_bDropDownCell);
  EXPECT_TRUE(Combo()->IsShownInCell());
  EXPECT_EQ(List()->GetCurSel(), 2);
  EXPECT_EQ(List()->GetCount(), 4);
  CRect interior;
  Combo()->GetInteriorRect(interior, 1, 1);
  // The interior is in grid client coordinates, while the pop-up is compared in screen
  // coordinates.
  grid.ClientToScreen(&interior);
  const CRect popup = PopupRect();
  EXPECT_EQ(popup.top, interior.bottom);
  EXPECT_EQ(popup.left, interior.left);
  EXPECT_EQ(popup.right, interior.right);
  // The height is one text line for each of the four choices plus half an item.
  EXPECT_EQ(popup.Height(), 4 * Combo()->m_nTextHeight + List()->GetItemHeight(0) / 2);
  EXPECT_LT(popup.Height(), 100);  // below the grid's drop-down height
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(1), ROWCOL(1)));  // the grid keeps its current cell
  EXPECT_TRUE(platform::headless::SnapshotScreen(GridSnapshotPath("combo_list_open_below")));
  // The button again closes it.
  ClickAt(CPoint(cell.right - 6, cell.top + 8));
  EXPECT_EQ(Popup(), nullptr);
  ExpectLocksDown();
}

TEST_F(ComboCell, NearTheBottomItOpensAboveNearTheRightItShiftsLeft) {
  RealFont();
  MakeCombo(1, 1, 52517, kChoices);
  parent.SetWindowPos(nullptr, 700, 720, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The move has to be processed before the list opens, since the list's place is worked out from
  // the cell's place on the screen.
  platform::headless::PumpUntilIdle();
  Current(1, 1);
  AltDown();
  ASSERT_NE(Popup(), nullptr);
  CRect interior;
  Combo()->GetInteriorRect(interior, 1, 1);
  grid.ClientToScreen(&interior);
  const CRect popup = PopupRect();
  EXPECT_EQ(popup.bottom, interior.top);
  EXPECT_EQ(popup.left, interior.left);
  EXPECT_TRUE(platform::headless::SnapshotScreen(GridSnapshotPath("combo_list_open_above")));
  Key(VK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);

  parent.SetWindowPos(nullptr, 950, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  platform::headless::PumpUntilIdle();
  Current(1, 1);
  AltDown();
  ASSERT_NE(Popup(), nullptr);
  // The parent has moved since the first half, so the interior must be read again before it is
  // compared.
  Combo()->GetInteriorRect(interior, 1, 1);
  grid.ClientToScreen(&interior);
  // The list stops at x = 1024 and keeps the width of the cell's interior, so its left edge is
  // what gives way.
  EXPECT_EQ(PopupRect().right, 1024);
  EXPECT_EQ(PopupRect().Width(), interior.Width());
  EXPECT_EQ(PopupRect().top, interior.bottom);
  Key(VK_ESCAPE);
}

// Moving in the list has already written Bcd into the edit. Escape must therefore also clear the
// modified state, or leaving the cell with the arrow key could store Bcd.
TEST_F(ComboCell, EscapeClosesAndTheCellShowsItsOldValue) {
  MakeCombo(1, 1, 52517, kChoices, "Abc");
  Current(1, 1);
  AltDown();
  Key(VK_DOWN);
  EXPECT_EQ(WindowText(), "Bcd");
  Key(VK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_FALSE(Combo()->IsShownInCell());
  EXPECT_FALSE(Combo()->GetModify());
  EXPECT_EQ(::GetFocus(), grid.m_hWnd);
  ExpectLocksDown();
  Key(VK_RIGHT);  // the grid moves on and stores nothing
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(1), ROWCOL(2)));
  EXPECT_EQ(Stored(1, 1), "Abc");
}

// Tab does in one key what takes Enter two: it closes the list, stores the choice and moves to the
// next cell.
TEST_F(ComboCell, TabChoosesAndMovesOnAsTabDoes) {
  MakeCombo(1, 1, 52525, kChoices);
  Current(1, 1);
  AltDown();
  Key(VK_DOWN);
  Key(VK_TAB);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(1), ROWCOL(2)));
  EXPECT_EQ(Stored(1, 1), "1");
  ExpectLocksDown();
}

TEST_F(ComboCell, AClickOnALineChooses) {
  MakeCombo(1, 1, 52517, kChoices);
  Current(1, 1);
  AltDown();
  ASSERT_NE(List(), nullptr);
  CRect item;
  // The row's rectangle goes from list coordinates to screen coordinates and then to the grid's,
  // because the list is a window of its own.
  List()->GetItemRect(3, &item);
  List()->ClientToScreen(&item);
  CPoint at = item.CenterPoint();
  grid.ScreenToClient(&at);  // the fixture's presses take grid-client points
  Down(at);
  Up(at);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(WindowText(), "Def");
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 1), "Def");
  ExpectLocksDown();
}

// Three ways to lose the list, each starting from a freshly opened one: a press on another cell, a
// scroll of the grid, and the focus going to a different window. The locks are checked after each,
// since one left set would affect the next.
TEST_F(ComboCell, AClickOutsideAScrollOrLeavingTheGridCloses) {
  MakeCombo(1, 1, 52517, kChoices, "Abc");
  Current(1, 1);
  AltDown();
  ASSERT_NE(Popup(), nullptr);
  ClickAt(Cell(3, 3).CenterPoint());
  EXPECT_EQ(Popup(), nullptr);
  ExpectLocksDown();

  Current(1, 1);
  AltDown();
  ASSERT_NE(Popup(), nullptr);
  grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(Popup(), nullptr);
  ExpectLocksDown();

  // Undoes the line scrolled above before the cell is opened again.
  grid.SendMessage(WM_VSCROLL, SB_TOP);
  Current(1, 1);
  AltDown();
  ASSERT_NE(Popup(), nullptr);
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &parent, 9));
  other.SetFocus();
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(Popup(), nullptr);
  // Closing must not pull the focus back to the grid when another window has taken it.
  EXPECT_EQ(::GetFocus(), other.m_hWnd);
  ExpectLocksDown();
  // A later focus loss reaches the grid again.
  grid.SetFocus();
  platform::headless::PumpUntilIdle();
  // Cleared first, so that only a new focus loss can set it for the check below.
  grid.m_bKilledFocus = FALSE;
  other.SetFocus();
  EXPECT_TRUE(grid.m_bKilledFocus);
  other.DestroyWindow();
}

// The list can be looked through, but Down must not write into the edit, and neither Enter may
// change the stored value: the first closes the list, the second goes to the grid.
TEST_F(ComboCell, AReadOnlyCellOpensButTakesNoSelection) {
  MakeCombo(1, 1, 52517, kChoices, "Abc");
  CGXStyle readOnly;
  readOnly.SetReadOnly(TRUE);
  SetCell(1, 1, readOnly);
  Current(1, 1);
  AltDown();
  ASSERT_NE(Popup(), nullptr);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_NE(WindowText(), "Bcd");
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 1), "Abc");
  ExpectLocksDown();
}

// The list's messages can be sent while no list is open. Each is tried with the lock off and on,
// since a handler that always released it would go unnoticed if only the off state were tested.
TEST_F(ComboCell, MessagesWithNoOpenListLeaveTheFocusLockAsFound) {
  MakeCombo(1, 1, 52517, kChoices);
  Current(1, 1);
  for (UINT message : {WM_GX_LBOXEND, WM_GX_LBOXCANCEL, WM_GX_LBOXCHANGED}) {
    for (BOOL before : {FALSE, TRUE}) {
      grid.m_bIgnoreFocus = before;
      Combo()->SendMessage(message, 0, 0);
      EXPECT_EQ(grid.m_bIgnoreFocus, before) << message;
    }
  }
  // The last round leaves the lock set, so it is released before the fixture is torn down.
  grid.m_bIgnoreFocus = FALSE;
}

}  // namespace
