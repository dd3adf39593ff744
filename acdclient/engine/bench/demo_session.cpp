#include "acdclient/engine/bench/demo_session.h"

#include <cstdio>
#include <cstdlib>

#include "acdclient/engine/acd_connection.h"
#include "acdclient/engine/tests/server_info.h"

AcdConnection* DemoSession(const std::string& sourceRoot) {
  static AcdConnection* conn = [&] {
    const char* demo = getenv("VXA_DEMO_DIR");
    std::string dir = demo && *demo ? demo : sourceRoot + "/build/demo";
    std::string start = sourceRoot + "/scripts/demo start >/dev/null";
    TestServer server;
    if (system(start.c_str()) != 0 || !ReadServerInfo(dir + "/server.info", &server)) {
      fprintf(stderr, "the demo database did not start (%s)\n", start.c_str());
      exit(1);
    }
    UseServerDefaults(server);
    auto* c = new AcdConnection;
    if (!c->Connect("127.0.0.1", server.user.c_str(), server.password.c_str())) {
      fprintf(stderr, "connect failed: %s\n", (LPCTSTR)c->GetError());
      exit(1);
    }
    return c;
  }();
  return conn;
}
