// Printing a grid: the page breaks of 100,000 rows beside those of 10,000 rows (the breaks grow with the rows, no
// faster), and one page printed into the PDF printer beside painting the same cells on screen. Run with
// repetitions:
//   grid_print_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "grid/engine/bench/grid_scene.h"
#include "platform/framework/docview/print_info.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "platform/print/printer.h"

namespace {

using namespace grid_screen;

// The printer's DC as the framework's print loop hands it to a view (null output: an information context).
struct PrinterDC {
  HDC hdc;
  CDC dc;
  explicit PrinterDC(const char* pszOutput)
      : hdc(pszOutput ? ::CreateDC(platform::print::kPrinterName, nullptr, pszOutput, nullptr)
                      : ::CreateIC(platform::print::kPrinterName, nullptr, nullptr, nullptr)) {
    dc.Attach(hdc);
    dc.m_bPrinting = TRUE;
  }
  ~PrinterDC() {
    dc.Detach();
    ::DeleteDC(hdc);
  }
  // The page's printable area in the grid's logical units, as the print loop sets it before each page.
  void PreparePage(CGXGridCore& grid, CPrintInfo& info) {
    grid.PrepareDC(&dc, &info);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
  }
};

// A grid window of nRows empty rows of the scene's sizes (only the row heights matter to the breaks).
struct RowsGrid {
  CWnd parent;
  CGXGridWnd grid;
  explicit RowsGrid(ROWCOL nRows) {
    platform::UseHeadlessBackend();
    GxInit();
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    grid.AttachParam(nullptr);
    grid.CreateEx(0, "GXWND", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 100);
    grid.Initialize();
    grid.GetParam()->EnableUndo(FALSE);
    grid.GetParam()->GetData()->StoreRowCount(nRows);
    grid.GetParam()->GetData()->StoreColCount(kCols);
    grid.StoreDefaultRowHeight(kCellH);
    grid.StoreDefaultColWidth(kCellW);
  }
  ~RowsGrid() { grid.DestroyWindow(), parent.DestroyWindow(); }
};

void Breaks(benchmark::State& state, ROWCOL nRows) {
  RowsGrid s(nRows);
  PrinterDC printer(nullptr);
  for (auto _ : state) {
    CPrintInfo info;
    s.grid.OnGridBeginPrinting(&printer.dc, &info);
    benchmark::DoNotOptimize(info.GetMaxPage());
    s.grid.OnGridEndPrinting(&printer.dc, &info);
  }
}

void BM_PageBreaks10000(benchmark::State& state) { Breaks(state, 10000); }
void BM_PageBreaks100000(benchmark::State& state) { Breaks(state, 100000); }

std::string TempPdf() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/vxa_print_bench_" + std::to_string(::getpid()) + ".pdf";
}

// Page 1 of the scene printed into a PDF job, page after page.
void BM_PdfPage(benchmark::State& state) {
  GridScene s;
  const std::string path = TempPdf();
  PrinterDC printer(path.c_str());
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = "bench";
  CPrintInfo info;
  s.grid.OnGridBeginPrinting(&printer.dc, &info);
  ::StartDoc(printer.hdc, &di);
  for (auto _ : state) {
    ::StartPage(printer.hdc);
    info.m_nCurPage = 1;
    printer.PreparePage(s.grid, info);
    s.grid.OnGridPrint(&printer.dc, &info);
    ::EndPage(printer.hdc);
  }
  ::EndDoc(printer.hdc);
  s.grid.OnGridEndPrinting(&printer.dc, &info);
  std::remove(path.c_str());
}

// The cells of that page painted on screen: the grid window cut to exactly them.
void BM_ScreenOfPage(benchmark::State& state) {
  GridScene s;
  ROWCOL lastRow = 0, lastCol = 0;
  {
    PrinterDC printer(nullptr);
    CPrintInfo info;
    s.grid.OnGridBeginPrinting(&printer.dc, &info);
    lastRow = s.grid.m_awRowBreaks[1] - 1;
    lastCol = s.grid.m_awColBreaks[1] - 1;
    s.grid.OnGridEndPrinting(&printer.dc, &info);
  }
  s.grid.MoveWindow(0, 0, s.grid.CalcSumOfColWidths(0, lastCol), s.grid.CalcSumOfRowHeights(0, lastRow));
  for (auto _ : state) s.Repaint();
}

BENCHMARK(BM_PageBreaks10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageBreaks100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PdfPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenOfPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The library first: a grid made before it gets none of the feature objects (printing among them).
  platform::UseHeadlessBackend();
  GxInit();
  return RatioReporter::Main(argc, argv,
                             {{"page breaks: 100,000 / 10,000 rows", "BM_PageBreaks100000", "BM_PageBreaks10000", 12},
                              {"a page into the PDF / the same cells on screen", "BM_PdfPage", "BM_ScreenOfPage", 3}});
}
