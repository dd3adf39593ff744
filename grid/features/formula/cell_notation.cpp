/*
 * Converts between reference text such as $A$1 or A1..B2 and the packed form, with columns counted
 * from 0 and rows from 1. Reading parses one or two cells, builds the result aside and normalises
 * it; writing checks the bounds, then formats each corner by itself. The column letters and the
 * finished reference have separate buffers in the engine state, so formatting a reference also
 * overwrites the last column letters.
 */
#include "grid/features/formula/cell_notation.h"

#include <cstdio>
#include <cstring>

#include "grid/features/formula/engine_state.h"

namespace {
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One cell at p: absolute marks, column and row; returns the characters read, 0 when there is no cell.
int ParseOneCell(const char* p, DWORD& nRow, DWORD& nCol, BOOL& bRowAbs, BOOL& bColAbs) {
  int i = 0;
  bColAbs = p[i] == '$';
  if (bColAbs) i++;
  const int nColumn = GxParseColumnLetters(p + i);
  if (nColumn < 0) return 0;
  while (IsLetter(p[i]))
    i++;
  bRowAbs = p[i] == '$';
  if (bRowAbs) i++;
  if (p[i] < '0' || p[i] > '9') return 0;
  unsigned long long nValue = 0;
  while (p[i] >= '0' && p[i] <= '9') {
    // Digits stop adding up once the value is past the limit, so a long run cannot overflow; they
    // are still consumed, and the range check below refuses the number.
    if (nValue <= GX_MAX_ENGINE_ROW) nValue = nValue * 10 + (p[i] - '0');
    i++;
  }
  if (nValue < 1 || nValue > GX_MAX_ENGINE_ROW) return 0;
  nRow = (DWORD)nValue;
  nCol = (DWORD)nColumn;
  return i;
}

void FormatOneCell(char* pszOut, size_t nSize, DWORD nRow, DWORD nCol, BOOL bRowAbs, BOOL bColAbs) {
  // Indexed by the marks: 1 for an absolute column plus 2 for an absolute row, so $A$1 takes entry
  // 3.
  static const char* const formats[4] = {"%s%d", "$%s%d", "%s$%d", "$%s$%d"};
  snprintf(pszOut, nSize, formats[(bColAbs ? 1 : 0) + (bRowAbs ? 2 : 0)], GxColumnLetters(nCol), (int)nRow);
}
}  // namespace

LPCTSTR GxColumnLetters(DWORD nCol) {
  char* pszOut = GxGetEngineState()->m_szColumnLetters;
  pszOut[0] = 0;
  if (nCol > GX_MAX_ENGINE_COL) return pszOut;
  char reversed[10];
  int n = 0;
  DWORD nValue = nCol;
  for (;;) {
    reversed[n++] = (char)('A' + nValue % 26);
    nValue = nValue / 26;
    if (nValue == 0) break;
    // Letters have no zero digit, hence the step down: 26 gives 'A', then 26 / 26 - 1 = 0 gives
    // another 'A', so "AA".
    nValue--;
  }
  for (int i = 0; i < n; i++)
    pszOut[i] = reversed[n - 1 - i];
  pszOut[n] = 0;
  return pszOut;
}

int GxParseColumnLetters(LPCTSTR pszText) {
  if (!pszText || !IsLetter(pszText[0])) return -1;
  long nValue = 0;
  for (const char* p = pszText; IsLetter(*p); p++) {
    nValue = nValue * 26 + ((*p | 0x20) - 'a' + 1);
    // Tested at each letter, so a long word ends here before nValue can overflow. "AA" gives 1 *
    // 26 + 1 = 27, column 26.
    if (nValue - 1 > GX_MAX_ENGINE_COL) return -1;
  }
  return (int)(nValue - 1);
}

BOOL GxParseCellRef(LPCTSTR pszText, GX_PACKED_REF& ref) {
  if (!pszText) return FALSE;
  DWORD nRow1, nCol1, nRow2, nCol2;
  BOOL bRowAbs1, bColAbs1, bRowAbs2, bColAbs2;
  int i = ParseOneCell(pszText, nRow1, nCol1, bRowAbs1, bColAbs1);
  if (!i) return FALSE;
  // Filled aside, so that ref keeps its old value on failure.
  GX_PACKED_REF r{};
  r.SetFirstRow(nRow1);
  r.SetFirstCol(nCol1);
  if (bRowAbs1) r.dwCols |= GX_REF_FIRST_ROW_ABS;
  if (bColAbs1) r.dwCols |= GX_REF_FIRST_COL_ABS;
  if (pszText[i] == 0) {
    r.dwCols |= GX_REF_SINGLE_CELL;
  } else {
    if (pszText[i] == ':')
      i++;
    else if (pszText[i] == '.')
      i += pszText[i + 1] == '.' ? 2 : 1;
    else
      return FALSE;
    const int n = ParseOneCell(pszText + i, nRow2, nCol2, bRowAbs2, bColAbs2);
    if (!n || pszText[i + n] != 0) return FALSE;
    r.SetLastRow(nRow2);
    r.SetLastCol(nCol2);
    if (bRowAbs2) r.dwCols |= GX_REF_LAST_ROW_ABS;
    if (bColAbs2) r.dwCols |= GX_REF_LAST_COL_ABS;
  }
  GxNormalizeRange(r);
  ref = r;
  return TRUE;
}

LPCTSTR GxFormatCellRef(const GX_PACKED_REF& ref) {
  char* pszOut = GxGetEngineState()->m_szCellRef;
  pszOut[0] = 0;
  auto valid = [](DWORD nRow, DWORD nCol) { return nRow >= 1 && nRow <= GX_MAX_ENGINE_ROW && nCol <= GX_MAX_ENGINE_COL; };
  if (!valid(ref.FirstRow(), ref.FirstCol())) return pszOut;
  char first[24];
  FormatOneCell(first, sizeof first, ref.FirstRow(), ref.FirstCol(), (ref.dwCols & GX_REF_FIRST_ROW_ABS) != 0,
                (ref.dwCols & GX_REF_FIRST_COL_ABS) != 0);
  if (ref.IsSingleCell()) {
    snprintf(pszOut, sizeof GxGetEngineState()->m_szCellRef, "%s", first);
    return pszOut;
  }
  if (!valid(ref.LastRow(), ref.LastCol())) return pszOut;
  char second[24];
  FormatOneCell(second, sizeof second, ref.LastRow(), ref.LastCol(), (ref.dwCols & GX_REF_LAST_ROW_ABS) != 0,
                (ref.dwCols & GX_REF_LAST_COL_ABS) != 0);
  snprintf(pszOut, sizeof GxGetEngineState()->m_szCellRef, "%s..%s", first, second);
  return pszOut;
}
