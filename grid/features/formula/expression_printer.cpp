/*
 * Turns a compiled node tree back into formula text. GxPrintExpression hands the root of each part
 * to GxPrintNode, which recurses through the operand indexes and appends to one shared CString. No
 * precedence is worked out here: parentheses appear just where a node carries GX_NODE_PARENTHESES,
 * so code that builds or edits a tree must set that flag itself. Spelling choices come from the
 * engine state, read afresh in each call.
 */
#include "grid/features/formula/expression_printer.h"

#include <cctype>
#include <cstdio>

#include "grid/features/formula/cell_notation.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/function_table.h"
#include "grid/features/formula/worksheet.h"

namespace {
void AppendOperator(int nOperator, BOOL bAlt, CString& sText) {
  // The index is not checked here, so the caller must first rule out GX_OP_ERROR (26), which lies
  // one past the last entry.
  const GX_OPERATOR_INFO& info = FormulaOperatorTable[nOperator];
  sText += bAlt && info.pszAltSpelling ? info.pszAltSpelling : info.pszSpelling;
}

void AppendFunction(const GX_ENGINE_STATE* pState, const GX_EXPR_NODE& node, CString& sText) {
  CString sName = node.pFunction && node.pFunction->pszName ? node.pFunction->pszName : "";
  if (pState->m_bUpperNames) sName.MakeUpper();
  if (pState->m_bAtSignStyle && sName.GetAt(0) != '@') sText += '@';
  sText += sName;
}
}  // namespace

void GxEscapeString(const char* pszText, CString& sText) {
  if (!pszText) return;
  const BOOL bEscapeAll = GxGetEngineState()->m_bEscapeAll;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText); *p; p++) {
    const unsigned c = *p;
    switch (c) {
      case '\v': sText += "\\v"; continue;
      case '\a': sText += "\\a"; continue;
      case '\b': sText += "\\b"; continue;
      case '\t': sText += "\\t"; continue;
      case '\n': sText += "\\n"; continue;
      case '\f': sText += "\\f"; continue;
      case '\r': sText += "\\r"; continue;
      case '"': sText += "\\\""; continue;
      case '\\': sText += "\\\\"; continue;
      default: break;
    }
    // Bytes 127-160 always go on to the octal form; those from 161 up do so only when the state
    // asks to escape everything.
    if ((c >= 32 && c <= 126) || (c >= 161 && !bEscapeAll)) {
      sText += (char)c;
      continue;
    }
    // Octal, with as many digits as keep the next character from being read as one of them.
    const bool bOctalNext = p[1] >= '0' && p[1] <= '7';
    // Byte 1 before an 'x' becomes \1, but before a '7' it becomes \001, since \17 would read back
    // as byte 15. The longest result, \377, takes five bytes with its terminator.
    char buf[8];
    snprintf(buf, sizeof buf, c >= 64 || bOctalNext ? "\\%03o" : "\\%o", c);
    sText += buf;
  }
}

void GxPrintNode(GX_WORKSHEET* pWS, const GX_EXPRESSION* pExpr, WORD nNode, CString& sText) {
  // GX_NO_NODE (0xFFFF) fails this bound too, so an absent operand prints nothing and operand
  // indexes can be passed on unchecked.
  if (!pExpr || nNode >= pExpr->nNodes) return;
  const GX_ENGINE_STATE* pState = GxGetEngineState();
  const BOOL bAlt = pState->m_bAltSpelling;
  const GX_EXPR_NODE& node = pExpr->pNodes[nNode];
  const BOOL bParens = node.HasFlag(GX_NODE_PARENTHESES);
  if (bParens) sText += '(';
  switch (node.Kind()) {
    case GX_NODE_OPERATOR: {
      const int nOperator = node.nOperator;
      if (nOperator == GX_OP_ERROR) {
        sText += bAlt ? "ERR" : "??";
        break;
      }
      if (nOperator < 0 || nOperator >= GX_OP_COUNT) break;
      switch (FormulaOperatorTable[nOperator].nForm) {
        case GX_OPFORM_PREFIX:
          AppendOperator(nOperator, bAlt, sText);
          GxPrintNode(pWS, pExpr, node.nLeft, sText);
          break;
        case GX_OPFORM_POSTFIX:
          GxPrintNode(pWS, pExpr, node.nLeft, sText);
          AppendOperator(nOperator, bAlt, sText);
          break;
        default:  // binary, and the conditional with its branches in the right operand
          // For a conditional the right operand is a GX_NODE_EXTENSION node, which writes both
          // branches with ':' between them.
          GxPrintNode(pWS, pExpr, node.nLeft, sText);
          // A cell joined to a name or a call: without a blank the scanner would read the three as one name.
          if (nOperator == GX_OP_RANGE && node.nRight < pExpr->nNodes &&
              pExpr->pNodes[node.nRight].Kind() != GX_NODE_CELL)
            sText += ' ';
          AppendOperator(nOperator, bAlt, sText);
          GxPrintNode(pWS, pExpr, node.nRight, sText);
          break;
      }
      break;
    }
    case GX_NODE_NUMBER: {
      // A node of 255 flagged GX_NODE_HEX gives 0xFF, or plain 255 with alternative spelling. The
      // cast needs a value that fits 32 bits; the compiler refuses larger hex literals.
      char buf[64];
      if (node.HasFlag(GX_NODE_HEX) && !bAlt)
        snprintf(buf, sizeof buf, "0x%X", (unsigned)node.dNumber);
      else
        snprintf(buf, sizeof buf, "%.14g", node.dNumber);
      sText += buf;
      break;
    }
    case GX_NODE_STRING:
      sText += '"';
      GxEscapeString(node.pszText, sText);
      sText += '"';
      break;
    case GX_NODE_CELL:
    case GX_NODE_RANGE:
      sText += GxFormatCellRef(node.ref);
      break;
    case GX_NODE_NAME:
      sText += node.pszText ? node.pszText : "";
      break;
    case GX_NODE_NAMED_CELL:
    case GX_NODE_NAMED_RANGE:
      sText += node.pName && node.pName->pszName ? node.pName->pszName : "";
      break;
    case GX_NODE_FUNCTION:
      AppendFunction(pState, node, sText);
      if (node.nRight == GX_NO_NODE) {
        // The compiler accepts an at-sign call without parentheses. A plain name needs them, or it
        // would be read back as a named range.
        const BOOL bAtSign = pState->m_bAtSignStyle || (node.pFunction && node.pFunction->pszName &&
                                                        node.pFunction->pszName[0] == '@');
        if (!bAtSign) sText += "()";
      } else {
        sText += '(';
        GxPrintNode(pWS, pExpr, node.nRight, sText);
        sText += ')';
      }
      break;
    case GX_NODE_ARG:
      // The first argument's nAux points to the function and a later one's to the argument before
      // it, so an argument as parent means a comma is due. Recursing into nRight then prints the
      // rest of the chain.
      if (node.nAux < pExpr->nNodes && pExpr->pNodes[node.nAux].Kind() == GX_NODE_ARG) sText += ',';
      GxPrintNode(pWS, pExpr, node.nLeft, sText);
      GxPrintNode(pWS, pExpr, node.nRight, sText);
      break;
    case GX_NODE_RELATIVE:
      sText += '#';
      // Gives #, #{a} or #{a,b}, the three shapes that the compiler's Relative reads.
      if (node.nLeft != GX_NO_NODE || node.nRight != GX_NO_NODE) {
        sText += '{';
        GxPrintNode(pWS, pExpr, node.nLeft, sText);
        if (node.nRight != GX_NO_NODE) {
          sText += ',';
          GxPrintNode(pWS, pExpr, node.nRight, sText);
        }
        sText += '}';
      }
      break;
    case GX_NODE_EXTENSION:
      GxPrintNode(pWS, pExpr, node.nLeft, sText);
      sText += ':';
      GxPrintNode(pWS, pExpr, node.nRight, sText);
      break;
    default:
      break;
  }
  if (bParens) sText += ')';
}

void GxPrintExpression(GX_WORKSHEET* pWS, const GX_EXPRESSION* pExpr, CString& sText) {
  // Replaces what the string held, whereas GxPrintNode appends; a null expression leaves it empty.
  sText.Empty();
  if (!pExpr) return;
  const BOOL bAlt = GxGetEngineState()->m_bAltSpelling;
  sText += '=';
  GxPrintNode(pWS, pExpr, pExpr->nRoot, sText);
  if (pExpr->nConstraint != GX_NO_NODE) {
    sText += ';';
    GxPrintNode(pWS, pExpr, pExpr->nConstraint, sText);
  }
  if (bAlt) return;
  if (pExpr->nList != GX_NO_NODE) {
    sText += '\\';
    int nItems = 0;
    // GX_NO_NODE ends the chain by failing the bound; the item count ends the walk even if the
    // chain loops back on itself.
    for (WORD n = pExpr->nList; n < pExpr->nNodes && nItems <= pExpr->nNodes; n = pExpr->pNodes[n].nAux2, nItems++) {
      if (nItems) sText += ',';
      GxPrintNode(pWS, pExpr, n, sText);
    }
  }
  if (pExpr->pszComment) {
    sText += "//";
    sText += pExpr->pszComment;
  }
}
