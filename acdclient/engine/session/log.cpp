#include "acdclient/engine/session/log.h"

#include <fcntl.h>
#include <unistd.h>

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
  // The user's state folder for the program, made when missing. One that cannot be made is named with the reason,
  // a read-only home say, rather than the missing log file's.
  const std::string state = platform::shell::StateHome() + "/vxa";
  if (platform::shell::MakeUserFolder(state)) {
    if (OpenFile(CString(state.c_str()) + "/" + kLogName)) return 1;
  } else {
    const int error = errno;
    std::lock_guard<std::mutex> guard(lock);
    openFailure = state.c_str();
    openReason = strerror(error);
  }
  std::lock_guard<std::mutex> guard(lock);
  if (!openFailure.IsEmpty()) NoteFailure(openFailure, openReason);
  return 0;
}

int AcdLog::OpenFile(const CString& name) {
  // Never through a link planted at the name, which would append the log to the file it names.
  const int fd = open(name, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  FILE* f = fd >= 0 ? fdopen(fd, "a+") : nullptr;
  if (!f) {
    const int error = errno;
    if (fd >= 0) close(fd);
    errno = error;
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
