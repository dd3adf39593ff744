// The filter that carries out the extended system commands for its window: applying a state change (MDI child in
// one of its show states, docked at an edge, floating), and building, giving and showing the state menu. A busy
// counter keeps a change from starting another while it runs.
#pragma once
#include "toolkit/frames/filters/msg_filter.h"
#include "toolkit/frames/filters/sys_command_ex.h"

class CControlBar;
class CDocTemplate;

namespace nsSysCommandEx {

class ScxMsgFilter : public SECMsgFilter {
  DECLARE_DYNCREATE(ScxMsgFilter)
public:
  ScxMsgFilter() = default;

  int Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // Asks the window for its state menu (or builds the standard one), tracks it and applies the chosen state.
  virtual void ShowStateMenu(ScxCommand* pCommand);
  // Puts the standard state menu of the record's window into the record.
  virtual void GetStateMenu(ScxCommand* pCommand);
  // Applies the record's target state; answers 1 when the window changed.
  virtual LRESULT ChangeState(ScxCommand* pCommand);
  // The window's own state menu (the menu query sent to it), or null.
  virtual HMENU QueryStateMenu(CWnd* pWnd, ScxCommand* pCommand);
  // The chosen command (0 when none), tracked with the right button at a screen point.
  virtual int TrackStateMenu(CWnd* pWnd, HMENU hMenu, CPoint ptScreen);
  // Sends the state change with the code as target and the position flag cleared.
  virtual LRESULT SendStateCommand(CWnd* pWnd, const ScxCommand& command, int nCode);
  // The standard menu with the current state of each group checked.
  virtual HMENU BuildStateMenu(int nState);
  // The standard menu for a frame of a toolkit multi-document template, else null.
  virtual HMENU CreateStateMenu(CWnd* pWnd);
  virtual BOOL MakeMdiChild(CWnd* pWnd, ScxCommand* pCommand, int nTarget);
  virtual BOOL MakeDocked(CWnd* pWnd, ScxCommand* pCommand, int nTarget);
  virtual BOOL MakeFloating(CWnd* pWnd, ScxCommand* pCommand, int nTarget);
  // Floats a control bar at a screen point through its dock site.
  virtual BOOL FrameFloat(CControlBar* pBar, CPoint ptScreen);
  // The record's position and size become the bar's remembered floating place.
  virtual void ApplySavedPlacement(CControlBar* pBar, ScxCommand* pCommand);
  // Docks a control bar on an edge dock bar through its dock site and lays the site out again.
  virtual BOOL FrameDock(CControlBar* pBar, UINT nDockBarId, ScxCommand* pCommand);
  // 1 for the MDI states, 5 for the docked ones, 10 floating, 0 otherwise.
  virtual int GetStateClass(int nState);
  // An MDI child goes to docked, anything else to MDI child.
  virtual int GetToggleTarget(int nState);
  // The window's state code (0 when it is none of the three kinds).
  virtual int GetWindowState(CWnd* pWnd);
  // The template of the document whose view lives in the frame, or null.
  virtual CDocTemplate* FindDocTemplate(CWnd* pWnd);
  // The codes this filter answers: apply and show.
  virtual BOOL IsOwnCode(UINT nCode);

  // The control bar a window lives in (itself or an ancestor), or null.
  static CControlBar* FindHostBar(CWnd* pWnd);
  // The edge dock bar of a docked side state (6 left ... 9 bottom), 0 for others.
  static UINT DockBarIdOf(int nState);

  int m_nBusy = 0;
};

}  // namespace nsSysCommandEx
