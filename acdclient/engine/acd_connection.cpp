#include "acdclient/engine/acd_connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace {

class SessionLock {
public:
  explicit SessionLock(CRITICAL_SECTION* cs) : m_cs(cs) { EnterCriticalSection(m_cs); }
  ~SessionLock() { LeaveCriticalSection(m_cs); }
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

private:
  CRITICAL_SECTION* m_cs;
};

// The abort counter of the session whose call runs on this thread (-1: none), for the library's socket waits.
thread_local int t_abortFd = -1;

class AbortScope {
public:
  explicit AbortScope(int fd) : m_previous(t_abortFd) { t_abortFd = fd; }
  ~AbortScope() { t_abortFd = m_previous; }
  AbortScope(const AbortScope&) = delete;
  AbortScope& operator=(const AbortScope&) = delete;

private:
  int m_previous;
};

// The library's wait for its socket (timeout in ms, -1 without one): the socket or the session's abort counter,
// whichever comes first. > 0 ready, 0 timed out, -1 failed or given up.
int WaitForSocket(my_socket socket, my_bool isRead, int timeout) {
  pollfd fds[2] = {{(int)socket, (short)(isRead ? POLLIN : POLLOUT), 0}, {t_abortFd, POLLIN, 0}};
  const nfds_t count = t_abortFd >= 0 ? 2 : 1;
  int r;
  do {
    r = poll(fds, count, timeout);
  } while (r < 0 && errno == EINTR);
  if (r > 0 && count == 2 && (fds[1].revents & POLLIN)) {
    errno = ECANCELED;
    return -1;
  }
  return r;
}

}  // namespace

// A backslash before the bytes that could end or bend a quoted SQL string; UTF-8 sequences never contain them.
CString AcdConnection::EscapeUtf8(const CString& value) {
  const std::string& text = value.str();
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\x1a': out += "\\Z"; break;
      case '\\': case '\'': case '"': out += '\\'; out += c; break;
      default: out += c;
    }
  }
  return CString(out);
}

AcdConnection::AcdConnection() {
  InitializeCriticalSection(&lock);
  abortFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

AcdConnection::~AcdConnection() {
  Close();
  if (abortFd >= 0) close(abortFd);
  DeleteCriticalSection(&lock);
}

void AcdConnection::Abort() {
  uint64_t one = 1;
  if (abortFd >= 0 && write(abortFd, &one, sizeof one) < 0) return;
}

int AcdConnection::Connect(CString host, CString user, CString password) {
  SessionLock guard(&lock);
  // A session that is still open is closed first rather than leaked.
  if (handle) {
    mysql_close(handle);
    connected = 0;
  }
  failedError.Empty();
  // A new attempt starts without the abort of the last one.
  uint64_t drained;
  while (abortFd >= 0 && read(abortFd, &drained, sizeof drained) > 0) {
  }
  AbortScope scope(abortFd);
  handle = nullptr;
  handle = mysql_init(nullptr);
  if (!handle) return 0;
  mysql_optionsv(handle, MARIADB_OPT_IO_WAIT, (void*)WaitForSocket);
  // Without time-outs a call on a server that stops answering never returns, and the worker in it can never end.
  unsigned connectSeconds = connectTimeout, readSeconds = readTimeout, writeSeconds = writeTimeout;
  mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &connectSeconds);
  mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &readSeconds);
  mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &writeSeconds);
  if (!mysql_real_connect(handle, host, user, password, "", 0, nullptr, 0) || mysql_select_db(handle, "acd_db") != 0) {
    // Keep the attempt's text for GetError, then release the handle (no leak per failed attempt).
    failedError = mysql_error(handle);
    if (failedError.IsEmpty()) failedError = "Connection failed";
    mysql_close(handle);
    handle = nullptr;
    return 0;
  }
  connected = 1;
  return 1;
}

void AcdConnection::SetTimeouts(unsigned connectSeconds, unsigned readSeconds, unsigned writeSeconds) {
  connectTimeout = connectSeconds;
  readTimeout = readSeconds;
  writeTimeout = writeSeconds;
}

DWORD AcdConnection::GetCallLimitMs() const { return (readTimeout + writeTimeout) * 1000; }

MYSQL* AcdConnection::Ping() {
  SessionLock guard(&lock);
  if (connected == 0) return nullptr;
  if (mysql_ping(handle) != 0) {
    Close();
    return nullptr;
  }
  return handle;
}

void AcdConnection::Close() {
  SessionLock guard(&lock);
  if (connected > 0) {
    mysql_close(handle);
    handle = nullptr;
    connected = 0;
  }
}

CString AcdConnection::GetError() {
  SessionLock guard(&lock);
  if (handle) return CString(mysql_error(handle));
  if (!failedError.IsEmpty()) return failedError;
  return CString("Socket is NULL");
}

MYSQL_RES* AcdConnection::Query(const CString& sql) {
  SessionLock guard(&lock);
  AbortScope scope(abortFd);
  MYSQL* conn = Ping();
  if (!conn) return nullptr;
  if (mysql_query(conn, sql) != 0) return nullptr;
  return mysql_store_result(conn);
}

CString AcdConnection::Escape(const CString& text) {
  SessionLock guard(&lock);
  const std::string& in = text.str();
  if (connected == 0 || !handle) return EscapeUtf8(text);
  // Without backslash escapes a backslash is plain text and the quote is escaped by doubling it; the values here
  // stand between double quotes, while the library would double single quotes only.
  if (handle->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) {
    std::string doubled;
    for (char c : in) {
      if (c == '"') doubled += '"';
      doubled += c;
    }
    return CString(doubled);
  }
  std::string out(in.size() * 2 + 1, '\0');
  unsigned long n = mysql_real_escape_string(handle, out.data(), in.data(), (unsigned long)in.size());
  if (n == (unsigned long)-1) return EscapeUtf8(text);
  out.resize(n);
  return CString(out);
}
