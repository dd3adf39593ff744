#include "grid/features/formula/recalc/recalculation.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "grid/features/formula/recalc/changed_ranges.h"
#include "grid/features/formula/recalc/dependency_index.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/evaluation/evaluation.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/worksheet.h"

namespace {
// The packed reference a dependency node reads, or null for other nodes.
const GX_PACKED_REF* NodeRef(const GX_EXPR_NODE& node) {
  switch (node.Kind()) {
    case GX_NODE_CELL: case GX_NODE_RANGE: return &node.ref;
    case GX_NODE_NAMED_CELL: case GX_NODE_NAMED_RANGE: return &node.pName->ref;
    default: return nullptr;
  }
}

BOOL IsFormulaCell(const GX_ENGINE_CELL* pCell) { return pCell && pCell->Kind() == GX_KIND_FORMULA; }

// What a pass knows of a range whose formulas it has all computed: the newest of their generations and whether one
// of them sat in a cycle. The next formula that reads the same range takes that instead of walking the range again:
// a row of sums over one range walks it once a pass, not once a sum.
struct ComputedRange {
  DWORD nNewest = 0;
  BOOL bAny = FALSE;  // the range holds a formula
  BOOL bCycle = FALSE;
  BOOL bUnsure = FALSE;  // the walk met a formula still under computation: nothing is kept
};

struct ComputedAreaKey {
  uint64_t nRows, nCols;
  bool operator==(const ComputedAreaKey& o) const { return nRows == o.nRows && nCols == o.nCols; }
};

struct ComputedAreaHash {
  size_t operator()(const ComputedAreaKey& k) const { return std::hash<uint64_t>()(k.nRows * 0x9E3779B97F4A7C15ull ^ k.nCols); }
};

using ComputedRanges = std::unordered_map<ComputedAreaKey, ComputedRange, ComputedAreaHash>;

ComputedAreaKey KeyOf(GX_PACKED_REF ref) {
  GxNormalizeRange(ref);
  return {(uint64_t)ref.FirstRow() << 32 | ref.LastRow(), (uint64_t)ref.FirstCol() << 32 | ref.LastCol()};
}

// A cell under computation: where its node walk stands, the range it is walking (and what the walk saw so far), and
// its changed mark.
struct ComputeFrame {
  GX_ENGINE_CELL* pCell;
  WORD nNode = 0;
  // A range is walked by its positions, noting the formulas met so that the next walk of it can take them from a
  // list instead (under a pool lock, as the positional walk has one).
  std::unique_ptr<GXEngineRangeIterator> pRange;
  std::vector<GX_ENGINE_CELL*> listing;
  BOOL bListing = FALSE;
  const std::vector<GX_ENGINE_CELL*>* pList = nullptr;
  size_t nListAt = 0;
  std::unique_ptr<GXEnginePoolLock> pListLock;
  const GX_PACKED_REF* pRangeRef = nullptr;
  ComputedRange walked;
  GX_ENGINE_CELL* pWaitingFor = nullptr;  // the input computed before this cell goes on
  BOOL bChanged;
};

// Folds an input of the frame's cell, computed, into what the walk of its range saw.
void NoteRangeInput(ComputeFrame& frame, const GX_ENGINE_CELL* pInput) {
  if (!frame.pRange && !frame.pList) return;
  ComputedRange& seen = frame.walked;
  if (pInput->dwFlags & GX_CELL_IN_CYCLE) seen.bCycle = TRUE;
  if (!seen.bAny || (int)(seen.nNewest - pInput->nGeneration) < 0) seen.nNewest = pInput->nGeneration;
  seen.bAny = TRUE;
}

// The next formula cell the frame's cell reads, or null when its walk is over. pKnown: the ranges this pass has
// computed, or null outside a pass.
GX_ENGINE_CELL* NextInput(GX_WORKSHEET* pWS, ComputeFrame& frame, ComputedRanges* pKnown) {
  const GX_EXPRESSION* pExpr = frame.pCell->pExpression;
  for (;;) {
    if (frame.pRange || frame.pList) {
      GX_ENGINE_CELL* pCell = nullptr;
      if (frame.pList) {
        if (frame.nListAt < frame.pList->size()) pCell = (*frame.pList)[frame.nListAt++];
      } else if ((pCell = frame.pRange->Next()) && frame.bListing) {
        if (frame.listing.size() < kMaxRangeFormulas) frame.listing.push_back(pCell);
        else frame.bListing = FALSE;
      }
      if (pCell) return pCell;
      GX_PACKED_REF area = *frame.pRangeRef;
      GxNormalizeRange(area);
      if (frame.pRange && frame.bListing) GxEngineKeepRangeFormulas(pWS, area, std::move(frame.listing));
      frame.pRange.reset();
      frame.pList = nullptr;
      frame.pListLock.reset();
      frame.listing.clear();
      if (pKnown && !frame.walked.bUnsure) pKnown->emplace(KeyOf(area), frame.walked);
    }
    if (!pExpr || frame.nNode >= pExpr->nNodes) return nullptr;
    // The constraint's nodes follow the main expression's up to the constraint root; they are no inputs.
    if (pExpr->nConstraint != GX_NO_NODE && pExpr->nRoot != GX_NO_NODE && frame.nNode > pExpr->nRoot &&
        frame.nNode <= pExpr->nConstraint) {
      frame.nNode = pExpr->nConstraint + 1;
      continue;
    }
    const GX_EXPR_NODE& node = pExpr->pNodes[frame.nNode++];
    if (node.HasFlag(GX_NODE_NOT_DEPENDENCY)) continue;
    const GX_PACKED_REF* pRef = NodeRef(node);
    if (!pRef) continue;
    if (node.Kind() == GX_NODE_CELL || node.Kind() == GX_NODE_NAMED_CELL) {
      GX_ENGINE_CELL* pCell = GxEngineFindCell(pWS, pRef->FirstRow(), pRef->FirstCol());
      if (IsFormulaCell(pCell)) return pCell;
    } else {
      if (pKnown) {
        auto it = pKnown->find(KeyOf(*pRef));
        if (it != pKnown->end()) {
          const ComputedRange& known = it->second;
          if (known.bAny && (int)(frame.pCell->nGeneration - known.nNewest) < 0) frame.bChanged = TRUE;
          if (known.bCycle) pWS->bCycleSeen = TRUE;
          continue;
        }
      }
      GX_PACKED_REF area = *pRef;
      GxNormalizeRange(area);
      if ((frame.pList = GxEngineKnownRangeFormulas(pWS, area))) {
        frame.nListAt = 0;
        frame.pListLock = std::make_unique<GXEnginePoolLock>(pWS);
      } else {
        frame.pRange = std::make_unique<GXEngineRangeIterator>(pWS, *pRef, GX_POOL_FORMULAS);
        frame.bListing = TRUE;
      }
      frame.pRangeRef = pRef;
      frame.walked = ComputedRange{};
    }
  }
}

void Begin(GX_WORKSHEET* pWS, std::vector<ComputeFrame>& stack, GX_ENGINE_CELL* pCell) {
  pCell->dwFlags |= GX_CELL_COMPUTED | GX_CELL_COMPUTING;
  GxEngineNoteTouched(pWS, pCell);
  ComputeFrame frame;
  frame.pCell = pCell;
  frame.bChanged = (pCell->dwFlags & GX_CELL_NEEDS_RECALC) != 0;
  stack.push_back(std::move(frame));
}
}  // namespace

BOOL GxEngineNeedsRecalc(GX_WORKSHEET* pWS, const GX_ENGINE_CELL* pCell) {
  if (!pWS->pChanged || !pCell->pExpression) return FALSE;
  if (!GxGetEngineState()->m_bNoOwnPositionCheck &&
      GxEngineChangedMeets(pWS, GxMakeRangeRef(pCell->nRow, pCell->nCol, pCell->nRow, pCell->nCol)))
    return TRUE;
  const GX_EXPRESSION* pExpr = pCell->pExpression;
  for (WORD i = 0; i < pExpr->nNodes; i++)
    if (const GX_PACKED_REF* pRef = NodeRef(pExpr->pNodes[i]); pRef && GxEngineChangedMeets(pWS, *pRef)) return TRUE;
  return FALSE;
}

namespace {
void ComputeCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell, ComputedRanges* pKnown) {
  if (!pCell || (pCell->dwFlags & GX_CELL_COMPUTED)) return;
  // An explicit stack: chains of many thousand formulas do not exhaust the machine stack.
  std::vector<ComputeFrame> stack;
  Begin(pWS, stack, pCell);
  while (!stack.empty()) {
    ComputeFrame& frame = stack.back();
    GX_ENGINE_CELL* pInput = frame.pWaitingFor;
    frame.pWaitingFor = nullptr;
    if (!pInput) {
      pInput = NextInput(pWS, frame, pKnown);
      if (pInput && (pInput->dwFlags & GX_CELL_COMPUTING)) {
        frame.pCell->dwFlags |= GX_CELL_IN_CYCLE;
        frame.walked.bUnsure = TRUE;
      }
      if (pInput && !(pInput->dwFlags & GX_CELL_COMPUTED)) {
        frame.pWaitingFor = pInput;
        Begin(pWS, stack, pInput);
        continue;
      }
    }
    GX_ENGINE_CELL* pThis = frame.pCell;
    if (pInput) {
      if (pInput->dwFlags & GX_CELL_IN_CYCLE) pWS->bCycleSeen = TRUE;
      if (!pThis->IsLinked()) {
        // Unlinked meanwhile: the work stops without evaluation.
        pThis->dwFlags &= ~GX_CELL_COMPUTING;
        stack.pop_back();
        continue;
      }
      if ((int)(pThis->nGeneration - pInput->nGeneration) < 0) frame.bChanged = TRUE;
      NoteRangeInput(frame, pInput);
      continue;
    }
    if (frame.bChanged) {
      GxEngineEvaluateCell(pWS, pThis);
      pThis->dwFlags &= ~GX_CELL_NEEDS_RECALC;
      pThis->nGeneration = pWS->nGeneration;
    }
    pThis->dwFlags &= ~GX_CELL_COMPUTING;
    stack.pop_back();
  }
}
}  // namespace

void GxEngineComputeCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) { ComputeCell(pWS, pCell, nullptr); }

BOOL GxEngineCheckConstraint(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  const GX_EXPRESSION* pExpr = pCell->pExpression;
  if (!pExpr || pExpr->nConstraint == GX_NO_NODE) return TRUE;
  const GX_EVAL_VALUE v = GxEvaluate(pWS, pExpr->pNodes, pExpr->nConstraint, pCell->nRow, pCell->nCol, TRUE);
  const BOOL bBreaks = v.nType == GX_EVAL_NUMBER && v.dNumber == 0;
  const BOOL bBroke = (pCell->dwFlags & GX_CELL_BREAKS_CONSTRAINT) != 0;
  if (bBreaks)
    pCell->dwFlags |= GX_CELL_BREAKS_CONSTRAINT;
  else
    pCell->dwFlags &= ~GX_CELL_BREAKS_CONSTRAINT;
  if (bBreaks != bBroke) pCell->dwFlags |= GX_CELL_CHANGED;
  return !bBreaks;
}

int GxEngineRecalcPass(GX_WORKSHEET* pWS) {
  const DWORD kPassBits = GX_CELL_COMPUTED | GX_CELL_COMPUTING | GX_CELL_IN_CYCLE;
  GXEnginePoolLock lock(pWS);
  BOOL bSomethingChanged = FALSE;
  // After a small change only the formulas that the dependency index names are tested, and only the cells that the
  // last pass touched need their pass bits cleared; otherwise every formula is visited.
  std::vector<GX_ENGINE_CELL*> touched, candidates;
  const BOOL bTouched = GxEngineTakeTouched(pWS, touched);
  const BOOL bIndexed = GxEngineDependencyCandidates(pWS, candidates);
  auto test = [&](GX_ENGINE_CELL* pCell) {
    // A formula already marked (its references were moved) counts as a change too.
    if ((pCell->dwFlags & GX_CELL_NEEDS_RECALC) || GxEngineNeedsRecalc(pWS, pCell)) {
      pCell->dwFlags |= GX_CELL_NEEDS_RECALC;
      bSomethingChanged = TRUE;
    }
  };
  if (!bTouched || !bIndexed)
    for (GX_CELL_BLOCK* pBlock = pWS->pools[1].pFirst; pBlock; pBlock = pBlock->pNext)
      for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
        GX_ENGINE_CELL* pCell = &pBlock->cells[i];
        if (!(pBlock->dwOccupied & (1u << i)) || !pCell->IsLinked()) continue;
        if (!bTouched) pCell->dwFlags &= ~kPassBits;
        if (!bIndexed) test(pCell);
      }
  if (bTouched)
    for (GX_ENGINE_CELL* pCell : touched)
      pCell->dwFlags &= ~kPassBits;
  if (bIndexed)
    for (GX_ENGINE_CELL* pCell : candidates)
      if (pCell->IsLinked()) test(pCell);
  if (bSomethingChanged) {
    pWS->nGeneration++;
    ComputedRanges known;
    if (pWS->nRecalcMethod == 1)
      for (GX_CELL_BLOCK* pBlock = pWS->pools[1].pFirst; pBlock; pBlock = pBlock->pNext)
        for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
          GX_ENGINE_CELL* pCell = &pBlock->cells[i];
          if ((pBlock->dwOccupied & (1u << i)) && pCell->IsLinked()) ComputeCell(pWS, pCell, &known);
        }
  }
  // Constraints are checked even while a message waits, so that the cells' marks follow their values; only the
  // message is left as it is.
  if (!pWS->bConstraintCheck) return 0;
  const BOOL bMessageWaits = !pWS->bNoMessage;
  int nViolations = 0;
  for (int nPool = 0; nPool < 2; nPool++)
    for (GX_CELL_BLOCK* pBlock = pWS->pools[nPool].pFirst; pBlock; pBlock = pBlock->pNext)
      for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
        GX_ENGINE_CELL* pCell = &pBlock->cells[i];
        if ((pBlock->dwOccupied & (1u << i)) && pCell->IsLinked() && pCell->ValueType() != GX_VALUE_ERROR &&
            !GxEngineCheckConstraint(pWS, pCell))
          nViolations++;
      }
  if (bMessageWaits) return nViolations;
  if (nViolations == 1) {
    snprintf(pWS->szMessage, sizeof pWS->szMessage, "There is 1 constraint violation!");
    pWS->bNoMessage = 0;
  } else if (nViolations > 1) {
    snprintf(pWS->szMessage, sizeof pWS->szMessage, "There are %d constraint violations!", nViolations);
    pWS->bNoMessage = 0;
  }
  return nViolations;
}

BOOL GxEngineRecalc(GX_WORKSHEET* pWS, BOOL bForce) {
  const DWORD nMode = pWS->nRecalcMode;
  if (bForce) {
    pWS->nRecalcMode = 0;
    pWS->dwStatus |= GX_STATUS_FORCED;
  }
  BOOL bResult = FALSE;
  if (pWS->nRecalcMode != 1) {
    pWS->dwStatus |= GX_STATUS_RECALCULATING;
    pWS->bCycleSeen = FALSE;
    GxEngineRecalcPass(pWS);
    if (pWS->bCycleSeen) {
      pWS->dwStatus |= GX_STATUS_CYCLES;
      for (DWORD i = 0; i < pWS->nIterationLimit; i++)
        if (GxEngineRecalcPass(pWS) == 0 && pWS->bConstraintCheck) break;
    }
    bResult = TRUE;
  }
  GxEngineClearChangedRanges(pWS);
  pWS->dwStatus = 0;
  pWS->nRecalcMode = nMode;
  return bResult;
}
