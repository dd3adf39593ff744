/*
 * Compiles formula text into a node array by recursive descent. GxCompileFormula resets the
 * scanner and runs a Compiler, whose CompileFormula reads the parts in order; Expression descends
 * through Binary, Prefix, Power and Postfix to Primary, each binding tighter than the one before.
 * Operands are added before the node that uses them, so a subtree's root is its last node, and
 * methods pass nodes around as array indexes. Errors travel as a thrown CompileError, which
 * GxCompileFormula turns into the engine state's last error.
 */
#include "grid/features/formula/formula_compiler.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "grid/features/formula/cell_notation.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/formula_errors.h"
#include "grid/features/formula/function_table.h"
#include "grid/features/formula/scanner.h"
#include "grid/features/formula/worksheet.h"

namespace {
// Thrown by value to leave any depth of the descent at once; nPos is the text offset that gets
// reported.
struct CompileError {
  int nCode;
  int nPos;
};

// One compilation: the node array, the lookahead and the worksheet whose names resolve.
class Compiler {
public:
  Compiler(GX_WORKSHEET* pWS, GX_PARSE_STATE* pScanner) : m_pWS(pWS), m_pScanner(pScanner) {}
  // Frees what a failed compilation leaves behind. After success CompileFormula has emptied the
  // array and nulled the comment, so nothing handed over is freed here.
  ~Compiler() {
    for (GX_EXPR_NODE& node : m_nodes)
      if (node.Kind() == GX_NODE_STRING || node.Kind() == GX_NODE_NAME) GxEngineFree(node.pszText);
    GxEngineFree(m_pszComment);
  }

  GX_EXPRESSION* CompileFormula();

private:
  // ---- tokens --------------------------------------------------------------------------------------------------
  const GX_TOKEN& Peek(int nAhead = 0) {
    // Tokens are scanned only on demand and queued. The returned reference points into the queue,
    // so a later Take, or a Peek that scans further, can invalidate it; copy the token if it must
    // last longer.
    while ((int)m_ahead.size() <= nAhead)
      m_ahead.push_back(m_pScanner->Scan());
    return m_ahead[nAhead];
  }
  GX_TOKEN Take() {
    Peek();
    GX_TOKEN tok = std::move(m_ahead.front());
    m_ahead.erase(m_ahead.begin());
    // Remembered for AddNode, which has no token at hand when it must report an overflow.
    m_nLastPos = tok.nPos;
    return tok;
  }
  BOOL At(int nKind) { return Peek().nKind == nKind; }
  [[noreturn]] void Fail(int nCode, const GX_TOKEN& tok) {
    // A character no rule takes is reported as what it is, whatever was expected there.
    throw CompileError{tok.nKind == GX_TK_ERROR ? GX_ERR_INVALID_CHARACTER : nCode, tok.nPos};
  }
  GX_TOKEN Expect(int nKind) {
    // The error code carries the token kind that was wanted, added to the base code.
    if (!At(nKind)) Fail(GX_ERR_EXPECTED_TOKEN + nKind, Peek());
    return Take();
  }

  // ---- nodes ---------------------------------------------------------------------------------------------------
  WORD AddNode(BYTE nKind, WORD nLeft = GX_NO_NODE, WORD nRight = GX_NO_NODE) {
    // The 200th node still fits and the next one throws. The cap also keeps every index far below
    // GX_NO_NODE, so a real node is never taken for a missing one.
    if (m_nodes.size() >= GX_MAX_EXPRESSION_NODES) throw CompileError{GX_ERR_TOKEN_OVERFLOW, m_nLastPos};
    GX_EXPR_NODE node;
    memset(&node, 0, sizeof node);
    node.dwWord = nKind;
    node.nLeft = nLeft;
    node.nRight = nRight;
    node.nAux = node.nAux2 = GX_NO_NODE;
    m_nodes.push_back(node);
    // An index stays valid when the vector grows, while a reference or pointer to a node may not.
    // Callers therefore go through m_nodes[n] again after adding nodes.
    return (WORD)(m_nodes.size() - 1);
  }
  WORD AddOperator(int nOperator, WORD nLeft, WORD nRight = GX_NO_NODE) {
    WORD n = AddNode(GX_NODE_OPERATOR, nLeft, nRight);
    m_nodes[n].nOperator = nOperator;
    return n;
  }

  // ---- grammar, loosest binding first ----------------------------------------------------------------------------
  WORD Expression();
  WORD Binary(int nLevel);
  WORD Prefix();
  WORD Power();
  WORD Postfix();
  WORD Primary();
  WORD CellOrRange(const GX_TOKEN& cell, BOOL bListItem);
  WORD NamedRange(const GX_TOKEN& name);
  WORD Call(const GX_TOKEN& name, BOOL bAtSign);
  WORD Relative();
  BOOL StartsOperand(int nKind) const;

  GX_WORKSHEET* m_pWS;
  GX_PARSE_STATE* m_pScanner;
  std::vector<GX_TOKEN> m_ahead;
  std::vector<GX_EXPR_NODE> m_nodes;
  char* m_pszComment = nullptr;
  int m_nLastPos = 0;
  int m_nDepth = 0;
  static constexpr int kMaxDepth = 128;
};

// Binary levels 2-11: token kinds and the operators they make.
struct BinaryLevel {
  struct Entry {
    int nToken;
    int nOperator;
  };
  // A token of -1 ends each row. It is needed because unused entries are zero-filled and would
  // otherwise be compared as token kind 0; the longest row, with four operators, fills all five
  // places.
  Entry entries[5];
};
// Row 0 binds loosest and the last row tightest, so moving a row changes how formulas group. Both
// equality tokens make the same operator.
const BinaryLevel kBinaryLevels[] = {
    {{{GX_TK_OROR, GX_OP_OR}, {-1, 0}}},
    {{{GX_TK_ANDAND, GX_OP_AND}, {-1, 0}}},
    {{{GX_TK_BAR, GX_OP_BITOR}, {-1, 0}}},
    {{{GX_TK_CARET, GX_OP_XOR}, {-1, 0}}},
    {{{GX_TK_AMP, GX_OP_BITAND}, {-1, 0}}},
    {{{GX_TK_EQUALS, GX_OP_EQ}, {GX_TK_EQEQ, GX_OP_EQ}, {GX_TK_NE, GX_OP_NE}, {-1, 0}}},
    {{{GX_TK_LT, GX_OP_LT}, {GX_TK_GT, GX_OP_GT}, {GX_TK_LE, GX_OP_LE}, {GX_TK_GE, GX_OP_GE}, {-1, 0}}},
    {{{GX_TK_SHL, GX_OP_SHL}, {GX_TK_SHR, GX_OP_SHR}, {-1, 0}}},
    {{{GX_TK_PLUS, GX_OP_ADD}, {GX_TK_MINUS, GX_OP_SUB}, {-1, 0}}},
    {{{GX_TK_STAR, GX_OP_MUL}, {GX_TK_SLASH, GX_OP_DIV}, {GX_TK_PERCENT, GX_OP_MOD}, {-1, 0}}},
};
const int kBinaryLevelCount = (int)(sizeof kBinaryLevels / sizeof kBinaryLevels[0]);

GX_EXPRESSION* Compiler::CompileFormula() {
  // The parts are accepted in this fixed order and each may occur once; anything left over fails
  // the check for the end token.
  Expect(GX_TK_EQUALS);
  const WORD nRoot = Expression();
  WORD nConstraint = GX_NO_NODE, nList = GX_NO_NODE;
  if (At(GX_TK_SEMICOLON)) {
    Take();
    nConstraint = Expression();
  }
  if (At(GX_TK_BACKSLASH)) {
    Take();
    WORD nPrevious = GX_NO_NODE;
    for (;;) {
      WORD nItem;
      // A copy, because Take removes the token from the queue.
      GX_TOKEN tok = Peek();
      if (tok.nKind == GX_TK_CELL)
        nItem = CellOrRange(Take(), TRUE);
      else if (tok.nKind == GX_TK_NAME)
        nItem = NamedRange(Take());
      else
        Fail(GX_ERR_UNEXPECTED, tok);
      // Items are linked through nAux2 because nLeft and nRight may already hold an item's own
      // operands, as in a cell joined to a name.
      if (nPrevious == GX_NO_NODE)
        nList = nItem;
      else
        m_nodes[nPrevious].nAux2 = nItem;
      nPrevious = nItem;
      if (!At(GX_TK_COMMA)) break;
      Take();
    }
  }
  if (At(GX_TK_COMMENT)) m_pszComment = GxEngineStrDup(Take().sText.c_str());
  if (!At(GX_TK_END)) Fail(GX_ERR_EXPECTED_END, Peek());

  auto* pExpr = static_cast<GX_EXPRESSION*>(GxEngineAlloc(sizeof(GX_EXPRESSION)));
  pExpr->nRoot = nRoot;
  pExpr->nConstraint = nConstraint;
  pExpr->nList = nList;
  pExpr->nNodes = (WORD)m_nodes.size();
  pExpr->pNodes = static_cast<GX_EXPR_NODE*>(GxEngineAlloc(sizeof(GX_EXPR_NODE) * m_nodes.size()));
  // The raw copy carries the text pointers along, so for a moment both arrays refer to the same
  // strings. Clearing m_nodes below leaves the expression as their one owner.
  memcpy(pExpr->pNodes, m_nodes.data(), sizeof(GX_EXPR_NODE) * m_nodes.size());
  pExpr->pszComment = m_pszComment;
  m_nodes.clear();  // the texts belong to the expression now
  m_pszComment = nullptr;
  return pExpr;
}

WORD Compiler::Expression() {
  // Parentheses make no nodes: their depth is bounded apart, so that no text exhausts the stack.
  if (++m_nDepth > kMaxDepth) Fail(GX_ERR_RECURSION_TOO_DEEP, Peek());
  WORD nResult = Binary(0);
  if (At(GX_TK_QUESTION)) {
    Take();
    WORD nThen = Expression();
    Expect(GX_TK_COLON);
    // Recursing for the last branch makes conditionals group to the right: a?b:c?d:e is
    // a?b:(c?d:e).
    WORD nElse = Expression();
    WORD nBranches = AddNode(GX_NODE_EXTENSION, nThen, nElse);
    nResult = AddOperator(GX_OP_COND, nResult, nBranches);
  }
  m_nDepth--;
  return nResult;
}

WORD Compiler::Binary(int nLevel) {
  if (nLevel >= kBinaryLevelCount) return Prefix();
  // Operands come from the next tighter level and the loop folds to the left, so 10-4-3 becomes
  // (10-4)-3. In 1+2*3 the right operand of the plus is the whole product, giving the node order
  // 1, 2, 3, multiply, add.
  WORD nLeft = Binary(nLevel + 1);
  for (;;) {
    const int nKind = Peek().nKind;
    int nOperator = -1;
    for (const auto& e : kBinaryLevels[nLevel].entries) {
      if (e.nToken < 0) break;
      if (e.nToken == nKind) nOperator = e.nOperator;
    }
    if (nOperator < 0) return nLeft;
    Take();
    WORD nRight = Binary(nLevel + 1);
    nLeft = AddOperator(nOperator, nLeft, nRight);
  }
}

// The sign covers a whole power, so minus 2 to the power 2 negates the power. As operands of the
// binary levels come through here, 2*-3 is accepted.
WORD Compiler::Prefix() {
  int nOperator = -1;
  switch (Peek().nKind) {
    case GX_TK_PLUS: nOperator = GX_OP_PLUS; break;
    case GX_TK_MINUS: nOperator = GX_OP_NEG; break;
    case GX_TK_BANG: nOperator = GX_OP_NOT; break;
    case GX_TK_TILDE: nOperator = GX_OP_COMPLEMENT; break;
    default: return Power();
  }
  Take();
  // One prefix only: a second one finds no operand.
  WORD nOperand = Power();
  return AddOperator(nOperator, nOperand);
}

WORD Compiler::Power() {
  WORD nLeft = Postfix();
  // Powers group to the left, unlike common mathematical notation: 2 to the 3 to the 2 is (2 to
  // the 3) to the 2. An exponent comes from Postfix, so a signed one needs parentheses.
  while (At(GX_TK_POWER)) {
    Take();
    WORD nRight = Postfix();
    nLeft = AddOperator(GX_OP_POW, nLeft, nRight);
  }
  return nLeft;
}

// Must list the same token kinds that Primary accepts. Signs are left out on purpose of the
// percent test: 5%3 is a modulo, while 5%-3 is five percent minus three.
BOOL Compiler::StartsOperand(int nKind) const {
  switch (nKind) {
    case GX_TK_HASH: case GX_TK_LPAREN: case GX_TK_CELL: case GX_TK_NAME: case GX_TK_FUNCTION: case GX_TK_STRING:
    case GX_TK_NUMBER: case GX_TK_HEX: case GX_TK_ERROR_LITERAL:
      return TRUE;
    default:
      return FALSE;
  }
}

WORD Compiler::Postfix() {
  WORD nOperand = Primary();
  // A "%" followed by an operand is left for the modulo level.
  while (At(GX_TK_PERCENT) && !StartsOperand(Peek(1).nKind)) {
    Take();
    nOperand = AddOperator(GX_OP_PERCENT, nOperand);
  }
  return nOperand;
}

WORD Compiler::Primary() {
  const GX_TOKEN& tok = Peek();
  switch (tok.nKind) {
    case GX_TK_NUMBER:
    case GX_TK_HEX: {
      GX_TOKEN t = Take();
      // The largest hex literal is 0xFFFFFFFF, which the printer can still convert to a 32-bit
      // integer.
      if (t.nKind == GX_TK_HEX && t.dNumber > 4294967295.0) Fail(GX_ERR_HEX_TOO_LARGE, t);
      // A number past the double range could not be printed back as a number.
      if (!std::isfinite(t.dNumber)) Fail(GX_ERR_UNREPRESENTABLE_NUMBER, t);
      WORD n = AddNode(GX_NODE_NUMBER);
      m_nodes[n].dNumber = t.dNumber;
      if (t.nKind == GX_TK_HEX) m_nodes[n].dwWord |= GX_NODE_HEX;
      return n;
    }
    case GX_TK_STRING: {
      GX_TOKEN t = Take();
      WORD n = AddNode(GX_NODE_STRING);
      m_nodes[n].pszText = GxEngineStrDup(t.sText.c_str());
      return n;
    }
    case GX_TK_ERROR_LITERAL:
      Take();
      return AddOperator(GX_OP_ERROR, GX_NO_NODE);
    case GX_TK_CELL:
      return CellOrRange(Take(), FALSE);
    case GX_TK_NAME: {
      GX_TOKEN t = Take();
      // One token of lookahead tells a call from a named range, so a function and a range may
      // share a name.
      if (At(GX_TK_LPAREN)) return Call(t, FALSE);
      return NamedRange(t);
    }
    case GX_TK_FUNCTION:
      return Call(Take(), TRUE);
    case GX_TK_HASH:
      Take();
      return Relative();
    case GX_TK_LPAREN: {
      Take();
      WORD n = Expression();
      Expect(GX_TK_RPAREN);
      // The grouping is already in the tree; the flag lets the printer restore it. Doubled
      // parentheses set the same bit twice, so ((A1)) prints as (A1).
      m_nodes[n].dwWord |= GX_NODE_PARENTHESES;
      return n;
    }
    default:
      Fail(GX_ERR_EXPECTED_OPERAND, tok);
  }
}

// Reads a cell and, after a separator, its other end. Two cells become a single range node; a cell
// with a name or call becomes a GX_OP_RANGE operator. List items may not use calls.
WORD Compiler::CellOrRange(const GX_TOKEN& cell, BOOL bListItem) {
  GX_PACKED_REF ref;
  if (!GxParseCellRef(cell.sText.c_str(), ref)) Fail(GX_ERR_CELL_OUT_OF_RANGE, cell);
  WORD n = AddNode(GX_NODE_CELL);
  m_nodes[n].ref = ref;
  const int nSep = Peek().nKind;
  if (nSep != GX_TK_COLON && nSep != GX_TK_DOT && nSep != GX_TK_DOTDOT) return n;
  Take();
  const GX_TOKEN& rhs = Peek();
  if (rhs.nKind == GX_TK_CELL) {
    GX_TOKEN second = Take();
    GX_PACKED_REF ref2;
    if (!GxParseCellRef(second.sText.c_str(), ref2)) Fail(GX_ERR_CELL_OUT_OF_RANGE, second);
    // Two cells fold into one range node, absolute marks kept.
    GX_PACKED_REF& r = m_nodes[n].ref;
    // The single-cell mark must go before normalizing, or GxNormalizeRange would copy the first
    // corner over the last. $B$5:A1 ends up as A1:$B$5.
    r.dwCols &= ~(GX_REF_SINGLE_CELL | GX_REF_LAST_ROW_ABS | GX_REF_LAST_COL_ABS);
    r.SetLastRow(ref2.FirstRow());
    r.SetLastCol(ref2.FirstCol());
    if (ref2.dwCols & GX_REF_FIRST_ROW_ABS) r.dwCols |= GX_REF_LAST_ROW_ABS;
    if (ref2.dwCols & GX_REF_FIRST_COL_ABS) r.dwCols |= GX_REF_LAST_COL_ABS;
    GxNormalizeRange(r);
    m_nodes[n].dwWord = (m_nodes[n].dwWord & ~GX_NODE_KIND_MASK) | GX_NODE_RANGE;
    return n;
  }
  WORD nRight;
  if (rhs.nKind == GX_TK_NAME) {
    GX_TOKEN name = Take();
    nRight = !bListItem && At(GX_TK_LPAREN) ? Call(name, FALSE) : NamedRange(name);
  } else if (rhs.nKind == GX_TK_FUNCTION && !bListItem) {
    nRight = Call(Take(), TRUE);
  } else {
    Fail(GX_ERR_EXPECTED_RANGE_RHS, rhs);
  }
  return AddOperator(GX_OP_RANGE, n, nRight);
}

WORD Compiler::NamedRange(const GX_TOKEN& name) {
  // Without a worksheet no name resolves, so any name used as an operand fails. The node keeps the
  // record's pointer, which the printer reads later, so the record must outlive the expression.
  GX_NAMED_RANGE* pName = m_pWS ? GxEngineFindRangeName(m_pWS, name.sText.c_str()) : nullptr;
  if (!pName) Fail(GX_ERR_UNDEFINED_NAME, name);
  WORD n = AddNode(pName->ref.IsSingleCell() ? GX_NODE_NAMED_CELL : GX_NODE_NAMED_RANGE);
  m_nodes[n].pName = pName;
  return n;
}

// Resolves the function before reading its arguments, then checks them against its descriptors.
// For F(a,b) with simple operands the nodes are a (0), argument (1), b (2), argument (3), function
// (4); node 1 links on to 3 through nRight, 3 links back to 1 through nAux, and 1 links to 4.
WORD Compiler::Call(const GX_TOKEN& name, BOOL bAtSign) {
  std::string sUpper = name.sText;
  for (char& c : sUpper)
    c = (char)toupper((unsigned char)c);
  CGXFormulaFunctionTable* pTable = GxGetEngineState()->m_pFunctionTable;
  const GX_FUNCTION_RECORD* pFunction = pTable ? pTable->LookupFunction(sUpper.c_str()) : nullptr;
  if (!pFunction) Fail(GX_ERR_UNDEFINED_FUNCTION, name);

  std::vector<WORD> args;
  // A function name with an at-sign may stand without parentheses: a call without arguments.
  if (!bAtSign || At(GX_TK_LPAREN)) {
    Expect(GX_TK_LPAREN);
    if (!At(GX_TK_RPAREN))
      for (;;) {
        WORD nArgument = Expression();
        WORD nArg = AddNode(GX_NODE_ARG, nArgument);
        if (!args.empty()) {
          m_nodes[args.back()].nRight = nArg;
          m_nodes[nArg].nAux = args.back();
        }
        args.push_back(nArg);
        if (!At(GX_TK_COMMA)) break;
        Take();
      }
    Expect(GX_TK_RPAREN);
  }

  // The arguments against the descriptors.
  const int nArgs = (int)args.size();
  // Optional and repeating descriptors do not count as required, so a repeating argument may be
  // absent altogether.
  int nRequired = 0;
  const GX_FUNCTION_ARG* pRepeating = nullptr;
  for (int i = 0; i < pFunction->nArgs; i++) {
    if (pFunction->pArgs[i].nUse == GX_ARG_REQUIRED) nRequired++;
    if (pFunction->pArgs[i].nUse == GX_ARG_REPEATING) pRepeating = &pFunction->pArgs[i];
  }
  // The limit of 100 arguments holds for repeating functions too. Passing this test also
  // guarantees that pRepeating is set whenever the loop below runs past the descriptors.
  if (nArgs > GX_MAX_FUNCTION_ARGS || (nArgs > pFunction->nArgs && !pRepeating))
    Fail(GX_ERR_TOO_MANY_ARGUMENTS, name);
  if (nArgs < nRequired) Fail(GX_ERR_NOT_ENOUGH_ARGUMENTS, name);
  for (int i = 0; i < nArgs; i++) {
    // With a required and a repeating descriptor and four arguments, the first uses entry 0, the
    // second entry 1, and the last two reuse the repeating one.
    const GX_FUNCTION_ARG& desc = i < pFunction->nArgs ? pFunction->pArgs[i] : *pRepeating;
    GX_EXPR_NODE& arg = m_nodes[args[i]];
    if (desc.bUnevaluated) arg.dwWord |= GX_NODE_UNEVALUATED;
    arg.nAux2 = desc.nExpectedType;
  }
  // XVALUE reads a value from a cell: its first argument must name one.
  if (sUpper == "XVALUE" && nArgs > 0) {
    // The argument node wraps the expression, hence the step through nLeft. A parenthesized cell
    // passes since parentheses are just a flag, but a cell joined to a name is an operator node
    // and is refused.
    const BYTE nKind = m_nodes[m_nodes[args[0]].nLeft].Kind();
    if (nKind != GX_NODE_CELL && nKind != GX_NODE_RANGE && nKind != GX_NODE_NAMED_CELL &&
        nKind != GX_NODE_NAMED_RANGE)
      Fail(GX_ERR_NOT_CELL_OR_RANGE, name);
  }
  WORD n = AddNode(GX_NODE_FUNCTION, GX_NO_NODE, args.empty() ? (WORD)GX_NO_NODE : args.front());
  m_nodes[n].pFunction = pFunction;
  if (!args.empty()) m_nodes[args.front()].nAux = n;
  return n;
}

// Both offsets are optional, but the second can be given only after the first; an absent one stays
// GX_NO_NODE.
WORD Compiler::Relative() {
  WORD nCol = GX_NO_NODE, nRow = GX_NO_NODE;
  if (At(GX_TK_LBRACE)) {
    Take();
    nCol = Expression();
    if (At(GX_TK_COMMA)) {
      Take();
      nRow = Expression();
    }
    Expect(GX_TK_RBRACE);
  }
  return AddNode(GX_NODE_RELATIVE, nCol, nRow);
}
}  // namespace

BOOL GxCompileFormula(GX_WORKSHEET* pWS, LPCTSTR pszText, GX_EXPRESSION** ppExpr) {
  // Cleared first so that every failure path leaves the caller with null.
  if (ppExpr) *ppExpr = nullptr;
  GX_ENGINE_STATE* pState = GxGetEngineState();
  GX_PARSE_STATE* pScanner = GxGetParseState();
  if (!pScanner->Reset(pszText)) {
    // The text does not fit the scanner's input buffer: refused at the first character that does not fit.
    pState->m_nLastError = GX_ERR_TOKEN_OVERFLOW;
    pState->m_nLastErrorPos = GX_SCAN_BUFFER - 1;
    return FALSE;
  }
  Compiler compiler(pWS, pScanner);
  try {
    GX_EXPRESSION* pExpr = compiler.CompileFormula();
    pState->m_nLastError = 0;
    pState->m_nLastErrorPos = 0;
    // A null ppExpr makes this a pure syntax check: the result is freed and just the outcome and
    // error state remain.
    if (ppExpr)
      *ppExpr = pExpr;
    else
      GxFreeExpression(pExpr);
    return TRUE;
  } catch (const CompileError& e) {
    pState->m_nLastError = e.nCode;
    pState->m_nLastErrorPos = e.nPos;
    return FALSE;
  }
}
