// A row of caption buttons (close, maximize, restore, minimize, help), laid out from the right end of the caption
// before every filtering pass; and the same row on the menu line of the MDI frame for its maximized active child.
#pragma once
#include "toolkit/frames/filters/caption_control_msg_filter.h"

class SECCaptionControlListMsgFilter : public SECCaptionMsgFilter {
  DECLARE_DYNCREATE(SECCaptionControlListMsgFilter)
public:
  SECCaptionControlListMsgFilter();  // makes the five buttons from the row's own descriptors

  int Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // Places each applicable button from the first position leftwards; buttons that do not apply get no rectangle.
  virtual void LayoutButtons();

  // Lays the buttons out again and has the window's frame drawn anew.
  void RefreshButtons();
};

class SECCapConLstMDIMaxChildMsgFilter : public SECCaptionControlListMsgFilter {
  DECLARE_DYNCREATE(SECCapConLstMDIMaxChildMsgFilter)
public:
  SECCapConLstMDIMaxChildMsgFilter() = default;

  // The menu-bar button metrics.
  CSize GetButtonSize() override;
  // On the frame's menu line, below the caption.
  CPoint GetFirstButtonPos(const CRect& rectCaption, const CSize& sizeButton) override;
  // The buttons serve the frame's active child while it is maximized; otherwise none shows.
  void LayoutButtons() override;

  // The MDI frame's active child when it is maximized, else null.
  CWnd* GetMaximizedChild() const;
};
