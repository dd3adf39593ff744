// How long the user-interface thread keeps a user's input waiting, measured from outside the program's code: a
// backend in front of the real one that notes when the first window shows, and a thread that sends the
// user-interface thread a message every few milliseconds from then on. Shared by the start-up benchmark and the
// figures program.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/window/display_backend.h"

namespace vxabench {

// A backend in front of the real one, passing everything on.
class ForwardingBackend : public platform::DisplayBackend {
public:
  explicit ForwardingBackend(std::unique_ptr<platform::DisplayBackend> inner) : m_inner(std::move(inner)) {}
  SIZE ScreenSize() override { return m_inner->ScreenSize(); }
  RECT WorkArea() override { return m_inner->WorkArea(); }
  cairo_surface_t* Surface(HWND top, SIZE size) override { return m_inner->Surface(top, size); }
  cairo_surface_t* ExistingSurface(HWND top) override { return m_inner->ExistingSurface(top); }
  void ReleaseSurface(HWND top) override { m_inner->ReleaseSurface(top); }
  void TopLevelChanged(HWND top, const RECT& r, bool visible) override { m_inner->TopLevelChanged(top, r, visible); }
  void Present(HWND top, const RECT& damaged) override { m_inner->Present(top, damaged); }
  void ScreenDrawn() override { m_inner->ScreenDrawn(); }
  void SetCursorShape(HCURSOR cursor) override { m_inner->SetCursorShape(cursor); }
  void WarpCursor(POINT p) override { m_inner->WarpCursor(p); }
  void SetClipboardText(const std::string& text) override { m_inner->SetClipboardText(text); }
  bool GetClipboardText(std::string* text) override { return m_inner->GetClipboardText(text); }
  bool DeliversEvents() const override { return m_inner->DeliversEvents(); }
  bool PumpEvents(DWORD ms) override { return m_inner->PumpEvents(ms); }
  void Wake() override { m_inner->Wake(); }
  bool DeliversText() const override { return m_inner->DeliversText(); }

private:
  std::unique_ptr<platform::DisplayBackend> m_inner;
};

// The monotonic time (ms) when a top-level window first showed since it was set to 0: a window that does not answer
// is one the user sees.
std::atomic<double>& WindowShownAt();
// The monotonic clock in ms.
double NowMs();

class WindowShownProbe : public ForwardingBackend {
public:
  using ForwardingBackend::ForwardingBackend;
  void TopLevelChanged(HWND top, const RECT& r, bool visible) override;
};

// Messages sent to a window of the user-interface thread (the one that makes the pinger) from a thread of its own,
// one after another from when a window shows: the longest round trip is the longest stretch in which the thread
// took no message.
class UiPinger {
public:
  UiPinger();
  ~UiPinger();
  UiPinger(const UiPinger&) = delete;
  UiPinger& operator=(const UiPinger&) = delete;
  // The longest round trip since the last call (ms) and how many took over 250 ms.
  double TakeLongest(int* over = nullptr);
  // The same as "LONGEST COUNT".
  std::string Take();

private:
  HWND m_window = nullptr;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_ended{false};
  std::mutex m_lock;
  // When the message under way was sent (0: none is).
  std::atomic<double> m_sent{0};
  double m_longest = 0;
  int m_over = 0;
  std::thread m_thread;
};

}  // namespace vxabench
