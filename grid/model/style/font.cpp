/*
 * Keeps each font as one packed 64-bit value and hands out LOGFONTs from records that fonts of the
 * same key share. The key is the value without bit 0, which says whether the font holds a counted
 * reference to its record. GetFontData takes that reference and fills the record on first use;
 * ReleaseFontData gives it back and removes the record with the last one. A change of key must
 * release first, because the record is found in the map by the old key. Merging and subset tests
 * work field by field through two tables of bit positions.
 */
#include "grid/model/style/font.h"

#include <cmath>
#include <cstring>

#include "grid/model/base/block_recycler.h"
#include "grid/model/style/font_state.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/style.h"
#include "platform/gdi/gdi.h"
#include "platform/sync/interlocked.h"
#include "platform/window/window.h"

IMPLEMENT_SERIAL(CGXFont, CObject, 0)

namespace {
// Bit positions of the packed value.
constexpr int kRef = 0, kItalicSet = 1, kUnderlineSet = 2, kStrikeOutSet = 3, kWeight = 4, kSize = 8,
              kItalic = 18, kUnderline = 19, kStrikeOut = 20, kOrientation = 21, kFace = 32;

// An unset size is 0 and an unset flag has both its bits clear, so only these three fields need a
// marker. The header's getters repeat the bit positions as plain numbers, so a change of layout
// must be made in both places.
constexpr ULONGLONG kUnset = ((ULONGLONG)CGXFont::nNoWeight << kWeight) |
                             ((ULONGLONG)CGXFont::nNoOrientation << kOrientation) |
                             ((ULONGLONG)CGXFont::nNoFace << kFace);

// The fields a merge works on: (shift, mask, value of "unset") for the coded fields; set bit and value bit for the
// flags.
struct CodedField {
  int shift;
  ULONGLONG mask;
  ULONGLONG unset;
};
constexpr CodedField kCoded[] = {
    {kWeight, 0xF, CGXFont::nNoWeight},
    {kSize, 0x3FF, 0},
    {kOrientation, 0x1FF, CGXFont::nNoOrientation},
    {kFace, 0x3FF, CGXFont::nNoFace},
};
struct FlagField {
  int setBit;
  int valueBit;
};
constexpr FlagField kFlags[] = {{kItalicSet, kItalic}, {kUnderlineSet, kUnderline}, {kStrikeOutSet, kStrikeOut}};

ULONGLONG Field(ULONGLONG v, int shift, ULONGLONG mask) { return (v >> shift) & mask; }
// x is cut to the mask, so a value that is too large cannot spill into the neighbouring field.
ULONGLONG WithField(ULONGLONG v, int shift, ULONGLONG mask, ULONGLONG x) {
  return (v & ~(mask << shift)) | ((x & mask) << shift);
}
ULONGLONG WithBit(ULONGLONG v, int bit, bool on) { return on ? v | (1ull << bit) : v & ~(1ull << bit); }
bool HasBit(ULONGLONG v, int bit) { return (v >> bit) & 1; }
}  // namespace

namespace {
// Every composed style holds a font of its own: room for the fonts of a large grid window.
using FontBlocks = GxBlockRecycler<sizeof(CGXFont), 4096>;
}  // namespace

void* CGXFont::operator new(std::size_t n) { return FontBlocks::Allocate(n); }

void CGXFont::operator delete(void* p, std::size_t n) { FontBlocks::Free(p, n); }

CGXFont::CGXFont() : m_nValue(kUnset) {}

// The copied value brings the reference bit along, so the copy must count a reference of its own.
CGXFont::CGXFont(const CGXFont& font) : CObject(), m_nValue(font.m_nValue), m_pData(font.m_pData) {
  if (HasFontDataReference())
    InterlockedIncrement(&m_pData->m_nRefCount);
}

CGXFont::~CGXFont() { ReleaseFontData(); }

CGXFont& CGXFont::operator=(const CGXFont& font) {
  // Equal keys need no work, even if only one of the two holds a reference; this also covers
  // self-assignment.
  if (GetFontKey() == font.GetFontKey())
    return *this;
  ReleaseFontData();
  m_nValue = font.m_nValue;
  m_pData = font.m_pData;
  if (HasFontDataReference())
    InterlockedIncrement(&m_pData->m_nRefCount);
  return *this;
}

CGXFont& CGXFont::Clear() {
  ReleaseFontData();
  m_nValue = kUnset;
  return *this;
}

// The release comes before the change because ReleaseFontData builds the map key from the present
// value; the other way round, the old record would stay in the map.
void CGXFont::SetField(int nShift, ULONGLONG nMask, ULONGLONG nValue) {
  ReleaseFontData();
  m_nValue = WithField(m_nValue, nShift, nMask, nValue);
}

// An unset flag keeps a clear value bit, so fonts with the same attributes have the same key.
CGXFont& CGXFont::SetFlag(int nSetBit, int nValueBit, BOOL bSet, BOOL bValue) {
  ReleaseFontData();
  m_nValue = WithBit(WithBit(m_nValue, nSetBit, bSet), nValueBit, bSet && bValue);
  return *this;
}

CGXFont& CGXFont::SetWeight(LONG nWeight) {
  // Weights are cut to whole hundreds: 450 is stored as 4 and reads back as 400. Code 15 means
  // unset, so weights must stay below 1500.
  SetField(kWeight, 0xF, (ULONGLONG)(nWeight / 100));
  return *this;
}

CGXFont& CGXFont::SetSize(double dPoints) {
  // Stored in quarter points without sign: 10.3 becomes 41, read back as 10.25. Sizes above 255.75
  // points are held at 1023, and a size that rounds to 0 leaves the field unset.
  double q = std::fabs(std::round(dPoints * 4));
  SetField(kSize, 0x3FF, q > (double)nMaxSize ? (ULONGLONG)nMaxSize : (ULONGLONG)q);
  return *this;
}

CGXFont& CGXFont::SetOrientation(LONG nTenths) {
  // Brings the angle into 0 to 359 whole degrees, which cannot collide with the unset code 511:
  // -900 becomes 2700 and is stored as 270.
  LONG n = nTenths % 3600;
  if (n < 0)
    n += 3600;
  SetField(kOrientation, 0x1FF, (ULONGLONG)(n / 10));
  return *this;
}

CGXFont& CGXFont::SetItalic(BOOL b) { return SetFlag(kItalicSet, kItalic, TRUE, b); }

CGXFont& CGXFont::SetUnderline(BOOL b) { return SetFlag(kUnderlineSet, kUnderline, TRUE, b); }

CGXFont& CGXFont::SetStrikeOut(BOOL b) { return SetFlag(kStrikeOutSet, kStrikeOut, TRUE, b); }

CGXFont& CGXFont::SetFaceIndex(unsigned nIndex) {
  SetField(kFace, 0x3FF, nIndex);
  return *this;
}

CGXFont& CGXFont::SetFaceName(LPCTSTR pszFaceName) { return SetFaceIndex(GxLookupFaceIndex(pszFaceName)); }

// TRUE changes nothing for the coded fields: an unset field has no former value to bring back, so
// it stays unset until its setter is called.
CGXFont& CGXFont::SetIncludeWeight(BOOL b) {
  if (!b)
    SetField(kWeight, 0xF, nNoWeight);
  return *this;
}

CGXFont& CGXFont::SetIncludeSize(BOOL b) {
  if (!b)
    SetField(kSize, 0x3FF, 0);
  return *this;
}

CGXFont& CGXFont::SetIncludeOrientation(BOOL b) {
  if (!b)
    SetField(kOrientation, 0x1FF, nNoOrientation);
  return *this;
}

CGXFont& CGXFont::SetIncludeFaceName(BOOL b) {
  if (!b)
    SetField(kFace, 0x3FF, nNoFace);
  return *this;
}

// Unlike the coded fields, TRUE here does set the attribute: an unset flag has a clear value bit
// and so becomes "set, off".
CGXFont& CGXFont::SetIncludeItalic(BOOL b) { return SetFlag(kItalicSet, kItalic, b, b && Bit(kItalic)); }

CGXFont& CGXFont::SetIncludeUnderline(BOOL b) { return SetFlag(kUnderlineSet, kUnderline, b, b && Bit(kUnderline)); }

CGXFont& CGXFont::SetIncludeStrikeOut(BOOL b) { return SetFlag(kStrikeOutSet, kStrikeOut, b, b && Bit(kStrikeOut)); }

CString CGXFont::GetFaceName() const {
  const GX_FONT_FACE_ENTRY* e = GetIncludeFaceName() ? GxGetFontFaceEntry(GetFaceIndex()) : nullptr;
  return e ? e->m_sName : CString();
}

CGXFont& CGXFont::SetLogFont(const LOGFONT& lf) {
  GX_FONT_STATE* fs = GXGetFontState();
  // The name may fill the whole array without a terminator, hence the bounded length.
  CString face(lf.lfFaceName, (int)strnlen(lf.lfFaceName, LF_FACESIZE));
  if (lf.lfCharSet != 0 && lf.lfCharSet != 1) {
    CString script = fs->GetScriptName(lf.lfCharSet);
    if (!script.IsEmpty()) {
      CString both;
      both.Format("%s (%s)", (LPCTSTR)face, (LPCTSTR)script);
      face = both;
    }
  }
  SetFaceIndex(GxLookupFaceIndex(face));
  LONG h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  // Pixels to quarter points: 288 is 72 points per inch times 4. A height of 11 at 96 pixels per
  // inch gives 33, or 8.25 points. Without a known resolution the size becomes unset.
  LONG q = fs->m_nLogPixelsY > 0 ? h * 288 / fs->m_nLogPixelsY : 0;
  SetField(kSize, 0x3FF, q > (LONG)nMaxSize ? (ULONGLONG)nMaxSize : (ULONGLONG)q);
  SetWeight(lf.lfWeight);
  SetItalic(lf.lfItalic != 0);
  SetUnderline(lf.lfUnderline != 0);
  SetStrikeOut(lf.lfStrikeOut != 0);
  return *this;
}

CGXFont& CGXFont::SetDefault() {
  LOGFONT lf = {};
  strcpy(lf.lfFaceName, "Arial");
  lf.lfPitchAndFamily = 0x22;
  // On double-byte systems the stock font replaces the whole record, so its face and character set
  // count; the lines after this block put the default height, weight, italic and underline back.
  if (GetSystemMetrics(SM_DBCSENABLED)) {
    HGDIOBJ hFont = GetStockObject(DEFAULT_GUI_FONT);
    if (!hFont)
      hFont = GetStockObject(SYSTEM_FONT);
    if (hFont)
      GetObject(hFont, sizeof(LOGFONT), &lf);
  }
  lf.lfHeight = -11;
  lf.lfWeight = 400;
  lf.lfItalic = 0;
  lf.lfUnderline = 0;
  return SetLogFont(lf);
}

CGXFont& CGXFont::MergeFont(const CGXFont& other, int nMode) {
  if (nMode == gxCopy)
    return *this = other;
  // Works on a copy, so a merge that changes nothing keeps the shared record. With weight 400 here
  // and weight 700 plus italic in other, override gives 700 italic, exclude unsets both, and the
  // remaining mode gives 400 italic.
  ULONGLONG v = m_nValue, o = other.m_nValue;
  for (const CodedField& f : kCoded) {
    ULONGLONG theirs = Field(o, f.shift, f.mask);
    if (theirs == f.unset)
      continue;
    bool mineSet = Field(v, f.shift, f.mask) != f.unset;
    if (nMode == gxExclude)
      v = WithField(v, f.shift, f.mask, f.unset);
    else if (nMode == gxOverride || !mineSet)
      v = WithField(v, f.shift, f.mask, theirs);
  }
  for (const FlagField& f : kFlags) {
    if (!HasBit(o, f.setBit))
      continue;
    if (nMode == gxExclude)
      v = WithBit(WithBit(v, f.setBit, false), f.valueBit, false);
    else if (nMode == gxOverride || !HasBit(v, f.setBit))
      v = WithBit(WithBit(v, f.setBit, true), f.valueBit, HasBit(o, f.valueBit));
  }
  // v still carries the old reference bit. If the key changes, the reference is dropped while
  // m_nValue holds the old key, and the bit must go from v too, or the font would claim a record
  // it no longer holds.
  if ((v >> 1) != GetFontKey()) {
    ReleaseFontData();
    v = WithBit(v, kRef, false);
  }
  m_nValue = v;
  return *this;
}

BOOL CGXFont::IsSubSet(const CGXFont& other) const {
  for (const CodedField& f : kCoded) {
    ULONGLONG theirs = Field(other.m_nValue, f.shift, f.mask);
    // A field unset here holds the unset code, which differs from theirs, so it fails this test as
    // well. An other with no field set is a subset of every font.
    if (theirs != f.unset && Field(m_nValue, f.shift, f.mask) != theirs)
      return FALSE;
  }
  for (const FlagField& f : kFlags) {
    if (!HasBit(other.m_nValue, f.setBit))
      continue;
    if (!HasBit(m_nValue, f.setBit) || HasBit(m_nValue, f.valueBit) != HasBit(other.m_nValue, f.valueBit))
      return FALSE;
  }
  return TRUE;
}

CGXFontData* CGXFont::LookupFontData() const {
  ULONGLONG key = GetFontKey();
  return &GXGetFontState()->m_mapFontData((DWORD)key, (DWORD)(key >> 32));
}

// Changes only mutable members. Setting bit 0 leaves the key as it was, so the record stays
// findable. The LOGFONT is built once per record and then serves every font that shares it.
CGXFontData* CGXFont::GetFontData() const {
  CGXFontData* data = m_pData;
  if (!HasFontDataReference()) {
    data = LookupFontData();
    InterlockedIncrement(&data->m_nRefCount);
    m_nValue |= 1ull << kRef;
    m_pData = data;
  }
  if (!data->m_bLogFontBuilt) {
    BuildLogFont(data->m_logFont);
    data->m_bLogFontBuilt = TRUE;
  }
  return data;
}

void CGXFont::ReleaseFontData() const {
  if (!HasFontDataReference())
    return;
  CGXFontData* data = m_pData;
  // The bit and pointer are cleared before the count drops; the key below does not include that
  // bit, so it is still the record's key.
  m_nValue &= ~(1ull << kRef);
  m_pData = nullptr;
  if (InterlockedDecrement(&data->m_nRefCount) > 0)
    return;
  // The last reference: the record goes from the map that holds it (a font state put in place meanwhile may hold
  // another record of the same key, which stays).
  ULONGLONG key = GetFontKey();
  CGXMapFontData& map = GXGetFontState()->m_mapFontData;
  CGXFontData* found = nullptr;
  if (map.Lookup((DWORD)key, (DWORD)(key >> 32), found) && found == data)
    map.RemoveKey((DWORD)key, (DWORD)(key >> 32));
}

// The reference points into the shared record, so copy the LOGFONT if it must outlast a change to
// this font or its destruction.
const LOGFONT& CGXFont::GetLogFont() const { return GetFontData()->m_logFont; }

bool operator==(const CGXFont& a, const CGXFont& b) {
  if (a.GetFontKey() == b.GetFontKey()) return true;
  // Different keys can still give the same LOGFONT: at 96 pixels per inch, 33 and 34 quarter
  // points both make a height of -11. Comparing raw bytes works because BuildLogFont zeroes the
  // record and strncpy pads the name with zeros.
  return std::memcmp(&a.GetLogFont(), &b.GetLogFont(), sizeof(LOGFONT)) == 0;
}

void CGXFont::GetScaledLogFont(LOGFONT& lf, int nZoom) const {
  lf = GetLogFont();
  // nZoom is a percentage and the division cuts toward zero: -11 at 150 gives -16.
  lf.lfHeight = lf.lfHeight * nZoom / 100;
}

void CGXFont::BuildLogFont(LOGFONT& lf) const {
  lf = LOGFONT{};
  if (GetIncludeItalic())
    lf.lfItalic = (BYTE)GetItalic();
  if (GetIncludeUnderline())
    lf.lfUnderline = (BYTE)GetUnderline();
  if (GetIncludeStrikeOut())
    lf.lfStrikeOut = (BYTE)GetStrikeOut();
  GX_FONT_STATE* fs = GXGetFontState();
  // A negative height asks GDI for the character height instead of the cell height. 40 quarter
  // points at 96 pixels per inch give 3840 / 288, cut to 13, so -13.
  if (GetIncludeSize())
    lf.lfHeight = -(LONG)(GetSizeQuarterPoints() * (unsigned)fs->m_nLogPixelsY / 288);
  if (GetIncludeWeight())
    lf.lfWeight = GetWeight();
  if (GetIncludeOrientation())
    lf.lfEscapement = lf.lfOrientation = GetOrientation();
  if (const GX_FONT_FACE_ENTRY* e = GetIncludeFaceName() ? fs->GetFaceEntry(GetFaceIndex()) : nullptr) {
    CString face = e->GetFaceName();
    // At most LF_FACESIZE - 1 bytes are copied, so the last byte stays 0 from the clearing above
    // and ends the name.
    strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    lf.lfCharSet = e->m_nCharSet;
    lf.lfPitchAndFamily = e->m_nPitchAndFamily;
    // The include test is needed because an unset orientation reads as 511 degrees; an angle of 0
    // leaves the pitch and family unchanged.
    if (GetIncludeOrientation() && GetOrientationDegrees() >= 1)
      lf.lfPitchAndFamily += 4;
  }
}

// The commas are written even for unset fields, so a field is known by its position: Arial, 10
// points, bold and nothing else gives "Arial,10,700,,,,". Quarter points are lost: 8.25 is written
// as 8.
void CGXFont::FormatText(CString& sText) const {
  sText.Empty();
  if (GetIncludeFaceName())
    sText += GetFaceName();
  sText += ',';
  if (GetIncludeSize())
    sText.AppendFormat("%u", GetSizeQuarterPoints() / 4);
  sText += ',';
  if (GetIncludeWeight())
    sText.AppendFormat("%ld", (long)GetWeight());
  sText += ',';
  if (GetIncludeItalic())
    sText += GetItalic() ? '1' : '0';
  sText += ',';
  if (GetIncludeUnderline())
    sText += GetUnderline() ? '1' : '0';
  sText += ',';
  if (GetIncludeStrikeOut())
    sText += GetStrikeOut() ? '1' : '0';
  sText += ',';
  if (GetIncludeOrientation())
    sText.AppendFormat("%ld", (long)GetOrientation());
}

void CGXFont::WriteProfile(LPCTSTR pszSection, LPCTSTR pszEntry) const {
  // Does nothing when no profile object is installed.
  if (CGXAbstractGridProfileImp* imp = GXGetLibraryState()->m_pProfileImp)
    imp->WriteFont(this, pszSection, pszEntry);
}

void CGXFont::Serialize(CArchive& ar) {
  // Without an installed serializer nothing is read or written, and the font keeps its value.
  if (CGXAbstractStyleSerializeImp* imp = GXGetLibraryState()->m_pStyleSerializeImp)
    imp->SerializeFont(this, ar);
}

// Uses the extraction operator that the class gets from its serial macros.
void GxReadFont(CArchive& ar, CGXFont*& pFont) { ar >> pFont; }
