#include "acdclient/engine/session/connection.h"

#include "acdclient/engine/session/client_options.h"

#include <errmsg.h>
#include <mysqld_error.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The abort counter of the session whose call runs on this thread (-1: none), for the library's socket waits.
thread_local int t_abortFd = -1;

// How the first socket wait of a connect on this thread ended: a connect over TCP waits first for its socket to
// take the link, which a refusal ends with an error and a silent host with the time-out.
enum class FirstWait { None, Ready, Failed, TimedOut };
thread_local FirstWait t_firstWait = FirstWait::None;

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
  if (t_firstWait == FirstWait::None)
    t_firstWait = r == 0 ? FirstWait::TimedOut
                  : r > 0 && (fds[0].revents & (POLLERR | POLLHUP)) ? FirstWait::Failed
                                                                    : FirstWait::Ready;
  if (r > 0 && count == 2 && (fds[1].revents & POLLIN)) {
    errno = ECANCELED;
    return -1;
  }
  return r;
}

// Counts a statement call of the session while it runs.
class CallScope {
public:
  explicit CallScope(std::atomic<int>& calls) : m_calls(calls) { ++m_calls; }
  ~CallScope() { --m_calls; }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

private:
  std::atomic<int>& m_calls;
};

// The cause of a failed connect that its error code tells, with the first wait of its socket (whether the system
// gave up at once), the way it went (a local socket) and the server's greeting (whether it offers TLS). A TLS
// failure of a server that offers TLS is TlsFailed here: the files and the certificate tell more.
AcdConnectCause CauseOf(unsigned code, FirstWait wait, bool local, unsigned long capabilities) {
  switch (code) {
    case ER_ACCESS_DENIED_ERROR: case ER_ACCESS_DENIED_NO_PASSWORD_ERROR: return AcdConnectCause::AccessDenied;
    case ER_DBACCESS_DENIED_ERROR: return AcdConnectCause::DatabaseDenied;
    case ER_BAD_DB_ERROR: return AcdConnectCause::NoDatabase;
    case ER_HOST_NOT_PRIVILEGED: return AcdConnectCause::HostNotAllowed;
    case CR_UNKNOWN_HOST: return AcdConnectCause::UnknownHost;
    case CR_SERVER_GONE_ERROR: case CR_SERVER_LOST: return AcdConnectCause::LinkLost;
    case CR_CONNECTION_ERROR: case CR_CONN_HOST_ERROR:
      // Over TCP the system gives up at once only when it has no way to the host's network; a local socket that is
      // not there is a server that does not run.
      return wait == FirstWait::None && !local ? AcdConnectCause::Unreachable : AcdConnectCause::NoAnswer;
    case CR_SSL_CONNECTION_ERROR:
      return capabilities != 0 && !(capabilities & CLIENT_SSL) ? AcdConnectCause::TlsNotOffered
                                                               : AcdConnectCause::TlsFailed;
    default: return AcdConnectCause::Other;
  }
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

void AcdConnection::EndStatement() {
  // Read before the abort: the call it ends leaves at once, and would take the statement's trace with it.
  const bool inStatement = statementCalls.load() != 0;
  std::string h, u, p;
  unsigned long id;
  {
    std::lock_guard<std::mutex> guard(credentialLock);
    id = serverThreadId;
    h = (LPCTSTR)host;
    u = (LPCTSTR)user;
    p = (LPCTSTR)password;
  }
  Abort();
  if (!inStatement || id == 0) return;
  // The KILL goes from a thread of its own: the caller (the window's thread at Disconnect or Exit) never waits for a
  // server that may not answer. The thread holds nothing of this session, so the session and the program may end
  // before it; its time-outs bound it. It reaches the server as the session did (option files, a typed port).
  std::thread([h = std::move(h), u = std::move(u), p = std::move(p), id] {
    if (MYSQL* killer = mysql_init(nullptr)) {
      const AcdConnectTarget target = ApplyClientOptions(killer, CString(h.c_str()));
      // A busy server (or machine) can take over a second to take a new session.
      unsigned seconds = 3;
      for (mysql_option option : {MYSQL_OPT_CONNECT_TIMEOUT, MYSQL_OPT_READ_TIMEOUT, MYSQL_OPT_WRITE_TIMEOUT})
        mysql_options(killer, option, &seconds);
      const std::string kill = "KILL QUERY " + std::to_string(id);
      if (mysql_real_connect(killer, target.host.c_str(), u.c_str(), p.c_str(), "", target.port, target.socket, 0))
        mysql_query(killer, kill.c_str());
      mysql_close(killer);
    }
    mysql_thread_end();
  }).detach();
}

int AcdConnection::Connect(CString host, CString user, CString password) {
  CriticalSectionLock guard(&lock);
  // A session that is still open is closed first rather than leaked.
  if (handle) {
    mysql_close(handle);
    connected = 0;
  }
  failedError.Empty();
  failedErrno = 0;
  failure = AcdConnectFailure();
  // A new attempt starts without the abort of the last one.
  uint64_t drained;
  while (abortFd >= 0 && read(abortFd, &drained, sizeof drained) > 0) {
  }
  AbortScope scope(abortFd);
  handle = nullptr;
  handle = mysql_init(nullptr);
  if (!handle) return 0;
  mysql_optionsv(handle, MARIADB_OPT_IO_WAIT, (void*)WaitForSocket);
  // The option files first: the session's own time-outs below win over theirs.
  const AcdOptionFiles files = AcdOptionFiles::ReadDefault();
  const AcdConnectTarget target = ApplyClientOptions(handle, host, files);
  optionNotes = target.notes;
  optionSettings = target.applied;
  tlsAsked = target.tlsAsked;
  tlsVerified = target.verifies;
  // Without time-outs a call on a server that stops answering never returns, and the worker in it can never end.
  unsigned connectSeconds = connectTimeout, readSeconds = readTimeout, writeSeconds = writeTimeout;
  mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &connectSeconds);
  mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &readSeconds);
  mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &writeSeconds);
  t_firstWait = FirstWait::None;
  if (!mysql_real_connect(handle, target.host.c_str(), user, password, "", target.port, target.socket, 0) ||
      mysql_select_db(handle, "acd_db") != 0) {
    // Keep the attempt's text for GetError, then release the handle (no leak per failed attempt).
    failedError = mysql_error(handle);
    failedErrno = mysql_errno(handle);
    if (failedError.IsEmpty()) failedError = "Connection failed";
    const FirstWait wait = t_firstWait;
    unsigned long capabilities = 0;
    mariadb_get_infov(handle, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities);
    mysql_close(handle);
    handle = nullptr;
    failure.code = failedErrno;
    failure.text = failedError;
    failure.tlsAsked = target.tlsAsked;
    failure.authority = target.authority;
    failure.cause = CauseOf(failedErrno, wait, target.local, capabilities);
    if (failure.cause == AcdConnectCause::TlsFailed) {
      for (const AcdOptionSetting& file : target.tlsFiles) {
        if (access(file.value.c_str(), R_OK) != 0) {
          failure.cause = AcdConnectCause::TlsFileUnreadable;
          failure.unreadable = file;
          failure.reason = strerror(errno);
          break;
        }
      }
      if (failure.cause == AcdConnectCause::TlsFailed && !target.authority.name.empty())
        failure.cause = target.verifies && ChainHolds(host, user, password, files) ? AcdConnectCause::TlsOtherHost
                                                                                  : AcdConnectCause::TlsUntrusted;
    }
    return 0;
  }
  connected = 1;
  {
    std::lock_guard<std::mutex> guard(credentialLock);
    this->host = host;
    this->user = user;
    this->password = password;
    serverThreadId = mysql_thread_id(handle);
  }
  // A server-side limit rather than a shorter read time-out: the server stops the work and answers with an error,
  // the session stays usable for the next pass, and no second session doubles the load. MariaDB takes seconds in
  // max_statement_time, MySQL milliseconds in max_execution_time; a server that knows neither keeps only the read
  // time-out.
  CString limit;
  limit.Format("set session max_statement_time=%.3f", GetStatementLimitMs() / 1000.0);
  if (mysql_query(handle, limit) != 0) {
    limit.Format("set session max_execution_time=%lu", (unsigned long)GetStatementLimitMs());
    mysql_query(handle, limit);
  }
  return 1;
}

bool AcdConnection::ChainHolds(const CString& host, const CString& user, const CString& password,
                               const AcdOptionFiles& files) {
  MYSQL* probe = mysql_init(nullptr);
  if (!probe) return false;
  mysql_optionsv(probe, MARIADB_OPT_IO_WAIT, (void*)WaitForSocket);
  const AcdConnectTarget target = ApplyClientOptions(probe, host, files);
  // With an authority the library checks the chain of the server's certificate in any case; the option adds the
  // check of the host name.
  my_bool off = 0;
  mysql_optionsv(probe, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &off);
  unsigned seconds = connectTimeout;
  mysql_options(probe, MYSQL_OPT_CONNECT_TIMEOUT, &seconds);
  seconds = readTimeout;
  mysql_options(probe, MYSQL_OPT_READ_TIMEOUT, &seconds);
  seconds = writeTimeout;
  mysql_options(probe, MYSQL_OPT_WRITE_TIMEOUT, &seconds);
  // A session, or an answer of the server past the handshake (a refusal of the account), means that the chain held.
  const bool holds = mysql_real_connect(probe, target.host.c_str(), user, password, "", target.port, target.socket,
                                        0) != nullptr ||
                     mysql_errno(probe) < CR_MIN_ERROR;
  mysql_close(probe);
  return holds;
}

CString AcdConnection::GetTransport() {
  CriticalSectionLock guard(&lock);
  return connected ? DescribeTransport(handle, tlsVerified) : CString();
}

bool AcdConnection::AskedForTls() {
  CriticalSectionLock guard(&lock);
  return tlsAsked;
}

CString AcdConnection::GetHost() {
  CriticalSectionLock guard(&lock);
  return host;
}

void AcdConnection::SetTimeouts(unsigned connectSeconds, unsigned readSeconds, unsigned writeSeconds) {
  connectTimeout = connectSeconds;
  readTimeout = readSeconds;
  writeTimeout = writeSeconds;
}

DWORD AcdConnection::GetCallLimitMs() const { return (readTimeout + writeTimeout) * 1000; }

DWORD AcdConnection::GetStatementLimitMs() const {
  DWORD read = readTimeout * 1000;
  return read > 2 * kStatementMargin * 1000 ? read - kStatementMargin * 1000 : read / 2;
}

bool AcdConnection::IsStatementLimitError(unsigned code) {
  // MySQL's ER_QUERY_TIMEOUT, which MariaDB's headers do not name.
  constexpr unsigned kMysqlQueryTimeout = 3024;
  return code == ER_STATEMENT_TIMEOUT || code == kMysqlQueryTimeout;
}

MYSQL* AcdConnection::Ping() {
  CriticalSectionLock guard(&lock);
  if (connected == 0) return nullptr;
  if (mysql_ping(handle) != 0) {
    Close();
    return nullptr;
  }
  return handle;
}

void AcdConnection::Close() {
  CriticalSectionLock guard(&lock);
  if (connected > 0) {
    mysql_close(handle);
    handle = nullptr;
    connected = 0;
  }
}

AcdConnectFailure AcdConnection::GetFailure() {
  CriticalSectionLock guard(&lock);
  return failure;
}

std::vector<std::string> AcdConnection::GetOptionNotes() {
  CriticalSectionLock guard(&lock);
  return optionNotes;
}

std::vector<AcdOptionSetting> AcdConnection::GetOptionSettings() {
  CriticalSectionLock guard(&lock);
  return optionSettings;
}

unsigned AcdConnection::GetErrorNumber() {
  CriticalSectionLock guard(&lock);
  return handle ? mysql_errno(handle) : failedErrno;
}

CString AcdConnection::GetError() {
  CriticalSectionLock guard(&lock);
  if (handle) return CString(mysql_error(handle));
  if (!failedError.IsEmpty()) return failedError;
  return CString("Socket is NULL");
}

MYSQL_RES* AcdConnection::Query(const CString& sql, unsigned* errorCode, CString* errorText, bool ping) {
  CriticalSectionLock guard(&lock);
  AbortScope scope(abortFd);
  CallScope call(statementCalls);
  if (errorCode) *errorCode = 0;
  if (errorText) errorText->Empty();
  MYSQL* conn = ping ? Ping() : (connected ? handle : nullptr);
  if (!conn) return nullptr;
  MYSQL_RES* res = nullptr;
  if (mysql_query(conn, sql) == 0) res = mysql_store_result(conn);
  if (!res && !ping && LostAfterFailure(mysql_errno(conn))) return nullptr;
  if (!res && mysql_errno(conn) != 0) {
    if (errorCode) *errorCode = mysql_errno(conn);
    if (errorText) *errorText = mysql_error(conn);
  }
  return res;
}

bool AcdConnection::QueryRows(const CString& sql, const std::function<void(MYSQL_ROW)>& take,
                              const std::function<void()>& meanwhile, unsigned* errorCode, CString* errorText) {
  CriticalSectionLock guard(&lock);
  AbortScope scope(abortFd);
  CallScope call(statementCalls);
  if (errorCode) *errorCode = 0;
  if (errorText) errorText->Empty();
  MYSQL* conn = connected ? handle : nullptr;
  if (!conn) return false;
  const std::string& text = sql.str();
  const bool sent = mysql_send_query(conn, text.data(), (unsigned long)text.size()) == 0;
  if (sent && meanwhile) meanwhile();
  MYSQL_RES* res = sent && mysql_read_query_result(conn) == 0 ? mysql_use_result(conn) : nullptr;
  if (res) {
    while (MYSQL_ROW row = mysql_fetch_row(res)) take(row);
  }
  // A read that breaks off ends the rows as the last row does; only the error number tells them apart.
  const unsigned error = mysql_errno(conn);
  if (error != 0) {
    if (errorCode) *errorCode = error;
    if (errorText) *errorText = mysql_error(conn);
  }
  if (res) mysql_free_result(res);
  if (error != 0 && LostAfterFailure(error)) {
    if (errorCode) *errorCode = 0;
    if (errorText) errorText->Empty();
  }
  return res && error == 0;
}

bool AcdConnection::LostAfterFailure(unsigned error) {
  // The server's own errors (a wrong statement, the statement limit) leave the link as it was.
  if (error < CR_MIN_ERROR || error > CR_MAX_ERROR) return false;
  return Ping() == nullptr;
}

bool AcdConnection::QueryBatch(const std::vector<CString>& sqls,
                               const std::function<void(size_t, MYSQL_RES*)>& take) {
  CriticalSectionLock guard(&lock);
  AbortScope scope(abortFd);
  CallScope call(statementCalls);
  if (connected == 0 || !handle) return false;
  if (sqls.empty()) return true;
  if (mysql_set_server_option(handle, MYSQL_OPTION_MULTI_STATEMENTS_ON) != 0) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < sqls.size()) {
    // Texts of at most the server's usual network buffer: a longer one grows the session's buffer on the server for
    // good, and the server then holds back every later result up to that size instead of sending rows as they come.
    std::string text;
    size_t end = done;
    do {
      text.append(sqls[end].str()).append(";");
      ++end;
    } while (end < sqls.size() && text.size() + sqls[end].str().size() + 1 <= kBatchTextBytes);
    ok = mysql_real_query(handle, text.data(), (unsigned long)text.size()) == 0;
    while (ok) {
      MYSQL_RES* res = mysql_store_result(handle);
      if (!res) {
        ok = false;
        break;
      }
      take(done++, res);
      int next = mysql_next_result(handle);
      if (next > 0) ok = false;
      if (next != 0) break;
    }
    ok = ok && done == end;
  }
  mysql_set_server_option(handle, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
  return ok && done == sqls.size();
}

CString AcdConnection::Escape(const CString& text) {
  CriticalSectionLock guard(&lock);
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
