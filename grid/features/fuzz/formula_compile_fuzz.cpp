// Feeds arbitrary texts to the formula compiler: every text compiles, or fails with an error code that has a message
// and a position inside the text (its end included); a compiled text prints, and the printed text compiles again and
// prints the same. The worksheet knows two names, so that named references take part; every text is also stored
// as a formula and as a text in a small area of it, so that the cell store replaces and removes cells all the time.
// What compiles is also evaluated (with a small function table: a range sum, an unevaluated argument, a string
// result), recalculated and constraint-checked, and rows are inserted, removed and copied now and then: no
// evaluation may leave its state armed or keep temporaries, and every stored error has a code of the table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/expression_printer.h"
#include "grid/features/formula/formula_compiler.h"
#include "grid/features/formula/evaluation/evaluation.h"
#include "grid/features/formula/formula_errors.h"
#include "grid/features/formula/recalc/recalculation.h"
#include "grid/features/formula/structure/structure_ops.h"
#include "grid/features/formula/tests/eval_test_support.h"
#include "grid/features/formula/worksheet.h"

namespace {
GX_WORKSHEET* Worksheet() {
  static GX_WORKSHEET* pWS = [] {
    GX_WORKSHEET* p = GxEngineGetWorksheet(GxEngineCreateWorksheet());
    GxEngineSetRangeName(p, "Total", GxMakeRangeRef(1, 0, 3, 1));
    GxEngineSetRangeName(p, "One", GxMakeCellRef(5, 2));
    GxEngineSetRecalcMethod(p, 1);
    GxEngineSetConstraintCheck(p, 1);
    GxEngineSetIterationLimit(p, 2);
    GxGetEngineState()->SetFunctionTable(new EvalFunctionTable);
    return p;
  }();
  return pWS;
}

[[noreturn]] void Fail(const char* pszWhat, const std::string& a, const std::string& b) {
  fprintf(stdout, "%s\n  [%s]\n  [%s]\n", pszWhat, a.c_str(), b.c_str());
  abort();
}

void CheckEvaluation(const std::string& text) {
  const GX_EVAL_STATE* pState = GxGetEvalState();
  if (pState->m_nArmed || !pState->m_temporaries.empty()) Fail("an evaluation left its state armed or temporaries", text, "");
}

// Evaluates the stored formula, recalculates around it and moves rows now and then.
void Exercise(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol, size_t size, const std::string& text) {
  GX_ENGINE_CELL* pCell = GxEngineFindCell(pWS, nRow, nCol);
  if (!pCell || !pCell->pExpression) return;
  GxEngineEvaluateCell(pWS, pCell);
  CheckEvaluation(text);
  if (pCell->ValueType() == GX_VALUE_ERROR && pCell->value.error.nCode >= GX_FORMULA_ERROR_COUNT)
    Fail("an error code outside the table", text, std::to_string(pCell->value.error.nCode));
  GxEngineCheckConstraint(pWS, pCell);
  pWS->bNoMessage = 1;
  GxEngineAddChangedRange(pWS, GxMakeCellRef(nRow, nCol));
  GxEngineRecalc(pWS);
  CheckEvaluation(text);
  switch (size % 13) {
    case 1: GxEngineInsertRowsCols(pWS, 1 + size % 50, 1, FALSE); break;
    case 2: GxEngineRemoveRowsCols(pWS, 1 + size % 50, 2, FALSE); break;
    case 3: GxEngineCopyBlock(pWS, GxMakeRangeRef(1, 0, 8, 4), 1 + size % 60, size % 6); break;
    case 4: GxEngineShiftRowsCols(pWS, 1, 3, 1 + size % 60, FALSE); break;
    case 5: GxEngineClearRange(pWS, GxMakeRangeRef(40, 0, 400, 9)); break;
    default: break;
  }
  CheckEvaluation(text);
  pWS->bNoMessage = 1;
}

std::string Print(GX_WORKSHEET* pWS, const GX_EXPRESSION* pExpr) {
  CString s;
  GxPrintExpression(pWS, pExpr, s);
  return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GX_WORKSHEET* pWS = Worksheet();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int nLength = (int)strlen(text.c_str());  // the compiler reads up to the first zero byte
  const DWORD nRow = 1 + size % 64, nCol = size % 5;
  GxEngineStoreText(pWS, nRow, nCol + 5, text.c_str());
  const BOOL bStored = GxEngineStoreFormula(pWS, nRow, nCol, text.c_str());
  if (size % 3 == 0) GxEngineRemoveCell(pWS, 1 + size / 3 % 64, size / 7 % 5);
  if (GxEngineFindCell(pWS, nRow, nCol + 5) == nullptr) Fail("a stored text is not found", text, "");
  if (bStored) Exercise(pWS, nRow, nCol, size, text);

  GX_EXPRESSION* pExpr = nullptr;
  if (!GxCompileFormula(pWS, text.c_str(), &pExpr)) {
    const GX_ENGINE_STATE* pState = GxGetEngineState();
    if (pExpr) Fail("a failed compile gave an expression", text, "");
    if (pState->m_nLastError <= 0 || !GxGetErrorText(pState->m_nLastError)[0] ||
        GxGetErrorText(pState->m_nLastError) == GxGetErrorText(0))
      Fail("a failed compile has no error code with a message", text, std::to_string(pState->m_nLastError));
    if (pState->m_nLastErrorPos < 0 || pState->m_nLastErrorPos > nLength)
      Fail("the error position lies outside the text", text, std::to_string(pState->m_nLastErrorPos));
    return 0;
  }
  if (!pExpr || pExpr->nNodes == 0 || pExpr->nNodes > GX_MAX_EXPRESSION_NODES || pExpr->nRoot >= pExpr->nNodes)
    Fail("a compiled expression is malformed", text, "");
  const std::string printed = Print(pWS, pExpr);
  GX_EXPRESSION* pCopy = GxCopyExpression(pExpr);
  GxFreeExpression(pExpr);
  if (Print(pWS, pCopy) != printed) Fail("a copy prints differently", text, printed);
  GxFreeExpression(pCopy);

  GX_EXPRESSION* pAgain = nullptr;
  if (!GxCompileFormula(pWS, printed.c_str(), &pAgain))
    Fail("a printed formula does not compile", text, printed);
  const std::string reprinted = Print(pWS, pAgain);
  GxFreeExpression(pAgain);
  if (reprinted != printed) Fail("a printed formula prints differently", printed, reprinted);
  return 0;
}
