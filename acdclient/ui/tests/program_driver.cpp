/*
 * Runs shell commands to their end, and starts a program as a child process that is then driven by
 * requests over a socket. Start forks and connects the channel, and the finding, querying and
 * clicking methods all send their requests through it, so Start has to come first. The program
 * changes on its own time, so methods that depend on its state ask again until a deadline. The
 * child's pid is kept until Wait or Kill has reaped it, and zero means there is no child to wait
 * for.
 */
#include "acdclient/ui/tests/program_driver.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vxatest {

using Clock = std::chrono::steady_clock;

// The redirection is added at the end of the line, so in a pipeline it covers the last command
// only. Answers -1 when the shell cannot be started, leaving the output as it was, or when the
// shell itself ends by a signal.
int RunCommand(const std::string& command, std::string* output) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buffer[512];
  output->clear();
  while (size_t n = fread(buffer, 1, sizeof buffer, p)) output->append(buffer, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProgramDriver::Start(const Words& argv, const Words& env, const std::string& socket,
                          const std::string& outputFile) {
  m_pid = fork();
  if (m_pid < 0) return false;
  if (m_pid == 0) {
    // Both streams share one open file and so one position; opened separately, they would write
    // over each other.
    if (std::freopen(outputFile.c_str(), "w", stderr)) dup2(fileno(stderr), 1);
    setenv("VXA_DISPLAY", "headless", 1);
    setenv("VXA_AUTOMATION", socket.c_str(), 1);
    // These come after the two settings above, so an entry of the caller's wins over them. putenv
    // keeps the pointer, which holds because the strings live until exec.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which would otherwise run and be flushed twice.
    _exit(127);
  }
  return ui.Connect(socket, 30000);
}

bool ProgramDriver::Wait(int ms, int* status) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (m_pid > 0) {
    if (waitpid(m_pid, status, WNOHANG) == m_pid) {
      // A reaped pid can be given to another process, so it is forgotten here and Kill will not
      // signal it.
      m_pid = 0;
      return true;
    }
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void ProgramDriver::Kill() {
  ui.Close();
  if (m_pid <= 0) return;
  kill(m_pid, SIGKILL);
  int status;
  // SIGKILL cannot be caught, so this wait ends, and it leaves no zombie behind.
  waitpid(m_pid, &status, 0);
  m_pid = 0;
}

bool ProgramDriver::WaitFor(const std::function<bool()>& condition, int ms) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // Asked before the clock is looked at, so the condition is tried at least once, even with a
    // limit of 0, and once more after the last sleep.
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string ProgramDriver::Find(const Words& criteria, int ms) {
  Words request = {"find"};
  request.insert(request.end(), criteria.begin(), criteria.end());
  std::string found;
  WaitFor([&] { return !(found = ui.Value(request)).empty(); }, ms);
  return found;
}

Words ProgramDriver::Query(const std::string& hwnd, const Words& words) {
  Words request = {"query", hwnd};
  request.insert(request.end(), words.begin(), words.end());
  Words answer;
  // A refused request and an answer without words both come back empty.
  return ui.Ok(request, &answer) ? answer : Words{};
}

std::string ProgramDriver::Text(const std::string& hwnd) { return ui.Value({"text", hwnd}); }

bool ProgramDriver::ClickMiddle(const std::string& hwnd) {
  Words info;
  int l, t, r, b;
  // The fourth word holds the edges as "l,t,r,b". The click is sent relative to the window's
  // corner: 100,200,180,224 gives 40,12.
  if (!ui.Ok({"info", hwnd}, &info) || info.size() < 4 ||
      std::sscanf(info[3].c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) != 4)
    return false;
  return ui.Request({"click", hwnd, std::to_string((r - l) / 2), std::to_string((b - t) / 2)}) == Words{"ok"};
}

bool ProgramDriver::Idle() { return ui.Request({"idle", "20000"}) == Words{"ok"}; }

std::string ProgramDriver::StatusPane(int pane) {
  std::string bar = ui.Value({"find", "kind=CStatusBar"});
  Words w = bar.empty() ? Words{} : Query(bar, {"pane", std::to_string(pane)});
  return w.empty() ? "" : w[0];
}

std::string ProgramDriver::Connect() {
  std::string dialog = Find({"kind=CConnectionDialog", "visible"});
  if (dialog.empty()) return "no connection dialog";
  Idle();
  if (!ClickMiddle(ui.Value({"find", "in=" + dialog, "id=1047"}))) return "no Connect button";
  const std::string connected = "Connected to MySQL database server: ";
  std::string frame = Find({"kind=CMainFrame"});
  // Connected, the program asks for the server when there are several: the first of the list, OK. Done when the
  // main window takes the keys again and the groups tree shows the server chosen (on a busy machine the question can
  // come after the status says connected, so the status alone does not tell that it was answered).
  bool done = WaitFor(
      [&] {
        std::string choice = ui.Value({"find", "text=Select ACD server from the list", "visible"});
        if (!choice.empty()) ClickMiddle(ui.Value({"find", "in=" + choice, "id=1"}));
        // The frame is the active window only once the server choice has closed; until then each
        // pass looks for that dialog again.
        if (StatusPane(1).rfind(connected, 0) != 0 || ui.Value({"active"}) != frame) return false;
        std::string tree = ui.Value({"find", "kind=CAcdGroupsTreeView", "visible"});
        return !tree.empty() && !Query(tree, {"items"}).empty();
      },
      60000);
  return done ? "" : "not connected: " + StatusPane(1);
}

std::string ProgramDriver::ClickTreeItem(const std::string& treeKind, size_t index) {
  std::string tree = Find({"kind=" + treeKind, "visible"});
  Words items, rect;
  // The order matters: the wait fills items, and only then is items[index] there to ask the
  // rectangle of. Index 0 needs one item, index 3 needs four.
  if (tree.empty() || !WaitFor([&] { return (items = Query(tree, {"items"})).size() > index; }, 30000) ||
      (rect = Query(tree, {"item", items[index]})).size() != 4)
    return "";
  int x = (std::atoi(rect[0].c_str()) + std::atoi(rect[2].c_str())) / 2;
  int y = (std::atoi(rect[1].c_str()) + std::atoi(rect[3].c_str())) / 2;
  if (ui.Request({"click", tree, std::to_string(x), std::to_string(y)}) != Words{"ok"}) return "";
  return items[index];
}

}  // namespace vxatest
