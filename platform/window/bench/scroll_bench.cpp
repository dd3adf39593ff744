// Scrolling a full-screen window by one row (moving pixels, painting the strip) against repainting it whole.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
