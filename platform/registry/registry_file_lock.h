// The exclusive lock on "<file>.lock" that orders the writes of every process to the settings file.
#pragma once
#include <string>

namespace platform {

class RegistryFileLock {
public:
  // Waits for the lock, making the file's folder first (mode 0700). Not held when the folder or the lock file cannot
  // be made, or a link stands at the lock file's name.
  explicit RegistryFileLock(const std::string& file);
  ~RegistryFileLock();
  RegistryFileLock(const RegistryFileLock&) = delete;
  RegistryFileLock& operator=(const RegistryFileLock&) = delete;

  bool Held() const { return m_fd >= 0; }
  // Why it is not held (the system's error number), and whether the folder refused: it could not be made, or the
  // lock file could not be made in it.
  int Error() const { return m_error; }
  bool FolderRefused() const { return m_folderRefused; }
  // Hands the held lock's descriptor to the caller, who closes it to unlock.
  int Release();

private:
  bool Fail(bool folder);

  int m_fd = -1;
  int m_error = 0;
  bool m_folderRefused = false;
};

}  // namespace platform
