#include "platform/base/whole_file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/tests/save_checks.h"

namespace fs = std::filesystem;
using platform::WholeFileWriter;

namespace {

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class WholeFileWriterTest : public ::testing::Test {
protected:
  void SetUp() override { m_umask = umask(022); }
  void TearDown() override { umask(m_umask); }
  // The names in the folder but the ones given: a temporary file left behind shows here.
  std::vector<std::string> Others(const std::set<std::string>& known) const {
    std::vector<std::string> others;
    for (const auto& e : fs::directory_iterator(m_dir))
      if (!known.count(e.path().filename().string())) others.push_back(e.path().filename().string());
    return others;
  }

  savecheck::Folder m_folder{"writer"};
  const fs::path m_dir = m_folder.Path();
  mode_t m_umask = 0;
};

// A new file and a replaced one get the text whole and the permission bits asked for; nothing else is left.
TEST_F(WholeFileWriterTest, WritesTheTextWholeWithThePermissionsAskedFor) {
  struct Case {
    const char* what;
    mode_t existing;  // 0: no file before
    WholeFileWriter::Options options;
    mode_t want;
  };
  const Case cases[] = {
      {"new, the umask narrows", 0, {0666, false, true}, 0644},
      {"replaced, its bits kept", 0640, {0666, false, true}, 0640},
      {"new, exact", 0, {0600, true, false}, 0600},
      {"replaced, exact", 0644, {0600, true, false}, 0600},
      {"replaced, kept before exact", 0640, {0600, true, true}, 0640},
  };
  const fs::path target = m_dir / "file.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(target);
    if (c.existing) {
      std::ofstream(target) << "old text that is longer than the new one";
      fs::permissions(target, (fs::perms)c.existing);
    }
    std::string reason;
    ASSERT_TRUE(WholeFileWriter::WriteWhole(target, std::string("new\r\n\0text", 10), c.options, &reason)) << reason;
    EXPECT_EQ(std::string("new\r\n\0text", 10), savecheck::ReadBytes(target));
    EXPECT_EQ(c.want, ModeOf(target));
    EXPECT_EQ(std::vector<std::string>(), Others({"file.txt"}));
  }
}

// Nothing is written through a link or into anything but a regular file, whatever the name leads to; the reason is
// clear, and no temporary file stays.
TEST_F(WholeFileWriterTest, RefusesATargetThatIsNotARegularFile) {
  const fs::path victim = m_dir / "victim";
  const std::string victimText = "the file a link names\n";
  std::ofstream(victim) << victimText;
  std::ofstream(m_dir / "plain") << "x";
  fs::create_directory(m_dir / "folder");
  ASSERT_EQ(0, mkfifo((m_dir / "fifo").c_str(), 0600));
  fs::create_symlink(victim, m_dir / "link");
  fs::create_symlink(m_dir / "created-through", m_dir / "dangling");
  struct Case {
    const char* name;
    int error;
    const char* says;
  };
  const Case cases[] = {
      {"link", ELOOP, "symbolic link"},
      {"dangling", ELOOP, "symbolic link"},
      {"folder", EINVAL, "not a regular file"},
      {"fifo", EINVAL, "not a regular file"},
      {"missing/file", ENOENT, "No such file"},
      {"plain/file", ENOTDIR, "Not a directory"},
      {"folder/", EISDIR, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeFileWriter writer;
    const bool opened = writer.Open((m_dir / c.name).string(), {});
    EXPECT_FALSE(opened && writer.Write("new", 3) && writer.Commit());
    EXPECT_EQ(c.error, writer.Error());
    EXPECT_NE(std::string::npos, writer.Reason().find(c.says)) << writer.Reason();
  }
  EXPECT_EQ(victimText, savecheck::ReadBytes(victim));
  EXPECT_TRUE(fs::is_symlink(m_dir / "link"));
  EXPECT_FALSE(fs::exists(m_dir / "created-through"));
  EXPECT_TRUE(fs::is_fifo(m_dir / "fifo"));
  EXPECT_EQ(std::vector<std::string>(), Others({"victim", "plain", "folder", "fifo", "link", "dangling"}));
}

// The temporary file's name cannot be foretold, so no link waits there; a link put in its place once it is made,
// or at the names an earlier writer used, is never written through, and the target stays as it was.
TEST_F(WholeFileWriterTest, LinksPlantedAtTemporaryNamesAreNeverWrittenThrough) {
  const fs::path target = m_dir / "report.csv", victim = m_dir / "victim";
  const std::string victimText = "untouched\n", oldText = "old report\n";
  std::ofstream(victim) << victimText;
  std::ofstream(target) << oldText;
  const std::string pid = std::to_string(getpid());
  for (const std::string& planted : {".part" + pid, ".tmp-" + pid, std::string(".tmp")})
    fs::create_symlink(victim, target.string() + planted);

  const std::regex form(std::regex_replace(target.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                        R"(\.tmp-)" + pid + R"(-[A-Za-z0-9]{12})");
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    WholeFileWriter writer;
    ASSERT_TRUE(writer.Open(target, {})) << writer.Reason();
    EXPECT_TRUE(std::regex_match(writer.TemporaryPath(), form)) << writer.TemporaryPath();
    names.insert(writer.TemporaryPath());
  }
  EXPECT_EQ(20u, names.size()) << "every name new";

  std::string reason;
  ASSERT_TRUE(WholeFileWriter::WriteWhole(target, "new report\n", {}, &reason)) << reason;
  EXPECT_EQ("new report\n", savecheck::ReadBytes(target));

  // Its own file swapped for a link while it writes: the writer writes its file, then refuses to rename the link.
  WholeFileWriter writer;
  ASSERT_TRUE(writer.Open(target, {}));
  const std::string temp = writer.TemporaryPath();
  ASSERT_EQ(0, unlink(temp.c_str()));
  ASSERT_EQ(0, symlink(victim.c_str(), temp.c_str()));
  EXPECT_TRUE(writer.Write("swapped\n", 8));
  EXPECT_FALSE(writer.Commit());
  EXPECT_NE(std::string::npos, writer.Reason().find("replaced")) << writer.Reason();
  EXPECT_EQ("new report\n", savecheck::ReadBytes(target));
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(victimText, savecheck::ReadBytes(victim));
  EXPECT_EQ(std::vector<std::string>(),
            Others({"report.csv", "victim", "report.csv.part" + pid, "report.csv.tmp-" + pid, "report.csv.tmp"}));
}

// Killed at any moment, the writer leaves the old file or the new one, whole; a later start removes what a killed
// writer left beside it, and leaves a living writer's file alone.
TEST_F(WholeFileWriterTest, AKilledWriterLeavesTheOldOrTheNewFileWhole) {
  const fs::path target = m_dir / "settings";
  const std::string texts[] = {std::string(600 << 10, 'a'), std::string(400 << 10, 'b') + "end\n"};
  std::ofstream(target, std::ios::binary) << texts[1];
  savecheck::KillDuringSaves(
      12, [&](int i) { WholeFileWriter::WriteWhole(target, texts[i % 2], {0600, true, false}, nullptr); },
      [&](int) {
        const std::string now = savecheck::ReadBytes(target);
        EXPECT_TRUE(now == texts[0] || now == texts[1]) << "a file of " << now.size() << " bytes";
      });
  // What the killed writers left, and a living writer's file.
  const std::string living = "settings.tmp-" + std::to_string(getpid()) + "-living";
  std::ofstream(m_dir / living) << "busy";
  WholeFileWriter::RemoveAbandoned(target);
  EXPECT_EQ(std::vector<std::string>{living}, Others({"settings"}));
}

// The new file reaches the disk before its rename, and the rename before the writer answers.
TEST_F(WholeFileWriterTest, TheFileIsSyncedBeforeItsRenameAndTheFolderAfter) {
  const fs::path target = m_dir / "synced";
  std::ofstream(target) << "old";
  const auto calls = savecheck::TraceSave([&] {
    if (!WholeFileWriter::WriteWhole(target, "new", {}, nullptr)) _exit(4);
  });
  EXPECT_EQ("", savecheck::SyncedBeforeRename(calls, target.string()));
}

}  // namespace
