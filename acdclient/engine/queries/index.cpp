#include "acdclient/engine/queries/index.h"

#include <string>
#include <utility>

AcdIndex::AcdIndex() : CMapStringToPtr(10) { InitHashTable(1024, TRUE); }

AcdIndex::~AcdIndex() {
  RemoveAllRecords();
  for (AcdRecordVector* records : spare) delete records;
}

CString AcdIndex::ChildPrefix(const CString& a) {
  CString parent = a;
  parent.Replace("_", "__");
  return "C" + parent + "_";
}

CString AcdIndex::ChildKey(const CString& a, const CString& b) { return ChildPrefix(a) + b; }

void AcdIndex::SetRecords(const CString& a, const CString& b, AcdRecordVector* records) {
  File(ChildKey(a, b), records);
}

void AcdIndex::SetChildRecords(const CString& prefix, const char* b, AcdRecordVector* records) {
  File(prefix + (b ? b : ""), records);
}

void AcdIndex::SetTopRecords(const CString& name, AcdRecordVector* records) { File("T" + name, records); }

void AcdIndex::SetTotals(AcdRecordVector* records) { File(CString(), records); }

AcdRecordVector* AcdIndex::ExchangeChildRecords(const CString& prefix, const char* b, AcdRecordVector* records) {
  return Exchange(prefix + (b ? b : ""), records);
}

void AcdIndex::File(const CString& key, AcdRecordVector* records) {
  // A vector filed again under the same key replaces the old one, which is freed rather than leaked.
  AcdRecordVector* old = Exchange(key, records);
  if (old != records) delete old;
}

AcdRecordVector* AcdIndex::Exchange(const CString& key, AcdRecordVector* records) {
  // One hash walk for the lookup and the insertion.
  void*& slot = (*this)[key];
  auto* old = static_cast<AcdRecordVector*>(slot);
  slot = records;
  taken = false;
  // About one entry per bucket: doubling keeps the rehashing linear in the entries filed.
  if ((UINT)GetCount() > GetHashTableSize()) InitHashTable(GetHashTableSize() * 2 + 1, TRUE);
  return old;
}

AcdRecordVector* AcdIndex::FindRecords(const CString& a, const CString& b) const {
  // The key (as ChildKey and SetTopRecords form it, without the names' first character) is built in one buffer
  // that each thread keeps: the view updater looks up every selected row per pass.
  thread_local std::string key;
  key.clear();
  if (!a.IsEmpty()) {
    key += 'C';
    for (const char* p = a.GetString() + 1; *p; ++p) {
      key += *p;
      if (*p == '_') key += '_';
    }
    key += '_';
    if (!b.IsEmpty()) key.append(b.str(), 1, std::string::npos);
  } else if (!b.IsEmpty()) {
    key += 'T';
    key.append(b.str(), 1, std::string::npos);
  }
  void* found = nullptr;
  if (!Lookup(key.c_str(), found)) return nullptr;
  return static_cast<AcdRecordVector*>(found);
}

void AcdIndex::RemoveAllRecords() {
  // Straight over the buckets: a copy of each key, as the map's own walk makes, doubled the cost of a large index.
  for (CAssoc* assoc : m_table) {
    for (; assoc; assoc = assoc->pNext) delete static_cast<AcdRecordVector*>(assoc->value);
  }
  RemoveAll();
  taken = false;
}

void AcdIndex::RecycleAllRecords() {
  for (AcdRecordVector* records : spare) delete records;
  spare.clear();
  spare.reserve((size_t)GetCount());
  for (CAssoc* assoc : m_table) {
    for (; assoc; assoc = assoc->pNext) {
      if (assoc->value) spare.push_back(static_cast<AcdRecordVector*>(assoc->value));
    }
  }
  RemoveAll();
  taken = false;
}

AcdRecordVector* AcdIndex::NewRecords(size_t count) {
  if (spare.empty()) return new AcdRecordVector(count);
  AcdRecordVector* records = spare.back();
  spare.pop_back();
  records->assign(count, AcdStatusRecord{});
  return records;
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

void AcdIndex::TakeFrom(AcdIndex& source) {
  if (&source == this || source.taken) return;
  std::swap(m_table, source.m_table);
  std::swap(m_nHashTableSize, source.m_nHashTableSize);
  std::swap(m_nCount, source.m_nCount);
  taken = false;
  source.taken = true;
}
