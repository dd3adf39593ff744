// Printing compiled expressions back as formula text, by the engine state's options (alternative spelling,
// upper-case function names, at-sign style, escape-everything). The text grows as needed.
#pragma once
#include "platform/base/types.h"
#include "platform/text/cstring.h"

struct GX_EXPRESSION;
struct GX_WORKSHEET;

// "=" main expression [";" constraint] ["\" list] ["//" comment]; with alternative spelling no list and no comment.
void GxPrintExpression(GX_WORKSHEET* pWS, const GX_EXPRESSION* pExpr, CString& sText);
// Appends one node and its operands.
void GxPrintNode(GX_WORKSHEET* pWS, const GX_EXPRESSION* pExpr, WORD nNode, CString& sText);
// Appends a string body with the escapes that the scanner decodes (no enclosing quotes).
void GxEscapeString(const char* pszText, CString& sText);
