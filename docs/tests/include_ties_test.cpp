// docs/layout.md lists the only pairs of folders that include each other, each with its reason, and the knots: the
// sets of folders that reach each other through their includes, each with its size (folders / edges) and reason. The
// includes are read from the source tree as it stands (tests, benchmarks and fuzz targets aside: they sit beside what
// they use), so a new tie or a knot that grows fails here until the page names it, and one cut fails until the page
// lets it go. A project header is included by its path from the root in quotes: a relative path or angle brackets
// would hide a tie from this reading, so they fail here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Tie = std::pair<std::string, std::string>;  // the two folders in name order
using Folders = std::set<std::string>;

// For each folder, the other folders of the project that its files include, with one include line as the witness.
using FolderEdges = std::map<std::string, std::map<std::string, std::string>>;

constexpr const char* kTops[] = {"platform", "grid", "toolkit", "acdclient"};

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

bool IsProjectPath(const fs::path& name) {
  const fs::path first = *name.begin();
  return std::any_of(std::begin(kTops), std::end(kTops), [&](const char* top) { return first == top; });
}

bool HasDots(const fs::path& name) {
  return std::any_of(name.begin(), name.end(), [](const fs::path& part) { return part == "." || part == ".."; });
}

struct Include {
  char open = 0;  // '"' or '<'; 0 on a line that is no include
  std::string name;
};

// The file named by a line `#include "..."` or `#include <...>` (std::regex costs seconds over the tree here).
Include IncludeOn(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
  const size_t end = line.find(line[at] == '"' ? '"' : '>', at + 1);
  if (end == std::string::npos) return {};
  return {line[at], line.substr(at + 1, end - at - 1)};
}

struct IncludeScan {
  FolderEdges edges;
  std::vector<std::string> miswritten;  // "file:line: include: what is wrong"
};

// The project file an include reaches, as a path from the root, else empty (a system or generated header). An include
// of a project file not written as its path from the root in quotes goes to `miswritten`.
fs::path Resolve(const fs::path& root, const fs::path& rel, const Include& include, const std::string& where,
                 std::vector<std::string>& miswritten) {
  const fs::path name(include.name);
  if (include.open == '<') {
    if (!IsProjectPath(name)) return {};
    miswritten.push_back(where + ": a project header in angle brackets; write it in quotes");
    return fs::is_regular_file(root / name) ? name.lexically_normal() : fs::path();
  }
  const fs::path beside = (rel.parent_path() / name).lexically_normal();
  if (HasDots(name)) {
    miswritten.push_back(where + ": a relative path; write the header's path from the root");
    if (fs::is_regular_file(root / beside)) return beside;
    return fs::is_regular_file(root / name) ? name.lexically_normal() : fs::path();
  }
  if (fs::is_regular_file(root / name)) return name;
  if (!fs::is_regular_file(root / beside)) return {};
  // A header beside the including file may go by its own name; one in a folder below it is a tie written relative.
  if (name.has_parent_path())
    miswritten.push_back(where + ": a path from the including folder; write the header's path from the root");
  return beside;
}

IncludeScan ScanIncludes(const fs::path& root) {
  IncludeScan scan;
  for (const char* top : kTops) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const fs::path rel = fs::relative(entry.path(), root);
      const bool beside = Beside(rel.parent_path());
      const std::string from = rel.parent_path().generic_string();
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        number++;
        const Include include = IncludeOn(line);
        if (include.open == 0) continue;
        const std::string where = rel.generic_string() + ":" + std::to_string(number) + ": " + line;
        const fs::path target = Resolve(root, rel, include, where, scan.miswritten);
        if (target.empty() || beside) continue;
        const std::string to = target.parent_path().generic_string();
        if (to != from) scan.edges[from].emplace(to, rel.generic_string() + " -> " + target.generic_string());
      }
    }
  }
  return scan;
}

// The tree is read once for all the cases here.
const IncludeScan& Scan() {
  static const IncludeScan scan = ScanIncludes(IncludeTreeRoot());
  return scan;
}

fs::path Page() { return IncludeTreeRoot() / "docs" / "layout.md"; }

Tie MakeTie(const std::string& a, const std::string& b) { return a < b ? Tie{a, b} : Tie{b, a}; }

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

struct Knot {
  Folders folders;
  size_t edges = 0;
};

std::string Describe(const Knot& knot) {
  std::string text;
  for (const std::string& folder : knot.folders) text += (text.empty() ? "`" : ", `") + folder + "`";
  return text + " (" + std::to_string(knot.folders.size()) + " / " + std::to_string(knot.edges) + ")";
}

// The page's knots: table rows "| `a`, `b`, `c` | 3 / 4 | why |".
std::vector<Knot> WrittenKnots(const fs::path& page) {
  static const std::regex row("^\\| (`[^|]+`) \\| (\\d+) / (\\d+) \\| \\S");
  static const std::regex folder("`([^`]+)`");
  std::ifstream in(page);
  std::vector<Knot> knots;
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (!std::regex_search(line, m, row)) continue;
    Knot knot;
    const std::string names = m[1].str();
    for (std::sregex_iterator it(names.begin(), names.end(), folder), end; it != end; ++it)
      knot.folders.insert((*it)[1].str());
    knot.edges = std::stoul(m[3].str());
    EXPECT_EQ(knot.folders.size(), std::stoul(m[2].str())) << "the page counts its folders wrong: " << line;
    knots.push_back(std::move(knot));
  }
  return knots;
}

// The strongly connected sets of two folders or more (Tarjan's algorithm; the graph has a few hundred folders).
class KnotFinder {
 public:
  explicit KnotFinder(const FolderEdges& edges) : edges_(edges) {
    for (const auto& [from, targets] : edges_)
      if (!index_.count(from)) Visit(from);
  }
  std::vector<Knot> knots;

 private:
  void Visit(const std::string& folder) {
    const size_t index = index_.size();
    index_[folder] = low_[folder] = index;
    stack_.push_back(folder);
    onStack_.insert(folder);
    const auto out = edges_.find(folder);
    if (out != edges_.end()) {
      for (const auto& [to, witness] : out->second) {
        if (!index_.count(to)) {
          Visit(to);
          low_[folder] = std::min(low_[folder], low_[to]);
        } else if (onStack_.count(to)) {
          low_[folder] = std::min(low_[folder], index_[to]);
        }
      }
    }
    if (low_[folder] != index) return;
    Knot knot;
    std::string top;
    do {
      top = stack_.back();
      stack_.pop_back();
      onStack_.erase(top);
      knot.folders.insert(top);
    } while (top != folder);
    if (knot.folders.size() < 2) return;
    for (const std::string& from : knot.folders) {
      const auto targets = edges_.find(from);
      if (targets == edges_.end()) continue;
      for (const auto& [to, witness] : targets->second) knot.edges += knot.folders.count(to);
    }
    knots.push_back(std::move(knot));
  }

  const FolderEdges& edges_;
  std::map<std::string, size_t> index_, low_;
  std::vector<std::string> stack_;
  std::set<std::string> onStack_;
};

bool Meet(const Folders& a, const Folders& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& folder) { return b.count(folder) != 0; });
}

TEST(Layout, OnlyTheTiesThePageNamesIncludeEachOther) {
  ASSERT_TRUE(fs::exists(Page())) << Page();
  const FolderEdges& edges = Scan().edges;
  ASSERT_GT(edges.size(), 50u) << "the source tree was not found at " << IncludeTreeRoot();

  std::map<Tie, std::string> found;
  for (const auto& [from, targets] : edges) {
    for (const auto& [to, witness] : targets) {
      auto back = edges.find(to);
      if (back == edges.end()) continue;
      auto line = back->second.find(from);
      if (line != back->second.end()) found.emplace(MakeTie(from, to), witness + "; " + line->second);
    }
  }
  const std::set<Tie> allowed = AllowedTies(Page());
  for (const auto& [tie, witness] : found)
    EXPECT_TRUE(allowed.count(tie)) << tie.first << " <-> " << tie.second << " is not named in layout.md: " << witness;
  for (const Tie& tie : allowed)
    EXPECT_TRUE(found.count(tie)) << tie.first << " <-> " << tie.second
                                  << " is named in layout.md but the folders no longer include each other";
}

// Each knot is the page's to the folder and the edge: one that forms, grows or shrinks fails, naming its includes
// that the page's knots do not hold (all of them where only the count of edges changed).
TEST(Layout, EveryKnotOfFoldersIsTheSizeThePageWrites) {
  ASSERT_TRUE(fs::exists(Page())) << Page();
  const FolderEdges& edges = Scan().edges;
  ASSERT_GT(edges.size(), 50u) << "the source tree was not found at " << IncludeTreeRoot();
  const std::vector<Knot> written = WrittenKnots(Page());
  ASSERT_FALSE(written.empty()) << "layout.md writes no knot";
  const std::vector<Knot> found = KnotFinder(edges).knots;

  for (const Knot& knot : found) {
    std::vector<const Knot*> met;
    for (const Knot& page : written)
      if (Meet(page.folders, knot.folders)) met.push_back(&page);
    if (met.size() == 1 && met[0]->folders == knot.folders && met[0]->edges == knot.edges) continue;

    const bool sameFolders = met.size() == 1 && met[0]->folders == knot.folders;
    std::ostringstream message;
    message << "the folders " << Describe(knot) << " reach each other, but layout.md writes ";
    if (met.empty()) message << "no such knot";
    for (size_t i = 0; i < met.size(); i++) message << (i ? " and " : "") << Describe(*met[i]);
    std::ostringstream includes;
    for (const std::string& from : knot.folders) {
      for (const auto& edge : edges.at(from)) {
        const std::string& to = edge.first;
        if (!knot.folders.count(to)) continue;
        const bool held = std::any_of(met.begin(), met.end(), [&](const Knot* page) {
          return page->folders.count(from) && page->folders.count(to);
        });
        if (sameFolders || !held) includes << "\n  " << from << " -> " << to << ": " << edge.second;
      }
    }
    if (includes.tellp() == 0)
      message << "; it lost folders: write it as it stands";
    else
      message << (sameFolders ? "; its includes:" : "; its includes that tie in what the page does not hold:")
              << includes.str();
    ADD_FAILURE() << message.str();
  }
  for (const Knot& page : written) {
    const bool stands = std::any_of(found.begin(), found.end(), [&](const Knot& knot) {
      return Meet(page.folders, knot.folders);
    });
    EXPECT_TRUE(stands) << "layout.md writes the knot " << Describe(page)
                        << " but its folders no longer reach each other";
  }
}

TEST(Layout, ProjectHeadersAreIncludedInQuotesByTheirPathFromTheRoot) {
  ASSERT_GT(Scan().edges.size(), 50u) << "the source tree was not found at " << IncludeTreeRoot();
  for (const std::string& line : Scan().miswritten) ADD_FAILURE() << line;
}

}  // namespace
