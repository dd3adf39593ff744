// The guide's pictures are those of the real program: made here by the program's own snapshots on the demo database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/guide/tests/guide_pages.h"
#include "acdclient/ui/tests/program_driver.h"

using vxatest::ProgramDriver;
using vxatest::Words;
namespace fs = std::filesystem;

// Makes the guide's pictures from the running program: into the snapshot folder, or into $VXA_GUIDE_PICTURES (the
// guide's own folder, to renew them). Each picture the guide shows must be one it makes.
TEST(GuidePictures, AreSnapshotsOfTheRunningProgram) {
  const char* renew = std::getenv("VXA_GUIDE_PICTURES");
  fs::path out = renew && *renew ? fs::path(renew) : fs::path(VXA_SNAPSHOT_DIR);
  fs::create_directories(out);
  const TestServer& server = UseTestServer();
  ASSERT_GT(server.port, 0);
  char tmpl[] = "/tmp/vxa-guide-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string run = tmpl;
  std::string registry = run + "/registry";
  std::string save = "echo '" + server.password + "' | env VXA_REGISTRY_FILE=" + registry +
                     " " VXA_SAVE_CONNECTION " --password-stdin demo 127.0.0.1 " + server.user + " >/dev/null";
  ASSERT_EQ(0, std::system(save.c_str()));

  ProgramDriver vxa;
  ASSERT_TRUE(vxa.Start({VXA_PROGRAM}, {"VXA_REGISTRY_FILE=" + registry, "ASAN_OPTIONS=detect_leaks=0"},
                        run + "/automation", run + "/vxa.out"));
  std::set<std::string> made;
  auto snapshot = [&](const std::string& hwnd, const std::string& name) {
    vxa.Idle();
    EXPECT_EQ(vxa.ui.Request({"snapshot", hwnd, (out / name).string()}), Words{"ok"}) << name;
    made.insert(name);
  };
  std::string dialog = vxa.Find({"kind=CConnectionDialog", "visible"});
  ASSERT_FALSE(dialog.empty());
  vxa.Idle();
  snapshot(dialog, "connect.png");
  ASSERT_EQ("", vxa.Connect());
  std::string frame = vxa.Find({"kind=CMainFrame"});

  // The first group of the tree, chosen and opened: the group's row and its agents' rows.
  ASSERT_FALSE(vxa.ClickTreeItem("CAcdGroupsTreeView", 1).empty());
  EXPECT_EQ(vxa.ui.Request({"key", "RIGHT"}), Words{"ok"});

  struct Page {
    const char* grid;
    const char* picture;
    int rows;  // header rows, the group, at least one agent
  };
  const Page pages[] = {{"CAcdStatusGridView", "current-status.png", 3},
                        {"CAcdStatsGridView", "status-statistics.png", 4},
                        {"CAcdCallStatsGridView", "call-statistics.png", 4}};
  for (int i = 0; i < 3; ++i) {
    std::string strip = vxa.Find({"kind=SEC3DTabControl", "visible"});
    Words tab = vxa.Query(strip, {"tab", std::to_string(i)});
    ASSERT_EQ(tab.size(), 4u);
    EXPECT_EQ(vxa.ui.Request({"click", strip,
                              std::to_string((std::atoi(tab[0].c_str()) + std::atoi(tab[2].c_str())) / 2),
                              std::to_string((std::atoi(tab[1].c_str()) + std::atoi(tab[3].c_str())) / 2)}),
              Words{"ok"});
    std::string grid = vxa.Find({std::string("kind=") + pages[i].grid, "visible"});
    ASSERT_FALSE(grid.empty()) << pages[i].grid;
    EXPECT_TRUE(vxa.WaitFor([&] {
      Words size = vxa.Query(grid, {"size"});
      return size.size() == 2 && std::atoi(size[0].c_str()) >= pages[i].rows;
    }, 30000)) << pages[i].grid;
    // Below the call statistics, their records.
    if (i == 2) {
      std::string records = vxa.Find({"kind=CAcdCallStatsDetailsView", "visible"});
      EXPECT_TRUE(vxa.WaitFor([&] {
        Words row = vxa.Query(records, {"row", "3"});
        return !row.empty() && !row[0].empty();
      }, 30000)) << "no call records";
    }
    snapshot(frame, pages[i].picture);
  }
  for (const std::string& shown : guidetest::PicturesShown()) EXPECT_TRUE(made.count(shown)) << shown << " is made by nothing";
  for (const std::string& name : made) EXPECT_GT(fs::file_size(out / name), 1000u) << name;
  vxa.Kill();
  if (!HasFailure()) std::system(("rm -rf " + run).c_str());
}
