// The keyboard and mouse protocol of a menu bar: Alt and F10, mnemonics, moving between drop-downs with the arrow
// keys, the system menus and closing menus by clicks elsewhere. A drop-down is tracked under a message-filter hook;
// keyboard menu mode without an open drop-down runs under a keyboard hook and a mouse hook. One menu bar tracks at
// a time (the hooks and the tracking record are module-wide, on the user-interface thread).
#pragma once
#include "platform/controls/common/tool_bar_rebar.h"
#include "platform/framework/core/wnd.h"

class SECMenuBar;

// The tool-bar record the bar's buttons send: the button's index, then the two words of the notification.
struct SECMenuBarNotify {
  NMTOOLBAR nm;
  UINT_PTR words[3];
};

// Registered messages: the frame prods itself to switch drop-downs; the frame answers (menu id, submenu position)
// with the popup to drop.
extern const UINT WM_SEC_MENUPROD;
extern const UINT WM_SECGETMENU;

// The menu id that stands for the main frame's own menu.
#define SEC_IDR_MAINFRAME_MENU 20514

// Whether the frame puts the menu bar's relayout off to idle time (an MDI frame while the docking context drags).
BOOL SECMenuBarLayoutDeferred(CFrameWnd* pFrame);

class SECMenuBarMessages {
public:
  explicit SECMenuBarMessages(SECMenuBar* pBar = nullptr);
  SECMenuBarMessages(const SECMenuBarMessages&) = delete;
  SECMenuBarMessages& operator=(const SECMenuBarMessages&) = delete;

  // ---- operations, in slot order ------------------------------------------------------------------------------------
  virtual ~SECMenuBarMessages();  // lets go of the hooks and the tracking record when they are this object's
  // Direction 0 left, 1 right.
  virtual void MoveToNextMenu(int nDirection);
  virtual void CancelMenuTracking();
  virtual void SetMenuBarMenu(UINT nMenuID);
  virtual void OpenSelectedMenu();
  virtual void OnTrackingMouseMove(CPoint point);
  virtual void SetAltPressed();
  // A click while the system menu is tracked; TRUE when it lay in the frame's system-menu icon box.
  virtual BOOL OnCaptionHit(const MSG& msg);
  virtual CWnd* GetFrame() = 0;
  virtual void TrackDropDownMenu(SECMenuBar* pBar, HMENU hMenu, const SECMenuBarNotify* pNotify);
  virtual void TrackSystemMenu(SECMenuBar* pBar, HMENU hMenu, const SECMenuBarNotify* pNotify);
  virtual void SetMsgFilterHook(BOOL bOn);
  virtual void SetMenuModeHooks(BOOL bOn);
  // TRUE when the message is taken.
  virtual BOOL PreTranslateMenuBarMessage(MSG* pMsg);
  virtual LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnMenuProd(WPARAM wParam, LPARAM lParam);
  // TRUE when the notification was the bar's and handled.
  virtual BOOL OnMenuBarNotify(const SECMenuBarNotify* pNotify);
  virtual LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);

  SECMenuBar* GetMenuBar() const { return m_pMenuBar; }
  // Pairs the bar with this object (a bar that goes first leaves it with none).
  void SetMenuBar(SECMenuBar* pBar);
  // The frame as the framework's frame object (null when the handle has none).
  CFrameWnd* GetFrameWnd();
  // Sends the bar's drop notification for the frame's system menu (leaving menu mode first).
  void DropSystemMenu();

  SECMenuBar* m_pMenuBar;
  BOOL m_bOpenedByKeyboard = FALSE;
  BOOL m_bMenuSelect = FALSE;
  int m_nDirection = 0;
  // Set when the next release of Alt or F10 must not enter menu mode: the key left menu mode, closed a drop-down
  // or served as a modifier.
  BOOL m_bAltPressed = FALSE;

protected:
  // The popup for a drop notification (null for a close, or when none is found); bSystem tells the frame's own
  // system menu.
  HMENU FindNotifyMenu(const SECMenuBarNotify& note, BOOL& bSystem);
  // Whether a window under the frame's client area claims the character as its own mnemonic.
  BOOL IsChildMnemonic(UINT nKey);
  void SendBarNotify(int nCode, UINT_PTR p1, UINT_PTR p2);
};
