// Printing a view to the PDF printer and previewing it; opening files through the shell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/print/tests/pdf_reader.h"
#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/framework/docview/printing_progress.h"
#include "platform/window/tests/answer_probe.h"
#include "platform/shell/shell.h"
#include "sample_app.h"

using namespace sample;

namespace {

using pdftest::RunCommand;

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}


}  // namespace

TEST(PrintTest, AThreePageViewPrintsToAPdfThatPopplerReadsBack) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  std::string pdf = ::testing::TempDir() + "vxa_sample_print_" + std::to_string(getpid()) + ".pdf";
  std::remove(pdf.c_str());
  platform::print::SetDefaultOutput(pdf.c_str());
  platform::headless::ResetModalScript();
  platform::headless::ScriptModalAnswer("PrintDlg", 1);
  Frame(app)->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  ASSERT_TRUE(Exists(pdf));
  // The dialog was shown once, for the one printer.
  auto log = platform::headless::ModalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "PrintDlg");
  EXPECT_EQ(log[0].items.front(), "PDF");
  std::string info = RunCommand("pdfinfo '" + pdf + "'");
  size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 3) << info;
  std::string page2 = RunCommand("pdftotext -f 2 -l 2 '" + pdf + "' -");
  EXPECT_NE(page2.find("Page 2 of the sample"), std::string::npos) << page2;
  EXPECT_EQ(page2.find("Page 1"), std::string::npos);

  // Cancelling the dialog prints nothing.
  std::remove(pdf.c_str());
  platform::headless::ScriptModalAnswer("PrintDlg", 2);
  Frame(app)->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_FALSE(Exists(pdf));
  Stop(app);
}

TEST(PrintTest, FailedJobsEndAndLeaveNoFile) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  platform::headless::ResetModalScript();
  // A folder that does not exist: a message, no file.
  std::string bad = ::testing::TempDir() + "no_such_folder/out.pdf";
  platform::print::SetDefaultOutput(bad.c_str());
  Frame(app)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  // The user is told, in a message box.
  auto shown = platform::headless::ModalLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, "MessageBox");
  EXPECT_NE(shown[0].text.find("Failed to print."), std::string::npos);
  EXPECT_NE(shown[0].text.find("no_such_folder"), std::string::npos);
  EXPECT_FALSE(Exists(bad));

  // A handler that fails on page 2: the job is aborted, its file never appears, the next job works.
  // Names of this process only: test programs of other build trees may print at the same time.
  std::string part = "vxa_sample_abort_" + std::to_string(getpid()) + ".pdf";
  std::string pdf = ::testing::TempDir() + part;
  std::remove(pdf.c_str());
  platform::print::SetDefaultOutput(pdf.c_str());
  CSampleView* view = Pane(app, 0);
  view->throwOnPage2 = TRUE;
  EXPECT_ANY_THROW(view->OnFilePrint());
  EXPECT_FALSE(Exists(pdf));
  std::string dir = ::testing::TempDir();
  EXPECT_EQ(RunCommand("ls '" + dir + "' | grep -c -e '" + part + ".part' -e '" + part + ".tmp-'"), "0\n");
  view->throwOnPage2 = FALSE;
  Frame(app)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  EXPECT_TRUE(Exists(pdf));
  Stop(app);
}

// A long job shows its progress and lets the window's messages through between pages; Cancel stops it at the next
// page, and the file it would have written is not there (a file of that name already there stays as it was).
TEST(PrintTest, ALongJobShowsItsProgressWhileTheWindowAnswersAndCancelLeavesNoFile) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  platform::headless::ResetModalScript();
  const std::string dir = ::testing::TempDir() + "vxa_sample_job_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  CSampleView* view = Pane(app, 0);
  view->pages = 200;
  HWND frame = Frame(app)->m_hWnd;
  wmtest::AnswerProbe probe(frame);
  // What each page saw: the progress dialog's page line, the frame's state and how many messages it answered.
  struct Seen {
    std::string page;
    bool frameEnabled = true;
    int answered = 0;
  };
  std::vector<Seen> seen;
  UINT cancelAt = 0;
  view->onPage = [&](UINT page) {
    HWND progress = FindWindow(DIALOG_CLASS, "Printing");
    char text[64] = "";
    if (progress) GetDlgItemText(progress, PRINTINGDLG_PAGE, text, sizeof text);
    seen.push_back({text, IsWindowEnabled(frame) != FALSE, probe.Answered()});
    // The user clicks Cancel: the click is taken with the window's messages after this page.
    if (page == cancelAt && progress) {
      HWND cancel = GetDlgItem(progress, IDCANCEL);
      RECT r;
      GetClientRect(cancel, &r);
      platform::headless::Click(cancel, POINT{r.right / 2, r.bottom / 2});
    }
  };

  const std::string whole = dir + "/whole.pdf";
  platform::print::SetDefaultOutput(whole.c_str());
  Frame(app)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  ASSERT_EQ(seen.size(), 200u);
  EXPECT_EQ(seen[0].page, "Page 1 of 200");
  EXPECT_EQ(seen[149].page, "Page 150 of 200");
  EXPECT_FALSE(seen[10].frameEnabled);
  // Answered between the pages, not only once the job was done.
  EXPECT_GT(seen[199].answered, seen[10].answered);
  EXPECT_TRUE(IsWindowEnabled(frame));
  EXPECT_EQ(FindWindow(DIALOG_CLASS, "Printing"), nullptr);
  std::string info = RunCommand("pdfinfo '" + whole + "'");
  EXPECT_NE(info.find("Pages:           200"), std::string::npos) << info;

  const std::string cancelled = dir + "/cancelled.pdf";
  std::ofstream(cancelled) << "the last week's figures";
  platform::print::SetDefaultOutput(cancelled.c_str());
  seen.clear();
  cancelAt = 20;
  Frame(app)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(seen.size(), 20u) << "the job stops at the page after the click";
  std::ifstream in(cancelled);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the last week's figures");
  EXPECT_EQ(RunCommand("ls -A '" + dir + "'"), "cancelled.pdf\nwhole.pdf\n");
  EXPECT_TRUE(platform::headless::ModalLog().empty()) << "a cancel is no failure to tell";
  EXPECT_TRUE(IsWindowEnabled(frame));

  // A view that takes long to prepare lets the window's messages through as it goes; Cancel then ends the job
  // before its first page.
  const std::string unprepared = dir + "/unprepared.pdf";
  platform::print::SetDefaultOutput(unprepared.c_str());
  seen.clear();
  int answeredWhilePreparing = 0;
  view->onBegin = [&] {
    HWND progress = FindWindow(DIALOG_CLASS, "Printing");
    ASSERT_TRUE(progress);
    HWND cancel = GetDlgItem(progress, IDCANCEL);
    RECT r;
    GetClientRect(cancel, &r);
    const int before = probe.Answered();
    for (int step = 0; step < 10000 && probe.Answered() < before + 3; ++step) {
      platform::PrintingProgress::LetMessagesThrough();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a step of the preparation
    }
    answeredWhilePreparing = probe.Answered() - before;
    platform::headless::Click(cancel, POINT{r.right / 2, r.bottom / 2});
    EXPECT_FALSE(platform::PrintingProgress::LetMessagesThrough());
  };
  Frame(app)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  view->onBegin = nullptr;
  EXPECT_GE(answeredWhilePreparing, 3);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(Exists(unprepared));
  std::printf("the window waited at most %.0f ms while 200 pages printed\n", probe.LongestMs());
  view->onPage = nullptr;
  std::filesystem::remove_all(dir);
  Stop(app);
}

TEST(PrintTest, ThePreviewStepsPagesZoomsAndCloses) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSampleFrame* frame = Frame(app);
  CSampleView* view = Pane(app, 0);
  frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  platform::headless::PumpUntilIdle();
  auto* preview = dynamic_cast<CPreviewView*>(frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(frame->m_wndToolBar.IsWindowVisible());
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  // The preview draws through a DC that measures on the printer.
  EXPECT_TRUE(preview->m_pPreviewDC->IsKindOf(RUNTIME_CLASS(CPreviewDC)));
  EXPECT_EQ(preview->m_pPreviewDC->GetDeviceCaps(LOGPIXELSX), platform::print::kPrinterDpi);

  // The blue band is 200 printer pixels per page number wide: twice as wide on page 2.
  auto bandWidth = [&] {
    preview->UpdateWindow();
    CRect client;
    preview->GetClientRect(&client);
    for (int y = 0; y < client.bottom; ++y) {
      int n = 0;
      for (int x = 0; x < client.right; ++x)
        if (platform::headless::GetWindowPixel(preview->m_hWnd, POINT{x, y}) == RGB(0, 0, 160)) ++n;
      if (n) return n;
    }
    return 0;
  };
  int page1 = bandWidth();
  EXPECT_GT(page1, 10);
  preview->SetFocus();
  platform::headless::PressKey(VK_NEXT);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  int page2 = bandWidth();
  EXPECT_NEAR(page2, 2 * page1, 2);
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("preview_page2.png")));
  platform::headless::PressKey(VK_NEXT);
  platform::headless::PressKey(VK_NEXT);  // no page 4
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(preview->GetCurrentPage(), 3u);
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN);
  EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_MIDDLE);

  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_TRUE(frame->m_wndToolBar.IsWindowVisible());
  EXPECT_EQ(::GetDlgCtrlID(frame->m_wndSplitter.m_hWnd), AFX_IDW_PANE_FIRST);
  Stop(app);
}

TEST(ShellTest, OpenRecordsOneArgumentAndFailsClearly) {
  std::string dir = ::testing::TempDir() + "vxa shell dir";
  ::mkdir(dir.c_str(), 0700);
  std::string name = "help file;x.chm";
  std::ofstream(dir + "/" + name) << "help";
  platform::shell::SetOpener("/bin/true");
  platform::shell::SetRecordOnly(true);
  platform::shell::ClearRecordedCalls();
  struct Case {
    const char* verb;
    std::string file, directory;
    INT_PTR expected;  // 0: started (> 32)
  };
  const Case cases[] = {
      {"open", name, dir, 0},
      {nullptr, dir + "/" + name, "", 0},
      {"open", "missing.chm", dir, SE_ERR_FNF},
      {"open", name, dir + "/gone", SE_ERR_PNF},
      {"print", name, dir, SE_ERR_NOASSOC},
  };
  for (const Case& c : cases) {
    INT_PTR r = (INT_PTR)ShellExecute(nullptr, c.verb, c.file.c_str(), nullptr, c.directory.c_str(), SW_SHOWMAXIMIZED);
    if (c.expected)
      EXPECT_EQ(r, c.expected) << c.file;
    else
      EXPECT_GT(r, 32) << c.file;
  }
  auto calls = platform::shell::RecordedCalls();
  ASSERT_EQ(calls.size(), 5u);
  // The file is one argument, spaces and ';' and all; the folder is the working directory.
  EXPECT_EQ(calls[0].argv, (std::vector<std::string>{"/bin/true", dir + "/" + name}));
  EXPECT_EQ(calls[0].workingDirectory, dir);
  EXPECT_EQ(calls[0].show, SW_SHOWMAXIMIZED);
  // Nothing is started for a missing file.
  EXPECT_TRUE(calls[2].argv.empty());
  // Without an opener, no association.
  platform::shell::SetOpener("/no/such/xdg-open");
  EXPECT_EQ((INT_PTR)ShellExecute(nullptr, "open", name.c_str(), nullptr, dir.c_str(), SW_SHOW), SE_ERR_NOASSOC);
  EXPECT_FALSE(WinHelp(nullptr, "help_vxa.hlp", HELP_CONTENTS, 0));

  // Started for real: the opener sees the file as its one argument, in the folder.
  std::string script = dir + "/opener.sh", out = dir + "/seen.txt";
  std::ofstream(script) << "#!/bin/sh\necho \"$#|$1|$(pwd)\" > '" << out << "'\n";
  ::chmod(script.c_str(), 0700);
  platform::shell::SetRecordOnly(false);
  platform::shell::SetOpener(script);
  EXPECT_GT((INT_PTR)ShellExecute(nullptr, "open", name.c_str(), nullptr, dir.c_str(), SW_SHOW), 32);
  // The opener runs on its own: wait for its whole line (a loaded machine may take a while).
  std::string line;
  for (int i = 0; i < 6000; ++i) {  // a minute at most: only a hang fails
    std::ifstream in(out);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!all.empty() && all.back() == '\n') {
      line = all.substr(0, all.size() - 1);
      break;
    }
    ::usleep(10000);
  }
  EXPECT_EQ(line, "1|" + dir + "/" + name + "|" + dir);
  platform::shell::SetOpener("");
}

// The opener's exit status is its answer: a failure comes back as a result of 32 or less with what the opener said
// on its standard error, and an opener still running after the wait is taking the file (it opened it itself).
TEST(ShellTest, TheOpenersExitStatusAndWordsAreItsAnswer) {
  char tmpl[] = "/tmp/vxa-opener-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  const std::string dir = tmpl, file = dir + "/guide.html", script = dir + "/opener";
  std::ofstream(file) << "<html></html>";
  platform::shell::SetRecordOnly(false);
  platform::shell::SetOpener(script);
  struct Case {
    const char* body;
    INT_PTR result;  // 0: opened (> 32)
    const char* words;
  } cases[] = {
      {"exit 0", 0, ""},
      {"echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3", SE_ERR_NOASSOC,
       "xdg-open: no method available for opening '"},
      {"echo 'gone' >&2; exit 2", SE_ERR_FNF, "gone\n"},
      {"exit 4", SE_ERR_ASSOCINCOMPLETE, ""},
      {"kill -9 $$", SE_ERR_ASSOCINCOMPLETE, ""},
      // A program it leaves behind holding the pipe does not hold the answer.
      {"sleep 5 & echo 'failed' >&2; exit 1", SE_ERR_ASSOCINCOMPLETE, "failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    std::ofstream(script) << "#!/bin/sh\n" << c.body << "\n";
    ASSERT_EQ(0, ::chmod(script.c_str(), 0700));
    INT_PTR r = (INT_PTR)ShellExecute(nullptr, "open", file.c_str(), nullptr, nullptr, SW_SHOW);
    if (c.result)
      EXPECT_EQ(c.result, r);
    else
      EXPECT_GT(r, 32);
    EXPECT_EQ(0u, platform::shell::OpenerWords().find(c.words)) << platform::shell::OpenerWords();
    if (!*c.words) EXPECT_EQ("", platform::shell::OpenerWords());
  }
  // Still running when the wait ends (a browser the opener started in the foreground): opened.
  platform::shell::SetOpenerWait(300);
  const std::string hold = dir + "/hold";
  std::ofstream(hold) << "";
  std::ofstream(script) << "#!/bin/sh\necho 'starting' >&2\nwhile [ -e '" << hold << "' ]; do sleep 0.05; done\nexit 1\n";
  EXPECT_GT((INT_PTR)ShellExecute(nullptr, "open", file.c_str(), nullptr, nullptr, SW_SHOW), 32);
  EXPECT_EQ("", platform::shell::OpenerWords());
  std::remove(hold.c_str());
  platform::shell::SetOpenerWait(platform::shell::kOpenerWaitMs);
  platform::shell::SetOpener("");
  std::system(("rm -rf '" + dir + "'").c_str());
}
