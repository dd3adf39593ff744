/*
 * Exercises the four edit variants inside the same headless grid as the plain edit cell, adding
 * what each one changes: masking and clipboard rules, the scroll bar, the hot spot button and the
 * spin arrows. Cells get their variant through a control id in their style, and the grid hands
 * back the matching control. Child buttons are clicked at the centre of the rectangle they report
 * after the cell has been painted. The last group writes window snapshots and checks how a
 * scrolled editor is clipped under a frozen row.
 */
#include "grid/controls/edit/edit_variants.h"

#include "grid/controls/children/arrow_buttons.h"
#include "grid/controls/children/hot_spot_button.h"
#include "grid/controls/edit/tests/edit_fixture.h"

namespace {

using EditVariants = EditGridFixture;

CGXStyle Control(WORD id) {
  CGXStyle style;
  style.SetControlId(id);
  return style;
}

TEST_F(EditVariants, TheFactoryMakesEachVariant) {
  const std::pair<UINT, const char*> cases[] = {{52537, "CGXPasswordControl"},
                                                {52521, "CGXVScrollEdit"},
                                                {52518, "CGXHotSpotEdit"},
                                                {52519, "CGXSpinEdit"}};
  for (const auto& [id, name] : cases)
    EXPECT_STREQ(grid.GetRegisteredControl((WORD)id)->GetControlClass()->m_lpszClassName, name) << id;
}

TEST_F(EditVariants, APasswordCellMasksItsTextAndKeepsTheClipboard) {
  CGXStyle style = Control(GX_CONTROL_PASSWORD);
  // The literal is split after \xA9 because a hex escape takes every hex digit that follows, and
  // the "c" of "cret" is one. The text has six characters in seven bytes.
  style.SetValue("s\xC3\xA9" "cret").SetWrapText(TRUE);
  SetCell(1, 1, style);
  auto* password = dynamic_cast<CGXPasswordControl*>(grid.GetControl(1, 1));
  ASSERT_NE(password, nullptr);
  CString shown;
  // With a null value the text comes from the style passed in.
  password->FormatValueText(shown, 1, 1, nullptr, grid.GetCellStyle(1, 1));
  EXPECT_EQ(shown, "******");  // one mark per character, not per byte

  Current(1, 1);
  Key(VK_END);
  ASSERT_TRUE(password->IsShownInCell());
  EXPECT_EQ(WindowText(), "s\xC3\xA9" "cret");  // the window holds the real text, masked by its style
  // The style asks for wrapping, yet the window stays single-line: the Windows edit control masks
  // text with ES_PASSWORD only in single-line form.
  EXPECT_EQ(password->GetStyle() & ES_MULTILINE, 0u);
  EXPECT_NE(password->GetStyle() & ES_PASSWORD, 0u);
  EXPECT_EQ(password->GetPasswordChar(), '*');

  SetClipboard("pasted");
  password->SetSel(0, -1);
  Chord({VK_SHIFT, VK_INSERT});
  EXPECT_EQ(WindowText(), "pasted");
  password->SetSel(0, -1);
  // Both report success although they do nothing, so the clipboard keeps "pasted" and Cut removes
  // no text.
  EXPECT_TRUE(password->Copy());
  EXPECT_TRUE(password->Cut());
  EXPECT_EQ(Clipboard(), "pasted");
  EXPECT_EQ(WindowText(), "pasted");
  // Ctrl+C in the window empties the clipboard and copies nothing.
  Chord({VK_CONTROL, 'C'});
  EXPECT_EQ(Clipboard(), "<none>");
}

TEST_F(EditVariants, AScrollEditAlwaysHasAVerticalScrollBar) {
  CGXStyle style = Control(GX_CONTROL_SCROLL_EDIT);
  style.SetValue("one two three").SetWrapText(TRUE);
  SetCell(2, 2, style);
  grid.StoreRowHeight(2, 60);
  Current(2, 2);
  Key(VK_END);
  CGXControl* control = grid.GetControl(2, 2);
  ASSERT_TRUE(control->IsShownInCell());
  EXPECT_NE(control->GetWnd()->GetStyle() & WS_VSCROLL, 0u);
  CRect plain, narrowed;
  // The static control serves as the baseline for the same cell and style, so the difference is
  // exactly the width set aside for the scroll bar.
  grid.GetRegisteredControl(GX_CONTROL_STATIC)->GetInteriorRect(plain, 2, 2, nullptr, &grid.GetCellStyle(2, 2));
  control->GetInteriorRect(narrowed, 2, 2, nullptr, &grid.GetCellStyle(2, 2));
  EXPECT_EQ(plain.right - narrowed.right, ::GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(EditVariants, AHotSpotClickReachesTheGrid) {
  SetCell(3, 2, Control(GX_CONTROL_HOTSPOT_EDIT));
  Current(3, 2);
  const CRect cell = Cell(3, 2);
  auto* hotSpot = dynamic_cast<CGXHotSpotEdit*>(grid.GetControl(3, 2));
  ASSERT_NE(hotSpot, nullptr);
  RECT button;
  hotSpot->m_pButton->GetRect(button);
  EXPECT_EQ(button.right - button.left, 13);
  EXPECT_LE(button.right, cell.right);
  EXPECT_GT(button.left, cell.right - 20);
  // The click lands on the button, a child of the cell, and must still reach the grid as a click
  // on row 3, column 2.
  ClickAt(CPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2));
  ASSERT_EQ(grid.clicked.size(), 1u);
  EXPECT_EQ(grid.clicked[0], std::make_pair(ROWCOL(3), ROWCOL(2)));
}

TEST_F(EditVariants, SpinStepsWithinBoundsWrapsAndStartsAtTheStartValue) {
  // A separate control, not the one registered in the grid, so Step can be tested without opening
  // an editor.
  CGXSpinEdit spin(&grid);
  struct Case {
    const char* text;
    bool up;
    const char *min, *max, *start;
    int wrap;
    LONG expected;
  };
  // An empty min, max or start means the attribute is not set. Wrapping needs both bounds: 5 going
  // up with max 5 becomes 1 when min is 1, but stays 5 without a min. An empty text yields the
  // start value itself, 7 and not 8; without a start it counts as 0, so up gives 1, which a min of
  // 3 raises to 3. Leading digits count, so "12abc" going down gives 11, and results stop at the
  // 32-bit limits.
  const Case cases[] = {
      {"5", true, "", "5", "", 0, 5},        {"5", true, "1", "5", "", 1, 1},
      {"5", true, "", "5", "", 1, 5},        {"1", false, "1", "", "", 0, 1},
      {"1", false, "1", "5", "", 1, 5},      {"", true, "", "", "7", 0, 7},
      {"", true, "", "", "", 0, 1},          {"", false, "", "", "", 0, -1},
      {"", true, "3", "", "", 0, 3},         {"abc", true, "", "", "", 0, 1},
      {"12abc", false, "", "", "", 0, 11},   {"2147483647", true, "", "", "", 0, 2147483647},
      {"-2147483648", false, "", "", "", 0, INT_MIN}, {"99999999999", true, "", "", "", 0, 2147483647},
      {"20", true, "", "10", "", 0, 10},
  };
  for (const Case& c : cases) {
    CGXStyle style;
    style.SetUserAttribute(GX_ATTR_SPIN_MIN, c.min).SetUserAttribute(GX_ATTR_SPIN_MAX, c.max);
    style.SetUserAttribute(GX_ATTR_SPIN_START, c.start).SetUserAttribute(GX_ATTR_SPIN_WRAP, c.wrap ? "1" : "0");
    SetCell(1, 1, style);
    // SetupForCell has to run first, because ReadSpinAttributes reads the style cached for the
    // cell.
    spin.SetupForCell(1, 1);
    spin.ReadSpinAttributes();
    EXPECT_EQ(spin.Step(c.text, c.up), c.expected)
        << c.text << (c.up ? " up" : " down") << " min " << c.min << " max " << c.max << " start " << c.start;
    spin.Deactivate();
  }
}

TEST_F(EditVariants, ClicksOnTheArrowsStepTheValueUnlessReadOnly) {
  for (bool readOnly : {false, true}) {
    CGXStyle style = Control(GX_CONTROL_SPIN_EDIT);
    style.SetValue("5").SetReadOnly(readOnly).SetUserAttribute(GX_ATTR_SPIN_MAX, "6");
    SetCell(2, 3, style);
    grid.SetCurrentCell(1, 1);
    Current(2, 3);
    auto* spin = dynamic_cast<CGXSpinEdit*>(grid.GetControl(2, 3));
    ASSERT_NE(spin, nullptr);
    RECT up, down;
    spin->m_pUpButton->GetRect(up);
    spin->m_pDownButton->GetRect(down);
    // The two arrows are stacked and share one edge, with no gap between them.
    EXPECT_EQ(up.bottom, down.top);
    EXPECT_EQ(up.right - up.left, 14);
    const CPoint upCenter((up.left + up.right) / 2, (up.top + up.bottom) / 2);
    const CPoint downCenter((down.left + down.right) / 2, (down.top + down.bottom) / 2);
    // From 5 the first click gives 6 and the second stays there. The clicks on the down arrow then
    // give 5 and 4, so the surplus click left nothing to undo. A read-only cell is shown by the
    // clicks as well but keeps its 5.
    for (int i = 0; i < 2; i++) ClickAt(upCenter);  // the second stays at the maximum
    EXPECT_TRUE(spin->IsShownInCell()) << readOnly;
    EXPECT_EQ(WindowText(2, 3), readOnly ? "5" : "6") << readOnly;
    ClickAt(downCenter);
    EXPECT_EQ(WindowText(2, 3), readOnly ? "5" : "5") << readOnly;
    ClickAt(downCenter);
    EXPECT_EQ(WindowText(2, 3), readOnly ? "5" : "4") << readOnly;
    Key(VK_ESCAPE);
  }
}

}  // namespace

#include "grid/engine/tests/snapshot_path.h"

namespace {

using EditSnapshots = EditGridFixture;

// Edit cells as people see them, in the real fonts: one being edited in each look, and the variants beside them.
TEST_F(EditSnapshots, EditCellsAsTheyAreShown) {
  RealFont();
  CGXStyle wrapped;
  wrapped.SetValue("a long text that wraps over lines").SetWrapText(TRUE).SetVerticalScrollbar(TRUE);
  SetCell(2, 2, wrapped);
  grid.StoreRowHeight(2, 48);
  CGXStyle right;
  right.SetValue("12.50").SetHorizontalAlignment(DT_RIGHT).SetWrapText(FALSE);
  SetCell(3, 2, right);
  CGXStyle password = Control(GX_CONTROL_PASSWORD);
  password.SetValue("secret");
  SetCell(4, 2, password);
  CGXStyle hotSpot = Control(GX_CONTROL_HOTSPOT_EDIT);
  hotSpot.SetValue("hot");
  SetCell(5, 2, hotSpot);
  CGXStyle spin = Control(GX_CONTROL_SPIN_EDIT);
  spin.SetValue("7");
  SetCell(6, 2, spin);
  grid.SetValueRange(CGXRange(1, 2), "single");
  const struct {
    ROWCOL row;
    const char* name;
  } shots[] = {{1, "edit_single_line"}, {2, "edit_wrapped_scroll_bar"}, {3, "edit_right_aligned"},
               {4, "edit_password"},    {5, "edit_hot_spot"},           {6, "edit_spin"}};
  for (const auto& shot : shots) {
    Current(shot.row, 2);
    Key(VK_END);
    Paint();
    EXPECT_TRUE(grid.GetControl(shot.row, 2)->IsShownInCell()) << shot.name;
    // The parent window is captured, so the picture holds the cell being edited together with its
    // neighbours.
    EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath(shot.name))) << shot.name;
    Key(VK_ESCAPE);
  }
}

// A covered cell scrolled half under a frozen row: its window is clipped to the scrolling area, so the frozen row
// keeps showing its own cell and a click there does not reach the editor.
TEST_F(EditSnapshots, AnEditReachingUnderAFrozenRowIsClippedByItsRegion) {
  RealFont();
  ASSERT_TRUE(grid.SetRowCount(40));
  ASSERT_TRUE(grid.SetFrozenRows(1));
  CGXStyle frozen;
  frozen.SetValue("frozen").SetInterior(CGXBrush().SetColor(RGB(255, 220, 120)));
  SetCell(1, 2, frozen);
  // The cover spans rows 2 to 6. With row 4 scrolled to the top, rows 2 and 3 of it lie above the
  // scrolling area, which pushes the editor's window under frozen row 1.
  ASSERT_TRUE(grid.SetCoveredCellsRowCol(2, 2, 6, 2));
  grid.SetValueRange(CGXRange(2, 2), "covered");
  Current(2, 2);
  Key(VK_END);
  grid.SetTopRow(4);  // scrolled while being edited
  Paint();
  EXPECT_EQ(grid.GetTopRow(), 4u);
  CGXEditControl* edit = Edit(2, 2);
  ASSERT_TRUE(edit->IsShownInCell());
  CRect window;
  edit->GetWindowRect(&window);
  grid.ScreenToClient(&window);
  const CRect frozenCell(grid.CalcRectFromRowCol(1, 2));
  // Guards the set-up: without this overlap the checks below would pass with no clipping at all.
  ASSERT_LT(window.top, frozenCell.bottom) << "the editor reaches under the frozen row";

  // GetWindowRgn copies into an existing region, so an empty one is created first. It returns
  // ERROR when the window has no region, which would mean the editor is not clipped.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(edit->m_hWnd, region), ERROR);
  RECT box;
  ::GetRgnBox(region, &box);
  ::DeleteObject(region);
  // The region is relative to the window's own corner, so window.top turns its box into grid
  // coordinates. One pixel of overlap is allowed.
  EXPECT_GE(window.top + box.top, frozenCell.bottom - 1);

  const CPoint inFrozen(frozenCell.left + 3, frozenCell.bottom - 4);
  EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, inFrozen), RGB(255, 220, 120));
  CPoint screen = inFrozen;
  grid.ClientToScreen(&screen);
  // Hit testing respects window regions, so a point in the clipped-off part belongs to the grid
  // and not to the editor.
  EXPECT_EQ(::WindowFromPoint(screen), grid.m_hWnd);
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("edit_under_frozen_row")));
  Key(VK_ESCAPE);
}

}  // namespace
