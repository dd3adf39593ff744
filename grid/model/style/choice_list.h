// Choice lists of the combo and list cells: lines separated by CR LF, fields within a line separated by TAB.
// Field 0 is the shown text; further fields are extra columns.
#pragma once
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Copies field nField (0-based) into pszBuffer, at most nMaxChars bytes (cut at a whole character) and always
// terminated, so the buffer holds nMaxChars + 1; empty when the text is null or has fewer fields.
void GxGetTabField(LPCTSTR pszText, int nField, LPTSTR pszBuffer, int nMaxChars);
// Moves the text's first line into sLine. Returns the index of its line break (-1 when there is none: the whole
// text is the line and the text becomes empty).
int GxTakeFirstLine(CString& sText, CString& sLine);
// The 0-based index of the first line whose field nField equals sValue (bExact, case-sensitive) or begins with it
// (ignoring case), and that line in sLine; -1 and an empty sLine when none does. bSkipFirstLine leaves out a
// heading line, which is not counted.
int GxFindInChoiceList(LPCTSTR pszValue, int nField, LPCTSTR pszChoiceList, BOOL bSkipFirstLine, CString& sLine,
                       BOOL bExact);
// Sorts the lines by field nField (whole lines below 1), ignoring case; bKeepFirstLine keeps a heading line in
// front. Every line ends with CR LF afterwards.
void GxSortChoiceList(CString& sChoiceList, int nField, BOOL bKeepFirstLine);
// The sort's comparison: < 0, 0 or > 0 by the field of the sort running on this thread (whole lines outside one).
int GxCompareChoiceLines(LPCTSTR pszLine1, LPCTSTR pszLine2);
