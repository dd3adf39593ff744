// The CSV file a page is exported to is replaced whole: an export killed at any moment leaves the old file or the
// new one, a link planted at a name it writes is never written through, and the new file is synced before its
// rename.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "acdclient/ui/reports/report_csv.h"
#include "platform/base/tests/save_checks.h"

namespace fs = std::filesystem;

namespace {

// A large page whose every cell names the round.
std::vector<AcdReportTable> Page(int round) {
  AcdReportTable table{{"Agent", "Calls", "Talk time"}};
  for (int r = 0; r < 20000; ++r)
    table.push_back({"Agent " + std::to_string(r), std::to_string(round), "0:0" + std::to_string(round % 10)});
  return {table};
}

class CsvFileTest : public ::testing::Test {
protected:
  savecheck::Folder m_folder{"csv"};
  const fs::path m_dir = m_folder.Path();
  const std::string m_csv = (m_dir / "calls.csv").string();
};

TEST_F(CsvFileTest, AKilledExportLeavesTheOldOrTheNewFileWhole) {
  std::vector<std::string> texts;
  for (int round = 0; round < 2; ++round) texts.push_back("\xEF\xBB\xBF" + AcdCsvText(Page(round)[0]));
  CString error;
  ASSERT_TRUE(AcdWriteCsv(m_csv.c_str(), Page(1), error)) << error.GetString();
  const std::vector<AcdReportTable> pages[] = {Page(0), Page(1)};
  savecheck::KillDuringSaves(
      6, [&](int i) { AcdWriteCsv(m_csv.c_str(), pages[i % 2], error); },
      [&](int) {
        const std::string now = savecheck::ReadBytes(m_csv);
        EXPECT_TRUE(now == texts[0] || now == texts[1]) << "a file of " << now.size() << " bytes";
      });
}

TEST_F(CsvFileTest, LinksPlantedAtTheNamesAnExportWritesAreNeverWrittenThrough) {
  const fs::path victim = m_dir / "victim";
  const std::string victimText = "the file a link names\n";
  std::ofstream(victim) << victimText;
  fs::create_symlink(victim, m_csv + ".part" + std::to_string(getpid()));
  CString error;
  EXPECT_TRUE(AcdWriteCsv(m_csv.c_str(), Page(1), error)) << error.GetString();
  const std::string linked = (m_dir / "linked.csv").string();
  fs::create_symlink(victim, linked);
  EXPECT_FALSE(AcdWriteCsv(linked.c_str(), Page(2), error));
  EXPECT_EQ(0u, std::string(error.GetString()).find("Cannot write \"" + linked + "\": It is a symbolic link"))
      << error.GetString();
  EXPECT_TRUE(fs::is_symlink(linked));
  EXPECT_EQ(victimText, savecheck::ReadBytes(victim));
}

TEST_F(CsvFileTest, AnExportSyncsTheNewFileBeforeItsRenameAndTheFolderAfter) {
  const auto calls = savecheck::TraceSave([&] {
    CString error;
    if (!AcdWriteCsv(m_csv.c_str(), Page(1), error)) _exit(4);
  });
  EXPECT_EQ("", savecheck::SyncedBeforeRename(calls, m_csv));
}

}  // namespace
