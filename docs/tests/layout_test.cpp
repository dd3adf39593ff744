// docs/layout.md gives every folder that holds the project's own files a row of its own, in tree order, and names no
// folder that is gone. The folders are read from the source tree as it stands, so a folder added, moved or removed
// without its row fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path SourceDir() {
  const char* dir = std::getenv("VXA_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

// Folders the table does not list one by one: tests/ beside what they test and the fuzz targets' inputs (the rule at
// the head of the table covers them), hidden folders, and at the top the build trees and snapshots, which git ignores.
bool Skipped(const fs::path& dir, bool bTopLevel) {
  const std::string name = dir.filename().string();
  if (name.empty() || name[0] == '.' || name == "tests" || name == "corpus" || name == "__pycache__") return true;
  return bTopLevel && (name == "build" || name.rfind("build-", 0) == 0 || name == "snapshots");
}

// Every folder below the root that holds at least one file, as a path relative to the root.
void CollectSourceFolders(const fs::path& root, const fs::path& dir, std::set<fs::path>& folders) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_directory()) {
      if (!Skipped(entry.path(), dir == root)) CollectSourceFolders(root, entry.path(), folders);
    } else if (dir != root) {
      folders.insert(fs::relative(dir, root));
    }
  }
}

// The first cell of each row of the table headed "folder", bold marks removed; the header and its rule are not rows.
// The page's other tables (the knots) are not read.
std::vector<std::string> LayoutRows(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("| folder |", 0) == 0) inTable = true;
    if (line.rfind("|", 0) != 0) inTable = false;
    if (!inTable || line.rfind("| ", 0) != 0) continue;
    const size_t end = line.find(" |", 1);
    std::string cell = line.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    if (cell.size() > 4 && cell.rfind("**", 0) == 0 && cell.compare(cell.size() - 2, 2, "**") == 0)
      cell = cell.substr(2, cell.size() - 4);
    if (cell != "folder") rows.push_back(cell);
  }
  return rows;
}

TEST(Layout, EveryFolderHasOneRowInTreeOrderAndEveryRowAFolder) {
  const fs::path root = SourceDir();
  const fs::path layout = root / "docs" / "layout.md";
  ASSERT_TRUE(fs::exists(layout)) << layout;
  std::set<fs::path> folders;
  CollectSourceFolders(root, root, folders);
  ASSERT_GT(folders.size(), 50u) << "the source tree was not found at " << root;

  const std::vector<std::string> rows = LayoutRows(layout);
  std::set<fs::path> named;
  for (size_t i = 0; i < rows.size(); i++) {
    const fs::path row(rows[i]);
    EXPECT_TRUE(fs::is_directory(root / row)) << "row names no folder: " << rows[i];
    named.insert(row);
    // Tree order: a folder after its parent and before its next sibling; one row a folder.
    if (i > 0) {
      EXPECT_LT(fs::path(rows[i - 1]), row) << "out of tree order or twice: " << rows[i];
    }
  }
  for (const fs::path& folder : folders) EXPECT_TRUE(named.count(folder)) << "folder without a row: " << folder;
}

}  // namespace
