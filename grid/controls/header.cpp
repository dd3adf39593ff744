/*
 * Paints the grid's header cells and decides for each whether it looks raised or flat. Draw asks
 * ForwardToGridPlugin for the marked state, turns it into the flat flag, and from that flag picks
 * the font weight, the edge lines and the text offset. It then works outwards in layers:
 * background, edges, bitmap or text, and last the common CGXControl drawing. The device context's
 * font, text colour and background mode are borrowed on the way and put back before Draw returns.
 */
#include "grid/controls/header.h"

#include "grid/engine/grid_core.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/style/font.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/style.h"
#include "platform/gdi/cdc.h"
#include "platform/theme/sys_color_mix.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/window.h"
#include "platform/theme/theme_library.h"
#include "grid/model/style/control_ids.h"

const GX_CONTROL_CLASS CGXHeader::classCGXHeader = {"CGXHeader", &CGXStatic::classCGXStatic};

CGXHeader::CGXHeader(CGXGridCore* pGrid) : CGXStatic(pGrid, GX_CONTROL_HEADER) {}

const GX_CONTROL_CLASS* CGXHeader::GetControlClass() const { return &classCGXHeader; }

void CGXHeader::DrawCurrentCellFrame(CDC* pDC, const RECT& rect) { pDC->DrawFocusRect(&rect); }

void CGXHeader::OnGridSysColorChange() { GxUpdateSysColors(); }

// The base answer comes first and is only ever added to, so a header the plug-in marks stays
// marked whatever is selected. With GetHeaderRows and GetHeaderCols both 0, cell (0, 3) asks about
// column 3, while (5, 0) asks about row 5 and the corner about row 0.
LRESULT CGXHeader::ForwardToGridPlugin(WPARAM wParam, LPARAM lParam1, LPARAM lParam2) {
  LRESULT marked = CGXStatic::ForwardToGridPlugin(wParam, lParam1, lParam2);
  CGXGridParam* param = m_pGrid->GetParam();
  if (param && param->GetHeaderMarking()) {
    const ROWCOL row = (ROWCOL)wParam, col = (ROWCOL)lParam1;
    const CGXRangeList* selection = param->GetRangeList();
    // A column header follows its column, a row header (and the corner) its row.
    if (row <= m_pGrid->GetHeaderRows() && col > m_pGrid->GetHeaderCols())
      marked |= selection->IsAnyCellFromCol(col);
    else
      marked |= selection->IsAnyCellFromRow(row);
  }
  return marked;
}

void CGXHeader::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                     const CGXStyle* pStandardStyle) {
  RECT interior;
  GetInteriorRect(interior, nRow, nCol, &rect, &style);
  // Leaves before anything is selected into the device context, so there is nothing to restore.
  // The background is not painted either.
  if (interior.right - interior.left < 2 || interior.bottom - interior.top < 2) return;

  CGXGridParam* param = m_pGrid->GetParam();
  CGXProperties* props = param ? param->GetProperties() : nullptr;
  const BOOL marking = param && param->GetHeaderMarking();
  const BOOL themed = GxIsAppThemed() && GxIsThemeActive();
  // Without header marking a marked header is the flat one. With it the sense is turned round: a
  // selected column answers nonzero and ends up raised, the rest flat.
  BOOL flat = ForwardToGridPlugin(nRow, nCol, (LPARAM)&style) != 0;
  if (marking) flat = !flat;
  ROWCOL curRow = 0, curCol = 0;
  const BOOL hasCurrent = m_pGrid->GetCurrentCell(curRow, curCol);
  // Index 0 is left out on both axes, or the corner and a whole header strip could count as
  // current. With the current cell at (4, 2), headers (4, 0) and (0, 2) match, but (0, 0) does
  // not.
  const BOOL current = hasCurrent && ((nRow != 0 && nRow == curRow) || (nCol != 0 && nCol == curCol));

  // The weight is changed on a copy, since the caller's style is const. Both weights are set
  // explicitly, so the style's own weight has no effect here, and a current header is bold only
  // while it is also raised.
  CGXStyle copy(style);
  if (marking && !themed) {
    CGXFont font(copy.GetFont());
    font.SetWeight(current && !flat ? 700 : 400);
    copy.SetFont(font);
  }
  HFONT oldFont = SelectStyleFont(pDC, copy, pStandardStyle);
  const BOOL printing = m_pGrid->m_bPrintInProgress || pDC->IsPrinting();
  const BOOL blackWhite = printing && props && props->m_bBlackWhite;
  const COLORREF oldText = pDC->SetTextColor(blackWhite ? RGB(0, 0, 0) : copy.GetTextColor());
  DrawBackground(pDC, rect, copy);
  const RECT cell = m_pGrid->SubtractBorders(rect, copy, TRUE);

  // A style with its own 3-D frame gets no header edges. The props test here also covers the uses
  // of props in the printing branch below.
  if (copy.GetDraw3dFrame() == 0 && props && props->m_b3dHeader) {
    const COLORREF shadow = marking ? RGB(128, 128, 128) : RGB(0, 0, 0);
    const int l = cell.left, t = cell.top, r = cell.right, b = cell.bottom;
    // Right and bottom are exclusive, so the last pixel column is r - 1 and the last row b - 1.
    auto vline = [&](int x, COLORREF c) { GxFillSolidRectXY(pDC, x, t, 1, b - t, c); };
    auto hline = [&](int y, COLORREF c) { GxFillSolidRectXY(pDC, l, y, r - l, 1, c); };
    if (!printing && (!themed || !marking)) {
      if (!flat) {
        GxGetDrawingAndFormatting()->Draw3dFrame(pDC, l, t, r - 1, b - 1, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT),
                                                 shadow);
        // Marking adds a second level over the plain frame. With b = 20 the black line lies at y =
        // 19 and the shadow at y = 18; the shadows stop one pixel short so that the black corner
        // stays whole.
        if (marking) {
          vline(l, RGB(255, 255, 255));
          hline(b - 1, RGB(0, 0, 0));
          vline(r - 1, RGB(0, 0, 0));
          GxFillSolidRectXY(pDC, l, b - 2, r - l - 1, 1, shadow);
          GxFillSolidRectXY(pDC, r - 2, t, 1, b - t - 1, shadow);
        }
      } else {
        hline(b - 1, shadow);
        vline(r - 1, shadow);
        if (marking) vline(l, RGB(255, 255, 255));
      }
    } else if (!printing) {
      // The fill covers the whole cell, so it has to come before the two edge lines.
      if (!flat) GxFillSolidRect(pDC, &cell, GxGetSysColorMix(5));
      hline(b - 1, shadow);
      vline(r - 1, shadow);
    } else if (nRow <= m_pGrid->GetHeaderRows() || nCol <= m_pGrid->GetHeaderCols()) {
      const CGXPen black(PS_SOLID, 1, RGB(0, 0, 0));
      // On paper a black line stands in only where the style includes that border with a null pen
      // and the grid shows lines in that direction. Bottom and right are decided separately.
      if (copy.GetIncludeBorders(gxBorderBottom) && copy.GetBorders(gxBorderBottom).GetStyle() == PS_NULL &&
          props->m_bHorizontalLines)
        m_pGrid->DrawBorderLine(black, rect, gxBorderBottom, pDC, nullptr);
      if (copy.GetIncludeBorders(gxBorderRight) && copy.GetBorders(gxBorderRight).GetStyle() == PS_NULL &&
          props->m_bVerticalLines)
        m_pGrid->DrawBorderLine(black, rect, gxBorderRight, pDC, nullptr);
    }
  }

  CRect text(interior);
  // Flat text moves one pixel right and down. Only the text rectangle is shifted; a bitmap is
  // drawn in the unshifted interior.
  if (flat && !themed) text.OffsetRect(1, 1);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  // DT_SINGLELINE is needed for unwrapped text because DrawText honours centre and bottom vertical
  // alignment only for a single line.
  const UINT format = copy.GetHorizontalAlignment() | copy.GetVerticalAlignment() |
                      (copy.GetWrapText() ? DT_EDITCONTROL | DT_WORDBREAK : DT_EDITCONTROL | DT_SINGLELINE);
  CString value;
  FormatValueText(value, nRow, nCol, nullptr, copy);
  CGXDrawingAndFormatting* draw = GxGetDrawingAndFormatting();
  // A value that the DIB pool knows is drawn as its picture in place of the text.
  if (HANDLE dib = GxGetDIBPool()->LookupDIB(value)) {
    GxDrawDIB(pDC, dib, CRect(interior), 0, copy.GetHorizontalAlignment() | copy.GetVerticalAlignment(), nullptr);
  } else if (!value.IsEmpty()) {
    const CGXFont& font = copy.GetFont();
    // Rotation wins over the ellipsis mode; an orientation of 0 counts as no rotation.
    if (copy.GetIncludeFont() && font.GetIncludeOrientation() && font.GetOrientation() != 0) {
      draw->DrawRotatedText(pDC, value, -1, text, format, font.GetOrientation(), &rect);
    } else if (copy.GetIncludeUserAttribute(GX_ATTR_ELLIPSIS_MODE)) {
      const int mode = (int)copy.GetUserAttribute(GX_ATTR_ELLIPSIS_MODE).GetLongValue();
      draw->DrawTextEllipsis(pDC, value, -1, text, format, &rect, mode);
    } else {
      draw->DrawTextInRect(pDC, value, -1, text, format, &rect);
    }
  }
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldText);
  // Gets the copy, so it sees the changed weight, and runs while the style's font is still
  // selected.
  CGXControl::Draw(pDC, rect, nRow, nCol, copy, pStandardStyle);
  if (oldFont) pDC->SelectObject(CFont::FromHandle(oldFont));
}
