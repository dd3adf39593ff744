#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "grid/features/formula/cell_notation.h"
#include "grid/features/formula/recalc/changed_ranges.h"
#include "grid/features/formula/recalc/dependency_index.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/evaluation/evaluation.h"
#include "grid/features/formula/recalc/recalculation.h"
#include "grid/features/formula/tests/eval_test_support.h"
#include "grid/features/formula/tests/formula_test_support.h"

namespace {
class RecalculationTest : public WorksheetTest {
protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ASSERT_TRUE(GxEngineSetRecalcMethod(m_pWS, 1));
  }
  // Stores as the formula sheet does: the stored cell's position is a changed range.
  void Formula(DWORD nRow, DWORD nCol, const char* pszFormula) {
    ASSERT_TRUE(GxEngineStoreFormula(m_pWS, nRow, nCol, pszFormula)) << pszFormula;
    GxEngineAddChangedRange(m_pWS, GxMakeCellRef(nRow, nCol));
  }
  void Number(DWORD nRow, DWORD nCol, double d) {
    ASSERT_TRUE(GxEngineStoreNumber(m_pWS, nRow, nCol, d));
    GxEngineAddChangedRange(m_pWS, GxMakeCellRef(nRow, nCol));
  }
  GX_ENGINE_CELL* Cell(DWORD nRow, DWORD nCol) { return GxEngineFindCell(m_pWS, nRow, nCol); }
  double Value(DWORD nRow, DWORD nCol) {
    GX_ENGINE_CELL* pCell = Cell(nRow, nCol);
    EXPECT_TRUE(pCell && pCell->ValueType() == GX_VALUE_NUMBER);
    return pCell && pCell->ValueType() == GX_VALUE_NUMBER ? pCell->value.dNumber : -1;
  }
};

TEST_F(RecalculationTest, OnlyWhatDependsOnAChangeIsRecomputed) {
  Number(1, 0, 2);
  Number(1, 3, 5);
  Formula(1, 1, "=A1*2");
  Formula(1, 2, "=D1+1");
  Formula(2, 0, "=B1+A1");  // a chain through B1
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_EQ(Value(1, 1), 4);
  EXPECT_EQ(Value(1, 2), 6);
  EXPECT_EQ(Value(2, 0), 6);
  EXPECT_EQ(m_pWS->pChanged, nullptr);
  const DWORD nUnrelated = Cell(1, 2)->nGeneration;

  Number(1, 0, 3);
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_EQ(Value(1, 1), 6);
  EXPECT_EQ(Value(2, 0), 9);
  EXPECT_EQ(Cell(1, 1)->nGeneration, m_pWS->nGeneration);
  EXPECT_EQ(Cell(1, 2)->nGeneration, nUnrelated);
  EXPECT_FALSE(Cell(1, 2)->dwFlags & GX_CELL_NEEDS_RECALC);
}

TEST_F(RecalculationTest, RangesAndNamesAreDependencies) {
  Number(1, 0, 1);
  Number(2, 0, 2);
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "Input", GxMakeCellRef(2, 0)));
  Formula(1, 2, "=A1..A2");  // a range as result: an error, but it depends on the range
  Formula(3, 2, "=Input*10");
  Formula(4, 2, "=C3+1");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_EQ(Value(4, 2), 21);
  Number(2, 0, 4);
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_EQ(Value(3, 2), 40);
  EXPECT_EQ(Value(4, 2), 41);
}

TEST_F(RecalculationTest, CycleMarksTheCellThatMeetsItAndIterates) {
  Formula(1, 0, "=B1+1");
  Formula(1, 1, "=A1+1");
  // A1 first: B1 finds A1 being computed.
  for (DWORD nCol : {0u, 1u})
    Cell(1, nCol)->dwFlags |= GX_CELL_NEEDS_RECALC;
  GxEngineComputeCell(m_pWS, Cell(1, 0));
  EXPECT_TRUE(Cell(1, 1)->dwFlags & GX_CELL_IN_CYCLE);
  EXPECT_FALSE(Cell(1, 0)->dwFlags & GX_CELL_IN_CYCLE);
  EXPECT_TRUE(m_pWS->bCycleSeen);
  EXPECT_FALSE(Cell(1, 0)->dwFlags & GX_CELL_COMPUTING);

  // One pass and at most the iteration limit further passes, each a new generation.
  for (DWORD nLimit : {0u, 3u}) {
    ASSERT_TRUE(GxEngineSetIterationLimit(m_pWS, nLimit));
    GxEngineAddChangedRange(m_pWS, GxMakeCellRef(1, 0));
    const DWORD nBefore = m_pWS->nGeneration;
    ASSERT_TRUE(GxEngineRecalc(m_pWS));
    EXPECT_TRUE(m_pWS->bCycleSeen);
    EXPECT_EQ(m_pWS->nGeneration - nBefore, 1 + nLimit);
    EXPECT_EQ(m_pWS->dwStatus, 0u);
  }
}

TEST_F(RecalculationTest, LongChainsAreComputedWithoutDeepRecursion) {
  Number(1, 0, 1);
  const DWORD nRows = 20000;
  for (DWORD r = 2; r <= nRows; r++)
    ASSERT_TRUE(GxEngineStoreFormula(m_pWS, r, 0, ("=A" + std::to_string(r - 1) + "+1").c_str()));
  // The last cell first: the whole chain is computed below it.
  GX_ENGINE_CELL* pLast = Cell(nRows, 0);
  m_pWS->nGeneration++;
  for (DWORD r = 2; r <= nRows; r++)
    Cell(r, 0)->dwFlags |= GX_CELL_NEEDS_RECALC;
  GxEngineComputeCell(m_pWS, pLast);
  EXPECT_EQ(Value(nRows, 0), nRows);
}

TEST_F(RecalculationTest, ConstraintViolationsAreCountedInOneMessage) {
  ASSERT_TRUE(GxEngineSetConstraintCheck(m_pWS, 1));
  Number(1, 0, 0);
  Formula(1, 1, "=A1;#>0");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_TRUE(Cell(1, 1)->dwFlags & GX_CELL_BREAKS_CONSTRAINT);
  EXPECT_STREQ(m_pWS->szMessage, "There is 1 constraint violation!");
  EXPECT_EQ(m_pWS->bNoMessage, 0u);

  m_pWS->bNoMessage = 1;
  Formula(2, 1, "=A1*3;#>0");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_STREQ(m_pWS->szMessage, "There are 2 constraint violations!");

  // Mended: the constraint passes again and the cell is marked for redrawing.
  m_pWS->bNoMessage = 1;
  Cell(1, 1)->dwFlags &= ~GX_CELL_CHANGED;
  Number(1, 0, 1);
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_FALSE(Cell(1, 1)->dwFlags & GX_CELL_BREAKS_CONSTRAINT);
  EXPECT_TRUE(Cell(1, 1)->dwFlags & GX_CELL_CHANGED);
  EXPECT_EQ(m_pWS->bNoMessage, 1u);
}

TEST_F(RecalculationTest, AWaitingMessageNeitherStopsConstraintChecksNorIsReplaced) {
  ASSERT_TRUE(GxEngineSetConstraintCheck(m_pWS, 1));
  Number(1, 0, 0);
  Formula(1, 1, "=A1;#>0");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  ASSERT_TRUE(Cell(1, 1)->dwFlags & GX_CELL_BREAKS_CONSTRAINT);
  // The message is not read yet: the cell is mended all the same and its mark follows.
  Number(1, 0, 2);
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_FALSE(Cell(1, 1)->dwFlags & GX_CELL_BREAKS_CONSTRAINT);
  Number(1, 0, -1);
  Formula(2, 1, "=A1;#>0");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_TRUE(Cell(1, 1)->dwFlags & GX_CELL_BREAKS_CONSTRAINT);
  EXPECT_TRUE(Cell(2, 1)->dwFlags & GX_CELL_BREAKS_CONSTRAINT);
  // The first message still waits, unchanged.
  EXPECT_STREQ(m_pWS->szMessage, "There is 1 constraint violation!");
}

TEST_F(RecalculationTest, ManualModeForgetsChangesAndForcedRunsAllTheSame) {
  Number(1, 0, 1);
  Formula(1, 1, "=A1*2");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  ASSERT_TRUE(GxEngineSetRecalcMode(m_pWS, 1));
  Number(1, 0, 5);
  EXPECT_FALSE(GxEngineRecalc(m_pWS));
  EXPECT_EQ(m_pWS->pChanged, nullptr);
  EXPECT_EQ(Value(1, 1), 2);

  GxEngineAddChangedRange(m_pWS, GxMakeCellRef(1, 0));
  EXPECT_TRUE(GxEngineRecalc(m_pWS, TRUE));
  EXPECT_EQ(Value(1, 1), 10);
  EXPECT_EQ(m_pWS->nRecalcMode, 1u);
  EXPECT_EQ(m_pWS->dwStatus, 0u);
}

TEST_F(RecalculationTest, OwnPositionCheckFollowsTheLibrarySwitch) {
  Formula(1, 1, "=1+#{-1}");
  GX_ENGINE_CELL* pCell = Cell(1, 1);
  EXPECT_TRUE(GxEngineNeedsRecalc(m_pWS, pCell));
  GxGetEngineState()->m_bNoOwnPositionCheck = TRUE;
  EXPECT_FALSE(GxEngineNeedsRecalc(m_pWS, pCell));
  GxGetEngineState()->m_bNoOwnPositionCheck = FALSE;
}
// From the second pass over the same formulas on, a pass tests only the formulas that may read a changed place.
TEST_F(RecalculationTest, PassesAfterSmallChangesReachEveryDependant) {
  GxGetEngineState()->SetFunctionTable(new EvalFunctionTable);
  for (DWORD r = 1; r <= 20; r++)
    Number(r, 0, r);
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "In", GxMakeCellRef(5, 0)));
  Formula(1, 1, "=A1*2");
  Formula(1, 2, "=SUMRANGE(A1..A20)");
  Formula(2, 2, "=SUMRANGE(A1..A2000)");  // too large to register tile by tile
  Formula(3, 2, "=In+1");
  Formula(4, 2, "=C3*10");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  Number(20, 0, 20);
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  const DWORD nUnrelated = Cell(1, 1)->nGeneration;

  Number(5, 0, 105);
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  ASSERT_NE(m_pWS->pDependencies, nullptr);
  EXPECT_TRUE(m_pWS->pDependencies->bBuilt);
  EXPECT_EQ(Value(1, 2), 310);
  EXPECT_EQ(Value(2, 2), 310);
  EXPECT_EQ(Value(3, 2), 106);
  EXPECT_EQ(Value(4, 2), 1060);
  EXPECT_EQ(Cell(1, 1)->nGeneration, nUnrelated);

  // A redefined name changes what the formulas read.
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "In", GxMakeCellRef(6, 0)));
  GxEngineAddChangedRange(m_pWS, GxMakeCellRef(6, 0));
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  Number(6, 0, 50);
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_EQ(Value(3, 2), 51);
  EXPECT_EQ(Value(4, 2), 510);

  // Computed when read: the pass only marks, reading computes the cell after its inputs.
  ASSERT_TRUE(GxEngineSetRecalcMethod(m_pWS, 0));
  Number(6, 0, 60);
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_EQ(Value(4, 2), 510);
  GxEngineComputeCell(m_pWS, Cell(4, 2));
  EXPECT_EQ(Value(4, 2), 610);
  EXPECT_EQ(Value(3, 2), 61);
}
// Formulas that read one range all follow a change that reaches the range only through formulas inside it, wherever
// they stand before, between or after those formulas, and a formula stored into the range later; a range that holds
// its own readers still shows a cycle.
TEST_F(RecalculationTest, EveryReaderOfARangeFollowsItsFormulas) {
  GxGetEngineState()->SetFunctionTable(new EvalFunctionTable);
  Formula(2, 1, "=SUMRANGE(B1..C1)");  // stored before the formulas it reads
  Number(1, 0, 1);
  Formula(1, 1, "=A1*2");
  Formula(2, 2, "=SUMRANGE(B1..C1)");
  Formula(1, 2, "=B1+1");
  Formula(2, 3, "=SUMRANGE(B1..C1)");
  Formula(3, 1, "=SUMRANGE(B1..C1)*10");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  for (DWORD nCol : {1u, 2u, 3u}) EXPECT_EQ(Value(2, nCol), 5) << nCol;
  EXPECT_EQ(Value(3, 1), 50);
  EXPECT_FALSE(m_pWS->bCycleSeen);
  for (double d : {4.0, 7.0}) {
    Number(1, 0, d);  // read by B1 alone: the readers change through B1 and C1
    ASSERT_TRUE(GxEngineRecalc(m_pWS));
    for (DWORD nCol : {1u, 2u, 3u}) EXPECT_EQ(Value(2, nCol), 4 * d + 1) << nCol << " after A1 = " << d;
    EXPECT_EQ(Value(3, 1), 40 * d + 10);
  }

  // A formula stored into a range that was walked before is met by the next walk.
  Number(8, 0, 1);
  Formula(9, 1, "=SUMRANGE(B8..D8)");
  Formula(8, 1, "=A8*2");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_EQ(Value(9, 1), 2);
  Formula(8, 3, "=A8*5");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_EQ(Value(9, 1), 7);

  Number(5, 0, 1);
  Formula(5, 1, "=SUMRANGE(A5..C5)");
  Formula(5, 2, "=SUMRANGE(A5..C5)");
  Formula(6, 1, "=SUMRANGE(A5..C5)");
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_TRUE(m_pWS->bCycleSeen);
}

TEST_F(RecalculationTest, ChangedRangesMergeAndAnswerForAnyNumber) {
  struct Case {
    std::vector<GX_PACKED_REF> added;
    const char* listed;
  };
  const Case cases[] = {
      {{GxMakeCellRef(1, 0), GxMakeCellRef(2, 0), GxMakeCellRef(3, 0)}, "A1..A3"},
      {{GxMakeCellRef(3, 0), GxMakeCellRef(1, 0), GxMakeCellRef(2, 0)}, "A1..A3"},  // the gap joins both
      {{GxMakeRangeRef(1, 0, 5, 0), GxMakeCellRef(3, 0)}, "A1..A5"},
      {{GxMakeRangeRef(5, 0, 9, 0), GxMakeRangeRef(1, 0, 20, 0)}, "A1..A20"},  // the listed one takes the rows
      {{GxMakeRangeRef(1, 0, 2, 1), GxMakeRangeRef(3, 0, 4, 1)}, "A1..B4"},
      {{GxMakeRangeRef(1, 0, 2, 1), GxMakeCellRef(3, 0)}, "A1..B2 A3..A3"},   // other columns stay apart
      {{GxMakeCellRef(1, 0), GxMakeCellRef(3, 0)}, "A1..A1 A3..A3"},
      {{GxMakeRangeRef(4, 2, 2, 1)}, "B2..C4"},
  };
  for (const Case& c : cases) {
    for (const GX_PACKED_REF& ref : c.added)
      GxEngineAddChangedRange(m_pWS, ref);
    std::string listed;
    for (const GX_CHANGED_RANGE* p = m_pWS->pChanged; p; p = p->pNext) {
      if (!listed.empty()) listed += " ";
      // One call at a time: the letters come in a shared buffer.
      listed += GxColumnLetters(p->ref.FirstCol()) + std::to_string(p->ref.FirstRow()) + "..";
      listed += GxColumnLetters(p->ref.LastCol()) + std::to_string(p->ref.LastRow());
    }
    EXPECT_EQ(listed, c.listed);
    GxEngineClearChangedRanges(m_pWS);
  }

  // Every other row of a column, in random order, and a block: 5,001 ranges that no merge joins.
  std::vector<DWORD> rows;
  for (DWORD r = 1; r <= 10000; r += 2)
    rows.push_back(r);
  std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
  for (DWORD r : rows)
    GxEngineAddChangedRange(m_pWS, GxMakeCellRef(r, 3));
  GxEngineAddChangedRange(m_pWS, GxMakeRangeRef(100, 5, 200, 7));
  const struct {
    GX_PACKED_REF ref;
    BOOL bMeets;
  } queries[] = {
      {GxMakeCellRef(9999, 3), TRUE},           {GxMakeCellRef(9998, 3), FALSE},
      {GxMakeCellRef(10001, 3), FALSE},         {GxMakeRangeRef(4, 3, 5, 3), TRUE},
      {GxMakeRangeRef(2, 0, 2, 4), FALSE},      {GxMakeRangeRef(2, 0, 3, 2), FALSE},
      {GxMakeRangeRef(201, 4, 300, 9), FALSE},  {GxMakeRangeRef(150, 6, 150, 6), TRUE},
      {GxMakeRangeRef(1, 4, 99, 9), FALSE},     {GxMakeRangeRef(1, 4, 100, 9), TRUE},
      {GxMakeRangeRef(9999, 0, 9999, 3), TRUE}, {GxMakeRangeRef(9998, 0, 9998, 4), FALSE},
  };
  for (const auto& q : queries)
    EXPECT_EQ(GxEngineChangedMeets(m_pWS, q.ref), q.bMeets) << q.ref.FirstRow() << "," << q.ref.FirstCol();

  // A formula over each changed cell, one over an unchanged one: a pass recomputes exactly the first.
  for (DWORD r = 2; r <= 10000; r += 2) {
    ASSERT_TRUE(GxEngineStoreNumber(m_pWS, r - 1, 3, r));
    ASSERT_TRUE(GxEngineStoreFormula(m_pWS, r, 4, ("=D" + std::to_string(r - 1) + "+1").c_str()));
  }
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 8, "=D2"));
  GxEngineClearChangedRanges(m_pWS);
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  ASSERT_TRUE(GxEngineRecalc(m_pWS));  // the index is built from the second pass over the same formulas
  for (DWORD r : rows)
    Number(r, 3, 1);
  const DWORD nBefore = Cell(1, 8)->nGeneration;
  ASSERT_TRUE(GxEngineRecalc(m_pWS));
  EXPECT_TRUE(m_pWS->pDependencies->bBuilt);
  for (DWORD r = 2; r <= 10000; r += 2)
    ASSERT_EQ(Value(r, 4), 2) << r;
  EXPECT_EQ(Cell(1, 8)->nGeneration, nBefore);
}
}  // namespace
