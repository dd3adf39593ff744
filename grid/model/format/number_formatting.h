// Number formats of cell values: display text by format code and places, and the parser of typed numbers.
#pragma once
#include "grid/model/state/feature_imps.h"
#include "grid/model/style/value_kinds.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CGXStyle;

// Format codes 0..28 of the style's Format attribute select the display form (see FormatValue);
// a value type of 1 marks a value text as a number.

class CGXNumberFormattingImp : public CGXAbstractNumberFormattingImp {
public:
  // The text a cell shows for a value: the style's own value and value type when pszValue is null.
  CString& FormatNumber(CString& strResult, const CGXStyle* pStyle, LPCTSTR pszValue = nullptr,
                        unsigned nValueType = gxValueText) override;
  // TRUE when the whole text is a number; with both out pointers also the format and places it was written in.
  BOOL ParseNumber(LPCTSTR pszText, double& d, unsigned* pnFormat = nullptr, unsigned* pnPlaces = nullptr) override;

protected:
  // Formatting by code for a numeric value text.
  static void FormatValue(CString& strResult, const CString& strValue, unsigned nFormat, unsigned nPlaces);
};
