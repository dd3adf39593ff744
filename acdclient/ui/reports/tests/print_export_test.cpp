// The File menu's report commands on the Call statistics page of the program: printed to PDF or to a desk printer,
// every figure the grid shows is on the pages, under the page's heading; the preview shows as many pages; exported,
// the CSV file read back by another language's CSV reader holds the grid's texts, the records after them.
#include <gtest/gtest.h>

#include <unistd.h>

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
    row.cells.push_back(cell);
  }
  return row;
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
    ASSERT_TRUE(StartApp());
    auto* tabs = dynamic_cast<CAcdTabWnd*>(Frame()->m_wndSplitter.GetPane(0, 1));
    ASSERT_NE(tabs, nullptr);
    ClickTab(tabs, 2);
    grid = Frame()->GetShownGrid(&records);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(grid->GetPageTitle(), CString("Call statistics"));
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
    AcdRecordPage page;
    page.total = 3;
    for (int n = 0; n < 3; ++n) {
      AcdGridRow r;
      const std::string texts[8] = {"2026-12-16 10:0" + std::to_string(n) + ":00", "GSales, North", "0555 12" + std::to_string(n),
                                    "AAnn", "00:00:0" + std::to_string(n), "00:01:00", "Caller hung up", "id"};
      for (const std::string& t : texts) {
        AcdGridCell cell;
        cell.text = t.c_str();
        r.cells.push_back(cell);
      }
      page.rows.push_back(r);
    }
    records->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DETAILS, (LPARAM)&page);
    PumpApp();
    dir = fs::temp_directory_path() / ("vxa_reports_" + std::to_string(::getpid()));
    fs::create_directories(dir);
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
  // Python's reader; each cell on a line of its own, its characters as code points, a row ended by an empty line.
  const std::string script = "import csv,sys\n"
                             "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')):\n"
                             "  for cell in row: print(' '.join(str(ord(c)) for c in cell) + '.')\n"
                             "  print('')\n";
  const std::string read = Shell("python3 -c \"" + script + "\" '" + csv + "'");
  auto encode = [](const std::vector<AcdReportTable>& tables) {
    std::string out;
    for (size_t t = 0; t < tables.size(); ++t) {
      if (t) out += "\n";  // the empty line between the tables reads as an empty row
      for (const std::vector<std::string>& row : tables[t]) {
        for (const std::string& cell : row) {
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
  };
  AcdReportTable page = grid->GetShownTable(), recs = AcdRecordsTable(*records);
  ASSERT_EQ(page.size(), result.rows.size() + 1);
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(page[0][2], "Calls Answered");
  EXPECT_EQ(recs[0][0], "Date/Time");
  // A name a spreadsheet would take for a formula is written after a quote.
  EXPECT_EQ(page.back()[0], "=SUM(A1)");
  page.back()[0] = "'=SUM(A1)";
  EXPECT_EQ(read, encode({page, recs}));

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
      if (e.path().filename().string().find(".tmp-") != std::string::npos) left.push_back(e.path().string());
    return left;
  }()) << "no partial file left";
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
