// The archive forms of the grid model: the document serialization object (parameter object, styles map, cell
// data, style arrays, properties), the style serialization object (style, font, brush, pen) and the reader of
// style user attributes stored below style version 5. The model classes forward their Serialize to them through
// GX_LIBRARY_STATE.
#pragma once
#include "grid/model/state/feature_imp.h"
#include "grid/model/state/feature_imps.h"
#include "grid/model/state/store_feature_imps.h"
#include "platform/object/archive.h"

class CGXStyle;

// Reads the user attributes of a style stored below version 5.
class CGXAbstractSerializeKT5CompatibleImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractSerializeKT5CompatibleImp() = default;
  virtual void SerializeKT5Compatible(CGXStyle* pStyle, CArchive& ar) = 0;
};

class CGXGridDocSerializeImp : public CGXAbstractGridDocSerializeImp {
public:
  enum : WORD { nStylesMapVersion = 2, nDataVersion = 1, nPropertiesVersion = 4, nParamVersion = 11 };
  void SerializeStylesMap(CGXStylesMap* pStylesMap, CArchive& ar) override;
  void SerializeData(CGXData* pData, CArchive& ar) override;
  void SerializeStylePtrArrayPtrArray(CGXStylePtrArrayPtrArray* pArray, CArchive& ar) override;
  void SerializeStylePtrArray(CGXStylePtrArray* pArray, CArchive& ar) override;
  void SerializeProperties(CGXProperties* pProperties, CArchive& ar) override;
  void SerializeParam(CGXGridParam* pParam, CArchive& ar) override;
};

class CGXStyleSerializeImp : public CGXAbstractStyleSerializeImp {
public:
  enum : WORD { nStyleVersion = 6, nFontVersion = 2 };
  void SerializeFont(CGXFont* pFont, CArchive& ar) override;
  void SerializeBrush(CGXBrush* pBrush, CArchive& ar) override;
  void SerializePen(CGXPen* pPen, CArchive& ar) override;
  void SerializeStyle(CGXStyle* pStyle, CArchive& ar, const CGXStylesMap* pStylesMap) override;

private:
  void StoreStyle(CGXStyle& s, CArchive& ar, const CGXStylesMap* pStylesMap);
  void LoadStyle(CGXStyle& s, CArchive& ar, const CGXStylesMap* pStylesMap);
};

class CGXSerializeKT5CompatibleImp : public CGXAbstractSerializeKT5CompatibleImp {
public:
  void SerializeKT5Compatible(CGXStyle* pStyle, CArchive& ar) override;
};

// Installers: each creates its object when the library state has none and hands it to the state to own.
// Installing the document serialization also installs the style serialization.
void GXInitDocSerializeImp();
void GXInitStyleSerializeImp();
void GXInitSerializeKT5CompatibleImp();

// One value of the archive's type T (BYTE, WORD, DWORD, CString ...).
template <class T>
T GxArchiveRead(CArchive& ar) {
  T v;
  ar >> v;
  return v;
}

// The styles map that an archive carries as its document while a parameter object is stored or loaded, or null.
const CGXStylesMap* GxGetArchiveStylesMap(const CArchive& ar);
// The pen description of borders and the profile: "%lu %ld %d %d %d %d" (style, width, red, green, blue, the
// colour's top byte), and its parser (fewer than five numbers give a pen that is not set).
CString GxFormatPenText(const CGXPen& pen);
void GxParsePenText(CGXPen& pen, LPCTSTR pszText);
