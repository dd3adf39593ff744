// A function table with entry points for evaluation tests: a range sum, a function that evaluates its unevaluated
// argument itself (a nested evaluation), and one returning a string.
#pragma once
#include <strings.h>

#include <string>

#include "grid/features/formula/evaluation/evaluation.h"
#include "grid/features/formula/function_table.h"
#include "grid/features/formula/worksheet.h"

// What the outermost LATER saw of the evaluation state around its nested evaluation.
struct NestedProbe {
  DWORD nRowBefore = 0, nRowAfter = 0;
  LPCTSTR pszFunctionBefore = nullptr, pszFunctionAfter = nullptr;
  GX_EVAL_VALUE* pFrameBefore = nullptr;
  GX_EVAL_VALUE* pFrameAfter = nullptr;
  BYTE nArmedAfter = 0;
};
inline NestedProbe g_nestedProbe;

class EvalFunctionTable : public CGXFormulaFunctionTable {
public:
  // SUMRANGE(range or number, ...): numbers of the cells in ranges and plain numbers.
  static void SumRange(GX_EVAL_VALUE* pArgs, int nArgs, GX_EVAL_VALUE* pResult) {
    GX_WORKSHEET* pWS = GxGetEvalState()->m_pWS;
    double d = 0;
    for (int i = 0; i < nArgs; i++) {
      const GX_EVAL_VALUE& a = pArgs[i];
      if (a.nType == GX_EVAL_RANGE || a.nType == GX_EVAL_CELL) {
        for (DWORD c = a.ref.FirstCol(); c <= a.ref.LastCol(); c++)
          for (DWORD r = a.ref.FirstRow(); r <= a.ref.LastRow(); r++)
            if (const GX_ENGINE_CELL* p = GxEngineFindCell(pWS, r, c); p && p->ValueType() == GX_VALUE_NUMBER)
              d += p->value.dNumber;
      } else {
        d += GxValueToNumber(a);
      }
    }
    *pResult = GxEvalNumber(d);
  }
  // LATER(expression): evaluates its unevaluated argument, recording the state before and after.
  static void Later(GX_EVAL_VALUE* pArgs, int nArgs, GX_EVAL_VALUE* pResult) {
    GX_EVAL_STATE* pState = GxGetEvalState();
    // The outermost call records first and last.
    if (!g_nestedProbe.pFrameBefore) {
      g_nestedProbe.nRowBefore = pState->m_nRow;
      g_nestedProbe.pszFunctionBefore = pState->m_pszFunction;
      g_nestedProbe.pFrameBefore = pState->m_pCurrentFrame;
    }
    *pResult = nArgs ? GxEvalArgument(pArgs[0]) : GxEvalNumber(0);
    g_nestedProbe.nRowAfter = pState->m_nRow;
    g_nestedProbe.pszFunctionAfter = pState->m_pszFunction;
    g_nestedProbe.pFrameAfter = pState->m_pCurrentFrame;
    g_nestedProbe.nArmedAfter = pState->m_nArmed;
  }
  // TWICE(text): the text written twice.
  static void Twice(GX_EVAL_VALUE* pArgs, int, GX_EVAL_VALUE* pResult) {
    const GX_EVAL_VALUE v = GxDerefValue(pArgs[0]);
    if (v.nType != GX_EVAL_STRING) GxRaiseEvalError(128);
    const std::string s = std::string(v.pszText) + v.pszText;
    *pResult = GxEvalNewString(s.c_str());
  }

  const GX_FUNCTION_RECORD* LookupFunction(LPCTSTR pszUpperName) const override {
    static const GX_FUNCTION_ARG sumArgs[] = {{GX_ARG_REQUIRED, FALSE, 3}, {GX_ARG_REPEATING, FALSE, 3}};
    static const GX_FUNCTION_ARG laterArgs[] = {{GX_ARG_REQUIRED, TRUE, 4}};
    static const GX_FUNCTION_ARG twiceArgs[] = {{GX_ARG_REQUIRED, FALSE, 3}};
    static const GX_FUNCTION_RECORD records[] = {
        {"SUMRANGE", &SumRange, FALSE, 2, sumArgs},
        {"LATER", &Later, FALSE, 1, laterArgs},
        {"TWICE", &Twice, FALSE, 1, twiceArgs},
    };
    for (const auto& r : records)
      if (strcasecmp(r.pszName, pszUpperName) == 0) return &r;
    return nullptr;
  }
};
