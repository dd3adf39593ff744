// The finished status periods of a window read once for its whole hours. Per server, the periods that end in each
// whole hour of the window are summed per name pair and status and kept between passes; a whole day kept hour by
// hour is folded into one part. A pass reads live only the periods that end in the window's partial hours at its
// edges, those still running at its end, and those of the hours that hold a period begun before the window's start
// (such a period counts from the start, not from its own, so its hour cannot be summed ahead).
//
// Changes to kept hours are found as the call statistics find them: every pass reads the hours of the periods added
// since the highest record number seen, and checks a share of the kept hours in turn (count, highest record number
// and the exclusive or of a checksum of each period's columns per hour, taken when the hour was read), so that each
// hour is checked once in SetCheckEvery passes. A part that holds an hour that changed is dropped and read again.
//
// Names are grouped by their collation weights, as the server groups them.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/cstring.h"

class AcdQuery;

class AcdStatHours {
public:
  // A name pair's status in the window: the row the whole window's statement gives for it.
  struct Row {
    std::string first, second;  // the names as the server returns them
    bool hasStatus = false;
    int status = 0;
    bool hasSeconds = false;
    long long seconds = 0;
    bool hasSince = false;
    long long since = 0;
  };

  // first, second: the name columns in the page's order ("Group_Name", "Agent_Name" or the reverse).
  AcdStatHours(const char* first, const char* second) : firstColumn(first), secondColumn(second) {}

  // Each kept hour is checked against its checksum once in `passes` passes (1: every pass).
  void SetCheckEvery(int passes) { checkEvery = passes < 1 ? 1 : passes; }

  // The rows of the window [start, end] (unix seconds) in the server's order (by the names' weights, then status):
  // the present statuses of stock_relations and the finished periods of stock_status summed per pair and status, as
  // the whole window's statement gives them. False when a statement failed or the window is too long to keep.
  bool Update(AcdQuery* query, const CString& server, const CString& serverCondition, long long start,
              long long end, std::vector<Row>* rows);

  // What the last Update did (for the tests and the benchmark): whole hours read, hours kept from before, and the
  // parts kept (an hour or a folded day each).
  int HoursRead() const { return hoursRead; }
  int HoursKept() const { return hoursKept; }
  size_t PartsKept() const;
  // The kept entries (a pair's status in a part) and their bytes.
  size_t KeptEntries() const;
  size_t KeptBytes() const;

  // The most whole hours a window may keep; a longer window is read whole every pass.
  static const long long kMaxHours = 24 * 62;

private:
  // A pair's status in a part: the seconds of its counted periods and how many there are.
  struct Entry {
    long long seconds;
    uint32_t pair;
    int32_t status;  // kNoStatus for NULL
    uint32_t count;
  };
  // What an hour's check compares.
  struct HourCheck {
    long long count = 0;
    unsigned long long maxId = 0;
    uint32_t checksum = 0;
    friend bool operator==(const HourCheck& a, const HourCheck& b) {
      return a.count == b.count && a.maxId == b.maxId && a.checksum == b.checksum;
    }
  };
  // The periods that end in a run of whole hours (one hour or a folded day), entries sorted by pair and status.
  struct Part {
    int hours = 1;
    std::vector<Entry> entries;
    std::vector<HourCheck> checks;  // one per hour
    // The earliest start of a counted period (LLONG_MAX when none): the part holds for windows starting no later.
    long long minStart;
  };
  struct PairNames {
    std::string firstWeight, secondWeight, first, second;
  };
  struct Server {
    std::map<long long, Part> parts;  // by first hour
    // The hours whose periods are read live: they hold a period begun before the window's start.
    std::set<long long> liveHours;
    std::vector<PairNames> pairs;
    std::unordered_map<std::string, uint32_t> pairIndex;  // by the names' weights
    std::unordered_map<std::string, uint32_t> namedPairs;  // by the names as the server returns them
    // Over the kept parts: seconds and counts by pair and status.
    std::unordered_map<uint64_t, Entry> totals;
    unsigned long long lastId = 0;
    bool seen = false;
    long long checkFrom = 0;
  };

  static const int32_t kNoStatus = INT32_MIN;
  static uint64_t TotalKey(uint32_t pair, int32_t status) { return (uint64_t)pair << 32 | (uint32_t)status; }

  uint32_t PairOf(Server& s, const char* firstHex, const char* first, const char* secondHex, const char* second);
  // Reads the whole hours first..last into parts of an hour each (every hour gets one, empty or not): the periods
  // one by one, summed here, with each hour's check made here from the same columns the server's check reads.
  bool ReadHours(AcdQuery* query, Server& s, const CString& serverCondition, long long first, long long last,
                 std::map<long long, Part>* read);
  void Keep(Server& s, long long hour, Part&& part);
  void Drop(Server& s, std::map<long long, Part>::iterator part);
  // The part that holds the hour, or parts.end().
  std::map<long long, Part>::iterator PartOf(Server& s, long long hour);
  // Sorts entries by pair and status, one entry for each.
  static void Combine(std::vector<Entry>* entries);
  // Folds each whole day kept hour by hour into one part.
  void FoldDays(Server& s);
  bool DropAdded(AcdQuery* query, Server& s, const CString& serverCondition);
  bool DropChanged(AcdQuery* query, Server& s, const CString& serverCondition);
  bool CheckHours(AcdQuery* query, Server& s, const CString& serverCondition, long long first, long long last);
  CString Checksum() const;
  // The key of a pair of names as the server returns them.
  static std::string NamesKey(const char* first, const char* second);

  std::string firstColumn, secondColumn;
  int checkEvery = 30;
  int hoursRead = 0;
  int hoursKept = 0;
  std::map<std::string, Server> servers;
};
