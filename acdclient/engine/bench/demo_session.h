// The benchmarks' session on the demo data set (scripts/demo, started when it is not running). Exits the program
// when the demo database does not start or refuses the connection.
#pragma once
#include <string>

#include "acdclient/engine/queries/query.h"

class AcdConnection;

AcdConnection* DemoSession(const std::string& sourceRoot);

// The server's own time for the statements run on a session since the last Take, from the session's statement
// profile (which keeps the last 100 statements).
class ServerClock {
public:
  explicit ServerClock(AcdConnection* conn);
  // Seconds of the statements since the last call; statementsSeen, when given, gets how many the profile still held.
  double Take(int* statementsSeen = nullptr);

private:
  static void Drop(MYSQL_RES* res);
  AcdQuery probe;
  long last = 0;
};
