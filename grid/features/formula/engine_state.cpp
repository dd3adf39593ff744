/*
 * Creates the engine's state and its block register on first request and routes the engine's heap
 * memory through that register. GxEngineAlloc and GxEngineStrDup enter their blocks in it,
 * GxEngineFree takes them out, and FreeAll releases the rest, which the state's destructor asks
 * for when the library state still points to it.
 */
#include "grid/features/formula/engine_state.h"

#include <cstdlib>
#include <cstring>

#include "grid/features/formula/function_table.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/state/library_state.h"

GX_ENGINE_STATE::~GX_ENGINE_STATE() {
  for (INT_PTR i = 0; i < m_Worksheets.GetSize(); i++)
    if (m_Worksheets.GetAt(i)) GxEngineDestroyWorksheet((int)i + 1);
  delete m_pFunctionTable;
  m_pFunctionTable = nullptr;
  // Whatever the engine still holds (expressions of formulas never freed) goes with the process's state.
  if (GXGetLibraryState()->m_pEngineState == this) GxGetEngineMemState()->FreeAll();
}

void GX_ENGINE_STATE::SetFunctionTable(CGXFormulaFunctionTable* pTable) {
  // Installing the table already held must do nothing: deleting it first would leave
  // m_pFunctionTable pointing at freed memory.
  if (pTable == m_pFunctionTable) return;
  delete m_pFunctionTable;
  m_pFunctionTable = pTable;
}

void* GX_ENGINE_MEMOBJ_STATE::Alloc(size_t nBytes) {
  // A request for zero bytes still gets one, so null means that memory ran out.
  void* p = calloc(1, nBytes ? nBytes : 1);
  if (!p) return nullptr;
  m_blocks.emplace(p, p);
  return p;
}

void GX_ENGINE_MEMOBJ_STATE::Free(void* p) {
  if (!p) return;
  m_blocks.erase(p);
  free(p);
}

void GX_ENGINE_MEMOBJ_STATE::FreeAll() {
  // The register is emptied before the blocks are freed, so it does not list dead memory.
  auto blocks = std::move(m_blocks);
  m_blocks.clear();
  for (auto& entry : blocks)
    free(entry.first);
}

GX_ENGINE_STATE* GxGetEngineState() {
  GX_LIBRARY_STATE* pLib = GXGetLibraryState();
  if (!pLib->m_pEngineState) pLib->m_pEngineState = new GX_ENGINE_STATE;
  return static_cast<GX_ENGINE_STATE*>(pLib->m_pEngineState);
}

GX_ENGINE_MEMOBJ_STATE* GxGetEngineMemState() {
  return static_cast<GX_ENGINE_MEMOBJ_STATE*>(GXGetLibraryState()->m_EngineMemState.GetData(
      []() -> CNoTrackObject* { return new GX_ENGINE_MEMOBJ_STATE; }));
}

void* GxEngineAlloc(size_t nBytes) { return GxGetEngineMemState()->Alloc(nBytes); }

void GxEngineFree(void* p) { GxGetEngineMemState()->Free(p); }

char* GxEngineStrDup(const char* psz, size_t nMax) {
  if (!psz) psz = "";
  size_t n = strnlen(psz, nMax);
  auto* p = static_cast<char*>(GxEngineAlloc(n + 1));
  // The zero-filled block is one byte longer than the text, which terminates the copy.
  if (p) memcpy(p, psz, n);
  return p;
}
