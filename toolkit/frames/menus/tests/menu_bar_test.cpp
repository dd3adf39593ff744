// The menu bar on a headless MDI frame, driven by injected keys and clicks with scripted popups: menu mode by Alt
// and F10, mnemonics, moving between drop-downs, the system menu, and the menu table with the child's buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "menu_bar_fixture.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/solid_icon.h"
#include "toolkit/frames/toolbars/bmp_mgr.h"
#include "toolkit/frames/toolbars/caption_buttons.h"
#include "toolkit/resources/toolkit_resources.h"

namespace menubartest {
namespace {

using platform::headless::ModalEvent;
using platform::headless::ScriptModal;
using platform::headless::ScriptModalAnswer;

// Finds a note anywhere in the list, for checks where later notes may have followed it; tests that
// need the latest one read notes.back().
bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// SetUp selected SEC_IDR_MAINFRAME_MENU, and that is the id GetMenuId reports, while the buttons
// come from the menu registered under kFrameMenuId: only MakeMenu(true) puts Data at index 3.
TEST_F(SECMenuBarTest, BarShowsTheFrameMenuThroughTheMainFrameId) {
  EXPECT_EQ(bar->GetMenuId(), (UINT)SEC_IDR_MAINFRAME_MENU);
  ASSERT_EQ(bar->GetBtnCount(), 4);
  EXPECT_EQ(ButtonOf("&File"), 0);
  EXPECT_EQ(ButtonOf("&Data"), 3);
  // FindMnemonic returns a button index and ignores case: 'E' gives 1 for Edit and 'v' gives 2 for
  // View. No label marks q, hence -1.
  EXPECT_EQ(bar->FindMnemonic('E'), 1);
  EXPECT_EQ(bar->FindMnemonic('v'), 2);
  EXPECT_EQ(bar->FindMnemonic('q'), -1);
  feature->SetMenuBarMenu(kOtherMenuId);
  EXPECT_EQ(bar->GetMenuId(), kOtherMenuId);
  // Both menus have four popups, so the count alone would not show the change; the greyed Help at
  // index 3 does.
  ASSERT_EQ(bar->GetBtnCount(), 4);
  EXPECT_FALSE(bar->GetBtn(2)->GetStyle() & TBBS_DISABLED);  // View, a popup of nine items
  EXPECT_TRUE(bar->GetBtn(3)->GetStyle() & TBBS_DISABLED);   // Help, grayed
  feature->SetMenuBarMenu(4711);  // not registered: the bar keeps its menu
  EXPECT_EQ(bar->GetMenuId(), kOtherMenuId);
  CRect r;
  bar->GetWindowRect(&r);
  EXPECT_GT(r.Width(), bar->GetBtn(3)->GetRect().right);
}

// Follows one round trip through menu mode. Note -2122 is expected after entering and -2123 as the
// last note after leaving, and the arrows move m_nCurMenuBtn from 0 to 1 and back without opening
// a popup.
TEST_F(SECMenuBarTest, AltPressedAndReleasedEntersMenuModeAndAltAgainLeavesIt) {
  Press({VK_MENU});
  ASSERT_TRUE(bar->IsMenuMode());
  EXPECT_EQ(bar->m_nCurMenuBtn, 0);
  EXPECT_TRUE(bar->GetBtn(0)->GetStyle() & SEC_TBBS_HOT);
  EXPECT_TRUE(Has(frame->notes, -2122));
  // In menu mode the keyboard hook eats keys that are not the bar's.
  frame->keys.clear();
  // Z is no mnemonic of this menu. An empty keys list shows that its WM_KEYDOWN was not dispatched
  // to the frame, as BarFrame::OnWndMsg would have logged it.
  Press({'Z'});
  EXPECT_TRUE(frame->keys.empty());
  EXPECT_TRUE(bar->IsMenuMode());
  Press({VK_RIGHT});
  Pump();
  EXPECT_EQ(bar->m_nCurMenuBtn, 1);
  Press({VK_LEFT});
  Pump();
  EXPECT_EQ(bar->m_nCurMenuBtn, 0);
  Press({VK_MENU});
  EXPECT_FALSE(bar->IsMenuMode());
  EXPECT_EQ(frame->notes.back(), -2123);
  // No hook stays: the next key reaches the frame.
  Press({'Z'});
  EXPECT_EQ(frame->keys, std::vector<UINT>{'Z'});
  EXPECT_TRUE(Popups().empty());
}

TEST_F(SECMenuBarTest, F10AloneEntersMenuModeButNotWithShift) {
  struct Case {
    std::initializer_list<UINT> keys;
    bool menuMode;
  };
  const Case cases[] = {{{VK_F10}, true}, {{VK_SHIFT, VK_F10}, false}, {{VK_CONTROL, VK_F10}, false}};
  for (const Case& c : cases) {
    Press(c.keys);
    EXPECT_EQ(bar->IsMenuMode() != FALSE, c.menuMode);
    // Escape returns the bar to its resting state, so the next case does not start in menu mode
    // and toggle out of it.
    if (bar->IsMenuMode()) Press({VK_ESCAPE});
    EXPECT_FALSE(bar->IsMenuMode());
  }
}

TEST_F(SECMenuBarTest, AltFDropsFileBelowItsButton) {
  // The drop-down is expected at the button's lower left corner in screen coordinates, so the
  // client rectangle is converted before the comparison.
  const CRect button = ButtonScreenRect(0);
  CRect popup;
  ScriptModal("PopupMenu", [&](ModalEvent& ev, bool& answered) -> LRESULT {
    ::GetWindowRect(ev.hwnd, &popup);
    // Answering with 0 closes the popup without a command. The window rectangle has to be read
    // inside this step, while the popup still exists.
    answered = true;
    return 0;
  });
  Press({VK_MENU, 'F'});
  const auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].items, (std::vector<std::string>{"&New", "&Open..."}));
  EXPECT_EQ(popups[0].point.x, button.left);
  EXPECT_EQ(popups[0].point.y, button.bottom);
  EXPECT_GE(popup.top, button.bottom);  // the button is the exclusion area
  EXPECT_FALSE(bar->IsMenuMode());      // releasing Alt after its use as a modifier
  EXPECT_FALSE(bar->m_bDropDownOpen);
  EXPECT_EQ(bar->m_nPressed, -1);
}

TEST_F(SECMenuBarTest, ChosenItemOfADropDownReachesTheFrame) {
  // Picks the item by its full label, ampersand included. The list must then hold kOpen, 42001,
  // and nothing else, so a command delivered twice would fail the test too.
  platform::headless::ScriptMenuPick("&Open...");
  Press({VK_MENU, 'F'});
  EXPECT_EQ(frame->commands, std::vector<UINT>{kOpen});
}

TEST_F(SECMenuBarTest, ArrowKeysMoveBetweenDropDownsWithTheFirstItemSelected) {
  // The start value -2 differs from HilitedItem's -1 for nothing highlighted, so a step that did
  // not run cannot pass for one that saw no selection.
  int hilite[3] = {-2, -2, -2};
  auto noop = [](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    return 0;
  };
  // Builds a step that records the highlight in slot i and then presses key, leaving the popup
  // open so that its loop handles the key. A key of 0 answers instead and closes the popup.
  auto then = [&](int i, UINT key) {
    return [&, i, key](ModalEvent&, bool& answered) -> LRESULT {
      hilite[i] = HilitedItem();
      if (key) platform::headless::PressKey(key);
      answered = key == 0;
      return 0;
    };
  };
  // Two steps serve each popup: the noop gives its menu loop one pass to settle the selection, and
  // the second reads it. File is left with Right, Edit with Left, and the third popup, File again,
  // is closed by key 0.
  ScriptModal("PopupMenu", noop);
  ScriptModal("PopupMenu", then(0, VK_RIGHT));
  ScriptModal("PopupMenu", noop);
  ScriptModal("PopupMenu", then(1, VK_LEFT));
  ScriptModal("PopupMenu", noop);
  ScriptModal("PopupMenu", then(2, 0));
  Press({VK_MENU, 'F'});
  const auto popups = Popups();
  ASSERT_EQ(popups.size(), 3u);
  EXPECT_EQ(popups[0].items.front(), "&New");
  EXPECT_EQ(popups[1].items.front(), "&Undo");
  EXPECT_EQ(popups[2].items.front(), "&New");
  EXPECT_EQ(popups[1].point.x, ButtonScreenRect(1).left);
  EXPECT_EQ(hilite[0], -1);  // opened by its mnemonic: nothing selected yet
  EXPECT_EQ(hilite[1], 0);   // opened by moving: the first item
  EXPECT_EQ(hilite[2], 0);
  EXPECT_FALSE(bar->m_bDropDownOpen);
}

// Data is the last button and its first item, More, has a submenu. The submenu opens within the
// same tracking, so one popup is logged; a switch to a neighbouring drop-down would have logged a
// second.
TEST_F(SECMenuBarTest, RightOnASubmenuOpensItInsteadOfTheNextDropDown) {
  auto press = [](UINT key) {
    return [key](ModalEvent&, bool& answered) -> LRESULT {
      if (key) platform::headless::PressKey(key);
      answered = false;
      return 0;
    };
  };
  ScriptModal("PopupMenu", press(0));
  ScriptModal("PopupMenu", press(VK_DOWN));   // "More", which has a submenu
  ScriptModal("PopupMenu", press(VK_RIGHT));  // opens the submenu: a WM_MENUSELECT, so no switch
  ScriptModalAnswer("PopupMenu", 0);
  Press({VK_MENU, 'D'});
  const auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].items.front(), "&More");
  EXPECT_TRUE(feature->m_bMenuSelect);
}

TEST_F(SECMenuBarTest, MovingTheMouseOntoAnotherButtonSwitchesDropDowns) {
  // MoveMouse takes this point in screen coordinates, while the Click below takes one in the bar's
  // client coordinates. The click opens File, whose first step moves the mouse onto Edit, and the
  // second script closes Edit's popup.
  const CPoint edit = ButtonScreenRect(1).CenterPoint();
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    platform::headless::MoveMouse(POINT{edit.x, edit.y});
    answered = false;
    return 0;
  });
  ScriptModalAnswer("PopupMenu", 0);
  platform::headless::Click(bar->m_hWnd, bar->GetBtn(0)->GetRect().CenterPoint());
  Pump();
  const auto popups = Popups();
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[1].items.front(), "&Undo");
}

TEST_F(SECMenuBarTest, EnterInMenuModeDropsTheCurrentMenu) {
  // Queued before the keys because the popup opens while the last Press is pumping. Alt selects
  // File, Right moves to Edit, and Enter drops it, so the one logged popup starts with Undo.
  ScriptModalAnswer("PopupMenu", 0);
  Press({VK_MENU});
  Press({VK_RIGHT});
  Pump();
  Press({VK_RETURN});
  const auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].items.front(), "&Undo");
  EXPECT_FALSE(bar->IsMenuMode());
}

TEST_F(SECMenuBarTest, ClickOutsideLeavesMenuMode) {
  Press({VK_MENU});
  ASSERT_TRUE(bar->IsMenuMode());
  // The click lands in the MDI client area, outside the bar. Menu mode must end with note -2123
  // and without having opened a drop-down.
  platform::headless::Click(frame->m_hWndMDIClient, POINT{200, 200});
  Pump();
  EXPECT_FALSE(bar->IsMenuMode());
  EXPECT_EQ(frame->notes.back(), -2123);
  EXPECT_TRUE(Popups().empty());
}

TEST_F(SECMenuBarTest, MnemonicInMenuModeDropsItsMenuAndUnknownOnesStay) {
  Press({VK_MENU});
  // Q matches no button, and the bar must stay in menu mode for the plain E that follows to work
  // without Alt.
  Press({'Q'});
  EXPECT_TRUE(bar->IsMenuMode());
  ScriptModalAnswer("PopupMenu", 0);
  Press({'E'});
  const auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].items.front(), "&Undo");
  EXPECT_FALSE(bar->IsMenuMode());
}

TEST_F(SECMenuBarTest, AltSpaceDropsTheSystemMenuWithCloseAsDefault) {
  UINT defaultItem = 0;
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    // Read while the popup is open, since the tracked menu is gone afterwards. FALSE asks for the
    // default item's command id rather than its position.
    defaultItem = ::GetMenuDefaultItem(platform::TrackedMenu(), FALSE, 0);
    answered = true;
    return 0;
  });
  Press({VK_MENU, VK_SPACE});
  ASSERT_EQ(Popups().size(), 1u);
  EXPECT_EQ(defaultItem, (UINT)SC_CLOSE);
  CRect window;
  frame->GetWindowRect(&window);
  // The menu belongs just under the title bar's icon: with the frame's left edge at 40, x is 40
  // plus the border width, and y adds the border and the menu button height to the top edge.
  EXPECT_EQ(Popups()[0].point.x, window.left + ::GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(Popups()[0].point.y,
            window.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYMENUSIZE));
  EXPECT_FALSE(bar->IsMenuMode());
}

TEST_F(SECMenuBarTest, ClicksOnTheIconBoxWhileTheSystemMenuIsOpen) {
  CRect window;
  frame->GetWindowRect(&window);
  // A point three pixels inside the frame's border, on the icon box, in the screen coordinates
  // that the posted non-client messages carry.
  const CPoint box = window.TopLeft() + CSize(::GetSystemMetrics(SM_CXFRAME) + 3, ::GetSystemMetrics(SM_CYFRAME) + 3);
  struct Case {
    UINT message;
    bool closes;
  };
  // A single click only dismisses the open menu, while a double click must also yield exactly one
  // SC_CLOSE. BarFrame swallows that command, so the frame survives for the checks.
  for (const Case c : {Case{WM_NCLBUTTONDOWN, false}, Case{WM_NCLBUTTONDBLCLK, true}}) {
    frame->sysCommands.clear();
    ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
      ::PostMessage(frame->m_hWnd, c.message, HTSYSMENU, MAKELPARAM(box.x, box.y));
      answered = false;
      return 0;
    });
    Press({VK_MENU, VK_SPACE});
    Pump();
    const bool closed = std::count(frame->sysCommands.begin(), frame->sysCommands.end(), (UINT)SC_CLOSE) == 1;
    EXPECT_EQ(closed, c.closes) << c.message;
    EXPECT_EQ(platform::TrackedMenu(), nullptr);
  }
}

// The first pass shows that Alt+D normally drops Data. In the second, a child titled "&Data"
// claims the same letter, so no popup may open.
TEST_F(SECMenuBarTest, AChildTitledWithTheMnemonicKeepsItsAltKey) {
  for (bool withChild : {false, true}) {
    // Clears the popup log and unused answers, otherwise the second pass would still count the
    // first pass's popup.
    platform::headless::ResetModalScript();
    CMDIChildWnd* child = nullptr;
    if (withChild) {
      child = new CMDIChildWnd;
      ASSERT_TRUE(child->Create(nullptr, "&Data", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                                frame));
      // Focus goes back to the frame, where SetUp left it, so the two passes differ by the child
      // and not by who has the focus.
      frame->SetFocus();
      Pump();
    }
    ScriptModalAnswer("PopupMenu", 0);
    Press({VK_MENU, 'D'});
    EXPECT_EQ(Popups().size(), withChild ? 0u : 1u) << withChild;
    EXPECT_FALSE(bar->IsMenuMode());
    if (child) child->DestroyWindow();
    Pump();
  }
}

TEST_F(SECMenuBarTest, MaximizedChildButtonsFollowTheChild) {
  auto* child = new CMDIChildWnd;
  ASSERT_TRUE(child->Create(nullptr, "Sheet", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                            frame));
  // A red 16 x 16 icon for the child.
  HICON icon = MakeSolidIcon(16, RGB(255, 0, 0));
  child->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
  frame->MDIActivate(child);
  // The result tells whether the buttons changed: FALSE while the child is not maximized, TRUE on
  // the first call after maximizing, and FALSE again when nothing new has happened.
  EXPECT_FALSE(bar->RefreshMDIChildButtons(FALSE));
  frame->MDIMaximize(child);
  EXPECT_TRUE(bar->RefreshMDIChildButtons(FALSE));
  EXPECT_FALSE(bar->RefreshMDIChildButtons(FALSE));
  // Four menu buttons plus the child's icon in front and the caption buttons behind make six,
  // which shifts File from index 0 to 1.
  ASSERT_EQ(bar->GetBtnCount(), 6);
  EXPECT_EQ(bar->GetBtn(0)->m_nType, SECStdBtn::kindCapMenu);
  EXPECT_EQ(bar->GetBtn(5)->m_nType, SECStdBtn::kindCaption);
  EXPECT_EQ(bar->GetFirstTextMenuButton(), 1);
  EXPECT_EQ(bar->FindMnemonic('f'), 1);
  frame->RecalcLayout();
  Pump();
  // The icon at the left end, the caption boxes at the right end.
  CRect barRect;
  bar->GetClientRect(&barRect);
  const CRect iconRect = bar->GetBtn(0)->GetRect();
  EXPECT_EQ(platform::headless::GetWindowPixel(bar->m_hWnd, iconRect.CenterPoint()), RGB(255, 0, 0));
  EXPECT_GT(bar->GetBtn(5)->m_x, barRect.right - bar->GetBtn(5)->m_cx - 8);
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("frames-menu-bar-maximized-child.png")));
  // The icon drops the child's system menu; its command goes to the child.
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    EXPECT_EQ(platform::TrackedMenu(), child->GetSystemMenu(FALSE)->m_hMenu);
    EXPECT_EQ(::GetMenuDefaultItem(platform::TrackedMenu(), FALSE, 0), (UINT)SC_CLOSE);
    answered = true;
    // The scripted return value stands for the chosen command. It must minimize the child, and the
    // frame's empty sysCommands list shows that the command did not go to the frame instead.
    return SC_MINIMIZE;
  });
  platform::headless::Click(bar->m_hWnd, bar->GetBtn(0)->GetRect().CenterPoint());
  Pump();
  EXPECT_EQ(Popups().size(), 1u);
  EXPECT_TRUE(::IsIconic(child->m_hWnd));
  EXPECT_TRUE(frame->sysCommands.empty());
  frame->MDIRestore(child);
  EXPECT_TRUE(bar->RefreshMDIChildButtons(FALSE));
  EXPECT_EQ(bar->GetBtnCount(), 4);
  // The child goes before its icon, because WM_SETICON does not pass ownership and the window may
  // use the icon until it is destroyed.
  child->DestroyWindow();
  ::DestroyIcon(icon);
}

TEST_F(SECMenuBarTest, ABarDestroyedInMenuModeLeavesNoHookAndNoDanglingBar) {
  Press({VK_MENU});
  ASSERT_TRUE(bar->IsMenuMode());
  // With the bar gone in the middle of menu mode, the feature must drop its pointer and the
  // keyboard hook must be removed, or Z would not reach the frame. The later calls exercise the
  // feature without a bar.
  bar->DestroyWindow();  // deletes itself
  bar = nullptr;
  Pump();
  EXPECT_EQ(feature->GetMenuBar(), nullptr);
  frame->keys.clear();
  Press({'Z'});
  EXPECT_EQ(frame->keys, std::vector<UINT>{'Z'});
  feature->CancelMenuTracking();
  frame->SendMessage(WM_NCACTIVATE, FALSE, 0);
  Press({VK_MENU, 'F'});
  EXPECT_TRUE(Popups().empty());
}

TEST_F(SECMenuBarTest, DeactivatingTheFrameLeavesMenuMode) {
  Press({VK_MENU});
  ASSERT_TRUE(bar->IsMenuMode());
  // Sent directly, so the test needs no second window to take the activation away.
  frame->SendMessage(WM_NCACTIVATE, FALSE, 0);
  EXPECT_FALSE(bar->IsMenuMode());
}

TEST_F(SECMenuBarTest, SnapshotOfAnOpenDropDownInTheBitmapMenuLook) {
  // Images of the sample strip for Undo and Cut.
  SECBmpMgr* mgr = feature->GetBmpMgr();
  auto* strip = new SECBmpMgr::BmpInfo;
  strip->m_lpszSmallResName = MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP4);
  strip->m_bSysColorMap = TRUE;
  strip->m_nImageCount = SEC_SAMPLE_STRIP_IMAGES;
  mgr->m_bmpInfo.Add(strip);
  // Undo, 42010, takes image 0 and Cut, 42011, takes image 1. The map and the strip are both in
  // place before ReloadAll loads the bitmaps.
  for (UINT i = 0; i < 2; i++) {
    auto* item = new SECBmpMgr::BmpItem;
    item->m_nImageIndex = i;
    mgr->m_itemMap.SetAt(kUndo + i, item);
  }
  ASSERT_TRUE(mgr->ReloadAll(FALSE));
  int imageInk = 0;
  bool shot = false;
  // This pass does nothing but keep the popup open; the inspection waits for the next pass.
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    return 0;
  });
  ScriptModal("PopupMenu", [&](ModalEvent& ev, bool& answered) -> LRESULT {
    // Owner-drawn by the feature: the item's data is the bitmap menu's record.
    MENUITEMINFO mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE;
    ::GetMenuItemInfo(platform::TrackedMenu(), 0, TRUE, &mii);
    EXPECT_TRUE(mii.fType & MFT_OWNERDRAW);
    ::UpdateWindow(ev.hwnd);
    // The image column of the first item holds the image's colours, not only the face.
    for (int y = 4; y < 18; ++y)
      for (int x = 4; x < 20; ++x) {
        const COLORREF c = platform::headless::GetWindowPixel(ev.hwnd, POINT{x, y});
        // Adds one for each pixel that is neither a menu background nor the highlight colour, nor
        // a failed read. The scan covers 14 rows of 16 pixels, 224 in all, and more than 10 must
        // count.
        imageInk += c != ::GetSysColor(COLOR_MENU) && c != ::GetSysColor(COLOR_BTNFACE) &&
                    c != ::GetSysColor(COLOR_HIGHLIGHT) && c != CLR_INVALID;
      }
    shot = platform::headless::SnapshotScreen(SnapshotPath("frames-menu-bar-drop-down.png"));
    answered = true;
    return 0;
  });
  Press({VK_MENU, 'E'});
  EXPECT_TRUE(shot);
  EXPECT_GT(imageInk, 10);
}

}  // namespace
}  // namespace menubartest
