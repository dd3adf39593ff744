// How a session reaches its server: the host address as typed, the client option files and the environment.
#pragma once
#include <mysql.h>

#include <string>
#include <vector>

#include "acdclient/engine/session/option_files.h"
#include "platform/text/cstring.h"

// A typed host address split: "host", "host:port", "[IPv6 address]:port", "[IPv6 address]" or a bare IPv6
// address. A suffix that is not a port number (1-65535) stays part of the host.
struct AcdHostAddress {
  std::string host;
  unsigned port = 0;
  static AcdHostAddress Parse(const CString& typed);
};

// What mysql_real_connect is given, how the link is to be protected, and where the option files set it.
struct AcdConnectTarget {
  std::string host;
  unsigned port = 0;
  // MYSQL_UNIX_PORT when set; null leaves the socket to the option files and the library.
  const char* socket = nullptr;
  // No host, or "localhost" without a port: the library goes through the local socket.
  bool local = false;
  // The option files name TLS settings (a certificate authority, a client certificate, a cipher or a TLS version).
  bool tlsAsked = false;
  // A certificate authority is set and the link goes over the network: the server's certificate and host name
  // are checked against it.
  bool verifies = false;
  // The settings of the option files in effect, one for each option the library took, in the library's order.
  std::vector<AcdOptionSetting> applied;
  // The setting of the certificate authority (ssl-ca, else ssl-capath); no name when none is set.
  AcdOptionSetting authority;
  // The settings of the TLS options in effect that name a file or folder (authority, client certificate and key,
  // revocation lists).
  std::vector<AcdOptionSetting> tlsFiles;
  // Settings passed over, one "<file>, line <n>: <why>" each (a flag that is neither on nor off, a number that is
  // not one), after what the reading passed over.
  std::vector<std::string> notes;
};

// Sets the handle up for a connect to the typed host: first the client option files' settings of the library's
// groups [client], [client-server], [client-mariadb] and the program's [vxa] (the last setting of an option wins),
// then what the typed address and the environment say, then the session's own. The port comes from the typed
// address, else MYSQL_TCP_PORT, else the option files, else the library's default; the socket from
// MYSQL_UNIX_PORT, else the option files. A typed port always goes over TCP, also to "localhost". With a
// certificate authority set, the server's certificate is verified on every link over the network. The session's
// own settings win over the files: the character set utf8mb4, the database acd_db, no automatic reconnect, no
// LOAD DATA LOCAL (a server can never ask for a file of this computer); the caller's time-outs go after this.
AcdConnectTarget ApplyClientOptions(MYSQL* handle, const CString& typedHost, const AcdOptionFiles& files);
// The same with the files read afresh (AcdOptionFiles::ReadDefault).
AcdConnectTarget ApplyClientOptions(MYSQL* handle, const CString& typedHost);

// "encrypted (TLSv1.3, TLS_AES_256_GCM_SHA384), server certificate verified", "encrypted (...), server
// certificate not verified" or "not encrypted" for an open handle.
CString DescribeTransport(MYSQL* handle, bool verified);
