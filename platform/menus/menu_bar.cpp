// The menu bar of top-level windows: its layout, drawing and the keyboard and mouse entry into its menu loop,
// installed into the window manager as its MenuBarHandler.
#include <mutex>

#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/menu_tracking.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform::menus {
namespace {

constexpr int kPad = 7;  // on each side of an item's text

// The height depends on the width, because items that do not fit wrap to further rows.
int BarHeight(HWND, HMENU menu, int width) { return LayoutBar(menu, 0, 0, width).height; }

void BarDraw(HWND hwnd, HMENU menu, HDC dc, const RECT& bar) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
  Menu* m = Get(menu);
  if (!m) return;
  // BarTrack lays the bar out with the same call and origin, so a press hits the item that is
  // drawn there.
  BarLayout layout = LayoutBar(menu, bar.left, bar.top, bar.right - bar.left);
  int hot = HotBarItem(hwnd);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < m->items.size() && i < layout.items.size(); ++i) {
    const Item& it = m->items[i];
    RECT r = layout.items[i];
    if (it.type & MFT_SEPARATOR) continue;
    bool selected = (int)i == hot;
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (it.type & MFT_OWNERDRAW) {
      // The window paints such an item itself. It receives the menu handle in the window field
      // and, for a popup, the handle as item id; the highlight is already filled in by then.
      DRAWITEMSTRUCT dis{ODT_MENU, 0, it.sub ? (UINT)(UINT_PTR)it.sub : it.id, ODA_DRAWENTIRE,
                         (UINT)((selected ? ODS_SELECTED : 0) | ((it.state & MFS_GRAYED) ? ODS_GRAYED : 0)),
                         (HWND)menu, dc, r, it.data};
      SendMessage(hwnd, WM_DRAWITEM, 0, (LPARAM)&dis);
      continue;
    }
    // Gray wins over selection, so a grayed item keeps its gray text on the highlight.
    SetTextColor(dc, GetSysColor((it.state & MFS_GRAYED) ? COLOR_GRAYTEXT
                                 : selected              ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_MENUTEXT));
    std::string label;
    SplitText(it.text, &label, nullptr);
    DrawText(dc, label.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, old);
}

// SC_MOUSEMENU: lParam is the screen point of the press; SC_KEYMENU: the character (0 for the menu key alone,
// ' ' for the system menu).
void BarTrack(HWND hwnd, HMENU menu, UINT command, LPARAM lParam) {
  if (!IsWindowEnabled(hwnd)) return;
  // Handled before the menu is looked up, so the system menu does not depend on a valid bar menu.
  // Index -1 stands for no item of the bar.
  if (command == SC_KEYMENU && (lParam == ' ' || lParam == '-')) {
    if (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU) TrackBar(hwnd, menu, -1, false, true);
    return;
  }
  Menu* m = Get(menu);
  if (!m) return;
  if (command == SC_MOUSEMENU) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT wr, bar = BarRect(hwnd);
    GetWindowRect(hwnd, &wr);
    BarLayout layout = LayoutBar(menu, bar.left, bar.top, bar.right - bar.left);
    // The layout is in coordinates from the window's corner. With the window at (100, 50), a press
    // at (130, 75) becomes (30, 25).
    POINT w{p.x - wr.left, p.y - wr.top};
    for (size_t i = 0; i < layout.items.size(); ++i)
      if (PtInRect(&layout.items[i], w)) {
        TrackBar(hwnd, menu, (int)i, true, false);
        return;
      }
    return;
  }
  if (lParam == 0) {
    // The menu key alone: the first item is selected, nothing opens yet.
    for (size_t i = 0; i < m->items.size(); ++i)
      if (!(m->items[i].type & MFT_SEPARATOR)) {
        TrackBar(hwnd, menu, (int)i, false, false);
        return;
      }
    return;
  }
  // Lowercased in the same way as Mnemonic does, so both 'F' and 'f' find "&File". Since 0 was
  // handled above, items without a mnemonic cannot match.
  int c = lParam < 0x80 ? std::tolower((int)lParam) : (int)lParam;
  for (size_t i = 0; i < m->items.size(); ++i) {
    std::string label;
    SplitText(m->items[i].text, &label, nullptr);
    if (Mnemonic(label) == c) {
      TrackBar(hwnd, menu, (int)i, true, false);
      return;
    }
  }
  MessageBeep(0);
}

}  // namespace

// Answers one rectangle for each item, separators included, so an index into the layout is also an
// index into the menu's items. For an unknown menu the list is empty and the height is one row.
BarLayout LayoutBar(HMENU menu, int left, int top, int width) {
  BarLayout out;
  Menu* m = Get(menu);
  int rowH = GetSystemMetrics(SM_CYMENU);
  out.height = rowH;
  if (!m) return out;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int x = left, y = top;
  for (const Item& it : m->items) {
    int w = 0;
    if (it.type & MFT_SEPARATOR) {
      w = 6;
    } else {
      std::string label;
      SplitText(it.text, &label, nullptr);
      RECT r{0, 0, 0, 0};
      DrawText(dc, label.empty() ? " " : label.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
      // A text 30 pixels wide gives an item of 30 + 2 * 7 = 44.
      w = r.right - r.left + 2 * kPad;
    }
    // An item moves to the next row when it would pass the right edge: with a width of 100 and
    // items of 44, the third would end at 132 and wraps. The test x > left keeps an item wider
    // than the whole bar from leaving an empty row before it.
    if ((x > left && x + w > left + width) || (it.type & MFT_MENUBARBREAK)) {
      x = left;
      y += rowH;
    }
    out.items.push_back(RECT{x, y, x + w, y + rowH});
    x += w;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  out.height = y - top + rowH;
  return out;
}

RECT BarRect(HWND hwnd) {
  HMENU menu = GetMenu(hwnd);
  // Child windows and windows without a menu get an empty rectangle.
  if (!menu || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return RECT{};
  // Adjusting an empty rectangle yields the frame's thickness, with left and top negative. For
  // {-4, -23, 4, 4} and a window 200 wide, the bar is 200 - 4 - 4 = 192 wide and runs from 4 to
  // 196, starting at 23.
  RECT frame{0, 0, 0, 0};
  DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
  // The edge styles are taken out so that their thickness is not counted as frame: the bar lies
  // outside the client edge.
  DWORD ex = (DWORD)GetWindowLong(hwnd, GWL_EXSTYLE) & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  AdjustWindowRectEx(&frame, style, FALSE, ex);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int width = (wr.right - wr.left) + frame.left - frame.right;
  RECT bar{-frame.left, -frame.top, -frame.left + width, -frame.top};
  // The width must be known first, as it decides the number of rows; a negative one is taken as 0.
  bar.bottom += BarHeight(hwnd, menu, width > 0 ? width : 0);
  return bar;
}

}  // namespace platform::menus

void platform::InstallMenuBar() {
  static std::once_flag once;
  // NewMenu calls this for every menu, possibly from several threads; the handler is set only
  // once.
  std::call_once(once, [] {
    MenuBarHandler h;
    h.height = menus::BarHeight;
    h.draw = menus::BarDraw;
    h.track = menus::BarTrack;
    SetMenuBarHandler(h);
  });
}
