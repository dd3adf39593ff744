// Interfaces of the application-wide feature objects that the model classes call. Each concrete feature object
// derives from its interface; a model class reaches it through GX_LIBRARY_STATE and does nothing (or answers its
// default) while the pointer there is null.
#pragma once
#include "grid/model/state/feature_imp.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CArchive;
class CGXBrush;
class CGXFont;
class CGXPen;
class CGXProperties;
class CGXStyle;
class CGXStylesMap;

// Archive forms of the style record and its parts.
class CGXAbstractStyleSerializeImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractStyleSerializeImp() = default;
  virtual void SerializeFont(CGXFont* pFont, CArchive& ar) = 0;
  virtual void SerializeBrush(CGXBrush* pBrush, CArchive& ar) = 0;
  virtual void SerializePen(CGXPen* pPen, CArchive& ar) = 0;
  // pStylesMap resolves base-style references; null takes the map the archive carries as its document, if any.
  virtual void SerializeStyle(CGXStyle* pStyle, CArchive& ar, const CGXStylesMap* pStylesMap) = 0;
};

// Whether every attribute that b includes is included in a with an equal value.
class CGXAbstractStyleCompareSubsetImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractStyleCompareSubsetImp() = default;
  virtual BOOL IsSubset(const CGXStyle* a, const CGXStyle* b) = 0;
};

// Profile forms of styles, fonts, styles maps and properties.
class CGXAbstractGridProfileImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridProfileImp() = default;
  virtual void WriteStylesMap(CGXStylesMap* pStylesMap) = 0;
  virtual void WriteFont(const CGXFont* pFont, LPCTSTR pszSection, LPCTSTR pszEntry) = 0;
  virtual void WriteStyle(const CGXStyle* pStyle, LPCTSTR pszSection, const CGXStylesMap* pStylesMap) = 0;
  virtual void WriteProperties(CGXProperties* pProperties) = 0;
  virtual BOOL ReadStylesMap(CGXStylesMap* pStylesMap) = 0;
  virtual BOOL ReadFont(CGXFont* pFont, LPCTSTR pszSection, LPCTSTR pszEntry) = 0;
  virtual BOOL ReadStyle(CGXStyle* pStyle, LPCTSTR pszSection, const CGXStylesMap* pStylesMap) = 0;
  virtual BOOL ReadProperties(CGXProperties* pProperties) = 0;
};

// Value formatting by the style's Format and Places, and the parser of typed numbers.
class CGXAbstractNumberFormattingImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractNumberFormattingImp() = default;
  // A null pszValue formats the style's own Value with its ValueType.
  virtual CString& FormatNumber(CString& sResult, const CGXStyle* pStyle, LPCTSTR pszValue, unsigned nValueType) = 0;
  // TRUE when the whole text is a number; pnFormat and pnPlaces (both or neither) say how it was written.
  virtual BOOL ParseNumber(LPCTSTR pszText, double& d, unsigned* pnFormat, unsigned* pnPlaces) = 0;
};
