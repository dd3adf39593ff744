// Focus, activation, capture, keyboard state, cursors, beeps and the routing of submitted mouse and key input.
#include "platform/window/input.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/window/display_backend.h"
#include "platform/gdi/gdi.h"
#include "platform/window/caret.h"
#include "platform/window/hooks.h"
#include "platform/window/window_internal.h"

namespace platform::wm {

namespace {

// The user-interface thread's input state.
HWND g_focus = nullptr;
// The active window is a top-level one: SetActiveWindow resolves a child to its root before
// storing it. These slots hold handles, not pointers, so a window that has gone is noticed through
// IsWindow or Get.
HWND g_active = nullptr;
// While this is set, FindTarget sends mouse input here as HTCLIENT without any hit testing.
HWND g_capture = nullptr;
HWND g_tracking = nullptr;    // TrackMouseEvent(TME_LEAVE) target: the client area
HWND g_trackingNc = nullptr;  // TrackMouseEvent(TME_LEAVE | TME_NONCLIENT) target: the frame
// Two key tables: the asynchronous one changes as input is submitted; the synchronous one (GetKeyState,
// TranslateMessage) changes as the thread retrieves the input messages, so it tells the state of the message
// being handled.
BYTE g_keys[256] = {};
BYTE g_syncKeys[256] = {};
// Atomic because PostMessage, on whatever thread it runs, stamps its message with CursorPosition.
std::atomic<LONG> g_cursorX{0}, g_cursorY{0};
HCURSOR g_cursor = nullptr;
// The shape is shown while this count is zero or more; ShowCursor moves it by one each call.
int g_cursorCount = 0;
UINT g_doubleClickTime = 500;
std::atomic<int> g_beeps{0};
std::atomic<UINT> g_lastBeep{0};
// Raised by RouteButton around SetActiveWindow so that WM_ACTIVATE carries WA_CLICKACTIVE instead
// of WA_ACTIVE.
bool g_clickActivate = false;

// The last press that may begin a double click. It is made invalid once a double click has been
// formed from it, so a third quick press counts as a new single click.
struct LastClick {
  HWND hwnd = nullptr;
  UINT message = 0;
  DWORD time = 0;
  POINT pt{};
  bool valid = false;
} g_lastClick;

// The address of a table entry serves as the HCURSOR of a standard cursor.
struct StdCursor {
  UINT id;
  int unused;
};
// LoadCursor hands out pointers into this array and StandardCursorId compares against them, so the
// entries must stay where they are for the life of the program.
StdCursor g_stdCursors[] = {{OCR_NORMAL, 0}, {OCR_IBEAM, 0}, {OCR_WAIT, 0}, {OCR_CROSS, 0}, {OCR_UP, 0}, {OCR_SIZE, 0},
                            {OCR_ICON, 0}, {OCR_SIZENWSE, 0}, {OCR_SIZENESW, 0}, {OCR_SIZEWE, 0}, {OCR_SIZENS, 0}, {OCR_SIZEALL, 0},
                            {OCR_NO, 0}, {OCR_HAND, 0}, {OCR_APPSTARTING, 0}, {OCR_HELP, 0}};

// The mask keeps a code from outside within the 256 entries.
bool Down(int vk) { return (g_keys[vk & 0xFF] & 0x80) != 0; }
bool SyncDown(int vk) { return (g_syncKeys[vk & 0xFF] & 0x80) != 0; }

// Applies a key (or button) transition to a key table, with the generic and left/right shift keys together.
void Transition(BYTE* keys, UINT vk, bool down) {
  vk &= 0xFF;
  // Read before any entry changes: the press of a side key also decides whether the generic key
  // toggles, so both must see the same earlier state.
  bool wasDown = (keys[vk] & 0x80) != 0;
  // Bit 0x80 means down and bit 1 is the toggle, which flips only on a press from the up state. A
  // key at 0x00 goes to 0x81 when pressed, stays 0x81 while it repeats, falls to 0x01 when
  // released, and the next press gives 0x80. Caps lock is read from that low bit.
  auto set = [&](UINT k) {
    if (down)
      keys[k] = (BYTE)(0x80 | (wasDown ? (keys[k] & 1) : ((keys[k] & 1) ^ 1)));
    else
      keys[k] &= 0x7F;
  };
  set(vk);
  // A left or right key also drives its generic key, which is what most readers ask for. A generic
  // code given alone counts as the left key.
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: set(VK_SHIFT); break;
    case VK_LCONTROL: case VK_RCONTROL: set(VK_CONTROL); break;
    case VK_LMENU: case VK_RMENU: set(VK_MENU); break;
    case VK_SHIFT: set(VK_LSHIFT); break;
    case VK_CONTROL: set(VK_LCONTROL); break;
    case VK_MENU: set(VK_LMENU); break;
  }
}

// Reads the asynchronous table, so the flags hold for the moment of submission. SubmitMouseButton
// applies its transition first: a left press therefore includes MK_LBUTTON and its release does
// not.
WPARAM MouseKeys() {
  WPARAM k = 0;
  if (Down(VK_LBUTTON)) k |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) k |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) k |= MK_MBUTTON;
  if (Down(VK_SHIFT)) k |= MK_SHIFT;
  if (Down(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

// Climbs the parent links from h, so w counts as within itself. Owner links are not followed: a
// dialog is not within its owner.
bool Within(Window* w, HWND h) {
  for (Window* a = Get(h); a; a = a->parent)
    if (a == w) return true;
  return false;
}

// Picks the window to activate when one is hidden. A visible, enabled owner comes first, so hiding
// a dialog returns to the window it belongs to; otherwise the first fitting child of the desktop
// is taken, or null when there is none.
Window* OtherTopLevel(Window* leaving) {
  if (leaving->owner && (leaving->owner->style & WS_VISIBLE) && !(leaving->owner->style & WS_DISABLED))
    return leaving->owner;
  for (Window* t : M().desktop->children) {
    if (t == leaving || !(t->style & WS_VISIBLE) || (t->style & WS_DISABLED) || (t->exStyle & WS_EX_NOACTIVATE))
      continue;
    // Windows served by another thread's queue are passed over.
    if (t->queue != leaving->queue) continue;
    return t;
  }
  return nullptr;
}

// The generic key of a left or right modifier key (what its messages carry); other keys are their own.
UINT GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
  }
  return vk;
}

// The left or right key a modifier's message stands for, told by its scan code and extended bit.
UINT SideKey(UINT vk, LPARAM keyData) {
  // Bit 24 of lParam is the extended-key bit, bits 16 to 23 are the scan code.
  bool extended = (keyData >> 24) & 1;
  switch (vk) {
    // Right shift is told by its own scan code, 0x36, and not by the extended bit as right control
    // and right alt are.
    case VK_SHIFT: return ((keyData >> 16) & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
  }
  return vk;
}

// Builds the lParam of a key message: repeat count 1, scan code from bit 16, extended bit 24, alt
// bit 29, previous state bit 30, release bit 31. Releasing right control, which has scan code
// 0x1D, gives 0xC11D0001. SideKey reads the side back from this value, so the two must agree.
LPARAM KeyData(UINT vk, bool down, bool wasDown, bool alt) {
  // The scan table lists only generic modifiers, hence the GenericKey call; it has 0x2A for shift,
  // so right shift needs its code given here.
  UINT scan = vk == VK_RSHIFT ? 0x36 : MapVirtualKey(GenericKey(vk), MAPVK_VK_TO_VSC);
  LPARAM lp = 1 | ((LPARAM)(scan & 0xFF) << 16);
  switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU: case VK_DIVIDE:
      lp |= 1 << 24;
  }
  if (alt) lp |= 1 << 29;
  if (wasDown) lp |= 1 << 30;
  if (!down) lp |= (LPARAM)1 << 31;
  return lp;
}

// Messages made by the input being routed now, for the routing thread's queue.
std::vector<MSG>* g_routed = nullptr;
// The time the input being routed was submitted. Its messages carry this time and not that of
// their retrieval.
DWORD g_routeTime = 0;

// During routing, messages for this thread are gathered in the list that RouteNextInput puts at
// the head of the queue. Messages for another thread's window, and those made outside routing, as
// by TrackMouseEvent, go through PostInput.
void Post(Window* w, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
  MSG msg{w->hwnd, message, wParam, lParam, g_routeTime, screen};
  if (g_routed && w->queue.get() == &CurrentQueue())
    g_routed->push_back(msg);
  else
    PostInput(*w->queue, msg);
}

// Sends WM_SETCURSOR for the window under the mouse (not while a window has captured it).
void UpdateCursor(Window* w, int hit, UINT mouseMessage) {
  // A window of another thread is left out because SendMessage would make this thread wait for
  // that one.
  if (!w || g_capture || w->queue.get() != &CurrentQueue()) return;
  SendMessage(w->hwnd, WM_SETCURSOR, (WPARAM)w->hwnd, MAKELPARAM((WORD)(short)hit, mouseMessage));
}

// A null w means that nobody receives the input. HTERROR stands for a disabled window, which gets
// cursor messages but no mouse messages.
struct Target {
  Window* w = nullptr;
  int hit = HTNOWHERE;
};

// Finds who receives the mouse at a screen point. The order matters: capture wins over everything,
// then a disabled ancestor stops the search, and only then are windows asked with WM_NCHITTEST.
// That message runs window procedures, so callers must expect windows to have changed on return.
Target FindTarget(POINT screen) {
  Target t;
  if (g_capture) {
    t.w = Get(g_capture);
    t.hit = HTCLIENT;
    return t;
  }
  std::vector<Window*> seeThrough;  // windows that answered HTTRANSPARENT
  Window* w = WindowAt(screen, nullptr);
  // The walk covers the ancestors too, since a child of a disabled window is not itself marked
  // disabled.
  for (Window* a = w; a && a != M().desktop; a = a->parent) {
    if (a->style & WS_DISABLED) {
      // A disabled window (the owner of a modal dialog) and its children take no mouse input; the cursor tells so.
      t.w = a;
      t.hit = HTERROR;
      return t;
    }
  }
  while (w) {
    // Asking across threads would block here until the other thread answered, so its window is
    // taken as hit in the client area.
    if (w->queue.get() != &CurrentQueue()) {
      t.w = w;
      t.hit = HTCLIENT;
      return t;
    }
    HWND h = w->hwnd;
    // The casts through short keep signs: a point at x = -5 travels as 0xFFFB, and the negative
    // answer HTTRANSPARENT compares correctly.
    int hit = (int)(short)SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM((WORD)(short)screen.x, (WORD)(short)screen.y));
    // The window procedure may have destroyed its window; the empty target then drops the input.
    if (!IsWindow(h)) return t;
    if (hit != HTTRANSPARENT) {
      t.w = w;
      t.hit = hit;
      return t;
    }
    // The window lets the mouse through to what lies beneath it (a tip over a list, a sibling below).
    seeThrough.push_back(w);
    // Each round adds one window to the list, so WindowAt looks one layer further down.
    w = WindowAt(screen, &seeThrough);
  }
  return t;
}

// Tells tracked windows that the mouse has left the area they asked about.
void CheckMouseLeave(const Target& t) {
  // Tracking is for one leave only: the slot is emptied before posting, and the window must call
  // TrackMouseEvent again to hear of the next one.
  if (g_tracking && !(t.w && t.w->hwnd == g_tracking && t.hit == HTCLIENT)) {
    HWND h = g_tracking;
    g_tracking = nullptr;
    if (Window* w = Get(h)) Post(w, WM_MOUSELEAVE, 0, 0, POINT{g_cursorX.load(), g_cursorY.load()});
  }
  // The frame counts as left once the mouse is over the same window's client area, hence the
  // opposite test of the hit code.
  if (g_trackingNc && !(t.w && t.w->hwnd == g_trackingNc && t.hit != HTCLIENT)) {
    HWND h = g_trackingNc;
    g_trackingNc = nullptr;
    if (Window* w = Get(h)) Post(w, WM_NCMOUSELEAVE, 0, 0, POINT{g_cursorX.load(), g_cursorY.load()});
  }
}

}  // namespace

POINT CursorPosition() { return POINT{g_cursorX.load(), g_cursorY.load()}; }

// Drops a window and everything inside it from the input state without sending any message. It
// should run while the handle still resolves: once Get fails, only slots that hold exactly this
// handle are cleared, and those of its children stay.
void ForgetInputState(HWND hwnd) {
  Window* w = Get(hwnd);
  auto inside = [&](HWND h) { return h && (h == hwnd || (w && Within(w, h))); };
  if (inside(g_focus)) g_focus = nullptr;
  if (inside(g_active)) g_active = nullptr;
  if (inside(g_capture)) g_capture = nullptr;
  if (inside(g_tracking)) g_tracking = nullptr;
  if (inside(g_trackingNc)) g_trackingNc = nullptr;
  if (g_lastClick.hwnd == hwnd) g_lastClick.valid = false;
  platform::ForgetCaret(hwnd);
}

void OnShown(Window* w, bool activate) {
  // Children and WS_EX_NOACTIVATE windows are shown without touching the activation.
  if (activate && !w->IsChild() && !(w->exStyle & WS_EX_NOACTIVATE)) SetActiveWindow(w->hwnd);
}

// Moves the focus away first and the activation second. A child hands the focus to its parent; a
// top-level window simply gives it up before another window is made active.
void OnHidden(Window* w) {
  HWND hwnd = w->hwnd;
  if (g_focus && (g_focus == hwnd || Within(w, g_focus))) {
    if (w->IsChild())
      SetFocus(w->parent ? w->parent->hwnd : nullptr);
    else
      SetFocus(nullptr);
  }
  // SetFocus sends messages, and a handler may have destroyed the window, after which w must not
  // be used.
  if (!IsWindow(hwnd)) return;
  if (g_active == hwnd) {
    Window* other = OtherTopLevel(w);
    SetActiveWindow(other ? other->hwnd : nullptr);
  }
}

// Reads the synchronous table, so the character fits the key message being handled even when shift
// has been released since. VkKeyScan relies on this by swapping that table's contents.
int KeyToChar(UINT vk) {
  bool shift = SyncDown(VK_SHIFT);
  bool ctrl = SyncDown(VK_CONTROL);
  bool alt = SyncDown(VK_MENU);
  bool caps = (g_syncKeys[VK_CAPITAL] & 1) != 0;
  // Control and alt together give no character.
  if (ctrl && alt) return 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Control with a letter gives its control code: 'C' is 'C' - 'A' + 1 = 3.
    if (ctrl) return (int)(vk - 'A' + 1);
    // Shift and caps lock cancel each other, so shift + A with caps lock on gives 'a'. Caps lock
    // affects letters only.
    bool upper = shift != caps;
    return upper ? (int)vk : (int)(vk - 'A' + 'a');
  }
  if (ctrl) {
    switch (vk) {
      case VK_OEM_4: return 27;
      case VK_OEM_5: return 28;
      case VK_OEM_6: return 29;
      case VK_RETURN: return 10;
      case VK_BACK: return 127;
    }
    return 0;
  }
  if (vk >= '0' && vk <= '9') {
    // Indexed by digit, so the order starts with 0: shift + 2 takes shifted[2], which is '@'.
    static const char shifted[] = ")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : (int)vk;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return (int)('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
  }
  return 0;
}

// Brings the synchronous table up to date when AfterFetch has removed a message from the queue.
// Key messages carry the generic code, so SideKey recovers which side was pressed. Input that ends
// without a message has its transition applied in the Route functions instead.
void OnInputRetrieved(const MSG* msg) {
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Transition(g_syncKeys, SideKey((UINT)msg->wParam, msg->lParam), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      Transition(g_syncKeys, SideKey((UINT)msg->wParam, msg->lParam), false);
      break;
    // A double click replaces the second press message, so it must count as a press here too.
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
      Transition(g_syncKeys, VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP: case WM_NCLBUTTONUP:
      Transition(g_syncKeys, VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
      Transition(g_syncKeys, VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP: case WM_NCRBUTTONUP:
      Transition(g_syncKeys, VK_RBUTTON, false);
      break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
      Transition(g_syncKeys, VK_MBUTTON, true);
      break;
    case WM_MBUTTONUP: case WM_NCMBUTTONUP:
      Transition(g_syncKeys, VK_MBUTTON, false);
      break;
  }
}

}  // namespace platform::wm

using namespace platform::wm;

// ---- focus and activation -----------------------------------------------------------------------------------------

HWND SetFocus(HWND hwnd) {
  HWND old = g_focus;
  if (hwnd) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    // Focus is refused when the window or any ancestor is disabled or minimized.
    for (Window* a = w; a && a != M().desktop; a = a->parent)
      if (a->style & (WS_DISABLED | WS_MINIMIZE)) return nullptr;
    if (hwnd == old) return old;
    Window* root = Root(w);
    // The top-level window is activated before the focus moves. Its message handlers may set the
    // focus themselves or destroy the window, so both are looked at again afterwards.
    if (root->hwnd != g_active) {
      SetActiveWindow(root->hwnd);
      if (!IsWindow(hwnd)) return nullptr;
      old = g_focus;
      if (hwnd == old) return old;
    }
  } else if (!old) {
    return nullptr;
  }
  // Stored before the messages go out, so a WM_KILLFOCUS handler that calls GetFocus already sees
  // the new window.
  g_focus = hwnd;
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
  // A WM_KILLFOCUS handler may have moved the focus elsewhere; the window then no longer gets
  // WM_SETFOCUS.
  if (hwnd && g_focus == hwnd && IsWindow(hwnd)) SendMessage(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
  return IsWindow(old) ? old : nullptr;
}

HWND GetFocus() { return g_focus && IsWindow(g_focus) ? g_focus : nullptr; }

// Switches the activation in a fixed order: the old window is told, the new handle is stored, the
// new window is raised and told, and a focus left outside it is cleared. Each message may destroy
// a window, hence the repeated IsWindow tests. The result is the previously active window; null
// means there was none or that the request was refused.
HWND SetActiveWindow(HWND hwnd) {
  HWND old = g_active && IsWindow(g_active) ? g_active : nullptr;
  Window* w = nullptr;
  if (hwnd) {
    w = Get(hwnd);
    if (!w) return nullptr;
    w = Root(w);
    hwnd = w->hwnd;
    if (!(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return nullptr;
  }
  if (hwnd == old) return old;
  // The flag is taken and cleared at once, so that activations started by the handlers below are
  // not reported as clicks.
  bool click = g_clickActivate;
  g_clickActivate = false;
  if (old) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    if (IsWindow(old)) SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), (LPARAM)hwnd);
  }
  // Set only after the old window's messages, so its handlers still find it active.
  g_active = hwnd;
  if (!hwnd) {
    if (g_focus) SetFocus(nullptr);
    return old;
  }
  // WM_ACTIVATEAPP is sent only when no window was active before.
  if (!old) SendMessage(hwnd, WM_ACTIVATEAPP, TRUE, 0);
  if (!IsWindow(hwnd)) return old;
  // SWP_NOACTIVATE keeps this raise from asking for activation again.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (w->owner) w->owner->lastActivePopup = hwnd;
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (IsWindow(hwnd))
    SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(click ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd) ? 1 : 0),
                (LPARAM)old);
  // The focus leaves a window that is no longer active.
  if (g_active == hwnd && g_focus && !Within(Get(hwnd), g_focus)) SetFocus(nullptr);
  return old;
}

HWND GetActiveWindow() { return g_active && IsWindow(g_active) ? g_active : nullptr; }
// Success is judged by who is active afterwards: SetActiveWindow returns the previous window,
// which may be null even when it worked.
BOOL SetForegroundWindow(HWND hwnd) { return IsWindow(hwnd) && (SetActiveWindow(hwnd), GetActiveWindow() == GetAncestor(hwnd, GA_ROOT)); }
HWND GetForegroundWindow() { return GetActiveWindow(); }

// ---- capture ------------------------------------------------------------------------------------------------------

HWND SetCapture(HWND hwnd) {
  HWND old = g_capture && IsWindow(g_capture) ? g_capture : nullptr;
  // A dead handle leaves the present capture alone, while null gives the capture up.
  if (hwnd && !IsWindow(hwnd)) return old;
  g_capture = hwnd;
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
  return old;
}

BOOL ReleaseCapture() {
  HWND old = g_capture;
  // Cleared before the message is sent, so a WM_CAPTURECHANGED handler that calls ReleaseCapture
  // again finds nothing to release and the calls do not nest without end.
  g_capture = nullptr;
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return g_capture && IsWindow(g_capture) ? g_capture : nullptr; }

// ---- keyboard state -----------------------------------------------------------------------------------------------

SHORT GetKeyState(int vk) {
  BYTE s = g_syncKeys[vk & 0xFF];
  // The down bit moves to the sign bit, so callers can test for a negative value; an entry of 0x81
  // gives 0x8001.
  return (SHORT)(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

// Reports the state at submission, which may be ahead of the messages the thread has read. Only
// the down bit is given.
SHORT GetAsyncKeyState(int vk) { return (SHORT)((g_keys[vk & 0xFF] & 0x80) ? 0x8000 : 0); }

BOOL GetKeyboardState(BYTE* keyState) {
  if (!keyState) return FALSE;
  std::memcpy(keyState, g_syncKeys, 256);
  return TRUE;
}

BOOL SetKeyboardState(BYTE* keyState) {
  if (!keyState) return FALSE;
  // Both tables take the new state, so the asynchronous and synchronous answers agree afterwards.
  std::memcpy(g_keys, keyState, 256);
  std::memcpy(g_syncKeys, keyState, 256);
  return TRUE;
}

// Searches backwards by trying KeyToChar on each code, plain and then shifted, with the
// synchronous table replaced for the try and restored straight after. The lowest code wins: '!'
// gives 0x131, which is key 0x31 with the shift flag 0x100. A character no key makes gives -1.
SHORT VkKeyScan(TCHAR ch) {
  for (UINT vk = 1; vk < 256; ++vk) {
    for (int shift = 0; shift < 2; ++shift) {
      BYTE saved[256];
      std::memcpy(saved, g_syncKeys, 256);
      std::memset(g_syncKeys, 0, 256);
      if (shift) g_syncKeys[VK_SHIFT] = 0x80;
      int c = KeyToChar(vk);
      std::memcpy(g_syncKeys, saved, 256);
      if (c == (unsigned char)ch) return (SHORT)(vk | (shift ? 0x100 : 0));
    }
  }
  return -1;
}

UINT MapVirtualKey(UINT code, UINT mapType) {
  // A fixed table of scan codes for the keys that carry one in lParam.
  static const struct {
    UINT vk, scan;
  } table[] = {{VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07},
               {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C}, {VK_OEM_PLUS, 0x0D},
               {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14},
               {'Y', 0x15}, {'U', 0x16}, {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {VK_OEM_4, 0x1A}, {VK_OEM_6, 0x1B},
               {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21},
               {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28},
               {VK_OEM_3, 0x29}, {VK_SHIFT, 0x2A}, {VK_OEM_5, 0x2B}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E},
               {'V', 0x2F}, {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34},
               {VK_OEM_2, 0x35}, {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A},
               {VK_F1, 0x3B}, {VK_F2, 0x3C}, {VK_F3, 0x3D}, {VK_F4, 0x3E}, {VK_F5, 0x3F}, {VK_F6, 0x40},
               {VK_F7, 0x41}, {VK_F8, 0x42}, {VK_F9, 0x43}, {VK_F10, 0x44}, {VK_HOME, 0x47}, {VK_UP, 0x48},
               {VK_PRIOR, 0x49}, {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_END, 0x4F}, {VK_DOWN, 0x50},
               {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_F11, 0x57}, {VK_F12, 0x58}};
  // Searched from the front in both directions. The left and right modifier codes are not listed
  // and give 0, so callers turn them into generic ones first.
  for (auto& e : table) {
    if (mapType == MAPVK_VK_TO_VSC && e.vk == code) return e.scan;
    if (mapType == MAPVK_VSC_TO_VK && e.scan == code) return e.vk;
  }
  if (mapType == MAPVK_VK_TO_CHAR) {
    if (code >= 'A' && code <= 'Z') return code;
    if (code >= '0' && code <= '9') return code;
    if (code == VK_SPACE) return ' ';
  }
  return 0;
}

// ---- cursors ------------------------------------------------------------------------------------------------------

HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name) {
  // A null instance with a number for a name means a standard cursor; an unknown number gives null
  // and does not fall through to the resources.
  if (!instance && IS_INTRESOURCE(name)) {
    UINT id = (UINT)(ULONG_PTR)name;
    for (StdCursor& c : g_stdCursors)
      if (c.id == id) return (HCURSOR)&c;
    return nullptr;
  }
  // A cursor of the resource table, shared as the platform shares resource cursors.
  return (HCURSOR)LoadImage(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_cursor;
  // The display is called only when the cursor really changes, as WM_SETCURSOR tends to set the
  // same one on every move.
  if (cursor != old) {
    g_cursor = cursor;
    // While the count hides the cursor, the new one is remembered but the display gets null;
    // ShowCursor applies it later.
    platform::Backend().SetCursorShape(g_cursorCount >= 0 ? cursor : nullptr);
  }
  return old;
}

HCURSOR GetCursor() { return g_cursor; }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = CursorPosition();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Submitting the move updates the stored position at once and queues a move, so windows see this
  // change as they see the mouse being moved.
  platform::SubmitMouseMove(POINT{x, y});
  platform::Backend().WarpCursor(POINT{x, y});
  return TRUE;
}

int ShowCursor(BOOL show) {
  // Hides add up: after two of them the count is -2, and two shows are needed before the cursor is
  // seen again.
  g_cursorCount += show ? 1 : -1;
  platform::Backend().SetCursorShape(g_cursorCount >= 0 ? g_cursor : nullptr);
  return g_cursorCount;
}

// Every cursor LoadCursor gives is shared (standard or from the resource table), so nothing is destroyed.
BOOL DestroyCursor(HCURSOR) { return TRUE; }

UINT GetDoubleClickTime() { return g_doubleClickTime; }
BOOL SetDoubleClickTime(UINT ms) {
  // Zero restores the default of 500 ms.
  g_doubleClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL MessageBeep(UINT type) {
  g_lastBeep = type;
  ++g_beeps;
  return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track) return FALSE;
  bool nc = (track->dwFlags & TME_NONCLIENT) != 0;
  HWND& slot = nc ? g_trackingNc : g_tracking;
  // A query is answered before hwndTrack is checked, because that field is an output here. The
  // client-area request is reported when both slots are in use.
  if (track->dwFlags & TME_QUERY) {
    HWND h = g_tracking ? g_tracking : g_trackingNc;
    track->dwFlags = h ? (TME_LEAVE | (h == g_trackingNc && !g_tracking ? TME_NONCLIENT : 0)) : 0;
    track->hwndTrack = h;
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) return FALSE;
  if (track->dwFlags & TME_CANCEL) {
    // Only the window that holds the slot can cancel it.
    if (slot == track->hwndTrack) slot = nullptr;
    return TRUE;
  }
  if (track->dwFlags & TME_LEAVE) {
    slot = track->hwndTrack;
    // Leaving is reported at once when the mouse is not over the area now.
    CheckMouseLeave(FindTarget(CursorPosition()));
  }
  return TRUE;
}

// ---- submitted input ----------------------------------------------------------------------------------------------

namespace platform {

}  // namespace platform

namespace platform::wm {
namespace {

void RouteMove(const RawInput& in) {
  POINT screen = in.pt;
  Target t = FindTarget(screen);
  // Done before the test for a missing target, so a window hears of the leave even when the mouse
  // is now over no window at all.
  CheckMouseLeave(t);
  if (!t.w) return;
  UpdateCursor(t.w, t.hit, WM_MOUSEMOVE);
  if (!IsWindow(t.w->hwnd) || t.hit == HTERROR) return;
  MOUSEHOOKSTRUCT info{screen, t.w->hwnd, (UINT)t.hit, 0};
  if (t.hit == HTCLIENT) {
    POINT c = screen;
    ScreenToClient(t.w->hwnd, &c);
    // A hook that answers true swallows the move, and no message is made.
    if (RunMouseHooks(WM_MOUSEMOVE, info, true)) return;
    Post(t.w, WM_MOUSEMOVE, in.keys, MAKELPARAM((WORD)(short)c.x, (WORD)(short)c.y), screen);
  } else {
    if (RunMouseHooks(WM_NCMOUSEMOVE, info, true)) return;
    Post(t.w, WM_NCMOUSEMOVE, (WPARAM)t.hit, MAKELPARAM((WORD)(short)screen.x, (WORD)(short)screen.y), screen);
  }
}

// Turns one press or release into a message. A press without capture first goes through activation
// and the cursor; then the double-click test, the mouse hooks and the posting follow. Where the
// input ends early on a missing or disabled target or an eaten click, the synchronous table is
// updated here, because no message will reach OnInputRetrieved to do it.
void RouteButton(const RawInput& in) {
  // Indexed by the button number: 0 left, 1 right, 2 middle.
  static const int vks[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static const UINT downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  POINT screen = in.pt;
  bool down = in.down;
  Target t = FindTarget(screen);
  if (!t.w) {
    Transition(g_syncKeys, (UINT)vks[in.button], down);
    return;
  }
  HWND hwnd = t.w->hwnd;
  // Each release message is numbered one above its press: WM_LBUTTONDOWN is 0x0201 and
  // WM_LBUTTONUP 0x0202.
  UINT message = down ? downs[in.button] : downs[in.button] + 1;
  if (down && !g_capture) {
    if (t.hit == HTERROR) {
      // The default procedure beeps for a press on a window that takes none.
      Transition(g_syncKeys, (UINT)vks[in.button], down);
      UpdateCursor(t.w, t.hit, message);
      return;
    }
    Window* root = Root(t.w);
    // A child under the mouse is asked even when its top-level window is already active, since the
    // answer may also eat the click.
    if (hwnd != g_active && root->queue.get() == &CurrentQueue()) {
      int ma = (int)SendMessage(hwnd, WM_MOUSEACTIVATE, (WPARAM)root->hwnd, MAKELPARAM((WORD)(short)t.hit, message));
      if (!IsWindow(hwnd)) return;
      // An answer of 0, as from a procedure that does not handle the message, counts as
      // MA_ACTIVATE.
      if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) && root->hwnd != g_active) {
        g_clickActivate = true;
        SetActiveWindow(root->hwnd);
        // Lowered here as well, because SetActiveWindow returns before taking the flag when it
        // refuses the window.
        g_clickActivate = false;
      }
      // The eating answers drop the press itself, whether or not the window was activated.
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) {
        Transition(g_syncKeys, (UINT)vks[in.button], down);
        return;
      }
      if (!IsWindow(hwnd)) return;
    }
    UpdateCursor(t.w, t.hit, message);
    if (!IsWindow(hwnd)) return;
  }
  if (t.hit == HTERROR) {
    Transition(g_syncKeys, (UINT)vks[in.button], down);
    return;
  }
  bool client = t.hit == HTCLIENT;
  if (down) {
    // A second press close in time and place on the same window of a class that wants them is a double click.
    int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // The distance limits are half the system's double-click rectangle on either side. The time
    // difference is unsigned, so it stays right when the tick count wraps. A class without
    // CS_DBLCLKS gets two plain presses.
    bool dbl = (t.w->cls->style & CS_DBLCLKS) && g_lastClick.valid && g_lastClick.hwnd == hwnd &&
               g_lastClick.message == message && in.time - g_lastClick.time <= g_doubleClickTime &&
               std::abs(screen.x - g_lastClick.pt.x) <= dx && std::abs(screen.y - g_lastClick.pt.y) <= dy;
    if (dbl) {
      message += 2;  // WM_xBUTTONDBLCLK
      g_lastClick.valid = false;
    } else {
      g_lastClick = LastClick{hwnd, message, in.time, screen, true};
    }
  }
  MOUSEHOOKSTRUCT info{screen, hwnd, (UINT)t.hit, 0};
  if (client) {
    if (RunMouseHooks(message, info, true)) return;
    POINT c = screen;
    ScreenToClient(hwnd, &c);
    Post(t.w, message, in.keys, MAKELPARAM((WORD)(short)c.x, (WORD)(short)c.y), screen);
  } else {
    // Client and nonclient button messages run in the same order, so an offset converts them:
    // WM_RBUTTONUP, 0x0205 - 0x0201 + 0x00A1, gives 0x00A5, WM_NCRBUTTONUP.
    UINT nc = message - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
    if (RunMouseHooks(nc, info, true)) return;
    Post(t.w, nc, (WPARAM)t.hit, MAKELPARAM((WORD)(short)screen.x, (WORD)(short)screen.y), screen);
  }
}

void RouteWheel(const RawInput& in) {
  // The wheel goes to the focus window (the platform's rule), else to the window under the mouse.
  Window* w = Get(g_focus);
  if (!w) w = FindTarget(in.pt).w;
  if (!w) return;
  // The wheel distance sits in the high word as a signed 16-bit value, and the position stays in
  // screen coordinates, unlike that of client mouse messages.
  Post(w, in.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, MAKEWPARAM((WORD)in.keys, (WORD)(short)in.delta),
       MAKELPARAM((WORD)(short)in.pt.x, (WORD)(short)in.pt.y), in.pt);
}

void RouteKey(const RawInput& in) {
  bool sys = in.sys;
  Window* target = Get(g_focus);
  if (!target) {
    // Without a focus window the keys go to the active window, in the system form.
    target = Get(g_active);
    sys = true;
  }
  // With no receiver, or with a hook that took the key, no message will be retrieved, so the
  // synchronous table is changed here.
  if (!target || RunKeyboardHooks(in.vk, in.keyData, true)) {
    Transition(g_syncKeys, SideKey(in.vk, in.keyData), in.down);
    return;
  }
  UINT message = sys ? (in.down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (in.down ? WM_KEYDOWN : WM_KEYUP);
  Post(target, message, in.vk, in.keyData, in.pt);
}

void RouteChar(const RawInput& in) {
  // Typed text goes where the keys go: with no focus window, to the active window as a system character, which a
  // menu loop takes as it takes the keys (a mnemonic typed while the menu opens is not lost).
  if (Window* target = Get(g_focus)) {
    Post(target, WM_CHAR, in.vk, 1, in.pt);
  } else if (Window* active = Get(g_active)) {
    Post(active, WM_SYSCHAR, in.vk, 1, in.pt);
  }
}

}  // namespace

void RouteInput(const RawInput& in, std::vector<MSG>& out) {
  // Routing sends messages, and a handler may run its own message loop that routes more input.
  // Saving and restoring these two keeps the outer call's list and time intact.
  std::vector<MSG>* saved = g_routed;
  DWORD savedTime = g_routeTime;
  g_routed = &out;
  g_routeTime = in.time;
  switch (in.kind) {
    case RawInput::Move: RouteMove(in); break;
    case RawInput::Button: RouteButton(in); break;
    case RawInput::Wheel: RouteWheel(in); break;
    case RawInput::Key: RouteKey(in); break;
    case RawInput::Char: RouteChar(in); break;
  }
  g_routed = saved;
  g_routeTime = savedTime;
}

}  // namespace platform::wm

namespace platform {

void SubmitMouseMove(POINT screen) {
  // The position is current as soon as the input is submitted; the move message comes only when
  // the queue is read.
  g_cursorX = screen.x;
  g_cursorY = screen.y;
  RawInput in;
  in.kind = RawInput::Move;
  in.pt = screen;
  in.keys = MouseKeys();
  in.time = Now();
  QueueInput(in);
}

void SubmitMouseButton(int button, bool down, POINT screen) {
  static const int vks[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  // Also guards the index into vks.
  if (button < 0 || button > 2) return;
  g_cursorX = screen.x;
  g_cursorY = screen.y;
  // Must come before MouseKeys below, which reports the buttons as they are after this change.
  Transition(g_keys, (UINT)vks[button], down);
  RawInput in;
  in.kind = RawInput::Button;
  in.pt = screen;
  in.button = button;
  in.down = down;
  in.keys = MouseKeys();
  in.time = Now();
  QueueInput(in);
}

void SubmitMouseWheel(int delta, POINT screen, bool horizontal) {
  g_cursorX = screen.x;
  g_cursorY = screen.y;
  RawInput in;
  in.kind = RawInput::Wheel;
  in.pt = screen;
  in.delta = delta;
  in.horizontal = horizontal;
  in.keys = MouseKeys();
  in.time = Now();
  QueueInput(in);
}

BOOL ForwardWheel(HWND from, HWND to, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The windows passing a wheel message on at this moment, outermost first (the wheel is the UI thread's).
  static thread_local std::vector<HWND> passing;
  // If A passes a wheel message to B and B passes it back, A is still in the list, so the second
  // call answers FALSE and sends nothing.
  if (!to || std::find(passing.begin(), passing.end(), to) != passing.end()) return FALSE;
  passing.push_back(from);
  LRESULT r = SendMessage(to, message, wParam, lParam);
  passing.pop_back();
  if (result) *result = r;
  return TRUE;
}

// Updates the asynchronous table and queues the key in generic form, with the side kept in
// keyData. The order is strict: the earlier state is read first, then the key is applied, then alt
// is tested.
void SubmitKey(UINT vk, bool down) {
  vk &= 0xFF;
  // Becomes bit 30 of lParam, which tells an auto-repeat from a first press.
  bool wasDown = Down((int)vk);
  Transition(g_keys, vk, down);
  // Taken after the transition, so pressing alt counts as alt down and releasing it does not.
  bool alt = Down(VK_MENU);
  RawInput in;
  in.kind = RawInput::Key;
  in.vk = GenericKey(vk);
  in.down = down;
  // Keys are system keys with alt held and control up, and so are F10 and alt itself; control +
  // alt + X stays an ordinary key.
  in.sys = (alt && !Down(VK_CONTROL)) || vk == VK_F10 || in.vk == VK_MENU;
  in.keyData = KeyData(vk, down, wasDown, alt && in.vk != VK_MENU ? true : (in.vk == VK_MENU && down));
  in.pt = CursorPosition();
  in.time = Now();
  QueueInput(in);
}

void SubmitText(LPCTSTR utf8) {
  if (!utf8) return;
  // Read as unsigned bytes, so those above 0x7F do not turn negative. The two-byte UTF-8 letter C3
  // A9 queues two characters, 0xC3 and 0xA9.
  for (const unsigned char* p = (const unsigned char*)utf8; *p; ++p) {
    RawInput in;
    in.kind = RawInput::Char;
    in.vk = *p;
    in.pt = CursorPosition();
    in.time = Now();
    QueueInput(in);
  }
}

UINT StandardCursorId(HCURSOR cursor) {
  for (StdCursor& c : g_stdCursors)
    if ((HCURSOR)&c == cursor) return c.id;
  return 0;
}

int BeepCount() { return g_beeps.load(); }
UINT LastBeepType() { return g_lastBeep.load(); }
void ResetBeepCount() {
  g_beeps = 0;
  g_lastBeep = 0;
}

// Sends no messages to the windows that lose focus or activation. The mouse position, the
// double-click time and the beep record are kept.
void ResetInputState() {
  g_focus = g_active = g_capture = g_tracking = g_trackingNc = nullptr;
  std::memset(g_keys, 0, sizeof g_keys);
  std::memset(g_syncKeys, 0, sizeof g_syncKeys);
  g_lastClick = LastClick{};
  g_cursor = nullptr;
  g_cursorCount = 0;
}

}  // namespace platform
