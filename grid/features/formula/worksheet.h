// A worksheet of the formula engine: its cells in a chained hash whose records live in pooled blocks of 32, its
// named ranges, settings, counters, used area, changed ranges, status and message. Worksheets are numbered from 1
// and kept in the engine state.
#pragma once
#include <cstddef>

#include "grid/features/formula/cell_index.h"
#include "grid/features/formula/packed_ref.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CGXStyle;
struct GX_EXPRESSION;

enum {
  GX_CELL_BUCKETS = 32749,
  GX_CELLS_PER_BLOCK = 32,
  GX_CELL_POOL_COUNT = 3,
  GX_MAX_INLINE_TEXT = 8,
  GX_MAX_TEXT = 511,
  GX_MAX_MESSAGE = 259,
  GX_MAX_ITERATION_LIMIT = 100,
};

// Pools by mask bit.
enum : DWORD {
  GX_POOL_CONSTANTS = 1,     // numbers, texts, formulas without references or calls
  GX_POOL_FORMULAS = 2,      // formulas with a reference or a call
  GX_POOL_PLACEHOLDERS = 4,  // empty cells standing where cells were cleared
  GX_POOL_ALL = 7,
};

// A cell's flag word.
enum : DWORD {
  GX_CELL_KIND_MASK = 0xF,
  GX_CELL_VALUE_TYPE_SHIFT = 4,
  GX_CELL_VALUE_TYPE_MASK = 0xF0,
  GX_CELL_LINKED = 1u << 8,
  GX_CELL_SLOT_SHIFT = 9,
  GX_CELL_SLOT_MASK = 0x3Fu << 9,
  GX_CELL_NEEDS_RECALC = 1u << 15,
  GX_CELL_COMPUTED = 1u << 16,
  GX_CELL_COMPUTING = 1u << 17,
  GX_CELL_CHANGED = 1u << 18,
  GX_CELL_IN_CYCLE = 1u << 19,
  GX_CELL_BREAKS_CONSTRAINT = 1u << 20,
};

enum GX_CELL_KIND : DWORD {
  GX_KIND_PLACEHOLDER = 0,
  GX_KIND_NUMBER = 1,
  GX_KIND_TEXT = 2,
  GX_KIND_FORMULA = 3,           // with references or calls
  GX_KIND_CONSTANT_FORMULA = 4,  // without
};

enum GX_VALUE_TYPE : DWORD {
  GX_VALUE_NONE = 0,
  GX_VALUE_NA = 1,
  GX_VALUE_ERROR = 2,
  GX_VALUE_NUMBER = 3,
  GX_VALUE_HEAP_TEXT = 4,
  GX_VALUE_INLINE_TEXT = 5,
};

// Recalculation status bits.
enum : DWORD { GX_STATUS_RECALCULATING = 1, GX_STATUS_FORCED = 2, GX_STATUS_CYCLES = 64 };

struct GX_ENGINE_CELL {
  GX_ENGINE_CELL* pNext;  // same hash chain
  DWORD nRow;             // 1..8388607
  DWORD nCol;             // 0..4095
  union {
    double dNumber;
    char* pszText;                       // heap text
    char szInline[GX_MAX_INLINE_TEXT];  // not terminated when all 8 are used
    struct {
      DWORD nCode;
      DWORD nDetail;
    } error;
  } value;
  GX_EXPRESSION* pExpression;  // formula cells only
  DWORD nGeneration;
  DWORD dwFlags;
  CGXStyle* pStyle;  // owned attached style, or null

  DWORD Kind() const { return dwFlags & GX_CELL_KIND_MASK; }
  DWORD ValueType() const { return (dwFlags & GX_CELL_VALUE_TYPE_MASK) >> GX_CELL_VALUE_TYPE_SHIFT; }
  void SetValueType(DWORD nType) {
    dwFlags = (dwFlags & ~GX_CELL_VALUE_TYPE_MASK) | ((nType << GX_CELL_VALUE_TYPE_SHIFT) & GX_CELL_VALUE_TYPE_MASK);
  }
  DWORD Slot() const { return (dwFlags & GX_CELL_SLOT_MASK) >> GX_CELL_SLOT_SHIFT; }
  BOOL IsLinked() const { return (dwFlags & GX_CELL_LINKED) != 0; }
};

struct GX_CELL_POOL;

struct GX_CELL_BLOCK {
  DWORD dwOccupied;  // bit i: slot i holds a cell
  BOOL bEmptiedWhileDeferred;
  GX_CELL_BLOCK* pNext;
  GX_CELL_BLOCK* pPrev;
  GX_CELL_POOL* pPool;
  // While its pool is deferred: the block filled or lost cells (the unlock puts it in its place), and it gained
  // room (an allocation takes it before adding a block). Each list links a block once.
  BOOL bDirty;
  GX_CELL_BLOCK* pNextDirty;
  BOOL bInRoomList;
  GX_CELL_BLOCK* pNextRoom;
  GX_ENGINE_CELL cells[GX_CELLS_PER_BLOCK];
};

struct GX_CELL_POOL {
  GX_CELL_BLOCK* pFirst;
  GX_CELL_BLOCK* pLast;
  DWORD nCells;
  BOOL bDeferred;
  BOOL bNeedsCompaction;
  // While deferred, blocks keep their places, so that walkers never miss or repeat one. Allocation then takes the
  // first block, a block that gained room meanwhile, or the next block with room behind a cursor that only moves
  // forward, and the unlock revisits only the blocks that changed: neither walks every block.
  GX_CELL_BLOCK* pDirty;
  GX_CELL_BLOCK* pRoom;
  GX_CELL_BLOCK* pCursor;
};

struct GX_NAMED_RANGE {
  GX_NAMED_RANGE* pNext;
  char* pszName;
  GX_PACKED_REF ref;
  // A record saved for undo that carries only the former range of the live name of the same name (no formula
  // names this record); a removed record goes back whole instead.
  BOOL bRangeOnly;
};

struct GX_CHANGED_RANGE {
  GX_CHANGED_RANGE* pNext;
  GX_PACKED_REF ref;
  GX_CHANGED_RANGE* pPrev;  // so that a range absorbed by a merge leaves the list at once
};

struct GX_WORKSHEET {
  GX_ENGINE_CELL* apBuckets[GX_CELL_BUCKETS];
  GX_CELL_POOL pools[GX_CELL_POOL_COUNT];  // constants, formulas, placeholders
  GX_NAMED_RANGE* pNames;
  // Settings; the setters refuse other values.
  DWORD nRecalcMode;       // 0 automatic, 1 manual
  DWORD nRecalcMethod;     // 0 as needed, 1 every formula in every pass
  DWORD bConstraintCheck;  // 0/1
  DWORD nIterationLimit;   // 0-100
  DWORD bBlankIsZero;      // 0/1
  DWORD nCells;
  BOOL bModified;
  DWORD nGeneration;
  DWORD* pRowCounts;  // indexed row - 1
  DWORD nRowCapacity;
  DWORD* pColCounts;  // indexed by column
  DWORD nColCapacity;
  // The entries allocated behind each counter array (at least its capacity; the ones past it are 0).
  DWORD nRowAllocated;
  DWORD nColAllocated;
  // Used area: rows, the packed first/last column (word 3 of a packed reference), valid flag.
  DWORD nUsedFirstRow;
  DWORD nUsedLastRow;
  DWORD dwUsedCols;
  BOOL bUsedValid;
  GX_CHANGED_RANGE* pChanged;
  DWORD dwStatus;
  BOOL bCycleSeen;
  DWORD bNoMessage;  // 1: no message waiting
  char szMessage[GX_MAX_MESSAGE + 1];
  // Undo support.
  BOOL bUndoRecording;
  BOOL bRecalcAfterRestore;
  GX_ENGINE_CELL* pSavedCells;
  GX_NAMED_RANGE* pSavedName;  // a chain, newest first
  BOOL bKeepPlaceholders;
  BOOL bRawText;  // texts stored as given; else their backslash escapes are decoded
  void* pSheet;   // the owning formula sheet
  GX_CELL_INDEX index;  // every linked cell by position, beside the hash
  // Which formulas read which places, so that a pass after a small change tests only those; rebuilt when the
  // formulas' layout (their cells, references or names) has changed. Owned; null until first needed.
  struct GX_DEPENDENCY_INDEX* pDependencies;
  DWORD nFormulaLayout;  // counts changes of that layout
  // The changed ranges by their columns, the list's tail and the union of the list by column (see
  // recalc/changed_ranges.h). Owned; null while the list is empty.
  struct GX_CHANGED_INDEX* pChangedIndex;
};

// ---- worksheets -------------------------------------------------------------------------------------------------
int GxEngineCreateWorksheet();
void GxEngineDestroyWorksheet(int nWorksheet);
GX_WORKSHEET* GxEngineGetWorksheet(int nWorksheet);

// ---- cells ------------------------------------------------------------------------------------------------------
DWORD GxEngineBucket(DWORD nRow, DWORD nCol);
GX_ENGINE_CELL* GxEngineFindCell(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol);
void GxEngineInsertCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
void GxEngineUnlinkCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
BOOL GxEngineIsValidCell(DWORD nRow, DWORD nCol);

// The used area as a packed range; false when no cell is linked.
BOOL GxEngineGetUsedArea(const GX_WORKSHEET* pWS, GX_PACKED_REF& area);

// ---- stores -----------------------------------------------------------------------------------------------------
// Each refuses a position outside the bounds and keeps the attached style of the cell it replaces; the new cell
// is given back through ppCell when asked for.
BOOL GxEngineStoreNumber(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol, double dValue, GX_ENGINE_CELL** ppCell = nullptr);
BOOL GxEngineStoreText(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol, const char* pszText,
                       GX_ENGINE_CELL** ppCell = nullptr);
// Compiles first: a failure leaves the old cell and reports through the engine state's last error.
BOOL GxEngineStoreFormula(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol, const char* pszFormula,
                          GX_ENGINE_CELL** ppCell = nullptr);
// Removes and releases the cell at the position, if any.
void GxEngineRemoveCell(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol);
// The text of a text-valued cell (inline or heap), or null.
CString GxEngineCellText(const GX_ENGINE_CELL* pCell);

// ---- pools ------------------------------------------------------------------------------------------------------
// A zero-filled record in the pool of the mask bit, with its slot set.
GX_ENGINE_CELL* GxEngineAllocCell(GX_WORKSHEET* pWS, DWORD dwPool);
// Frees what the cell owns (attached style, expression, heap text).
void GxEngineFreeCellContents(GX_ENGINE_CELL* pCell);
// Frees what the cell owns and gives its slot back.
void GxEngineReleaseCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
GX_CELL_BLOCK* GxEngineCellBlock(GX_ENGINE_CELL* pCell);
// Mask bit of the pool a cell lives in.
DWORD GxEngineCellPool(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
// Defers the pools of the mask; returns those that were not deferred before.
DWORD GxEngineLockPools(GX_WORKSHEET* pWS, DWORD dwMask);
// Ends deferral of the pools of the mask and compacts them where needed.
void GxEngineUnlockPools(GX_WORKSHEET* pWS, DWORD dwMask);

// Locks every pool for its lifetime, unlocking only what it locked.
class GXEnginePoolLock {
public:
  explicit GXEnginePoolLock(GX_WORKSHEET* pWS) : m_pWS(pWS), m_dwMask(GxEngineLockPools(pWS, GX_POOL_ALL)) {}
  ~GXEnginePoolLock() { GxEngineUnlockPools(m_pWS, m_dwMask); }
  GXEnginePoolLock(const GXEnginePoolLock&) = delete;
  GXEnginePoolLock& operator=(const GXEnginePoolLock&) = delete;

private:
  GX_WORKSHEET* m_pWS;
  DWORD m_dwMask;
};

// Yields the linked cells of the pools of a mask that lie inside a range. A range whose area is at least the
// number of cells in those pools is served by a walk over the pools' blocks (pools 1, 2, 4 in turn); a smaller one
// position by position, column by column with rows inside, through the hash. The pools stay locked meanwhile.
class GXEngineRangeIterator {
public:
  GXEngineRangeIterator(GX_WORKSHEET* pWS, const GX_PACKED_REF& range, DWORD dwPools);
  GX_ENGINE_CELL* Next();
  BOOL IsPoolWalk() const { return m_bPoolWalk; }

private:
  GXEnginePoolLock m_lock;
  GX_WORKSHEET* m_pWS;
  GX_PACKED_REF m_range;
  DWORD m_dwPools;
  BOOL m_bPoolWalk;
  // Pool walk position.
  int m_nPool = 0;
  GX_CELL_BLOCK* m_pBlock = nullptr;
  int m_nSlot = 0;
  // Position-by-position cursor.
  DWORD m_nRow = 0, m_nCol = 0;
  BOOL m_bDone = FALSE;
};

// ---- changed ranges ---------------------------------------------------------------------------------------------
// Adds the range to the list, normalised: nothing when a listed range over the same columns holds its rows; else
// it joins the listed ranges over the same columns whose rows meet or touch its own, or is appended.
void GxEngineAddChangedRange(GX_WORKSHEET* pWS, const GX_PACKED_REF& range);
void GxEngineClearChangedRanges(GX_WORKSHEET* pWS);

// ---- named ranges -----------------------------------------------------------------------------------------------
enum { GX_MAX_NAME = 31 };
// Defines or redefines a name (cut to 31 characters); false when the name is not a valid name.
BOOL GxEngineSetRangeName(GX_WORKSHEET* pWS, const char* pszName, const GX_PACKED_REF& range);
// The record of a name (case ignored, compared over its first 31 characters), or null.
GX_NAMED_RANGE* GxEngineFindRangeName(GX_WORKSHEET* pWS, const char* pszName);

// ---- settings ---------------------------------------------------------------------------------------------------
BOOL GxEngineSetRecalcMode(GX_WORKSHEET* pWS, DWORD nMode);
BOOL GxEngineSetRecalcMethod(GX_WORKSHEET* pWS, DWORD nMethod);
BOOL GxEngineSetConstraintCheck(GX_WORKSHEET* pWS, DWORD bOn);
BOOL GxEngineSetIterationLimit(GX_WORKSHEET* pWS, DWORD nLimit);
BOOL GxEngineSetBlankIsZero(GX_WORKSHEET* pWS, DWORD bOn);
