// The client option files as the command-line clients read them, on a folder of the test's own laid out as Debian
// lays out /etc/mysql: includes in their order, the groups read, values as written, and lines passed over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "acdclient/engine/session/option_files.h"

namespace {

class OptionFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vxa-options-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    root = tmpl;
  }
  void TearDown() override { ASSERT_EQ(0, std::system(("rm -rf '" + root + "'").c_str())); }
  // Makes the folders on the way to the file and returns its full path. The unnamed stream is
  // closed at the end of its statement, so the text is complete before a test reads it.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = root + "/" + name;
    const size_t slash = path.rfind('/');
    EXPECT_EQ(0, std::system(("mkdir -p '" + path.substr(0, slash) + "'").c_str()));
    std::ofstream(path) << text;
    return path;
  }
  // "name=value@file:line" of each setting, the file relative to the root.
  std::vector<std::string> Described(const AcdOptionFiles& files) {
    std::vector<std::string> out;
    // A setting without "=" is shown by its name alone, one with an empty value as "name=".
    // Cutting off root and its slash needs each file to lie under root.
    for (const AcdOptionSetting& s : files.Settings())
      out.push_back(s.name + (s.hasValue ? "=" + s.value : "") + "@" + s.file.substr(root.size() + 1) + ":" +
                    std::to_string(s.line));
    return out;
  }
  std::string root;
};

}  // namespace

TEST_F(OptionFilesTest, IncludedFoldersAreReadInNameOrderWhereTheyAreIncluded) {
  const std::string main = Write("etc/mysql/my.cnf", "[client-server]\nsocket = /run/mysqld/mysqld.sock\n\n"
                                                     "!includedir " + root + "/etc/mysql/conf.d/\n"
                                                     "!includedir " + root + "/etc/mysql/mariadb.conf.d/\n"
                                                     "port = 3307\n");
  // The [mysql] group is not among those read: its port appears in no setting and no note, though
  // the file counts as read.
  Write("etc/mysql/conf.d/mysql.cnf", "[mysql]\nport = 1\n");
  // Written before 50-client.cnf but expected after it, so that order of creation cannot pass for
  // order of name.
  Write("etc/mysql/mariadb.conf.d/60-site.cnf", "[client-mariadb]\nssl-ca = /etc/mysql/second.pem\n");
  Write("etc/mysql/mariadb.conf.d/50-client.cnf", "# site\n[client]\nssl-ca = /etc/mysql/first.pem\n[mysqld]\nx=1\n");
  // Only *.cnf files are read; a folder of that name is no file.
  Write("etc/mysql/mariadb.conf.d/70-old.cnf.bak", "[client]\nport = 2\n");
  Write("etc/mysql/mariadb.conf.d/README", "[client]\nport = 3\n");
  Write("etc/mysql/mariadb.conf.d/80-folder.cnf/x.cnf", "[client]\nport = 4\n");
  // An included file starts outside any group, and the including file's group goes on after it.
  Write("etc/mysql/mariadb.conf.d/90-bare.cnf", "port = 5\n");
  // Group names match whatever their case, as [VXA] and [Client] show. The relative include starts
  // from the folder of the including file, and its ".." stays in the reported path.
  const std::string user = Write("home/.my.cnf", "[VXA]\nport=3308\n[client]\n!include ../etc/mysql/extra.cnf\n");
  Write("etc/mysql/extra.cnf", "[Client]\nssl-ca=/home/third.pem\n");

  const AcdOptionFiles files = AcdOptionFiles::Read({root + "/etc/my.cnf", main, user});
  // A name set several times keeps each of its settings in reading order, so ssl-ca appears three
  // times; nothing is merged.
  EXPECT_EQ((std::vector<std::string>{"socket=/run/mysqld/mysqld.sock@etc/mysql/my.cnf:2",
                                      "ssl-ca=/etc/mysql/first.pem@etc/mysql/mariadb.conf.d/50-client.cnf:3",
                                      "ssl-ca=/etc/mysql/second.pem@etc/mysql/mariadb.conf.d/60-site.cnf:2",
                                      "port=3307@etc/mysql/my.cnf:6", "port=3308@home/.my.cnf:2",
                                      "ssl-ca=/home/third.pem@home/../etc/mysql/extra.cnf:2"}),
            Described(files));
  // The seven are my.cnf, mysql.cnf, the 50, 60 and 90 files, .my.cnf and extra.cnf. The first
  // path given, etc/my.cnf, does not exist: it is not counted and gets no note.
  EXPECT_EQ(7u, files.Files().size());
  ASSERT_EQ(1u, files.Notes().size());
  EXPECT_EQ(root + "/etc/mysql/mariadb.conf.d/90-bare.cnf, line 1: an option outside any group, passed over",
            files.Notes()[0]);
}

TEST_F(OptionFilesTest, ValuesAreReadAsTheClientsReadThem) {
  const std::string file = Write("my.cnf",
                                 "[client]\n"
                                 "ssl-ca = \"/a b/#c.pem\"   # a comment\n"
                                 "ssl_cert='x y' ; not a comment\n"
                                 "init-command = a\\tb\\\\c\\sd\\qe\n"
                                 "  loose-Port=3306#comment\n"
                                 "compress\n"
                                 "tls-version =\n"
                                 "\t; a comment\n");
  EXPECT_EQ((std::vector<std::string>{"ssl-ca=/a b/#c.pem@my.cnf:2", "ssl-cert='x y' ; not a comment@my.cnf:3",
                                      "init-command=a\tb\\c d\\qe@my.cnf:4", "port=3306@my.cnf:5",
                                      "compress@my.cnf:6", "tls-version=@my.cnf:7"}),
            Described(AcdOptionFiles::Read({file})));
}

// Where the clients stop with a fatal error, the reading passes over the line, notes why, and goes on.
TEST_F(OptionFilesTest, AMalformedLineIsPassedOverAndTheReadingGoesOn) {
  // The include stands before the port, so each level adds its port=1 only after the level below
  // it has returned.
  const std::string loop = Write("loop.cnf", "[client]\n!include " + root + "/loop.cnf\nport=1\n");
  // Opening a FIFO for reading waits for a writer, and there is none here: unless the file's type
  // is checked first, the test hangs.
  ASSERT_EQ(0, mkfifo((root + "/fifo.cnf").c_str(), 0600));
  const std::string file = Write("my.cnf",
                                 "port=1\n"
                                 "[client\n"
                                 "port=2\n"
                                 "[client]\n"
                                 "!include\n"
                                 "!includes " + root + "/x.cnf\n"
                                 "!include " + root + "/fifo.cnf\n"
                                 "!include " + root + "/missing.cnf\n"
                                 "!includedir " + root + "/missing\n"
                                 "= 3\n"
                                 "port=4\n");
  const AcdOptionFiles files = AcdOptionFiles::Read({file, loop});
  const std::vector<std::string> settings = Described(files);
  // One port=4 from my.cnf, one port=1 from loop.cnf itself and one from each of its
  // kMaxIncludeDepth nested readings: with a limit of 10, 1 + 1 + 10 = 12.
  ASSERT_EQ(AcdOptionFiles::kMaxIncludeDepth + 2, (int)settings.size());
  EXPECT_EQ("port=4@my.cnf:11", settings[0]);
  for (size_t i = 1; i < settings.size(); ++i) EXPECT_EQ("port=1@loop.cnf:3", settings[i]);
  const std::string at = root + "/my.cnf, line ";
  EXPECT_EQ((std::vector<std::string>{
                at + "1: an option outside any group, passed over",
                at + "2: a group header without its ']': the options up to the next group are passed over",
                at + "5: !include without a file or folder, passed over",
                at + "6: unknown directive !includes, passed over",
                root + "/fifo.cnf: not a regular file, passed over",
                at + "10: an option without a name, passed over",
                root + "/loop.cnf, line 2: !include more than 10 files deep, passed over",
            }),
            files.Notes());
}

TEST_F(OptionFilesTest, TheDefaultFilesFollowTheClientsOrder) {
  const std::string home = root + "/home", mariadb = root + "/mariadb", mysql = root + "/mysql";
  Write("home/.my.cnf", "[client]\nport=3\n");
  Write("mariadb/my.cnf", "[client]\nport=2\n");
  Write("mysql/my.cnf", "[client]\nport=1\n");
  // MARIADB_HOME wins over MYSQL_HOME: with both set, mysql/my.cnf is not read at all. The file in
  // HOME is read in each case, and last.
  struct Case {
    const char* mariadbHome;
    const char* mysqlHome;
    std::vector<std::string> expected;
  } cases[] = {
      {nullptr, nullptr, {"port=3@home/.my.cnf:2"}},
      {nullptr, mysql.c_str(), {"port=1@mysql/my.cnf:2", "port=3@home/.my.cnf:2"}},
      {mariadb.c_str(), mysql.c_str(), {"port=2@mariadb/my.cnf:2", "port=3@home/.my.cnf:2"}},
  };
  const char* saved[3] = {getenv("HOME"), getenv("MARIADB_HOME"), getenv("MYSQL_HOME")};
  const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
  set("HOME", home.c_str());
  for (const Case& c : cases) {
    set("MARIADB_HOME", c.mariadbHome);
    set("MYSQL_HOME", c.mysqlHome);
    std::vector<std::string> ours;
    // The system's own files come first; of them this checks only that they come before ours.
    const AcdOptionFiles files = AcdOptionFiles::ReadDefault();
    // rfind from position 0 can match only at the start, so this keeps the settings of files under
    // root and leaves out those of the machine running the test.
    for (const AcdOptionSetting& s : files.Settings())
      if (s.file.rfind(root, 0) == 0) ours.push_back(s.name + "=" + s.value + "@" + s.file.substr(root.size() + 1) +
                                                     ":" + std::to_string(s.line));
    EXPECT_EQ(c.expected, ours);
    ASSERT_FALSE(files.Files().empty());
    EXPECT_EQ(home + "/.my.cnf", files.Files().back());
  }
  set("HOME", saved[0] ? keep[0].c_str() : nullptr);
  set("MARIADB_HOME", saved[1] ? keep[1].c_str() : nullptr);
  set("MYSQL_HOME", saved[2] ? keep[2].c_str() : nullptr);
}
