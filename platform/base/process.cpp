/*
 * Wraps the POSIX calls for directory and environment in the Windows interface. The three text
 * queries gather their text first and share one helper for the length rule, while their failures
 * return 0 with the last error set.
 */
#include "platform/base/process.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/errors.h"

namespace {

// For "value 1", size 8 copies it and returns 7; size 3 returns 8 and leaves the buffer untouched.
DWORD Answer(const std::string& text, LPTSTR buffer, DWORD size) {
  if (!buffer || text.size() + 1 > size) return (DWORD)text.size() + 1;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return (DWORD)text.size();
}

}  // namespace

BOOL SetCurrentDirectory(LPCTSTR path) {
  if (!path || chdir(path) != 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

DWORD GetCurrentDirectory(DWORD size, LPTSTR buffer) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return Answer(cwd, buffer, size);
}

DWORD GetTempPath(DWORD size, LPTSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which also guarantees back() a character to look at.
  std::string path = tmp && *tmp ? tmp : "/tmp";
  if (path.back() != '/') path += '/';
  return Answer(path, buffer, size);
}

DWORD GetEnvironmentVariable(LPCTSTR name, LPTSTR buffer, DWORD size) {
  const char* value = name ? std::getenv(name) : nullptr;
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return Answer(value, buffer, size);
}

// Gives 0x1DB10106: 0x1DB1 is 7601, then minor 1 and major 6.
DWORD GetVersion() { return (DWORD(7601) << 16) | (1u << 8) | 6u; }

// The pseudo handle of the calling process, as the system gives it.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL SetProcessWorkingSetSize(HANDLE, SIZE_T, SIZE_T) { return TRUE; }
