#include "acdclient/engine/session/log.h"

#include <cerrno>
#include <cstring>

#include <cstdarg>
#include <cstdlib>

#include "platform/base/crt_time.h"
#include "acdclient/engine/session/install_layout.h"
#include "platform/base/module.h"
#include "platform/base/path.h"
#include "platform/base/process.h"
#include "platform/shell/known_folders.h"

namespace {

const char kLogName[] = "raz_oredad.log";
const int kMessageLimit = 1000;

// The user's state folder for the program, created when missing. One that cannot be made is still answered: the
// log's open then names the reason it fails there.
CString StateFolder() {
  const std::string folder = platform::shell::StateHome() + "/vxa";
  platform::shell::MakeUserFolder(folder);
  return CString(folder.c_str());
}

// Cuts a text to at most limit bytes without splitting a UTF-8 sequence.
CString CutText(const CString& text, int limit) {
  if (text.GetLength() <= limit) return text;
  int end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.Left(end);
}

}  // namespace

AcdLog theLog;

AcdLog::AcdLog() { Open(); }

AcdLog::~AcdLog() { Close(); }

int AcdLog::Open() {
  TCHAR exe[MAX_PATH + 1] = {0};
  CString folder;
  if (GetModuleFileName(nullptr, exe, MAX_PATH) > 0) {
    TCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT], joined[_MAX_PATH];
    _splitpath(exe, drive, dir, name, ext);
    _makepath(joined, drive, dir, nullptr, nullptr);
    folder = joined;
    SetCurrentDirectory(folder);
  }
  // An installed program's folder is the system's (bin), not a place for its log, even when the user may write it.
  if (!InstalledDataFolder().IsEmpty()) folder.Empty();
  return OpenIn(folder);
}

int AcdLog::OpenIn(const CString& folder) {
  Close();
  CString dir = folder;
  if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '/') dir += '/';
  if (!dir.IsEmpty() && OpenFile(dir + kLogName)) return 1;
  CString state = StateFolder();
  if (!state.IsEmpty() && OpenFile(state + "/" + kLogName)) return 1;
  std::lock_guard<std::mutex> guard(lock);
  if (!openFailure.IsEmpty()) NoteFailure(openFailure, openReason);
  return 0;
}

int AcdLog::OpenFile(const CString& name) {
  FILE* f = fopen(name, "a+");
  if (!f) {
    // Named only when no place could be opened: the last place tried, the fall-back, is the one that counts.
    std::lock_guard<std::mutex> guard(lock);
    openFailure = name;
    openReason = strerror(errno);
    return 0;
  }
  std::lock_guard<std::mutex> guard(lock);
  file = f;
  path = name;
  lastDate.Empty();
  return 1;
}

void AcdLog::Close() {
  std::lock_guard<std::mutex> guard(lock);
  if (file) {
    fclose(file);
    file = nullptr;
  }
  path.Empty();
}

CString AcdLog::GetPath() const {
  std::lock_guard<std::mutex> guard(lock);
  return path;
}

void AcdLog::Write(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  CString message = VxaFormatV(format ? format : "", args);
  va_end(args);
  WriteNow(CutText(message, kMessageLimit));
}

void AcdLog::Write(const CString& text) { WriteNow(CutText(text, kMessageLimit)); }

void AcdLog::WriteNow(const CString& message) {
  TCHAR date[16], time[16];
  _strdate(date);
  _strtime(time);
  WriteEntry(date, time, message);
}

void AcdLog::WriteEntry(const CString& date, const CString& time, const CString& message) {
  std::lock_guard<std::mutex> guard(lock);
  if (!file) return;
  if (date != lastDate) {
    lastDate = date;
    fprintf(file, "------------------- Date: %s -------------------\r\n", (LPCTSTR)date);
  }
  if (fprintf(file, "%s: %s\r\n", (LPCTSTR)time, (LPCTSTR)message) < 0 || fflush(file) != 0) {
    NoteFailure(path, strerror(errno));
    clearerr(file);
  }
}

void AcdLog::NoteFailure(const CString& name, const CString& reason) {
  if (name == failedFile && reason == failedReason) return;
  failedFile = name;
  failedReason = reason;
  failureNew = true;
}

BOOL AcdLog::TakeFailure(CString* name, CString* reason) {
  std::lock_guard<std::mutex> guard(lock);
  if (!failureNew) return FALSE;
  failureNew = false;
  if (name) *name = failedFile;
  if (reason) *reason = failedReason;
  return TRUE;
}
