// Printing a large page of the monitor: the job shows its progress while the window answers (an answer that comes
// meanwhile shows at once, the job going on with the answer it began with), and Cancel stops it without leaving a
// file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/print/printer.h"
#include "platform/window/tests/answer_probe.h"

using namespace vxatest;
namespace fs = std::filesystem;

namespace {

// The totals and `groups` groups of `agents` agents, each row eight counts.
AcdGridResult Figures(int groups, int agents) {
  AcdGridResult result;
  int seed = 0;
  auto add = [&](const std::string& group, const std::string& name) {
    AcdGridRow& row = result.rows.emplace_back();
    row.first = group.c_str();
    row.second = name.c_str();
    row.cells.resize(8);
    for (AcdGridCell& cell : row.cells) {
      // The seed runs on from row to row, so no two cells share a value: the first row holds 1000
      // to 1007, the second 1008 to 1015.
      cell.record.value = (float)(1000 + seed++);
      cell.text = std::to_string((int)cell.record.value).c_str();
    }
  };
  add("", "");
  for (int g = 0; g < groups; ++g) {
    const std::string group = "Group " + std::to_string(g);
    add("", group);
    for (int a = 0; a < agents; ++a) add(group, "Agent " + std::to_string(g * agents + a));
  }
  return result;
}

// What the job showed when the timer looked, page after page.
struct Watch {
  // These three pointers are borrowed: what they point to must live until the timer is killed.
  CAcdGridView* grid = nullptr;
  wmtest::AnswerProbe* probe = nullptr;
  const AcdGridResult* later = nullptr;  // comes while the job runs
  std::vector<std::string> pages;        // the progress dialog's page line, each new one
  int answeredAtSecond = 0, answeredAtCancel = 0;
  ROWCOL rowsBefore = 0, rowsDuring = 0;
  double longest = 0;
  // Starts true, so a frame that was never looked at does not count as disabled.
  bool frameEnabled = true;
  bool cancelled = false;
};
// A timer callback gets no pointer of the caller's, so the test leaves its Watch here. It must be
// set before the timer starts and cleared only after the timer is killed, as the callback uses it
// unchecked.
Watch* g_watch = nullptr;

void CALLBACK LookAtTheJob(HWND, UINT, UINT_PTR, DWORD) {
  Watch& w = *g_watch;
  HWND progress = FindWindow(DIALOG_CLASS, "Printing");
  if (!progress || w.cancelled) return;
  char text[64] = "";
  GetDlgItemText(progress, PRINTINGDLG_PAGE, text, sizeof text);
  // An unchanged page line is dropped, so each entry is a change that was seen; a page that comes
  // and goes between two ticks is not counted.
  if (!*text || (!w.pages.empty() && w.pages.back() == text)) return;
  w.pages.push_back(text);
  if (w.pages.size() == 2) {
    w.answeredAtSecond = w.probe->Answered();
    w.frameEnabled = IsWindowEnabled(Frame()->m_hWnd) != FALSE;
    // The next answer comes while the job runs.
    w.grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)w.later);
  }
  if (w.pages.size() == 6) {
    w.rowsDuring = w.grid->GetRowCount();
    w.answeredAtCancel = w.probe->Answered();
    w.longest = w.probe->LongestMs();
    w.cancelled = true;
    HWND cancel = GetDlgItem(progress, IDCANCEL);
    RECT r;
    GetClientRect(cancel, &r);
    // The client rectangle starts at 0,0, so half its right and bottom is the middle: 40,12 for a
    // button of 80 by 24.
    platform::headless::Click(cancel, POINT{r.right / 2, r.bottom / 2});
  }
}

}  // namespace

TEST(PrintJobTest, ALargePagePrintsWhileTheWindowAnswersAndCancelStopsItWithoutAFile) {
  FreshRegistry();
  ASSERT_TRUE(StartApp());
  auto* tabs = dynamic_cast<CAcdTabWnd*>(Frame()->m_wndSplitter.GetPane(0, 1));
  ASSERT_NE(tabs, nullptr);
  ClickTab(tabs, 2);
  CAcdGridView* grid = Frame()->GetShownGrid();
  ASSERT_NE(grid, nullptr);
  // 1 + 30 * 51 = 1531 rows to print against 1 + 2 * 4 = 9 in the later answer, so the row count
  // alone tells which of them the grid holds.
  const AcdGridResult shown = Figures(30, 50), later = Figures(2, 3);
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&shown);
  // The grid may still be filling when the message returns; the row count taken below is the base
  // of a later check and needs the fill finished.
  ASSERT_TRUE(PumpAppUntil([&] { return !grid->IsFilling(); }, 120000));
  // The process id keeps runs side by side apart: the check at the end needs a directory that
  // holds nothing but this job's output.
  const fs::path dir = fs::temp_directory_path() / ("vxa_print_job_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "calls.pdf").string();
  platform::print::SetDefaultOutput(pdf.c_str());

  Watch watch;
  {
    wmtest::AnswerProbe probe(Frame()->m_hWnd);
    watch.grid = grid;
    watch.probe = &probe;
    watch.later = &later;
    watch.rowsBefore = grid->GetRowCount();
    g_watch = &watch;
    const UINT_PTR timer = SetTimer(Frame()->m_hWnd, 0x5150, 10, LookAtTheJob);
    // This call returns only when the print command has been handled, so the timer has to do its
    // looking, and click Cancel, from inside it, on the messages handled while the job runs.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    KillTimer(Frame()->m_hWnd, timer);
    g_watch = nullptr;
  }
  platform::print::SetDefaultOutput(nullptr);

  ASSERT_GE(watch.pages.size(), 6u);
  EXPECT_EQ(watch.pages[0].rfind("Page ", 0), 0u);
  // From "Page 1 of 34" this keeps " of 34"; skipping four characters then leaves the "34" that is
  // compared and printed.
  const std::string of = watch.pages[0].substr(watch.pages[0].find(" of "));
  EXPECT_GE(std::stoi(of.substr(4)), 10) << "a large page";
  std::printf("%zu rows, %s pages: cancelled after page 6; the window waited at most %.0f ms\n", shown.rows.size(),
              of.substr(4).c_str(), watch.longest);
  EXPECT_EQ(watch.pages.size(), 6u) << "the job stopped at the page after Cancel";
  EXPECT_FALSE(watch.frameEnabled);
  EXPECT_GT(watch.answeredAtCancel, watch.answeredAtSecond) << "the window answered while the job ran";
  // Rows the grid adds of its own are the count before less the 1531 shown. With one such row the
  // count before is 1532, and 9 + 1532 - 1531 = 10 is expected.
  EXPECT_EQ(watch.rowsDuring, (ROWCOL)later.rows.size() + watch.rowsBefore - (ROWCOL)shown.rows.size())
      << "the window showed the answer that came, and the job went on";
  EXPECT_TRUE(fs::is_empty(dir)) << "no file, not even a part of one";
  for (const auto& e : platform::headless::ModalLog()) EXPECT_NE(e.kind, "MessageBox") << e.text;
  EXPECT_TRUE(IsWindowEnabled(Frame()->m_hWnd));
  fs::remove_all(dir);
  StopApp();
}

