// The call statistics from the kept hours (AcdCallStatHours): the same entries, texts and totals as the statements
// give, made from the hours' sums in the order the server returns its rows.
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "acdclient/engine/statistics/hour_figures.h"
#include "acdclient/engine/statistics/query_grid_call_stat.h"

namespace {

using acd_hours::WholeSeconds;

// A row of texts handed to the reading code as the server's rows are; a null entry is NULL.
struct TextRow {
  std::vector<std::string> texts;
  std::vector<char*> row;
  void Add(const CString* text) {
    texts.push_back(text ? text->str() : std::string());
    row.push_back(nullptr);
    if (text) row.back() = (char*)1;  // resolved in Row(), once the texts no longer move
  }
  MYSQL_ROW Row() {
    for (size_t i = 0; i < row.size(); ++i)
      if (row[i]) row[i] = texts[i].data();
    return row.data();
  }
};

}  // namespace

void AcdQueryGridCallStat::KeepHours(bool on, int checkEvery) {
  if (!on) {
    hours.reset();
    return;
  }
  // The agents' figures count records only; the groups' count distinct calls.
  if (!hours) hours = std::make_unique<AcdCallStatHours>(dynamic_cast<AcdQueryGridCallStatGroup*>(this) != nullptr);
  hours->SetCheckEvery(checkEvery);
}

bool AcdQueryGridCallStat::ReadHours(const CString& server, const CString& start, const CString& end,
                                     AcdCallStatHours::Figures* figures) {
  long long from = 0, to = 0;
  if (!hours || !WholeSeconds(start, &from) || !WholeSeconds(end, &to)) return false;
  if (!hours->Update(this, server, ServerRange(server), from, to, figures)) return false;
  workingIndex.RemoveAllRecords();
  windowFacts = WindowFacts{server, start, end};
  subtotalFirstSum = 0;
  return true;
}

CString AcdQueryGridCallStat::MeanText(long long sum, long long count) {
  __int128 scaled = (__int128)(sum < 0 ? -sum : sum) * 10000;
  long long q = (long long)((scaled * 2 + count) / ((__int128)count * 2));
  CString text;
  text.Format("%s%lld.%04lld", sum < 0 && q ? "-" : "", q / 10000, q % 10000);
  return text;
}

int AcdQueryGridCallStatGroup::RunHours(const CString& server, const CString& start, const CString& end) {
  AcdCallStatHours::Figures figures;
  if (!ReadHours(server, start, end, &figures)) return 0;
  // The agents within each group that answered calls.
  for (const auto& [key, pair] : figures.pairs) {
    const AcdCallStatHours::Sums& sums = pair.sums;
    if (sums.answered <= 0) continue;
    auto* records = new AcdRecordVector(3);
    (*records)[0] = FigureRecord((double)sums.answered);
    (*records)[1] = FigureRecord(strtod(MeanText(sums.callDur, sums.answered), nullptr));
    (*records)[2] = FigureRecord(strtod(MeanText(sums.answeredQueue, sums.answered), nullptr));
    workingIndex.SetRecords(CString(pair.group.c_str()), CString(pair.agent.c_str()), records);
  }
  // The groups with any call, in the server's order of their names, so that the totals add up as they do there.
  TopLevelSums top;
  top.totals.assign(8, 0.0);
  for (const auto& [key, group] : figures.groups) {
    const AcdCallStatHours::Sums& sums = group.sums;
    if (sums.records <= 0) continue;
    CString name(group.name.c_str()), answered, received, overflow, timeout, abandoned;
    CString duration, queue = MeanText(sums.queue, sums.records), abandonedQueue;
    answered.Format("%lld", sums.answered);
    received.Format("%lld", group.received);
    overflow.Format("%lld", sums.overflow);
    timeout.Format("%lld", sums.timeout);
    abandoned.Format("%lld", group.abandoned);
    if (sums.answered > 0) duration = MeanText(sums.callDur, sums.answered);
    if (sums.abandonedRecords > 0) abandonedQueue = MeanText(sums.abandonedQueue, sums.abandonedRecords);
    TextRow row;
    row.Add(&name);
    row.Add(&answered);
    row.Add(sums.answered > 0 ? &duration : nullptr);
    row.Add(&queue);
    row.Add(&received);
    row.Add(&overflow);
    row.Add(&timeout);
    row.Add(&abandoned);
    row.Add(sums.abandonedRecords > 0 ? &abandonedQueue : nullptr);
    AddTopRow(row.Row(), 1, 9, &top);
  }
  FileTotals(top, {1, 2, 7}, 8);
  // The calls of the named groups, which the detailed records list without a key.
  windowFacts.records = figures.namedCalls;
  return 1;
}

int AcdQueryGridCallStatAgent::RunHours(const CString& server, const CString& start, const CString& end) {
  AcdCallStatHours::Figures figures;
  if (!ReadHours(server, start, end, &figures)) return 0;
  // The answered calls by agent, then group, as the rolled-up statement orders them.
  std::map<std::pair<std::string, std::string>, const AcdCallStatHours::Pair*> byAgent;
  for (const auto& [key, pair] : figures.pairs)
    if (pair.sums.answered > 0) byAgent[{key.second, key.first}] = &pair;
  TopLevelSums top;
  top.totals.assign(3, 0.0);
  auto file = [&](const std::string& agent, const std::string* group, const AcdCallStatHours::Sums& sums) {
    CString first(agent.c_str()), second(group ? group->c_str() : ""), answered;
    answered.Format("%lld", sums.answered);
    CString duration = MeanText(sums.callDur, sums.answered), queue = MeanText(sums.answeredQueue, sums.answered);
    if (group) {
      auto* records = new AcdRecordVector(3);
      (*records)[0] = FigureRecord((double)sums.answered);
      (*records)[1] = FigureRecord(strtod(duration, nullptr));
      (*records)[2] = FigureRecord(strtod(queue, nullptr));
      workingIndex.SetRecords(first, second, records);
      return;
    }
    TextRow row;
    row.Add(&first);
    row.Add(&answered);
    row.Add(&duration);
    row.Add(&queue);
    AddTopRow(row.Row(), 1, 4, &top);
    if (!agent.empty()) subtotalFirstSum += sums.answered;
  };
  for (auto it = byAgent.begin(); it != byAgent.end();) {
    const std::string& agentKey = it->first.first;
    AcdCallStatHours::Sums subtotal;
    std::string agent = it->second->agent;
    for (; it != byAgent.end() && it->first.first == agentKey; ++it) {
      file(agent, &it->second->group, it->second->sums);
      subtotal.Add(it->second->sums, 1);
    }
    file(agent, nullptr, subtotal);
  }
  FileTotals(top, {1, 2}, 0);
  windowFacts.records = subtotalFirstSum;
  return 1;
}
