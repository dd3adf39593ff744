// The "ListBox" window class.
#include "platform/controls/standard/list_box.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/control_util.h"
#include "platform/controls/standard/list_box_internal.h"
#include "platform/window/input.h"
#include "platform/window/automation_query.h"
#include "platform/window/scroll_bar.h"

namespace platform::controls {

namespace {

// Implements a single-selection list box as a window procedure over a heap-allocated state object
// that holds the items, selection, caret and scroll position. ListBoxProc looks up that state,
// refreshes the cached style and hands the message to a handler. Handlers change the item vector
// or the indices, then invalidate rows and update the scroll bar, and Paint later draws from the
// same state. Row geometry comes from HeightOf, ItemRect, VisibleCount and MaxTop, which depend on
// the cached style, so the entry points that bypass the window procedure must read the style
// before using them. Attaching a combo box redirects notifications, owner messages and focus.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  int height = 0;
};

// State of one list window. cur is -1 when nothing is selected, while caret stays 0 in an empty
// list; top is the index of the first row shown.
struct ListBox : ControlState {
  HWND hwnd = nullptr;
  HWND combo = nullptr;
  std::vector<Item> items;
  int cur = -1;
  int caret = 0;
  int top = 0;
  // Must stay above zero, because VisibleCount and OnCreate divide by it.
  int itemHeight = 16;
  HFONT font = nullptr;
  bool focused = false;
  bool tracking = false;
  // Taken from the creation style and kept, so later changes to the window's style bits do not
  // alter whether the scroll bar is maintained.
  bool vScroll = false;
  Utf8Joiner joiner;
  // The window style, read once per message: a fill of many items would otherwise look the window up for each test.
  DWORD style = 0;

  DWORD Style() const { return style; }
  void ReadStyle() { style = (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
  bool OwnerFixed() const { return (Style() & LBS_OWNERDRAWFIXED) != 0; }
  bool OwnerVariable() const { return (Style() & LBS_OWNERDRAWVARIABLE) != 0; }
  bool OwnerDraw() const { return OwnerFixed() || OwnerVariable(); }
  // When false, items carry only the data value, and the string messages treat their pointer
  // argument as that value.
  bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
  int Count() const { return (int)items.size(); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  // Per-item heights count only in the variable owner-drawn style; an index out of range falls
  // back to the common height.
  int HeightOf(int i) const { return OwnerVariable() && Valid(i) ? items[i].height : itemHeight; }
};

// Callers test the result for null, since a window can receive messages before WM_NCCREATE has
// stored its state.
ListBox* L(HWND hwnd) { return StateOf<ListBox>(hwnd); }

RECT Client(ListBox* l) {
  RECT c;
  GetClientRect(l->hwnd, &c);
  return c;
}

// Notifications go to the parent (or the combo box that owns the list) when the list asks for them.
void Notify(ListBox* l, WORD code) {
  // An attached combo box is notified even without LBS_NOTIFY.
  if (!(l->Style() & LBS_NOTIFY) && !l->combo) return;
  HWND to = l->combo ? l->combo : GetParent(l->hwnd);
  if (to) SendMessage(to, WM_COMMAND, MAKEWPARAM((WORD)GetDlgCtrlID(l->hwnd), code), (LPARAM)l->hwnd);
}

// The window that draws, measures, compares and deletes owner-drawn items, and how it knows them.
HWND ItemOwner(ListBox* l, UINT* type, UINT* id, HWND* item) {
  HWND self = l->combo ? l->combo : l->hwnd;
  *type = l->combo ? ODT_COMBOBOX : ODT_LISTBOX;
  *id = (UINT)GetDlgCtrlID(self);
  *item = self;
  // With a combo box attached, the owner is the combo's parent and not the combo itself, unlike
  // the target in Notify.
  return GetParent(self);
}

// Asks the owner for a row height. The current itemHeight is filled in first, so it remains the
// answer if the owner leaves the field alone or there is no owner. The clamp keeps rows at 1 to
// 255 pixels: an answer of 0 becomes 1 and 300 becomes 255.
int Measure(ListBox* l, int index, ULONG_PTR data) {
  MEASUREITEMSTRUCT mis{};
  HWND item;
  HWND owner = ItemOwner(l, &mis.CtlType, &mis.CtlID, &item);
  mis.itemID = (UINT)index;
  mis.itemWidth = (UINT)Client(l).right;
  mis.itemHeight = (UINT)l->itemHeight;
  mis.itemData = data;
  if (owner) SendMessage(owner, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
  return std::clamp((int)mis.itemHeight, 1, 255);
}

// Must run while the item is still in the vector, because its index and data go into the message.
// Plain lists skip items whose data is zero.
void DeleteNotify(ListBox* l, int index) {
  const Item& it = l->items[index];
  if (!it.data && !l->OwnerDraw()) return;
  DELETEITEMSTRUCT dis{};
  HWND owner = ItemOwner(l, &dis.CtlType, &dis.CtlID, &dis.hwndItem);
  dis.itemID = (UINT)index;
  dis.itemData = it.data;
  if (owner) SendMessage(owner, WM_DELETEITEM, dis.CtlID, (LPARAM)&dis);
}

// Item rectangles, from the top index down.
RECT ItemRect(ListBox* l, int index) {
  RECT c = Client(l);
  int y = 0;
  if (l->OwnerVariable()) {
    if (index >= l->top)
      for (int i = l->top; i < index; ++i) y += l->HeightOf(i);
    else
      for (int i = index; i < l->top; ++i) y -= l->HeightOf(i);
  } else {
    y = (index - l->top) * l->itemHeight;
  }
  return RECT{c.left, y, c.right, y + l->HeightOf(index)};
}

// Counts whole rows only, so 100 pixels of 16-pixel rows give 6. The result is at least 1 even
// when no row fits, which keeps paging moving. With variable heights the count depends on the
// current top.
int VisibleCount(ListBox* l) {
  int h = Client(l).bottom;
  if (!l->OwnerVariable()) return std::max(1, h / l->itemHeight);
  int n = 0, y = 0;
  for (int i = l->top; i < l->Count() && y + l->HeightOf(i) <= h; ++i, ++n) y += l->HeightOf(i);
  return std::max(1, n);
}

// The largest top index that still leaves the last page full: 20 items with 6 visible give 14.
int MaxTop(ListBox* l) {
  if (!l->OwnerVariable()) return std::max(0, l->Count() - VisibleCount(l));
  // Walks back from the end while rows fit. In 100 pixels, final heights of 40, 30 and 50 admit
  // the 50 and the 30, so the top is the second to last item.
  int h = Client(l).bottom, y = 0, i = l->Count();
  while (i > 0 && y + l->HeightOf(i - 1) <= h) y += l->HeightOf(--i);
  // A last item taller than the client stops the walk at once with i equal to the count, so the
  // result is pulled back to a real index, or 0 for an empty list.
  return std::min(i, std::max(0, l->Count() - 1));
}

// Matches on the vertical position alone; the horizontal one affects only the outside flag. A row
// cut by the bottom edge can match a point just below the client, so callers that care must check
// that flag or the client rectangle.
int ItemAt(ListBox* l, POINT pt, bool* outside = nullptr) {
  RECT c = Client(l);
  if (outside) *outside = !PtInRect(&c, pt);
  if (l->Count() == 0) return -1;
  int y = 0;
  for (int i = l->top; i < l->Count(); ++i) {
    int h = l->HeightOf(i);
    if (pt.y >= y && pt.y < y + h) return i;
    y += h;
    if (y > c.bottom) break;
  }
  return -1;
}

void UpdateScrollBar(ListBox* l) {
  if (!l->vScroll) return;
  // With a range of 0 to count - 1 and a page size, the furthest thumb position is max - page + 1.
  // For 20 items and a page of 6 that is 19 - 6 + 1 = 14, the same as MaxTop for fixed heights.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, l->Count() - 1), (UINT)VisibleCount(l),
                l->top, 0};
  // Keeps a disabled bar in view when all the items fit, where it would otherwise be hidden.
  if (l->Style() & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  // Showing or hiding the bar resizes the client area and can bring WM_SIZE back in here, so the
  // items and top must already be consistent.
  SetScrollInfo(l->hwnd, SB_VERT, &si, TRUE);
}

void InvalidateItem(ListBox* l, int index) {
  if (!l->Valid(index)) return;
  RECT r = ItemRect(l, index);
  InvalidateRect(l->hwnd, &r, TRUE);
}

// An index out of range, such as the one just past the end, repaints the whole client.
void InvalidateFrom(ListBox* l, int index) {
  RECT c = Client(l);
  RECT r = l->Valid(index) ? ItemRect(l, index) : c;
  r.bottom = c.bottom;
  r.top = std::max(r.top, c.top);
  InvalidateRect(l->hwnd, &r, TRUE);
}

// Moves the top index, moving the pixels that stay and painting only the uncovered strip.
void SetTop(ListBox* l, int top) {
  // Clamping here lets callers pass any computed index, including negative ones.
  top = std::clamp(top, 0, MaxTop(l));
  if (top == l->top) return;
  RECT c = Client(l);
  int dy = 0;
  // Moving top from 5 to 7 with 16-pixel rows gives -32, which shifts the pixels up. Variable
  // heights leave dy at 0 and take the full repaint below, as does a jump of a client height or
  // more.
  if (!l->OwnerVariable()) dy = (l->top - top) * l->itemHeight;
  l->top = top;
  if (dy && std::abs(dy) < c.bottom)
    ScrollWindowEx(l->hwnd, 0, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  else
    InvalidateRect(l->hwnd, nullptr, TRUE);
  UpdateScrollBar(l);
}

// Scrolls no further than needed: an item above the view becomes the first row, one below it
// becomes the last whole row, and one fully visible causes no movement.
void ShowItem(ListBox* l, int index) {
  if (!l->Valid(index)) return;
  if (index < l->top) {
    SetTop(l, index);
    return;
  }
  RECT r = ItemRect(l, index);
  if (r.bottom <= Client(l).bottom) return;
  if (!l->OwnerVariable()) {
    // With 6 visible rows, showing item 10 sets top to 5, so rows 5 to 10 are in view.
    SetTop(l, index - VisibleCount(l) + 1);
    return;
  }
  // Collects preceding rows while they fit together with the target. An item taller than the
  // client ends up as the top row itself.
  int h = Client(l).bottom, y = l->HeightOf(index), t = index;
  while (t > 0 && y + l->HeightOf(t - 1) <= h) y += l->HeightOf(--t);
  SetTop(l, t);
}

// Sets the selection (and caret); answers whether it changed.
bool Select(ListBox* l, int index, bool scroll = true) {
  // Any invalid index means no selection.
  if (!l->Valid(index)) index = -1;
  if (index == l->cur) {
    if (scroll) ShowItem(l, index);
    return false;
  }
  // The old selected and caret rows are invalidated before the fields change, as both may need
  // repainting without their highlight or focus frame.
  InvalidateItem(l, l->cur);
  InvalidateItem(l, l->caret);
  l->cur = index;
  // Clearing the selection leaves the caret where it was, so the keyboard still has a position to
  // start from.
  if (index >= 0) l->caret = index;
  InvalidateItem(l, index);
  if (scroll) ShowItem(l, index);
  return true;
}

// Orders by text where items have it, otherwise by asking the owner. With no owner items count as
// equal, so a sorted insert goes to the end.
int Compare(ListBox* l, const Item& a, int indexA, const Item& b) {
  if (l->HasStrings()) return CompareNoCase(a.text, b.text);
  COMPAREITEMSTRUCT cis{};
  HWND owner = ItemOwner(l, &cis.CtlType, &cis.CtlID, &cis.hwndItem);
  cis.itemID1 = (UINT)indexA;
  cis.itemData1 = a.data;
  // The new item has no index yet, which -1 tells the owner.
  cis.itemID2 = (UINT)-1;
  cis.itemData2 = b.data;
  return owner ? (int)SendMessage(owner, WM_COMPAREITEM, cis.CtlID, (LPARAM)&cis) : 0;
}

// Returns the index where the item landed. An unsorted insert appends for a negative index and
// fails for one beyond the count.
LRESULT Insert(ListBox* l, int index, LPARAM lParam, bool sorted) {
  Item it;
  if (l->HasStrings())
    it.text = lParam ? (const char*)lParam : "";
  else
    it.data = (ULONG_PTR)lParam;
  if (sorted) {
    // Continuing past equal items keeps them in insertion order: adding another "b" to "a", "b",
    // "c" puts it at index 2.
    index = 0;
    while (index < l->Count() && Compare(l, l->items[index], index, it) <= 0) ++index;
  } else if (index < 0 || index > l->Count()) {
    if (index >= 0) return LB_ERR;
    index = l->Count();
  }
  l->items.insert(l->items.begin() + index, std::move(it));
  // Measured after insertion, so the owner is told an index that exists in the list.
  if (l->OwnerVariable()) l->items[index].height = Measure(l, index, l->items[index].data);
  // Keeps the same item selected as it shifts down; a cur of -1 never passes this test because
  // index is at least 0 here.
  if (l->cur >= index) ++l->cur;
  // The count test leaves the caret at 0 when the first item enters an empty list.
  if (l->caret >= index && l->Count() > 1) ++l->caret;
  // An item below the last visible row changes no pixel of the list; only the scroll range grows.
  if (l->OwnerVariable() || index < l->top || (index - l->top) * l->itemHeight < Client(l).bottom)
    InvalidateFrom(l, index);
  UpdateScrollBar(l);
  return index;
}

LRESULT Delete(ListBox* l, int index) {
  if (!l->Valid(index)) return LB_ERR;
  DeleteNotify(l, index);
  // The owner's handler for the delete message may have destroyed this window.
  if (!IsWindow(l->hwnd)) return LB_ERR;
  l->items.erase(l->items.begin() + index);
  if (l->cur == index) l->cur = -1;
  else if (l->cur > index) --l->cur;
  // Deleting item 0 of three with the caret on 2 leaves two items, so the caret becomes 1.
  // Deleting the caret's own item keeps the index, which then names the following item.
  if (l->caret >= l->Count()) l->caret = std::max(0, l->Count() - 1);
  else if (l->caret > index) --l->caret;
  if (l->top > MaxTop(l)) l->top = MaxTop(l);
  // The smaller index is never below the top row, so the repaint covers the whole client. The line
  // above may have shifted all the rows.
  InvalidateFrom(l, std::min(index, l->top));
  UpdateScrollBar(l);
  return l->Count();
}

void Reset(ListBox* l) {
  // Owners hear about each item before any is removed, so the indices they receive are still
  // correct.
  for (int i = 0; i < l->Count(); ++i) DeleteNotify(l, i);
  l->items.clear();
  l->cur = -1;
  l->caret = 0;
  l->top = 0;
  InvalidateRect(l->hwnd, nullptr, TRUE);
  UpdateScrollBar(l);
}

// Searches from the item after `start` (from the first for -1), wrapping once around.
int Find(ListBox* l, int start, LPARAM key, bool exact) {
  int n = l->Count();
  if (n == 0) return LB_ERR;
  if (start < -1 || start >= n) start = -1;
  // Without strings the key is a data value and must not be read as a pointer.
  std::string s = (l->HasStrings() && key) ? (const char*)key : "";
  for (int k = 1; k <= n; ++k) {
    // The start item is tried last. With 4 items and start 2 the order is 3, 0, 1, 2; with start
    // -1 it is 0, 1, 2, 3.
    int i = (start + k) % n;
    const Item& it = l->items[i];
    bool hit = l->HasStrings() ? (exact ? EqualsNoCase(it.text, s) : StartsWithNoCase(it.text, s))
                               : it.data == (ULONG_PTR)key;
    if (hit) return i;
  }
  return LB_ERR;
}

// The path for keyboard and mouse. Only a real change sends LBN_SELCHANGE, and the selection
// messages call Select directly so that program changes send none.
void UserSelect(ListBox* l, int index) {
  if (Select(l, index)) Notify(l, LBN_SELCHANGE);
}

void KeyDown(ListBox* l, UINT vk) {
  int n = l->Count();
  if (n == 0) return;
  int from = l->cur >= 0 ? l->cur : l->caret;
  // One row less than a full page, so a row of the old page stays in view for context.
  int page = std::max(1, VisibleCount(l) - 1);
  int to = from;
  switch (vk) {
    // With nothing selected, either arrow key picks the first item.
    case VK_UP: to = l->cur < 0 ? 0 : from - 1; break;
    case VK_DOWN: to = l->cur < 0 ? 0 : from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    default: return;
  }
  // Moves past an end stop there: page up from item 2 by 5 gives -3, which becomes 0.
  UserSelect(l, std::clamp(to, 0, n - 1));
}

// Selects the next item that starts with the typed character (its UTF-8 bytes joined first).
void CharKey(ListBox* l, WPARAM ch) {
  std::string c;
  // Control characters are turned away before they reach the joiner, and a byte that does not yet
  // complete a character ends the call here.
  if (!l->HasStrings() || ch < 0x20 || ch == 0x7F || !l->joiner.Feed((BYTE)ch, &c)) return;
  // Searching from after the selection makes repeated presses of one key step through the matching
  // items and wrap around.
  int i = Find(l, l->cur, (LPARAM)c.c_str(), false);
  if (i >= 0) UserSelect(l, i);
}

void DrawItemOwner(ListBox* l, HDC dc, int index, const RECT& r) {
  DRAWITEMSTRUCT dis{};
  HWND owner = ItemOwner(l, &dis.CtlType, &dis.CtlID, &dis.hwndItem);
  dis.itemID = (UINT)index;
  dis.itemAction = ODA_DRAWENTIRE;
  // The focus state follows the caret, not the selection, and only while the list has the focus.
  dis.itemState = (index == l->cur ? ODS_SELECTED : 0) | (l->focused && index == l->caret ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(l->hwnd) ? 0 : ODS_DISABLED);
  dis.hDC = dc;
  dis.rcItem = r;
  dis.itemData = l->Valid(index) ? l->items[index].data : 0;
  if (owner) SendMessage(owner, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
}

// Besides choosing a brush, the message lets the parent set colours on the dc. A null brush from
// the combo's parent falls back to the default one.
HBRUSH AskBrush(ListBox* l, HDC dc) {
  if (l->combo) {
    // The combo's parent is asked, with the list itself as the asking window.
    HWND parent = GetParent(l->combo);
    HBRUSH b = parent ? (HBRUSH)SendMessage(parent, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)l->hwnd) : nullptr;
    return b ? b : (HBRUSH)DefWindowProc(l->hwnd, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)l->hwnd);
  }
  return ParentBrush(l->hwnd, dc, WM_CTLCOLORLISTBOX);
}

void Paint(ListBox* l) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(l->hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(l->font));
  HBRUSH bg = AskBrush(l, dc);
  // Read after AskBrush because the parent may have set the text colour there; a disabled list
  // ignores that choice.
  COLORREF ink = IsWindowEnabled(l->hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT c = Client(l);
  SetBkMode(dc, TRANSPARENT);
  for (int i = l->top; i < l->Count(); ++i) {
    RECT r = ItemRect(l, i);
    if (r.top >= c.bottom) break;
    // Rows outside the update rectangle are skipped, which keeps the repaint after a scroll small.
    if (r.bottom <= ps.rcPaint.top || r.top >= ps.rcPaint.bottom) continue;
    if (l->OwnerDraw()) {
      DrawItemOwner(l, dc, i, r);
      continue;
    }
    bool sel = i == l->cur;
    FillRect(dc, &r, sel ? GetSysColorBrush(COLOR_HIGHLIGHT) : bg);
    // Set for each row, since a selected row changes the colour for those after it.
    SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    const std::string& t = l->items[i].text;
    RECT tr{r.left + 2, r.top, r.right, r.bottom};
    DrawText(dc, t.c_str(), (int)t.size(), &tr,
             DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | ((l->Style() & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
    if (l->focused && i == l->caret) DrawFocusRect(dc, &r);
  }
  // Below the last item.
  RECT rest = c;
  // The last item may end below the client, which leaves this rectangle empty and nothing to fill.
  if (l->Count() > l->top) rest.top = std::max(c.top, ItemRect(l, l->Count() - 1).bottom);
  if (rest.top < rest.bottom) FillRect(dc, &rest, bg);
  SelectObject(dc, oldFont);
  EndPaint(l->hwnd, &ps);
}

// The caller's buffer must hold the text and its terminator, with the size taken from
// LB_GETTEXTLEN plus one. For "abc" 4 bytes are copied and 3 is returned. Items without strings
// yield their raw data value.
LRESULT GetText(ListBox* l, int i, char* buf) {
  if (!l->Valid(i) || !buf) return LB_ERR;
  if (!l->HasStrings()) {
    std::memcpy(buf, &l->items[i].data, sizeof(ULONG_PTR));
    return sizeof(ULONG_PTR);
  }
  const std::string& t = l->items[i].text;
  std::memcpy(buf, t.c_str(), t.size() + 1);
  return (LRESULT)t.size();
}

// Only lists that draw their own text take the row height from the font. Top is assigned directly
// rather than through SetTop, leaving the repaint to the caller.
void SetFont(ListBox* l, HFONT font) {
  l->font = font;
  if (!l->OwnerDraw()) FontMetrics(font, &l->itemHeight, nullptr);
  if (l->top > MaxTop(l)) l->top = MaxTop(l);
  UpdateScrollBar(l);
}

// ---- message handlers, one per message or close family ----

LRESULT OnNcCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBox* l = new ListBox;
  l->hwnd = hwnd;
  l->vScroll = (((CREATESTRUCT*)lParam)->style & WS_VSCROLL) != 0;
  SetStateOf(hwnd, l);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT OnCreate(ListBox* l) {
  HWND hwnd = l->hwnd;
  // Sets the row height first, as both the measuring and the height rounding below start from it.
  SetFont(l, nullptr);
  if (l->OwnerFixed()) l->itemHeight = Measure(l, 0, 0);
  // The height holds whole items unless told otherwise.
  DWORD style = l->Style();
  if (!(style & LBS_NOINTEGRALHEIGHT) && !l->OwnerVariable() && !l->combo) {
    RECT c = Client(l), w;
    GetWindowRect(hwnd, &w);
    // A client of 100 pixels with 16-pixel rows has 4 left over, so the window shrinks by 4 to
    // show exactly 6 rows. A client no taller than one row is left alone.
    int extra = c.bottom % l->itemHeight;
    if (extra && c.bottom > l->itemHeight)
      SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - extra,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateScrollBar(l);
  return 0;
}

// Runs at WM_DESTROY, while the window handle can still be named in the delete messages.
LRESULT OnDestroy(ListBox* l) {
  for (int i = 0; i < l->Count(); ++i) DeleteNotify(l, i);
  l->items.clear();
  return 0;
}

// WM_SIZE, WM_ENABLE.
LRESULT OnLayoutChanged(ListBox* l, UINT msg) {
  if (msg == WM_SIZE) {
    // A taller window lowers the largest top: with 20 items, growing from 6 to 10 rows moves it
    // from 14 to 10.
    if (l->top > MaxTop(l)) SetTop(l, MaxTop(l));
    UpdateScrollBar(l);
  }
  InvalidateRect(l->hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetFont(ListBox* l, WPARAM wParam, LPARAM lParam) {
  SetFont(l, (HFONT)wParam);
  if (LOWORD(lParam)) InvalidateRect(l->hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnEraseBackground(ListBox* l, HDC hdc) {
  RECT c = Client(l);
  FillRect(hdc, &c, AskBrush(l, hdc));
  return 1;
}

// WM_SETFOCUS, WM_KILLFOCUS.
LRESULT OnFocus(ListBox* l, UINT msg) {
  // Set before the caret row is invalidated, since painting reads it to decide on the focus frame.
  l->focused = msg == WM_SETFOCUS;
  InvalidateItem(l, l->caret);
  Notify(l, l->focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED, WM_MOUSEWHEEL.
LRESULT OnMouse(ListBox* l, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = l->hwnd;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!l->combo && GetFocus() != hwnd) SetFocus(hwnd);
      // A combo box's list leaves the focus with the combo.
      if (l->combo && GetFocus() != l->combo && !IsChild(l->combo, GetFocus())) SetFocus(l->combo);
      // Changing the focus runs other windows' handlers, which may destroy this list; the same
      // holds for the selection notice below.
      if (!IsWindow(hwnd)) return 0;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int i = ItemAt(l, pt);
      if (i >= 0) UserSelect(l, i);
      if (!IsWindow(hwnd)) return 0;
      // A double click selects, then reports, and starts no drag.
      if (msg == WM_LBUTTONDBLCLK) {
        if (i >= 0) Notify(l, LBN_DBLCLK);
        return 0;
      }
      l->tracking = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (l->tracking) {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT c = Client(l);
        int i;
        // Dragging above the list selects the row before the top one, which scrolls it into view,
        // so each move scrolls by one. At the very top this gives -1, which the range test below
        // ignores.
        if (pt.y < 0) i = l->top - 1;
        else if (pt.y >= c.bottom) i = l->top + VisibleCount(l);
        else i = ItemAt(l, pt);
        if (i >= 0 && i < l->Count()) UserSelect(l, i);
      }
      return 0;
    case WM_LBUTTONUP:
      if (l->tracking) {
        // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED back to this
        // window.
        l->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: l->tracking = false; return 0;
    // A notch of 120 moves three rows, 3 * 120 / 120. The division drops fractions, so a delta of
    // 40 moves one row and 30 moves none.
    default: SetTop(l, l->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA); return 0;  // WM_MOUSEWHEEL
  }
}

LRESULT OnVScroll(ListBox* l, WPARAM wParam) {
  // As with the page keys, one row carries over between pages. SetTop clamps, so the cases below
  // need no end checks.
  int page = std::max(1, VisibleCount(l) - 1);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: SetTop(l, l->top - 1); break;
    case SB_LINEDOWN: SetTop(l, l->top + 1); break;
    case SB_PAGEUP: SetTop(l, l->top - page); break;
    case SB_PAGEDOWN: SetTop(l, l->top + page); break;
    case SB_TOP: SetTop(l, 0); break;
    case SB_BOTTOM: SetTop(l, MaxTop(l)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(l, (short)HIWORD(wParam)); break;
  }
  return 0;
}

// Adding, removing, reading and finding items.
LRESULT OnItems(ListBox* l, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // The -1 means append for an unsorted list; a sorted one computes its own index.
    case LB_ADDSTRING: return Insert(l, -1, lParam, (l->Style() & LBS_SORT) != 0);
    // Keeps the caller's position even in a list with LBS_SORT.
    case LB_INSERTSTRING: return Insert(l, (int)wParam, lParam, false);
    case LB_DELETESTRING: return Delete(l, (int)wParam);
    case LB_RESETCONTENT: Reset(l); return 0;
    case LB_GETCOUNT: return l->Count();
    case LB_GETTEXT: return GetText(l, (int)wParam, (char*)lParam);
    case LB_GETTEXTLEN:
      if (!l->Valid((int)wParam)) return LB_ERR;
      return l->HasStrings() ? (LRESULT)l->items[wParam].text.size() : (LRESULT)sizeof(ULONG_PTR);
    case LB_FINDSTRING: return Find(l, (int)wParam, lParam, false);
    default: return Find(l, (int)wParam, lParam, true);  // LB_FINDSTRINGEXACT
  }
}

// The selection, the top item and the caret.
LRESULT OnSelection(ListBox* l, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case LB_SELECTSTRING: {
      int i = Find(l, (int)wParam, lParam, false);
      if (i >= 0) Select(l, i);
      return i;
    }
    case LB_SETCURSEL:
      if ((int)wParam < -1 || (int)wParam >= l->Count()) return LB_ERR;
      Select(l, (int)wParam);
      // Clearing with -1 succeeds yet returns LB_ERR, so callers cannot tell it from a failure by
      // the result.
      return (int)wParam < 0 ? LB_ERR : (LRESULT)(int)wParam;
    case LB_GETCURSEL: return l->cur;
    case LB_GETSEL:
      if (!l->Valid((int)wParam)) return LB_ERR;
      return (int)wParam == l->cur ? 1 : 0;
    case LB_SETTOPINDEX:
      // An empty list accepts any index that is not negative, and SetTop then clamps it to 0.
      if ((int)wParam < 0 || ((int)wParam >= l->Count() && l->Count() > 0)) return LB_ERR;
      SetTop(l, (int)wParam);
      return LB_OKAY;
    case LB_GETTOPINDEX: return l->top;
    case LB_SETCARETINDEX:
      if (!l->Valid((int)wParam)) return LB_ERR;
      InvalidateItem(l, l->caret);
      // Moves only the caret; the selection stays where it is.
      l->caret = (int)wParam;
      InvalidateItem(l, l->caret);
      if (!lParam) ShowItem(l, l->caret);
      return LB_OKAY;
    default: return l->caret;  // LB_GETCARETINDEX
  }
}

// An item's height, data, rectangle, and the item at a point.
LRESULT OnItemProperties(ListBox* l, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case LB_GETITEMHEIGHT:
      // For an empty variable-height list the common height is the answer, whatever the index.
      if (l->OwnerVariable() && !l->Valid((int)wParam)) return l->Count() ? LB_ERR : l->itemHeight;
      return l->HeightOf((int)wParam);
    case LB_SETITEMHEIGHT: {
      int h = LOWORD(lParam);
      // Zero must be refused, as the common height is used as a divisor.
      if (h <= 0 || h > 255) return LB_ERR;
      if (l->OwnerVariable()) {
        if (!l->Valid((int)wParam)) return LB_ERR;
        l->items[wParam].height = h;
      } else {
        l->itemHeight = h;
      }
      if (l->top > MaxTop(l)) l->top = MaxTop(l);
      UpdateScrollBar(l);
      InvalidateRect(l->hwnd, nullptr, TRUE);
      return LB_OKAY;
    }
    case LB_GETITEMDATA:
      if (!l->Valid((int)wParam)) return LB_ERR;
      return (LRESULT)l->items[wParam].data;
    case LB_SETITEMDATA:
      if (!l->Valid((int)wParam)) return LB_ERR;
      l->items[wParam].data = (ULONG_PTR)lParam;
      return LB_OKAY;
    // Also answers for items scrolled out of view, whose rectangles lie outside the client area.
    case LB_GETITEMRECT:
      if (!l->Valid((int)wParam) || !lParam) return LB_ERR;
      *(RECT*)lParam = ItemRect(l, (int)wParam);
      return LB_OKAY;
    default: {  // LB_ITEMFROMPOINT
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool outside = false;
      int i = ItemAt(l, pt, &outside);
      if (i < 0) {
        // A point on no item reports the last item, or 0 in an empty list, and is flagged as
        // outside even if it lies in the blank client area.
        i = std::max(0, l->Count() - 1);
        outside = true;
      }
      return MAKELRESULT((WORD)i, outside ? 1 : 0);
    }
  }
}

// The automation channel's questions: "items" (the texts, in order) and "item TEXT" (the first such item's rectangle,
// in client coordinates), for tests that click an item as a user does whatever its place in the list.
LRESULT OnAutomationQuery(ListBox* l, LPARAM lParam) {
  auto* q = reinterpret_cast<AutomationQuery*>(lParam);
  if (!q || !l->HasStrings()) return FALSE;
  const std::vector<std::string>& w = q->words;
  if (w.size() == 1 && w[0] == "items") {
    q->answer.clear();
    for (const Item& item : l->items) q->answer.push_back(item.text);
    return TRUE;
  }
  if (w.size() == 2 && w[0] == "item") {
    for (int i = 0; i < l->Count(); ++i) {
      // The text must match exactly, including case, unlike the search messages.
      if (l->items[(size_t)i].text != w[1]) continue;
      const RECT r = ItemRect(l, i);
      q->answer = {std::to_string(r.left), std::to_string(r.top), std::to_string(r.right), std::to_string(r.bottom)};
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, msg, wParam, lParam);
  ListBox* l = L(hwnd);
  if (!l) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Handlers go on using the state after sending messages to windows that may destroy this one, so
  // the guard spans the whole dispatch.
  KeepAlive keep(l);
  // Must come before any handler, since the owner-draw and string tests all use the cached value.
  l->ReadStyle();
  if (msg == AutomationQueryMessage()) return OnAutomationQuery(l, lParam);
  switch (msg) {
    case WM_CREATE: return OnCreate(l);
    case WM_DESTROY: return OnDestroy(l);
    case WM_NCDESTROY: return ReleaseState(hwnd, l, wParam, lParam);
    case WM_SIZE:
    case WM_ENABLE: return OnLayoutChanged(l, msg);
    case WM_SETFONT: return OnSetFont(l, wParam, lParam);
    case WM_GETFONT: return (LRESULT)l->font;
    // Inside a dialog, this has arrow keys and characters delivered to the list instead of being
    // used for dialog navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND: return OnEraseBackground(l, (HDC)wParam);
    case WM_PAINT: Paint(l); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocus(l, msg);
    case WM_KEYDOWN: KeyDown(l, (UINT)wParam); return 0;
    case WM_CHAR: CharKey(l, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_MOUSEWHEEL: return OnMouse(l, msg, wParam, lParam);
    case WM_VSCROLL: return OnVScroll(l, wParam);
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_GETCOUNT:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: return OnItems(l, msg, wParam, lParam);
    case LB_SELECTSTRING:
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_GETSEL:
    case LB_SETTOPINDEX:
    case LB_GETTOPINDEX:
    case LB_SETCARETINDEX:
    case LB_GETCARETINDEX: return OnSelection(l, msg, wParam, lParam);
    case LB_GETITEMHEIGHT:
    case LB_SETITEMHEIGHT:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA:
    case LB_GETITEMRECT:
    case LB_ITEMFROMPOINT: return OnItemProperties(l, msg, wParam, lParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// From here on notifications, clicks' focus and owner messages follow the combo box.
void AttachListToCombo(HWND list, HWND combo) {
  if (ListBox* l = L(list)) l->combo = combo;
}

HWND ListCombo(HWND list) {
  ListBox* l = L(list);
  return l ? l->combo : nullptr;
}

int ListItemAt(HWND list, POINT client) {
  ListBox* l = L(list);
  if (!l) return -1;
  // This call comes from outside the window procedure, so the cached style that row heights depend
  // on is refreshed first.
  l->ReadStyle();
  RECT c = Client(l);
  return PtInRect(&c, client) ? ItemAt(l, client) : -1;
}

// Selects and scrolls without sending LBN_SELCHANGE. An index out of range clears the selection.
void ListSelectQuietly(HWND list, int index) {
  if (ListBox* l = L(list)) {
    l->ReadStyle();
    Select(l, index);
  }
}

// CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK, which OnMouse needs to report double
// clicks.
void RegisterListBoxClass() { RegisterControlClass(WC_LISTBOX, ListBoxProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace platform::controls
