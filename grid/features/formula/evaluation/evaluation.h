// Evaluation of compiled expressions over a worksheet's cells: the evaluation value, the process-wide evaluation
// state saved and restored around every evaluation (so that evaluations nest), the coercions, and the storing of a
// formula cell's result.
#pragma once
#include <vector>

#include "grid/features/formula/expression.h"
#include "grid/features/formula/packed_ref.h"
#include "platform/base/types.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

struct GX_WORKSHEET;
struct GX_ENGINE_CELL;

enum GX_EVAL_TYPE : DWORD {
  GX_EVAL_NUMBER = 0,
  GX_EVAL_STRING = 1,       // a temporary of the evaluation
  GX_EVAL_RANGE = 2,
  GX_EVAL_CELL = 3,
  GX_EVAL_UNEVALUATED = 4,  // an argument passed as its expression
  GX_EVAL_NA = 5,
  GX_EVAL_ERROR = 6,
};

struct GX_EVAL_VALUE {
  DWORD nType;  // GX_EVAL_TYPE
  union {
    double dNumber;
    char* pszText;
    GX_PACKED_REF ref;
    struct {
      const GX_EXPR_NODE* pNodes;
      WORD nNode;
    } arg;
    struct {
      DWORD nCode;
      DWORD nDetail;
    } error;
  };
};

enum { GX_EVAL_ARMED = 255 };

class GX_EVAL_STATE : public CObject {
public:
  ~GX_EVAL_STATE() override;

  GX_WORKSHEET* m_pWS = nullptr;
  LPCTSTR m_pszFunction = nullptr;  // the function being called
  GX_EVAL_VALUE* m_pFrame = nullptr;  // the argument frame of the call under way
  DWORD m_nRow = 0, m_nCol = 0;       // the current cell, base of "#" references
  DWORD m_nErrorCode = 0, m_nErrorDetail = 0;
  GX_EVAL_VALUE* m_pCurrentFrame = nullptr;
  // The evaluation's temporary strings; a growable list, so that long joins and nested calls never run out.
  std::vector<char*> m_temporaries;
  BYTE m_nArmed = 0;  // GX_EVAL_ARMED while an evaluation runs
};

GX_EVAL_STATE* GxGetEvalState();

// Records the error; while an evaluation is armed it abandons that evaluation, whose result becomes this error.
void GxRaiseEvalError(DWORD nCode, DWORD nDetail = 0);

// A string value holding a temporary copy of the text (cut to the longest text a cell keeps).
GX_EVAL_VALUE GxEvalNewString(const char* pszText);
GX_EVAL_VALUE GxEvalNumber(double dValue);
GX_EVAL_VALUE GxEvalError(DWORD nCode, DWORD nDetail = 0);

// Evaluates one node of an expression (operands recursively) in the armed evaluation.
GX_EVAL_VALUE GxEvalNode(const GX_EXPR_NODE* pNodes, WORD nNode);
// Coercions; each raises when the value does not convert.
double GxValueToNumber(const GX_EVAL_VALUE& value);
int GxValueToInteger(const GX_EVAL_VALUE& value);
// The value of the cell a cell-reference value names.
GX_EVAL_VALUE GxDerefCell(const GX_EVAL_VALUE& ref);
// A cell reference becomes its cell's value; any other value stays.
GX_EVAL_VALUE GxDerefValue(const GX_EVAL_VALUE& value);

// One evaluation of the node run rooted at nNode with (nRow, nCol) as current cell; the state is saved on entry and
// restored on exit. An abandoned evaluation gives its error value. A string result lives on as a temporary of the
// enclosing evaluation (when there is one) or in sText.
GX_EVAL_VALUE GxEvaluate(GX_WORKSHEET* pWS, const GX_EXPR_NODE* pNodes, WORD nNode, DWORD nRow, DWORD nCol,
                         BOOL bDeref, CString* psText = nullptr);
// Evaluates an argument a function received unevaluated, in the current cell's place.
GX_EVAL_VALUE GxEvalArgument(const GX_EVAL_VALUE& arg);

// Evaluates the cell's main expression and stores the result; true.
BOOL GxEngineEvaluateCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
