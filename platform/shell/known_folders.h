// Where the user's files live: the home folder, the XDG base folders (configuration, state) and the user folders
// the desktop names (Desktop, Documents, Downloads ...) in $XDG_CONFIG_HOME/user-dirs.dirs. Each answer reads the
// environment afresh, by the rules GLib follows: GLib keeps its first answers for the life of the process, and a
// program (or a test) that changes HOME or XDG_* later must be answered by the new values.
#pragma once
#include <string>
#include <vector>

namespace platform::shell {

// $HOME when it is an absolute path, else the password database's home of the user, else "/".
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHome();
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state.
std::string StateHome();
// The documents folder user-dirs.dirs names (XDG_DOCUMENTS_DIR), when it exists and is not the home folder itself;
// empty otherwise (the caller's next choice is usually HomeFolder()).
std::string DocumentsFolder();
// Creates the folder and each missing level above it, mode 0700 as the XDG folders are private. False (errno set)
// when it does not exist afterwards as a folder.
bool MakeUserFolder(const std::string& path);

struct Place {
  std::string name;  // "Home", else the folder's own name ("Desktop", "Documents" ...)
  std::string path;
};

// The home folder, then each user folder that exists and is not the home folder itself, in the desktop's usual
// order. A missing or unreadable user-dirs file leaves the home folder alone.
std::vector<Place> UserPlaces();

}  // namespace platform::shell
