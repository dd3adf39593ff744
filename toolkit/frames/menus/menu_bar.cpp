/*
 * Turns the top-level items of a Win32 menu into tool-bar buttons, so that a menu bar can be laid
 * out like any other tool bar. Menus are registered by ID in m_menuTable; choosing one sets
 * m_hMenu and rebuilds the whole button row from it. The MDI variant also follows the active child
 * and, while that child is maximized, puts its icon before the menu buttons and its caption boxes
 * after them. A free function at the end translates a click on the bar into a help context.
 */
#include "toolkit/frames/menus/menu_bar.h"

#include <cstdlib>

#include "platform/controls/common/common_controls.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/base/frame_site.h"
#include "toolkit/frames/menus/menu_bar_feature.h"
#include "toolkit/frames/menus/menu_bar_messages.h"
#include "toolkit/frames/toolbars/caption_buttons.h"

IMPLEMENT_DYNCREATE(SECMenuBar, SECCustomToolBar)
IMPLEMENT_DYNCREATE(SECMDIMenuBar, SECMenuBar)

BEGIN_MESSAGE_MAP(SECMenuBar, SECCustomToolBar)
ON_WM_DESTROY()
END_MESSAGE_MAP()

// A frame created with a menu bar makes the menu-bar feature as its plug-in; the application makes the bar first.
SECMenuBar::SECMenuBar() { secframe::g_pfnCreateMenuBarFeature = &SECMenuBarFeature::CreateFor; }

// Clears the message object's pointer only if it still names this bar, since another bar may have
// replaced it. Handles that are no longer menus are skipped, so one destroyed elsewhere is not
// destroyed again.
SECMenuBar::~SECMenuBar() {
  if (m_pMessages && m_pMessages->GetMenuBar() == this) m_pMessages->SetMenuBar(nullptr);
  POSITION pos = m_ownedMenus.GetStartPosition();
  while (pos) {
    HMENU menu = nullptr;
    BOOL owned = FALSE;
    m_ownedMenus.GetNextAssoc(pos, menu, owned);
    if (::IsMenu(menu)) ::DestroyMenu(menu);
  }
}

void SECMenuBar::OnDestroy() {
  if (m_bMenuMode) LeaveMenuMode();  // the hooks go with menu mode
  RemoveAllButtons();
  SECCustomToolBar::OnDestroy();
}

BOOL SECMenuBar::CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle) {
  return SECCustomToolBar::CreateEx(dwExStyle | CBRS_EX_STRETCH_ON_SIZE, pParentWnd, dwStyle, nID, lpszTitle);
}

CSize SECMenuBar::CalcLayout(int nLength, DWORD dwMode) {
  const CSize size = SECCustomToolBar::CalcLayout(nLength, dwMode);
  SECStdBtn* last = GetBtn(GetBtnCount() - 1);
  // The caption boxes go to the far right of a horizontal bar and never move left. With an inside
  // right edge of 800 and a width of 60 they go to 740, unless the layout already put them at 740
  // or beyond.
  if (last && last->m_nType == SECStdBtn::kindCaption && !m_bVertical) {
    CRect inside(0, 0, size.cx, size.cy);
    CalcInsideRect(inside, TRUE);
    const int right = inside.right - last->m_cx;
    if (right > last->m_x) last->SetPos(right, last->m_y);
  }
  return size;
}

// A null hMenu means the menu is loaded from the resource nID and owned by the bar; a handle
// passed in stays the caller's. A failed load returns before the table changes.
BOOL SECMenuBar::AddMenu(UINT nID, HMENU hMenu) {
  if (!hMenu) {
    hMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(nID));
    if (!hMenu) return FALSE;
    m_ownedMenus.SetAt(hMenu, TRUE);
  }
  HMENU old = nullptr;
  BOOL owned = FALSE;
  // Registering the same handle again must not destroy it, hence the comparison with hMenu.
  if (m_menuTable.Lookup(nID, old) && old != hMenu && m_ownedMenus.Lookup(old, owned)) {
    m_ownedMenus.RemoveKey(old);
    if (old != m_hMenu) ::DestroyMenu(old);  // the one shown goes with the bar
    else m_ownedMenus.SetAt(old, TRUE);
  }
  m_menuTable.SetAt(nID, hMenu);
  return TRUE;
}

HMENU SECMenuBar::LookupMenu(UINT nID) const {
  HMENU menu = nullptr;
  return m_menuTable.Lookup(nID, menu) ? menu : nullptr;
}

// nLookupID picks the menu, while nCurrentID is the ID the buttons are given, so the two may
// differ. An unknown nLookupID leaves the bar as it was.
BOOL SECMenuBar::SetMenuFromTable(UINT nLookupID, UINT nCurrentID) {
  HMENU menu = LookupMenu(nLookupID);
  if (!menu) return FALSE;
  m_hMenu = menu;
  m_nMenuID = nCurrentID;
  BuildButtons(m_hChildShown);
  return TRUE;
}

// Returns a button index, not a menu position. Only the typed character is lowered, so m_cMnemonic
// has to hold lower case to match; hidden buttons are passed over.
int SECMenuBar::FindMnemonic(TCHAR ch) const {
  const char want = (char)std::tolower((unsigned char)ch);
  if (!want) return -1;
  for (int i = 0; i < GetBtnCount(); ++i) {
    const SECStdBtn* b = m_btns.At(i);
    if (b->m_nType != SECStdBtn::kindMenu || (b->m_nStyle & TBBS_HIDDEN)) continue;
    if (static_cast<const SECTBMenuBtn*>(b)->m_cMnemonic == want) return i;
  }
  return -1;
}

BOOL SECMenuBar::RefreshMDIChildButtons(BOOL) { return FALSE; }

void SECMenuBar::BuildButtons(HWND hChild) {
  // Menu mode has to end while the buttons it works on still exist.
  if (m_bMenuMode) LeaveMenuMode();
  RemoveAllButtons();
  m_hChildShown = hChild;
  CMDIChildWnd* child = hChild ? dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(hChild)) : nullptr;
  if (child) {
    auto* icon = static_cast<SECCapMenuBtn*>(SECCapMenuBtn::Create());
    icon->SetStyle(SEC_TBBS_NODISABLE);
    // The icon is sought in order: the window's own small icon, the class's small one, the class's
    // large one, then the system default.
    icon->m_hIcon = (HICON)child->SendMessage(WM_GETICON, ICON_SMALL, 0);
    if (!icon->m_hIcon) icon->m_hIcon = (HICON)::GetClassLongPtr(hChild, GCLP_HICONSM);
    if (!icon->m_hIcon) icon->m_hIcon = (HICON)::GetClassLongPtr(hChild, GCLP_HICON);
    if (!icon->m_hIcon) icon->m_hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    icon->Init(this, nullptr);
    m_btns.Add(icon);
  }
  const int count = m_hMenu ? ::GetMenuItemCount(m_hMenu) : 0;
  for (int pos = 0; pos < count; ++pos) {
    char text[256] = {};
    ::GetMenuString(m_hMenu, (UINT)pos, text, sizeof text, MF_BYPOSITION);
    // The item's own flags (GetMenuState would mix a popup's item count into them).
    MENUITEMINFO mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE;
    if (!::GetMenuItemInfo(m_hMenu, (UINT)pos, TRUE, &mii) || (mii.fType & MFT_SEPARATOR)) continue;
    auto* btn = static_cast<SECTBMenuBtn*>(SECTBMenuBtn::Create());
    btn->SetStyle(SEC_TBBS_NODISABLE | ((mii.fState & MFS_DISABLED) ? TBBS_DISABLED : 0));
    // pos is the item's place in the menu, separators included: with a separator at 1, the second
    // button carries 2.
    const UINT_PTR data[4] = {m_nMenuID, (UINT_PTR)pos, (UINT_PTR)text, 0};
    btn->Init(this, data);
    m_btns.Add(btn);
  }
  if (child) {
    auto* caption = static_cast<SECBtnCaption*>(SECBtnCaption::Create());
    caption->SetStyle(SEC_TBBS_NODISABLE);
    caption->m_dwWndStyle = child->GetStyle() & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    caption->Init(this, nullptr);
    m_btns.Add(caption);
  }
  m_bRecalcMRUWidth = m_bRecalcHorz = m_bRecalcVert = TRUE;
  if (m_hWnd) Invalidate();
}

// Only a maximized active child gets its buttons in the bar. The result tells whether the child
// shown changed, not whether a rebuild took place: a forced refresh with the same child rebuilds
// and still returns FALSE.
BOOL SECMDIMenuBar::RefreshMDIChildButtons(BOOL bForce) {
  BOOL maximized = FALSE;
  CMDIChildWnd* active = SECActiveMDIChildOf(this);
  if (active) {
    CWnd* client = active->GetParent();
    auto* frame = client ? dynamic_cast<CMDIFrameWnd*>(client->GetParent()) : nullptr;
    if (frame) frame->MDIGetActive(&maximized);
  }
  HWND want = active && maximized ? active->m_hWnd : nullptr;
  if (want == m_hChildShown && !bForce) return FALSE;
  const BOOL changed = want != m_hChildShown;
  BuildButtons(want);
  return changed;
}

// Returns -1 if the message is not a left click in the bar's client area, 0 if no help context
// results, and 1 once dwContext is set.
int SECMenuBarHelpStep(CWnd* pMenuBar, const MSG& msg, DWORD& dwContext) {
  auto* bar = dynamic_cast<SECCustomToolBar*>(pMenuBar);
  if (!bar || !bar->m_hWnd || msg.message != WM_LBUTTONDOWN || msg.hwnd != bar->m_hWnd) return -1;
  const CPoint point(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
  CPoint screen = point;
  bar->ClientToScreen(&screen);
  // WM_NCHITTEST takes screen coordinates, whereas the click arrived in client ones.
  if (bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) != HTCLIENT) return -1;
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  INT_PTR code = bar->OnToolHitTest(point, &ti);
  // The hit test may hand back allocated tip text, which is the caller's to free; the callback
  // marker and resource IDs are not heap pointers.
  if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(ti.lpszText)) std::free(ti.lpszText);
  if (code == -1) return 0;
  // The caption boxes name their part by its hit-test code.
  const SECStdBtn* btn = bar->GetBtn(bar->HitTest(point));
  if (btn && btn->m_nType == SECStdBtn::kindCaption) code = (INT_PTR)ti.uFlags;
  // A button with code 0 has no command to explain, so the click is passed on to the bar as a
  // normal press.
  if (code == 0) {
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    return 0;
  }
  switch (code) {
    case HTMINBUTTON: dwContext = 0x1EF02; break;
    case HTMAXBUTTON: dwContext = 0x1EF12; break;
    case HTCLOSE: dwContext = 0x1EF06; break;
    // Other codes are offset by 0x40000, so code 5 gives 0x40005.
    default: dwContext = (DWORD)(0x40000 + code); break;
  }
  return 1;
}
