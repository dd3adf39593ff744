// The grid queries' result index: records of cells filed under a pair of names.
#pragma once
#include <vector>

#include "platform/collections/maps.h"
#include "platform/text/cstring.h"

// One cell's record: two floats, then two integers, whose meaning is the query's (each grid query's class says what
// it files in them). The first float is the cell's value throughout (it feeds the bar maxima and the changed flags).
struct AcdStatusRecord {
  float value = 0;
  float value2 = 0;
  int number = 0;
  int number2 = 0;
};
static_assert(sizeof(AcdStatusRecord) == 16, "four 32-bit fields");

using AcdRecordVector = std::vector<AcdStatusRecord>;

// A map from a pair of names to a record vector that the index owns. A child's key is "C" + parent + "_" + child,
// the parent's own underscores doubled, so that no two pairs share one ("a_b"+"c" and "a"+"b_c"); a top-level
// name's key is "T" + name and the totals' key is empty, so that an empty name is neither the totals nor the parent
// of a top-level name.
// Its hash table starts at 1024 buckets and grows with its keys, so that a lookup stays short at any size.
class AcdIndex : public CMapStringToPtr {
public:
  AcdIndex();
  ~AcdIndex();
  AcdIndex(const AcdIndex&) = delete;
  AcdIndex& operator=(const AcdIndex&) = delete;

  // Files the vector of child b within parent a (names as the database gave them, either may be empty),
  // replacing the pointer stored there before; the index owns the vector from then on.
  void SetRecords(const CString& a, const CString& b, AcdRecordVector* records);
  // The same for many children of one parent: ChildPrefix(a) once, then SetChildRecords(prefix, b, records) for each
  // child b, which builds the key without working the parent's name again.
  static CString ChildPrefix(const CString& a);
  void SetChildRecords(const CString& prefix, const char* b, AcdRecordVector* records);
  // The same, handing back the vector filed there before (null when none), which the caller then owns.
  AcdRecordVector* ExchangeChildRecords(const CString& prefix, const char* b, AcdRecordVector* records);
  // Files the vector of a top-level name, and the totals' vector, the same way.
  void SetTopRecords(const CString& name, AcdRecordVector* records);
  void SetTotals(AcdRecordVector* records);
  // The vector for two tree item texts: the one-letter prefix of each non-empty text is cut first. An empty first
  // text finds a top-level name, two empty texts (the server's item) the totals.
  AcdRecordVector* FindRecords(const CString& a, const CString& b) const;
  // Deletes every vector and empties the map.
  void RemoveAllRecords();
  // Empties the map and keeps its vectors for NewRecords, so that a pass that files about as many entries as the
  // last one allocates none; the kept vectors that no pass took since the last call are freed.
  void RecycleAllRecords();
  // A vector of count empty records for filing here: a kept one when there is one.
  AcdRecordVector* NewRecords(size_t count);
  // Makes this index a deep copy of source.
  void CopyFrom(const AcdIndex& source);
  // Publishes source's entries here without copying them: the two exchange their entries, so that this index's
  // old vectors are freed later by source's next RemoveAllRecords, outside the caller's lock. A source already taken
  // from and not filled since gives nothing (this index stays as it is).
  void TakeFrom(AcdIndex& source);

private:
  static CString ChildKey(const CString& a, const CString& b);
  void File(const CString& key, AcdRecordVector* records);
  AcdRecordVector* Exchange(const CString& key, AcdRecordVector* records);
  // The entries were handed on by TakeFrom; RemoveAllRecords and SetRecords make the index fresh again.
  bool taken = false;
  std::vector<AcdRecordVector*> spare;
};
