/*
 * Packs an embedded object's texts and OLE 1 stream into the flat byte record a cell stores, and
 * takes such a record apart again. GxBuildOleCellVariant wraps the built bytes in a SAFEARRAY.
 * GxReadOleCellData insists on the offsets the builder writes, so the two must change together.
 */
#include "grid/controls/ole/ole_cell_data.h"

#include <cstring>

namespace {

constexpr WORD kSignature = 0x1C15;
constexpr WORD kHeaderSize = 20;
constexpr DWORD kEmbedded = 2;
constexpr size_t kTrailer = 4;

void Put16(std::vector<BYTE>& v, size_t at, WORD w) {
  v[at] = (BYTE)w;
  v[at + 1] = (BYTE)(w >> 8);
}
WORD Get16(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }

}  // namespace

std::vector<BYTE> GxBuildOleCellData(const std::string& sName, const std::string& sClass, const BYTE* pStream,
                                     size_t nStream) {
  const size_t l1 = sName.size() + 1, l2 = sClass.size() + 1;
  // The class text's offset, 20 + l1, is stored in 16 bits as well, which limits l1 to 65515.
  if (l1 > 0xFFFF || kHeaderSize + l1 > 0xFFFF || l2 > 0xFFFF) return {};
  // Zero-filled, so the header words not set below and the four closing bytes need no writing.
  // With l1 = 4, l2 = 4 and 10 stream bytes the record takes 20 + 4 + 4 + 10 + 4 = 42 bytes.
  std::vector<BYTE> v(kHeaderSize + l1 + l2 + nStream + kTrailer, 0);
  Put16(v, 0, kSignature);
  Put16(v, 2, kHeaderSize);
  Put16(v, 4, (WORD)kEmbedded);
  Put16(v, 8, (WORD)l1);
  Put16(v, 10, (WORD)l2);
  Put16(v, 12, kHeaderSize);
  Put16(v, 14, (WORD)(kHeaderSize + l1));
  Put16(v, 16, 0xFFFF);
  Put16(v, 18, 0xFFFF);
  std::memcpy(&v[kHeaderSize], sName.c_str(), l1);
  std::memcpy(&v[kHeaderSize + l1], sClass.c_str(), l2);
  if (nStream) std::memcpy(&v[kHeaderSize + l1 + l2], pStream, nStream);
  return v;
}

BOOL GxBuildOleCellVariant(const std::string& sName, const std::string& sClass, const BYTE* pStream, size_t nStream,
                           VARIANT* pVariant) {
  const std::vector<BYTE> bytes = GxBuildOleCellData(sName, sClass, pStream, nStream);
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return FALSE;
  SAFEARRAYBOUND bound{(ULONG)bytes.size(), 0};
  SAFEARRAY* psa = SafeArrayCreate(VT_UI1, 1, &bound);
  if (!psa) return FALSE;
  void* p = nullptr;
  SafeArrayAccessData(psa, &p);
  std::memcpy(p, bytes.data(), bytes.size());
  SafeArrayUnaccessData(psa);
  // Cleared only once the array is filled, so a failed build keeps the caller's value. Until the
  // variant takes the array over, it must be destroyed here.
  if (FAILED(VariantClear(pVariant))) {
    SafeArrayDestroy(psa);
    return FALSE;
  }
  pVariant->vt = VT_ARRAY | VT_UI1;
  pVariant->parray = psa;
  return TRUE;
}

BOOL GxReadOleCellData(const BYTE* p, size_t n, CGXOleCellData& data) {
  if (!p || n < kHeaderSize + kTrailer) return FALSE;
  if (Get16(p) != kSignature || Get16(p + 2) != kHeaderSize) return FALSE;
  const size_t l1 = Get16(p + 8), l2 = Get16(p + 10), nameAt = Get16(p + 12), classAt = Get16(p + 14);
  if (l1 == 0 || l2 == 0 || nameAt != kHeaderSize || classAt != kHeaderSize + l1) return FALSE;
  const size_t streamAt = classAt + l2;
  // Must come before the terminator checks, which read at offsets taken from the data.
  if (streamAt + kTrailer > n) return FALSE;
  if (p[nameAt + l1 - 1] != 0 || p[classAt + l2 - 1] != 0) return FALSE;
  if (std::memcmp(p + n - kTrailer, "\0\0\0\0", kTrailer) != 0) return FALSE;
  data.sName.assign(reinterpret_cast<const char*>(p + nameAt), l1 - 1);
  data.sClass.assign(reinterpret_cast<const char*>(p + classAt), l2 - 1);
  data.nStreamOffset = streamAt;
  // In a 42-byte record whose stream starts at 28 this gives 42 - 4 - 28 = 10; an empty stream
  // gives 0.
  data.nStreamSize = n - kTrailer - streamAt;
  return TRUE;
}
