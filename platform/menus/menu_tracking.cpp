// The menu loop: popup windows of class "#32768", their layout and drawing, and the modal loop that TrackPopupMenu
// and the menu bar run (keys, mnemonics, WM_MENUCHAR, the mouse, message filters, owner-drawn items).
#include <algorithm>
#include <mutex>

#include "platform/window/display_backend.h"
#include "platform/backend/modal_script.h"
#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/menu_tracking.h"
#include "platform/window/hooks.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform::menus {
namespace {

// Runs a modal message loop over a stack of popup windows and turns input into one chosen command
// id or a cancel. TrackPopupMenuEx and TrackBar each create a Tracker, make it the thread's
// current one through TrackerScope, and call Run once the menu is up. Run hands messages to OnKey,
// OnChar or OnMouse, which move the selection, open and close levels, or set done and chosen.
// Messages sent to the owner run its code in mid-loop, so menus are looked up again by handle.
// Once the scope has closed the popups, Finish reports the end and the id is returned or posted.
constexpr int kBorder = 3;

// One open popup. Its position in Tracker::levels is its depth: 0 is the first popup and each
// submenu sits one further. rects has one entry per item, separators included, so an item index
// works for both, but it dates from the moment the popup was laid out.
struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  // Position of the highlighted item, -1 when none is.
  int sel = -1;
  std::vector<RECT> rects;  // client coordinates
  SIZE size{};
};

// State of one run of the loop. It lives in the frame of the function that started the loop, and
// t_tracker points to it for code that gets no Tracker argument, such as the window procedure and
// the hook.
struct Tracker {
  HWND owner = nullptr;
  UINT flags = 0;
  HMENU top = nullptr;  // the menu given to TrackPopupMenu, or the bar's menu
  std::vector<Level> levels;
  // Ends Run at its next check. chosen then holds the command id, with 0 standing for a cancelled
  // menu.
  bool done = false;
  UINT chosen = 0;
  bool system = false;
  // Menu bar mode.
  HWND barWnd = nullptr;
  int barSel = -1;
  bool barSystem = false;  // the system menu dropped from the bar
  HHOOK cwpHook = nullptr;
  bool idleSent = false;
  // A start value far off any screen, so the first real mouse move differs from it and is handled.
  POINT lastMouse{-100000, -100000};
  bool pressSeen = false;  // a button went down during the loop
};

// The innermost running loop of this thread, null when no menu is up. TrackerScope sets it and
// puts the previous one back.
thread_local Tracker* t_tracker = nullptr;

bool Headless() { return platform::ModalLoopsEndWhenIdle(); }

// ---- layout --------------------------------------------------------------------------------------------------------

SIZE TextSize(const std::string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  RECT r{0, 0, 0, 0};
  // An empty text is measured as one space so that the height is still that of the font; the width
  // is then reported as 0.
  DrawText(dc, text.empty() ? " " : text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{text.empty() ? 0 : r.right - r.left, r.bottom - r.top};
}

// Returns the label's size and hands the accelerator's width back separately, because Layout needs
// the widest of each to line them up as two columns.
SIZE MeasureItem(HWND owner, const Item& it, int* accelWidth) {
  *accelWidth = 0;
  if (it.type & MFT_SEPARATOR) return SIZE{0, ItemHeight(it)};
  if (it.type & MFT_OWNERDRAW) {
    // The height is filled in beforehand, so an owner that leaves the message unanswered still
    // gets an item of normal height. The message goes out directly and not through Notify, so
    // TPM_NONOTIFY does not suppress it.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, (UINT)ItemHeight(it), it.data};
    if (owner) SendMessage(owner, WM_MEASUREITEM, 0, (LPARAM)&mis);
    return SIZE{(LONG)mis.itemWidth, (LONG)mis.itemHeight};
  }
  if (it.type & MFT_BITMAP) {
    BITMAP bm{};
    // A missing or unreadable bitmap falls through to a zero-width item of normal height.
    if (it.bitmap && GetObject(it.bitmap, sizeof bm, &bm)) return SIZE{bm.bmWidth, bm.bmHeight};
    return SIZE{0, ItemHeight(it)};
  }
  std::string label, accel;
  SplitText(it.text, &label, &accel);
  if (!accel.empty()) *accelWidth = TextSize(accel).cx;
  return SIZE{TextSize(label).cx, ItemHeight(it)};
}

// Stacks the items from top to bottom, all as wide as the widest. It calls the owner for
// owner-drawn items, so it has to run after WM_INITMENUPOPUP has let the owner change the menu.
void Layout(HWND owner, Level& level) {
  Menu* m = Get(level.menu);
  level.rects.clear();
  if (!m) return;
  // DrawItem computes the same check column width; the two must stay equal or the text will not
  // fit the measured width.
  int check = GetSystemMetrics(SM_CXMENUCHECK) + 8;
  int labelW = 0, accelW = 0;
  std::vector<SIZE> sizes;
  for (const Item& it : m->items) {
    int aw = 0;
    SIZE s = MeasureItem(owner, it, &aw);
    sizes.push_back(s);
    if (!(it.type & MFT_OWNERDRAW)) labelW = std::max(labelW, (int)s.cx);
    accelW = std::max(accelW, aw);
  }
  // Check column, labels, a gap of 24 before accelerators if there are any, and 20 at the right
  // for the submenu arrow. With check 21, labels up to 60 and accelerators up to 30 this gives 21
  // + 60 + 24 + 30 + 20 = 155. An owner-drawn item's width is compared with this whole sum, as its
  // owner paints the full row.
  int textWidth = check + labelW + (accelW ? 24 + accelW : 0) + 20;
  int width = textWidth;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].type & MFT_OWNERDRAW) width = std::max(width, (int)sizes[i].cx);
  // Two items 18 high get rows 3 to 21 and 21 to 39, and the popup becomes 39 + 3 = 42 high.
  int y = kBorder;
  for (size_t i = 0; i < m->items.size(); ++i) {
    level.rects.push_back(RECT{kBorder, y, kBorder + width, y + sizes[i].cy});
    y += sizes[i].cy;
  }
  level.size = SIZE{width + 2 * kBorder, y + kBorder};
}

// ---- drawing -------------------------------------------------------------------------------------------------------

void DrawCheck(HDC dc, const RECT& box, bool radio, COLORREF color) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  HBRUSH b = CreateSolidBrush(color);
  if (radio) {
    HGDIOBJ ob = SelectObject(dc, b);
    HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
    // The brush must be out of the DC before DeleteObject, so the old objects go back first.
    SelectObject(dc, op);
    SelectObject(dc, ob);
  } else {
    // A tick of three-pixel strokes.
    for (int i = 0; i < 7; ++i) {
      int x = cx - 3 + i;
      // The stroke's top goes down from cy - 1 to cy + 1 over the first three columns, then climbs
      // to cy - 3 in the last one.
      int yTop = i < 3 ? cy - 1 + i : cy + 1 - (i - 2);
      RECT r{x, yTop, x + 1, yTop + 3};
      FillRect(dc, &r, b);
    }
  }
  DeleteObject(b);
}

// Builds a triangle pointing right from four one-pixel columns, 7, 5, 3 and 1 pixels high. It
// starts 12 pixels from the right edge, inside the 20 that Layout keeps free of text.
void DrawArrow(HDC dc, const RECT& item, COLORREF color) {
  int x = item.right - 12, cy = (item.top + item.bottom) / 2;
  HBRUSH b = CreateSolidBrush(color);
  for (int i = 0; i < 4; ++i) {
    RECT r{x + i, cy - 3 + i, x + i + 1, cy + 4 - i};
    FillRect(dc, &r, b);
  }
  DeleteObject(b);
}

void DrawItem(HWND owner, HDC dc, HMENU menu, const Item& it, const RECT& rc, bool selected) {
  bool grayed = (it.state & MFS_GRAYED) != 0;
  if (it.type & MFT_SEPARATOR) {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
    // Two one-pixel rows around the middle: for a row from 10 to 18 the shadow is drawn at 13 and
    // the highlight at 14.
    RECT line{rc.left + 1, (rc.top + rc.bottom) / 2 - 1, rc.right - 1, (rc.top + rc.bottom) / 2};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    OffsetRect(&line, 0, 1);
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    return;
  }
  if (it.type & MFT_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    // An item that opens a submenu is identified by the submenu's handle, other items by their
    // command id.
    dis.itemID = it.sub ? (UINT)(UINT_PTR)it.sub : it.id;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? ODS_SELECTED : 0) | (grayed ? ODS_GRAYED | ODS_DISABLED : 0) |
                    ((it.state & MFS_CHECKED) ? ODS_CHECKED : 0) | ((it.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
    dis.hwndItem = (HWND)menu;
    dis.hDC = dc;
    dis.rcItem = rc;
    dis.itemData = it.data;
    // All items of a popup are painted through one DC, so whatever the owner selects or sets in it
    // is undone before the next item.
    int saved = SaveDC(dc);
    if (owner) SendMessage(owner, WM_DRAWITEM, 0, (LPARAM)&dis);
    RestoreDC(dc, saved);
    return;
  }
  FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  COLORREF fg = grayed ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  int check = GetSystemMetrics(SM_CXMENUCHECK) + 8;
  RECT box{rc.left, rc.top, rc.left + check, rc.bottom};
  // The item's own bitmap for its current state wins. Without one, a checked item gets the drawn
  // tick or dot and an unchecked item gets nothing.
  HBITMAP mark = (it.state & MFS_CHECKED) ? it.checked : it.unchecked;
  if (mark) {
    BITMAP bm{};
    GetObject(mark, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, mark);
    BitBlt(dc, box.left + (check - bm.bmWidth) / 2, box.top + (rc.bottom - rc.top - bm.bmHeight) / 2, bm.bmWidth,
           bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else if (it.state & MFS_CHECKED) {
    DrawCheck(dc, box, (it.type & MFT_RADIOCHECK) != 0, fg);
  }
  if (it.type & MFT_BITMAP) {
    if (it.bitmap) {
      BITMAP bm{};
      GetObject(it.bitmap, sizeof bm, &bm);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, it.bitmap);
      BitBlt(dc, rc.left, rc.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
    }
  } else {
    std::string label, accel;
    SplitText(it.text, &label, &accel);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fg);
    // Label and accelerator share this rectangle, one aligned left and the other right; the gap
    // added in Layout keeps them apart.
    RECT text{rc.left + check, rc.top, rc.right - 20, rc.bottom};
    DrawText(dc, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!accel.empty()) DrawText(dc, accel.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    SelectObject(dc, oldFont);
  }
  if (it.sub) DrawArrow(dc, rc, fg);
}

// Answers null while a popup is being created or destroyed, since OpenLevel adds the level after
// CreateWindowEx and CloseFrom removes it before DestroyWindow. The window procedure has to cope
// with that.
Level* LevelOf(HWND wnd) {
  if (!t_tracker) return nullptr;
  for (Level& l : t_tracker->levels)
    if (l.wnd == wnd) return &l;
  return nullptr;
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Clicking a popup must not take activation away from the owner's window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case MN_GETHMENU: {
      Level* l = LevelOf(hwnd);
      return l ? (LRESULT)l->menu : 0;
    }
    // WM_PAINT fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
      DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
      if (Level* l = LevelOf(hwnd)) {
        if (Menu* m = Get(l->menu)) {
          // Both bounds are checked because the owner can add or remove items while the popup is
          // open, and the rectangles are not recomputed then.
          for (size_t i = 0; i < m->items.size() && i < l->rects.size(); ++i)
            DrawItem(t_tracker->owner, dc, l->menu, m->items[i], l->rects[i], (int)i == l->sel);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterPopupClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    // CS_DBLCLKS makes a quick second press arrive as a double-click message, which Run turns back
    // into a button press.
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = POPUPMENU_CLASS;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc);
  });
}

// ---- the loop's operations ---------------------------------------------------------------------------------------

bool Selectable(const Item& it) { return !(it.type & MFT_SEPARATOR); }
// Kept apart from Selectable: a grayed item can be highlighted by key or mouse, but choosing it or
// opening its submenu is refused.
bool Enabled(const Item& it) { return !(it.state & MFS_GRAYED); }

// Sends synchronously, so the owner's code runs before this returns and may destroy the menu or
// itself. Callers should look up menus again afterwards. The window check covers an owner that
// went away during the loop.
void Notify(Tracker& t, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!(t.flags & TPM_NONOTIFY) && IsWindow(t.owner)) SendMessage(t.owner, message, wParam, lParam);
}

void SendMenuSelect(Tracker& t, Level& l, bool mouse) {
  Menu* m = Get(l.menu);
  if (!m || l.sel < 0 || l.sel >= (int)m->items.size()) return;
  const Item& it = m->items[(size_t)l.sel];
  UINT flags = MF_HILITE | (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT)) | it.type;
  if (it.sub) flags |= MF_POPUP;
  if (mouse) flags |= MF_MOUSESELECT;
  if (t.system) flags |= MF_SYSMENU;
  // WM_MENUSELECT names a submenu by its position and a command by its id: the third item reports
  // 2 if it opens a submenu.
  UINT item = it.sub ? (UINT)l.sel : it.id;
  Notify(t, WM_MENUSELECT, MAKEWPARAM(item, flags & 0xFFFF), (LPARAM)l.menu);
}

void Redraw(Level& l) {
  if (l.wnd) {
    InvalidateRect(l.wnd, nullptr, FALSE);
    UpdateWindow(l.wnd);
  }
}

// Moves the highlight of one level; -1 clears it. Selecting the current item again does nothing,
// so mouse moves within an item do not repeat WM_MENUSELECT. The popup is repainted before the
// owner is told, so the owner's handler runs with the new highlight on screen.
void Select(Tracker& t, size_t depth, int index, bool mouse) {
  if (depth >= t.levels.size()) return;
  Level& l = t.levels[depth];
  if (l.sel == index) return;
  // The highlighted item carries MFS_HILITE, as owners read it (WM_MENUCHAR answers relative to it).
  if (Menu* m = Get(l.menu)) {
    if (l.sel >= 0 && (size_t)l.sel < m->items.size()) m->items[(size_t)l.sel].state &= ~MF_HILITE;
    if (index >= 0 && (size_t)index < m->items.size()) m->items[(size_t)index].state |= MF_HILITE;
  }
  l.sel = index;
  Redraw(l);
  if (index >= 0) SendMenuSelect(t, l, mouse);
}

// Closes levels from the deepest up until `depth` of them are left: with three open, a depth of 1
// closes the third, then the second. A depth at or above the current count closes nothing.
void CloseFrom(Tracker& t, size_t depth) {
  while (t.levels.size() > depth) {
    // The level is copied and taken off the stack before its window is destroyed and the owner
    // notified, so code run by those calls no longer finds it.
    Level l = t.levels.back();
    t.levels.pop_back();
    if (Menu* m = Get(l.menu))
      if (l.sel >= 0 && (size_t)l.sel < m->items.size()) m->items[(size_t)l.sel].state &= ~MF_HILITE;
    if (l.wnd) DestroyWindow(l.wnd);
    if (Get(l.menu)) Notify(t, WM_UNINITMENUPOPUP, (WPARAM)l.menu, MAKELPARAM(0, t.system ? MF_SYSMENU : 0));
  }
  // Capture belongs to the first popup, so that presses outside all popups still reach this loop
  // and can close the menu.
  if (!t.levels.empty() && t.levels[0].wnd && IsWindow(t.levels[0].wnd)) SetCapture(t.levels[0].wnd);
}

// Opens a popup level for a menu at a screen point; the exclusion rectangle keeps it off the item that opened it.
bool OpenLevel(Tracker& t, HMENU menu, int indexInParent, POINT at, UINT flags, const RECT* exclude) {
  if (!Get(menu)) return false;
  // Sent before the layout so that items the owner adds, removes or grays here are measured and
  // shown as changed.
  Notify(t, WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(indexInParent, t.system ? 1 : 0));
  if (!Get(menu) || t.done) return false;  // the owner may have destroyed it
  RegisterPopupClass();
  Level l;
  l.menu = menu;
  Layout(t.owner, l);
  RECT r = PlacePopupMenu(l.size, at, flags, exclude);
  l.wnd = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, POPUPMENU_CLASS, "", WS_POPUP, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, t.owner, nullptr, nullptr, nullptr);
  if (!l.wnd) return false;
  // Must precede showing the window: painting finds its menu and rectangles through this entry.
  t.levels.push_back(l);
  SetWindowPos(l.wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(l.wnd);
  SetCapture(t.levels[0].wnd);
  return true;
}

// Opens the submenu of the selected item of a level.
bool OpenSub(Tracker& t, size_t depth, bool selectFirst) {
  Level& l = t.levels[depth];
  Menu* m = Get(l.menu);
  if (!m || l.sel < 0 || l.sel >= (int)m->items.size()) return false;
  // A copy, because closing and opening levels sends messages whose handlers may change the menu's
  // item list.
  Item it = m->items[(size_t)l.sel];
  if (!it.sub || !Enabled(it)) return false;
  // The submenu is already showing, so it is left as it is, with its own selection and any deeper
  // levels.
  if (t.levels.size() > depth + 1 && t.levels[depth + 1].menu == it.sub) return true;
  CloseFrom(t, depth + 1);
  RECT item = t.levels[depth].rects[(size_t)t.levels[depth].sel];
  MapWindowPoints(t.levels[depth].wnd, nullptr, (LPPOINT)&item, 2);
  RECT ex = item;
  // Raised by the border so that the submenu's first item lines up with its parent: an item at 50
  // puts the popup at 47 and its first row at 50. TPM_VERTICAL makes placement try the item's
  // sides before above and below.
  if (!OpenLevel(t, it.sub, t.levels[depth].sel, POINT{item.right, item.top - kBorder}, TPM_LEFTALIGN | TPM_VERTICAL,
                 &ex))
    return false;
  if (selectFirst) {
    Menu* s = Get(it.sub);
    for (size_t i = 0; s && i < s->items.size(); ++i)
      if (Selectable(s->items[i])) {
        Select(t, depth + 1, (int)i, false);
        break;
      }
  }
  return true;
}

// Only records the choice; the popups close when the loop's scope ends. An id of 0 cannot be told
// from a cancel by the callers, so nothing is posted for it.
void Choose(Tracker& t, const Item& it) {
  t.done = true;
  t.chosen = it.id;
}

void Cancel(Tracker& t) {
  t.done = true;
  t.chosen = 0;
}

// Executes the selected item of a level: opens its submenu or chooses it.
void Execute(Tracker& t, size_t depth) {
  Level& l = t.levels[depth];
  Menu* m = Get(l.menu);
  if (!m || l.sel < 0 || l.sel >= (int)m->items.size()) return;
  const Item& it = m->items[(size_t)l.sel];
  if (!Selectable(it)) return;
  // Checked ahead of Enabled because OpenSub makes that test itself.
  if (it.sub) {
    OpenSub(t, depth, true);
    return;
  }
  if (!Enabled(it)) return;
  Choose(t, it);
}

// Finds the next item in direction `dir` that is not a separator, wrapping at both ends. With four
// items, going down from 3 gives (3 + 1 + 4) % 4 = 0 and going up from 0 gives 3. A negative start
// enters at the first or last item. The answer is -1 for an empty menu or one made up of
// separators.
int Step(const Menu& m, int from, int dir) {
  int n = (int)m.items.size();
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
    if (Selectable(m.items[(size_t)i])) return i;
  }
  return -1;
}

// ---- the menu bar ------------------------------------------------------------------------------------------------

// The highlight on the bar changes at once, before the loop pumps again.
void BarRedraw(Tracker& t) {
  if (t.barWnd) RedrawWindow(t.barWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

bool OpenBarItem(Tracker& t, bool selectFirst);

void MoveBar(Tracker& t, int dir) {
  Menu* bar = Get(t.top);
  if (!bar || bar->items.empty()) return;
  // Read before the popups close, because the bar keeps its mode: with a popup open the neighbour
  // opens too, otherwise only the highlight moves.
  bool wasOpen = !t.levels.empty();
  CloseFrom(t, 0);
  t.barSel = Step(*bar, t.barSel, dir);
  BarRedraw(t);
  if (t.barSel >= 0) {
    UINT id = bar->items[(size_t)t.barSel].sub ? (UINT)t.barSel : bar->items[(size_t)t.barSel].id;
    Notify(t, WM_MENUSELECT, MAKEWPARAM(id, MF_HILITE | (bar->items[(size_t)t.barSel].sub ? MF_POPUP : 0)),
           (LPARAM)t.top);
  }
  if (wasOpen) OpenBarItem(t, true);
}

// Opens the popup under the selected bar item. An item without a submenu is a command and is
// chosen at once, which also counts as success.
bool OpenBarItem(Tracker& t, bool selectFirst) {
  Menu* bar = Get(t.top);
  if (!bar || t.barSel < 0 || t.barSel >= (int)bar->items.size()) return false;
  const Item it = bar->items[(size_t)t.barSel];
  if (!Enabled(it)) return false;
  if (!it.sub) {
    Choose(t, it);
    return true;
  }
  BarLayout layout = LayoutBar(t.top, BarRect(t.barWnd).left, BarRect(t.barWnd).top, BarRect(t.barWnd).right - BarRect(t.barWnd).left);
  if (t.barSel >= (int)layout.items.size()) return false;
  RECT r = layout.items[(size_t)t.barSel];
  RECT wr;
  GetWindowRect(t.barWnd, &wr);
  // The bar's layout is relative to the window's corner, while popups are placed in screen
  // coordinates.
  OffsetRect(&r, wr.left, wr.top);
  // The bar item is also the area to avoid, so a popup that has no room below it is tried above
  // it.
  if (!OpenLevel(t, it.sub, t.barSel, POINT{r.left, r.bottom}, TPM_LEFTALIGN | TPM_TOPALIGN, &r)) return false;
  if (selectFirst) {
    Menu* s = Get(it.sub);
    for (size_t i = 0; s && i < s->items.size(); ++i)
      if (Selectable(s->items[i])) {
        Select(t, 0, (int)i, false);
        break;
      }
  }
  return true;
}

int BarItemAt(Tracker& t, POINT screen) {
  // With no bar window, as for a plain popup or the system menu, no point hits the bar, so OnMouse
  // can ask in every mode.
  if (!t.barWnd) return -1;
  RECT wr;
  GetWindowRect(t.barWnd, &wr);
  RECT bar = BarRect(t.barWnd);
  BarLayout layout = LayoutBar(t.top, bar.left, bar.top, bar.right - bar.left);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  for (size_t i = 0; i < layout.items.size(); ++i)
    if (PtInRect(&layout.items[i], p)) return (int)i;
  return -1;
}

// ---- input -------------------------------------------------------------------------------------------------------

void OnKey(Tracker& t, UINT vk) {
  // Keys mean different things when the bar has the highlight but no popup is open: Down and Enter
  // open the selected item, Left and Right move along the bar.
  bool barOnly = t.barWnd && t.levels.empty();
  Level* deepest = t.levels.empty() ? nullptr : &t.levels.back();
  size_t depth = t.levels.empty() ? 0 : t.levels.size() - 1;
  switch (vk) {
    case VK_UP:
    case VK_DOWN: {
      if (barOnly) {
        if (vk == VK_DOWN) OpenBarItem(t, true);
        return;
      }
      Menu* m = Get(deepest->menu);
      if (m) Select(t, depth, Step(*m, deepest->sel, vk == VK_DOWN ? 1 : -1), false);
      return;
    }
    case VK_RIGHT: {
      if (barOnly) {
        MoveBar(t, 1);
        return;
      }
      Menu* m = Get(deepest->menu);
      // Right goes into an enabled submenu if the selected item has one; otherwise it moves on to
      // the next bar item.
      if (m && deepest->sel >= 0 && m->items[(size_t)deepest->sel].sub && Enabled(m->items[(size_t)deepest->sel])) {
        OpenSub(t, depth, true);
        return;
      }
      if (t.barWnd) MoveBar(t, 1);
      return;
    }
    case VK_LEFT:
      if (barOnly) {
        MoveBar(t, -1);
      } else if (t.levels.size() > 1) {
        // Left in a submenu returns to its parent popup; only from the first popup does it move
        // along the bar.
        CloseFrom(t, t.levels.size() - 1);
      } else if (t.barWnd) {
        MoveBar(t, -1);
      }
      return;
    case VK_RETURN:
      if (barOnly)
        OpenBarItem(t, true);
      else
        Execute(t, depth);
      return;
    case VK_ESCAPE:
      // Esc backs out one step at a time: submenu, then popup, then the bar itself. A menu without
      // a bar ends when its first popup is left.
      if (t.levels.size() > 1)
        CloseFrom(t, t.levels.size() - 1);
      else if (t.barWnd && !t.levels.empty() && !t.barSystem)
        CloseFrom(t, 0);  // back to the bar, its item still selected
      else
        Cancel(t);
      return;
    case VK_MENU:
    case VK_F10:
      if (t.barWnd) Cancel(t);
      return;
  }
}

void OnChar(Tracker& t, UINT ch) {
  // Mnemonic answers lower-case characters, so ASCII input is folded to match; other codes are
  // compared as they come.
  int c = ch < 0x80 ? std::tolower((int)ch) : (int)ch;
  if (t.barWnd && t.levels.empty()) {
    Menu* bar = Get(t.top);
    for (size_t i = 0; bar && i < bar->items.size(); ++i) {
      std::string label;
      SplitText(bar->items[i].text, &label, nullptr);
      if (Mnemonic(label) == c) {
        t.barSel = (int)i;
        BarRedraw(t);
        OpenBarItem(t, true);
        return;
      }
    }
    MessageBeep(0);
    return;
  }
  if (t.levels.empty()) return;
  size_t depth = t.levels.size() - 1;
  Level& l = t.levels[depth];
  Menu* m = Get(l.menu);
  if (!m) return;
  std::vector<int> hits;
  for (size_t i = 0; i < m->items.size(); ++i) {
    std::string label;
    SplitText(m->items[i].text, &label, nullptr);
    if (!(m->items[i].type & (MFT_OWNERDRAW | MFT_BITMAP | MFT_SEPARATOR)) && Mnemonic(label) == c)
      hits.push_back((int)i);
  }
  // A unique match acts like Enter on that item, so it opens a submenu or makes the choice.
  if (hits.size() == 1) {
    Select(t, depth, hits[0], false);
    Execute(t, depth);
    return;
  }
  if (hits.size() > 1) {
    // Several items share the mnemonic: move among them.
    auto next = std::upper_bound(hits.begin(), hits.end(), l.sel);
    Select(t, depth, next == hits.end() ? hits[0] : *next, false);
    return;
  }
  // Without a match the owner decides. The high word of its answer is the action and the low word
  // an item position. Zero, also used when the owner is gone, ends in the beep.
  LRESULT r = 0;
  if (IsWindow(t.owner))
    r = SendMessage(t.owner, WM_MENUCHAR, MAKEWPARAM(ch, MF_POPUP | (t.system ? MF_SYSMENU : 0)), (LPARAM)l.menu);
  switch (HIWORD(r)) {
    case MNC_EXECUTE:
      Select(t, depth, LOWORD(r), false);
      Execute(t, depth);
      break;
    case MNC_SELECT: Select(t, depth, LOWORD(r), false); break;
    case MNC_CLOSE: Cancel(t); break;
    default: MessageBeep(0);
  }
}

// The level and item under a screen point (-1, -1 when outside every popup).
std::pair<int, int> HitTest(Tracker& t, POINT screen) {
  // Deepest level first, since a submenu can overlap its parent and lies on top of it.
  for (int d = (int)t.levels.size() - 1; d >= 0; --d) {
    Level& l = t.levels[(size_t)d];
    RECT wr;
    GetWindowRect(l.wnd, &wr);
    if (!PtInRect(&wr, screen)) continue;
    // The popup is a bare WS_POPUP whose border is painted inside the client area, so the window's
    // corner is also the client origin.
    POINT c{screen.x - wr.left, screen.y - wr.top};
    for (size_t i = 0; i < l.rects.size(); ++i)
      if (PtInRect(&l.rects[i], c)) return {d, (int)i};
    // On the popup but on no item, such as its border. Callers tell this from a miss by the depth,
    // so a press here does not close the menu.
    return {d, -1};
  }
  return {-1, -1};
}

void OnMouse(Tracker& t, UINT message, POINT screen) {
  auto [depth, index] = HitTest(t, screen);
  bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
              message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN;
  bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_NCLBUTTONUP ||
            message == WM_NCRBUTTONUP;
  bool right = message == WM_RBUTTONUP || message == WM_NCRBUTTONUP;
  if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) {
    // Windows appearing under a resting pointer produce moves without motion. Acting on them would
    // take the selection away from the keyboard.
    if (screen.x == t.lastMouse.x && screen.y == t.lastMouse.y) return;
    t.lastMouse = screen;
    if (depth >= 0) {
      CloseFrom(t, (size_t)depth + 1);
      Menu* m = Get(t.levels[(size_t)depth].menu);
      if (index >= 0 && m && Selectable(m->items[(size_t)index])) {
        Select(t, (size_t)depth, index, true);
        if (m->items[(size_t)index].sub) OpenSub(t, (size_t)depth, false);
      }
      return;
    }
    int b = BarItemAt(t, screen);
    // Passing over the bar switches popups only while one is open; otherwise an item needs a
    // press.
    if (b >= 0 && b != t.barSel && !t.levels.empty()) {
      CloseFrom(t, 0);
      t.barSel = b;
      BarRedraw(t);
      OpenBarItem(t, false);
    }
    return;
  }
  if (down) {
    t.pressSeen = true;
    // A press on a popup does nothing yet, as the choice is made on release. That allows pressing
    // on the bar, dragging to an item and letting go.
    if (depth >= 0) return;
    int b = BarItemAt(t, screen);
    if (b >= 0) {
      if (b == t.barSel && !t.levels.empty()) {
        Cancel(t);  // a second press on the open item closes it
      } else {
        CloseFrom(t, 0);
        t.barSel = b;
        BarRedraw(t);
        OpenBarItem(t, false);
      }
      return;
    }
    Cancel(t);
    return;
  }
  if (up) {
    // In a plain popup the right button chooses only if the caller passed TPM_RIGHTBUTTON; with
    // the bar it does so regardless.
    if (right && !(t.flags & TPM_RIGHTBUTTON) && !t.barWnd) return;
    // A release outside the items is ignored, so letting go after the press that opened a bar item
    // leaves its popup up.
    if (depth < 0 || index < 0) return;
    Menu* m = Get(t.levels[(size_t)depth].menu);
    if (!m) return;
    const Item& it = m->items[(size_t)index];
    if (!Selectable(it) || it.sub || !Enabled(it)) return;
    Select(t, (size_t)depth, index, true);
    Choose(t, it);
  }
}

// WM_CANCELMODE and WM_DESTROY are sent straight to the owner and do not pass through the message
// queue, so Run cannot see them. This hook does, and ends the loop.
LRESULT CALLBACK WatchOwner(int code, WPARAM wParam, LPARAM lParam) {
  auto* cwp = (CWPSTRUCT*)lParam;
  Tracker* t = t_tracker;
  if (t && code == HC_ACTION && cwp && cwp->hwnd == t->owner &&
      (cwp->message == WM_CANCELMODE || cwp->message == WM_DESTROY))
    Cancel(*t);
  return CallNextHookEx(t ? t->cwpHook : nullptr, code, wParam, lParam);
}

std::vector<std::string> ItemTexts(HMENU menu) {
  std::vector<std::string> out;
  if (Menu* m = Get(menu))
    for (const Item& it : m->items) out.push_back((it.type & MFT_SEPARATOR) ? "-" : it.text);
  return out;
}

// Runs a scripted step; answers whether the loop should go on (the step may have answered).
bool RunStep(Tracker& t, headless::ModalStep& step, headless::ModalEvent& ev) {
  bool answered = false;
  LRESULT r = step(ev, answered);
  if (answered) {
    t.done = true;
    t.chosen = (UINT)r;
  }
  return !t.done;
}

// The loop shared by TrackPopupMenu and the menu bar. The first level (if any) is open.
void Run(Tracker& t, POINT at) {
  headless::ModalEvent ev;
  ev.kind = "PopupMenu";
  ev.hwnd = t.levels.empty() ? t.barWnd : t.levels[0].wnd;
  ev.items = ItemTexts(t.levels.empty() ? t.top : t.levels[0].menu);
  ev.point = at;
  ev.flags = t.flags;
  headless::ModalStep step;
  bool headless = Headless();
  if (headless && headless::TakeModalStep("PopupMenu", &step)) RunStep(t, step, ev);
  MSG msg;
  while (!t.done) {
    // Checked on each round, as any message handled in the last one may have destroyed the menu.
    if (!Get(t.top)) {
      Cancel(t);
      break;
    }
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (headless) {
        // Nothing more to do: the script goes on, or the menu closes as a user's Esc would.
        if (headless::TakeModalStep("PopupMenu", &step)) {
          RunStep(t, step, ev);
          continue;
        }
        Cancel(t);
        break;
      }
      if (!t.idleSent && !t.levels.empty()) {
        // WM_ENTERIDLE goes out once per idle stretch, and the next message re-arms it. The queue
        // is then looked at again before waiting, in case the owner posted something.
        t.idleSent = true;
        Notify(t, WM_ENTERIDLE, MSGF_MENU, (LPARAM)t.levels[0].wnd);
        continue;
      }
      WaitMessage();
      continue;
    }
    t.idleSent = false;
    if (msg.message == WM_QUIT) {
      // Put back so that the message loop outside the menu also sees it and quits.
      PostQuitMessage((int)msg.wParam);
      Cancel(t);
      break;
    }
    // A filter hook that answers nonzero has consumed the message.
    if (CallMsgFilter(&msg, MSGF_MENU)) continue;
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        // Posts the WM_CHAR that OnChar needs for mnemonics. The key itself is not dispatched, so
        // the focused window does not act on it while the menu is up.
        TranslateMessage(&msg);
        OnKey(t, (UINT)msg.wParam);
        break;
      case WM_CHAR:
      case WM_SYSCHAR:
        OnChar(t, (UINT)msg.wParam);
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_DEADCHAR:
        break;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        // Client positions belong to whichever window got the message, often the one holding
        // capture, so they are converted before hit testing. The non-client messages below already
        // carry screen positions.
        ClientToScreen(msg.hwnd, &p);
        UINT m = msg.message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN
                 : msg.message == WM_RBUTTONDBLCLK ? WM_RBUTTONDOWN
                                                    : msg.message;
        OnMouse(t, m, p);
        break;
      }
      case WM_NCMOUSEMOVE:
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONUP:
      case WM_NCRBUTTONDOWN:
      case WM_NCRBUTTONUP:
        OnMouse(t, msg.message, POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
        break;
      default:
        // Everything else, such as paints and timers, is dispatched so that other windows keep
        // working while the menu is open.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
  }
  ev.result = (LRESULT)t.chosen;
  headless::RecordModal(ev);
}

// Makes a Tracker current for the length of a block. Saving the previous one lets a menu opened
// with TPM_RECURSE run inside another and hand control back to it.
struct TrackerScope {
  Tracker* prev;
  Tracker& t;
  explicit TrackerScope(Tracker& tr) : prev(t_tracker), t(tr) {
    t_tracker = &t;
    t.cwpHook = SetWindowsHookEx(WH_CALLWNDPROC, WatchOwner, nullptr, 0);
  }
  ~TrackerScope() {
    // Popups close while this tracker is still current and the hook still installed; the outer
    // tracker returns last.
    CloseFrom(t, 0);
    if (t.cwpHook) UnhookWindowsHookEx(t.cwpHook);
    HWND cap = GetCapture();
    if (cap && !IsWindow(cap)) ReleaseCapture();
    t_tracker = prev;
  }
};

// Called after the scope has ended, so the owner can start another menu from these messages. Flags
// of 0xFFFF with a null menu tell it that the menu has closed.
void Finish(Tracker& t) {
  Notify(t, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  Notify(t, WM_EXITMENULOOP, t.barWnd ? FALSE : TRUE, 0);
}

}  // namespace

// Looks at the innermost loop only, and answers -1 unless that loop runs on this window's bar.
int HotBarItem(HWND hwnd) {
  for (Tracker* t = t_tracker; t; t = nullptr)
    if (t->barWnd == hwnd) return t->barSel;
  return -1;
}

void TrackBar(HWND hwnd, HMENU bar, int index, bool open, bool system) {
  // The bar does not nest: a request made while this thread already tracks a menu is dropped.
  if (t_tracker || (!system && !Get(bar))) return;
  Tracker t;
  t.owner = hwnd;
  t.top = bar;
  t.barWnd = hwnd;
  t.barSel = index;
  {
    TrackerScope scope(t);
    Notify(t, WM_ENTERMENULOOP, FALSE, 0);
    if (!system) Notify(t, WM_INITMENU, (WPARAM)bar, 0);
    POINT at{};
    if (system) {
      // The system menu drops from the window's top-left corner.
      HMENU sys = GetSystemMenu(hwnd, FALSE);
      t.barSystem = true;
      t.system = true;
      t.top = sys;
      RECT wr;
      GetWindowRect(hwnd, &wr);
      at = POINT{wr.left + GetSystemMetrics(SM_CXFRAME), wr.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION)};
      Notify(t, WM_INITMENU, (WPARAM)sys, 0);
      if (OpenLevel(t, sys, 0, at, TPM_LEFTALIGN, nullptr)) {
        Menu* s = Get(sys);
        for (size_t i = 0; s && i < s->items.size(); ++i)
          if (Selectable(s->items[i]) && Enabled(s->items[i])) {
            Select(t, 0, (int)i, false);
            break;
          }
      }
      // From here on the system menu behaves as a plain popup: Left and Right do not move along a
      // bar, and Esc on the first level cancels.
      t.barWnd = nullptr;
    } else {
      BarRedraw(t);
      if (open) OpenBarItem(t, true);
      if (t.barSel >= 0 && !open) {
        Menu* m = Get(bar);
        const Item& it = m->items[(size_t)t.barSel];
        Notify(t, WM_MENUSELECT, MAKEWPARAM(it.sub ? (UINT)t.barSel : it.id, MF_HILITE | (it.sub ? MF_POPUP : 0)),
               (LPARAM)bar);
      }
      RECT wr;
      GetWindowRect(hwnd, &wr);
      at = POINT{wr.left, wr.top};
    }
    // With no popup open yet the window itself takes the capture, so a press elsewhere still
    // reaches the loop.
    if (!t.done) SetCapture(t.levels.empty() ? hwnd : t.levels[0].wnd);
    Run(t, at);
    if (GetCapture() == hwnd) ReleaseCapture();
    t.barSel = -1;
  }
  if (IsWindow(hwnd)) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
  Finish(t);
  // Posted, not sent, so the command is handled after the menu loop has unwound.
  if (t.chosen && IsWindow(hwnd)) PostMessage(hwnd, t.system ? WM_SYSCOMMAND : WM_COMMAND, t.chosen, 0);
}

}  // namespace platform::menus

using namespace platform::menus;

// Works out the popup's screen rectangle in three steps: align and flip at the point, move off the
// excluded rectangle, then clamp to the work area.
RECT platform::PlacePopupMenu(SIZE size, POINT at, UINT flags, const RECT* exclude) {
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  int w = size.cx, h = size.cy;
  int x = (flags & TPM_RIGHTALIGN) ? at.x - w : (flags & TPM_CENTERALIGN) ? at.x - w / 2 : at.x;
  int y = (flags & TPM_BOTTOMALIGN) ? at.y - h : (flags & TPM_VCENTERALIGN) ? at.y - h / 2 : at.y;
  // Flip at the work area's edges, as a menu opened near a corner opens towards the inside.
  if (x + w > work.right) x = std::min(at.x, (int)work.right) - w;
  // The mirror case: a right-aligned popup 200 wide at 50 would start at -150, so it opens to the
  // right of 50 if it fits there, else at the left edge.
  if (x < work.left) x = (flags & (TPM_RIGHTALIGN | TPM_CENTERALIGN)) && at.x + w <= work.right ? at.x : work.left;
  if (y + h > work.bottom) y = std::min(at.y, (int)work.bottom) - h;
  if (y < work.top) y = (flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN)) && at.y + h <= work.bottom ? at.y : work.top;
  auto fits = [&](int px, int py) {
    return px >= work.left && py >= work.top && px + w <= work.right && py + h <= work.bottom;
  };
  auto overlaps = [&](int px, int py) {
    return exclude && px < exclude->right && exclude->left < px + w && py < exclude->bottom && exclude->top < py + h;
  };
  // Flipping can push a submenu onto its parent. With an item from 800 to 990, a width of 200 and
  // an edge at 1000, x becomes 790. To the right, 990 does not fit, so it goes left to 800 - 200 =
  // 600. If no side fits, the overlap stays.
  if (exclude && overlaps(x, y)) {
    POINT below{x, exclude->bottom}, above{x, exclude->top - h}, right{exclude->right, y}, left{exclude->left - w, y};
    std::vector<POINT> tries = (flags & TPM_VERTICAL) ? std::vector<POINT>{right, left, below, above}
                                                      : std::vector<POINT>{below, above, right, left};
    for (POINT p : tries)
      if (fits(p.x, p.y)) {
        x = p.x;
        y = p.y;
        break;
      }
  }
  // The lower bound is applied last, so a popup larger than the work area keeps its left and top
  // edges visible.
  x = std::max((int)work.left, std::min(x, (int)work.right - w));
  y = std::max((int)work.top, std::min(y, (int)work.bottom - h));
  return RECT{x, y, x + w, y + h};
}

HMENU platform::TrackedMenu() { return t_tracker ? t_tracker->top : nullptr; }

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
  if (!Get(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // One menu per thread, unless the caller asks for nesting with TPM_RECURSE.
  if (t_tracker && !(flags & TPM_RECURSE)) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  Tracker t;
  t.owner = owner;
  t.flags = flags;
  t.top = menu;
  t.system = Get(menu)->system;
  {
    TrackerScope scope(t);
    Notify(t, WM_ENTERMENULOOP, TRUE, 0);
    Notify(t, WM_INITMENU, (WPARAM)menu, 0);
    if (OpenLevel(t, menu, 0, POINT{x, y}, flags, params ? &params->rcExclude : nullptr)) Run(t, POINT{x, y});
  }
  Finish(t);
  // The caller gets the id as the return value and nothing is posted; 0 means that no item was
  // chosen. Without this flag the result is TRUE even for a cancelled menu.
  if (flags & TPM_RETURNCMD) return (BOOL)t.chosen;
  if (t.chosen && IsWindow(owner)) PostMessage(owner, t.system ? WM_SYSCOMMAND : WM_COMMAND, t.chosen, 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (!t_tracker) return FALSE;
  Cancel(*t_tracker);
  // The loop may be blocked in WaitMessage; this empty message wakes it so that it sees done.
  PostMessage(nullptr, WM_NULL, 0, 0);
  return TRUE;
}

void platform::headless::ScriptMenuPick(const char* text) {
  std::string want = text ? text : "";
  // The text is captured by value because the step runs later, once a menu loop takes it.
  ScriptModal("PopupMenu", [want](ModalEvent&, bool& answered) -> LRESULT {
    answered = true;
    // Searches the tracked menu and its submenus without opening them. An item labelled "&Open"
    // with an accelerator after the tab is found by "Open". With no match the answer is 0, which
    // ends the menu without a choice.
    std::vector<HMENU> stack{TrackedMenu()};
    while (!stack.empty()) {
      HMENU h = stack.back();
      stack.pop_back();
      Menu* m = Get(h);
      if (!m) continue;
      for (const Item& it : m->items) {
        std::string label;
        SplitText(it.text, &label, nullptr);
        if (!it.sub && StripMnemonic(label) == StripMnemonic(want)) return it.id;
        if (it.sub) stack.push_back(it.sub);
      }
    }
    return 0;
  });
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect) {
  if (!rect || !Get(menu)) return FALSE;
  // An open popup showing this menu is looked for first, then the window's bar; both answer in
  // screen coordinates. A menu that is neither open nor the bar of hwnd has no rectangle, so the
  // call fails.
  if (t_tracker)
    for (Level& l : t_tracker->levels)
      if (l.menu == menu && item < l.rects.size()) {
        *rect = l.rects[item];
        MapWindowPoints(l.wnd, nullptr, (LPPOINT)rect, 2);
        return TRUE;
      }
  if (hwnd && GetMenu(hwnd) == menu) {
    RECT bar = BarRect(hwnd);
    BarLayout layout = LayoutBar(menu, bar.left, bar.top, bar.right - bar.left);
    if (item >= layout.items.size()) return FALSE;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    *rect = layout.items[item];
    OffsetRect(rect, wr.left, wr.top);
    return TRUE;
  }
  return FALSE;
}
