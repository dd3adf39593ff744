#include "acdclient/engine/acd_index.h"

AcdIndex::AcdIndex() : CMapStringToPtr(10) { InitHashTable(1024, TRUE); }

AcdIndex::~AcdIndex() { RemoveAllRecords(); }

void AcdIndex::SetRecords(const CString& a, const CString& b, AcdRecordVector* records) {
  CString key = a + "_" + b;
  void* old = nullptr;
  // A vector filed again under the same key replaces the old one, which is freed rather than leaked.
  if (Lookup(key, old) && old != records) delete static_cast<AcdRecordVector*>(old);
  SetAt(key, records);
}

AcdRecordVector* AcdIndex::FindRecords(const CString& a, const CString& b) const {
  CString key = (a.IsEmpty() ? a : a.Mid(1)) + "_" + (b.IsEmpty() ? b : b.Mid(1));
  void* found = nullptr;
  if (!Lookup(key, found)) return nullptr;
  return static_cast<AcdRecordVector*>(found);
}

void AcdIndex::RemoveAllRecords() {
  POSITION pos = GetStartPosition();
  while (pos) {
    CString key;
    void* value = nullptr;
    GetNextAssoc(pos, key, value);
    delete static_cast<AcdRecordVector*>(value);
  }
  RemoveAll();
}

void AcdIndex::CopyFrom(const AcdIndex& source) {
  if (&source == this) return;
  RemoveAllRecords();
  POSITION pos = source.GetStartPosition();
  while (pos) {
    CString key;
    void* value = nullptr;
    source.GetNextAssoc(pos, key, value);
    SetAt(key, value ? new AcdRecordVector(*static_cast<AcdRecordVector*>(value)) : nullptr);
  }
}
