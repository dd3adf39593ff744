// The settings file and INI files are replaced whole: a save killed at any moment leaves the old or the new file,
// a link planted at a name the save writes is never written through, and the new file is synced before its rename.
#include <gtest/gtest.h>
#include <sys/wait.h>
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

// Answers what `act` answers, run in a forked child; nullopt when the child could not run it (no namespace).
std::optional<std::string> InChild(const std::function<std::optional<std::string>()>& act) {
  EXPECT_EQ(1, savecheck::ThreadCount());
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::optional<std::string> answer = act();
    if (!answer) _exit(77);
    const bool written = write(fds[1], answer->data(), answer->size()) == (ssize_t)answer->size();
    _exit(written ? 0 : 3);
  }
  close(fds[1]);
  std::string answer;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) answer.append(buf, (size_t)n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return answer;
}

// A settings file that cannot be written tells why, naming the folder when the folder is what refuses: one that is
// read-only (which stops root too), or a file where it should be; a file that cannot be read is told when it is met
// and is never written over.
TEST_F(FileSaves, AFailureNamesTheFolderThatRefusesAndTheRealCause) {
  struct Case {
    const char* what;
    std::string file;
    bool readOnly;  // the folder `ro` read-only for the save
    platform::RegistryStore::WriteFailure want;
  };
  const std::string ro = (m_dir / "ro").string(), plain = (m_dir / "plain").string();
  fs::create_directories(ro + "/config/vxa");
  fs::create_directories(m_dir / "folder-named-registry" / "registry");
  std::ofstream(plain) << "a file";
  const Case cases[] = {
      {"a read-only folder", ro + "/config/vxa/registry", true,
       {ro + "/config/vxa/registry", ro + "/config/vxa", "Read-only file system"}},
      {"a read-only folder to be made", ro + "/config/new/registry", true,
       {ro + "/config/new/registry", ro + "/config/new", "Read-only file system"}},
      {"a file where the folder should be", plain + "/vxa/registry", false,
       {plain + "/vxa/registry", plain + "/vxa", "Not a directory"}},
      {"a file that cannot be read", (m_dir / "folder-named-registry" / "registry").string(), false,
       {(m_dir / "folder-named-registry" / "registry").string(), "", "Is a directory", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> told = InChild([&]() -> std::optional<std::string> {
      if (c.readOnly && !savecheck::MakeFolderReadOnlyHere(ro)) return std::nullopt;
      platform::RegistryStore& store = platform::RegistryStore::Instance();
      platform::RegistryStore::WriteFailure first, again;
      store.TakeWriteFailure(first);  // an earlier test's
      store.SetFile(c.file);
      // The first read tells a file that cannot be read; the first failed save tells the rest.
      HKEY key = nullptr;
      RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);
      if (c.want.unreadable != store.TakeWriteFailure(first)) return "told " + first.reason + " before any save";
      if (SetSetting("poll_rate", "5000") != ERROR_CANTWRITE) return std::string("saved");
      if (!c.want.unreadable && !store.TakeWriteFailure(first)) return std::string("not told");
      SetSetting("poll_rate", "6000");
      if (store.TakeWriteFailure(again)) return std::string("told twice");
      return first.file + "|" + first.folder + "|" + first.reason + "|" + (first.unreadable ? "unreadable" : "");
    });
    if (!told) {
      GTEST_SKIP() << "no mount namespace of its own for a read-only folder";
    }
    EXPECT_EQ(c.want.file + "|" + c.want.folder + "|" + c.want.reason + "|" + (c.want.unreadable ? "unreadable" : ""),
              *told);
  }
  EXPECT_FALSE(fs::exists(ro + "/config/new"));
  EXPECT_TRUE(fs::is_directory(m_dir / "folder-named-registry" / "registry"));
}

}  // namespace
