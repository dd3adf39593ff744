/*
 * Keeps windows' pixels in memory in place of a display and lets a program be driven and examined
 * without one. Windows draw on one surface per top-level window; for a recorded window, each
 * present also copies the damaged rectangles to a second surface, which stands for what a screen
 * would show. The functions in the headless namespace submit input, run the message queue on real
 * or virtual time, and read either surface back as pixels or PNG files. Input is only submitted,
 * so a caller usually pumps before looking at the result.
 */
#include "platform/backend/headless.h"
#include "platform/window/screen_overlay.h"
#include "platform/backend/window_surface.h"

#include <chrono>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/color.h"
#include "platform/time/tick_count.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace platform {

// Owns the surfaces in both maps: whoever removes an entry destroys its surface first, and the
// backend's destructor destroys those that remain. Keys are top-level windows, not their children.
struct HeadlessBackend::Impl {
  std::map<HWND, cairo_surface_t*> surfaces;
  // Guards clipboard and hasClipboard only; the maps have no lock.
  std::mutex clipboardLock;
  std::string clipboard;
  bool hasClipboard = false;
  std::map<HWND, std::pair<RECT, bool>> tops;
  // What the screen shows of the recorded top-level windows, and who is told of each frame.
  struct Recording {
    // A surface apart from the window's own, so drawing that was not yet presented does not appear
    // in it. Null until the window has a surface to copy.
    cairo_surface_t* shown = nullptr;
    FrameObserver onFrame;
  };
  std::map<HWND, Recording> recordings;

  // Copies r to the same coordinates of the other surface. The clip keeps the paint inside r, and
  // the SOURCE operator replaces the pixels instead of blending them.
  static void Copy(cairo_surface_t* from, cairo_surface_t* to, const RECT& r) {
    cairo_t* c = cairo_create(to);
    cairo_rectangle(c, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(c);
    cairo_set_source_surface(c, from, 0, 0);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
  }
  // A copy of the surface as it is (the screen of a window whose every drawing was presented so far).
  static cairo_surface_t* Snapshot(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    Copy(surface, copy, RECT{0, 0, w, h});
    return copy;
  }
  void Forget(HWND top) {
    auto it = recordings.find(top);
    if (it == recordings.end()) return;
    if (it->second.shown) cairo_surface_destroy(it->second.shown);
    recordings.erase(it);
  }
};

HeadlessBackend::HeadlessBackend(SIZE screen) : m_impl(new Impl), m_screen(screen) {}

HeadlessBackend::~HeadlessBackend() {
  for (auto& [h, s] : m_impl->surfaces) cairo_surface_destroy(s);
  for (auto& [h, r] : m_impl->recordings)
    if (r.shown) cairo_surface_destroy(r.shown);
  delete m_impl;
}

SIZE HeadlessBackend::ScreenSize() { return m_screen; }

cairo_surface_t* HeadlessBackend::Surface(HWND top, SIZE size) {
  // A reference into the map: a new window starts with null, and the result of ResizeSurface goes
  // straight back into the entry. A change of size destroys the old surface, so pointers obtained
  // earlier must not be kept across this call.
  cairo_surface_t*& s = m_impl->surfaces[top];
  s = ResizeSurface(s, size);
  return s;
}

cairo_surface_t* HeadlessBackend::ExistingSurface(HWND top) {
  auto it = m_impl->surfaces.find(top);
  return it == m_impl->surfaces.end() ? nullptr : it->second;
}

void HeadlessBackend::ScrollPixels(HWND top, int dx, int dy, const std::vector<RECT>& moved,
                                   const std::vector<RECT>& repainted) {
  auto it = m_impl->surfaces.find(top);
  // The surface that comes back is stored, as it takes the place of the one passed in.
  if (it != m_impl->surfaces.end()) it->second = ScrollSurfacePixels(it->second, dx, dy, moved, true, repainted);
}

void HeadlessBackend::ReleaseSurface(HWND top) {
  m_impl->tops.erase(top);
  // The recording goes even when the window never had a surface, and its observer with it.
  m_impl->Forget(top);
  auto it = m_impl->surfaces.find(top);
  if (it == m_impl->surfaces.end()) return;
  cairo_surface_destroy(it->second);
  m_impl->surfaces.erase(it);
}

void HeadlessBackend::TopLevelChanged(HWND top, const RECT& screenRect, bool visible) {
  m_impl->tops[top] = {screenRect, visible};
}

bool HeadlessBackend::TopLevelState(HWND top, RECT* screenRect, bool* visible) const {
  auto it = m_impl->tops.find(top);
  if (it == m_impl->tops.end()) return false;
  if (screenRect) *screenRect = it->second.first;
  if (visible) *visible = it->second.second;
  return true;
}
void HeadlessBackend::Present(HWND top, const RECT& damaged) { PresentFrame(top, {damaged}); }

void HeadlessBackend::PresentFrame(HWND top, const std::vector<RECT>& damaged) {
  // Counts rectangles, not frames, and does so for unrecorded windows too: a frame with three
  // damaged rectangles adds 3.
  m_presents += (int)damaged.size();
  auto it = m_impl->recordings.find(top);
  cairo_surface_t* surface = ExistingSurface(top);
  if (it == m_impl->recordings.end() || !surface) return;
  Impl::Recording& rec = it->second;
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  // Also true for the first present of a window whose recording began before it had a surface.
  // Pixels beyond the old size stay black until a damaged rectangle covers them.
  if (!rec.shown || cairo_image_surface_get_width(rec.shown) != w || cairo_image_surface_get_height(rec.shown) != h) {
    // A new size: the screen keeps what it showed where the sizes overlap.
    cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (rec.shown) {
      Impl::Copy(rec.shown, resized, RECT{0, 0, w, h});
      cairo_surface_destroy(rec.shown);
    }
    rec.shown = resized;
  }
  for (const RECT& r : damaged) Impl::Copy(surface, rec.shown, r);
  cairo_surface_flush(rec.shown);
  // Copied: the observer may stop the recording.
  FrameObserver onFrame = rec.onFrame;
  // Nothing may use rec after this call, since an observer that stops the recording erases the
  // entry it refers to.
  if (onFrame) onFrame(top, damaged);
}

void HeadlessBackend::RecordPresented(HWND top, FrameObserver onFrame) {
  // An empty observer is the way to end a recording; it also frees the presented copy.
  if (!onFrame) {
    m_impl->Forget(top);
    return;
  }
  Impl::Recording& rec = m_impl->recordings[top];
  rec.onFrame = std::move(onFrame);
  // A second call for a recorded window changes only the observer and keeps the pixels shown so
  // far.
  if (!rec.shown)
    if (cairo_surface_t* surface = ExistingSurface(top)) rec.shown = Impl::Snapshot(surface);
}

cairo_surface_t* HeadlessBackend::PresentedSurface(HWND top) const {
  auto it = m_impl->recordings.find(top);
  return it == m_impl->recordings.end() ? nullptr : it->second.shown;
}
void HeadlessBackend::SetCursorShape(HCURSOR cursor) { m_cursor = cursor; }

void HeadlessBackend::SetClipboardText(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_impl->clipboardLock);
  m_impl->clipboard = text;
  m_impl->hasClipboard = true;
}

bool HeadlessBackend::GetClipboardText(std::string* text) {
  std::lock_guard<std::mutex> lock(m_impl->clipboardLock);
  if (!m_impl->hasClipboard) return false;
  if (text) *text = m_impl->clipboard;
  return true;
}
// No events come from outside; input enters through the Submit calls below.
bool HeadlessBackend::PumpEvents(DWORD) { return false; }

HeadlessBackend& UseHeadlessBackend(int width, int height) {
  auto b = std::make_unique<HeadlessBackend>(SIZE{width, height});
  // Taken before the move, because b is empty afterwards. SetBackend's slot owns the object, so
  // the reference holds only until another backend is installed.
  HeadlessBackend& ref = *b;
  SetBackend(std::move(b));
  return ref;
}

namespace headless {

namespace {
POINT ToScreen(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}
}  // namespace

void MoveMouse(POINT screen) { SubmitMouseMove(screen); }
void MoveMouse(HWND hwnd, POINT client) { SubmitMouseMove(ToScreen(hwnd, client)); }
void MouseDown(POINT screen, int button) { SubmitMouseButton(button, true, screen); }
void MouseUp(POINT screen, int button) { SubmitMouseButton(button, false, screen); }

void Click(HWND hwnd, POINT client, int button) {
  POINT s = ToScreen(hwnd, client);
  SubmitMouseMove(s);
  SubmitMouseButton(button, true, s);
  SubmitMouseButton(button, false, s);
}

void DoubleClick(HWND hwnd, POINT client, int button) {
  Click(hwnd, client, button);
  Click(hwnd, client, button);
}

void Wheel(HWND hwnd, POINT client, int delta) { SubmitMouseWheel(delta, ToScreen(hwnd, client)); }

void Drag(HWND hwnd, POINT fromClient, POINT toClient, int steps, int button) {
  POINT from = ToScreen(hwnd, fromClient), to = ToScreen(hwnd, toClient);
  // With no step the loop would not run and the button would be released without a move to the
  // target.
  if (steps < 1) steps = 1;
  SubmitMouseMove(from);
  SubmitMouseButton(button, true, from);
  PumpUntilIdle();  // the window sees the press (and may capture) before the mouse moves on
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on the target: from 10 to 20 in
    // 4 steps gives 12, 15, 17, 20.
    SubmitMouseMove(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    PumpUntilIdle();
  }
  // The release is left in the queue for the caller to pump.
  SubmitMouseButton(button, false, to);
}
void KeyDown(UINT vk) { SubmitKey(vk, true); }
void KeyUp(UINT vk) { SubmitKey(vk, false); }
void PressKey(UINT vk) {
  SubmitKey(vk, true);
  SubmitKey(vk, false);
}
void TypeText(LPCTSTR utf8) { SubmitText(utf8); }

void PressChord(std::initializer_list<UINT> virtualKeys) {
  for (UINT vk : virtualKeys) SubmitKey(vk, true);
  // Reverse order keeps modifiers down around the key: CONTROL, A goes down as CONTROL, A and up
  // as A, CONTROL.
  for (auto it = std::rbegin(virtualKeys); it != std::rend(virtualKeys); ++it) SubmitKey(*it, false);
}

// Answers the number of messages dispatched. maxMessages bounds the run when handlers keep posting
// new messages.
int PumpUntilIdle(int maxMessages) {
  int n = 0;
  MSG msg;
  while (n < maxMessages && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the loop that owns it.
      PostQuitMessage((int)msg.wParam);
      // Without leaving the loop, the next PeekMessage would take the reposted quit again.
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++n;
  }
  return n;
}

// Tests the condition only after the queue has been emptied, and at least once even with a timeout
// of 0. Under the virtual clock it jumps from timer to timer instead of sleeping; the real
// deadline still ends the wait when no timer is set.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  DWORD virtualStart = GetTickCount();
  for (;;) {
    PumpUntilIdle();
    if (condition()) return true;
    if (IsVirtualClockEnabled()) {
      DWORD due;
      DWORD now = GetTickCount();
      // Unsigned subtraction gives the elapsed time even when the tick count wraps past zero.
      if (now - virtualStart >= timeoutMs) return false;
      if (wm::NextTimerDue(&due)) {
        // The signed difference tells future from past: at 1000, a timer due at 1250 gives a step
        // of 250, one due at 990 gives 0 and is left to the next pump.
        DWORD step = (int32_t)(due - now) > 0 ? due - now : 0;
        if (step) AdvanceVirtualClock(step > timeoutMs ? timeoutMs : step);
        continue;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Other threads may post meanwhile: wait briefly for the queue.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void PumpFor(DWORD ms) {
  if (IsVirtualClockEnabled()) {
    DWORD end = GetTickCount() + ms;
    for (;;) {
      PumpUntilIdle();
      DWORD now = GetTickCount();
      if ((int32_t)(now - end) >= 0) break;
      DWORD due;
      DWORD step = end - now;
      // Stops at the next timer if it comes before the end, so timers fire at their own times: at
      // 1000 with the end at 1500 and a timer due at 1200, the step is 200. An overdue timer does
      // not shorten the step.
      if (wm::NextTimerDue(&due) && (int32_t)(due - now) >= 0 && due - now < step) step = due - now;
      // A timer due right now gives a step of 0; moving on by 1 ms keeps the loop from standing
      // still.
      AdvanceVirtualClock(step ? step : 1);
    }
    PumpUntilIdle();
    return;
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    PumpUntilIdle();
    auto now = std::chrono::steady_clock::now();
    if (now >= end) break;
    DWORD left = (DWORD)std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    // Less than a millisecond left is cut to 0, which would make the loop spin, so it waits 1 ms.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, left ? left : 1, QS_ALLINPUT);
  }
}

bool SnapshotScreen(const std::string& pngPath) {
  const SIZE screen = Backend().ScreenSize();
  if (screen.cx <= 0 || screen.cy <= 0) return false;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, screen.cx, screen.cy);
  ComposeScreen(out);
  ApplyScreenOverlay(out, POINT{0, 0});
  bool ok = cairo_surface_write_to_png(out, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

namespace {

// Null when another kind of backend is installed; callers then do nothing or report no pixels.
HeadlessBackend* Headless() { return dynamic_cast<HeadlessBackend*>(&Backend()); }

// A window's area (its client area, or with its frame) on its top-level window's surface.
RECT AreaOnRoot(HWND hwnd, HWND root, bool clientOnly) {
  // Both rectangles are taken in screen coordinates and then shifted by the root's corner: a child
  // at 130,90 in a root at 100,50 lies at 30,40 on the surface.
  RECT rootRect, rect;
  GetWindowRect(root, &rootRect);
  if (clientOnly) {
    GetClientRect(hwnd, &rect);
    MapWindowPoints(hwnd, nullptr, (LPPOINT)&rect, 2);
  } else {
    GetWindowRect(hwnd, &rect);
  }
  OffsetRect(&rect, -rootRect.left, -rootRect.top);
  return rect;
}

// Writes an area of a surface to a PNG file.
bool WriteArea(cairo_surface_t* s, const RECT& rect, const std::string& pngPath) {
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!s || w <= 0 || h <= 0) return false;
  cairo_surface_flush(s);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* c = cairo_create(out);
  // The negative offset brings the area's top left corner to 0,0 of the new image; parts of the
  // area outside the source come out black.
  cairo_set_source_surface(c, s, -rect.left, -rect.top);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_paint(c);
  cairo_destroy(c);
  bool ok = cairo_surface_write_to_png(out, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

// The presented surface of a window's top-level window (null when it is not recorded).
cairo_surface_t* PresentedOf(HWND hwnd, HWND* root) {
  HeadlessBackend* headless = Headless();
  *root = GetAncestor(hwnd, GA_ROOT);
  return headless && *root ? headless->PresentedSurface(*root) : nullptr;
}

}  // namespace

// Reads the window's own surface, presented or not. It does not paint first, so pending WM_PAINT
// work has to be pumped before the call.
bool SnapshotWindow(HWND hwnd, const std::string& pngPath, bool clientOnly) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) return false;
  return WriteArea(Backend().ExistingSurface(root), AreaOnRoot(hwnd, root, clientOnly), pngPath);
}

void RecordPresented(HWND hwnd, HeadlessBackend::FrameObserver onFrame) {
  HeadlessBackend* headless = Headless();
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (headless && root) headless->RecordPresented(root, std::move(onFrame));
}

// Answers the rectangle row by row as 0xRRGGBB values. The result is empty when the window is not
// recorded, the rectangle is empty, or any part of it lies outside the surface; nothing is
// clipped, so a result that is not empty has exactly w * h values.
std::vector<uint32_t> PresentedPixels(HWND hwnd, const RECT& client) {
  HWND root;
  cairo_surface_t* shown = PresentedOf(hwnd, &root);
  if (!shown) return {};
  const RECT area = AreaOnRoot(hwnd, root, true);
  const int x0 = area.left + client.left, y0 = area.top + client.top;
  const int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0 || x0 + w > cairo_image_surface_get_width(shown) ||
      y0 + h > cairo_image_surface_get_height(shown))
    return {};
  std::vector<uint32_t> out((size_t)w * h);
  const unsigned char* data = cairo_image_surface_get_data(shown);
  const int stride = cairo_image_surface_get_stride(shown);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + (size_t)(y0 + y) * stride) + x0;
    // The top byte of an RGB24 pixel is unused and may hold anything, so it is masked off to make
    // values comparable.
    for (int x = 0; x < w; ++x) out[(size_t)y * w + x] = row[x] & 0xFFFFFF;
  }
  return out;
}

COLORREF GetPresentedPixel(HWND hwnd, POINT client) {
  std::vector<uint32_t> px = PresentedPixels(hwnd, RECT{client.x, client.y, client.x + 1, client.y + 1});
  if (px.empty()) return CLR_INVALID;
  // The surface keeps red in the high byte and COLORREF in the low one: 0xFF8000 becomes RGB(255,
  // 128, 0), which is 0x0080FF.
  return RGB((px[0] >> 16) & 0xFF, (px[0] >> 8) & 0xFF, px[0] & 0xFF);
}

bool SnapshotPresented(HWND hwnd, const std::string& pngPath, bool clientOnly) {
  HWND root;
  cairo_surface_t* shown = PresentedOf(hwnd, &root);
  return shown && WriteArea(shown, AreaOnRoot(hwnd, root, clientOnly), pngPath);
}

COLORREF GetWindowPixel(HWND hwnd, POINT client) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) return CLR_INVALID;
  cairo_surface_t* s = Backend().ExistingSurface(root);
  if (!s) return CLR_INVALID;
  RECT rootRect;
  GetWindowRect(root, &rootRect);
  POINT p = client;
  ClientToScreen(hwnd, &p);
  int x = p.x - rootRect.left, y = p.y - rootRect.top;
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
    return CLR_INVALID;
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // Rows are found by the stride, since a large window surface may have longer rows than its width
  // needs: 1920 pixels take 7680 bytes, but the stride can be 7744, and pixel 3 of row 2 is then
  // at byte 15500.
  uint32_t px = *reinterpret_cast<const uint32_t*>(data + (size_t)y * cairo_image_surface_get_stride(s) + (size_t)x * 4);
  return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

}  // namespace headless
}  // namespace platform
