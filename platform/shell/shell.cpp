#include "platform/shell/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

struct State {
  std::mutex m;
  bool recordOnly = false;
  std::vector<platform::shell::ShellCall> calls;
  std::string opener;
  int openerWaitMs = platform::shell::kOpenerWaitMs;
};
State& S() {
  static auto* s = new State;
  return *s;
}

// What the opener of this thread's last ShellExecute said on its standard error.
thread_local std::string t_openerWords;
// Enough for a few lines of the opener's complaint; the rest is read and dropped.
constexpr size_t kWordsKept = 4096;

bool IsAddress(const std::string& f) {
  return f.find("://") != std::string::npos || f.rfind("mailto:", 0) == 0;
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// Reads the opener's standard error into *said and waits, up to waitMs, for it to end: true with its wait status
// once it has ended, false while it still runs.
bool WaitForOpener(pid_t pid, int pipe, int waitMs, std::string* said, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // The process's own descriptor wakes the wait when it ends, also while a child it left holds the pipe open.
  const int process = (int)::syscall(SYS_pidfd_open, pid, 0);
  bool pipeOpen = true;
  for (;;) {
    pid_t ended = ::waitpid(pid, status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (process >= 0) ::close(process);
      return false;
    }
    pollfd watched[2];
    nfds_t count = 0;
    if (pipeOpen) watched[count++] = {pipe, POLLIN, 0};
    if (process >= 0) watched[count++] = {process, POLLIN, 0};
    // Without a process descriptor (an old kernel) the end is looked for every 20 ms.
    const int slice = process >= 0 ? (int)left.count() : std::min<int>((int)left.count(), 20);
    if (::poll(watched, count, slice) < 0 && errno != EINTR) break;
    if (pipeOpen && (watched[0].revents & (POLLIN | POLLHUP))) {
      char buffer[512];
      ssize_t n = ::read(pipe, buffer, sizeof buffer);
      if (n > 0 && said->size() < kWordsKept) said->append(buffer, std::min(size_t(n), kWordsKept - said->size()));
      if (n == 0) pipeOpen = false;
    }
  }
  if (process >= 0) ::close(process);
  // What it wrote just before it ended; a child it left behind may keep the pipe open, so it is not waited for.
  ::fcntl(pipe, F_SETFL, O_NONBLOCK);
  char buffer[512];
  for (ssize_t n; pipeOpen && (n = ::read(pipe, buffer, sizeof buffer)) > 0;)
    if (said->size() < kWordsKept) said->append(buffer, std::min(size_t(n), kWordsKept - said->size()));
  return true;
}

INT_PTR Execute(platform::shell::ShellCall& call) {
  if (!call.verb.empty() && strcasecmp(call.verb.c_str(), "open") != 0) return SE_ERR_NOASSOC;
  if (call.file.empty()) return SE_ERR_FNF;
  struct stat st;
  if (!call.directory.empty() && (::stat(call.directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return SE_ERR_PNF;
  std::string target = call.file;
  if (!IsAddress(target)) {
    if (target[0] != '/' && !call.directory.empty()) target = call.directory + "/" + target;
    if (::stat(target.c_str(), &st) != 0) return SE_ERR_FNF;
  }
  std::string opener;
  {
    std::lock_guard<std::mutex> g(S().m);
    opener = S().opener;
  }
  if (opener.empty()) opener = FindOnPath("xdg-open");
  if (opener.empty() || ::access(opener.c_str(), X_OK) != 0) return SE_ERR_NOASSOC;
  call.program = opener;
  call.argv = {opener, target};
  call.workingDirectory = call.directory;
  bool recordOnly;
  {
    std::lock_guard<std::mutex> g(S().m);
    recordOnly = S().recordOnly;
  }
  if (recordOnly) return 42;
  // The opener's standard error comes back through a pipe: its words go with a failure.
  int words[2];
  if (::pipe2(words, O_CLOEXEC) != 0) return SE_ERR_OOM;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!call.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, call.directory.c_str());
  posix_spawn_file_actions_adddup2(&actions, words[1], STDERR_FILENO);
  std::vector<char*> argv;
  for (std::string& a : call.argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, opener.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(words[1]);
  if (rc != 0) {
    ::close(words[0]);
    return rc == ENOMEM ? SE_ERR_OOM : SE_ERR_ACCESSDENIED;
  }
  int waitMs;
  {
    std::lock_guard<std::mutex> g(S().m);
    waitMs = S().openerWaitMs;
  }
  int status = 0;
  if (!WaitForOpener(pid, words[0], waitMs, &call.words, &status)) {
    // Still running: it shows the file itself (an opener that stays until the program it started ends). It is
    // read and reaped when it ends; the caller does not wait for it.
    const int pipe = words[0];
    std::thread([pid, pipe] {
      char buffer[512];
      while (::read(pipe, buffer, sizeof buffer) > 0 || errno == EINTR) {
      }
      ::close(pipe);
      int ended;
      while (::waitpid(pid, &ended, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return 42;
  }
  ::close(words[0]);
  call.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (call.exitStatus == 0) return 42;
  // The desktop opener's own codes: 2 the file does not exist; 3 no program to open it with; 4 the program failed.
  return call.exitStatus == 2 ? SE_ERR_FNF : call.exitStatus == 3 ? SE_ERR_NOASSOC : SE_ERR_ASSOCINCOMPLETE;
}

}  // namespace

HINSTANCE ShellExecute(HWND, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters, LPCTSTR lpDirectory,
                       INT nShowCmd) {
  platform::shell::ShellCall call;
  call.verb = lpOperation ? lpOperation : "";
  call.file = lpFile ? lpFile : "";
  call.parameters = lpParameters ? lpParameters : "";
  call.directory = lpDirectory ? lpDirectory : "";
  // A folder given with its trailing separator names the same folder.
  while (call.directory.size() > 1 && call.directory.back() == '/') call.directory.pop_back();
  call.show = nShowCmd;
  call.result = Execute(call);
  t_openerWords = call.result <= 32 ? call.words : std::string();
  {
    std::lock_guard<std::mutex> g(S().m);
    if (S().recordOnly) S().calls.push_back(call);
  }
  return (HINSTANCE)call.result;
}

BOOL WinHelp(HWND, LPCTSTR, UINT, ULONG_PTR) { return FALSE; }

namespace platform::shell {

void SetRecordOnly(bool recordOnly) {
  std::lock_guard<std::mutex> g(S().m);
  S().recordOnly = recordOnly;
}

std::vector<ShellCall> RecordedCalls() {
  std::lock_guard<std::mutex> g(S().m);
  return S().calls;
}

void ClearRecordedCalls() {
  std::lock_guard<std::mutex> g(S().m);
  S().calls.clear();
}

void SetOpener(const std::string& path) {
  std::lock_guard<std::mutex> g(S().m);
  S().opener = path;
}

void SetOpenerWait(int ms) {
  std::lock_guard<std::mutex> g(S().m);
  S().openerWaitMs = ms;
}

std::string OpenerWords() { return t_openerWords; }

}  // namespace platform::shell
