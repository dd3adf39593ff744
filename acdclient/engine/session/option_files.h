// The client option files, read as the server's own command-line clients read them: the groups of the session,
// from the system's and the user's files and every file they include.
#pragma once
#include <string>
#include <vector>

// One option as read: its name ('_' written as '-', without a "loose-" prefix), its value with quotes and escapes
// resolved, and the file and line it stands on.
struct AcdOptionSetting {
  std::string name;
  std::string value;
  // False for a name alone ("compress"), which switches a flag on.
  bool hasValue = false;
  std::string file;
  int line = 0;
  // "<file>, line <n>"; empty for a setting that was never read.
  std::string Place() const;
};

class AcdOptionFiles {
public:
  // The groups read, in any order: the library's three and the program's own.
  static const char* const kGroups[4];
  // !include and !includedir nest this deep at most, as with the clients.
  static constexpr int kMaxIncludeDepth = 10;

  // The system's and the user's files in the clients' order: /etc/my.cnf, /etc/mysql/my.cnf, $MARIADB_HOME/my.cnf
  // (else $MYSQL_HOME/my.cnf), ~/.my.cnf.
  static AcdOptionFiles ReadDefault();
  // The given files in order, each with the files it includes where it includes them.
  static AcdOptionFiles Read(const std::vector<std::string>& files);

  // The settings of the groups read, in the order read: a later one of the same name wins.
  const std::vector<AcdOptionSetting>& Settings() const { return m_settings; }
  // The files read, in order.
  const std::vector<std::string>& Files() const { return m_files; }
  // What was passed over and why, one "<file>, line <n>: <why>" each: lines the clients would stop at (an option
  // outside any group, a group header without its ']', an include without a path, too deep an include) and
  // files that exist but cannot be read. Reading goes on after each.
  const std::vector<std::string>& Notes() const { return m_notes; }

private:
  void ReadFile(const std::string& path, int depth);
  void ReadFolder(const std::string& folder, const std::string& from, int depth);
  void Note(const std::string& place, const std::string& why);

  std::vector<AcdOptionSetting> m_settings;
  std::vector<std::string> m_files;
  std::vector<std::string> m_notes;
};
