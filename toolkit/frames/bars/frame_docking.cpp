/*
 * Carries out floating and docking of control bars for the toolkit's frames. A float is clamped to
 * the monitor, then either moves the bar's existing floating frame or builds a new one and docks
 * the bar into it. A dock picks an edge dock bar when none is given, and both routes end in
 * DockInto. Pre and post hooks run around the work and reach only toolkit bars. The ThroughFrame
 * functions are the way in for callers that hold just a frame: they pass the request to its site
 * if it has one.
 */
#include "toolkit/frames/bars/frame_docking.h"

#include "platform/window/window.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/base/frame_site.h"

namespace secframe {

namespace {
// This table and kEdgeAlign run in parallel: entry i of both means the same edge. The order also
// decides which edge wins in the searches below.
constexpr UINT kEdgeIds[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                              AFX_IDW_DOCKBAR_RIGHT};
constexpr DWORD kEdgeAlign[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
// Pixels of a bar that must stay reachable inside the work area.
constexpr int kInset = 10;
}  // namespace

SECControlBar* ToolkitBar(CControlBar* pBar) { return dynamic_cast<SECControlBar*>(pBar); }

void PreFloat(CControlBar* pBar) {
  if (SECControlBar* bar = ToolkitBar(pBar)) bar->OnBarBeginFloat();
}
void PostFloat(CControlBar* pBar) {
  if (SECControlBar* bar = ToolkitBar(pBar)) bar->OnBarEndFloat();
}
void PreDock(CControlBar* pBar) {
  if (SECControlBar* bar = ToolkitBar(pBar)) bar->OnBarBeginDock();
}
void PostDock(CControlBar* pBar) {
  if (SECControlBar* bar = ToolkitBar(pBar)) bar->OnBarEndDock();
}

// Limits the far side first, then the near side. With a work area of 1920 by 1040 at (0, 0) and a
// bar of 200 by 100, the point (1950, -150) becomes (1910, -90): 10 pixels remain visible at the
// right, and the bar's lower edge stands at 10.
CPoint ClampToWorkArea(CPoint pt, CSize size) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // Without monitor data there is nothing to clamp against, so the point is returned as it came.
  if (!GetMonitorInfo(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &info)) return pt;
  const RECT& work = info.rcWork;
  pt.x = std::min<LONG>(pt.x, work.right - kInset);
  if (pt.x + size.cx < work.left + kInset) pt.x = work.left + kInset - size.cx;
  pt.y = std::min<LONG>(pt.y, work.bottom - kInset);
  if (pt.y + size.cy < work.top + kInset) pt.y = work.top + kInset - size.cy;
  return pt;
}

CDockBar* DockBarById(CFrameWnd* pFrame, UINT nID) {
  return nID ? dynamic_cast<CDockBar*>(pFrame->GetControlBar(nID)) : nullptr;
}

// The masked bits must equal one edge exactly, so a style with both top and left set matches none
// and gives null. So does an edge whose dock bar the frame lacks.
CDockBar* DockBarByAlignment(CFrameWnd* pFrame, DWORD dwStyle) {
  for (int i = 0; i < 4; ++i)
    if ((dwStyle & CBRS_ALIGN_ANY) == kEdgeAlign[i])
      if (CDockBar* dock = DockBarById(pFrame, kEdgeIds[i])) return dock;
  return nullptr;
}

CDockBar* DockBarKeepingPlace(CFrameWnd* pFrame, CControlBar* pBar) {
  // A dock bar remembers the place of a bar that left it by storing the bar's id in its array in
  // place of a pointer. The bar's window must exist, since the id is read from it.
  void* placeholder = (void*)(UINT_PTR)::GetDlgCtrlID(pBar->m_hWnd);
  CDockBar* matching = nullptr;
  for (int i = 0; i < 4; ++i) {
    CDockBar* dock = DockBarById(pFrame, kEdgeIds[i]);
    if (!dock) continue;
    for (INT_PTR j = 0; j < dock->m_arrBars.GetSize(); ++j)
      if (dock->m_arrBars[j] == placeholder) return dock;
    // One shared alignment bit is enough here, and later edges overwrite earlier ones: a bar
    // allowing top and left gets the left dock bar. A remembered place on any edge still returns
    // before this result is used.
    if (dock->m_dwStyle & pBar->m_dwStyle & CBRS_ALIGN_ANY) matching = dock;
  }
  return matching;
}

CDockBar* FloatingDockBar(CWnd* pFloatingFrame) {
  if (!pFloatingFrame || !pFloatingFrame->m_hWnd) return nullptr;
  HWND h = ::GetDlgItem(pFloatingFrame->m_hWnd, AFX_IDW_DOCKBAR_FLOAT);
  return h ? dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

void DockInto(CFrameWnd* pFrame, CDockBar* pDock, CControlBar* pBar, LPCRECT lpRect) {
  if (!pDock || !pBar) return;
  // The site is set before docking, so the dock bar's code already finds the bar tied to this
  // frame.
  pBar->m_pDockSite = pFrame;
  if (auto* sec = dynamic_cast<SECDockBar*>(pDock))
    sec->DockControlBarByRect(pBar, lpRect);
  else
    pDock->DockControlBar(pBar, lpRect);
}

// Tells FloatControlBarClamped whether moving the present floating frame is enough. With a second
// bar in that frame the count is 2 and the answer is FALSE, as a move would drag the other bar
// along.
BOOL FloatsAloneWithStyle(CControlBar* pBar, DWORD dwStyle) {
  CDockBar* dock = pBar->m_pDockBar;
  return dock && dock->m_bFloating && dock->GetDockedCount() == 1 && (dock->m_dwStyle & dwStyle & CBRS_ALIGN_ANY);
}

// A bar without CBRS_SIZE_DYNAMIC keeps the style it was given, left and right included. For a
// dynamic bar, CBRS_ALIGN_LEFT with the bits FloatInNewFrame passes becomes CBRS_ALIGN_TOP |
// CBRS_SIZE_DYNAMIC, while bottom stays bottom.
DWORD FloatStyleFor(CControlBar* pBar, DWORD dwStyle, DWORD dwTopBits) {
  if (!(pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)) return dwStyle;
  dwStyle |= CBRS_SIZE_DYNAMIC;
  if (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) dwStyle = (dwStyle & ~0xD000) | dwTopBits;
  return dwStyle;
}

CMiniDockFrameWnd* FloatInNewFrame(CFrameWnd* pFrame, CControlBar* pBar, CPoint pt, DWORD dwStyle,
                                   BOOL bAlwaysShow, void (*pBeforePlace)(CFrameWnd*, CControlBar*),
                                   void (*pAfterLayout)(CFrameWnd*, CControlBar*)) {
  PreFloat(pBar);
  dwStyle = FloatStyleFor(pBar, dwStyle, CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
  CMiniDockFrameWnd* mini = pFrame->CreateFloatingFrame(dwStyle);
  if (!mini) return nullptr;
  if (!mini->GetOwner()) mini->SetOwner(pBar);
  CDockBar* dock = FloatingDockBar(mini);
  // Falls back on the frame's built-in dock bar when the lookup by id finds none.
  if (!dock) dock = &mini->m_wndDockBar;
  dock->m_pDockSite = pFrame;
  DockInto(pFrame, dock, pBar, nullptr);
  SECControlBar* bar = ToolkitBar(pBar);
  // The thick border is swapped in before the frame is laid out, so the layout reckons with the
  // final border.
  if (bar && !(bar->GetExBarStyle() & CBRS_EX_FIXEDFLOAT))
    mini->ModifyStyle(MFS_4THICKFRAME, WS_THICKFRAME | MFS_THICKFRAME);
  if (pBeforePlace) pBeforePlace(pFrame, pBar);
  // Only the position is set; the size comes from the RecalcLayout that follows, which is why
  // pAfterLayout runs after it.
  mini->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  mini->RecalcLayout();
  if (pAfterLayout) pAfterLayout(pFrame, pBar);
  // A hidden bar floats without its frame appearing, unless the caller asks for it.
  if (bAlwaysShow || (pBar->GetStyle() & WS_VISIBLE)) {
    mini->ShowWindow(SW_SHOWNA);
    mini->UpdateWindow();
  }
  // The main frame is laid out again because the bar may have left one of its edges.
  pFrame->RecalcLayout();
  PostFloat(pBar);
  return mini;
}

void FloatControlBarClamped(CFrameWnd* pFrame, CControlBar* pBar, CPoint point, DWORD dwStyle,
                            void (*pBeforePlace)(CFrameWnd*, CControlBar*),
                            void (*pAfterLayout)(CFrameWnd*, CControlBar*)) {
  if (!pBar || !pBar->m_hWnd) return;
  CRect rect;
  pBar->GetWindowRect(&rect);
  // The clamp uses the bar's present window size, as the floating size is not known yet.
  point = ClampToWorkArea(point, rect.Size());
  // The shortcut only moves the frame: no hooks run, no callbacks are called and no new frame is
  // made.
  if (FloatsAloneWithStyle(pBar, dwStyle)) {
    CWnd* mini = pBar->m_pDockBar->GetParent();
    mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    mini->UpdateWindow();
    return;
  }
  FloatInNewFrame(pFrame, pBar, point, dwStyle, FALSE, pBeforePlace, pAfterLayout);
}

void DockControlBarWithHooks(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDock, LPCRECT lpRect, BOOL bKeepPlace,
                             void (*pBeforeDock)(CFrameWnd*, CControlBar*)) {
  if (!pBar) return;
  PreDock(pBar);
  // A dock bar passed in wins over both searches. The search comes after PreDock, so it sees the
  // bar's style as the hook left it.
  if (!pDock) pDock = bKeepPlace ? DockBarKeepingPlace(pFrame, pBar) : DockBarByAlignment(pFrame, pBar->m_dwStyle);
  if (pBeforeDock) pBeforeDock(pFrame, pBar);
  // With no dock bar found the bar stays where it is, but PostDock still runs, so each PreDock has
  // its counterpart.
  if (pDock) {
    DockInto(pFrame, pDock, pBar, lpRect);
    pFrame->RecalcLayout();
  }
  PostDock(pBar);
}

void PlaceBar(CControlBar* pBar, float fShare, int nLength, DWORD dwMode) {
  // The share is stored before the layout call, so the bar's layout code can already use it.
  // LM_COMMIT makes the bar keep the length instead of only measuring with it.
  if (SECControlBar* bar = ToolkitBar(pBar)) bar->m_fRowShare = fShare;
  pBar->CalcDynamicLayout(nLength, dwMode | LM_COMMIT);
}

void FloatThroughFrame(CFrameWnd* pFrame, CControlBar* pBar, CPoint pt, DWORD dwStyle) {
  if (SECFrameSite* site = SECFrameSiteOf(pFrame))
    site->FloatControlBar(pBar, pt, dwStyle);
  else if (pFrame)
    pFrame->FloatControlBar(pBar, pt, dwStyle);
}

// Differs from FloatThroughFrame only for frames with a site; a plain framework frame gets the
// same FloatControlBar call from both.
void FloatAtThroughFrame(CFrameWnd* pFrame, CControlBar* pBar, CPoint pt, DWORD dwStyle) {
  if (SECFrameSite* site = SECFrameSiteOf(pFrame))
    site->FloatControlBarAt(pBar, pt, dwStyle);
  else if (pFrame)
    pFrame->FloatControlBar(pBar, pt, dwStyle);
}

void DockThroughFrame(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDock, LPCRECT lpRect) {
  if (SECFrameSite* site = SECFrameSiteOf(pFrame))
    site->DockControlBar(pBar, pDock, lpRect);
  else if (pFrame)
    pFrame->DockControlBar(pBar, pDock, lpRect);
}

// Takes the dock bar by id and leaves the lookup to the frame. A caller without a dock bar should
// pass nullptr for the other overload, since a literal 0 fits both equally well and does not
// compile.
void DockThroughFrame(CFrameWnd* pFrame, CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (SECFrameSite* site = SECFrameSiteOf(pFrame))
    site->DockControlBar(pBar, nDockBarID, lpRect);
  else if (pFrame)
    pFrame->DockControlBar(pBar, nDockBarID, lpRect);
}

}  // namespace secframe
