#include "grid/features/formula/cell_index.h"

#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/worksheet.h"

namespace {
// Rows run from 1, so no cell has the key 0.
uint64_t Key(uint32_t nRow, uint32_t nCol) { return (uint64_t)nCol << 32 | nRow; }

size_t Home(uint64_t nKey, size_t nMask) {
  const uint32_t nRow = (uint32_t)nKey, nCol = (uint32_t)(nKey >> 32);
  // A run of 4 rows (one cache line of slots) lands at a mixed place; the row within the run keeps its order.
  uint64_t x = (uint64_t)nCol << 22 | (nRow >> 2);
  x ^= x >> 31;
  x *= 0x7FB5D329728EA185ull;
  x ^= x >> 27;
  x *= 0x81DADEF4BC2DD44Dull;
  x ^= x >> 33;
  return (size_t)(x * 4 + (nRow & 3)) & nMask;
}

void Place(GX_CELL_INDEX& index, uint64_t nKey, GX_ENGINE_CELL* pCell) {
  const size_t nMask = index.nCapacity - 1;
  size_t i = Home(nKey, nMask);
  while (index.pSlots[i].nKey)
    i = (i + 1) & nMask;
  index.pSlots[i] = {nKey, pCell};
}

void Grow(GX_CELL_INDEX& index) {
  GX_CELL_INDEX::Slot* pOld = index.pSlots;
  const size_t nOld = index.nCapacity;
  index.nCapacity = nOld ? nOld * 2 : 64;
  index.pSlots = static_cast<GX_CELL_INDEX::Slot*>(GxEngineAlloc(sizeof(GX_CELL_INDEX::Slot) * index.nCapacity));
  for (size_t i = 0; i < nOld; i++)
    if (pOld[i].nKey) Place(index, pOld[i].nKey, pOld[i].pCell);
  GxEngineFree(pOld);
}
}  // namespace

GX_ENGINE_CELL* GxCellIndexFind(const GX_CELL_INDEX& index, uint32_t nRow, uint32_t nCol) {
  if (!index.nCount) return nullptr;
  const uint64_t nKey = Key(nRow, nCol);
  const size_t nMask = index.nCapacity - 1;
  for (size_t i = Home(nKey, nMask);; i = (i + 1) & nMask) {
    const GX_CELL_INDEX::Slot& slot = index.pSlots[i];
    if (slot.nKey == nKey) return slot.pCell;
    if (!slot.nKey) return nullptr;
  }
}

void GxCellIndexInsert(GX_CELL_INDEX& index, GX_ENGINE_CELL* pCell) {
  // At most half full.
  if ((index.nCount + 1) * 2 > index.nCapacity) Grow(index);
  Place(index, Key(pCell->nRow, pCell->nCol), pCell);
  index.nCount++;
}

void GxCellIndexRemove(GX_CELL_INDEX& index, const GX_ENGINE_CELL* pCell) {
  if (!index.nCount) return;
  const uint64_t nKey = Key(pCell->nRow, pCell->nCol);
  const size_t nMask = index.nCapacity - 1;
  size_t i = Home(nKey, nMask);
  while (index.pSlots[i].pCell != pCell) {
    if (!index.pSlots[i].nKey) return;
    i = (i + 1) & nMask;
  }
  // Backward shift: entries after the hole that may move into it do, so that no probe stops short.
  for (size_t j = (i + 1) & nMask; index.pSlots[j].nKey; j = (j + 1) & nMask) {
    const size_t nHome = Home(index.pSlots[j].nKey, nMask);
    if (((j - nHome) & nMask) >= ((j - i) & nMask)) {
      index.pSlots[i] = index.pSlots[j];
      i = j;
    }
  }
  index.pSlots[i] = {0, nullptr};
  index.nCount--;
}

void GxCellIndexFree(GX_CELL_INDEX& index) {
  GxEngineFree(index.pSlots);
  index = GX_CELL_INDEX{};
}
