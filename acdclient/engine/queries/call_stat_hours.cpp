/*
 * Computes call figures per group and per group and agent for a time window, reading again only
 * what may have changed since the last pass. Whole hours are kept per server as sums, with their
 * call ids in sorted arrays; the parts of hours at the window's edges are read each time. Update
 * first drops hours that left the window, gained records or fail a checksum, then takes their ids
 * out, reads the missing hours and adds the edges. That order matters: ids of a dropped hour must
 * be gone before the same hour is read again.
 */
#include "acdclient/engine/queries/call_stat_hours.h"

#include <mysql.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "acdclient/engine/queries/query.h"

namespace {

const long long kHour = 3600;

// Rounds down for negative values too, where plain division rounds towards zero: -1 by 3600 gives
// -1, not 0, so a time before the epoch falls in the hour that holds it.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The checksum of one record: every column a figure or its hour depends on.
const char* kRecordChecksum =
    "crc32(concat_ws(char(31), ID, Timestamp, Call_GUID, Group_Name, Agent_Name, Call_State, Close_Reason, "
    "Queue_Dur, Call_Dur))";

// Setting bit 0x20 folds capitals to small letters, so 'B' and 'b' both give 11. The character
// must be a hex digit; nothing checks it.
int HexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// A collation weight (hex text) as the bytes it stands for; weights whose every other byte is zero (the Latin
// letters and digits of call ids) keep only the others, behind a marker that keeps the two forms apart.
std::string PackedWeight(const char* hex) {
  std::string bytes;
  for (const char* p = hex; p[0] && p[1]; p += 2) bytes.push_back((char)(HexDigit(p[0]) * 16 + HexDigit(p[1])));
  // For example "00410042" is narrow and becomes "N" with the bytes 41 42, while "4100" keeps both
  // its bytes behind "W". An odd number of bytes is never narrow, and an empty weight gives "N"
  // alone.
  bool narrow = bytes.size() % 2 == 0;
  for (size_t i = 0; narrow && i < bytes.size(); i += 2) narrow = bytes[i] == 0;
  if (!narrow) return "W" + bytes;
  std::string packed = "N";
  for (size_t i = 1; i < bytes.size(); i += 2) packed.push_back(bytes[i]);
  return packed;
}

// Each step can be undone (a shift-xor, or a product with an odd constant modulo 2^64), so two
// different words never mix to the same value; zero stays zero.
uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// The unpacked bytes serve as the map key of a group or agent, so names that the collation holds
// equal fall together. A null text gives the empty key.
std::string Weight(const char* hex) {
  std::string bytes;
  for (const char* p = hex; p && p[0] && p[1]; p += 2) bytes.push_back((char)(HexDigit(p[0]) * 16 + HexDigit(p[1])));
  return bytes;
}

CString Number(long long v) {
  CString text;
  text.Format("%lld", v);
  return text;
}

}  // namespace

AcdCallStatHours::CallKey AcdCallStatHours::CallKey::Of(const std::string& weights) {
  unsigned char bytes[16] = {};
  // Up to 15 bytes are held exactly, with the length in the last byte: "NAB" is stored as its
  // three bytes, twelve zeros and 3. Longer weights are hashed and end in 255, a value no short
  // length reaches, so the two kinds cannot meet.
  if (weights.size() <= 15) {
    memcpy(bytes, weights.data(), weights.size());
    bytes[15] = (unsigned char)weights.size();
  } else {
    // Two lanes over the 8-byte words, each word mixed in with its own constants, then the length.
    uint64_t a = 0x243f6a8885a308d3ULL, b = 0x13198a2e03707344ULL;
    // The last word is filled up with zero bytes; mixing in the length afterwards tells such a
    // weight from one that really ends in zeros.
    for (size_t i = 0; i < weights.size(); i += 8) {
      uint64_t word = 0;
      memcpy(&word, weights.data() + i, std::min<size_t>(8, weights.size() - i));
      a = Mix(a ^ word) * 0x9e3779b97f4a7c15ULL;
      b = Mix(b + word * 0xc2b2ae3d27d4eb4fULL) ^ (b >> 29);
    }
    a = Mix(a ^ weights.size());
    b = Mix(b ^ a ^ (weights.size() << 32));
    memcpy(bytes, &a, 8);
    memcpy(bytes + 8, &b, 8);
    bytes[15] = 255;
  }
  CallKey key;
  memcpy(&key.low, bytes, 8);
  memcpy(&key.high, bytes + 8, 8);
  return key;
}

// A sign of 1 adds and -1 takes back, so Drop can undo what Keep added without reading the hour's
// records again.
void AcdCallStatHours::Sums::Add(const Sums& o, int sign) {
  records += sign * o.records;
  queue += sign * o.queue;
  answered += sign * o.answered;
  callDur += sign * o.callDur;
  answeredQueue += sign * o.answeredQueue;
  overflow += sign * o.overflow;
  timeout += sign * o.timeout;
  abandonedRecords += sign * o.abandonedRecords;
  abandonedQueue += sign * o.abandonedQueue;
}

namespace {

// From this size on the ids have pages of their own; below it they are few and the heap holds them exactly.
const size_t kPaged = 64 << 10;

// The size decides which allocator the block goes back to, so it must be the size Map recorded,
// not the bytes in use.
void Release(void* data, size_t bytes) {
  if (bytes >= kPaged)
    munmap(data, bytes);
  else
    free(data);
}

}  // namespace

AcdCallStatHours::HourIds::~HourIds() {
  if (data) Release(data, bytes);
}

// Makes the block newBytes large, moving it between heap and pages when the size crosses kPaged.
// With pages of 4096 bytes, 70000 becomes 73728, so growth within the last page returns early.
// Pointers into the array may be stale afterwards.
void AcdCallStatHours::HourIds::Map(size_t newBytes) {
  static const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  if (newBytes >= kPaged) newBytes = (newBytes + page - 1) / page * page;
  if (newBytes == bytes) return;
  void* moved = nullptr;
  if (newBytes == 0) {
    Release(data, bytes);
  } else if (newBytes < kPaged && bytes < kPaged) {
    moved = realloc(data, newBytes);
  } else if (newBytes >= kPaged && bytes >= kPaged) {
    // The kernel moves the mapping rather than its contents, so a large array grows without a
    // second copy of it in memory.
    moved = mremap(data, bytes, newBytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) moved = nullptr;
  } else {
    moved = newBytes >= kPaged ? mmap(nullptr, newBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                               : malloc(newBytes);
    if (moved == MAP_FAILED) moved = nullptr;
    if (moved) {
      // The count is still the old one here, as Resize sets it after Map returns; a shrinking
      // block takes over only what fits.
      if (data) memcpy(moved, data, std::min(count * sizeof(HourId), newBytes));
      Release(data, bytes);
    }
  }
  // Thrown before data and bytes change, and a failed move leaves the old block allocated, so the
  // array stays usable as it was.
  if (newBytes && !moved) throw std::bad_alloc();
  data = (HourId*)moved;
  bytes = newBytes;
}

// Elements gained by growing are not initialised; the caller writes them before they are read.
void AcdCallStatHours::HourIds::Resize(size_t n) {
  Map(n * sizeof(HourId));
  count = n;
}

// The capacity doubles, from at least 16 elements, so that appending stays cheap. The id must not
// lie in this array, since Map may move the block before it is copied.
void AcdCallStatHours::HourIds::PushBack(const HourId& id) {
  if ((count + 1) * sizeof(HourId) > bytes) Map(std::max<size_t>(2 * bytes, 16 * sizeof(HourId)));
  data[count++] = id;
}

// The search looks at the key and ignores the hour, so it needs the order that Merge leaves:
// sorted by key first. A call with several hours is found at its first entry.
bool AcdCallStatHours::Ids::Holds(const CallKey& key) const {
  auto found = std::lower_bound(ids.begin(), ids.end(), key,
                                [](const HourId& id, const CallKey& k) { return id.Key() < k; });
  return found != ids.end() && found->Key() == key;
}

// Counts entries, not calls: one abandoned call of a named group stands in three arrays, once for
// each hour it has records in.
size_t AcdCallStatHours::CallIds::Count() const {
  size_t n = named.ids.size();
  for (auto* families : {&calls, &abandonedCalls})
    for (const auto& [group, family] : *families) n += family.ids.size();
  return n;
}

// An estimate: for each family it adds the array, the structure, the group's text and two pointers
// for the map node.
size_t AcdCallStatHours::KeptIdBytes() const {
  size_t bytes = 0;
  for (const auto& [name, s] : servers) {
    bytes += s.ids.named.ids.Bytes();
    for (auto* families : {&s.ids.calls, &s.ids.abandonedCalls})
      for (const auto& [group, family] : *families)
        bytes += family.ids.Bytes() + sizeof(family) + group.capacity() + 2 * sizeof(void*);
  }
  return bytes;
}

size_t AcdCallStatHours::KeptIds() const {
  size_t n = 0;
  for (const auto& [name, s] : servers) n += s.ids.Count();
  return n;
}

// Joins freshly read ids into the kept arrays, family by family. Afterwards each kept array is
// sorted without equal pairs, its distinct count is up to date, and the read ids are empty so that
// the caller can go on filling them.
void AcdCallStatHours::Merge(CallIds& kept, CallIds&& read) {
  auto merge = [](Ids& into, Ids& from) {
    // A call with several records in one hour was pushed once for each; sorting and removing
    // equals leaves one pair of key and hour.
    std::sort(from.ids.begin(), from.ids.end());
    from.ids.Resize((size_t)(std::unique(from.ids.begin(), from.ids.end()) - from.ids.begin()));
    // In place from the top down, the larger first: the kept ids' pages grow under them, and a pair that is in both
    // (one hour read across merges) is written once, the gap it leaves closed after.
    size_t n = into.ids.size(), m = from.ids.size();
    into.ids.Resize(n + m);
    HourId* d = into.ids.begin();
    const HourId* f = from.ids.begin();
    // Every pair consumed writes at most one slot, so top never falls below i + j and no kept pair
    // is overwritten before it has been read.
    size_t top = n + m, i = n, j = m;
    auto put = [&](const HourId& id) {
      if (top == n + m || !(d[top] == id)) d[--top] = id;
    };
    while (j > 0) put(i > 0 && f[j - 1] < d[i - 1] ? d[--i] : f[--j]);
    // The kept ones below are in place once they meet the written ones, unless the lowest written is their top.
    while (i > 0 && (top != i || (top < n + m && d[i - 1] == d[top]))) put(d[--i]);
    // Kept A, C and read B, C show the gap: C is written to slot 3 and its twin skipped, then B
    // goes to slot 2 and A to slot 1. Slot 0 is left over, so the three pairs move down by one and
    // the size becomes 3.
    if (top > i) {
      memmove(d + i, d + top, (n + m - top) * sizeof(HourId));
      into.ids.Resize(i + n + m - top);
    }
    // Pairs of one call are neighbours whatever their hours, so counting the changes of key counts
    // calls: (A,5), (A,6), (B,5) gives 2.
    long long distinct = 0;
    for (const HourId* id = into.ids.begin(); id != into.ids.end(); ++id)
      distinct += id == into.ids.begin() || !(id[-1].Key() == id->Key());
    into.distinct = distinct;
    from.ids = HourIds();
  };
  for (auto [into, from] : {std::make_pair(&kept.calls, &read.calls),
                            std::make_pair(&kept.abandonedCalls, &read.abandonedCalls)})
    for (auto& [group, ids] : *from) merge((*into)[group], ids);
  merge(kept.named, read.named);
  read = CallIds();
}

// Drop only notes its hours, because taking ids out means a sweep over the arrays; one sweep here
// serves all the noted hours. Run after a new read of such an hour, it would remove the fresh ids
// as well.
void AcdCallStatHours::TakeOut(Server& s) {
  if (s.dropped.empty()) return;
  if (s.hours.empty()) {
    s.ids = CallIds();
    s.dropped.clear();
    return;
  }
  std::vector<int32_t> hours;
  for (long long hour : s.dropped) hours.push_back((int32_t)hour);
  std::sort(hours.begin(), hours.end());
  s.dropped.clear();
  auto filter = [&](Ids& family) {
    long long distinct = 0;
    auto out = family.ids.begin();
    // Survivors are copied down over the removed pairs, which keeps their order, so comparing with
    // the last one written is enough to count distinct calls.
    for (auto in = family.ids.begin(); in != family.ids.end(); ++in) {
      if (std::binary_search(hours.begin(), hours.end(), in->hour)) continue;
      distinct += out == family.ids.begin() || !(std::prev(out)->Key() == in->Key());
      *out++ = *in;
    }
    family.ids.Resize((size_t)(out - family.ids.begin()));
    family.distinct = distinct;
  };
  for (auto* families : {&s.ids.calls, &s.ids.abandonedCalls})
    for (auto it = families->begin(); it != families->end();) {
      filter(it->second);
      // A family left without ids is erased, so groups that fell out of the window do not pile up.
      it = it->second.ids.empty() ? families->erase(it) : std::next(it);
    }
  filter(s.ids.named);
}

bool AcdCallStatHours::ReadRecords(AcdQuery* query, Server& s, const CString& serverCondition,
                                   const CString& timeCondition, bool byHour, std::map<long long, Part>* parts,
                                   CallIds* ids) {
  // The collation pads with blanks: trailing ones make no other weight.
  CString sql = "select ID, Timestamp, hex(weight_string(trim(trailing ' ' from Group_Name))), Group_Name, "
                "hex(weight_string(trim(trailing ' ' from Agent_Name))), Agent_Name, Call_State, Close_Reason, "
                "Queue_Dur, Call_Dur";
  // The constants in place of an unwanted id or checksum keep the column numbers the same for the
  // row handler.
  sql += callIds ? ", hex(weight_string(trim(trailing ' ' from Call_GUID)))" : ", null";
  sql += byHour ? CString(", ") + kRecordChecksum : CString(", 0");
  sql += " from stock_cdr where " + Records() + serverCondition + " and " + timeCondition;
  Part* last = nullptr;
  long long lastHour = 0;
  CallIds read;
  size_t readIds = 0;
  bool ok = query->ExecuteRows(sql, [&](MYSQL_ROW row) {
    unsigned long long id = strtoull(row[0], nullptr, 10);
    long long hour = byHour ? FloorDiv(strtoll(row[1], nullptr, 10), kHour) : 0;
    // The statement sets no order, so an hour may come up again later; the map then finds its
    // part, and the pointer merely saves the lookup for neighbouring rows. Without byHour all rows
    // go to hour 0.
    if (!last || hour != lastHour) {
      last = &(*parts)[hour];
      lastHour = hour;
    }
    Part& part = *last;
    std::string group = Weight(row[2]), agent = Weight(row[4]);
    // The first spelling met stands for all names of the same weight.
    if (s.groupNames.find(group) == s.groupNames.end()) s.groupNames.emplace(group, row[3]);
    if (s.agentNames.find(agent) == s.agentNames.end()) s.agentNames.emplace(agent, row[5]);
    int state = atoi(row[6]), reason = atoi(row[7]);
    long long queue = strtoll(row[8], nullptr, 10), call = strtoll(row[9], nullptr, 10);
    Sums& sums = part.pairs[{group, agent}];
    ++sums.records;
    sums.queue += queue;
    // Records of any other state count in records and queue alone. A record with state 2 and
    // reason 4 raises records, queue and overflow.
    if (state == 0) {
      ++sums.answered;
      sums.callDur += call;
      sums.answeredQueue += queue;
    } else if (state == 1) {
      ++sums.abandonedRecords;
      sums.abandonedQueue += queue;
    } else if (state == 2) {
      if (reason == 4) ++sums.overflow;
      if (reason == 2) ++sums.timeout;
    }
    // A record without a call id still counts in the sums above, but not as a call.
    if (callIds && row[10]) {
      HourId call = HourId::Of(CallKey::Of(PackedWeight(row[10])), hour);
      if (state == 1) read.abandonedCalls[group].ids.PushBack(call), ++readIds;
      read.calls[group].ids.PushBack(call), ++readIds;
      if (!group.empty()) read.named.ids.PushBack(call), ++readIds;
      // Merging in portions bounds the unsorted ids held in memory. The limit counts pushed ids,
      // of which one row can add up to three.
      if (readIds >= mergeEvery) {
        Merge(*ids, std::move(read));
        readIds = 0;
      }
    }
    ++part.count;
    part.maxId = std::max(part.maxId, id);
    // Exclusive or gives the same result in whatever order the rows come, so it can be compared
    // with the bit_xor that CheckHours asks the server for.
    part.checksum ^= (uint32_t)strtoul(row[11], nullptr, 10);
  });
  if (!ok) {
    // The hours whose ids went to the kept ones are not kept: their ids go out again before the next read.
    if (ids == &s.ids)
      for (const auto& [hour, part] : *parts) s.dropped.push_back(hour);
    return false;
  }
  Merge(*ids, std::move(read));
  return true;
}

// The server's sums are the total over its kept hours. An hour must not be kept already, or its
// old figures would remain in that total after the part is replaced.
void AcdCallStatHours::Keep(Server& s, long long hour, Part&& part) {
  for (auto& [pair, sums] : part.pairs) s.sums[pair].Add(sums, 1);
  s.hours[hour] = std::move(part);
}

void AcdCallStatHours::Drop(Server& s, std::map<long long, Part>::iterator it) {
  Part& part = it->second;
  for (auto& [pair, sums] : part.pairs) {
    auto kept = s.sums.find(pair);
    kept->second.Add(sums, -1);
    // A pair with no records left is removed, so that it does not appear in the figures as a row
    // of zeros.
    if (kept->second.records == 0) s.sums.erase(kept);
  }
  s.dropped.push_back(it->first);
  s.hours.erase(it);
}

void AcdCallStatHours::DropHour(Server& s, long long hour) {
  auto it = s.hours.find(hour);
  if (it != s.hours.end()) Drop(s, it);
}

bool AcdCallStatHours::DropAdded(AcdQuery* query, Server& s, const CString& serverCondition) {
  // The highest record number first: a record added while the hours are read is then found again next pass.
  MYSQL_RES* res = query->Execute("select max(ID) from stock_cdr");
  if (!res) return false;
  MYSQL_ROW row = mysql_fetch_row(res);
  unsigned long long top = row && row[0] ? strtoull(row[0], nullptr, 10) : 0;
  mysql_free_result(res);
  // With lastId 100 and a top of 103, the hours of records 101 to 103 are dropped. On the first
  // pass nothing is kept yet, so only the top is noted.
  if (s.seen && top > s.lastId && !s.hours.empty()) {
    std::vector<long long> added;
    bool ok = query->ExecuteRows("select distinct floor(Timestamp/3600) from stock_cdr where ID > " +
                                     Number((long long)s.lastId) + " and ID <= " + Number((long long)top) + " and " +
                                     serverCondition,
                                 [&](MYSQL_ROW r) { added.push_back(strtoll(r[0], nullptr, 10)); });
    // Returning before lastId moves lets the next pass ask for the same records again.
    if (!ok) return false;
    for (long long hour : added) DropHour(s, hour);
  }
  s.seen = true;
  s.lastId = std::max(s.lastId, top);
  return true;
}

bool AcdCallStatHours::DropChanged(AcdQuery* query, Server& s, const CString& serverCondition) {
  if (s.hours.empty()) return true;
  // A share of the kept hours a pass, in turn from where the last pass stopped and round to the first again, so that
  // each is checked once in checkEvery passes and no pass carries the whole check.
  size_t share = (s.hours.size() + checkEvery - 1) / checkEvery;
  // With ten kept hours 1 to 10 and checkEvery at 3, the share is (10 + 2) / 3 = 4. Starting at
  // hour 9, the tail holds two hours, so 9 and 10 are checked, then 1 and 2, and the next pass
  // starts at 3.
  auto from = s.hours.lower_bound(s.checkFrom);
  if (from == s.hours.end()) from = s.hours.begin();
  size_t tail = (size_t)std::distance(from, s.hours.end());
  long long first = from->first;
  long long last = std::next(from, (long)std::min(share, tail) - 1)->first;
  // The check may erase the hours it covers, so only the numbers first and last are used after it,
  // not the iterator.
  if (!CheckHours(query, s, serverCondition, first, last)) return false;
  s.checkFrom = last + 1;
  if (share > tail && first != s.hours.begin()->first) {
    auto wrap = std::next(s.hours.begin(), (long)std::min(share - tail, s.hours.size()) - 1);
    // The second range stops short of the first one, so no hour is checked twice in a pass.
    last = std::min(wrap->first, first - 1);
    if (!CheckHours(query, s, serverCondition, s.hours.begin()->first, last)) return false;
    s.checkFrom = last + 1;
  }
  return true;
}

bool AcdCallStatHours::CheckHours(AcdQuery* query, Server& s, const CString& serverCondition, long long first,
                                  long long last) {
  struct Check {
    long long count;
    unsigned long long maxId;
    uint32_t checksum;
  };
  std::map<long long, Check> read;
  // Bounded by the hours' record numbers: a share of the window is read in place, where the server would otherwise
  // read the whole table rather than look each record up through the time index.
  // (The bounds from the time index alone, which holds the record numbers.)
  CString hours = serverCondition + " and Timestamp >= " + Number(first * kHour) + " and Timestamp <= " +
                  Number((last + 1) * kHour - 1);
  // The range of record numbers can take in records of other hours or servers, so the full
  // condition is applied again beside it.
  bool ok = query->ExecuteRows(
      "select floor(Timestamp/3600), count(*), max(ID), bit_xor(" + CString(kRecordChecksum) +
          ") from stock_cdr where ID between (select min(ID) from stock_cdr where " + hours +
          ") and (select max(ID) from stock_cdr where " + hours + ") and " + Records() + hours + " group by 1",
      [&](MYSQL_ROW r) {
        read[strtoll(r[0], nullptr, 10)] = Check{strtoll(r[1], nullptr, 10), strtoull(r[2], nullptr, 10),
                                                 (uint32_t)strtoull(r[3], nullptr, 10)};
      });
  if (!ok) return false;
  for (auto it = s.hours.lower_bound(first); it != s.hours.end() && it->first <= last;) {
    auto next = std::next(it);
    auto found = read.find(it->first);
    const Part& part = it->second;
    // An hour without a row in the answer has no records now, and is unchanged only if it was kept
    // empty.
    bool same = found == read.end() ? part.count == 0
                                    : found->second.count == part.count && found->second.maxId == part.maxId &&
                                          found->second.checksum == part.checksum;
    if (!same) Drop(s, it);
    it = next;
  }
  return true;
}

// Returns false when a statement fails or the window has too many whole hours. Hours already kept
// stay kept then, so the next call carries on from them.
bool AcdCallStatHours::Update(AcdQuery* query, const CString& server, const CString& serverCondition,
                              long long start, long long end, Figures* figures) {
  hoursRead = hoursKept = 0;
  figures->groups.clear();
  figures->pairs.clear();
  // The whole hours of the window: kept; the parts of hours at its edges: read every pass.
  long long firstWhole = FloorDiv(start + kHour - 1, kHour), lastWhole = FloorDiv(end + 1, kHour) - 1;
  // The end second belongs to the window. From 3700 to 14500, hours 2 and 3 (7200 to 14399) are
  // whole, and 3700 to 7199 and 14400 to 14500 are the edges.
  if (end >= start && lastWhole - firstWhole + 1 > kMaxHours) return false;
  Server& s = servers[server.str()];
  for (auto it = s.hours.begin(); it != s.hours.end();) {
    auto next = std::next(it);
    if (it->first < firstWhole || it->first > lastWhole) Drop(s, it);
    it = next;
  }
  if (!DropAdded(query, s, serverCondition)) return false;
  if (!DropChanged(query, s, serverCondition)) return false;
  hoursKept = (int)s.hours.size();
  // All drops of this pass lie before this point and all reads after it.
  TakeOut(s);
  // A window that ends before it starts holds no whole hour, so the loop above has dropped
  // everything and the figures stay empty.
  if (end < start) return true;
  // The missing whole hours, a run of them a statement.
  for (long long hour = firstWhole; hour <= lastWhole;) {
    if (s.hours.count(hour)) {
      ++hour;
      continue;
    }
    // In a window of hours 5 to 9 with only 7 kept, the runs are 5 to 6 and 8 to 9, two statements
    // instead of four.
    long long runEnd = hour;
    while (runEnd + 1 <= lastWhole && !s.hours.count(runEnd + 1)) ++runEnd;
    std::map<long long, Part> parts;
    if (!ReadRecords(query, s, serverCondition,
                     "Timestamp >= " + Number(hour * kHour) + " and Timestamp <= " + Number((runEnd + 1) * kHour - 1),
                     true, &parts, &s.ids))
      return false;
    for (long long h = hour; h <= runEnd; ++h) {
      // An hour without records is kept as an empty part; otherwise it would count as missing and
      // be read on each pass.
      auto found = parts.find(h);
      Keep(s, h, found != parts.end() ? std::move(found->second) : Part());
      ++hoursRead;
    }
    hour = runEnd + 1;
  }
  // The edges, live.
  CString edges;
  // No whole hour fits, yet the window may still cross a full hour: 3700 to 7300 does, and is read
  // as a single range.
  if (firstWhole > lastWhole) {
    edges = "Timestamp >= " + Number(start) + " and Timestamp <= " + Number(end);
  } else {
    if (start < firstWhole * kHour)
      edges = "Timestamp >= " + Number(start) + " and Timestamp <= " + Number(firstWhole * kHour - 1);
    if ((lastWhole + 1) * kHour <= end) {
      CString later = "Timestamp >= " + Number((lastWhole + 1) * kHour) + " and Timestamp <= " + Number(end);
      edges = edges.IsEmpty() ? later : "(" + edges + " or " + later + ")";
    }
  }
  std::map<long long, Part> live;
  CallIds edgeIds;
  // Read without hours, both edges share one part and one hour number, so a call with records in
  // both is a single id.
  if (!edges.IsEmpty() && !ReadRecords(query, s, serverCondition, edges, false, &live, &edgeIds)) return false;
  // The kept hours and the edges together.
  auto addPair = [&](const std::pair<std::string, std::string>& key, const Sums& sums) {
    Pair& pair = figures->pairs[key];
    if (pair.group.empty() && pair.agent.empty()) {
      pair.group = s.groupNames[key.first];
      pair.agent = s.agentNames[key.second];
    }
    pair.sums.Add(sums, 1);
    Group& group = figures->groups[key.first];
    group.name = s.groupNames[key.first];
    group.sums.Add(sums, 1);
  };
  for (const auto& [key, sums] : s.sums) addPair(key, sums);
  const Part* edge = live.empty() ? nullptr : &live.begin()->second;
  if (edge)
    for (const auto& [key, sums] : edge->pairs) addPair(key, sums);
  if (callIds) {
    // The kept distinct ids, and those of the edges (one hour each, so distinct) that no kept hour holds.
    auto distinct = [](const Ids* kept, const Ids* fresh) {
      // With 10 distinct kept calls and 3 at the edges, one of them also kept, the result is 10 +
      // 2 = 12.
      long long n = kept ? kept->distinct : 0;
      if (fresh)
        for (const HourId& id : fresh->ids) n += !kept || !kept->Holds(id.Key());
      return n;
    };
    auto family = [](const std::unordered_map<std::string, Ids>& families, const std::string& group) -> const Ids* {
      auto found = families.find(group);
      return found == families.end() ? nullptr : &found->second;
    };
    for (auto& [key, group] : figures->groups) {
      group.received = distinct(family(s.ids.calls, key), family(edgeIds.calls, key));
      group.abandoned = distinct(family(s.ids.abandonedCalls, key), family(edgeIds.abandonedCalls, key));
    }
    // Counted from its own ids rather than added up from the groups: a call with records in two
    // named groups is received in both but is one call here.
    figures->namedCalls = distinct(&s.ids.named, &edgeIds.named);
  }
  return true;
}
