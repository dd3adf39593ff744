/*
 * Opens one shared session on the demo database and measures server time on it by reading the
 * session's statement profile. A clock switches profiling on, then each reading sums the entries
 * newer than the last id it saw.
 */
#include "acdclient/engine/bench/demo_session.h"

#include <cstdio>
#include <cstdlib>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/tools/server_info.h"

AcdConnection* DemoSession(const std::string& sourceRoot) {
  // The static initialiser runs once, so later calls return the same connection whatever
  // sourceRoot they pass.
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

ServerClock::ServerClock(AcdConnection* conn) : probe(conn) {
  Drop(probe.Execute("set profiling_history_size=100"));
  Drop(probe.Execute("set profiling=1"));
  // Moves last past statements already profiled on this shared session, so they don't count
  // towards the caller's first reading.
  Take();
}

double ServerClock::Take(int* statementsSeen) {
  double seconds = 0;
  int seen = 0;
  MYSQL_RES* res = probe.Execute("show profiles");
  if (statementsSeen) *statementsSeen = 0;
  if (!res) return 0;
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    long id = row[0] ? atol(row[0]) : 0;
    // The profile repeats old entries: with last at 7, rows 6 to 9 add only 8 and 9.
    if (id <= last) continue;
    last = id;
    std::string text = row[2] ? row[2] : "";
    if (text.rfind("show", 0) == 0 || text.rfind("set", 0) == 0) continue;
    seconds += row[1] ? atof(row[1]) : 0;
    ++seen;
  }
  mysql_free_result(res);
  if (statementsSeen) *statementsSeen = seen;
  return seconds;
}

void ServerClock::Drop(MYSQL_RES* res) {
  if (res) mysql_free_result(res);
}
