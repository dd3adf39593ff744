/*
 * Creates a plain window that paints a white background and one line of text, and times its whole
 * life for the benchmarks. Each pass creates and paints it, drains the message queue, then
 * destroys it and drains the queue again before freeing the object.
 */
#include "platform/framework/bench/plain_window_reference.h"

#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"

namespace vxabench {
namespace {

class CPlainWnd : public CWnd {
public:
  explicit CPlainWnd(const char* text) : m_text(text) {}
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    dc.TextOut(8, 8, m_text);
  }
  DECLARE_MESSAGE_MAP()

private:
  // Not copied, so the text must outlive the window.
  const char* m_text;
};
BEGIN_MESSAGE_MAP(CPlainWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

}  // namespace

CWnd* CreatePlainWindow(const char* text) {
  auto* wnd = new CPlainWnd(text);
  wnd->CreateEx(0, nullptr, "Plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 800, nullptr, nullptr);
  wnd->UpdateWindow();
  return wnd;
}

void PlainWindowToFirstPaint(benchmark::State& state, const char* text) {
  platform::UseHeadlessBackend(1280, 800);
  for (auto _ : state) {
    CWnd* wnd = CreatePlainWindow(text);
    platform::headless::PumpUntilIdle();
    wnd->DestroyWindow();
    platform::headless::PumpUntilIdle();
    // Needed because the window object comes from new.
    delete wnd;
  }
}

}  // namespace vxabench
