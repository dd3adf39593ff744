/*
 * Holds the library's single process-wide state, built on the first call of GXGetLibraryState, and
 * deletes the registered implementation objects when it ends. It also keeps pairs of grid and
 * object, through which an object finds its grid.
 */
#include "grid/model/library_state.h"

GX_LIBRARY_STATE::GX_LIBRARY_STATE() = default;

GX_LIBRARY_STATE::~GX_LIBRARY_STATE() { DeleteOwnedImps(); }

void GX_LIBRARY_STATE::DeleteOwnedImps() {
  // A destructor may touch the state; take the list over before deleting, in the order of installation.
  auto imps = std::move(m_ownedImps);
  // A moved-from container has no guaranteed content, so it is emptied explicitly.
  m_ownedImps.clear();
  for (auto& imp : imps)
    imp.second(imp.first);
}

GX_LIBRARY_STATE* GXGetLibraryState() {
  static GX_LIBRARY_STATE state;
  return &state;
}

void GX_LIBRARY_STATE::RegisterGrid(CGXGridCore* pGrid, const void* pObject) {
  for (const auto& entry : m_gridRegister)
    if (entry.first == pGrid && entry.second == pObject) return;
  m_gridRegister.emplace_back(pGrid, pObject);
}

void GX_LIBRARY_STATE::UnregisterGrid(CGXGridCore* pGrid) {
  std::erase_if(m_gridRegister, [pGrid](const auto& entry) { return entry.first == pGrid; });
}

// With several grids on one object, the earliest registered wins.
CGXGridCore* GX_LIBRARY_STATE::GetFirstGridOf(const void* pObject) const {
  for (const auto& entry : m_gridRegister)
    if (entry.second == pObject) return entry.first;
  return nullptr;
}
