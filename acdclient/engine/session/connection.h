// AcdConnection: the client's one MySQL session with the database "acd_db".
#pragma once
#include <mutex>
#include <mysql.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "acdclient/engine/session/option_files.h"
#include "platform/sync/critical_section.h"
#include "platform/text/cstring.h"

// Why a Connect failed, told from the client library's error code, the server's greeting and what the session saw of
// its link, never from the library's words.
enum class AcdConnectCause {
  None,
  AccessDenied,       // the user name and password were refused
  DatabaseDenied,     // the user may not use acd_db
  NoDatabase,         // the server holds no acd_db
  HostNotAllowed,     // the server takes no connection from this computer
  UnknownHost,        // the host name does not resolve
  NoAnswer,           // the connect was refused or timed out, or the local socket is not there
  Unreachable,        // the system gave up at once: no route to the host's network
  LinkLost,           // the server ended the link while it was being made
  TlsFileUnreadable,  // a file that a TLS option names cannot be read
  TlsNotOffered,      // the server offers no TLS, which the options ask for
  TlsUntrusted,       // the server's certificate is not signed by the authority
  TlsOtherHost,       // signed by the authority, but made out to another host
  TlsFailed,          // any other TLS failure (a client certificate, the versions or ciphers)
  Other,
};

struct AcdConnectFailure {
  AcdConnectCause cause = AcdConnectCause::None;
  // The library's error number and text.
  unsigned code = 0;
  CString text;
  // The option files asked for TLS.
  bool tlsAsked = false;
  // Where the certificate authority was set (ssl-ca, else ssl-capath); no name when it was not.
  AcdOptionSetting authority;
  // For TlsFileUnreadable: the setting that names the file, and the system's reason.
  AcdOptionSetting unreadable;
  CString reason;
};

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
  // The server ends a statement this long before the read time-out would end the session.
  static constexpr unsigned kStatementMargin = 10;
  static constexpr unsigned kWriteTimeout = 60;

  // Connects to the host as typed ("host", "host:port", "[IPv6 address]:port") with the client option files'
  // settings (ApplyClientOptions) and selects "acd_db"; 1 when connected, 0 when not.
  int Connect(CString host, CString user, CString password);
  // How the open session travels: "encrypted (TLSv1.3, <cipher>), server certificate verified", or "not
  // encrypted"; empty when closed.
  CString GetTransport();
  // Whether the last Connect asked for TLS (the option files name TLS settings), also after it failed.
  bool AskedForTls();
  // The time-outs of the next Connect (tools and tests shorten them).
  void SetTimeouts(unsigned connectSeconds, unsigned readSeconds, unsigned writeSeconds);
  // The longest one statement of an open session can take before the library gives up: its write and its read
  // time-out. After a time-out the library drops the link, so the calls that follow fail at once.
  DWORD GetCallLimitMs() const;
  // The longest one statement may run on the server: the read time-out less the margin, at least half of it. Each
  // session asks the server to end a statement after it (see Connect), so that a statement too heavy for the window
  // fails on its own while the session stays open.
  DWORD GetStatementLimitMs() const;
  // True for the server's error codes of a statement ended by that limit (MariaDB's and MySQL's).
  static bool IsStatementLimitError(unsigned code);
  // The live handle after a successful ping; a failed ping closes the session and gives null.
  MYSQL* Ping();
  void Close();
  // From another thread: the Connect or statement in progress on this session gives up at once, failing as a lost
  // connection does (the library's waits on its socket end); so do the session's calls after it, until the next
  // Connect.
  void Abort();
  // From another thread: the statement in progress, if any, is given up (Abort) at once and ended on the server
  // too, by a KILL QUERY from a session of its own on a thread of its own (connect and statement limited to three
  // seconds each), so that a heavy statement no longer runs there for nobody; the caller never waits for it.
  void EndStatement();
  // The library's text for the open handle or for the last failed connect, else "Socket is NULL".
  CString GetError();
  // The library's error number beside that text (0 when none).
  unsigned GetErrorNumber();
  // Why the last Connect failed (cause None after one that succeeded).
  AcdConnectFailure GetFailure();
  // What the option files of the last Connect passed over, one "<file>, line <n>: <why>" each.
  std::vector<std::string> GetOptionNotes();
  // The settings of the option files that the last Connect took, each with its file and line.
  std::vector<AcdOptionSetting> GetOptionSettings();
  int IsConnected() const { return connected.load(); }
  // The host of the last successful connect (the log names it when the session is lost).
  CString GetHost();

  // Ping, statement and stored result as one step under the session's lock, so that statements from two threads
  // never interleave on the handle. Null when the session is closed, the ping fails or the statement fails; a
  // failed statement leaves the server's error code and text in errorCode and errorText when given (0 and empty
  // when the session was closed or lost). Without the ping (ping false) the statement is the call's one round trip:
  // a statement that fails in the client library (the link) is followed by the ping, so that a lost session is
  // closed and told as the ping before it would have told it.
  MYSQL_RES* Query(const CString& sql, unsigned* errorCode = nullptr, CString* errorText = nullptr, bool ping = true);
  // Sends the statements in batches (a round trip for many instead of one each) and hands each one's stored
  // result, in order, to take, which frees it; stops at the first statement that fails. Without a ping: the batch
  // follows a statement of the same pass. True when every statement ran. Several statements in one text are allowed
  // only for the batch's duration.
  bool QueryBatch(const std::vector<CString>& sqls, const std::function<void(size_t, MYSQL_RES*)>& take);
  // A batch goes in texts of at most this many bytes (a packet within the server's default 16 kB network buffer);
  // one round trip each.
  static constexpr size_t kBatchTextBytes = 16000;
  // Sends the statement, runs meanwhile (when given) while the server works on it, and hands each row to take as it
  // arrives, all under the session's lock: the client's work on a row overlaps the server's on the next. One round
  // trip: no ping before it, a lost session is found and closed as Query without the ping finds it. True when the
  // statement ran and every row arrived; a statement or a read that fails half-way leaves errorCode and errorText as
  // Query does.
  bool QueryRows(const CString& sql, const std::function<void(MYSQL_ROW)>& take,
                 const std::function<void()>& meanwhile = nullptr, unsigned* errorCode = nullptr,
                 CString* errorText = nullptr);
  // The text escaped for use between double quotes: the library's escaping for the session's character set when
  // connected, the same escaping for UTF-8 otherwise.
  CString Escape(const CString& text);
  // The library's escaping for UTF-8, for texts built without an open session.
  static CString EscapeUtf8(const CString& text);

private:
  // After a refusal of TLS with the host name checked: whether a handshake without that check (the chain of the
  // certificate alone) gets through, which tells a certificate of another host from one of another authority.
  bool ChainHolds(const CString& host, const CString& user, const CString& password, const AcdOptionFiles& files);
  // After a statement sent without a ping has failed with the error: one of the client library's may be a lost link,
  // which the ping then tells, closing the session (the handle is gone then). True when the session is closed.
  bool LostAfterFailure(unsigned error);

  CRITICAL_SECTION lock;
  MYSQL* handle = nullptr;
  std::atomic<int> connected{0};
  std::atomic<unsigned> connectTimeout{kConnectTimeout};
  std::atomic<unsigned> readTimeout{kReadTimeout};
  std::atomic<unsigned> writeTimeout{kWriteTimeout};
  // Error text of the last failed connect, whose handle has been released.
  CString failedError;
  unsigned failedErrno = 0;
  AcdConnectFailure failure;
  std::vector<std::string> optionNotes;
  std::vector<AcdOptionSetting> optionSettings;
  CString host;
  bool tlsAsked = false;
  bool tlsVerified = false;
  // An event counter that Abort signals: the library's socket waits on this session watch it too.
  int abortFd = -1;
  // For EndStatement, which cannot take the session's lock while a statement holds it: the server's id of the
  // session and the account it was opened with (under credentialLock), and whether a statement call is under way.
  std::mutex credentialLock;
  unsigned long serverThreadId = 0;
  CString user;
  CString password;
  std::atomic<int> statementCalls{0};
};
