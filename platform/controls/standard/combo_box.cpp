// The "ComboBox" window class.
#include "platform/controls/standard/combo_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/controls/control_util.h"
#include "platform/controls/standard/edit.h"
#include "platform/controls/standard/list_box.h"
#include "platform/controls/standard/list_box_internal.h"
#include "platform/window/input.h"

namespace platform::controls {

namespace {

// Runs the combo box window: it paints the field and the button itself, keeps its items in a list
// box window and, unless it is a drop-down list, hands typing to an edit child. ComboBoxProc finds
// the window's state and passes each message to the handler of its family; item messages go on to
// the list as their LB_ counterparts. What the children report comes back through FromChild, while
// a dropped list ends through ComboListChosen or ComboListCancelled, both of which lead to
// CloseUp. A notification may make the parent destroy the combo, so code that goes on after one
// checks IsWindow first.
constexpr int kBorder = 2;  // the sunken edge around the field

// Per-window state, made in OnNcCreate and given up at WM_NCDESTROY. The current selection is not
// stored here: the list box holds it and Cur asks for it, so dropSel and notifiedSel are only
// remembered copies to compare with.
struct Combo : ControlState {
  HWND hwnd = nullptr;
  HWND edit = nullptr;
  HWND list = nullptr;
  DWORD type = CBS_SIMPLE;
  HFONT font = nullptr;
  int fieldHeight = 18;    // the selection field inside the edge
  int droppedHeight = 100; // the list's room when dropped
  bool dropped = false;
  bool focused = false;    // a drop-down list's own focus
  int dropSel = -1;        // the selection when the list dropped
  int notifiedSel = -1;    // the selection the parent was last told of
  // True while ShowSelection writes the edit's text, so that FromChild does not report the
  // program's own change to the parent as typing.
  bool settingEdit = false;
  DWORD listScroll = 0;    // WS_VSCROLL / WS_HSCROLL given to the combo
  Utf8Joiner joiner;       // typed characters of a drop-down list

  bool Simple() const { return type == CBS_SIMPLE; }
  bool DropList() const { return type == CBS_DROPDOWNLIST; }
  // Window height that shows just the field: the edge on both sides plus one spare pixel above and
  // below the text. A fieldHeight of 18 gives 18 + 4 + 2 = 24.
  int WindowFieldHeight() const { return fieldHeight + 2 * kBorder + 2; }
  DWORD Style() const { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
  bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
};

Combo* Cb(HWND hwnd) { return StateOf<Combo>(hwnd); }

void Notify(Combo* c, WORD code) { NotifyParent(c->hwnd, code); }

// Answers CB_ERR when there is no list, which is the case before Create made it and after
// OnDestroy. Cur then reads as "no selection", so callers need no check of their own.
LRESULT ToList(Combo* c, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return c->list ? SendMessage(c->list, msg, wParam, lParam) : CB_ERR;
}

int Cur(Combo* c) { return (int)ToList(c, LB_GETCURSEL); }

// Gives an empty string for an index the list rejects, including -1. The buffer has room for a
// pointer-sized value besides the text, because LB_GETTEXT on a list without strings writes the
// item's data instead of characters.
std::string ItemText(Combo* c, int i) {
  LRESULT n = ToList(c, LB_GETTEXTLEN, (WPARAM)i);
  if (n < 0) return std::string();
  std::string s((size_t)n + sizeof(ULONG_PTR) + 1, '\0');
  ToList(c, LB_GETTEXT, (WPARAM)i, (LPARAM)s.data());
  s.resize((size_t)n);
  return s;
}

// A simple combo has no button and gets an empty rectangle at the right edge, so FieldRect and the
// hit test need no special case. With a client area of 100 by 24 and a scroll bar width of 16 the
// button spans x 82 to 98 and y 2 to 22.
RECT ButtonRect(Combo* c) {
  RECT r;
  GetClientRect(c->hwnd, &r);
  if (c->Simple()) return RECT{r.right, r.top, r.right, r.top};
  return RECT{r.right - kBorder - GetSystemMetrics(SM_CXVSCROLL), r.top + kBorder, r.right - kBorder,
              r.bottom - kBorder};
}

// The area inside the edge, up to the button. Its height is fieldHeight + 2, so a fieldHeight of
// 18 covers y 2 to 22.
RECT FieldRect(Combo* c) {
  RECT r;
  GetClientRect(c->hwnd, &r);
  RECT f{r.left + kBorder, r.top + kBorder, c->Simple() ? r.right - kBorder : ButtonRect(c).left,
         r.top + kBorder + c->fieldHeight + 2};
  return f;
}

// Places the edit one pixel inside the field, and the list of a simple combo in the room below it.
// A drop-down's list is a popup in screen coordinates, which Drop places instead.
void Layout(Combo* c) {
  RECT f = FieldRect(c);
  if (c->edit) MoveWindow(c->edit, f.left + 1, f.top + 1, f.right - f.left - 2, f.bottom - f.top - 2, TRUE);
  if (c->Simple() && c->list) {
    RECT r;
    GetClientRect(c->hwnd, &r);
    int top = c->WindowFieldHeight();
    MoveWindow(c->list, r.left, top, r.right - r.left, std::max<int>(0, r.bottom - top), TRUE);
  }
  InvalidateRect(c->hwnd, nullptr, TRUE);
}

// Puts the selected item into the field (the edit's text, selected whole).
void ShowSelection(Combo* c) {
  int cur = Cur(c);
  if (c->edit) {
    // The edit sends EN_UPDATE and EN_CHANGE during SetWindowText, so the flag has to be up before
    // the call and down again after it.
    c->settingEdit = true;
    // The temporary string lives until the end of the whole statement, so its pointer stays valid
    // during the call.
    SetWindowText(c->edit, cur >= 0 ? ItemText(c, cur).c_str() : "");
    SendMessage(c->edit, EM_SETSEL, 0, -1);
    c->settingEdit = false;
  }
  RECT f = FieldRect(c);
  InvalidateRect(c->hwnd, &f, TRUE);
}

// The list's place on the screen: below the field, or above it when it does not fit below the work area.
RECT DropRect(Combo* c) {
  RECT w;
  GetWindowRect(c->hwnd, &w);
  RECT work{0, 0, 0, 0};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // An empty list, or a failed query answering -1, still counts as one row, so the dropped window
  // is not flat.
  int count = std::max(1, (int)ToList(c, LB_GETCOUNT));
  int itemH = std::max(1, (int)ToList(c, LB_GETITEMHEIGHT, 0));
  // As tall as the items need, but no taller than droppedHeight, plus 2 for the list's border.
  // With 16-pixel items and a droppedHeight of 100, three items give 48 + 2 = 50 and twenty give
  // 100 + 2 = 102.
  int h = std::min(count * itemH, std::max(itemH, c->droppedHeight)) + 2;
  int width = w.right - w.left;
  RECT r{w.left, w.bottom, w.left + width, w.bottom + h};
  // Goes above the field only when it fits there completely; if neither side has the room it stays
  // below.
  if (r.bottom > work.bottom && w.top - h >= work.top) r = RECT{w.left, w.top - h, w.left + width, w.top};
  // The left edge is corrected last, so a list wider than the work area keeps its left side
  // visible.
  if (r.right > work.right) OffsetRect(&r, work.right - r.right, 0);
  if (r.left < work.left) OffsetRect(&r, work.left - r.left, 0);
  return r;
}

// Opens the list. The parent hears CBN_DROPDOWN before the list is measured, so items it adds in
// answer count towards the height; because it may also destroy the combo or drop the list itself,
// both are checked again afterwards.
void Drop(Combo* c) {
  if (c->Simple() || c->dropped || !c->list) return;
  HWND self = c->hwnd;
  Notify(c, CBN_DROPDOWN);
  if (!IsWindow(self) || c->dropped) return;
  RECT r = DropRect(c);
  c->dropped = true;
  // Both start at the same value: dropSel is where a cancel returns to, notifiedSel is what
  // CloseUp compares with to decide on CBN_SELCHANGE.
  c->dropSel = c->notifiedSel = Cur(c);
  // Shown without activation, so the focus stays with the combo and the keys keep coming to it.
  SetWindowPos(c->list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (c->dropSel >= 0) ToList(c, LB_SETTOPINDEX, (WPARAM)c->dropSel);
  // With the capture, the list also gets mouse presses outside its window, and its own procedure
  // cancels the drop-down on those.
  SetCapture(c->list);
  RECT b = ButtonRect(c);
  InvalidateRect(c->hwnd, &b, FALSE);
  RECT f = FieldRect(c);
  InvalidateRect(c->hwnd, &f, FALSE);
}

// Closes the dropped list: chosen (ok) keeps the list's selection, cancelled goes back to the one at drop-down.
void CloseUp(Combo* c, bool ok) {
  if (!c->dropped) return;
  HWND self = c->hwnd;
  // Cleared before the capture is released and the parent is told, so a nested call, for instance
  // from a loss of focus, returns at once.
  c->dropped = false;
  if (GetCapture() == c->list) ReleaseCapture();
  int cur = Cur(c);
  if (ok) {
    // Moving the mouse over the list changes its selection without touching the field, so the
    // field catches up here. If the parent last heard 2 and item 5 is chosen, the field shows 5
    // now and CBN_SELCHANGE follows after CBN_CLOSEUP.
    if (cur != c->notifiedSel) ShowSelection(c);
    Notify(c, CBN_SELENDOK);
  } else {
    Notify(c, CBN_SELENDCANCEL);
  }
  if (!IsWindow(self)) return;
  ShowWindow(c->list, SW_HIDE);
  RECT b = ButtonRect(c);
  InvalidateRect(c->hwnd, &b, FALSE);
  Notify(c, CBN_CLOSEUP);
  if (!IsWindow(self)) return;
  if (!ok && Cur(c) != c->dropSel) {
    ListSelectQuietly(c->list, c->dropSel);
    ShowSelection(c);
  }
  // Also covers a cancel after arrow keys. Dropped at item 1, Down reports 2 at once; Esc then
  // puts back 1, which differs from the 2 last reported, so the parent is told once more.
  if (Cur(c) != c->notifiedSel) {
    c->notifiedSel = Cur(c);
    Notify(c, CBN_SELCHANGE);
  }
}

// A selection the user made from the keyboard: shown and reported at once.
void UserSelect(Combo* c, int index) {
  int n = (int)ToList(c, LB_GETCOUNT);
  if (n <= 0) return;
  // Lets KeyDown pass indexes beyond either end: Page Up from item 1 asks for -7 and gets 0. The
  // clamp needs n of at least 1, which the test above makes sure of.
  index = std::clamp(index, 0, n - 1);
  // Pressing on at the first or last item changes nothing and sends no notification.
  if (index == Cur(c)) return;
  ListSelectQuietly(c->list, index);
  ShowSelection(c);
  // Set before the notification, so that closing the list later does not report the same selection
  // again.
  c->notifiedSel = index;
  Notify(c, CBN_SELCHANGE);
}

// Serves the combo's own keys, those its edit child passes up, and wheel turns, which OnInput
// translates to Up and Down. The arrows work whether the list is dropped or not.
void KeyDown(Combo* c, UINT vk) {
  int cur = Cur(c);
  int page = 8;
  switch (vk) {
    case VK_F4:
      if (c->dropped) CloseUp(c, true);
      else Drop(c);
      break;
    // Without a selection both Up and Down choose the first item.
    case VK_UP: UserSelect(c, cur < 0 ? 0 : cur - 1); break;
    case VK_DOWN: UserSelect(c, cur < 0 ? 0 : cur + 1); break;
    case VK_PRIOR: UserSelect(c, cur - page); break;
    case VK_NEXT: UserSelect(c, cur < 0 ? page : cur + page); break;
    case VK_HOME:
      // With an edit field Home and End belong to the text, and the edit handles them itself.
      if (c->DropList()) UserSelect(c, 0);
      break;
    case VK_END:
      if (c->DropList()) UserSelect(c, (int)ToList(c, LB_GETCOUNT) - 1);
      break;
    case VK_RETURN:
      if (c->dropped) CloseUp(c, true);
      break;
    case VK_ESCAPE:
      if (c->dropped) CloseUp(c, false);
      break;
  }
}

// While the list is dropped, Enter and Esc close it (choosing or not): the dialog's default and Cancel buttons do
// not see them.
LRESULT DlgCode(Combo* c, const MSG* msg) {
  // The edit child asks this as well and takes over the DLGC_WANTMESSAGE bit. msg is null when the
  // question is not about a particular message.
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (c->dropped && msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
    code |= DLGC_WANTMESSAGE;
  return code;
}

void PaintField(Combo* c, HDC dc) {
  RECT f = FieldRect(c);
  // Asking for the brush lets the parent set colours in the DC; the text colour left there is used
  // below for an item that is neither disabled nor highlighted.
  HBRUSH bg = ParentBrush(c->hwnd, dc, WM_CTLCOLOREDIT);
  FillRect(dc, &f, bg);
  // Where there is an edit child, it draws the text and the background is enough.
  if (!c->DropList()) return;
  int cur = Cur(c);
  // While the list is down the highlight is shown there, not in the field.
  bool hot = c->focused && !c->dropped;
  RECT item = f;
  InflateRect(&item, -1, -1);
  if (c->OwnerDraw()) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = (UINT)GetDlgCtrlID(c->hwnd);
    // With nothing selected this becomes (UINT)-1 and the item data 0; the parent is still asked
    // to draw the empty field.
    dis.itemID = (UINT)cur;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (hot ? ODS_SELECTED | ODS_FOCUS : 0) |
                    (IsWindowEnabled(c->hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = c->hwnd;
    dis.hDC = dc;
    dis.rcItem = item;
    dis.itemData = cur >= 0 ? (ULONG_PTR)ToList(c, LB_GETITEMDATA, (WPARAM)cur) : 0;
    if (HWND parent = GetParent(c->hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    return;
  }
  if (hot) FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
  if (cur >= 0) {
    std::string t = ItemText(c, cur);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !IsWindowEnabled(c->hwnd) ? GetSysColor(COLOR_GRAYTEXT)
                     : hot                     ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                               : GetTextColor(dc));
    RECT tr{item.left + 2, item.top, item.right, item.bottom};
    DrawText(dc, t.c_str(), (int)t.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (hot) DrawFocusRect(dc, &item);
}

// WM_ERASEBKGND does nothing here, so painting has to cover the background too. For a simple combo
// that includes the part below the field, and the sunken edge goes around the field alone rather
// than the whole client area.
void Paint(Combo* c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(c->hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(c->font));
  RECT r;
  GetClientRect(c->hwnd, &r);
  RECT frame{r.left, r.top, r.right, c->Simple() ? r.top + c->WindowFieldHeight() : r.bottom};
  if (c->Simple()) {
    RECT below{r.left, frame.bottom, r.right, r.bottom};
    FillRect(dc, &below, GetSysColorBrush(COLOR_3DFACE));
  }
  PaintField(c, dc);
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  if (!c->Simple()) {
    RECT b = ButtonRect(c);
    DrawFrameControl(dc, &b, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (c->dropped ? DFCS_PUSHED : 0) |
                         (IsWindowEnabled(c->hwnd) ? 0 : DFCS_INACTIVE));
  }
  SelectObject(dc, oldFont);
  EndPaint(c->hwnd, &ps);
}

// Settles the field height first, then makes the children, and shrinks a drop-down to its field at
// the end, since that step needs the final field height.
void Create(Combo* c, CREATESTRUCT* cs) {
  HWND hwnd = c->hwnd;
  DWORD style = (DWORD)cs->style;
  // The low two bits of the style hold the type; a style that names none is taken as simple.
  c->type = style & 3;
  if (!c->type) c->type = CBS_SIMPLE;
  int itemH = 16;
  FontMetrics(nullptr, &itemH, nullptr);
  c->fieldHeight = itemH + 2;
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    // An item ID of -1 asks for the field rather than a list row. The parent may change the
    // height, and the result is kept within 1 to 255, the same range CB_SETITEMHEIGHT accepts.
    MEASUREITEMSTRUCT mis{ODT_COMBOBOX, (UINT)GetDlgCtrlID(hwnd), (UINT)-1, (UINT)cs->cx, (UINT)c->fieldHeight, 0};
    if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
    c->fieldHeight = std::clamp((int)mis.itemHeight, 1, 255);
  }
  // The edit child comes first among the children.
  if (!c->DropList()) {
    DWORD es = WS_CHILD | WS_VISIBLE | ES_LEFT | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
               ((style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) | ((style & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
    c->edit = CreateWindowEx(0, WC_EDIT, "", es, 0, 0, 0, 0, hwnd, (HMENU)COMBO_EDIT_ID, cs->hInstance, nullptr);
  }
  // LBS_NOTIFY makes the list send the LBN_ codes that FromChild relies on.
  DWORD ls = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | LBS_COMBOBOX | c->listScroll;
  if (style & CBS_SORT) ls |= LBS_SORT;
  if (style & CBS_HASSTRINGS) ls |= LBS_HASSTRINGS;
  if (style & CBS_OWNERDRAWFIXED) ls |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) ls |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_DISABLENOSCROLL) ls |= LBS_DISABLENOSCROLL;
  // The last argument hands the list its combo's window, which the list's procedure picks up at
  // WM_NCCREATE.
  if (c->Simple())
    c->list = CreateWindowEx(0, WC_COMBOLBOX, "", ls | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                             (HMENU)COMBO_LIST_ID, cs->hInstance, hwnd);
  else
    // Owned by the combo's window, above everything, and gone with the combo.
    c->list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_COMBOLBOX, "", ls | WS_POPUP, 0, 0, 0, 0, hwnd,
                             nullptr, cs->hInstance, hwnd);
  if (!c->Simple()) {
    // The creator's height counts the field and the dropped list together: 124 with a field window
    // of 24 leaves 100 for the list, and at least one row is kept.
    c->droppedHeight = std::max(cs->cy - c->WindowFieldHeight(), itemH);
    // The requested height equals WindowFieldHeight, so OnWindowState leaves the droppedHeight
    // just computed alone.
    SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, c->WindowFieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout(c);
}

void SetFont(Combo* c, HFONT font, BOOL redraw) {
  c->font = font;
  if (c->edit) SendMessage(c->edit, WM_SETFONT, (WPARAM)font, redraw);
  if (c->list) SendMessage(c->list, WM_SETFONT, (WPARAM)font, redraw);
  // An owner-drawn field keeps the height the parent gave; the font decides it only for the
  // others.
  if (!c->OwnerDraw()) {
    int h = 16;
    FontMetrics(font, &h, nullptr);
    c->fieldHeight = h + 2;
  }
  if (!c->Simple()) {
    RECT w;
    GetWindowRect(c->hwnd, &w);
    SetWindowPos(c->hwnd, nullptr, 0, 0, w.right - w.left, c->WindowFieldHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout(c);
}

// Tells whether the focus is still within the combo. The popup list is not a child window, so it
// is compared by its own handle.
bool Inside(Combo* c, HWND h) { return h && (h == c->hwnd || h == c->list || IsChild(c->hwnd, h)); }

void FromChild(Combo* c, WPARAM wParam, LPARAM lParam) {
  HWND from = (HWND)lParam;
  WORD code = HIWORD(wParam);
  // The second test keeps a command without a sender window (lParam 0) from matching a combo that
  // has no edit.
  if (from == c->edit && c->edit) {
    switch (code) {
      case EN_SETFOCUS: Notify(c, CBN_SETFOCUS); break;
      case EN_KILLFOCUS:
        // Focus moving between the combo's own windows is not a loss of focus for the parent.
        if (!Inside(c, GetFocus())) {
          CloseUp(c, false);
          if (IsWindow(c->hwnd)) Notify(c, CBN_KILLFOCUS);
        }
        break;
      case EN_UPDATE:
        if (!c->settingEdit) Notify(c, CBN_EDITUPDATE);
        break;
      case EN_CHANGE:
        if (c->settingEdit) break;
        // Typing while the list is down moves its selection to the first item that begins with the
        // text. notifiedSel stays as it was, so choosing that item on closing fills the field and
        // reports it.
        if (c->dropped) {
          std::string t = WindowText(c->edit);
          int i = t.empty() ? -1 : (int)ToList(c, LB_FINDSTRING, (WPARAM)-1, (LPARAM)t.c_str());
          if (i >= 0) ListSelectQuietly(c->list, i);
        }
        Notify(c, CBN_EDITCHANGE);
        break;
    }
    return;
  }
  if (from == c->list && c->list) {
    if (code == LBN_SELCHANGE) {
      ShowSelection(c);
      c->notifiedSel = Cur(c);
      Notify(c, CBN_SELCHANGE);
    } else if (code == LBN_DBLCLK) {
      Notify(c, CBN_DBLCLK);
    }
  }
}

LRESULT GetText(Combo* c, WPARAM size, char* buf) {
  if (c->edit) return SendMessage(c->edit, WM_GETTEXT, size, (LPARAM)buf);
  if (!buf || (int)size <= 0) return 0;
  int cur = Cur(c);
  std::string t = cur >= 0 ? ItemText(c, cur) : std::string();
  // size counts the terminator, so one byte is held back for it.
  size_t n = FitBytes(t, (size_t)size - 1);
  std::memcpy(buf, t.data(), n);
  buf[n] = 0;
  return (LRESULT)n;
}

// ---- message handlers, one per message or close family ----

LRESULT OnNcCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Combo* c = new Combo;
  c->hwnd = hwnd;
  SetStateOf(hwnd, c);
  // Scroll bars asked of the combo belong to its list.
  auto* cs = (CREATESTRUCT*)lParam;
  // Remembered for Create and removed from the combo's own style, so the bars appear on the list
  // and not around the field.
  c->listScroll = (DWORD)cs->style & (WS_VSCROLL | WS_HSCROLL);
  if (c->listScroll) SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) & ~(LONG)c->listScroll);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT OnDestroy(Combo* c) {
  // A drop-down never outlives its combo.
  if (c->dropped && GetCapture() == c->list) ReleaseCapture();
  c->dropped = false;
  // The popup is not a child and has to be destroyed here; the list of a simple combo goes with
  // its parent window.
  if (c->list && !c->Simple() && IsWindow(c->list)) DestroyWindow(c->list);
  c->list = nullptr;
  return 0;
}

// WM_WINDOWPOSCHANGING, WM_SIZE, WM_SHOWWINDOW, WM_ENABLE.
LRESULT OnWindowState(Combo* c, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = c->hwnd;
  switch (msg) {
    case WM_WINDOWPOSCHANGING: {
      // The height of a drop-down combo given by its caller is the field and the dropped list together.
      auto* wp = (WINDOWPOS*)lParam;
      // With a field window of 24, a requested height of 124 sets droppedHeight to 100 and the
      // window stays 24 high. A smaller request changes neither.
      if (!c->Simple() && !(wp->flags & SWP_NOSIZE) && wp->cy != c->WindowFieldHeight()) {
        if (wp->cy > c->WindowFieldHeight()) c->droppedHeight = wp->cy - c->WindowFieldHeight();
        wp->cy = c->WindowFieldHeight();
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE: Layout(c); return 0;
    case WM_SHOWWINDOW:
      if (!wParam) CloseUp(c, false);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:  // WM_ENABLE
      if (!wParam) CloseUp(c, false);
      if (c->edit) EnableWindow(c->edit, (BOOL)wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
  }
}

// WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH: the edit field's text, or the selected item's.
LRESULT OnWindowText(Combo* c, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT: {
      // Here the text comes from outside ShowSelection, so settingEdit is down and the parent does
      // get the edit's notifications.
      if (c->edit) return SendMessage(c->edit, WM_SETTEXT, wParam, lParam);
      // Without an edit, only text equal to an item can be set; it selects that item without
      // CBN_SELCHANGE.
      int i = (int)ToList(c, LB_FINDSTRINGEXACT, (WPARAM)-1, lParam);
      if (i < 0) return CB_ERR;
      ListSelectQuietly(c->list, i);
      c->notifiedSel = i;
      ShowSelection(c);
      return TRUE;
    }
    case WM_GETTEXT: return GetText(c, wParam, (char*)lParam);
    default:  // WM_GETTEXTLENGTH
      if (c->edit) return GetWindowTextLength(c->edit);
      return Cur(c) >= 0 ? (LRESULT)ItemText(c, Cur(c)).size() : 0;
  }
}

// WM_SETFOCUS, WM_KILLFOCUS; a combo with an edit field passes the focus on to it.
LRESULT OnFocus(Combo* c, UINT msg) {
  HWND hwnd = c->hwnd;
  if (msg == WM_SETFOCUS) {
    if (c->edit) {
      // The parent is not told here: the edit's EN_SETFOCUS comes back through FromChild and
      // becomes CBN_SETFOCUS. For the same reason WM_KILLFOCUS is ignored below when there is an
      // edit.
      SetFocus(c->edit);
      SendMessage(c->edit, EM_SETSEL, 0, -1);
      return 0;
    }
    c->focused = true;
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(c, CBN_SETFOCUS);
    return 0;
  }
  if (c->edit) return 0;
  c->focused = false;
  CloseUp(c, false);
  if (!IsWindow(hwnd)) return 0;
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(c, CBN_KILLFOCUS);
  return 0;
}

// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_MOUSEWHEEL.
LRESULT OnInput(Combo* c, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = c->hwnd;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!Inside(c, GetFocus())) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT b = ButtonRect(c);
      // A drop-down list opens from a click anywhere in it, an editable one only from its button.
      if (!c->Simple() && (c->DropList() || PtInRect(&b, pt))) Drop(c);
      return 0;
    }
    case WM_KEYDOWN: KeyDown(c, (UINT)wParam); return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        if (c->dropped) CloseUp(c, true);
        else Drop(c);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR: {
      // A drop-down list selects the next item that starts with the typed character.
      std::string ch;
      if (c->DropList() && wParam >= 0x20 && wParam != 0x7F && c->joiner.Feed((BYTE)wParam, &ch)) {
        // The search starts after the current item and wraps around, so repeating a letter steps
        // through its items: with Bern, Bonn and Paris, B goes from Bern to Bonn and then back to
        // Bern.
        int i = (int)ToList(c, LB_FINDSTRING, (WPARAM)Cur(c), (LPARAM)ch.c_str());
        if (i >= 0) UserSelect(c, i);
      }
      return 0;
    }
    default:  // WM_MOUSEWHEEL
      // A closed combo moves by one item per wheel message, whatever the size of the turn; an open
      // one scrolls its list.
      if (!c->dropped) KeyDown(c, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? VK_UP : VK_DOWN);
      else ToList(c, msg, wParam, lParam);
      return 0;
  }
}

// The list's items: most pass to the list box; those that change the selection also show it in the field.
LRESULT OnItems(Combo* c, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case CB_ADDSTRING: return ToList(c, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return ToList(c, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      // Has to be asked before the deletion, which changes the selection.
      bool wasCur = (int)wParam == Cur(c);
      LRESULT r = ToList(c, LB_DELETESTRING, wParam, lParam);
      if (wasCur && r >= 0) ShowSelection(c);
      // Deleting an earlier item shifts the index of the same selection, say from 4 to 3; without
      // this the shift would later be reported as a change.
      c->notifiedSel = Cur(c);
      return r;
    }
    case CB_RESETCONTENT:
      ToList(c, LB_RESETCONTENT);
      c->notifiedSel = c->dropSel = -1;
      ShowSelection(c);
      return CB_OKAY;
    case CB_GETCOUNT: return ToList(c, LB_GETCOUNT);
    case CB_GETCURSEL: return Cur(c);
    case CB_GETLBTEXT: return ToList(c, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(c, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return ToList(c, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(c, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA: return ToList(c, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return ToList(c, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return ToList(c, LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return ToList(c, LB_SETTOPINDEX, wParam);
    case CB_SELECTSTRING: {
      LRESULT r = ToList(c, LB_SELECTSTRING, wParam, lParam);
      if (r >= 0) {
        c->notifiedSel = (int)r;
        ShowSelection(c);
      }
      return r;
    }
    default: {  // CB_SETCURSEL
      // -1 is allowed and clears the selection; as in Win32 that case answers CB_ERR although it
      // took effect.
      if ((int)wParam < -1 || (int)wParam >= (int)ToList(c, LB_GETCOUNT)) return CB_ERR;
      ListSelectQuietly(c->list, (int)wParam);
      c->notifiedSel = Cur(c);
      ShowSelection(c);
      return (int)wParam < 0 ? CB_ERR : (LRESULT)(int)wParam;
    }
  }
}

// The edit field's limit and selection.
LRESULT OnEditField(Combo* c, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case CB_LIMITTEXT:
      if (c->edit) SendMessage(c->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!c->edit) return CB_ERR;
      return SendMessage(c->edit, EM_GETSEL, wParam, lParam);
    default:  // CB_SETEDITSEL
      if (!c->edit) return CB_ERR;
      // The two words are read as signed, so 0xFFFF turns into the -1 that EM_SETSEL gives a
      // special meaning.
      SendMessage(c->edit, EM_SETSEL, (WPARAM)(int)(short)LOWORD(lParam), (LPARAM)(int)(short)HIWORD(lParam));
      return TRUE;
  }
}

// Item and field heights, the drop-down's state and its rectangle.
LRESULT OnGeometry(Combo* c, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = c->hwnd;
  switch (msg) {
    case CB_SETITEMHEIGHT: {
      int h = LOWORD(lParam);
      if (h <= 0 || h > 255) return CB_ERR;
      // -1 means the field, other values a list item. A new field height also changes the window
      // height of a drop-down.
      if ((int)wParam == -1) {
        c->fieldHeight = h;
        if (!c->Simple()) {
          RECT w;
          GetWindowRect(hwnd, &w);
          SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, c->WindowFieldHeight(),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        Layout(c);
        return CB_OKAY;
      }
      return ToList(c, LB_SETITEMHEIGHT, wParam, lParam);
    }
    case CB_GETITEMHEIGHT:
      if ((int)wParam == -1) return c->fieldHeight;
      return ToList(c, LB_GETITEMHEIGHT, wParam);
    case CB_SHOWDROPDOWN:
      if (wParam) Drop(c);
      else CloseUp(c, true);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped;
    default: {  // CB_GETDROPPEDCONTROLRECT
      if (!lParam) return CB_ERR;
      RECT w;
      GetWindowRect(hwnd, &w);
      // While open this is the list's real place; otherwise it is the window extended downwards by
      // droppedHeight.
      if (c->dropped) GetWindowRect(c->list, (RECT*)lParam);
      else *(RECT*)lParam = RECT{w.left, w.top, w.right, w.bottom + c->droppedHeight};
      return TRUE;
    }
  }
}

// KeepAlive holds the state for the whole call, because a handler may still read it after a
// notification destroyed the window. Messages that arrive while there is no state go to
// DefWindowProc.
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, msg, wParam, lParam);
  Combo* c = Cb(hwnd);
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  KeepAlive keep(c);
  switch (msg) {
    case WM_CREATE: Create(c, (CREATESTRUCT*)lParam); return 0;
    case WM_DESTROY: return OnDestroy(c);
    case WM_NCDESTROY: return ReleaseState(hwnd, c, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
    case WM_SIZE:
    case WM_SHOWWINDOW:
    case WM_ENABLE: return OnWindowState(c, msg, wParam, lParam);
    case WM_SETFONT: SetFont(c, (HFONT)wParam, LOWORD(lParam)); return 0;
    case WM_GETFONT: return (LRESULT)c->font;
    case WM_GETDLGCODE: return DlgCode(c, (const MSG*)lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(c); return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return OnWindowText(c, msg, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocus(c, msg);
    case WM_COMMAND: FromChild(c, wParam, lParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL: return OnInput(c, msg, wParam, lParam);
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_GETITEMDATA:
    case CB_SETITEMDATA:
    case CB_GETTOPINDEX:
    case CB_SETTOPINDEX:
    case CB_SELECTSTRING:
    case CB_SETCURSEL: return OnItems(c, msg, wParam, lParam);
    case CB_LIMITTEXT:
    case CB_GETEDITSEL:
    case CB_SETEDITSEL: return OnEditField(c, msg, wParam, lParam);
    case CB_SETITEMHEIGHT:
    case CB_GETITEMHEIGHT:
    case CB_SHOWDROPDOWN:
    case CB_GETDROPPEDSTATE:
    case CB_GETDROPPEDCONTROLRECT: return OnGeometry(c, msg, wParam, lParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// Called from the list's procedure, outside ComboBoxProc, so it needs its own KeepAlive around the
// notifications CloseUp sends.
void ComboListChosen(HWND combo) {
  if (Combo* c = Cb(combo)) {
    KeepAlive keep(c);
    CloseUp(c, true);
  }
}

void ComboListCancelled(HWND combo) {
  if (Combo* c = Cb(combo)) {
    KeepAlive keep(c);
    CloseUp(c, false);
  }
}

// CS_DBLCLKS is what makes the second press of a quick pair arrive as WM_LBUTTONDBLCLK, which
// OnInput treats like a first press.
void RegisterComboBoxClass() {
  SetComboBoxProc(ComboBoxProc);
  RegisterControlClass(WC_COMBOBOX, ComboBoxProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::controls
