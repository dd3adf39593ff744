/*
 * Keeps the lock as a count in the library state, so nested raises need as many lowerings.
 */
#include "grid/controls/popup_lock.h"

#include "grid/model/state/library_state.h"

void GxSetDropDownCreating(BOOL bCreating) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  if (bCreating)
    state->m_nPopupLock++;
  else if (state->m_nPopupLock > 0)
    state->m_nPopupLock--;
}
