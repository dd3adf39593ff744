// What the toolkit's frames share when they float, dock and place control bars: the clamp of a floating position
// into the monitor's work area, the choice of a dock bar, docking through the toolkit's dock bar when the dock bar is
// one, and the bar's notification hooks around each step.
#pragma once
#include "platform/framework/bars/dock_bar.h"

class SECControlBar;

namespace secframe {

// Layout modes used when a bar is placed with a length.
constexpr DWORD kModeHorzDocked = LM_HORZ | LM_HORZDOCK | LM_LENGTHY;  // 0x2A
constexpr DWORD kModeVertDocked = LM_VERTDOCK;                          // 0x10
constexpr DWORD kModeFloating = LM_HORZ | LM_MRUWIDTH | LM_LENGTHY;     // 0x26

// The toolkit bar behind a control bar, or null for any other bar (whose hooks are then skipped).
SECControlBar* ToolkitBar(CControlBar* pBar);
void PreFloat(CControlBar* pBar);
void PostFloat(CControlBar* pBar);
void PreDock(CControlBar* pBar);
void PostDock(CControlBar* pBar);

// The point moved so that a bar of this size stays at least 10 pixels inside the work area of the monitor nearest
// to it.
CPoint ClampToWorkArea(CPoint pt, CSize barSize);
// The frame's dock bar with the id, or null.
CDockBar* DockBarById(CFrameWnd* pFrame, UINT nID);
// The first of the frame's dock bars (top, bottom, left, right) whose alignment bits equal those of the style.
CDockBar* DockBarByAlignment(CFrameWnd* pFrame, DWORD dwStyle);
// The edge dock bar (top, bottom, left, right) that still keeps the bar's place, else the last whose alignment
// matches the bar's style.
CDockBar* DockBarKeepingPlace(CFrameWnd* pFrame, CControlBar* pBar);
// The dock bar embedded in a floating frame (its child with the floating dock-bar id), or null.
CDockBar* FloatingDockBar(CWnd* pFloatingFrame);
// Docks the bar into the dock bar: a toolkit dock bar by its own operation, any other by the framework's; the frame
// becomes the bar's dock site.
void DockInto(CFrameWnd* pFrame, CDockBar* pDock, CControlBar* pBar, LPCRECT lpRect);
// The bar floats alone in a floating frame whose dock bar shares an alignment bit with the style.
BOOL FloatsAloneWithStyle(CControlBar* pBar, DWORD dwStyle);
// The float proper (without clamp or shortcut): a new floating frame with the style, the bar docked into it,
// resizable unless the bar is fixed, moved to the point, shown without activation (when bAlwaysShow or the bar is
// visible). The MDI frame switches a hosted frame through pBeforePlace before the floating frame is placed, and
// refits it through pAfterLayout once the floating frame has its size.
CMiniDockFrameWnd* FloatInNewFrame(CFrameWnd* pFrame, CControlBar* pBar, CPoint pt, DWORD dwStyle, BOOL bAlwaysShow,
                                   void (*pBeforePlace)(CFrameWnd*, CControlBar*) = nullptr,
                                   void (*pAfterLayout)(CFrameWnd*, CControlBar*) = nullptr);
// FloatControlBar of the toolkit frames: the point clamped into the work area; a bar that floats alone with a
// matching alignment only has its floating frame moved; else a new floating frame.
void FloatControlBarClamped(CFrameWnd* pFrame, CControlBar* pBar, CPoint point, DWORD dwStyle,
                            void (*pBeforePlace)(CFrameWnd*, CControlBar*) = nullptr,
                            void (*pAfterLayout)(CFrameWnd*, CControlBar*) = nullptr);
// DockControlBar and ReDockControlBar of the toolkit frames: the hooks around it; without a dock bar the one of the
// bar's alignment (or, bKeepPlace, the one keeping its place first); pBeforeDock runs before the bar docks.
void DockControlBarWithHooks(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDock, LPCRECT lpRect, BOOL bKeepPlace,
                             void (*pBeforeDock)(CFrameWnd*, CControlBar*) = nullptr);
// The floating style of a dynamic-size bar: it keeps CBRS_SIZE_DYNAMIC, and left or right alignment becomes top.
DWORD FloatStyleFor(CControlBar* pBar, DWORD dwStyle, DWORD dwTopBits);
// Places the bar with a share and a length: the hooks, the share, the committed dynamic layout in the mode, then
// the dock step.
void PlaceBar(CControlBar* pBar, float fShare, int nLength, DWORD dwMode);

// Docking through the frame's own operations: a toolkit frame's when the frame is one, else the framework's.
void FloatThroughFrame(CFrameWnd* pFrame, CControlBar* pBar, CPoint pt, DWORD dwStyle);
// The float at the end of a drag: a toolkit frame's FloatControlBarAt, else the framework's float.
void FloatAtThroughFrame(CFrameWnd* pFrame, CControlBar* pBar, CPoint pt, DWORD dwStyle);
void DockThroughFrame(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDock, LPCRECT lpRect);
void DockThroughFrame(CFrameWnd* pFrame, CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect);

}  // namespace secframe
