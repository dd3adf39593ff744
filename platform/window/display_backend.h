// The display backend: what the window manager needs of a display. One Cairo surface per top-level window,
// presenting damaged parts, the screen size, the mouse cursor and a way to wait for display events. Input comes
// back in through the functions of platform/window/input.h, so it takes the same paths on every backend.
#pragma once
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/screen_scale.h"
#include "platform/base/types.h"

namespace platform {

class DisplayBackend {
public:
  virtual ~DisplayBackend() = default;
  virtual SIZE ScreenSize() = 0;
  // The part of the screen that windows may cover (the whole screen unless the desktop keeps panels).
  virtual RECT WorkArea() { return RECT{0, 0, ScreenSize().cx, ScreenSize().cy}; }
  // The display's own scale settings (Xft.dpi, the output's scale) into *settings; none without a display.
  virtual void ReadScaleSettings(ScaleSettings*) {}
  // The pixels of a top-level window at the given size: a new surface when the size changed, keeping the old pixels
  // where they overlap. The backend owns the surface until ReleaseSurface.
  virtual cairo_surface_t* Surface(HWND top, SIZE size) = 0;
  // The current surface of a top-level window, or null when it has none yet.
  virtual cairo_surface_t* ExistingSurface(HWND top) = 0;
  virtual void ReleaseSurface(HWND top) = 0;
  // Moves pixels of a top-level window's surface as ScrollSurfacePixels does (window_surface.h). The surface object
  // may be replaced by one over the same pixels: fetch it again afterwards. repainted: pixels that are painted again
  // before they are shown, which need not keep their values.
  virtual void ScrollPixels(HWND top, int dx, int dy, const std::vector<RECT>& moved, const std::vector<RECT>& repainted);
  // A top-level window was shown, hidden, moved or resized (screen coordinates).
  virtual void TopLevelChanged(HWND top, const RECT& screenRect, bool visible) = 0;
  // Part of a top-level window's surface (surface coordinates) was drawn and may be shown.
  virtual void Present(HWND top, const RECT& damaged) = 0;
  // Several parts shown as one frame (a composed window's, WS_EX_COMPOSITED): none of them reaches the screen
  // before the others. By default one Present each.
  virtual void PresentFrame(HWND top, const std::vector<RECT>& damaged);
  // The screen's overlay was drawn on (a screen DC was released): show it where the display needs telling.
  virtual void ScreenDrawn() {}
  virtual void SetCursorShape(HCURSOR cursor) = 0;
  // Moves the display's mouse pointer (SetCursorPos); nothing where there is no pointer.
  virtual void WarpCursor(POINT) {}
  // The desktop's clipboard text (UTF-8), shared with other programs on a real display.
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual bool GetClipboardText(std::string* text) = 0;
  // True when display events reach the calling thread through PumpEvents: the message loop then waits in it.
  virtual bool DeliversEvents() const = 0;
  // Waits up to ms for display events and feeds them in; false when none came.
  virtual bool PumpEvents(DWORD ms) = 0;
  // Ends a PumpEvents wait at once; callable from any thread.
  virtual void Wake() {}
  // True when typed characters come as text from the display (any layout, dead keys, input methods): the keys
  // themselves then make characters only where they bring no text (Enter, Tab, Backspace, Escape, Ctrl codes).
  virtual bool DeliversText() const { return false; }
};

// How the backend was chosen: VXA_DISPLAY=sdl or =headless forces one; unset, SDL runs when DISPLAY or
// WAYLAND_DISPLAY is set and SDL video starts, else the headless backend.
struct DisplayChoice {
  std::string backend;           // "sdl" or "headless"
  bool displayMissing = false;   // a display was asked for (or announced) and could not be opened
  std::string message;           // why, when displayMissing
};
// The choice made for this process (made now if no backend is in use yet).
const DisplayChoice& CurrentDisplayChoice();

// A top-level window's pixels at a new size (white, with the old pixels kept where they overlap); the old surface
// is released. Answers the old surface itself when the size did not change.
cairo_surface_t* ResizeSurface(cairo_surface_t* old, SIZE size);

// The backend in use: the headless one unless another was installed.
DisplayBackend& Backend();
void SetBackend(std::unique_ptr<DisplayBackend> backend);

// True when modal loops with nothing left to do end by themselves (headless tests): no display delivers events to
// this thread and no automation channel brings input from outside. Otherwise they wait for input.
bool ModalLoopsEndWhenIdle();

}  // namespace platform
