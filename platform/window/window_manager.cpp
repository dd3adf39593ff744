// Window classes, creation and destruction, relations, window longs, properties and text.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/controls/controls.h"
#include "platform/window/hooks.h"
#include "platform/sync/thread.h"
#include "platform/window/window_internal.h"

// Keeps the table of window classes and the tree of windows, and turns each handle-based call into
// a lookup followed by work on the Window found. CreateWindowEx builds a window, enters it in the
// table, links it into its parent's z-order and then runs the creation messages through CallProc;
// DestroyWindow undoes this with WM_DESTROY from parent to child and FreeWindow from child to
// parent. The manager's mutex guards the shared tables and is not recursive, so it is released
// before a window procedure runs. Window procedures may destroy windows, so code looks a handle up
// again after calling one. Changes to the tree bump a geometry epoch and removals bump a
// generation, which tell caches elsewhere and here that they are stale.
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L

namespace platform::wm {

namespace {
// Folds case byte by byte to make the key for class and property names. Null gives an empty
// string. The cast to unsigned char matters because toupper is undefined for negative char values.
std::string Upper(LPCTSTR s) {
  std::string r = s ? s : "";
  for (char& c : r) c = (char)std::toupper((unsigned char)c);
  return r;
}

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Takes the manager as a parameter because it runs inside the initializer of M(); calling M() from
// here would enter that initialization again. The desktop gets the first handle, and it has no
// queue and no thread id, so it belongs to no thread.
Window* MakeDesktop(Manager& m) {
  auto w = std::make_shared<Window>();
  w->hwnd = (HWND)m.nextHandle;
  // Handles go up in steps of 4, which SlotOf relies on when it drops the two low bits.
  m.nextHandle += 4;
  auto cls = std::make_shared<WindowClass>();
  cls->name = "#32769";
  cls->proc = DesktopProc;
  w->cls = cls;
  w->proc = DesktopProc;
  w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  w->rect = {0, 0, m.screen.cx, m.screen.cy};
  w->client = w->rect;
  // The table holds the owning reference; Manager::desktop is a plain pointer that stays good
  // because DestroyWindow refuses the desktop.
  m.windows[w->hwnd] = w;
  return w.get();
}
}  // namespace

Manager& M() {
  // Never destroyed: windows may still be looked up while threads and statics wind down at exit.
  static Manager* m = [] {
    auto* mm = new Manager();
    mm->desktop = MakeDesktop(*mm);
    return mm;
  }();
  return *m;
}

namespace {

// A per-thread cache of the windows last found: handles are never reused, and any window leaving the table bumps
// the generation, which empties every cache.
struct LookupSlot {
  HWND hwnd = nullptr;
  Window* w = nullptr;
  uint64_t gen = 0;
  // Lets GetShared skip the lock: with the generation unchanged as well, the pointer cannot go
  // stale between the check and shared_from_this.
  bool own = false;  // the window belongs to this thread, which alone can destroy it
};

// Picks one of eight slots by handle. As handles step by 4, eight made in a row fall into
// different slots: 0x10000 goes to slot 0, 0x10004 to slot 1, and 0x10020 comes back to slot 0 and
// replaces what was there.
LookupSlot& SlotOf(HWND hwnd) {
  thread_local LookupSlot cache[8];
  return cache[((uintptr_t)hwnd >> 2) & 7];
}

}  // namespace

std::shared_ptr<Window> GetShared(HWND hwnd) {
  if (!hwnd) return nullptr;
  Manager& m = M();
  LookupSlot& slot = SlotOf(hwnd);
  // The thread's own window, still in the table: no other thread can take it away meanwhile.
  if (slot.hwnd == hwnd && slot.own && slot.gen == m.generation.load(std::memory_order_acquire))
    return slot.w->shared_from_this();
  std::lock_guard<std::mutex> lock(m.m);
  auto it = m.windows.find(hwnd);
  // A window marked destroyed may still be in the table for a moment while FreeWindow finishes; it
  // counts as gone already. Failed lookups are not cached.
  if (it == m.windows.end() || it->second->destroyed) return nullptr;
  ThreadQueue* own = CurrentQueueIfAny();
  // The slot is filled under the lock. The test for a null queue is needed because the desktop's
  // queue is null too: without it, a thread that has no queue yet would take the desktop for its
  // own window.
  slot = LookupSlot{hwnd, it->second.get(), m.generation.load(std::memory_order_acquire),
                    own != nullptr && it->second->queue.get() == own};
  return it->second;
}

// The hottest lookup of the system: no shared pointer copied, and no lock for a window found before.
Window* Get(HWND hwnd) {
  if (!hwnd) return nullptr;
  LookupSlot& slot = SlotOf(hwnd);
  if (slot.hwnd == hwnd && slot.gen == M().generation.load(std::memory_order_acquire)) return slot.w;
  // The temporary shared pointer dies here, so the result is kept alive only by the table. A
  // caller that runs a window procedure must look the handle up again, or hold a GetShared
  // reference, before it uses the pointer.
  return GetShared(hwnd).get();
}

// Finds a class by name, ignoring case, or by atom. A null name counts as atom 0, which no
// registered class has since atoms start at 0xC000, so it finds nothing.
static std::shared_ptr<WindowClass> FindClass(LPCTSTR name) {
  // The standard controls exist before any class is looked up.
  platform::RegisterStandardControls();
  Manager& m = M();
  // Locked only after the controls are registered: RegisterClassEx takes this same mutex, and a
  // registration made while holding it would hang.
  std::lock_guard<std::mutex> lock(m.m);
  if (IS_INTRESOURCE(name)) {
    for (auto& [k, c] : m.classes)
      if (c->atom == (ATOM)(ULONG_PTR)name) return c;
    return nullptr;
  }
  auto it = m.classes.find(Upper(name));
  return it == m.classes.end() ? nullptr : it->second;
}

// Adds up client offsets on the way to the desktop, since each window's rectangles are in its
// parent's client coordinates. A frame with its client at (108, 130) and a child client at (10, 5)
// inside it give (118, 135).
POINT ClientOrigin(const Window* w) {
  if (!w || !w->parent) return POINT{0, 0};  // the desktop's client area is the screen
  POINT p = ClientOrigin(w->parent);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

// Differs from ClientOrigin only in the last step: the ancestors contribute their client origins,
// and the window itself its outer rectangle.
POINT WindowOrigin(const Window* w) {
  if (!w || !w->parent) return POINT{0, 0};
  POINT p = ClientOrigin(w->parent);
  return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

// Both rectangles are in the parent's client coordinates, so subtracting the window's corner
// leaves the client area relative to the window. A window at (100, 100) with its client at (104,
// 123) gives a left of 4 and a top of 23.
RECT ClientInWindow(const Window* w) {
  return RECT{w->client.left - w->rect.left, w->client.top - w->rect.top, w->client.right - w->rect.left,
              w->client.bottom - w->rect.top};
}

// One hidden ancestor hides the whole branch. The walk includes the desktop, which is made with
// WS_VISIBLE for this reason.
bool IsVisibleChain(const Window* w) {
  for (const Window* c = w; c; c = c->parent)
    if (!(c->style & WS_VISIBLE)) return false;
  return true;
}

// Stops at the window just below the desktop. The desktop itself and null are returned unchanged.
Window* Root(Window* w) {
  while (w && w->parent && w->parent != M().desktop) w = w->parent;
  return w;
}

void GeometryChanged() { platform::g_windowGeometryEpoch.fetch_add(1, std::memory_order_acq_rel); }

// Leaves the window without a parent, so its coordinates mean nothing until LinkToParent runs.
// Calling it for a window that is not linked does nothing, not even to the epoch.
void UnlinkFromParent(Window* w) {
  if (!w->parent) return;
  GeometryChanged();
  auto& c = w->parent->children;
  c.erase(std::remove(c.begin(), c.end(), w), c.end());
  w->parent = nullptr;
}

namespace {
// Windows a top-level window owns stay above it (a dialog above its frame), keeping their own order.
void KeepOwnedAbove(Window* owner) {
  auto& c = M().desktop->children;
  auto at = std::find(c.begin(), c.end(), owner);
  if (at == c.end()) return;
  std::vector<Window*> owned;
  for (auto it = at + 1; it != c.end();) {
    if ((*it)->owner == owner) {
      owned.push_back(*it);
      it = c.erase(it);
    } else {
      ++it;
    }
  }
  if (owned.empty()) return;
  // Searched for again because the erases above may have invalidated the iterator.
  at = std::find(c.begin(), c.end(), owner);
  c.insert(at, owned.begin(), owned.end());
  // A window that has just moved up may have left windows of its own below it, so the rule is
  // applied again down the chain of ownership.
  for (Window* o : owned) KeepOwnedAbove(o);
}

void Insert(Window* w, Window* parent, HWND insertAfter);
}  // namespace

// Puts a window into a parent's z-order. The window must not be in a list already: Insert does not
// take it out of an old one, so a move calls UnlinkFromParent first.
void LinkToParent(Window* w, Window* parent, HWND insertAfter) {
  GeometryChanged();
  Insert(w, parent, insertAfter);
  // Ownership affects the order only among top-level windows, so children skip this step.
  if (parent == M().desktop) KeepOwnedAbove(w);
}

namespace {
// Children are listed topmost first, so the front of the vector is the top of the z-order and
// inserting after a window means placing directly beneath it.
void Insert(Window* w, Window* parent, HWND insertAfter) {
  w->parent = parent;
  auto& c = parent->children;
  if (insertAfter == HWND_BOTTOM) {
    c.push_back(w);
    return;
  }
  // The special handles are treated alike here; whether the window goes among the top-most ones
  // depends on its WS_EX_TOPMOST bit, which must therefore be set before linking.
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    auto pos = c.begin();
    // Top-most windows stay above the others.
    if (!(w->exStyle & WS_EX_TOPMOST))
      while (pos != c.end() && ((*pos)->exStyle & WS_EX_TOPMOST)) ++pos;
    c.insert(pos, w);
    return;
  }
  for (auto it = c.begin(); it != c.end(); ++it) {
    if ((*it)->hwnd == insertAfter) {
      c.insert(it + 1, w);
      return;
    }
  }
  c.insert(c.begin(), w);
}
}  // namespace

// Adds up the border, caption, menu and edge thicknesses. The three border styles exclude each
// other, the thickest kind being tested first, while the client and static edges are added on top.
// The menu is counted as one row; FrameInsetsOf passes false and adds the real height instead.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu) {
  RECT r{0, 0, 0, 0};
  auto add = [&](int n) {
    r.left += n;
    r.top += n;
    r.right += n;
    r.bottom += n;
  };
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain mask
  // test would give a caption to windows with just a border.
  bool caption = (style & WS_CAPTION) == WS_CAPTION;
  if (style & WS_THICKFRAME)
    add(GetSystemMetrics(SM_CXFRAME));
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    add(GetSystemMetrics(SM_CXDLGFRAME));
  else if (style & WS_BORDER)
    add(GetSystemMetrics(SM_CXBORDER));
  if (caption) r.top += (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  if (menu && !(style & WS_CHILD)) r.top += GetSystemMetrics(SM_CYMENU);
  if (exStyle & WS_EX_CLIENTEDGE) add(GetSystemMetrics(SM_CXEDGE));
  if (exStyle & WS_EX_STATICEDGE) add(GetSystemMetrics(SM_CXBORDER));
  return r;
}

namespace {
platform::MenuBarHandler g_menuBar;
}  // namespace

const platform::MenuBarHandler& MenuBar() { return g_menuBar; }

// Height of the bar as it wraps now, from the registered handler, or the standard single row when
// there is none. Children have no menu bar.
int MenuBarHeight(const Window* w) {
  if (!w->menu || w->IsChild()) return 0;
  if (!g_menuBar.height) return GetSystemMetrics(SM_CYMENU);
  // The client and static edges are left out because they lie inside the bar's span: only the
  // outer frame narrows it. A window 400 wide with a frame of 4 on each side gives the bar 392.
  RECT frame = FrameInsets(w->style, w->exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false);
  int width = (w->rect.right - w->rect.left) - frame.left - frame.right;
  return g_menuBar.height(w->hwnd, w->menu, width > 0 ? width : 0);
}

RECT FrameInsetsOf(const Window* w) {
  RECT r = FrameInsets(w->style, w->exStyle, false);
  r.top += MenuBarHeight(w);
  return r;
}

// Runs the procedure through a fresh lookup, so a window that has gone gets no message and the
// call yields 0. The shared pointer keeps the Window in memory even if the procedure destroys it,
// but the caller must still check the handle afterwards.
LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Window> keep = GetShared(w->hwnd);
  if (!keep || !keep->proc) return 0;
  return keep->proc(keep->hwnd, message, wParam, lParam);
}

}  // namespace platform::wm

using namespace platform::wm;

void platform::SetMenuBarHandler(const MenuBarHandler& handler) { g_menuBar = handler; }

std::atomic<uint64_t> platform::g_windowGeometryEpoch{0};

// ---- classes ---------------------------------------------------------------------------------------------------

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  // The name must be a real, non-empty string: an atom cannot name a new class.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Manager& m = M();
  std::lock_guard<std::mutex> lock(m.m);
  std::string key = Upper(wc->lpszClassName);
  if (m.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->atom = m.nextAtom++;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  // Negative sizes become 0, since they are used later as vector lengths.
  c->cbClsExtra = std::max(0, wc->cbClsExtra);
  c->cbWndExtra = std::max(0, wc->cbWndExtra);
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSmall = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A menu name given as text is copied, so the caller's string need not outlive the call.
  // menuName stays null then, and GetClassInfoEx takes the text instead; an integer resource id is
  // stored as it is.
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
    c->menuNameText = wc->lpszMenuName;
    c->menuName = nullptr;
  } else {
    c->menuName = wc->lpszMenuName;
  }
  // Rounds the byte count up to whole LONG_PTR slots: with 8-byte slots, 10 bytes give (10 + 7) /
  // 8 = 2.
  c->extra.assign((c->cbClsExtra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
  m.classes[key] = c;
  return c->atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) return 0;
  WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style,         wc->lpfnWndProc,  wc->cbClsExtra,
                wc->cbWndExtra,     wc->hInstance,     wc->hIcon,        wc->hCursor,
                wc->hbrBackground,  wc->lpszMenuName,  wc->lpszClassName, nullptr};
  return RegisterClassEx(&ex);
}

// Refuses while a live window uses the class. The instance is ignored, as classes are kept by name
// alone.
BOOL UnregisterClass(LPCTSTR className, HINSTANCE) {
  auto c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Manager& m = M();
  std::lock_guard<std::mutex> lock(m.m);
  for (auto& [h, w] : m.windows)
    if (w->cls == c && !w->destroyed) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  // Erased by the class's own name, because className may have been an atom.
  m.classes.erase(Upper(c->name.c_str()));
  return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, LPCTSTR className, LPWNDCLASSEX wc) {
  auto c = FindClass(className);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->cbClsExtra;
  wc->cbWndExtra = c->cbWndExtra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hIconSm = c->iconSmall;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  // The name pointers lead into the class record, so they are good only while the class stays
  // registered. Callers that need them longer must copy the text.
  wc->lpszMenuName = c->menuNameText.empty() ? c->menuName : c->menuNameText.c_str();
  wc->lpszClassName = c->name.c_str();
  // The atom serves as the TRUE value, as it is not zero for a registered class.
  return c->atom;
}

BOOL GetClassInfo(HINSTANCE instance, LPCTSTR className, LPWNDCLASS wc) {
  WNDCLASSEX ex{};
  if (!wc || !GetClassInfoEx(instance, className, &ex)) return FALSE;
  wc->style = ex.style;
  wc->lpfnWndProc = ex.lpfnWndProc;
  wc->cbClsExtra = ex.cbClsExtra;
  wc->cbWndExtra = ex.cbWndExtra;
  wc->hInstance = ex.hInstance;
  wc->hIcon = ex.hIcon;
  wc->hCursor = ex.hCursor;
  wc->hbrBackground = ex.hbrBackground;
  wc->lpszMenuName = ex.lpszMenuName;
  wc->lpszClassName = ex.lpszClassName;
  return TRUE;
}

// maxCount includes the terminator, so a longer name is cut: "Button" with a maxCount of 4 gives
// "But" and returns 3.
int GetClassName(HWND hwnd, LPTSTR buffer, int maxCount) {
  Window* w = Get(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  int n = std::min((int)w->cls->name.size(), maxCount - 1);
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  switch (index) {
    case GCL_STYLE: return c.style;
    case GCLP_WNDPROC: return (ULONG_PTR)c.proc;
    case GCLP_HCURSOR: return (ULONG_PTR)c.cursor;
    case GCLP_HICON: return (ULONG_PTR)c.icon;
    case GCLP_HICONSM: return (ULONG_PTR)c.iconSmall;
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)c.background;
    case GCLP_HMODULE: return (ULONG_PTR)c.instance;
    case GCL_CBWNDEXTRA: return c.cbWndExtra;
    case GCL_CBCLSEXTRA: return c.cbClsExtra;
    case GCW_ATOM: return c.atom;
    default:
      // Indexes from 0 up are byte offsets into the class's extra memory, rounded down to a whole
      // slot: with 8-byte slots, 8 and 12 both read slot 1. The named GCL and GCLP indexes are
      // negative and cannot clash with them.
      if (index >= 0 && (size_t)index / sizeof(LONG_PTR) < c.extra.size()) return c.extra[index / sizeof(LONG_PTR)];
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

// Changes the record shared by every window of the class and returns the old value. Indexes with
// no case here, such as the module or the extra sizes, can be read but are left unchanged.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  ULONG_PTR old = GetClassLongPtr(hwnd, index);
  switch (index) {
    case GCL_STYLE: c.style = (UINT)value; break;
    // Existing windows keep the procedure copied into them at creation; only windows created later
    // get the new one.
    case GCLP_WNDPROC: c.proc = (WNDPROC)value; break;
    case GCLP_HCURSOR: c.cursor = (HCURSOR)value; break;
    case GCLP_HICON: c.icon = (HICON)value; break;
    case GCLP_HICONSM: c.iconSmall = (HICON)value; break;
    case GCLP_HBRBACKGROUND: c.background = (HBRUSH)value; break;
    default:
      if (index >= 0 && (size_t)index / sizeof(LONG_PTR) < c.extra.size()) c.extra[index / sizeof(LONG_PTR)] = value;
      break;
  }
  return old;
}

// Keeps the low 32 bits, so handles and pointers need the Ptr form where they are wider.
DWORD GetClassLong(HWND hwnd, int index) { return (DWORD)GetClassLongPtr(hwnd, index); }
DWORD SetClassLong(HWND hwnd, int index, LONG value) { return (DWORD)SetClassLongPtr(hwnd, index, value); }

// ---- creation and destruction -------------------------------------------------------------------------------

namespace {

// Lets the window limit its own creation size: WM_GETMINMAXINFO is sent with default limits, and
// the size is clamped to what comes back. The maximum binds every window that gets here, the
// minimum only those with a sizing border.
void SendCreateMinMax(Window* w, int& cx, int& cy) {
  MINMAXINFO mmi{};
  SIZE s = platform::GetScreenSize();
  RECT ins = FrameInsets(w->style, w->exStyle, false);
  // A maximized window hangs its border over the screen edges. The left and right insets are used
  // for the height too, because the top inset also contains the caption.
  mmi.ptMaxSize = {s.cx + ins.left + ins.right, s.cy + ins.left + ins.right};
  mmi.ptMaxPosition = {-ins.left, -ins.left};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  CallProc(w, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  cx = std::min<int>(cx, mmi.ptMaxTrackSize.x);
  cy = std::min<int>(cy, mmi.ptMaxTrackSize.y);
  if (w->style & WS_THICKFRAME) {
    cx = std::max<int>(cx, mmi.ptMinTrackSize.x);
    cy = std::max<int>(cy, mmi.ptMinTrackSize.y);
  }
}

}  // namespace

namespace {
void FreeWindow(Window* w);
}  // namespace

HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parentHwnd, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  auto cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Manager& m = M();
  Window* parent = nullptr;
  Window* owner = nullptr;
  // HWND_MESSAGE is a marker and not a window, so it is cleared before the lookup that would
  // reject it.
  bool messageOnly = parentHwnd == HWND_MESSAGE;
  if (messageOnly) parentHwnd = nullptr;
  if (parentHwnd) {
    parent = Get(parentHwnd);
    if (!parent) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  if (style & WS_CHILD) {
    if (!parent) {
      SetLastError(ERROR_INVALID_PARAMETER);  // a child window needs a parent
      return nullptr;
    }
  } else {
    // A top-level window's "parent" is its owner, which is always a top-level window.
    if (parent) owner = Root(parent);
    parent = m.desktop;
  }

  auto w = std::make_shared<Window>();
  {
    std::lock_guard<std::mutex> lock(m.m);
    w->hwnd = (HWND)m.nextHandle;
    m.nextHandle += 4;
  }
  w->cls = cls;
  w->proc = cls->proc;
  // Created hidden whatever the caller asked for, so that the creation messages run before
  // anything is on the screen. The ShowWindow at the end sets the bit, going by the caller's
  // style.
  w->style = style & ~WS_VISIBLE;
  // Overlapped windows always have a caption and clip their siblings.
  if (!(style & (WS_CHILD | WS_POPUP))) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
  if (style & WS_CHILD) w->exStyle = exStyle & ~WS_EX_TOPMOST;
  else w->exStyle = exStyle;
  if ((w->style & WS_THICKFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME) ||
      ((w->style & WS_CAPTION) == WS_CAPTION && !(w->style & WS_CHILD)))
    w->exStyle |= WS_EX_WINDOWEDGE;
  w->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
  w->instance = instance;
  // The same argument means two things: the control id of a child, or the menu of a top-level
  // window.
  if (style & WS_CHILD)
    w->id = (LONG_PTR)menuOrId;
  else
    w->menu = menuOrId;
  w->owner = owner;
  w->extra.assign(cls->cbWndExtra, 0);
  // The creating thread becomes the owner; DestroyWindow later refuses calls from other threads.
  w->queue = CurrentQueueShared();
  w->threadId = w->queue->threadId;

  // Default position and size of overlapped windows.
  SIZE screen = platform::GetScreenSize();
  if (!(style & (WS_CHILD | WS_POPUP))) {
    // A default x sets y as well, whatever y was given, and a default width does the same to the
    // height. On a 1920 by 1080 screen the default size is 1440 by 810.
    if (x == CW_USEDEFAULT) {
      x = 26;
      y = 26;
    }
    if (width == CW_USEDEFAULT) {
      width = screen.cx * 3 / 4;
      height = screen.cy * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  w->rect = {x, y, x + width, y + height};
  // Until WM_NCCALCSIZE is answered the client area is taken to be the whole window, so coordinate
  // calls made by early handlers have something to work with.
  w->client = w->rect;

  {
    // Must come before the first message: CallProc finds the window by its handle and would return
    // 0 for one missing from the table.
    std::lock_guard<std::mutex> lock(m.m);
    m.windows[w->hwnd] = w;
  }
  // New children go to the bottom, so siblings are listed in the order of creation; new top-level
  // windows go to the top, below any top-most ones unless they are top-most themselves.
  LinkToParent(w.get(), parent, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);
  if (messageOnly) w->style &= ~WS_VISIBLE;
  HWND hwnd = w->hwnd;

  // The fields run height, width, y, x, the reverse of the argument order. The style is the
  // caller's, with WS_VISIBLE still in it.
  CREATESTRUCT cs{param, instance, menuOrId, parentHwnd, height, width, y, x, (LONG)style, windowName,
                  className, exStyle};
  // A hook may refuse the window. It is then removed by FreeWindow directly, without the
  // WM_DESTROY pass of DestroyWindow.
  if (platform::RunCbtCreateHooks(hwnd, &cs)) {
    FreeWindow(w.get());
    return nullptr;
  }
  if (!(style & (WS_CHILD | WS_POPUP)) || (style & WS_THICKFRAME)) {
    int cx = width, cy = height;
    SendCreateMinMax(w.get(), cx, cy);
    // This check follows each step that runs outside code, since a handler may destroy the window.
    // The local shared pointer keeps w readable, but creation must not go on with a dead handle.
    if (!IsWindow(hwnd)) return nullptr;
    w->rect.right = w->rect.left + cx;
    w->rect.bottom = w->rect.top + cy;
    GeometryChanged();
    cs.cx = cx;
    cs.cy = cy;
  }
  // Zero cancels the creation. CallProc also returns 0 for a window that has gone, which is why
  // the handle is tested before DestroyWindow.
  if (!CallProc(w.get(), WM_NCCREATE, 0, (LPARAM)&cs)) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  // With FALSE the message carries a single rectangle: the window rectangle goes in and the
  // procedure shrinks it to the client rectangle, both in the parent's client coordinates.
  RECT nc = w->rect;
  CallProc(w.get(), WM_NCCALCSIZE, FALSE, (LPARAM)&nc);
  if (!IsWindow(hwnd)) return nullptr;
  // A frame larger than the window would turn the rectangle inside out; it is made empty instead,
  // so client sizes are not negative.
  if (nc.right < nc.left) nc.right = nc.left;
  if (nc.bottom < nc.top) nc.bottom = nc.top;
  w->client = nc;
  GeometryChanged();
  if (CallProc(w.get(), WM_CREATE, 0, (LPARAM)&cs) == -1) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  CallProc(w.get(), WM_SIZE, SIZE_RESTORED,
           MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  if (!IsWindow(hwnd)) return nullptr;
  CallProc(w.get(), WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  if (!IsWindow(hwnd)) return nullptr;
  if ((style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    // Tells the ancestors one after another. The first that is not a child itself, or that has
    // WS_EX_NOPARENTNOTIFY, still gets the message but ends the walk.
    for (Window* p = w->parent; p && p != m.desktop; p = p->parent) {
      SendMessage(p->hwnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)w->id), (LPARAM)hwnd);
      if (!(p->style & WS_CHILD) || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
    }
    if (!IsWindow(hwnd)) return nullptr;
  }
  if (style & WS_VISIBLE) {
    if (style & WS_MAXIMIZE)
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_MINIMIZE)
      ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else
      ShowWindow(hwnd, SW_SHOW);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance, param);
}

namespace {

// Sends WM_DESTROY to a window and then to its children, so a parent's handler still finds its
// children alive. Handles are collected first and looked up again, because a handler may destroy
// siblings or change the list.
void SendDestroy(Window* w) {
  HWND hwnd = w->hwnd;
  CallProc(w, WM_DESTROY, 0, 0);
  if (!GetShared(hwnd)) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids)
    if (auto c = GetShared(k)) SendDestroy(c.get());
}

// Takes a window and what is inside it out of the system, children first, so WM_NCDESTROY reaches
// a child before its parent. The order matters: the message must go out while the window is still
// in the table and not marked destroyed, or CallProc would drop it.
void FreeWindow(Window* w) {
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids)
    if (auto c = GetShared(k)) FreeWindow(c.get());
  HWND hwnd = w->hwnd;
  // Keeps the Window alive to the end of the function, past the erase from the table. The lock
  // taken below is declared later and so is released before this reference.
  std::shared_ptr<Window> keep = GetShared(hwnd);
  if (!keep) return;
  ForgetInputState(hwnd);
  RemoveWindowTimers(*w->queue, hwnd);
  CallProc(w, WM_NCDESTROY, 0, 0);
  // Owned windows that survived lose their owner.
  Manager& m = M();
  {
    std::lock_guard<std::mutex> lock(m.m);
    for (auto& [h, o] : m.windows)
      if (o->owner == w) o->owner = nullptr;
  }
  // Children that are still linked, for example ones made during WM_NCDESTROY, must not keep a
  // pointer to a parent that is about to be freed.
  for (Window* c : std::vector<Window*>(w->children)) c->parent = nullptr;
  w->children.clear();
  UnlinkFromParent(w);
  ReleaseSurface(w);
  w->destroyed = true;
  GeometryChanged();
  // Raised after the mark, so a thread that sees the new value drops its cached pointer, and its
  // fresh lookup finds the window marked or already gone.
  m.generation.fetch_add(1, std::memory_order_acq_rel);
  std::lock_guard<std::mutex> lock(m.m);
  m.windows.erase(hwnd);
  m.generation.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> w = GetShared(hwnd);
  Manager& m = M();
  if (!w || w.get() == m.desktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A handler that calls DestroyWindow again for the same window, say from WM_DESTROY, gets TRUE
  // and changes nothing; the outer call finishes the work.
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Owned windows go first.
  if (!w->IsChild()) {
    // Collected under the lock but destroyed after it is released, as the nested calls take the
    // lock themselves. An owned window of another thread is refused there and survives; FreeWindow
    // then clears its owner.
    std::vector<HWND> owned;
    {
      std::lock_guard<std::mutex> lock(m.m);
      for (auto& [h, o] : m.windows)
        if (o->owner == w.get() && !o->destroyed) owned.push_back(h);
    }
    for (HWND o : owned) DestroyWindow(o);
  }
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    // Hiding runs window procedures, which may have taken this window away, for instance by
    // destroying its parent. That counts as success.
    if (!GetShared(hwnd)) return TRUE;
  }
  ForgetInputState(hwnd);
  if (w->IsChild() && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent) {
    for (Window* p = w->parent; p && p != m.desktop; p = p->parent) {
      SendMessage(p->hwnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, (WORD)w->id), (LPARAM)hwnd);
      if (!(p->style & WS_CHILD) || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
    }
    if (!GetShared(hwnd)) return TRUE;
  }
  SendDestroy(w.get());
  if (GetShared(hwnd)) FreeWindow(w.get());
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return GetShared(hwnd) != nullptr; }

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Window* w = Get(hwnd);
  // There is one process as far as windows go: id 1 for a live window, 0 for a bad handle.
  if (processId) *processId = w ? 1 : 0;
  return w ? w->threadId : 0;
}

// ---- relations --------------------------------------------------------------------------------------------------

HWND GetDesktopWindow() { return M().desktop->hwnd; }

// Gives the parent of a child and the owner of a popup. An overlapped window yields null even when
// it has an owner; GetWindow with GW_OWNER tells that.
HWND GetParent(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  if (w->IsChild()) return w->parent ? w->parent->hwnd : nullptr;
  return (w->style & WS_POPUP) && w->owner ? w->owner->hwnd : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Get(hwnd);
  Manager& m = M();
  if (!w || w == m.desktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->hwnd : nullptr;
    case GA_ROOT: return Root(w)->hwnd;
    case GA_ROOTOWNER: {
      // Climbs parents, then the owner, then that owner's parents, until a top-level window
      // without an owner is reached.
      Window* r = Root(w);
      while (r->owner) r = Root(r->owner);
      return r->hwnd;
    }
  }
  return nullptr;
}

// A null new parent means the desktop. The rectangles and WS_CHILD are left alone, so the same
// numbers now count from the new parent's client origin.
HWND SetParent(HWND child, HWND newParent) {
  Window* w = Get(child);
  Manager& m = M();
  if (!w || w == m.desktop) return nullptr;
  Window* p = newParent ? Get(newParent) : m.desktop;
  if (!p) return nullptr;
  for (Window* a = p; a; a = a->parent)
    if (a == w) return nullptr;  // would make a cycle
  HWND old = w->parent ? w->parent->hwnd : nullptr;
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Hidden around the move, so the window goes away at the old place and is shown again at the new
  // one without being activated.
  if (visible) ShowWindow(child, SW_HIDE);
  UnlinkFromParent(w);
  LinkToParent(w, p, HWND_TOP);
  if (visible) ShowWindow(child, SW_SHOWNA);
  return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  switch (cmd) {
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->hwnd;
    case GW_OWNER: return w->owner ? w->owner->hwnd : nullptr;
    case GW_ENABLEDPOPUP: return nullptr;
  }
  // The remaining commands walk the siblings, so they need a parent; the desktop has none. Next
  // means lower in the z-order, previous means higher.
  if (!w->parent) return nullptr;
  auto& s = w->parent->children;
  auto it = std::find(s.begin(), s.end(), w);
  if (it == s.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return s.front()->hwnd;
    case GW_HWNDLAST: return s.back()->hwnd;
    case GW_HWNDNEXT: return it + 1 == s.end() ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV: return it == s.begin() ? nullptr : (*(it - 1))->hwnd;
  }
  return nullptr;
}

HWND GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

HWND GetTopWindow(HWND hwnd) {
  Window* w = hwnd ? Get(hwnd) : M().desktop;
  if (!w || w->children.empty()) return nullptr;
  return w->children.front()->hwnd;
}

HWND GetLastActivePopup(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  if (w->lastActivePopup && IsWindow(w->lastActivePopup) && IsWindowVisible(w->lastActivePopup))
    return w->lastActivePopup;
  return hwnd;
}

// True for descendants at any depth, but not for the window itself. The climb ends at the first
// window without WS_CHILD, so an owned popup is not a child of its owner.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* p = Get(parent);
  Window* w = Get(hwnd);
  if (!p || !w) return FALSE;
  for (Window* a = w; a && a->IsChild(); a = a->parent)
    if (a->parent == p) return TRUE;
  return FALSE;
}

namespace {
// Collects the handles first, so that windows created or destroyed by the callback do not disturb the walk.
void Collect(Window* w, std::vector<HWND>& out) {
  for (Window* c : w->children) {
    out.push_back(c->hwnd);
    Collect(c, out);
  }
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* p = parent ? Get(parent) : M().desktop;
  if (!p || !proc) return FALSE;
  std::vector<HWND> all;
  Collect(p, all);
  for (HWND h : all)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> tops;
  for (Window* c : M().desktop->children) tops.push_back(c->hwnd);
  for (HWND h : tops)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

// Looks at top-level windows only, in z-order; the callback ends the walk by returning FALSE,
// which is also the result then.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> tops;
  for (Window* c : M().desktop->children)
    if (c->threadId == threadId) tops.push_back(c->hwnd);
  for (HWND h : tops)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

namespace {
bool ClassMatches(Window* w, LPCTSTR className) {
  if (!className) return true;
  if (IS_INTRESOURCE(className)) return w->cls->atom == (ATOM)(ULONG_PTR)className;
  return Upper(className) == Upper(w->cls->name.c_str());
}
}  // namespace

// Searches direct children from the top of the z-order. Titles are compared exactly, case
// included, with the stored text and without sending WM_GETTEXT. If childAfter is not among the
// children the search never starts and null comes back.
HWND FindWindowEx(HWND parent, HWND childAfter, LPCTSTR className, LPCTSTR windowName) {
  Window* p = parent ? Get(parent) : M().desktop;
  if (!p) return nullptr;
  bool started = childAfter == nullptr;
  for (Window* c : p->children) {
    if (!started) {
      started = c->hwnd == childAfter;
      continue;
    }
    if (ClassMatches(c, className) && (!windowName || c->text == windowName)) return c->hwnd;
  }
  return nullptr;
}

HWND FindWindow(LPCTSTR className, LPCTSTR windowName) { return FindWindowEx(nullptr, nullptr, className, windowName); }

HWND GetDlgItem(HWND dialog, int id) {
  Window* p = Get(dialog);
  if (!p) return nullptr;
  // Direct children only; when several share an id, the topmost one wins.
  for (Window* c : p->children)
    if ((int)c->id == id) return c->hwnd;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && w->IsChild() ? (int)w->id : 0;
}

int SetDlgCtrlID(HWND hwnd, int id) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  int old = (int)w->id;
  w->id = id;
  return old;
}

// ---- window longs ------------------------------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    // The cast to LONG extends the sign: a style with the top bit set, such as WS_POPUP, comes
    // back negative, as in GetWindowLong.
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->exStyle;
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)(w->IsChild() ? (w->parent ? w->parent->hwnd : nullptr)
                                                         : (w->owner ? w->owner->hwnd : nullptr));
  }
  // Extra bytes are addressed by byte offset and the whole value must fit: with 16 bytes and an
  // 8-byte LONG_PTR, 8 is the last index accepted. memcpy is used because the offset need not be
  // aligned.
  if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, &w->extra[index], sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{(DWORD)old, (DWORD)value};
      // The window may edit styleNew before it takes effect, so the value stored below is the one
      // left in the structure and not necessarily the caller's.
      CallProc(w, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss);
      // The handler may have destroyed the window, so the pointer is fetched again before it is
      // written through.
      if (!(w = Get(hwnd))) return 0;
      if (index == GWL_STYLE) {
        // Visibility changes only through ShowWindow/SetWindowPos, but the bit may be set directly.
        w->style = ss.styleNew;
      } else {
        w->exStyle = ss.styleNew;
      }
      GeometryChanged();
      CallProc(w, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss);
      return old;
    }
    case GWLP_WNDPROC: w->proc = (WNDPROC)value; return old;
    case GWLP_USERDATA: w->userData = value; return old;
    case GWLP_ID: w->id = value; GeometryChanged(); return old;
    case GWLP_HINSTANCE: w->instance = (HINSTANCE)value; return old;
    case GWLP_HWNDPARENT:
      if (!w->IsChild()) {
        Window* o = Get((HWND)value);
        // Owners are kept as top-level windows, as in CreateWindowEx, so a child passed here is
        // replaced by its root. A null or stale handle clears the owner.
        w->owner = o ? Root(o) : nullptr;
      }
      return old;
  }
  if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(&w->extra[index], &value, sizeof value);
    return old;
  }
  if (index >= 0 && (size_t)index + sizeof(LONG) <= w->extra.size()) {
    LONG v = (LONG)value;
    std::memcpy(&w->extra[index], &v, sizeof v);
    return old;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// Reads extra bytes at LONG width, so neighbouring LONGs at offsets 0 and 4 stay separate and the
// last four bytes can be reached. The other indexes go through the Ptr form and are cut to a LONG.
LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  if (w && index >= 0 && (size_t)index + sizeof(LONG) <= w->extra.size() &&
      (size_t)index + sizeof(LONG_PTR) > w->extra.size()) {
    LONG v;
    std::memcpy(&v, &w->extra[index], sizeof v);
    return v;
  }
  if (w && index >= 0 && (size_t)index + sizeof(LONG) <= w->extra.size()) {
    LONG v;
    std::memcpy(&v, &w->extra[index], sizeof v);
    return v;
  }
  return (LONG)GetWindowLongPtr(hwnd, index);
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = Get(hwnd);
  // Writes only sizeof(LONG) bytes; passing this on to the Ptr form would overwrite the value next
  // to it where LONG_PTR is wider.
  if (w && index >= 0 && (size_t)index + sizeof(LONG) <= w->extra.size()) {
    LONG old;
    std::memcpy(&old, &w->extra[index], sizeof old);
    std::memcpy(&w->extra[index], &value, sizeof value);
    return old;
  }
  return (LONG)SetWindowLongPtr(hwnd, index, value);
}

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  // Only extra bytes can be reached as words; a negative index gives 0.
  if (!w || index < 0 || (size_t)index + sizeof(WORD) > w->extra.size()) return 0;
  WORD v;
  std::memcpy(&v, &w->extra[index], sizeof v);
  return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = Get(hwnd);
  if (!w || index < 0 || (size_t)index + sizeof(WORD) > w->extra.size()) return 0;
  WORD old;
  std::memcpy(&old, &w->extra[index], sizeof old);
  std::memcpy(&w->extra[index], &value, sizeof value);
  return old;
}

namespace {
// An integer name becomes "#" and its number, so 5 and the string "#5" name the same property.
// Other names ignore case.
std::string PropKey(LPCTSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((ULONG_PTR)name);
  return Upper(name);
}
}  // namespace

BOOL SetProp(HWND hwnd, LPCTSTR name, HANDLE data) {
  Window* w = Get(hwnd);
  if (!w || !name) return FALSE;
  w->props[PropKey(name)] = data;
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCTSTR name) {
  Window* w = Get(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

// Hands the stored handle back and forgets it; what it refers to is not freed here.
HANDLE RemoveProp(HWND hwnd, LPCTSTR name) {
  Window* w = Get(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

// ---- text -------------------------------------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : "")) != 0;
}

int GetWindowText(HWND hwnd, LPTSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  // Emptied first, so the buffer holds a valid string even when the window is gone or does not
  // answer.
  buffer[0] = 0;
  if (!IsWindow(hwnd)) return 0;
  return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)maxCount, (LPARAM)buffer);
}

int GetWindowTextLength(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text) { return SetWindowText(GetDlgItem(dialog, id), text); }

UINT GetDlgItemText(HWND dialog, int id, LPTSTR buffer, int maxCount) {
  return (UINT)GetWindowText(GetDlgItem(dialog, id), buffer, maxCount);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF is written as "-1" when signed and as "4294967295"
  // when not.
  std::string s = isSigned ? std::to_string((int)value) : std::to_string(value);
  return SetDlgItemText(dialog, id, s.c_str());
}

// Accepts optional spaces, a sign, digits and trailing spaces, and nothing else: " 12 " gives 12
// but "12a" fails. Failure returns 0, which is also a valid number, so only translated tells them
// apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  int n = GetWindowTextLength(item);
  std::string s(n + 1, '\0');
  GetWindowText(item, s.data(), n + 1);
  // Cut at the terminator, because the text received may be shorter than the length reported
  // before.
  s.resize(std::strlen(s.c_str()));
  size_t i = 0;
  while (i < s.size() && std::isspace((unsigned char)s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    if (s[i] == '-') {
      if (!isSigned) return 0;
      neg = true;
    }
    ++i;
  }
  if (i >= s.size() || !std::isdigit((unsigned char)s[i])) return 0;
  unsigned long long v = 0;
  for (; i < s.size() && std::isdigit((unsigned char)s[i]); ++i) {
    v = v * 10 + (s[i] - '0');
    // Tested after each digit, so v cannot overflow however long the text is. The signed limit is
    // one above the largest int, to let -2147483648 through; the check after the loop rejects that
    // value without a minus.
    if (v > (isSigned ? 2147483648ULL : 4294967295ULL)) return 0;
  }
  while (i < s.size() && std::isspace((unsigned char)s[i])) ++i;
  if (i != s.size()) return 0;
  if (isSigned && !neg && v > 2147483647ULL) return 0;
  if (translated) *translated = TRUE;
  // A negative result travels as its two's complement: "-12" returns 4294967284, which the caller
  // casts back to int.
  return neg ? (UINT)(-(long long)v) : (UINT)v;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, message, wParam, lParam) : 0;
}
