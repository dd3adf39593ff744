// A keystroke in a 10 000-line edit, a one-item scroll of a 10 000-item list box and a keystroke at the end of a
// 2 000-paragraph rich-edit document, each beside a full repaint of the same window in the same run: every
// iteration times one of each, and the "ratio" counter is the step's total time over the repaints' (well below 1
// means the step repaints only what it changed). Streaming 1 MB of RTF into a rich-edit window is timed beside
// streaming 1 MB of plain text in the same run ("ratio": RTF over text).
// Run with repetitions on a shared machine, e.g. controls_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/backend/headless.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 10000;

HWND Parent() {
  platform::UseHeadlessBackend();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VxaBenchParent";
  RegisterClass(&wc);
  return CreateWindowEx(0, "VxaBenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr, nullptr,
                        nullptr);
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Times `step` and a full repaint of `hwnd` once per iteration; reports the step's time and the ratio.
template <class Step>
void StepBesideRepaint(benchmark::State& state, HWND hwnd, Step step) {
  double stepTotal = 0, repaintTotal = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    step();
    platform::headless::PumpUntilIdle();
    auto t1 = Clock::now();
    InvalidateRect(hwnd, nullptr, TRUE);
    platform::headless::PumpUntilIdle();
    auto t2 = Clock::now();
    stepTotal += Seconds(t0, t1);
    repaintTotal += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["repaint_ms"] = benchmark::Counter(repaintTotal * 1000 / (double)state.iterations());
  state.counters["ratio"] = repaintTotal > 0 ? stepTotal / repaintTotal : 0;
}

void BM_EditKeystroke(benchmark::State& state) {
  HWND parent = Parent();
  HWND edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                                 ES_AUTOHSCROLL | ES_WANTRETURN,
                             0, 0, 880, 680, parent, (HMENU)1, nullptr, nullptr);
  SendMessage(edit, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
  SendMessage(edit, EM_LIMITTEXT, 0, 0);
  std::string text;
  for (int i = 0; i < kLines; ++i) text += "Queue " + std::to_string(i) + "\t12:34:56\t" + std::to_string(i * 7) + "\r\n";
  SetWindowText(edit, text.c_str());
  SetFocus(edit);
  int mid = (int)SendMessage(edit, EM_LINEINDEX, kLines / 2, 0);
  SendMessage(edit, EM_SETSEL, mid + 3, mid + 3);
  SendMessage(edit, EM_SCROLLCARET, 0, 0);
  platform::headless::PumpUntilIdle();
  bool type = true;
  StepBesideRepaint(state, edit, [&] {
    // Typing and taking back keep the text the same size.
    SendMessage(edit, WM_CHAR, type ? 'x' : '\b', 1);
    type = !type;
  });
  DestroyWindow(parent);
}
BENCHMARK(BM_EditKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ListScrollStep(benchmark::State& state) {
  HWND parent = Parent();
  HWND list = CreateWindowEx(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 0, 880, 680,
                             parent, (HMENU)1, nullptr, nullptr);
  SendMessage(list, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
  for (int i = 0; i < kLines; ++i)
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM)("Agent " + std::to_string(i) + " - ready").c_str());
  platform::headless::PumpUntilIdle();
  StepBesideRepaint(state, list, [&] {
    if (SendMessage(list, LB_GETTOPINDEX, 0, 0) > kLines - 200) SendMessage(list, LB_SETTOPINDEX, 0, 0);
    SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
  });
  DestroyWindow(parent);
}
BENCHMARK(BM_ListScrollStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Streams a text into a window through the callback, all at once.
DWORD CALLBACK ReadAll(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
  auto* src = (std::pair<const std::string*, size_t>*)cookie;
  LONG n = (LONG)std::min<size_t>((size_t)cb, src->first->size() - src->second);
  std::memcpy(buf, src->first->data() + src->second, (size_t)n);
  src->second += (size_t)n;
  *pcb = n;
  return 0;
}

long StreamIn(HWND hwnd, WPARAM format, const std::string& data) {
  std::pair<const std::string*, size_t> src{&data, 0};
  EDITSTREAM es{(DWORD_PTR)&src, 0, ReadAll};
  return (long)SendMessage(hwnd, EM_STREAMIN, format, (LPARAM)&es);
}

HWND MakeRichEdit(HWND parent) {
  HWND rich = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 880, 680, parent,
                             (HMENU)1, nullptr, nullptr);
  SendMessage(rich, EM_EXLIMITTEXT, 0, 1 << 24);
  return rich;
}

void BM_RichEditKeystroke(benchmark::State& state) {
  HWND parent = Parent();
  HWND rich = MakeRichEdit(parent);
  std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}";
  for (int i = 0; i < 2000; ++i)
    rtf += "\\plain\\f0\\fs20 Queue " + std::to_string(i) + " \\b waiting\\b0  calls " + std::to_string(i * 7) + "\\par ";
  rtf += "}";
  StreamIn(rich, SF_RTF, rtf);
  SetFocus(rich);
  SendMessage(rich, WM_KEYDOWN, VK_END, 0);
  CHARRANGE end{-1, -1};
  end.cpMin = end.cpMax = (LONG)SendMessage(rich, WM_GETTEXTLENGTH, 0, 0);
  SendMessage(rich, EM_EXSETSEL, 0, (LPARAM)&end);
  SendMessage(rich, EM_SCROLLCARET, 0, 0);
  platform::headless::PumpUntilIdle();
  bool type = true;
  StepBesideRepaint(state, rich, [&] {
    SendMessage(rich, WM_CHAR, type ? 'x' : '\b', 1);
    type = !type;
  });
  DestroyWindow(parent);
}
BENCHMARK(BM_RichEditKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RichEditStreamRtfBesideText(benchmark::State& state) {
  HWND parent = Parent();
  HWND rich = MakeRichEdit(parent);
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                    "{\\colortbl ;\\red255\\green0\\blue0;}";
  std::string text;
  for (int i = 0; rtf.size() < (1 << 20); ++i) {
    rtf += "\\pard\\plain\\f0\\fs20 Agent " + std::to_string(i) + " is \\b ready\\b0  in \\i queue\\i0  caf\\'e9 "
           "\\cf1\\f1 since 12:34:56\\cf0\\f0  for a while now\\par\r\n";
  }
  rtf += "}";
  while (text.size() < (1 << 20)) text += "Agent 12345 is ready in queue since 12:34:56 for a while now\r\n";
  double rtfTotal = 0, textTotal = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    StreamIn(rich, SF_RTF, rtf);
    auto t1 = Clock::now();
    StreamIn(rich, SF_TEXT, text);
    auto t2 = Clock::now();
    rtfTotal += Seconds(t0, t1);
    textTotal += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["text_ms"] = benchmark::Counter(textTotal * 1000 / (double)state.iterations());
  state.counters["ratio"] = textTotal > 0 ? rtfTotal / textTotal : 0;
  DestroyWindow(parent);
}
BENCHMARK(BM_RichEditStreamRtfBesideText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
