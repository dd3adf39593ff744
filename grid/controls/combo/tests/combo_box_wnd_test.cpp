// Combo box window cells: a "COMBOBOX" window over the current cell, its values in text and index modes, its keys
// and its list, driven through injected input.
#include "grid/controls/combo/combo_box_wnd.h"

#include "grid/controls/combo/combo_box_buttons.h"

#include "grid/controls/combo/tests/combo_fixture.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/tests/snapshot_path.h"

namespace {

// Records where the window is placed and the text field's rectangle handed to the grid before it.
class CPlacedCombo : public CGXComboBoxWnd {
public:
  using CGXComboBoxWnd::CGXComboBoxWnd;
  // The cell rectangle is recorded before the base class computes its result, so `placed` holds
  // what the grid asked for and not where the window ends up. A non-empty `forced` then replaces
  // the base result, which lets a test place the window for a cell that has no rectangle of its
  // own.
  void AdjustWindowRect(CRect& rectOut, const CRect& rect) override {
    placed = rect;
    if (!m_pGrid->m_WindowRects.empty()) field = m_pGrid->m_WindowRects.back();
    CGXComboBoxWnd::AdjustWindowRect(rectOut, rect);
    if (!forced.IsRectEmpty()) rectOut = forced;
  }
  // The update rectangle has to be read before the base class handles WM_PAINT, because painting
  // validates the region and it would read back empty afterwards.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) GetUpdateRect(&painted, FALSE);
    return CGXComboBoxWnd::WindowProc(message, wParam, lParam);
  }
  CRect placed, field, painted, forced;
};

// Cells of id 52528 get the recording CPlacedCombo registered here, while 52529 keeps the control
// the grid supplies itself. A static_cast to CPlacedCombo therefore holds only for cells made with
// 52528. All of those cells share the one registered object, so a flag set through one cell also
// applies to the next.
class ComboWndCell : public ComboGridFixture {
protected:
  void SetUp() override {
    ComboGridFixture::SetUp();
    auto* placed = new CPlacedCombo(&grid);
    placed->CreateControl(0x200042, 52528);
    grid.RegisterControl(52528, placed);
  }
  // Gives null when the cell's control is of another kind, which ShowCell turns into a failure
  // that names the class it found.
  CGXComboBoxWnd* Wnd(ROWCOL row = 1, ROWCOL col = 1) {
    return dynamic_cast<CGXComboBoxWnd*>(grid.GetControl(row, col));
  }
  // Brings the window up in the cell: the cell becomes current, a Home key handed straight to the
  // control starts it, and Paint places it, so visibility can be checked only at the end. A
  // failing ASSERT leaves just this helper, and the calling test runs on.
  void ShowCell(ROWCOL row, ROWCOL col) {
    Current(row, col);
    ASSERT_NE(Wnd(row, col), nullptr) << grid.GetControl(row, col)->GetControlClass()->m_lpszClassName;
    ASSERT_TRUE(Wnd(row, col)->OnKeyDown(VK_HOME, 1, 0));
    Paint();
    ASSERT_TRUE(Wnd(row, col)->IsWindowVisible());
  }
};

// Two items share the first letter "b", at zero-based indexes 1 and 2, so typing that letter has
// something to step through. The prefix "ban" fits only banana.
const char* const kChoices = "apple\nbanana\nberry\ncherry";

TEST_F(ComboWndCell, TheFactoryMakesBothKindsWithTheirWindows) {
  MakeCombo(1, 1, 52528, kChoices);
  MakeCombo(2, 1, 52529, kChoices);
  ASSERT_NE(Wnd(1, 1), nullptr);
  EXPECT_STREQ(Wnd(1, 1)->GetControlClass()->m_lpszClassName, "CGXComboBoxWnd");
  EXPECT_FALSE(Wnd(1, 1)->IsDropDownList());
  EXPECT_TRUE(Wnd(2, 1)->IsDropDownList());
  EXPECT_TRUE(Wnd(1, 1)->m_wndEditPart.m_hWnd);
  EXPECT_EQ(Wnd(1, 1)->m_nBorderWidth, GXGetLibraryState()->m_bNewShell ? 3 : 2);
  // The owner-drawn window of a later test has this flag off.
  EXPECT_TRUE(Wnd(1, 1)->m_bPlainItems);
}

TEST_F(ComboWndCell, IndexValuesSelectAndFormatTheirItems) {
  MakeCombo(1, 1, 52529, kChoices, "3");
  CGXComboBoxWnd* combo = Wnd();
  // The index base is the number that stands for the first item. With base 1 the stored "3"
  // selects item 3 - 1 = 2, and GetValue adds the base again to give back "3".
  combo->m_nIndexValue = 1;
  Current(1, 1);
  combo->SetupForCell(1, 1);
  EXPECT_EQ(combo->GetCurSel(), 2);
  combo->SetValue("17");  // names no item: the drop-down list keeps its selection
  EXPECT_EQ(combo->GetCurSel(), 2);
  CString value;
  EXPECT_TRUE(combo->GetValue(value));
  EXPECT_EQ(value, "3");

  combo->m_nIndexValue = 0;
  // With the show-text flag a stored index is displayed as its choice: at base 0 "2" becomes
  // "berry", and "-1", which lies before the first item, becomes an empty text.
  combo->m_bDispChoice = TRUE;
  struct Case {
    const char* value;
    const char* shown;
  } cases[] = {{"2", "berry"}, {"-1", ""}, {"0", "apple"}};
  for (const Case& c : cases) {
    CString shown;
    combo->FormatValueText(shown, 1, 1, c.value, grid.GetCellStyle(1, 1));
    EXPECT_EQ(shown, c.shown) << c.value;
  }
}

// Pasted texts become indexes only with both an index base and the show-text flag.
TEST_F(ComboWndCell, PastedTextsMapOnlyWithIndexBaseAndShowText) {
  MakeCombo(1, 1, 52529, kChoices);
  CGXComboBoxWnd* combo = Wnd();
  struct Case {
    int base;
    BOOL showText;
    const char* pasted;
    const char* accepted;
  } cases[] = {{0, TRUE, "berry", "2"}, {0, TRUE, "kiwi", ""}, {1, TRUE, "ban", "2"},
               {0, FALSE, "berry", "berry"}, {-1, TRUE, "berry", "berry"}, {-1, FALSE, "kiwi", "kiwi"}};
  // At base 0 "berry" is item 2 and becomes "2". At base 1 the prefix "ban" finds banana at 1 and
  // becomes 1 + 1 = "2". A text without a match, such as "kiwi", is emptied although AcceptText
  // still returns TRUE. Base -1 or a cleared flag leaves the text as pasted.
  for (const Case& c : cases) {
    combo->m_nIndexValue = c.base;
    combo->m_bDispChoice = c.showText;
    // AcceptText rewrites its argument in place, so each case starts from a fresh copy.
    CString text = c.pasted;
    EXPECT_TRUE(combo->AcceptText(text, 1, 1, grid.GetCellStyle(1, 1)));
    EXPECT_EQ(text, c.accepted) << c.base << " " << c.showText << " " << c.pasted;
  }
}

TEST_F(ComboWndCell, ContentWidthIsTheWidestChoiceWithTheButtonsRoom) {
  MakeCombo(1, 1, 52529, "a\nwider choice\nb");
  CDC* dc = grid.GetDC();
  SIZE size{};
  Wnd()->CalcContentSize(size, dc, 1, 1, grid.GetCellStyle(1, 1), nullptr, FALSE);
  grid.ReleaseDC(dc);
  SIZE expected{};
  // The expected width is the widest choice plus 19 for the button, passed through the border sums
  // of CGXStatic, which the qualified call selects whatever a derived class overrides. The height
  // goes in as 0 because only cx is compared.
  Wnd()->CGXStatic::AddBorderToSize(expected, TextWidth(1, 1, "wider choice") + 19, 0, grid.GetCellStyle(1, 1));
  EXPECT_EQ(size.cx, expected.cx);
}

TEST_F(ComboWndCell, TypingALetterStepsThroughItsItemsAndWraps) {
  MakeCombo(1, 1, 52529, kChoices, "apple");
  Current(1, 1);
  Type("b");
  CGXComboBoxWnd* combo = Wnd();
  EXPECT_TRUE(combo->IsShownInCell());
  EXPECT_EQ(combo->GetCurSel(), 1);
  // Hiding the window makes the next letter start the cell afresh. The selection survives the
  // hiding, otherwise the second "b" would find item 1 again instead of moving on to 2.
  combo->ShowInCell(FALSE);
  Type("b");
  EXPECT_EQ(combo->GetCurSel(), 2);
  combo->ShowInCell(FALSE);
  Type("b");
  EXPECT_EQ(combo->GetCurSel(), 1);  // from the top again
}

TEST_F(ComboWndCell, TheListDropsAtMostEightItemsHigh) {
  CString twenty, line;
  for (int i = 0; i < 20; i++) {
    line.Format("item %d\n", i);
    twenty += line;
  }
  // The window's rectangle reaches below the text field by one item step per item, up to 8 items.
  for (auto [choices, items] : {std::pair<CString, int>{twenty, 8}, {"a\nb\nc", 3}}) {
    MakeCombo(2, 2, 52528, choices);
    ShowCell(2, 2);
    auto* combo = static_cast<CPlacedCombo*>(Wnd(2, 2));
    // One item step is a text line plus 2 and both borders. Twenty items are capped at 8 steps,
    // while three items take only 3, so the second case shows that the height follows the count
    // below the cap.
    const int step = combo->m_nLineHeight + 2 + 2 * combo->m_nBorderWidth;
    ASSERT_FALSE(grid.m_WindowRects.empty() && combo->placed.IsRectEmpty());
    EXPECT_EQ(combo->placed.bottom - combo->field.bottom, step * items) << items;
    // Leaving the cell ends this round, so the next one sets the same cell up with its new
    // choices.
    grid.SetCurrentCell(1, 1);
    platform::headless::PumpUntilIdle();
  }
}

TEST_F(ComboWndCell, KeysLeaveTheWindowOnlyWhereTheyShould) {
  MakeCombo(3, 3, 52528, kChoices, "apple");
  ShowCell(3, 3);
  CGXComboBoxWnd* combo = Wnd(3, 3);
  // With the caret inside "apple", at 2 of 5, the right arrow belongs to the text and the cell
  // stays current. Only from the end, at 5, does the same key move on to column 4.
  combo->m_wndEditPart.SetSel(2, 2);
  Key(VK_RIGHT);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(3), ROWCOL(3)));
  combo->m_wndEditPart.SetSel(5, 5);
  Key(VK_RIGHT);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(3), ROWCOL(4)));

  // The previous key moved to column 4, so the cell has to be shown again before its list can be
  // dropped.
  ShowCell(3, 3);
  Wnd(3, 3)->ShowDropDown(TRUE);
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(Wnd(3, 3)->GetDroppedState());
  EXPECT_TRUE(Wnd(3, 3)->ProcessWindowKey(VK_RETURN, 1, 0));  // only closes the list
  EXPECT_FALSE(Wnd(3, 3)->GetDroppedState());
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(3), ROWCOL(3)));
  // Return was used up by closing the list, so it is this Tab, sent with the list closed, that
  // leaves the cell.
  Key(VK_TAB);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(3), ROWCOL(4)));

  ShowCell(3, 3);
  Key(VK_ESCAPE);  // the grid cancels the edit
  EXPECT_FALSE(Wnd(3, 3)->IsShownInCell());
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(3), ROWCOL(3)));

  ShowCell(3, 3);
  // With this flag the window keeps the arrow keys for itself, so Down changes no cell.
  Wnd(3, 3)->m_bWantArrowKeys = TRUE;
  Key(VK_DOWN);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(3), ROWCOL(3)));
  Wnd(3, 3)->m_bWantArrowKeys = FALSE;
}

TEST_F(ComboWndCell, AChoiceIsStoredAndAReadOnlyCellUndoesItAtOnce) {
  MakeCombo(1, 1, 52529, kChoices, "apple");
  ShowCell(1, 1);
  CGXComboBoxWnd* combo = Wnd();
  combo->SetCurSel(3);
  // SetCurSel sends no notification of its own, so the test delivers CBN_SELCHANGE by hand, with
  // the control id in the low word and the code in the high word. That message sets the modify
  // flag, and the Tab that follows stores the choice.
  combo->OnCommand(MAKEWPARAM(combo->GetDlgCtrlID(), CBN_SELCHANGE), (LPARAM)combo->m_hWnd);
  EXPECT_TRUE(combo->GetModify());
  Key(VK_TAB);
  EXPECT_EQ(Stored(1, 1), "cherry");

  MakeCombo(2, 1, 52529, kChoices, "apple");
  CGXStyle readOnly;
  readOnly.SetReadOnly(TRUE);
  // This style carries only the read-only flag. The cell keeps its combo id, choices and value, so
  // SetCell adds to the style already there.
  SetCell(2, 1, readOnly);
  ShowCell(2, 1);
  combo = Wnd(2, 1);
  // The drop-down notice comes before the choice, in the order a real list sends them. Item 2 is
  // then put back to 0, the place of "apple", and since the modify flag stays off the closing Tab
  // leaves the stored value as it was.
  combo->OnCommand(MAKEWPARAM(combo->GetDlgCtrlID(), CBN_DROPDOWN), (LPARAM)combo->m_hWnd);
  combo->SetCurSel(2);
  combo->OnCommand(MAKEWPARAM(combo->GetDlgCtrlID(), CBN_SELCHANGE), (LPARAM)combo->m_hWnd);
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_FALSE(combo->GetModify());
  RealFont();
  Paint();
  EXPECT_LT(platform::headless::PumpUntilIdle(), 50);  // placing the window does not repaint without end
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("combo_window_cell_over_cell")));
  Key(VK_TAB);
  EXPECT_EQ(Stored(2, 1), "apple");
}

}  // namespace

namespace {

// An owner-drawn combo window whose items are solid fills.
class COwnerDrawnCombo : public CGXComboBoxWnd {
public:
  using CGXComboBoxWnd::CGXComboBoxWnd;
  // The recorded ids show which item a cell asked for, and the flat green fill lets one pixel tell
  // the item from the frame around it.
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    items.push_back((int)dis->itemID);
    CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 128, 0));
  }
  std::vector<int> items;
};

TEST_F(ComboWndCell, OwnerDrawnCellsDrawTheirItemInASunkenFrameAndPrintingNeverShowsTheWindow) {
  auto* combo = new COwnerDrawnCombo(&grid);
  // CBS_HASSTRINGS makes the window keep the item strings even though it is owner-drawn.
  ASSERT_TRUE(combo->CreateControl(WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 60500));
  grid.RegisterControl(60500, combo);
  EXPECT_FALSE(combo->m_bPlainItems);
  MakeCombo(4, 2, 60500, "a\nb\nc", "2");
  Paint();
  ASSERT_FALSE(combo->items.empty());
  // No choice reads "2", so id 2 means that the value of an owner-drawn cell is taken as a
  // zero-based item number and not as text.
  EXPECT_EQ(combo->items.back(), 2);
  CRect interior;
  combo->GetInteriorRect(interior, 4, 2);
  EXPECT_EQ(Pixel(interior.left, interior.top + 3), RGB(0, 0, 0));  // the frame's dark top-left
  EXPECT_EQ(Pixel(interior.left + 3, interior.top + 3), RGB(0, 128, 0));  // the item inside it
  RealFont();
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("combo_window_owner_drawn_inactive")));

  // The current cell while printing: drawn, the window never placed.
  MakeCombo(1, 1, 52528, kChoices, "berry");
  Current(1, 1);
  CGXComboBoxWnd* live = Wnd(1, 1);
  // The window is marked as shown in the cell on purpose, so that the print flag is what has to
  // keep Draw from placing it.
  live->ShowInCell(TRUE);
  grid.m_bPrintInProgress = TRUE;
  ScratchDC img(&grid, 200, 100, RGB(255, 255, 255));
  live->Draw(&img.dc, CRect(0, 0, 90, 24), 1, 1, grid.GetCellStyle(1, 1), nullptr);
  grid.m_bPrintInProgress = FALSE;
  EXPECT_FALSE(live->IsWindowVisible());
}

}  // namespace

namespace {

// Find and replace go through the window's value text and the saved selection.
TEST_F(ComboWndCell, FindAndReplaceUseTheValueTextAndTheSavedSelection) {
  GX_FINDREPLACE_STATE state;
  state.strFind = "pp";
  state.PrepareFindReplace();
  state.strReplace = "xx";

  MakeCombo(1, 1, 52528, kChoices, "apple");
  ShowCell(1, 1);
  CGXComboBoxWnd* combo = Wnd();
  ASSERT_TRUE(combo->FindText(&state, 1, 1, TRUE, TRUE));
  // The saved selection runs from the first matched character to just past the last: "pp" in
  // "apple" covers 1 and 2, hence 1 to 3.
  EXPECT_EQ(std::make_pair(combo->m_nSelStart, combo->m_nSelEnd), std::make_pair(1, 3));
  CString selected;
  EXPECT_TRUE(combo->GetSelectedText(selected));
  EXPECT_EQ(selected, "pp");
  // The text passed here goes in, not the "xx" of the search state. The selection afterwards spans
  // the inserted text, again 1 to 3, and the window now holds "arrle", in which the next search
  // for "pp" fails.
  combo->ReplaceSelection("rr");
  EXPECT_EQ(combo->WindowValueText(), "arrle");
  EXPECT_EQ(std::make_pair(combo->m_nSelStart, combo->m_nSelEnd), std::make_pair(1, 3));
  EXPECT_TRUE(combo->GetModify());
  EXPECT_FALSE(combo->FindText(&state, 1, 1, TRUE, FALSE));  // the text no longer holds it

  // A cell that is not shown: its formatted value is searched and replaced in the cell.
  MakeCombo(2, 1, 52528, kChoices, "apple pie");
  EXPECT_TRUE(combo->ReplaceText(&state, 2, 1));
  EXPECT_EQ(Stored(2, 1), "axxle pie");

  // Index mode without the show-text flag: the selected text is the index.
  combo->m_nIndexValue = 0;
  combo->SetCurSel(2);
  EXPECT_TRUE(combo->GetSelectedText(selected));
  EXPECT_EQ(selected, "2");
  // A base of -1 switches index mode off, so the combo's values are texts again.
  combo->m_nIndexValue = -1;

  // An owner-drawn window takes no part.
  auto* drawn = new CGXComboBoxWnd(&grid);
  ASSERT_TRUE(drawn->CreateControl(WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 60501));
  grid.RegisterControl(60501, drawn);
  MakeCombo(3, 1, 60501, kChoices, "apple");
  // "apple" does contain "pp", so these refusals come from the kind of window and not from a
  // missing match.
  EXPECT_FALSE(drawn->FindText(&state, 3, 1, TRUE, FALSE));
  EXPECT_FALSE(drawn->ReplaceText(&state, 3, 1));
  EXPECT_EQ(Stored(3, 1), "apple");
}

}  // namespace

namespace {

TEST_F(ComboWndCell, TheLineHeightButtonTakesOneTextLinePlacedByTheAlignment) {
  MakeCombo(1, 1, 52528, kChoices, "apple");
  CGXComboBoxWnd* combo = Wnd();
  combo->m_bLineHeightButton = TRUE;
  const CRect interior(10, 10, 90, 70);  // the cell reaches 15 further right, past the button
  const int bw = combo->m_nBorderWidth;
  for (UINT vertical : {(UINT)DT_TOP, (UINT)DT_VCENTER, (UINT)DT_BOTTOM}) {
    CGXStyle align;
    align.SetVerticalAlignment(vertical);
    SetCell(1, 1, align);
    // Moving away and back makes the combo take up the alignment just written to its cell before
    // the layout is asked for.
    Current(2, 2);
    Current(1, 1);
    combo->LayoutChildren(1, 1, interior);
    ASSERT_GT(combo->m_nLineHeight, 0);
    // The button's inner height is one text line plus 2, but never more than the interior leaves
    // between the two borders.
    const int h = std::min(combo->m_nLineHeight + 2, interior.Height() - 2 * bw);
    // With a line height of 16 and a border of 2, h is 18. The top is then 10 for top alignment,
    // 10 + 21 - 2 = 29 for centred and 70 - 4 - 18 = 48 for bottom alignment.
    const int top = vertical == DT_TOP ? 10 : vertical == DT_VCENTER ? 10 + (60 - h) / 2 - bw : 70 - 2 * bw - h;
    RECT button{};
    combo->m_pButton->GetRect(button);
    EXPECT_EQ(CRect(button), CRect(105 - 16, top, 104, top + h + 2 * bw - 1)) << vertical;
  }
  // Without the flag the alignment no longer matters: the button keeps its columns, 89 to 104, and
  // fills the interior from 10 to 70.
  combo->m_bLineHeightButton = FALSE;
  combo->LayoutChildren(1, 1, interior);
  RECT button{};
  combo->m_pButton->GetRect(button);
  EXPECT_EQ(CRect(button), CRect(89, 10, 104, 70));  // the whole cell height
}

// A cell scrolled under the frozen rows: the window repaints only the cell's part of it.
TEST_F(ComboWndCell, UnderFrozenRowsTheWindowRepaintsOnlyTheCell) {
  MakeCombo(3, 1, 52528, kChoices, "apple");
  ShowCell(3, 1);
  auto* combo = static_cast<CPlacedCombo*>(Wnd(3, 1));
  // The cell is shown first and scrolled afterwards. With one frozen row and row 5 at the top, row
  // 3 lies hidden beneath the frozen part while its window is still in use.
  grid.SetRowCount(60);
  grid.SetFrozenRows(1);
  grid.SetTopRow(5);
  platform::headless::PumpUntilIdle();
  ASSERT_LT(3u, grid.GetTopRow());
  combo->ShowInCell(TRUE);
  // The cell still counts as shown while its window is hidden, so the next Draw has to place the
  // window again and thereby paint it.
  combo->ShowWindow(SW_HIDE);  // placed anew
  // Cleared so that only the paint caused by the Draw below is measured.
  combo->painted.SetRectEmpty();
  combo->forced = CRect(20, 20, 120, 120);  // the scrolled-away cell has no rectangle of its own
  CDC* dc = grid.GetDC();
  const CRect cell(20, 30, 100, 45);
  combo->Draw(dc, cell, 3, 1, grid.GetCellStyle(3, 1), nullptr);
  grid.ReleaseDC(dc);
  CRect client;
  combo->GetClientRect(&client);
  // The cell is mapped into the window's client coordinates and clipped to them. Were the client
  // origin at the forced corner (20, 20), the cell (20, 30, 100, 45) would become (0, 10, 80, 25),
  // far less than the whole window, which is what the height check relies on.
  CRect expected(cell);
  grid.MapWindowPoints(combo, &expected);
  expected.IntersectRect(expected, client);
  EXPECT_EQ(combo->painted, expected);
  EXPECT_FALSE(combo->painted.IsRectEmpty());
  EXPECT_LT(combo->painted.Height(), client.Height());
  combo->forced.SetRectEmpty();
}

}  // namespace
