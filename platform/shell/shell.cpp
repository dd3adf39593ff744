#include "platform/shell/shell.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
};
State& S() {
  static auto* s = new State;
  return *s;
}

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
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!call.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, call.directory.c_str());
  std::vector<char*> argv;
  for (std::string& a : call.argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, opener.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return rc == ENOMEM ? SE_ERR_OOM : SE_ERR_ACCESSDENIED;
  // The opener is reaped when it ends; the caller does not wait for it.
  std::thread([pid] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 42;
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

}  // namespace platform::shell
