/*
 * Splits tab-separated rows into fields, then measures or draws each field as a bitmap or as text.
 * Callers first raise column widths and row height over their rows, then draw with tab stops given
 * as offsets from the row's left edge. Height and drawing share GxTabRowFields, so they agree on
 * which fields are visible, while width measuring works on the raw split.
 */
#include "grid/controls/combo/tab_rows.h"

#include <algorithm>

#include "grid/model/drawing/dib.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/drawing/fill_helpers.h"
#include "platform/gdi/cdc.h"

namespace {

// Empty fields are kept: "a\t\tb" gives "a", "" and "b", and null or empty text gives one empty
// field.
std::vector<CString> SplitTabs(LPCTSTR pszText) {
  std::vector<CString> fields;
  const CString text(pszText ? pszText : "");
  int start = 0;
  for (;;) {
    const int tab = text.Find('\t', start);
    if (tab < 0) {
      fields.push_back(text.Mid(start));
      return fields;
    }
    fields.push_back(text.Mid(start, tab - start));
    start = tab + 1;
  }
}

// Width and height of a packed DIB, read through a holder that gives the handle back.
CSize DibSize(HANDLE hDIB) {
  CGXDIB dib;
  if (!dib.Attach((HGLOBAL)hDIB)) return CSize(0, 0);
  // A top-down DIB has a negative height, hence the absolute value.
  const CSize size(dib.m_nWidth, std::abs((int)dib.m_nHeight));
  dib.Detach();
  return size;
}

}  // namespace

std::vector<CString> GxTabRowFields(LPCTSTR pszText, BOOL bSingleColumn, int nMarkedColumn, int nTabCount) {
  if (bSingleColumn) return {CString(pszText ? pszText : "")};
  std::vector<CString> fields = SplitTabs(pszText);
  if (nMarkedColumn >= 1 && !fields.empty()) fields.erase(fields.begin());
  // Pads short rows and cuts long ones. "x\ta\tb" with a marked column and two tabs becomes "a",
  // "b" and ""; with no tabs it is just "a".
  fields.resize((size_t)std::max(0, nTabCount) + 1);
  return fields;
}

HANDLE GxTabFieldBitmap(const CString& sField) {
  CGXDIBPool* pool = GxGetDIBPool();
  if (!pool || !pool->MayBeBitmapValue(sField)) return nullptr;
  return pool->LookupDIB(sField);
}

void GxTabMeasureColumns(CDC* pDC, LPCTSTR pszText, int nColumns, int* pWidths) {
  if (!pWidths) return;
  // The leading field is not skipped here, even for rows with a marked column, so pWidths[0]
  // belongs to it.
  const std::vector<CString> fields = SplitTabs(pszText);
  for (int i = 0; i < nColumns && i < (int)fields.size(); i++) {
    int width;
    if (HANDLE dib = GxTabFieldBitmap(fields[i])) width = DibSize(dib).cx;
    else width = pDC ? pDC->GetTextExtent(fields[i], fields[i].GetLength()).cx : 0;
    // Widths only grow, so the caller sets starting values and calls this once per row.
    pWidths[i] = std::max(pWidths[i], width);
  }
}

void GxTabMaxBitmapHeight(LPCTSTR pszText, int& nHeight, BOOL bSingleColumn, int nMarkedColumn, int nTabCount) {
  for (const CString& field : GxTabRowFields(pszText, bSingleColumn, nMarkedColumn, nTabCount))
    if (HANDLE dib = GxTabFieldBitmap(field)) nHeight = std::max<int>(nHeight, DibSize(dib).cy);
}

void GxTabDrawRow(CDC* pDC, const CRect& rect, LPCTSTR pszText, BOOL bSingleColumn, int nMarkedColumn, int nTabCount,
                  const int* pTabs, COLORREF rgbLine, COLORREF rgbBack, COLORREF rgbText) {
  CBrush back;
  back.CreateSolidBrush(rgbBack);
  pDC->FillRect(rect, &back);
  // Without tab stops one field fills the row: the whole text when bSingleColumn is set, otherwise
  // the first visible field.
  const int tabs = bSingleColumn || !pTabs ? 0 : std::max(0, nTabCount);
  for (int i = 0; i < tabs; i++) GxFillSolidRectXY(pDC, rect.left + pTabs[i] - 2, rect.top, 1, rect.Height(), rgbLine);
  pDC->SetBkColor(rgbBack);
  pDC->SetTextColor(rgbText);
  pDC->SetBkMode(TRANSPARENT);
  const std::vector<CString> fields = GxTabRowFields(pszText, bSingleColumn, nMarkedColumn, tabs);
  int left = rect.left;
  for (int i = 0; i < (int)fields.size(); i++) {
    // Stops are offsets, not widths. With rect 10 to 200 and stops 50 and 120, the cells run
    // 10-60, 60-130 and 130-200, and the lines stand at 58 and 128.
    const int right = i < tabs ? rect.left + pTabs[i] : rect.right;
    const CRect cell(left, rect.top, right, rect.bottom);
    // Advances before the skip below, so an empty field still takes up its column.
    left = right;
    if (cell.Width() <= 0 || fields[i].IsEmpty()) continue;
    if (HANDLE dib = GxTabFieldBitmap(fields[i])) GxDrawDIB(pDC, dib, cell, 0, DT_VCENTER, nullptr);
    else GxDrawTextInRect(pDC, fields[i], fields[i].GetLength(), cell, DT_SINGLELINE | DT_VCENTER);
  }
}
