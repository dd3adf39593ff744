/*
 * Converts a cell's text value and its two bounds into a bar width in pixels, fills the bar and
 * the remainder, and paints the optional text over both. Draw takes colours and text from the
 * virtual methods, so a derived class can change them without repeating the drawing. StoreStyle
 * limits a new value to the bounds before the base class stores it, yet Draw still copes with
 * values outside them, since a value need not have come through this control.
 */
#include "grid/controls/progress_ctrl.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "grid/engine/grid_core.h"
#include "grid/model/drawing/dc_theme.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"

const GX_CONTROL_CLASS CGXProgressCtrl::classCGXProgressCtrl = {"CGXProgressCtrl", &CGXControl::classCGXControl};

namespace {

// Reads as far as the number goes: "12.7" gives 12, text without a leading number gives 0, and a
// number too large for a long is held at the type's limit.
long LongOf(const CString& s) { return std::strtol(s, nullptr, 10); }

long Attribute(const CGXStyle& style, UINT nId) {
  CString s;
  style.GetUserAttributeText((WORD)nId, s);
  return LongOf(s);
}

// The format with its one integer conversion given the long length ("%5d" -> "%5ld"), or empty when the format
// is not exactly one integer conversion among literal text and "%%".
std::string LongFormat(const char* p) {
  // The result goes to snprintf with a single long, so a format that would fetch anything else
  // must be refused. "%5d of 100%%" becomes "%5ld of 100%%", while "%s", "%*d" and "%d/%d" give an
  // empty string.
  std::string out;
  int conversions = 0;
  while (*p) {
    out += *p;
    if (*p++ != '%') continue;
    if (*p == '%') {
      out += *p++;
      continue;
    }
    while (*p && std::strchr("-+ #0", *p)) out += *p++;
    while (std::isdigit((unsigned char)*p)) out += *p++;
    if (*p == '.') {
      out += *p++;
      while (std::isdigit((unsigned char)*p)) out += *p++;
    }
    // An l already present is dropped because one is added below; "%ld" stays "%ld", and "%lld" is
    // refused at its second l.
    if (*p == 'l') p++;
    // The end of the string is tested separately because strchr also finds the terminating zero.
    if (!*p || !std::strchr("diuxXo", *p)) return "";
    out += 'l';
    out += *p++;
    conversions++;
  }
  return conversions == 1 ? out : "";
}

}  // namespace

CGXProgressCtrl::CGXProgressCtrl(CGXGridCore* pGrid) : CGXControl(pGrid, GX_CONTROL_PROGRESS) {}

const GX_CONTROL_CLASS* CGXProgressCtrl::GetControlClass() const { return &classCGXProgressCtrl; }

void CGXProgressCtrl::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  for (UINT id : {GX_ATTR_PROGRESS_LOW, GX_ATTR_PROGRESS_HIGH, GX_ATTR_PROGRESS_FORMAT})
    pStylesMap->AddUserAttribute((WORD)id, nullptr);
}

void CGXProgressCtrl::GetProgressText(CString& sText, ROWCOL, ROWCOL, const CGXStyle& style) {
  CString format;
  style.GetUserAttributeText(GX_ATTR_PROGRESS_FORMAT, format);
  sText.Empty();
  if (format.IsEmpty()) return;
  const long value = LongOf(style.GetValue());
  const std::string safe = LongFormat(format);
  // snprintf cuts a longer result, say from a large field width, at 511 characters.
  char buffer[512];
  if (safe.empty()) std::snprintf(buffer, sizeof buffer, "%ld", value);
  else std::snprintf(buffer, sizeof buffer, safe.c_str(), value);
  sText = buffer;
}

COLORREF CGXProgressCtrl::GetBarColor(BOOL bWhich, const CGXStyle& style) {
  return bWhich ? style.GetTextColor() : style.GetInterior().GetColor();
}

// Mirrors GetBarColor, so the text takes the opposite colour on either side of the bar's end.
COLORREF CGXProgressCtrl::GetBackColor(BOOL bWhich, const CGXStyle& style) {
  return bWhich ? style.GetInterior().GetColor() : style.GetTextColor();
}

void CGXProgressCtrl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           const CGXStyle* pStandardStyle) {
  const long lower = Attribute(style, GX_ATTR_PROGRESS_LOW), upper = Attribute(style, GX_ATTR_PROGRESS_HIGH);
  // Subtracting as double avoids overflow when the bounds lie near opposite ends of the long
  // range.
  const double range = double(upper) - double(lower);
  // Bounds 0 and 200 in a cell 100 pixels wide give 2 units per pixel, so a value of 50 draws 25
  // pixels.
  m_dScale = rect.Width() ? range / rect.Width() : 1.0;

  COLORREF bar = GetBarColor(TRUE, style), barText = GetBarColor(FALSE, style);
  COLORREF rest = GetBackColor(TRUE, style), restText = GetBackColor(FALSE, style);
  CGXGridParam* param = m_pGrid->GetParam();
  if (m_pGrid->m_bPrintInProgress && param && param->GetProperties() && param->GetProperties()->m_bBlackWhite) {
    bar = restText = RGB(0, 0, 0);
    barText = rest = RGB(255, 255, 255);
  }
  CString text;
  GetProgressText(text, nRow, nCol, style);

  // No range (equal bounds, or the upper below the lower) draws no bar, and nothing is divided by zero.
  CRect barRect(rect.left, rect.top, rect.left, rect.bottom);
  if (range > 0 && m_dScale > 0) {
    // A value below the lower bound is raised to it, which gives a width of zero and not a
    // negative one.
    const double width = (double(std::max(LongOf(style.GetValue()), lower)) - lower) / m_dScale;
    // A value past the upper bound reaches beyond the cell and is cut by it.
    barRect.right = rect.left + (int)std::min(width, double(rect.Width() + 2));
  }
  CRect restRect = rect;
  // The bar may run two pixels past the cell, so its end is limited here to keep the remainder
  // from turning inside out.
  restRect.left = std::min(barRect.right, rect.right);

  const int saved = pDC->SaveDC();
  pDC->IntersectClipRect(&rect);
  {
    CGXDCTheme theme(pDC, u"PROGRESS");
    // With a theme the bar and remainder colours go unused, but the text below still takes barText
    // and restText.
    if (theme) {
      GxDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), 1, 1, &rect, nullptr);
      GxDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), 3, 1, &barRect, nullptr);
    } else {
      GxFillSolidRect(pDC, &restRect, rest);
      GxFillSolidRect(pDC, &barRect, bar);
      const UINT frame = style.GetIncludeDraw3dFrame() ? style.GetDraw3dFrame() : 0;
      if (barRect.Width() > 1 && (frame == 1 || frame == 2))
        pDC->DrawEdge(&barRect, frame == 1 ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
    }
  }
  // Undoes the clipping to the cell; the text sets its own clip for each part.
  pDC->RestoreDC(saved);

  if (text.IsEmpty()) return;
  const HFONT oldFont = SelectStyleFont(pDC, style, pStandardStyle);
  const CSize extent = pDC->GetTextExtent(text);
  // Text as wide as the cell or wider is left out entirely instead of being cut.
  if (extent.cx < rect.Width()) {
    const int x = rect.left + (rect.Width() - extent.cx) / 2, y = rect.top + (rect.Height() - extent.cy) / 2;
    // The position computed above is the text's top left corner, so the alignment has to match it.
    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->GetTextColor();
    // Each part of the text only over its own area, on the attribute DC of a preview as well.
    const struct {
      const CRect& area;
      COLORREF color;
    } parts[] = {{restRect, restText}, {barRect, barText}};
    for (const auto& part : parts) {
      CRect clip;
      if (!clip.IntersectRect(&part.area, &rect)) continue;
      const int s = pDC->SaveDC();
      // A clip can only be narrowed by intersection, so the state saved above is restored before
      // the other part sets its own.
      pDC->IntersectClipRect(&clip);
      pDC->SetTextColor(part.color);
      pDC->TextOut(x, y, text);
      pDC->RestoreDC(s);
    }
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    pDC->SetTextAlign(oldAlign);
  }
  if (oldFont) pDC->SelectObject(CFont::FromHandle(oldFont));
}

BOOL CGXProgressCtrl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                                 const CGXStyle* pOldStyle) {
  // A removal, or a style that carries no value, has nothing to limit.
  if (mt == gxRemove || !pStyle || !pStyle->GetIncludeValue())
    return CGXControl::StoreStyle(nRow, nCol, pStyle, mt, nType, pOldStyle);
  // A bound in the new style goes before the stored one, so a value and a bound set together are
  // checked against each other.
  auto bound = [&](UINT id) {
    if (pStyle->GetIncludeUserAttribute((WORD)id) || !pOldStyle) return Attribute(*pStyle, id);
    return Attribute(*pOldStyle, id);
  };
  const long lower = bound(GX_ATTR_PROGRESS_LOW), upper = bound(GX_ATTR_PROGRESS_HIGH);
  const long value = LongOf(pStyle->GetValue());
  // A value within the bounds passes on with its text and type unchanged. With bounds 0 and 100,
  // "150" is stored as "100" and "-5" as "0".
  if (value >= lower && value <= upper) return CGXControl::StoreStyle(nRow, nCol, pStyle, mt, nType, pOldStyle);
  // The caller's style is const, so the limited value goes into a clone, which is handed back to
  // the grid once stored and must not be used after that.
  CGXStyle* copy = pStyle->Clone();
  CString number;
  number.Format("%ld", value < lower ? lower : upper);
  copy->SetValue(number).SetValueType(gxValueNumber);
  const BOOL stored = CGXControl::StoreStyle(nRow, nCol, copy, mt, nType, pOldStyle);
  m_pGrid->RecycleStyle(copy);
  return stored;
}
