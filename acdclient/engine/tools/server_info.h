// The connection facts that scripts/dbserver writes for a private server ("key=value" lines).
#pragma once
#include <string>

struct TestServer {
  std::string host;
  int port = 0;
  std::string socket;
  std::string user;
  std::string password;
};

// False when the file is missing or incomplete.
bool ReadServerInfo(const std::string& path, TestServer* server);
// Points the library's default port and socket (MYSQL_TCP_PORT, MYSQL_UNIX_PORT) at the server; the library reads
// them once per process, at its first connection.
void UseServerDefaults(const TestServer& server);
