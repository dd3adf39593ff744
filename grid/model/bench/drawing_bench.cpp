// Cell text drawing through the drawing object, next to plain DrawText: the grid pays it for every visible cell.
#include <benchmark/benchmark.h>

#include "grid/model/drawing/drawing_formatting.h"
#include "platform/gdi/cdc.h"

namespace {

// A memory DC of one screen row of cells with the usual cell font.
class CellDC {
public:
  CellDC() {
    dc.CreateCompatibleDC(nullptr);
    // A new memory DC holds a one-pixel monochrome bitmap, so a real surface must be selected
    // before text drawing has pixels to touch.
    bitmap.CreateBitmap(800, 60, 1, 32, nullptr);
    dc.SelectObject(&bitmap);
    // A negative height asks for a character height of 11 pixels, without the font's internal
    // leading.
    font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
  }
  CDC dc;
  CBitmap bitmap;
  CFont font;
};

// Both single-line benchmarks step through these texts with a fixed modulus of 5, which has to
// change with the number of texts.
const char* const kTexts[] = {"12345", "Agent 0042", "Sales Support", "00:03:17", "Calls in Queue"};

void BM_DrawTextInRectSingleLine(benchmark::State& state) {
  // Made before the loop, so that creating the DC, bitmap and font is not timed.
  CellDC c;
  CGXDrawingAndFormatting* df = GxGetDrawingAndFormatting();
  int i = 0;
  for (auto _ : state) {
    df->DrawTextInRect(&c.dc, kTexts[i], -1, CRect(0, 0, 80, 18), DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    i = (i + 1) % 5;
  }
}
BENCHMARK(BM_DrawTextInRectSingleLine);

// Uses the same texts, rectangle and flags as the benchmark above, so the difference in time is
// what DrawTextInRect adds.
void BM_PlainDrawTextSingleLine(benchmark::State& state) {
  CellDC c;
  int i = 0;
  for (auto _ : state) {
    CRect r(0, 0, 80, 18);
    c.dc.DrawText(kTexts[i], -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    i = (i + 1) % 5;
  }
}
BENCHMARK(BM_PlainDrawTextSingleLine);

void BM_DrawTextInRectWrapped(benchmark::State& state) {
  CellDC c;
  CGXDrawingAndFormatting* df = GxGetDrawingAndFormatting();
  for (auto _ : state)
    df->DrawTextInRect(&c.dc, "Calls answered within the service level of the group", -1, CRect(0, 0, 120, 60),
                       DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}
BENCHMARK(BM_DrawTextInRectWrapped);

// The text is much wider than 90 pixels, so each pass has to shorten it.
void BM_DrawTextEllipsis(benchmark::State& state) {
  CellDC c;
  CGXDrawingAndFormatting* df = GxGetDrawingAndFormatting();
  for (auto _ : state)
    df->DrawTextEllipsis(&c.dc, "Calls answered within the service level", -1, CRect(0, 0, 90, 18),
                         DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, nullptr, 1);
}
BENCHMARK(BM_DrawTextEllipsis);

}  // namespace

BENCHMARK_MAIN();
