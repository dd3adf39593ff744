// Steps the toolkit's single-document and MDI frames take alike: the plug-in's first look at messages, the end of a
// layout pass, the destruction of the frame's bars, the menu-bar menu after loading, a plug-in made from a class,
// and the colour change of the tool bars.
#pragma once
#include <functional>

#include "platform/framework/frames/frame_wnd.h"
#include "toolkit/frames/base/wnd_plugin.h"

class SECControlBarManager;
class SECMsgFilter;
class SECDockBar;
class SECAutoHideBar;

namespace secframe {

// The message goes to the plug-in first; TRUE (with its result) when the plug-in handled it, so that the frame does
// not. WM_INITMENUPOPUP with bitmap menus on is not offered here: the framework takes it first.
BOOL OfferToPlugIn(zorvik::foundation::SECWndPlugIn* pPlugIn, BOOL bBitmapMenus, UINT message, WPARAM wParam,
                   LPARAM lParam, LRESULT& result);
// WM_INITMENUPOPUP after the framework: the plug-in turns the updated items into its own.
BOOL PlugInTakesInitMenuPopup(zorvik::foundation::SECWndPlugIn* pPlugIn, BOOL bBitmapMenus, UINT message);
// The bitmap-menu plug-in made at creation for a frame without a menu bar and with bitmap menus set.
zorvik::foundation::SECWndPlugIn* CreateBitmapMenuPlugIn(CFrameWnd* pFrame);
// After the framework's layout: a frame whose last client area was empty is repainted whole, else its toolkit dock
// bars are; the view's rectangle is remembered for the next pass.
void AfterLayout(CFrameWnd* pFrame, CRect& rectLastClient);
// Before the framework's WM_DESTROY: every bar that is not a dock bar is destroyed, then every dock bar that does not
// float; a floating dock bar's floating frame is destroyed too when bDestroyFloating is set.
void DestroyFrameBars(CFrameWnd* pFrame, BOOL bDestroyFloating);
// The submenu at the position of the menu, or 0 ("WM_SECGETMENU").
LRESULT SubMenuAt(HMENU hMenu, LPARAM nPos);
// The object of the class becomes the frame's second plug-in (the former one deleted); null when the class is null
// (nothing changed) or when plugging in fails.
zorvik::foundation::SECWndPlugIn* MakeSecondPlugIn(CFrameWnd* pFrame, zorvik::foundation::SECWndPlugIn*& pSecond,
                                                   DWORD_PTR a, DWORD_PTR b, CRuntimeClass* pClass, DWORD_PTR c);
// The command goes to the second plug-in first; TRUE when it handled it (its flag is cleared).
BOOL OfferCommandToPlugIn(zorvik::foundation::SECWndPlugIn* pPlugIn, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo, BOOL& bResult);
// WM_SYSCOLORCHANGE after the framework: every customizable tool bar reloads its images.
void ReloadToolBarImages(CFrameWnd* pFrame);
// Whether the manager is a tool-bar manager in its mode (the frame then swallows input).
BOOL ManagerInMode(SECControlBarManager* pManager);
// The frame messages that the tool-bar manager's mode and the painted caption change: no hit while in the mode, no
// staying active out of it, the caption messages to paintedCaption when the frame paints its caption. TRUE with the
// result when the frame must not pass the message on.
BOOL ModeOrCaptionMessage(UINT message, BOOL inMode, BOOL bPaintedCaption, UINT& nFlags,
                          const std::function<LRESULT()>& paintedCaption, LRESULT& result);
// WM_ENTERIDLE of a dialog box while the tool-bar manager is in its mode and a delayed layout waits: the layout now.
void LayoutAtIdle(CFrameWnd* pFrame, SECControlBarManager* pManager, UINT nWhy);
// The plug-in a frame makes at creation: the menu-bar feature with a menu bar, else a bitmap-menu plug-in when
// bitmap menus are on, else none.
zorvik::foundation::SECWndPlugIn* CreateFramePlugIn(CFrameWnd* pFrame, CWnd* pMenuBar, BOOL bBitmapMenus);
// The frame's auto-hide bar of each side (left, top, right, bottom; owned by the frame), made right after the frame's
// window so that they lie along its edges outside every dock bar. They show only while bars are collapsed to them.
void CreateAutoHideBars(CFrameWnd* pFrame, SECAutoHideBar* (&bars)[4]);
// Enables docking on the sides with the frame's own dock bars (made by pMake) and the toolkit's floating frame.
void EnableToolkitDocking(CFrameWnd* pFrame, DWORD dwDockStyle, SECDockBar* (*pMake)(CFrameWnd*));

// The root filter's first look at a window's message: the extended system command (answered with the filter's
// result) and the non-client mouse messages (done when the filter sets its handled bit). TRUE with the result when
// the window must not handle the message itself.
BOOL FilterFirst(SECMsgFilter* pRoot, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// After the window's own painting of a caption message, the filters draw their part.
void FilterAfter(SECMsgFilter* pRoot, CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace secframe
