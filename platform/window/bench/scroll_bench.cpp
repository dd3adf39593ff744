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

// What a full-screen window adds to the resident size once it has scrolled through its scroll ring several times
// and stands idle, over the ring's bytes (a view and a half): near 1 when the ring counts once.
void BM_ResidentOfAScrolledWindow(benchmark::State& state) {
  double added = 0;
  for (auto _ : state) {
    const double before = ResidentBytes();
    HWND hwnd = FullScreenWindow();
    for (int i = 0; i < 300; ++i) {
      ScrollWindowEx(hwnd, 0, i < 200 ? -20 : 20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
      platform::headless::PumpUntilIdle();
    }
    added = ResidentBytes() - before;
    DestroyWindow(hwnd);
    platform::headless::PumpUntilIdle();
  }
  const double ring = 1.5 * 1920 * 4 * 1080;
  state.counters["resident_MB"] = added / 1e6;
  state.counters["resident_over_ring"] = added / ring;
}
BENCHMARK(BM_ResidentOfAScrolledWindow)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
