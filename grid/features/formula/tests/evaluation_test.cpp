/*
 * Runs formulas through storing and evaluation and checks the value, error code or message left
 * behind. The fixture installs EvalFunctionTable, which supplies SUMRANGE, LATER and TWICE, and
 * Eval stores a formula in a cell and evaluates it there. Evaluations share one state, so several
 * tests also check that it comes back with no temporaries and nothing armed, even after an error
 * has broken off the work.
 */
#include <gtest/gtest.h>

#include <string>

#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/evaluation/evaluation.h"
#include "grid/features/formula/tests/eval_test_support.h"
#include "grid/features/formula/tests/formula_test_support.h"

namespace {
class EvaluationTest : public WorksheetTest {
protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    // The engine state owns the table from here on and deletes it when another one replaces it or
    // the state itself ends.
    GxGetEngineState()->SetFunctionTable(new EvalFunctionTable);
  }
  // Stores the formula at (row, col) and evaluates it.
  GX_ENGINE_CELL* Eval(DWORD nRow, DWORD nCol, const char* pszFormula) {
    // An ASSERT macro returns without a value and so cannot stand in this function. EXPECT lets it
    // go on, and the next lines must cope with a cell that is not there.
    EXPECT_TRUE(GxEngineStoreFormula(m_pWS, nRow, nCol, pszFormula)) << pszFormula;
    GX_ENGINE_CELL* pCell = GxEngineFindCell(m_pWS, nRow, nCol);
    if (pCell && pCell->pExpression) GxEngineEvaluateCell(m_pWS, pCell);
    return pCell;
  }
};

struct Case {
  const char* pszFormula;
  DWORD nType;        // cell value type
  // One field serves both result kinds: it is compared as a double for numbers and cast to DWORD
  // for error codes. Text cases do not use it.
  double dNumber;     // number, or error code
  const char* pszText;
};

TEST_F(EvaluationTest, OperatorsGiveTheirValuesAndErrorCodes) {
  // Powers group from the left, so 2**3**2 is 8**2 = 64. A % with no right operand divides by 100,
  // otherwise it is the remainder. & joins two texts but works on the bits of two numbers, and a
  // mix is an error. Text ranks below numbers, so "zz"<0 is 1, and trailing blanks do not count in
  // comparisons. The operand not needed by ?:, && or || is never evaluated, so its 1/0 does no
  // harm.
  const Case cases[] = {
      {"=A1+1", GX_VALUE_ERROR, 60, nullptr},
      {"=1/0", GX_VALUE_ERROR, 70, nullptr},
      {"=5%0", GX_VALUE_ERROR, 122, nullptr},
      {"=7%3", GX_VALUE_NUMBER, 1, nullptr},
      {"=50%", GX_VALUE_NUMBER, 0.5, nullptr},
      {"=2**3**2", GX_VALUE_NUMBER, 64, nullptr},
      {"=(-8)**0.5", GX_VALUE_ERROR, 70, nullptr},
      {"=\"ab\"&\"cd\"", GX_VALUE_INLINE_TEXT, 0, "abcd"},
      {"=\"abcdefgh\"&\"ij\"", GX_VALUE_HEAP_TEXT, 0, "abcdefghij"},
      {"=\"a\"&1", GX_VALUE_ERROR, 140, nullptr},
      {"=6&3", GX_VALUE_NUMBER, 2, nullptr},
      {"=6|3", GX_VALUE_NUMBER, 7, nullptr},
      {"=6^3", GX_VALUE_NUMBER, 5, nullptr},
      {"=~0", GX_VALUE_NUMBER, -1, nullptr},
      {"=1<<4", GX_VALUE_NUMBER, 16, nullptr},
      {"=4294967296|1", GX_VALUE_ERROR, 136, nullptr},
      {"=\"zz\"<0", GX_VALUE_NUMBER, 1, nullptr},
      {"=\"a\">=1", GX_VALUE_NUMBER, 0, nullptr},
      {"=1==\"1\"", GX_VALUE_NUMBER, 0, nullptr},
      {"=\"ab  \"==\"ab\"", GX_VALUE_NUMBER, 1, nullptr},
      {"=\"ab\"<\"b\"", GX_VALUE_NUMBER, 1, nullptr},
      {"=1?2:1/0", GX_VALUE_NUMBER, 2, nullptr},
      {"=0?1/0:3", GX_VALUE_NUMBER, 3, nullptr},
      {"=0&&1/0", GX_VALUE_NUMBER, 0, nullptr},
      {"=1||1/0", GX_VALUE_NUMBER, 1, nullptr},
      {"=1&&1/0", GX_VALUE_ERROR, 70, nullptr},
      {"=!3", GX_VALUE_NUMBER, 0, nullptr},
      {"=??", GX_VALUE_ERROR, 89, nullptr},
      {"=??+1", GX_VALUE_ERROR, 89, nullptr},
      {"=C1..D2", GX_VALUE_ERROR, 149, nullptr},
      {"=#{0,-1}", GX_VALUE_ERROR, 110, nullptr},
      {"=#{1e300}", GX_VALUE_ERROR, 110, nullptr},
      {"=#{-1e300,0}", GX_VALUE_ERROR, 110, nullptr},
      {"=\"x\"+1", GX_VALUE_ERROR, 128, nullptr},
      {"=TWICE(\"ab\")", GX_VALUE_INLINE_TEXT, 0, "abab"},
      {"=SUMRANGE(5,2)", GX_VALUE_NUMBER, 7, nullptr},
      {"=LATER(2*3)", GX_VALUE_NUMBER, 6, nullptr},
      {"=1e308*10", GX_VALUE_ERROR, 40, nullptr},
  };
  for (const Case& c : cases) {
    // All cases use the same cell, so each store also replaces the value of the case before,
    // whether that was a number, text or an error.
    GX_ENGINE_CELL* pCell = Eval(1, 1, c.pszFormula);
    ASSERT_NE(pCell, nullptr) << c.pszFormula;
    ASSERT_EQ(pCell->ValueType(), c.nType) << c.pszFormula;
    if (c.nType == GX_VALUE_NUMBER) {
      EXPECT_DOUBLE_EQ(pCell->value.dNumber, c.dNumber) << c.pszFormula;
    }
    if (c.nType == GX_VALUE_ERROR) {
      EXPECT_EQ(pCell->value.error.nCode, (DWORD)c.dNumber) << c.pszFormula;
    }
    if (c.pszText) {
      EXPECT_STREQ(GxEngineCellText(pCell), c.pszText) << c.pszFormula;
    }
    // This must hold for the error cases too, where evaluation stops halfway with temporaries
    // possibly still listed.
    EXPECT_TRUE(GxGetEvalState()->m_temporaries.empty()) << c.pszFormula;
    EXPECT_EQ(GxGetEvalState()->m_nArmed, 0) << c.pszFormula;
  }
}

TEST_F(EvaluationTest, ErrorLeavesOneWaitingMessageAndBlanksMayCountAsZero) {
  // A1 was never stored, and an empty operand is an error while blanks do not count as zero. Row
  // 1, column 1 is the cell that the message calls B1.
  GX_ENGINE_CELL* pCell = Eval(1, 1, "=A1+1");
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_ERROR);
  EXPECT_EQ(pCell->value.error.nCode, 60u);
  EXPECT_TRUE(pCell->dwFlags & GX_CELL_CHANGED);
  // A new worksheet starts with this flag at 1; 0 means that a message is waiting in szMessage.
  EXPECT_EQ(m_pWS->bNoMessage, 0u);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the message and leaves the rest open.
  EXPECT_EQ(std::string(m_pWS->szMessage).rfind("Cell B1: ERROR: cell operand contains error condition", 0), 0u)
      << m_pWS->szMessage;
  // A second error while the first message waits leaves the message alone.
  Eval(2, 2, "=1/0");
  EXPECT_EQ(std::string(m_pWS->szMessage).rfind("Cell B1:", 0), 0u);

  // From here the empty A1 counts as 0, so the same formula gives 0 + 1 = 1.
  ASSERT_TRUE(GxEngineSetBlankIsZero(m_pWS, 1));
  pCell = Eval(1, 1, "=A1+1");
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_NUMBER);
  EXPECT_EQ(pCell->value.dNumber, 1);
}

TEST_F(EvaluationTest, ConstantFormulasAreEvaluatedWhenStored) {
  // The value is read without any call to evaluate: storing alone has to produce 2 * 3 + 1 = 7.
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 3, 0, "=2*3+1"));
  const GX_ENGINE_CELL* pCell = GxEngineFindCell(m_pWS, 3, 0);
  EXPECT_EQ(pCell->Kind(), (DWORD)GX_KIND_CONSTANT_FORMULA);
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_NUMBER);
  EXPECT_EQ(pCell->value.dNumber, 7);
}

TEST_F(EvaluationTest, RecomputingTheSameValueLeavesTheCellUnmarked) {
  GxEngineStoreNumber(m_pWS, 1, 0, 5);
  // Fifteen characters do not fit in the cell, so for "=A2" the old and new values are compared as
  // heap text.
  GxEngineStoreText(m_pWS, 2, 0, "long text value");
  for (const char* pszFormula : {"=A1*2", "=A2", "=#{-1}+1"}) {
    GX_ENGINE_CELL* pCell = Eval(1, 1, pszFormula);
    EXPECT_TRUE(pCell->dwFlags & GX_CELL_CHANGED) << pszFormula;
    // The mark is cleared by hand, so only the second evaluation could set it again, and it may do
    // so only for a different value.
    pCell->dwFlags &= ~GX_CELL_CHANGED;
    GxEngineEvaluateCell(m_pWS, pCell);
    EXPECT_FALSE(pCell->dwFlags & GX_CELL_CHANGED) << pszFormula;
  }
}

TEST_F(EvaluationTest, CellsAndRangesFeedFunctions) {
  GxEngineStoreNumber(m_pWS, 1, 0, 1);
  GxEngineStoreNumber(m_pWS, 2, 0, 2);
  GxEngineStoreNumber(m_pWS, 2, 1, 4);
  GxEngineStoreText(m_pWS, 3, 0, "word");
  // The range gives 1 + 2 + 4 = 7 with B1 empty, A1 adds 1 again and the plain number adds 10,
  // which makes 18.
  GX_ENGINE_CELL* pCell = Eval(5, 5, "=SUMRANGE(A1:B2, A1, 10)");
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_NUMBER);
  EXPECT_EQ(pCell->value.dNumber, 18);
  pCell = Eval(5, 5, "=TWICE(A3)");
  EXPECT_STREQ(GxEngineCellText(pCell), "wordword");
  pCell = Eval(5, 5, "=TWICE(A1)");
  // TWICE accepts only text and raises 128 for the number in A1.
  EXPECT_EQ(pCell->value.error.nCode, 128u);
}

TEST_F(EvaluationTest, NestedEvaluationRestoresTheOuterState) {
  GxEngineStoreNumber(m_pWS, 1, 0, 3);
  // LATER fills in the "before" fields only while pFrameBefore is null, so values from an earlier
  // run would stay in place without this reset.
  g_nestedProbe = NestedProbe{};
  // The inner LATER gives 3 * 2 = 6, the comparison gives 1, and the outer 1 makes 8. Both LATER
  // calls write the "after" fields, but the outer one returns last, so "before" and "after"
  // describe the same call.
  GX_ENGINE_CELL* pCell = Eval(4, 2, "=1+LATER(LATER(A1*2)+(TWICE(\"q\")==\"qq\"))");
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_NUMBER);
  EXPECT_EQ(pCell->value.dNumber, 8);
  EXPECT_EQ(g_nestedProbe.nRowBefore, 4u);
  EXPECT_EQ(g_nestedProbe.nRowAfter, 4u);
  EXPECT_STREQ(g_nestedProbe.pszFunctionAfter, g_nestedProbe.pszFunctionBefore);
  EXPECT_EQ(g_nestedProbe.pFrameAfter, g_nestedProbe.pFrameBefore);
  EXPECT_EQ(g_nestedProbe.nArmedAfter, GX_EVAL_ARMED);
  // An error inside the nested evaluation becomes the argument's value, not the outer one's abandonment.
  pCell = Eval(4, 2, "=LATER(1/0)");
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_ERROR);
  EXPECT_EQ(pCell->value.error.nCode, 70u);
  EXPECT_EQ(GxGetEvalState()->m_nArmed, 0);
}

// The temporaries live in a growable list: long join chains and deep nesting neither overflow nor leak.
TEST_F(EvaluationTest, LongJoinsAndNestedCallsKeepNoTemporaries) {
  std::string formula = "=";
  std::string expected;
  for (int i = 1; i <= 60; i++) {
    // Each text has eight characters, so 60 of them join to 480, which stays below the limit of
    // 511.
    const std::string text = "abcdefg" + std::string(1, (char)('A' + i % 26));
    GxEngineStoreText(m_pWS, (DWORD)i, 0, text.c_str());
    formula += (i > 1 ? "&A" : "A") + std::to_string(i);
    expected += text;
  }
  ASSERT_TRUE(GxEngineStoreFormula(m_pWS, 1, 3, formula.c_str()));
  GX_ENGINE_CELL* pCell = GxEngineFindCell(m_pWS, 1, 3);
  // The count is taken after the formula is stored, so the difference below comes from the
  // evaluation alone.
  const size_t nBlocks = GxGetEngineMemState()->GetCount();
  GxEngineEvaluateCell(m_pWS, pCell);
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_HEAP_TEXT) << pCell->value.error.nCode;
  EXPECT_EQ(std::string(GxEngineCellText(pCell)), expected);
  // One heap text more: the cell's value.
  EXPECT_EQ(GxGetEngineMemState()->GetCount(), nBlocks + 1);

  GxEngineStoreText(m_pWS, 61, 0, "x");
  // Each TWICE doubles the length, so eight of them turn one character into 2^8 = 256.
  std::string nested = "A61";
  for (int i = 0; i < 8; i++)
    nested = "TWICE(" + nested + ")";
  pCell = Eval(2, 3, ("=" + nested).c_str());
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_HEAP_TEXT);
  EXPECT_EQ(std::string(GxEngineCellText(pCell)), std::string(256, 'x'));
  // 512 characters are one more than a text may hold.
  pCell = Eval(2, 3, ("=" + nested + "&" + nested).c_str());
  ASSERT_EQ(pCell->ValueType(), (DWORD)GX_VALUE_ERROR);
  EXPECT_EQ(pCell->value.error.nCode, 150u);
  // The join that failed had both of its 256-character operands at hand, and neither may stay in
  // the list.
  EXPECT_TRUE(GxGetEvalState()->m_temporaries.empty());
}
}  // namespace
