/*
 * Implements a sparse table of number lines that owns its lines. Lines come into being through
 * GetOrCreateLine, Assign or loading, and empty slots stay null. The base array frees only its
 * slots, so the methods here delete the lines before removing the slots. The archive form skips
 * null lines by writing each stored line with its index.
 */
#include "grid/features/pools/dword_array_ptr_array.h"

#include <memory>

#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

IMPLEMENT_DYNAMIC(CGXDWordArrayPtrArray, CPtrArray)

namespace {
constexpr WORD kVersion = 1;
constexpr DWORD kTerminator = 0xFFFFFFFF;
}  // namespace

CGXDWordArrayPtrArray::~CGXDWordArrayPtrArray() { DeleteAll(); }

void CGXDWordArrayPtrArray::DeleteAll() {
  for (INT_PTR i = 0; i < GetSize(); i++) delete static_cast<CDWordArray*>(GetAt(i));
  RemoveAll();
}

CDWordArray* CGXDWordArrayPtrArray::GetOrCreateLine(INT_PTR nIndex) {
  if (nIndex >= GetSize()) SetSize(nIndex + 1);
  auto* line = static_cast<CDWordArray*>(GetAt(nIndex));
  if (!line) {
    line = new CDWordArray;
    SetAt(nIndex, line);
  }
  return line;
}

// Later lines move down by the number removed. A start beyond the end is ignored.
void CGXDWordArrayPtrArray::RemoveLines(INT_PTR nFirst, INT_PTR nLast) {
  if (nFirst < 0 || nFirst >= GetSize() || nLast < nFirst) return;
  if (nLast >= GetSize()) nLast = GetSize() - 1;
  for (INT_PTR i = nFirst; i <= nLast; i++) delete static_cast<CDWordArray*>(GetAt(i));
  RemoveAt(nFirst, nLast - nFirst + 1);
}

void CGXDWordArrayPtrArray::Assign(const CGXDWordArrayPtrArray& other) {
  if (&other == this) return;
  DeleteAll();
  SetSize(other.GetSize());
  for (INT_PTR i = 0; i < other.GetSize(); i++) {
    if (const CDWordArray* line = other.GetLine(i)) {
      auto* copy = new CDWordArray;
      copy->Copy(*line);
      SetAt(i, copy);
    }
  }
}

void CGXDWordArrayPtrArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion << (DWORD)GetSize();
    for (INT_PTR i = 0; i < GetSize(); i++) {
      if (CDWordArray* line = GetLine(i)) {
        ar << (DWORD)i;
        line->Serialize(ar);
      }
    }
    ar << kTerminator;
    return;
  }
  WORD version = 0;
  ar >> version;
  if (version != kVersion) AfxThrowArchiveException(CArchiveException::badSchema);
  DWORD count = 0;
  ar >> count;
  // Placed after the version check, so a refused version leaves the present lines untouched.
  DeleteAll();
  // Lines at 0x80000000 and above are never looked up: a larger count is no table of this program.
  if (count > 0x80000000u) AfxThrowArchiveException(CArchiveException::badIndex);
  SetSize((INT_PTR)count);
  for (;;) {
    DWORD index = 0;
    ar >> index;
    // Both 0xFFFFFFFF and 0xFFFFFFFE end the list. Neither can be a line index, as the count is at
    // most 0x80000000.
    if (index >= 0xFFFFFFFE) break;
    // Bad data never writes outside the array nor replaces (and leaks) a line already read.
    if (index >= count || GetAt((INT_PTR)index)) AfxThrowArchiveException(CArchiveException::badIndex);
    // Reading the line may throw; until the slot takes it over, the smart pointer frees it.
    auto line = std::make_unique<CDWordArray>();
    line->Serialize(ar);
    SetAt((INT_PTR)index, line.release());
  }
}
