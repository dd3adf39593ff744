// Installs an application-wide feature object: creates it when its slot in the library state is empty, stores it
// there and hands it to the state to own.
#pragma once
#include <utility>

#include "grid/model/state/library_state.h"

template <class T, class Slot, class... Args>
void GxInstallFeatureImp(Slot*& slot, Args&&... args) {
  if (slot) return;
  T* imp = new T(std::forward<Args>(args)...);
  slot = imp;
  GXGetLibraryState()->AddOwnedImp(imp);
}
