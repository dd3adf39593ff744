// Internal state of the window manager shared by its source files (not part of the interface).
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window/message_queue.h"
#include "platform/window/region.h"
#include "platform/window/window.h"

namespace platform::wm {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCTSTR menuName = nullptr;  // an integer resource id or a pointer into menuNameText
  std::string menuNameText;
  std::vector<LONG_PTR> extra;
};

struct ScrollBarState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabled = 0;  // ESB_ flags
  bool tracking = false;
};

struct ThreadQueue;

// Shared from itself so that a lookup of one of the thread's own windows needs no lock (see GetShared).
struct Window : std::enable_shared_from_this<Window> {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  Window* parent = nullptr;  // the desktop for top-level windows
  Window* owner = nullptr;
  std::vector<Window*> children;  // z-order, topmost first
  RECT rect{};    // window rectangle in the parent's client coordinates
  RECT client{};  // client rectangle in the parent's client coordinates
  RECT normalRect{};  // restored rectangle while minimized or maximized
  // The window region (SetWindowRgn) in window coordinates: painting and hit testing stay inside it.
  std::optional<Region> shape;
  std::string text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;
  HICON icon = nullptr;       // WM_SETICON, big
  HICON iconSmall = nullptr;  // WM_SETICON, small
  std::vector<BYTE> extra;
  std::map<std::string, HANDLE> props;
  std::shared_ptr<ThreadQueue> queue;
  DWORD threadId = 0;
  bool destroying = false;
  bool destroyed = false;
  // Painting.
  Region update;
  bool erase = false;
  bool ncPaint = false;
  bool internalPaint = false;
  bool painting = false;
  bool redrawOff = false;
  // Of a composed top-level window: what was drawn and is not shown yet (surface coordinates).
  std::vector<RECT> frameDamage;
  ScrollBarState scroll[2];
  bool lastActivePopupSet = false;
  HWND lastActivePopup = nullptr;

  bool IsChild() const { return (style & WS_CHILD) != 0; }
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;     // guarded by the sender's queue mutex
  bool replied = false;  // owner thread only
  bool notify = false;   // no reply wanted
  std::shared_ptr<ThreadQueue> sender;
};

// Mouse and keyboard input as submitted, routed to a window when the thread retrieves it.
struct RawInput {
  enum Kind { Move, Button, Wheel, Key, Char } kind = Move;
  POINT pt{};
  int button = 0;
  bool down = false;
  int delta = 0;
  bool horizontal = false;
  UINT vk = 0;
  LPARAM keyData = 0;
  bool sys = false;
  WPARAM keys = 0;  // MK_ flags when it happened
  DWORD time = 0;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  DWORD due = 0;
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::mutex m;
  std::condition_variable cv;
  // Guarded by m.
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  std::deque<RawInput> input;
  bool alive = true;
  bool quit = false;
  int quitCode = 0;
  unsigned long long wakeSeq = 0;  // grows with every message that arrives
  std::map<int, std::function<void()>> wakeHooks;  // called (under m) when a message arrives
  int nextWakeHook = 1;
  // Owner thread only.
  DWORD lastTime = 0;
  POINT lastPos{};
  std::vector<SentMessage*> receiving;  // cross-thread sends being handled, innermost last
  UINT_PTR nextThreadTimer = 1;
};

// The window table. Only the owner thread changes a window; the table itself is shared.
struct Manager {
  std::mutex m;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  // Bumped whenever a window is marked destroyed or leaves the table: Get's per-thread cache holds only while it stays.
  std::atomic<uint64_t> generation{0};
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // by upper-cased name
  std::map<DWORD, std::weak_ptr<ThreadQueue>> queues;
  std::map<std::string, UINT> registeredMessages;
  ATOM nextAtom = 0xC000;
  UINT nextRegisteredMessage = 0xC000;
  uintptr_t nextHandle = 0x10000;
  Window* desktop = nullptr;
  SIZE screen{1920, 1080};
};

Manager& M();
// The window for a handle, or null for a null, stale or destroyed handle.
Window* Get(HWND hwnd);
std::shared_ptr<Window> GetShared(HWND hwnd);
// Records that some window's place, size, parent, z-order, visibility, style or id changed.
void GeometryChanged();
// The calling thread's queue, created on first use.
ThreadQueue& CurrentQueue();
// The calling thread's queue, or null while it has none (never makes one).
ThreadQueue* CurrentQueueIfAny();
std::shared_ptr<ThreadQueue> CurrentQueueShared();
DWORD Now();

// Calls the window procedure on the owner thread (the caller must be that thread).
LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
// Screen position of a window's client origin and of its window origin.
POINT ClientOrigin(const Window* w);
POINT WindowOrigin(const Window* w);
// Frame insets (left, top, right, bottom) that the default WM_NCCALCSIZE takes from the window rectangle.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);
// The same for a window, with the height its menu bar has now.
RECT FrameInsetsOf(const Window* w);
int MenuBarHeight(const Window* w);
const platform::MenuBarHandler& MenuBar();
// Window rectangle in the window's own coordinates and client rectangle relative to the window's top-left.
RECT ClientInWindow(const Window* w);
bool IsVisibleChain(const Window* w);
void UnlinkFromParent(Window* w);
void LinkToParent(Window* w, Window* parent, HWND insertAfter);
void RemoveWindowTimers(ThreadQueue& q, HWND hwnd);
void WakeQueue(ThreadQueue& q);
// Posts routed input to a thread's queue, a mouse move replacing an unread one to the same window.
bool PostInput(ThreadQueue& q, const MSG& msg);
// Queues submitted input on the calling thread, to be routed when the thread retrieves it.
void QueueInput(const RawInput& in);
// The root (top-level) window of a window.
Window* Root(Window* w);
// The visible window under a screen point: top-level windows in z-order, then their children. Windows in skip (and
// what lies inside them) are looked through.
Window* WindowAt(POINT screen, const std::vector<Window*>* skip);

// Called by other areas of the window manager when a window goes away (focus, capture, caret, active window ...).
void ForgetInputState(HWND hwnd);
// Focus and activation follow windows that are shown or hidden.
void OnShown(Window* w, bool activate);
void OnHidden(Window* w);
POINT CursorPosition();
// Turns one piece of submitted input into the messages it makes, as the thread retrieves it.
void RouteInput(const RawInput& in, std::vector<MSG>& out);
// Keeps the key state that GetKeyState tells in step with the input messages the thread takes.
void OnInputRetrieved(const MSG* msg);
// Invalidates a rectangle in the window's client coordinates (nullptr: whole client), with its children.
void InvalidateClient(Window* w, const RECT* rect, bool erase, bool children);
void InvalidateFrame(Window* w);
// The first window of this thread (parent before child) that needs WM_PAINT.
Window* FindPaintWindow(ThreadQueue& q, HWND filter);
void ReleaseSurface(Window* w);
// Shows the frames of the thread's composed top-level windows (WS_EX_COMPOSITED) once none of its windows waits to
// be painted: what one change drew in several windows reaches the screen at once. Called as the thread looks for
// its next message and before it waits.
void PresentComposedFrames(ThreadQueue& q);
// Default handling of the non-client messages and scroll bars.
LRESULT DefNcHitTest(Window* w, POINT screen);
void ClampScroll(ScrollBarState& s);
// Draws the frame, the caption and the scroll bars of a window on its window DC.
void DrawNonClient(Window* w, HDC dc);
// A press on a scroll bar of the frame starts tracking it (false: the hit was no scroll bar).
bool NcScrollButtonDown(Window* w, int hit, POINT screen);
void CancelScrollTracking(HWND hwnd);
// Mouse messages of a window whose scroll bar is being tracked go to the tracking instead of the window.
bool ScrollTrackingMessage(const MSG* msg);

// Moving and sizing a window by its caption or border with the mouse.
void StartSizeMove(Window* w, int hit, POINT screen);
void CancelSizeMove(HWND hwnd);
// The messages of a move or size in progress go to it; true when it took the message.
bool SizeMoveMessage(const MSG* msg);

}  // namespace platform::wm
