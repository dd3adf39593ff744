/*
 * Builds the data folder and guide page paths from the running executable's path, worked out
 * afresh on each call.
 */
#include "acdclient/engine/session/install_layout.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/base/module.h"

#ifndef VXA_DATA_FROM_BIN
#define VXA_DATA_FROM_BIN "../share/vxa"
#endif

CString ProgramFolder() {
  TCHAR exe[MAX_PATH + 1] = {0};
  if (GetModuleFileName(nullptr, exe, MAX_PATH) == 0) return CString();
  CString path = exe;
  int slash = path.ReverseFind('/');
  // Keeps the slash because the relative data path is appended directly: "/opt/bin/vxa" gives
  // "/opt/bin/".
  return slash < 0 ? CString() : path.Left(slash + 1);
}

namespace {

CString DataFolderBeside(const CString& programFolder) {
  return programFolder.IsEmpty() ? CString() : programFolder + VXA_DATA_FROM_BIN;
}

}  // namespace

CString InstalledDataFolder() {
  CString folder = DataFolderBeside(ProgramFolder());
  struct stat st;
  if (folder.IsEmpty() || ::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return CString();
  char resolved[PATH_MAX];
  // Resolving removes the ".." step and any links; if that fails, the unresolved path still
  // serves.
  return ::realpath(folder, resolved) ? CString(resolved) : folder;
}

CString InstalledGuidePage() {
  CString folder = InstalledDataFolder();
  // Falls back to the unchecked path, so the result is empty only when the program's folder is
  // unknown.
  if (folder.IsEmpty()) folder = DataFolderBeside(ProgramFolder());
  return folder.IsEmpty() ? CString() : folder + "/guide/index.html";
}
