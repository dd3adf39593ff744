// Sessions with a server that takes only encrypted connections, its certificate authority and certificate made at
// the fixture's start: the authority named in a client option file gives an encrypted session whose server was
// verified; a strange authority, a host name the certificate does not hold and no authority are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/tests/test_server.h"

namespace {

std::string FixtureFolder() {
  std::string info = getenv("VXA_TESTDB_INFO") ? getenv("VXA_TESTDB_INFO") : "";
  return info.substr(0, info.rfind('/'));
}

std::string Authority() { return FixtureFolder() + "/tls/ca.pem"; }

}  // namespace

TEST(TlsSessionTest, TheAuthorityOfAnyOptionGroupGivesAnEncryptedVerifiedSession) {
  const TestServer& server = UseTestServer();
  for (const char* group : {"client", "client-server", "client-mariadb", "vxa"}) {
    SCOPED_TRACE(group);
    OptionFileHome home(std::string("[") + group + "]\nssl-ca=" + Authority() + "\n");
    AcdConnection conn;
    ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str())) << (LPCTSTR)conn.GetError();
    std::string transport = (LPCTSTR)conn.GetTransport();
    EXPECT_EQ(0u, transport.find("encrypted (TLSv1.")) << transport;
    // The server's own view of the session names the same cipher.
    const std::string cipher = QueryValue(conn, "show session status like 'Ssl_cipher'", 1);
    EXPECT_FALSE(cipher.empty());
    EXPECT_NE(std::string::npos, transport.find(", " + cipher + ")")) << transport;
    EXPECT_EQ("server certificate verified", transport.substr(transport.rfind(", ") + 2)) << transport;
    EXPECT_TRUE(conn.AskedForTls());
  }
}

TEST(TlsSessionTest, AHostTypedWithItsPortReachesThatPort) {
  const TestServer& server = UseTestServer();
  OptionFileHome home("[client]\nssl-ca=" + Authority() + "\n");
  // The default port names no server: only the typed one reaches it.
  EnvScope port("MYSQL_TCP_PORT", "1");
  AcdConnection conn;
  const std::string typed = "127.0.0.1:" + std::to_string(server.port);
  ASSERT_EQ(1, conn.Connect(typed.c_str(), server.user.c_str(), server.password.c_str())) << (LPCTSTR)conn.GetError();
  EXPECT_EQ(0u, std::string((LPCTSTR)conn.GetTransport()).find("encrypted")) << (LPCTSTR)conn.GetTransport();
  EXPECT_EQ(typed, std::string((LPCTSTR)conn.GetHost()));
}

TEST(TlsSessionTest, WhatCannotBeTrustedIsRefusedForItsCause) {
  const TestServer& server = UseTestServer();
  OptionFileHome strangers("");
  const std::string stranger = MakeStrangerAuthority(strangers.Dir());
  ASSERT_FALSE(stranger.empty());
  const std::string missing = strangers.Dir() + "/missing-ca.pem";
  struct Case {
    const char* name;
    std::string options;
    const char* host;
    unsigned code;
    const char* text;
    bool asked;
    AcdConnectCause cause;
  };
  const Case cases[] = {
      {"an authority that did not sign the certificate", "[client]\nssl-ca=" + stranger + "\n", "127.0.0.1", 2026,
       "certificate", true, AcdConnectCause::TlsUntrusted},
      {"a host name the certificate does not hold", "[client]\nssl-ca=" + Authority() + "\n", "127.0.0.2", 2026,
       "Validation of SSL server certificate failed", true, AcdConnectCause::TlsOtherHost},
      {"an authority file that is not there", "[client]\nssl-ca=" + missing + "\n", "127.0.0.1", 2026, "TLS/SSL",
       true, AcdConnectCause::TlsFileUnreadable},
      {"no authority: not encrypted", "[client]\n", "127.0.0.1", 1045, "Access denied", false,
       AcdConnectCause::AccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionFileHome home(c.options);
    AcdConnection conn;
    EXPECT_EQ(0, conn.Connect(c.host, server.user.c_str(), server.password.c_str()));
    EXPECT_EQ(c.code, conn.GetErrorNumber());
    EXPECT_NE(std::string::npos, std::string((LPCTSTR)conn.GetError()).find(c.text)) << (LPCTSTR)conn.GetError();
    EXPECT_EQ(c.asked, conn.AskedForTls());
    EXPECT_EQ(0, conn.IsConnected());
    const AcdConnectFailure failure = conn.GetFailure();
    EXPECT_EQ((int)c.cause, (int)failure.cause);
    // The refusal knows where the authority was set.
    EXPECT_EQ(c.asked ? home.Dir() + "/.my.cnf, line 2" : "", failure.authority.Place());
    if (c.cause == AcdConnectCause::TlsFileUnreadable) {
      EXPECT_EQ(missing, failure.unreadable.value);
      EXPECT_STREQ("No such file or directory", failure.reason);
    }
  }
}
