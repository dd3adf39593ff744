// The cell-reference notation that the scanner reads and the printer writes: column letters, absolute marks and
// ranges joined by ":", "." or "..". Results in text live in shared buffers of the engine state.
#pragma once
#include "grid/features/formula/packed_ref.h"
#include "platform/base/types.h"

// The letters of a column (0 is "A", 26 "AA"); no letters above 4095. The next call overwrites the text.
LPCTSTR GxColumnLetters(DWORD nCol);
// The column of the run of letters that starts the text (either case), or -1 when there is none or it is above 4095.
int GxParseColumnLetters(LPCTSTR pszText);
// Reads a cell ($A$1) or a range of two cells joined by ":", "." or ".." (normalised); false when the whole text is
// not one.
BOOL GxParseCellRef(LPCTSTR pszText, GX_PACKED_REF& ref);
// A cell as "%s%d", "$%s%d", "%s$%d" or "$%s$%d", a range as two cells joined by ".."; the empty text for a reference
// out of the bounds. The next call overwrites the text.
LPCTSTR GxFormatCellRef(const GX_PACKED_REF& ref);
