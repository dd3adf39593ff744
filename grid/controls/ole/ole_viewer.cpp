/*
 * Reports a change to the owning control; without one, nothing happens.
 */
#include "grid/controls/ole/ole_viewer.h"

#include "grid/engine/cells/control.h"

void CGXOleViewer::SetModified() {
  if (!m_pOwner) return;
  m_pOwner->NotifyTextChanged();
  m_pOwner->SetModify(TRUE);
}
