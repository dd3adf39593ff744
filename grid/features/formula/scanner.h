// The formula scanner: token kinds, the scanner state shared by the whole process (one formula is scanned at a
// time) and the decoding of string escapes.
#pragma once
#include <string>

#include "platform/base/types.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

// Token kinds, in the order of the "expected to find X here" messages.
enum GX_TOKEN_KIND : int {
  GX_TK_SEMICOLON = 0, GX_TK_COLON, GX_TK_COMMA, GX_TK_QUESTION, GX_TK_HASH, GX_TK_BACKSLASH, GX_TK_PLUS,
  GX_TK_MINUS, GX_TK_STAR, GX_TK_SLASH, GX_TK_PERCENT, GX_TK_BAR, GX_TK_CARET, GX_TK_AMP, GX_TK_BANG, GX_TK_TILDE,
  GX_TK_LT, GX_TK_GT, GX_TK_LPAREN, GX_TK_RPAREN, GX_TK_LBRACE, GX_TK_RBRACE, GX_TK_EQUALS, GX_TK_POWER,
  GX_TK_ANDAND, GX_TK_OROR, GX_TK_SHL, GX_TK_SHR, GX_TK_LE, GX_TK_GE, GX_TK_NE, GX_TK_EQEQ, GX_TK_DOTDOT,
  GX_TK_CELL, GX_TK_NAME, GX_TK_FUNCTION, GX_TK_STRING, GX_TK_NUMBER, GX_TK_HEX, GX_TK_COMMENT, GX_TK_END,
  GX_TK_ERROR, GX_TK_DOT, GX_TK_ERROR_LITERAL,
  GX_TOKEN_KIND_COUNT = 44,
};

struct GX_TOKEN_KIND_INFO {
  int nKind;
  LPCTSTR pszText;     // the spelling, or what the token is
  LPCTSTR pszAltText;  // the second spelling that scans as the same token, or null
};
extern const GX_TOKEN_KIND_INFO FormulaTokenKinds[GX_TOKEN_KIND_COUNT];

struct GX_TOKEN {
  int nKind = GX_TK_END;
  int nPos = 0;          // offset in the formula text
  int nLen = 0;
  double dNumber = 0;    // numbers; hexadecimal numbers as their unsigned value
  std::string sText;     // names without their at-sign, cell names, decoded strings, comments
};

enum { GX_SCAN_BUFFER = 16384 };

class GX_PARSE_STATE : public CObject {
public:
  // Starts scanning a text; false (and nothing to scan) when it does not fit the input buffer.
  BOOL Reset(LPCTSTR pszText);
  // The next token.
  GX_TOKEN Scan();

  char m_szBuffer[GX_SCAN_BUFFER] = {};
  int m_nLength = 0;
  int m_nPos = 0;
};

GX_PARSE_STATE* GxGetParseState();

// Decodes the backslash escapes of a string body; the result is cut at 511 characters.
CString GxUnescapeString(const char* pszText, int nLength = -1);
