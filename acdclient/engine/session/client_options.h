// How a session reaches its server: the host address as typed, the client option files and the environment.
#pragma once
#include <mysql.h>

#include <string>

#include "platform/text/cstring.h"

// A typed host address split: "host", "host:port", "[IPv6 address]:port", "[IPv6 address]" or a bare IPv6
// address. A suffix that is not a port number (1-65535) stays part of the host.
struct AcdHostAddress {
  std::string host;
  unsigned port = 0;
  static AcdHostAddress Parse(const CString& typed);
};

// What mysql_real_connect is given, and how the link is to be protected.
struct AcdConnectTarget {
  std::string host;
  unsigned port = 0;
  // MYSQL_UNIX_PORT when set; null leaves the socket to the option files and the library.
  const char* socket = nullptr;
  // The option files name TLS settings (a certificate authority, a client certificate or a TLS version).
  bool tlsAsked = false;
  // A certificate authority is set and the link goes over the network: the server's certificate and host name
  // are checked against it.
  bool verifies = false;
};

// Sets the handle up for a connect to the typed host: first the client option files as the server's own clients
// read them (the library's groups [client], [client-server], [client-mariadb] and the program's [vxa], of the
// system's and the user's files), then what the typed address and the environment say. The port comes from the
// typed address, else MYSQL_TCP_PORT, else the option files, else the library's default; the socket from
// MYSQL_UNIX_PORT, else the option files. A typed port always goes over TCP, also to "localhost". With a
// certificate authority set, the server's certificate is verified on every link over the network. The caller's own
// options (time-outs) go after this, so that they win over the files.
AcdConnectTarget ApplyClientOptions(MYSQL* handle, const CString& typedHost);

// "encrypted (TLSv1.3, TLS_AES_256_GCM_SHA384), server certificate verified", "encrypted (...), server
// certificate not verified" or "not encrypted" for an open handle.
CString DescribeTransport(MYSQL* handle, bool verified);
