/*
 * Makes the shared draw data on first use and refreshes its brush once it exists.
 */
#include "toolkit/frames/toolbars/sec_tool_bar_manager.h"

SECBtnDrawData& SECToolBarManager::GetDrawData() {
  if (!m_pDrawData) m_pDrawData = std::make_unique<SECBtnDrawData>();
  return *m_pDrawData;
}

void SECToolBarManager::RefreshDrawData() {
  if (m_pDrawData) m_pDrawData->RefreshDitherBrush();
}
