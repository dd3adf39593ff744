// The reference of the start-up benchmarks: creating, painting and destroying one plain 1280 x 800 window with one
// line of text, headless. Built into each start-up benchmark from plain_window_reference.cpp.
#pragma once
#include <benchmark/benchmark.h>

class CWnd;

namespace vxabench {

void PlainWindowToFirstPaint(benchmark::State& state, const char* text);

// The reference window itself, created visible and painted on the current backend; the caller destroys it.
CWnd* CreatePlainWindow(const char* text);

}  // namespace vxabench
