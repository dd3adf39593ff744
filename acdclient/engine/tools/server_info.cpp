/*
 * Turns a file of "key=value" lines into a TestServer and passes its port and socket to the
 * MariaDB client library through environment variables.
 */
#include "acdclient/engine/tools/server_info.h"

#include <cstdlib>
#include <fstream>

bool ReadServerInfo(const std::string& path, TestServer* server) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Only the first '=' splits, so a password "a=b" stays whole.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "host") server->host = value;
    else if (key == "port") server->port = atoi(value.c_str());
    else if (key == "socket") server->socket = value;
    else if (key == "user") server->user = value;
    else if (key == "password") server->password = value;
  }
  // Host and password may be absent; a port that is no number became 0 and fails here.
  return server->port > 0 && !server->socket.empty() && !server->user.empty();
}

void UseServerDefaults(const TestServer& server) {
  setenv("MYSQL_TCP_PORT", std::to_string(server.port).c_str(), 1);
  setenv("MYSQL_UNIX_PORT", server.socket.c_str(), 1);
}
