// The menu bar: a customizable tool bar whose buttons are the top-level entries of a menu chosen by id from the
// bar's own table of menus. The MDI form also shows a maximized child's icon and caption buttons.
#pragma once
#include "platform/collections/cmap.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"

class SECMenuBarMessages;

class SECMenuBar : public SECCustomToolBar {
  DECLARE_DYNCREATE(SECMenuBar)
public:
  SECMenuBar();
  ~SECMenuBar() override;  // destroys the menus it loaded

  // A menu bar spans its side of the frame.
  using SECCustomToolBar::CreateEx;
  BOOL CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle = nullptr) override;
  // The tool bar's layout, with a maximized child's caption boxes moved to the right end of a horizontal bar.
  CSize CalcLayout(int nLength, DWORD dwMode) override;

  // Registers a menu under an id; without a handle the menu resource of the id is loaded and owned by the bar.
  // FALSE when the resource is missing.
  BOOL AddMenu(UINT nID, HMENU hMenu = nullptr);
  // The menu registered for an id, or null.
  HMENU LookupMenu(UINT nID) const;
  // Shows the menu registered for nLookupID, remembered as the bar's menu of id nCurrentID; FALSE when none is
  // registered (the bar keeps what it shows).
  BOOL SetMenuFromTable(UINT nLookupID, UINT nCurrentID);
  HMENU GetBarMenu() const { return m_hMenu; }
  UINT GetMenuId() const { return m_nMenuID; }
  // The index of the menu button whose mnemonic is the character (without regard to case), or -1.
  int FindMnemonic(TCHAR ch) const;
  // Brings the maximized MDI child's buttons up to date; TRUE when the buttons changed. The plain bar has none.
  virtual BOOL RefreshMDIChildButtons(BOOL bForce);

protected:
  // Rebuilds the buttons from the menu: the child's icon first when wanted, one text button per top-level entry,
  // the caption boxes last when wanted.
  void BuildButtons(HWND hChild);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CMap<UINT, UINT, HMENU, HMENU> m_menuTable{17};
  CMap<HMENU, HMENU, BOOL, BOOL> m_ownedMenus{17};
  HMENU m_hMenu = nullptr;
  UINT m_nMenuID = 0;
  HWND m_hChildShown = nullptr;  // the maximized child whose buttons the bar shows

public:
  // The protocol object that drives the bar; each forgets the other when it goes.
  SECMenuBarMessages* m_pMessages = nullptr;
};

// The context-help loop's step for a left button press on a frame's menu bar (msg as retrieved): -1 when the
// message is not such a press (the framework's step applies), 0 when the loop goes on (no button there, or a menu
// button, which gets the press and drops its menu), 1 when help mode ends with dwContext: the help ids of
// minimize, restore and close for the caption boxes, 0x40000 + the button's id otherwise.
int SECMenuBarHelpStep(CWnd* pMenuBar, const MSG& msg, DWORD& dwContext);

class SECMDIMenuBar : public SECMenuBar {
  DECLARE_DYNCREATE(SECMDIMenuBar)
public:
  BOOL RefreshMDIChildButtons(BOOL bForce) override;
  HWND GetChildShown() const { return m_hChildShown; }
};
