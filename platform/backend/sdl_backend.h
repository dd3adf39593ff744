// The display backend for a real desktop: one borderless SDL window per visible top-level window, presented from
// the layer's own surfaces, with mouse, keyboard and text input, cursors and the desktop's clipboard. SDL is called
// on the thread that opened the backend (the user-interface thread) only; Wake may be called from any thread.
#pragma once
#include <memory>
#include <string>

#include "platform/window/display_backend.h"

namespace platform {

class SdlBackend : public DisplayBackend {
public:
  // Starts SDL video on the calling thread; null (with the reason in *error) when no display can be opened.
  static std::unique_ptr<SdlBackend> Open(std::string* error);
  ~SdlBackend() override;

  SIZE ScreenSize() override;
  RECT WorkArea() override;
  void ReadScaleSettings(ScaleSettings* settings) override;
  cairo_surface_t* Surface(HWND top, SIZE size) override;
  cairo_surface_t* ExistingSurface(HWND top) override;
  void ReleaseSurface(HWND top) override;
  void ScrollPixels(HWND top, int dx, int dy, const std::vector<RECT>& moved, const std::vector<RECT>& repainted) override;
  void TopLevelChanged(HWND top, const RECT& screenRect, bool visible) override;
  void Present(HWND top, const RECT& damaged) override;
  void PresentFrame(HWND top, const std::vector<RECT>& damaged) override;
  void ScreenDrawn() override;
  void SetCursorShape(HCURSOR cursor) override;
  void WarpCursor(POINT screen) override;
  void SetClipboardText(const std::string& text) override;
  bool GetClipboardText(std::string* text) override;
  bool DeliversEvents() const override;
  bool DeliversText() const override { return DeliversEvents(); }
  bool PumpEvents(DWORD ms) override;
  void Wake() override;

  // The native window shown for a top-level window (an SDL_Window*), null while it has none.
  void* NativeWindow(HWND top) const;
  // Rectangles copied to the display so far, for tests of damage.
  int PresentedRectCount() const { return m_presentedRects; }
  // Pixels copied to the display so far.
  long long PresentedPixels() const { return m_presentedPixels; }

private:
  SdlBackend();
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  int m_presentedRects = 0;
  long long m_presentedPixels = 0;
};

}  // namespace platform
