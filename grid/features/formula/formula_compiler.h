// Compiling formula text ("=" expression [";" constraint] ["\" list] ["//" comment]) into an expression tree.
#pragma once
#include "platform/base/types.h"

struct GX_EXPRESSION;
struct GX_WORKSHEET;

// Compiles the text; names resolve against the worksheet's named ranges (none without a worksheet) and calls
// against the engine state's function table. On failure gives no expression, records the error code and the offset
// of the token where it was found as the engine state's last error, and returns false.
BOOL GxCompileFormula(GX_WORKSHEET* pWS, LPCTSTR pszText, GX_EXPRESSION** ppExpr);
