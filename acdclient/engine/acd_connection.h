// AcdConnection: the client's one MySQL session with the database "acd_db".
#pragma once
#include <mysql.h>

#include <atomic>

#include "platform/sync/critical_section.h"
#include "platform/text/cstring.h"

class AcdConnection {
public:
  AcdConnection();
  // Releases a handle that is still open (the worker normally closes the session first).
  ~AcdConnection();
  AcdConnection(const AcdConnection&) = delete;
  AcdConnection& operator=(const AcdConnection&) = delete;

  // Time-outs of every session, in seconds: a server that stops answering fails the call it is in after them.
  static constexpr unsigned kConnectTimeout = 10;
  // Reads wait long enough for the statistics of a 30-day window.
  static constexpr unsigned kReadTimeout = 60;
  static constexpr unsigned kWriteTimeout = 60;

  // Connects with the library's default port and socket and selects "acd_db"; 1 when connected, 0 when not.
  int Connect(CString host, CString user, CString password);
  // The time-outs of the next Connect (tools and tests shorten them).
  void SetTimeouts(unsigned connectSeconds, unsigned readSeconds, unsigned writeSeconds);
  // The longest one statement of an open session can take before the library gives up: its write and its read
  // time-out. After a time-out the library drops the link, so the calls that follow fail at once.
  DWORD GetCallLimitMs() const;
  // The live handle after a successful ping; a failed ping closes the session and gives null.
  MYSQL* Ping();
  void Close();
  // From another thread: the Connect or statement in progress on this session gives up at once, failing as a lost
  // connection does (the library's waits on its socket end); so do the session's calls after it, until the next
  // Connect.
  void Abort();
  // The library's text for the open handle or for the last failed connect, else "Socket is NULL".
  CString GetError();
  int IsConnected() const { return connected.load(); }

  // Ping, statement and stored result as one step under the session's lock, so that statements from two threads
  // never interleave on the handle. Null when the session is closed, the ping fails or the statement fails.
  MYSQL_RES* Query(const CString& sql);
  // The text escaped for use between double quotes: the library's escaping for the session's character set when
  // connected, the same escaping for UTF-8 otherwise.
  CString Escape(const CString& text);
  // The library's escaping for UTF-8, for texts built without an open session.
  static CString EscapeUtf8(const CString& text);

  // Holds the session for statements that depend on each other (FOUND_ROWS after the statement it counts for), so
  // that no other thread's statement comes in between. The lock is recursive: Query may run while it is held.
  void Lock() { EnterCriticalSection(&lock); }
  void Unlock() { LeaveCriticalSection(&lock); }

private:
  CRITICAL_SECTION lock;
  MYSQL* handle = nullptr;
  std::atomic<int> connected{0};
  std::atomic<unsigned> connectTimeout{kConnectTimeout};
  std::atomic<unsigned> readTimeout{kReadTimeout};
  std::atomic<unsigned> writeTimeout{kWriteTimeout};
  // Error text of the last failed connect, whose handle has been released.
  CString failedError;
  // An event counter that Abort signals: the library's socket waits on this session watch it too.
  int abortFd = -1;
};
