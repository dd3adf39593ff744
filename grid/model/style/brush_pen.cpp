/*
 * Packs brushes into three DWORDs and pens into two, and turns them back into GDI structures on
 * request. Every colour passes through one packing step that splits it into a two-bit kind and a
 * 24-bit value, so system colours are stored as an index and looked up when read. The setters
 * replace only their own bits, which is why the constructors zero the words first.
 */
#include "grid/model/style/brush_pen.h"

#include <cstdlib>

#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/state/library_state.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/base/color.h"
#include "platform/gdi/gdi_object.h"

// A high byte from 65 to 254 marks a system colour, whose index is 254 minus that byte: 0xF9000000
// gives kind 3, value 5, and the low 24 bits are dropped. Other colours keep the low two bits of
// the high byte as their kind.
void GxPackColor(COLORREF color, unsigned& nKind, DWORD& nValue) {
  unsigned h = color >> 24;
  if (h >= 65 && h <= 254) {
    nKind = 3;
    nValue = 254 - h;
  } else {
    nKind = h & 3;
    nValue = color & 0xFFFFFF;
  }
}

COLORREF GxUnpackColor(unsigned nKind, DWORD nValue) {
  if (nKind == 3)
    return LookupSysColor((int)nValue);
  return ((COLORREF)nKind << 24) | (nValue & 0xFFFFFF);
}

// Unlike unpacking, this keeps the system colour's mark beside its current RGB value: index 5 gets
// high byte 249, so packing the code again yields index 5.
COLORREF GxPackedColorCode(unsigned nKind, DWORD nValue) {
  if (nKind == 3)
    return (LookupSysColor((int)nValue) & 0xFFFFFF) | ((COLORREF)(254 - (nValue & 0xFF)) << 24);
  return ((COLORREF)nKind << 24) | (nValue & 0xFFFFFF);
}

// CGXBrush

CGXBrush::CGXBrush() : m_dw{0, 0, 0} { Set(BS_SOLID, RGB(0, 0, 0), 0); }

CGXBrush& CGXBrush::Set(UINT nStyle, COLORREF color, int nHatch) {
  SetStyle(nStyle);
  SetColor(color);
  SetHatch(nHatch);
  SetBkColor(RGB(255, 255, 255));
  m_dw[1] = (m_dw[1] & 0x00FFFFFF) | ((DWORD)nNoPattern << 24);
  return *this;
}

CGXBrush& CGXBrush::SetStyle(UINT nStyle) {
  m_dw[2] = (m_dw[2] & ~3u) | (nStyle & 3);
  return *this;
}

CGXBrush& CGXBrush::SetColor(COLORREF color) {
  unsigned kind;
  DWORD value;
  GxPackColor(color, kind, value);
  // Word 0 holds the hatch in bits 0-2, this kind in bits 3-4, the background's kind in bits 5-6
  // and this value in bits 7-30. The background's value lies in word 1, below the pattern number.
  m_dw[0] = (m_dw[0] & ~((3u << 3) | (0xFFFFFFu << 7))) | (kind << 3) | (value << 7);
  return *this;
}

CGXBrush& CGXBrush::SetBkColor(COLORREF color) {
  unsigned kind;
  DWORD value;
  GxPackColor(color, kind, value);
  m_dw[0] = (m_dw[0] & ~(3u << 5)) | (kind << 5);
  m_dw[1] = (m_dw[1] & 0xFF000000) | value;
  return *this;
}

CGXBrush& CGXBrush::SetHatch(int nHatch) {
  m_dw[0] = (m_dw[0] & ~7u) | ((DWORD)nHatch & 7);
  return *this;
}

CGXBrush& CGXBrush::SetPattern(int nPattern) {
  m_dw[1] = (m_dw[1] & 0x80FFFFFF) | (((DWORD)nPattern & 0x7F) << 24);
  return SetStyle(BS_PATTERN);
}

LOGBRUSH& CGXBrush::GetLogBrush(LOGBRUSH& lb) const {
  lb.lbStyle = GetStyle();
  lb.lbColor = GetColor();
  lb.lbHatch = (ULONG_PTR)GetHatch();
  if (lb.lbStyle == BS_PATTERN) {
    // The pattern registry of the drawing-and-formatting object holds the brush of each pattern.
    CBrush* pPattern = GetPattern() < nPatternCount ? GxGetDrawingAndFormatting()->GetPatternBrush(GetPattern()) : nullptr;
    lb.lbHatch = pPattern ? (ULONG_PTR)pPattern->GetSafeHandle() : 0;
    // A pattern without a brush becomes a null brush, so no pattern style goes out with a zero
    // handle.
    if (!pPattern)
      lb.lbStyle = BS_NULL;
  }
  return lb;
}

LOGBRUSH* CGXBrush::GetLogBrushPointer() const {
  // One buffer per thread: the next call on the same thread, for whichever brush, overwrites the
  // result.
  static thread_local LOGBRUSH lb;
  GetLogBrush(lb);
  return &lb;
}

// Reads up to nine decimal numbers: style, hatch or pattern, colour RGB, background RGB, colour
// kind. Reading stops at the first text that is no number, a comma included.
CGXBrush& CGXBrush::ParseText(LPCTSTR pszText) {
  long n[9] = {};
  int count = 0;
  const char* p = pszText ? pszText : "";
  while (count < 9) {
    char* end;
    long v = strtol(p, &end, 10);
    if (end == p)
      break;
    n[count++] = v;
    p = end;
  }
  // Too few numbers for a colour: both colours turn black, while style, hatch and pattern stay as
  // they were.
  if (count < 5) {
    SetColor(0);
    SetBkColor(0);
    return *this;
  }
  SetStyle((UINT)n[0]);
  if (GetStyle() == BS_PATTERN)
    SetPattern((int)n[1]);
  else
    SetHatch((int)n[1]);
  COLORREF color = RGB(n[2], n[3], n[4]);
  if (count >= 9) {
    // Kind 1 makes a palette index from the red and green numbers: 4 and 1 give 1 * 256 + 4 = 260,
    // stored as 0x01000104. Other kinds become the high byte, so 254 selects system colour 0.
    if (n[8] == 1)
      color = 0x01000000 | (DWORD)((n[3] & 0xFF) * 256 + (n[2] & 0xFF));
    else
      color |= (COLORREF)(n[8] & 0xFF) << 24;
  }
  SetColor(color);
  SetBkColor(count >= 8 ? RGB(n[5], n[6], n[7]) : 0);
  return *this;
}

CArchive& GxSerializeBrush(CArchive& ar, CGXBrush& brush) {
  // Without the serializer nothing is read or written, and the archive position does not move.
  if (CGXAbstractStyleSerializeImp* imp = GXGetLibraryState()->m_pStyleSerializeImp)
    imp->SerializeBrush(&brush, ar);
  return ar;
}

// CGXPen

CGXPen::CGXPen() : m_dw{0, 0} { Set(styleNotSet, 1, RGB(0, 0, 0)); }

CGXPen& CGXPen::Set(UINT nStyle, int nWidth, COLORREF color) {
  SetStyle(nStyle);
  SetWidth(nWidth);
  return SetColor(color);
}

CGXPen& CGXPen::SetStyle(UINT nStyle) {
  m_dw[0] = (m_dw[0] & ~7u) | (nStyle & 7);
  return *this;
}

CGXPen& CGXPen::SetWidth(int nWidth) {
  // The width keeps 16 bits, in bits 3-18, between the style and the colour kind.
  m_dw[0] = (m_dw[0] & ~(0xFFFFu << 3)) | (((DWORD)nWidth & 0xFFFF) << 3);
  return *this;
}

CGXPen& CGXPen::SetColor(COLORREF color) {
  unsigned kind;
  DWORD value;
  GxPackColor(color, kind, value);
  m_dw[0] = (m_dw[0] & ~(3u << 19)) | (kind << 19);
  m_dw[1] = value;
  return *this;
}

CGXPen& CGXPen::SetInclude(BOOL b) {
  if (!b)
    return SetStyle(styleNotSet);
  // Excluding overwrites the line style, so a dashed pen that is excluded and included again comes
  // back solid; width and colour survive.
  if (GetStyle() == styleNotSet)
    SetStyle(PS_SOLID);
  return *this;
}

LOGPEN& CGXPen::GetLogPen(LOGPEN& lp) const {
  lp.lopnStyle = GetStyle();
  lp.lopnWidth.x = GetWidth();
  lp.lopnWidth.y = 0;
  lp.lopnColor = GetColor();
  return lp;
}

LOGPEN* CGXPen::GetLogPenPointer() const {
  static thread_local LOGPEN lp;
  GetLogPen(lp);
  return &lp;
}

// Gives the brush that paints this pen's line as a filled strip. A null pen takes the interior's
// brush; solid and other styles return FALSE with br untouched.
BOOL CGXPen::GetLineBrush(CGXBrush& br, const CGXBrush& interior, BOOL bAltPatterns, BOOL bMonochrome) const {
  UINT style = GetStyle();
  if (style == PS_NULL) {
    br = interior;
    return TRUE;
  }
  if (style < PS_DASH || style > PS_DASHDOTDOT)
    return FALSE;
  // PS_DASH (1) to PS_DASHDOTDOT (4) map to patterns 37 to 40, or 33 to 36 for the alternative
  // set.
  br.SetPattern((int)style - 1 + (bAltPatterns ? 33 : 37));
  if (bMonochrome) {
    br.SetColor(RGB(0, 0, 0));
    br.SetBkColor(RGB(255, 255, 255));
  } else {
    br.SetColor(GetColorCode());
    // The background follows the cell interior: a solid interior supplies its main colour, other
    // styles their background colour.
    br.SetBkColor(interior.GetStyle() != BS_SOLID ? interior.GetBkColorCode() : interior.GetColorCode());
  }
  return TRUE;
}
