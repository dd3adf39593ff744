// The drawing of a text cell: declared with the model's drawing helpers, defined here because it calls the cell
// control and the grid core.
#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/font.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"

namespace {
// Class records are registered before main and never go: the name is looked up once, not per cell, and only once
// a value may be a bitmap.
CRuntimeClass* StaticCellEditClass() {
  static CRuntimeClass* const editClass = CRuntimeClass::FromName("CEdit");
  return editClass;
}
}  // namespace

void CGXDrawingAndFormatting::DrawStaticCell(CGXControl* pControl, CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                                             const CGXStyle& style, const CGXStyle* pStandardStyle) {
  if (!pControl || !pDC) return;
  CGXGridCore* grid = pControl->Grid();
  CGXGridParam* param = grid->GetParam();
  pControl->DrawBackground(pDC, rect, style);

  CString formatted;
  const CString* pText = &formatted;
  if (param && param->TestModeFlags(0x0004)) formatted = grid->GetStoredValueText(nRow, nCol);
  else if (pControl->HasBaseValueFormatting() && !(style.GetIncludeFormat() && style.GetFormat() != 0))
    // The base formatting of a value without a number format is the value itself: it is read in place.
    pText = style.GetIncludeValue() ? &style.GetValue() : &formatted;
  else pControl->FormatValueText(formatted, nRow, nCol, nullptr, style);
  const CString& text = *pText;

  if (text.IsEmpty() || rect.right <= rect.left || rect.Width() < 2 || rect.Height() < 2) {
    pControl->CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    return;
  }

  RECT interior;
  pControl->GetInteriorRect(interior, nRow, nCol, &rect, &style);
  CGXDIBPool* pool = GxGetDIBPool();
  if (pool->MayBeBitmapValue(text) && !pControl->IsWndKindOf(StaticCellEditClass()))
    if (HANDLE dib = pool->LookupDIB(text)) {
      GxDrawDIB(pDC, dib, CRect(interior), 0, style.GetHorizontalAlignment() | style.GetVerticalAlignment(), nullptr);
      pControl->CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
      return;
    }

  HDC hdc = pDC->GetSafeHdc();
  HFONT oldFont = pControl->SelectStyleFont(pDC, style, pStandardStyle);
  const bool blackWhite =
      grid->m_bPrintInProgress && param && param->GetProperties() && param->GetProperties()->m_bBlackWhite;
  const COLORREF textColour = blackWhite ? RGB(0, 0, 0) : style.GetTextColor();
  const COLORREF bkColour = blackWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor();
  const COLORREF oldText = ::SetTextColor(hdc, textColour);
  const COLORREF oldBk = ::SetBkColor(hdc, bkColour);
  const int oldMode = ::SetBkMode(hdc, TRANSPARENT);

  UINT format = style.GetHorizontalAlignment() | style.GetVerticalAlignment() | DT_NOPREFIX |
                (style.GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE);
  UINT oldAlign = 0;
  bool rtl = false;
  if (style.GetIncludeUserAttribute(GX_ATTR_RTL_READING)) {
    CString value;
    style.GetUserAttributeText(GX_ATTR_RTL_READING, value);
    rtl = atol(value) != 0;
    if (rtl) oldAlign = ::SetTextAlign(hdc, ::GetTextAlign(hdc) | TA_RTLREADING);
  }

  const CGXFont* font = style.GetIncludeFont() ? &style.GetFont() : nullptr;
  if (font && font->GetIncludeOrientation() && font->GetOrientation() != 0) {
    DrawRotatedText(pDC, text, -1, CRect(interior), format, font->GetOrientation(), &rect);
  } else if (style.GetIncludeUserAttribute(GX_ATTR_ELLIPSIS_MODE)) {
    // An ellipse attribute has no text: its mode is its number.
    const int mode = (int)style.GetUserAttribute(GX_ATTR_ELLIPSIS_MODE).GetLongValue();
    DrawTextEllipsis(pDC, text, -1, CRect(interior), format, &rect, mode);
  } else {
    DrawTextInRect(pDC, text, -1, CRect(interior), format, &rect);
  }

  if (rtl) ::SetTextAlign(hdc, oldAlign);
  // What the DC had before is put back; a setting that was already in place needs no call.
  if (oldMode != TRANSPARENT) ::SetBkMode(hdc, oldMode);
  if (oldBk != bkColour) ::SetBkColor(hdc, oldBk);
  if (oldText != textColour) ::SetTextColor(hdc, oldText);
  pControl->CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
  if (oldFont) ::SelectObject(hdc, oldFont);
}
