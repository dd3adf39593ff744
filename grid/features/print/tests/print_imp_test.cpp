// Printing a grid view to the "PDF" printer and previewing it: page breaks, page order, centring, the frame, the
// header and footer with their tokens, "Selection" and growth during a job. Pages are read back with poppler.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "grid/engine/tests/snapshot_path.h"
#include "grid/engine/view/tests/grid_view_fixture.h"
#include "grid/model/base/sort_info_array.h"
#include "grid/model/param/properties.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/print_info.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/print/printer.h"
#include "platform/print/tests/pdf_reader.h"

namespace {

using pdftest::RunCommand;

// A view whose size probe adds rows once, the first time a page asks while printing.
class CGrowingGridView : public CTestGridView {
  DECLARE_DYNCREATE(CGrowingGridView)
public:
  void PrepareGridExtent(ROWCOL nRows, ROWCOL nCols) override {
    if (m_bPrintInProgress && nRows != 0xFFFFFFFE && grow) {
      const ROWCOL rows = GetRowCount() + grow;
      GetParam()->GetData()->StoreRowCount(rows);
      GetParam()->GetData()->StoreStyleRowCol(rows, 1, &CGXStyle().SetValue("LastRow"), gxCopy);
      grow = 0;
    }
    CTestGridView::PrepareGridExtent(nRows, nCols);
  }
  ROWCOL grow = 0;
};
IMPLEMENT_DYNCREATE(CGrowingGridView, CTestGridView)

class PrintTest : public GridViewFixture {
protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    pdf = ::testing::TempDir() + "vxa_grid_print_" + std::to_string(getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf";
    std::remove(pdf.c_str());
    platform::print::SetDefaultOutput(pdf.c_str());
  }
  void TearDown() override {
    std::remove(pdf.c_str());
    std::remove((pdf + "_p1.png").c_str());
    GridViewFixture::TearDown();
  }
  // A grid of nRows x nCols whose cells hold "R<row>C<col>".
  void OpenGrid(ROWCOL nRows, ROWCOL nCols, CRuntimeClass* pViewClass = RUNTIME_CLASS(CTestGridView)) {
    Open(nRows, nCols, CRect(0, 0, 640, 480), pViewClass);
    view = Pane(0, 0);
    ASSERT_NE(view, nullptr);
    for (ROWCOL r = 1; r <= nRows; r++)
      for (ROWCOL c = 1; c <= nCols; c++)
        view->SetValueRange(CGXRange(r, c), ("R" + std::to_string(r) + "C" + std::to_string(c)).c_str());
    prop = view->GetParam()->GetProperties();
  }
  // Columns 1-3 and 4-6 across (the row header is 145 units wide, a page 602), rows 1-9, 10-18 and 19-24 down.
  void OpenSixPages() {
    OpenGrid(24, 6);
    view->SetColWidth(1, 6, 150);
    view->SetRowHeight(1, 24, 90);
  }
  // Prints through the print dialog; with bSelection its "Selection" choice is taken.
  void Print(bool bSelection = false) {
    platform::headless::ResetModalScript();
    platform::headless::ScriptModal("PrintDlg", [bSelection](platform::headless::ModalEvent& e, bool& answered) {
      if (bSelection) {
        ::CheckDlgButton(e.hwnd, PRINTDLG_ALL, BST_UNCHECKED);
        ::CheckDlgButton(e.hwnd, PRINTDLG_SELECTION, BST_CHECKED);
      }
      ::SendMessage(e.hwnd, WM_COMMAND, IDOK, 0);
      answered = false;
      return (LRESULT)0;
    });
    view->OnFilePrint();
  }
  int Pages() {
    std::string info = RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
  }
  std::string PageText(int nPage) {
    return RunCommand("pdftotext -layout -f " + std::to_string(nPage) + " -l " + std::to_string(nPage) + " '" + pdf +
               "' - 2>/dev/null");
  }
  // The page rendered at the printer's resolution.
  std::string Render(int nPage) {
    std::string base = pdf + "_p" + std::to_string(nPage);
    RunCommand("pdftoppm -png -r 150 -singlefile -f " + std::to_string(nPage) + " -l " + std::to_string(nPage) + " '" +
        pdf + "' '" + base + "'");
    return base + ".png";
  }
  // The vertical position (points from the page's top) of a word's box, from pdftotext's boxes.
  bool WordBox(int nPage, const std::string& word, double& yMin, double& yMax) {
    std::string html = RunCommand("pdftotext -bbox -f " + std::to_string(nPage) + " -l " + std::to_string(nPage) + " '" +
                           pdf + "' - 2>/dev/null");
    size_t at = html.find(">" + word + "</word>");
    if (at == std::string::npos) return false;
    size_t start = html.rfind("<word", at);
    double x0, x1;
    return std::sscanf(html.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0,
                       &yMin, &x1, &yMax) == 4;
  }
  static int Device(int nLogical) { return nLogical * platform::print::kPrinterDpi / 96; }

  CWinApp app{"Grid Print"};
  std::string pdf;
  CTestGridView* view = nullptr;
  CGXProperties* prop = nullptr;
};

// Logical units are display pixels (96 per inch); the PDF pages are A4, 1240 x 1754 pixels at 150 per inch.
constexpr int kPageWidthDevice = 1240;

TEST_F(PrintTest, TheDefaultsCentreASmallFramedGridBelowTheTopMarginWithHeaderAndFooter) {
  OpenGrid(3, 3);
  view->SetColWidth(1, 3, 60);
  view->GetParam()->m_sString = "Sheet7";
  Print();
  ASSERT_EQ(Pages(), 1);
  platform::PngPixels page(Render(1));
  ASSERT_TRUE(page.IsLoaded());
  ASSERT_NEAR(page.Width(), kPageWidthDevice, 1);
  // The frame: black bars around the cells, 1.5 inches (144 units) from the top, centred across the page.
  const int frameRow = Device(144 - 1) + 1;
  int left = -1, right = -1;
  for (int x = 0; x < page.Width(); x++)
    if (page.Pixel(x, frameRow) == RGB(0, 0, 0)) {
      if (left < 0) left = x;
      right = x;
    }
  ASSERT_GT(left, 0);
  EXPECT_NEAR(left - 0, page.Width() - 1 - right, 4);
  int top = -1;
  for (int y = 0; y < page.Height() && top < 0; y++)
    if (page.Pixel(left + 1, y) == RGB(0, 0, 0)) top = y;
  EXPECT_NEAR(top, Device(144 - 1), 2);
  // Framed in black: the bars are 2 units thick, left and right alike.
  EXPECT_EQ(page.Pixel(left + 1, top + Device(40)), RGB(0, 0, 0));
  EXPECT_EQ(page.Pixel(right - 1, top + Device(40)), RGB(0, 0, 0));
  // The grid width: row header and three columns.
  int width = view->GetColWidth(0) + view->GetColWidth(1) + view->GetColWidth(2) + view->GetColWidth(3);
  EXPECT_NEAR(right - left, Device(width + 2), 4);

  // The header (the sheet name) starts 0.4 inch below the page's top, the footer ("1/1") ends 0.4 inch above
  // its bottom (in points: 28.8 from either edge of the 841.89-point page).
  double y0, y1;
  ASSERT_TRUE(WordBox(1, "Sheet7", y0, y1));
  EXPECT_NEAR(y0, 28.8, 3.0);
  ASSERT_TRUE(WordBox(1, "1/1", y0, y1));
  EXPECT_NEAR(y1, 841.89 - 28.8, 3.0);
  EXPECT_NE(PageText(1).find("R3C3"), std::string::npos);
}

struct PageCase {
  const char* name;
  int pageOrder;
  int page;           // a page to read
  const char* shows;  // a cell it shows
  const char* hides;  // a cell it does not show
};

TEST_F(PrintTest, TwoColumnPagesByThreeRowPagesGiveSixPagesInThePageOrder) {
  const PageCase cases[] = {
      {"across first", 0, 2, "R1C4", "R10C1"},
      {"down first", 1, 2, "R10C1", "R1C4"},
  };
  OpenSixPages();
  for (const PageCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    prop->m_nPageOrder = pc.pageOrder;
    Print();
    ASSERT_EQ(Pages(), 6);
    EXPECT_EQ(view->m_awColBreaks.GetSize(), 3);
    EXPECT_EQ(view->m_awRowBreaks.GetSize(), 4);
    std::string text = PageText(pc.page);
    EXPECT_NE(text.find(std::string(pc.shows) + " "), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string(pc.hides) + " "), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(pc.page) + "/6"), std::string::npos) << text;
  }
}

TEST_F(PrintTest, AWideColumnGetsItsOwnPageAndAForcedBreakSplitsAOnePageWideGrid) {
  OpenGrid(3, 8);
  // Column 3 is wider than the page: pages 1-2, 3, 4-8.
  view->SetColWidth(1, 8, 40);
  view->SetColWidth(3, 3, 2000);
  Print();
  ASSERT_EQ(view->m_awColBreaks.GetSize(), 4);
  EXPECT_EQ(view->m_awColBreaks[1], 3u);
  EXPECT_EQ(view->m_awColBreaks[2], 4u);
  EXPECT_EQ(view->m_awColBreaks[3], 9u);
  EXPECT_EQ(Pages(), 3);

  view->SetColWidth(3, 3, 40);
  prop->m_adwArray1.Add(5);
  Print();
  ASSERT_EQ(Pages(), 2);
  ASSERT_EQ(view->m_awColBreaks.GetSize(), 3);
  EXPECT_EQ(view->m_awColBreaks[1], 5u);
  EXPECT_NE(PageText(1).find("R1C4"), std::string::npos);
  EXPECT_EQ(PageText(1).find("R1C5"), std::string::npos);
  EXPECT_NE(PageText(2).find("R1C5"), std::string::npos);
}

TEST_F(PrintTest, SelectionWithNothingSelectedPrintsWhatTheWindowShows) {
  OpenGrid(200, 30);
  view->SetTopLeft(50, 7);
  Print(true);
  ASSERT_EQ(Pages(), 1);
  EXPECT_EQ(view->m_awRowBreaks[0], 50u);
  EXPECT_EQ(view->m_awColBreaks[0], 7u);
  std::string text = PageText(1);
  EXPECT_NE(text.find("R50C7"), std::string::npos) << text;
  EXPECT_EQ(text.find("R1C1 "), std::string::npos);
  // The window still shows its own rows after the job.
  EXPECT_EQ(view->GetTopRow(), 50u);
  EXPECT_FALSE(view->m_bPrintInProgress);
}

TEST_F(PrintTest, PageTokensFollowTheStartNumberAndTheDate) {
  OpenSixPages();
  prop->m_dataHeader.StoreStyleRowCol(2, 1, &CGXStyle().SetValue("Y$D{%Y}"), gxCopy);
  prop->m_dataHeader.StoreStyleRowCol(3, 1, &CGXStyle().SetValue("$p$n"), gxCopy);
  prop->m_nFirstPage = 10;
  Print();
  ASSERT_EQ(Pages(), 6);
  std::string text = PageText(2);
  EXPECT_NE(text.find("11/6"), std::string::npos) << text;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_NE(text.find("Y" + std::to_string(1900 + local.tm_year)), std::string::npos) << text;
  EXPECT_NE(text.find("$p$n"), std::string::npos) << text;
}

TEST_F(PrintTest, AFooterTallerThanTheBottomMarginStartsAtTheDrawingRectangle) {
  OpenGrid(3, 3);
  view->SetColWidth(1, 3, 60);
  prop->m_nBottomMargin = 40;
  for (ROWCOL line = 2; line <= 10; line++)
    prop->m_dataFooter.StoreStyleRowCol(line, 1, &CGXStyle().SetValue(("L" + std::to_string(line)).c_str()), gxCopy);
  Print();
  double y0, y1;
  ASSERT_TRUE(WordBox(1, "1/1", y0, y1));
  // The drawing rectangle ends 40 units (30 points) above the page's bottom; the footer starts there.
  EXPECT_NEAR(y0, 841.89 - 30.0, 3.0);
  ASSERT_TRUE(WordBox(1, "L10", y0, y1));
  EXPECT_GT(y1, 841.89 - 28.8);
}

TEST_F(PrintTest, RowsTheSizeProbeAddsDuringTheJobArePrinted) {
  OpenGrid(10, 3, RUNTIME_CLASS(CGrowingGridView));
  auto* growing = dynamic_cast<CGrowingGridView*>(view);
  ASSERT_NE(growing, nullptr);
  view->SetColWidth(1, 3, 60);
  growing->grow = 90;
  Print();
  EXPECT_EQ(view->GetRowCount(), 100u);
  const int pages = Pages();
  EXPECT_GT(pages, 1);
  EXPECT_NE(PageText(pages).find("LastRow"), std::string::npos);
}

// A report: group names merged down the frozen first column, remarks floating over the empty cells to their right.
TEST_F(PrintTest, AReportPrintsItsMergedAndFloatedBlocksAsOneCellEach) {
  OpenGrid(7, 5);
  view->SetColWidth(1, 5, 80);
  for (ROWCOL r = 1; r <= 7; r++)
    for (ROWCOL c = 1; c <= 5; c++) view->SetValueRange(CGXRange(r, c), "");
  view->SetStyleRange(CGXRange(1, 1, 3, 1), &CGXStyle().SetValue("North").SetMergeCell(2));
  view->SetStyleRange(CGXRange(4, 1, 6, 1), &CGXStyle().SetValue("South").SetMergeCell(2));
  // Stopped by the value two columns on; stopped at once by the frozen edge.
  view->SetStyleRange(CGXRange(2, 2), &CGXStyle().SetValue("A remark running on").SetFloatCell(TRUE));
  view->SetValueRange(CGXRange(2, 4), "stop");
  view->SetStyleRange(CGXRange(7, 1), &CGXStyle().SetValue("A group name held back").SetFloatCell(TRUE));
  view->SetValueRange(CGXRange(3, 3), "R3C3");
  view->SetFrozenCols(1);
  view->SetMergeCellsMode(2);
  view->SetFloatCellsMode(1);
  Print();
  ASSERT_EQ(Pages(), 1);
  const std::string png = Render(1);
  platform::PngPixels page(png);
  ASSERT_TRUE(page.IsLoaded());
  EXPECT_EQ(std::system(("cp '" + png + "' '" + GridSnapshotPath("print-report-merged-floated") + "'").c_str()), 0);

  // Page positions of the grid's column and row edges (the grid starts at the print rectangle's top left).
  const RECT& rect = view->m_rectPrint;
  auto colEdge = [&](ROWCOL c) { return Device(rect.left + view->CalcSumOfColWidths(0, c - 1)); };
  auto rowEdge = [&](ROWCOL r) { return Device(rect.top + view->CalcSumOfRowHeights(0, r - 1)); };
  // A line runs along the edge between two cells when nearly every pixel along the cells' shared side has a dark
  // pixel within 2 pixels across it (a text running over the edge darkens only a few).
  auto line = [&](bool bVertical, int at, int from, int to) {
    int dark = 0, all = 0;
    for (int along = from + 3; along < to - 3; along++, all++)
      for (int d = -2; d <= 2; d++) {
        const COLORREF p = bVertical ? page.Pixel(at + d, along) : page.Pixel(along, at + d);
        if (GetRValue(p) < 128) {
          dark++;
          break;
        }
      }
    return all > 0 && dark * 10 >= all * 9;
  };
  // The merged group: no line between its rows; the column beside it has one.
  EXPECT_FALSE(line(false, rowEdge(2), colEdge(1), colEdge(2)));
  EXPECT_TRUE(line(false, rowEdge(2), colEdge(5), colEdge(6)));
  // The floated remark: no line where it runs on; the line before the cell with a value stays.
  EXPECT_FALSE(line(true, colEdge(3), rowEdge(2), rowEdge(3)));
  EXPECT_TRUE(line(true, colEdge(4), rowEdge(2), rowEdge(3)));
  EXPECT_TRUE(line(true, colEdge(3), rowEdge(4), rowEdge(5)));
  // The frozen column's text does not run over the frozen edge.
  EXPECT_TRUE(line(true, colEdge(2), rowEdge(7), rowEdge(8)));
}

TEST_F(PrintTest, ThePreviewOpensOnThePageOfTheWindowsTopLeftCell) {
  OpenSixPages();
  view->SetTopLeft(12, 5);  // row page 1, column page 1: page 4 across first
  view->OnFilePrintPreview();
  platform::headless::PumpUntilIdle();
  auto* preview = dynamic_cast<CPreviewView*>(frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetCurrentPage(), 4u);
  EXPECT_EQ(preview->GetPrintInfo()->GetMaxPage(), 6u);
  // Pages 1 and 2 with header, footer and frame, for people to look at.
  for (UINT page : {1u, 2u}) {
    preview->SetCurrentPage(page, TRUE);
    preview->UpdateWindow();
    EXPECT_TRUE(platform::headless::SnapshotWindow(preview->m_hWnd,
                                                   GridSnapshotPath("print-preview-page" + std::to_string(page))));
  }
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_FALSE(view->m_bPrintInProgress);
}

}  // namespace

namespace {

// Black-and-white printing: every background white and every line and text black (or the greys of its edges);
// in colour the page keeps the cells' colours. The grid is sorted down by its second column, one row hidden.
TEST_F(PrintTest, BlackAndWhitePagesHoldNoColourAndASortedGridPrintsInItsOrder) {
  OpenGrid(6, 3);
  view->SetColWidth(1, 3, 80);
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  for (ROWCOL r = 1; r <= 6; r++) view->SetValueRange(CGXRange(r, 2), ("val" + std::to_string(r)).c_str());
  view->SetStyleRange(CGXRange(2, 1, 3, 3), &CGXStyle().SetInterior(CGXBrush().SetColor(red)).SetTextColor(blue));
  prop->m_adwColors[0] = RGB(0, 160, 0);  // the grid lines
  CGXSortInfoArray keys;
  keys.SetSize(1);
  keys[0].nRC = 2;
  keys[0].sortType = 1;  // text
  keys[0].sortOrder = 1;  // descending
  keys[0].dwData[0] = 0;
  view->SortRows(CGXRange().SetTable(), keys);
  view->HideRows(2, 2);  // "val5" goes from the page
  struct Case {
    BOOL blackWhite;
    bool colours;
  } cases[] = {{TRUE, false}, {FALSE, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blackWhite);
    prop->m_bBlackWhite = c.blackWhite;
    std::remove(pdf.c_str());
    Print();
    ASSERT_EQ(Pages(), 1);
    const std::string png = Render(1);
    platform::PngPixels page(png);
    ASSERT_TRUE(page.IsLoaded());
    if (c.blackWhite) {
      EXPECT_EQ(std::system(("cp '" + png + "' '" + GridSnapshotPath("print-black-white-sorted") + "'").c_str()), 0);
    }
    int coloured = 0, reds = 0;
    for (int y = 0; y < page.Height(); y++)
      for (int x = 0; x < page.Width(); x++) {
        const COLORREF p = page.Pixel(x, y);
        const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
        coloured += std::max({r, g, b}) - std::min({r, g, b}) > 24;
        reds += p == red;
      }
    EXPECT_EQ(coloured > 0, c.colours);
    EXPECT_EQ(reds > 0, c.colours);
    // Sorted down: val6 before val4 (val5 hidden) before val1.
    const std::string text = PageText(1);
    const size_t p6 = text.find("val6"), p4 = text.find("val4"), p1 = text.find("val1");
    ASSERT_NE(p6, std::string::npos);
    ASSERT_NE(p4, std::string::npos);
    ASSERT_NE(p1, std::string::npos);
    EXPECT_LT(p6, p4);
    EXPECT_LT(p4, p1);
    EXPECT_EQ(text.find("val5"), std::string::npos);
  }
}

}  // namespace
