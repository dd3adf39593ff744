/*
 * Runs compiled expressions and stores their results in cells. GxEngineEvaluateCell calls
 * GxEvaluate, which saves the shared evaluation state, arms it, walks the nodes through GxEvalNode
 * and restores the state, so that a function can evaluate its arguments by calling it again.
 * Errors travel as an exception: GxRaiseEvalError records the code in the state and throws, and
 * GxEvaluate turns the record into an error value. Strings made on the way are listed as
 * temporaries and freed when their evaluation ends, so a text result is copied out before that.
 */
#include "grid/features/formula/evaluation/evaluation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdio>
#include <cstring>
#include <utility>

#include "grid/features/formula/cell_notation.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/formula_errors.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/state/library_state.h"

namespace {
// Thrown by GxRaiseEvalError and caught at the entry of the armed evaluation; never escapes it.
struct EvalAbort {};

void FreeTemporaries(std::vector<char*>& temporaries) {
  for (char* p : temporaries)
    GxEngineFree(p);
  temporaries.clear();
}

// The cell's stored value as an evaluation value; strings as temporaries.
GX_EVAL_VALUE CellValue(const GX_WORKSHEET* pWS, const GX_ENGINE_CELL* pCell) {
  // A cell that does not exist is treated like one without a value: 0 when the worksheet counts
  // blanks as zero, otherwise the error value 60.
  switch (pCell ? pCell->ValueType() : GX_VALUE_NONE) {
    case GX_VALUE_NUMBER:
      return GxEvalNumber(pCell->value.dNumber);
    case GX_VALUE_HEAP_TEXT:
    case GX_VALUE_INLINE_TEXT:
      return GxEvalNewString(GxEngineCellText(pCell));
    case GX_VALUE_NA: {
      GX_EVAL_VALUE v{};
      v.nType = GX_EVAL_NA;
      return v;
    }
    case GX_VALUE_ERROR:
      GxRaiseEvalError(133);
      // Reached only when no evaluation is armed, because the raise then returns.
      return GxEvalError(133);
    default:
      return pWS->bBlankIsZero ? GxEvalNumber(0) : GxEvalError(60);
  }
}

// The old value must have been released with ForgetValue, since a heap pointer still stored here
// would be overwritten and not freed.
void SetCellText(GX_ENGINE_CELL* pCell, const char* psz) {
  const size_t n = strnlen(psz, GX_MAX_TEXT);
  if (n <= GX_MAX_INLINE_TEXT) {
    memset(pCell->value.szInline, 0, GX_MAX_INLINE_TEXT);
    memcpy(pCell->value.szInline, psz, n);
    pCell->SetValueType(GX_VALUE_INLINE_TEXT);
  } else {
    pCell->value.pszText = GxEngineStrDup(psz, GX_MAX_TEXT);
    pCell->SetValueType(GX_VALUE_HEAP_TEXT);
  }
}

// The value type tells whether there is a heap block to free, so this must run before the new type
// is set. The type itself is left as it was, and the caller has to set it next.
void ForgetValue(GX_ENGINE_CELL* pCell) {
  if (pCell->ValueType() == GX_VALUE_HEAP_TEXT) GxEngineFree(pCell->value.pszText);
  memset(&pCell->value, 0, sizeof pCell->value);
}

// The waiting message for an error stored in a cell, unless one waits already.
void PostErrorMessage(GX_WORKSHEET* pWS, const GX_ENGINE_CELL* pCell, DWORD nCode, DWORD nDetail) {
  // A set flag means the message slot is free. The first error takes it, and later ones are
  // dropped until the flag is set again.
  if (!pWS->bNoMessage) return;
  char szError[GX_MAX_MESSAGE + 1];
  snprintf(szError, sizeof szError, "ERROR: %s %s ", GxGetErrorText((int)nCode), nDetail ? GxGetErrorText((int)nDetail) : "");
  char szCell[32];
  snprintf(szCell, sizeof szCell, "Cell %s%d: ", GxColumnLetters(pCell->nCol), (int)pCell->nRow);
  const std::string sMessage = std::string(szCell) + szError;
  const size_t n = std::min(sMessage.size(), (size_t)GX_MAX_MESSAGE);
  memcpy(pWS->szMessage, sMessage.data(), n);
  pWS->szMessage[n] = 0;
  pWS->bNoMessage = 0;
}
}  // namespace

GX_EVAL_STATE::~GX_EVAL_STATE() { FreeTemporaries(m_temporaries); }

GX_EVAL_STATE* GxGetEvalState() {
  GX_LIBRARY_STATE* pLib = GXGetLibraryState();
  if (!pLib->m_pEvalState) pLib->m_pEvalState = new GX_EVAL_STATE;
  return static_cast<GX_EVAL_STATE*>(pLib->m_pEvalState);
}

void GxRaiseEvalError(DWORD nCode, DWORD nDetail) {
  GX_EVAL_STATE* pState = GxGetEvalState();
  // The codes are stored before the throw because EvalAbort carries no data. Without an armed
  // evaluation the function returns, so callers need a valid path after it.
  pState->m_nErrorCode = nCode;
  pState->m_nErrorDetail = nDetail;
  if (pState->m_nArmed == GX_EVAL_ARMED) throw EvalAbort{};
}

GX_EVAL_VALUE GxEvalNewString(const char* pszText) {
  GX_EVAL_VALUE v{};
  v.nType = GX_EVAL_STRING;
  v.pszText = GxEngineStrDup(pszText, GX_MAX_TEXT);
  // The list owns the copy from here on; the text is valid only until the evaluation, or the
  // function call it was made in, cleans up.
  GxGetEvalState()->m_temporaries.push_back(v.pszText);
  return v;
}

GX_EVAL_VALUE GxEvalNumber(double dValue) {
  GX_EVAL_VALUE v{};
  v.nType = GX_EVAL_NUMBER;
  v.dNumber = dValue;
  return v;
}

GX_EVAL_VALUE GxEvalError(DWORD nCode, DWORD nDetail) {
  GX_EVAL_VALUE v{};
  v.nType = GX_EVAL_ERROR;
  v.error.nCode = nCode;
  v.error.nDetail = nDetail;
  return v;
}

GX_EVAL_VALUE GxDerefCell(const GX_EVAL_VALUE& ref) {
  GX_WORKSHEET* pWS = GxGetEvalState()->m_pWS;
  return CellValue(pWS, GxEngineFindCell(pWS, ref.ref.FirstRow(), ref.ref.FirstCol()));
}

GX_EVAL_VALUE GxDerefValue(const GX_EVAL_VALUE& value) {
  return value.nType == GX_EVAL_CELL ? GxDerefCell(value) : value;
}

double GxValueToNumber(const GX_EVAL_VALUE& value) {
  const GX_EVAL_VALUE v = GxDerefValue(value);
  switch (v.nType) {
    case GX_EVAL_NUMBER:
      return v.dNumber;
    case GX_EVAL_STRING:
      // Text does not convert here, not even "12"; the one exception is an empty string on a
      // worksheet that counts blanks as zero.
      if (GxGetEvalState()->m_pWS->bBlankIsZero && !v.pszText[0]) return 0;
      break;
    case GX_EVAL_ERROR:
      // An error read from a value keeps its own code and detail and is not replaced by the
      // general 128 below.
      GxRaiseEvalError(v.error.nCode, v.error.nDetail);
      break;
    default:
      break;
  }
  GxRaiseEvalError(128);
  return 0;
}

int GxValueToInteger(const GX_EVAL_VALUE& value) {
  const double d = GxValueToNumber(value);
  // Accepts the signed and the unsigned 32-bit range together. Values above 2147483647 wrap to the
  // same bit pattern: 4294967295 becomes -1. The bounds lie one outside the range, so
  // -2147483648.5 still passes and is cut to -2147483648.
  if (!(d < 4294967296.0 && d > -2147483649.0)) GxRaiseEvalError(136);  // NaN too
  return (int)(DWORD)(long long)std::trunc(d);
}

GX_EVAL_VALUE GxEvaluate(GX_WORKSHEET* pWS, const GX_EXPR_NODE* pNodes, WORD nNode, DWORD nRow, DWORD nCol,
                         BOOL bDeref, CString* psText) {
  GX_EVAL_STATE* pState = GxGetEvalState();
  // The whole state is saved, so that a function may evaluate its unevaluated arguments.
  GX_EVAL_STATE saved;
  saved.m_pWS = pState->m_pWS;
  saved.m_pszFunction = pState->m_pszFunction;
  saved.m_pFrame = pState->m_pFrame;
  saved.m_nRow = pState->m_nRow;
  saved.m_nCol = pState->m_nCol;
  saved.m_nErrorCode = pState->m_nErrorCode;
  saved.m_nErrorDetail = pState->m_nErrorDetail;
  saved.m_pCurrentFrame = pState->m_pCurrentFrame;
  // Moving the list away keeps the outer evaluation's strings out of reach of the cleanup at the
  // end of this one.
  saved.m_temporaries = std::move(pState->m_temporaries);
  saved.m_nArmed = pState->m_nArmed;
  pState->m_temporaries.clear();

  pState->m_pWS = pWS;
  pState->m_pszFunction = nullptr;
  pState->m_pFrame = pState->m_pCurrentFrame = nullptr;
  pState->m_nRow = nRow;
  pState->m_nCol = nCol;
  pState->m_nErrorCode = pState->m_nErrorDetail = 0;
  pState->m_nArmed = GX_EVAL_ARMED;
  GX_EVAL_VALUE result{};
  CString sText;
  try {
    result = GxEvalNode(pNodes, nNode);
    if (bDeref) {
      result = GxDerefValue(result);
      // A range has no single value to store, so it is an error where a value is demanded.
      if (result.nType == GX_EVAL_RANGE) GxRaiseEvalError(149);
    }
    // The text must be copied while the temporaries still exist; after FreeTemporaries
    // result.pszText points at freed memory.
    if (result.nType == GX_EVAL_STRING) sText = result.pszText;
  } catch (const EvalAbort&) {
    result = GxEvalError(pState->m_nErrorCode, pState->m_nErrorDetail);
  }
  pState->m_nArmed = 0;
  FreeTemporaries(pState->m_temporaries);
  // Nested evaluations write this too, and the outermost one finishes last, so its outcome
  // remains. Success resets it to 0.
  GxGetEngineState()->m_nLastError = result.nType == GX_EVAL_ERROR ? (int)result.error.nCode : 0;

  pState->m_pWS = saved.m_pWS;
  pState->m_pszFunction = saved.m_pszFunction;
  pState->m_pFrame = saved.m_pFrame;
  pState->m_nRow = saved.m_nRow;
  pState->m_nCol = saved.m_nCol;
  pState->m_nErrorCode = saved.m_nErrorCode;
  pState->m_nErrorDetail = saved.m_nErrorDetail;
  pState->m_pCurrentFrame = saved.m_pCurrentFrame;
  pState->m_temporaries = std::move(saved.m_temporaries);
  // The destructor of saved frees whatever its list holds, so the list must be empty once the
  // strings belong to the outer state again.
  saved.m_temporaries.clear();
  pState->m_nArmed = saved.m_nArmed;

  if (result.nType == GX_EVAL_STRING) {
    // The armed flag is the outer one again. Inside another evaluation the text becomes a
    // temporary of that evaluation; at the outermost level it leaves only through psText, and the
    // stale pointer is cleared.
    if (pState->m_nArmed == GX_EVAL_ARMED) {
      result = GxEvalNewString(sText);
    } else {
      result.pszText = nullptr;
      if (psText) *psText = sText;
    }
  }
  return result;
}

GX_EVAL_VALUE GxEvalArgument(const GX_EVAL_VALUE& arg) {
  if (arg.nType != GX_EVAL_UNEVALUATED) return arg;
  const GX_EVAL_STATE* pState = GxGetEvalState();
  // Without dereferencing, so the function can receive a reference or range. A failure comes back
  // as an error value and does not abort the calling function.
  GX_EVAL_VALUE v = GxEvaluate(pState->m_pWS, arg.arg.pNodes, arg.arg.nNode, pState->m_nRow, pState->m_nCol, FALSE);
  return v;
}

BOOL GxEngineEvaluateCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  const GX_EXPRESSION* pExpr = pCell->pExpression;
  if (!pExpr || pExpr->nRoot == GX_NO_NODE) return TRUE;
  CString sText;
  const GX_EVAL_VALUE v = GxEvaluate(pWS, pExpr->pNodes, pExpr->nRoot, pCell->nRow, pCell->nCol, TRUE, &sText);
  switch (v.nType) {
    case GX_EVAL_NA:
      ForgetValue(pCell);
      pCell->SetValueType(GX_VALUE_NA);
      return TRUE;
    case GX_EVAL_ERROR:
      // A result equal to the stored one returns early, here and for numbers and texts, which
      // leaves GX_CELL_CHANGED as it was and, for errors, posts no second message.
      if (pCell->ValueType() == GX_VALUE_ERROR && pCell->value.error.nCode == v.error.nCode &&
          pCell->value.error.nDetail == v.error.nDetail)
        return TRUE;
      ForgetValue(pCell);
      pCell->value.error.nCode = v.error.nCode;
      pCell->value.error.nDetail = v.error.nDetail;
      pCell->SetValueType(GX_VALUE_ERROR);
      PostErrorMessage(pWS, pCell, v.error.nCode, v.error.nDetail);
      break;
    case GX_EVAL_NUMBER:
      if (pCell->ValueType() == GX_VALUE_NUMBER && pCell->value.dNumber == v.dNumber) return TRUE;
      ForgetValue(pCell);
      pCell->value.dNumber = v.dNumber;
      pCell->SetValueType(GX_VALUE_NUMBER);
      break;
    case GX_EVAL_STRING: {
      const DWORD nType = pCell->ValueType();
      // Compared at the length SetCellText keeps, since an uncut text would differ from its stored
      // form each time.
      if ((nType == GX_VALUE_INLINE_TEXT || nType == GX_VALUE_HEAP_TEXT) &&
          GxEngineCellText(pCell) == CString(sText.GetString(), (int)strnlen(sText, GX_MAX_TEXT)))
        return TRUE;
      ForgetValue(pCell);
      SetCellText(pCell, sText);
      break;
    }
    default:
      break;
  }
  pCell->dwFlags |= GX_CELL_CHANGED;
  return TRUE;
}
