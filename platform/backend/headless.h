// The headless backend and the test facilities built on it: a virtual screen, in-memory surfaces for top-level
// windows, input injection through the same paths as real input, pumping until idle or until a condition holds,
// and PNG snapshots and pixel reads of any window.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/window/display_backend.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

namespace platform {

class HeadlessBackend : public DisplayBackend {
public:
  explicit HeadlessBackend(SIZE screen = SIZE{1920, 1080});
  ~HeadlessBackend() override;
  SIZE ScreenSize() override;
  cairo_surface_t* Surface(HWND top, SIZE size) override;
  cairo_surface_t* ExistingSurface(HWND top) override;
  void ReleaseSurface(HWND top) override;
  void ScrollPixels(HWND top, int dx, int dy, const std::vector<RECT>& moved, const std::vector<RECT>& repainted) override;
  void TopLevelChanged(HWND top, const RECT& screenRect, bool visible) override;
  void Present(HWND top, const RECT& damaged) override;
  void PresentFrame(HWND top, const std::vector<RECT>& damaged) override;
  void SetCursorShape(HCURSOR cursor) override;
  // The clipboard of the headless screen lives in memory.
  void SetClipboardText(const std::string& text) override;
  bool GetClipboardText(std::string* text) override;
  bool DeliversEvents() const override { return false; }
  bool PumpEvents(DWORD ms) override;

  HCURSOR CursorShape() const { return m_cursor; }
  // What the backend was last told of a top-level window (false when nothing).
  bool TopLevelState(HWND top, RECT* screenRect, bool* visible) const;
  // Presented rectangles so far (surface coordinates of their top-level window), for tests of damage.
  int PresentCount() const { return m_presents; }

  // What a screen shows of a top-level window, kept from now on: the surface's pixels as they are, then at each
  // frame the rectangles presented, as a display copies them. onFrame runs after each frame (one Present, or one
  // PresentFrame of a composed window) with its rectangles, on the thread that presented. Null stops keeping it.
  using FrameObserver = std::function<void(HWND top, const std::vector<RECT>& damaged)>;
  void RecordPresented(HWND top, FrameObserver onFrame);
  // The screen's pixels of a recorded top-level window (null when it is not recorded); owned by the backend.
  cairo_surface_t* PresentedSurface(HWND top) const;

private:
  struct Impl;
  Impl* m_impl;
  SIZE m_screen;
  HCURSOR m_cursor = nullptr;
  int m_presents = 0;
};

// Installs a fresh headless backend with a virtual screen of the given size (1920 x 1080 unless set).
HeadlessBackend& UseHeadlessBackend(int width = 1920, int height = 1080);

namespace headless {

// Input at screen coordinates or at client coordinates of a window.
void MoveMouse(POINT screen);
void MoveMouse(HWND hwnd, POINT client);
void MouseDown(POINT screen, int button = 0);
void MouseUp(POINT screen, int button = 0);
// Press and release at a client point of a window (moves there first).
void Click(HWND hwnd, POINT client, int button = 0);
void DoubleClick(HWND hwnd, POINT client, int button = 0);
void Wheel(HWND hwnd, POINT client, int delta);
// Press at one client point, move in steps to another and release there (client coordinates of the window); the
// queue is pumped after the press and after each step, so the window sees every move as a user's drag gives it.
void Drag(HWND hwnd, POINT fromClient, POINT toClient, int steps = 4, int button = 0);
void KeyDown(UINT virtualKey);
void KeyUp(UINT virtualKey);
// Down and up of a key; with TranslateMessage in the loop this gives WM_CHAR as typing does.
void PressKey(UINT virtualKey);
// Keys held together, e.g. {VK_CONTROL, 'C'}: pressed in order, released in reverse.
void PressChord(std::initializer_list<UINT> virtualKeys);
// UTF-8 text as WM_CHAR messages to the focus window.
void TypeText(LPCTSTR utf8);

// Retrieves and dispatches messages (with TranslateMessage) until none is left; answers how many it dispatched.
// maxMessages guards against a window that keeps asking for more.
int PumpUntilIdle(int maxMessages = 100000);
// Pumps until the condition holds or timeoutMs of real time passed (or, with the virtual clock on, advances the
// clock to the next timer while waiting). Answers whether the condition held.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000);
// Pumps for a span of time: real time, or virtual time when the virtual clock is on (timers fire on the way).
void PumpFor(DWORD ms);

// Writes a window (with its frame) as it is on its top-level surface to a PNG file; false on failure.
bool SnapshotWindow(HWND hwnd, const std::string& pngPath, bool clientOnly = false);
// Writes the whole virtual screen (the desktop colour, then every visible top-level window from the bottom of the
// z-order up) to a PNG file; false on failure.
bool SnapshotScreen(const std::string& pngPath);
// Colour of a pixel at a client point of a window, CLR_INVALID outside the surface.
COLORREF GetWindowPixel(HWND hwnd, POINT client);

// The screen as presented (HeadlessBackend::RecordPresented) rather than the surface as drawn: what a user sees of
// a window between frames. Recording follows the window's top-level window; onFrame null stops it.
void RecordPresented(HWND hwnd, HeadlessBackend::FrameObserver onFrame);
// The presented pixels of a client rectangle of a recorded window, row by row as 0x00RRGGBB; empty when the window is
// not recorded or the rectangle leaves its surface.
std::vector<uint32_t> PresentedPixels(HWND hwnd, const RECT& client);
COLORREF GetPresentedPixel(HWND hwnd, POINT client);
// Writes the presented pixels of a window (its client area, or with its frame) to a PNG file.
bool SnapshotPresented(HWND hwnd, const std::string& pngPath, bool clientOnly = false);

}  // namespace headless
}  // namespace platform
