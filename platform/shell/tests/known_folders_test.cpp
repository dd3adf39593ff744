/*
 * Checks the folder answers against environments set up by the test itself, and the creation of
 * private folders. A fixture builds a scratch tree, points HOME into it and changes variables
 * through a helper that restores them when the fixture is destroyed. Two tests walk tables of
 * cases within one process, so an answer kept from an earlier case would fail a later one.
 */
#include "platform/shell/known_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace platform::shell;

namespace {

// Sets the variables a case names (nullopt: unset) and puts every one back as it was.
class Environment {
public:
  // Runs when the fixture is destroyed, which is after TearDown, so HOME still names the removed
  // scratch tree for a moment.
  ~Environment() {
    for (auto& [name, value] : m_saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    // Only the first Set of a name saves the old value; saving again would make a test's own value
    // the one restored.
    if (!m_saved.count(name)) {
      const char* old = std::getenv(name.c_str());
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

class KnownFoldersTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's tree;
    // remove_all clears what an earlier run with the same id may have left.
    m_dir = fs::temp_directory_path() / ("vxa-folders-" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "home");
    m_env.Set("HOME", (m_dir / "home").string());
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string Home() const { return (m_dir / "home").string(); }

  fs::path m_dir;
  Environment m_env;
};

TEST_F(KnownFoldersTest, BaseFoldersFollowTheEnvironmentAsItIsNow) {
  // The fallback expected for an unset or relative HOME is worked out from the password database
  // here, so the test holds for whichever user runs it.
  const std::string passwdHome = [] {
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir && *pw->pw_dir == '/' ? std::string(pw->pw_dir) : std::string("/");
  }();
  struct Case {
    std::optional<std::string> home, config, state;
    // An empty wantConfig or wantState means the default below passwdHome, filled in by the loop.
    std::string wantHome, wantConfig, wantState;
  };
  const std::string h = Home();
  const Case cases[] = {
      {h, std::nullopt, std::nullopt, h, h + "/.config", h + "/.local/state"},
      {h, "/x/conf", "/y/state", h, "/x/conf", "/y/state"},
      // Relative and empty values are not the user's folders.
      {h, "conf", "", h, h + "/.config", h + "/.local/state"},
      {"relative/home", std::nullopt, std::nullopt, passwdHome, "", ""},
      {std::nullopt, "/c", std::nullopt, passwdHome, "/c", ""},
  };
  for (const Case& c : cases) {
    m_env.Set("HOME", c.home);
    m_env.Set("XDG_CONFIG_HOME", c.config);
    m_env.Set("XDG_STATE_HOME", c.state);
    SCOPED_TRACE(c.home.value_or("(unset)") + " " + c.config.value_or("(unset)"));
    EXPECT_EQ(c.wantHome, HomeFolder());
    // With passwdHome "/" the prefix is dropped, so the expected path is "/.config" and not
    // "//.config".
    const std::string below = passwdHome == "/" ? "" : passwdHome;
    EXPECT_EQ(c.wantConfig.empty() ? below + "/.config" : c.wantConfig, ConfigHome());
    EXPECT_EQ(c.wantState.empty() ? below + "/.local/state" : c.wantState, StateHome());
  }
}

TEST_F(KnownFoldersTest, DocumentsFolderIsTheNamedFolderWhenItIsOne) {
  fs::create_directories(m_dir / "home/Reports");
  // A folder outside home, to show that an absolute path is taken as well as one starting with
  // $HOME.
  fs::create_directories(m_dir / "other/Docs");
  const fs::path config = m_dir / "config";
  fs::create_directories(config);
  m_env.Set("XDG_CONFIG_HOME", config.string());
  struct Case {
    std::optional<std::string> line;  // the user-dirs file's line; none: no file
    std::string want;
  };
  const Case cases[] = {
      {std::nullopt, ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Reports\"", Home() + "/Reports"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Reports/\"", Home() + "/Reports"},
      {"XDG_DOCUMENTS_DIR=\"" + (m_dir / "other/Docs").string() + "\"", (m_dir / "other/Docs").string()},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Missing\"", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"", ""},  // the desktop's way of saying "none"
      {"XDG_DOCUMENTS_DIR=Reports", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/Reports\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.value_or("(no file)"));
    // Without this the case that has no file would depend on its place in the table, as a
    // preceding case's file would still be there.
    fs::remove(config / "user-dirs.dirs");
    // The temporary stream is closed at the end of the statement, so the lines are on disk before
    // DocumentsFolder reads them.
    if (c.line) std::ofstream(config / "user-dirs.dirs") << "# written by the desktop\n" << *c.line << "\n";
    EXPECT_EQ(c.want, DocumentsFolder());
  }
  // Another configuration folder, named after the first answers, is read afresh.
  const fs::path second = m_dir / "config2";
  fs::create_directories(second);
  std::ofstream(second / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Reports\"\n";
  m_env.Set("XDG_CONFIG_HOME", second.string());
  EXPECT_EQ(Home() + "/Reports", DocumentsFolder());
}

TEST_F(KnownFoldersTest, MakeUserFolderMakesPrivateLevelsAndReportsWhatStopsIt) {
  const fs::path deep = m_dir / "a/b/c";
  ASSERT_TRUE(MakeUserFolder(deep.string()));
  // The levels in between are checked too, not just the last; the mask 0777 drops the file type
  // bits from st_mode.
  for (const fs::path& p : {m_dir / "a", m_dir / "a/b", deep}) {
    struct stat st {};
    ASSERT_EQ(0, stat(p.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777) << p;
  }
  EXPECT_TRUE(MakeUserFolder(deep.string())) << "an existing folder";
  std::ofstream(m_dir / "file") << "x";
  // Cleared so that the ENOTDIR expected below must come from the call under test. A plain file
  // stops it both as the last level and as a level above.
  errno = 0;
  EXPECT_FALSE(MakeUserFolder((m_dir / "file").string()));
  EXPECT_EQ(ENOTDIR, errno);
  errno = 0;
  EXPECT_FALSE(MakeUserFolder((m_dir / "file/below").string()));
  EXPECT_EQ(ENOTDIR, errno);
}

}  // namespace
