/*
 * Holds the steps that the toolkit's frames share, as free functions that work on the frame and
 * the members passed in. The message helpers answer TRUE when the caller must stop and return the
 * result, and FALSE when it should go on to its next step. Plug-ins report through a handled flag
 * that is read and cleared around each offer. The rest makes, lays out and destroys the bars along
 * the frame's edges, where the order of creation and destruction matters.
 */
#include "toolkit/frames/main/frame_common.h"

#include <vector>

#include "platform/framework/bars/dock_bar.h"
#include "platform/menus/menu.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/bars/auto_hide_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/mini_dock_frame_wnd.h"
#include "toolkit/frames/base/frame_site.h"
#include "toolkit/frames/filters/msg_filter.h"
#include "toolkit/frames/filters/sys_command_ex.h"
#include "toolkit/frames/main/frame_wnd.h"
#include "toolkit/frames/menus/bmp_menu_plugin.h"
#include "toolkit/frames/toolbars/bmp_mgr.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"
#include "toolkit/frames/toolbars/tool_bar_manager.h"

using zorvik::foundation::SECWndPlugIn;

namespace secframe {

BOOL OfferToPlugIn(SECWndPlugIn* pPlugIn, BOOL bBitmapMenus, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT& result) {
  if (!pPlugIn || (message == WM_INITMENUPOPUP && bBitmapMenus)) return FALSE;
  result = 0;
  BOOL dispatched = pPlugIn->OnWndMsg(message, wParam, lParam, &result);
  // The flag, not the return value, tells whether the message was taken. It is cleared at once so
  // that it cannot count for the next message.
  if (pPlugIn->m_bHandled) {
    pPlugIn->m_bHandled = FALSE;
    return TRUE;
  }
  // Help is the exception: here the plug-in's return value is enough.
  return message == WM_HELP && dispatched;
}

BOOL PlugInTakesInitMenuPopup(SECWndPlugIn* pPlugIn, BOOL bBitmapMenus, UINT message) {
  return pPlugIn && bBitmapMenus && message == WM_INITMENUPOPUP;
}

SECWndPlugIn* CreateFramePlugIn(CFrameWnd* pFrame, CWnd* pMenuBar, BOOL bBitmapMenus) {
  // A menu bar rules out the bitmap-menu plug-in, so without a registered creation function the
  // frame gets none, even with bitmap menus on.
  if (pMenuBar) return g_pfnCreateMenuBarFeature ? g_pfnCreateMenuBarFeature(pFrame, pMenuBar) : nullptr;
  return bBitmapMenus ? CreateBitmapMenuPlugIn(pFrame) : nullptr;
}

void EnableToolkitDocking(CFrameWnd* pFrame, DWORD dwDockStyle, SECDockBar* (*pMake)(CFrameWnd*)) {
  static constexpr UINT ids[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                  AFX_IDW_DOCKBAR_RIGHT};
  static constexpr DWORD sides[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
  pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(SECMiniDockFrameWnd);
  for (int i = 0; i < 4; ++i) {
    // A side that already has its dock bar is skipped, so a further call adds only the missing
    // sides.
    if (!(dwDockStyle & sides[i]) || pFrame->GetControlBar(ids[i])) continue;
    SECDockBar* dock = pMake(pFrame);
    if (!dock) continue;
    // The dock bar deletes itself with its window, so no pointer to it is kept here.
    dock->m_bAutoDelete = TRUE;
    if (!dock->Create(pFrame, WS_VISIBLE | WS_CHILD | sides[i], ids[i])) {
      delete dock;
      continue;
    }
    dock->m_dwStyle = sides[i];
  }
}

SECWndPlugIn* CreateBitmapMenuPlugIn(CFrameWnd* pFrame) {
  auto* plugIn = new SECBmpMenuPlugIn(TRUE);  // with its own check bitmap
  if (!plugIn->PlugInTo(pFrame)) {
    delete plugIn;
    return nullptr;
  }
  return plugIn;
}

void AfterLayout(CFrameWnd* pFrame, CRect& rectLastClient) {
  // This tests the rectangle of the previous pass. With nothing visible then, no old picture can
  // be relied on and everything is repainted, children included.
  if (rectLastClient.Width() <= 0 || rectLastClient.Height() <= 0) {
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  } else {
    for (HWND child = ::GetWindow(pFrame->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (auto* dock = dynamic_cast<SECDockBar*>(CWnd::FromHandlePermanent(child))) dock->Invalidate();
  }
  CRect client;
  // A query only: no bar moves, and the rectangle left over for the first pane comes back in
  // client.
  pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &client);
  rectLastClient = client;
}

void DestroyFrameBars(CFrameWnd* pFrame, BOOL bDestroyFloating) {
  // Handles, not objects: a bar may delete itself (and others) when its window goes.
  std::vector<HWND> bars, docks, floating;
  POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
    if (!bar->m_hWnd) continue;
    auto* dock = dynamic_cast<CDockBar*>(bar);
    if (!dock)
      bars.push_back(bar->m_hWnd);
    else if (!dock->m_bFloating)
      docks.push_back(bar->m_hWnd);
    else if (bDestroyFloating)
      floating.push_back(::GetParent(bar->m_hWnd));
  }
  // Each handle is tested just before use, since an earlier destruction may have taken this window
  // along. The bars go before the dock bars that hold them.
  for (HWND h : bars)
    if (::IsWindow(h)) ::DestroyWindow(h);
  for (HWND h : docks)
    if (::IsWindow(h)) ::DestroyWindow(h);
  for (HWND h : floating)
    if (h && ::IsWindow(h)) ::DestroyWindow(h);
}

void CreateAutoHideBars(CFrameWnd* pFrame, SECAutoHideBar* (&bars)[4]) {
  // Made top and bottom first: those run the whole width, the left and right ones fit between them.
  static constexpr struct {
    // Index in the caller's array, which runs left, top, right, bottom; the order of creation
    // differs, so top is made first but stored at 1.
    int slot;
    DWORD side;
  } kOrder[4] = {{1, CBRS_ALIGN_TOP}, {3, CBRS_ALIGN_BOTTOM}, {0, CBRS_ALIGN_LEFT}, {2, CBRS_ALIGN_RIGHT}};
  for (const auto& o : kOrder) {
    // An existing bar is kept, and a failed one leaves its slot null, so a later call tries that
    // side again.
    if (bars[o.slot]) continue;
    auto* bar = new SECAutoHideBar;
    if (!bar->CreateAutoHideBar(pFrame, o.side, o.side == CBRS_ALIGN_LEFT)) {
      delete bar;
      continue;
    }
    bars[o.slot] = bar;
  }
}

LRESULT SubMenuAt(HMENU hMenu, LPARAM nPos) {
  // GetSubMenu gives null for an item that opens no submenu, which also comes out as 0.
  return hMenu ? (LRESULT)::GetSubMenu(hMenu, (int)nPos) : 0;
}

SECWndPlugIn* MakeSecondPlugIn(CFrameWnd* pFrame, SECWndPlugIn*& pSecond, DWORD_PTR a, DWORD_PTR b,
                               CRuntimeClass* pClass, DWORD_PTR c) {
  if (!pClass) return nullptr;
  CObject* object = pClass->CreateObject();
  auto* plugIn = dynamic_cast<SECWndPlugIn*>(object);
  // A class that makes no plug-in changes nothing: the new object is deleted and the former second
  // plug-in stays.
  if (!plugIn) {
    delete object;
    return nullptr;
  }
  // From here the former plug-in is gone for good; if plugging in fails below, the frame is left
  // with no second plug-in.
  delete pSecond;
  pSecond = plugIn;
  // Parameters are handed over before plugging in, so the plug-in has them when it meets the
  // frame. A class without the setup interface is plugged in as it is.
  if (auto* setup = dynamic_cast<SECPlugInSetup*>(plugIn)) setup->SetupPlugIn(a, b, 0x80000001, c);
  if (!plugIn->PlugInTo(pFrame)) {
    delete plugIn;
    pSecond = nullptr;
  }
  return pSecond;
}

BOOL OfferCommandToPlugIn(SECWndPlugIn* pPlugIn, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo, BOOL& bResult) {
  if (!pPlugIn) return FALSE;
  // Cleared beforehand, so a flag left from an earlier call cannot make this command look handled.
  pPlugIn->m_bHandled = FALSE;
  BOOL answer = pPlugIn->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  if (!pPlugIn->m_bHandled) return FALSE;
  pPlugIn->m_bHandled = FALSE;
  // Handled and answered are separate: the function can return TRUE while bResult is FALSE, and
  // the caller must then return that FALSE.
  bResult = answer;
  return TRUE;
}

void ReloadToolBarImages(CFrameWnd* pFrame) {
  POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = dynamic_cast<SECCustomToolBar*>(static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos)));
    if (bar && bar->GetBmpMgr()) bar->GetBmpMgr()->ReloadAll(TRUE);
  }
}

BOOL ManagerInMode(SECControlBarManager* pManager) {
  // A null manager or one of another class fails the cast and counts as not in the mode.
  auto* tools = dynamic_cast<SECToolBarManager*>(pManager);
  return tools && tools->m_bConfigMode;
}

BOOL ModeOrCaptionMessage(UINT message, BOOL inMode, BOOL bPaintedCaption, UINT& nFlags,
                          const std::function<LRESULT()>& paintedCaption, LRESULT& result) {
  switch (message) {
    case WM_NCHITTEST:
      if (!inMode) return FALSE;
      result = HTERROR;
      return TRUE;
    case WM_ENABLE:
    case WM_NCACTIVATE:
      // nFlags is the frame's own flag word, so the change outlasts this call. WM_ENABLE still
      // goes on to the framework; WM_NCACTIVATE continues with the caption test.
      if (inMode) nFlags &= ~WF_STAYACTIVE;
      if (message != WM_NCACTIVATE) return FALSE;
      [[fallthrough]];
    case WM_SETTEXT:
    case WM_NCPAINT:
      if (!bPaintedCaption) return FALSE;
      result = paintedCaption();
      return TRUE;
    default:
      return FALSE;
  }
}

void LayoutAtIdle(CFrameWnd* pFrame, SECControlBarManager* pManager, UINT nWhy) {
  // A modal dialog runs its own message loop, so a delayed layout would otherwise wait until it
  // closes. All three conditions must hold.
  if (nWhy != MSGF_DIALOGBOX || !ManagerInMode(pManager) || !(pFrame->m_nIdleFlags & CFrameWnd::idleLayout)) return;
  // Passes on whether the delayed layout asked for a notification, then paints at once instead of
  // waiting for a paint message.
  pFrame->RecalcLayout((pFrame->m_nIdleFlags & CFrameWnd::idleNotify) != 0);
  pFrame->UpdateWindow();
}

BOOL FilterFirst(SECMsgFilter* pRoot, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  if (!pRoot) return FALSE;
  // The extended command counts as done whatever the filters answer; the mouse messages below stop
  // only when the handled bit is set.
  if (message == nsSysCommandEx::GetSysCommandExMessage()) {
    pRoot->FilterIfEnabled(message, wParam, lParam, &result);
    return TRUE;
  }
  switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      return (pRoot->FilterIfEnabled(message, wParam, lParam, &result) & SECMsgFilter::resultHandled) != 0;
  }
  return FALSE;
}

void FilterAfter(SECMsgFilter* pRoot, CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT ignored = 0;
  // The window may have gone while it handled the message itself, hence the test of its handle.
  if (pRoot && pWnd->m_hWnd) pRoot->FilterIfEnabled(message, wParam, lParam, &ignored);
}

}  // namespace secframe
