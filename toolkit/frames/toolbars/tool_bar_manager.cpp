/*
 * Keeps the state that a frame's customizable tool bars share and makes new bars for the frame.
 * Bars are made in CreateNewBar, called directly or from CreateBarFromInfo when a saved layout is
 * restored, and m_bars from the base class is walked to hand on images and the customize mode. The
 * selection is a bar and button pair that is set and cleared together, and BarNotify and
 * ForgetButton drop it when either one goes away, so that SelectButton does not touch a dead
 * object later.
 */
#include "toolkit/frames/toolbars/tool_bar_manager.h"

#include <vector>

#include "platform/framework/frames/frame_wnd.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"
#include "toolkit/frames/toolbars/custom_tool_bar_info_ex.h"

SECBtnDrawData& SECToolBarManager::GetDrawData() {
  if (!m_pDrawData) m_pDrawData = std::make_unique<SECBtnDrawData>();
  return *m_pDrawData;
}

// Before the first GetDrawData there is no pattern to refresh, so this does nothing.
void SECToolBarManager::RefreshDrawData() {
  if (m_pDrawData) m_pDrawData->RefreshDitherBrush();
}

// ---- the saved layout -----------------------------------------------------------------------------------------------

UINT SECToolBarManager::GetBarTypeID(CControlBar* pBar) const {
  if (dynamic_cast<SECCustomToolBar*>(pBar)) return kToolBarTypeID;
  return SECControlBarManager::GetBarTypeID(pBar);
}

SECControlBarInfoEx* SECToolBarManager::CreateBarInfoEx(SECControlBarInfo* pInfo) {
  if (pInfo && pInfo->m_nTypeID == kToolBarTypeID) return new SECCustomToolBarInfoEx;
  return SECControlBarManager::CreateBarInfoEx(pInfo);
}

CControlBar* SECToolBarManager::CreateBarFromInfo(CFrameWnd* pFrame, SECControlBarInfo* pInfo) {
  // Only tool-bar records with an id from 59424 to 59647 are remade here. An id of 0 fails the
  // range test too, so CreateNewBar gets the saved id and does not pick another.
  if (!pFrame || !pInfo || pInfo->m_nTypeID != kToolBarTypeID || pInfo->m_nBarID < SEC_IDW_FIRST_MANAGED_BAR ||
      pInfo->m_nBarID > SEC_IDW_LAST_MANAGED_BAR)
    return SECControlBarManager::CreateBarFromInfo(pFrame, pInfo);
  return CreateNewBar(pFrame, pInfo->m_strWindowName, pInfo->m_nBarID);
}

void SECToolBarManager::BarNotify(CControlBar* pBar, int nNotice) {
  if (nNotice == noticeDestroyed && pBar == m_pSelBar) m_pSelBar = nullptr, m_pSelBtn = nullptr;
  SECControlBarManager::BarNotify(pBar, nNotice);
}

// ---- customization --------------------------------------------------------------------------------------------------

void SECToolBarManager::SetCustomizeMode(BOOL bCustomize) {
  m_bConfigMode = bCustomize;
  // Walks a copy, so a bar that enters or leaves m_bars during the call does not upset the loop.
  for (CControlBar* bar : std::vector<CControlBar*>(m_bars))
    if (auto* toolBar = dynamic_cast<SECCustomToolBar*>(bar)) toolBar->SetCustomizeMode(bCustomize);
}

void SECToolBarManager::SelectButton(SECCustomToolBar* pBar, SECStdBtn* pBtn) {
  if (m_pSelBar && m_pSelBtn) {
    SECCustomToolBar* old = m_pSelBar;
    const int index = old->IndexOf(m_pSelBtn);
    // The pair is cleared before the style changes, so code reached from SetBtnStyle sees no old
    // selection. An index of -1 means the button has left the bar and has no style to reset.
    m_pSelBar = nullptr;
    m_pSelBtn = nullptr;
    if (index >= 0) old->SetBtnStyle(index, old->GetBtn(index)->m_nStyle & ~SEC_TBBS_SELECTED);
  }
  if (!pBar || !pBtn) return;
  const int index = pBar->IndexOf(pBtn);
  if (index < 0) return;
  m_pSelBar = pBar;
  m_pSelBtn = pBtn;
  pBar->SetBtnStyle(index, pBtn->m_nStyle | SEC_TBBS_SELECTED);
  BarNotify(pBar, noticeSelected);
}

void SECToolBarManager::ForgetButton(const SECStdBtn* pBtn) {
  if (pBtn && pBtn == m_pSelBtn) m_pSelBar = nullptr, m_pSelBtn = nullptr;
}

UINT SECToolBarManager::FindFreeBarID(CFrameWnd* pFrame) const {
  if (!pFrame) return 0;
  // One flag per id, 224 in all, index 0 standing for 59424. With 59424 and 59426 in use the
  // search below returns 59425.
  std::vector<bool> taken(SEC_IDW_LAST_MANAGED_BAR - SEC_IDW_FIRST_MANAGED_BAR + 1, false);
  for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = dynamic_cast<SECCustomToolBar*>(static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos)));
    if (!bar || !bar->m_hWnd) continue;
    const UINT id = (UINT)bar->GetDlgCtrlID();
    if (id >= SEC_IDW_FIRST_MANAGED_BAR && id <= SEC_IDW_LAST_MANAGED_BAR) taken[id - SEC_IDW_FIRST_MANAGED_BAR] = true;
  }
  for (size_t i = 0; i < taken.size(); ++i)
    if (!taken[i]) return SEC_IDW_FIRST_MANAGED_BAR + (UINT)i;
  return 0;
}

SECCustomToolBar* SECToolBarManager::CreateNewBar(CFrameWnd* pFrame, LPCTSTR lpszTitle, UINT nID) {
  if (!nID) nID = FindFreeBarID(pFrame);
  if (!nID || !pFrame) return nullptr;
  CString title = lpszTitle ? lpszTitle : "";
  if (title.IsEmpty()) {
    CString format;
    if (!format.LoadString(SEC_IDS_TOOLBAR_TITLE)) format = "ToolBar%d";
    // Numbers start at 1: id 59424 gives 59424 - 59423 = 1, and id 59430 gives 7.
    title.Format(format, (int)(nID - (SEC_IDW_FIRST_MANAGED_BAR - 1)));
  }
  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_SIZE_DYNAMIC;
  if (m_bFlyBy) style |= CBRS_FLYBY;
  if (m_bToolTips) style |= CBRS_TOOLTIPS;
  const DWORD exStyle = m_bFlatBars ? (CBRS_EX_FLATBORDERS | CBRS_EX_GRIPPER) : 0;
  auto* bar = new SECCustomToolBar;
  bar->SetManager(this);
  // The images of the manager's other bars.
  for (CControlBar* other : m_bars)
    if (auto* toolBar = dynamic_cast<SECCustomToolBar*>(other); toolBar && toolBar->GetBmpMgr()) {
      bar->SetBmpMgr(toolBar->GetBmpMgr());
      break;
    }
  if (!bar->CreateEx(exStyle, pFrame, style, nID, title)) {
    // m_bAutoDelete is not set yet, so the bar has to be freed here.
    delete bar;
    return nullptr;
  }
  bar->m_bAutoDelete = TRUE;
  bar->EnableDocking(CBRS_ALIGN_ANY);
  return bar;
}
