/*
 * Turns option files into one ordered list of settings, beside a list of the files opened and a
 * list of notes. A list of paths goes file by file through ReadFile, which parses line by line
 * and, at an include, calls itself directly or through ReadFolder. Included settings therefore
 * land exactly where the directive stands, and this order decides which of two equal names wins. A
 * bad line, file or folder never ends the reading: it is skipped, with a note where the cause is
 * worth one.
 */
#include "acdclient/engine/session/option_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
std::string Lower(std::string text) {
  for (char& c : text) c = (char)std::tolower((unsigned char)c);
  return text;
}

// The line up to a '#' outside quotes: the rest is a comment.
std::string WithoutEndComment(const std::string& text) {
  // The quote character now open, or 0 outside quotes. The other kind of quote inside it is plain
  // text, so the '#' in "it's #1" is kept.
  char quote = 0;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '\'' || c == '"') && !escaped) {
      if (!quote) quote = c;
      else if (quote == c) quote = 0;
    }
    if (!quote && c == '#') return text.substr(0, i);
    // Only an unescaped backslash inside quotes escapes the next character. In "a\\" the second
    // backslash is itself escaped, so the quote after it closes.
    escaped = quote && c == '\\' && !escaped;
  }
  return text;
}

// A value's quotes around it taken off and its escapes (\n \t \r \b \s \" \' \\) resolved; an unknown escape stays
// as written.
std::string ValueOf(std::string text) {
  // The size test keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
    text = text.substr(1, text.size() - 2);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept, which also holds ++i within
    // the text.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'b': out += '\b'; break;
      case 's': out += ' '; break;
      case '"': case '\'': case '\\': out += c; break;
      default: out += '\\'; out += c;
    }
  }
  return out;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // For "/my.cnf" the slash is at 0, and the minimum length of 1 gives "/" instead of an empty
  // folder.
  return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
}

std::string PlaceOf(const std::string& file, int line) { return file + ", line " + std::to_string(line); }

}  // namespace

// Headers are lowered before they are compared with these, so an entry must be in lower case to
// match.
const char* const AcdOptionFiles::kGroups[4] = {"client", "client-server", "client-mariadb", "vxa"};

std::string AcdOptionSetting::Place() const { return file.empty() ? std::string() : PlaceOf(file, line); }

AcdOptionFiles AcdOptionFiles::ReadDefault() {
  std::vector<std::string> files = {"/etc/my.cnf", "/etc/mysql/my.cnf"};
  const char* home = getenv("MARIADB_HOME");
  // A variable set to nothing counts as unset; otherwise "/my.cnf" in the root folder would be
  // read.
  if (!home || !*home) home = getenv("MYSQL_HOME");
  if (home && *home) files.push_back(std::string(home) + "/my.cnf");
  const char* user = getenv("HOME");
  if (user && *user) files.push_back(std::string(user) + "/.my.cnf");
  return Read(files);
}

AcdOptionFiles AcdOptionFiles::Read(const std::vector<std::string>& files) {
  AcdOptionFiles read;
  for (const std::string& file : files) read.ReadFile(file, 0);
  return read;
}

void AcdOptionFiles::Note(const std::string& place, const std::string& why) { m_notes.push_back(place + ": " + why); }

void AcdOptionFiles::ReadFile(const std::string& path, int depth) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // A file that is not there is no fault: most of the places are empty on most systems.
    if (errno != ENOENT && errno != ENOTDIR) Note(path, std::string("cannot be read (") + strerror(errno) + ")");
    return;
  }
  // A FIFO or a device would hold the reading (or never end it).
  if (!S_ISREG(st.st_mode)) {
    Note(path, "not a regular file, passed over");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Note(path, std::string("cannot be read (") + strerror(errno) + ")");
    return;
  }
  m_files.push_back(path);
  // Each file starts outside any group, and an included file's groups end with it.
  bool anyGroup = false, inGroup = false;
  std::string text;
  // Counts blank and comment lines too, so the number matches an editor's. The CR of a CR LF
  // ending stays in text and is treated as a blank.
  for (int line = 1; std::getline(in, text); ++line) {
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first == text.size() || text[first] == '#' || text[first] == ';') continue;
    const std::string place = PlaceOf(path, line);
    // Directives come before the group tests, so an include is followed even outside any group or
    // in a group that is not read.
    if (text[first] == '!') {
      size_t end = first;
      while (end < text.size() && !IsBlank(text[end])) ++end;
      const std::string directive = text.substr(first, end - first);
      const std::string target = Trim(text.substr(end));
      if (directive != "!include" && directive != "!includedir") {
        Note(place, "unknown directive " + directive + ", passed over");
      } else if (target.empty()) {
        Note(place, directive + " without a file or folder, passed over");
      } else if (depth + 1 > kMaxIncludeDepth) {
        // Listed files have depth 0, so files at depth 10 are read but their own includes are not.
        // This also ends a file that includes itself.
        Note(place, directive + " more than " + std::to_string(kMaxIncludeDepth) + " files deep, passed over");
      } else {
        // A relative path starts from the including file's folder, not the current directory:
        // "extra.cnf" in /etc/my.cnf means /etc/extra.cnf.
        const std::string full = target[0] == '/' ? target : FolderOf(path) + "/" + target;
        if (directive == "!include") ReadFile(full, depth + 1);
        else ReadFolder(full, place, depth + 1);
      }
      continue;
    }
    if (text[first] == '[') {
      // Set even for a broken header, so the options below it are skipped without a further note
      // each.
      anyGroup = true;
      size_t close = text.find(']', first);
      if (close == std::string::npos) {
        inGroup = false;
        Note(place, "a group header without its ']': the options up to the next group are passed over");
        continue;
      }
      const std::string group = Lower(Trim(text.substr(first + 1, close - first - 1)));
      inGroup = std::find(std::begin(kGroups), std::end(kGroups), group) != std::end(kGroups);
      continue;
    }
    if (!anyGroup) {
      Note(place, "an option outside any group, passed over");
      continue;
    }
    // No note here: options of other programs' groups are normal in a shared file.
    if (!inGroup) continue;
    // The comment is cut before '=' is sought, so "compress # a=b" remains a name without a value.
    const std::string option = Trim(WithoutEndComment(text.substr(first)));
    const size_t eq = option.find('=');
    AcdOptionSetting setting;
    setting.name = Lower(Trim(option.substr(0, eq)));
    // Done before the prefix test so that "loose_" is matched too: "Loose_SSL_CA" becomes
    // "loose-ssl-ca", then "ssl-ca".
    std::replace(setting.name.begin(), setting.name.end(), '_', '-');
    if (setting.name.rfind("loose-", 0) == 0) setting.name.erase(0, 6);
    if (setting.name.empty()) {
      Note(place, "an option without a name, passed over");
      continue;
    }
    // "password=" has a value, an empty one; "password" alone has none.
    setting.hasValue = eq != std::string::npos;
    if (setting.hasValue) setting.value = ValueOf(Trim(option.substr(eq + 1)));
    setting.file = path;
    setting.line = line;
    m_settings.push_back(std::move(setting));
  }
}

// from is the place of the directive, used to note a folder that cannot be opened. depth is
// already that of the files inside, so the folder itself adds no level.
void AcdOptionFiles::ReadFolder(const std::string& folder, const std::string& from, int depth) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    if (errno != ENOENT && errno != ENOTDIR) Note(from, folder + " cannot be read (" + strerror(errno) + ")");
    return;
  }
  // The files named *.cnf, in the order of their names, as the clients take them.
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cnf") == 0) names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order, and a later setting wins, so sorting keeps the result stable. The
  // order is by bytes: "10.cnf" comes before "9.cnf".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
    struct stat st;
    // A folder named *.cnf is not a file of options.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    ReadFile(path, depth);
  }
}
