// vxa in a process of its own, headless, driven through its automation channel as a user drives it: start it,
// find its windows, click, press keys, and answer the connection dialog and the server choice.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/automation_client.h"

namespace vxatest {

using Words = std::vector<std::string>;

// Runs a shell command line; answers its exit status and what it wrote (stdout and stderr together).
int RunCommand(const std::string& command, std::string* output);

class ProgramDriver {
public:
  ~ProgramDriver() { Kill(); }
  // Starts argv (a program found on PATH when it has no '/') with the extra environment, headless, its automation
  // channel at socket and its output in outputFile; answers whether the channel answered.
  bool Start(const Words& argv, const Words& env, const std::string& socket, const std::string& outputFile);
  // Waits up to ms for the exit; answers whether it came (its status in *status, as waitpid gives it).
  bool Wait(int ms, int* status);
  void Kill();

  // Asks again until the condition holds or ms passed; nothing is pumped, the program runs by itself.
  bool WaitFor(const std::function<bool()>& condition, int ms = 20000);
  std::string Find(const Words& criteria, int ms = 20000);
  Words Query(const std::string& hwnd, const Words& words);
  std::string Text(const std::string& hwnd);
  bool ClickMiddle(const std::string& hwnd);
  bool Idle();
  std::string StatusPane(int pane);
  // The connection dialog the program opens by itself: Connect with the connection it shows; the first server of
  // the server choice when it asks. Answers why not when the status bar does not say it is connected or the main
  // window is not active again.
  std::string Connect();
  // Clicks the tree's item of that index (0: the server) once the tree shows that many; answers its text.
  std::string ClickTreeItem(const std::string& treeKind, size_t index);

  platform::AutomationClient ui;

private:
  pid_t m_pid = 0;
};

}  // namespace vxatest
