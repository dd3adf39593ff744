#include "platform/shell/known_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace platform::shell {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return "/";
}

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One line of user-dirs.dirs: XDG_NAME_DIR="$HOME/Name" or an absolute path, in double quotes.
bool ParseLine(const std::string& line, const std::string& home, std::string* key, std::string* path) {
  size_t eq = line.find('=');
  if (line.empty() || line[0] == '#' || eq == std::string::npos) return false;
  *key = line.substr(0, eq);
  std::string value = line.substr(eq + 1);
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return false;
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      out += value[++i];
    } else if (value.compare(i, 5, "$HOME") == 0) {
      out += home;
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

}  // namespace

std::vector<Place> UserPlaces() {
  std::string home = HomeFolder();
  std::vector<Place> places{{"Home", home, ""}};
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    config = xdg;
  else
    config = home + "/.config";
  std::map<std::string, std::string> dirs;
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line, key, path;
  while (std::getline(in, line))
    if (ParseLine(line, home, &key, &path)) dirs[key] = path;
  static const char* const kOrder[] = {"XDG_DESKTOP_DIR",   "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR",
                                       "XDG_MUSIC_DIR",     "XDG_PICTURES_DIR",  "XDG_VIDEOS_DIR",
                                       "XDG_TEMPLATES_DIR", "XDG_PUBLICSHARE_DIR"};
  for (const char* k : kOrder) {
    auto it = dirs.find(k);
    // The desktop sets a folder it does not use to the home folder itself. A place is named as its folder is.
    if (it != dirs.end() && it->second != home && IsFolder(it->second))
      places.push_back({it->second.substr(it->second.rfind('/') + 1), it->second, k});
  }
  return places;
}

}  // namespace platform::shell
