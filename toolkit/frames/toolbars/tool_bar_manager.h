// The manager of a frame's customizable tool bars: the two button maps bars create their buttons from, the small
// and large button sizes, the checked-button pattern its bars share, the rectangle of the button whose command
// runs, and the notices of its bars (from the control-bar manager). It runs customization (the mode and the one
// selected button across its bars), makes new bars (ids 59424-59647) and, for the saved layout, gives tool bars
// their type id, their extension records and remakes its own bars from their records.
#pragma once
#include <memory>

#include "platform/base/geometry.h"
#include "toolkit/frames/bars/control_bar_manager.h"
#include "toolkit/frames/toolbars/btn_map.h"
#include "toolkit/frames/toolbars/std_btn.h"

class CFrameWnd;
class SECCustomToolBar;

// The last id a bar made by the manager may take, and the string its default title is formed from.
#define SEC_IDW_LAST_MANAGED_BAR 59647
#define SEC_IDS_TOOLBAR_TITLE 20674

class SECToolBarManager : public SECControlBarManager {
public:
  // The type id of a customizable tool bar in the saved layout.
  static constexpr UINT kToolBarTypeID = 1;

  SECToolBarManager() = default;

  // ---- the saved layout --------------------------------------------------------------------------------------------
  UINT GetBarTypeID(CControlBar* pBar) const override;
  SECControlBarInfoEx* CreateBarInfoEx(SECControlBarInfo* pInfo) override;
  // A bar of the manager's own range, remade from its record.
  CControlBar* CreateBarFromInfo(CFrameWnd* pFrame, SECControlBarInfo* pInfo) override;
  void BarNotify(CControlBar* pBar, int nNotice) override;

  // ---- customization -----------------------------------------------------------------------------------------------
  void SetCustomizeMode(BOOL bCustomize);
  BOOL IsCustomizeMode() const { return m_bConfigMode; }
  // Makes the button of a bar the selection (the former one loses it), repainting both; null clears it.
  void SelectButton(SECCustomToolBar* pBar, SECStdBtn* pBtn);
  SECStdBtn* GetSelectedButton() const { return m_pSelBtn; }
  SECCustomToolBar* GetSelectedBar() const { return m_pSelBar; }
  // A button going away stops being the selection.
  void ForgetButton(const SECStdBtn* pBtn);
  // The first id from 59424 up that no customizable tool bar of the frame uses; 0 when all up to 59647 are taken.
  UINT FindFreeBarID(CFrameWnd* pFrame) const;
  // A new bar of the frame with the next free id (none when all are taken), titled "ToolBar<n>" unless a title is
  // given; it deletes itself when destroyed.
  SECCustomToolBar* CreateNewBar(CFrameWnd* pFrame, LPCTSTR lpszTitle = nullptr, UINT nID = 0);

  // Options of new bars: the first adds CBRS_FLYBY, the second CBRS_TOOLTIPS, the third flat borders with a
  // gripper; the size option picks the large button size.
  BOOL m_bFlyBy = FALSE;
  BOOL m_bToolTips = FALSE;
  BOOL m_bFlatBars = FALSE;
  BOOL m_bLargeButtons = FALSE;

  void SetButtonMaps(const SECBtnMapEntry* pFirst, const SECBtnMapEntry* pSecond) {
    m_pBtnMap = pFirst;
    m_pBtnMap2 = pSecond;
  }
  // The shared checked-button pattern, made on first use.
  SECBtnDrawData& GetDrawData();
  void RefreshDrawData();

  const SECBtnMapEntry* m_pBtnMap = nullptr;
  const SECBtnMapEntry* m_pBtnMap2 = nullptr;
  CSize m_szSmallBtn{23, 22};
  CSize m_szLargeBtn{29, 31};
  // The rectangle (screen) of the button whose command runs now; empty between commands.
  CRect m_rectCmdBtn;
  // Set while the bars are being customized: the frames then swallow the input and keep their layout for idle.
  BOOL m_bConfigMode = FALSE;

private:
  std::unique_ptr<SECBtnDrawData> m_pDrawData;
  SECCustomToolBar* m_pSelBar = nullptr;
  SECStdBtn* m_pSelBtn = nullptr;
};
