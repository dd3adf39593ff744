#include "platform/backend/sdl_backend.h"
#include "platform/window/screen_overlay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl_keys.h"
#include "platform/backend/window_surface.h"
#include "platform/gdi/gdi.h"
#include "platform/text/unicode.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace platform {

namespace {

// Xlib ends the process when the display connection breaks; say why and end it with a failure code instead of
// leaving it to a crash in the next call.
int DisplayLost(Display*) {
  std::fprintf(stderr, "vxa: the connection to the display was lost\n");
  std::fflush(stderr);
  std::_Exit(2);
}

// Xlib's default handler ends the process on any protocol error, such as a request naming a window that was just
// destroyed: log it and go on (the request's effect is lost, the program is not).
int LogXError(Display* display, XErrorEvent* error) {
  static std::atomic<int> logged{0};
  int n = logged.fetch_add(1);
  if (n > 100) return 0;
  if (n == 100) {
    std::fprintf(stderr, "vxa: further X errors are not logged\n");
    return 0;
  }
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  char number[16], request[80] = {};
  std::snprintf(number, sizeof number, "%d", error->request_code);
  XGetErrorDatabaseText(display, "XRequest", number, number, request, sizeof request);
  std::fprintf(stderr, "vxa: X error ignored: %s (request %s, resource 0x%lx)\n", text, request,
               (unsigned long)error->resourceid);
  std::fflush(stderr);
  return 0;
}

// SDL's display connection (X11 only): read from a hidden window made for the purpose, as SDL tells it only
// through a window.
Display* SdlDisplayConnection() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!probe) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  Display* display = SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display
                                                                                           : nullptr;
  SDL_DestroyWindow(probe);
  return display;
}

// Text from other programs may not be UTF-8: broken sequences become U+FFFD.
std::string RepairUtf8(const char* s) { return Utf16ToUtf8(Utf8ToUtf16(s, -1).c_str(), -1); }

int Width(const RECT& r) { return std::max(1, (int)(r.right - r.left)); }
int Height(const RECT& r) { return std::max(1, (int)(r.bottom - r.top)); }

bool IsPopupMenu(HWND hwnd) {
  char name[64] = {};
  GetClassName(hwnd, name, sizeof name);
  return std::strcmp(name, "#32768") == 0;
}

bool IsTip(HWND hwnd) {
  char name[64] = {};
  GetClassName(hwnd, name, sizeof name);
  return std::strcmp(name, "tooltips_class32") == 0;
}

// The native kind of a top-level window: menus, tips and other pop-ups and tool windows stay out of the task bar.
Uint32 KindFlags(HWND hwnd) {
  DWORD style = (DWORD)GetWindowLongPtr(hwnd, GWL_STYLE);
  DWORD ex = (DWORD)GetWindowLongPtr(hwnd, GWL_EXSTYLE);
  Uint32 flags = 0;
  if (IsPopupMenu(hwnd))
    flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
  else if (IsTip(hwnd))
    flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR;
  else if ((ex & WS_EX_TOOLWINDOW) || ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION))
    flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;
  if (ex & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  return flags;
}

// Menus, tips and caption-less pop-ups (drop-down lists, calendars, drag tips) work for the window that opened
// them: the keyboard stays there.
bool TakesActivation(HWND hwnd) {
  DWORD style = (DWORD)GetWindowLongPtr(hwnd, GWL_STYLE);
  DWORD ex = (DWORD)GetWindowLongPtr(hwnd, GWL_EXSTYLE);
  bool bareDropDown = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
  return !IsPopupMenu(hwnd) && !IsTip(hwnd) && !(ex & WS_EX_NOACTIVATE) && !bareDropDown;
}

// Tells a window manager not to give the keyboard to a window that does not take it.
void RefuseKeyboard(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XWMHints* hints = XGetWMHints(info.info.x11.display, info.info.x11.window);
  XWMHints none{};
  XWMHints* h = hints ? hints : &none;
  h->flags |= InputHint;
  h->input = False;
  XSetWMHints(info.info.x11.display, info.info.x11.window, h);
  if (hints) XFree(hints);
}

// Whether the display's keyboard focus is on a native window (a pop-up the display focused on its own, too).
bool HasKeyboardFocus(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return SDL_GetKeyboardFocus() == w;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(info.info.x11.display, &focus, &revert);
  return focus == info.info.x11.window;
}

SDL_SystemCursor SystemCursor(UINT id) {
  switch (id) {
    case OCR_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case OCR_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case OCR_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case OCR_SIZE: case OCR_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case OCR_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case OCR_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case OCR_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case OCR_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case OCR_NO: return SDL_SYSTEM_CURSOR_NO;
    case OCR_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case OCR_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// An icon or cursor drawn into 32-bit pixels with alpha: drawn once on black and once on white, a pixel that
// changes with the background is transparent.
// An icon's or cursor's image at the screen's scale (each of its pixels a block of whole pixels), with its hot spot.
SDL_Surface* IconImage(HICON icon, POINT* hotspot) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return nullptr;
  BITMAP bm{};
  GetObject(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  const int w = ScaleToScreen(bm.bmWidth), h = ScaleToScreen(info.hbmColor ? bm.bmHeight : bm.bmHeight / 2);
  if (hotspot) *hotspot = POINT{(LONG)ScaleToScreen((int)info.xHotspot), (LONG)ScaleToScreen((int)info.yHotspot)};
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (w <= 0 || h <= 0 || w > 256 || h > 256) return nullptr;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<uint32_t> on[2];
  for (int pass = 0; pass < 2; ++pass) {
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) break;
    HGDIOBJ old = SelectObject(dc, dib);
    RECT all{0, 0, w, h};
    HBRUSH back = (HBRUSH)GetStockObject(pass ? WHITE_BRUSH : BLACK_BRUSH);
    FillRect(dc, &all, back);
    DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    GdiFlush();
    on[pass].assign((uint32_t*)bits, (uint32_t*)bits + (size_t)w * h);
    SelectObject(dc, old);
    DeleteObject(dib);
  }
  DeleteDC(dc);
  if (on[0].size() != (size_t)w * h || on[1].size() != (size_t)w * h) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y) {
    auto* row = (uint32_t*)((uint8_t*)s->pixels + (size_t)y * s->pitch);
    for (int x = 0; x < w; ++x) {
      uint32_t black = on[0][(size_t)y * w + x] & 0xFFFFFF, white = on[1][(size_t)y * w + x] & 0xFFFFFF;
      row[x] = black == white ? (0xFF000000u | black) : 0;
    }
  }
  return s;
}

}  // namespace

struct SdlBackend::Impl {
  struct Top {
    cairo_surface_t* surface = nullptr;
    SDL_Window* win = nullptr;
    RECT rect{};
    bool visible = false;
    HICON icon = nullptr;
    std::string title;
    std::deque<RECT> requested;  // recent rectangles asked of the native window (their events come back later)
  };
  std::thread::id uiThread;
  std::map<HWND, Top> tops;
  std::unordered_map<Uint32, HWND> byId;
  // On X11 the loop waits in poll(2) on the display connection and an eventfd that other threads write to wake
  // it: SDL's own wake-up is an X event sent to one of its windows from the posting thread, which races with
  // the UI thread destroying that window. Other video drivers keep SDL's wait and wake-up event.
  Display* x11 = nullptr;
  int wakeFd = -1;
  Uint32 wakeEvent = 0;
  std::atomic<bool> wakePending{false};  // a wake-up was sent and not yet taken: later ones need not send again
  std::map<UINT, SDL_Cursor*> systemCursors;
  std::map<HCURSOR, SDL_Cursor*> imageCursors;
  std::mutex clipLock;
  std::string clipText;  // the last text known, for other threads
  bool clipHas = false;
  bool composing = false;
  bool focusLost = false;
  bool keyboardHandedBack = false;  // the layer took the keyboard back from a pop-up; the next gain answers it
  bool restating = false;  // the last event was that gain, or a press SDL restated right after it
  Uint32 gainedAt = 0;
  bool captured = false;
  bool applyingNative = false;  // a move or size made by the window manager is being given to the layer

  bool OnUiThread() const { return std::this_thread::get_id() == uiThread; }

  // The shown native window of a top-level window, or null.
  SDL_Window* Shown(HWND top) {
    auto it = top ? tops.find(top) : tops.end();
    return it != tops.end() && it->second.win && it->second.visible ? it->second.win : nullptr;
  }

  // Gives the display's keyboard to the window that should hold it instead of the one leaving (or refusing it):
  // the layer's active window, else the nearest shown owner of the leaving one. Without a window manager nobody
  // else would: the keyboard would go nowhere.
  void HandKeyboardBack(HWND leaving) {
    HWND to = GetActiveWindow();
    if (to == leaving || !Shown(to)) {
      to = nullptr;
      for (HWND o = GetWindow(leaving, GW_OWNER); o; o = GetWindow(o, GW_OWNER)) {
        HWND root = GetAncestor(o, GA_ROOT);
        if (root && root != leaving && Shown(root)) {
          to = root;
          break;
        }
        if (root) o = root;
      }
    }
    if (SDL_Window* w = Shown(to)) {
      // Only a pop-up's moment with the keyboard is answered by presses to drop: after a dialog the user may well
      // be pressing a key just as the keyboard comes back.
      keyboardHandedBack = !TakesActivation(leaving);
      SDL_SetWindowInputFocus(w);
      if (x11) XSync(x11, False);
    }
  }

  // Hides or destroys a native window; the keyboard it held goes back to the active window or its owner.
  void Withdraw(HWND hwnd, SDL_Window* win, bool destroy) {
    bool focused = HasKeyboardFocus(win);
    if (destroy)
      SDL_DestroyWindow(win);
    else
      SDL_HideWindow(win);
    if (focused) HandKeyboardBack(hwnd);
  }

  // Whether the display's keyboard is on one of the program's windows.
  bool HoldsKeyboard() {
    if (SDL_GetKeyboardFocus()) return true;
    for (auto& [h, t] : tops)
      if (t.win && t.visible && HasKeyboardFocus(t.win)) return true;
    return false;
  }

  Top* FindTop(Uint32 windowId, HWND* hwnd = nullptr) {
    auto it = byId.find(windowId);
    if (it == byId.end()) return nullptr;
    auto t = tops.find(it->second);
    if (t == tops.end()) return nullptr;
    if (hwnd) *hwnd = it->second;
    return &t->second;
  }

  POINT ToScreen(const Top& t, int x, int y) const { return POINT{t.rect.left + x, t.rect.top + y}; }

  // Empties the eventfd, then allows the next Wake to write again. In this order a Wake that did not write ran
  // before the wait ends, so the caller's check after PumpEvents sees what was posted before it.
  void TakeWake() {
    uint64_t count;
    while (read(wakeFd, &count, sizeof count) == (ssize_t)sizeof count) {
    }
    wakePending = false;
  }

  // Waits up to ms (INFINITE: no limit) until the display connection has input or Wake was called; true when
  // the display has input to pump.
  bool WaitForInput(DWORD ms) {
    // Sends the requests still buffered (their answers could not come otherwise) and takes in events already read
    // from the connection, which poll would not see.
    if (XPending(x11) > 0) return true;
    pollfd fds[2] = {{ConnectionNumber(x11), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int timeout = ms == INFINITE ? -1 : (int)std::min<DWORD>(ms, 0x7FFFFFFF);
    if (poll(fds, 2, timeout) < 0) return true;  // a signal: let the caller look again
    if (fds[1].revents & POLLIN) TakeWake();
    return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }

  // The first event of a pump: one already queued, else the first to come within ms; false when none came.
  bool FirstEvent(SDL_Event& e, DWORD ms);
  // Hands one event to the layer; false for the wake-up event, which carries no input.
  bool Dispatch(SdlBackend& backend, const SDL_Event& e);
  // The handlers of Dispatch, one per kind of event.
  void OnMouseMotion(const SDL_MouseMotionEvent& e);
  void OnMouseButton(const SDL_MouseButtonEvent& e);
  void OnMouseWheel(const SDL_MouseWheelEvent& e);
  void OnKey(const SDL_KeyboardEvent& e);
  void OnTextEditing(const SDL_TextEditingEvent& e);
  void OnTextInput(const SDL_TextInputEvent& e);
  void OnWindowEvent(SdlBackend& backend, const SDL_WindowEvent& e);
  void OnWindowMovedOrSized(Top& t, HWND hwnd, const SDL_WindowEvent& e);
  void OnFocusGained(HWND hwnd, Uint32 timestamp);
  void OnMouseLeft();
  // Set by a handler whose event keeps `restating` on; every other event ends it.
  bool keepRestating = false;
  // After the program lost the keyboard to another one: held keys come up, capture ends, the active window
  // deactivates.
  void AfterKeyboardLost();
};

std::unique_ptr<SdlBackend> SdlBackend::Open(std::string* error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface is the display's own shared-memory image: no GPU, no GL driver loaded.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // X11 (XWayland on a Wayland desktop) unless SDL_VIDEODRIVER asks for another.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver || !*driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // A busy X server can refuse a connection for a moment (its listen queue full): a few tries over about a second
  // before the display counts as unreachable.
  int failures = 0;
  while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (++failures == 5) {
      if (error) *error = SDL_GetError();
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  b->m_impl->uiThread = std::this_thread::get_id();
  b->m_impl->wakeEvent = SDL_RegisterEvents(1);
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    XSetIOErrorHandler(DisplayLost);
    XSetErrorHandler(LogXError);
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Display* display = fd >= 0 ? SdlDisplayConnection() : nullptr;
    if (display) {
      b->m_impl->x11 = display;
      b->m_impl->wakeFd = fd;
    } else if (fd >= 0) {
      close(fd);
    }
  }
  SDL_StartTextInput();
  return b;
}

SdlBackend::SdlBackend() : m_impl(std::make_unique<Impl>()) {}

SdlBackend::~SdlBackend() {
  for (auto& [h, t] : m_impl->tops) {
    if (t.win) SDL_DestroyWindow(t.win);
    if (t.surface) cairo_surface_destroy(t.surface);
  }
  for (auto& [id, c] : m_impl->systemCursors) SDL_FreeCursor(c);
  for (auto& [h, c] : m_impl->imageCursors) SDL_FreeCursor(c);
  if (m_impl->wakeFd >= 0) close(m_impl->wakeFd);
  // SDL video stays up for the process: starting it again after SDL_Quit fails in some runs, and a later
  // backend reuses it.
}

SIZE SdlBackend::ScreenSize() {
  SDL_Rect r{};
  if (SDL_GetDisplayBounds(0, &r) != 0) return SIZE{1920, 1080};
  return SIZE{r.w, r.h};
}

RECT SdlBackend::WorkArea() {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return DisplayBackend::WorkArea();
  return RECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

void SdlBackend::ReadScaleSettings(ScaleSettings* settings) {
  if (Display* display = m_impl->x11 ? m_impl->x11 : SdlDisplayConnection()) {
    // The resources the desktop set on the screen when SDL connected (xrdb), as the X toolkits read them.
    if (const char* text = XResourceManagerString(display)) {
      XrmInitialize();
      if (XrmDatabase db = XrmGetStringDatabase(text)) {
        char* type = nullptr;
        XrmValue value{};
        if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
          char* end = nullptr;
          double dpi = std::strtod(value.addr, &end);
          if (end != value.addr && dpi > 0) settings->xftDpi = dpi;
        }
        XrmDestroyDatabase(db);
      }
    }
    return;
  }
  // Elsewhere (Wayland) the output's scale: a window's pixels against its size.
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!probe) return;
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(probe, &w, &h);
  SDL_GetWindowSizeInPixels(probe, &pw, &ph);
  SDL_DestroyWindow(probe);
  if (w > 0 && pw > 0) settings->outputScale = double(pw) / w;
}

cairo_surface_t* SdlBackend::Surface(HWND top, SIZE size) {
  Impl::Top& t = m_impl->tops[top];
  t.surface = ResizeSurface(t.surface, size);
  return t.surface;
}

cairo_surface_t* SdlBackend::ExistingSurface(HWND top) {
  auto it = m_impl->tops.find(top);
  return it == m_impl->tops.end() ? nullptr : it->second.surface;
}

void SdlBackend::ScrollPixels(HWND top, int dx, int dy, const std::vector<RECT>& moved,
                              const std::vector<RECT>& repainted) {
  auto it = m_impl->tops.find(top);
  if (it != m_impl->tops.end() && it->second.surface)
    it->second.surface = ScrollSurfacePixels(it->second.surface, dx, dy, moved, true, repainted);
}

void SdlBackend::ReleaseSurface(HWND top) {
  auto it = m_impl->tops.find(top);
  if (it == m_impl->tops.end()) return;
  if (it->second.win) {
    m_impl->byId.erase(SDL_GetWindowID(it->second.win));
    SDL_Window* win = it->second.win;
    it->second.win = nullptr;
    it->second.visible = false;
    m_impl->Withdraw(top, win, true);
  }
  if (it->second.surface) cairo_surface_destroy(it->second.surface);
  m_impl->tops.erase(it);
}

void SdlBackend::TopLevelChanged(HWND top, const RECT& screenRect, bool visible) {
  Impl::Top& t = m_impl->tops[top];
  bool wasVisible = t.visible;
  RECT old = t.rect;
  t.rect = screenRect;
  t.visible = visible;
  if (!m_impl->OnUiThread()) return;
  if (!visible) {
    if (t.win) m_impl->Withdraw(top, t.win, false);
    return;
  }
  char title[256] = {};
  GetWindowText(top, title, sizeof title);
  if (!t.win) {
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | KindFlags(top);
    t.win = SDL_CreateWindow(title, screenRect.left, screenRect.top, Width(screenRect), Height(screenRect), flags);
    if (!t.win) {
      std::fprintf(stderr, "vxa: a window could not be shown: %s\n", SDL_GetError());
      return;
    }
    t.title = title;
    m_impl->byId[SDL_GetWindowID(t.win)] = top;
    // Owned windows stay above their owners.
    if (HWND owner = GetWindow(top, GW_OWNER)) {
      auto o = m_impl->tops.find(owner);
      if (o != m_impl->tops.end() && o->second.win && !(flags & (SDL_WINDOW_POPUP_MENU | SDL_WINDOW_TOOLTIP)))
        SDL_SetWindowModalFor(t.win, o->second.win);
    }
  } else if (!m_impl->applyingNative) {
    bool moved = old.left != screenRect.left || old.top != screenRect.top;
    bool sized = Width(old) != Width(screenRect) || Height(old) != Height(screenRect);
    if (moved || sized) {
      t.requested.push_back(screenRect);
      if (t.requested.size() > 8) t.requested.pop_front();
    }
    if (sized) SDL_SetWindowSize(t.win, Width(screenRect), Height(screenRect));
    if (moved) SDL_SetWindowPosition(t.win, screenRect.left, screenRect.top);
  }
  if (t.title != title) {
    t.title = title;
    SDL_SetWindowTitle(t.win, title);
  }
  HICON icon = (HICON)SendMessage(top, WM_GETICON, ICON_BIG, 0);
  if (!icon) icon = (HICON)GetClassLongPtr(top, GCLP_HICON);
  if (icon != t.icon) {
    t.icon = icon;
    if (SDL_Surface* image = icon ? IconImage(icon, nullptr) : nullptr) {
      SDL_SetWindowIcon(t.win, image);
      SDL_FreeSurface(image);
    }
  }
  if (!wasVisible || !(SDL_GetWindowFlags(t.win) & SDL_WINDOW_SHOWN)) {
    bool activates = TakesActivation(top);
    if (!activates) RefuseKeyboard(t.win);
    SDL_ShowWindow(t.win);
    if (activates) {
      SDL_RaiseWindow(t.win);
      SDL_SetWindowInputFocus(t.win);
    } else if (HasKeyboardFocus(t.win)) {
      // SDL focuses every window it maps when no window manager runs.
      m_impl->HandKeyboardBack(top);
    }
    if (t.surface) Present(top, RECT{0, 0, cairo_image_surface_get_width(t.surface),
                                     cairo_image_surface_get_height(t.surface)});
  }
}

void SdlBackend::Present(HWND top, const RECT& damaged) { PresentFrame(top, {damaged}); }

void SdlBackend::PresentFrame(HWND top, const std::vector<RECT>& damaged) {
  if (!m_impl->OnUiThread()) return;
  auto it = m_impl->tops.find(top);
  if (it == m_impl->tops.end()) return;
  Impl::Top& t = it->second;
  if (!t.win || !t.visible || !t.surface) return;
  SDL_Surface* ws = SDL_GetWindowSurface(t.win);
  if (!ws) return;
  int sw = cairo_image_surface_get_width(t.surface), sh = cairo_image_surface_get_height(t.surface);
  cairo_surface_flush(t.surface);
  std::vector<SDL_Rect> shown;
  if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
  for (const RECT& part : damaged) {
    int x0 = std::max<int>(0, part.left), y0 = std::max<int>(0, part.top);
    int x1 = std::min({(int)part.right, sw, ws->w}), y1 = std::min({(int)part.bottom, sh, ws->h});
    if (x1 <= x0 || y1 <= y0) continue;
    unsigned char* dst = (unsigned char*)ws->pixels + (size_t)y0 * ws->pitch + (size_t)x0 * ws->format->BytesPerPixel;
    // The screen's overlay goes on top of the window's own pixels.
    cairo_surface_t* over = cairo_image_surface_create(CAIRO_FORMAT_RGB24, x1 - x0, y1 - y0);
    cairo_t* oc = cairo_create(over);
    cairo_set_source_surface(oc, t.surface, -x0, -y0);
    cairo_set_operator(oc, CAIRO_OPERATOR_SOURCE);
    cairo_paint(oc);
    cairo_destroy(oc);
    ApplyScreenOverlay(over, POINT{t.rect.left + x0, t.rect.top + y0});
    cairo_surface_flush(over);
    // Cairo's RGB24 is SDL's XRGB8888 (RGB888) in native byte order.
    SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_RGB888, cairo_image_surface_get_data(over),
                      cairo_image_surface_get_stride(over), ws->format->format, dst, ws->pitch);
    cairo_surface_destroy(over);
    shown.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    m_presentedPixels += (long long)(x1 - x0) * (y1 - y0);
  }
  if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
  if (shown.empty()) return;
  // One update of the window for all the frame's parts.
  SDL_UpdateWindowSurfaceRects(t.win, shown.data(), (int)shown.size());
  m_presentedRects += (int)shown.size();
}

void SdlBackend::ScreenDrawn() {
  if (!m_impl->OnUiThread()) return;
  for (auto& [top, t] : m_impl->tops)
    if (t.visible && t.surface)
      Present(top, RECT{0, 0, cairo_image_surface_get_width(t.surface), cairo_image_surface_get_height(t.surface)});
}

void SdlBackend::SetCursorShape(HCURSOR cursor) {
  if (!m_impl->OnUiThread()) return;
  if (!cursor) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor* c = nullptr;
  if (UINT id = StandardCursorId(cursor)) {
    SDL_Cursor*& slot = m_impl->systemCursors[id];
    if (!slot) slot = SDL_CreateSystemCursor(SystemCursor(id));
    c = slot;
  } else {
    auto it = m_impl->imageCursors.find(cursor);
    if (it == m_impl->imageCursors.end()) {
      POINT hot{};
      SDL_Surface* image = IconImage((HICON)cursor, &hot);
      SDL_Cursor* made = image ? SDL_CreateColorCursor(image, hot.x, hot.y) : nullptr;
      if (image) SDL_FreeSurface(image);
      it = m_impl->imageCursors.emplace(cursor, made).first;
    }
    c = it->second;
    if (!c) {
      SDL_Cursor*& arrow = m_impl->systemCursors[OCR_NORMAL];
      if (!arrow) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
      c = arrow;
    }
  }
  if (c) SDL_SetCursor(c);
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::WarpCursor(POINT screen) {
  if (!m_impl->OnUiThread()) return;
  for (auto& [h, t] : m_impl->tops) {
    if (t.win && t.visible && PtInRect(&t.rect, screen)) {
      SDL_WarpMouseInWindow(t.win, screen.x - t.rect.left, screen.y - t.rect.top);
      return;
    }
  }
  SDL_WarpMouseGlobal(screen.x, screen.y);
}

void SdlBackend::SetClipboardText(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(m_impl->clipLock);
    m_impl->clipText = text;
    m_impl->clipHas = true;
  }
  if (m_impl->OnUiThread()) SDL_SetClipboardText(text.c_str());
}

bool SdlBackend::GetClipboardText(std::string* text) {
  std::lock_guard<std::mutex> lock(m_impl->clipLock);
  if (m_impl->OnUiThread()) {
    m_impl->clipHas = SDL_HasClipboardText() == SDL_TRUE;
    if (m_impl->clipHas) {
      char* s = SDL_GetClipboardText();
      m_impl->clipText = RepairUtf8(s ? s : "");
      SDL_free(s);
    } else {
      m_impl->clipText.clear();
    }
  }
  if (!m_impl->clipHas) return false;
  if (text) *text = m_impl->clipText;
  return true;
}

bool SdlBackend::DeliversEvents() const { return m_impl->OnUiThread(); }

void SdlBackend::Wake() {
  if (m_impl->wakePending.exchange(true)) return;
  if (m_impl->wakeFd >= 0) {
    uint64_t one = 1;
    // Fails only on a full counter, which is readable already.
    [[maybe_unused]] ssize_t written = write(m_impl->wakeFd, &one, sizeof one);
    return;
  }
  SDL_Event e{};
  e.type = m_impl->wakeEvent;
  SDL_PushEvent(&e);
}

void* SdlBackend::NativeWindow(HWND top) const {
  auto it = m_impl->tops.find(top);
  return it == m_impl->tops.end() ? nullptr : it->second.win;
}

namespace {

// Keys that are down when the program loses the keyboard come up, so no key stays held in GetKeyState.
void ReleaseHeldKeys() {
  for (UINT vk = 0x07; vk < 0xFF; ++vk) {
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) continue;  // go up with their left and right keys
    if (GetAsyncKeyState((int)vk) & 0x8000) SubmitKey(vk, false);
  }
  for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
    if (GetAsyncKeyState((int)vk) & 0x8000) SubmitKey(vk, false);
}

bool IsModifierVirtualKey(UINT vk) {
  for (UINT m : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN})
    if (vk == m) return true;
  return false;
}

int MouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

bool SdlBackend::Impl::FirstEvent(SDL_Event& e, DWORD ms) {
  if (SDL_PollEvent(&e)) return true;
  if (ms == 0) return false;
  if (x11) return WaitForInput(ms) && SDL_PollEvent(&e);
  return SDL_WaitEventTimeout(&e, ms == INFINITE ? -1 : (int)std::min<DWORD>(ms, 0x7FFFFFFF)) != 0;
}

bool SdlBackend::Impl::Dispatch(SdlBackend& backend, const SDL_Event& e) {
  if (e.type == wakeEvent) {
    wakePending = false;
    return false;
  }
  // Kept by a focus gain that answers the layer's hand-back and by the restated presses that follow it; any other
  // event ends them.
  keepRestating = false;
  switch (e.type) {
    case SDL_MOUSEMOTION: OnMouseMotion(e.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnMouseButton(e.button); break;
    case SDL_MOUSEWHEEL: OnMouseWheel(e.wheel); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(e.key); break;
    case SDL_TEXTEDITING: OnTextEditing(e.edit); break;
    case SDL_TEXTINPUT: OnTextInput(e.text); break;
    case SDL_WINDOWEVENT: OnWindowEvent(backend, e.window); break;
    default: break;
  }
  restating = keepRestating;
  return true;
}

void SdlBackend::Impl::OnMouseMotion(const SDL_MouseMotionEvent& e) {
  if (Top* t = FindTop(e.windowID)) SubmitMouseMove(ToScreen(*t, e.x, e.y));
}

void SdlBackend::Impl::OnMouseButton(const SDL_MouseButtonEvent& e) {
  int button = MouseButton(e.button);
  Top* t = FindTop(e.windowID);
  if (button >= 0 && t) SubmitMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, ToScreen(*t, e.x, e.y));
}

void SdlBackend::Impl::OnMouseWheel(const SDL_MouseWheelEvent& e) {
  Top* t = FindTop(e.windowID);
  if (!t) return;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  POINT at = ToScreen(*t, x, y);
  int flip = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  if (e.y) SubmitMouseWheel(e.y * 120 * flip, at);
  if (e.x) SubmitMouseWheel(e.x * 120 * flip, at, true);
}

// How long after a keyboard focus gain SDL's restated presses of held modifiers may come.
const Uint32 kRestatedWithinMs = 250;

void SdlBackend::Impl::OnKey(const SDL_KeyboardEvent& e) {
  UINT vk = VirtualKeyFromScancode(e.keysym.scancode, (e.keysym.mod & KMOD_NUM) != 0);
  if (!vk) return;
  // When its keyboard focus moves, SDL restates its own table of held keys as key events: a press of each
  // modifier the display holds, right after the window that gains the keyboard is told so, and a release of
  // every key for the window that loses it. A pop-up that refuses activation holds the display's keyboard
  // only until the layer hands it back, so every key reported for it is such a restating, and so are the
  // presses that come with the keyboard handed back. Taken as typing, a restated Alt press closed the menu
  // that the same Alt+F had just opened (its window took the keyboard for a moment).
  HWND to = nullptr;
  FindTop(e.windowID, &to);
  const bool down = e.type == SDL_KEYDOWN;
  // A press of the key typed just then comes after its restating, marked as a repeat: it is passed on. SDL asks the
  // display server for the held keys between the gain and their presses, a round trip that a busy machine stretches
  // to many milliseconds.
  const bool restated =
      restating && down && !e.repeat && IsModifierVirtualKey(vk) && e.timestamp - gainedAt <= kRestatedWithinMs;
  if (restated || (to && !TakesActivation(to))) {
    keepRestating = restated;
    return;
  }
  SubmitKey(vk, down);
}

void SdlBackend::Impl::OnTextEditing(const SDL_TextEditingEvent& e) {
  bool editing = e.text[0] != 0;
  HWND focus = GetFocus();
  if (editing && !composing) {
    composing = true;
    if (focus) PostMessage(focus, WM_IME_STARTCOMPOSITION, 0, 0);
  } else if (!editing && composing) {
    composing = false;
    if (focus) PostMessage(focus, WM_IME_ENDCOMPOSITION, 0, 0);
  }
}

void SdlBackend::Impl::OnTextInput(const SDL_TextInputEvent& e) {
  if (composing) {
    composing = false;
    if (HWND focus = GetFocus()) PostMessage(focus, WM_IME_ENDCOMPOSITION, 0, 0);
  }
  // With the left Alt key held the keys make WM_SYSCHAR (menu mnemonics) instead of text.
  bool altOnly = (GetAsyncKeyState(VK_LMENU) & 0x8000) && !(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  if (!altOnly) SubmitText(RepairUtf8(e.text).c_str());
}

void SdlBackend::Impl::OnWindowEvent(SdlBackend& backend, const SDL_WindowEvent& e) {
  HWND hwnd = nullptr;
  Top* t = FindTop(e.windowID, &hwnd);
  if (!t || !hwnd) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      if (t->surface)
        backend.Present(hwnd, RECT{0, 0, cairo_image_surface_get_width(t->surface),
                                   cairo_image_surface_get_height(t->surface)});
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: OnWindowMovedOrSized(*t, hwnd, e); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: OnFocusGained(hwnd, e.timestamp); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: focusLost = true; break;
    case SDL_WINDOWEVENT_LEAVE: OnMouseLeft(); break;
    case SDL_WINDOWEVENT_CLOSE: PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

void SdlBackend::Impl::OnWindowMovedOrSized(Top& t, HWND hwnd, const SDL_WindowEvent& e) {
  const bool moved = e.event == SDL_WINDOWEVENT_MOVED;
  RECT now = t.rect;
  if (moved)
    OffsetRect(&now, e.data1 - now.left, e.data2 - now.top);
  else
    now.right = now.left + e.data1, now.bottom = now.top + e.data2;
  if (EqualRect(&now, &t.rect)) return;
  // A late answer to a change the layer asked for is not the window manager's.
  for (const RECT& r : t.requested) {
    bool same = moved ? (r.left == now.left && r.top == now.top)
                      : (Width(r) == Width(now) && Height(r) == Height(now));
    if (same) return;
  }
  applyingNative = true;
  SetWindowPos(hwnd, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  applyingNative = false;
}

void SdlBackend::Impl::OnFocusGained(HWND hwnd, Uint32 timestamp) {
  focusLost = false;
  restating = keepRestating = keyboardHandedBack;
  keyboardHandedBack = false;
  gainedAt = timestamp;
  if (!TakesActivation(hwnd))
    HandKeyboardBack(hwnd);  // a window manager chose it all the same
  else if (GetActiveWindow() != GetAncestor(hwnd, GA_ROOT) && IsWindowEnabled(hwnd))
    SetActiveWindow(hwnd);
}

void SdlBackend::Impl::OnMouseLeft() {
  // Where the mouse went: mouse-leave tracking sees a move outside the window.
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  if (!GetCapture()) SubmitMouseMove(POINT{gx, gy});
}

void SdlBackend::Impl::AfterKeyboardLost() {
  ReleaseHeldKeys();
  if (HWND cap = GetCapture()) {
    SendMessage(cap, WM_CANCELMODE, 0, 0);
    if (GetCapture()) ReleaseCapture();
  }
  if (HWND active = GetActiveWindow()) {
    SendMessage(active, WM_ACTIVATEAPP, FALSE, 0);
    SetActiveWindow(nullptr);
  }
}

bool SdlBackend::PumpEvents(DWORD ms) {
  Impl& m = *m_impl;
  if (!m.OnUiThread()) return false;
  // The display holds the mouse for the window that the layer lets capture it.
  bool capture = GetCapture() != nullptr;
  if (capture != m.captured) {
    m.captured = capture;
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
  }
  SDL_Event e;
  if (!m.FirstEvent(e, ms)) return false;
  bool any = false;
  do {
    any |= m.Dispatch(*this, e);
  } while (SDL_PollEvent(&e));
  if (m.focusLost && !m.HoldsKeyboard()) {
    m.focusLost = false;
    m.AfterKeyboardLost();
  }
  return any;
}

}  // namespace platform
