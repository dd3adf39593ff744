// vxa_soak: a seeded random-input soak of the whole program. It starts vxa headless with a registry of its own
// holding a saved connection to the given database server, connects through the connection dialog and then, for the
// given time, drives it through the automation channel as a restless user would: clicks, double and right clicks,
// wheel turns, keys, drags (scroll bar thumbs, the records' thumb, the splitter, the tool bar), resizes, menus and the
// dialogs they open, a change of server, Customize Periods cancelled, pop-ups opened and closed (the date picker's
// calendar, the saved connections' list), page tabs, tree items and the two trees. It fails, printing the seed and the last actions, on a crash or any other
// end of the program, a sanitizer report, a user-interface thread that takes more than a second to take a request,
// a dialog that cannot be closed, a period pane (the status bar's time window) that stops moving while the program is
// connected, a page that shows other titles than its own, or trees that show no server or go on showing different
// servers while connected. At the end it closes the program by File > Exit, which must end it cleanly.
//
// The input never types into a dialog and never chooses Exit, so the saved connection and the program survive it:
// the connection dialog is answered with Connect (now and then Cancel), the other dialogs are looked at and
// cancelled. A disconnect (File > Disconnect, the tool bar, a cancelled connection dialog) is followed by a new
// connect through File > Connect. Options > Timeframe > Custom fixes the period by design, so the period is not
// watched from then until a moving time frame is chosen again.
//
//   vxa_soak --info SERVER_INFO [--seconds N] [--seed N] [--simulate TICK_SQL] [--program VXA] [--work DIR]
//            [--block-ms N]
//
// SERVER_INFO is the "key=value" file scripts/dbserver writes. --simulate feeds the demo's activity simulator to the
// server once a second while the soak runs. The seed is taken from --seed, else VXA_SOAK_SEED, else the clock.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/automation_client.h"

namespace {

using Words = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

std::string Join(const Words& w) {
  std::string s;
  for (const std::string& x : w) s += (s.empty() ? "" : " ") + x;
  return s;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Fact(const std::string& info, const std::string& key) {
  std::istringstream in(info);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  return "";
}

// The resident memory of a process in MB (VmRSS), 0 when it cannot be read.
double ResidentMb(pid_t pid) {
  std::istringstream in(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// A child process in a process group of its own, so that it and its children are ended together.
class Child {
public:
  ~Child() { Kill(); }
  // input, when given, is the child's standard input (written whole before it starts: a line or two).
  bool Start(const Words& argv, const Words& env, const std::string& output, const std::string& input = "") {
    int in[2] = {-1, -1};
    if (!input.empty()) {
      if (pipe(in) != 0) return false;
      const bool written = write(in[1], input.data(), input.size()) == (ssize_t)input.size();
      close(in[1]);
      if (!written) {
        close(in[0]);
        return false;
      }
    }
    m_pid = fork();
    if (m_pid < 0) return false;
    if (m_pid == 0) {
      setpgid(0, 0);
      if (in[0] >= 0) dup2(in[0], 0);
      // Ended with the soak, also when the soak itself is killed (a test's time-out).
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (!output.empty() && std::freopen(output.c_str(), "w", stderr)) dup2(fileno(stderr), 1);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    if (in[0] >= 0) close(in[0]);
    setpgid(m_pid, m_pid);
    return true;
  }
  // Whether it has ended (its wait status in *status).
  bool Ended(int* status) {
    if (m_pid <= 0) return true;
    if (waitpid(m_pid, status, WNOHANG) != m_pid) return false;
    m_pid = 0;
    return true;
  }
  bool Wait(int ms, int* status) {
    auto start = Clock::now();
    while (!Ended(status)) {
      if (MsSince(start) > ms) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  void Kill() {
    if (m_pid <= 0) return;
    kill(-m_pid, SIGKILL);
    int status;
    waitpid(m_pid, &status, 0);
    m_pid = 0;
  }

  pid_t Pid() const { return m_pid; }

private:
  pid_t m_pid = 0;
};

struct Rect {
  int l = 0, t = 0, r = 0, b = 0;
  int W() const { return r - l; }
  int H() const { return b - t; }
};

struct Window {
  std::string hwnd, cls, text, kinds;
  Rect rect;
};

class Soak {
public:
  std::string program, saveTool, infoPath, simulate, work;
  long long seconds = 120;
  unsigned long long seed = 0;
  long long blockMs = 1000;

  int Run();

private:
  [[noreturn]] void Fail(const std::string& why);
  void Note(const std::string& what);
  Words Ask(const Words& request);
  long long QueueWaitNs(pid_t asker);
  bool Ok(const Words& request) { return Ask(request) == Words{"ok"}; }
  std::string Value(const Words& request);
  bool Info(const std::string& hwnd, Window* w);
  Words Query(const std::string& hwnd, const Words& words);
  void CheckProgram();
  void CheckPeriod(bool dialogOpen);
  std::vector<Window> TopLevels();
  bool HandleModal();
  void HandleDialog(const Window& dialog);
  void CollectWindows();
  std::string Pane(int n);
  bool Connected() { return Pane(1).rfind("Connected to MySQL database server", 0) == 0; }
  int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[(size_t)Rand(0, (int)v.size() - 1)];
  }
  const Window* WindowOfKind(const std::string& kind);
  void Mouse(const std::string& verb, const Window& w, int x, int y, const std::string& button = "left");
  void RandomAction();
  void ActClick(const std::string& verb, const std::string& button);
  void ActWheel();
  void ActKey();
  void ActDrag();
  void ActTab();
  void ActTree();
  void ActTreeBar();
  void ActMenu();
  void ActResize();
  // SC_RESTORE of the main window, then the program's answers to what follows it.
  void RestoreMainWindow();
  void ActChangeServer();
  void ActCancelPeriods();
  void ActRecordsThumb();
  // After each move: every page shows its own titles, and both trees show the same server (the connected one)
  // within a few polls of a change.
  void CheckPages();
  void CheckTrees(bool dialogOpen);

  std::mt19937_64 m_rng;
  Child m_vxa, m_simulator;
  platform::AutomationClient m_ui;
  std::string m_socket, m_output, m_frame, m_statusBar;
  std::deque<std::string> m_actions;
  Clock::time_point m_start;
  std::vector<Window> m_windows;
  int m_actionCount = 0;
  size_t m_outputSeen = 0;
  // The period pane: its last text and when it last changed; not watched while the time frame is custom.
  std::string m_period;
  Clock::time_point m_periodMoved;
  bool m_customPeriod = false;
  // The server items of the two trees while they differ, and since when.
  std::string m_treeServers;
  Clock::time_point m_treesApart;
  // The dialog being closed and since when, to find one that does not close.
  std::string m_dialog;
  Clock::time_point m_dialogSince;
  int m_dialogTries = 0;
  int m_disconnectedActions = 0;
  // Start-up is slow under the sanitizers; blocks count from the first connect on.
  bool m_watchBlocks = false;
  // The longest wait for an answer, and its request.
  long long m_longest = 0;
  pid_t m_automationTid = 0;
  std::string m_longestRequest;
};

void Soak::Note(const std::string& what) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%7.1f s  ", (double)MsSince(m_start) / 1000.0);
  m_actions.push_back(stamp + what);
  if (m_actions.size() > 40) m_actions.pop_front();
}

void Soak::Fail(const std::string& why) {
  std::fprintf(stderr, "\nsoak FAILED (seed %llu) after %.1f s and %d actions: %s\n", seed,
               (double)MsSince(m_start) / 1000.0, m_actionCount, why.c_str());
  std::fprintf(stderr, "last actions:\n");
  for (const std::string& a : m_actions) std::fprintf(stderr, "  %s\n", a.c_str());
  // The start of a sanitizer's report (a deep stack repeats itself at its end), else the output's end.
  std::string out = ReadFile(m_output);
  size_t report = out.find("==ERROR: ");
  if (report == std::string::npos) report = out.find("runtime error:");
  if (report != std::string::npos) {
    size_t end = report;
    for (int lines = 0; lines < 60 && end != std::string::npos; ++lines) end = out.find('\n', end + 1);
    out = out.substr(out.rfind('\n', report) == std::string::npos ? 0 : out.rfind('\n', report) + 1,
                     end == std::string::npos ? std::string::npos : end - out.rfind('\n', report));
  } else if (out.size() > 12000) {
    out = "...\n" + out.substr(out.size() - 12000);
  }
  std::fprintf(stderr, "program output (%s):\n%s\n", m_output.c_str(), out.c_str());
  std::fprintf(stderr, "repeat with: VXA_SOAK_SEED=%llu\n", seed);
  m_ui.Close();
  m_vxa.Kill();
  m_simulator.Kill();
  std::exit(1);
}

// The first line of a sanitizer's report in the program's output from `from` on, empty when there is none.
std::string SanitizerReport(const std::string& out, size_t from = 0) {
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                             "UndefinedBehaviorSanitizer", "AddressSanitizer"}) {
    size_t at = out.find(report, from);
    if (at == std::string::npos) continue;
    size_t begin = out.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return out.substr(begin, out.find('\n', at) - begin);
  }
  return "";
}

void Soak::CheckProgram() {
  int status = 0;
  std::string out = ReadFile(m_output);
  std::string report = SanitizerReport(out, m_outputSeen > 200 ? m_outputSeen - 200 : 0);
  m_outputSeen = out.size();
  if (m_vxa.Ended(&status)) {
    std::ostringstream s;
    if (WIFSIGNALED(status)) s << "the program was killed by signal " << WTERMSIG(status);
    else s << "the program ended with status " << WEXITSTATUS(status);
    report = SanitizerReport(ReadFile(m_output));
    Fail(s.str() + (report.empty() ? "" : ": " + report));
  }
  if (!report.empty()) Fail("a sanitizer report: " + report);
}

// The stacks of the program's user-interface thread and of the automation channel's thread (which hands the
// requests over), when gdb is there to read them.
std::string ThreadStacks(pid_t pid) {
  std::string cmd = "gdb -p " + std::to_string(pid) +
                    " -batch -nx -ex 'thread apply all bt 40' 2>&1 | grep -v '^\\[' | cut -c1-240";
  std::string all;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, p)) all += line;
    pclose(p);
  }
  std::string kept;
  for (size_t at = all.find("\nThread "); at != std::string::npos;) {
    size_t next = all.find("\nThread ", at + 1);
    std::string block = all.substr(at + 1, next == std::string::npos ? std::string::npos : next - at);
    // The user-interface thread is the process's first, its LWP the pid: a deep stack cut at its 40th frame never
    // reaches main().
    const std::string header = block.substr(0, block.find('\n')), lwp = "(LWP " + std::to_string(pid);
    const size_t lwpAt = header.find(lwp), afterLwp = lwpAt + lwp.size();
    const bool uiThread =
        lwpAt != std::string::npos && afterLwp < header.size() && !std::isdigit((unsigned char)header[afterLwp]);
    if (uiThread || block.find("automation.cpp") != std::string::npos) kept += block;
    at = next;
  }
  return kept.empty() ? "(no stack: gdb is missing or cannot attach)\n" : kept;
}

// Nanoseconds the thread of a schedstat file has spent runnable but waiting for a processor; 0 when unreadable.
long long RunDelayNs(const std::string& schedstat) {
  std::ifstream in(schedstat);
  long long onCpu = 0, waiting = 0;
  return in >> onCpu >> waiting ? waiting : 0;
}

// The threads a request passes through: this one, the program's user-interface thread (its main thread) and its
// automation thread. On a loaded machine they wait for a processor; that wait is not the program's block.
long long Soak::QueueWaitNs(pid_t asker) {
  pid_t pid = m_vxa.Pid();
  std::string task = "/proc/" + std::to_string(pid) + "/task/";
  if (m_automationTid <= 0) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(task, ec)) {
      std::ifstream comm(entry.path() / "comm");
      std::string name;
      if (std::getline(comm, name) && name == "vxa-automation") m_automationTid = std::atoi(entry.path().filename().c_str());
    }
  }
  long long ns = RunDelayNs("/proc/self/task/" + std::to_string(asker) + "/schedstat");
  ns += RunDelayNs(task + std::to_string(pid) + "/schedstat");
  if (m_automationTid > 0) ns += RunDelayNs(task + std::to_string(m_automationTid) + "/schedstat");
  return ns;
}

Words Soak::Ask(const Words& request) {
  auto sent = Clock::now();
  bool watch = m_watchBlocks && request[0] != "idle";
  pid_t asker = (pid_t)gettid();
  long long queuedBefore = watch ? QueueWaitNs(asker) : 0;
  // The time the program took, less the time its threads (and this one) waited for a processor and the time gdb
  // held it.
  long long gdbHeld = 0;
  auto blocked = [&] { return MsSince(sent) - (QueueWaitNs(asker) - queuedBefore) / 1000000 - gdbHeld; };
  // A request that blocks longer than the limit has the user-interface thread's stack read while the block lasts.
  std::string stack;
  std::mutex mutex;
  std::condition_variable done;
  bool answered = false;
  std::thread sampler;
  if (watch)
    sampler = std::thread([&] {
      std::unique_lock<std::mutex> lock(mutex);
      if (done.wait_for(lock, std::chrono::milliseconds(blockMs), [&] { return answered; })) return;
      while (blocked() < blockMs)
        if (done.wait_for(lock, std::chrono::milliseconds(100), [&] { return answered; })) return;
      lock.unlock();
      auto read = Clock::now();
      stack = ThreadStacks(m_vxa.Pid());
      gdbHeld = MsSince(read);
      stack = "(gdb held the program for " + std::to_string(gdbHeld) + " ms, not counted)\n" + stack;
    });
  Words answer = m_ui.Request(request, 60000);
  {
    std::lock_guard<std::mutex> lock(mutex);
    answered = true;
  }
  done.notify_all();
  if (sampler.joinable()) sampler.join();
  long long took = watch ? blocked() : MsSince(sent);
  if (answer.size() >= 2 && answer[0] == "error" &&
      (answer[1] == "connection lost" || answer[1].find("no answer") != std::string::npos ||
       answer[1] == "not connected")) {
    CheckProgram();
    Fail("no answer to \"" + Join(request) + "\": " + answer[1] + " after " + std::to_string(took) + " ms" +
         (stack.empty() ? "" : "; the stacks after " + std::to_string(blockMs) + " ms:\n" + stack));
  }
  if (watch && took > m_longest) {
    m_longest = took;
    m_longestRequest = Join(request);
  }
  if (watch && took > blockMs)
    Fail("the program was blocked " + std::to_string(took) + " ms (its waits for a processor not counted) answering \"" + Join(request) + "\"" +
         (stack.empty() ? "" : "; the stacks after " + std::to_string(blockMs) + " ms:\n" + stack));
  return answer;
}

std::string Soak::Value(const Words& request) {
  Words a = Ask(request);
  return a.size() >= 2 && a[0] == "ok" ? a[1] : "";
}

bool Soak::Info(const std::string& hwnd, Window* w) {
  Words a = Ask({"info", hwnd});
  if (a.size() < 9 || a[0] != "ok") return false;
  w->hwnd = hwnd;
  w->cls = a[1];
  w->text = a[2];
  w->kinds = a[8];
  if (std::sscanf(a[4].c_str(), "%d,%d,%d,%d", &w->rect.l, &w->rect.t, &w->rect.r, &w->rect.b) != 4) return false;
  return a[5] == "1";
}

Words Soak::Query(const std::string& hwnd, const Words& words) {
  Words request = {"query", hwnd};
  request.insert(request.end(), words.begin(), words.end());
  Words a = Ask(request);
  if (a.empty() || a[0] != "ok") return {};
  return Words(a.begin() + 1, a.end());
}

std::string Soak::Pane(int n) {
  Words w = Query(m_statusBar, {"pane", std::to_string(n)});
  return w.empty() ? "" : w[0];
}

void Soak::CheckPeriod(bool dialogOpen) {
  std::string period = Pane(3);
  // A dialog holds up a connect or a change of server; a custom period stands still by design.
  if (!Connected() || dialogOpen || m_customPeriod || period != m_period) {
    m_period = period;
    m_periodMoved = Clock::now();
    return;
  }
  // The view updater writes the period after each refresh, once a poll (five seconds by default).
  if (MsSince(m_periodMoved) > 30000) Fail("the period pane stopped moving while connected: \"" + period + "\"");
}

std::vector<Window> Soak::TopLevels() {
  std::vector<Window> shown;
  Words all = Ask({"children", "0"});
  for (size_t i = 1; i < all.size(); ++i) {
    Window w;
    if (Info(all[i], &w)) shown.push_back(w);
  }
  return shown;
}

// Closes what a modal loop shows: a popup menu, then a dialog. Answers whether one was there.
bool Soak::HandleModal() {
  std::vector<Window> shown = TopLevels();
  for (const Window& w : shown)
    if (w.cls == "#32768") {
      Note("escape from a popup menu");
      Ok({"key", "ESCAPE"});
      return true;
    }
  for (const Window& w : shown)
    if (w.cls == "#32770") {
      HandleDialog(w);
      return true;
    }
  m_dialog.clear();
  return false;
}

void Soak::HandleDialog(const Window& dialog) {
  if (dialog.hwnd != m_dialog) {
    m_dialog = dialog.hwnd;
    m_dialogSince = Clock::now();
    m_dialogTries = 0;
  }
  if (MsSince(m_dialogSince) > 60000) Fail("the dialog \"" + dialog.text + "\" does not close");
  ++m_dialogTries;
  auto button = [&](int id) { return Value({"find", "in=" + dialog.hwnd, "id=" + std::to_string(id)}); };
  auto press = [&](const std::string& hwnd, const char* what) {
    Window b;
    if (hwnd.empty() || !Info(hwnd, &b)) return false;
    Note(std::string("\"") + dialog.text + "\": " + what);
    Mouse("click", b, b.rect.W() / 2, b.rect.H() / 2);
    return true;
  };
  // A dialog that has not closed after several answers gets Escape, then Return.
  if (m_dialogTries > 8) {
    Note("\"" + dialog.text + "\": " + (m_dialogTries % 2 ? "RETURN" : "ESCAPE"));
    Ok({"key", m_dialogTries % 2 ? "RETURN" : "ESCAPE"});
    return;
  }
  const std::string& title = dialog.text;
  if (title == "Connect to MySQL Server") {
    // Nothing is typed here and New, Save and Delete are never pressed: the saved connection stays good. Now and
    // then the saved connections' list pops up first and is closed again.
    if (m_dialogTries == 1 && m_watchBlocks && Chance(0.2) && press(button(1013), "the saved connections")) {
      Note("\"" + title + "\": ESCAPE");
      Ok({"key", "ESCAPE"});
      return;
    }
    if (!m_watchBlocks || Chance(0.9)) press(button(1047), "Connect");
    else press(button(1048), "Cancel");
    return;
  }
  if (title == "Select ACD server from the list") {
    std::string list = button(1074);
    Window l;
    if (!list.empty() && Info(list, &l) && m_dialogTries == 1) {
      Note("\"" + title + "\": pick a server");
      Mouse("click", l, 8, Chance(0.5) ? 6 : 20);
      return;
    }
    press(button(1), "OK");
    return;
  }
  // The others are looked at (the focus moved, a date picker opened) and then cancelled.
  if (m_dialogTries == 1 && Chance(0.5) && title != "About VXA") {
    const char* keys[] = {"TAB", "TAB", "F4", "DOWN"};
    const char* key = keys[Rand(0, title == "Customize Periods" ? 3 : 1)];
    Note("\"" + title + "\": " + key);
    Ok({"key", key});
    return;
  }
  if (title == "About VXA") {
    press(button(1), "OK");
    return;
  }
  if (title == "Customize Periods" || title == "Poll Rate") {
    press(button(2), "Cancel");
    return;
  }
  // A message box: its first button (OK).
  if (press(Value({"find", "in=" + dialog.hwnd, "class=Button"}), "its button")) return;
  Note("\"" + title + "\": ESCAPE");
  Ok({"key", "ESCAPE"});
}

void Soak::CollectWindows() {
  m_windows.clear();
  std::vector<std::string> todo = {m_frame};
  while (!todo.empty() && m_windows.size() < 400) {
    std::string parent = todo.back();
    todo.pop_back();
    Words children = Ask({"children", parent});
    for (size_t i = 1; i < children.size(); ++i) {
      Window w;
      if (!Info(children[i], &w) || w.rect.W() <= 0 || w.rect.H() <= 0) continue;
      m_windows.push_back(w);
      todo.push_back(w.hwnd);
    }
  }
}

const Window* Soak::WindowOfKind(const std::string& kind) {
  std::vector<const Window*> found;
  for (const Window& w : m_windows)
    if ((" " + w.kinds + " ").find(" " + kind + " ") != std::string::npos) found.push_back(&w);
  return found.empty() ? nullptr : found[(size_t)Rand(0, (int)found.size() - 1)];
}

void Soak::Mouse(const std::string& verb, const Window& w, int x, int y, const std::string& button) {
  Words r = Ask({verb, w.hwnd, std::to_string(x), std::to_string(y), button});
  if (r.empty() || r[0] != "ok") m_windows.clear();  // gone: collect again
}

// A point of a window, now and then just outside its client area (its scroll bars and borders).
static void RandomPoint(std::mt19937_64& rng, const Window& w, int* x, int* y) {
  std::uniform_int_distribution<int> dx(-4, std::max(0, w.rect.W() + 2)), dy(-4, std::max(0, w.rect.H() + 2));
  *x = dx(rng);
  *y = dy(rng);
}

void Soak::ActClick(const std::string& verb, const std::string& button) {
  const Window& w = Pick(m_windows);
  int x, y;
  RandomPoint(m_rng, w, &x, &y);
  Note(verb + " " + button + " " + w.cls + " " + w.hwnd + " at " + std::to_string(x) + "," + std::to_string(y));
  Mouse(verb, w, x, y, button);
}

void Soak::ActWheel() {
  static const char* kinds[] = {"CAcdGridView", "CAcdTreeView", "CAcdCallStatsDetailsView", "CWnd"};
  const Window* w = WindowOfKind(kinds[Rand(0, 3)]);
  if (!w) w = &Pick(m_windows);
  static const int deltas[] = {120, -120, 240, -240, 360, -360, 600, -600, 1200, -1200, 40, -40};
  int delta = deltas[Rand(0, 11)];
  int x, y;
  RandomPoint(m_rng, *w, &x, &y);
  Note("wheel " + std::to_string(delta) + " " + w->cls + " " + w->hwnd + " at " + std::to_string(x) + "," +
       std::to_string(y));
  Ask({"wheel", w->hwnd, std::to_string(x), std::to_string(y), std::to_string(delta)});
}

void Soak::ActKey() {
  // No Alt (menus are driven on their own, and never to Exit), no F1 (help opens a desktop program), no F10.
  static const std::vector<std::string> keys = {"UP",  "DOWN", "LEFT", "RIGHT", "PRIOR",  "NEXT", "HOME",
                                                "END", "TAB",  "SPACE", "RETURN", "ESCAPE", "F6",  "BACK",
                                                "DELETE", "A", "G", "S", "1", "2", "3"};
  Words request = {"key"};
  int mod = Rand(0, 9);
  if (mod == 0) request.push_back("SHIFT");
  if (mod == 1) request.push_back("CONTROL");
  request.push_back(mod == 2 ? "C" : Pick(keys));
  if (mod == 2) request.insert(request.begin() + 1, "CONTROL");  // copy
  // Several in a row now and then, as a user holds a key down.
  int times = Chance(0.2) ? Rand(2, 12) : 1;
  Note(Join(request) + (times > 1 ? " x" + std::to_string(times) : ""));
  for (int i = 0; i < times; ++i) Ask(request);
}

void Soak::ActDrag() {
  Window w;
  int x, y, x2, y2;
  int kind = Rand(0, 3);
  const Window* found = nullptr;
  if (kind == 0 && (found = WindowOfKind("CSplitterWnd"))) {
    // The splitter bar between the trees and the pages: the first pane's right edge.
    w = *found;
    const Window* bar = WindowOfKind("CAcdBasicBar");
    x = bar ? bar->rect.r - w.rect.l + 2 : Rand(100, 300);
    y = Rand(10, std::max(11, w.rect.H() - 10));
    x2 = x + Rand(-200, 300);
    y2 = y + Rand(-20, 20);
  } else if (kind == 1 && (found = WindowOfKind("CAcdGridView"))) {
    // A scroll bar's thumb (right or bottom edge), moved along it.
    w = *found;
    if (Chance(0.5)) {
      x = w.rect.W() - Rand(2, 12);
      y = Rand(0, w.rect.H());
      x2 = x;
      y2 = Rand(-20, w.rect.H() + 20);
    } else {
      y = w.rect.H() - Rand(2, 12);
      x = Rand(0, w.rect.W());
      y2 = y;
      x2 = Rand(-20, w.rect.W() + 20);
    }
  } else {
    w = Pick(m_windows);
    RandomPoint(m_rng, w, &x, &y);
    RandomPoint(m_rng, w, &x2, &y2);
  }
  Note("drag " + w.cls + " " + w.hwnd + " " + std::to_string(x) + "," + std::to_string(y) + " to " +
       std::to_string(x2) + "," + std::to_string(y2));
  Mouse("down", w, x, y);
  int steps = Rand(1, 5);
  for (int i = 1; i <= steps; ++i) {
    Mouse("move", w, x + (x2 - x) * i / steps, y + (y2 - y) * i / steps);
    if (Chance(0.3)) std::this_thread::sleep_for(std::chrono::milliseconds(Rand(10, 150)));
  }
  Mouse("up", w, x2, y2);
}

void Soak::ActTab() {
  const Window* strip = WindowOfKind("SEC3DTabControl");
  if (!strip) return;
  Words tabs = Query(strip->hwnd, {"tabs"});
  if (tabs.empty()) return;
  int tab = Rand(0, (int)tabs.size() - 1);
  Words r = Query(strip->hwnd, {"tab", std::to_string(tab)});
  if (r.size() != 4) return;
  Note("tab " + std::to_string(tab));
  Mouse("click", *strip, (std::atoi(r[0].c_str()) + std::atoi(r[2].c_str())) / 2,
        (std::atoi(r[1].c_str()) + std::atoi(r[3].c_str())) / 2);
}

void Soak::ActTree() {
  const Window* tree = WindowOfKind("CAcdTreeView");
  if (!tree) return;
  Words items = Query(tree->hwnd, {"items"});
  if (items.empty()) return;
  std::string item = Pick(items);
  Words r = Query(tree->hwnd, {"item", item});
  if (r.size() != 4) return;
  int x = (std::atoi(r[0].c_str()) + std::atoi(r[2].c_str())) / 2, y = (std::atoi(r[1].c_str()) + std::atoi(r[3].c_str())) / 2;
  bool twice = Chance(0.25);
  Note(std::string(twice ? "dblclick" : "click") + " tree item \"" + item + "\"");
  Mouse(twice ? "dblclick" : "click", *tree, x, y);
  if (Chance(0.3)) {
    const char* key = Chance(0.5) ? "RIGHT" : "LEFT";
    Note(std::string("key ") + key);
    Ask({"key", key});
  }
}

void Soak::ActTreeBar() {
  // The bar's buttons "ACD Groups" and "ACD Agents" lie at its top and bottom edges.
  const Window* bar = WindowOfKind("CAcdBasicBar");
  if (!bar) return;
  int y = Chance(0.5) ? Rand(2, 22) : bar->rect.H() - Rand(2, 22);
  Note("tree bar at y " + std::to_string(y));
  Mouse("click", *bar, bar->rect.W() / 2, y);
}

void Soak::ActMenu() {
  // Menu paths by their mnemonics; never File > Exit.
  struct Path {
    const char* keys[3];
    bool custom;
  };
  static const Path paths[] = {
      {{"V", "T"}, false}, {{"V", "S"}, false}, {{"V", "G"}, false}, {{"O", "F", "D"}, false},
      {{"O", "F", "W"}, false}, {{"O", "F", "M"}, false}, {{"O", "F", "C"}, true}, {{"O", "P"}, false},
      {{"H", "A"}, false}, {{"F", "S"}, false}, {{"F", "D"}, false}, {{"F", "C"}, false}};
  int n = Rand(0, (int)(sizeof paths / sizeof paths[0]));
  if (n == (int)(sizeof paths / sizeof paths[0])) {
    // A menu opened, walked through and left without a choice.
    static const char* menus[] = {"F", "V", "O", "H"};
    const char* menu = menus[Rand(0, 3)];
    Note(std::string("menu ") + menu + " browsed");
    Ask({"key", "MENU", menu});
    for (int i = Rand(1, 6); i > 0; --i) Ask({"key", Chance(0.5) ? "DOWN" : (Chance(0.5) ? "RIGHT" : "LEFT")});
    Ask({"key", "ESCAPE"});
    Ask({"key", "ESCAPE"});
    return;
  }
  const Path& p = paths[n];
  std::string what = "menu";
  for (const char* k : p.keys)
    if (k) what += std::string(" ") + k;
  Note(what);
  Ask({"key", "MENU", p.keys[0]});
  for (int i = 1; i < 3 && p.keys[i]; ++i) Ask({"key", p.keys[i]});
  if (p.custom) m_customPeriod = true;
  else if (p.keys[0] == std::string("O") && p.keys[1] == std::string("F")) m_customPeriod = false;
}

void Soak::RestoreMainWindow() {
  Ask({"send", m_frame, "0x112", "0xF120", "0"});
  // Answered once the window has handled what came before, its new size's paint among it.
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Ask({"ping"});
  }
}

void Soak::ActResize() {
  // WM_SYSCOMMAND: SC_RESTORE or SC_MAXIMIZE of the main window.
  bool restore = Chance(0.5);
  Note(restore ? "restore the main window" : "maximize the main window");
  Ask({"send", m_frame, "0x112", restore ? "0xF120" : "0xF030", "0"});
  m_windows.clear();
}

void Soak::ActChangeServer() {
  // The server list comes up (the demo has two servers) and is answered by HandleModal.
  Note("change server: menu F S");
  Ask({"key", "MENU", "F"});
  Ask({"key", "S"});
}

void Soak::ActCancelPeriods() {
  Note("customize periods: menu O F C");
  Ask({"key", "MENU", "O"});
  Ask({"key", "F"});
  Ask({"key", "C"});
  // Cancel keeps the period in force, so the period pane stays watched.
  std::string dialog = Value({"find", "text=Customize Periods", "visible"});
  if (dialog.empty()) return;
  // The date picker's calendar pops up and is closed by Escape, then the dialog by its Cancel.
  std::string picker = Value({"find", "in=" + dialog, "id=" + std::to_string(Chance(0.5) ? 1033 : 1004)});
  Window p;
  if (!picker.empty() && Info(picker, &p)) {
    Note("\"Customize Periods\": the calendar opened and closed");
    Mouse("click", p, p.rect.W() / 2, p.rect.H() / 2);
    Ask({"key", "F4"});
    Ask({"key", "ESCAPE"});
  }
  std::string cancel = Value({"find", "in=" + dialog, "id=2"});
  Window c;
  if (!cancel.empty() && Info(cancel, &c)) {
    Note("\"Customize Periods\": Cancel");
    Mouse("click", c, c.rect.W() / 2, c.rect.H() / 2);
  }
}

void Soak::ActRecordsThumb() {
  std::string records = Value({"find", "kind=CAcdCallStatsDetailsView", "visible"});
  Window w;
  if (records.empty() || !Info(records, &w)) return;
  // Position, maximum, the top record, the thumb (client coordinates).
  Words place = Query(records, {"records"});
  if (place.size() != 7) return;
  int l = std::atoi(place[3].c_str()), t = std::atoi(place[4].c_str()), r = std::atoi(place[5].c_str()),
      b = std::atoi(place[6].c_str());
  if (r <= l || b <= t) return;
  int x = (l + r) / 2, y = (t + b) / 2, y2 = Rand(-20, w.rect.H() + 20);
  Note("drag the records' thumb from " + std::to_string(y) + " to " + std::to_string(y2));
  Mouse("down", w, x, y);
  int steps = Rand(1, 6);
  for (int i = 1; i <= steps; ++i) Mouse("move", w, x, y + (y2 - y) * i / steps);
  Mouse("up", w, x, y2);
}

void Soak::CheckPages() {
  static const struct {
    const char* kind;
    Words titles;
  } pages[] = {
      {"CAcdStatusGridView", {"Current status", "Online", "Offline", "Busy", "Away", "DND", "Calls in Queue"}},
      {"CAcdStatsGridView",
       {"Status statistics", "Online time\n(hh:mm:ss)", "Offline time\n(hh:mm:ss)", "Busy time\n(hh:mm:ss)",
        "Away time\n(hh:mm:ss)", "DND time\n(hh:mm:ss)"}},
      {"CAcdCallStatsGridView",
       {"Call statistics", "Calls\nAnswered", "Duration Avg\n(hh:mm:ss)", "Queue Wait\n(hh:mm:ss)", "Calls\nReceived",
        "Rejected\n(Overflow)", "Rejected\n(Timeout)", "Calls\nAbandoned", "Abandoned Wait\n(hh:mm:ss)"}}};
  // One page at a time: a second one shown would paint over it.
  if (!Value({"find", "kind=CAcdGridView", "visible", "nth=1"}).empty()) Fail("two pages are shown at once");
  for (const auto& page : pages) {
    std::string grid = Value({"find", std::string("kind=") + page.kind});
    if (grid.empty()) continue;
    Words shown;
    for (std::string text : Query(grid, {"row", "0"})) {
      // A sorted column's title ends in its order's mark.
      for (const char* mark : {" \u25B2", " \u25BC"})
        if (text.size() > std::strlen(mark) && text.compare(text.size() - std::strlen(mark), std::string::npos, mark) == 0)
          text.resize(text.size() - std::strlen(mark));
      if (!text.empty()) shown.push_back(text);
    }
    if (shown != page.titles) Fail(std::string("the page ") + page.kind + " shows the titles \"" + Join(shown) + "\"");
  }
}

void Soak::CheckTrees(bool dialogOpen) {
  std::string servers;
  bool apart = false;
  std::string first;
  for (const char* kind : {"CAcdGroupsTreeView", "CAcdAgentsTreeView"}) {
    std::string tree = Value({"find", std::string("kind=") + kind});
    Words items = tree.empty() ? Words() : Query(tree, {"items"});
    std::string server = items.empty() ? "" : items[0];
    servers += (servers.empty() ? "" : " / ") + server;
    if (first.empty()) first = server;
    else apart = server != first;
    if (Connected() && !server.empty() && (server.rfind("VXA (", 0) != 0 || server == "VXA ()"))
      Fail(std::string("the tree ") + kind + " shows no server while connected: \"" + server + "\"");
  }
  // After a change of server the trees follow at the next poll (five seconds by default); a disconnect empties them.
  if (!apart || !Connected() || dialogOpen || servers != m_treeServers) {
    m_treeServers = apart ? servers : "";
    m_treesApart = Clock::now();
    return;
  }
  if (MsSince(m_treesApart) > 20000) Fail("the trees show different servers: " + servers);
}

void Soak::RandomAction() {
  if (m_windows.empty() || m_actionCount % 15 == 0) CollectWindows();
  if (m_windows.empty()) return;
  int r = Rand(0, 99);
  if (r < 16) ActClick("click", "left");
  else if (r < 22) ActClick("dblclick", "left");
  else if (r < 25) ActClick("click", "right");
  else if (r < 37) ActWheel();
  else if (r < 51) ActKey();
  else if (r < 61) ActDrag();
  else if (r < 68) ActTab();
  else if (r < 78) ActTree();
  else if (r < 81) ActTreeBar();
  else if (r < 89) ActMenu();
  else if (r < 91) ActResize();
  else if (r < 92) ActChangeServer();
  else if (r < 93) ActCancelPeriods();
  else if (r < 95) ActRecordsThumb();
  else {
    Note("wait for idle");
    Ask({"idle", "3000"});
  }
}

int Soak::Run() {
  m_rng.seed(seed);
  std::printf("soak: seed %llu, %lld s, work folder %s\n", seed, seconds, work.c_str());
  std::fflush(stdout);
  std::string info = ReadFile(infoPath);
  std::string port = Fact(info, "port"), socket = Fact(info, "socket"), user = Fact(info, "user"),
              password = Fact(info, "password");
  if (port.empty() || user.empty()) {
    std::fprintf(stderr, "soak: no server facts in %s\n", infoPath.c_str());
    return 2;
  }
  std::string registry = work + "/registry";
  m_socket = work + "/automation";
  m_output = work + "/vxa.out";
  std::remove(registry.c_str());
  std::remove(m_socket.c_str());
  Child save;
  int status = 0;
  if (!save.Start({saveTool, "--password-stdin", "soak", "127.0.0.1", user}, {"VXA_REGISTRY_FILE=" + registry},
                  work + "/save.out", password + "\n") ||
      !save.Wait(60000, &status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "soak: %s could not save the connection\n", saveTool.c_str());
    return 2;
  }
  if (!simulate.empty() &&
      !m_simulator.Start({"/bin/bash", "-c",
                          // The loop ends with the client, which ends when the server goes.
                          "while sleep 1 && cat \"$0\"; do :; done | mariadb --no-defaults --protocol=socket "
                          "--socket=\"$1\" -uroot acd_db",
                          simulate, socket},
                         {}, work + "/simulator.out")) {
    std::fprintf(stderr, "soak: the simulator did not start\n");
    return 2;
  }

  m_start = Clock::now();
  Words env = {"VXA_DISPLAY=headless", "VXA_REGISTRY_FILE=" + registry, "VXA_AUTOMATION=" + m_socket,
               "XDG_CONFIG_HOME=" + work, "XDG_STATE_HOME=" + work, "MYSQL_TCP_PORT=" + port,
               "MYSQL_UNIX_PORT=" + socket,
               // A report of either sanitizer ends the program with a status of its own and stays in its output.
               "ASAN_OPTIONS=exitcode=86:detect_leaks=1:abort_on_error=0",
               "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87", "LSAN_OPTIONS=exitcode=88"};
  if (!m_vxa.Start({program}, env, m_output)) Fail("cannot start " + program);
  if (!m_ui.Connect(m_socket, 60000)) {
    CheckProgram();
    Fail("no automation channel at " + m_socket);
  }
  Note("started " + program);
  auto findWait = [&](const Words& criteria) {
    Words request = {"find"};
    request.insert(request.end(), criteria.begin(), criteria.end());
    for (int i = 0; i < 600; ++i) {
      Words a = Ask(request);
      if (a.size() >= 2 && a[0] == "ok") return a[1];
      CheckProgram();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Fail("no window " + Join(criteria));
  };
  m_frame = findWait({"kind=CMainFrame"});
  m_statusBar = findWait({"kind=CStatusBar"});
  // The first connect: the program opens the connection dialog by itself.
  auto connectedBy = Clock::now(), lastModal = Clock::now();
  while (!Connected()) {
    CheckProgram();
    if (HandleModal()) {
      lastModal = Clock::now();
    } else if (MsSince(lastModal) > 5000) {
      Note("connect: menu F C");
      Ask({"key", "MENU", "F"});
      Ask({"key", "C"});
      lastModal = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (MsSince(connectedBy) > 120000) Fail("the first connect did not succeed: \"" + Pane(1) + "\"");
  }
  Note("connected");
  // Memory is compared with the main window restored both times: a maximized window holds a larger surface.
  RestoreMainWindow();
  const double connectedMb = ResidentMb(m_vxa.Pid());
  std::printf("soak: resident memory after connecting %.1f MB\n", connectedMb);
  std::fflush(stdout);
  m_periodMoved = Clock::now();
  m_watchBlocks = true;

  auto end = Clock::now() + std::chrono::seconds(seconds);
  auto lastReport = Clock::now();
  while (Clock::now() < end) {
    CheckProgram();
    bool modal = HandleModal();
    if (!modal) {
      // Back to a connection after a disconnect, a few actions later.
      if (!Connected() && ++m_disconnectedActions > 5) {
        Note("reconnect: menu F C");
        Ask({"key", "MENU", "F"});
        Ask({"key", "C"});
        m_disconnectedActions = 0;
      } else {
        ++m_actionCount;
        RandomAction();
      }
    }
    Ask({"ping"});
    CheckPeriod(modal);
    if (!modal) {
      CheckPages();
      CheckTrees(modal);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(Rand(0, 120)));
    if (MsSince(lastReport) > 30000) {
      std::printf("soak: %.0f s, %d actions, %.1f MB resident\n", (double)MsSince(m_start) / 1000.0, m_actionCount,
                  ResidentMb(m_vxa.Pid()));
      std::fflush(stdout);
      lastReport = Clock::now();
    }
  }

  // The end: every dialog closed, then File > Exit, which must end the program cleanly.
  for (int i = 0; i < 40 && HandleModal(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  RestoreMainWindow();
  const double endMb = ResidentMb(m_vxa.Pid());
  std::printf("soak: resident memory at the end %.1f MB, %.2f x what it was after connecting\n", endMb,
              connectedMb > 0 ? endMb / connectedMb : 0.0);
  std::fflush(stdout);
  Note("exit: menu F X");
  Ask({"key", "MENU", "F"});
  m_ui.Request({"key", "X"}, 5000);
  m_ui.Close();
  if (!m_vxa.Wait(120000, &status)) Fail("the program did not end after File > Exit");
  std::string report = SanitizerReport(ReadFile(m_output));
  if (!report.empty()) Fail("a sanitizer report at the end: " + report);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail("the program ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
  m_simulator.Kill();
  std::printf("soak passed: seed %llu, %d actions in %.0f s; the longest wait for an answer %lld ms (%s)\n", seed,
              m_actionCount, (double)MsSince(m_start) / 1000.0, m_longest, m_longestRequest.c_str());
  return 0;
}

std::string Folder(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  Soak soak;
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string here = n > 0 ? Folder(std::string(self, (size_t)n)) : ".";
  soak.program = here + "/../vxa";
  soak.saveTool = here + "/vxa-save-connection";
  const char* envSeed = std::getenv("VXA_SOAK_SEED");
  soak.seed = envSeed && *envSeed ? std::strtoull(envSeed, nullptr, 10)
                                  : (unsigned long long)std::chrono::system_clock::now().time_since_epoch().count() %
                                        1000000007ULL;
  bool haveWork = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "vxa_soak: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--info") soak.infoPath = next();
    else if (a == "--seconds") soak.seconds = std::atoll(next().c_str());
    else if (a == "--seed") soak.seed = std::strtoull(next().c_str(), nullptr, 10);
    else if (a == "--simulate") soak.simulate = next();
    else if (a == "--program") soak.program = next();
    else if (a == "--work") soak.work = next(), haveWork = true;
    else if (a == "--block-ms") soak.blockMs = std::atoll(next().c_str());
    else {
      std::fprintf(stderr,
                   "usage: vxa_soak --info SERVER_INFO [--seconds N] [--seed N] [--simulate TICK_SQL] "
                   "[--program VXA] [--work DIR] [--block-ms N]\n");
      return 2;
    }
  }
  if (soak.infoPath.empty() || soak.seconds <= 0) {
    std::fprintf(stderr, "vxa_soak: --info SERVER_INFO is needed and --seconds must be positive\n");
    return 2;
  }
  if (!haveWork) {
    char tmpl[] = "/tmp/vxa-soak-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    soak.work = tmpl;
  } else {
    std::error_code error;
    std::filesystem::create_directories(soak.work, error);
  }
  return soak.Run();
}
