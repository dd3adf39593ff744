// docs/architecture.md follows a value through the code by file and function. Every path it names must exist, and
// every name it gives must be found in a file named so far in its section: a qualified function as
// `Class::Function(` (or inline in a header of the section that declares the class), any other name as a whole word. A file moved or a function renamed without the page fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path PageRoot() {
  const char* dir = std::getenv("VXA_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page's sections, each the backticked tokens of its lines in order.
std::vector<std::vector<std::string>> Sections(const std::string& page) {
  std::vector<std::vector<std::string>> sections(1);
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) {
      sections.emplace_back();
      continue;
    }
    for (size_t at = line.find('`'); at != std::string::npos;) {
      const size_t end = line.find('`', at + 1);
      if (end == std::string::npos) break;
      sections.back().push_back(line.substr(at + 1, end - at - 1));
      at = line.find('`', end + 1);
    }
  }
  return sections;
}

bool IsName(const std::string& token) {
  static const std::regex name("[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*");
  return std::regex_match(token, name);
}

// Whether one of the files holds the name as the page uses it.
bool Found(const std::string& name, const std::vector<std::string>& texts, const std::vector<bool>& headers) {
  const size_t split = name.rfind("::");
  const std::string last = split == std::string::npos ? name : name.substr(split + 2);
  const std::regex word("\\b" + last + "\\b");
  const std::regex call("\\b" + last + "\\s*\\(");
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    if (split != std::string::npos) {
      if (text.find(name + "(") != std::string::npos) return true;
      const std::string owner = name.substr(0, split);
      const std::string cls = owner.substr(owner.rfind(':') == std::string::npos ? 0 : owner.rfind(':') + 1);
      if (headers[i] && std::regex_search(text, std::regex("\\b(class|struct) " + cls + "\\b")) &&
          std::regex_search(text, call))
        return true;
    } else if (std::regex_search(text, word)) {
      return true;
    }
  }
  return false;
}

TEST(Architecture, EveryFileAndFunctionThePageNamesIsThere) {
  const fs::path root = PageRoot();
  const fs::path page = root / "docs" / "architecture.md";
  ASSERT_TRUE(fs::exists(page)) << page;
  size_t paths = 0, names = 0;
  for (const std::vector<std::string>& tokens : Sections(ReadFile(page))) {
    std::vector<std::string> texts;
    std::vector<bool> headers;
    for (const std::string& token : tokens) {
      if (token.find('/') != std::string::npos) {
        ++paths;
        const fs::path path = root / token;
        EXPECT_TRUE(fs::exists(path)) << "no such file or folder: " << token;
        if (fs::is_regular_file(path)) {
          texts.push_back(ReadFile(path));
          headers.push_back(path.extension() == ".h");
        }
      } else if (IsName(token) && !texts.empty()) {
        ++names;
        EXPECT_TRUE(Found(token, texts, headers)) << "not in the files named before it in its section: " << token;
      }
    }
  }
  // The page is the map it claims to be: it names the files and functions of both roads.
  EXPECT_GT(paths, 40u);
  EXPECT_GT(names, 60u);
}

}  // namespace
