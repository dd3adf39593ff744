#include "grid/model/library_state.h"

GX_LIBRARY_STATE::GX_LIBRARY_STATE() = default;

GX_LIBRARY_STATE::~GX_LIBRARY_STATE() { DeleteOwnedImps(); }

void GX_LIBRARY_STATE::DeleteOwnedImps() {
  // A destructor may touch the state; take the list over before deleting, in the order of installation.
  auto imps = std::move(m_ownedImps);
  m_ownedImps.clear();
  for (auto& imp : imps)
    imp.second(imp.first);
}

GX_LIBRARY_STATE* GXGetLibraryState() {
  static GX_LIBRARY_STATE state;
  return &state;
}
