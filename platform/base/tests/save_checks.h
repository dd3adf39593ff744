// Checks of a program's saves of a file, run in a child process so that it can be killed or traced:
// - KillDuringSaves: a child saves again and again; it is killed at random moments, and after each kill the file
//   must be whole (the caller's check).
// - ReadBytes, Folder: a file's bytes, and a folder of the test's own.
// - TraceSave: the child's calls of fsync and rename during one save, as strace reports them; SyncedBeforeRename
//   reads them.
// - MakeFolderReadOnlyHere: in a forked child, a folder read-only for that process alone.
// The test process must have one thread when it forks (the child runs the save on a copy of it).
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace savecheck {

// The file's bytes (empty when it cannot be read).
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of the test's own ("<temp>/vxa-<tag>-<pid>", its real path), made empty and removed at the end.
class Folder {
public:
  explicit Folder(const std::string& tag)
      : m_path(std::filesystem::weakly_canonical(std::filesystem::path(testing::TempDir()) /
                                                 ("vxa-" + tag + "-" + std::to_string(getpid())))) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

private:
  std::filesystem::path m_path;
};

inline int ThreadCount() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(dir))
      if (e->d_name[0] != '.') ++n;
    closedir(dir);
  }
  return n;
}

// Waits for `done`, polling, at most a generous bound; false when it never came.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Forks a child that calls save(0), save(1) ... and writes a byte to a pipe after each. `rounds` times: after a
// random number of saves (1 to 3), and a random part of the time one save takes later, the child is killed
// (SIGKILL) and check(round) runs.
inline void KillDuringSaves(int rounds, const std::function<void(int)>& save, const std::function<void(int)>& check,
                            unsigned seed = std::random_device()()) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  ASSERT_EQ(1, ThreadCount()) << "fork needs a process of one thread";
  std::mt19937 random(seed);
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      for (int i = 0;; ++i) {
        save(i);
        if (write(fds[1], "s", 1) != 1) _exit(3);
      }
    }
    close(fds[1]);
    const int saves = 1 + (int)(random() % 3);
    auto start = std::chrono::steady_clock::now();
    char byte;
    for (int i = 0; i < saves; ++i) ASSERT_EQ(1, read(fds[0], &byte, 1)) << "the child ended before its saves";
    // The time of one save, then a random moment within the next.
    const auto one = (std::chrono::steady_clock::now() - start) / saves;
    std::this_thread::sleep_for(one * std::uniform_real_distribution<double>(0, 1.2)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    SCOPED_TRACE("round " + std::to_string(round));
    check(round);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// The fsync, fdatasync and rename calls (with their files: "fsync(3</dir/name.tmp-1-x>) = 0") a forked child makes
// while it runs `save`, as strace, attached to it, reports them.
inline std::vector<std::string> TraceSave(const std::function<void()>& save) {
  std::vector<std::string> calls;
  EXPECT_EQ(1, ThreadCount()) << "fork needs a process of one thread";
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return calls;
  const pid_t child = fork();
  if (child == 0) {
    // Lets strace attach where only a parent may trace its child.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    char byte = 0;
    if (write(ready[1], "r", 1) != 1 || read(go[0], &byte, 1) != 1) _exit(3);
    save();
    _exit(0);
  }
  char byte;
  EXPECT_EQ(1, read(ready[0], &byte, 1));
  const std::string out = testing::TempDir() + "vxa-trace-" + std::to_string(getpid()) + ".txt";
  const std::string pid = std::to_string(child);
  std::vector<std::string> args = {"strace", "-f", "-y", "-qq", "-e", "signal=none", "-e",
                                   "trace=fsync,fdatasync,rename,renameat,renameat2", "-o", out, "-p", pid};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t tracer = 0;
  EXPECT_EQ(0, posix_spawnp(&tracer, "strace", nullptr, nullptr, argv.data(), environ)) << "strace is needed";
  // Attached once the child's status names its tracer.
  const bool attached = WaitFor([&] {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
    return false;
  });
  EXPECT_TRUE(attached) << "strace did not attach";
  EXPECT_EQ(1, write(go[1], "g", 1));
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the traced save failed";
  if (tracer > 0) waitpid(tracer, &status, 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) calls.push_back(line);
  std::remove(out.c_str());
  return calls;
}

// Empty when the trace renames onto `target` once and syncs the renamed file before and the target's folder after
// that rename; else what is wrong, with the trace.
inline std::string SyncedBeforeRename(const std::vector<std::string>& calls, const std::string& target) {
  const std::string folder = target.substr(0, target.rfind('/'));
  int renames = 0;
  std::string temp;
  bool fileSynced = false, folderSynced = false;
  std::string trace;
  for (const std::string& call : calls) trace += "\n  " + call;
  for (const std::string& call : calls) {
    const size_t open = call.find('(');
    if (open == std::string::npos) continue;
    const std::string name = call.substr(call.rfind(' ', open) + 1, open - call.rfind(' ', open) - 1);
    if (name.rfind("rename", 0) == 0 && call.find("\"" + target + "\"") != std::string::npos &&
        call.find("= 0") != std::string::npos) {
      ++renames;
      const size_t q = call.find('"');
      temp = call.substr(q + 1, call.find('"', q + 1) - q - 1);
      for (const std::string& before : calls) {
        if (&before == &call) break;
        if (before.find("sync(") != std::string::npos && before.find("<" + temp + ">") != std::string::npos)
          fileSynced = true;
      }
    } else if (renames && name.find("sync") != std::string::npos &&
               call.find("<" + folder + ">") != std::string::npos) {
      folderSynced = true;
    }
  }
  if (renames != 1) return "expected one rename onto " + target + ", got " + std::to_string(renames) + trace;
  if (!fileSynced) return "the new file " + temp + " is not synced before its rename" + trace;
  if (!folderSynced) return "the folder " + folder + " is not synced after the rename" + trace;
  return "";
}

// For a forked child of one thread: makes `folder` read-only for this process and its children alone, by a
// read-only bind mount in a mount namespace of its own, which stops root as it stops a user (a folder's mode does
// not). False when the system gives the process no namespace of its own.
inline bool MakeFolderReadOnlyHere(const std::string& folder) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWNS) != 0) {
    // Without the right to mount here, in a user namespace of its own, as its root.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto put = [](const char* file, const std::string& text) {
      const int fd = open(file, O_WRONLY | O_CLOEXEC);
      const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == (ssize_t)text.size();
      if (fd >= 0) close(fd);
      return ok;
    };
    if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") || !put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  // Nothing done here reaches the other processes' mounts.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

}  // namespace savecheck
