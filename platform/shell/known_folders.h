// The desktop's usual places: the home folder and the user folders the desktop names (Desktop, Documents,
// Downloads ...) in $XDG_CONFIG_HOME/user-dirs.dirs, as the file dialog offers them.
#pragma once
#include <string>
#include <vector>

namespace platform::shell {

struct Place {
  std::string name;  // "Home", else the folder's own name ("Desktop", "Documents" ...)
  std::string path;
  std::string key;   // the desktop's name of a user folder ("XDG_DOCUMENTS_DIR" ...); empty for home
};

// The home folder ($HOME), then each user folder that exists and is not the home folder itself, in the
// desktop's usual order. A missing or unreadable user-dirs file leaves the home folder alone.
std::vector<Place> UserPlaces();
// The home folder: $HOME, else the password database's, else "/".
std::string HomeFolder();

}  // namespace platform::shell
