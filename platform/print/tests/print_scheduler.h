// A print scheduler for tests, started with a private configuration: its own socket, spool, state and logs in a
// temporary folder, and queues whose device is a file, so that what a queue printed can be read back. The platform
// talks to it while it runs (SetDeskService). Needs the scheduler and its PDF filter (scripts/deps installs them).
#pragma once
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/print/desk_printers.h"
#include "platform/print/tests/pdf_reader.h"

namespace pdftest {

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

class PrintScheduler {
public:
  PrintScheduler() = default;
  PrintScheduler(const PrintScheduler&) = delete;
  PrintScheduler& operator=(const PrintScheduler&) = delete;
  ~PrintScheduler() { Stop(); }

  // Starts the scheduler and waits until it answers; false (with the reason in error()) when it cannot.
  bool Start() {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/vxa_cups_XXXXXX";
    if (!::mkdtemp(tmpl)) return Fail("no temporary folder");
    m_dir = tmpl;
    // The scheduler runs its filters as an unprivileged user, who must reach the spool below this folder.
    fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"spool", "cache", "state", "log", "tmp", "out"}) fs::create_directories(m_dir / sub);
    fs::permissions(m_dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
    const std::string d = m_dir.string();
    m_socket = d + "/cups.sock";
    Write("cupsd.conf", "Listen " + m_socket +
                            "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    Write("cups-files.conf", "FileDevice Yes\nServerRoot " + d + "\nRequestRoot " + d + "/spool\nCacheDir " + d +
                                 "/cache\nStateDir " + d + "/state\nTempDir " + d + "/tmp\nErrorLog " + d +
                                 "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                                 "/log/page_log\nPrintcap " + d + "/printcap\n");
    Write("desk.ppd", kPpd);
    std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf";
    const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    if (::posix_spawnp(&m_pid, "cupsd", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      m_pid = 0;
      return Fail("cupsd is not installed (scripts/deps installs it)");
    }
    platform::print::SetDeskService(m_socket);
    if (!WaitFor([&] { return Run("lpstat -r").find("scheduler is running") != std::string::npos; }))
      return Fail("the scheduler did not start: " + Log());
    return true;
  }
  // A queue whose device is the file `output`: the scheduler's PDF filter writes each job there.
  bool AddFileQueue(const std::string& name, const std::string& output, const std::string& description = "",
                    const std::string& location = "") {
    std::string d = m_dir.string();
    Run("lpadmin -p '" + name + "' -E -v 'file://" + output + "' -P '" + d + "/desk.ppd'" +
        (description.empty() ? "" : " -D '" + description + "'") + (location.empty() ? "" : " -L '" + location + "'"));
    return Run("lpstat -p '" + name + "'").find("printer " + name) != std::string::npos;
  }
  // The queue takes no more jobs.
  bool Reject(const std::string& name) {
    Run("cupsreject '" + name + "'");
    return Run("lpstat -a '" + name + "'").find("not accepting") != std::string::npos;
  }
  // Whether the queue's job of that id has completed.
  bool Completed(const std::string& queue, int job) {
    return Run("lpstat -W completed -o '" + queue + "'").find(queue + "-" + std::to_string(job) + " ") !=
           std::string::npos;
  }
  // The scheduler stops answering (as a hung one would) and answers again.
  void Pause() { ::kill(m_pid, SIGSTOP); }
  void Resume() { ::kill(m_pid, SIGCONT); }
  void Stop() {
    if (m_pid > 0) {
      Resume();
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
      m_pid = 0;
      platform::print::SetDeskService("");
    }
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    m_dir.clear();
  }
  // A command of the print service's clients run against this scheduler; its output and errors.
  std::string Run(const std::string& command) const {
    return RunCommand("CUPS_SERVER='" + m_socket + "' " + command + " 2>&1");
  }
  std::string Log() const { return RunCommand("cat '" + (m_dir / "log" / "error_log").string() + "' 2>&1"); }
  const std::filesystem::path& dir() const { return m_dir; }
  const std::string& error() const { return m_error; }

private:
  bool Fail(const std::string& why) {
    m_error = why;
    return false;
  }
  void Write(const char* name, const std::string& text) const { std::ofstream(m_dir / name) << text; }

  // A PDF printer's description: the scheduler's own PDF filter writes what the queue takes into the device's file.
  static constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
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

  std::filesystem::path m_dir;
  std::string m_socket;
  std::string m_error;
  pid_t m_pid = 0;
};

}  // namespace pdftest
