/*
 * Writes numbers, texts and formulas into worksheet cells, and keeps the range names and the
 * calculation settings. Each store first checks the position and prepares its content, and only
 * then swaps the old record for a new one, fills it and links it, so a refused store leaves the
 * old cell as it was. The kind of content decides the pool: formulas with references get their
 * own, while numbers, texts and formulas without references share the constants pool.
 */
#include <cctype>
#include <cstring>

#include "grid/features/formula/recalc/dependency_index.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/evaluation/evaluation.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/formula_compiler.h"
#include "grid/features/formula/scanner.h"
#include "grid/features/formula/structure/structure_ops.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/style/style.h"

namespace {
// Takes the old cell's attached style, removes the old cell and gives a new record in the pool, placed at the
// position and carrying that style; the caller fills it and links it.
GX_ENGINE_CELL* ReplaceCell(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol, DWORD dwPool) {
  pWS->bModified = TRUE;
  CGXStyle* pStyle = nullptr;
  if (GX_ENGINE_CELL* pOld = GxEngineFindCell(pWS, nRow, nCol)) {
    // Unlinked first, so that lookups no longer reach the record when it is disposed of or
    // released.
    GxEngineUnlinkCell(pWS, pOld);
    if (pWS->bUndoRecording) {
      // The replaced cell is saved whole for undo; the new one gets a copy of its style.
      pStyle = pOld->pStyle ? pOld->pStyle->Clone() : nullptr;
      GxEngineDisposeCell(pWS, pOld);
    } else {
      pStyle = pOld->pStyle;
      // The style moves to the new cell; left here, it would be deleted with the old record.
      pOld->pStyle = nullptr;
      GxEngineReleaseCell(pWS, pOld);
    }
  }
  GX_ENGINE_CELL* pCell = GxEngineAllocCell(pWS, dwPool);
  pCell->nRow = nRow;
  pCell->nCol = nCol;
  pCell->pStyle = pStyle;
  return pCell;
}

void SetText(GX_ENGINE_CELL* pCell, const char* psz, size_t nLength) {
  if (nLength == 0) {
    pCell->SetValueType(GX_VALUE_NONE);
  } else if (nLength <= GX_MAX_INLINE_TEXT) {
    // No terminator is written. A shorter text ends at the zeros of the fresh record, and a text
    // of full length is bounded by GX_MAX_INLINE_TEXT when read.
    memcpy(pCell->value.szInline, psz, nLength);
    pCell->SetValueType(GX_VALUE_INLINE_TEXT);
  } else {
    // The cell owns this copy, and GxEngineFreeCellContents frees it by the heap text type set
    // below.
    pCell->value.pszText = GxEngineStrDup(psz, GX_MAX_TEXT);
    pCell->SetValueType(GX_VALUE_HEAP_TEXT);
  }
}

// The cast matters: the character tests are undefined for negative char values.
bool IsNameStart(char c) { return isalpha((unsigned char)c) || c == '_' || c == '$'; }
bool IsNameChar(char c) { return isalnum((unsigned char)c) || c == '_' || c == '$' || c == '.'; }
}  // namespace

BOOL GxEngineStoreNumber(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol, double dValue, GX_ENGINE_CELL** ppCell) {
  if (!pWS || !GxEngineIsValidCell(nRow, nCol)) return FALSE;
  GX_ENGINE_CELL* pCell = ReplaceCell(pWS, nRow, nCol, GX_POOL_CONSTANTS);
  // Added with OR, because the flags already hold the slot number from GxEngineAllocCell.
  pCell->dwFlags |= GX_KIND_NUMBER;
  pCell->value.dNumber = dValue;
  pCell->SetValueType(GX_VALUE_NUMBER);
  GxEngineInsertCell(pWS, pCell);
  if (ppCell) *ppCell = pCell;
  return TRUE;
}

BOOL GxEngineStoreText(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol, const char* pszText, GX_ENGINE_CELL** ppCell) {
  if (!pWS || !GxEngineIsValidCell(nRow, nCol)) return FALSE;
  if (!pszText) pszText = "";
  // Held in a string of its own before ReplaceCell frees the old record, whose text pszText may
  // point to.
  CString sText = pWS->bRawText ? CString(pszText) : GxUnescapeString(pszText);
  GX_ENGINE_CELL* pCell = ReplaceCell(pWS, nRow, nCol, GX_POOL_CONSTANTS);
  pCell->dwFlags |= GX_KIND_TEXT;
  // A decoded escape may stand for a zero character; the text ends there.
  SetText(pCell, sText.GetString(), strnlen(sText.GetString(), GX_MAX_TEXT));
  GxEngineInsertCell(pWS, pCell);
  if (ppCell) *ppCell = pCell;
  return TRUE;
}

BOOL GxEngineStoreFormula(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol, const char* pszFormula,
                          GX_ENGINE_CELL** ppCell) {
  if (!pWS || !GxEngineIsValidCell(nRow, nCol)) return FALSE;
  GX_EXPRESSION* pExpr = nullptr;
  // Compiled before anything is replaced, so a formula that fails to compile leaves the old cell
  // in place.
  if (!GxCompileFormula(pWS, pszFormula, &pExpr)) return FALSE;
  const GX_EXPR_NODE& root = pExpr->pNodes[pExpr->nRoot];
  if (pExpr->nNodes == 1 && root.Kind() == GX_NODE_NUMBER && !root.HasFlag(GX_NODE_HEX) &&
      pExpr->nConstraint == GX_NO_NODE && pExpr->nList == GX_NO_NODE && !pExpr->pszComment) {
    // A formula that is only a number, such as 5, becomes a plain number cell. Hex notation, a
    // constraint, a list or a comment would be lost that way, so those keep their expression. The
    // value is copied out first because root lies inside the expression freed next.
    const double dValue = root.dNumber;
    GxFreeExpression(pExpr);
    return GxEngineStoreNumber(pWS, nRow, nCol, dValue, ppCell);
  }
  const BOOL bReferences = GxExpressionHasReferences(pExpr);
  // From here on the cell owns the expression, and releasing the cell frees it.
  GX_ENGINE_CELL* pCell = ReplaceCell(pWS, nRow, nCol, bReferences ? GX_POOL_FORMULAS : GX_POOL_CONSTANTS);
  pCell->dwFlags |= bReferences ? GX_KIND_FORMULA : GX_KIND_CONSTANT_FORMULA;
  pCell->pExpression = pExpr;
  // No value until computed.
  pCell->nGeneration = pWS->nGeneration;
  GxEngineInsertCell(pWS, pCell);
  // Nothing it reads can change: its value is known now.
  if (!bReferences) GxEngineEvaluateCell(pWS, pCell);
  if (ppCell) *ppCell = pCell;
  return TRUE;
}

// Unlike a store, this gives the attached style up with the record. A position without a cell is
// left alone.
void GxEngineRemoveCell(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol) {
  if (!pWS) return;
  GX_ENGINE_CELL* pCell = GxEngineFindCell(pWS, nRow, nCol);
  if (!pCell) return;
  GxEngineUnlinkCell(pWS, pCell);
  GxEngineReleaseCell(pWS, pCell);
}

CString GxEngineCellText(const GX_ENGINE_CELL* pCell) {
  if (!pCell) return CString();
  if (pCell->ValueType() == GX_VALUE_HEAP_TEXT) return CString(pCell->value.pszText);
  // The length is bounded because inline text that fills its space has no terminator.
  if (pCell->ValueType() == GX_VALUE_INLINE_TEXT)
    return CString(pCell->value.szInline, (int)strnlen(pCell->value.szInline, GX_MAX_INLINE_TEXT));
  return CString();
}

GX_NAMED_RANGE* GxEngineFindRangeName(GX_WORKSHEET* pWS, const char* pszName) {
  if (!pWS || !pszName) return nullptr;
  // Case is ignored and only the first GX_MAX_NAME characters count, so longer names that agree
  // that far are the same name.
  for (GX_NAMED_RANGE* p = pWS->pNames; p; p = p->pNext)
    if (strncasecmp(p->pszName, pszName, GX_MAX_NAME) == 0 &&
        strnlen(pszName, GX_MAX_NAME) == strnlen(p->pszName, GX_MAX_NAME))
      return p;
  return nullptr;
}

BOOL GxEngineSetRangeName(GX_WORKSHEET* pWS, const char* pszName, const GX_PACKED_REF& range) {
  if (!pWS || !pszName || !IsNameStart(pszName[0])) return FALSE;
  // Checks just the first GX_MAX_NAME characters, the stretch that the lookup compares.
  for (const char* p = pszName + 1; *p && p < pszName + GX_MAX_NAME; p++)
    if (!IsNameChar(*p)) return FALSE;
  GX_PACKED_REF ref = range;
  // A name over one cell stands for that cell's value, not for a range of one.
  if (ref.FirstRow() == ref.LastRow() && ref.FirstCol() == ref.LastCol()) ref.dwCols |= GX_REF_SINGLE_CELL;
  GxNormalizeRange(ref);
  pWS->bModified = TRUE;
  GxEngineFormulaLayoutChanged(pWS);
  if (GX_NAMED_RANGE* pName = GxEngineFindRangeName(pWS, pszName)) {
    // A known name is redefined in place and keeps its record and its position in the list.
    pName->ref = ref;
    return TRUE;
  }
  auto* pName = static_cast<GX_NAMED_RANGE*>(GxEngineAlloc(sizeof(GX_NAMED_RANGE)));
  pName->pszName = GxEngineStrDup(pszName, GX_MAX_NAME);
  pName->ref = ref;
  // Follows the links themselves rather than the records, so an empty list needs no special case
  // and names stay in the order they were added.
  GX_NAMED_RANGE** ppLink = &pWS->pNames;
  while (*ppLink)
    ppLink = &(*ppLink)->pNext;
  *ppLink = pName;
  return TRUE;
}

namespace {
// Settings take values 0..nMax only; anything else changes nothing.
BOOL SetSetting(DWORD& field, DWORD nValue, DWORD nMax) {
  // The value is unsigned, so a caller's -1 arrives as 4294967295 and is refused too.
  if (nValue > nMax) return FALSE;
  field = nValue;
  return TRUE;
}
}  // namespace

// The setters return FALSE for a refused value and keep the old one. They read pWS without a test,
// so it must not be null.
BOOL GxEngineSetRecalcMode(GX_WORKSHEET* pWS, DWORD nMode) { return SetSetting(pWS->nRecalcMode, nMode, 1); }
BOOL GxEngineSetRecalcMethod(GX_WORKSHEET* pWS, DWORD nMethod) { return SetSetting(pWS->nRecalcMethod, nMethod, 1); }
BOOL GxEngineSetConstraintCheck(GX_WORKSHEET* pWS, DWORD bOn) { return SetSetting(pWS->bConstraintCheck, bOn, 1); }
BOOL GxEngineSetBlankIsZero(GX_WORKSHEET* pWS, DWORD bOn) { return SetSetting(pWS->bBlankIsZero, bOn, 1); }
BOOL GxEngineSetIterationLimit(GX_WORKSHEET* pWS, DWORD nLimit) {
  return SetSetting(pWS->nIterationLimit, nLimit, GX_MAX_ITERATION_LIMIT);
}
