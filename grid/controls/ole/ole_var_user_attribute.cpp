/*
 * Keeps a variant as a user attribute of a cell style: copied in, compared by its bytes, and
 * archived as tag, count and bytes. SetVariant takes the variant from the pool on first use, and
 * both Clone and the loading half of Serialize end in it; the destructor hands the variant back.
 * ScalarSize and ValueBytes decide which bytes of a type are compared and stored.
 */
#include "grid/controls/ole/ole_var_user_attribute.h"

#include <cstring>
#include <vector>

#include "platform/object/archive.h"

IMPLEMENT_SERIAL(CGXOleVarUserAttribute, CGXAbstractUserAttribute, 0)

namespace {

// Lies above the 16 bits of a VARTYPE, so a present VT_EMPTY is written as 0x10000 and stays
// distinct from the zero word of an absent value.
constexpr DWORD kPresent = 0x10000;

// Bytes of a scalar type's value; -1 for arrays and unknown types.
int ScalarSize(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL: return 0;
    case VT_UI1: return 1;
    case VT_I2: case VT_BOOL: return 2;
    case VT_I4: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: return 8;
    default: return -1;
  }
}

// The variant's bytes as stored: a scalar's own, an array's elements.
std::vector<BYTE> ValueBytes(const VARIANT& v) {
  if (v.vt == (VT_ARRAY | VT_UI1)) {
    if (!v.parray) return {};
    const BYTE* p = static_cast<const BYTE*>(v.parray->pvData);
    return std::vector<BYTE>(p, p + v.parray->rgsabound[0].cElements);
  }
  const int n = ScalarSize(v.vt);
  // The union's members share one address, so lVal's serves each scalar type.
  const BYTE* p = reinterpret_cast<const BYTE*>(&v.lVal);
  return std::vector<BYTE>(p, p + (n > 0 ? n : 0));
}

}  // namespace

CGXOleVarUserAttribute::~CGXOleVarUserAttribute() {
  if (m_pVariant) CGXVariantPool::GetInstance().Release(m_pVariant);
}

CGXOleVarUserAttribute& CGXOleVarUserAttribute::SetVariant(const VARIANT* source) {
  if (!m_pVariant) m_pVariant = CGXVariantPool::GetInstance().Acquire();
  // A recycled variant still holds its last value.
  VariantClear(m_pVariant);
  const HRESULT hr = VariantCopy(m_pVariant, source);
  if (FAILED(hr)) AfxThrowOleException(hr);
  return *this;
}

CGXAbstractUserAttribute* CGXOleVarUserAttribute::Clone() const {
  auto* p = new CGXOleVarUserAttribute;
  if (m_pVariant) p->SetVariant(m_pVariant);
  return p;
}

BOOL CGXOleVarUserAttribute::IsEmpty() const { return !m_pVariant || m_pVariant->vt == VT_EMPTY; }

BOOL CGXOleVarUserAttribute::IsSameVariant(const CGXOleVarUserAttribute& other) const {
  // With equal ids, two attributes without a variant match too: both pointers are null.
  return m_nId == other.m_nId && m_pVariant == other.m_pVariant;
}

BOOL CGXOleVarUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
  const CGXOleVarUserAttribute* o = DYNAMIC_DOWNCAST(CGXOleVarUserAttribute, &other);
  if (!o || o->m_nId != m_nId) return FALSE;
  // An absent variant equals a VT_EMPTY one; past this line both pointers are valid.
  if (IsEmpty() || o->IsEmpty()) return IsEmpty() && o->IsEmpty();
  return m_pVariant->vt == o->m_pVariant->vt && ValueBytes(*m_pVariant) == ValueBytes(*o->m_pVariant);
}

void CGXOleVarUserAttribute::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (!m_pVariant) {
      ar << (DWORD)0;
      return;
    }
    const std::vector<BYTE> bytes = ValueBytes(*m_pVariant);
    // A byte array of three elements (type 0x2011) gives the tag 0x12011, then the count 3.
    ar << (DWORD)(kPresent | m_pVariant->vt) << (DWORD)bytes.size();
    if (!bytes.empty()) ar.Write(bytes.data(), (UINT)bytes.size());
    return;
  }
  DWORD tag;
  ar >> tag;
  if (tag == 0) return;
  const VARTYPE vt = (VARTYPE)(tag & 0xFFFF);
  DWORD nBytes;
  ar >> nBytes;
  const bool array = vt == (VT_ARRAY | VT_UI1);
  const int scalar = ScalarSize(vt);
  // A VT_I4 must come with the count 4; only a byte array may have a free count.
  if ((tag & 0xFFFF0000) != kPresent || (!array && (scalar < 0 || (DWORD)scalar != nBytes)))
    AfxThrowArchiveException(CArchiveException::badSchema);
  ar.CheckAvailable(nBytes);
  // Read in pieces so that a damaged count ends at the end of the archive, not in one huge allocation.
  std::vector<BYTE> bytes;
  while (bytes.size() < nBytes) {
    const size_t chunk = std::min<size_t>(nBytes - bytes.size(), 65536);
    const size_t at = bytes.size();
    bytes.resize(at + chunk);
    if (ar.Read(bytes.data() + at, (UINT)chunk) != chunk) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  COleVariant value;
  if (array) {
    value = COleVariant(bytes.data(), nBytes);
  } else {
    value.vt = vt;
    // The check above limits a scalar to 8 bytes, so the copy stays inside the variant's union.
    if (nBytes) std::memcpy(&value.lVal, bytes.data(), nBytes);
  }
  SetVariant(&value);
}
