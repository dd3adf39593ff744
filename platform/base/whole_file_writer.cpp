#include "platform/base/whole_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace platform {

namespace {

const char kTempMark[] = ".tmp-";

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Twelve letters and digits nobody can foretell: 71 bits.
std::string RandomPart() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[12];
  if (getrandom(bytes, sizeof bytes, 0) != (ssize_t)sizeof bytes) {
    std::random_device device;
    for (unsigned char& b : bytes) b = (unsigned char)device();
  }
  std::string part;
  for (unsigned char b : bytes) part += kChars[b % 62];
  return part;
}

}  // namespace

WholeFileWriter::~WholeFileWriter() { Abandon(); }

bool WholeFileWriter::Fail(int error) { return Fail(error, std::strerror(error)); }

bool WholeFileWriter::Fail(int error, std::string reason) {
  m_failed = true;
  m_error = error;
  m_reason = std::move(reason);
  return false;
}

bool WholeFileWriter::CheckTarget(mode_t* mode) {
  struct stat st {};
  if (lstat(m_target.c_str(), &st) != 0) return errno == ENOENT || Fail(errno);
  if (S_ISLNK(st.st_mode))
    return Fail(ELOOP, "It is a symbolic link, which is neither written through nor replaced; choose another name");
  if (!S_ISREG(st.st_mode)) return Fail(EINVAL, "It is not a regular file; choose another name");
  if (mode) *mode = st.st_mode & 0777;
  return true;
}

bool WholeFileWriter::Open(const std::string& target, const Options& options) {
  Abandon();
  m_failed = false;
  m_folderRefused = false;
  m_error = 0;
  m_reason.clear();
  m_target = target;
  const std::string name = NameOf(target);
  if (target.empty()) return Fail(ENOENT);
  if (name.empty() || name == "." || name == "..") return Fail(EISDIR);
  m_folder = FolderOf(target);
  mode_t existing = (mode_t)-1;
  if (!CheckTarget(options.keepExisting ? &existing : nullptr)) return false;
  const std::string prefix =
      (m_folder == "/" ? "" : m_folder) + "/" + name + kTempMark + std::to_string(getpid()) + "-";
  // A file whose bits are set exactly stays private while it is written and takes them before the rename.
  const bool later = existing != (mode_t)-1 || options.exact;
  m_mode = !later ? (mode_t)-1 : existing != (mode_t)-1 ? existing : options.mode;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = prefix + RandomPart();
    m_fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, later ? 0600 : options.mode);
    if (m_fd >= 0) {
      m_temp = std::move(temp);
      break;
    }
    if (errno != EEXIST) {
      m_folderRefused = true;
      return Fail(errno);
    }
  }
  return m_fd >= 0 || Fail(EEXIST);
}

bool WholeFileWriter::Write(const void* data, size_t size) {
  if (m_failed) return false;
  if (m_fd < 0) return Fail(EBADF);
  const char* bytes = static_cast<const char*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(m_fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : EIO);
    done += (size_t)n;
  }
  return true;
}

bool WholeFileWriter::Commit() {
  if (m_fd < 0 && !m_failed) Fail(EBADF);
  if (m_failed) {
    Abandon();
    return false;
  }
  bool ok = m_mode == (mode_t)-1 || fchmod(m_fd, m_mode) == 0 || Fail(errno);
  // Whoever may change the folder could have put something else, a link say, at the temporary name: only the file
  // written is renamed.
  struct stat written {}, named {};
  if (ok && (fstat(m_fd, &written) != 0 || lstat(m_temp.c_str(), &named) != 0 || written.st_dev != named.st_dev ||
             written.st_ino != named.st_ino))
    ok = Fail(ECANCELED, "Its temporary file " + m_temp + " was replaced meanwhile; nothing was saved");
  ok = ok && (fsync(m_fd) == 0 || Fail(errno));
  if (close(std::exchange(m_fd, -1)) != 0 && ok) ok = Fail(errno);
  // Looked at again just before the rename, which in any case replaces a link planted meanwhile and never follows
  // it.
  if (ok) ok = CheckTarget(nullptr);
  if (ok && rename(m_temp.c_str(), m_target.c_str()) != 0) {
    m_folderRefused = true;
    ok = Fail(errno);
  }
  if (!ok) {
    Abandon();
    return false;
  }
  m_temp.clear();
  // The rename is durable once the folder is: until then a power cut may bring back the old file.
  const int dir = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Fail(errno);
  // A file system that cannot sync a folder (EINVAL) keeps its renames by its own rules.
  ok = fsync(dir) == 0 || errno == EINVAL || Fail(errno);
  close(dir);
  return ok;
}

void WholeFileWriter::Abandon() {
  if (m_fd >= 0) close(std::exchange(m_fd, -1));
  if (!m_temp.empty()) unlink(std::exchange(m_temp, std::string()).c_str());
}

bool WholeFileWriter::WriteWhole(const std::string& target, std::string_view text, const Options& options,
                                 std::string* reason, bool* folderRefused) {
  WholeFileWriter writer;
  if (writer.Open(target, options) && writer.Write(text.data(), text.size()) && writer.Commit()) return true;
  if (reason) *reason = writer.Reason();
  if (folderRefused) *folderRefused = writer.FolderRefused();
  return false;
}

void WholeFileWriter::RemoveAbandoned(const std::string& target) {
  const std::string prefix = NameOf(target) + kTempMark;
  DIR* dir = opendir(FolderOf(target).c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    // "<pid>-<random>", or "<pid>" alone as earlier versions named them.
    std::string_view digits = name.substr(prefix.size());
    digits = digits.substr(0, digits.find('-'));
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    const pid_t pid = (pid_t)std::strtol(std::string(digits).c_str(), nullptr, 10);
    // A process alive (or not ours to ask) may be writing it.
    if (pid <= 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace platform
