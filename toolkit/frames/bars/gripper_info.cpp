/*
 * Sets the same five measures for both directions, loads the button tips from string resources,
 * and sums a direction's measures for its width: 4 + 3 + 1 + 3 + 6 = 17.
 */
#include "toolkit/frames/bars/gripper_info.h"

#include "toolkit/resources/toolkit_resources.h"

IMPLEMENT_DYNAMIC(SECGripperInfo, CObject)

SECGripperInfo::SECGripperInfo() : m_nHorz{4, 3, 1, 3, 6}, m_nVert{4, 3, 1, 3, 6} {
  m_strHideTip.LoadString(SEC_IDS_HIDE_DOCKED);
  m_strExpandTip.LoadString(SEC_IDS_EXPAND_DOCKED);
  m_strContractTip.LoadString(SEC_IDS_CONTRACT_DOCKED);
}

int SECGripperInfo::GetHorzWidth() const {
  int sum = 0;
  for (int m : m_nHorz) sum += m;
  return sum;
}

int SECGripperInfo::GetVertWidth() const {
  int sum = 0;
  for (int m : m_nVert) sum += m;
  return sum;
}
