/*
 * Holds the tables that describe node kinds and operators, and manages the memory of compiled
 * expressions. An expression owns its node array, its comment and the texts of its string and name
 * nodes; GxCopyExpression duplicates exactly these and GxFreeExpression releases them, so the two
 * must change together. CGXFormula owns one expression and frees it when it is replaced or the
 * formula is destroyed.
 */
#include "grid/features/formula/expression.h"

#include <cstring>

#include "grid/features/formula/engine_state.h"

const char* const FormulaTokenTypeNames[GX_NODE_KIND_COUNT] = {
    "OPERATOR", "NUMBER", "STRING", "CELL", "RANGE", "NAME", "NAMED_CELL", "NAMED_RANGE", "FUNCTION", "ARG",
    "RELATIVE", "EXTENSION"};

const GX_NODE_KIND_INFO FormulaNodeKinds[GX_NODE_KIND_COUNT] = {
    {GX_NODE_OPERATOR, "OPERATOR"},     {GX_NODE_NUMBER, "NUMBER"},         {GX_NODE_STRING, "STRING"},
    {GX_NODE_CELL, "CELL"},             {GX_NODE_RANGE, "RANGE"},           {GX_NODE_NAME, "NAME"},
    {GX_NODE_NAMED_CELL, "NAMED_CELL"}, {GX_NODE_NAMED_RANGE, "NAMED_RANGE"}, {GX_NODE_FUNCTION, "FUNCTION"},
    {GX_NODE_ARG, "ARG"},               {GX_NODE_RELATIVE, "RELATIVE"},     {GX_NODE_EXTENSION, "EXTENSION"}};

// Each row gives a spelling, an alternative one or null, and the form. The position is the
// operator's number, so rows must not be reordered. A sign alone does not identify an operator:
// "-" is 1 between operands and 3 as a prefix, "%" is 7 or 25, and "^" is the alternative of 6 but
// the main spelling of 13.
const GX_OPERATOR_INFO FormulaOperatorTable[GX_OP_COUNT] = {
    {"+", nullptr, GX_OPFORM_BINARY},        // 0
    {"-", nullptr, GX_OPFORM_BINARY},        // 1
    {"+", nullptr, GX_OPFORM_PREFIX},        // 2
    {"-", nullptr, GX_OPFORM_PREFIX},        // 3
    {"*", nullptr, GX_OPFORM_BINARY},        // 4
    {"/", nullptr, GX_OPFORM_BINARY},        // 5
    {"**", "^", GX_OPFORM_BINARY},           // 6 power
    {"%", nullptr, GX_OPFORM_BINARY},        // 7 modulo
    {"&&", "#AND#", GX_OPFORM_BINARY},       // 8
    {"||", "#OR#", GX_OPFORM_BINARY},        // 9
    {"!", "#NOT#", GX_OPFORM_PREFIX},        // 10
    {"&", nullptr, GX_OPFORM_BINARY},        // 11
    {"|", nullptr, GX_OPFORM_BINARY},        // 12
    {"^", "/*XOR*/", GX_OPFORM_BINARY},      // 13 exclusive or
    {"~", nullptr, GX_OPFORM_PREFIX},        // 14
    {"<<", nullptr, GX_OPFORM_BINARY},       // 15
    {">>", nullptr, GX_OPFORM_BINARY},       // 16
    {"==", "=", GX_OPFORM_BINARY},           // 17
    {"!=", "<>", GX_OPFORM_BINARY},          // 18
    {"<", nullptr, GX_OPFORM_BINARY},        // 19
    {">", nullptr, GX_OPFORM_BINARY},        // 20
    {"<=", nullptr, GX_OPFORM_BINARY},       // 21
    {">=", nullptr, GX_OPFORM_BINARY},       // 22
    {"?", nullptr, GX_OPFORM_CONDITIONAL},   // 23
    {"..", nullptr, GX_OPFORM_BINARY},       // 24
    {"%", nullptr, GX_OPFORM_POSTFIX},       // 25 percent
};

GX_EXPRESSION* GxCopyExpression(const GX_EXPRESSION* pExpr) {
  if (!pExpr) return nullptr;
  auto* pCopy = static_cast<GX_EXPRESSION*>(GxEngineAlloc(sizeof(GX_EXPRESSION)));
  *pCopy = *pExpr;
  pCopy->pNodes = static_cast<GX_EXPR_NODE*>(GxEngineAlloc(sizeof(GX_EXPR_NODE) * (pExpr->nNodes ? pExpr->nNodes : 1)));
  if (pExpr->nNodes) memcpy(pCopy->pNodes, pExpr->pNodes, sizeof(GX_EXPR_NODE) * pExpr->nNodes);
  for (WORD i = 0; i < pCopy->nNodes; i++) {
    GX_EXPR_NODE& node = pCopy->pNodes[i];
    // The memcpy left both expressions pointing at the same text, which would be freed twice.
    // Pointers in other nodes, such as a name or a function record, stay shared because
    // expressions do not own them.
    if (node.Kind() == GX_NODE_STRING || node.Kind() == GX_NODE_NAME) node.pszText = GxEngineStrDup(node.pszText);
  }
  pCopy->pszComment = pExpr->pszComment ? GxEngineStrDup(pExpr->pszComment) : nullptr;
  return pCopy;
}

void GxFreeExpression(GX_EXPRESSION* pExpr) {
  if (!pExpr) return;
  // The texts go first, since they are found through the node array that is freed after the loop.
  for (WORD i = 0; i < pExpr->nNodes; i++) {
    GX_EXPR_NODE& node = pExpr->pNodes[i];
    if (node.Kind() == GX_NODE_STRING || node.Kind() == GX_NODE_NAME) GxEngineFree(node.pszText);
  }
  GxEngineFree(pExpr->pNodes);
  GxEngineFree(pExpr->pszComment);
  GxEngineFree(pExpr);
}

BOOL GxExpressionHasReferences(const GX_EXPRESSION* pExpr) {
  if (!pExpr) return FALSE;
  for (WORD i = 0; i < pExpr->nNodes; i++)
    switch (pExpr->pNodes[i].Kind()) {
      case GX_NODE_CELL: case GX_NODE_RANGE: case GX_NODE_NAME: case GX_NODE_NAMED_CELL: case GX_NODE_NAMED_RANGE:
      // A function call counts even when its arguments are all constants; an expression such as 1
      // + 2 gives FALSE.
      case GX_NODE_FUNCTION: case GX_NODE_RELATIVE:
        return TRUE;
      default:
        break;
    }
  return FALSE;
}

CGXFormula::~CGXFormula() { GxFreeExpression(m_pExpression); }

void CGXFormula::Attach(GX_EXPRESSION* pExpr) {
  // Attaching the expression already held must not free it. Any other pointer is owned from now
  // on, and null just empties the formula.
  if (pExpr == m_pExpression) return;
  GxFreeExpression(m_pExpression);
  m_pExpression = pExpr;
}
