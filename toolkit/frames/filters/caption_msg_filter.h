// Caption geometry for the filters that draw and run buttons in a window's caption: the border the window's
// styles give, the caption rectangle, the button size from the system metrics and the first (right-most) button
// position.
#pragma once
#include "toolkit/frames/filters/msg_filter.h"

class SECCaptionMsgFilter : public SECNcMsgFilter {
  DECLARE_DYNCREATE(SECCaptionMsgFilter)
public:
  SECCaptionMsgFilter() = default;
  explicit SECCaptionMsgFilter(CWnd* pWnd, int nId = -1) : SECNcMsgFilter(pWnd, nId) {}

  // Window coordinates (relative to the window's top-left corner); empty when the window has no caption.
  virtual CRect GetCaptionRect();
  // Width metric - 2, height metric - 4.
  virtual CSize GetButtonSizeFromMetrics(int nXMetric, int nYMetric);
  // Small caption-button metrics for a tool window, caption-button metrics otherwise.
  virtual CSize GetButtonSize();
  virtual CPoint GetFirstButtonPos(const CRect& rectCaption, const CSize& sizeButton);

  // The window whose caption state (styles, placement) the filter follows: its own unless a row serves another
  // window, as the row on a maximized MDI child's menu line does.
  CWnd* GetTargetWnd() const { return m_pTargetWnd ? m_pTargetWnd : GetWnd(); }
  // The border of a window from its styles: frame, dialog-frame or border sizes, or none.
  static CSize GetBorderSize(CWnd* pWnd);
  static BOOL IsToolWindow(CWnd* pWnd);

  CWnd* m_pTargetWnd = nullptr;
};
