/*
 * Paints the cell's background and frame and leaves the button itself to one child control.
 * LayoutChildren fits that child to the interior and gives it the caption for the cell at hand,
 * and the base class's Draw runs after the background so as not to be painted over.
 * CalcContentSize measures the same caption.
 */
#include "grid/controls/push_button.h"

#include "grid/controls/children/button.h"
#include "grid/engine/grid_core.h"
#include "grid/model/style/control_ids.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"

const GX_CONTROL_CLASS CGXPushbutton::classCGXPushbutton = {"CGXPushbutton", &CGXControl::classCGXControl};

CGXPushbutton::CGXPushbutton(CGXGridCore* pGrid) : CGXControl(pGrid, GX_CONTROL_PUSHBUTTON) {
  m_pButton = new CGXButton(this);
  AddChild(m_pButton);
}

const GX_CONTROL_CLASS* CGXPushbutton::GetControlClass() const { return &classCGXPushbutton; }

void CGXPushbutton::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXControl::SetupForCell(nRow, nCol);
  m_pButton->Invalidate();
}

void CGXPushbutton::LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior) {
  const CGXStyle& style = m_pGrid->GetCellStyle(nRow, nCol);
  SetFocusChild(m_pButton);
  m_pButton->SetRect(rectInterior);
  // A style without a choice list sets an empty caption, or the button would keep that of the cell
  // laid out before.
  m_pButton->SetText(style.GetIncludeChoicesList() ? (LPCTSTR)style.GetChoicesList() : "");
}

void CGXPushbutton::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                         const CGXStyle* pStandardStyle) {
  // Leaves before a font is selected, so there is nothing to put back.
  if (rect.Width() <= 1 || rect.Height() <= 1) return;
  const HFONT oldFont = SelectStyleFont(pDC, style, pStandardStyle);
  DrawBackground(pDC, rect, style, TRUE);
  DrawCellFrame(pDC, rect, style);
  pDC->SetTextColor(style.GetTextColor());
  CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
  if (oldFont) pDC->SelectObject(CFont::FromHandle(oldFont));
}

SIZE& CGXPushbutton::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL, ROWCOL, const CGXStyle& style,
                                     const CGXStyle* pStandardStyle, BOOL) {
  // The extent depends on the selected font, so the cell's font is needed while measuring. A
  // caption of 40 x 16 asks for 48 x 20 before borders.
  const HFONT oldFont = SelectStyleFont(pDC, style, pStandardStyle);
  const CString caption = style.GetIncludeChoicesList() ? style.GetChoicesList() : CString();
  // An empty caption takes no room.
  const CSize text = caption.IsEmpty() ? CSize(0, 0) : pDC->GetTextExtent(caption);
  if (oldFont) pDC->SelectObject(CFont::FromHandle(oldFont));
  return AddBorderToSize(size, text.cx + 8, text.cy + 4, style);
}
