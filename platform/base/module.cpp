/*
 * Answers both module calls from two sources: the address of a private object, which serves as the
 * executable's handle, and the link /proc/self/exe, read again whenever a path is needed. Nothing
 * is cached.
 */
#include "platform/base/module.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/base/errors.h"

namespace {

struct ExecutableModule {
  int unused;
} g_executable;

HMODULE ExecutableHandle() { return reinterpret_cast<HMODULE>(&g_executable); }

std::string ExecutablePath() {
  char buf[PATH_MAX + 1];
  // readlink writes no terminating zero, so the string is built from the returned length; a
  // failure becomes an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

}  // namespace

HMODULE GetModuleHandle(LPCTSTR moduleName) {
  if (!moduleName) return ExecutableHandle();
  std::string path = ExecutablePath();
  std::string base = path.substr(path.rfind('/') + 1);
  std::string asked = moduleName;
  asked = asked.substr(asked.find_last_of("/\\") == std::string::npos ? 0 : asked.find_last_of("/\\") + 1);
  if (asked == base || asked == base + ".exe" || asked == path) return ExecutableHandle();
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size) {
  if (module && module != ExecutableHandle()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string path = ExecutablePath();
  // With size 5, four characters and the zero are written and 5 is returned; a path that fits
  // returns at most size - 1.
  if (path.size() + 1 > size) {
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)path.size();
}
