#include "acdclient/engine/statistics/call_stat_hours.h"

#include <malloc.h>
#include <mysql.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "acdclient/engine/queries/query.h"
#include "acdclient/engine/statistics/hour_figures.h"

namespace {

using acd_hours::Crc32;
using acd_hours::FloorDiv;
using acd_hours::HexDigit;
using acd_hours::kHour;
using acd_hours::Number;
using acd_hours::Weight;
const long long kDayHours = 24;

// A collation weight (hex text) as the bytes it stands for; weights whose every other byte is zero (the Latin
// letters and digits of call ids) keep only the others, behind a marker that keeps the two forms apart. Into packed,
// whose room is kept from row to row.
void PackWeight(const char* hex, std::string* packed) {
  size_t n = strlen(hex) / 2;
  bool narrow = n % 2 == 0;
  for (size_t i = 0; narrow && i < n; i += 2) narrow = hex[2 * i] == '0' && hex[2 * i + 1] == '0';
  packed->assign(1, narrow ? 'N' : 'W');
  for (size_t i = narrow ? 1 : 0; i < n; i += narrow ? 2 : 1)
    packed->push_back((char)(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1])));
}

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// A column's whole number as the server writes it, without strtoll's locale and base.
long long WholeNumber(const char* text) {
  bool negative = *text == '-';
  unsigned long long value = 0;
  for (const char* p = text + negative; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (unsigned)(*p - '0');
  return negative ? -(long long)value : (long long)value;
}

std::string HexOf(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) hex.append({digits[c >> 4], digits[c & 15]});
  return hex;
}

}  // namespace

AcdCallStatHours::CallKey AcdCallStatHours::CallKey::Of(const std::string& weights) {
  unsigned char bytes[16] = {};
  if (weights.size() <= 15) {
    memcpy(bytes, weights.data(), weights.size());
    bytes[15] = (unsigned char)weights.size();
  } else {
    // Two lanes over the 8-byte words, each word mixed in with its own constants, then the length.
    uint64_t a = 0x243f6a8885a308d3ULL, b = 0x13198a2e03707344ULL;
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
    moved = mremap(data, bytes, newBytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) moved = nullptr;
  } else {
    moved = newBytes >= kPaged ? mmap(nullptr, newBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                               : malloc(newBytes);
    if (moved == MAP_FAILED) moved = nullptr;
    if (moved) {
      if (data) memcpy(moved, data, std::min(count * sizeof(HourId), newBytes));
      Release(data, bytes);
    }
  }
  if (newBytes && !moved) throw std::bad_alloc();
  // The pages grown are made at once rather than one fault each at their first write: a read's ids are written
  // while the server waits for the monitor to take its rows. (A kernel without it makes them at the writes.)
  if (newBytes >= kPaged && newBytes > bytes) {
    size_t from = bytes >= kPaged ? bytes : 0;
    madvise((char*)moved + from, newBytes - from, MADV_POPULATE_WRITE);
  }
  data = (HourId*)moved;
  bytes = newBytes;
}

void AcdCallStatHours::HourIds::Resize(size_t n) {
  Map(n * sizeof(HourId));
  count = n;
}

void AcdCallStatHours::HourIds::PushBack(const HourId& id) {
  // Paged, an array grows by a quarter: moving its pages costs no copy, and its grown pages are made at once.
  if ((count + 1) * sizeof(HourId) > bytes)
    Map(bytes >= kPaged ? bytes + bytes / 4 : std::max<size_t>(2 * bytes, 16 * sizeof(HourId)));
  data[count++] = id;
}

bool AcdCallStatHours::Ids::Holds(const CallKey& key) const {
  auto found = std::lower_bound(ids.begin(), ids.end(), key,
                                [](const HourId& id, const CallKey& k) { return id.Key() < k; });
  return found != ids.end() && found->Key() == key;
}

size_t AcdCallStatHours::CallIds::Count() const {
  size_t n = named.ids.size();
  for (auto* families : {&calls, &abandonedCalls})
    for (const auto& [group, family] : *families) n += family.ids.size();
  return n;
}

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

void AcdCallStatHours::MergeIds(Ids& into, Ids& from) {
  if (!std::is_sorted(from.ids.begin(), from.ids.end())) std::sort(from.ids.begin(), from.ids.end());
  from.ids.Resize((size_t)(std::unique(from.ids.begin(), from.ids.end()) - from.ids.begin()));
  if (into.ids.empty()) {
    std::swap(into.ids, from.ids);
  } else {
    // In place from the top down, the larger first: the kept ids' pages grow under them, and a pair that is in both
    // (one hour read across merges) is written once, the gap it leaves closed after.
    size_t n = into.ids.size(), m = from.ids.size();
    into.ids.Resize(n + m);
    HourId* d = into.ids.begin();
    const HourId* f = from.ids.begin();
    size_t top = n + m, i = n, j = m;
    auto put = [&](const HourId& id) {
      if (top == n + m || !(d[top] == id)) d[--top] = id;
    };
    while (j > 0) put(i > 0 && f[j - 1] < d[i - 1] ? d[--i] : f[--j]);
    // The kept ones below are in place once they meet the written ones, unless the lowest written is their top.
    while (i > 0 && (top != i || (top < n + m && d[i - 1] == d[top]))) put(d[--i]);
    if (top > i) {
      memmove(d + i, d + top, (n + m - top) * sizeof(HourId));
      into.ids.Resize(i + n + m - top);
    }
  }
  long long distinct = 0;
  for (const HourId* id = into.ids.begin(); id != into.ids.end(); ++id)
    distinct += id == into.ids.begin() || !(id[-1].Key() == id->Key());
  into.distinct = distinct;
  from.ids = HourIds();
}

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
      it = it->second.ids.empty() ? families->erase(it) : std::next(it);
    }
  filter(s.ids.named);
}

const char* AcdCallStatHours::Columns() const {
  return callIds ? "ID, Timestamp, Call_GUID, Group_Name, Agent_Name, Call_State, Close_Reason, Queue_Dur, Call_Dur"
                 : "ID, Timestamp, Group_Name, Agent_Name, Queue_Dur, Call_Dur";
}

const char* AcdCallStatHours::ChecksumSql() const {
  // The names as the session reads them (utf8mb4), so that a read's checksum of the texts it got is the same.
  return callIds ? "crc32(concat_ws(char(31), ID, Timestamp, convert(Call_GUID using utf8mb4), "
                   "convert(Group_Name using utf8mb4), convert(Agent_Name using utf8mb4), Call_State, Close_Reason, "
                   "Queue_Dur, Call_Dur))"
                 : "crc32(concat_ws(char(31), ID, Timestamp, convert(Group_Name using utf8mb4), "
                   "convert(Agent_Name using utf8mb4), Queue_Dur, Call_Dur))";
}

// What a read gathers before the names' weights are known: sums and ids by the names as read.
struct AcdCallStatHours::ReadState {
  // Names by number, in the order first read; a name of less than eight bytes is looked up by its bytes and length
  // in one word, as most are.
  struct Names {
    std::unordered_map<uint64_t, uint32_t> shortNumbers;
    std::unordered_map<std::string, uint32_t, acd_hours::TextHash, std::equal_to<>> numbers;
    std::vector<std::string> texts;
    uint32_t Of(const char* text) {
      size_t n = strlen(text);
      uint64_t word = n;
      if (n < 8) {
        memcpy(reinterpret_cast<char*>(&word) + 1, text, n);
        auto found = shortNumbers.find(word);
        if (found != shortNumbers.end()) return found->second;
      } else {
        auto found = numbers.find(std::string_view(text, n));
        if (found != numbers.end()) return found->second;
      }
      texts.emplace_back(text, n);
      uint32_t number = (uint32_t)(texts.size() - 1);
      if (n < 8)
        shortNumbers.emplace(word, number);
      else
        numbers.emplace(texts.back(), number);
      return number;
    }
  };
  struct HourPart {
    std::unordered_map<uint64_t, Sums> pairs;  // (group << 32 | agent)
    long long count = 0;
    unsigned long long maxId = 0;
    uint32_t checksum = 0;
  };
  Names groups, agents;
  std::map<long long, HourPart> parts;
  std::map<long long, std::unordered_map<uint64_t, Sums>> days;
  // The call ids by group number: gathered since the last sort, and sorted.
  std::vector<Ids> calls, abandonedCalls, sortedCalls, sortedAbandoned;
  size_t gathered = 0;

  static Ids& At(std::vector<Ids>& families, uint32_t group) {
    if (families.size() <= group) families.resize(group + 1);
    return families[group];
  }
  void Sort() {
    for (auto [from, into] : {std::make_pair(&calls, &sortedCalls), std::make_pair(&abandonedCalls, &sortedAbandoned)})
      for (size_t g = 0; g < from->size(); ++g)
        if (!(*from)[g].ids.empty()) MergeIds(At(*into, (uint32_t)g), (*from)[g]);
    gathered = 0;
  }
};

bool AcdCallStatHours::Weigh(AcdQuery* query, const char* column, const std::vector<std::string>& names,
                             std::string* collation, std::unordered_map<std::string, std::string>* weights) {
  if (names.empty()) return true;
  if (collation->empty()) {
    std::string charset, name;
    if (!query->ExecuteRows(CString("select charset(") + column + "), collation(" + column + ") from stock_cdr limit 1",
                            [&](MYSQL_ROW r) {
                              charset = r[0] ? r[0] : "";
                              name = r[1] ? r[1] : "";
                            }))
      return false;
    auto word = [](const std::string& w) {
      return !w.empty() &&
             std::all_of(w.begin(), w.end(), [](char c) { return isalnum((unsigned char)c) || c == '_'; });
    };
    if (!word(charset) || !word(name)) return false;
    *collation = " using " + charset + ") collate " + name;
  }
  // A row of weights a statement, each statement within the server's usual network buffer. The collation pads with
  // blanks: trailing ones make no other weight.
  for (size_t i = 0; i < names.size();) {
    size_t first = i;
    std::string sql = "select ";
    for (; i < names.size() && (i == first || sql.size() + 2 * names[i].size() + 120 < 12000); ++i)
      sql += std::string(i > first ? ", " : "") + "hex(weight_string(trim(trailing ' ' from convert(_utf8mb4 x'" +
             HexOf(names[i]) + "'" + *collation + ")))";
    bool got = false;
    if (!query->ExecuteRows(sql.c_str(), [&](MYSQL_ROW r) {
          got = true;
          for (size_t k = first; k < i; ++k) (*weights)[names[k]] = Weight(r[k - first]);
        }))
      return false;
    if (!got) return false;
  }
  return true;
}

bool AcdCallStatHours::ReadRecords(AcdQuery* query, Server& s, const CString& serverCondition,
                                   const CString& timeCondition, bool byHour, std::map<long long, Part>* parts,
                                   CallIds* ids, std::map<long long, PairSums>* days, long long first,
                                   long long last) {
  // The names as they are, weighed after; the call ids' weights, which are nearly as many as the records, from the
  // server. The collation pads with blanks: trailing ones make no other weight.
  CString sql = CString("select ") + Columns();
  if (callIds) sql += ", hex(weight_string(trim(trailing ' ' from Call_GUID)))";
  sql += " from stock_cdr where " + Records() + serverCondition + " and " + timeCondition;
  // Where the columns are in a row, and how many of them the checksum joins.
  const int groupAt = callIds ? 3 : 2, agentAt = groupAt + 1, queueAt = callIds ? 7 : 4, callAt = queueAt + 1;
  const int checksummed = callIds ? 9 : 6;
  ReadState read;
  ReadState::HourPart* part = nullptr;
  std::unordered_map<uint64_t, Sums>* pairs = nullptr;
  long long lastHour = 0;
  std::string packed, joined;
  bool ok = query->ExecuteRows(sql, [&](MYSQL_ROW row) {
    unsigned long long id = (unsigned long long)WholeNumber(row[0]);
    long long hour = byHour ? FloorDiv(WholeNumber(row[1]), kHour) : 0;
    if (!part || hour != lastHour) {
      part = &read.parts[hour];
      lastHour = hour;
      long long day = FloorDiv(hour, kDayHours);
      bool folded = days && day * kDayHours >= first && (day + 1) * kDayHours - 1 <= last;
      pairs = folded ? &read.days[day] : &part->pairs;
    }
    uint32_t group = read.groups.Of(row[groupAt]), agent = read.agents.Of(row[agentAt]);
    int state = callIds ? (int)WholeNumber(row[5]) : 0, reason = callIds ? (int)WholeNumber(row[6]) : 0;
    long long queue = WholeNumber(row[queueAt]), call = WholeNumber(row[callAt]);
    Sums& sums = (*pairs)[(uint64_t)group << 32 | agent];
    ++sums.records;
    sums.queue += queue;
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
    if (callIds && row[checksummed]) {
      PackWeight(row[checksummed], &packed);
      HourId id = HourId::Of(CallKey::Of(packed), hour);
      if (state == 1) ReadState::At(read.abandonedCalls, group).ids.PushBack(id), ++read.gathered;
      ReadState::At(read.calls, group).ids.PushBack(id), ++read.gathered;
      if (read.gathered >= mergeEvery) read.Sort();
    }
    ++part->count;
    part->maxId = std::max(part->maxId, id);
    if (byHour) {
      // The columns joined as concat_ws(char(31), ...) joins them: a NULL with no separator.
      joined.clear();
      for (int c = 0; c < checksummed; ++c) {
        if (!row[c]) continue;
        if (!joined.empty()) joined.push_back('\x1f');
        joined.append(row[c]);
      }
      part->checksum ^= Crc32(joined.data(), joined.size());
    }
  });
  if (!ok) return false;
  read.Sort();
  // The weights of the names not seen before.
  std::vector<std::string> newGroups, newAgents;
  for (const std::string& name : read.groups.texts)
    if (!s.groupWeights.count(name)) newGroups.push_back(name);
  for (const std::string& name : read.agents.texts)
    if (!s.agentWeights.count(name)) newAgents.push_back(name);
  if (!Weigh(query, "Group_Name", newGroups, &s.groupCollation, &s.groupWeights) ||
      !Weigh(query, "Agent_Name", newAgents, &s.agentCollation, &s.agentWeights))
    return false;
  std::vector<const std::string*> groups, agents;
  for (const std::string& name : read.groups.texts) {
    groups.push_back(&s.groupWeights[name]);
    s.groupNames.emplace(*groups.back(), name);
  }
  for (const std::string& name : read.agents.texts) {
    agents.push_back(&s.agentWeights[name]);
    s.agentNames.emplace(*agents.back(), name);
  }
  auto convert = [&](std::unordered_map<uint64_t, Sums>& from, PairSums& into) {
    for (const auto& [pair, sums] : from) into[{*groups[pair >> 32], *agents[pair & 0xffffffffu]}].Add(sums, 1);
    from = {};
  };
  for (auto& [hour, raw] : read.parts) {
    Part& into = (*parts)[hour];
    convert(raw.pairs, into.pairs);
    into.count += raw.count;
    into.maxId = std::max(into.maxId, raw.maxId);
    into.checksum ^= raw.checksum;
  }
  for (auto& [day, raw] : read.days) convert(raw, (*days)[day]);
  if (callIds) {
    // The calls of the named groups, then each group's under its weight.
    Ids named;
    for (size_t g = 0; g < read.sortedCalls.size(); ++g) {
      if (groups[g]->empty()) continue;
      for (const HourId& id : read.sortedCalls[g].ids) named.ids.PushBack(id);
    }
    MergeIds(ids->named, named);
    for (size_t g = 0; g < read.sortedCalls.size(); ++g)
      if (!read.sortedCalls[g].ids.empty()) MergeIds(ids->calls[*groups[g]], read.sortedCalls[g]);
    for (size_t g = 0; g < read.sortedAbandoned.size(); ++g)
      if (!read.sortedAbandoned[g].ids.empty()) MergeIds(ids->abandonedCalls[*groups[g]], read.sortedAbandoned[g]);
  }
  return true;
}

void AcdCallStatHours::Keep(Server& s, long long hour, Part&& part) {
  for (auto& [pair, sums] : part.pairs) s.sums[pair].Add(sums, 1);
  s.hours[hour] = std::move(part);
}

void AcdCallStatHours::Subtract(Server& s, const PairSums& pairs) {
  for (const auto& [pair, sums] : pairs) {
    auto kept = s.sums.find(pair);
    kept->second.Add(sums, -1);
    if (kept->second.records == 0) s.sums.erase(kept);
  }
}

std::map<long long, AcdCallStatHours::Part>::iterator AcdCallStatHours::Drop(Server& s,
                                                                           std::map<long long, Part>::iterator it) {
  auto day = s.days.find(FloorDiv(it->first, kDayHours));
  if (day == s.days.end()) {
    Subtract(s, it->second.pairs);
    s.dropped.push_back(it->first);
    return s.hours.erase(it);
  }
  // An hour of a folded day takes the day with it: its hours are read again, as hours.
  Subtract(s, day->second);
  auto first = s.hours.lower_bound(day->first * kDayHours), end = s.hours.lower_bound((day->first + 1) * kDayHours);
  for (auto hour = first; hour != end; ++hour) s.dropped.push_back(hour->first);
  s.days.erase(day);
  return s.hours.erase(first, end);
}

void AcdCallStatHours::DropHour(Server& s, long long hour) {
  auto it = s.hours.find(hour);
  if (it != s.hours.end()) Drop(s, it);
}

bool AcdCallStatHours::Fold(Server& s) {
  bool folded = false;
  for (auto it = s.hours.begin(); it != s.hours.end();) {
    long long day = FloorDiv(it->first, kDayHours);
    auto end = s.hours.lower_bound((day + 1) * kDayHours);
    if (it->first == day * kDayHours && !s.days.count(day) && std::distance(it, end) == kDayHours) {
      auto& sums = s.days[day];
      for (; it != end; ++it) {
        for (const auto& [pair, hourSums] : it->second.pairs) sums[pair].Add(hourSums, 1);
        it->second.pairs.clear();
      }
      folded = true;
    }
    it = end;
  }
  return folded;
}

size_t AcdCallStatHours::KeptSums() const {
  size_t n = 0;
  for (const auto& [name, s] : servers) {
    for (const auto& [hour, part] : s.hours) n += part.pairs.size();
    for (const auto& [day, sums] : s.days) n += sums.size();
  }
  return n;
}

bool AcdCallStatHours::DropAdded(AcdQuery* query, Server& s, const CString& serverCondition) {
  // The highest record number first: a record added while the hours are read is then found again next pass.
  MYSQL_RES* res = query->Execute("select max(ID) from stock_cdr");
  if (!res) return false;
  MYSQL_ROW row = mysql_fetch_row(res);
  unsigned long long top = row && row[0] ? strtoull(row[0], nullptr, 10) : 0;
  mysql_free_result(res);
  if (s.seen && top > s.lastId && !s.hours.empty()) {
    std::vector<long long> added;
    bool ok = query->ExecuteRows("select distinct floor(Timestamp/3600) from stock_cdr where ID > " +
                                     Number((long long)s.lastId) + " and ID <= " + Number((long long)top) + " and " +
                                     serverCondition,
                                 [&](MYSQL_ROW r) { added.push_back(strtoll(r[0], nullptr, 10)); });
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
  auto from = s.hours.lower_bound(s.checkFrom);
  if (from == s.hours.end()) from = s.hours.begin();
  size_t tail = (size_t)std::distance(from, s.hours.end());
  long long first = from->first;
  long long last = std::next(from, (long)std::min(share, tail) - 1)->first;
  if (!CheckHours(query, s, serverCondition, first, last)) return false;
  s.checkFrom = last + 1;
  if (share > tail && first != s.hours.begin()->first) {
    auto wrap = std::next(s.hours.begin(), (long)std::min(share - tail, s.hours.size()) - 1);
    last = std::min(wrap->first, first - 1);
    if (!CheckHours(query, s, serverCondition, s.hours.begin()->first, last)) return false;
    s.checkFrom = last + 1;
  }
  return true;
}

bool AcdCallStatHours::CheckHours(AcdQuery* query, Server& s, const CString& serverCondition, long long first,
                                  long long last) {
  CString hours = serverCondition + " and Timestamp >= " + Number(first * kHour) + " and Timestamp <= " +
                  Number((last + 1) * kHour - 1);
  // The hours' first and last record numbers, in one read of the time index (which holds them), bound the check:
  // the share is then read in place, where the server would otherwise read the whole table rather than look each
  // record up through the time index.
  CString low, high;
  if (!query->ExecuteRows("select min(ID), max(ID) from stock_cdr where " + hours, [&](MYSQL_ROW r) {
        low = r[0] ? r[0] : "";
        high = r[1] ? r[1] : "";
      }))
    return false;
  struct Check {
    long long count = 0;
    unsigned long long maxId = 0;
    uint32_t checksum = 0;
    bool operator==(const Check& o) const { return count == o.count && maxId == o.maxId && checksum == o.checksum; }
  };
  // The kept hours' checks together, when the share holds every hour from first to last.
  Check kept;
  long long next = first;
  for (auto it = s.hours.lower_bound(first); it != s.hours.end() && it->first <= last; ++it, ++next) {
    if (it->first != next) break;
    kept.count += it->second.count;
    kept.maxId = std::max(kept.maxId, it->second.maxId);
    kept.checksum ^= it->second.checksum;
  }
  bool whole = next == last + 1;
  std::map<long long, Check> read;
  if (!low.IsEmpty()) {
    CString from = " from stock_cdr where ID between " + low + " and " + high + " and " + Records() + hours;
    // Most shares have not changed: one sum over the share, no grouping, tells so.
    if (whole) {
      Check all;
      if (!query->ExecuteRows("select count(*), max(ID), bit_xor(" + CString(ChecksumSql()) + ")" + from,
                              [&](MYSQL_ROW r) {
                                all = Check{strtoll(r[0], nullptr, 10), r[1] ? strtoull(r[1], nullptr, 10) : 0,
                                            (uint32_t)strtoull(r[2], nullptr, 10)};
                              }))
        return false;
      if (all == kept) return true;
    }
    if (!query->ExecuteRows("select floor(Timestamp/3600), count(*), max(ID), bit_xor(" + CString(ChecksumSql()) +
                                ")" + from + " group by 1",
                            [&](MYSQL_ROW r) {
                              read[strtoll(r[0], nullptr, 10)] =
                                  Check{strtoll(r[1], nullptr, 10), strtoull(r[2], nullptr, 10),
                                        (uint32_t)strtoull(r[3], nullptr, 10)};
                            }))
      return false;
  }
  for (auto it = s.hours.lower_bound(first); it != s.hours.end() && it->first <= last;) {
    auto found = read.find(it->first);
    const Part& part = it->second;
    bool same = found == read.end() ? part.count == 0
                                    : found->second == Check{part.count, part.maxId, part.checksum};
    it = same ? std::next(it) : Drop(s, it);
  }
  return true;
}

bool AcdCallStatHours::Update(AcdQuery* query, const CString& server, const CString& serverCondition,
                              long long start, long long end, Figures* figures) {
  hoursRead = hoursKept = 0;
  figures->groups.clear();
  figures->pairs.clear();
  // The whole hours of the window: kept; the parts of hours at its edges: read every pass.
  long long firstWhole = FloorDiv(start + kHour - 1, kHour), lastWhole = FloorDiv(end + 1, kHour) - 1;
  if (end >= start && lastWhole - firstWhole + 1 > kMaxHours) return false;
  Server& s = servers[server.str()];
  for (auto it = s.hours.begin(); it != s.hours.end();)
    it = it->first < firstWhole || it->first > lastWhole ? Drop(s, it) : std::next(it);
  if (!DropAdded(query, s, serverCondition)) return false;
  if (!DropChanged(query, s, serverCondition)) return false;
  hoursKept = (int)s.hours.size();
  TakeOut(s);
  if (end < start) return true;
  // The missing whole hours, a run of them a statement.
  for (long long hour = firstWhole; hour <= lastWhole;) {
    if (s.hours.count(hour)) {
      ++hour;
      continue;
    }
    long long runEnd = hour;
    while (runEnd + 1 <= lastWhole && !s.hours.count(runEnd + 1)) ++runEnd;
    // The run's whole days come folded: a long first pass never holds their sums by hour.
    std::map<long long, Part> parts;
    std::map<long long, PairSums> days;
    if (!ReadRecords(query, s, serverCondition,
                     "Timestamp >= " + Number(hour * kHour) + " and Timestamp <= " + Number((runEnd + 1) * kHour - 1),
                     true, &parts, &s.ids, &days, hour, runEnd))
      return false;
    for (long long h = hour; h <= runEnd; ++h) {
      auto found = parts.find(h);
      Keep(s, h, found != parts.end() ? std::move(found->second) : Part());
      ++hoursRead;
    }
    for (auto& [day, sums] : days) {
      for (const auto& [pair, daySums] : sums) s.sums[pair].Add(daySums, 1);
      s.days[day] = std::move(sums);
    }
    hour = runEnd + 1;
  }
  // The hours' sums a fold frees go back to the system, not to a heap that the session may not fill again.
  if (Fold(s)) malloc_trim(0);
  // The edges, live.
  CString edges;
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
    figures->namedCalls = distinct(&s.ids.named, &edgeIds.named);
  }
  return true;
}
