// The compiled expression: a node array in the order the parser made the nodes (a subtree occupies a contiguous run
// ending in its root), the roots of the main and constraint expressions, the chained list items and the comment.
#pragma once
#include "grid/features/formula/packed_ref.h"
#include "platform/base/types.h"

struct GX_FUNCTION_RECORD;
struct GX_NAMED_RANGE;

enum : WORD { GX_NO_NODE = 0xFFFF };
enum { GX_MAX_EXPRESSION_NODES = 200 };

// Node kinds, the order of FormulaTokenTypeNames.
enum GX_NODE_KIND : BYTE {
  GX_NODE_OPERATOR = 0,
  GX_NODE_NUMBER = 1,
  GX_NODE_STRING = 2,
  GX_NODE_CELL = 3,
  GX_NODE_RANGE = 4,
  GX_NODE_NAME = 5,
  GX_NODE_NAMED_CELL = 6,
  GX_NODE_NAMED_RANGE = 7,
  GX_NODE_FUNCTION = 8,
  GX_NODE_ARG = 9,
  GX_NODE_RELATIVE = 10,
  GX_NODE_EXTENSION = 11,
  GX_NODE_KIND_COUNT = 12,
};

// Flag bits of a node's first word (the kind is its low byte).
enum : DWORD {
  GX_NODE_KIND_MASK = 0xFF,
  GX_NODE_PARENTHESES = 0x100,
  GX_NODE_HEX = 0x200,
  GX_NODE_UNEVALUATED = 0x400,
  GX_NODE_NOT_DEPENDENCY = 0x1000,
};

// Operator codes, the order of FormulaOperatorTable; 26 is the error literal.
enum GX_OPERATOR : int {
  GX_OP_ADD = 0, GX_OP_SUB, GX_OP_PLUS, GX_OP_NEG, GX_OP_MUL, GX_OP_DIV, GX_OP_POW, GX_OP_MOD, GX_OP_AND, GX_OP_OR,
  GX_OP_NOT, GX_OP_BITAND, GX_OP_BITOR, GX_OP_XOR, GX_OP_COMPLEMENT, GX_OP_SHL, GX_OP_SHR, GX_OP_EQ, GX_OP_NE,
  GX_OP_LT, GX_OP_GT, GX_OP_LE, GX_OP_GE, GX_OP_COND, GX_OP_RANGE, GX_OP_PERCENT,
  GX_OP_COUNT = 26,
  GX_OP_ERROR = 26,
};

struct GX_EXPR_NODE {
  DWORD dwWord;  // kind in bits 0-7, GX_NODE_ flags above
  WORD nLeft;
  WORD nRight;
  WORD nAux;   // an argument's parent
  WORD nAux2;  // an argument's expected type; the next item of the list
  union {
    int nOperator;
    double dNumber;
    char* pszText;  // string and unresolved-name nodes; owned
    GX_PACKED_REF ref;
    GX_NAMED_RANGE* pName;
    const GX_FUNCTION_RECORD* pFunction;
  };

  BYTE Kind() const { return (BYTE)(dwWord & GX_NODE_KIND_MASK); }
  BOOL HasFlag(DWORD dwFlag) const { return (dwWord & dwFlag) != 0; }
};

struct GX_EXPRESSION {
  WORD nRoot;        // main expression
  WORD nConstraint;  // after ";"
  WORD nList;        // first item after "\", further items chained through nAux2
  WORD nNodes;
  GX_EXPR_NODE* pNodes;
  char* pszComment;  // after "//", or null
};

// A copy with its own node array, texts and comment.
GX_EXPRESSION* GxCopyExpression(const GX_EXPRESSION* pExpr);
// Frees the expression with its node texts and comment; null is allowed.
void GxFreeExpression(GX_EXPRESSION* pExpr);
// True when a node names a cell, range or name, or calls a function (such a formula depends on other cells).
BOOL GxExpressionHasReferences(const GX_EXPRESSION* pExpr);

// One compiled formula kept outside any cell.
class CGXFormula {
public:
  CGXFormula() = default;
  virtual ~CGXFormula();
  CGXFormula(const CGXFormula&) = delete;
  CGXFormula& operator=(const CGXFormula&) = delete;

  // Takes the expression over, freeing the one held before.
  void Attach(GX_EXPRESSION* pExpr);
  GX_EXPRESSION* m_pExpression = nullptr;
};

// Names of the node kinds ("OPERATOR" ... "EXTENSION").
extern const char* const FormulaTokenTypeNames[GX_NODE_KIND_COUNT];

struct GX_NODE_KIND_INFO {
  BYTE nKind;
  LPCTSTR pszName;
};
extern const GX_NODE_KIND_INFO FormulaNodeKinds[GX_NODE_KIND_COUNT];

enum GX_OPERATOR_FORM : BYTE { GX_OPFORM_BINARY, GX_OPFORM_PREFIX, GX_OPFORM_POSTFIX, GX_OPFORM_CONDITIONAL };

struct GX_OPERATOR_INFO {
  LPCTSTR pszSpelling;
  LPCTSTR pszAltSpelling;  // null: the same as the spelling
  BYTE nForm;              // GX_OPERATOR_FORM
};
// Spellings by operator code 0-25 (the error literal, code 26, has no entry).
extern const GX_OPERATOR_INFO FormulaOperatorTable[GX_OP_COUNT];
