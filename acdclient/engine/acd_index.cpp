/*
 * Keeps record vectors that the map owns, under string keys of three kinds: "C" plus parent and
 * child names, "T" plus a top-level name, and the empty key for the totals. The three setters go
 * through File, which takes over the vector they pass. FindRecords builds its key from the names
 * it is given and lends out the stored pointer.
 */
#include "acdclient/engine/acd_index.h"

AcdIndex::AcdIndex() : CMapStringToPtr(10) { InitHashTable(1024, TRUE); }

AcdIndex::~AcdIndex() { RemoveAllRecords(); }

CString AcdIndex::ChildKey(const CString& a, const CString& b) {
  CString parent = a;
  parent.Replace("_", "__");
  return "C" + parent + "_" + b;
}

void AcdIndex::SetRecords(const CString& a, const CString& b, AcdRecordVector* records) {
  File(ChildKey(a, b), records);
}

void AcdIndex::SetTopRecords(const CString& name, AcdRecordVector* records) { File("T" + name, records); }

void AcdIndex::SetTotals(AcdRecordVector* records) { File(CString(), records); }

void AcdIndex::File(const CString& key, AcdRecordVector* records) {
  void* old = nullptr;
  // A vector filed again under the same key replaces the old one, which is freed rather than leaked.
  if (Lookup(key, old) && old != records) delete static_cast<AcdRecordVector*>(old);
  SetAt(key, records);
}

// One leading character is cut from each name: "+Sales" with "-Ann" reads "CSales_Ann", and two
// empty names read the totals.
AcdRecordVector* AcdIndex::FindRecords(const CString& a, const CString& b) const {
  CString key;
  if (!a.IsEmpty())
    key = ChildKey(a.Mid(1), b.IsEmpty() ? b : b.Mid(1));
  else if (!b.IsEmpty())
    key = "T" + b.Mid(1);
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
  // Copying an index onto itself would empty it first.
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
