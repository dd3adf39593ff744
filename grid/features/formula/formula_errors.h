// The formula engine's error codes and their message texts: compile errors, evaluation errors and the errors of
// worksheet functions share one numbering.
#pragma once
#include "platform/base/types.h"

enum {
  GX_FORMULA_ERROR_COUNT = 382,
  // Compile errors the scanner and parser raise.
  GX_ERR_HEX_TOO_LARGE = 88,
  GX_ERR_NOT_CELL_OR_RANGE = 54,
  GX_ERR_RECURSION_TOO_DEEP = 148,
  GX_ERR_INVALID_CHARACTER = 223,
  GX_ERR_UNEXPECTED = 225,
  GX_ERR_CELL_OUT_OF_RANGE = 226,
  GX_ERR_UNDEFINED_FUNCTION = 227,
  GX_ERR_TOO_MANY_ARGUMENTS = 229,
  GX_ERR_NOT_ENOUGH_ARGUMENTS = 230,
  GX_ERR_EXPECTED_TOKEN = 231,  // + token kind: expected to find X here
  GX_ERR_EXPECTED_END = 271,
  GX_ERR_EXPECTED_OPERAND = 274,
  GX_ERR_EXPECTED_RANGE_RHS = 275,
  GX_ERR_TOKEN_OVERFLOW = 280,
  GX_ERR_UNDEFINED_NAME = 281,
  GX_ERR_UNREPRESENTABLE_NUMBER = 282,
};

// Message texts by code; codes without a message carry the empty text.
extern const char* const FormulaErrorTable[GX_FORMULA_ERROR_COUNT];

// The text of an error code; a code past the table gives the text of code 0.
LPCTSTR GxGetErrorText(int nCode);
