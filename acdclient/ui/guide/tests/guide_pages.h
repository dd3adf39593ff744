// The guide's pages as the tests read them.
#pragma once
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace guidetest {

inline const std::filesystem::path kGuide = VXA_GUIDE_DIR;

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pictures the pages show, as names in the pictures folder.
inline std::set<std::string> PicturesShown() {
  std::set<std::string> shown;
  static const std::regex img(R"re(<img\b[^>]*\bsrc="pictures/([^"]+)")re");
  for (const auto& entry : std::filesystem::directory_iterator(kGuide)) {
    if (entry.path().extension() != ".html") continue;
    std::string html = ReadFile(entry.path());
    for (std::sregex_iterator it(html.begin(), html.end(), img), end; it != end; ++it) shown.insert((*it)[1]);
  }
  return shown;
}

}  // namespace guidetest
