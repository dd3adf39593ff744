// The user's guide: every link and picture of its pages resolves, and every picture in its folder is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "acdclient/ui/guide/tests/guide_pages.h"

using namespace guidetest;
namespace fs = std::filesystem;

namespace {

// Gathers the values a link's fragment can point at; the pattern needs at least one character, so
// an empty id is not collected.
std::set<std::string> Ids(const std::string& html) {
  std::set<std::string> ids;
  static const std::regex id(R"re(\bid="([^"]+)")re");
  for (std::sregex_iterator it(html.begin(), html.end(), id), end; it != end; ++it) ids.insert((*it)[1]);
  return ids;
}

}  // namespace

TEST(GuideTest, EveryLinkAndPictureResolvesAndEveryPictureIsShown) {
  static const std::regex ref(R"re(\b(href|src)="([^"]*)")re");
  static const std::regex img(R"re(<img\b[^>]*>)re");
  int pages = 0, refs = 0;
  for (const auto& entry : fs::directory_iterator(kGuide)) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    std::string html = ReadFile(entry.path());
    // The iterator reads from html itself, so the string must outlive the loop.
    for (std::sregex_iterator it(html.begin(), html.end(), ref), end; it != end; ++it) {
      std::string target = (*it)[2];
      ++refs;
      if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) {
        ADD_FAILURE() << entry.path() << ": the installed guide links nothing outside itself: " << target;
        continue;
      }
      // "a.html#top" gives hash 6 and file "a.html"; "#top" gives an empty file, which means the
      // page itself; without a '#', hash is npos and substr keeps the whole target.
      size_t hash = target.find('#');
      std::string file = target.substr(0, hash);
      fs::path page = file.empty() ? entry.path() : kGuide / file;
      EXPECT_TRUE(fs::is_regular_file(page)) << entry.path() << ": " << target;
      // The fragment is looked up only in a file that exists, so a missing page fails once, not
      // twice. A target ending in a bare '#' fails here.
      if (hash != std::string::npos && fs::is_regular_file(page))
        EXPECT_TRUE(Ids(ReadFile(page)).count(target.substr(hash + 1))) << entry.path() << ": " << target;
    }
    for (std::sregex_iterator it(html.begin(), html.end(), img), end; it != end; ++it)
      EXPECT_NE(std::string::npos, it->str().find(" alt=\"")) << entry.path() << ": a picture without its text";
  }
  // Without these floors, an empty folder or a pattern that matches nothing would pass.
  EXPECT_GE(pages, 1);
  EXPECT_GE(refs, 10);
  std::set<std::string> shown = PicturesShown();
  // Each entry of the folder counts, whatever its type, so a stray file fails too.
  for (const auto& entry : fs::directory_iterator(kGuide / "pictures"))
    EXPECT_TRUE(shown.count(entry.path().filename().string())) << entry.path() << " is shown nowhere";
}

