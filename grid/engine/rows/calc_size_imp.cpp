/*
 * Measures the room a static cell's content needs, either the height at its present width or the
 * width alone, and adds the control's borders. A text found in the DIB pool is sized by its
 * picture, other text by the cell's own font in the given device context. That font must be
 * selected before metrics and line breaks are read, and the previous one goes back before
 * returning.
 */
#include "grid/engine/rows/calc_size_imp.h"

#include <algorithm>
#include <vector>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/model/style/choice_list.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/param/param.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"

namespace {

// Measures with whatever font the device context holds, so the cell's font must already be
// selected.
int TextWidth(CDC* pDC, const CString& line) {
  SIZE extent{0, 0};
  ::GetTextExtentPoint32(pDC->GetSafeHdc(), line, line.GetLength(), &extent);
  return extent.cx;
}

}  // namespace

SIZE& CGXCalcSizeImp::CalcStaticSize(SIZE& size, CGXControl* pControl, CDC* pDC, ROWCOL nRow, ROWCOL nCol,
                                     const CGXStyle& style, const CGXStyle* pStandardStyle, BOOL bHeight) {
  size = SIZE{0, 0};
  // Without a control or device context the result stays 0 x 0, with no borders added.
  if (!pControl || !pDC) return size;
  CGXGridCore* grid = pControl->Grid();
  CGXGridParam* param = grid->GetParam();

  // The text as the cell draws it.
  CString text;
  if (param && param->TestModeFlags(0x0004)) text = grid->GetStoredValueText(nRow, nCol);
  else pControl->FormatValueText(text, nRow, nCol, nullptr, style);

  if (!text.IsEmpty() && !pControl->IsWndKindOf(CRuntimeClass::FromName("CEdit")))
    if (HANDLE handle = GxGetDIBPool()->LookupDIB(text)) {
      CGXDIB dib;
      dib.Attach((HGLOBAL)handle);
      const LONG cx = dib.m_nWidth, cy = dib.m_nHeight;
      dib.Detach();  // the pool keeps it
      return pControl->AddBorderToSize(size, cx, cy, style);
    }

  HDC hdc = pDC->GetSafeHdc();
  HFONT oldFont = pControl->SelectStyleFont(pDC, style, pStandardStyle);
  TEXTMETRIC tm{};
  ::GetTextMetrics(hdc, &tm);
  const RECT cell{0, 0, grid->GetColWidth(nCol), grid->GetRowHeight(nRow)};
  RECT interior;
  pControl->GetInteriorRect(interior, nRow, nCol, &cell, &style);
  const int interiorWidth = std::max<int>(0, interior.right - interior.left);
  const int interiorHeight = std::max<int>(0, interior.bottom - interior.top);
  const int lineHeight = tm.tmHeight + tm.tmExternalLeading;

  int cx = 0, cy = 0;
  if (text.IsEmpty()) {
    cx = tm.tmMaxCharWidth;
    cy = lineHeight + 1;
  } else {
    const BOOL wrap = style.GetIncludeWrapText() && style.GetWrapText();
    // The two arrays hold 32 lines, so a longer wrapped text is measured as 32.
    enum { maxLines = 32 };
    int starts[maxLines] = {}, lengths[maxLines] = {};
    int lines = 1;
    if (wrap) {
      CRect rc(0, 0, interiorWidth, 32767);
      lines = GxGetDrawingAndFormatting()->BreakTextIntoLines(
          pDC, text, text.GetLength(), rc, style.GetHorizontalAlignment() | DT_WORDBREAK | DT_NOPREFIX, starts,
          lengths, maxLines);
      lines = std::max(1, std::min<int>(lines, maxLines));
    }
    if (bHeight) {
      cx = interiorWidth;
      // With a line height of 16, three lines need 3 * 16 + 1 = 49.
      cy = lines * lineHeight + 1;
    } else {
      cy = interiorHeight;
      // Wrapping counts for the width only if the wrapped lines fit the present height: 49 fits
      // into 60 and gives the widest wrapped line, while in 40 the text is measured unwrapped.
      if (wrap && lines * lineHeight + 1 <= interiorHeight) {
        for (int i = 0; i < lines; i++) cx = std::max(cx, TextWidth(pDC, CString((LPCTSTR)text + starts[i], lengths[i])));
      } else {
        // Measured line by line at its own line ends.
        CString rest = text, line;
        for (;;) {
          const int brk = GxTakeFirstLine(rest, line);
          cx = std::max(cx, TextWidth(pDC, line));
          if (brk < 0 || rest.IsEmpty()) break;
        }
      }
    }
  }
  if (oldFont) ::SelectObject(hdc, oldFont);
  return pControl->AddBorderToSize(size, cx, cy, style);
}
