#include "grid/features/formula/recalc/dependency_index.h"

#include <algorithm>

#include "grid/features/formula/expression.h"
#include "grid/features/formula/recalc/changed_ranges.h"
#include "grid/features/formula/worksheet.h"

namespace {
// 4 rows of a column: a change of one cell tests the formulas of its 4 rows, not of 16 (a sheet whose rows each
// hold a hundred formulas over their first column tests a quarter as many).
const DWORD kTileShift = 2;
const uint64_t kMaxTiles = 256;   // a larger place (past 1024 rows of a column) goes to the wide list
// Past this many lookups (or one per formula, when there are more formulas) testing every formula costs less.
const uint64_t kMaxLookups = 256;

uint64_t TileKey(DWORD nCol, DWORD nTile) { return (uint64_t)nCol << 32 | nTile; }

uint64_t TileCount(const GX_PACKED_REF& ref) {
  return (uint64_t)((ref.LastRow() >> kTileShift) - (ref.FirstRow() >> kTileShift) + 1) *
         (ref.LastCol() - ref.FirstCol() + 1);
}

template <class Fn>
void ForTiles(const GX_PACKED_REF& ref, Fn fn) {
  for (DWORD c = ref.FirstCol(); c <= ref.LastCol(); c++)
    for (DWORD t = ref.FirstRow() >> kTileShift; t <= ref.LastRow() >> kTileShift; t++)
      fn(TileKey(c, t));
}

GX_DEPENDENCY_INDEX* Index(GX_WORKSHEET* pWS) {
  if (!pWS->pDependencies) pWS->pDependencies = new GX_DEPENDENCY_INDEX;
  return pWS->pDependencies;
}

void Register(GX_DEPENDENCY_INDEX* pIndex, GX_ENGINE_CELL* pCell, const GX_PACKED_REF& ref) {
  if (TileCount(ref) > kMaxTiles) {
    pIndex->wide.push_back(pCell);
    return;
  }
  ForTiles(ref, [&](uint64_t key) {
    std::vector<GX_ENGINE_CELL*>& list = pIndex->tiles[key];
    if (list.empty() || list.back() != pCell) list.push_back(pCell);
  });
}

void Build(GX_WORKSHEET* pWS, GX_DEPENDENCY_INDEX* pIndex) {
  pIndex->tiles.clear();
  pIndex->wide.clear();
  for (GX_CELL_BLOCK* pBlock = pWS->pools[1].pFirst; pBlock; pBlock = pBlock->pNext)
    for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
      GX_ENGINE_CELL* pCell = &pBlock->cells[i];
      if (!(pBlock->dwOccupied & (1u << i)) || !pCell->IsLinked() || !pCell->pExpression) continue;
      Register(pIndex, pCell, GxMakeCellRef(pCell->nRow, pCell->nCol));
      const GX_EXPRESSION* pExpr = pCell->pExpression;
      for (WORD n = 0; n < pExpr->nNodes; n++) {
        const GX_EXPR_NODE& node = pExpr->pNodes[n];
        switch (node.Kind()) {
          case GX_NODE_CELL: case GX_NODE_RANGE: Register(pIndex, pCell, node.ref); break;
          case GX_NODE_NAMED_CELL: case GX_NODE_NAMED_RANGE: Register(pIndex, pCell, node.pName->ref); break;
          default: break;
        }
      }
    }
  pIndex->nLayout = pWS->nFormulaLayout;
  pIndex->bBuilt = TRUE;
}
}  // namespace

void GxEngineFreeDependencyIndex(GX_WORKSHEET* pWS) {
  delete pWS->pDependencies;
  pWS->pDependencies = nullptr;
}

BOOL GxEngineDependencyCandidates(GX_WORKSHEET* pWS, std::vector<GX_ENGINE_CELL*>& candidates) {
  candidates.clear();
  GX_DEPENDENCY_INDEX* pIndex = Index(pWS);
  // The tiles of the changed area: the union's runs, each tile once (two runs of a column may share one).
  size_t nRuns = 0;
  const GX_CHANGED_RUN* pRuns = GxEngineChangedRuns(pWS, nRuns);
  auto forChangedTiles = [&](auto fn) {
    for (size_t i = 0; i < nRuns; i++) {
      const GX_CHANGED_RUN& run = pRuns[i];
      DWORD nTile = run.nFirstRow >> kTileShift;
      if (i && pRuns[i - 1].nCol == run.nCol && pRuns[i - 1].nLastRow >> kTileShift == nTile) nTile++;
      for (; nTile <= run.nLastRow >> kTileShift; nTile++)
        fn(TileKey(run.nCol, nTile));
    }
  };
  uint64_t nLookups = 0;
  for (size_t i = 0; i < nRuns; i++)
    nLookups += (pRuns[i].nLastRow >> kTileShift) - (pRuns[i].nFirstRow >> kTileShift) + 1;
  if (nLookups > std::max<uint64_t>(kMaxLookups, pWS->pools[1].nCells)) return FALSE;
  if (!pIndex->bBuilt || pIndex->nLayout != pWS->nFormulaLayout) {
    pIndex->bBuilt = FALSE;
    // The first pass over a new layout tests every formula; building pays off from the second one on.
    if (!pIndex->bScanned || pIndex->nLastScanLayout != pWS->nFormulaLayout) {
      pIndex->bScanned = TRUE;
      pIndex->nLastScanLayout = pWS->nFormulaLayout;
      return FALSE;
    }
    Build(pWS, pIndex);
  }
  // A formula is listed once per tile it reads, so a wide change can name each formula many times over: past one
  // candidate per formula, testing every formula once costs less than copying and testing the lists.
  std::vector<const std::vector<GX_ENGINE_CELL*>*> lists;
  size_t nCandidates = pIndex->wide.size();
  const size_t nFormulas = pWS->pools[1].nCells;
  bool bTooMany = false;
  forChangedTiles([&](uint64_t key) {
    if (bTooMany) return;
    auto it = pIndex->tiles.find(key);
    if (it == pIndex->tiles.end()) return;
    nCandidates += it->second.size();
    bTooMany = nCandidates > std::max<size_t>(kMaxLookups, nFormulas);
    lists.push_back(&it->second);
  });
  if (bTooMany) return FALSE;
  candidates.reserve(nCandidates);
  for (const std::vector<GX_ENGINE_CELL*>* pList : lists)
    candidates.insert(candidates.end(), pList->begin(), pList->end());
  candidates.insert(candidates.end(), pIndex->wide.begin(), pIndex->wide.end());
  return TRUE;
}

namespace {
// All kept range lists hold at most this many cells (8 MB of pointers), each list counting one more.
const size_t kMaxRangeCells = size_t(1) << 20;

std::pair<uint64_t, uint64_t> AreaKey(const GX_PACKED_REF& area) {
  return {(uint64_t)area.FirstRow() << 32 | area.LastRow(), (uint64_t)area.FirstCol() << 32 | area.LastCol()};
}

// The index with its range lists emptied if the layout moved on since they were made.
GX_DEPENDENCY_INDEX* RangesOf(GX_WORKSHEET* pWS) {
  GX_DEPENDENCY_INDEX* pIndex = Index(pWS);
  if (pIndex->nRangesLayout != pWS->nFormulaLayout) {
    pIndex->ranges.clear();
    pIndex->nRangeCells = 0;
    pIndex->nRangesLayout = pWS->nFormulaLayout;
  }
  return pIndex;
}
}  // namespace

const std::vector<GX_ENGINE_CELL*>* GxEngineKnownRangeFormulas(GX_WORKSHEET* pWS, const GX_PACKED_REF& area) {
  GX_DEPENDENCY_INDEX* pIndex = RangesOf(pWS);
  auto it = pIndex->ranges.find(AreaKey(area));
  return it == pIndex->ranges.end() ? nullptr : &it->second;
}

void GxEngineKeepRangeFormulas(GX_WORKSHEET* pWS, const GX_PACKED_REF& area, std::vector<GX_ENGINE_CELL*>&& cells) {
  GX_DEPENDENCY_INDEX* pIndex = RangesOf(pWS);
  // A list counts one more than its cells: ranges without formulas take room too.
  const size_t n = cells.size() + 1;
  if (n > kMaxRangeFormulas + 1 || pIndex->nRangeCells + n > kMaxRangeCells) return;
  if (pIndex->ranges.emplace(AreaKey(area), std::move(cells)).second) pIndex->nRangeCells += n;
}

void GxEngineNoteTouched(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  GX_DEPENDENCY_INDEX* pIndex = Index(pWS);
  if (pIndex->bTouchedValid) pIndex->touched.push_back(pCell);
}

BOOL GxEngineTakeTouched(GX_WORKSHEET* pWS, std::vector<GX_ENGINE_CELL*>& touched) {
  GX_DEPENDENCY_INDEX* pIndex = Index(pWS);
  const BOOL bValid = pIndex->bTouchedValid && pIndex->nTouchedLayout == pWS->nFormulaLayout;
  touched.swap(pIndex->touched);
  pIndex->touched.clear();
  pIndex->bTouchedValid = TRUE;
  pIndex->nTouchedLayout = pWS->nFormulaLayout;
  return bValid;
}
