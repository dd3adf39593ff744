// The menu API: items by position and command, states, item-info round trips, stale handles, system menus,
// accelerator tables and CMenu's handle map.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/menus/accelerator.h"
#include "platform/menus/cmenu.h"
#include "platform/menus/menu.h"
#include "platform/window/tests/test_support.h"

namespace {

using wmtest::WindowTest;

// File: Open 10, Save 11 (grayed), separator, Recent > (One 20, Two 21), Exit 12 (checked).
HMENU BuildMenu(HMENU* recentOut = nullptr) {
  // The submenu is created and filled first because a popup item is refused unless its handle is a
  // live menu when the item is added.
  HMENU recent = CreatePopupMenu();
  AppendMenu(recent, MF_STRING, 20, "One");
  AppendMenu(recent, MF_STRING, 21, "Two");
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 10, "&Open\tCtrl+O");
  AppendMenu(file, MF_STRING | MF_GRAYED, 11, "&Save");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  // With MF_POPUP the third argument is a menu handle instead of a command. From here on the
  // submenu belongs to this menu and is destroyed along with it, so callers destroy only the
  // returned handle.
  AppendMenu(file, MF_POPUP, (UINT_PTR)recent, "&Recent");
  AppendMenu(file, MF_STRING | MF_CHECKED, 12, "E&xit");
  if (recentOut) *recentOut = recent;
  return file;
}

TEST(MenuApi, PositionsStatesAndStrings) {
  HMENU recent = nullptr;
  HMENU file = BuildMenu(&recent);
  ASSERT_EQ(GetMenuItemCount(file), 5);

  // One expected answer per position. A popup item has no command and answers -1, and its state
  // carries the submenu's item count in the high byte: two items give 0x200, and MF_POPUP (0x10)
  // makes it 0x210.
  struct Row {
    int pos;
    UINT id;
    UINT state;
    const char* text;
  } rows[] = {
      {0, 10, MF_STRING, "&Open\tCtrl+O"},
      {1, 11, MF_GRAYED, "&Save"},
      {2, 0, MF_SEPARATOR, ""},
      {3, (UINT)-1, (2u << 8) | MF_POPUP, "&Recent"},
      {4, 12, MF_CHECKED, "E&xit"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pos);
    EXPECT_EQ(GetMenuItemID(file, r.pos), r.id);
    EXPECT_EQ(GetMenuState(file, (UINT)r.pos, MF_BYPOSITION), r.state);
    char buf[64];
    // The answer counts the ampersand and the tab but not the terminator, so the first row gives
    // 12.
    EXPECT_EQ(GetMenuString(file, (UINT)r.pos, buf, sizeof buf, MF_BYPOSITION), (int)std::strlen(r.text));
    EXPECT_STREQ(buf, r.text);
  }
  // By command, submenus are searched too.
  EXPECT_EQ(GetMenuState(file, 21, MF_BYCOMMAND), (UINT)MF_STRING);
  EXPECT_EQ(GetSubMenu(file, 3), recent);
  EXPECT_EQ(GetSubMenu(file, 0), nullptr);
  EXPECT_EQ(GetMenuState(file, 99, MF_BYCOMMAND), (UINT)-1);
  // Position 5 is one past the end. It gives the same -1 as the popup at position 3, so this
  // answer alone cannot tell a popup from a missing item.
  EXPECT_EQ(GetMenuItemID(file, 5), (UINT)-1);

  // Check and enable answer the previous state; a missing item answers -1.
  EXPECT_EQ(CheckMenuItem(file, 10, MF_CHECKED), (DWORD)MF_UNCHECKED);
  // The answer here is what proves that the call before it really set the check mark.
  EXPECT_EQ(CheckMenuItem(file, 10, MF_UNCHECKED), (DWORD)MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(file, 11, MF_ENABLED), MF_GRAYED);
  // Position 1 is the same item as command 11, so the previous state MF_ENABLED also confirms the
  // enable just before it.
  EXPECT_EQ(EnableMenuItem(file, 1, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(file, 11, MF_BYCOMMAND), (UINT)MF_DISABLED);
  EXPECT_EQ(CheckMenuItem(file, 99, MF_CHECKED), (DWORD)-1);
  EXPECT_EQ(EnableMenuItem(file, 99, MF_GRAYED), -1);

  // The buffer's size is honoured and a cut never splits a character.
  ModifyMenu(file, 0, MF_BYPOSITION | MF_STRING, 10, "Öffnen");
  // Room for two bytes and the terminator: exactly the first letter, which takes two bytes in
  // UTF-8 (C3 96).
  char small[3];
  EXPECT_EQ(GetMenuString(file, 10, small, sizeof small, MF_BYCOMMAND), 2);
  EXPECT_STREQ(small, "\xC3\x96");
  // One byte fits beside the terminator, which is only half of the first letter, so nothing is
  // copied and the answer is 0.
  char tiny[2];
  EXPECT_EQ(GetMenuString(file, 10, tiny, sizeof tiny, MF_BYCOMMAND), 0);
  // Without a buffer the call answers the full length in bytes, not characters: 2 for the first
  // letter and 5 for the rest.
  EXPECT_EQ(GetMenuString(file, 10, nullptr, 0, MF_BYCOMMAND), 7);
  EXPECT_TRUE(DestroyMenu(file));
}

TEST(MenuApi, InsertDeleteRemoveAndStaleHandles) {
  HMENU recent = nullptr;
  HMENU file = BuildMenu(&recent);
  // Insert before a command (found in a submenu: the insertion lands there), at a position, and past the end.
  ASSERT_TRUE(InsertMenu(file, 21, MF_BYCOMMAND | MF_STRING, 30, "OneAndHalf"));
  // The submenu now reads 20, 30, 21: the new item took the place of the one it was inserted
  // before.
  EXPECT_EQ(GetMenuItemID(recent, 1), 30u);
  ASSERT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 31, "First"));
  ASSERT_TRUE(InsertMenu(file, 100, MF_BYPOSITION | MF_STRING, 32, "Last"));
  EXPECT_EQ(GetMenuItemID(file, 0), 31u);
  EXPECT_EQ(GetMenuItemID(file, GetMenuItemCount(file) - 1), 32u);

  // RemoveMenu keeps the submenu alive; DeleteMenu destroys it.
  HMENU sub = CreatePopupMenu();
  AppendMenu(file, MF_POPUP, (UINT_PTR)sub, "Sub");
  // The item is addressed by position because a popup has no command to find it by. It was just
  // appended, so it is the last one.
  EXPECT_TRUE(RemoveMenu(file, (UINT)GetMenuItemCount(file) - 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));
  AppendMenu(file, MF_POPUP, (UINT_PTR)sub, "Sub");
  EXPECT_TRUE(DeleteMenu(file, (UINT)GetMenuItemCount(file) - 1, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(DeleteMenu(file, 999, MF_BYCOMMAND));
  // A popup item cannot take a menu that does not exist.
  EXPECT_FALSE(AppendMenu(file, MF_POPUP, (UINT_PTR)sub, "Gone"));

  // Destroying a menu destroys its submenus; every function fails on the stale handles.
  EXPECT_TRUE(DestroyMenu(file));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(IsMenu(recent));
  // Cleared first, so that the error read below can only come from the call on the stale handle.
  SetLastError(0);
  EXPECT_EQ(GetMenuItemCount(file), -1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(AppendMenu(file, MF_STRING, 1, "x"));
  EXPECT_FALSE(DestroyMenu(file));
  EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION), (UINT)-1);
  // New menus never get an old handle back.
  HMENU again = CreateMenu();
  // If a handle value came round again, code still holding the old one would silently act on an
  // unrelated menu.
  EXPECT_NE(again, file);
  EXPECT_NE(again, recent);
  DestroyMenu(again);
}

TEST(MenuApi, ItemInfoRoundTrips) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "Plain");
  AppendMenu(menu, MF_STRING, 2, "Second");
  // Two separate bitmaps, so that swapping the checked and unchecked ones would show. The test
  // deletes them itself, after the menu that refers to them is gone.
  HBITMAP bmpOn = CreateBitmap(8, 8, 1, 1, nullptr), bmpOff = CreateBitmap(8, 8, 1, 1, nullptr);

  MENUITEMINFO set{};
  set.cbSize = sizeof set;
  // Only the fields named in the mask take part in the call. The same mask is used for reading
  // back, into a zeroed structure, so a field the call failed to fill would differ.
  set.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA | MIIM_CHECKMARKS | MIIM_FTYPE;
  set.wID = 77;
  set.fState = MFS_CHECKED | MFS_DEFAULT | MFS_HILITE;
  set.hSubMenu = sub;
  set.dwItemData = 0xABCD;
  set.hbmpChecked = bmpOn;
  set.hbmpUnchecked = bmpOff;
  set.fType = MFT_OWNERDRAW | MFT_RADIOCHECK;
  // TRUE selects by position. The item's command changes from 1 to 77 here, so afterwards it could
  // no longer be found as 1.
  ASSERT_TRUE(SetMenuItemInfo(menu, 0, TRUE, &set));

  MENUITEMINFO got{};
  got.cbSize = sizeof got;
  got.fMask = set.fMask;
  ASSERT_TRUE(GetMenuItemInfo(menu, 0, TRUE, &got));
  EXPECT_EQ(got.fState, set.fState);
  EXPECT_EQ(got.hSubMenu, sub);
  EXPECT_EQ(got.dwItemData, (ULONG_PTR)0xABCD);
  EXPECT_EQ(got.hbmpChecked, bmpOn);
  EXPECT_EQ(got.hbmpUnchecked, bmpOff);
  EXPECT_EQ(got.fType, (UINT)(MFT_OWNERDRAW | MFT_RADIOCHECK));
  EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 0u);

  // Text: cch is the buffer's size with the terminator, answered back as the length copied.
  MENUITEMINFO text{};
  text.cbSize = sizeof text;
  text.fMask = MIIM_STRING;
  text.dwTypeData = (LPTSTR) "Renamed";
  ASSERT_TRUE(SetMenuItemInfo(menu, 2, FALSE, &text));
  char buf[5];
  MENUITEMINFO read{};
  read.cbSize = sizeof read;
  read.fMask = MIIM_STRING;
  read.dwTypeData = buf;
  read.cch = sizeof buf;
  // The buffer of 5 holds 4 characters and the terminator, so "Renamed" is cut to "Rena" and cch
  // goes from 5 in to 4 out.
  ASSERT_TRUE(GetMenuItemInfo(menu, 2, FALSE, &read));
  EXPECT_STREQ(buf, "Rena");
  EXPECT_EQ(read.cch, 4u);
  // With no buffer the call reports the whole length, 7, whatever cch still holds from the
  // previous read.
  read.dwTypeData = nullptr;
  ASSERT_TRUE(GetMenuItemInfo(menu, 2, FALSE, &read));
  EXPECT_EQ(read.cch, 7u);

  // Default item: set by command, cleared with -1.
  EXPECT_TRUE(SetMenuDefaultItem(menu, 2, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 2u);
  // The default moved from position 0, where MFS_DEFAULT had put it, to position 1: a menu has one
  // default item at a time.
  EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 1u);
  EXPECT_TRUE(SetMenuDefaultItem(menu, (UINT)-1, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), (UINT)-1);

  // A bad submenu handle is refused without changing the item.
  set.fMask = MIIM_SUBMENU;
  set.hSubMenu = (HMENU)0x7777;
  EXPECT_FALSE(SetMenuItemInfo(menu, 0, TRUE, &set));
  EXPECT_FALSE(GetMenuItemInfo(menu, 9, TRUE, &got));
  EXPECT_TRUE(SetMenuItemBitmaps(menu, 2, MF_BYCOMMAND, bmpOff, bmpOn));
  DestroyMenu(menu);
  DeleteObject(bmpOn);
  DeleteObject(bmpOff);
}

TEST_F(WindowTest, SystemMenuFollowsTheWindowStyle) {
  HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HMENU sys = GetSystemMenu(top, FALSE);
  ASSERT_TRUE(IsMenu(sys));
  EXPECT_EQ(GetSystemMenu(top, FALSE), sys);
  EXPECT_EQ(GetMenuItemCount(sys), 7);
  // The window is neither minimized nor maximized, so there is nothing to restore, while
  // maximizing and closing stay available.
  EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
  EXPECT_EQ(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // TRUE resets the window to the standard menu: it answers null and destroys the copy handed out
  // before, so handles kept from earlier calls go stale.
  EXPECT_EQ(GetSystemMenu(top, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(sys));
}

TEST_F(WindowTest, AcceleratorsSendCommandsUnlessTheirItemIsDisabled) {
  HWND top = Top();
  HMENU bar = CreateMenu();
  HMENU edit = CreatePopupMenu();
  AppendMenu(edit, MF_STRING, 57634, "&Copy\tCtrl+C");
  AppendMenu(edit, MF_STRING, 57637, "&Paste\tCtrl+V");
  AppendMenu(bar, MF_POPUP, (UINT_PTR)edit, "&Edit");
  // The bar must be attached to the window, since that is where the item behind a command is
  // looked up. Commands 57681 and 57643 have no item there and still go out.
  SetMenu(top, bar);
  ACCEL table[] = {
      {FVIRTKEY | FCONTROL, 'C', 57634},
      {FVIRTKEY | FCONTROL, 'V', 57637},
      {FVIRTKEY | FSHIFT, VK_F6, 57681},
      {FVIRTKEY | FALT, VK_BACK, 57643},
  };
  HACCEL accel = CreateAcceleratorTable(table, 4);
  ASSERT_NE(accel, nullptr);
  EXPECT_EQ(CopyAcceleratorTable(accel, nullptr, 0), 4);

  // Paste stays disabled: its WM_INITMENUPOPUP handler greys it each time.
  wmtest::Handler() = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    // Paste was appended enabled, so its shortcut is held back only because this message arrives
    // before the item's state is checked.
    if (m == WM_INITMENUPOPUP && (HMENU)w == edit) EnableMenuItem(edit, 57637, MF_GRAYED);
    return false;
  };
  SetFocus(top);
  // Modifiers must match exactly: F6 without Shift and Ctrl+C with Shift added both send nothing.
  struct Case {
    std::vector<UINT> chord;
    UINT command;  // 0: none goes out
  } cases[] = {
      {{VK_CONTROL, 'C'}, 57634},
      {{VK_CONTROL, 'V'}, 0},
      {{VK_SHIFT, VK_F6}, 57681},
      {{VK_F6}, 0},
      {{VK_MENU, VK_BACK}, 57643},
      {{VK_CONTROL, VK_SHIFT, 'C'}, 0},
  };
  for (const Case& c : cases) {
    wmtest::Log().clear();
    for (UINT vk : c.chord) platform::headless::KeyDown(vk);
    // Keys are released in reverse, so the modifiers are held around the last key and none stays
    // down for the next case.
    for (auto it = c.chord.rbegin(); it != c.chord.rend(); ++it) platform::headless::KeyUp(*it);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A translated key must not be dispatched as well, or the window would get it both as a
      // command and as a key.
      if (TranslateAccelerator(top, accel, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    std::vector<WPARAM> commands;
    for (auto& l : wmtest::Log())
      if (l.message == WM_COMMAND) commands.push_back(l.wParam);
    SCOPED_TRACE(c.command);
    if (c.command) {
      ASSERT_EQ(commands.size(), 1u);
      // The high word 1 marks the command as coming from an accelerator; a menu choice has 0
      // there.
      EXPECT_EQ(commands[0], MAKEWPARAM(c.command, 1));
    } else {
      EXPECT_TRUE(commands.empty());
    }
  }
  EXPECT_TRUE(DestroyAcceleratorTable(accel));
  MSG msg{top, WM_KEYDOWN, 'C', 0, 0, {}};
  EXPECT_EQ(TranslateAccelerator(top, accel, &msg), 0);
}

TEST(MenuResources, CompiledMenuAndAcceleratorsLoad) {
  HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(128));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 4);
  char text[64];
  const char* popups[] = {"&File", "&View", "&Options", "&Help"};
  for (int i = 0; i < 4; ++i) {
    GetMenuString(bar, (UINT)i, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, popups[i]);
  }
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemCount(file), 6);
  EXPECT_EQ(GetMenuItemID(file, 2), 0u);  // separator
  EXPECT_EQ(GetMenuItemID(file, 5), 57665u);
  HMENU timeframe = GetSubMenu(GetSubMenu(bar, 2), 1);
  ASSERT_NE(timeframe, nullptr);
  // The lookup starts at the bar and descends through the nested popups, so no handle of an inner
  // menu is needed.
  EXPECT_EQ(GetMenuState(bar, 40010, MF_BYCOMMAND), (UINT)MF_CHECKED);
  EXPECT_EQ(GetMenuState(bar, 40009, MF_BYCOMMAND), (UINT)MF_UNCHECKED);
  GetMenuString(GetSubMenu(bar, 3), 2, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&About VXA...");
  DestroyMenu(bar);
  EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(129)), nullptr);

  HACCEL accel = LoadAccelerators(nullptr, MAKEINTRESOURCE(128));
  ASSERT_NE(accel, nullptr);
  ACCEL entries[16];
  // The array has room for 16 entries, and the answer is the number copied, 10, so only the
  // indexes 0 to 9 are filled.
  ASSERT_EQ(CopyAcceleratorTable(accel, entries, 16), 10);
  EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(entries[0].key, 'Z');
  EXPECT_EQ(entries[0].cmd, 57643);
  EXPECT_EQ(entries[4].fVirt, FVIRTKEY | FALT);
  EXPECT_EQ(entries[4].key, VK_BACK);
  EXPECT_EQ(entries[9].fVirt, FVIRTKEY | FSHIFT);
  EXPECT_EQ(entries[9].key, VK_F6);
  EXPECT_EQ(entries[9].cmd, 57681);
  DestroyAcceleratorTable(accel);
}

TEST(CMenuMap, TemporaryAndPermanentWrappers) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  CMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 5, "Five");
  // Detach gives up the handle, so the destructor of the local wrapper does not destroy a menu
  // that now belongs to its parent.
  menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "Sub");
  EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
  CMenu* temp = menu.GetSubMenu(0);
  ASSERT_NE(temp, nullptr);
  // The submenu has no CMenu of its own any more, so GetSubMenu made a temporary wrapper, which
  // the permanent map does not list.
  EXPECT_EQ(CMenu::FromHandlePermanent(temp->m_hMenu), nullptr);
  CString text;
  EXPECT_EQ(temp->GetMenuString(5, text, MF_BYCOMMAND), 4);
  EXPECT_EQ(text, CString("Five"));
  // This frees the temporary wrappers, so the pointer from GetSubMenu must not be used past this
  // point. The menus themselves live on.
  CMenu::DeleteTempMap();
  // The handle is copied out because the wrapper lets go of it when it destroys the menu.
  HMENU h = menu.m_hMenu;
  EXPECT_TRUE(menu.DestroyMenu());
  EXPECT_FALSE(IsMenu(h));
}

}  // namespace
