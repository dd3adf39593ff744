#include "grid/features/formula/recalc/changed_ranges.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/worksheet.h"

struct GX_CHANGED_INDEX {
  GX_CHANGED_RANGE* pTail = nullptr;
  // The listed ranges by their columns (first | last << 16), each group by first row. The ranges of one group
  // neither overlap nor touch: an added range absorbs those it meets.
  std::unordered_map<uint32_t, std::map<DWORD, GX_CHANGED_RANGE*>> groups;
  // The last group added to: stores down a column find it without a hash lookup.
  uint32_t nLastKey = 0;
  std::map<DWORD, GX_CHANGED_RANGE*>* pLastGroup = nullptr;
  // The union, rebuilt when asked for after a change.
  BOOL bRunsValid = FALSE;
  std::vector<GX_CHANGED_RUN> runs;
};

namespace {
uint32_t ColumnsKey(const GX_PACKED_REF& ref) { return ref.FirstCol() | ref.LastCol() << 16; }

void Unlink(GX_WORKSHEET* pWS, GX_CHANGED_INDEX* pIndex, GX_CHANGED_RANGE* pEntry) {
  (pEntry->pPrev ? pEntry->pPrev->pNext : pWS->pChanged) = pEntry->pNext;
  if (pEntry->pNext) pEntry->pNext->pPrev = pEntry->pPrev;
  else pIndex->pTail = pEntry->pPrev;
  GxEngineFree(pEntry);
}

void BuildRuns(GX_WORKSHEET* pWS, GX_CHANGED_INDEX* pIndex) {
  std::vector<GX_CHANGED_RUN>& runs = pIndex->runs;
  runs.clear();
  for (const GX_CHANGED_RANGE* p = pWS->pChanged; p; p = p->pNext)
    for (DWORD c = p->ref.FirstCol(); c <= p->ref.LastCol(); c++)
      runs.push_back({c, p->ref.FirstRow(), p->ref.LastRow()});
  std::sort(runs.begin(), runs.end(), [](const GX_CHANGED_RUN& a, const GX_CHANGED_RUN& b) {
    return a.nCol != b.nCol ? a.nCol < b.nCol : a.nFirstRow < b.nFirstRow;
  });
  // Runs of a column that meet or touch become one.
  size_t nOut = 0;
  for (const GX_CHANGED_RUN& run : runs) {
    GX_CHANGED_RUN* pLast = nOut ? &runs[nOut - 1] : nullptr;
    if (pLast && pLast->nCol == run.nCol && run.nFirstRow <= pLast->nLastRow + 1)
      pLast->nLastRow = std::max(pLast->nLastRow, run.nLastRow);
    else
      runs[nOut++] = run;
  }
  runs.resize(nOut);
  pIndex->bRunsValid = TRUE;
}

const std::vector<GX_CHANGED_RUN>& Runs(GX_WORKSHEET* pWS) {
  GX_CHANGED_INDEX* pIndex = pWS->pChangedIndex;
  if (!pIndex->bRunsValid) BuildRuns(pWS, pIndex);
  return pIndex->runs;
}
}  // namespace

void GxEngineAddChangedRange(GX_WORKSHEET* pWS, const GX_PACKED_REF& range) {
  GX_PACKED_REF given = range;
  GxNormalizeRange(given);
  const DWORD nFirst = given.FirstRow(), nLast = given.LastRow();
  if (!pWS->pChangedIndex) pWS->pChangedIndex = new GX_CHANGED_INDEX;
  GX_CHANGED_INDEX* pIndex = pWS->pChangedIndex;
  const uint32_t nKey = ColumnsKey(given);
  if (!pIndex->pLastGroup || pIndex->nLastKey != nKey) {
    pIndex->pLastGroup = &pIndex->groups[nKey];
    pIndex->nLastKey = nKey;
  }
  std::map<DWORD, GX_CHANGED_RANGE*>& group = *pIndex->pLastGroup;
  // The listed ranges of the group that meet or touch the rows, from the lowest.
  auto it = group.upper_bound(nLast + 1);
  auto from = it;
  while (from != group.begin() && std::prev(from)->second->ref.LastRow() + 1 >= nFirst)
    --from;
  if (from == it) {
    auto* pEntry = static_cast<GX_CHANGED_RANGE*>(GxEngineAlloc(sizeof(GX_CHANGED_RANGE)));
    pEntry->ref = GxMakeRangeRef(nFirst, given.FirstCol(), nLast, given.LastCol());
    pEntry->pPrev = pIndex->pTail;
    (pIndex->pTail ? pIndex->pTail->pNext : pWS->pChanged) = pEntry;
    pIndex->pTail = pEntry;
    group.emplace_hint(it, nFirst, pEntry);
    pIndex->bRunsValid = FALSE;
    return;
  }
  GX_CHANGED_RANGE* pKeep = from->second;
  if (std::next(from) == it && pKeep->ref.FirstRow() <= nFirst && pKeep->ref.LastRow() >= nLast) return;
  // The first of them takes the others' rows and place; the others leave the list.
  DWORD nNewFirst = std::min(nFirst, pKeep->ref.FirstRow()), nNewLast = nLast;
  for (auto p = from; p != it; ++p) {
    nNewLast = std::max(nNewLast, p->second->ref.LastRow());
    if (p != from) Unlink(pWS, pIndex, p->second);
  }
  const DWORD nOldFirst = pKeep->ref.FirstRow();
  group.erase(std::next(from), it);
  pKeep->ref.SetFirstRow(nNewFirst);
  pKeep->ref.SetLastRow(nNewLast);
  if (nNewFirst != nOldFirst) {
    group.erase(from);
    group.emplace(nNewFirst, pKeep);
  }
  pIndex->bRunsValid = FALSE;
}

void GxEngineClearChangedRanges(GX_WORKSHEET* pWS) {
  for (GX_CHANGED_RANGE* p = pWS->pChanged; p;) {
    GX_CHANGED_RANGE* pNext = p->pNext;
    GxEngineFree(p);
    p = pNext;
  }
  pWS->pChanged = nullptr;
  delete pWS->pChangedIndex;
  pWS->pChangedIndex = nullptr;
}

BOOL GxEngineChangedMeets(GX_WORKSHEET* pWS, const GX_PACKED_REF& ref) {
  if (!pWS->pChanged) return FALSE;
  const DWORD nFirstRow = ref.FirstRow(), nLastRow = ref.LastRow(), nFirstCol = ref.FirstCol(),
              nLastCol = ref.LastCol();
  // A short list is walked.
  if (!pWS->pChanged->pNext || !pWS->pChanged->pNext->pNext) {
    for (const GX_CHANGED_RANGE* p = pWS->pChanged; p; p = p->pNext)
      if (nFirstRow <= p->ref.LastRow() && p->ref.FirstRow() <= nLastRow && nFirstCol <= p->ref.LastCol() &&
          p->ref.FirstCol() <= nLastCol)
        return TRUE;
    return FALSE;
  }
  const std::vector<GX_CHANGED_RUN>& runs = Runs(pWS);
  // In each column of the range that has runs, the first run that ends at or after the first row.
  auto before = [](const GX_CHANGED_RUN& run, const std::pair<DWORD, DWORD>& at) {
    return run.nCol != at.first ? run.nCol < at.first : run.nLastRow < at.second;
  };
  auto it = runs.begin();
  for (DWORD nCol = nFirstCol; nCol <= nLastCol;) {
    it = std::lower_bound(it, runs.end(), std::make_pair(nCol, nFirstRow), before);
    if (it == runs.end() || it->nCol > nLastCol) return FALSE;
    if (it->nCol != nCol) {
      nCol = it->nCol;  // the next column with runs: its rows are searched from the first row
      continue;
    }
    if (it->nFirstRow <= nLastRow) return TRUE;
    nCol++;
  }
  return FALSE;
}

const GX_CHANGED_RUN* GxEngineChangedRuns(GX_WORKSHEET* pWS, size_t& nRuns) {
  nRuns = 0;
  if (!pWS->pChanged) return nullptr;
  const std::vector<GX_CHANGED_RUN>& runs = Runs(pWS);
  nRuns = runs.size();
  return runs.data();
}
