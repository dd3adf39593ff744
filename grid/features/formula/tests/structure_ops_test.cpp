/*
 * Runs one structural edit per test on a small worksheet and checks that formulas, range names and
 * values still fit together afterwards. Cells are stored straight into the engine, the edit is
 * called, and formulas are then compared as printed text, which shows rewritten references without
 * any recalculation. Where results matter too, RecalcAll usually runs before Value reads them.
 * Tests that switch on undo recording also inspect the list of saved cells, which holds cells and
 * formulas as they were before the edit. Rows count from 1 and columns from 0 throughout, so (5,
 * 1) is B5.
 */
#include <gtest/gtest.h>

#include <string>

#include "grid/features/formula/expression_printer.h"
#include "grid/features/formula/recalc/recalculation.h"
#include "grid/features/formula/structure/structure_ops.h"
#include "grid/features/formula/tests/formula_test_support.h"

namespace {
class StructureTest : public WorksheetTest {
protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    // With method 1 a recalculation pass computes the cells itself. With method 0 it would only
    // mark them, and Value would read old results.
    ASSERT_TRUE(GxEngineSetRecalcMethod(m_pWS, 1));
  }
  GX_ENGINE_CELL* Cell(DWORD nRow, DWORD nCol) { return GxEngineFindCell(m_pWS, nRow, nCol); }
  // A formula gives its printed text and a number its whole part. A missing cell gives "(none)",
  // so a wrong position shows up in the failure message instead of crashing the test.
  std::string Text(DWORD nRow, DWORD nCol) {
    const GX_ENGINE_CELL* pCell = Cell(nRow, nCol);
    if (!pCell) return "(none)";
    if (!pCell->pExpression) return pCell->ValueType() == GX_VALUE_NUMBER ? std::to_string((int)pCell->value.dNumber) : "?";
    CString s;
    GxPrintExpression(m_pWS, pCell->pExpression, s);
    return s.str();
  }
  // Every formula recomputed.
  void RecalcAll() {
    // An empty worksheet has no used area; then nothing is registered and the pass runs with the
    // changes already listed.
    GX_PACKED_REF area;
    if (GxEngineGetUsedArea(m_pWS, area)) GxEngineAddChangedRange(m_pWS, area);
    GxEngineRecalc(m_pWS);
  }
  double Value(DWORD nRow, DWORD nCol) {
    const GX_ENGINE_CELL* pCell = Cell(nRow, nCol);
    EXPECT_TRUE(pCell && pCell->ValueType() == GX_VALUE_NUMBER) << nRow << "," << nCol;
    // The failed expectation above does not stop the test, so -1 stands in for a missing cell or
    // one that holds no number.
    return pCell && pCell->ValueType() == GX_VALUE_NUMBER ? pCell->value.dNumber : -1;
  }
  // Saved cells are chained through pNext, the link the hash buckets use as well, so a cell must
  // leave its bucket before it can wait here.
  size_t SavedCount() const {
    size_t n = 0;
    for (const GX_ENGINE_CELL* p = m_pWS->pSavedCells; p; p = p->pNext)
      n++;
    return n;
  }
};

// Names are found whatever their case: "One" is looked up as "one" and deleted as "ONE".
TEST_F(StructureTest, DeletingAUsedNameLeavesPlainReferences) {
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "Total", GxMakeRangeRef(1, 0, 2, 0)));
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "One", GxMakeCellRef(5, 1)));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 3, "=One*2+One"));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 4, "=Total"));
  GX_PACKED_REF range;
  ASSERT_TRUE(GxEngineLookupRangeName(m_pWS, "one", range));
  EXPECT_TRUE(range.SameArea(GxMakeCellRef(5, 1)));

  m_pWS->bUndoRecording = TRUE;
  // Cleared so that the check after the deletion can only pass if the deletion itself marks the
  // worksheet as modified.
  m_pWS->bModified = FALSE;
  ASSERT_TRUE(GxEngineDeleteRangeName(m_pWS, "ONE"));
  EXPECT_TRUE(m_pWS->bModified);
  EXPECT_EQ(Text(1, 3), "=B5*2+B5");
  EXPECT_EQ(Text(1, 4), "=Total");
  EXPECT_FALSE(GxEngineLookupRangeName(m_pWS, "One", range));
  // The formula as it was and the name record wait for the undo information.
  ASSERT_EQ(SavedCount(), 1u);
  CString sSaved;
  GxPrintExpression(m_pWS, m_pWS->pSavedCells->pExpression, sSaved);
  EXPECT_EQ(sSaved.str(), "=One*2+One");
  ASSERT_NE(m_pWS->pSavedName, nullptr);
  EXPECT_STREQ(m_pWS->pSavedName->pszName, "One");

  m_pWS->bUndoRecording = FALSE;
  ASSERT_TRUE(GxEngineDeleteRangeName(m_pWS, "Total"));
  // Total covers two cells, so a range takes its place, where the single cell One became the plain
  // reference B5.
  EXPECT_EQ(Text(1, 4), "=A1..A2");
  EXPECT_FALSE(GxEngineDeleteRangeName(m_pWS, "Total"));
  GxEngineFreeSavedCells(m_pWS);
  EXPECT_EQ(m_pWS->pSavedCells, nullptr);
}

// B1 is 1 + 2 = 3 and C1 is 2 * 10 + 3 = 23. After the insertion the same results must come from
// the shifted cells.
TEST_F(StructureTest, InsertingARowAtOneKeepsEveryValue) {
  GxEngineStoreNumber(m_pWS, 1, 0, 1);
  GxEngineStoreNumber(m_pWS, 2, 0, 2);
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "In", GxMakeCellRef(2, 0)));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 1, "=A1+$A$2"));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 2, "=In*10+B1"));
  RecalcAll();
  EXPECT_EQ(Value(1, 2), 23);

  GxEngineInsertRowsCols(m_pWS, 1, 1, FALSE);
  EXPECT_EQ(Cell(1, 0), nullptr);
  // The absolute reference moves too: an insertion shifts the cell it points to, unlike a copy,
  // which leaves absolute parts alone.
  EXPECT_EQ(Text(2, 1), "=A2+$A$3");
  EXPECT_EQ(Text(2, 2), "=In*10+B2");
  EXPECT_EQ(Value(3, 0), 2);
  // The flag lives in the shared engine state, not in the worksheet, so one left set would reach
  // later operations.
  EXPECT_FALSE(GxGetEngineState()->m_bStructuralMove);
  RecalcAll();
  EXPECT_EQ(Value(2, 1), 3);
  EXPECT_EQ(Value(2, 2), 23);

  // A column inserted before all of them moves them right.
  GxEngineInsertRowsCols(m_pWS, 0, 2, TRUE);
  EXPECT_EQ(Text(2, 3), "=C2+$C$3");
  RecalcAll();
  EXPECT_EQ(Value(2, 4), 23);
}

TEST_F(StructureTest, CopiesMoveRelativeReferencesAndKeepAbsoluteOnes) {
  GxEngineStoreNumber(m_pWS, 1, 0, 4);
  GxEngineStoreNumber(m_pWS, 3, 0, 6);
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 1, "=A1"));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 2, "=$A$1+A$1"));
  GxEngineStoreNumber(m_pWS, 3, 2, 99);  // stands in the destination
  GxEngineCopyBlock(m_pWS, GxMakeRangeRef(1, 1, 1, 2), 3, 1);
  EXPECT_EQ(Text(3, 1), "=A3");
  // The copy goes two rows down and no columns across. A$1 has a fixed row and its free column
  // shifts by 0, so the text stays the same.
  EXPECT_EQ(Text(3, 2), "=$A$1+A$1");
  EXPECT_EQ(Text(1, 1), "=A1");
  EXPECT_EQ(Value(3, 1), 6);
  EXPECT_TRUE(Cell(3, 1)->dwFlags & GX_CELL_CHANGED);

  // A reference that leaves the bounds becomes the error literal, which evaluates to 89.
  GxEngineCopyBlock(m_pWS, GxMakeCellRef(3, 1), 1, 0);
  EXPECT_EQ(Text(1, 0), "=??");
  GX_ENGINE_CELL* pCell = Cell(1, 0);
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_ERROR);
  EXPECT_EQ(pCell->value.error.nCode, 89u);
}

// Rows 1 and 2 end up as rows 5 and 6, while rows 3 to 6 move up by two. The formula travels from
// B1 to B5, its A3 becomes A1, and A8 lies outside the rows involved and stays.
TEST_F(StructureTest, MovingRowsClosesTheGapBehindThem) {
  for (DWORD r = 1; r <= 6; r++)
    GxEngineStoreNumber(m_pWS, r, 0, r);
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 1, "=A3+A8"));
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "Top", GxMakeRangeRef(1, 0, 2, 0)));
  GxEngineShiftRowsCols(m_pWS, 1, 2, 5, FALSE);
  const double expected[] = {3, 4, 5, 6, 1, 2};
  for (DWORD r = 1; r <= 6; r++)
    EXPECT_EQ(Value(r, 0), expected[r - 1]) << r;
  EXPECT_EQ(Text(5, 1), "=A1+A8");
  GX_PACKED_REF range;
  ASSERT_TRUE(GxEngineLookupRangeName(m_pWS, "Top", range));
  EXPECT_TRUE(range.SameArea(GxMakeRangeRef(5, 0, 6, 0)));
}

TEST_F(StructureTest, RemovingRowsSavesTheRemovedCellsForUndo) {
  for (DWORD r = 1; r <= 3; r++)
    GxEngineStoreNumber(m_pWS, r, 0, r);
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 3, 1, "=A3*2"));
  m_pWS->bUndoRecording = TRUE;
  GxEngineRemoveRowsCols(m_pWS, 2, 1, FALSE);
  // Only the number from row 2 is saved. The formula merely moves up and its reference follows, so
  // no old copy of it is kept.
  ASSERT_EQ(SavedCount(), 1u);
  // The saved cell keeps the row it stood in before the removal.
  EXPECT_EQ(m_pWS->pSavedCells->nRow, 2u);
  EXPECT_EQ(m_pWS->pSavedCells->value.dNumber, 2);
  EXPECT_FALSE(m_pWS->pSavedCells->IsLinked());
  EXPECT_EQ(Value(2, 0), 3);
  EXPECT_EQ(Text(2, 1), "=A2*2");
  EXPECT_EQ(Cell(3, 0), nullptr);
  GxEngineFreeSavedCells(m_pWS);
}

TEST_F(StructureTest, ReferencesIntoRemovedRowsBecomeErrorsAndRangesShrink) {
  // Rows 3-4 go; the formulas stand in column B, row 6 (moving to row 4).
  struct Case {
    const char* formula;
    const char* after;
    bool saved;  // cut here, so kept for undo
  } cases[] = {
      {"=A3", "=??", true},  // the cell is gone: not the cell that moves into its place
      {"=A3..A4", "=??", true},
      {"=A2..A5", "=A2..A3", false},  // the rows that remain
      {"=A4..A7", "=A3..A5", true},
      {"=A1+A5", "=A1+A3", false},  // references outside follow their cells
      {"=$A$3", "=??", true},
  };
  // The saved column follows from what the new text still tells. Putting two rows back at row 3
  // would turn A2..A3 into A2..A5 again, but A3..A5 into A5..A7 and not A4..A7, so that formula
  // has to be kept.
  for (const Case& c : cases) {
    for (DWORD r = 1; r <= 8; r++)
      GxEngineStoreNumber(m_pWS, r, 0, r);
    ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 6, 1, c.formula)) << c.formula;
    // Recording starts after the cells are stored and ends before the range is cleared, so the
    // list holds just what the removal saved.
    m_pWS->bUndoRecording = TRUE;
    GxEngineRemoveRowsCols(m_pWS, 3, 2, FALSE);
    EXPECT_EQ(Text(4, 1), c.after) << c.formula;
    // The formula as it was waits for the undo information beside the removed cells.
    bool saved = false;
    for (const GX_ENGINE_CELL* p = m_pWS->pSavedCells; p; p = p->pNext)
      if (p->pExpression) {
        CString text;
        GxPrintExpression(m_pWS, p->pExpression, text);
        // Removed numbers have no expression and are passed over. The match asks for row 6, where
        // the formula stood before it moved to row 4.
        saved = saved || (text.str() == c.formula && p->nRow == 6);
      }
    EXPECT_EQ(saved, c.saved) << c.formula;
    m_pWS->bUndoRecording = FALSE;
    GxEngineFreeSavedCells(m_pWS);
    GxEngineClearRange(m_pWS, GxMakeRangeRef(1, 0, 10, 3));
  }
  // Removing a column works alike; the error literal evaluates to 89.
  GxEngineStoreNumber(m_pWS, 1, 1, 5);
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 3, "=B1*2"));
  GxEngineRemoveRowsCols(m_pWS, 1, 1, TRUE);
  EXPECT_EQ(Text(1, 2), "=??*2");
  RecalcAll();
  // The error passes through the multiplication, so the whole formula yields 89.
  ASSERT_EQ(Cell(1, 2)->ValueType(), (DWORD)GX_VALUE_ERROR);
  EXPECT_EQ(Cell(1, 2)->value.error.nCode, 89u);
}

TEST_F(StructureTest, ANameOverOneCellStandsForItsValue) {
  GxEngineStoreNumber(m_pWS, 1, 0, 4);
  GxEngineStoreNumber(m_pWS, 2, 0, 6);
  // Given as a range of one cell, as the grid's ranges come.
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "Four", GxMakeRangeRef(1, 0, 1, 0)));
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "Both", GxMakeRangeRef(1, 0, 2, 0)));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 1, "=Four*10"));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 2, 1, "=Both*10"));
  RecalcAll();
  EXPECT_EQ(Value(1, 1), 40);
  // A range of two cells has no single value to multiply, so the result is an error.
  EXPECT_EQ(Cell(2, 1)->ValueType(), (DWORD)GX_VALUE_ERROR);
  // Redefined to one cell after the formula was compiled: the name's present range decides.
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "Both", GxMakeRangeRef(2, 0, 2, 0)));
  RecalcAll();
  EXPECT_EQ(Value(2, 1), 60);
  // Deleting it leaves a plain cell reference.
  ASSERT_TRUE(GxEngineDeleteRangeName(m_pWS, "Four"));
  EXPECT_EQ(Text(1, 1), "=A1*10");
  RecalcAll();
  EXPECT_EQ(Value(1, 1), 40);
}

TEST_F(StructureTest, ReplacedCellsAreSavedWhileRecording) {
  GxEngineStoreNumber(m_pWS, 1, 0, 7);
  m_pWS->bUndoRecording = TRUE;
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 0, "=1+1"));
  ASSERT_EQ(SavedCount(), 1u);
  EXPECT_EQ(m_pWS->pSavedCells->value.dNumber, 7);
  // The new formula already has its result here, without a recalculation.
  EXPECT_EQ(Value(1, 0), 2);
  GxEngineFreeSavedCells(m_pWS);
}

TEST_F(StructureTest, ClearingWithThePlaceholderSwitchLeavesChangedPlaceholders) {
  GxEngineStoreNumber(m_pWS, 1, 0, 1);
  GxEngineStoreText(m_pWS, 2, 0, "long enough text");
  // J9 lies outside the cleared range and must survive. It also keeps the used area alive for the
  // last check.
  GxEngineStoreNumber(m_pWS, 9, 9, 5);
  m_pWS->bKeepPlaceholders = TRUE;
  GxEngineClearRange(m_pWS, GxMakeRangeRef(1, 0, 3, 2));
  for (DWORD r = 1; r <= 2; r++) {
    GX_ENGINE_CELL* pCell = Cell(r, 0);
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->Kind(), (DWORD)GX_KIND_PLACEHOLDER);
    EXPECT_EQ(GxEngineCellPool(m_pWS, pCell), (DWORD)GX_POOL_PLACEHOLDERS);
    EXPECT_TRUE(pCell->dwFlags & GX_CELL_CHANGED);
  }
  ASSERT_NE(m_pWS->pChanged, nullptr);
  // The list holds the range as it was asked for, A1..C3, though only two cells stood in it.
  EXPECT_TRUE(m_pWS->pChanged->ref.SameArea(GxMakeRangeRef(1, 0, 3, 2)));
  EXPECT_EQ(Value(9, 9), 5);

  // Without the switch the cells simply go; a range that misses the used area changes nothing.
  m_pWS->bKeepPlaceholders = FALSE;
  GxEngineClearRange(m_pWS, GxMakeRangeRef(1, 0, 2, 0));
  EXPECT_EQ(Cell(1, 0), nullptr);
  m_pWS->bModified = FALSE;
  // Only J9 is left, so rows 100 to 200 lie wholly outside the used area.
  GxEngineClearRange(m_pWS, GxMakeRangeRef(100, 0, 200, 0));
  EXPECT_FALSE(m_pWS->bModified);
}

TEST_F(StructureTest, BlockMovesCarryReferencesAlong) {
  GxEngineStoreNumber(m_pWS, 1, 0, 1);
  GxEngineStoreNumber(m_pWS, 2, 0, 2);
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 1, "=A1+A2"));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 2, 1, "=A1..A5"));
  m_pWS->bKeepPlaceholders = TRUE;
  GxEngineMoveBlock(m_pWS, GxMakeRangeRef(1, 0, 2, 0), 1, 3);
  EXPECT_EQ(Text(1, 1), "=D1+D2");
  // A1 moves to D1 while A5 stays. D1..A5 is then put in order, with the smaller row and column
  // first, as A1..D5.
  EXPECT_EQ(Text(2, 1), "=A1..D5");  // the corner in the block moves, normalised
  EXPECT_TRUE(Cell(1, 1)->dwFlags & GX_CELL_NEEDS_RECALC);
  EXPECT_EQ(Cell(1, 0)->Kind(), (DWORD)GX_KIND_PLACEHOLDER);
  EXPECT_EQ(Value(2, 3), 2);
  // The move has already marked B1, so a plain pass is enough to compute 1 + 2 = 3.
  GxEngineRecalc(m_pWS);
  EXPECT_EQ(Value(1, 1), 3);
}
}  // namespace
