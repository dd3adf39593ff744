/*
 * Converts styles, fonts, brushes and pens to and from their archive form. A style or font is a
 * version word, a mask of the attributes present, and then just the marked values in a fixed
 * order, so the storing and loading sides must change together and a new value needs a new
 * version. SerializeStyle settles which styles map applies and hands over to StoreStyle or
 * LoadStyle, which use SerializeBrush for the interior, the archive's object calls for the font
 * and the user attributes, and the pen text for the borders. The user attributes of styles below
 * version 5 go through the reader held in the library state.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "grid/model/state/feature_installer.h"
#include "grid/model/style/font.h"
#include "grid/model/style/font_state.h"
#include "grid/model/state/library_state.h"
#include "grid/model/archive/serialize_imps.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/style/user_attribute.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

namespace {

// Bits of the stored font mask from version 2 on. Italic, underline and strike-out have no bytes
// of their own: one bit says the attribute is set, another gives its value. The other four bits
// say that a value follows the mask.
enum : DWORD {
  fontItalicSet = 0x1, fontUnderlineSet = 0x2, fontStrikeOutSet = 0x4, fontItalic = 0x8, fontUnderline = 0x10,
  fontStrikeOut = 0x20, fontWeight = 0x40, fontSize = 0x80, fontOrientation = 0x100, fontFace = 0x200,
};

[[noreturn]] void ThrowBadSchema() { AfxThrowArchiveException(CArchiveException::badSchema); }

// Each helper fixes the number of bytes taken, which has to match the cast on the storing side.
BYTE ReadByte(CArchive& ar) { return GxArchiveRead<BYTE>(ar); }
WORD ReadWord(CArchive& ar) { return GxArchiveRead<WORD>(ar); }
DWORD ReadDWord(CArchive& ar) { return GxArchiveRead<DWORD>(ar); }
CString ReadString(CArchive& ar) { return GxArchiveRead<CString>(ar); }

// In version 1 the values stand before the mask and are there whether marked or not, so all are
// read first and the mask then picks those that count. Its bits differ from the enumeration above:
// 0x1 is the weight here. The font is untouched until the whole record is read.
void LoadFontV1(CGXFont& font, CArchive& ar) {
  LONG height = (LONG)ReadDWord(ar);
  LONG weight = (LONG)ReadDWord(ar);
  BYTE italic = ReadByte(ar);
  BYTE underline = ReadByte(ar);
  BYTE pitchAndFamily = ReadByte(ar);
  CString face = ReadString(ar);
  if (face.GetLength() > 32) AfxThrowArchiveException(CArchiveException::genericException);
  DWORD mask = ReadDWord(ar);
  LONG orientation = 0;
  // The orientation is the one value that is present only when its bit is set; otherwise 0 is set
  // below.
  if (mask & 0x40) orientation = (LONG)ReadDWord(ar);

  GX_FONT_STATE* fs = GXGetFontState();
  font.Clear();
  if (mask & 0x1) font.SetWeight(weight);
  if (mask & 0x2) font.SetItalic(italic != 0);
  if (mask & 0x4) font.SetUnderline(underline != 0);
  // The record has no strike-out value, so its bit can only mean set and off.
  if (mask & 0x8) font.SetStrikeOut(FALSE);
  if (mask & 0x10) {
    LONG h = height < 0 ? -height : height;
    // Pixels become points at 72 to the inch: a height of -16 at 96 pixels per inch gives 16 * 72
    // / 96 = 12. Without a resolution the size is 0 instead of a division by zero.
    font.SetSize(fs->m_nLogPixelsY > 0 ? (double)h * 72.0 / fs->m_nLogPixelsY : 0.0);
  }
  // An empty name leaves the face unset even when its bit is on. The record has no character set,
  // so 0 is passed.
  if ((mask & 0x20) && !face.IsEmpty()) font.SetFaceIndex(fs->LookupFaceIndex(face, pitchAndFamily, 0));
  font.SetOrientation(orientation);
}

void StoreColor(CArchive& ar, COLORREF code) { ar << (DWORD)code; }

}  // namespace

// ---- pen description

CString GxFormatPenText(const CGXPen& pen) {
  // The code, not the resolved colour, is taken so that the top byte gets into the text as the
  // sixth number.
  COLORREF code = pen.GetColorCode();
  CString s;
  // Style 0, width 2 and RGB(1, 2, 3) give "0 2 1 2 3 0".
  s.Format("%lu %ld %d %d %d %d", (unsigned long)pen.GetStyle(), (long)pen.GetWidth(), (int)(code & 0xFF),
           (int)((code >> 8) & 0xFF), (int)((code >> 16) & 0xFF), (int)(code >> 24));
  return s;
}

void GxParsePenText(CGXPen& pen, LPCTSTR pszText) {
  long n[6] = {};
  int count = 0;
  const char* p = pszText ? pszText : "";
  while (count < 6) {
    char* end = nullptr;
    long v = strtol(p, &end, 10);
    // strtol leaves end at p when it finds no number, which ends the loop at the end of the text
    // or at the first thing that is not a number.
    if (end == p) break;
    n[count++] = v;
    p = end;
  }
  if (count < 5) {
    pen = CGXPen();
    return;
  }
  // The sixth number is optional; without it the top byte is 0.
  DWORD top = count >= 6 ? (DWORD)n[5] & 0xFF : 0;
  // Each part is cut to eight bits so that a number out of range cannot spill into its neighbour.
  // "0 1 0 0 0 240" gives 0xF0000000.
  COLORREF color = (top << 24) | ((DWORD)n[2] & 0xFF) | (((DWORD)n[3] & 0xFF) << 8) | (((DWORD)n[4] & 0xFF) << 16);
  pen.Set((UINT)n[0] & 7, (int)(n[1] & 0xFFFF), color);
}

// ---- font

void CGXStyleSerializeImp::SerializeFont(CGXFont* pFont, CArchive& ar) {
  // The values follow the mask in the order weight, size, orientation, face, on both sides.
  CGXFont& font = *pFont;
  if (ar.IsStoring()) {
    DWORD mask = 0;
    if (font.GetIncludeItalic()) mask |= fontItalicSet | (font.GetItalic() ? (DWORD)fontItalic : 0u);
    if (font.GetIncludeUnderline()) mask |= fontUnderlineSet | (font.GetUnderline() ? (DWORD)fontUnderline : 0u);
    if (font.GetIncludeStrikeOut()) mask |= fontStrikeOutSet | (font.GetStrikeOut() ? (DWORD)fontStrikeOut : 0u);
    if (font.GetIncludeWeight()) mask |= fontWeight;
    if (font.GetIncludeSize()) mask |= fontSize;
    if (font.GetIncludeOrientation()) mask |= fontOrientation;
    // A face index without a registry entry gives null; the font is then stored as if it had no
    // face.
    const GX_FONT_FACE_ENTRY* face = font.GetIncludeFaceName() ? GxGetFontFaceEntry(font.GetFaceIndex()) : nullptr;
    if (face) mask |= fontFace;
    ar << (WORD)nFontVersion << mask;
    if (mask & fontWeight) ar << (WORD)font.GetWeight();
    // Stored in tenths of a point: 9.5 points are 38 quarters and give 95, while 33 quarters (8.25
    // points) are cut to 82.
    if (mask & fontSize) ar << (WORD)(font.GetSizeQuarterPoints() * 10 / 4);
    if (mask & fontOrientation) ar << (WORD)font.GetOrientation();
    if (face) ar << face->m_sName << face->m_nPitchAndFamily << face->m_nCharSet;
    return;
  }
  WORD version = ReadWord(ar);
  if (version > nFontVersion) ThrowBadSchema();
  if (version < 2) {
    LoadFontV1(font, ar);
    return;
  }
  DWORD mask = ReadDWord(ar);
  font.Clear();
  if (mask & fontWeight) font.SetWeight((LONG)ReadWord(ar));
  if (mask & fontSize) font.SetSize(ReadWord(ar) / 10.0);
  // The detour over short restores the sign: -900 is stored as 64636 and comes back as -900.
  if (mask & fontOrientation) font.SetOrientation((LONG)(short)ReadWord(ar));
  if (mask & fontFace) {
    CString name = ReadString(ar);
    BYTE pitchAndFamily = ReadByte(ar);
    BYTE charSet = ReadByte(ar);
    // The archive holds the face by name, pitch and character set; the index is looked up anew in
    // the present font state.
    font.SetFaceIndex(GXGetFontState()->LookupFaceIndex(name, pitchAndFamily, charSet));
  }
  if (mask & fontItalicSet) font.SetItalic((mask & fontItalic) != 0);
  if (mask & fontUnderlineSet) font.SetUnderline((mask & fontUnderline) != 0);
  if (mask & fontStrikeOutSet) font.SetStrikeOut((mask & fontStrikeOut) != 0);
}

// ---- brush and pen

void CGXStyleSerializeImp::SerializeBrush(CGXBrush* pBrush, CArchive& ar) {
  // Five DWORDs without version or mask, so nothing can be added here without a new version of the
  // style around it.
  CGXBrush& brush = *pBrush;
  if (ar.IsStoring()) {
    ar << (DWORD)brush.GetStyle();
    StoreColor(ar, brush.GetColorCode());
    ar << (DWORD)brush.GetHatch() << (DWORD)brush.GetPattern();
    StoreColor(ar, brush.GetBkColorCode());
    return;
  }
  // The masks bring damaged values into range: style 0 to 3, hatch 0 to 7, pattern 0 to 127. The
  // pattern still needs the check against the registry below.
  DWORD style = ReadDWord(ar) & 3;
  DWORD color = ReadDWord(ar);
  DWORD hatch = ReadDWord(ar) & 7;
  DWORD pattern = ReadDWord(ar) & 0x7F;
  DWORD bkColor = ReadDWord(ar);
  // A pattern that no registry entry stands for cannot be drawn; the brush becomes hollow instead.
  if (style == BS_PATTERN && pattern >= (DWORD)CGXBrush::nPatternCount) style = BS_HOLLOW;
  brush.SetPattern((int)pattern);
  brush.SetStyle(style);
  brush.SetHatch((int)hatch);
  brush.SetColor(color);
  brush.SetBkColor(bkColor);
}

// Twelve bytes: style, width, a set flag and the colour code. On loading the flag alone decides
// whether the pen is set, because the style is cut to three bits. Style borders do not use this
// form but the pen text.
void CGXStyleSerializeImp::SerializePen(CGXPen* pPen, CArchive& ar) {
  CGXPen& pen = *pPen;
  if (ar.IsStoring()) {
    ar << (DWORD)pen.GetStyle() << (WORD)pen.GetWidth() << (WORD)(pen.GetInclude() ? 1 : 0);
    StoreColor(ar, pen.GetColorCode());
    return;
  }
  DWORD style = ReadDWord(ar) & 7;
  WORD width = ReadWord(ar);
  WORD set = ReadWord(ar);
  DWORD color = ReadDWord(ar);
  pen.Set(set ? style : (UINT)CGXPen::styleNotSet, width, color);
}

// ---- style

const CGXStylesMap* GxGetArchiveStylesMap(const CArchive& ar) {
  // The parameter form hands its styles map over in the archive's document pointer (see GxArchiveDocumentScope).
  CObject* p = reinterpret_cast<CObject*>(ar.m_pDocument);
  // The class check keeps an ordinary document in the same pointer from being taken for a styles
  // map.
  return p && p->IsKindOf(RUNTIME_CLASS(CGXStylesMap)) ? static_cast<const CGXStylesMap*>(p) : nullptr;
}

// A map given by the caller goes before the one the archive carries. With neither, a base style
// can be neither named on storing nor found on loading.
void CGXStyleSerializeImp::SerializeStyle(CGXStyle* pStyle, CArchive& ar, const CGXStylesMap* pStylesMap) {
  if (!pStylesMap) pStylesMap = GxGetArchiveStylesMap(ar);
  if (ar.IsStoring()) StoreStyle(*pStyle, ar, pStylesMap);
  else LoadStyle(*pStyle, ar, pStylesMap);
}

// Writes the values in exactly the order in which LoadStyle takes them. The borders word and the
// user attribute object are written whatever the mask says.
void CGXStyleSerializeImp::StoreStyle(CGXStyle& s, CArchive& ar, const CGXStylesMap* pStylesMap) {
  GX_STYLE_INCLUDE& inc = s.GetIncludeMask();
  // An included font without a font object has nothing to store; it is stored as not included.
  GX_STYLE_INCLUDE stored = inc;
  if (!s.GetFontPtr()) stored.Set(GX_STYLE_INCLUDE::Font, FALSE);
  ar << (WORD)nStyleVersion << stored.ToDWord();
  if (s.GetIncludeHorizontalAlignment()) ar << (DWORD)s.GetHorizontalAlignment();
  if (s.GetIncludeVerticalAlignment()) ar << (DWORD)s.GetVerticalAlignment();
  if (s.GetIncludeReadOnly()) ar << (BYTE)s.GetReadOnly();
  if (s.GetIncludeControlId()) ar << (DWORD)s.GetControlId();
  // The cast is needed because SerializeBrush also loads; on a storing archive it only reads the
  // brush.
  if (s.GetIncludeInterior()) SerializeBrush(const_cast<CGXBrush*>(&s.GetInterior()), ar);
  // A system text colour is stored as the colour it stands for now.
  if (s.GetIncludeTextColor()) ar << (DWORD)s.GetTextColor();
  if (s.GetIncludeWrapText()) ar << (BYTE)s.GetWrapText();
  if (s.GetIncludeAllowEnter()) ar << (BYTE)s.GetAllowEnter();
  // The style's own font object: the archive maps objects by address, so a temporary would alias.
  if (stored.Get(GX_STYLE_INCLUDE::Font)) ar.WriteObject(s.GetFontPtr());
  if (s.GetIncludeValue()) ar << s.GetValue();
  if (s.GetIncludeChoicesList()) ar << s.GetChoicesList();
  if (s.GetIncludeVerticalScrollbar()) ar << (BYTE)s.GetVerticalScrollbar();
  if (s.GetIncludeMaxLength()) ar << (WORD)s.GetMaxLength();
  if (s.GetIncludeEnabled()) ar << (BYTE)s.GetEnabled();
  if (s.GetIncludeTriState()) ar << (BYTE)s.GetTriState();
  if (s.GetIncludeDraw3dFrame()) ar << (BYTE)s.GetDraw3dFrame();
  if (s.GetIncludeAutoSize()) ar << (BYTE)s.GetAutoSize();
  if (s.GetIncludeBorders()) {
    // One word for the borders as a whole, then one for each side, so an unset side costs two
    // bytes and no text.
    ar << (WORD)1;
    for (int side = 0; side < 4; side++) {
      if (s.GetIncludeBorders(side))
        ar << (WORD)1 << GxFormatPenText(s.GetBorders(side));
      else
        ar << (WORD)0;
    }
  } else {
    ar << (WORD)0;
  }
  if (s.GetIncludeBaseStyle()) {
    // A base style is stored by its resource id or, when that is 0, by name, since its number has
    // meaning only within one styles map. Without a map, id 0 and an empty name keep the layout
    // intact.
    UINT resourceId = 0;
    LPCTSTR name = pStylesMap ? pStylesMap->GetStyleName(s.GetBaseStyle(), resourceId) : nullptr;
    ar << (DWORD)resourceId;
    if (resourceId == 0) ar << CString(name ? name : "");
  }
  const CGXUserAttributeMap* ua = s.GetIncludeUserAttributes() ? s.GetUserAttributeMap() : nullptr;
  // An object is written in any case, null for no attributes, because the loader expects one here.
  ar.WriteObject(ua && !ua->IsEmpty() ? ua : nullptr);
  if (s.GetIncludeFloatCell()) ar << (BYTE)s.GetFloatCell();
  if (s.GetIncludeFloodCell()) ar << (BYTE)s.GetFloodCell();
  if (s.GetIncludeMergeCell()) ar << (BYTE)s.GetMergeCell();
  if (s.GetIncludeItemData()) ar << (DWORD)s.GetItemData();
  if (s.GetIncludeFormat()) ar << (BYTE)s.GetFormat();
  if (s.GetIncludePlaces()) ar << (BYTE)s.GetPlaces();
  // The value type shares the include bit of the value but stands at the end, since only styles
  // from version 4 on have it.
  if (s.GetIncludeValue()) ar << (BYTE)s.GetValueType();
}

// The version and mask are read before the style is emptied, so a version that is too new leaves
// it as it was. An exception further down leaves it partly filled.
void CGXStyleSerializeImp::LoadStyle(CGXStyle& s, CArchive& ar, const CGXStylesMap* pStylesMap) {
  GX_STYLE_INCLUDE& inc = s.GetIncludeMask();
  WORD version = ReadWord(ar);
  if (version > nStyleVersion) ThrowBadSchema();
  DWORD stored = ReadDWord(ar);
  // The mask goes in after Free because inc refers to the style's own mask, not to a copy.
  s.Free();
  inc.FromDWord(stored);
  // The setters below set the include bits again; each value is read only when its bit is set.
  if (inc.Get(GX_STYLE_INCLUDE::HorizontalAlignment)) {
    DWORD n = ReadDWord(ar);
    // 0, 1 and 2 are left, centre and right; another number becomes left.
    s.SetHorizontalAlignment(n <= 2 ? n : 0);
  }
  if (inc.Get(GX_STYLE_INCLUDE::VerticalAlignment)) {
    DWORD n = ReadDWord(ar);
    // Of the vertical values, 4 is centre and 8 is bottom; the rest become top.
    s.SetVerticalAlignment(n == 4 || n == 8 ? n : 0);
  }
  if (inc.Get(GX_STYLE_INCLUDE::ReadOnly)) s.SetReadOnly(ReadByte(ar) != 0);
  if (inc.Get(GX_STYLE_INCLUDE::ControlId)) s.SetControlId((WORD)ReadDWord(ar));
  if (inc.Get(GX_STYLE_INCLUDE::Interior)) {
    CGXBrush brush;
    SerializeBrush(&brush, ar);
    s.SetInterior(brush);
  }
  if (inc.Get(GX_STYLE_INCLUDE::TextColor)) s.SetTextColor(ReadDWord(ar));
  if (inc.Get(GX_STYLE_INCLUDE::WrapText)) s.SetWrapText(ReadByte(ar) != 0);
  if (inc.Get(GX_STYLE_INCLUDE::AllowEnter)) s.SetAllowEnter(ReadByte(ar) != 0);
  if (inc.Get(GX_STYLE_INCLUDE::Font)) {
    // The object read belongs to this block, and the style gets its content by gxCopy. A null
    // object takes back the include bit that the mask had set.
    std::unique_ptr<CObject> font(ar.ReadNewObject(RUNTIME_CLASS(CGXFont)));
    if (font)
      s.SetFont(*static_cast<CGXFont*>(font.get()), gxCopy);
    else
      s.SetIncludeFont(FALSE);
  }
  if (inc.Get(GX_STYLE_INCLUDE::Value)) s.SetValue(ReadString(ar));
  if (inc.Get(GX_STYLE_INCLUDE::ChoicesList)) s.SetChoicesList(ReadString(ar));
  if (inc.Get(GX_STYLE_INCLUDE::VerticalScrollbar)) s.SetVerticalScrollbar(ReadByte(ar) != 0);
  if (inc.Get(GX_STYLE_INCLUDE::MaxLength)) s.SetMaxLength(ReadWord(ar));
  if (inc.Get(GX_STYLE_INCLUDE::Enabled)) s.SetEnabled(ReadByte(ar) != 0);
  if (inc.Get(GX_STYLE_INCLUDE::TriState)) s.SetTriState(ReadByte(ar) != 0);
  if (inc.Get(GX_STYLE_INCLUDE::Draw3dFrame)) s.SetDraw3dFrame(ReadByte(ar) & 3);
  if (inc.Get(GX_STYLE_INCLUDE::AutoSize)) s.SetAutoSize(ReadByte(ar) != 0);

  // This word is in the archive even when the mask has no borders bit. Sides whose own word is 0
  // keep a default pen.
  if (ReadWord(ar) != 0) {
    CGXPen pens[4];
    for (int side = 0; side < 4; side++)
      if (ReadWord(ar) != 0) GxParsePenText(pens[side], ReadString(ar));
    s.SetBorders(pens);
  } else if (inc.Get(GX_STYLE_INCLUDE::Borders)) {
    s.SetBorders(nullptr);
  }

  if (inc.Get(GX_STYLE_INCLUDE::BaseStyle)) {
    // The id or name is read even without a map, or the values after it would be read from the
    // wrong place.
    DWORD resourceId = ReadDWord(ar);
    CString name;
    if (resourceId == 0) name = ReadString(ar);
    WORD id = 0;
    BOOL found = FALSE;
    if (pStylesMap) {
      void* p = nullptr;
      if (resourceId != 0)
        found = pStylesMap->m_ResourceIdMap.Lookup((WORD)resourceId, p);
      else
        found = pStylesMap->m_NameMap.Lookup(name, p);
      // The map's pointer values are the style ids themselves, not addresses.
      id = (WORD)(UINT_PTR)p;
    }
    if (found)
      s.SetBaseStyle(id);
    else
      s.SetIncludeBaseStyle(FALSE);
  }

  if (version < 5) {
    CGXAbstractSerializeKT5CompatibleImp* imp = GXGetLibraryState()->m_pOldFormatReaderImp;
    // Without the reader the older map cannot be passed over, so the whole style is refused.
    if (!imp) ThrowBadSchema();
    // The stored bit is dropped first, so an empty or null map does not leave user attributes
    // marked as included.
    s.SetIncludeUserAttributes(FALSE);
    imp->SerializeKT5Compatible(&s, ar);
  } else {
    std::unique_ptr<CObject> map(ar.ReadNewObject(RUNTIME_CLASS(CGXUserAttributeMap)));
    // The unique_ptr still owns the map and deletes it at the end of this block.
    s.SetUserAttributes(static_cast<CGXUserAttributeMap*>(map.get()));
  }

  if (version >= 2) {
    if (inc.Get(GX_STYLE_INCLUDE::FloatCell)) s.SetFloatCell(ReadByte(ar) != 0);
    if (inc.Get(GX_STYLE_INCLUDE::FloodCell)) s.SetFloodCell(ReadByte(ar) != 0);
    if (inc.Get(GX_STYLE_INCLUDE::MergeCell)) s.SetMergeCell(ReadByte(ar) & 7);
  }
  if (version >= 3 && inc.Get(GX_STYLE_INCLUDE::ItemData)) s.SetItemData(ReadDWord(ar));
  if (version >= 6) {
    if (inc.Get(GX_STYLE_INCLUDE::Format)) s.SetFormat(ReadByte(ar) & 0x1F);
    if (inc.Get(GX_STYLE_INCLUDE::Places)) s.SetPlaces(ReadByte(ar) & 0xF);
    if (inc.Get(GX_STYLE_INCLUDE::Value)) s.SetValueType(ReadByte(ar) & 7);
  } else if (version >= 4) {
    // In versions 4 and 5 the places have no bit of their own: both bytes hang on the Format bit,
    // and the bytes 4 and 2 give format 4 with 2 places.
    if (inc.Get(GX_STYLE_INCLUDE::Format)) {
      s.SetFormat(ReadByte(ar) & 0x1F);
      s.SetPlaces(ReadByte(ar) & 0xF);
    }
    if (inc.Get(GX_STYLE_INCLUDE::Value)) s.SetValueType(ReadByte(ar) & 7);
  }
}

// ---- user attributes of older styles

void CGXSerializeKT5CompatibleImp::SerializeKT5Compatible(CGXStyle* pStyle, CArchive& ar) {
  if (ar.IsStoring()) return;  // older forms are only read
  std::unique_ptr<CObject> read(ar.ReadNewObject(RUNTIME_CLASS(CGXCollMapDWordToString)));
  auto* map = static_cast<CGXCollMapDWordToString*>(read.get());
  if (!map) return;
  // GetNextAssoc moves pos on and makes it null after the last entry. The keys are DWORDs, of
  // which the low 16 bits are the attribute id.
  POSITION pos = map->GetStartPosition();
  while (pos) {
    DWORD id;
    CString text;
    map->GetNextAssoc(pos, id, text);
    pStyle->SetUserAttribute((WORD)id, text);
  }
}

// ---- installers

void GXInitStyleSerializeImp() {
  GxInstallFeatureImp<CGXStyleSerializeImp>(GXGetLibraryState()->m_pStyleSerializeImp);
}

// Without this reader LoadStyle refuses styles below version 5.
void GXInitSerializeKT5CompatibleImp() {
  GxInstallFeatureImp<CGXSerializeKT5CompatibleImp>(GXGetLibraryState()->m_pOldFormatReaderImp);
}
