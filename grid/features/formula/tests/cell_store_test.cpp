/*
 * Exercises the worksheet's cell storage through the engine functions. A stored cell is held
 * twice: in a slot of a 32-slot block, in the pool for constants or the one for formulas, and in a
 * hash chain chosen by its position. The tests store and remove cells, then compare lookups, cell
 * counts, block lists and the used area with what must follow. Locking a pool puts off the freeing
 * of emptied blocks until the matching unlock, which the tests of locks and pool walks rely on.
 * The remaining tests cover worksheet numbers, changed ranges, settings, range names and the
 * engine's memory registry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/style/style.h"
#include "formula_test_support.h"

namespace {
using CellStoreTest = WorksheetTest;

// Counts the blocks in the list whether or not they hold cells, so the result shows if an emptied
// block was freed or kept.
int CountBlocks(const GX_CELL_POOL& pool) {
  int n = 0;
  for (const GX_CELL_BLOCK* p = pool.pFirst; p; p = p->pNext)
    n++;
  return n;
}

// Collects the positions as {row, column} in the order the iterator yields them, until Next
// returns null. The kind of walk is read before the first step, since it is already settled when
// the iterator is constructed.
std::vector<std::pair<DWORD, DWORD>> Visit(GX_WORKSHEET* pWS, const GX_PACKED_REF& range, DWORD dwPools,
                                           BOOL* pbPoolWalk = nullptr) {
  GXEngineRangeIterator it(pWS, range, dwPools);
  if (pbPoolWalk) *pbPoolWalk = it.IsPoolWalk();
  std::vector<std::pair<DWORD, DWORD>> cells;
  while (GX_ENGINE_CELL* pCell = it.Next())
    cells.emplace_back(pCell->nRow, pCell->nCol);
  return cells;
}
}  // namespace

TEST(EngineWorksheets, NumbersAreReusedLowestFirst) {
  const int a = GxEngineCreateWorksheet(), b = GxEngineCreateWorksheet(), c = GxEngineCreateWorksheet();
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  GX_WORKSHEET* pWS = GxEngineGetWorksheet(b);
  ASSERT_NE(pWS, nullptr);
  EXPECT_EQ(pWS->bNoMessage, 1u);
  EXPECT_EQ(pWS->nRecalcMode, 0u);
  ASSERT_TRUE(GxEngineStoreNumber(pWS, 1, 0, 1.0));
  GxEngineDestroyWorksheet(b);
  EXPECT_EQ(GxEngineGetWorksheet(b), nullptr);
  // The numbers before and after b are still in use, so the new worksheet has to fill the gap
  // rather than take the number after c.
  EXPECT_EQ(GxEngineCreateWorksheet(), b);
  GxEngineDestroyWorksheet(a);
  GxEngineDestroyWorksheet(b);
  GxEngineDestroyWorksheet(c);
  EXPECT_EQ(GxEngineGetWorksheet(0), nullptr);
}

TEST_F(CellStoreTest, BucketsWrapInUnsigned32BitArithmetic) {
  // Column 600: the product passes 2^32 and wraps.
  const DWORD nRow1 = 7, nCol1 = 600, nCol2 = 900;
  // The cast comes before the multiplication so that this product is not cut to 32 bits. 600 *
  // 8388607 + 7 = 5033164207, which wraps to 738196911 and gives bucket 1702; without the wrap the
  // bucket would be 3146.
  const uint64_t nWide = (uint64_t)nCol1 * 8388607u + nRow1;
  ASSERT_GT(nWide, 0xFFFFFFFFull);
  const DWORD nBucket = (DWORD)((uint32_t)nWide % 32749u);
  ASSERT_NE(nBucket, (DWORD)(nWide % 32749u));
  EXPECT_EQ(GxEngineBucket(nRow1, nCol1), nBucket);
  // A second cell, in another wrapping column, that shares the bucket.
  DWORD nRow2 = 0;
  // The row is simply added to the product, so 32749 consecutive rows are enough to meet every
  // bucket and the limit of 100000 is ample. Row 0 is never valid and can stand for "not found".
  for (DWORD r = 1; r < 100000 && !nRow2; r++)
    if (GxEngineBucket(r, nCol2) == nBucket) nRow2 = r;
  ASSERT_NE(nRow2, 0u);
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, nRow1, nCol1, 1.0));
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, nRow2, nCol2, 2.0));
  GX_ENGINE_CELL* p1 = GxEngineFindCell(m_pWS, nRow1, nCol1);
  GX_ENGINE_CELL* p2 = GxEngineFindCell(m_pWS, nRow2, nCol2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->value.dNumber, 1.0);
  EXPECT_EQ(p2->value.dNumber, 2.0);
  // Both in the wrapped bucket's chain, the later one at its head.
  EXPECT_EQ(m_pWS->apBuckets[nBucket], p2);
  // New cells are linked at the head, so the chain runs from the latest store to the earliest.
  EXPECT_EQ(p2->pNext, p1);
  EXPECT_EQ(GxEngineFindCell(m_pWS, nRow1, nCol2), nullptr);
}

TEST_F(CellStoreTest, LookupsFollowStoresAndRemovals) {
  // Random stores and removals over a small area: every position is found exactly when it holds a cell, and every
  // linked cell stands in the chain of its bucket.
  std::mt19937 random(7);
  std::map<std::pair<DWORD, DWORD>, double> model;
  for (int i = 0; i < 6000; i++) {
    const DWORD nRow = 1 + random() % 60, nCol = random() % 40;
    // Two draws in three store a cell. The value is the loop counter, so a lookup that returns an
    // overwritten value is noticed.
    if (random() % 3) {
      ASSERT_TRUE(GxEngineStoreNumber(m_pWS, nRow, nCol, i));
      model[{nRow, nCol}] = i;
    } else {
      // The position is often empty here, and removing nothing must leave the counts as they were,
      // just as erase does in the model.
      GxEngineRemoveCell(m_pWS, nRow, nCol);
      model.erase({nRow, nCol});
    }
  }
  // A store over an existing cell must not count it a second time, or nCells would run ahead of
  // the model.
  EXPECT_EQ(m_pWS->nCells, model.size());
  for (DWORD r = 1; r <= 60; r++)
    for (DWORD c = 0; c < 40; c++) {
      GX_ENGINE_CELL* pCell = GxEngineFindCell(m_pWS, r, c);
      auto it = model.find({r, c});
      ASSERT_EQ(pCell != nullptr, it != model.end()) << r << "," << c;
      if (!pCell) continue;
      EXPECT_EQ(pCell->value.dNumber, it->second);
      bool bInChain = false;
      for (GX_ENGINE_CELL* p = m_pWS->apBuckets[GxEngineBucket(r, c)]; p; p = p->pNext)
        bInChain |= p == pCell;
      EXPECT_TRUE(bInChain) << r << "," << c;
    }
}

TEST_F(CellStoreTest, StoresByKindAndPool) {
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 1, 0, 2.5));
  ASSERT_TRUE(GxEngineStoreText(m_pWS, 2, 0, "abcdefgh"));
  ASSERT_TRUE(GxEngineStoreText(m_pWS, 3, 0, "abcdefghi"));
  ASSERT_TRUE(GxEngineStoreText(m_pWS, 4, 0, "a\\tb"));
  ASSERT_TRUE(GxEngineStoreText(m_pWS, 5, 0, CString('z', 600)));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 6, 0, "=42"));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 7, 0, "=0x2A"));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 8, 0, "=1+2"));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 9, 0, "=A1*2"));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 10, 0, "=7//kept"));
  const struct {
    DWORD nRow;
    // Eight characters still fit in the cell and nine need heap text. "=42" becomes a plain
    // number, while a hex literal, a calculation or a trailing comment makes a constant formula
    // that already has its value. Only a formula that refers to a cell goes to the formulas pool,
    // and it has no value until it is evaluated.
    DWORD nKind, nValueType, dwPool;
  } cases[] = {
      {1, GX_KIND_NUMBER, GX_VALUE_NUMBER, GX_POOL_CONSTANTS},
      {2, GX_KIND_TEXT, GX_VALUE_INLINE_TEXT, GX_POOL_CONSTANTS},
      {3, GX_KIND_TEXT, GX_VALUE_HEAP_TEXT, GX_POOL_CONSTANTS},
      {4, GX_KIND_TEXT, GX_VALUE_INLINE_TEXT, GX_POOL_CONSTANTS},
      {5, GX_KIND_TEXT, GX_VALUE_HEAP_TEXT, GX_POOL_CONSTANTS},
      {6, GX_KIND_NUMBER, GX_VALUE_NUMBER, GX_POOL_CONSTANTS},
      {7, GX_KIND_CONSTANT_FORMULA, GX_VALUE_NUMBER, GX_POOL_CONSTANTS},
      {8, GX_KIND_CONSTANT_FORMULA, GX_VALUE_NUMBER, GX_POOL_CONSTANTS},
      {9, GX_KIND_FORMULA, GX_VALUE_NONE, GX_POOL_FORMULAS},
      {10, GX_KIND_CONSTANT_FORMULA, GX_VALUE_NUMBER, GX_POOL_CONSTANTS},
  };
  for (const auto& c : cases) {
    GX_ENGINE_CELL* pCell = GxEngineFindCell(m_pWS, c.nRow, 0);
    ASSERT_NE(pCell, nullptr) << c.nRow;
    EXPECT_EQ(pCell->Kind(), c.nKind) << c.nRow;
    EXPECT_EQ(pCell->ValueType(), c.nValueType) << c.nRow;
    EXPECT_EQ(GxEngineCellPool(m_pWS, pCell), c.dwPool) << c.nRow;
    EXPECT_TRUE(pCell->IsLinked());
  }
  EXPECT_EQ(GxEngineFindCell(m_pWS, 6, 0)->value.dNumber, 42.0);
  EXPECT_STREQ(GxEngineCellText(GxEngineFindCell(m_pWS, 2, 0)), "abcdefgh");
  EXPECT_STREQ(GxEngineCellText(GxEngineFindCell(m_pWS, 3, 0)), "abcdefghi");
  EXPECT_STREQ(GxEngineCellText(GxEngineFindCell(m_pWS, 4, 0)), "a\tb");
  // The 600 characters were cut to the 511 that a text may hold.
  EXPECT_EQ(GxEngineCellText(GxEngineFindCell(m_pWS, 5, 0)).GetLength(), 511);
  EXPECT_EQ(m_pWS->nCells, 10u);
  EXPECT_EQ(m_pWS->pools[0].nCells, 9u);
  EXPECT_EQ(m_pWS->pools[1].nCells, 1u);
  EXPECT_EQ(GxEngineFindCell(m_pWS, 9, 0)->nGeneration, m_pWS->nGeneration);

  // The raw-text switch keeps escapes as typed.
  m_pWS->bRawText = TRUE;
  ASSERT_TRUE(GxEngineStoreText(m_pWS, 4, 0, "a\\tb"));
  EXPECT_STREQ(GxEngineCellText(GxEngineFindCell(m_pWS, 4, 0)), "a\\tb");
  // Row 4 already held a cell, so this store replaces it and the count stays at 10.
  EXPECT_EQ(m_pWS->nCells, 10u);
}

TEST_F(CellStoreTest, ReplacingKeepsTheAttachedStyleAndAFailedCompileKeepsTheCell) {
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 3, 2, "=A1+1"));
  GX_ENGINE_CELL* pCell = GxEngineFindCell(m_pWS, 3, 2);
  ASSERT_NE(pCell, nullptr);
  auto* pStyle = new CGXStyle;
  pStyle->SetValue("attached");
  pCell->pStyle = pStyle;

  EXPECT_FALSE(GxEngineStoreFormula(m_pWS, 3, 2, "=1+"));
  EXPECT_EQ(GxGetEngineState()->m_nLastError, 274);
  // The reported position equals the length of "=1+": the text ends where the right operand should
  // come.
  EXPECT_EQ(GxGetEngineState()->m_nLastErrorPos, 3);
  // The formula is compiled before the old cell is touched, so a failure leaves the same cell
  // object with its style and kind.
  EXPECT_EQ(GxEngineFindCell(m_pWS, 3, 2), pCell);
  EXPECT_EQ(pCell->Kind(), GX_KIND_FORMULA);

  // A number belongs in the other pool, so the formula cell cannot be reused. The store has to
  // take a new cell, carry the style pointer over and release the old one, which is why pCell is
  // looked up again.
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 3, 2, 9.0));
  pCell = GxEngineFindCell(m_pWS, 3, 2);
  EXPECT_EQ(pCell->Kind(), GX_KIND_NUMBER);
  EXPECT_EQ(pCell->pStyle, pStyle);
  EXPECT_EQ(pCell->pExpression, nullptr);
  EXPECT_EQ(m_pWS->nCells, 1u);
  EXPECT_EQ(m_pWS->pools[1].nCells, 0u);
  EXPECT_EQ(m_pWS->pools[1].pFirst, nullptr);  // the emptied formula block went
}

TEST_F(CellStoreTest, PositionsOutsideTheBoundsAreRefused) {
  // Valid rows are 1 to 8388607 and valid columns 0 to 4095. The first three entries miss one
  // bound by one; the last has both values at the DWORD maximum.
  const std::pair<DWORD, DWORD> outside[] = {{0, 0}, {8388608, 0}, {1, 4096}, {0xFFFFFFFF, 0xFFFFFFFF}};
  for (auto [r, c] : outside) {
    EXPECT_FALSE(GxEngineStoreNumber(m_pWS, r, c, 1)) << r << "," << c;
    EXPECT_FALSE(GxEngineStoreText(m_pWS, r, c, "t")) << r << "," << c;
    EXPECT_FALSE(GxEngineStoreFormula(m_pWS, r, c, "=A1")) << r << "," << c;
  }
  EXPECT_EQ(m_pWS->nCells, 0u);
  EXPECT_TRUE(GxEngineStoreNumber(m_pWS, 8388607, 4095, 1));
  EXPECT_TRUE(GxEngineStoreText(m_pWS, 1, 0, "t"));
  EXPECT_TRUE(GxEngineStoreFormula(m_pWS, 8388607, 0, "=A1"));
  EXPECT_EQ(m_pWS->nCells, 3u);
  // Rows count from 1 and columns from 0, so the last row needs 8388607 counters and column 4095
  // needs 4096.
  EXPECT_EQ(m_pWS->nRowCapacity, 8388607u);
  EXPECT_EQ(m_pWS->nColCapacity, 4096u);
}

// A counter array that is too short grows by an eighth of its size, but by at least 4 and at most
// 1024, and always to at least the size asked for. From 12, row 100 goes past 12 + 4 and gives
// 100; from 100, row 101 gives 100 + 12 = 112; from 20000 an eighth would be 2500, so the limit
// gives 21024.
TEST_F(CellStoreTest, CountersGrowByTheRule) {
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 8, 0, 1));
  EXPECT_EQ(m_pWS->nRowCapacity, 8u);  // a first allocation takes exactly what is asked
  EXPECT_EQ(m_pWS->nColCapacity, 1u);
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 9, 2, 1));
  EXPECT_EQ(m_pWS->nRowCapacity, 12u);  // 8 + at least 4
  // The counter of a row is at index row - 1, so rows 8 and 9 are entries 7 and 8. The entries
  // added beyond them must start at 0.
  EXPECT_EQ(m_pWS->pRowCounts[7], 1u);
  EXPECT_EQ(m_pWS->pRowCounts[8], 1u);
  for (DWORD i = 9; i < 12; i++)
    EXPECT_EQ(m_pWS->pRowCounts[i], 0u);
  EXPECT_EQ(m_pWS->nColCapacity, 5u);  // 1 + 4
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 100, 0, 1));
  EXPECT_EQ(m_pWS->nRowCapacity, 100u);  // never less than asked
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 101, 0, 1));
  EXPECT_EQ(m_pWS->nRowCapacity, 112u);  // an eighth more
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 20000, 0, 1));
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 20001, 0, 1));
  EXPECT_EQ(m_pWS->nRowCapacity, 21024u);  // at most 1,024 more
}

TEST_F(CellStoreTest, UsedAreaMovesInwardWhenAnEdgeEmpties) {
  const std::pair<DWORD, DWORD> cells[] = {{2, 3}, {5, 1}, {9, 3}, {5, 7}};
  for (auto [r, c] : cells)
    ASSERT_TRUE(GxEngineStoreNumber(m_pWS, r, c, 1));
  // Each removal empties an edge row or column; the area after it.
  const struct {
    DWORD nRow, nCol;
    GX_PACKED_REF area;
  } steps[] = {{0, 0, GxMakeRangeRef(2, 1, 9, 7)},
               {9, 3, GxMakeRangeRef(2, 1, 5, 7)},
               {5, 7, GxMakeRangeRef(2, 1, 5, 3)},
               {2, 3, GxMakeRangeRef(5, 1, 5, 1)}};
  GX_PACKED_REF area;
  for (const auto& step : steps) {
    // Row 0 holds no cells, so the first step removes nothing and checks the starting area. An
    // edge can jump over several empty lines: without (5,7) the last column goes from 7 straight
    // to 3. Removing (2,3) moves two edges at once, the first row to 5 and the last column to 1.
    if (step.nRow) GxEngineRemoveCell(m_pWS, step.nRow, step.nCol);
    ASSERT_TRUE(GxEngineGetUsedArea(m_pWS, area));
    EXPECT_TRUE(area.SameArea(step.area)) << step.nRow << "," << step.nCol;
  }
  GxEngineRemoveCell(m_pWS, 5, 1);
  // With no cells left there is no area to report, and the call says so by its result.
  EXPECT_FALSE(GxEngineGetUsedArea(m_pWS, area));
  EXPECT_EQ(m_pWS->nCells, 0u);
  EXPECT_TRUE(m_pWS->bModified);
}

TEST_F(CellStoreTest, RangesAreVisitedByPositionOrByPoolWalk) {
  // Five cells: a 2 x 2 range (4 < 5) goes position by position, column by column; a 1 x 5 range (5 >= 5) walks.
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 1, 0, 1));
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 2, 0, 1));
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 1, 1, 1));
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 2, 1, "=A1"));
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 1, 4, 1));
  // It starts as TRUE so that the FALSE expected below must really have been written by Visit.
  BOOL bPoolWalk = TRUE;
  auto cells = Visit(m_pWS, GxMakeRangeRef(1, 0, 2, 1), GX_POOL_ALL, &bPoolWalk);
  EXPECT_FALSE(bPoolWalk);
  EXPECT_EQ(cells, (std::vector<std::pair<DWORD, DWORD>>{{1, 0}, {2, 0}, {1, 1}, {2, 1}}));
  // The pool mask filters by position too.
  cells = Visit(m_pWS, GxMakeRangeRef(1, 0, 2, 1), GX_POOL_FORMULAS, &bPoolWalk);
  EXPECT_TRUE(bPoolWalk);  // one formula cell: the 4-cell area walks the formulas pool
  EXPECT_EQ(cells, (std::vector<std::pair<DWORD, DWORD>>{{2, 1}}));

  cells = Visit(m_pWS, GxMakeRangeRef(1, 0, 1, 4), GX_POOL_ALL, &bPoolWalk);
  EXPECT_TRUE(bPoolWalk);
  // Pools in order: the constants of row 1, then (none) the formula of row 2.
  using CellSet = std::set<std::pair<DWORD, DWORD>>;
  // Within a pool the cells come in slot order, which is no promise about positions, so the
  // comparison uses sets.
  const CellSet expected = {{1, 0}, {1, 1}, {1, 4}};
  EXPECT_EQ(CellSet(cells.begin(), cells.end()), expected);
  // A set would hide a cell visited twice; the plain count does not.
  EXPECT_EQ(cells.size(), 3u);
}

TEST_F(CellStoreTest, LockedPoolsKeepEmptiedBlocksUntilUnlocked) {
  // Two blocks of numbers: 32 in the full one, 8 in the one in front.
  for (DWORD r = 1; r <= 40; r++)
    ASSERT_TRUE(GxEngineStoreNumber(m_pWS, r, 0, r));
  GX_CELL_POOL& pool = m_pWS->pools[0];
  ASSERT_EQ(CountBlocks(pool), 2);
  // Each slot has one bit: 0xFF means that eight slots are taken, and all 32 bits set mean a full
  // block.
  EXPECT_EQ(pool.pFirst->dwOccupied, 0xFFu);
  EXPECT_EQ(pool.pLast->dwOccupied, 0xFFFFFFFFu);

  // The result is the mask of the pools that this very call locked, and the matching unlock must
  // be given that mask. A nested call gets 0 and hands back 0, so it cannot end the outer lock.
  const DWORD dwLocked = GxEngineLockPools(m_pWS, GX_POOL_ALL);
  EXPECT_EQ(dwLocked, GX_POOL_ALL);
  EXPECT_EQ(GxEngineLockPools(m_pWS, GX_POOL_ALL), 0u);  // a nested lock locks nothing more
  {
    // Emptying both blocks during a walk frees neither.
    GXEngineRangeIterator it(m_pWS, GxMakeRangeRef(1, 0, 40, 0), GX_POOL_ALL);
    // The range has 40 positions and the pools hold 40 cells, which is enough for a pool walk.
    EXPECT_TRUE(it.IsPoolWalk());
    int nVisited = 0;
    while (GX_ENGINE_CELL* pCell = it.Next()) {
      // The cell leaves its hash chain before its slot is given up. The iterator then steps on
      // from a slot that is already free, which works only because the lock keeps the block in
      // memory.
      GxEngineUnlinkCell(m_pWS, pCell);
      GxEngineReleaseCell(m_pWS, pCell);
      nVisited++;
    }
    EXPECT_EQ(nVisited, 40);
  }
  EXPECT_EQ(CountBlocks(pool), 2);
  EXPECT_TRUE(pool.bDeferred);
  // This records that emptied blocks are waiting; the final unlock brings the count from 2 down to
  // 0.
  EXPECT_TRUE(pool.bNeedsCompaction);
  EXPECT_EQ(pool.nCells, 0u);

  // A formula released while deferred marks its block: new cells go elsewhere until the unlock.
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 1, "=A1"));
  // The block pointer is still used after its only cell is removed. That is allowed here because
  // the formulas pool is locked as well.
  GX_CELL_BLOCK* pFormulaBlock = GxEngineCellBlock(GxEngineFindCell(m_pWS, 1, 1));
  GxEngineRemoveCell(m_pWS, 1, 1);
  EXPECT_TRUE(pFormulaBlock->bEmptiedWhileDeferred);
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 2, 1, "=A1"));
  EXPECT_NE(GxEngineCellBlock(GxEngineFindCell(m_pWS, 2, 1)), pFormulaBlock);
  // The marked block is empty but not available, so the second formula needed a block of its own.
  EXPECT_EQ(CountBlocks(m_pWS->pools[1]), 2);

  GxEngineUnlockPools(m_pWS, 0);  // the inner bracket unlocks nothing
  EXPECT_TRUE(pool.bDeferred);
  GxEngineUnlockPools(m_pWS, dwLocked);
  EXPECT_FALSE(pool.bDeferred);
  EXPECT_EQ(CountBlocks(pool), 0);
  // The marked block is gone, and the one holding the formula at (2,1) remains.
  EXPECT_EQ(CountBlocks(m_pWS->pools[1]), 1);
  EXPECT_FALSE(m_pWS->pools[1].pFirst->bEmptiedWhileDeferred);
}

TEST_F(CellStoreTest, ALockedPoolFillsFreedSlotsBeforeAddingBlocks) {
  // Three full blocks; a long run of stores under one lock (as loading does) adds blocks only as they fill.
  for (DWORD r = 1; r <= 96; r++)
    ASSERT_TRUE(GxEngineStoreNumber(m_pWS, r, 0, r));
  GX_CELL_POOL& pool = m_pWS->pools[0];
  {
    // The lock lasts until the end of this scope, so the checks after the closing brace see the
    // pools unlocked again.
    GXEnginePoolLock lock(m_pWS);
    for (DWORD r = 1; r <= 64; r++)
      ASSERT_TRUE(GxEngineStoreNumber(m_pWS, r, 1, r));
    // 96 + 64 = 160 cells fill exactly five blocks of 32.
    EXPECT_EQ(CountBlocks(pool), 5);
    // A slot freed in an old block is found again by the next store.
    GX_ENGINE_CELL* pCell = GxEngineFindCell(m_pWS, 50, 0);
    GX_CELL_BLOCK* pBlock = GxEngineCellBlock(pCell);
    const DWORD nSlot = pCell->Slot();
    // This leaves the only free slot in the pool, so the store in row 200 must take it. Row 201
    // then finds all five blocks full and adds the sixth.
    GxEngineRemoveCell(m_pWS, 50, 0);
    ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 200, 0, 1));
    pCell = GxEngineFindCell(m_pWS, 200, 0);
    EXPECT_EQ(GxEngineCellBlock(pCell), pBlock);
    EXPECT_EQ(pCell->Slot(), nSlot);
    ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 201, 0, 1));
    EXPECT_EQ(CountBlocks(pool), 6);
  }
  EXPECT_EQ(pool.nCells, 96u + 64u + 1u);
  for (DWORD r = 1; r <= 64; r++)
    EXPECT_NE(GxEngineFindCell(m_pWS, r, 1), nullptr) << r;
}

TEST_F(CellStoreTest, BlocksWithFreeSlotsStayInFront) {
  for (DWORD r = 1; r <= 64; r++)
    ASSERT_TRUE(GxEngineStoreNumber(m_pWS, r, 0, r));
  GX_CELL_POOL& pool = m_pWS->pools[0];
  ASSERT_EQ(CountBlocks(pool), 2);
  GX_CELL_BLOCK* pSecond = pool.pLast;
  // Freeing a slot of the last block moves it to the front; the next store fills that slot.
  GX_ENGINE_CELL* pCell = GxEngineFindCell(m_pWS, 1, 0);
  GX_CELL_BLOCK* pBlock = GxEngineCellBlock(pCell);
  const DWORD nSlot = pCell->Slot();
  GxEngineRemoveCell(m_pWS, 1, 0);
  EXPECT_EQ(pool.pFirst, pBlock);
  ASSERT_TRUE(GxEngineStoreNumber(m_pWS, 100, 0, 1));
  pCell = GxEngineFindCell(m_pWS, 100, 0);
  EXPECT_EQ(GxEngineCellBlock(pCell), pBlock);
  EXPECT_EQ(pCell->Slot(), nSlot);
  EXPECT_EQ(pool.pLast, pBlock);  // full again: at the end
  EXPECT_EQ(CountBlocks(pool), 2);
  (void)pSecond;
}

TEST_F(CellStoreTest, ChangedRangesAndSettings) {
  GxEngineAddChangedRange(m_pWS, GxMakeRangeRef(1, 0, 2, 2));
  // The corners are given the other way round and one mark is set, yet this is the same area as
  // the first entry, so the list gets no second entry for it.
  GX_PACKED_REF same = GxMakeRangeRef(2, 2, 1, 0);
  same.dwCols |= GX_REF_FIRST_ROW_ABS;
  GxEngineAddChangedRange(m_pWS, same);
  GxEngineAddChangedRange(m_pWS, GxMakeCellRef(4, 4));
  int n = 0;
  for (GX_CHANGED_RANGE* p = m_pWS->pChanged; p; p = p->pNext)
    n++;
  EXPECT_EQ(n, 2);
  GxEngineClearChangedRanges(m_pWS);
  EXPECT_EQ(m_pWS->pChanged, nullptr);
  // A long list (many cells stored between recalculations) keeps its order and still holds each area once.
  for (int round = 0; round < 2; round++)
    for (DWORD r = 1; r <= 200; r++)
      GxEngineAddChangedRange(m_pWS, GxMakeCellRef(r, r % 7));
  // A round holds each row once, so the rows alone show the order: 1 to 200 from the first round
  // and nothing from the second.
  DWORD expected = 1;
  n = 0;
  for (GX_CHANGED_RANGE* p = m_pWS->pChanged; p; p = p->pNext, n++)
    EXPECT_EQ(p->ref.FirstRow(), expected++);
  EXPECT_EQ(n, 200);
  GxEngineClearChangedRanges(m_pWS);
  // This cell was also in the list just cleared (row 1, column 1 % 7 = 1). It would be lost if the
  // clear left behind any record of the areas already listed.
  GxEngineAddChangedRange(m_pWS, GxMakeCellRef(1, 1));
  ASSERT_NE(m_pWS->pChanged, nullptr);
  EXPECT_EQ(m_pWS->pChanged->pNext, nullptr);
  GxEngineClearChangedRanges(m_pWS);

  const struct {
    BOOL (*pfnSet)(GX_WORKSHEET*, DWORD);
    // The member pointer pairs each setter with the field it must change, so one loop can test
    // them all. The maximum is accepted; one more is refused and leaves the field as it was.
    DWORD GX_WORKSHEET::*pField;
    DWORD nMax;
  } settings[] = {
      {GxEngineSetRecalcMode, &GX_WORKSHEET::nRecalcMode, 1},
      {GxEngineSetRecalcMethod, &GX_WORKSHEET::nRecalcMethod, 1},
      {GxEngineSetConstraintCheck, &GX_WORKSHEET::bConstraintCheck, 1},
      {GxEngineSetIterationLimit, &GX_WORKSHEET::nIterationLimit, 100},
      {GxEngineSetBlankIsZero, &GX_WORKSHEET::bBlankIsZero, 1},
  };
  for (const auto& s : settings) {
    EXPECT_TRUE(s.pfnSet(m_pWS, s.nMax));
    EXPECT_EQ(m_pWS->*s.pField, s.nMax);
    EXPECT_FALSE(s.pfnSet(m_pWS, s.nMax + 1));
    EXPECT_EQ(m_pWS->*s.pField, s.nMax);
  }
}

TEST_F(CellStoreTest, NamesAreCutComparedWithoutCaseAndReplaced) {
  const std::string sLong(40, 'n');
  EXPECT_TRUE(GxEngineSetRangeName(m_pWS, sLong.c_str(), GxMakeCellRef(1, 0)));
  // The 40 characters were cut to 31 when the name was set, so 31 capitals find it.
  GX_NAMED_RANGE* pName = GxEngineFindRangeName(m_pWS, std::string(31, 'N').c_str());
  ASSERT_NE(pName, nullptr);
  EXPECT_EQ(strlen(pName->pszName), 31u);
  EXPECT_TRUE(GxEngineSetRangeName(m_pWS, "_x.1$", GxMakeRangeRef(3, 3, 1, 1)));
  EXPECT_TRUE(GxEngineSetRangeName(m_pWS, "_X.1$", GxMakeRangeRef(5, 5, 6, 6)));
  pName = GxEngineFindRangeName(m_pWS, "_x.1$");
  ASSERT_NE(pName, nullptr);
  // Setting a name again replaces its area only: the spelling of the first call stays.
  EXPECT_STREQ(pName->pszName, "_x.1$");
  EXPECT_TRUE(pName->ref.SameArea(GxMakeRangeRef(5, 5, 6, 6)));
  EXPECT_EQ(m_pWS->pNames->pNext, pName);  // appended after the first
  // A name may not be empty, start with a digit or a dot, or contain a blank. After the first
  // character digits, dots and $ are allowed, as "_x.1$" shows.
  for (const char* pszBad : {"", "1abc", "a b", ".x"})
    EXPECT_FALSE(GxEngineSetRangeName(m_pWS, pszBad, GxMakeCellRef(1, 0))) << pszBad;
}

TEST(EngineMemory, BlocksAreRegisteredUntilReleased) {
  GX_ENGINE_MEMOBJ_STATE mem;
  void* a = mem.Alloc(16);
  // A request for 0 bytes must still give a block of its own that is registered like the others.
  void* b = mem.Alloc(0);
  ASSERT_TRUE(a && b);
  // The memory comes zeroed, up to the last of the 16 bytes.
  EXPECT_EQ(static_cast<char*>(a)[15], 0);
  EXPECT_EQ(mem.GetCount(), 2u);
  mem.Free(a);
  EXPECT_EQ(mem.GetCount(), 1u);
  mem.Free(malloc(8));  // not registered: only freed
  mem.Free(nullptr);
  EXPECT_EQ(mem.GetCount(), 1u);
  mem.FreeAll();  // the emptying pass frees b
  EXPECT_EQ(mem.GetCount(), 0u);
}

TEST(EngineMemory, AStateDeletesItsFunctionTable) {
  // It has to be static: the member functions of a local class cannot use automatic variables of
  // the function around them.
  static int nDeleted = 0;
  struct CountedTable : TestFunctionTable {
    ~CountedTable() override { nDeleted++; }
  };
  {
    // The inner scope ends the state's life before the last check, and its destructor deletes the
    // table still set, the second one.
    GX_ENGINE_STATE state;
    state.SetFunctionTable(new CountedTable);
    state.SetFunctionTable(new CountedTable);  // replacing deletes the one before
    EXPECT_EQ(nDeleted, 1);
  }
  EXPECT_EQ(nDeleted, 2);
}
