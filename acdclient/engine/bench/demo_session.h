// The benchmarks' session on the demo data set (scripts/demo, started when it is not running). Exits the program
// when the demo database does not start or refuses the connection.
#pragma once
#include <string>

class AcdConnection;

AcdConnection* DemoSession(const std::string& sourceRoot);
