#include "acdclient/engine/statistics/stat_hours.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>

#include "acdclient/engine/queries/query.h"
#include "acdclient/engine/statistics/hour_figures.h"

CString AcdStatHours::Checksum() const {
  return "crc32(concat_ws(char(31), ID, Group_Name, Agent_Name, Status, TimeStart, TimeEnd))";
}

size_t AcdStatHours::PartsKept() const {
  size_t n = 0;
  for (const auto& [name, s] : servers) n += s.parts.size();
  return n;
}

size_t AcdStatHours::KeptEntries() const {
  size_t n = 0;
  for (const auto& [name, s] : servers)
    for (const auto& [hour, part] : s.parts) n += part.entries.size();
  return n;
}

size_t AcdStatHours::KeptBytes() const {
  size_t n = 0;
  for (const auto& [name, s] : servers)
    for (const auto& [hour, part] : s.parts)
      n += part.entries.capacity() * sizeof(Entry) + part.checks.capacity() * sizeof(HourCheck) + sizeof(Part);
  return n;
}

uint32_t AcdStatHours::PairOf(Server& s, const char* firstHex, const char* first, const char* secondHex,
                              const char* second) {
  std::string a = acd_hours::Weight(firstHex), b = acd_hours::Weight(secondHex);
  std::string key = std::to_string(a.size()) + ":" + a + b;
  auto [it, added] = s.pairIndex.try_emplace(key, (uint32_t)s.pairs.size());
  if (added) s.pairs.push_back(PairNames{a, b, first ? first : "", second ? second : ""});
  return it->second;
}

std::map<long long, AcdStatHours::Part>::iterator AcdStatHours::PartOf(Server& s, long long hour) {
  auto it = s.parts.upper_bound(hour);
  if (it == s.parts.begin()) return s.parts.end();
  --it;
  return hour < it->first + it->second.hours ? it : s.parts.end();
}

void AcdStatHours::Keep(Server& s, long long hour, Part&& part) {
  for (const Entry& e : part.entries) {
    Entry& total = s.totals.try_emplace(TotalKey(e.pair, e.status), Entry{0, e.pair, e.status, 0}).first->second;
    total.seconds += e.seconds;
    total.count += e.count;
  }
  s.parts[hour] = std::move(part);
}

void AcdStatHours::Drop(Server& s, std::map<long long, Part>::iterator it) {
  for (const Entry& e : it->second.entries) {
    auto total = s.totals.find(TotalKey(e.pair, e.status));
    total->second.seconds -= e.seconds;
    total->second.count -= e.count;
    if (total->second.count == 0) s.totals.erase(total);
  }
  s.parts.erase(it);
}

void AcdStatHours::Combine(std::vector<Entry>* entries) {
  std::vector<Entry>& v = *entries;
  std::sort(v.begin(), v.end(),
            [](const Entry& a, const Entry& b) { return std::tie(a.pair, a.status) < std::tie(b.pair, b.status); });
  size_t kept = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (kept && v[kept - 1].pair == v[i].pair && v[kept - 1].status == v[i].status) {
      v[kept - 1].seconds += v[i].seconds;
      v[kept - 1].count += v[i].count;
    } else {
      v[kept++] = v[i];
    }
  }
  v.resize(kept);
  v.shrink_to_fit();
}

void AcdStatHours::FoldDays(Server& s) {
  using acd_hours::FloorDiv;
  for (auto it = s.parts.begin(); it != s.parts.end();) {
    const long long day = FloorDiv(it->first, 24);
    auto last = it;
    int run = 0;
    if (it->first == day * 24)
      for (auto next = it; run < 24 && next != s.parts.end() && next->second.hours == 1; ++next, ++run) {
        if (next->first != day * 24 + run) break;
        last = next;
      }
    if (run < 24) {
      ++it;
      continue;
    }
    Part folded;
    folded.hours = 24;
    folded.minStart = LLONG_MAX;
    auto end = std::next(last);
    for (auto h = it; h != end; ++h) {
      folded.entries.insert(folded.entries.end(), h->second.entries.begin(), h->second.entries.end());
      folded.checks.push_back(h->second.checks[0]);
      folded.minStart = std::min(folded.minStart, h->second.minStart);
    }
    Combine(&folded.entries);
    // The sums over the kept parts stay as they are: the day holds what its hours held.
    s.parts.erase(it, end);
    it = s.parts.emplace(day * 24, std::move(folded)).first;
    ++it;
  }
}

std::string AcdStatHours::NamesKey(const char* first, const char* second) {
  std::string a = first ? first : "", b = second ? second : "";
  return std::to_string(a.size()) + ":" + a + b;
}

bool AcdStatHours::ReadHours(AcdQuery* query, Server& s, const CString& serverCondition, long long first,
                             long long last, std::map<long long, Part>* read) {
  using acd_hours::FloorDiv;
  using acd_hours::Number;
  using acd_hours::WeightOf;
  using acd_hours::kHour;
  const CString f(firstColumn.c_str()), g(secondColumn.c_str());
  const bool groupFirst = firstColumn == "Group_Name";
  // A run longer than a day is read by a scan of the table, as the whole window's statement reads it, which is far
  // cheaper than looking up most of the table through the end-time index; a short run is read through the index.
  const CString timeEnd = last - first + 1 > 24 ? "TimeEnd + 0" : "TimeEnd";
  CString sql = "select ID, TimeStart, TimeEnd, Status, " + f + ", " + g + " from stock_status where " +
                serverCondition + " and " + timeEnd + " >= " + Number(first * kHour) + " and " +
                timeEnd + " <= " + Number((last + 1) * kHour - 1);
  for (long long h = first; h <= last; ++h) {
    Part& part = (*read)[h];
    part.checks.resize(1);
    part.minStart = LLONG_MAX;
  }
  // The pairs of names met, numbered in the order met, with a period of each (to ask for their weights).
  struct Named {
    std::string key, first, second;
    unsigned long long id;
  };
  std::vector<Named> named;
  std::unordered_map<std::string, uint32_t> namedIds;
  Part* part = nullptr;
  long long partHour = 0;
  std::string text, key;
  bool ok = query->ExecuteRows(sql, [&](MYSQL_ROW r) {
    const long long end = strtoll(r[2], nullptr, 10), hour = FloorDiv(end, kHour);
    if (!part || hour != partHour) {
      auto found = read->find(hour);
      if (found == read->end()) return;
      part = &found->second;
      partHour = hour;
    }
    // The check's columns as the server joins them: ID, group, agent, status, start, end; a NULL one left out.
    const char* group = groupFirst ? r[4] : r[5];
    const char* agent = groupFirst ? r[5] : r[4];
    text = r[0];
    for (const char* column : {group, agent, (const char*)r[3], (const char*)r[1], (const char*)r[2]})
      if (column) text.append(1, '\x1f').append(column);
    HourCheck& check = part->checks[0];
    const unsigned long long id = strtoull(r[0], nullptr, 10);
    ++check.count;
    check.maxId = std::max(check.maxId, id);
    check.checksum ^= acd_hours::Crc32(text.data(), text.size());
    if (!r[1]) return;
    const long long start = strtoll(r[1], nullptr, 10);
    if (end < start) return;
    key = NamesKey(r[4], r[5]);
    auto [it, added] = namedIds.try_emplace(key, (uint32_t)named.size());
    if (added) named.push_back(Named{key, r[4] ? r[4] : "", r[5] ? r[5] : "", id});
    part->entries.push_back(Entry{end - start, it->second, r[3] ? (int32_t)atoi(r[3]) : kNoStatus, 1});
    part->minStart = std::min(part->minStart, start);
  });
  if (!ok) return false;
  // Each pair of names to its pair of weights: those not met before asked of the server by a period that holds
  // them, a few hundred a statement. A period changed meanwhile leaves the read unused (the next pass reads again).
  std::vector<uint32_t> pairOf(named.size());
  std::vector<size_t> ask;
  for (size_t i = 0; i < named.size(); ++i) {
    auto known = s.namedPairs.find(named[i].key);
    if (known != s.namedPairs.end())
      pairOf[i] = known->second;
    else
      ask.push_back(i);
  }
  for (size_t from = 0; from < ask.size(); from += 500) {
    std::unordered_map<unsigned long long, size_t> byId;
    CString ids;
    for (size_t i = from; i < std::min(ask.size(), from + 500); ++i) {
      byId[named[ask[i]].id] = ask[i];
      ids += (ids.IsEmpty() ? "" : ",") + Number((long long)named[ask[i]].id);
    }
    size_t answered = 0;
    bool same = true;
    ok = query->ExecuteRows("select ID, " + WeightOf(firstColumn.c_str()) + ", " + f + ", " +
                                WeightOf(secondColumn.c_str()) + ", " + g +
                                " from stock_status where ID in (" + ids + ")",
                            [&](MYSQL_ROW r) {
                              auto found = byId.find(strtoull(r[0], nullptr, 10));
                              if (found == byId.end()) return;
                              const Named& n = named[found->second];
                              if (NamesKey(r[2], r[4]) != n.key) {
                                same = false;
                                return;
                              }
                              pairOf[found->second] = PairOf(s, r[1], r[2], r[3], r[4]);
                              s.namedPairs[n.key] = pairOf[found->second];
                              ++answered;
                            });
    if (!ok || !same || answered != byId.size()) return false;
  }
  for (auto& [hour, p] : *read) {
    for (Entry& e : p.entries) e.pair = pairOf[e.pair];
    Combine(&p.entries);
  }
  return true;
}

bool AcdStatHours::DropAdded(AcdQuery* query, Server& s, const CString& serverCondition) {
  using acd_hours::Number;
  if (!s.seen) {
    // The highest record number before the hours are read: a period added meanwhile is found next pass.
    MYSQL_RES* res = query->ExecuteInOneTrip("select max(ID) from stock_status");
    if (!res) return false;
    MYSQL_ROW row = mysql_fetch_row(res);
    s.lastId = row && row[0] ? strtoull(row[0], nullptr, 10) : 0;
    mysql_free_result(res);
    s.seen = true;
    return true;
  }
  // The hours of the server's periods added since, and the highest number among them, in one statement.
  std::vector<long long> added;
  unsigned long long top = s.lastId;
  bool ok = query->ExecuteRows("select floor(TimeEnd/3600), max(ID) from stock_status where ID > " +
                                   Number((long long)s.lastId) + " and " + serverCondition + " group by 1",
                               [&](MYSQL_ROW r) {
                                 added.push_back(strtoll(r[0], nullptr, 10));
                                 top = std::max(top, strtoull(r[1], nullptr, 10));
                               });
  if (!ok) return false;
  for (long long hour : added) {
    auto part = PartOf(s, hour);
    if (part != s.parts.end()) Drop(s, part);
  }
  s.lastId = top;
  return true;
}

bool AcdStatHours::DropChanged(AcdQuery* query, Server& s, const CString& serverCondition) {
  std::vector<long long> kept;
  for (const auto& [first, part] : s.parts)
    for (int i = 0; i < part.hours; ++i) kept.push_back(first + i);
  if (kept.empty()) return true;
  // A share of the kept hours a pass, in turn from where the last pass stopped and round to the first again.
  size_t share = (kept.size() + checkEvery - 1) / checkEvery;
  size_t from = (size_t)(std::lower_bound(kept.begin(), kept.end(), s.checkFrom) - kept.begin());
  std::vector<long long> hours;
  for (size_t i = 0; i < share; ++i) hours.push_back(kept[(from + i) % kept.size()]);
  std::sort(hours.begin(), hours.end());
  s.checkFrom = kept[(from + share - 1) % kept.size()] + 1;
  // A statement for each run of consecutive hours.
  for (size_t i = 0; i < hours.size();) {
    size_t j = i;
    while (j + 1 < hours.size() && hours[j + 1] == hours[j] + 1) ++j;
    if (!CheckHours(query, s, serverCondition, hours[i], hours[j])) return false;
    i = j + 1;
  }
  return true;
}

bool AcdStatHours::CheckHours(AcdQuery* query, Server& s, const CString& serverCondition, long long first,
                              long long last) {
  using acd_hours::Number;
  using acd_hours::kHour;
  std::map<long long, HourCheck> read;
  // Bounded by the hours' record numbers as well (from the end-time index, which holds them), so that the server
  // reads the share in place rather than looking each period up through the index.
  CString hours = serverCondition + " and TimeEnd >= " + Number(first * kHour) + " and TimeEnd <= " +
                  Number((last + 1) * kHour - 1);
  bool ok = query->ExecuteRows(
      "select floor(TimeEnd/3600), count(*), max(ID), bit_xor(" + Checksum() +
          ") from stock_status where ID between (select min(ID) from stock_status where " + hours +
          ") and (select max(ID) from stock_status where " + hours + ") and " + hours + " group by 1",
      [&](MYSQL_ROW r) {
        read[strtoll(r[0], nullptr, 10)] =
            HourCheck{strtoll(r[1], nullptr, 10), strtoull(r[2], nullptr, 10), (uint32_t)strtoull(r[3], nullptr, 10)};
      });
  if (!ok) return false;
  for (long long hour = first; hour <= last; ++hour) {
    auto part = PartOf(s, hour);
    if (part == s.parts.end()) continue;
    auto found = read.find(hour);
    HourCheck now = found == read.end() ? HourCheck() : found->second;
    if (!(now == part->second.checks[hour - part->first])) Drop(s, part);
  }
  return true;
}

bool AcdStatHours::Update(AcdQuery* query, const CString& server, const CString& serverCondition, long long start,
                          long long end, std::vector<Row>* rows) {
  using acd_hours::FloorDiv;
  using acd_hours::Number;
  using acd_hours::Weight;
  using acd_hours::WeightOf;
  using acd_hours::kHour;
  hoursRead = hoursKept = 0;
  rows->clear();
  if (end < start) return false;
  const long long firstWhole = FloorDiv(start + kHour - 1, kHour), lastWhole = FloorDiv(end + 1, kHour) - 1;
  if (lastWhole - firstWhole + 1 > kMaxHours) return false;
  Server& s = servers[server.str()];
  // Parts no longer wholly in the window, or holding a period begun before its start: an hour of the latter is read
  // live from now on; a day's hours are read again, each on its own.
  for (auto it = s.parts.begin(); it != s.parts.end();) {
    auto next = std::next(it);
    const bool inside = it->first >= firstWhole && it->first + it->second.hours - 1 <= lastWhole;
    if (!inside || it->second.minStart < start) {
      if (inside && it->second.hours == 1) s.liveHours.insert(it->first);
      Drop(s, it);
    }
    it = next;
  }
  s.liveHours.erase(s.liveHours.begin(), s.liveHours.lower_bound(firstWhole));
  s.liveHours.erase(s.liveHours.upper_bound(lastWhole), s.liveHours.end());
  if (!DropAdded(query, s, serverCondition)) return false;
  if (!DropChanged(query, s, serverCondition)) return false;
  for (const auto& [first, part] : s.parts) hoursKept += part.hours;
  // The missing whole hours, a run of them a statement; whole days fold once read.
  for (long long hour = firstWhole; hour <= lastWhole;) {
    auto missing = [&](long long h) { return !s.liveHours.count(h) && PartOf(s, h) == s.parts.end(); };
    if (!missing(hour)) {
      ++hour;
      continue;
    }
    long long runEnd = hour;
    while (runEnd + 1 <= lastWhole && missing(runEnd + 1)) ++runEnd;
    std::map<long long, Part> read;
    if (!ReadHours(query, s, serverCondition, hour, runEnd, &read)) return false;
    for (auto& [h, part] : read) {
      ++hoursRead;
      if (part.minStart < start)
        s.liveHours.insert(h);
      else
        Keep(s, h, std::move(part));
    }
    FoldDays(s);
    hour = runEnd + 1;
  }
  // The periods read live: those ending in the edges' partial hours or in the live hours, and those running at the
  // end. Each counts its time within the window, as the whole window's statement counts it.
  std::vector<std::pair<long long, long long>> ranges;
  if (firstWhole > lastWhole) {
    ranges.emplace_back(start, end);
  } else {
    if (start < firstWhole * kHour) ranges.emplace_back(start, firstWhole * kHour - 1);
    for (long long h : s.liveHours) {
      if (!ranges.empty() && ranges.back().second == h * kHour - 1)
        ranges.back().second = (h + 1) * kHour - 1;
      else
        ranges.emplace_back(h * kHour, (h + 1) * kHour - 1);
    }
    if ((lastWhole + 1) * kHour <= end) {
      if (!ranges.empty() && ranges.back().second == (lastWhole + 1) * kHour - 1)
        ranges.back().second = end;
      else
        ranges.emplace_back((lastWhole + 1) * kHour, end);
    }
  }
  const CString s0 = Number(start), e0 = Number(end);
  CString ends = "TimeEnd > " + e0;
  for (const auto& [a, b] : ranges) ends += " or TimeEnd between " + Number(a) + " and " + Number(b);
  const CString f(firstColumn.c_str()), g(secondColumn.c_str()), n = f + ", " + g;
  CString present = "select " + n + ", Status, " + e0 + "-greatest(max(Timestamp), " + s0 +
                    ") as Duration, max(Timestamp) as Since from stock_relations where Timestamp < " + e0 + " and " +
                    serverCondition + " group by " + n + ", Status";
  CString counted = "((TimeStart < " + e0 + " and TimeEnd > " + e0 + ") or (TimeEnd <= " + e0 + " and ((TimeStart >= " +
                    s0 + " and TimeEnd >= TimeStart) or (TimeStart < " + s0 + " and TimeEnd > " + s0 + "))))";
  CString finished = "select " + n + ", Status, sum(least(TimeEnd, " + e0 + ") - greatest(TimeStart, " + s0 +
                     ")) as Duration, NULL as Since from stock_status where " + serverCondition + " and (" + ends +
                     ") and " + counted + " group by " + n + ", Status";
  CString sql = "select " + WeightOf(firstColumn.c_str()) + ", " + f + ", " + WeightOf(secondColumn.c_str()) + ", " +
                g + ", Status, sum(Duration), max(Since) from (" + present + " union all " + finished +
                ") as tempTb group by " + n + ", Status";
  // The live rows and the kept sums together, in the server's order: by the names' weights, then status (none
  // first). The live rows' pairs are not kept: only those of the kept periods are.
  using Key = std::tuple<std::string, std::string, bool, int>;
  struct Sum {
    Row row;
    const PairNames* kept = nullptr;  // the names a pair met only in the kept sums was kept under
  };
  std::map<Key, Sum> sums;
  bool ok = query->ExecuteRows(sql, [&](MYSQL_ROW r) {
    Row& row = sums[Key(Weight(r[0]), Weight(r[2]), r[4] != nullptr, r[4] ? atoi(r[4]) : 0)].row;
    row.first = r[1] ? r[1] : "";
    row.second = r[3] ? r[3] : "";
    row.hasStatus = r[4] != nullptr;
    row.status = r[4] ? atoi(r[4]) : 0;
    row.hasSeconds = r[5] != nullptr;
    row.seconds = r[5] ? strtoll(r[5], nullptr, 10) : 0;
    row.hasSince = r[6] != nullptr;
    row.since = r[6] ? strtoll(r[6], nullptr, 10) : 0;
  });
  if (!ok) return false;
  for (const auto& [key, total] : s.totals) {
    const PairNames& names = s.pairs[total.pair];
    const bool hasStatus = total.status != kNoStatus;
    auto [it, added] =
        sums.try_emplace(Key(names.firstWeight, names.secondWeight, hasStatus, hasStatus ? total.status : 0));
    Sum& sum = it->second;
    if (added) {
      sum.kept = &names;
      sum.row.hasStatus = hasStatus;
      sum.row.status = std::get<3>(it->first);
    }
    sum.row.hasSeconds = true;
    sum.row.seconds += total.seconds;
  }
  // A pair's rows stand together: those only kept take the names a live row of the pair gave this pass, if any.
  rows->reserve(sums.size());
  for (auto pair = sums.begin(); pair != sums.end();) {
    auto end = pair;
    const Row* live = nullptr;
    for (; end != sums.end() && std::get<0>(end->first) == std::get<0>(pair->first) &&
           std::get<1>(end->first) == std::get<1>(pair->first);
         ++end)
      if (!end->second.kept && !live) live = &end->second.row;
    for (auto it = pair; it != end; ++it) {
      Sum& sum = it->second;
      if (sum.kept) {
        sum.row.first = live ? live->first : sum.kept->first;
        sum.row.second = live ? live->second : sum.kept->second;
      }
    }
    for (; pair != end; ++pair) rows->push_back(std::move(pair->second.row));
  }
  return true;
}
