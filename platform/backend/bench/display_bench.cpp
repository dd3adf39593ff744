// The SDL backend beside the headless one, in one run under an X server (xvfb-run build/.../display_bench):
// start-up to the first presented frame, a one-row present beside a full one, the time from a worker's
// PostMessage to its handler, and the CPU an idle program with a 1 s timer uses over 10 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backend/headless.h"
#include "platform/backend/sdl_backend.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

enum Kind { kHeadless = 0, kSdl = 1 };

LRESULT CALLBACK FillProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Installs the backend of the benchmark's kind; false (with the state skipped) when SDL has no display.
bool Install(benchmark::State& state, Kind kind, platform::SdlBackend** sdl = nullptr) {
  if (kind == kHeadless) {
    platform::UseHeadlessBackend(1280, 1024);
    return true;
  }
  std::string error;
  auto b = platform::SdlBackend::Open(&error);
  if (!b) {
    state.SkipWithError(("no display: " + error).c_str());
    return false;
  }
  if (sdl) *sdl = b.get();
  platform::SetBackend(std::move(b));
  return true;
}

HWND OpenWindow(int w, int h) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = FillProc;
    wc.lpszClassName = "VxaBenchDisplay";
    RegisterClass(&wc);
    registered = true;
  }
  HWND hwnd = CreateWindowEx(0, "VxaBenchDisplay", "bench", WS_OVERLAPPEDWINDOW, 0, 0, w, h, nullptr, nullptr,
                             nullptr, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  return hwnd;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  Kind kind = (Kind)state.range(0);
  for (auto _ : state) {
    if (!Install(state, kind)) return;
    HWND hwnd = OpenWindow(800, 600);
    platform::headless::PumpUntilIdle();
    DestroyWindow(hwnd);
    state.PauseTiming();
    platform::UseHeadlessBackend();  // SDL ends here, outside the time
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Arg(kHeadless)->Arg(kSdl)->Unit(benchmark::kMillisecond);

// A present of one 20-pixel row band beside a present of the whole 1280 x 800 window, on the display.
void BM_Present(benchmark::State& state) {
  platform::SdlBackend* sdl = nullptr;
  if (!Install(state, kSdl, &sdl)) return;
  HWND hwnd = OpenWindow(1280, 800);
  platform::headless::PumpUntilIdle();
  RECT r{0, 0, 1280, state.range(0) ? 20 : 800};
  for (auto _ : state) sdl->Present(hwnd, r);
  DestroyWindow(hwnd);
  platform::UseHeadlessBackend();
}
BENCHMARK(BM_Present)->ArgName("oneRow")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A worker posts; the user-interface thread, waiting in GetMessage, handles it.
void BM_PostToHandler(benchmark::State& state) {
  Kind kind = (Kind)state.range(0);
  if (!Install(state, kind)) return;
  HWND hwnd = OpenWindow(400, 300);
  platform::headless::PumpUntilIdle();
  std::mutex m;
  std::condition_variable cv;
  int requested = 0;
  bool stop = false;
  std::thread worker([&] {
    int done = 0;
    for (;;) {
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [&] { return stop || requested > done; });
      if (stop) return;
      ++done;
      lock.unlock();
      PostMessage(hwnd, WM_APP, 0, 0);
    }
  });
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> lock(m);
      ++requested;
    }
    cv.notify_one();
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) && msg.message != WM_APP) DispatchMessage(&msg);
  }
  {
    std::lock_guard<std::mutex> lock(m);
    stop = true;
  }
  cv.notify_one();
  worker.join();
  DestroyWindow(hwnd);
  platform::UseHeadlessBackend();
}
BENCHMARK(BM_PostToHandler)->Arg(kHeadless)->Arg(kSdl)->Unit(benchmark::kMicrosecond);

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// An idle program on the display with a 1 s timer, for 10 s: the share of one core it used.
void BM_IdleWithTimer(benchmark::State& state) {
  if (!Install(state, kSdl)) return;
  HWND hwnd = OpenWindow(400, 300);
  platform::headless::PumpUntilIdle();
  double cpu = 0;
  for (auto _ : state) {
    SetTimer(hwnd, 1, 1000, nullptr);
    double start = CpuSeconds();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int ticks = 0;
    MSG msg;
    while (std::chrono::steady_clock::now() < end && GetMessage(&msg, nullptr, 0, 0)) {
      ticks += msg.message == WM_TIMER;
      DispatchMessage(&msg);
    }
    cpu = (CpuSeconds() - start) / 10.0;
    KillTimer(hwnd, 1);
    state.counters["timer_ticks"] = ticks;
  }
  state.counters["cpu_percent_of_core"] = cpu * 100;
  DestroyWindow(hwnd);
  platform::UseHeadlessBackend();
}
BENCHMARK(BM_IdleWithTimer)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
