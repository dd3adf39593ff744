// Internal state of the menus area shared by its source files (not part of the interface).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/menus/menu.h"

namespace platform::menus {

struct Item {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
  ULONG_PTR data = 0;
  HBITMAP checked = nullptr;
  HBITMAP unchecked = nullptr;
  HBITMAP bitmap = nullptr;  // MFT_BITMAP's bitmap or hbmpItem
};

struct Menu {
  HMENU handle = nullptr;
  bool popup = false;
  bool system = false;  // a window's system menu: choices go out as WM_SYSCOMMAND
  std::vector<Item> items;
};

// The menu for a live handle, or null (stale or null handles). The pointer stays valid until DestroyMenu.
Menu* Get(HMENU menu);
// The item at a position or with a command (searching submenus); `owner` receives the menu that holds it.
Item* Find(HMENU menu, UINT item, bool byPosition, Menu** owner = nullptr, int* index = nullptr);

// Text of an item split at its tab: the label and the accelerator text.
void SplitText(const std::string& text, std::string* label, std::string* accel);
// The mnemonic character of a label (the one after a single '&'), lower-cased; 0 when none.
int Mnemonic(const std::string& label);
// The label without its '&' marks.
std::string StripMnemonic(const std::string& label);

// The menu font (created once) and the layout metrics.
HFONT MenuFont();
int TextHeight();
int ItemHeight(const Item& item);

}  // namespace platform::menus
