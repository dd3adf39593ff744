// The manager a frame's control bars share: the bars ask it for their type id in the saved layout and tell it when
// they come, show, hide and go. This base keeps the bars it was told of.
#pragma once
#include <vector>

#include "platform/object/object.h"

class CControlBar;
class CFrameWnd;
class SECControlBarInfo;
class SECControlBarInfoEx;

class SECControlBarManager : public CObject {
public:
  // Notices a bar sends its manager.
  enum Notice { noticeShown = 0, noticeHidden = 1, noticeCreated = 2, noticeDestroyed = 3,
                // a tool bar's button became the customize selection
                noticeSelected = 4 };
  ~SECControlBarManager() override = default;

  virtual void BarNotify(CControlBar* pBar, int nNotice);
  // The bar's type id in the saved layout; 0 for any bar here.
  virtual UINT GetBarTypeID(CControlBar* pBar) const;
  // The saved layout's hooks: the extension record of a bar record (by its type id), and a bar made from a record
  // that no bar of the frame answers; none here.
  virtual SECControlBarInfoEx* CreateBarInfoEx(SECControlBarInfo* pInfo);
  virtual CControlBar* CreateBarFromInfo(CFrameWnd* pFrame, SECControlBarInfo* pInfo);

  const std::vector<CControlBar*>& GetBars() const { return m_bars; }

protected:
  std::vector<CControlBar*> m_bars;
};
