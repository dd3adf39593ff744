// Menu tracking shared by popup menus and the menu bar (internal to the menus area).
#pragma once
#include <vector>

#include "platform/menus/menu_internal.h"

namespace platform::menus {

// Where the items of a menu bar lie in window coordinates for a window of the given width, rows wrapping.
struct BarLayout {
  std::vector<RECT> items;
  int height = 0;
};
BarLayout LayoutBar(HMENU menu, int left, int top, int width);
// The bar's rectangle in window coordinates (empty when the window has no bar).
RECT BarRect(HWND hwnd);

// Runs the menu loop of a window's menu bar: from the keyboard (start at item `index`, opening its popup when
// `open`) or from a press on the bar. Answers when the loop ends.
void TrackBar(HWND hwnd, HMENU bar, int index, bool open, bool system);

// The bar item highlighted on a window while its menu loop runs (-1 when none).
int HotBarItem(HWND hwnd);

}  // namespace platform::menus
