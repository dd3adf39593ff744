// The interface of an installed worksheet-function table: the parser looks calls up in it by upper-case name and
// checks their arguments against the record's descriptors. The engine ships none; whoever installs one owns its
// records for as long as it stays installed.
#pragma once
#include "platform/base/types.h"
#include "platform/object/object.h"

struct GX_EVAL_VALUE;

// A function's entry point: the argument frame and the argument count in, the function's value out.
typedef void (*GX_FUNCTION_ENTRY)(GX_EVAL_VALUE* pArgs, int nArgs, GX_EVAL_VALUE* pResult);

enum GX_FUNCTION_ARG_USE : BYTE {
  GX_ARG_REQUIRED = 0,
  GX_ARG_OPTIONAL = 1,
  GX_ARG_REPEATING = 2,  // this and every further argument
};

struct GX_FUNCTION_ARG {
  BYTE nUse;           // GX_FUNCTION_ARG_USE
  BOOL bUnevaluated;   // passed as its expression, not as its value
  BYTE nExpectedType;  // the evaluation value type the argument is converted to
};

struct GX_FUNCTION_RECORD {
  LPCTSTR pszName;
  GX_FUNCTION_ENTRY pfnEntry;
  BOOL bNoCall;  // the function takes no call (its entry point is not called)
  int nArgs;     // descriptors in pArgs
  const GX_FUNCTION_ARG* pArgs;
};

enum { GX_MAX_FUNCTION_ARGS = 100 };

class CGXFormulaFunctionTable : public CObject {
public:
  // The record of a function by its upper-case name, or null.
  virtual const GX_FUNCTION_RECORD* LookupFunction(LPCTSTR pszUpperName) const = 0;
};
