// How a session finds its server: the host address as typed, the client option files and the environment, against
// the fixture's server (no TLS).
#include <gtest/gtest.h>

#include <string>

#include "acdclient/engine/session/client_options.h"
#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/tests/test_server.h"

TEST(HostAddressTest, APortFollowsTheLastColonOrTheBrackets) {
  struct Case {
    const char* typed;
    const char* host;
    unsigned port;
  };
  const Case cases[] = {
      {"db.example", "db.example", 0},  {"db.example:3307", "db.example", 3307}, {"[fd00::5]:3307", "fd00::5", 3307},
      {"[fd00::5]", "fd00::5", 0},      {"fd00::5", "fd00::5", 0},               {"db:65535", "db", 65535},
      {"db:port", "db:port", 0},        {"db:0", "db:0", 0},                     {"db:65536", "db:65536", 0},
      {":3307", ":3307", 0},            {"[fd00::5]x", "[fd00::5]x", 0},         {"", "", 0},
  };
  for (const Case& c : cases) {
    AcdHostAddress a = AcdHostAddress::Parse(c.typed);
    EXPECT_EQ(c.host, a.host) << c.typed;
    EXPECT_EQ(c.port, a.port) << c.typed;
  }
}

// The environment names this process's server; a system's option files (Debian's name a socket in [client-server])
// do not move it elsewhere. Without it the files' port is taken, and their character set.
TEST(ClientOptionsTest, TheEnvironmentWinsOverTheFilesWhichWinOverTheLibrary) {
  const TestServer& server = UseTestServer();
  {
    OptionFileHome home("[client-server]\nsocket=/nonexistent/mysqld.sock\nport=1\n");
    for (const char* host : {"localhost", "127.0.0.1"}) {
      AcdConnection conn;
      EXPECT_EQ(1, conn.Connect(host, server.user.c_str(), server.password.c_str())) << host << (LPCTSTR)conn.GetError();
      EXPECT_EQ("not encrypted", std::string((LPCTSTR)conn.GetTransport()));
      EXPECT_FALSE(conn.AskedForTls());
    }
  }
  EnvScope port("MYSQL_TCP_PORT", nullptr);
  OptionFileHome home("[client]\nport=" + std::to_string(server.port) +
                      "\ndefault-character-set=latin1\n[vxa]\ndefault-character-set=cp1250\n");
  AcdConnection conn;
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str())) << (LPCTSTR)conn.GetError();
  // The program's own group comes after the others.
  EXPECT_EQ("cp1250", QueryValue(conn, "select @@character_set_client"));
}

TEST(ClientOptionsTest, ABracketedAddressTakesItsPort) {
  const TestServer& server = UseTestServer();
  EnvScope port("MYSQL_TCP_PORT", "1");
  AcdConnection conn;
  // The server listens on IPv4; the mapped IPv6 form reaches it.
  std::string typed = "[::ffff:127.0.0.1]:" + std::to_string(server.port);
  EXPECT_EQ(1, conn.Connect(typed.c_str(), server.user.c_str(), server.password.c_str())) << (LPCTSTR)conn.GetError();
  // "localhost" with a port goes over TCP, not to the socket.
  EnvScope socket("MYSQL_UNIX_PORT", "/nonexistent/mysqld.sock");
  typed = "localhost:" + std::to_string(server.port);
  EXPECT_EQ(1, conn.Connect(typed.c_str(), server.user.c_str(), server.password.c_str())) << (LPCTSTR)conn.GetError();
}

// With an authority set the link must be encrypted: a server without TLS is refused rather than read in clear text.
TEST(ClientOptionsTest, AServerWithoutTlsIsRefusedWhenAnAuthorityIsSet) {
  const TestServer& server = UseTestServer();
  OptionFileHome folder("");
  const std::string authority = MakeStrangerAuthority(folder.Dir());
  ASSERT_FALSE(authority.empty());
  OptionFileHome home("[client]\nssl-ca=" + authority + "\n");
  AcdConnection conn;
  EXPECT_EQ(0, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  EXPECT_EQ(2026u, conn.GetErrorNumber());
  EXPECT_NE(std::string::npos, std::string((LPCTSTR)conn.GetError()).find("server does not support it"))
      << (LPCTSTR)conn.GetError();
}
