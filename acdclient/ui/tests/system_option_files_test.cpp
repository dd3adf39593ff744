// vxa with the system's client option files as Debian lays them out: the program runs in a mount namespace of its
// own whose /etc/mysql is the test's (my.cnf including conf.d/ and mariadb.conf.d/), with the certificate authority
// of the TLS server set as the README says, in mariadb.conf.d/50-client.cnf.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/tests/program_driver.h"

using namespace vxatest;

namespace {

// The README's TLS block for the client option files, as an administrator writes it.
const char kClientBlock[] = "[client]\nssl-ca = /etc/mysql/acd-ca.pem\n";

std::string Contents(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void PutFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string FixtureFolder() {
  const std::string info = getenv("VXA_TESTDB_INFO") ? getenv("VXA_TESTDB_INFO") : "";
  return info.substr(0, info.rfind('/'));
}

std::string BuildFolder() { return getenv("VXA_BUILD_DIR") ? getenv("VXA_BUILD_DIR") : "."; }

// vxa in a mount namespace where etc is /etc/mysql, an empty file stands for /etc/my.cnf, and the program's folder
// is read-only, so that its log goes to the state folder the test gives it. MARIADB_HOME and MYSQL_HOME are unset:
// only the system's files and the (empty) home are read.
Words InPrivateEtc(const std::string& etc, const std::string& empty) {
  const std::string program = BuildFolder() + "/acdclient/ui/vxa";
  const std::string folder = program.substr(0, program.rfind('/'));
  return {"unshare", "--map-root-user", "--mount", "sh", "-c",
          "mount --bind \"$0\" /etc/mysql && { [ ! -e /etc/my.cnf ] || mount --bind \"$1\" /etc/my.cnf; } && "
          "mount --bind \"$2\" \"$2\" && mount -o remount,bind,ro \"$2\" && "
          "exec env -u MARIADB_HOME -u MYSQL_HOME \"$3\"",
          etc, empty, folder, program};
}

}  // namespace

TEST(SystemOptionFilesTest, TheAuthorityInMariadbConfDVerifiesTheServerAndAWrongOneIsRefusedNamingThatFile) {
  const TestServer& server = UseTestServer();
  char tmpl[] = "/tmp/vxa-etc-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  const std::string run = tmpl, etc = run + "/etc-mysql";
  ASSERT_EQ(0, std::system(("mkdir -p '" + etc + "/conf.d' '" + etc + "/mariadb.conf.d' '" + run + "/home'").c_str()));
  // Debian's own my.cnf and conf.d, and the site's file beside the package's.
  PutFile(etc + "/my.cnf", "[client-server]\nsocket = /run/mysqld/mysqld.sock\n\n!includedir /etc/mysql/conf.d/\n"
                             "!includedir /etc/mysql/mariadb.conf.d/\n");
  PutFile(etc + "/conf.d/mysql.cnf", "[mysql]\n");
  PutFile(etc + "/mariadb.conf.d/50-client.cnf", kClientBlock);
  // Lines the clients would stop at are passed over, with what follows a broken group header, and the log says so.
  PutFile(etc + "/mariadb.conf.d/60-broken.cnf", "port = 1\n[client\nssl-ca = /nonexistent.pem\n");
  PutFile(run + "/empty.cnf", "");
  const std::string stranger = MakeStrangerAuthority(run);
  ASSERT_FALSE(stranger.empty());

  const std::string registry = FreshRegistry();
  SaveConnection("site", "127.0.0.1", server.user, server.password);
  const std::string saved = Contents(registry);
  ASSERT_FALSE(saved.empty());
  const Words env = {"HOME=" + run + "/home", "XDG_STATE_HOME=" + run + "/state", "VXA_REGISTRY_FILE=" + registry};
  const std::string log = run + "/state/vxa/raz_oredad.log";

  // The server's own authority: the session is encrypted and the server's certificate verified.
  PutFile(etc + "/acd-ca.pem", Contents(FixtureFolder() + "/tls/ca.pem"));
  {
    ProgramDriver vxa;
    ASSERT_TRUE(vxa.Start(InPrivateEtc(etc, run + "/empty.cnf"), env, run + "/automation", run + "/vxa.out"))
        << Contents(run + "/vxa.out");
    EXPECT_EQ("", vxa.Connect()) << Contents(run + "/vxa.out") << Contents(log);
    const std::string lines = Contents(log);
    EXPECT_NE(std::string::npos, lines.find(", server certificate verified")) << lines;
    for (const char* note : {"Option files set: socket (/etc/mysql/my.cnf, line 2), ssl-ca "
                             "(/etc/mysql/mariadb.conf.d/50-client.cnf, line 2)",
                             "Option files: /etc/mysql/mariadb.conf.d/60-broken.cnf, line 1: an option outside any "
                             "group, passed over",
                             "Option files: /etc/mysql/mariadb.conf.d/60-broken.cnf, line 2: a group header without "
                             "its ']'"})
      EXPECT_NE(std::string::npos, lines.find(note)) << lines;
  }
  // One that did not sign the server's certificate: a box names the file and line that set it.
  PutFile(etc + "/acd-ca.pem", Contents(stranger));
  {
    ProgramDriver vxa;
    ASSERT_TRUE(vxa.Start(InPrivateEtc(etc, run + "/empty.cnf"), env, run + "/automation2", run + "/vxa2.out"))
        << Contents(run + "/vxa2.out");
    std::string dialog = vxa.Find({"kind=CConnectionDialog", "visible"});
    ASSERT_FALSE(dialog.empty());
    vxa.Idle();
    ASSERT_TRUE(vxa.ClickMiddle(vxa.ui.Value({"find", "in=" + dialog, "id=1047"})));
    const std::string expected =
        "The certificate of the database server at 127.0.0.1 could not be verified with the certificate authority "
        "that ssl-ca names in /etc/mysql/mariadb.conf.d/50-client.cnf (line 2), so the connection was not made.";
    std::string text;
    EXPECT_TRUE(vxa.WaitFor([&] {
      text = vxa.Text(vxa.ui.Value({"find", "in=" + vxa.ui.Value({"active"}), "id=65535"}));
      return text.rfind(expected, 0) == 0;
    })) << text;
  }
  EXPECT_EQ(saved, Contents(registry));
  ASSERT_EQ(0, std::system(("rm -rf '" + run + "'").c_str()));
}

// The block this test writes is the README's, as it stands there.
TEST(SystemOptionFilesTest, TheReadmeShowsTheBlockTheTestWrites) {
  const std::string readme = Contents(std::string(getenv("VXA_SOURCE_DIR")) + "/README.md");
  std::string indented;
  std::istringstream lines(kClientBlock);
  for (std::string line; std::getline(lines, line);) indented += "    " + line + "\n";
  EXPECT_NE(std::string::npos, readme.find(indented)) << indented;
}
