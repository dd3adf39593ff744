// Repainting the tab strip of a workbook of 30 sheets against repainting the whole workbook with its sheets.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "toolkit/frames/workbook/workbook_wnd.h"
#include "toolkit/frames/workbook/worksheet_wnd.h"

namespace {

struct Scene {
  SECWorkbookWnd* book = new SECWorkbookWnd;
  Scene() {
    platform::UseHeadlessBackend(1024, 768);
    book->Create(nullptr, "Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
    book->SetShowTabs(TRUE);
    for (int i = 0; i < 30; ++i) {
      auto* sheet = new SECWorksheetWnd;
      // The sheets cascade by 10 pixels, so they largely overlap: sheet 29 spans 290 to 590 across
      // and 290 to 490 down.
      sheet->Create(nullptr, ("Sheet " + std::to_string(i)).c_str(), WS_CHILD | WS_OVERLAPPEDWINDOW,
                    CRect(10 * i, 10 * i, 10 * i + 300, 10 * i + 200), book);
      // Sheets are created without WS_VISIBLE, so each one needs this call to appear.
      sheet->ShowWindow(SW_SHOW);
    }
    platform::headless::PumpUntilIdle();
  }
};

Scene& TheScene() {
  // Built by whichever benchmark asks first, before its timed loop, and then shared by both.
  static Scene scene;
  return scene;
}

void BM_WorkbookFullRepaint(benchmark::State& state) {
  Scene& s = TheScene();
  // RDW_ALLCHILDREN carries the repaint into the sheets, RDW_FRAME adds the non-client areas, and
  // RDW_UPDATENOW finishes it all within the pass.
  for (auto _ : state)
    s.book->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

void BM_TabStripRepaint(benchmark::State& state) {
  Scene& s = TheScene();
  // Read once outside the loop, so finding the rectangle isn't timed; RedrawWindow takes it in
  // client coordinates.
  const CRect strip = s.book->GetTabStripRect();
  for (auto _ : state) s.book->RedrawWindow(&strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

BENCHMARK(BM_WorkbookFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabStripRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"tab strip of 30 sheets / whole workbook", "BM_TabStripRepaint", "BM_WorkbookFullRepaint",
                               0.5}});
}
