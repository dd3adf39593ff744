// What the layers below the toolkit's frames (bars and their saved layout, filters, menus) ask of a toolkit frame,
// so that none of them names a frame class: a frame is one when it implements SECFrameSite. The single-document
// and MDI frames implement it; the MDI-only questions answer "no" for any other frame.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CControlBar;
class CDockBar;
class CFrameWnd;
class CMDIChildWnd;
class CWnd;
class SECControlBarManager;

namespace zorvik::foundation {
class SECWndPlugIn;
}

class SECFrameSite {
public:
  virtual ~SECFrameSite() = default;

  // The frame's own docking operations (bars keep their row shares; floating positions stay on the screen).
  virtual void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) = 0;
  // The float without the clamp and without the shortcut for a bar that floats alone (the docking context's form).
  virtual void FloatControlBarAt(CControlBar* pBar, CPoint point, DWORD dwStyle) = 0;
  virtual void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) = 0;
  virtual void DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) = 0;
  // The manager the frame's bars share (the saved layout's owner when it has none); null when none is set.
  virtual SECControlBarManager* GetControlBarManager() const = 0;

  // ---- MDI frames only -------------------------------------------------------------------------------------------
  virtual BOOL IsMDIFrameSite() const { return FALSE; }
  // An MDI child made to hold a floating bar; null outside an MDI frame.
  virtual CMDIChildWnd* CreateFloatingMDIChild(DWORD) { return nullptr; }
  // Floats the bar in an MDI child of its own; nothing outside an MDI frame.
  virtual void FloatControlBarInMDIChild(CControlBar*, CPoint, DWORD) {}
  // The menu bar's layout waits for the frame's delayed layout instead of running at once.
  virtual BOOL IsMenuBarLayoutDeferred() const { return FALSE; }
};

// The frame site of a frame, or null for a frame that is not the toolkit's.
SECFrameSite* SECFrameSiteOf(CWnd* pWnd);

namespace secframe {
// Makes the menu-bar feature of a frame created with a menu bar; set by the menu-bar code (null: the frame gets no
// plug-in for its bar), so that the frames need not know the menu bar's classes.
extern zorvik::foundation::SECWndPlugIn* (*g_pfnCreateMenuBarFeature)(CFrameWnd* pFrame, CWnd* pMenuBar);
}  // namespace secframe
