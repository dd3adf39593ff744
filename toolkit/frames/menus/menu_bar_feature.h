// The menu-bar feature: the frame's window plug-in that draws the menu bar's popups as bitmap menus (with its own
// check bitmap) and runs the menu bar's keyboard and mouse protocol on the frame's messages.
#pragma once
#include "toolkit/frames/menus/bmp_menu_plugin.h"
#include "toolkit/frames/menus/menu_bar_messages.h"

class SECMenuBarFeature : public SECBmpMenuPlugIn, public SECMenuBarMessages {
  DECLARE_DYNCREATE(SECMenuBarFeature)
public:
  explicit SECMenuBarFeature(SECMenuBar* pBar = nullptr);

  // The feature a frame created with a menu bar makes, plugged into it (null when that fails).
  static zorvik::foundation::SECWndPlugIn* CreateFor(CFrameWnd* pFrame, CWnd* pMenuBar);

  // The plug-in itself: the frame whose handle it borrows.
  CWnd* GetFrame() override { return this; }
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  LRESULT OnMenuSelectMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnMenuProdMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnInitMenuPopupBarMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysCommandMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnNcActivateMsg(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
