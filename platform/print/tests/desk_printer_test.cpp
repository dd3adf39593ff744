// Printing to the desk's printers against a real print scheduler started here with a private configuration: its
// own socket, spool and state, and queues whose device is a file, so that what a queue printed can be read back.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/controls/controls.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/tests/dialog_support.h"
#include "platform/print/desk_printers.h"
#include "platform/print/print_dialog.h"
#include "platform/print/tests/print_scheduler.h"
#include "platform/window/tests/answer_probe.h"

namespace {

using namespace platform::headless;
using dlgtest::ClickItem;
namespace fs = std::filesystem;

// The scheduler, started once for the tests below.
class DeskPrinterTest : public dlgtest::DialogTest {
protected:
  static void SetUpTestSuite() {
    scheduler = new pdftest::PrintScheduler;
    ASSERT_TRUE(scheduler->Start()) << scheduler->error();
    dir = scheduler->dir();
    ASSERT_TRUE(scheduler->AddFileQueue("deskq", (dir / "out" / "desk.pdf").string(), "Desk test printer", "Room 2"));
    ASSERT_TRUE(scheduler->AddFileQueue("closedq", "/dev/null"));
    ASSERT_TRUE(scheduler->Reject("closedq"));
  }
  static void TearDownTestSuite() {
    delete scheduler;
    scheduler = nullptr;
  }

  static pdftest::PrintScheduler* scheduler;
  static fs::path dir;
};
pdftest::PrintScheduler* DeskPrinterTest::scheduler = nullptr;
fs::path DeskPrinterTest::dir;

struct DeskRecord {
  PRINTDLG pd{};
  explicit DeskRecord(HWND owner) {
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_RETURNDC | PD_USEDEVMODECOPIES | PD_NOSELECTION;
    pd.nMinPage = pd.nMaxPage = 1;
    pd.nCopies = 1;
  }
  ~DeskRecord() {
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    if (pd.hDC) DeleteDC(pd.hDC);
  }
  std::string DevName(int which) const {
    auto* p = static_cast<const char*>(GlobalLock(pd.hDevNames));
    auto* dn = reinterpret_cast<const DEVNAMES*>(p);
    std::string s = p + (which == 0 ? dn->wDriverOffset : which == 1 ? dn->wDeviceOffset : dn->wOutputOffset);
    GlobalUnlock(pd.hDevNames);
    return s;
  }
};

// One page of figures on a printer DC; EndDoc's answer.
int PrintFigures(HDC dc, const char* title) {
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = title;
  if (StartDoc(dc, &di) <= 0 || StartPage(dc) <= 0) return SP_ERROR;
  const char* lines[] = {"Calls offered 128", "Answered 97", "Longest wait 00:03:15"};
  for (int i = 0; i < 3; ++i) TextOut(dc, 150, 150 + 60 * i, lines[i], (int)std::strlen(lines[i]));
  EndPage(dc);
  return EndDoc(dc);
}

bool HoldsFigures(const std::string& pdf) {
  std::string text = pdftest::RunCommand("pdftotext '" + pdf + "' - 2>/dev/null");
  return text.find("Calls offered 128") != std::string::npos && text.find("Answered 97") != std::string::npos &&
         text.find("Longest wait 00:03:15") != std::string::npos;
}

std::vector<std::string> ComboItems(HWND dlg, int id) {
  std::vector<std::string> out;
  HWND combo = GetDlgItem(dlg, id);
  for (int i = 0; i < (int)SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
    char buf[128] = "";
    SendMessage(combo, CB_GETLBTEXT, i, (LPARAM)buf);
    out.push_back(buf);
  }
  return out;
}

std::string Text(HWND dlg, int id) {
  char buf[512] = "";
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

void Choose(HWND dlg, const char* printer) {
  HWND combo = GetDlgItem(dlg, PRINTDLG_PRINTER);
  SendMessage(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)printer);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(PRINTDLG_PRINTER, CBN_SELCHANGE), (LPARAM)combo);
}

TEST_F(DeskPrinterTest, TheDialogOffersTheDeskPrintersAndAJobReachesTheChosenQueue) {
  DeskRecord r(owner);
  std::vector<std::string> printers;
  std::string output;
  bool browse = true;
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_TRUE(PumpUntil([&] { return PrintDlgListed(e.hwnd); }, 60000));
    printers = ComboItems(e.hwnd, PRINTDLG_PRINTER);
    Choose(e.hwnd, "deskq");
    output = Text(e.hwnd, PRINTDLG_OUTPUT);
    browse = IsWindowEnabled(GetDlgItem(e.hwnd, PRINTDLG_BROWSE));
    PumpUntilIdle();
    EXPECT_TRUE(SnapshotScreen(dlgtest::SnapshotPath("print_dialog_desk.png")));
    ClickItem(e.hwnd, IDOK);
    return 0;
  });
  ASSERT_TRUE(PrintDlg(&r.pd));
  EXPECT_EQ(printers, (std::vector<std::string>{"PDF", "closedq", "deskq"}));
  EXPECT_EQ(output, "Desk test printer (Room 2)");
  EXPECT_FALSE(browse);
  EXPECT_EQ(r.DevName(0), "CUPS");
  EXPECT_EQ(r.DevName(1), "deskq");
  ASSERT_TRUE(r.pd.hDC);
  ASSERT_GT(PrintFigures(r.pd.hDC, "Call statistics"), 0) << platform::print::GetLastJobError(r.pd.hDC).GetString();
  EXPECT_GT(platform::print::GetQueueJobId(r.pd.hDC), 0);
  // The queue's device file holds the page once the scheduler has run the job.
  std::string out = (dir / "out" / "desk.pdf").string();
  EXPECT_TRUE(pdftest::WaitFor([&] { return HoldsFigures(out); })) << scheduler->Log();
  int job = platform::print::GetQueueJobId(r.pd.hDC);
  EXPECT_TRUE(pdftest::WaitFor([&] { return scheduler->Completed("deskq", job); })) << scheduler->Run("lpstat -o");

  // The same record opens the dialog on the queue it chose.
  std::string again;
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    EXPECT_TRUE(PumpUntil([&] { return PrintDlgListed(e.hwnd); }, 60000));
    again = Text(e.hwnd, PRINTDLG_PRINTER);
    answered = true;
    return IDCANCEL;
  });
  EXPECT_FALSE(PrintDlg(&r.pd));
  EXPECT_EQ(again, "deskq");
}

TEST_F(DeskPrinterTest, APdfFileIsNamedThroughTheFileDialog) {
  DeskRecord r(owner);
  std::string shown;
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ(Text(e.hwnd, PRINTDLG_PRINTER), "PDF");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(e.hwnd, PRINTDLG_BROWSE)));
    ClickItem(e.hwnd, PRINTDLG_BROWSE);  // the file dialog takes the step queued below
    shown = Text(e.hwnd, PRINTDLG_OUTPUT);
    ClickItem(e.hwnd, IDOK);
    return 0;
  });
  ScriptFileDialogName((dir / "out" / "figures").string());
  ASSERT_TRUE(PrintDlg(&r.pd));
  std::string pdf = (dir / "out" / "figures.pdf").string();
  EXPECT_EQ(shown, pdf);
  EXPECT_EQ(r.DevName(1), "PDF");
  EXPECT_EQ(r.DevName(2), pdf);
  ASSERT_GT(PrintFigures(r.pd.hDC, "Call statistics"), 0);
  EXPECT_TRUE(HoldsFigures(pdf));
}

TEST_F(DeskPrinterTest, AQueueThatRefusesTheJobSaysSoAndLeavesNoFileBehind) {
  std::string jobTemp = (dir / "jobtmp").string();
  fs::create_directories(jobTemp);
  std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", jobTemp.c_str(), 1);
  DeskRecord r(owner);
  ScriptPrintDlgChoice("closedq");
  ASSERT_TRUE(PrintDlg(&r.pd));
  EXPECT_EQ(PrintFigures(r.pd.hDC, "Call statistics"), SP_ERROR);
  std::string error = platform::print::GetLastJobError(r.pd.hDC).GetString();
  EXPECT_EQ(error.rfind("Cannot print on \"closedq\": ", 0), 0u) << error;
  EXPECT_EQ(platform::print::GetQueueJobId(r.pd.hDC), 0);
  if (oldTmp.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", oldTmp.c_str(), 1);
  EXPECT_TRUE(fs::is_empty(jobTemp));
  // A queue the service does not have is no printer: not offered, and no DC.
  DeskRecord gone(owner);
  ScriptPrintDlgChoice("gone");
  EXPECT_FALSE(PrintDlg(&gone.pd));
  EXPECT_EQ(CreateDC(platform::print::kDeskDriver, "gone", nullptr, nullptr), nullptr);
}

// A scheduler that does not answer never holds the window: the dialog opens at once with "PDF" and says the desk's
// printers could not be listed; they come into the open dialog once the scheduler answers again.
TEST_F(DeskPrinterTest, AStoppedSchedulerGivesTheDialogAtOnceAndItsPrintersComeWhenItAnswers) {
  DeskRecord r(owner);
  std::vector<std::string> before, after;
  std::string lineBefore, lineAfter, chosen;
  double openedAfter = 0, longest = 0;
  scheduler->Pause();
  {
    wmtest::AnswerProbe probe(owner);
    const auto start = std::chrono::steady_clock::now();
    ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
      openedAfter = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      before = ComboItems(e.hwnd, PRINTDLG_PRINTER);
      chosen = Text(e.hwnd, PRINTDLG_PRINTER);
      lineBefore = Text(e.hwnd, PRINTDLG_DESK);
      // The window answers while the dialog waits for the scheduler.
      EXPECT_TRUE(PumpUntil([&] { return probe.Answered() > 20; }, 60000));
      longest = probe.LongestMs();
      scheduler->Resume();
      EXPECT_TRUE(PumpUntil([&] { return PrintDlgListed(e.hwnd); }, 60000));
      after = ComboItems(e.hwnd, PRINTDLG_PRINTER);
      lineAfter = Text(e.hwnd, PRINTDLG_DESK);
      answered = true;
      return IDCANCEL;
    });
    EXPECT_FALSE(PrintDlg(&r.pd));
  }
  scheduler->Resume();
  EXPECT_EQ(before, std::vector<std::string>{"PDF"});
  EXPECT_EQ(chosen, "PDF");
  EXPECT_EQ(lineBefore.rfind("The desk's printers could not be listed: ", 0), 0u) << lineBefore;
  EXPECT_EQ(after, (std::vector<std::string>{"PDF", "closedq", "deskq"}));
  EXPECT_EQ(lineAfter, "");
  // Generous bounds for a loaded machine: before, the dialog and the window waited two minutes for the scheduler.
  EXPECT_LT(openedAfter, 2000);
  EXPECT_LT(longest, 2000);
  std::printf("stopped scheduler: the dialog opened after %.0f ms, the window waited at most %.0f ms\n", openedAfter,
              longest);
}

// A queue's service that stops answering while it takes a job does not hold the window: the job's abort procedure
// runs (the print loop's lets the window's messages through) until the service answers again and takes the job.
TEST_F(DeskPrinterTest, HandingAJobToAStoppedSchedulerLetsTheAbortProcedureRunUntilItAnswers) {
  static int calls;
  static pdftest::PrintScheduler* paused;
  calls = 0;
  paused = scheduler;
  HDC dc = CreateDC(platform::print::kDeskDriver, "deskq", nullptr, nullptr);
  ASSERT_TRUE(dc);
  SetAbortProc(dc, [](HDC, int) -> BOOL {
    if (++calls == 10) paused->Resume();
    return TRUE;
  });
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = "Handed over";
  ASSERT_GT(StartDoc(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  TextOut(dc, 150, 150, "Calls offered 128", 17);
  EndPage(dc);
  const int afterPages = calls;
  scheduler->Pause();
  EXPECT_GT(EndDoc(dc), 0) << platform::print::GetLastJobError(dc).GetString();
  scheduler->Resume();
  EXPECT_GE(calls - afterPages, 9) << "the procedure ran while the scheduler was stopped";
  EXPECT_GT(platform::print::GetQueueJobId(dc), 0);
  DeleteDC(dc);
}

}  // namespace
