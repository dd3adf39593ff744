// The manager of a frame's customizable tool bars: the two button maps bars create their buttons from, the small
// and large button sizes, the checked-button pattern its bars share, the rectangle of the button whose command
// runs, and the notices of its bars (from the control-bar manager).
#pragma once
#include <memory>

#include "platform/base/geometry.h"
#include "toolkit/frames/bars/sec_control_bar_manager.h"
#include "toolkit/frames/toolbars/sec_btn_map.h"
#include "toolkit/frames/toolbars/sec_std_btn.h"

class SECToolBarManager : public SECControlBarManager {
public:
  SECToolBarManager() = default;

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
};
