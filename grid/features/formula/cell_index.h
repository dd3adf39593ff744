// A position index beside a worksheet's hash: the fixed 32,749 chains grow to dozens of cells each at a million
// cells, so lookups go through this open-addressing table instead. Runs of 4 rows of a column share a stretch of
// slots, so that visiting a range position by position reads neighbouring memory.
#pragma once
#include <cstddef>
#include <cstdint>

struct GX_ENGINE_CELL;

struct GX_CELL_INDEX {
  struct Slot {
    uint64_t nKey;  // 0: empty
    GX_ENGINE_CELL* pCell;
  };
  Slot* pSlots;
  size_t nCapacity;  // a power of two, or 0
  size_t nCount;
};

GX_ENGINE_CELL* GxCellIndexFind(const GX_CELL_INDEX& index, uint32_t nRow, uint32_t nCol);
void GxCellIndexInsert(GX_CELL_INDEX& index, GX_ENGINE_CELL* pCell);
void GxCellIndexRemove(GX_CELL_INDEX& index, const GX_ENGINE_CELL* pCell);
void GxCellIndexFree(GX_CELL_INDEX& index);
