/*
 * Stores the optional attributes of a style and combines styles. Small attributes are bit fields
 * in three packed words; pens, user attributes and the choices list are heap objects the style
 * owns, and the font is built inside the style's own memory. Most setters write a value and raise
 * its include bit, and MergeStyle reads those bits to decide what to take. MergeBaseStyleChain
 * fills the gaps of a style from its base styles in turn. Archive, profile and subset work is
 * handed to feature objects of the library state.
 */
#include "grid/model/style/style.h"

#include <bitset>
#include <new>

#include "grid/model/base/block_arena.h"
#include "grid/model/base/block_recycler.h"
#include "grid/model/state/library_state.h"
#include "platform/object/archive.h"

IMPLEMENT_SERIAL(CGXStyle, CObject, 0)

LPCTSTR const CGXStyle::szAttributeNames[28] = {
    "HorizontalAlignment", "VerticalAlignment", "ReadOnly", "ControlId",  "Interior",          "TextColor",
    "WrapText",            "AllowEnter",        "Font",     "Borders",    "Top",               "Left",
    "Bottom",              "Right",             "Value",    "MaxLength",  "VerticalScrollbar", "ChoicesList",
    "Enabled",             "TriState",          "Draw3dFrame", "AutoSize", "BaseStyle",        "FloatCell",
    "FloodCell",           "MergeCell",         "Format",   "Places"};

namespace {
// The DrawText codes that the alignment setters recognise. The getters in the header compute them
// back from the stored codes, the vertical one as 4 times the code.
constexpr UINT kDtLeft = 0, kDtCenter = 1, kDtRight = 2, kDtTop = 0, kDtVCenter = 4, kDtBottom = 8;

// Attributes that a merge copies as they stand (borders, font and user attributes merge part by part).
constexpr DWORD kScalarAttributes =
    GX_STYLE_INCLUDE::AllAttributes &
    ~(DWORD)(GX_STYLE_INCLUDE::Borders | GX_STYLE_INCLUDE::Font | GX_STYLE_INCLUDE::UserAttributes);

// The bits that each attribute occupies in the flag, colour and format words.
struct WordMasks {
  DWORD flags = 0, color = 0, format = 0;
};
// Field(14, 2) is 3 << 14 = 0xC000. The width must stay below 32 for the shift to be defined.
constexpr DWORD Field(int shift, int width) { return ((1u << width) - 1) << shift; }
// These positions must agree with the shifts in the setters and getters, or a merge would carry
// the wrong bits. Attributes kept in members of their own, such as the control id, have empty
// masks here, and MergeStyle copies them separately.
constexpr WordMasks MaskOfAttribute(DWORD bit) {
  using I = GX_STYLE_INCLUDE;
  switch (bit) {
    case I::HorizontalAlignment: return {Field(14, 2), 0, 0};
    case I::VerticalAlignment: return {Field(16, 2), 0, 0};
    case I::ReadOnly: return {Field(2, 1), 0, 0};
    case I::VerticalScrollbar: return {Field(3, 1), 0, 0};
    case I::WrapText: return {Field(4, 1), 0, 0};
    case I::AllowEnter: return {Field(5, 1), 0, 0};
    case I::Enabled: return {Field(6, 1), 0, 0};
    case I::TriState: return {Field(7, 1), 0, 0};
    case I::AutoSize: return {Field(8, 1), 0, 0};
    case I::FloodCell: return {Field(9, 1), 0, 0};
    case I::FloatCell: return {Field(10, 1), 0, 0};
    case I::MergeCell: return {Field(11, 3), 0, 0};
    case I::Draw3dFrame: return {Field(0, 2), 0, 0};
    case I::TextColor: return {Field(18, 2), Field(0, 24), 0};  // colour kind and packed value
    case I::Value: return {Field(20, 3), 0, 0};                 // value kind
    case I::BaseStyle: return {0, Field(24, 8), 0};
    case I::Format: return {0, 0, Field(0, 5)};
    case I::Places: return {0, 0, Field(5, 4)};
    default: return {};
  }
}
// The masks of any set of attributes, one table per byte of the include mask.
struct MaskTables {
  WordMasks byByte[4][256];
  constexpr MaskTables() : byByte{} {
    for (int b = 0; b < 4; b++)
      for (int v = 0; v < 256; v++)
        for (int i = 0; i < 8; i++)
          if (v & (1 << i)) {
            // Bit i of byte b is attribute bit b * 8 + i, so bit 3 of byte 2 stands for attribute
            // bit 19.
            const WordMasks m = MaskOfAttribute(1u << (b * 8 + i));
            byByte[b][v].flags |= m.flags, byByte[b][v].color |= m.color, byByte[b][v].format |= m.format;
          }
  }
};
constexpr MaskTables kMaskTables;
// Four table reads joined by OR give the masks of a whole attribute set, with no loop over its
// single bits.
WordMasks MasksOf(DWORD attributes) {
  WordMasks r;
  for (int b = 0; b < 4; b++) {
    const WordMasks& m = kMaskTables.byByte[b][(attributes >> (b * 8)) & 0xFF];
    r.flags |= m.flags, r.color |= m.color, r.format |= m.format;
  }
  return r;
}

// A style fills two cache lines and a heap block of 144 bytes (the cells' styles are read and composed by the
// thousand each paint).
static_assert(sizeof(CGXStyle) == 128, "a style's members fill 128 bytes");

// Enough for the cells of a large grid window beyond the grid's own pool of composed styles.
using StyleBlocks = GxBlockRecycler<sizeof(CGXStyle), 2048>;
}  // namespace

void* CGXStyle::operator new(std::size_t n) { return StyleBlocks::Allocate(n); }

void CGXStyle::operator delete(void* p, std::size_t n) { StyleBlocks::Free(p, n); }

void CGXStyle::operator delete(CGXStyle* p, std::destroying_delete_t, std::size_t n) {
  // The flag has to be read before the destructor ends the object's life. A destroying delete must
  // also call the destructor itself, as the delete expression does not.
  const bool arena = p->m_bArenaBlock;
  p->~CGXStyle();
  if (arena) GxBlockArena::Free(p);
  else StyleBlocks::Free(p, n);
}

namespace {
// The interior of a new style: every word zero but the white back colour (built once; styles copy its words).
const CGXBrush& NewStyleInterior() {
  static const CGXBrush interior = [] {
    CGXBrush b;
    b.m_dw[0] = b.m_dw[1] = b.m_dw[2] = 0;
    b.SetBkColor(RGB(255, 255, 255));
    return b;
  }();
  return interior;
}
}  // namespace

CGXStyle::CGXStyle() : m_nControlId(nEditControlId), m_interior(NewStyleInterior()) {}

// The default constructor has finished before CopyParts runs, so if a part's copy throws, the
// destructor still frees the parts already made.
CGXStyle::CGXStyle(const CGXStyle& s) : CGXStyle() { CopyParts(s); }

// Only the owned parts go, no member is reset as Free does: a large store's styles are left unwritten, so their
// memory need not be written back as each is deleted.
CGXStyle::~CGXStyle() {
  delete[] m_pBorders;
  // The qualified call runs this destructor directly, without virtual dispatch; MakeFont builds
  // exactly a CGXFont.
  if (m_bFont) FontPtr()->CGXFont::~CGXFont();
  delete m_pUserAttributes;
  delete m_pChoicesList;
}

// The copy as the copy constructor makes it: scalar words as they stand, then each part that s includes.
void CGXStyle::CopyParts(const CGXStyle& s) {
  m_dwItemData = s.m_dwItemData;
  // The whole mask comes over first. The steps below may still correct single bits, as SetBorders
  // does when s has the Borders bit but no pens.
  m_include = s.m_include;
  m_interior = s.m_interior;
  m_nMaxLength = s.m_nMaxLength;
  m_nControlId = s.m_nControlId;
  m_dwFlags = s.m_dwFlags;
  m_dwColor = s.m_dwColor;
  m_dwFormat = s.m_dwFormat;
  // The words above already hold the value kind, format, places and base style.
  if (s.GetIncludeValue())
    m_sValue = s.m_sValue;
  if (s.GetIncludeChoicesList())
    AssignChoicesList(s.GetChoicesList());
  // Either map is enough to enter here, so a map left over in this style is dropped when s has
  // none.
  if (s.m_pUserAttributes || m_pUserAttributes)
    SetUserAttributes(s.m_pUserAttributes);
  else
    m_include.Set(GX_STYLE_INCLUDE::UserAttributes, FALSE);
  if (s.GetIncludeBorders())
    SetBorders(s.m_pBorders);
  // The Font bit is already copied, so SetFont goes by m_bFont: a font in place is changed in
  // gxCopy mode, a missing one is built.
  if (s.GetIncludeFont() && s.m_bFont)
    SetFont(*s.FontPtr(), gxCopy);
}

void CGXStyle::CopyFrom(const CGXStyle& s) {
  if (&s == this)
    return;
  // Nothing in s counts, so emptying this style is the whole copy.
  if (s.m_include.m_dw == 0) {
    Free();
    return;
  }
  // CopyParts touches borders and font only when s includes them, so those that s lacks must go
  // first.
  if (!s.GetIncludeBorders()) {
    delete[] m_pBorders;
    m_pBorders = nullptr;
  }
  if (!s.GetIncludeFont())
    DropFont();
  // An exact copy: texts that s does not include do not linger here.
  if (!s.GetIncludeValue())
    m_sValue.Empty();
  // Only the text goes; the string object stays for AssignChoicesList to use again.
  if (!s.GetIncludeChoicesList() && m_pChoicesList)
    m_pChoicesList->Empty();
  CopyParts(s);
}

void CGXStyle::Free() {
  delete[] m_pBorders;
  m_pBorders = nullptr;
  DropFont();
  delete m_pUserAttributes;
  m_pUserAttributes = nullptr;
  m_dwItemData = 0;
  m_sValue.Empty();
  delete m_pChoicesList;
  m_pChoicesList = nullptr;
  // The cleared mask is what makes the style empty. The packed words, interior, control id and
  // maximum length keep their old contents, which no longer count.
  m_include.m_dw = 0;
}

// A derived class must override this, or its clones would be plain CGXStyle objects.
CGXStyle* CGXStyle::Clone() const { return new CGXStyle(*this); }

CGXStyle* CGXStyle::CloneIn(GxBlockArena& arena) const {
  // Allocate is given no size, so only an object of exactly this class is built in the arena.
  if (GetRuntimeClass() != RUNTIME_CLASS(CGXStyle)) return Clone();
  void* p = arena.Allocate();
  CGXStyle* s;
  try {
    // The global form is needed because the class's own operator new hides placement new.
    s = ::new (p) CGXStyle(*this);
  } catch (...) {
    // Placement new does not give the block back when the constructor throws, so it is returned
    // here.
    GxBlockArena::Free(p);
    throw;
  }
  // This flag sends a later delete to the arena. The copy constructor leaves it false, even when
  // the source came from an arena.
  s->m_bArenaBlock = true;
  return s;
}

// Free clears the mask, then the setters raise their bits one by one. Borders, base style and user
// attributes stay excluded, so a later merge can still supply them.
void CGXStyle::SetDefault() {
  Free();
  SetHorizontalAlignment(kDtLeft);
  SetVerticalAlignment(kDtTop);
  SetReadOnly(FALSE);
  SetControlId(nEditControlId);
  SetInterior(CGXBrush(BS_SOLID, 0xF9000000, 0));
  SetIncludeBorders(FALSE);
  SetDraw3dFrame(0);
  SetVerticalScrollbar(FALSE);
  SetMaxLength(0);
  SetTextColor(0xF6000000);
  SetWrapText(TRUE);
  SetEnabled(TRUE);
  SetAllowEnter(FALSE);
  SetTriState(FALSE);
  SetAutoSize(FALSE);
  SetFont(CGXFont().SetDefault(), gxCopy);
  // An included empty text still counts as an attribute: a gxApplyNew merge will not put another
  // style's value in its place.
  SetValue("");
  SetChoicesList("");
  SetItemData(0);
  SetFloodCell(TRUE);
  SetFloatCell(TRUE);
  SetMergeCell(0);
  SetFormat(0);
  SetPlaces(13);
}

BOOL CGXStyle::IsSubSet(const CGXStyle& other) const {
  if (CGXAbstractStyleCompareSubsetImp* imp = GXGetLibraryState()->m_pStyleCompareSubsetImp)
    return imp->IsSubset(this, &other);
  return FALSE;
}

void CGXStyle::Serialize(CArchive& ar) { SerializeWithParam(ar, nullptr); }

void CGXStyle::SerializeWithParam(CArchive& ar, const CGXStylesMap* pStylesMap) {
  if (CGXAbstractStyleSerializeImp* imp = GXGetLibraryState()->m_pStyleSerializeImp)
    imp->SerializeStyle(this, ar, pStylesMap);
}

void CGXStyle::WriteProfile(LPCTSTR pszSection, const CGXStylesMap* pStylesMap) const {
  if (CGXAbstractGridProfileImp* imp = GXGetLibraryState()->m_pProfileImp)
    imp->WriteStyle(this, pszSection, pStylesMap);
}

BOOL CGXStyle::ReadProfile(LPCTSTR pszSection, const CGXStylesMap* pStylesMap) {
  if (CGXAbstractGridProfileImp* imp = GXGetLibraryState()->m_pProfileImp)
    return imp->ReadStyle(this, pszSection, pStylesMap);
  return FALSE;
}

const CGXStyle* CGXStyle::MergeBaseStyleChain(const std::function<const CGXStyle*(WORD nStyleId)>& lookup) {
  // Base-style ids are 8 bits wide; an id seen before means the chain loops, which ends it.
  std::bitset<256> visited;
  const CGXStyle* p = this;
  while (p->GetIncludeBaseStyle()) {
    WORD id = p->GetBaseStyle();
    // With this style based on 5, 5 on 9 and 9 on 5 again, styles 5 and 9 are merged, the second 5
    // ends the walk and style 9 is the answer.
    if (visited.test(id))
      break;
    visited.set(id);
    // An unknown id further along the chain answers null, but the bases merged before it stay
    // merged.
    const CGXStyle* base = lookup(id);
    if (!base)
      return nullptr;
    // A style naming itself as its base adds nothing; merging it into itself would read what it writes.
    if (base != this)
      MergeStyle(*base, gxApplyNew);
    p = base;
  }
  return p;
}

// Alignment

CGXStyle& CGXStyle::SetHorizontalAlignment(UINT n) {
  // Only exact codes match: DT_CENTER | DT_VCENTER is 5 and is stored as 0, left.
  return SetCode(GX_STYLE_INCLUDE::HorizontalAlignment, m_dwFlags, 14, 2, n == kDtCenter ? 1 : n == kDtRight ? 2 : 0);
}

CGXStyle& CGXStyle::SetVerticalAlignment(UINT n) {
  // DT_BOTTOM, 8, is stored as code 2, and the getter returns 4 * 2 = 8.
  return SetCode(GX_STYLE_INCLUDE::VerticalAlignment, m_dwFlags, 16, 2, n == kDtVCenter ? 1 : n == kDtBottom ? 2 : 0);
}

// Scalars

CGXStyle& CGXStyle::SetControlId(WORD n) {
  m_nControlId = n;
  return SetIncl(GX_STYLE_INCLUDE::ControlId, TRUE);
}

CGXStyle& CGXStyle::SetMaxLength(WORD n) {
  m_nMaxLength = n;
  return SetIncl(GX_STYLE_INCLUDE::MaxLength, TRUE);
}

CGXStyle& CGXStyle::SetItemData(DWORD dw) {
  m_dwItemData = dw;
  return SetIncl(GX_STYLE_INCLUDE::ItemData, TRUE);
}

// Colours

CGXStyle& CGXStyle::SetTextColor(COLORREF color) {
  unsigned kind;
  DWORD value;
  // The colour is split over two words: its kind goes into the flags, its 24-bit value below the
  // base style id. Both must be written together, or the value would be read as the wrong kind.
  GxPackColor(color, kind, value);
  PutBits(m_dwColor, 0, 24, value);
  PutBits(m_dwFlags, 18, 2, kind);
  return SetIncl(GX_STYLE_INCLUDE::TextColor, TRUE);
}

COLORREF CGXStyle::GetTextColor() const { return GxUnpackColor(Bits(m_dwFlags, 18, 2), Bits(m_dwColor, 0, 24)); }

COLORREF CGXStyle::GetTextColorCode() const {
  return GxPackedColorCode(Bits(m_dwFlags, 18, 2), Bits(m_dwColor, 0, 24));
}

CGXStyle& CGXStyle::SetInterior(const CGXBrush& brush) {
  m_interior = brush;
  return SetIncl(GX_STYLE_INCLUDE::Interior, TRUE);
}

CGXStyle& CGXStyle::SetInteriorColor(COLORREF color) {
  m_interior.SetStyle(BS_SOLID);
  m_interior.SetColor(color);
  return SetIncl(GX_STYLE_INCLUDE::Interior, TRUE);
}

// Texts

CGXStyle& CGXStyle::SetValue(const CString& s) {
  m_sValue = s;
  PutBits(m_dwFlags, 20, 3, 0);
  return SetIncl(GX_STYLE_INCLUDE::Value, TRUE);
}

CGXStyle& CGXStyle::SetValue(LPCTSTR psz) { return SetValue(CString(psz)); }

CGXStyle& CGXStyle::SetValueType(UINT n) {
  // The include bit is left alone, so setting a kind does not by itself make the value count.
  PutBits(m_dwFlags, 20, 3, n);
  return *this;
}

CGXStyle& CGXStyle::SetValueFromULong(ULONG n) {
  CString text;
  // The cast keeps the argument matched to %lu where ULONG is a type of another width.
  text.Format("%lu", (unsigned long)n);
  // The kind has to be set after the text, because SetValue resets it to 0.
  return SetValue(text).SetValueType(gxValueNumber);
}

CGXStyle& CGXStyle::SetIncludeValue(BOOL b) {
  if (!b)
    m_sValue.Empty();
  return SetIncl(GX_STYLE_INCLUDE::Value, b);
}

void CGXStyle::AssignChoicesList(const CString& s) {
  // An existing string is reused even for an empty list; without one, an empty list allocates
  // nothing. The include bit is the caller's business.
  if (m_pChoicesList)
    *m_pChoicesList = s;
  else if (!s.IsEmpty())
    m_pChoicesList = new CString(s);
}

const CString& CGXStyle::EmptyText() {
  static const CString empty;
  return empty;
}

CGXStyle& CGXStyle::SetChoicesList(const CString& s) {
  AssignChoicesList(s);
  return SetIncl(GX_STYLE_INCLUDE::ChoicesList, TRUE);
}

CGXStyle& CGXStyle::SetChoicesList(LPCTSTR psz) { return SetChoicesList(CString(psz)); }

// Borders

CGXPen* CGXStyle::EnsureBorders() {
  if (!m_pBorders)
    m_pBorders = new CGXPen[4];
  return m_pBorders;
}

// Looks at the pens alone, not at the style's Borders bit, so callers can derive that bit from the
// answer.
BOOL CGXStyle::AnyBorderSet() const {
  if (!m_pBorders)
    return FALSE;
  for (int i = 0; i < 4; i++)
    if (m_pBorders[i].GetInclude())
      return TRUE;
  return FALSE;
}

CGXStyle& CGXStyle::SetBorders(const CGXPen* pBorders) {
  if (!pBorders) {
    delete[] m_pBorders;
    m_pBorders = nullptr;
    return SetIncl(GX_STYLE_INCLUDE::Borders, FALSE);
  }
  // A caller may pass this style's own array, which needs no copy. The Borders bit is raised
  // either way, whatever the pens' own include bits say.
  if (pBorders != m_pBorders) {
    CGXPen* p = EnsureBorders();
    for (int i = 0; i < 4; i++)
      p[i] = pBorders[i];
  }
  return SetIncl(GX_STYLE_INCLUDE::Borders, TRUE);
}

CGXStyle& CGXStyle::SetBorders(int nSide, const CGXPen& pen) {
  CGXPen* p = EnsureBorders();
  if (nSide == gxBorderAll) {
    for (int i = 0; i < 4; i++)
      p[i] = pen;
  } else if (nSide >= 0 && nSide < 4) {
    p[nSide] = pen;
  }
  return SetIncl(GX_STYLE_INCLUDE::Borders, TRUE);
}

CGXStyle& CGXStyle::SetIncludeBorders(int nSide, BOOL b) {
  CGXPen* p = EnsureBorders();
  if (nSide == gxBorderAll) {
    for (int i = 0; i < 4; i++)
      p[i].SetInclude(b);
    return SetIncl(GX_STYLE_INCLUDE::Borders, b);
  }
  if (nSide >= 0 && nSide < 4)
    p[nSide].SetInclude(b);
  // The style's bit follows the pens: excluding the last included side clears it, and including a
  // first side raises it.
  return SetIncl(GX_STYLE_INCLUDE::Borders, AnyBorderSet());
}

// For a single side m_pBorders is read without a check; GetIncludeBorders(nSide) tests it before
// calling.
BOOL CGXStyle::IncludesBorderSide(int nSide) const {
  if (nSide == gxBorderAll)
    return AnyBorderSet();
  return nSide >= 0 && nSide < 4 && m_pBorders[nSide].GetInclude();
}

const CGXPen& CGXStyle::GetBorders(int nSide) const {
  static const CGXPen notSet;
  if (!m_pBorders || nSide < 0 || nSide >= 4)
    return notSet;
  return m_pBorders[nSide];
}

void CGXStyle::MergeBorders(const CGXStyle& s, int nMode) {
  if (!s.m_pBorders)
    return;
  bool mine = GetIncludeBorders();
  CGXPen* p = EnsureBorders();
  // Sides left in an array whose include bit was cleared do not count as this style's own.
  if (!mine)
    for (int i = 0; i < 4; i++)
      p[i] = CGXPen();
  for (int i = 0; i < 4; i++) {
    if (!s.m_pBorders[i].GetInclude())
      continue;
    // With a left pen here and left and top pens in s, gxApplyNew keeps the left one and adds the
    // top one, while gxOverride takes both from s.
    if (nMode == gxOverride || !mine || !p[i].GetInclude())
      p[i] = s.m_pBorders[i];
  }
  SetIncl(GX_STYLE_INCLUDE::Borders, AnyBorderSet());
}

// Font

CGXStyle& CGXStyle::SetFont(const CGXFont& font, int nMode) {
  // Excluding takes parts out of a font that is present; it never builds one and leaves the Font
  // bit as it is.
  if (nMode == gxExclude) {
    if (GetIncludeFont() && m_bFont)
      FontPtr()->MergeFont(font, gxExclude);
    return *this;
  }
  if (!GetIncludeFont() || !m_bFont) {
    // The argument may be this style's own font whose include bit was cleared. Dropping it first
    // would destroy what MakeFont copies, so then only the bit is raised.
    if (Font() != &font) {
      DropFont();
      MakeFont(font);
    }
  } else {
    FontPtr()->MergeFont(font, nMode);
  }
  return SetIncl(GX_STYLE_INCLUDE::Font, TRUE);
}

void CGXStyle::MakeFont(const CGXFont& font) {
  ::new (static_cast<void*>(m_fontSpace)) CGXFont(font);
  // Set only once the constructor has finished: if it throws, no destructor will run on a font
  // that was never made.
  m_bFont = true;
}

void CGXStyle::DropFont() {
  if (!m_bFont)
    return;
  // Only the destructor runs; the memory is part of the style and is not freed.
  FontPtr()->~CGXFont();
  m_bFont = false;
}

const CGXFont& CGXStyle::EmptyFont() {
  static const CGXFont empty;
  return empty;
}

// User attributes

CGXStyle& CGXStyle::SetUserAttributes(const CGXUserAttributeMap* pMap) {
  // The style's own map is neither copied onto itself nor deleted; only the include bit is brought
  // in line with its contents.
  if (pMap == m_pUserAttributes && pMap)
    return SetIncl(GX_STYLE_INCLUDE::UserAttributes, !pMap->IsEmpty());
  if (!pMap || pMap->IsEmpty()) {
    delete m_pUserAttributes;
    m_pUserAttributes = nullptr;
    return SetIncl(GX_STYLE_INCLUDE::UserAttributes, FALSE);
  }
  if (!m_pUserAttributes)
    m_pUserAttributes = new CGXUserAttributeMap;
  m_pUserAttributes->ChangeMap(pMap, gxCopy);
  return SetIncl(GX_STYLE_INCLUDE::UserAttributes, TRUE);
}

CGXStyle& CGXStyle::SetUserAttribute(WORD nId, CGXAbstractUserAttribute* pAttribute) {
  // A null attribute changes nothing, not even the include bit.
  if (!pAttribute)
    return *this;
  if (!m_pUserAttributes)
    m_pUserAttributes = new CGXUserAttributeMap;
  m_pUserAttributes->SetAttributePtr(nId, pAttribute);
  return SetIncl(GX_STYLE_INCLUDE::UserAttributes, TRUE);
}

CGXStyle& CGXStyle::SetUserAttribute(WORD nId, LPCTSTR pszValue) {
  return SetUserAttribute(nId, new CGXUserAttribute(pszValue));
}

const CGXAbstractUserAttribute& CGXStyle::GetUserAttribute(WORD nId) const {
  static const CGXAbstractUserAttribute empty;
  const CGXAbstractUserAttribute* p = m_pUserAttributes ? m_pUserAttributes->FindAttribute(nId) : nullptr;
  return p ? *p : empty;
}

// Merging

CGXStyle& CGXStyle::MergeStyle(const CGXStyle& s, int nMode) {
  // Merging a style with itself does nothing in any mode, so gxExclude cannot empty a style this
  // way.
  if (&s == this)
    return *this;
  if (nMode == gxExclude) {
    if (s.m_include.m_dw == 0)
      return *this;
    // These are noted before the mask is cut below, which clears the bits of borders, font and
    // user attributes as a whole. The later steps need the old state to put back a bit where parts
    // remain.
    bool keepFont = GetIncludeFont() && s.GetIncludeFont();
    bool bothBorders = GetIncludeBorders() && s.GetIncludeBorders();
    bool hadUserAttributes = GetIncludeUserAttributes();
    bool keepUserAttributes = m_pUserAttributes && s.m_pUserAttributes && !s.m_pUserAttributes->IsEmpty();
    if (s.GetIncludeValue())
      SetIncludeValue(FALSE);
    m_include.m_dw &= ~(s.m_include.m_dw & GX_STYLE_INCLUDE::AllAttributes);
    // With left and top pens here and only a left pen in s, the left side is excluded and the
    // remaining top side turns the Borders bit on again.
    if (bothBorders && m_pBorders && s.m_pBorders) {
      for (int i = 0; i < 4; i++)
        if (s.m_pBorders[i].GetInclude())
          m_pBorders[i].SetInclude(FALSE);
      SetIncl(GX_STYLE_INCLUDE::Borders, AnyBorderSet());
    }
    if (keepFont && m_bFont && s.m_bFont) {
      FontPtr()->MergeFont(*s.FontPtr(), gxExclude);
      SetIncl(GX_STYLE_INCLUDE::Font, TRUE);
    }
    if (keepUserAttributes) {
      m_pUserAttributes->ChangeMap(s.m_pUserAttributes, gxExclude);
      SetIncl(GX_STYLE_INCLUDE::UserAttributes, hadUserAttributes);
    }
    return *this;
  }
  // Any other mode counts as gxApplyNew, gxRemove included.
  if (nMode != gxOverride && nMode != gxCopy)
    nMode = gxApplyNew;
  // An empty style takes everything s includes in either merging mode, so a plain copy gives the
  // same result.
  if (nMode == gxCopy || m_include.m_dw == 0) {
    CopyFrom(s);
    return *this;
  }
  if (s.m_include.m_dw == 0)
    return *this;

  // The attributes kept in the packed words are copied as masks over those words, the others one by one; only
  // what s includes (and, unless overriding, this style lacks) is visited.
  DWORD take = s.m_include.m_dw & kScalarAttributes;
  // If s includes ReadOnly and WrapText and this style already has WrapText, only ReadOnly is left
  // to take.
  if (nMode != gxOverride)
    take &= ~m_include.m_dw;
  if (take) {
    const WordMasks m = MasksOf(take);
    // Each word keeps its bits outside the mask and takes those inside it from s. Taking ReadOnly,
    // mask 0x04, from flags 0x04 into flags 0x10 gives 0x14.
    m_dwFlags = (m_dwFlags & ~m.flags) | (s.m_dwFlags & m.flags);
    m_dwColor = (m_dwColor & ~m.color) | (s.m_dwColor & m.color);
    m_dwFormat = (m_dwFormat & ~m.format) | (s.m_dwFormat & m.format);
    if (take & GX_STYLE_INCLUDE::ControlId)
      m_nControlId = s.m_nControlId;
    if (take & GX_STYLE_INCLUDE::Interior)
      m_interior = s.m_interior;
    if (take & GX_STYLE_INCLUDE::Value)
      m_sValue = s.m_sValue;
    if (take & GX_STYLE_INCLUDE::ChoicesList)
      AssignChoicesList(s.GetChoicesList());
    if (take & GX_STYLE_INCLUDE::MaxLength)
      m_nMaxLength = s.m_nMaxLength;
    if (take & GX_STYLE_INCLUDE::ItemData)
      m_dwItemData = s.m_dwItemData;
    m_include.m_dw |= take;
  }

  // Borders, font and user attributes are merged even where both styles include them, since each
  // side or part may still be missing here.
  if (s.GetIncludeBorders())
    MergeBorders(s, nMode);
  if (s.GetIncludeFont() && s.m_bFont) {
    // A font that is built but not included does not count as this style's own, so it is replaced
    // as a whole instead of merged.
    if (!GetIncludeFont() || !m_bFont) {
      DropFont();
      MakeFont(*s.FontPtr());
      SetIncl(GX_STYLE_INCLUDE::Font, TRUE);
    } else {
      FontPtr()->MergeFont(*s.FontPtr(), nMode);
    }
  }
  if (s.GetIncludeUserAttributes() && s.m_pUserAttributes && !s.m_pUserAttributes->IsEmpty()) {
    if (!m_pUserAttributes)
      m_pUserAttributes = new CGXUserAttributeMap;
    m_pUserAttributes->ChangeMap(s.m_pUserAttributes, nMode);
    SetIncl(GX_STYLE_INCLUDE::UserAttributes, TRUE);
  }
  return *this;
}

void GxReadStyle(CArchive& ar, CGXStyle*& pStyle) { ar >> pStyle; }
