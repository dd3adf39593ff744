// Printing to the desk's printers against a real print scheduler started here with a private configuration: its
// own socket, spool and state, and queues whose device is a file, so that what a queue printed can be read back.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/controls/controls.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/tests/dialog_support.h"
#include "platform/print/desk_printers.h"
#include "platform/print/print_dialog.h"
#include "platform/print/tests/pdf_reader.h"

extern char** environ;

namespace {

using namespace platform::headless;
using dlgtest::ClickItem;
namespace fs = std::filesystem;

constexpr int kPrinterCombo = 1139, kOutputText = 1140, kBrowseButton = 1141;

// A PDF printer's description: the scheduler's own PDF filter writes what the queue takes into the device's file.
constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "DESKPDF.PPD"
*Manufacturer: "Desk"
*Product: "(Desk PDF)"
*ModelName: "Desk PDF"
*ShortNickName: "Desk PDF"
*NickName: "Desk PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";

void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// Waits for a condition, up to a bound that only a broken scheduler reaches.
template <class F>
bool WaitFor(F condition, int seconds = 60) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The scheduler: started once for the tests below, listening only on its socket, which CUPS_SERVER names to the
// client library and the commands alike.
class DeskPrinterTest : public dlgtest::DialogTest {
protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/vxa_cups_XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    // The scheduler runs its filters as an unprivileged user, who must reach the spool below this folder.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::others_read);
    for (const char* sub : {"spool", "cache", "state", "log", "tmp", "out", "jobtmp"}) fs::create_directories(dir / sub);
    fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
    socket = (dir / "cups.sock").string();
    Write(dir / "cupsd.conf", "Listen " + socket +
                                  "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    std::string d = dir.string();
    Write(dir / "cups-files.conf", "FileDevice Yes\nServerRoot " + d + "\nRequestRoot " + d + "/spool\nCacheDir " +
                                       d + "/cache\nStateDir " + d + "/state\nTempDir " + d + "/tmp\nErrorLog " + d +
                                       "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                                       "/log/page_log\nPrintcap " + d + "/printcap\n");
    Write(dir / "desk.ppd", kPpd);
    setenv("CUPS_SERVER", socket.c_str(), 1);
    cupsSetServer(nullptr);  // the client library reads the variable again, whatever it found before
    std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf";
    const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    ASSERT_EQ(posix_spawnp(&pid, "cupsd", nullptr, nullptr, const_cast<char**>(argv), environ), 0)
        << "cupsd is not installed (scripts/deps installs it)";
    ASSERT_TRUE(WaitFor([] { return Run("lpstat -r").find("scheduler is running") != std::string::npos; }))
        << "the scheduler did not start: " << Run("cat '" + d + "/log/error_log'");
    Run("lpadmin -p deskq -E -v 'file://" + d + "/out/desk.pdf' -P '" + d + "/desk.ppd' -D 'Desk test printer' " +
        "-L 'Room 2'");
    Run("lpadmin -p closedq -E -v file:///dev/null -P '" + d + "/desk.ppd'");
    Run("cupsreject closedq");
    ASSERT_NE(Run("lpstat -a").find("closedq not accepting"), std::string::npos) << Run("lpstat -a");
  }
  static void TearDownTestSuite() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    fs::remove_all(dir);
  }
  static std::string Run(const std::string& command) { return pdftest::RunCommand(command + " 2>&1"); }

  static pid_t pid;
  static fs::path dir;
  static std::string socket;
};
pid_t DeskPrinterTest::pid = 0;
fs::path DeskPrinterTest::dir;
std::string DeskPrinterTest::socket;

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
  HWND combo = GetDlgItem(dlg, kPrinterCombo);
  SendMessage(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)printer);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kPrinterCombo, CBN_SELCHANGE), (LPARAM)combo);
}

TEST_F(DeskPrinterTest, TheDialogOffersTheDeskPrintersAndAJobReachesTheChosenQueue) {
  DeskRecord r(owner);
  std::vector<std::string> printers;
  std::string output;
  bool browse = true;
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    printers = ComboItems(e.hwnd, kPrinterCombo);
    Choose(e.hwnd, "deskq");
    output = Text(e.hwnd, kOutputText);
    browse = IsWindowEnabled(GetDlgItem(e.hwnd, kBrowseButton));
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
  EXPECT_TRUE(WaitFor([&] { return HoldsFigures(out); })) << Run("cat '" + (dir / "log" / "error_log").string() + "'");
  EXPECT_NE(Run("lpstat -W completed -o deskq").find("deskq-"), std::string::npos);

  // The same record opens the dialog on the queue it chose.
  std::string again;
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    again = Text(e.hwnd, kPrinterCombo);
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
    EXPECT_EQ(Text(e.hwnd, kPrinterCombo), "PDF");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(e.hwnd, kBrowseButton)));
    ClickItem(e.hwnd, kBrowseButton);  // the file dialog takes the step queued below
    shown = Text(e.hwnd, kOutputText);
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
  std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", jobTemp.c_str(), 1);
  HDC dc = CreateDC(platform::print::kDeskDriver, "closedq", nullptr, nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(PrintFigures(dc, "Call statistics"), SP_ERROR);
  std::string error = platform::print::GetLastJobError(dc).GetString();
  EXPECT_EQ(error.rfind("Cannot print on \"closedq\": ", 0), 0u) << error;
  EXPECT_EQ(platform::print::GetQueueJobId(dc), 0);
  DeleteDC(dc);
  if (oldTmp.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", oldTmp.c_str(), 1);
  EXPECT_TRUE(fs::is_empty(jobTemp));
  // A queue the service does not have is no printer.
  EXPECT_EQ(CreateDC(platform::print::kDeskDriver, "gone", nullptr, nullptr), nullptr);
}

}  // namespace
