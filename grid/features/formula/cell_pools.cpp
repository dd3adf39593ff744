/*
 * Stores cell records in blocks whose used slots are bits of a mask, and walks the cells of a
 * range. In an unlocked pool, blocks with free slots stand before the full ones, so allocation
 * needs to look only at the first block. While a pool is locked, existing blocks keep their places
 * and are not freed, so a walker can go on while cells come and go; changed blocks collect in a
 * dirty list, which the unlock sorts out.
 */
#include <cstring>

#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/style/style.h"

namespace {
const DWORD kFullBlock = 0xFFFFFFFFu;

// Turns a pool bit into its place in the pools array; any value but the two named ones gives 0.
int PoolIndex(DWORD dwPool) { return dwPool == GX_POOL_FORMULAS ? 1 : dwPool == GX_POOL_PLACEHOLDERS ? 2 : 0; }

void UnlinkBlock(GX_CELL_POOL& pool, GX_CELL_BLOCK* pBlock) {
  (pBlock->pPrev ? pBlock->pPrev->pNext : pool.pFirst) = pBlock->pNext;
  (pBlock->pNext ? pBlock->pNext->pPrev : pool.pLast) = pBlock->pPrev;
  // Cleared so that the block can be pushed again at either end; the two pushes do not look at its
  // old links.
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
  // Relies on zeroed memory: the mask, the flags and the dirty and room links are not set here.
  auto* pBlock = static_cast<GX_CELL_BLOCK*>(GxEngineAlloc(sizeof(GX_CELL_BLOCK)));
  pBlock->pPool = &pool;
  PushFront(pool, pBlock);
  return pBlock;
}

// A block whose fill changed while its pool is deferred: the unlock puts it in its place.
void MarkDirty(GX_CELL_POOL& pool, GX_CELL_BLOCK* pBlock) {
  pool.bNeedsCompaction = TRUE;
  // A second entry would overwrite pNextDirty and break the list, so a block is linked once per
  // deferral.
  if (pBlock->bDirty) return;
  pBlock->bDirty = TRUE;
  pBlock->pNextDirty = pool.pDirty;
  pool.pDirty = pBlock;
}

BOOL HasUsableRoom(const GX_CELL_BLOCK* pBlock) {
  return pBlock->dwOccupied != kFullBlock && !pBlock->bEmptiedWhileDeferred;
}

// The block a deferred pool allocates from: the first block, one that gained room meanwhile, the next one with
// room behind the cursor, or a new block in front. The cursor passes each block at most once per deferral and
// stops at the first block that was full already when the pool was locked.
GX_CELL_BLOCK* DeferredBlock(GX_CELL_POOL& pool) {
  if (pool.pFirst && HasUsableRoom(pool.pFirst)) return pool.pFirst;
  while (GX_CELL_BLOCK* pRoom = pool.pRoom) {
    if (HasUsableRoom(pRoom)) return pRoom;
    // A block without usable room leaves the list with its flag cleared, so that a later release
    // can list it again.
    pool.pRoom = pRoom->pNextRoom;
    pRoom->bInRoomList = FALSE;
    pRoom->pNextRoom = nullptr;
  }
  while (pool.pCursor && !HasUsableRoom(pool.pCursor)) {
    // A block full since the lock ends the search: blocks with room stood in front of it.
    if (pool.pCursor->dwOccupied == kFullBlock && !pool.pCursor->bDirty) pool.pCursor = nullptr;
    else pool.pCursor = pool.pCursor->pNext;
  }
  if (pool.pCursor) return pool.pCursor;
  GX_CELL_BLOCK* pBlock = NewBlock(pool);
  MarkDirty(pool, pBlock);
  return pBlock;
}
}  // namespace

GX_CELL_BLOCK* GxEngineCellBlock(GX_ENGINE_CELL* pCell) {
  // The slot number kept in the cell's flags leads back to cells[0], and from there to the block's
  // start. Code that changes dwFlags must therefore preserve the slot bits.
  GX_ENGINE_CELL* pFirstCell = pCell - pCell->Slot();
  return reinterpret_cast<GX_CELL_BLOCK*>(reinterpret_cast<char*>(pFirstCell) - offsetof(GX_CELL_BLOCK, cells));
}

DWORD GxEngineCellPool(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  // The pool's place in the array gives its bit: pools + 2 gives 1 << 2 = 4. The cell must belong
  // to pWS.
  return 1u << (GxEngineCellBlock(pCell)->pPool - pWS->pools);
}

GX_ENGINE_CELL* GxEngineAllocCell(GX_WORKSHEET* pWS, DWORD dwPool) {
  GX_CELL_POOL& pool = pWS->pools[PoolIndex(dwPool)];
  GX_CELL_BLOCK* pBlock;
  if (pool.bDeferred)
    pBlock = DeferredBlock(pool);
  else  // blocks with free slots are kept at the front
    pBlock = pool.pFirst && pool.pFirst->dwOccupied != kFullBlock ? pool.pFirst : NewBlock(pool);
  // Takes the lowest free slot: with slots 0 to 2 in use the mask ends in 0111, its complement has
  // bit 3 as its lowest set bit, and slot 3 is taken. The block must have room, as __builtin_ctz
  // is undefined for 0; both branches above see to that.
  const int nSlot = __builtin_ctz(~pBlock->dwOccupied);
  GX_ENGINE_CELL* pCell = &pBlock->cells[nSlot];
  memset(pCell, 0, sizeof *pCell);
  pCell->dwFlags = (DWORD)nSlot << GX_CELL_SLOT_SHIFT;
  pBlock->dwOccupied |= 1u << nSlot;
  pool.nCells++;
  if (pBlock->dwOccupied == kFullBlock) {
    if (pool.bDeferred) {
      // Moving the block now would upset a walker standing in the list, so it is only noted for
      // the unlock.
      MarkDirty(pool, pBlock);
    } else {
      UnlinkBlock(pool, pBlock);
      PushBack(pool, pBlock);
    }
  }
  return pCell;
}

// Frees what the record owns but leaves its slot in use. Pointers are cleared as they are freed,
// so a second call finds nothing to free; numbers and inline text own no memory.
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
  // Read before the memset, which wipes the flags that hold it.
  const DWORD nSlot = pCell->Slot();
  memset(pCell, 0, sizeof *pCell);
  pBlock->dwOccupied &= ~(1u << nSlot);
  pool.nCells--;
  if (pool.bDeferred) {
    MarkDirty(pool, pBlock);
    if (!pBlock->bInRoomList && !pBlock->bEmptiedWhileDeferred) {
      pBlock->bInRoomList = TRUE;
      pBlock->pNextRoom = pool.pRoom;
      pool.pRoom = pBlock;
    }
    return;
  }
  // The block has a free slot now, so it goes to the front, even if it stood among the full ones;
  // with its last cell gone, it is freed.
  UnlinkBlock(pool, pBlock);
  if (pBlock->dwOccupied)
    PushFront(pool, pBlock);
  else
    GxEngineFree(pBlock);
  (void)pWS;
}

// Returns only the pools that this call locked. With mask 3 while pool 0 is already locked, it
// returns 2; handing that result to the unlock leaves the outer lock in force.
DWORD GxEngineLockPools(GX_WORKSHEET* pWS, DWORD dwMask) {
  DWORD dwLocked = 0;
  for (int i = 0; i < GX_CELL_POOL_COUNT; i++)
    if ((dwMask & (1u << i)) && !pWS->pools[i].bDeferred) {
      pWS->pools[i].bDeferred = TRUE;
      pWS->pools[i].pCursor = pWS->pools[i].pFirst;
      dwLocked |= 1u << i;
    }
  return dwLocked;
}

void GxEngineUnlockPools(GX_WORKSHEET* pWS, DWORD dwMask) {
  for (int i = 0; i < GX_CELL_POOL_COUNT; i++) {
    if (!(dwMask & (1u << i))) continue;
    GX_CELL_POOL& pool = pWS->pools[i];
    pool.bDeferred = FALSE;
    pool.pCursor = nullptr;
    // The room list is taken apart before the dirty list is worked through, since that may free
    // blocks that are still linked here.
    for (GX_CELL_BLOCK* pBlock = pool.pRoom; pBlock;) {
      GX_CELL_BLOCK* pNext = pBlock->pNextRoom;
      pBlock->bInRoomList = FALSE;
      pBlock->pNextRoom = nullptr;
      pBlock = pNext;
    }
    pool.pRoom = nullptr;
    if (!pool.bNeedsCompaction) continue;
    pool.bNeedsCompaction = FALSE;
    // Only the blocks that changed move: empty ones go, those with free slots to the front, full ones to the end;
    // the others already stand where they belong.
    GX_CELL_BLOCK* pBlock = pool.pDirty;
    pool.pDirty = nullptr;
    while (pBlock) {
      // Read first, as the block may be freed below.
      GX_CELL_BLOCK* pNext = pBlock->pNextDirty;
      pBlock->bDirty = FALSE;
      pBlock->pNextDirty = nullptr;
      pBlock->bEmptiedWhileDeferred = FALSE;
      UnlinkBlock(pool, pBlock);
      if (!pBlock->dwOccupied)
        GxEngineFree(pBlock);
      else if (pBlock->dwOccupied == kFullBlock)
        PushBack(pool, pBlock);
      else
        PushFront(pool, pBlock);
      pBlock = pNext;
    }
  }
}

// Picks the cheaper walk: over all cells of the chosen pools, or over the positions of the range.
// A range of 10 by 10 has 100 positions: with 60 cells in the pools it walks the pools, with 1000
// it looks up each position.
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

// Moves its place on before it returns a cell, so the next call resumes behind it. The order
// depends on the walk chosen: storage order in the pools, or down each column in turn, so callers
// cannot count on either.
GX_ENGINE_CELL* GXEngineRangeIterator::Next() {
  if (m_bDone) return nullptr;
  if (m_bPoolWalk) {
    for (;;) {
      if (!m_pBlock) {
        while (m_nPool < GX_CELL_POOL_COUNT && (!(m_dwPools & (1u << m_nPool)) || !m_pWS->pools[m_nPool].pFirst))
          m_nPool++;
        if (m_nPool >= GX_CELL_POOL_COUNT) break;
        // m_nPool already names the next pool here, so a null m_pBlock at the end of this chain
        // moves the walk on.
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
      // Rows run fastest: A1..B2 is visited as A1, A2, B1, B2.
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
