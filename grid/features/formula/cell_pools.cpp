#include <cstring>

#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/style/style.h"

namespace {
const DWORD kFullBlock = 0xFFFFFFFFu;

int PoolIndex(DWORD dwPool) { return dwPool == GX_POOL_FORMULAS ? 1 : dwPool == GX_POOL_PLACEHOLDERS ? 2 : 0; }

void UnlinkBlock(GX_CELL_POOL& pool, GX_CELL_BLOCK* pBlock) {
  (pBlock->pPrev ? pBlock->pPrev->pNext : pool.pFirst) = pBlock->pNext;
  (pBlock->pNext ? pBlock->pNext->pPrev : pool.pLast) = pBlock->pPrev;
  pBlock->pNext = pBlock->pPrev = nullptr;
}

void PushFront(GX_CELL_POOL& pool, GX_CELL_BLOCK* pBlock) {
  pBlock->pPrev = nullptr;
  pBlock->pNext = pool.pFirst;
  (pool.pFirst ? pool.pFirst->pPrev : pool.pLast) = pBlock;
  pool.pFirst = pBlock;
}

void PushBack(GX_CELL_POOL& pool, GX_CELL_BLOCK* pBlock) {
  pBlock->pNext = nullptr;
  pBlock->pPrev = pool.pLast;
  (pool.pLast ? pool.pLast->pNext : pool.pFirst) = pBlock;
  pool.pLast = pBlock;
}

GX_CELL_BLOCK* NewBlock(GX_CELL_POOL& pool) {
  auto* pBlock = static_cast<GX_CELL_BLOCK*>(GxEngineAlloc(sizeof(GX_CELL_BLOCK)));
  pBlock->pPool = &pool;
  PushFront(pool, pBlock);
  return pBlock;
}
}  // namespace

GX_CELL_BLOCK* GxEngineCellBlock(GX_ENGINE_CELL* pCell) {
  GX_ENGINE_CELL* pFirstCell = pCell - pCell->Slot();
  return reinterpret_cast<GX_CELL_BLOCK*>(reinterpret_cast<char*>(pFirstCell) - offsetof(GX_CELL_BLOCK, cells));
}

DWORD GxEngineCellPool(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  return 1u << (GxEngineCellBlock(pCell)->pPool - pWS->pools);
}

GX_ENGINE_CELL* GxEngineAllocCell(GX_WORKSHEET* pWS, DWORD dwPool) {
  GX_CELL_POOL& pool = pWS->pools[PoolIndex(dwPool)];
  GX_CELL_BLOCK* pBlock = nullptr;
  if (!pool.bDeferred) {
    // Blocks with free slots are kept at the front.
    pBlock = pool.pFirst && pool.pFirst->dwOccupied != kFullBlock ? pool.pFirst : NewBlock(pool);
  } else {
    GX_CELL_BLOCK* pFirst = pool.pFirst;
    if (pFirst && pFirst->dwOccupied != kFullBlock && !pFirst->bEmptiedWhileDeferred) pBlock = pFirst;
    for (GX_CELL_BLOCK* p = pFirst; p && !pBlock && pool.bScanForRoom; p = p->pNext)
      if (p->dwOccupied != kFullBlock && !p->bEmptiedWhileDeferred) pBlock = p;
    if (!pBlock) {
      pool.bScanForRoom = FALSE;
      pBlock = NewBlock(pool);
    }
  }
  const int nSlot = __builtin_ctz(~pBlock->dwOccupied);
  GX_ENGINE_CELL* pCell = &pBlock->cells[nSlot];
  memset(pCell, 0, sizeof *pCell);
  pCell->dwFlags = (DWORD)nSlot << GX_CELL_SLOT_SHIFT;
  pBlock->dwOccupied |= 1u << nSlot;
  pool.nCells++;
  if (pBlock->dwOccupied == kFullBlock) {
    if (pool.bDeferred) {
      pool.bNeedsCompaction = TRUE;
    } else {
      UnlinkBlock(pool, pBlock);
      PushBack(pool, pBlock);
    }
  }
  return pCell;
}

void GxEngineFreeCellContents(GX_ENGINE_CELL* pCell) {
  delete pCell->pStyle;
  pCell->pStyle = nullptr;
  if (pCell->pExpression) {
    GxFreeExpression(pCell->pExpression);
    pCell->pExpression = nullptr;
  }
  if (pCell->ValueType() == GX_VALUE_HEAP_TEXT) {
    GxEngineFree(pCell->value.pszText);
    pCell->value.pszText = nullptr;
    pCell->SetValueType(GX_VALUE_NONE);
  }
}

void GxEngineReleaseCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  GX_CELL_BLOCK* pBlock = GxEngineCellBlock(pCell);
  GX_CELL_POOL& pool = *pBlock->pPool;
  // A walker may still stand on a formula record of a locked pool: its block is not reused until the unlock.
  if (pCell->pExpression && pool.bDeferred) pBlock->bEmptiedWhileDeferred = TRUE;
  GxEngineFreeCellContents(pCell);
  const DWORD nSlot = pCell->Slot();
  memset(pCell, 0, sizeof *pCell);
  pBlock->dwOccupied &= ~(1u << nSlot);
  pool.nCells--;
  if (pool.bDeferred) {
    pool.bNeedsCompaction = TRUE;
    pool.bScanForRoom = TRUE;
    return;
  }
  UnlinkBlock(pool, pBlock);
  if (pBlock->dwOccupied)
    PushFront(pool, pBlock);
  else
    GxEngineFree(pBlock);
  (void)pWS;
}

DWORD GxEngineLockPools(GX_WORKSHEET* pWS, DWORD dwMask) {
  DWORD dwLocked = 0;
  for (int i = 0; i < GX_CELL_POOL_COUNT; i++)
    if ((dwMask & (1u << i)) && !pWS->pools[i].bDeferred) {
      pWS->pools[i].bDeferred = TRUE;
      pWS->pools[i].bScanForRoom = TRUE;
      dwLocked |= 1u << i;
    }
  return dwLocked;
}

void GxEngineUnlockPools(GX_WORKSHEET* pWS, DWORD dwMask) {
  for (int i = 0; i < GX_CELL_POOL_COUNT; i++) {
    if (!(dwMask & (1u << i))) continue;
    GX_CELL_POOL& pool = pWS->pools[i];
    pool.bDeferred = FALSE;
    if (!pool.bNeedsCompaction) continue;
    pool.bNeedsCompaction = FALSE;
    // Empty blocks go; blocks with free slots move to the front, in their order; full ones follow.
    GX_CELL_POOL withRoom{}, full{};
    for (GX_CELL_BLOCK* pBlock = pool.pFirst; pBlock;) {
      GX_CELL_BLOCK* pNext = pBlock->pNext;
      pBlock->bEmptiedWhileDeferred = FALSE;
      if (!pBlock->dwOccupied)
        GxEngineFree(pBlock);
      else
        PushBack(pBlock->dwOccupied == kFullBlock ? full : withRoom, pBlock);
      pBlock = pNext;
    }
    pool.pFirst = withRoom.pFirst ? withRoom.pFirst : full.pFirst;
    pool.pLast = full.pLast ? full.pLast : withRoom.pLast;
    if (withRoom.pLast && full.pFirst) {
      withRoom.pLast->pNext = full.pFirst;
      full.pFirst->pPrev = withRoom.pLast;
    }
  }
}

GXEngineRangeIterator::GXEngineRangeIterator(GX_WORKSHEET* pWS, const GX_PACKED_REF& range, DWORD dwPools)
    : m_lock(pWS), m_pWS(pWS), m_range(range), m_dwPools(dwPools) {
  GxNormalizeRange(m_range);
  const unsigned long long nArea = (unsigned long long)(m_range.LastRow() - m_range.FirstRow() + 1) *
                                   (m_range.LastCol() - m_range.FirstCol() + 1);
  unsigned long long nCells = 0;
  for (int i = 0; i < GX_CELL_POOL_COUNT; i++)
    if (dwPools & (1u << i)) nCells += pWS->pools[i].nCells;
  m_bPoolWalk = nArea >= nCells;
  m_nRow = m_range.FirstRow();
  m_nCol = m_range.FirstCol();
}

GX_ENGINE_CELL* GXEngineRangeIterator::Next() {
  if (m_bDone) return nullptr;
  if (m_bPoolWalk) {
    for (;;) {
      if (!m_pBlock) {
        while (m_nPool < GX_CELL_POOL_COUNT && (!(m_dwPools & (1u << m_nPool)) || !m_pWS->pools[m_nPool].pFirst))
          m_nPool++;
        if (m_nPool >= GX_CELL_POOL_COUNT) break;
        m_pBlock = m_pWS->pools[m_nPool++].pFirst;
        m_nSlot = 0;
      }
      while (m_nSlot < GX_CELLS_PER_BLOCK) {
        const int nSlot = m_nSlot++;
        GX_ENGINE_CELL* pCell = &m_pBlock->cells[nSlot];
        if ((m_pBlock->dwOccupied & (1u << nSlot)) && pCell->IsLinked() &&
            m_range.Contains(pCell->nRow, pCell->nCol))
          return pCell;
      }
      m_pBlock = m_pBlock->pNext;
      m_nSlot = 0;
    }
  } else {
    while (m_nCol <= m_range.LastCol()) {
      GX_ENGINE_CELL* pCell = GxEngineFindCell(m_pWS, m_nRow, m_nCol);
      if (++m_nRow > m_range.LastRow()) {
        m_nRow = m_range.FirstRow();
        m_nCol++;
      }
      if (pCell && (GxEngineCellPool(m_pWS, pCell) & m_dwPools)) return pCell;
    }
  }
  m_bDone = TRUE;
  return nullptr;
}
