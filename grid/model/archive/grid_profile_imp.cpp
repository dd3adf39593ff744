/*
 * Stores grid fonts, styles, style maps and properties as text entries in an application profile,
 * which may be the registry or an INI file, and reads them back. Values pass through WriteValue
 * and ReadValue, while SectionExists and ListSection hide how the two stores enumerate their
 * contents. Each writer has a matching reader that must use the same entry names and text layout.
 * A styles map is written as one key or section per style, and a reader treats an empty entry as
 * absent, leaving most targets unchanged. GXInitGridProfileImp must run first to put the
 * implementation into the library state.
 */
#include "grid/model/archive/grid_profile_imp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "grid/model/state/feature_installer.h"
#include "grid/model/style/font.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/properties.h"
#include "grid/model/archive/serialize_imps.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"
#include "platform/registry/app_profile.h"
#include "platform/registry/ini_file.h"
#include "platform/registry/registry.h"

namespace {

// These resource ids fit in a WORD, which the map lookups below cast them to. A style registered
// under one of them appears in the profile as its number after a hash sign, for instance "#52768".
constexpr UINT kStandardStyleId = 52768;
constexpr UINT kRowHeaderStyleId = 52769;
constexpr UINT kColHeaderStyleId = 52770;

// Value names of the border sides, by index of the style's border array. The stored profile names the array
// (left, right, top, bottom) "Top", "Left", "Bottom", "Right": the names are keys, not the sides they describe.
LPCTSTR SideName(int side) { return CGXStyle::szAttributeNames[10 + side]; }

// Unsigned decimal text for DWORD values such as colors. A value with the top bit set stays
// positive, so 4294967295 is not written as -1, and strtoul in the readers gets the same number
// back.
CString Number(unsigned long n) {
  CString s;
  s.Format("%lu", n);
  return s;
}

// Signed counterpart of Number for the int properties, which ReadProperties parses with atol. A
// value of -1 is written as "-1" and so survives the round trip.
CString Signed(long n) {
  CString s;
  s.Format("%ld", n);
  return s;
}

// The choices list as one line: carriage returns dropped, line feeds as backslash n, backslashes doubled.
CString EscapeChoices(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); i++) {
    char c = text[i];
    if (c == '\r') continue;
    if (c == '\n')
      out += "\\n";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

// Reverses EscapeChoices in one left-to-right pass. A stored backslash pair followed by n gives
// one backslash and the letter n, because the pair is consumed before the n is looked at. A line
// feed comes back as carriage return plus line feed, even if the original had the line feed alone.
CString UnescapeChoices(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); i++) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.GetLength()) {
      char next = text[i + 1];
      if (next == 'n') {
        out += "\r\n";
        i++;
        continue;
      }
      if (next == '\\') {
        out += '\\';
        i++;
        continue;
      }
    }
    // A backslash at the end of the text, or before a character other than n or a backslash, is
    // not an escape and is kept as it stands.
    out += c;
  }
  return out;
}

// Nine blank-separated numbers: style, pattern or hatch, three foreground components, three
// background components and the top byte of the foreground color. A COLORREF holds red in its low
// byte, so 0x000080FF is written as 255 128 0. CGXBrush::ParseText reads this text in ReadStyle,
// so the order must not change.
CString InteriorText(const CGXBrush& brush) {
  COLORREF color = brush.GetColorCode();
  COLORREF back = brush.GetBkColorCode();
  CString s;
  s.Format("%lu %ld %d %d %d %d %d %d %d", (unsigned long)brush.GetStyle(),
           (long)(brush.GetStyle() == BS_PATTERN ? brush.GetPattern() : brush.GetHatch()), (int)(color & 0xFF),
           (int)((color >> 8) & 0xFF), (int)((color >> 16) & 0xFF), (int)(back & 0xFF), (int)((back >> 8) & 0xFF),
           (int)((back >> 16) & 0xFF), (int)(color >> 24));
  return s;
}

// Up to n numbers separated by blanks, or with bComma by commas (blanks allowed before each, reading stops at the
// first missing comma); answers how many were read.
int ParseNumbers(LPCTSTR psz, long* values, int n, bool bComma = false) {
  int count = 0;
  const char* p = psz;
  while (count < n) {
    char* end = nullptr;
    long v = strtol(p, &end, 10);
    // strtol consumed nothing, so the text has ended or holds no number here. With commas, "5,,7"
    // stops at the empty second field and answers 1. Elements of values from the answered count on
    // are not written, so a caller must preset them or respect the count.
    if (end == p) break;
    values[count++] = v;
    p = end;
    // Without commas no separator handling is needed, since strtol skips the leading blanks of the
    // next number itself.
    if (!bComma) continue;
    while (*p == ' ' || *p == '\t') p++;
    if (*p != ',') break;
    p++;
  }
  return count;
}

// The key a style is filed under in the profile. A resource id of 0 means that the style is known
// by name; others give "#" and the id, the form that ReadStylesMap and the base style lookup in
// ReadStyle recognize by its first character.
CString StyleProfileName(const CGXStylesMap::BaseStyleEntry& entry) {
  if (entry.m_nResourceId != 0) {
    CString s;
    s.Format("#%u", entry.m_nResourceId);
    return s;
  }
  return entry.m_sName;
}

}  // namespace

// ---- font description

void GxParseFontText(CGXFont& font, LPCTSTR pszText) {
  // Clearing first means that attributes missing from the text do not linger from the font's
  // earlier contents.
  font.Clear();
  // A null text is handled as an empty one, which yields a single empty field and leaves the font
  // cleared.
  CString text = pszText ? pszText : "";
  std::vector<CString> fields;
  int start = 0;
  for (;;) {
    int comma = text.Find(',', start);
    if (comma < 0) {
      fields.push_back(text.Mid(start));
      break;
    }
    fields.push_back(text.Mid(start, comma - start));
    start = comma + 1;
  }
  // Answers null for a field that is empty or beyond the end, so its attribute stays unset. For
  // "Arial,10,,1" the face name, size and italic are set, while the weight and everything after
  // italic are not.
  auto field = [&](size_t i) -> const CString* {
    return i < fields.size() && !fields[i].IsEmpty() ? &fields[i] : nullptr;
  };
  if (auto* f = field(0)) font.SetFaceName(*f);
  if (auto* f = field(1)) font.SetSize(atof(*f));
  if (auto* f = field(2)) font.SetWeight(atol(*f));
  if (auto* f = field(3)) font.SetItalic(atol(*f) != 0);
  if (auto* f = field(4)) font.SetUnderline(atol(*f) != 0);
  if (auto* f = field(5)) font.SetStrikeOut(atol(*f) != 0);
  if (auto* f = field(6)) font.SetOrientation(atol(*f));
}

// ---- profile access

void CGXGridProfileImp::WriteValue(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue) const {
  m_pProfile->WriteProfileString(pszSection, pszEntry, pszValue);
}

// The default is an empty string, so callers cannot tell a missing entry from one stored empty. An
// empty style value or choices list is therefore not set again when the style is read.
CString CGXGridProfileImp::ReadValue(LPCTSTR pszSection, LPCTSTR pszEntry) const {
  return m_pProfile->GetProfileString(pszSection, pszEntry, "");
}

// In the registry a key counts as existing even if it holds nothing. In an INI file a section
// exists only if it has at least one entry name.
BOOL CGXGridProfileImp::SectionExists(LPCTSTR pszSection) const {
  if (m_pProfile->UsesRegistry()) {
    HKEY key = nullptr;
    CString path = CString("Software\\") + m_pProfile->GetRegistryKey() + "\\" + m_pProfile->GetAppName() + "\\" +
                   pszSection;
    // The key is opened only as a test and closed at once; failure to open it for reading counts
    // as absence.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    RegCloseKey(key);
    return TRUE;
  }
  CStringArray names;
  ListSection(pszSection, names);
  return names.GetSize() > 0;
}

// Fills names with different things for the two stores: subkey names for the registry, entry names
// for an INI file. WriteStylesMap lays out its data to suit, so that both give the list of styles.
// Registry values are not listed, and earlier contents of names are discarded even if nothing is
// found.
void CGXGridProfileImp::ListSection(LPCTSTR pszSection, CStringArray& names) const {
  names.RemoveAll();
  if (m_pProfile->UsesRegistry()) {
    HKEY key = nullptr;
    CString path = CString("Software\\") + m_pProfile->GetRegistryKey() + "\\" + m_pProfile->GetAppName() + "\\" +
                   pszSection;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    // Registry key names have at most 255 characters, which leaves room for the terminator.
    char name[256];
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; i++) names.Add(name);
    RegCloseKey(key);
    return;
  }
  LPCTSTR file = m_pProfile->GetProfileName();
  WritePrivateProfileString(nullptr, nullptr, nullptr, file);  // flush
  std::vector<char> buffer(4096);
  for (;;) {
    DWORD n = GetPrivateProfileString(pszSection, nullptr, "", buffer.data(), (DWORD)buffer.size(), file);
    // With a null entry name the call returns the names as a list, and a list that was cut off
    // reports the buffer size minus 2. With 4096 bytes that is 4094, the test fails, and the loop
    // tries again with 8192.
    if (n + 2 < buffer.size()) break;
    buffer.resize(buffer.size() * 2);
  }
  // Each name ends with a null character and an empty name ends the list, so stepping over strlen
  // plus one reaches the next name.
  for (const char* p = buffer.data(); *p; p += strlen(p) + 1) names.Add(p);
}

// ---- fonts and styles

void CGXGridProfileImp::WriteFont(const CGXFont* pFont, LPCTSTR pszSection, LPCTSTR pszEntry) {
  if (!pszSection || !pszEntry) return;
  CString text;
  pFont->FormatText(text);
  WriteValue(pszSection, pszEntry, text);
}

// Answers FALSE and leaves the font untouched if a name is null or the entry is missing or empty.
// Otherwise the stored text replaces the whole font, because GxParseFontText clears it first.
BOOL CGXGridProfileImp::ReadFont(CGXFont* pFont, LPCTSTR pszSection, LPCTSTR pszEntry) {
  if (!pszSection || !pszEntry) return FALSE;
  CString text = ReadValue(pszSection, pszEntry);
  if (text.IsEmpty()) return FALSE;
  GxParseFontText(*pFont, text);
  return TRUE;
}

// Writes into one section an entry for each attribute, passing a null value for those the style
// does not include. Without a styles map no base style name can be found, so null is passed for it
// too.
void CGXGridProfileImp::WriteStyle(const CGXStyle* pStyle, LPCTSTR pszSection, const CGXStylesMap* pStylesMap) {
  if (!pszSection) return;
  const CGXStyle& s = *pStyle;
  using I = GX_STYLE_INCLUDE;
  // The value argument is built before the include bit is tested, so the getters also run for
  // attributes that the style does not include.
  auto put = [&](LPCTSTR name, DWORD bit, const CString& value) {
    WriteValue(pszSection, name, s.GetInclude(bit) ? (LPCTSTR)value : nullptr);
  };
  auto flag = [](BOOL b) { return Number(b ? 1 : 0); };
  put("HorizontalAlignment", I::HorizontalAlignment, Number(s.GetHorizontalAlignment()));
  put("VerticalAlignment", I::VerticalAlignment, Number(s.GetVerticalAlignment()));
  put("ReadOnly", I::ReadOnly, flag(s.GetReadOnly()));
  put("FloatCell", I::FloatCell, flag(s.GetFloatCell()));
  put("FloodCell", I::FloodCell, flag(s.GetFloodCell()));
  put("MergeCell", I::MergeCell, Number(s.GetMergeCell()));
  put("Draw3dFrame", I::Draw3dFrame, Number(s.GetDraw3dFrame()));
  put("ControlId", I::ControlId, Number(s.GetControlId()));
  put("MaxLength", I::MaxLength, Number(s.GetMaxLength()));
  put("VerticalScrollbar", I::VerticalScrollbar, flag(s.GetVerticalScrollbar()));
  {
    UINT resourceId = 0;
    LPCTSTR name = pStylesMap ? pStylesMap->GetStyleName(s.GetBaseStyle(), resourceId) : nullptr;
    // The base style is stored by the name the map gives for it, not by its numeric style id.
    WriteValue(pszSection, "BaseStyle", s.GetIncludeBaseStyle() && name ? name : nullptr);
  }
  {
    COLORREF c = s.GetTextColor();
    CString text;
    text.Format("%d %d %d", (int)(c & 0xFF), (int)((c >> 8) & 0xFF), (int)((c >> 16) & 0xFF));
    put("TextColor", I::TextColor, text);
  }
  put("WrapText", I::WrapText, flag(s.GetWrapText()));
  put("AutoSize", I::AutoSize, flag(s.GetAutoSize()));
  put("AllowEnter", I::AllowEnter, flag(s.GetAllowEnter()));
  put("Enabled", I::Enabled, flag(s.GetEnabled()));
  put("TriState", I::TriState, flag(s.GetTriState()));
  put("Value", I::Value, s.GetValue());
  put("Interior", I::Interior, InteriorText(s.GetInterior()));
  put("Format", I::Format, Number(s.GetFormat()));
  put("Places", I::Places, Number(s.GetPlaces()));
  put("ChoicesList", I::ChoicesList, EscapeChoices(s.GetChoicesList()));
  if (s.GetIncludeFont())
    WriteFont(&s.GetFont(), pszSection, "Font");
  else
    WriteValue(pszSection, "Font", nullptr);
  // This entry is the switch for the four sides: ReadStyle looks at them only when it reads "1"
  // here.
  put("Borders", I::Borders, "1");
  if (s.GetIncludeBorders())
    for (int side = 0; side < 4; side++)
      WriteValue(pszSection, SideName(side),
                 s.GetIncludeBorders(side) ? (LPCTSTR)GxFormatPenText(s.GetBorders(side)) : nullptr);
  // Only attributes present in the style's own map are written, each under its id, so id 7 becomes
  // "UA7".
  if (const CGXUserAttributeMap* map = s.GetIncludeUserAttributes() ? s.GetUserAttributeMap() : nullptr) {
    for (INT_PTR i = 0; i < map->GetSize(); i++) {
      const CGXAbstractUserAttribute* a = map->GetAttributeAt(i);
      CString name;
      name.Format("UA%u", (unsigned)a->GetId());
      WriteValue(pszSection, name, a->GetValue());
    }
  }
}

// Sets only the attributes whose entries have text and leaves the others as the caller prepared
// them. It answers TRUE in every case, including a null section, so the result does not tell
// whether anything was read.
BOOL CGXGridProfileImp::ReadStyle(CGXStyle* pStyle, LPCTSTR pszSection, const CGXStylesMap* pStylesMap) {
  if (!pszSection) return TRUE;
  CGXStyle& s = *pStyle;
  auto get = [&](LPCTSTR name, CString& value) {
    value = ReadValue(pszSection, name);
    return !value.IsEmpty();
  };
  // Text that does not start with a number gives 0, so a flag stored as a word reads as off.
  auto number = [](const CString& v) { return (DWORD)strtoul(v, nullptr, 10); };
  CString v;
  if (get("HorizontalAlignment", v)) s.SetHorizontalAlignment(number(v));
  if (get("VerticalAlignment", v)) s.SetVerticalAlignment(number(v));
  if (get("ReadOnly", v)) s.SetReadOnly(number(v) != 0);
  if (get("FloatCell", v)) s.SetFloatCell(number(v) != 0);
  if (get("FloodCell", v)) s.SetFloodCell(number(v) != 0);
  if (get("MergeCell", v)) s.SetMergeCell(number(v));
  if (get("Draw3dFrame", v)) s.SetDraw3dFrame(number(v));
  if (get("ControlId", v)) s.SetControlId((WORD)number(v));
  if (get("MaxLength", v)) s.SetMaxLength((WORD)number(v));
  if (get("VerticalScrollbar", v)) s.SetVerticalScrollbar(number(v) != 0);
  if (get("BaseStyle", v) && pStylesMap) {
    void* p = nullptr;
    // Names starting with "#" are resource ids and go through the id map, others through the name
    // map. Both maps keep the style id itself in the pointer value, hence the cast below. A base
    // style that is not registered yet is skipped without an error, so the order in which styles
    // are read matters.
    BOOL found = v[0] == '#' ? pStylesMap->m_ResourceIdMap.Lookup((WORD)strtoul((LPCTSTR)v + 1, nullptr, 10), p)
                             : pStylesMap->m_NameMap.Lookup(v, p);
    if (found) s.SetBaseStyle((WORD)(UINT_PTR)p);
  }
  if (get("TextColor", v)) {
    // Zeroed because ParseNumbers may read fewer than three: "255 128" gives red 255, green 128
    // and blue 0. The masks below keep each component within a byte.
    long rgb[3] = {};
    ParseNumbers(v, rgb, 3);
    s.SetTextColor(RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF));
  }
  if (get("WrapText", v)) s.SetWrapText(number(v) != 0);
  if (get("AutoSize", v)) s.SetAutoSize(number(v) != 0);
  if (get("AllowEnter", v)) s.SetAllowEnter(number(v) != 0);
  if (get("Enabled", v)) s.SetEnabled(number(v) != 0);
  if (get("TriState", v)) s.SetTriState(number(v) != 0);
  if (get("Value", v)) s.SetValue(v);
  if (get("Interior", v)) {
    CGXBrush brush;
    brush.ParseText(v);
    s.SetInterior(brush);
  }
  if (get("Format", v)) s.SetFormat(number(v));
  if (get("Places", v)) s.SetPlaces(number(v));
  if (get("ChoicesList", v)) s.SetChoicesList(UnescapeChoices(v));
  if (get("Font", v)) {
    CGXFont font;
    GxParseFontText(font, v);
    s.SetFont(font, gxOverride);
  }
  if (get("Borders", v) && v == "1") {
    for (int side = 0; side < 4; side++) {
      // v is reused for each side, which is fine because the "1" has already been tested. A side
      // without an entry keeps its current state.
      if (!get(SideName(side), v)) continue;
      CGXPen pen;
      GxParsePenText(pen, v);
      s.SetBorders(side, pen);
    }
  }
  // Profile entries are not searched for user attributes; instead each id registered in the styles
  // map is tried. An attribute whose id is not registered, or a call without a map, leaves stored
  // "UA" entries unread.
  if (pStylesMap) {
    POSITION pos = pStylesMap->GetUserAttributeMap().GetStartPosition();
    while (pos) {
      WORD id;
      void* p;
      pStylesMap->GetUserAttributeMap().GetNextAssoc(pos, id, p);
      CString name;
      name.Format("UA%u", (unsigned)id);
      if (get(name, v)) s.SetUserAttribute(id, v);
    }
  }
  return TRUE;
}

// ---- styles map

void CGXGridProfileImp::WriteStylesMap(CGXStylesMap* pStylesMap) {
  CGXStylesMap& map = *pStylesMap;
  LPCTSTR section = map.m_sSection;
  const bool registry = m_pProfile->UsesRegistry();
  if (registry) {
    CStringArray subkeys;
    // All names are collected before the first deletion, because deleting keys while enumerating
    // by index would shift the remaining ones and skip some.
    ListSection(section, subkeys);
    if (subkeys.GetSize() > 0) {
      // The key handle belongs to this method from here on and is closed after the loop.
      HKEY key = m_pProfile->GetSectionKey(section);
      for (INT_PTR i = 0; i < subkeys.GetSize(); i++) RegDeleteKey(key, subkeys[i]);
      RegCloseKey(key);
    }
  } else {
    WriteValue(section, nullptr, nullptr);
  }
  // In id order, so that a style read back finds the base styles registered before it.
  std::vector<WORD> ids;
  POSITION pos = map.m_BaseStyleMap.GetStartPosition();
  while (pos) {
    WORD id;
    void* p;
    map.m_BaseStyleMap.GetNextAssoc(pos, id, p);
    ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  for (WORD id : ids) {
    void* p = nullptr;
    map.m_BaseStyleMap.Lookup(id, p);
    auto* entry = static_cast<CGXStylesMap::BaseStyleEntry*>(p);
    // An entry without a style object leaves no trace in the profile, so it is not registered
    // again on reading.
    if (!entry->m_pStyle) continue;
    CString name = StyleProfileName(*entry);
    if (registry) {
      WriteStyle(entry->m_pStyle, CString(section) + "\\" + name, &map);
    } else {
      // An INI file has no subkeys, so this entry makes the main section an index of styles.
      // Reading uses only the entry name, not the "1". A style named Total in section Styles has
      // its attributes in section "Styles.Total", whereas the registry uses the subkey
      // "Styles\Total".
      WriteValue(section, name, "1");
      WriteStyle(entry->m_pStyle, CString(section) + "." + name, &map);
    }
  }
}

// Registers every listed style in the map, then refreshes the ids of the standard styles. Without
// a stored section it answers FALSE before touching the map.
BOOL CGXGridProfileImp::ReadStylesMap(CGXStylesMap* pStylesMap) {
  CGXStylesMap& map = *pStylesMap;
  CString section = map.m_sSection;
  if (!SectionExists(section)) return FALSE;
  const bool registry = m_pProfile->UsesRegistry();
  CStringArray names;
  ListSection(section, names);
  for (INT_PTR i = 0; i < names.GetSize(); i++) {
    const CString& name = names[i];
    // The temporary style is freed at the end of each pass, so nothing may hold on to its address
    // after registration.
    std::unique_ptr<CGXStyle> style(map.CreateStyle());
    ReadStyle(style.get(), section + (registry ? "\\" : ".") + name, &map);
    // The length test sends a bare "#" to the branch for names, since it carries no number.
    if (name.GetLength() > 1 && name[0] == '#')
      map.RegisterBaseStyle((UINT)strtoul((LPCTSTR)name + 1, nullptr, 10), *style, 0);
    else
      map.RegisterBaseStyleByName(name, *style, 0);
  }
  // Looked up after the loop so that the cached ids reflect the styles just registered.
  map.m_wStyleStandard = map.GetBaseStyleId(kStandardStyleId);
  map.m_wStyleColHeader = map.GetBaseStyleId(kColHeaderStyleId);
  map.m_wStyleRowHeader = map.GetBaseStyleId(kRowHeaderStyleId);
  CGXStyle* standard = nullptr;
  void* p = nullptr;
  // Two steps are needed: the resource id leads to the style id, and that leads to the style
  // object. If either fails, the merge with the defaults is skipped.
  if (map.m_ResourceIdMap.Lookup((WORD)kStandardStyleId, p) && map.LookupStyle((WORD)(UINT_PTR)p, standard) &&
      standard) {
    std::unique_ptr<CGXStyle> defaults(map.CreateStyle());
    defaults->SetDefault();
    standard->MergeStyle(*defaults, gxApplyNew);
  }
  return TRUE;
}

// ---- properties

namespace {

// The print flags with their profile names, in the written order.
struct PrintFlag {
  // The profile key, shared by writing and reading. Changing it makes values stored under the old
  // name unreadable.
  LPCTSTR name;
  // A pointer to an int member, which lets one loop write or read every flag. The display flags
  // use the same structure.
  int CGXProperties::*member;
};

}  // namespace

static const PrintFlag kPrintFlags[] = {
    {"Page Order", &CGXProperties::m_nPageOrder},
    {"Print Vertical Lines", &CGXProperties::m_bPrintVertLines},
    {"Print Horizontal Lines", &CGXProperties::m_bPrintHorzLines},
    {"Print Only Black&White", &CGXProperties::m_bBlackWhite},
    {"Print Row Headers", &CGXProperties::m_bPrintRowHeaders},
    {"Print Column Headers", &CGXProperties::m_bPrintColHeaders},
    {"Center Vertical", &CGXProperties::m_bCenterVertical},
    {"Center Horizontal", &CGXProperties::m_bCenterHorizontal},
    {"Print Frame", &CGXProperties::m_bPrintFrame},
};

static const PrintFlag kDisplayFlags[] = {
    {"MarkColumnHeader", &CGXProperties::m_bMarkColHeader},
    {"MarkRowHeader", &CGXProperties::m_bMarkRowHeader},
    {"3dHeader", &CGXProperties::m_b3dHeader},
    {"HorizontalLines", &CGXProperties::m_bHorizontalLines},
    {"VerticalLines", &CGXProperties::m_bVerticalLines},
};

// Stores colors, display flags, user properties, print flags and page layout in the section named
// by the properties object.
void CGXGridProfileImp::WriteProperties(CGXProperties* pProperties) {
  CGXProperties& p = *pProperties;
  LPCTSTR section = p.m_sSection;
  // Names and colors are parallel arrays; stopping at the shorter one keeps the index valid in
  // both.
  for (INT_PTR i = 0; i < p.m_asColorNames.GetSize() && i < p.m_adwColors.GetSize(); i++)
    WriteValue(section, p.m_asColorNames[i], Number(p.m_adwColors[i]));
  for (const PrintFlag& f : kDisplayFlags) WriteValue(section, f.name, Signed(p.*f.member));
  POSITION pos = p.m_UserPropertyMap.GetStartPosition();
  while (pos) {
    WORD id;
    void* value;
    p.m_UserPropertyMap.GetNextAssoc(pos, id, value);
    auto* entry = static_cast<CGXProperties::UserPropertyEntry*>(value);
    // A user property without a style or without a value gets no entry.
    if (!entry->m_pStyle || !entry->m_pStyle->GetIncludeValue()) continue;
    CString name;
    name.Format("UP%u", (unsigned)id);
    WriteValue(section, name, entry->m_pStyle->GetValue());
  }
  for (const PrintFlag& f : kPrintFlags) WriteValue(section, f.name, Signed(p.*f.member));
  CString text;
  text.Format("%ld,%ld,%ld,%ld", (long)p.m_nTopMargin, (long)p.m_nLeftMargin, (long)p.m_nBottomMargin,
              (long)p.m_nRightMargin);
  WriteValue(section, "Margins", text);
  WriteValue(section, "Start Page Numbering", Signed(p.m_nFirstPage));
  text.Format("%ld,%ld", (long)p.m_nDistHeader, (long)p.m_nDistFooter);
  WriteValue(section, "Distances", text);
}

// Answers FALSE without changes if the section does not exist. Colors, flags and layout numbers
// without an entry keep their current values, so the caller's settings act as defaults.
BOOL CGXGridProfileImp::ReadProperties(CGXProperties* pProperties) {
  CGXProperties& p = *pProperties;
  CString section = p.m_sSection;
  if (!SectionExists(section)) return FALSE;
  CString v;
  auto get = [&](LPCTSTR name) {
    v = ReadValue(section, name);
    return !v.IsEmpty();
  };
  for (INT_PTR i = 0; i < p.m_asColorNames.GetSize() && i < p.m_adwColors.GetSize(); i++)
    if (get(p.m_asColorNames[i])) p.m_adwColors[i] = (DWORD)strtoul(v, nullptr, 10);
  for (const PrintFlag& f : kDisplayFlags)
    if (get(f.name)) p.*f.member = (int)atol(v);
  POSITION pos = p.m_UserPropertyMap.GetStartPosition();
  while (pos) {
    WORD id;
    void* value;
    p.m_UserPropertyMap.GetNextAssoc(pos, id, value);
    auto* entry = static_cast<CGXProperties::UserPropertyEntry*>(value);
    CString name;
    // Ids are WORDs, so this gives the same text as the unsigned format used for writing, up to
    // "UP65535".
    name.Format("UP%d", (int)id);
    get(name);
    // The style is created on demand and stays with the entry. The result of get is not tested
    // here, so a property without a stored entry receives an empty value rather than keeping its
    // old one.
    if (!entry->m_pStyle) entry->m_pStyle = new CGXStyle;
    entry->m_pStyle->SetValue(v);
  }
  for (const PrintFlag& f : kPrintFlags)
    if (get(f.name)) p.*f.member = (int)atol(v);
  if (get("Margins")) {
    long n[4];
    int count = ParseNumbers(v, n, 4, true);
    // The order is top, left, bottom, right, as written by WriteProperties. Only the numbers
    // actually read are assigned: "72,54,72" sets the first three and leaves the right margin
    // alone.
    int* const margins[4] = {&p.m_nTopMargin, &p.m_nLeftMargin, &p.m_nBottomMargin, &p.m_nRightMargin};
    for (int i = 0; i < count; i++) *margins[i] = (int)n[i];
  }
  if (get("Start Page Numbering")) p.m_nFirstPage = (int)atol(v);
  if (get("Distances")) {
    long n[2];
    int count = ParseNumbers(v, n, 2, true);
    // Each distance is guarded by the count because n is not initialized; "36" alone changes the
    // header distance and not the footer.
    if (count > 0) p.m_nDistHeader = (int)n[0];
    if (count > 1) p.m_nDistFooter = (int)n[1];
  }
  return TRUE;
}

// Installs this implementation in the profile slot of the library state and hands over the profile
// it is to work with.
void GXInitGridProfileImp(platform::AppProfile* pProfile) {
  GxInstallFeatureImp<CGXGridProfileImp>(GXGetLibraryState()->m_pProfileImp, pProfile);
}
