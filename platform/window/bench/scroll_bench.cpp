// Scrolling a full-screen window by one row (moving pixels, painting the strip) against repainting it whole.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <unistd.h>

#include "platform/backend/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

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

HWND FullScreenWindow() {
  platform::UseHeadlessBackend();
  WNDCLASS wc{};
  wc.lpfnWndProc = FillProc;
  wc.lpszClassName = "VxaBenchFill";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, "VxaBenchFill", "", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, nullptr, nullptr,
                             nullptr, nullptr);
  platform::headless::PumpUntilIdle();
  return hwnd;
}

void BM_ScrollOneRow(benchmark::State& state) {
  HWND hwnd = FullScreenWindow();
  for (auto _ : state) {
    ScrollWindowEx(hwnd, 0, -20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    platform::headless::PumpUntilIdle();
  }
  DestroyWindow(hwnd);
}
BENCHMARK(BM_ScrollOneRow);

void BM_FullRepaint(benchmark::State& state) {
  HWND hwnd = FullScreenWindow();
  for (auto _ : state) {
    InvalidateRect(hwnd, nullptr, FALSE);
    platform::headless::PumpUntilIdle();
  }
  DestroyWindow(hwnd);
}
BENCHMARK(BM_FullRepaint);

// The resident size of the process, in bytes.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = fopen("/proc/self/statm", "r")) {
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// What the process holds once a window given up before has let its ring's pages go (a second after), so that they
// do not count in the figures of the next window.
double ResidentWithoutIdleRings() {
  usleep(1500000);
  return ResidentBytes();
}

// The bytes of a full-screen window's view, and of its scroll ring: a view and a half.
constexpr double kViewBytes = 1920 * 4 * 1080, kRingBytes = 1.5 * kViewBytes;

// Waits until what the process holds past `before` is about one view (a still window's ring keeps its view's pages
// once) or 10 s passed; answers the bytes held past before.
double WaitUntilStill(double before) {
  double added = ResidentBytes() - before;
  for (int waited = 0; waited < 10000 && added > 1.2 * kViewBytes; waited += 5) {
    usleep(5000);
    added = ResidentBytes() - before;
  }
  return added;
}

// What a full-screen window adds to the resident size once it has scrolled through its scroll ring several times:
// while it scrolls, over the ring's bytes (near 2: both mappings in place), and once it stands still, over the
// view's bytes (near 1 when the ring keeps its view's pages once).
void BM_ResidentOfAScrolledWindow(benchmark::State& state) {
  double scrolling = 0, still = 0;
  for (auto _ : state) {
    const double before = ResidentWithoutIdleRings();
    HWND hwnd = FullScreenWindow();
    for (int i = 0; i < 300; ++i) {
      ScrollWindowEx(hwnd, 0, i < 200 ? -20 : 20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
      platform::headless::PumpUntilIdle();
    }
    scrolling = ResidentBytes() - before;
    still = WaitUntilStill(before);
    DestroyWindow(hwnd);
    platform::headless::PumpUntilIdle();
  }
  state.counters["resident_MB"] = still / 1e6;
  state.counters["resident_over_view"] = still / kViewBytes;
  state.counters["scrolling_over_ring"] = scrolling / kRingBytes;
}
BENCHMARK(BM_ResidentOfAScrolledWindow)->Iterations(1);

// The first one-row scroll of a window that stood still long enough for its ring to count once (its pages go back
// in place), against BM_ScrollOneRow.
void BM_ScrollOneRowAfterStandingStill(benchmark::State& state) {
  const double before = ResidentWithoutIdleRings();
  HWND hwnd = FullScreenWindow();
  for (auto _ : state) {
    state.PauseTiming();
    WaitUntilStill(before);
    state.ResumeTiming();
    ScrollWindowEx(hwnd, 0, -20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    platform::headless::PumpUntilIdle();
  }
  DestroyWindow(hwnd);
}
BENCHMARK(BM_ScrollOneRowAfterStandingStill)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
