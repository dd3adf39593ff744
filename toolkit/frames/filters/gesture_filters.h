// The gestures that reach the extended system commands: the extra caption button (click: toggle; held 400 ms or
// right-pressed: the state menu below it), a right double click on the caption (toggle), and the right button
// released on the caption (the state menu at the cursor); with variants for an MDI child and for the menu line of
// the MDI frame while its active child is maximized.
#pragma once
#include "toolkit/frames/filters/caption_control_msg_filter.h"
#include "toolkit/frames/filters/sys_command_ex.h"

namespace nsSysCommandEx {

class ScxButtonMsgFilter : public SECCaptionControlMsgFilter {
  DECLARE_DYNCREATE(ScxButtonMsgFilter)
public:
  ScxButtonMsgFilter();  // hold delay 400 ms

  // A small 3-D button with a drop-down glyph.
  void Draw() override;
  // The record is sent, not posted: it lives on the stack of the firing.
  void Fire(UINT nFlags, CPoint ptScreen) override;
  // Click: apply (toggle) at the point; right press or hold: show the state menu at the bottom-left corner.
  BOOL GetCommand(UINT nFlags, CPoint ptScreen, HWND& hWnd, UINT& message, WPARAM& wParam, LPARAM& lParam) override;
  // Always shown, never inactive.
  BOOL IsApplicable(BOOL* pDisabled) override;

  // Fills the record a firing sends; FALSE when there is none.
  BOOL FillCommand(UINT nFlags, CPoint ptScreen, UINT& nCode, ScxCommand& command);
};

// On an MDI child: not shown while the child is maximized.
class ScxButtonMDIChildMsgFilter : public ScxButtonMsgFilter {
  DECLARE_DYNCREATE(ScxButtonMDIChildMsgFilter)
public:
  BOOL IsApplicable(BOOL* pDisabled) override;
};

// On the MDI frame's menu line: shown only while the active child is maximized, acting for that child.
class ScxButtonMDIMaxChildMsgFilter : public ScxButtonMsgFilter {
  DECLARE_DYNCREATE(ScxButtonMDIMaxChildMsgFilter)
public:
  BOOL IsApplicable(BOOL* pDisabled) override;
};

// Right double click on the caption: toggle.
class ScxCaptionNCRDBLClkFilter : public SECCaptionMsgFilter {
  DECLARE_DYNCREATE(ScxCaptionNCRDBLClkFilter)
public:
  int Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Right double click on the MDI frame's menu line: toggle the maximized active child.
class ScxNCRDBLClkMDIMaxChildMsgFilter : public SECNcMsgFilter {
  DECLARE_DYNCREATE(ScxNCRDBLClkMDIMaxChildMsgFilter)
public:
  int Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Right button released on the caption: the state menu at the cursor.
class ScxContextMenuFilter : public SECMsgFilter {
  DECLARE_DYNCREATE(ScxContextMenuFilter)
public:
  int Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

}  // namespace nsSysCommandEx
