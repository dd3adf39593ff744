// The settings file and INI files are replaced whole: a save killed at any moment leaves the old or the new file,
// a link planted at a name the save writes is never written through, and the new file is synced before its rename.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/tests/save_checks.h"
#include "platform/registry/ini_file.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_file_form.h"
#include "platform/registry/registry_store.h"

namespace fs = std::filesystem;

namespace {

const int kFiller = 1000;

// One way of saving a file, with what makes its text whole.
struct Saver {
  const char* name;
  std::string file;  // below the test's folder
  // Fills the file (many values, so that a save takes a while), then changes one value to `round`.
  std::function<void(const std::string& path)> fill;
  std::function<bool(const std::string& path, int round)> save;
  // Whether the text holds every value filled in and one round.
  std::function<bool(const std::string& text)> whole;
  // The reason of the last failed save, where the interface tells one.
  std::function<std::optional<std::string>()> reason;
};

LONG SetSetting(const char* name, const std::string& text) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel\\VXA\\Settings", 0, nullptr, 0, KEY_WRITE, nullptr,
                           &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueEx(key, name, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
  RegCloseKey(key);
  return rc;
}

std::vector<Saver> Savers() {
  return {
      {"settings file", "vxa/registry",
       [](const std::string& path) {
         platform::RegistryStore::Instance().SetFile(path);
         platform::RegistryStore::Batch batch;
         for (int i = 0; i < kFiller; ++i) SetSetting(("filler" + std::to_string(i)).c_str(), std::string(40, 'f'));
       },
       [](const std::string& path, int round) {
         platform::RegistryStore::Instance().SetFile(path);
         return SetSetting("round", std::to_string(round)) == ERROR_SUCCESS;
       },
       [](const std::string& text) {
         platform::RegistryTree tree;
         std::string error;
         if (!platform::ParseRegistryFile(text, tree, error)) return false;
         platform::RegistryKey* key = &tree["HKEY_CURRENT_USER"];
         for (const char* name : {"Software", "Ostrel", "VXA", "Settings"})
           if (!(key = key->FindSubkey(name))) return false;
         return key->FindValue("round") && key->Values().size() == kFiller + 1u;
       },
       []() -> std::optional<std::string> {
         std::string file, reason;
         platform::RegistryStore::Instance().TakeWriteFailure(file, reason);
         return reason;
       }},
      {"INI file", "grid.ini",
       [](const std::string& path) {
         std::ofstream out(path);
         out << "[Filler]\n";
         for (int i = 0; i < kFiller; ++i) out << "filler" << i << "=" << std::string(40, 'f') << "\n";
       },
       [](const std::string& path, int round) {
         return WritePrivateProfileString("Grid", "round", std::to_string(round).c_str(), path.c_str()) != FALSE;
       },
       [](const std::string& text) {
         return text.find("filler" + std::to_string(kFiller - 1) + "=" + std::string(40, 'f') + "\n") !=
                    std::string::npos &&
                text.find("\n[Grid]\nround=") != std::string::npos && text.back() == '\n';
       },
       []() -> std::optional<std::string> { return std::nullopt; }},
  };
}

class FileSaves : public ::testing::Test {
protected:
  void SetUp() override { fs::create_directories(m_dir / "vxa"); }
  void TearDown() override { platform::RegistryStore::Instance().SetFile(""); }
  savecheck::Folder m_folder{"saves"};
  const fs::path m_dir = m_folder.Path();
};

TEST_F(FileSaves, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  for (const Saver& s : Savers()) {
    SCOPED_TRACE(s.name);
    const std::string path = (m_dir / s.file).string();
    s.fill(path);
    ASSERT_TRUE(s.save(path, 0));
    savecheck::KillDuringSaves(
        5, [&](int i) { s.save(path, i + 1); },
        [&](int) {
          const std::string text = savecheck::ReadBytes(path);
          EXPECT_TRUE(s.whole(text)) << "a text of " << text.size() << " bytes";
        });
  }
}

TEST_F(FileSaves, LinksPlantedAtTheNamesASaveWritesAreNeverWrittenThrough) {
  const fs::path victim = m_dir / "victim";
  // A text both readers take, so that what a save of a link does is not hidden by a damaged file's handling.
  const std::string victimText = "[HKEY_CURRENT_USER\\Victim]\n\"v\"=\"1\"\n";
  std::ofstream(victim) << victimText;
  const std::string pid = std::to_string(getpid());
  for (const Saver& s : Savers()) {
    SCOPED_TRACE(s.name);
    const std::string path = (m_dir / s.file).string();
    s.fill(path);
    // The names earlier versions wrote before their rename, and the settings file's lock.
    for (const std::string& planted : {".tmp-" + pid, ".part" + pid, std::string(".lock")})
      if (!fs::exists(path + planted)) fs::create_symlink(victim, path + planted);
    EXPECT_TRUE(s.save(path, 1)) << s.reason().value_or("");
    EXPECT_TRUE(s.whole(savecheck::ReadBytes(path)));
    // The chosen name itself a link: refused, with the reason.
    const std::string linked = path + "-linked";
    fs::create_symlink(victim, linked);
    EXPECT_FALSE(s.save(linked, 2));
    if (const auto reason = s.reason()) EXPECT_NE(std::string::npos, reason->find("symbolic link")) << *reason;
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_EQ(victimText, savecheck::ReadBytes(victim));
  }
  // A link at the lock of a settings file not locked yet: no lock, no save, and nothing made where it points.
  const fs::path lockless = m_dir / "lockless";
  fs::create_symlink(m_dir / "made-through-the-link", lockless.string() + ".lock");
  platform::RegistryStore::Instance().SetFile(lockless.string());
  EXPECT_EQ(ERROR_CANTWRITE, SetSetting("x", "1"));
  EXPECT_FALSE(fs::exists(m_dir / "made-through-the-link"));
  EXPECT_FALSE(fs::exists(lockless));
}

TEST_F(FileSaves, EachSaveSyncsTheNewFileBeforeItsRenameAndTheFolderAfter) {
  for (const Saver& s : Savers()) {
    SCOPED_TRACE(s.name);
    const std::string path = (m_dir / s.file).string();
    s.fill(path);
    const auto calls = savecheck::TraceSave([&] {
      if (!s.save(path, 1)) _exit(4);
    });
    EXPECT_EQ("", savecheck::SyncedBeforeRename(calls, path));
  }
}

}  // namespace
