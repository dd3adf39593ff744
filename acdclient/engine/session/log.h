// AcdLog: the engine's plain-text log "raz_oredad.log" beside the executable, appended to across runs. One global
// object, theLog, opens it before the program starts and closes it at exit.
#pragma once
#include <cstdio>
#include <mutex>

#include "platform/text/cstring.h"

class AcdLog {
public:
  // file null, lastDate empty, then Open.
  AcdLog();
  ~AcdLog();
  AcdLog(const AcdLog&) = delete;
  AcdLog& operator=(const AcdLog&) = delete;

  // Opens the log in the executable's folder, which becomes the current directory; when that folder is not
  // writable, or when the program runs from its installed place, in the user's state folder ($XDG_STATE_HOME/vxa,
  // or ~/.local/state/vxa). Non-zero when open. A log that does not exist yet is made (with its folders) at the
  // first entry, so that a run that writes no entry leaves nothing on disk.
  int Open();
  // Opens folder/raz_oredad.log, with the same fall-back.
  int OpenIn(const CString& folder);
  void Close();
  // The path of the open log file, empty when none is open.
  CString GetPath() const;

  // One entry "hh:mm:ss: message", the message formatted from format and cut at 1000 characters; a date line goes
  // before the first entry of a run and of each new date. Lines end with CR LF; entries of two threads never mix.
  void Write(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));
  // Writes a text as it is, never as a format (error texts from the server may hold '%').
  void Write(const CString& text);
  // The file and the system's reason when the log could not be opened or written, once per failure that differs
  // from the one taken before; FALSE when there is none new.
  BOOL TakeFailure(CString* file, CString* reason);

protected:
  // Writes the entry with the given date text (mm/dd/yy) and time text (hh:mm:ss).
  void WriteEntry(const CString& date, const CString& time, const CString& message);

private:
  void WriteNow(const CString& message);
  int OpenFile(const CString& path);
  // Keeps a failure for TakeFailure; the caller holds lock.
  void NoteFailure(const CString& file, const CString& reason);

  mutable std::mutex lock;
  FILE* file = nullptr;
  CString path;
  // The file at path is still to be made, at the first entry.
  bool toMake = false;
  // The date text of the last date line written.
  CString lastDate;
  // The last file that could not be opened, and why.
  CString openFailure;
  CString openReason;
  CString failedFile;
  CString failedReason;
  bool failureNew = false;
};

extern AcdLog theLog;
