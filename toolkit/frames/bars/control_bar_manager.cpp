/*
 * Keeps the list of bars that a frame's manager was told of: a destroyed notice takes the bar out,
 * and any other notice adds it unless it is already listed.
 */
#include "toolkit/frames/bars/control_bar_manager.h"

#include <algorithm>

void SECControlBarManager::BarNotify(CControlBar* pBar, int nNotice) {
  auto at = std::find(m_bars.begin(), m_bars.end(), pBar);
  if (nNotice == noticeDestroyed) {
    if (at != m_bars.end()) m_bars.erase(at);
  } else if (at == m_bars.end()) {
    m_bars.push_back(pBar);
  }
}

UINT SECControlBarManager::GetBarTypeID(CControlBar*) const { return 0; }

SECControlBarInfoEx* SECControlBarManager::CreateBarInfoEx(SECControlBarInfo*) { return nullptr; }

CControlBar* SECControlBarManager::CreateBarFromInfo(CFrameWnd*, SECControlBarInfo*) { return nullptr; }
