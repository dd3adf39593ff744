// Feeds arbitrary texts to the formula compiler: every text compiles, or fails with an error code that has a message
// and a position inside the text (its end included); a compiled text prints, and the printed text compiles again and
// prints the same. The worksheet knows two names, so that named references take part; every text is also stored
// as a formula and as a text in a small area of it, so that the cell store replaces and removes cells all the time.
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
#include "grid/features/formula/formula_errors.h"
#include "grid/features/formula/worksheet.h"

namespace {
GX_WORKSHEET* Worksheet() {
  static GX_WORKSHEET* pWS = [] {
    GX_WORKSHEET* p = GxEngineGetWorksheet(GxEngineCreateWorksheet());
    GxEngineSetRangeName(p, "Total", GxMakeRangeRef(1, 0, 3, 1));
    GxEngineSetRangeName(p, "One", GxMakeCellRef(5, 2));
    return p;
  }();
  return pWS;
}

[[noreturn]] void Fail(const char* pszWhat, const std::string& a, const std::string& b) {
  fprintf(stdout, "%s\n  [%s]\n  [%s]\n", pszWhat, a.c_str(), b.c_str());
  abort();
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
  GxEngineStoreFormula(pWS, nRow, nCol, text.c_str());
  if (size % 3 == 0) GxEngineRemoveCell(pWS, 1 + size / 3 % 64, size / 7 % 5);
  if (GxEngineFindCell(pWS, nRow, nCol + 5) == nullptr) Fail("a stored text is not found", text, "");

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
