#include "acdclient/engine/session/log.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// The user's state folder for the program (made with the log's first entry).
CString StateFolder() { return CString(platform::shell::StateHome() + "/vxa"); }

// Whether a file can be made at the path: its nearest folder that exists is one the user may write. When not, the
// folder that refuses (a read-only home, say) goes to *where and the reason to *reason.
bool CanMake(const CString& path, CString* where, CString* reason) {
  CString folder = path.Left(path.ReverseFind('/'));
  for (;;) {
    struct stat st;
    if (stat(folder.IsEmpty() ? "/" : (LPCTSTR)folder, &st) == 0) {
      if (!S_ISDIR(st.st_mode)) errno = ENOTDIR;
      else if (access(folder.IsEmpty() ? "/" : (LPCTSTR)folder, W_OK | X_OK) == 0) return true;
      break;
    }
    if (errno != ENOENT || folder.IsEmpty()) break;
    folder = folder.Left(folder.ReverseFind('/'));
  }
  *where = folder.IsEmpty() ? CString("/") : folder;
  *reason = strerror(errno);
  return false;
}

// Makes each missing folder of the path (mode 0700, as the XDG folders are private).
void MakeFolders(const CString& path) {
  platform::shell::MakeUserFolder(path.Left(path.ReverseFind('/')).str());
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
  // Then the user's state folder for the program, made with the log's first entry.
  if (OpenFile(StateFolder() + "/" + kLogName)) return 1;
  std::lock_guard<std::mutex> guard(lock);
  if (!openFailure.IsEmpty()) NoteFailure(openFailure, openReason);
  return 0;
}

int AcdLog::OpenFile(const CString& name) {
  // Never through a link planted at the name, which would append the log to the file it names.
  const int fd = open(name, O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && lstat(name, &st) != 0) {
    // A new log is made with its first entry: a run that writes none (vxa --version) leaves nothing on disk.
    CString where, reason;
    std::lock_guard<std::mutex> guard(lock);
    if (!CanMake(name, &where, &reason)) {
      openFailure = where;
      openReason = reason;
      return 0;
    }
    toMake = true;
    path = name;
    lastDate.Empty();
    return 1;
  }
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
  toMake = false;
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
  if (!file && toMake) {
    toMake = false;
    MakeFolders(path);
    const int fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    file = fd >= 0 ? fdopen(fd, "a+") : nullptr;
    if (!file) {
      const int error = errno;
      if (fd >= 0) close(fd);
      NoteFailure(path, strerror(error));
    }
  }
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
