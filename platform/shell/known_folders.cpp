/*
 * Finds the user's home, configuration, state and document folders from the environment, the
 * password database and user-dirs.dirs, and creates folders on request. HomeFolder is the base:
 * the configuration and state paths fall back to folders below it, and $HOME in user-dirs.dirs
 * expands to it. Nothing is cached, so each call sees the current environment and file.
 */
#include "platform/shell/known_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>

namespace platform::shell {

namespace {

// The variable's value when it is an absolute path (the XDG rules ignore a relative one), else empty.
std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : std::string();
}

// stat follows symbolic links, so a link to a folder counts as one.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One line of user-dirs.dirs: XDG_NAME_DIR="$HOME/Name" or an absolute path, in double quotes.
bool ParseLine(const std::string& line, const std::string& home, std::string* key, std::string* path) {
  // On failure *path is left alone, but *key may already have changed; use both only after true.
  size_t eq = line.find('=');
  if (line.empty() || line[0] == '#' || eq == std::string::npos) return false;
  *key = line.substr(0, eq);
  std::string value = line.substr(eq + 1);
  // The closing quote must be the last character, so even a trailing space rejects the line.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return false;
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash makes the next character literal, so \$HOME is not expanded.
    if (value[i] == '\\' && i + 1 < value.size()) {
      out += value[++i];
    } else if (value.compare(i, 5, "$HOME") == 0) {
      out += home;
      // Together with the loop's own step this skips the five characters of $HOME.
      i += 4;
    } else {
      out += value[i];
    }
  }
  if (out.empty() || out[0] != '/') return false;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  *path = out;
  return true;
}

// The folders user-dirs.dirs names, by their keys (XDG_DOCUMENTS_DIR ...).
std::map<std::string, std::string> UserDirs(const std::string& home) {
  std::map<std::string, std::string> dirs;
  // A missing file yields no lines and so an empty map; if a key repeats, the last valid line
  // wins.
  std::ifstream in(ConfigHome() + "/user-dirs.dirs");
  std::string line, key, path;
  while (std::getline(in, line))
    if (ParseLine(line, home, &key, &path)) dirs[key] = path;
  return dirs;
}

// A folder below the home folder, which may be "/".
std::string BelowHome(const char* relative) {
  const std::string home = HomeFolder();
  // Dropping a lone "/" avoids a double slash: ".config" becomes "/.config".
  return (home == "/" ? std::string() : home) + "/" + relative;
}

// The desktop sets a folder it does not use to the home folder itself.
bool IsUserFolder(const std::string& path, const std::string& home) { return path != home && IsFolder(path); }

}  // namespace

std::string HomeFolder() {
  if (std::string home = AbsoluteFromEnvironment("HOME"); !home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return "/";
}

std::string ConfigHome() {
  std::string xdg = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  return xdg.empty() ? BelowHome(".config") : xdg;
}

std::string StateHome() {
  std::string xdg = AbsoluteFromEnvironment("XDG_STATE_HOME");
  return xdg.empty() ? BelowHome(".local/state") : xdg;
}

// Empty when the entry is absent, equals the home folder or is not an existing folder.
std::string DocumentsFolder() {
  const std::string home = HomeFolder();
  const auto dirs = UserDirs(home);
  auto it = dirs.find("XDG_DOCUMENTS_DIR");
  return it != dirs.end() && IsUserFolder(it->second, home) ? it->second : std::string();
}

// Creates the missing levels of the path, open to the owner only. On failure errno tells why.
bool MakeUserFolder(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (IsFolder(path)) return true;
  // Starting at 1 skips the root slash. For "/a/b" the levels are "/a" and then, when no slash is
  // left, the whole path.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    // EEXIST is accepted for whatever is there, even a plain file, so the check after the loop
    // decides.
    if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  if (IsFolder(path)) return true;
  errno = ENOTDIR;
  return false;
}

std::vector<Place> UserPlaces() {
  const std::string home = HomeFolder();
  // Home comes first and is listed without checking that it exists.
  std::vector<Place> places{{"Home", home}};
  const auto dirs = UserDirs(home);
  static const char* const kOrder[] = {"XDG_DESKTOP_DIR",   "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR",
                                       "XDG_MUSIC_DIR",     "XDG_PICTURES_DIR",  "XDG_VIDEOS_DIR",
                                       "XDG_TEMPLATES_DIR", "XDG_PUBLICSHARE_DIR"};
  // The fixed order of the keys sets the order of the places; the map would give them
  // alphabetically. "/home/u/Musik" is shown as "Musik".
  for (const char* k : kOrder) {
    auto it = dirs.find(k);
    // A place is named as its folder is.
    if (it != dirs.end() && IsUserFolder(it->second, home))
      places.push_back({it->second.substr(it->second.rfind('/') + 1), it->second});
  }
  return places;
}

}  // namespace platform::shell
