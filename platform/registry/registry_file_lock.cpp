#include "platform/registry/registry_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/shell/known_folders.h"

namespace platform {

RegistryFileLock::RegistryFileLock(const std::string& file) {
  const size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  if (!shell::MakeUserFolder(folder)) {
    Fail(true);
    return;
  }
  // Never through a link planted there: opening one would make the file it names.
  const std::string lock = file + ".lock";
  m_fd = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    // A lock file that is there, but not ours to open, is the file's fault; one that cannot be made, the folder's.
    const int error = errno;
    struct stat st {};
    const bool exists = lstat(lock.c_str(), &st) == 0;
    errno = error;
    Fail(!exists);
    return;
  }
  while (flock(m_fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      Fail(false);
      return;
    }
  }
}

bool RegistryFileLock::Fail(bool folder) {
  m_error = errno;
  m_folderRefused = folder;
  if (m_fd >= 0) close(std::exchange(m_fd, -1));
  return false;
}

RegistryFileLock::~RegistryFileLock() {
  if (m_fd >= 0) close(m_fd);
}

int RegistryFileLock::Release() { return std::exchange(m_fd, -1); }

}  // namespace platform
