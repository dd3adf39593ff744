// The File menu's report commands on the Call statistics page of the program: printed to PDF or to a desk printer,
// every figure the grid shows is on the pages, under the page's heading; the preview shows as many pages; exported,
// the CSV file read back by another language's CSV reader holds the grid's texts, the records after them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/records/record_page.h"
#include "acdclient/ui/reports/report_csv.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_call_stats_details_view.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/framework/docview/print_info.h"
#include "platform/menus/menu.h"
#include "platform/print/printer.h"
#include "platform/print/tests/pdf_reader.h"
#include "platform/print/tests/print_scheduler.h"

using namespace vxatest;
namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command) { return pdftest::RunCommand(command); }

AcdGridRow Row(const std::string& first, const std::string& second, int seed) {
  AcdGridRow row;
  row.first = first.c_str();
  row.second = second.c_str();
  for (int k = 0; k < 8; ++k) {
    AcdGridCell cell;
    const int v = 1000 + seed * 8 + k;
    char text[16];
    // Counts, and durations in the blocks of times.
    if (k == 1 || k == 2 || k == 7) std::snprintf(text, sizeof text, "%02d:%02d:%02d", v / 3600, v / 60 % 60, v % 60);
    else std::snprintf(text, sizeof text, "%d", v);
    cell.text = text;
    cell.record.value = (float)v;
    cell.figure = v;
    row.cells.push_back(cell);
  }
  return row;
}

// Tables as a reader of the file gives them: each cell on a line of its own, its characters as code points, a row
// ended by an empty line, an empty row between two tables. A spreadsheet's rows end at their last cell that holds
// something, and show a line break where the text has a carriage return (lastFilled).
std::string Encode(const std::vector<AcdReportTable>& tables, bool lastFilled = false) {
  std::string out;
  for (size_t t = 0; t < tables.size(); ++t) {
    if (t) out += "\n";  // the empty line between the tables reads as an empty row
    for (std::vector<std::string> row : tables[t]) {
      while (lastFilled && !row.empty() && row.back().empty()) row.pop_back();
      for (std::string cell : row) {
        if (lastFilled) {
          for (size_t at; (at = cell.find("\r\n")) != std::string::npos;) cell.erase(at, 1);
          for (char& c : cell)
            if (c == '\r') c = '\n';
        }
        std::string codes;
        // The grid's texts are UTF-8: decode to code points as Python does.
        for (size_t i = 0; i < cell.size();) {
          unsigned c = (unsigned char)cell[i];
          int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
          unsigned cp = n == 1 ? c : c & (0xFF >> (n + 1));
          for (int k = 1; k < n; ++k) cp = (cp << 6) | ((unsigned char)cell[i + k] & 0x3F);
          codes += (codes.empty() ? "" : " ") + std::to_string(cp);
          i += n;
        }
        out += codes + ".\n";
      }
      out += "\n";
    }
  }
  return out;
}

std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.insert(w);
  return words;
}

class ReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    FreshRegistry();
    ASSERT_NO_FATAL_FAILURE(StartOnCallStatistics());
    // The totals, three groups of agents with names a CSV file must quote, enough rows for pages down and across.
    result.rows.push_back(Row("", "", 0));
    const char* groups[] = {"GSales, North", "GSupport \"24/7\"", "GZo\xC3\xAB \xC3\x85ngstr\xC3\xB6m"};
    int seed = 1;
    for (const char* g : groups) {
      result.rows.push_back(Row("", g, seed++));
      for (int a = 0; a < 12; ++a, ++seed) result.rows.push_back(Row(g, "AAgent " + std::to_string(seed), seed));
    }
    result.rows.push_back(Row("", "=SUM(A1)", seed++));
    grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&result);
    ASSERT_TRUE(PumpAppUntil([&] { return !grid->IsFilling(); }, 60000));
    std::vector<std::vector<std::string>> recs;
    for (int n = 0; n < 3; ++n)
      recs.push_back({"2026-12-16 10:0" + std::to_string(n) + ":00", "GSales, North", "0555 12" + std::to_string(n),
                       "AAnn", "00:00:0" + std::to_string(n), "00:01:00", "Caller hung up", "id"});
    ShowRecords(recs);
    dir = fs::temp_directory_path() / ("vxa_reports_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  // The program started, its Call statistics page shown.
  void StartOnCallStatistics() {
    ASSERT_TRUE(StartApp());
    auto* tabs = dynamic_cast<CAcdTabWnd*>(Frame()->m_wndSplitter.GetPane(0, 1));
    ASSERT_NE(tabs, nullptr);
    ClickTab(tabs, 2);
    grid = Frame()->GetShownGrid(&records);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(grid->GetPageTitle(), CString("Call statistics"));
  }
  // A records page of these rows' texts.
  void ShowRecords(const std::vector<std::vector<std::string>>& rows) {
    AcdRecordPage page;
    page.total = (DWORD)rows.size();
    for (const std::vector<std::string>& texts : rows) {
      AcdGridRow r;
      for (const std::string& t : texts) {
        AcdGridCell cell;
        cell.text = t.c_str();
        r.cells.push_back(cell);
      }
      page.rows.push_back(r);
    }
    records->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DETAILS, (LPARAM)&page);
    PumpApp();
  }
  void TearDown() override {
    platform::print::SetDefaultOutput(nullptr);
    StopApp();
    fs::remove_all(dir);
  }

  // The text of the printed pages, which must hold every figure the grid shows.
  std::string ExpectEveryFigure(const std::string& pdf) {
    const std::string text = Shell("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    const std::set<std::string> words = Words(text);
    const AcdReportTable shown = grid->GetShownTable();
    EXPECT_EQ(shown.size(), result.rows.size() + 1);
    int figures = 0;
    for (size_t r = 1; r < shown.size(); ++r)
      for (size_t c = 2; c < shown[r].size(); ++c, ++figures) EXPECT_TRUE(words.count(shown[r][c])) << shown[r][c];
    EXPECT_EQ(figures, (int)result.rows.size() * 8);
    return text;
  }

  CAcdGridView* grid = nullptr;
  CAcdCallStatsDetailsView* records = nullptr;
  AcdGridResult result;
  fs::path dir;
};


}  // namespace

TEST_F(ReportTest, PrintedPagesHoldEveryFigureShownUnderTheHeadingAndThePreviewShowsAsMany) {
  const std::string pdf = (dir / "calls.pdf").string();
  platform::print::SetDefaultOutput(pdf.c_str());
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  PumpApp();
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = ExpectEveryFigure(pdf);
  EXPECT_NE(text.find("Call statistics"), std::string::npos);
  EXPECT_NE(text.find("Server:"), std::string::npos);
  EXPECT_NE(text.find("Figures of " + std::string(grid->GetFiguresTime().Format(0, LANG_USER_DEFAULT))), std::string::npos);
  EXPECT_TRUE(Words(text).count("ACD"));
  const int pages = std::stoi(Shell("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'"));
  EXPECT_GT(pages, 1) << "down and across";
  EXPECT_NE(text.find("1/" + std::to_string(pages)), std::string::npos);

  // The preview: the same pages, in place of the window's panes until it is closed.
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  PumpApp();
  auto* preview = dynamic_cast<CPreviewView*>(Frame()->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ((int)preview->GetPrintInfo()->GetMaxPage(), pages);
  EXPECT_FALSE(Frame()->m_wndSplitter.IsWindowVisible());
  EXPECT_TRUE(platform::headless::SnapshotWindow(Frame()->m_hWnd, SnapshotPath("reports_call_statistics_preview.png")));
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  PumpApp();
  EXPECT_TRUE(Frame()->m_wndSplitter.IsWindowVisible());
  EXPECT_EQ(Frame()->GetShownGrid(), grid);
}

// The print dialog held open while a poll brings other figures of another read: the pages show the answer shown
// when OK is pressed, heading and figures alike; a "$" in the heading prints as it is.
TEST_F(ReportTest, APrintHeldOpenAcrossAPollShowsOneAnswerUnderItsOwnHeading) {
  auto answer = [](const char* server, int day) {
    AcdAnswer a;
    a.session = 1;
    a.server = server;
    a.period = day;
    a.start = COleDateTime(2026, 12, day, 8, 0, 0);
    a.end = COleDateTime(2026, 12, day, 17, 30, 0);
    return a;
  };
  result.answer = answer("acd-early", 1);
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&result);
  ASSERT_TRUE(PumpAppUntil([&] { return !grid->IsFilling(); }, 60000));
  const AcdReportTable before = grid->GetShownTable();
  // The next read: the same rows, every figure another.
  AcdGridResult later = result;
  for (size_t i = 0; i < later.rows.size(); ++i)
    later.rows[i] = Row(later.rows[i].first.str(), later.rows[i].second.str(), (int)i + 100);
  later.answer = answer("acd-$P $D", 2);
  platform::headless::ScriptModal("PrintDlg", [&](platform::headless::ModalEvent&, bool& answered) -> LRESULT {
    grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&later);
    PumpAppUntil([&] { return !grid->IsFilling(); }, 60000);
    answered = true;
    return IDOK;
  });
  const std::string pdf = (dir / "held.pdf").string();
  platform::print::SetDefaultOutput(pdf.c_str());
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  PumpApp();
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = ExpectEveryFigure(pdf);
  ASSERT_NE(grid->GetShownTable(), before);
  EXPECT_NE(text.find("Server: acd-$P $D"), std::string::npos) << text;
  EXPECT_EQ(text.find("\xE2\x80\x8C"), std::string::npos);
  EXPECT_EQ(text.find("acd-early"), std::string::npos);
  EXPECT_NE(text.find("Start time:" + std::string(later.answer.start.Format(0, LANG_USER_DEFAULT))), std::string::npos);
  EXPECT_NE(text.find("Figures of " + std::string(grid->GetFiguresTime().Format(0, LANG_USER_DEFAULT))),
            std::string::npos);
  // None of the figures shown while the dialog opened.
  const std::set<std::string> printed = Words(text);
  for (size_t r = 1; r < before.size(); ++r)
    for (size_t c = 2; c < before[r].size(); ++c) EXPECT_FALSE(printed.count(before[r][c])) << before[r][c];
}

// A screen of Call statistics on A4 and Letter: one page in landscape, at most two in portrait; every figure printed,
// no two words over each other, the bars in their colours.
TEST_F(ReportTest, AScreenOfCallStatisticsFitsThePaperWithoutOverlappingText) {
  AcdGridResult screen;
  screen.rows.assign(result.rows.begin(), result.rows.begin() + 27);
  screen.rows[0].cells.resize(8);
  screen.maxima[0][0] = screen.maxima[1][0] = 2000;
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&screen);
  ASSERT_TRUE(PumpAppUntil([&] { return !grid->IsFilling(); }, 60000));
  result = screen;
  // At least as many rows as the page shows on the screen.
  CRect client;
  grid->GetClientRect(&client);
  ASSERT_LE(client.Height() / grid->GetRowHeight(grid->GetFirstDataRow()), (int)screen.rows.size());
  struct Paper {
    short size, orientation;
    int most;
  } papers[] = {{DMPAPER_A4, DMORIENT_LANDSCAPE, 1},
                {DMPAPER_A4, DMORIENT_PORTRAIT, 2},
                {DMPAPER_LETTER, DMORIENT_LANDSCAPE, 1},
                {DMPAPER_LETTER, DMORIENT_PORTRAIT, 2}};
  for (const Paper& paper : papers) {
    SCOPED_TRACE(std::to_string(paper.size) + (paper.orientation == DMORIENT_LANDSCAPE ? " landscape" : " portrait"));
    PRINTDLG pd{};
    ASSERT_TRUE(AfxGetApp()->GetPrinterDeviceDefaults(&pd));
    auto* mode = static_cast<DEVMODE*>(::GlobalLock(pd.hDevMode));
    mode->dmPaperSize = paper.size;
    mode->dmOrientation = paper.orientation;
    mode->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    ::GlobalUnlock(pd.hDevMode);
    const std::string pdf = (dir / ("screen_" + std::to_string(paper.size) + "_" + std::to_string(paper.orientation) + ".pdf")).string();
    platform::print::SetDefaultOutput(pdf.c_str());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    PumpApp();
    ASSERT_TRUE(fs::exists(pdf));
    ExpectEveryFigure(pdf);
    const int pages = std::stoi(Shell("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'"));
    EXPECT_LE(pages, paper.most);
    // The words' boxes, page by page: none lies over another.
    const std::string boxes = Shell("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    struct Box {
      double x0, y0, x1, y1;
      std::string word;
    };
    std::vector<std::vector<Box>> byPage;
    std::istringstream in(boxes);
    for (std::string line; std::getline(in, line);) {
      if (line.find("<page ") != std::string::npos) byPage.emplace_back();
      Box b;
      char word[256] = {};
      if (!byPage.empty() && std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]",
                                         &b.x0, &b.y0, &b.x1, &b.y1, word) == 5) {
        b.word = word;
        byPage.back().push_back(b);
      }
    }
    ASSERT_EQ((int)byPage.size(), pages);
    for (const std::vector<Box>& page : byPage)
      for (size_t i = 0; i < page.size(); ++i)
        for (size_t j = i + 1; j < page.size(); ++j) {
          const Box &a = page[i], &b = page[j];
          const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
          EXPECT_FALSE(w > 0.5 && h > 0.5) << a.word << " over " << b.word;
        }
    // The bars of the first block in the colour of the top-level rows' bars.
    const std::string shot = SnapshotPath(("reports_print_" + fs::path(pdf).stem().string() + ".png").c_str());
    pdftest::RenderPage(pdf, 1, shot);
    platform::PngPixels png(shot);
    ASSERT_TRUE(png.IsLoaded());
    int bar = 0;
    for (int y = 0; y < png.Height(); y += 2)
      for (int x = 0; x < png.Width(); x += 2)
        if (png.Pixel(x, y) == RGB(100, 150, 180)) ++bar;
    EXPECT_GT(bar, 100);
  }
}

// The program closed (at the test's end) right after a print and with a preview open, before the grids that
// printed them have gone: the page and its printing grids go in whatever order the frame destroys them (the
// sanitizers check every access).
TEST_F(ReportTest, TheProgramClosedRightAfterAPrintEndsCleanly) {
  platform::print::SetDefaultOutput((dir / "closed.pdf").string().c_str());
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(fs::exists(dir / "closed.pdf"));
  EXPECT_NE(dynamic_cast<CPreviewView*>(Frame()->GetActiveView()), nullptr);
}

// A desk printer chosen in Page Setup: the print dialog opens on it and the job reaches its queue, in a scheduler of
// the test's own, whose device file then holds every figure shown.
TEST_F(ReportTest, ADeskPrinterChosenInPageSetupPrintsThePage) {
  pdftest::PrintScheduler cups;
  ASSERT_TRUE(cups.Start()) << cups.error();
  const std::string out = (cups.dir() / "out" / "desk.pdf").string();
  ASSERT_TRUE(cups.AddFileQueue("deskq", out, "Desk printer", "Room 2"));
  platform::headless::ScriptPrintDlgChoice("deskq");
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
  PumpApp();
  // The print dialog, unanswered, prints on the printer it opens with.
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  PumpApp();
  const std::string last = grid->GetShownTable().back().back();
  ASSERT_TRUE(pdftest::WaitFor([&] { return Words(Shell("pdftotext '" + out + "' - 2>/dev/null")).count(last) > 0; }))
      << cups.Log();
  ExpectEveryFigure(out);
  EXPECT_NE(cups.Run("lpstat -W completed -o deskq").find("deskq-"), std::string::npos);
}

TEST_F(ReportTest, ExportWritesTheGridsTextsThatAnotherLanguageReadsBack) {
  const std::string csv = (dir / "calls.csv").string();
  platform::headless::ScriptFileDialogName(csv);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_EXPORT);
  PumpApp();
  ASSERT_TRUE(fs::exists(csv));
  // Python's reader; each cell on a line of its own, its characters as code points (the word joiner that keeps a
  // text from being read as a number or a formula left out), a row ended by an empty line.
  const std::string script = "import csv,sys\n"
                             "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')):\n"
                             "  for cell in row: print(' '.join(str(ord(c)) for c in cell.removeprefix(chr(0x2060))) + '.')\n"
                             "  print('')\n";
  const std::string read = Shell("python3 -c \"" + script + "\" '" + csv + "'");
  AcdReportTable page = grid->GetShownTable(), recs = AcdRecordsTable(*records);
  ASSERT_EQ(page.size(), result.rows.size() + 1);
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(page[0][2], "Calls Answered");
  EXPECT_EQ(recs[0][0], "Date/Time");
  EXPECT_EQ(page.back()[0], "=SUM(A1)");
  EXPECT_EQ(read, Encode({page, recs}));

  // A folder that cannot be written: a clear message, the file there stays as it was.
  const fs::path locked = dir / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  CString error;
  if (::access(locked.c_str(), W_OK) != 0) {
    EXPECT_FALSE(Frame()->ExportShownPage((locked / "calls.csv").string().c_str(), error));
    EXPECT_NE(std::string(error.GetString()).find("Cannot write"), std::string::npos) << error.GetString();
  }
  fs::permissions(locked, fs::perms::owner_all);
  const std::string before = Shell("cat '" + csv + "'");
  ASSERT_TRUE(Frame()->ExportShownPage(csv.c_str(), error)) << error.GetString();
  EXPECT_EQ(Shell("cat '" + csv + "'"), before);
  EXPECT_EQ(std::vector<std::string>(), [&] {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".part") != std::string::npos) left.push_back(e.path().string());
    return left;
  }()) << "no partial file left";
}

// The exported file opened in a spreadsheet (LibreOffice, as a double-click opens it, with special numbers detected
// and formulas evaluated): every cell shows the screen's text, and none holds a formula. One file holds every case:
// caller IDs, phone numbers and signed figures that must stay as shown, cells that would run, ordinary names.
TEST_F(ReportTest, ASpreadsheetShowsTheExportAsTheScreenAndRunsNoCell) {
  const std::vector<std::string> cells = {
      "+49306509671", "+1 (555) 0100", "-5", "0555 120", "0555", "00:01:05", "100:00:00 (12.5%)", "1/2", "true",
      "Dec 16", "1e5", "12.50", "5%", "(5)", "GSales, North", "say \"hi\"", "Zo\xC3\xAB", "=1+1",
      "=HYPERLINK(\"http://x\",\"y\")", "+1+1", "-1+2", "@SUM(1)", "\t=1+1", "\r=1+1", "=cmd|' /C calc'!A0", "-",
      "1234567890123456"};
  AcdGridResult hostile;
  hostile.rows.push_back(Row("", "", 0));
  for (size_t i = 0; i < cells.size(); ++i) {
    hostile.rows.push_back(Row("", cells[i], (int)i));
    hostile.rows.back().cells[0].text = cells[i].c_str();
  }
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&hostile);
  ASSERT_TRUE(PumpAppUntil([&] { return !grid->IsFilling(); }, 60000));
  std::vector<std::vector<std::string>> recs;
  for (const std::string& c : cells) recs.push_back({"Dec 16 10:00:00", c, c, "AAnn"});
  ShowRecords(recs);

  const std::string csv = (dir / "cells.csv").string();
  platform::headless::ScriptFileDialogName(csv);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_EXPORT);
  PumpApp();
  ASSERT_TRUE(fs::exists(csv));
  // One conversion: the import filter's options are comma, quote, UTF-8, from line 1, no column formats, US English,
  // quoted fields not taken as text, special numbers detected, ..., formulas evaluated.
  const std::string converted = Shell(
      "cd '" + dir.string() + "' && HOME='" + dir.string() + "' soffice -env:UserInstallation=file://" + dir.string() +
      "/profile --headless --infilter='CSV:44,34,76,1,,1033,false,true,false,false,false,,true' --convert-to fods "
      "--outdir '" + dir.string() + "' cells.csv 2>&1");
  const std::string fods = (dir / "cells.fods").string();
  ASSERT_TRUE(fs::exists(fods)) << converted;
  // Each shown cell's text (the word joiner that keeps a text as written left out), "FORMULA" for a cell that
  // holds one; rows as Encode writes them, ending at the last row that holds something.
  const std::string script = R"(import sys, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
def text(e):
  out = e.text or ''
  for k in e:
    if k.tag == X + 's': out += ' ' * int(k.get(X + 'c', '1'))
    elif k.tag == X + 'tab': out += '\t'
    elif k.tag == X + 'line-break': out += '\n'
    else: out += text(k)
    out += k.tail or ''
  return out
rows = []
for row in ET.parse(sys.argv[1]).getroot().iter(T + 'table-row'):
  cells = []
  for c in row:
    shown = '\n'.join(text(p) for p in c.findall(X + 'p')).removeprefix(chr(0x2060))
    if c.get(T + 'formula'): shown = 'FORMULA'
    cells += [shown] * int(c.get(T + 'number-columns-repeated', '1'))
  while cells and cells[-1] == '': cells.pop()
  rows += [cells] * int(row.get(T + 'number-rows-repeated', '1'))
while rows and not rows[-1]: rows.pop()
for cells in rows:
  for cell in cells: print(' '.join(str(ord(ch)) for ch in cell) + '.')
  print('')
)";
  std::ofstream(dir / "shown.py") << script;
  const std::string shown = Shell("python3 '" + (dir / "shown.py").string() + "' '" + fods + "'");
  AcdReportTable pageTable = grid->GetShownTable(), recsTable = AcdRecordsTable(*records);
  ASSERT_EQ(pageTable.size(), hostile.rows.size() + 1);
  EXPECT_EQ(pageTable.back()[0], cells.back());
  EXPECT_EQ(shown, Encode({pageTable, recsTable}, true));
}

// The order a user chose comes back at the next start, and the next figures show in it.
TEST_F(ReportTest, ARestartShowsThePageInTheOrderTheUserChose) {
  grid->ClickHeader(3);
  grid->ClickHeader(3);
  ASSERT_EQ(grid->GetSort().GetOrder(), AcdReportSort::Descending);
  const AcdReportTable sorted = grid->GetShownTable();
  StopApp();
  ASSERT_NO_FATAL_FAILURE(StartOnCallStatistics());
  EXPECT_EQ(grid->GetSort().GetColumn(), 3);
  EXPECT_EQ(grid->GetSort().GetOrder(), AcdReportSort::Descending);
  EXPECT_EQ(grid->GetStoredValueText(0, CAcdGridView::BlockColumn(2)), AcdCallStatsColumnTitles[2] + " \u25BC");
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&result);
  ASSERT_TRUE(PumpAppUntil([&] { return !grid->IsFilling(); }, 60000));
  EXPECT_EQ(grid->GetShownTable(), sorted);
  // The rows as the grid shows them: the greatest queue wait first after the totals.
  EXPECT_EQ(grid->GetStoredValueText(grid->GetFirstDataRow() + 1, 0), CString(result.rows.back().second));
}

// The File menu: the report items between the server's and Exit, every mnemonic once; Alt+F then X still exits.
TEST_F(ReportTest, TheFileMenuKeepsItsMnemonics) {
  HMENU file = ::GetSubMenu(::GetMenu(Frame()->m_hWnd), 0);
  std::set<char> letters;
  for (int i = 0; i < ::GetMenuItemCount(file); ++i) {
    char text[128] = {};
    ::GetMenuString(file, i, text, sizeof text, MF_BYPOSITION);
    const char* amp = std::strchr(text, '&');
    if (!amp) continue;
    EXPECT_TRUE(letters.insert((char)std::tolower(amp[1])).second) << text;
  }
  EXPECT_EQ(letters, (std::set<char>{'c', 'd', 's', 'p', 'v', 'u', 'e', 'x'}));
  // Typed ahead as a user does: the menu takes X once it is open.
  platform::headless::PressChord({VK_MENU, 'F'});
  platform::headless::PressKey('X');
  EXPECT_TRUE(PumpAppUntil([] { return !Frame(); }, 5000));
}
