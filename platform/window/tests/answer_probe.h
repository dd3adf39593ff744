// How long a window's thread keeps its messages waiting: a thread of the probe's own sends the window WM_NULL, one
// message after another, and keeps the longest round trip. The window's thread answers a sent message only when it
// takes messages, so the longest round trip is the longest stretch in which it took none.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace wmtest {

class AnswerProbe {
public:
  explicit AnswerProbe(HWND window) : m_window(window), m_thread([this] { Run(); }) {}
  // Call on the window's thread: it answers the message under way while the probe stops.
  ~AnswerProbe() {
    m_stop = true;
    while (!m_ended) {
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // answers the message sent, leaves the rest queued
      std::this_thread::yield();
    }
    m_thread.join();
  }
  AnswerProbe(const AnswerProbe&) = delete;
  AnswerProbe& operator=(const AnswerProbe&) = delete;

  // The longest round trip so far (ms), the one under way included, and how many were answered.
  double LongestMs() {
    std::lock_guard<std::mutex> g(m_lock);
    double longest = m_longest;
    if (double sent = m_sent.load(); sent > 0) longest = std::max(longest, Now() - sent);
    return longest;
  }
  int Answered() const { return m_answered; }

private:
  static double Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  void Run() {
    while (!m_stop && IsWindow(m_window)) {
      const double sent = Now();
      m_sent = sent;
      SendMessage(m_window, WM_NULL, 0, 0);
      {
        std::lock_guard<std::mutex> g(m_lock);
        m_longest = std::max(m_longest, Now() - sent);
        m_sent = 0;
      }
      ++m_answered;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_ended = true;
  }

  HWND m_window;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_ended{false};
  std::atomic<double> m_sent{0};
  std::atomic<int> m_answered{0};
  std::mutex m_lock;
  double m_longest = 0;
  std::thread m_thread;
};

}  // namespace wmtest
