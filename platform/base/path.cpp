/*
 * Splitting takes views into the caller's string and joining builds a std::string; both copy out
 * through one bounded helper, which alone handles cutting and termination.
 */
#include "platform/base/path.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// max counts the terminating zero and must be at least 1; a longer part keeps its first max - 1
// characters.
void Put(char* out, std::string_view part, size_t max) {
  if (!out) return;
  size_t n = part.size() < max ? part.size() : max - 1;
  if (n) std::memcpy(out, part.data(), n);
  out[n] = '\0';
}

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string_view p = path ? path : "";
  std::string_view d;
  if (p.size() >= 2 && p[1] == ':') {
    d = p.substr(0, 2);
    p.remove_prefix(2);
  }
  size_t slash = p.find_last_of("/\\");
  std::string_view folder = slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1);
  std::string_view rest = slash == std::string_view::npos ? p : p.substr(slash + 1);
  // Searched only after the last separator, so a dot in a folder name starts no extension:
  // "/a.b/c" gives fname "c" and an empty ext.
  size_t dot = rest.rfind('.');
  Put(drive, d, _MAX_DRIVE);
  Put(dir, folder, _MAX_DIR);
  Put(fname, dot == std::string_view::npos ? rest : rest.substr(0, dot), _MAX_FNAME);
  Put(ext, dot == std::string_view::npos ? std::string_view() : rest.substr(dot), _MAX_EXT);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  std::string out;
  if (drive && *drive) {
    out += drive[0];
    out += ':';
  }
  if (dir && *dir) {
    out += dir;
    char last = out.back();
    if (last != '/' && last != '\\') out += std::strchr(dir, '/') ? '/' : '\\';
  }
  if (fname) out += fname;
  if (ext && *ext) {
    if (*ext != '.') out += '.';
    out += ext;
  }
  Put(path, out, _MAX_PATH);
}
