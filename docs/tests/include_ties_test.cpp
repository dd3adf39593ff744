// docs/layout.md lists the only pairs of folders that include each other, each with its reason. The includes are read
// from the source tree as it stands (tests, benchmarks and fuzz targets aside: they sit beside what they use), so a
// new tie fails here until the page names it, and a tie cut fails until the page lets it go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

using Tie = std::pair<std::string, std::string>;  // the two folders in name order

fs::path IncludeTreeRoot() {
  const char* dir = std::getenv("VXA_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

bool Beside(const fs::path& rel) {
  for (const fs::path& part : rel)
    if (part == "tests" || part == "bench" || part == "fuzz") return true;
  return false;
}

bool IsSource(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// The file named by a line `#include "..."`, else empty (std::regex costs seconds over the tree here).
std::string QuotedInclude(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return {};
  const size_t end = line.find('"', at + 1);
  return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

Tie MakeTie(const std::string& a, const std::string& b) { return a < b ? Tie{a, b} : Tie{b, a}; }

// For each folder, the other folders of the project that its files include, with one include line as the witness.
std::map<std::string, std::map<std::string, std::string>> FolderIncludes(const fs::path& root) {
  std::map<std::string, std::map<std::string, std::string>> edges;
  for (const char* top : {"platform", "grid", "toolkit", "acdclient"}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const fs::path rel = fs::relative(entry.path(), root);
      if (Beside(rel.parent_path())) continue;
      const std::string from = rel.parent_path().generic_string();
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        const std::string quoted = QuotedInclude(line);
        if (quoted.empty()) continue;
        const fs::path target(quoted);
        if (!fs::is_regular_file(root / target)) continue;  // a system or generated header
        const std::string to = target.parent_path().generic_string();
        if (to != from) edges[from].emplace(to, rel.generic_string() + " -> " + target.generic_string());
      }
    }
  }
  return edges;
}

// The page's list of allowed ties: lines "- `a` <-> `b`: why".
std::set<Tie> AllowedTies(const fs::path& page) {
  static const std::regex tie("^- `([^`]+)` <-> `([^`]+)`: \\S");
  std::ifstream in(page);
  std::set<Tie> ties;
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, tie)) ties.insert(MakeTie(m[1].str(), m[2].str()));
  return ties;
}

TEST(Layout, OnlyTheTiesThePageNamesIncludeEachOther) {
  const fs::path root = IncludeTreeRoot();
  const fs::path page = root / "docs" / "layout.md";
  ASSERT_TRUE(fs::exists(page)) << page;
  const auto edges = FolderIncludes(root);
  ASSERT_GT(edges.size(), 50u) << "the source tree was not found at " << root;

  std::map<Tie, std::string> found;
  for (const auto& [from, targets] : edges) {
    for (const auto& [to, witness] : targets) {
      auto back = edges.find(to);
      if (back == edges.end()) continue;
      auto line = back->second.find(from);
      if (line != back->second.end()) found.emplace(MakeTie(from, to), witness + "; " + line->second);
    }
  }
  const std::set<Tie> allowed = AllowedTies(page);
  for (const auto& [tie, witness] : found)
    EXPECT_TRUE(allowed.count(tie)) << tie.first << " <-> " << tie.second << " is not named in layout.md: " << witness;
  for (const Tie& tie : allowed)
    EXPECT_TRUE(found.count(tie)) << tie.first << " <-> " << tie.second
                                  << " is named in layout.md but the folders no longer include each other";
}

}  // namespace
