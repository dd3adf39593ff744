#include "platform/registry/registry_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/shell/known_folders.h"

namespace platform {

RegistryFileLock::RegistryFileLock(const std::string& file) {
  const size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  if (!shell::MakeUserFolder(folder)) return;
  // Never through a link planted there: opening one would make the file it names.
  m_fd = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_fd < 0) return;
  while (flock(m_fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const int error = errno;
      close(std::exchange(m_fd, -1));
      errno = error;
      return;
    }
  }
}

RegistryFileLock::~RegistryFileLock() {
  if (m_fd >= 0) close(m_fd);
}

int RegistryFileLock::Release() { return std::exchange(m_fd, -1); }

}  // namespace platform
