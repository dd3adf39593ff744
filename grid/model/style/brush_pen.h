// The style's value records for the cell interior (CGXBrush) and one cell border side (CGXPen), and the packed
// colour they and the text colour use: a 2-bit kind over a 24-bit value, where kind 3 names a system colour.
#pragma once
#include "platform/base/types.h"
#include "platform/gdi/gdi_types.h"
#include "platform/text/cstring.h"

class CArchive;

// Packs a COLORREF: a top byte h in 65..254 marks system colour 254 - h (kind 3); any other keeps h & 3 as the kind.
void GxPackColor(COLORREF color, unsigned& nKind, DWORD& nValue);
// Kinds 0-2: the kind in the top byte over the value; kind 3: the present colour of that system colour.
COLORREF GxUnpackColor(unsigned nKind, DWORD nValue);
// As GxUnpackColor, but a system colour keeps its mark (254 - index) in the top byte, so storing it again keeps
// it a system colour.
COLORREF GxPackedColorCode(unsigned nKind, DWORD nValue);

class CGXBrush {
public:
  enum { nPatternCount = 41, nNoPattern = 63 };

  // Solid, black, hatch 0, back colour white, no pattern.
  CGXBrush();
  CGXBrush(UINT nStyle, COLORREF color, int nHatch) : CGXBrush() { Set(nStyle, color, nHatch); }

  // Style, colour and hatch; the back colour becomes white and the pattern none.
  CGXBrush& Set(UINT nStyle, COLORREF color, int nHatch);
  CGXBrush& SetStyle(UINT nStyle);
  CGXBrush& SetColor(COLORREF color);
  CGXBrush& SetBkColor(COLORREF color);
  CGXBrush& SetHatch(int nHatch);
  // Pattern n (7 bits) and brush style 3.
  CGXBrush& SetPattern(int nPattern);

  UINT GetStyle() const { return m_dw[2] & 3; }
  COLORREF GetColor() const { return GxUnpackColor(GetColorKind(), GetColorValue()); }
  COLORREF GetBkColor() const { return GxUnpackColor(GetBkColorKind(), GetBkColorValue()); }
  COLORREF GetColorCode() const { return GxPackedColorCode(GetColorKind(), GetColorValue()); }
  COLORREF GetBkColorCode() const { return GxPackedColorCode(GetBkColorKind(), GetBkColorValue()); }
  int GetHatch() const { return (int)(m_dw[0] & 7); }
  int GetPattern() const { return (int)((m_dw[1] >> 24) & 0x7F); }
  unsigned GetColorKind() const { return (m_dw[0] >> 3) & 3; }
  unsigned GetBkColorKind() const { return (m_dw[0] >> 5) & 3; }
  DWORD GetColorValue() const { return (m_dw[0] >> 7) & 0xFFFFFF; }
  DWORD GetBkColorValue() const { return m_dw[1] & 0xFFFFFF; }

  // Style, resolved colour and hatch; a pattern brush takes the handle of the pattern registry's brush, and a
  // pattern number past the registry gives a null brush.
  LOGBRUSH& GetLogBrush(LOGBRUSH& lb) const;
  LOGBRUSH* GetLogBrushPointer() const;

  // Up to nine numbers: style, hatch (pattern for style 3), colour r g b, back colour r g b, colour top byte.
  CGXBrush& ParseText(LPCTSTR pszText);

  friend bool operator==(const CGXBrush& a, const CGXBrush& b) {
    return a.m_dw[0] == b.m_dw[0] && a.m_dw[1] == b.m_dw[1] && a.m_dw[2] == b.m_dw[2];
  }
  friend bool operator!=(const CGXBrush& a, const CGXBrush& b) { return !(a == b); }

  // The three packed words.
  DWORD m_dw[3];
};

// Passes the brush to the style serialization object; nothing when none is installed.
CArchive& GxSerializeBrush(CArchive& ar, CGXBrush& brush);

class CGXPen {
public:
  enum { styleNotSet = 7 };

  // Not set, width 1, black.
  CGXPen();
  CGXPen(UINT nStyle, int nWidth, COLORREF color) : CGXPen() { Set(nStyle, nWidth, color); }

  CGXPen& Set(UINT nStyle, int nWidth, COLORREF color);
  CGXPen& SetStyle(UINT nStyle);
  CGXPen& SetWidth(int nWidth);
  CGXPen& SetColor(COLORREF color);
  // TRUE turns "not set" into solid and keeps any other style; FALSE marks the side not set.
  CGXPen& SetInclude(BOOL b);

  UINT GetStyle() const { return m_dw[0] & 7; }
  BOOL GetInclude() const { return GetStyle() != styleNotSet; }
  int GetWidth() const { return (int)((m_dw[0] >> 3) & 0xFFFF); }
  COLORREF GetColor() const { return GxUnpackColor(GetColorKind(), GetColorValue()); }
  COLORREF GetColorCode() const { return GxPackedColorCode(GetColorKind(), GetColorValue()); }
  unsigned GetColorKind() const { return (m_dw[0] >> 19) & 3; }
  DWORD GetColorValue() const { return m_dw[1] & 0xFFFFFF; }

  LOGPEN& GetLogPen(LOGPEN& lp) const;
  LOGPEN* GetLogPenPointer() const;
  // The brush that draws this border: the interior for a null pen, a pattern brush for the dashed and dotted
  // styles; FALSE (out unchanged) for solid, inside-frame and not-set pens.
  BOOL GetLineBrush(CGXBrush& br, const CGXBrush& interior, BOOL bAltPatterns, BOOL bMonochrome) const;

  friend bool operator==(const CGXPen& a, const CGXPen& b) { return a.m_dw[0] == b.m_dw[0] && a.m_dw[1] == b.m_dw[1]; }
  friend bool operator!=(const CGXPen& a, const CGXPen& b) { return !(a == b); }

  // The two packed words.
  DWORD m_dw[2];
};
