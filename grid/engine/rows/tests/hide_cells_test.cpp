/*
 * Checks the bit helpers that hold hidden marks, first on bare byte arrays and then through a grid
 * that hides, removes, inserts and undoes rows and columns. The bare tests write marks as strings
 * of 0 and 1, so a failure prints the pattern itself. The grid tests start from the fixture's
 * fresh 20 rows and 6 columns and follow a mark by its index: bit n stands for row or column n,
 * with the header at 0.
 */
#include <gtest/gtest.h>

#include "grid/engine/rows/hide_cells_imp.h"
#include "grid/engine/rows/tests/rows_fixture.h"
#include "grid/engine/cells/control.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/control_ids.h"
#include "platform/collections/arrays.h"

namespace {

using HiddenRows = RowsFixture;

// Reads n bits even when the array is shorter, which works because a bit past the end reads as
// clear.
std::string Bits(const CByteArray& bits, DWORD n) {
  std::string s;
  for (DWORD i = 0; i < n; i++) s += GxGetBit(bits, i) ? '1' : '0';
  return s;
}

// Only the ones are written, so the array grows just far enough for the last mark: "1" gives one
// byte, whatever zeros might follow.
CByteArray Make(const std::string& pattern) {
  CByteArray bits;
  for (DWORD i = 0; i < pattern.size(); i++)
    if (pattern[i] == '1') GxSetBit(bits, i, TRUE);
  return bits;
}

TEST(HideBits, RemoveInsertAndMoveShiftTheMarks) {
  // For 'r', a and b are the first and last index removed; for 'i', the position and the number
  // inserted. For 'm', the block a..b ends up starting at c: 1..2 moved to 5 lands on 5 and 6.
  struct Case {
    const char* before;
    char op;
    DWORD a, b, c;
    const char* after;
  } cases[] = {
      {"0000000100000000", 'r', 3, 5, 0, "0000100000000000"},   // rows 3..5 go: 7 becomes 4
      {"0010000000000000", 'i', 2, 10, 0, "0000000000001000"},  // 10 rows at 2: 2 becomes 12
      {"0110000000000000", 'm', 1, 2, 5, "0000011000000000"},   // towards the end
      {"0000001100000000", 'm', 6, 7, 1, "0110000000000000"},   // towards the start
      {"0100100000000000", 'm', 1, 1, 4, "0001100000000000"},   // only set bits are copied
      {"1000000000000000", 'm', 0, 0, 0, "1000000000000000"},   // onto itself
  };
  for (const Case& c : cases) {
    CByteArray bits = Make(c.before);
    if (c.op == 'r') GxRemoveBits(bits, c.a, c.b);
    else if (c.op == 'i') GxInsertBits(bits, c.a, c.b);
    else GxMoveBits(bits, c.a, c.b, c.c);
    EXPECT_EQ(Bits(bits, 16), c.after) << c.before << ' ' << c.op;
  }
  // Bits past the end are clear, and nothing is inserted or removed there.
  CByteArray bits = Make("1");
  // Bit 40 would lie in the sixth byte, so neither call may grow the one-byte array.
  GxInsertBits(bits, 40, 3);
  GxRemoveBits(bits, 40, 50);
  EXPECT_EQ(bits.GetSize(), 1);
}

TEST_F(HiddenRows, HidingRow20GrowsTheSetToThreeBytes) {
  grid.HideRows(1, 1);
  ASSERT_EQ(param->m_abArray1.GetSize(), 1);
  grid.HideRows(1, 1, FALSE);
  // Bit 20 lies in byte 20 / 8 = 2, so three bytes are needed.
  grid.HideRows(20, 20);
  EXPECT_EQ(param->m_abArray1.GetSize(), 3);
  // Rows 8 to 23 cover the two bytes just added, which must come up clear apart from bit 20.
  for (ROWCOL r = 8; r <= 23; r++) EXPECT_EQ(grid.IsRowHidden(r), r == 20) << r;
  EXPECT_EQ(grid.GetRowHeight(20), 0);
}

TEST_F(HiddenRows, MarksFollowRemovedAndInsertedRows) {
  grid.HideRows(7, 7);
  grid.RemoveRows(3, 5);
  EXPECT_TRUE(grid.IsRowHidden(4));
  EXPECT_FALSE(grid.IsRowHidden(7));
  grid.HideRows(4, 4, FALSE);
  grid.HideRows(2, 2);
  // Ten rows go in at 2, so the mark moves to 2 + 10 = 12 and the new row 2 starts out shown.
  grid.InsertRows(2, 10);
  EXPECT_TRUE(grid.IsRowHidden(12));
  EXPECT_FALSE(grid.IsRowHidden(2));
  // Columns keep their own set.
  grid.HideCols(3, 3);
  EXPECT_TRUE(grid.IsColHidden(3));
  grid.RemoveCols(1, 1);
  EXPECT_TRUE(grid.IsColHidden(2));
  EXPECT_FALSE(grid.IsRowHidden(3));
}

TEST_F(HiddenRows, HidingIsRecordedAndUndoRestoresEachOldMark) {
  // Row 6 is hidden beforehand so that 5..8 holds mixed marks: an undo that merely showed the
  // whole range would fail on row 6.
  grid.HideRows(6, 6);
  const INT_PTR before = param->GetUndoList().GetCount();
  EXPECT_TRUE(grid.HideRows(6, 6));  // already hidden: still a change
  EXPECT_EQ(param->GetUndoList().GetCount(), before + 1);
  grid.HideRows(5, 8);
  for (ROWCOL r = 5; r <= 8; r++) EXPECT_TRUE(grid.IsRowHidden(r));
  ASSERT_TRUE(grid.Undo());
  EXPECT_FALSE(grid.IsRowHidden(5));
  EXPECT_TRUE(grid.IsRowHidden(6));
  EXPECT_FALSE(grid.IsRowHidden(7));
  EXPECT_FALSE(grid.IsRowHidden(8));
  ASSERT_TRUE(grid.Redo());
  EXPECT_TRUE(grid.IsRowHidden(7));
}

TEST_F(HiddenRows, HeadersHideWhilePrintingUnlessPrinted) {
  CGXProperties* properties = param->GetProperties();
  properties->m_bPrintColHeaders = FALSE;
  properties->m_bPrintRowHeaders = TRUE;
  EXPECT_FALSE(grid.IsRowHidden(0));
  // The column headers are row 0 and the row headers column 0, so only row 0 disappears, and only
  // while printing.
  grid.m_bPrintInProgress = TRUE;
  EXPECT_TRUE(grid.IsRowHidden(0));
  EXPECT_FALSE(grid.IsColHidden(0));
  grid.m_bPrintInProgress = FALSE;
}

// The edited cell's row (column) hidden: the typed text is stored and the control leaves the screen.
TEST_F(HiddenRows, HidingTheEditedRowOrColumnStoresTheValueAndHidesTheControl) {
  CGXStyle edit;
  edit.SetControlId(GX_CONTROL_EDIT);
  grid.SetStyleRange(CGXRange().SetTable(), &edit);
  for (const bool rows : {true, false}) {
    ASSERT_TRUE(grid.SetCurrentCell(5, 3, CGXGridCore::kCellKeepFocus));
    grid.SetFocus();
    platform::headless::PressKey(VK_F2);
    platform::headless::TypeText(rows ? "row" : "col");
    platform::headless::PumpUntilIdle();
    CGXControl* control = grid.GetControl(5, 3);
    ASSERT_TRUE(control->IsShownInCell()) << rows;
    ASSERT_TRUE(control->GetModify()) << rows;
    auto* window = dynamic_cast<CWnd*>(control);
    ASSERT_TRUE(window && window->IsWindowVisible()) << rows;
    // The column pass hides 2..4 so that the edited column 3 lies inside the range, not at its
    // edge.
    if (rows) grid.HideRows(5, 5);
    else grid.HideCols(2, 4);
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(grid.GetStoredValueText(5, 3), rows ? "row" : "col");
    EXPECT_FALSE(control->IsShownInCell()) << rows;
    EXPECT_FALSE(window->IsWindowVisible()) << rows;
    // Shown again so that the next pass can enter cell (5, 3).
    if (rows) grid.HideRows(5, 5, FALSE);
    else grid.HideCols(2, 4, FALSE);
  }
}

}  // namespace
