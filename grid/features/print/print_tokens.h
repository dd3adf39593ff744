// The tokens of printed page headers and footers ("$F" title, "$A" application, "$P" page, "$N" pages, "$D" date
// and time, "$R" sheet): the substitution the print feature object runs for the grid properties. Token names match
// case-sensitively; "$D" takes an optional time-format argument in braces.
#pragma once
#include "platform/text/cstring.h"

class CGXProperties;

// The text with every token of the properties' token table replaced by its value.
CString GxSubstTokenText(const CGXProperties& props, const CString& sText);
// The value of token nToken for the rest of the text after it (a "$D" argument is taken from its front).
CString GxGetTokenValue(const CGXProperties& props, int nToken, CString& sRest);
// The text between a leading "{" and the first "}", removed from the text with the braces; else empty.
CString GxGetTokenArgument(CString& sRest);
