// Popup menus and the menu bar driven by real input in the headless backend: message order, keys, mnemonics,
// clicks, message filters, cancelling, placement, owner-drawn items and snapshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend/modal_script.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/accelerator.h"
#include "platform/menus/menu.h"
#include "platform/sync/thread.h"
#include "platform/window/hooks.h"
#include "platform/window/tests/test_support.h"

namespace {

using namespace platform::headless;
using wmtest::Log;

std::string SnapshotPath(const char* name) {
  const char* src = getenv("VXA_SOURCE_DIR");
  std::filesystem::path dir = std::filesystem::path(src ? src : ".") / "build" / "snapshots" / "menus";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

class TrackingTest : public wmtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    ResetModalScript();
    owner = Top();
    SetFocus(owner);
    PumpUntilIdle();
    Log().clear();
    // Open 10, separator, Edit 11 (grayed), More > (Alpha 20, Beta 21), Close 12.
    more = CreatePopupMenu();
    AppendMenu(more, MF_STRING, 20, "&Alpha");
    AppendMenu(more, MF_STRING, 21, "&Beta");
    menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 10, "&Open");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING | MF_GRAYED, 11, "&Edit");
    AppendMenu(menu, MF_POPUP, (UINT_PTR)more, "&More");
    AppendMenu(menu, MF_STRING, 12, "&Close");
  }
  void TearDown() override {
    if (IsMenu(menu)) DestroyMenu(menu);
    ResetModalScript();
    WindowTest::TearDown();
  }
  // The menu messages the owner got, as (message, wParam) pairs.
  std::vector<std::pair<UINT, WPARAM>> MenuMessages() {
    std::vector<std::pair<UINT, WPARAM>> out;
    for (auto& l : Log())
      if (l.hwnd == owner && (l.message == WM_INITMENU || l.message == WM_INITMENUPOPUP ||
                              l.message == WM_MENUSELECT || l.message == WM_COMMAND ||
                              l.message == WM_UNINITMENUPOPUP))
        out.push_back({l.message, l.wParam});
    return out;
  }
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (auto& l : Log())
      if (l.message == WM_COMMAND ||
          (l.message == WM_SYSCOMMAND && (l.wParam & 0xFFF0) != SC_KEYMENU && (l.wParam & 0xFFF0) != SC_MOUSEMENU))
        out.push_back(l.wParam);
    return out;
  }
  HWND owner = nullptr;
  HMENU menu = nullptr;
  HMENU more = nullptr;
};

TEST_F(TrackingTest, KeysGiveInitSelectAndCommandInOrder) {
  // Down selects Open, Down skips the separator and the grayed item is still selectable, Down reaches More,
  // Right opens it on Alpha, Down selects Beta, Enter chooses it.
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) PressKey(vk);
  EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN, 300, 300, 0, owner, nullptr));
  PumpUntilIdle();
  auto msgs = MenuMessages();
  std::vector<std::pair<UINT, WPARAM>> want = {
      {WM_INITMENU, (WPARAM)menu},
      {WM_INITMENUPOPUP, (WPARAM)menu},
      {WM_MENUSELECT, MAKEWPARAM(10, MF_HILITE)},
      {WM_MENUSELECT, MAKEWPARAM(11, MF_HILITE | MF_GRAYED)},
      {WM_MENUSELECT, MAKEWPARAM(3, MF_HILITE | MF_POPUP)},
      {WM_INITMENUPOPUP, (WPARAM)more},
      {WM_MENUSELECT, MAKEWPARAM(20, MF_HILITE)},
      {WM_MENUSELECT, MAKEWPARAM(21, MF_HILITE)},
      {WM_UNINITMENUPOPUP, (WPARAM)more},
      {WM_UNINITMENUPOPUP, (WPARAM)menu},
      {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF)},
      {WM_COMMAND, 21},
  };
  EXPECT_EQ(msgs, want);
  auto log = ModalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "PopupMenu");
  EXPECT_EQ(log[0].items, (std::vector<std::string>{"&Open", "-", "&Edit", "&More", "&Close"}));
  EXPECT_EQ(log[0].point.x, 300);
  EXPECT_EQ(log[0].result, 21);
}

TEST_F(TrackingTest, ReturnCmdAnswersWithoutCommandAndMnemonicsChoose) {
  struct Case {
    std::vector<UINT> keys;
    UINT flags;
    int result;
  } cases[] = {
      {{'C'}, TPM_RETURNCMD, 12},                  // mnemonic of Close
      {{'M', 'B'}, TPM_RETURNCMD, 21},             // into More, then Beta
      {{'E'}, TPM_RETURNCMD, 0},                   // grayed: nothing chosen, the menu stays until idle
      {{VK_DOWN, VK_ESCAPE}, TPM_RETURNCMD, 0},    // Esc cancels
      {{'M', VK_ESCAPE, 'O'}, TPM_RETURNCMD, 10},  // Esc closes only the submenu
      {{VK_UP, VK_RETURN}, TPM_RETURNCMD, 12},     // Up wraps to the last item
  };
  for (const Case& c : cases) {
    Log().clear();
    for (UINT vk : c.keys) PressKey(vk);
    EXPECT_EQ(TrackPopupMenu(menu, c.flags, 50, 50, 0, owner, nullptr), c.result);
    PumpUntilIdle();
    EXPECT_TRUE(Commands().empty());
  }
}

TEST_F(TrackingTest, ClicksChooseAndAPressOutsideCancels) {
  // The step acts on the live menu: hover More, click Beta in the submenu.
  ScriptModal("PopupMenu", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    RECT r;
    EXPECT_TRUE(GetMenuItemRect(owner, menu, 3, &r));
    MoveMouse(POINT{r.left + 5, r.top + 3});
    EXPECT_NE(e.hwnd, nullptr);
    return 0;
  });
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    RECT r;
    EXPECT_TRUE(GetMenuItemRect(owner, more, 1, &r));
    MouseDown(POINT{r.left + 5, r.top + 3});
    MouseUp(POINT{r.left + 5, r.top + 3});
    return 0;
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 21);

  // A click outside every popup cancels; the grayed item and the separator do not choose.
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    RECT r;
    GetMenuItemRect(owner, menu, 2, &r);
    MouseDown(POINT{r.left + 5, r.top + 3});
    MouseUp(POINT{r.left + 5, r.top + 3});
    GetMenuItemRect(owner, menu, 1, &r);
    MouseUp(POINT{r.left + 5, r.top + 3});
    MouseDown(POINT{5, 5});
    return 0;
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 0);

  // The right button chooses only with TPM_RIGHTBUTTON.
  for (UINT flags : {0u, (UINT)TPM_RIGHTBUTTON}) {
    ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
      answered = false;
      RECT r;
      GetMenuItemRect(owner, menu, 0, &r);
      MouseDown(POINT{r.left + 5, r.top + 3}, 1);
      MouseUp(POINT{r.left + 5, r.top + 3}, 1);
      return 0;
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | flags, 200, 200, 0, owner, nullptr),
              flags ? 10 : 0);
  }
}

TEST_F(TrackingTest, ScriptPicksByIdOrText) {
  ScriptModalAnswer("PopupMenu", 12);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 12);
  ScriptMenuPick("Beta");
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 10, 10, 0, owner, nullptr));
  PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{21});
  ScriptMenuPick("Nothing");
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
}

HHOOK g_filter = nullptr;
int g_eaten = 0;
LRESULT CALLBACK EatFirstDown(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = (MSG*)lParam;
  if (code == MSGF_MENU && msg->message == WM_KEYDOWN && msg->wParam == VK_DOWN && g_eaten == 0) {
    ++g_eaten;
    return TRUE;
  }
  return CallNextHookEx(g_filter, code, wParam, lParam);
}

TEST_F(TrackingTest, MessageFilterHookCanEatAKey) {
  g_eaten = 0;
  g_filter = SetWindowsHookEx(WH_MSGFILTER, EatFirstDown, nullptr, GetCurrentThreadId());
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_RETURN}) PressKey(vk);
  // The first Down is eaten: the second selects Open.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 10);
  EXPECT_EQ(g_eaten, 1);
  UnhookWindowsHookEx(g_filter);
}

TEST_F(TrackingTest, CancelModeOrADestroyedMenuEndsTracking) {
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    SendMessage(owner, WM_CANCELMODE, 0, 0);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return 0;
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
  EXPECT_EQ(PendingModalSteps("PopupMenu"), 0);
  // Tracking is over: no popup window is left.
  EXPECT_EQ(FindWindow(POPUPMENU_CLASS, nullptr), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  PumpUntilIdle();  // the keys go to the owner now

  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    DestroyMenu(menu);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return 0;
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
  EXPECT_FALSE(TrackPopupMenu(menu, 0, 10, 10, 0, owner, nullptr));
  EXPECT_EQ(FindWindow(POPUPMENU_CLASS, nullptr), nullptr);
}

TEST_F(TrackingTest, UnmatchedKeysAskTheOwnerWithMenuChar) {
  wmtest::Handler() = [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    if (m != WM_MENUCHAR) return false;
    EXPECT_EQ((HMENU)l, menu);
    EXPECT_EQ(HIWORD(w) & MF_POPUP, (UINT)MF_POPUP);
    // 'z' executes Close (position 4); 'q' closes the menu; anything else is ignored.
    *r = LOWORD(w) == 'z' ? MAKELRESULT(4, MNC_EXECUTE) : LOWORD(w) == 'q' ? MAKELRESULT(0, MNC_CLOSE) : 0;
    return true;
  };
  PressKey('Z');
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 12);
  platform::ResetBeepCount();
  PressKey('K');
  PressKey('Q');
  PressKey(VK_DOWN);  // never reached: Q closed the menu
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
  EXPECT_EQ(platform::BeepCount(), 1);
}

TEST_F(TrackingTest, PlacementStaysInTheWorkAreaAndOffTheExclusion) {
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  SIZE size{120, 90};
  RECT button{work.right - 60, work.bottom - 20, work.right, work.bottom};
  RECT small{500, 500, 600, 520};
  struct Case {
    POINT at;
    UINT flags;
    const RECT* exclude;
    RECT want;
  } cases[] = {
      {{100, 100}, TPM_LEFTALIGN, nullptr, {100, 100, 220, 190}},
      // Too far left it flips to the right of the point.
      {{100, 100}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, nullptr, {100, 10, 220, 100}},
      {{300, 300}, TPM_CENTERALIGN | TPM_VCENTERALIGN, nullptr, {240, 255, 360, 345}},
      // At the bottom-right corner it opens up and to the left, above the exclusion rectangle.
      {{work.right - 1, work.bottom - 1}, TPM_LEFTALIGN, &button,
       {work.right - 121, work.bottom - 20 - 90, work.right - 1, work.bottom - 20}},
      // Off an exclusion it moves below it, or with TPM_VERTICAL beside it.
      {{550, 505}, TPM_LEFTALIGN, &small, {550, 520, 670, 610}},
      {{550, 505}, TPM_LEFTALIGN | TPM_VERTICAL, &small, {600, 505, 720, 595}},
  };
  for (const Case& c : cases) {
    RECT r = platform::PlacePopupMenu(size, c.at, c.flags, c.exclude);
    SCOPED_TRACE(c.at.x);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 90);
    EXPECT_GE(r.left, work.left);
    EXPECT_LE(r.bottom, work.bottom);
    RECT cut;
    if (c.exclude) {
      EXPECT_FALSE(IntersectRect(&cut, &r, c.exclude));
    }
  }

  // A real popup at the corner, with the exclusion of TrackPopupMenuEx.
  RECT shown{};
  ScriptModal("PopupMenu", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    GetWindowRect(e.hwnd, &shown);
    return 0;
  });
  TPMPARAMS params{sizeof(TPMPARAMS), button};
  TrackPopupMenuEx(menu, TPM_RETURNCMD, work.right - 1, work.bottom - 1, owner, &params);
  RECT cut;
  EXPECT_FALSE(IntersectRect(&cut, &shown, &button));
  EXPECT_LE(shown.right, work.right);
  EXPECT_LE(shown.bottom, work.bottom);
  EXPECT_GT(shown.bottom - shown.top, 0);
}

TEST_F(TrackingTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  HMENU od = CreatePopupMenu();
  AppendMenu(od, MF_OWNERDRAW, 40, (LPCTSTR)(ULONG_PTR)0x1234);
  AppendMenu(od, MF_STRING, 41, "Text");
  int measured = 0, drawn = 0;
  wmtest::Handler() = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT* r) {
    if (m == WM_MEASUREITEM) {
      auto* mis = (MEASUREITEMSTRUCT*)l;
      EXPECT_EQ(mis->CtlType, (UINT)ODT_MENU);
      EXPECT_EQ(mis->itemID, 40u);
      EXPECT_EQ(mis->itemData, (ULONG_PTR)0x1234);
      mis->itemWidth = 200;
      mis->itemHeight = 40;
      ++measured;
      *r = TRUE;
      return true;
    }
    if (m == WM_DRAWITEM) {
      auto* dis = (DRAWITEMSTRUCT*)l;
      EXPECT_EQ(dis->hwndItem, (HWND)od);
      EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 40);
      HBRUSH b = CreateSolidBrush(RGB(0, 160, 0));
      FillRect(dis->hDC, &dis->rcItem, b);
      DeleteObject(b);
      ++drawn;
      *r = TRUE;
      return true;
    }
    return false;
  };
  ScriptModal("PopupMenu", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    RECT r;
    GetMenuItemRect(owner, od, 0, &r);
    EXPECT_EQ(r.right - r.left, 200);
    POINT p{r.left + 10, r.top + 10};
    ScreenToClient(e.hwnd, &p);
    EXPECT_EQ(GetWindowPixel(e.hwnd, p), RGB(0, 160, 0));
    return 0;
  });
  TrackPopupMenu(od, TPM_RETURNCMD, 10, 10, 0, owner, nullptr);
  EXPECT_EQ(measured, 1);
  EXPECT_GE(drawn, 1);
  DestroyMenu(od);
}

TEST_F(TrackingTest, SnapshotOfAnOpenMenu) {
  CheckMenuItem(menu, 10, MF_CHECKED);
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_RIGHT);
    return 0;
  });
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = true;
    EXPECT_TRUE(SnapshotScreen(SnapshotPath("popup_with_submenu.png")));
    // More is highlighted in the first popup and Alpha in the submenu; Close is on the menu colour.
    RECT r;
    GetMenuItemRect(owner, menu, 3, &r);
    HWND first = WindowFromPoint(POINT{r.left + 2, r.top + 2});
    POINT p{r.left + 2, r.top + 2};
    ScreenToClient(first, &p);
    EXPECT_EQ(GetWindowPixel(first, p), GetSysColor(COLOR_HIGHLIGHT));
    GetMenuItemRect(owner, menu, 4, &r);
    p = POINT{r.left + 2, r.top + 2};
    ScreenToClient(first, &p);
    EXPECT_EQ(GetWindowPixel(first, p), GetSysColor(COLOR_MENU));
    GetMenuItemRect(owner, more, 0, &r);
    HWND second = WindowFromPoint(POINT{r.left + 2, r.top + 2});
    EXPECT_NE(second, first);
    p = POINT{r.left + 2, r.top + 2};
    ScreenToClient(second, &p);
    EXPECT_EQ(GetWindowPixel(second, p), GetSysColor(COLOR_HIGHLIGHT));
    return 0;
  });
  TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner, nullptr);
}

// ---- the menu bar ----------------------------------------------------------------------------------------------

class MenuBarTest : public TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 40004, "&Connect");
    AppendMenu(file, MF_STRING, 57665, "E&xit");
    HMENU view = CreatePopupMenu();
    AppendMenu(view, MF_STRING, 59392, "&Toolbar");
    AppendMenu(view, MF_STRING, 59393, "&Status Bar");
    AppendMenu(bar, MF_POPUP, (UINT_PTR)file, "&File");
    AppendMenu(bar, MF_POPUP, (UINT_PTR)view, "&View");
    SetMenu(owner, bar);
    SetFocus(owner);
    PumpUntilIdle();
    Log().clear();
  }
  HMENU bar = nullptr;
};

TEST_F(MenuBarTest, AltRightDownEnterChoosesTheSecondPopupsFirstItem) {
  for (UINT vk : {VK_MENU, VK_RIGHT, VK_DOWN, VK_RETURN}) PressKey(vk);
  PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{59392});
  // Alt+F opens the first popup; F10 enters the bar and Down opens it too.
  for (auto keys : {std::vector<UINT>{VK_MENU, 'F'}, std::vector<UINT>{VK_F10}}) {
    Log().clear();
    ResetModalScript();
    if (keys.size() == 2) {
      PressChord({VK_MENU, 'F'});
    } else {
      PressKey(VK_F10);
      PressKey(VK_DOWN);
    }
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    PumpUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{57665});
  }
}

// Keys queued back to back before any is handled, as a fast typist or a loaded machine gives them: the popup's
// mnemonic typed right after Alt+V reaches the menu once it is open, as a key or as text that the display delivers,
// whether a window has the focus or only the active window takes the keys.
TEST_F(MenuBarTest, AMnemonicTypedAheadOfItsMenuChoosesOnceTheMenuIsOpen) {
  struct Case {
    bool focus;
    bool text;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.focus ? "focus" : "no focus") << (c.text ? ", text" : ", key"));
    SetFocus(c.focus ? owner : nullptr);
    PumpUntilIdle();
    ASSERT_EQ(GetActiveWindow(), owner);
    Log().clear();
    ResetModalScript();
    PressChord({VK_MENU, 'V'});
    if (c.text)
      TypeText("s");
    else
      PressKey('S');
    PumpUntilIdle();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{59393});
  }
}

TEST_F(MenuBarTest, LeftRightPassBetweenPopupsAndEscStepsBack) {
  // File opens with Alt+F; Right moves to View (its popup opens on its first item); Left back to File;
  // Esc closes the popup and leaves File selected on the bar; Right selects View; Down opens; Enter.
  PressChord({VK_MENU, 'F'});
  for (UINT vk : {VK_RIGHT, VK_LEFT, VK_ESCAPE, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}) PressKey(vk);
  PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{59393});
  std::vector<WPARAM> popups;
  for (auto& [m, w] : MenuMessages())
    if (m == WM_INITMENUPOPUP) popups.push_back(w);
  EXPECT_EQ(popups, (std::vector<WPARAM>{(WPARAM)GetSubMenu(bar, 0), (WPARAM)GetSubMenu(bar, 1),
                                         (WPARAM)GetSubMenu(bar, 0), (WPARAM)GetSubMenu(bar, 1)}));
  // Two Esc leave the menu without a command.
  Log().clear();
  PressChord({VK_MENU, 'V'});
  PressKey(VK_ESCAPE);
  PressKey(VK_ESCAPE);
  PressKey(VK_RETURN);  // goes to the window, not to a menu
  PumpUntilIdle();
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuBarTest, ClickOnTheBarOpensAndAltSpaceOpensTheSystemMenu) {
  RECT item;
  ASSERT_TRUE(GetMenuItemRect(owner, bar, 1, &item));
  ScriptModal("PopupMenu", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ(e.items, (std::vector<std::string>{"&Toolbar", "&Status Bar"}));
    // The open item is highlighted on the bar.
    EXPECT_TRUE(SnapshotScreen(SnapshotPath("menu_bar_view_open.png")));
    POINT p{item.left + 2, item.top + 2};
    ScreenToClient(owner, &p);
    EXPECT_EQ(GetWindowPixel(owner, p), GetSysColor(COLOR_HIGHLIGHT));
    RECT r;
    GetMenuItemRect(owner, GetSubMenu(bar, 1), 1, &r);
    MouseDown(POINT{r.left + 4, r.top + 4});
    MouseUp(POINT{r.left + 4, r.top + 4});
    return 0;
  });
  MouseDown(POINT{item.left + 3, item.top + 3});
  MouseUp(POINT{item.left + 3, item.top + 3});
  PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{59393});

  Log().clear();
  ScriptModal("PopupMenu", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ(e.items.back(), "&Close\tAlt+F4");
    PressKey('C');
    return 0;
  });
  PressChord({VK_MENU, VK_SPACE});
  PumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{SC_CLOSE});
}

}  // namespace
