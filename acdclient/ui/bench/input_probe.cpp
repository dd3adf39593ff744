/*
 * Times round trips of WM_NULL to a message-only window. The pinger's thread idles until the probe
 * has stored a first show time, then merges each finished trip under the lock into a maximum and a
 * count, which a take reads and resets. Construct and destroy the pinger on the same thread, since
 * its window answers only there.
 */
#include "acdclient/ui/bench/input_probe.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace vxabench {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::atomic<double>& WindowShownAt() {
  static std::atomic<double> at{0};
  return at;
}

void WindowShownProbe::TopLevelChanged(HWND top, const RECT& r, bool visible) {
  ForwardingBackend::TopLevelChanged(top, r, visible);
  if (visible && WindowShownAt() == 0) WindowShownAt() = NowMs();
}

UiPinger::UiPinger() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VxaFiguresPing";
  RegisterClass(&wc);
  m_window = CreateWindowEx(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  m_thread = std::thread([this] {
    while (!m_stop && WindowShownAt() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (!m_stop) {
      const double sent = NowMs();
      m_sent = sent;
      ::SendMessage(m_window, WM_NULL, 0, 0);
      const double took = NowMs() - sent;
      {
        std::lock_guard<std::mutex> lock(m_lock);
        // Cleared under the lock that stores the result, so a take sees the trip as under way or
        // as finished.
        m_sent = 0;
        m_longest = std::max(m_longest, took);
        if (took > 250) ++m_over;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_ended = true;
  });
}

UiPinger::~UiPinger() {
  m_stop = true;
  // The thread may wait for an answer: the messages are taken until it has ended.
  while (!m_ended) {
    // Peeking dispatches sent messages and leaves posted ones queued; a plain join here could
    // deadlock.
    MSG msg;
    ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  m_thread.join();
  ::DestroyWindow(m_window);
}

double UiPinger::TakeLongest(int* over) {
  std::lock_guard<std::mutex> lock(m_lock);
  // A message not answered yet counts for as long as it has waited.
  const double sent = m_sent;
  // With 40 stored and a message 300 ms under way this gives 300, but the count rises only when
  // that trip ends, in the next take's span.
  const double longest = std::max(m_longest, sent > 0 ? NowMs() - sent : 0.0);
  if (over) *over = m_over;
  m_longest = 0;
  m_over = 0;
  return longest;
}

std::string UiPinger::Take() {
  int over = 0;
  const double longest = TakeLongest(&over);
  char b[64];
  std::snprintf(b, sizeof b, "%.1f %d", longest, over);
  return b;
}

}  // namespace vxabench
