// The call records of a window read once for its whole hours. Per server, each whole hour of the window is folded
// into sums per group and agent and the call ids per group, and kept between passes; a pass reads only the window's
// partial hours at its edges (the open hour among them) and the hours that changed since they were read. The sums
// of a day whose 24 hours are all kept are folded into one set for the day (its hours keep their checks and ids), so
// that a pair costs once a day rather than once an hour; a change to one of its hours drops the whole day.
//
// Changes to kept hours are found two ways: every pass reads the hours of the records added since the highest
// record number seen (a look-up on the primary key); every pass also checks a share of the kept hours, in turn, so
// that each is checked once in SetCheckEvery passes: a checksum (count, highest record number and the exclusive or
// of a checksum of each record's columns) is compared with the one made when the hours were read, first over the
// whole share at once and, when that differs, per hour; which finds records changed, removed or moved between hours.
// A read takes each record's checksum itself from the columns it reads, so that the server computes it only in the
// check.
//
// Names and call ids are grouped by the column's collation weights, as the server groups them, so that ids that
// differ only in case or by trailing blanks are one call. A read takes the names as they are and asks the server for
// the weights of the names it has not seen before, once each. A call id is kept in 16 bytes: as it is when it is
// short, else as a 120-bit digest of its weights (two different ids of one window share one with odds of about
// n^2 / 2^121). The kept ids are one sorted array per group and family, an id with its hour in 20 bytes: an hour read
// is merged in and an hour dropped is taken out in one pass over the array, and an id of the window's edges is
// looked up in it.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text/cstring.h"

class AcdQuery;

class AcdCallStatHours {
public:
  // The additive figures of a set of call records.
  struct Sums {
    long long records = 0;
    long long queue = 0;           // Queue_Dur of all
    long long answered = 0;        // Call_State 0
    long long callDur = 0;         // Call_Dur of the answered
    long long answeredQueue = 0;   // Queue_Dur of the answered
    long long overflow = 0;        // state 2, reason 4
    long long timeout = 0;         // state 2, reason 2
    long long abandonedRecords = 0;
    long long abandonedQueue = 0;  // Queue_Dur of state 1
    void Add(const Sums& other, int sign);
  };
  // A group's figures in the window: its sums and its distinct calls, all and abandoned.
  struct Group {
    std::string name;
    Sums sums;
    long long received = 0;
    long long abandoned = 0;
  };
  struct Pair {
    std::string group, agent;
    Sums sums;
  };
  // The window's figures, keyed by collation weights (so ordered as the server orders the names).
  struct Figures {
    std::map<std::string, Group> groups;
    std::map<std::pair<std::string, std::string>, Pair> pairs;  // (group, agent)
    // The distinct calls of the records with a group (with call ids counted; else -1).
    long long namedCalls = -1;
  };

  // callIds: whether the distinct calls are counted; without them (the agents' figures) only the answered records
  // are read and kept.
  explicit AcdCallStatHours(bool callIds) : callIds(callIds) {}

  // Each kept hour is checked against its checksum once in `passes` passes (1: every pass).
  void SetCheckEvery(int passes) { checkEvery = passes < 1 ? 1 : passes; }
  int GetCheckEvery() const { return checkEvery; }
  // How many call ids a read gathers before it sorts them into its arrays; by default all of them, once the
  // server has sent the last record, so that no sort holds up its sending (the ids are held once either way).
  void SetMergeEvery(size_t ids) { mergeEvery = ids < 1 ? 1 : ids; }

  // Reads what the window [start, end] (unix seconds, both included) needs on query's session; serverCondition is
  // the condition that selects the server's records. False when a statement failed: the figures are not complete.
  bool Update(AcdQuery* query, const CString& server, const CString& serverCondition, long long start,
              long long end, Figures* figures);

  // What the last Update read (for the tests and the benchmark): whole hours read and hours kept from before.
  int HoursRead() const { return hoursRead; }
  int HoursKept() const { return hoursKept; }

  // The most whole hours a window may keep; a longer window is read whole every pass (Update answers false).
  static const long long kMaxHours = 24 * 62;

  // A call id's weights (the packed form of PackedWeight) in 16 bytes: up to 15 bytes as they are, with their
  // length in the last byte; longer ones as a digest, with 255 there.
  struct CallKey {
    uint64_t low = 0, high = 0;
    static CallKey Of(const std::string& weights);
    friend bool operator==(const CallKey& a, const CallKey& b) { return a.low == b.low && a.high == b.high; }
    friend bool operator<(const CallKey& a, const CallKey& b) {
      return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
  };
  struct CallKeyHash {
    size_t operator()(const CallKey& k) const { return (size_t)(k.low ^ (k.high * 0x9e3779b97f4a7c15ULL)); }
  };

  // The sums kept, one per pair in an hour or a folded day.
  size_t KeptSums() const;
  // The kept call ids, in bytes and entries (an entry is one id of one group's family in one hour).
  size_t KeptIdBytes() const;
  size_t KeptIds() const;

private:
  // A call id in an hour, in 20 bytes: the key's words, unaligned, and the hour.
  struct HourId {
    uint32_t key[4];
    int32_t hour;
    CallKey Key() const {
      CallKey k;
      memcpy(&k, key, sizeof key);
      return k;
    }
    static HourId Of(const CallKey& k, long long hour) {
      HourId id;
      memcpy(id.key, &k, sizeof id.key);
      id.hour = (int32_t)hour;
      return id;
    }
    friend bool operator<(const HourId& a, const HourId& b) {
      CallKey ka = a.Key(), kb = b.Key();
      return ka == kb ? a.hour < b.hour : ka < kb;
    }
    friend bool operator==(const HourId& a, const HourId& b) { return a.Key() == b.Key() && a.hour == b.hour; }
  };
  // Ids in one array, in pages of their own once they are many: a large array is resized by moving its pages rather
  // than copying it, so that it grows without a second copy beside it and leaves the heap no holes.
  class HourIds {
  public:
    HourIds() = default;
    HourIds(HourIds&& other) noexcept { Swap(other); }
    HourIds& operator=(HourIds&& other) noexcept {
      HourIds gone(std::move(other));
      Swap(gone);
      return *this;
    }
    ~HourIds();
    HourId* begin() const { return data; }
    HourId* end() const { return data + count; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    size_t Bytes() const { return bytes; }
    // To n ids (the first ones kept), in the pages they need.
    void Resize(size_t n);
    // One more id, in pages that double as they fill.
    void PushBack(const HourId& id);

  private:
    void Map(size_t newBytes);
    void Swap(HourIds& other) {
      std::swap(data, other.data);
      std::swap(count, other.count);
      std::swap(bytes, other.bytes);
    }
    HourId* data = nullptr;
    size_t count = 0, bytes = 0;
  };
  // The ids of a family, sorted by key then hour with no pair twice, and how many distinct keys they hold. Kept flat:
  // a hash entry per id would cost three times the id.
  struct Ids {
    HourIds ids;
    long long distinct = 0;
    bool Holds(const CallKey& key) const;
  };
  // The call ids per group (all, and of the abandoned records) and of the records with a group.
  struct CallIds {
    std::unordered_map<std::string, Ids> calls, abandonedCalls;
    Ids named;
    size_t Count() const;
  };
  using PairSums = std::map<std::pair<std::string, std::string>, Sums>;
  // The records of one stretch of time (their ids go to a CallIds).
  struct Part {
    PairSums pairs;
    long long count = 0;
    unsigned long long maxId = 0;
    uint32_t checksum = 0;
  };
  struct Server {
    // The kept hours, with their checks; an hour of a folded day holds no sums of its own.
    std::map<long long, Part> hours;
    // The sums of the days whose every hour is kept, by day (hours since the epoch / 24): a day holds each pair once
    // where its hours would hold it up to 24 times.
    std::map<long long, PairSums> days;
    // Over the kept hours: the sums per pair, and the call ids with their hours.
    PairSums sums;
    CallIds ids;
    // Hours dropped whose ids are still to be taken out (in one pass over the ids, before hours are read).
    std::vector<long long> dropped;
    std::unordered_map<std::string, std::string> groupNames, agentNames;
    // The weights of the names as read (group and agent names, each column by its own collation), and the end of
    // the convert() that gives a name's literal its column's collation (" using <charset>) collate <collation>",
    // empty until asked).
    std::unordered_map<std::string, std::string> groupWeights, agentWeights;
    std::string groupCollation, agentCollation;
    unsigned long long lastId = 0;
    bool seen = false;
    // The hour the next pass's check starts from.
    long long checkFrom = 0;
  };

  struct ReadState;
  // Reads the server's records that meet timeCondition into parts by hour (whole hours, with their checksums) or
  // into one part (hour 0), and their call ids into ids. With days, the sums of each day whose every hour lies
  // within the hours [first, last] go there, folded, and its hours' parts hold only their checks. The ids are
  // gathered by name as read and sorted into arrays every mergeEvery of them; they go into ids, under the names'
  // weights, once the read is whole.
  bool ReadRecords(AcdQuery* query, Server& s, const CString& serverCondition, const CString& timeCondition,
                   bool byHour, std::map<long long, Part>* parts, CallIds* ids,
                   std::map<long long, PairSums>* days = nullptr, long long first = 0, long long last = -1);
  // Asks the server for the weights of the names it has not given yet, the column's collation first.
  static bool Weigh(AcdQuery* query, const char* column, const std::vector<std::string>& names,
                    std::string* collation, std::unordered_map<std::string, std::string>* weights);
  // Sorts from's ids and merges them into into's, in one pass.
  static void MergeIds(Ids& into, Ids& from);
  // Takes the ids of the dropped hours out, in one pass per family.
  static void TakeOut(Server& s);
  void Keep(Server& s, long long hour, Part&& part);
  // Takes pairs' sums out of the kept ones.
  static void Subtract(Server& s, const PairSums& pairs);
  // Drops a kept hour, and with it the rest of its day when the day is folded; the hour after those dropped.
  std::map<long long, Part>::iterator Drop(Server& s, std::map<long long, Part>::iterator hour);
  void DropHour(Server& s, long long hour);
  // Folds the sums of each day whose 24 hours are all kept into one part of the day; whether it folded any.
  static bool Fold(Server& s);
  // Drops the kept hours that records added since the last pass fall in.
  bool DropAdded(AcdQuery* query, Server& s, const CString& serverCondition);
  // Drops the kept hours whose checksum moved, of the share this pass checks.
  bool DropChanged(AcdQuery* query, Server& s, const CString& serverCondition);
  // Checks the kept hours from first to last (hours), dropping those whose checksum moved.
  bool CheckHours(AcdQuery* query, Server& s, const CString& serverCondition, long long first, long long last);

  // The condition on the records read and checked, with its "and".
  CString Records() const { return callIds ? "" : "Call_State=0 and "; }
  // The columns a figure or a record's hour depends on, as a read selects them; a record's checksum is that of
  // these columns' texts, joined by char(31).
  const char* Columns() const;
  // The same checksum as the server computes it, for the check.
  const char* ChecksumSql() const;

  bool callIds;
  int checkEvery = 30;
  size_t mergeEvery = SIZE_MAX;
  int hoursRead = 0;
  int hoursKept = 0;
  std::map<std::string, Server> servers;
};
