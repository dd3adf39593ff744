/*
 * Implements attributes identified by an id, the sorted array that owns them, and a map from DWORD
 * to text. CGXUserAttribute keeps its value in a union; the kind in m_nType decides which member
 * is valid, and long text is a heap buffer that the object owns. Setting or loading its value goes
 * through FreeValue first and then picks a kind. CGXUserAttributeMap finds entries by binary
 * search, so adding one ends with a sort, and the id is archived by the map, not by the attribute.
 */
#include "grid/model/style/user_attribute.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "grid/model/base/coll_map.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/win_app.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

IMPLEMENT_SERIAL(CGXAbstractUserAttribute, CObject, 0)
IMPLEMENT_SERIAL(CGXUserAttribute, CGXAbstractUserAttribute, 0)
IMPLEMENT_SERIAL(CGXEllipseUserAttribute, CGXAbstractUserAttribute, 0)
IMPLEMENT_SERIAL(CGXUserAttributeMap, CObArray, 0)
IMPLEMENT_SERIAL(CGXCollMapDWordToString, CObject, 0)

// CGXAbstractUserAttribute

void CGXAbstractUserAttribute::Serialize(CArchive& ar) {
  // Works through the virtual GetValue and SetValue, so a derived class that is fully described by
  // its text needs no Serialize of its own.
  if (ar.IsStoring()) {
    ar << GetValue();
  } else {
    CString s;
    ar >> s;
    SetValue(s);
  }
}

CGXAbstractUserAttribute& CGXAbstractUserAttribute::SetValue(LPCTSTR) { return *this; }

CGXAbstractUserAttribute& CGXAbstractUserAttribute::SetValue(const CString& sValue) {
  return SetValue((LPCTSTR)sValue);
}

const CString& CGXAbstractUserAttribute::GetValue() const {
  // The function returns a reference, so the empty string is static and outlives the call.
  static const CString empty;
  return empty;
}

LONG CGXAbstractUserAttribute::GetLongValue() const { return (LONG)atol(GetValue()); }

DWORD CGXAbstractUserAttribute::GetDWordValue() const { return (DWORD)atol(GetValue()); }

double CGXAbstractUserAttribute::GetDoubleValue() const { return atof(GetValue()); }

// A class without its own Clone yields null; SetAttributePtr ignores null, so SetAttribute then
// adds nothing.
CGXAbstractUserAttribute* CGXAbstractUserAttribute::Clone() const { return nullptr; }

BOOL CGXAbstractUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
  return m_nId == other.m_nId && GetValue() == other.GetValue();
}

BOOL CGXAbstractUserAttribute::IsEmpty() const { return GetValue().IsEmpty(); }

// CGXUserAttribute

namespace {
// A text counts as a number when the drawing-and-formatting object's parser takes it and "%.13g" gives the same
// text back; without the number-formatting feature object behind that parser nothing counts as a number.
bool ParseRoundTripNumber(LPCTSTR psz, double& d) {
  if (!GxGetDrawingAndFormatting()->ParseNumber(psz, d, nullptr, nullptr))
    return false;
  // For example, 1.50 parses as 1.5 and prints as 1.5; the texts differ, so it stays text and
  // keeps its spelling.
  CString s;
  s.Format("%.13g", d);
  return s == psz;
}
}  // namespace

CGXUserAttribute::CGXUserAttribute() { memset(&m_value, 0, sizeof(m_value)); }

CGXUserAttribute::CGXUserAttribute(LPCTSTR pszValue) : CGXUserAttribute() { SetValue(pszValue); }

CGXUserAttribute::CGXUserAttribute(DWORD dwValue) : CGXUserAttribute() {
  m_nType = typeDWord;
  m_value.dwValue = dwValue;
}

CGXUserAttribute::CGXUserAttribute(LONG lValue) : CGXUserAttribute() {
  m_nType = typeLong;
  m_value.lValue = lValue;
}

CGXUserAttribute::CGXUserAttribute(double dValue) : CGXUserAttribute() {
  m_nType = typeDouble;
  m_value.dValue = dValue;
}

CGXUserAttribute::CGXUserAttribute(const void* pBinary, int nBytes) : CGXUserAttribute() {
  m_nType = typeBinary;
  // The clamp limits the copy to eight bytes; a shorter block leaves the rest zero, as the
  // delegated constructor cleared the union.
  memcpy(m_value.binary, pBinary, (size_t)std::clamp(nBytes, 0, 8));
}

CGXUserAttribute::CGXUserAttribute(const CGXUserAttribute& other) : CGXAbstractUserAttribute(other) {
  memset(&m_value, 0, sizeof(m_value));
  *this = other;
}

CGXUserAttribute& CGXUserAttribute::operator=(const CGXUserAttribute& other) {
  // Self-assignment has to stop here, because FreeValue would delete the text that is about to be
  // copied.
  if (this == &other)
    return *this;
  FreeValue();
  m_nId = other.m_nId;
  m_nType = other.m_nType;
  // Long text gets a buffer of its own, since both objects delete theirs; the other kinds hold no
  // pointer and can be copied as a whole.
  if (m_nType == typeLongText) {
    size_t n = strlen(other.m_value.pszLong);
    m_value.pszLong = new char[n + 1];
    memcpy(m_value.pszLong, other.m_value.pszLong, n + 1);
  } else {
    m_value = other.m_value;
  }
  return *this;
}

CGXUserAttribute::~CGXUserAttribute() { FreeValue(); }

// The kind goes back to typeEmpty, so a second call deletes nothing, and the zeroed bytes are what
// ends a short text of fewer than eight characters.
void CGXUserAttribute::FreeValue() {
  if (m_nType == typeLongText)
    delete[] m_value.pszLong;
  memset(&m_value, 0, sizeof(m_value));
  m_nType = typeEmpty;
}

CGXAbstractUserAttribute& CGXUserAttribute::SetValue(LPCTSTR pszValue) {
  FreeValue();
  if (!pszValue || !*pszValue)
    return *this;
  double d;
  size_t n = strlen(pszValue);
  // The number test comes before the length test, so with a parser installed 1234567890123 becomes
  // a double although it has 13 characters.
  if (ParseRoundTripNumber(pszValue, d)) {
    m_nType = typeDouble;
    m_value.dValue = d;
  } else if (n > 8) {
    m_nType = typeLongText;
    m_value.pszLong = new char[n + 1];
    memcpy(m_value.pszLong, pszValue, n + 1);
  } else {
    m_nType = typeShortText;
    // Copies no terminator: with eight characters there is no room for one, and with fewer the
    // zeros from FreeValue follow the text. GetText therefore limits its length search to eight.
    memcpy(m_value.szShort, pszValue, n);
  }
  return *this;
}

CString CGXUserAttribute::GetText() const {
  CString s;
  switch (m_nType) {
  case typeEmpty:
    break;
  case typeDWord:
    s.Format("%lu", (unsigned long)m_value.dwValue);
    break;
  case typeLong:
    s.Format("%ld", (long)m_value.lValue);
    break;
  case typeShortText:
    s = CString(m_value.szShort, (int)strnlen(m_value.szShort, 8));
    break;
  case typeLongText:
    s = m_value.pszLong;
    break;
  case typeDouble:
    s.Format("%.13g", m_value.dValue);
    break;
  case typeBinary: {
    DWORD lo, hi;
    memcpy(&lo, m_value.binary, 4);
    memcpy(&hi, m_value.binary + 4, 4);
    s.Format("%08x%08x", lo, hi);
    break;
  }
  default:
    s = "Value?";
    break;
  }
  return s;
}

const CString& CGXUserAttribute::GetValue() const {
  // The text is built anew and kept in a member so that a reference can be returned. The next call
  // overwrites it, so a caller that needs the text longer has to copy it.
  m_sValueText = GetText();
  return m_sValueText;
}

LONG CGXUserAttribute::GetLongValue() const {
  switch (m_nType) {
  case typeDWord:
  case typeLong:
    // Both kinds share the same 32 bits, so a DWORD of 4000000000 comes out as -294967296 here.
    // GetDWordValue casts that back to the original number.
    return m_value.lValue;
  case typeShortText:
  case typeLongText:
    return (LONG)atol(GetText());
  case typeDouble:
    // Out-of-range doubles would be undefined to convert; clamp them to the 32-bit range (NaN has none: 0).
    if (std::isnan(m_value.dValue)) return 0;
    return (LONG)std::clamp(m_value.dValue, -2147483648.0, 2147483647.0);
  default:
    return 0;
  }
}

DWORD CGXUserAttribute::GetDWordValue() const { return (DWORD)GetLongValue(); }

double CGXUserAttribute::GetDoubleValue() const {
  switch (m_nType) {
  case typeDWord:
    return m_value.dwValue;
  case typeLong:
    return m_value.lValue;
  case typeShortText:
  case typeLongText:
    return atof(GetText());
  case typeDouble:
    return m_value.dValue;
  default:
    return 0.0;
  }
}

CGXAbstractUserAttribute* CGXUserAttribute::Clone() const { return new CGXUserAttribute(*this); }

BOOL CGXUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
  const CGXUserAttribute* o = DYNAMIC_DOWNCAST(CGXUserAttribute, &other);
  if (!o || m_nId != o->m_nId || m_nType != o->m_nType)
    return FALSE;
  switch (m_nType) {
  case typeEmpty:
    return TRUE;
  case typeDWord:
  case typeLong:
    return m_value.dwValue == o->m_value.dwValue;
  case typeShortText:
  case typeLongText:
    // Compared as text, since the pointers of two long texts differ even when the contents match.
    return GetText() == o->GetText();
  case typeDouble:
    return m_value.dValue == o->m_value.dValue;
  case typeBinary:
    return memcmp(m_value.binary, o->m_value.binary, 8) == 0;
  default:
    return FALSE;
  }
}

void CGXUserAttribute::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (BYTE)m_nType;
    // Text goes out as a string, because for long text the union holds a pointer that would mean
    // nothing when read back. The other kinds, typeEmpty included, are written as the raw eight
    // bytes.
    if (m_nType == typeShortText || m_nType == typeLongText)
      ar << GetText();
    else
      ar.Write(&m_value, 8);
  } else {
    FreeValue();
    BYTE type;
    ar >> type;
    // The length picks the kind here, not the stored byte. Numeric texts are not parsed again and
    // stay text.
    if (type == typeShortText || type == typeLongText) {
      CString s;
      ar >> s;
      int n = s.GetLength();
      if (n > 8) {
        m_nType = typeLongText;
        m_value.pszLong = new char[(size_t)n + 1];
        memcpy(m_value.pszLong, (LPCTSTR)s, (size_t)n + 1);
      } else {
        m_nType = typeShortText;
        memcpy(m_value.szShort, (LPCTSTR)s, (size_t)n);
      }
    } else {
      BYTE bytes[8];
      // The kind is set after the read has succeeded, so a truncated archive leaves the attribute
      // empty.
      if (ar.Read(bytes, 8) != 8)
        AfxThrowArchiveException(CArchiveException::endOfFile);
      memcpy(&m_value, bytes, 8);
      m_nType = type;
    }
  }
}

// CGXEllipseUserAttribute

void CGXEllipseUserAttribute::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (WORD)m_nCode;
  } else {
    WORD w;
    ar >> w;
    m_nCode = w;
  }
}

CGXAbstractUserAttribute* CGXEllipseUserAttribute::Clone() const {
  auto* p = new CGXEllipseUserAttribute(m_nCode);
  p->m_nId = m_nId;
  return p;
}

BOOL CGXEllipseUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
  const CGXEllipseUserAttribute* o = DYNAMIC_DOWNCAST(CGXEllipseUserAttribute, &other);
  // Unlike the base comparison, this one ignores the id: two attributes with the same code are
  // equal under different ids.
  return o && o->m_nCode == m_nCode;
}

// CGXUserAttributeMap

CGXUserAttributeMap::~CGXUserAttributeMap() { DeleteAll(); }

// Binary search that relies on the array being sorted by ascending id. With ids 10, 20 and 30, a
// search for 25 looks at 20, then at 30, and returns -1 when the bounds cross.
INT_PTR CGXUserAttributeMap::FindIndex(WORD nId) const {
  INT_PTR lo = 0, hi = GetSize() - 1;
  while (lo <= hi) {
    INT_PTR mid = (lo + hi) / 2;
    WORD id = GetAttributeAt(mid)->m_nId;
    if (id == nId)
      return mid;
    if (id < nId)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

const CGXAbstractUserAttribute* CGXUserAttributeMap::FindAttribute(WORD nId) const {
  INT_PTR i = FindIndex(nId);
  return i < 0 ? nullptr : GetAttributeAt(i);
}

CGXAbstractUserAttribute* CGXUserAttributeMap::FindAttribute(WORD nId) {
  INT_PTR i = FindIndex(nId);
  return i < 0 ? nullptr : GetAttributeAt(i);
}

// Takes ownership of the pointer and stamps the id on it. A known id keeps its slot and the old
// object is deleted, unless the same pointer is passed again, when deleting it would destroy the
// stored attribute.
void CGXUserAttributeMap::SetAttributePtr(WORD nId, CGXAbstractUserAttribute* pAttribute) {
  if (!pAttribute)
    return;
  pAttribute->m_nId = nId;
  INT_PTR i = FindIndex(nId);
  if (i >= 0) {
    CGXAbstractUserAttribute* old = GetAttributeAt(i);
    if (old != pAttribute) {
      SetAt(i, pAttribute);
      delete old;
    }
    return;
  }
  Add(pAttribute);
  Sort();
}

void CGXUserAttributeMap::SetAttribute(WORD nId, const CGXAbstractUserAttribute& attribute) {
  SetAttributePtr(nId, attribute.Clone());
}

// Returns the index the attribute had, or -1 when the id was not there.
INT_PTR CGXUserAttributeMap::RemoveAttribute(WORD nId) {
  INT_PTR i = FindIndex(nId);
  if (i >= 0) {
    delete GetAttributeAt(i);
    RemoveAt(i);
  }
  return i;
}

void CGXUserAttributeMap::DeleteAll() {
  for (INT_PTR i = 0; i < GetSize(); i++)
    delete GetAttributeAt(i);
  RemoveAll();
}

void CGXUserAttributeMap::Sort() {
  CObject** data = GetData();
  std::stable_sort(data, data + GetSize(), [](CObject* a, CObject* b) {
    return static_cast<CGXAbstractUserAttribute*>(a)->m_nId < static_cast<CGXAbstractUserAttribute*>(b)->m_nId;
  });
}

void CGXUserAttributeMap::ChangeMap(const CGXUserAttributeMap* pOther, int nMode) {
  // Handled first because the loop below would change the array it walks, and the copy mode would
  // empty its own source. Excluding a map from itself leaves nothing; the other modes change
  // nothing.
  if (pOther == this) {
    if (nMode == gxExclude)
      DeleteAll();
    return;
  }
  // Copy is an override into an emptied map. As this happens before the null check, copying from a
  // null map clears this one.
  if (nMode == gxCopy) {
    DeleteAll();
    nMode = gxOverride;
  }
  if (!pOther)
    return;
  for (INT_PTR i = 0; i < pOther->GetSize(); i++) {
    const CGXAbstractUserAttribute* a = pOther->GetAttributeAt(i);
    if (nMode == gxExclude)
      RemoveAttribute(a->m_nId);
    else if (nMode == gxOverride || FindIndex(a->m_nId) < 0)
      SetAttributePtr(a->m_nId, a->Clone());
  }
}

void CGXUserAttributeMap::WriteProfile(LPCTSTR pszSection) const {
  CWinApp* pApp = AfxGetApp();
  if (!pApp || !pszSection)
    return;
  for (INT_PTR i = 0; i < GetSize(); i++) {
    const CGXAbstractUserAttribute* a = GetAttributeAt(i);
    CString entry;
    entry.Format("UA%lu", (unsigned long)a->m_nId);
    pApp->WriteProfileString(pszSection, entry, a->GetValueText());
  }
}

void CGXUserAttributeMap::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    GxStoreMapCount(ar, (int)GetSize());
    for (INT_PTR i = 0; i < GetSize(); i++) {
      CGXAbstractUserAttribute* a = GetAttributeAt(i);
      // The id is written after the object because the Serialize methods of the attributes leave
      // it out.
      ar.WriteObject(a);
      ar << a->m_nId;
    }
  } else {
    DeleteAll();
    WORD nCount;
    ar >> nCount;
    SetSize(0, nCount);
    for (WORD i = 0; i < nCount; i++) {
      // Each attribute belongs to this map alone: a reference to one read before is refused, and one whose id
      // cannot be read is not leaked.
      std::unique_ptr<CObject> pObject(ar.ReadNewObject(RUNTIME_CLASS(CGXAbstractUserAttribute)));
      WORD nId;
      // The id is read even when the object is null, so that the next entry starts at the right
      // place in the stream.
      ar >> nId;
      if (pObject) SetAttributePtr(nId, static_cast<CGXAbstractUserAttribute*>(pObject.release()));
    }
  }
}

void GxReadUserAttributeMap(CArchive& ar, CGXUserAttributeMap*& pMap) { ar >> pMap; }

void GxReadUserAttribute(CArchive& ar, CGXAbstractUserAttribute*& pAttribute) { ar >> pAttribute; }

// CGXCollMapDWordToString

CGXCollMapDWordToString::CGXCollMapDWordToString(int nBlockSize) : CGXMapBase(nBlockSize, 17) {}

CGXCollMapDWordToString::~CGXCollMapDWordToString() = default;

void CGXCollMapDWordToString::InitHashTable(UINT nHashSize) {
  if (m_map.m_nCount == 0) {
    m_map.InitHashTable(nHashSize, TRUE);
    return;
  }
  // Entries present: move them into the new table rather than lose them.
  CGXCollMapDWordToString temp(10);
  POSITION pos = GetStartPosition();
  while (pos) {
    DWORD key;
    CString value;
    GetNextAssoc(pos, key, value);
    temp[key] = value;
  }
  // The old table can be dropped now, since temp holds the entries; the new size is set while the
  // map is empty, just as in the direct path above.
  RemoveAll();
  m_map.InitHashTable(nHashSize, TRUE);
  pos = temp.GetStartPosition();
  while (pos) {
    DWORD key;
    CString value;
    temp.GetNextAssoc(pos, key, value);
    (*this)[key] = value;
  }
}

BOOL CGXCollMapDWordToString::Lookup(DWORD key, CString& rValue) const {
  // rValue is left untouched when the key is missing.
  auto* p = Find(HashKey(key), key);
  if (p)
    rValue = p->value;
  return p != nullptr;
}

void CGXCollMapDWordToString::GetNextAssoc(POSITION& rPos, DWORD& rKey, CString& rValue) const {
  if (auto* p = m_map.GetNextAssoc(rPos)) {
    rKey = p->key;
    rValue = p->value;
  }
}

void CGXCollMapDWordToString::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    GxStoreMapCount(ar, GetCount());
    POSITION pos = GetStartPosition();
    while (pos) {
      DWORD key;
      CString value;
      GetNextAssoc(pos, key, value);
      ar << key << value;
    }
  } else {
    WORD nCount;
    ar >> nCount;
    // Entries are added to what the map already holds, as nothing is cleared first; a key that is
    // present gets the archived value.
    for (WORD i = 0; i < nCount; i++) {
      DWORD key;
      CString value;
      ar >> key >> value;
      SetAt(key, value);
    }
  }
}
