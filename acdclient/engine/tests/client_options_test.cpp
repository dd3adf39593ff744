// How a session finds its server: the host address as typed, the client option files and the environment, against
// the fixture's server (no TLS).
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
// do not move it elsewhere. Without it the files' port is taken, but never their character set: the session's texts
// are UTF-8.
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
  EXPECT_EQ("utf8mb4", QueryValue(conn, "select @@character_set_client"));
  // A UTF-8 text of the server reaches the monitor as it is, not in the files' character set.
  EXPECT_EQ("S\xC3\xBC" "d-Ost", QueryValue(conn, "select _utf8mb4 X'53C3BC642D4F7374'"));
}

// Each setting of the files reaches the library as the option it names, with its value read as the clients read
// it; the session's own settings stay whatever the files say, and a value that fits no option is passed over with a
// note.
TEST(ClientOptionsTest, TheFilesSettingsReachTheLibraryButNotTheSessionsOwn) {
  OptionFileHome home("[client]\n"
                      "port = eighty\n"
                      "protocol = TCP\n"
                      "ssl-ca = /etc/first.pem\n"
                      "ssl-verify-server-cert = off\n"
                      "max_allowed_packet = 16M\n"
                      "default-character-set = latin1\n"
                      "database = other\n"
                      "local-infile = 1\n"
                      "reconnect\n"
                      "pager = less\n"
                      "[vxa]\n"
                      "net-buffer-length = 64K\n"
                      "skip-secure-auth\n"
                      "tls_ca = \"/etc/site ca.pem\"\n");
  const std::string file = home.Dir() + "/.my.cnf";
  MYSQL* handle = mysql_init(nullptr);
  ASSERT_NE(nullptr, handle);
  const AcdConnectTarget target =
      ApplyClientOptions(handle, "db.example", AcdOptionFiles::Read({file}));
  unsigned protocol = 0, localFiles = 1;
  unsigned long packet = 0, buffer = 0;
  my_bool verify = 0, reconnect = 1, secureAuth = 1;
  const char *ca = nullptr, *charset = nullptr, *schema = nullptr;
  mysql_get_optionv(handle, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_get_optionv(handle, MYSQL_OPT_SSL_CA, &ca);
  mysql_get_optionv(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
  mysql_get_optionv(handle, MYSQL_OPT_MAX_ALLOWED_PACKET, &packet);
  mysql_get_optionv(handle, MYSQL_OPT_NET_BUFFER_LENGTH, &buffer);
  mysql_get_optionv(handle, MYSQL_SET_CHARSET_NAME, &charset);
  mysql_get_optionv(handle, MARIADB_OPT_SCHEMA, &schema);
  mysql_get_optionv(handle, MYSQL_OPT_LOCAL_INFILE, &localFiles);
  mysql_get_optionv(handle, MYSQL_OPT_RECONNECT, &reconnect);
  mysql_get_optionv(handle, MYSQL_SECURE_AUTH, &secureAuth);
  EXPECT_EQ(0u, handle->options.port);
  EXPECT_EQ((unsigned)MYSQL_PROTOCOL_TCP, protocol);
  EXPECT_STREQ("/etc/site ca.pem", ca);
  EXPECT_EQ("tls-ca", target.authority.name);
  // The last setting wins, under either name.
  EXPECT_EQ(file + ", line 15", target.authority.Place());
  // The files' "off" does not keep a link over the network from being checked against the authority.
  EXPECT_TRUE(target.verifies);
  EXPECT_EQ(1, verify);
  EXPECT_TRUE(target.tlsAsked);
  EXPECT_EQ(16ul << 20, packet);
  EXPECT_EQ(64ul << 10, buffer);
  EXPECT_EQ(0, secureAuth);
  EXPECT_STREQ("utf8mb4", charset);
  EXPECT_EQ(nullptr, schema);
  EXPECT_EQ(0u, localFiles);
  EXPECT_EQ(0, reconnect);
  EXPECT_EQ(std::vector<std::string>{file + ", line 2: port not a number, passed over"}, target.notes);
  mysql_close(handle);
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
  const AcdConnectFailure failure = conn.GetFailure();
  EXPECT_EQ((int)AcdConnectCause::TlsNotOffered, (int)failure.cause);
  EXPECT_EQ(home.Dir() + "/.my.cnf, line 2", failure.authority.Place());
}
