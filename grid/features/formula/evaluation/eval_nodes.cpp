// Node evaluation: operands, operators and function calls of the armed evaluation.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/evaluation/evaluation.h"
#include "grid/features/formula/function_table.h"
#include "grid/features/formula/worksheet.h"

namespace {
GX_EVAL_VALUE RefValue(const GX_PACKED_REF& ref, DWORD nType) {
  GX_EVAL_VALUE v{};
  v.nType = nType;
  v.ref = ref;
  return v;
}

// Forgets a temporary string that has been consumed, so that long chains of joins do not pile up.
void DropTemporary(const GX_EVAL_VALUE& v) {
  if (v.nType != GX_EVAL_STRING) return;
  std::vector<char*>& temporaries = GxGetEvalState()->m_temporaries;
  // The search compares pointers, not characters, and starts at the newest entry, where a just
  // consumed operand usually stands. A string that is not in the list is left alone.
  for (size_t i = temporaries.size(); i-- > 0;)
    if (temporaries[i] == v.pszText) {
      GxEngineFree(temporaries[i]);
      // The entry must leave the list with its block, or the cleanup of the evaluation would free
      // the same pointer again.
      temporaries.erase(temporaries.begin() + (long)i);
      return;
    }
}

double Number(const GX_EXPR_NODE* pNodes, WORD nNode) { return GxValueToNumber(GxEvalNode(pNodes, nNode)); }
int Integer(const GX_EXPR_NODE* pNodes, WORD nNode) { return GxValueToInteger(GxEvalNode(pNodes, nNode)); }

// Texts compare without their trailing blanks.
int CompareTexts(const char* a, const char* b) {
  size_t na = strlen(a), nb = strlen(b);
  while (na && a[na - 1] == ' ')
    na--;
  while (nb && b[nb - 1] == ' ')
    nb--;
  // The common length is compared first and the trimmed length breaks the tie: "ab  " equals "ab",
  // and "ab" orders before "abc".
  const int n = memcmp(a, b, na < nb ? na : nb);
  if (n) return n;
  return na < nb ? -1 : na > nb ? 1 : 0;
}

GX_EVAL_VALUE Compare(int nOperator, const GX_EVAL_VALUE& left, const GX_EVAL_VALUE& right) {
  // Indexed by the operator's distance from GX_OP_EQ, so the six comparison codes must stay
  // consecutive and in this order; ">" is at index 3 and raises 96.
  static const DWORD kIllegal[] = {94, 90, 93, 96, 92, 95};  // ==, !=, <, >, <=, >=
  const GX_EVAL_VALUE a = GxDerefValue(left), b = GxDerefValue(right);
  for (const GX_EVAL_VALUE* p : {&a, &b})
    if (p->nType != GX_EVAL_NUMBER && p->nType != GX_EVAL_STRING) GxRaiseEvalError(kIllegal[nOperator - GX_OP_EQ]);
  int n;
  // Values of different types are never equal and their contents are not looked at: the string "5"
  // is less than the number 5.
  if (a.nType != b.nType)
    n = a.nType == GX_EVAL_STRING ? -1 : 1;  // every string orders before every number
  else if (a.nType == GX_EVAL_NUMBER)
    n = a.dNumber < b.dNumber ? -1 : a.dNumber > b.dNumber ? 1 : 0;
  else
    n = CompareTexts(a.pszText, b.pszText);
  bool bResult = false;
  switch (nOperator) {
    case GX_OP_EQ: bResult = n == 0 && a.nType == b.nType; break;
    case GX_OP_NE: bResult = n != 0 || a.nType != b.nType; break;
    case GX_OP_LT: bResult = n < 0; break;
    case GX_OP_GT: bResult = n > 0; break;
    case GX_OP_LE: bResult = n <= 0; break;
    default: bResult = n >= 0; break;
  }
  return GxEvalNumber(bResult ? 1 : 0);
}

// The "&" operator: two strings are concatenated, two numbers are combined bit by bit (6 & 3 gives
// 2), and a mixed pair raises 140. Cell references are replaced by their values first, so the
// cells' contents decide which of these applies.
GX_EVAL_VALUE Join(const GX_EVAL_VALUE& left, const GX_EVAL_VALUE& right) {
  const GX_EVAL_VALUE a = GxDerefValue(left), b = GxDerefValue(right);
  for (const GX_EVAL_VALUE* p : {&a, &b})
    if (p->nType != GX_EVAL_NUMBER && p->nType != GX_EVAL_STRING) GxRaiseEvalError(91);
  if (a.nType != b.nType) GxRaiseEvalError(140);
  if (a.nType == GX_EVAL_NUMBER) return GxEvalNumber((double)(GxValueToInteger(a) & GxValueToInteger(b)));
  const size_t na = strlen(a.pszText), nb = strlen(b.pszText);
  if (na + nb > GX_MAX_TEXT) GxRaiseEvalError(150);
  // The joined text is built in a separate string because a and b may point at temporaries, which
  // the next two calls free.
  std::string s(a.pszText, na);
  s.append(b.pszText, nb);
  DropTemporary(a);
  DropTemporary(b);
  return GxEvalNewString(s.c_str());
}

// Binary operators store the left value before they evaluate the right one. C++ does not fix the
// order of operands within one expression, and the order decides which error is reported when both
// sides fail.
GX_EVAL_VALUE EvalOperator(const GX_EXPR_NODE* pNodes, const GX_EXPR_NODE& node) {
  const WORD l = node.nLeft, r = node.nRight;
  switch (node.nOperator) {
    case GX_OP_ADD: { const double a = Number(pNodes, l); return GxEvalNumber(a + Number(pNodes, r)); }
    case GX_OP_SUB: { const double a = Number(pNodes, l); return GxEvalNumber(a - Number(pNodes, r)); }
    case GX_OP_MUL: { const double a = Number(pNodes, l); return GxEvalNumber(a * Number(pNodes, r)); }
    case GX_OP_DIV: {
      const double a = Number(pNodes, l), b = Number(pNodes, r);
      if (b == 0) GxRaiseEvalError(70);
      return GxEvalNumber(a / b);
    }
    case GX_OP_PLUS: return GxEvalNumber(Number(pNodes, l));
    case GX_OP_NEG: return GxEvalNumber(-Number(pNodes, l));
    case GX_OP_POW: {
      const double a = Number(pNodes, l), b = Number(pNodes, r);
      const double d = std::pow(a, b);
      // A negative base with a fractional exponent gives NaN, and 0 ** -1 gives infinity. Both are
      // reported as 70 here, before the general check in GxEvalNode would raise 40.
      if (std::isnan(d) || (a == 0 && b < 0)) GxRaiseEvalError(70);
      return GxEvalNumber(d);
    }
    case GX_OP_MOD: {
      // Widened to 64 bits because the smallest int % -1 overflows in 32. The result takes the
      // sign of the left operand: -7 % 3 gives -1.
      const long long a = Integer(pNodes, l), b = Integer(pNodes, r);
      if (b == 0) GxRaiseEvalError(122);
      return GxEvalNumber((double)(int)(a % b));
    }
    case GX_OP_AND:
      // The right side is evaluated only if the left one does not settle the result, so 0 && 1/0
      // gives 0 and raises nothing. OR does the same for a left side that is not zero.
      if (Number(pNodes, l) == 0) return GxEvalNumber(0);
      return GxEvalNumber(Number(pNodes, r) != 0 ? 1 : 0);
    case GX_OP_OR:
      if (Number(pNodes, l) != 0) return GxEvalNumber(1);
      return GxEvalNumber(Number(pNodes, r) != 0 ? 1 : 0);
    case GX_OP_NOT: return GxEvalNumber(Number(pNodes, l) == 0 ? 1 : 0);
    case GX_OP_BITAND: {
      const GX_EVAL_VALUE a = GxEvalNode(pNodes, l);
      return Join(a, GxEvalNode(pNodes, r));
    }
    case GX_OP_BITOR: { const int a = Integer(pNodes, l); return GxEvalNumber(a | Integer(pNodes, r)); }
    case GX_OP_XOR: { const int a = Integer(pNodes, l); return GxEvalNumber(a ^ Integer(pNodes, r)); }
    case GX_OP_COMPLEMENT: return GxEvalNumber(~Integer(pNodes, l));
    case GX_OP_SHL: {
      // The shift is done unsigned, so bits may pass into the sign position. The mask keeps the
      // count within 0 to 31, since a larger one is undefined in C++; a count of 33 shifts by 1.
      const DWORD a = (DWORD)Integer(pNodes, l);
      return GxEvalNumber((int)(a << (Integer(pNodes, r) & 31)));
    }
    case GX_OP_SHR: {
      const int a = Integer(pNodes, l);
      return GxEvalNumber(a >> (Integer(pNodes, r) & 31));
    }
    case GX_OP_EQ: case GX_OP_NE: case GX_OP_LT: case GX_OP_GT: case GX_OP_LE: case GX_OP_GE: {
      const GX_EVAL_VALUE a = GxEvalNode(pNodes, l);
      return Compare(node.nOperator, a, GxEvalNode(pNodes, r));
    }
    case GX_OP_COND: {
      const GX_EVAL_VALUE c = GxDerefValue(GxEvalNode(pNodes, l));
      if (c.nType == GX_EVAL_ERROR) GxRaiseEvalError(c.error.nCode, c.error.nDetail);
      // The right node is not evaluated itself: it only carries the two branches, and just the
      // chosen one is run. A condition that is neither a number nor an error, such as a string,
      // chooses the first branch.
      const GX_EXPR_NODE& branches = pNodes[r];
      const bool bFirst = c.nType != GX_EVAL_NUMBER || c.dNumber != 0;
      return GxEvalNode(pNodes, bFirst ? branches.nLeft : branches.nRight);
    }
    case GX_OP_RANGE: {
      // The operands are kept as references, since their positions are needed and not the cells'
      // contents; a number or a range on either side raises 141.
      const GX_EVAL_VALUE a = GxEvalNode(pNodes, l), b = GxEvalNode(pNodes, r);
      if (a.nType != GX_EVAL_CELL || b.nType != GX_EVAL_CELL) GxRaiseEvalError(141);
      return RefValue(GxMakeRangeRef(a.ref.FirstRow(), a.ref.FirstCol(), b.ref.FirstRow(), b.ref.FirstCol()),
                      GX_EVAL_RANGE);
    }
    case GX_OP_PERCENT: return GxEvalNumber(Number(pNodes, l) / 100);
    // Returned as a value and not raised, so the evaluation goes on until something needs a number
    // from it; GxValueToNumber then raises this same code.
    default: return GxEvalError(89);  // the error literal
  }
}

GX_EVAL_VALUE EvalRelative(const GX_EXPR_NODE* pNodes, const GX_EXPR_NODE& node) {
  const GX_EVAL_STATE* pState = GxGetEvalState();
  // In doubles: an offset may be far beyond any integer type.
  double dCol = pState->m_nCol, dRow = pState->m_nRow;
  // The left operand shifts the column and the right one the row; a missing operand means no
  // shift. Fractions are cut towards zero. From row 5, column 2, offsets of -1 and 3 lead to row
  // 8, column 1.
  if (node.nLeft != GX_NO_NODE) dCol += std::trunc(Number(pNodes, node.nLeft));
  if (node.nRight != GX_NO_NODE) dRow += std::trunc(Number(pNodes, node.nRight));
  // Rows count from 1 and columns from 0. The test is written as a negated "inside", so that NaN,
  // which fails each comparison, is refused before the casts.
  if (!(dRow >= 1 && dRow <= (double)GX_MAX_ENGINE_ROW && dCol >= 0 && dCol <= (double)GX_MAX_ENGINE_COL))
    GxRaiseEvalError(110);
  return RefValue(GxMakeCellRef((DWORD)dRow, (DWORD)dCol), GX_EVAL_CELL);
}

// Arguments in order: unevaluated ones as their expression, the others evaluated and converted to their expected
// type; the entry point's string result outlives the frame's temporaries, which go after the call.
GX_EVAL_VALUE EvalFunction(const GX_EXPR_NODE* pNodes, const GX_EXPR_NODE& node) {
  GX_EVAL_STATE* pState = GxGetEvalState();
  const GX_FUNCTION_RECORD* pFunction = node.pFunction;
  pState->m_pszFunction = pFunction->pszName;
  // Temporaries from this index on belong to this call; those below it belong to the surrounding
  // expression and must survive.
  const size_t nMark = pState->m_temporaries.size();
  std::vector<GX_EVAL_VALUE> frame;
  // The arguments form a chain: nRight leads to the next argument node and nLeft to the argument's
  // own expression.
  for (WORD n = node.nRight; n != GX_NO_NODE; n = pNodes[n].nRight) {
    const GX_EXPR_NODE& arg = pNodes[n];
    GX_EVAL_VALUE v{};
    if (arg.HasFlag(GX_NODE_UNEVALUATED)) {
      v.nType = GX_EVAL_UNEVALUATED;
      v.arg.pNodes = pNodes;
      v.arg.nNode = arg.nLeft;
    } else {
      v = GxEvalNode(pNodes, arg.nLeft);
      // These arguments must end up as numbers. Text is converted by its leading number, so "12ab"
      // passes 12 and "abc" passes 0, while a range, an NA or an error value raises 128.
      if (arg.nAux2 <= 2) {
        v = GxDerefValue(v);
        if (v.nType == GX_EVAL_STRING)
          v = GxEvalNumber(strtod(v.pszText, nullptr));
        else if (v.nType != GX_EVAL_NUMBER)
          GxRaiseEvalError(128);
      }
    }
    frame.push_back(v);
  }
  GX_EVAL_VALUE result{};
  // NA is the result of a function that has no entry point, is marked as not callable, or leaves
  // the result untouched.
  result.nType = GX_EVAL_NA;
  if (!pFunction->bNoCall && pFunction->pfnEntry) {
    // The outer call's frame is put back after the call, so that nested calls do not lose it. If
    // the entry point is left by a raised error, GxEvaluate restores the frames it saved.
    GX_EVAL_VALUE* pOuterFrame = pState->m_pCurrentFrame;
    pState->m_pFrame = pState->m_pCurrentFrame = frame.data();
    pFunction->pfnEntry(frame.data(), (int)frame.size(), &result);
    pState->m_pFrame = pState->m_pCurrentFrame = pOuterFrame;
  }
  std::string sText;
  // The result may point into the temporaries freed below, so its text is copied first and then
  // registered again as a temporary of the caller. With nMark at 2 and two more strings from the
  // arguments, both are freed and the result becomes entry 2.
  if (result.nType == GX_EVAL_STRING) sText = result.pszText ? result.pszText : "";
  std::vector<char*>& temporaries = pState->m_temporaries;
  for (size_t i = nMark; i < temporaries.size(); i++)
    GxEngineFree(temporaries[i]);
  temporaries.resize(nMark);
  if (result.nType == GX_EVAL_STRING) result = GxEvalNewString(sText.c_str());
  return result;
}
}  // namespace

GX_EVAL_VALUE GxEvalNode(const GX_EXPR_NODE* pNodes, WORD nNode) {
  if (nNode == GX_NO_NODE) GxRaiseEvalError(284);
  const GX_EXPR_NODE& node = pNodes[nNode];
  GX_EVAL_VALUE v{};
  switch (node.Kind()) {
    case GX_NODE_NUMBER: v = GxEvalNumber(node.dNumber); break;
    // A copy, so that a consumer may drop the string without touching the text owned by the
    // expression.
    case GX_NODE_STRING: return GxEvalNewString(node.pszText);
    // References are passed on unread. The consumer decides whether to fetch the cell, which lets
    // ".." and functions see the position itself.
    case GX_NODE_CELL: return RefValue(node.ref, GX_EVAL_CELL);
    case GX_NODE_RANGE: return RefValue(node.ref, GX_EVAL_RANGE);
    // The name's present range decides: it may have been redefined since the formula was compiled.
    case GX_NODE_NAMED_CELL:
    case GX_NODE_NAMED_RANGE:
      return RefValue(node.pName->ref, node.pName->ref.IsSingleCell() ? GX_EVAL_CELL : GX_EVAL_RANGE);
    case GX_NODE_NAME: GxRaiseEvalError(283); return v;
    case GX_NODE_FUNCTION: v = EvalFunction(pNodes, node); break;
    case GX_NODE_RELATIVE: return EvalRelative(pNodes, node);
    case GX_NODE_OPERATOR: v = EvalOperator(pNodes, node); break;
    default: GxRaiseEvalError(284); return v;
  }
  // Catches overflow where it arises: 1e308 * 10 becomes infinity and raises 40 before another
  // operator can use it.
  if (v.nType == GX_EVAL_NUMBER && !std::isfinite(v.dNumber)) GxRaiseEvalError(40);
  return v;
}
