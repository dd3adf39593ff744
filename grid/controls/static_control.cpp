#include "grid/controls/static_control.h"

#include "grid/model/fill_helpers.h"
#include "platform/gdi/cdc.h"

CGXStatic::CGXStatic(CGXGridCore* pGrid) : CGXControl(pGrid, 52513) {}

void CGXStatic::Draw(CDC* pDC, CRect rect, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*) {
  if (!pDC) return;
  HDC hdc = pDC->GetSafeHdc();
  if (style.GetIncludeInterior()) GxFillSolidRect(pDC, &rect, style.GetInterior().GetColor());
  UINT format = DT_NOPREFIX | (style.GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE);
  if (style.GetIncludeHorizontalAlignment()) format |= style.GetHorizontalAlignment();
  if (style.GetIncludeVerticalAlignment() && !style.GetWrapText()) format |= style.GetVerticalAlignment();
  CRect text = rect;
  text.DeflateRect(2, 1);  // the static margins
  const int mode = ::SetBkMode(hdc, TRANSPARENT);
  const COLORREF color = ::SetTextColor(hdc, style.GetIncludeTextColor() ? style.GetTextColor() : RGB(0, 0, 0));
  ::DrawText(hdc, style.GetValue(), -1, &text, format);
  ::SetTextColor(hdc, color);
  ::SetBkMode(hdc, mode);
}
