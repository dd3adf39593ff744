// CGXStyle: how one cell, row, column, base style or the whole grid looks and behaves, and the cell's value. Every
// attribute is optional and counts only while its include bit is set. Styles are merged, copied, compared and
// stored; the cell store keeps one per stored cell, so the record stays small and packed.
#pragma once
#include <cstddef>
#include <functional>
#include <new>

#include "grid/model/style/brush_pen.h"
#include "grid/model/style/font.h"
#include "grid/model/style/style_include.h"
#include "grid/model/style/user_attribute.h"
#include "grid/model/style/value_kinds.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CGXStylesMap;
class GxBlockArena;

// Style merge modes.
constexpr int gxOverride = 0;  // take every attribute the other style includes
constexpr int gxApplyNew = 1;  // take only attributes this style does not include yet
constexpr int gxCopy = 2;      // make this style a copy of the other
constexpr int gxExclude = 3;   // remove from this style the attributes the other includes
constexpr int gxRemove = 4;    // a store operation with no style: the stored style goes

// Store types, the nType of the style stores: which styles an operation addresses and how it takes a value.
constexpr int gxStoreBase = -1;  // the row, column or table base styles instead of the cells
constexpr int gxStoreCell = 0;   // the cells; a value is kept as it stands
constexpr int gxStoreTyped = 1;  // the cells; a value is typed input that a store may read as a number or formula


// Border sides of a style (index into its four pens); -1 stands for all four.
constexpr int gxBorderLeft = 0, gxBorderRight = 1, gxBorderTop = 2, gxBorderBottom = 3, gxBorderAll = -1;

class CGXStyle : public CObject {
  DECLARE_SERIAL(CGXStyle)

public:
  enum : WORD { nEditControlId = 52512 };

  CGXStyle();
  CGXStyle(const CGXStyle& s);
  CGXStyle& operator=(const CGXStyle& s) {
    CopyFrom(s);
    return *this;
  }
  ~CGXStyle() override;
  // Style memory is reused through a per-thread recycler (grids compose and drop many styles per paint).
  static void* operator new(std::size_t n);
  static void operator delete(void* p, std::size_t n);
  // A delete gives the memory back where it came from: the recycler or the arena of CloneIn.
  static void operator delete(CGXStyle* p, std::destroying_delete_t, std::size_t n);

  // Serializes without a styles map.
  void Serialize(CArchive& ar) override;
  virtual CGXStyle* Clone() const;
  // A copy in the arena's memory (a cell store's, freed in bulk with it); a derived style is cloned as Clone does.
  CGXStyle* CloneIn(GxBlockArena& arena) const;
  virtual CGXStyle& AssignValue(const CString& s) { return SetValue(s); }
  // Makes this style an exact copy of s.
  virtual void CopyFrom(const CGXStyle& s);
  // The library's standard style.
  virtual void SetDefault();
  // Asks the style-compare feature object; FALSE without it.
  virtual BOOL IsSubSet(const CGXStyle& other) const;
  virtual void SerializeWithParam(CArchive& ar, const CGXStylesMap* pStylesMap);
  virtual void WriteProfile(LPCTSTR pszSection, const CGXStylesMap* pStylesMap) const;
  virtual BOOL ReadProfile(LPCTSTR pszSection, const CGXStylesMap* pStylesMap);
  // Completes this style from its base style, then from that one's base style and so on, each adding only what is
  // still missing. Answers the last base style merged, this style without a base style, null for an id that is
  // not registered.
  virtual const CGXStyle* LoadBaseStyle(const CGXStylesMap& stylesMap);
  virtual CGXStyle& MergeStyle(const CGXStyle& s, int nMode);
  // Back to the empty style.
  virtual void Free();

  // The base-style walk of LoadBaseStyle with the styles map's lookup (null for an id that is not registered). A
  // chain that comes back to a style id it has passed ends there.
  const CGXStyle* MergeBaseStyleChain(const std::function<const CGXStyle*(WORD nStyleId)>& lookup);

  GX_STYLE_INCLUDE& GetIncludeMask() { return m_include; }
  const GX_STYLE_INCLUDE& GetIncludeMask() const { return m_include; }
  BOOL GetInclude(DWORD nBit) const { return m_include.Get(nBit); }

  // Alignment as DrawText codes: DT_LEFT, DT_CENTER, DT_RIGHT and DT_TOP, DT_VCENTER, DT_BOTTOM (exact values only).
  CGXStyle& SetHorizontalAlignment(UINT n);
  UINT GetHorizontalAlignment() const {
    const UINT code = Bits(m_dwFlags, 14, 2);  // 1 DT_CENTER, 2 DT_RIGHT, else DT_LEFT
    return code == 1 || code == 2 ? code : 0;
  }
  CGXStyle& SetVerticalAlignment(UINT n);
  UINT GetVerticalAlignment() const {
    const UINT code = Bits(m_dwFlags, 16, 2);  // 1 DT_VCENTER, 2 DT_BOTTOM, else DT_TOP
    return code == 1 || code == 2 ? 4 * code : 0;
  }

  CGXStyle& SetReadOnly(BOOL b) { return SetFlag(GX_STYLE_INCLUDE::ReadOnly, 2, b); }
  BOOL GetReadOnly() const { return Flag(2); }
  CGXStyle& SetVerticalScrollbar(BOOL b) { return SetFlag(GX_STYLE_INCLUDE::VerticalScrollbar, 3, b); }
  BOOL GetVerticalScrollbar() const { return Flag(3); }
  CGXStyle& SetWrapText(BOOL b) { return SetFlag(GX_STYLE_INCLUDE::WrapText, 4, b); }
  BOOL GetWrapText() const { return Flag(4); }
  CGXStyle& SetAllowEnter(BOOL b) { return SetFlag(GX_STYLE_INCLUDE::AllowEnter, 5, b); }
  BOOL GetAllowEnter() const { return Flag(5); }
  CGXStyle& SetEnabled(BOOL b) { return SetFlag(GX_STYLE_INCLUDE::Enabled, 6, b); }
  BOOL GetEnabled() const { return Flag(6); }
  CGXStyle& SetTriState(BOOL b) { return SetFlag(GX_STYLE_INCLUDE::TriState, 7, b); }
  BOOL GetTriState() const { return Flag(7); }
  CGXStyle& SetAutoSize(BOOL b) { return SetFlag(GX_STYLE_INCLUDE::AutoSize, 8, b); }
  BOOL GetAutoSize() const { return Flag(8); }
  CGXStyle& SetFloodCell(BOOL b) { return SetFlag(GX_STYLE_INCLUDE::FloodCell, 9, b); }
  BOOL GetFloodCell() const { return Flag(9); }
  CGXStyle& SetFloatCell(BOOL b) { return SetFlag(GX_STYLE_INCLUDE::FloatCell, 10, b); }
  BOOL GetFloatCell() const { return Flag(10); }
  // Codes 0-3: 1 raised frame, 2 inset frame, 0 and 3 none.
  CGXStyle& SetDraw3dFrame(UINT n) { return SetCode(GX_STYLE_INCLUDE::Draw3dFrame, m_dwFlags, 0, 2, n); }
  UINT GetDraw3dFrame() const { return Bits(m_dwFlags, 0, 2); }
  CGXStyle& SetMergeCell(UINT n) { return SetCode(GX_STYLE_INCLUDE::MergeCell, m_dwFlags, 11, 3, n); }
  UINT GetMergeCell() const { return Bits(m_dwFlags, 11, 3); }

  CGXStyle& SetControlId(WORD n);
  WORD GetControlId() const { return m_nControlId; }
  CGXStyle& SetMaxLength(WORD n);
  WORD GetMaxLength() const { return m_nMaxLength; }
  CGXStyle& SetItemData(DWORD dw);
  DWORD GetItemData() const { return m_dwItemData; }
  // The base style's id (8 bits).
  CGXStyle& SetBaseStyle(WORD nStyleId) { return SetCode(GX_STYLE_INCLUDE::BaseStyle, m_dwColor, 24, 8, nStyleId); }
  WORD GetBaseStyle() const { return (WORD)Bits(m_dwColor, 24, 8); }
  CGXStyle& SetFormat(UINT n) { return SetCode(GX_STYLE_INCLUDE::Format, m_dwFormat, 0, 5, n); }
  UINT GetFormat() const { return Bits(m_dwFormat, 0, 5); }
  CGXStyle& SetPlaces(UINT n) { return SetCode(GX_STYLE_INCLUDE::Places, m_dwFormat, 5, 4, n); }
  UINT GetPlaces() const { return Bits(m_dwFormat, 5, 4); }

  CGXStyle& SetTextColor(COLORREF color);
  // The colour as drawn (a system colour resolved).
  COLORREF GetTextColor() const;
  // The stored form for storing again: a system colour keeps its mark in the top byte over its present value.
  COLORREF GetTextColorCode() const;

  CGXStyle& SetInterior(const CGXBrush& brush);
  // Solid brush of the colour; hatch, pattern and back colour stay.
  CGXStyle& SetInteriorColor(COLORREF color);
  const CGXBrush& GetInterior() const { return m_interior; }

  // Value text with its kind (gxValueText, gxValueNumber, gxValueFormula, gxValueComputed); every text setter stores
  // gxValueText.
  CGXStyle& SetValue(const CString& s);
  CGXStyle& SetValue(LPCTSTR psz);
  CGXStyle& SetValueType(UINT n);
  // The number in decimal, of the number kind.
  CGXStyle& SetValueFromULong(ULONG n);
  UINT GetValueType() const { return Bits(m_dwFlags, 20, 3); }
  const CString& GetValue() const { return m_sValue; }
  // FALSE also empties the value text.
  CGXStyle& SetIncludeValue(BOOL b);

  CGXStyle& SetChoicesList(const CString& s);
  CGXStyle& SetChoicesList(LPCTSTR psz);
  const CString& GetChoicesList() const { return m_pChoicesList ? *m_pChoicesList : EmptyText(); }

  // Four pens (left, right, top, bottom) or null to drop the borders.
  CGXStyle& SetBorders(const CGXPen* pBorders);
  CGXStyle& SetBorders(int nSide, const CGXPen& pen);
  CGXStyle& SetIncludeBorders(int nSide, BOOL b);
  BOOL GetIncludeBorders(int nSide) const { return GetIncludeBorders() && m_pBorders && IncludesBorderSide(nSide); }
  // The pen of one side ("not set" when the style has no borders).
  const CGXPen& GetBorders(int nSide) const;
  const CGXPen* GetBordersArray() const { return m_pBorders; }

  CGXStyle& SetFont(const CGXFont& font, int nMode = gxOverride);
  // The style's font (an empty font when it has none).
  const CGXFont& GetFont() const { return m_bFont ? *FontPtr() : EmptyFont(); }
  const CGXFont* GetFontPtr() const { return m_bFont ? FontPtr() : nullptr; }

  // A non-empty map is copied in; null or an empty map drops the user attributes.
  CGXStyle& SetUserAttributes(const CGXUserAttributeMap* pMap);
  // The style owns the object from then on.
  CGXStyle& SetUserAttribute(WORD nId, CGXAbstractUserAttribute* pAttribute);
  CGXStyle& SetUserAttribute(WORD nId, LPCTSTR pszValue);
  BOOL GetIncludeUserAttribute(WORD nId) const { return m_pUserAttributes && m_pUserAttributes->FindIndex(nId) >= 0; }
  // Never null: a shared empty attribute stands for an id the style lacks.
  const CGXAbstractUserAttribute& GetUserAttribute(WORD nId) const;
  void GetUserAttributeText(WORD nId, CString& sText) const { sText = GetUserAttribute(nId).GetValue(); }
  const CGXUserAttributeMap* GetUserAttributeMap() const { return m_pUserAttributes; }

  // Include bits alone.
  CGXStyle& SetIncludeHorizontalAlignment(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::HorizontalAlignment, b); }
  CGXStyle& SetIncludeVerticalAlignment(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::VerticalAlignment, b); }
  CGXStyle& SetIncludeReadOnly(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::ReadOnly, b); }
  CGXStyle& SetIncludeControlId(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::ControlId, b); }
  CGXStyle& SetIncludeInterior(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::Interior, b); }
  CGXStyle& SetIncludeTextColor(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::TextColor, b); }
  CGXStyle& SetIncludeWrapText(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::WrapText, b); }
  CGXStyle& SetIncludeAllowEnter(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::AllowEnter, b); }
  CGXStyle& SetIncludeBorders(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::Borders, b); }
  CGXStyle& SetIncludeFont(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::Font, b); }
  CGXStyle& SetIncludeChoicesList(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::ChoicesList, b); }
  CGXStyle& SetIncludeVerticalScrollbar(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::VerticalScrollbar, b); }
  CGXStyle& SetIncludeMaxLength(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::MaxLength, b); }
  CGXStyle& SetIncludeBaseStyle(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::BaseStyle, b); }
  CGXStyle& SetIncludeEnabled(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::Enabled, b); }
  CGXStyle& SetIncludeTriState(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::TriState, b); }
  CGXStyle& SetIncludeDraw3dFrame(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::Draw3dFrame, b); }
  CGXStyle& SetIncludeUserAttributes(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::UserAttributes, b); }
  CGXStyle& SetIncludeAutoSize(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::AutoSize, b); }
  CGXStyle& SetIncludeItemData(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::ItemData, b); }
  CGXStyle& SetIncludeFloodCell(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::FloodCell, b); }
  CGXStyle& SetIncludeFloatCell(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::FloatCell, b); }
  CGXStyle& SetIncludeMergeCell(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::MergeCell, b); }
  CGXStyle& SetIncludeFormat(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::Format, b); }
  CGXStyle& SetIncludePlaces(BOOL b) { return SetIncl(GX_STYLE_INCLUDE::Places, b); }

  BOOL GetIncludeHorizontalAlignment() const { return GetInclude(GX_STYLE_INCLUDE::HorizontalAlignment); }
  BOOL GetIncludeVerticalAlignment() const { return GetInclude(GX_STYLE_INCLUDE::VerticalAlignment); }
  BOOL GetIncludeReadOnly() const { return GetInclude(GX_STYLE_INCLUDE::ReadOnly); }
  BOOL GetIncludeControlId() const { return GetInclude(GX_STYLE_INCLUDE::ControlId); }
  BOOL GetIncludeInterior() const { return GetInclude(GX_STYLE_INCLUDE::Interior); }
  BOOL GetIncludeTextColor() const { return GetInclude(GX_STYLE_INCLUDE::TextColor); }
  BOOL GetIncludeWrapText() const { return GetInclude(GX_STYLE_INCLUDE::WrapText); }
  BOOL GetIncludeAllowEnter() const { return GetInclude(GX_STYLE_INCLUDE::AllowEnter); }
  BOOL GetIncludeBorders() const { return GetInclude(GX_STYLE_INCLUDE::Borders); }
  BOOL GetIncludeFont() const { return GetInclude(GX_STYLE_INCLUDE::Font); }
  BOOL GetIncludeValue() const { return GetInclude(GX_STYLE_INCLUDE::Value); }
  BOOL GetIncludeChoicesList() const { return GetInclude(GX_STYLE_INCLUDE::ChoicesList); }
  BOOL GetIncludeVerticalScrollbar() const { return GetInclude(GX_STYLE_INCLUDE::VerticalScrollbar); }
  BOOL GetIncludeMaxLength() const { return GetInclude(GX_STYLE_INCLUDE::MaxLength); }
  BOOL GetIncludeBaseStyle() const { return GetInclude(GX_STYLE_INCLUDE::BaseStyle); }
  BOOL GetIncludeEnabled() const { return GetInclude(GX_STYLE_INCLUDE::Enabled); }
  BOOL GetIncludeTriState() const { return GetInclude(GX_STYLE_INCLUDE::TriState); }
  BOOL GetIncludeDraw3dFrame() const { return GetInclude(GX_STYLE_INCLUDE::Draw3dFrame); }
  BOOL GetIncludeUserAttributes() const { return GetInclude(GX_STYLE_INCLUDE::UserAttributes); }
  BOOL GetIncludeAutoSize() const { return GetInclude(GX_STYLE_INCLUDE::AutoSize); }
  BOOL GetIncludeItemData() const { return GetInclude(GX_STYLE_INCLUDE::ItemData); }
  BOOL GetIncludeFloodCell() const { return GetInclude(GX_STYLE_INCLUDE::FloodCell); }
  BOOL GetIncludeFloatCell() const { return GetInclude(GX_STYLE_INCLUDE::FloatCell); }
  BOOL GetIncludeMergeCell() const { return GetInclude(GX_STYLE_INCLUDE::MergeCell); }
  BOOL GetIncludeFormat() const { return GetInclude(GX_STYLE_INCLUDE::Format); }
  BOOL GetIncludePlaces() const { return GetInclude(GX_STYLE_INCLUDE::Places); }

  // The names of the profile and archive forms, in their order (28 entries).
  static LPCTSTR const szAttributeNames[28];

private:
  static UINT Bits(DWORD w, int shift, int width) { return (w >> shift) & ((1u << width) - 1); }
  static void PutBits(DWORD& w, int shift, int width, UINT v) {
    DWORD mask = ((1u << width) - 1) << shift;
    w = (w & ~mask) | ((v << shift) & mask);
  }
  BOOL Flag(int bit) const { return (m_dwFlags >> bit) & 1; }
  CGXStyle& SetFlag(DWORD nInclude, int bit, BOOL b) {
    PutBits(m_dwFlags, bit, 1, b ? 1 : 0);
    m_include.Set(nInclude, TRUE);
    return *this;
  }
  CGXStyle& SetCode(DWORD nInclude, DWORD& w, int shift, int width, UINT v) {
    PutBits(w, shift, width, v);
    m_include.Set(nInclude, TRUE);
    return *this;
  }
  CGXStyle& SetIncl(DWORD nInclude, BOOL b) {
    m_include.Set(nInclude, b);
    return *this;
  }
  void CopyParts(const CGXStyle& s);
  // The font lives in the style's own memory (styles are composed and dropped by the thousand): made from a copy
  // of font, or destroyed.
  void MakeFont(const CGXFont& font);
  void DropFont();
  CGXFont* FontPtr() const {
    return std::launder(reinterpret_cast<CGXFont*>(const_cast<unsigned char*>(m_fontSpace)));
  }
  CGXFont* Font() const { return m_bFont ? FontPtr() : nullptr; }
  void AssignChoicesList(const CString& s);
  static const CString& EmptyText();
  // The simple getters above are inline: a paint asks them several times for each cell it draws.
  BOOL IncludesBorderSide(int nSide) const;
  static const CGXFont& EmptyFont();
  CGXPen* EnsureBorders();
  BOOL AnyBorderSet() const;
  void MergeBorders(const CGXStyle& s, int nMode);

  // 128 bytes (the cells' styles are read and composed by the thousand each paint): the first 64 hold every scalar
  // and pointer a composition reads, the rest the value text and the font.
  GX_STYLE_INCLUDE m_include;
  WORD m_nMaxLength = 0;
  WORD m_nControlId = 0;
  CGXBrush m_interior;
  DWORD m_dwFlags = 0;
  DWORD m_dwColor = 0;   // bits 0-23 text colour value, 24-31 base style id
  DWORD m_dwFormat = 0;  // bits 0-4 format, 5-8 places
  DWORD m_dwItemData = 0;
  bool m_bFont = false;  // the font in m_fontSpace is made
  bool m_bArenaBlock = false;  // made by CloneIn; never copied
  CGXPen* m_pBorders = nullptr;
  CGXUserAttributeMap* m_pUserAttributes = nullptr;
  // Choice lists are rare: their text lives apart (null for an empty list).
  CString* m_pChoicesList = nullptr;
  CString m_sValue;
  alignas(CGXFont) unsigned char m_fontSpace[sizeof(CGXFont)];
};

// Asks the processor to fetch a style's memory (all of it, its font too) ahead of its use.
inline void GxPrefetchStyle(const CGXStyle* pStyle) {
  const char* p = reinterpret_cast<const char*>(pStyle);
  for (std::size_t b = 0; b < sizeof(CGXStyle); b += 64) __builtin_prefetch(p + b);
  __builtin_prefetch(p + sizeof(CGXStyle) - 1);
}

// Reads a style object, which must be of the CGXStyle class or derived from it.
void GxReadStyle(CArchive& ar, CGXStyle*& pStyle);
