// Connects to a server that takes only encrypted connections (its certificate authority made at the fixture's
// start): with the authority in the user's option file the session is encrypted and the log says so; a strange
// authority, a host name the certificate does not hold and no authority each end in a box that says why, and the
// saved connection stays as it was, to the byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "acdclient/engine/session/log.h"
#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;
using platform::headless::ScriptModalAnswer;

namespace {

std::string ReadFile(const std::string& path, std::streamoff from = 0) {
  std::ifstream f(path, std::ios::binary);
  f.seekg(from);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Authority() {
  std::string info = getenv("VXA_TESTDB_INFO") ? getenv("VXA_TESTDB_INFO") : "";
  return info.substr(0, info.rfind('/')) + "/tls/ca.pem";
}

// The connection dialog answered with Connect, and the server list, when it comes, with OK.
void ScriptConnect() {
  platform::headless::ResetModalScript();
  for (int id : {IDC_CONNECT, IDOK}) {
    ScriptModal("Dialog", [id](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      ClickItem(DialogItem(e, id));
      return 0;
    });
  }
}

}  // namespace

TEST(AppTlsSessionTest, EncryptsWithTheAuthorityOfTheOptionFilesAndSaysWhyItRefuses) {
  const TestServer& server = UseTestServer();
  const std::string registry = FreshRegistry();
  SaveConnection("tls", "127.0.0.1", server.user, server.password);
  const std::string logPath = (LPCTSTR)theLog.GetPath();
  const std::streamoff logStart = (std::streamoff)ReadFile(logPath).size();
  {
    OptionFileHome home("[client]\nssl-ca=" + Authority() + "\n");
    ScriptConnect();
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(PumpAppUntil([] { return Doc()->IsRunning() != 0; }, 20000)) << ConnectionPane();
    EXPECT_EQ("VXA - session : tls", FrameCaption());
    Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
    ASSERT_TRUE(PumpAppUntil(
        [] { return WaitForSingleObject(Doc()->WorkerFinishedEvent, 0) == WAIT_OBJECT_0; }, 20000));
  }
  const std::string log = ReadFile(logPath, logStart);
  EXPECT_NE(std::string::npos, log.find("Session encrypted (TLSv1.")) << log;
  EXPECT_NE(std::string::npos, log.find("server certificate verified")) << log;

  OptionFileHome strangers("");
  const std::string stranger = MakeStrangerAuthority(strangers.Dir());
  ASSERT_FALSE(stranger.empty());
  struct Case {
    std::string options;
    const char* host;
    std::string cause;
  };
  // {file}: the option file that set the authority, which the box names.
  const Case cases[] = {
      {"[client]\nssl-ca=" + stranger + "\n", "127.0.0.1",
       "The certificate of the database server at 127.0.0.1 could not be verified with the certificate authority that "
       "ssl-ca names in {file} (line 2), so the connection was not made.\n\nThe client library's answer: TLS/SSL "
       "error: "},
      {"[client]\nssl-ca=" + Authority() + "\n", "127.0.0.2",
       "The certificate of the database server at 127.0.0.2 is signed by the certificate authority that ssl-ca names "
       "in {file} (line 2), but it is not made out to that host address, so the connection was not made: connect by "
       "a name or address that the certificate holds.\n\nThe client library's answer: TLS/SSL error: Validation of "
       "SSL server certificate failed"},
      {"", "127.0.0.1",
       "The database server at 127.0.0.1 did not accept the user name and password. The connection was not "
       "encrypted: if the server takes only encrypted connections, its certificate authority (ssl-ca) belongs in the "
       "client option files.\n\nThe server's answer: Access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host + (": " + c.options));
    OptionFileHome home(c.options);
    std::string cause = c.cause;
    const size_t file = cause.find("{file}");
    if (file != std::string::npos) cause.replace(file, 6, home.Dir() + "/.my.cnf");
    SaveConnection("tls", c.host, server.user, server.password);
    const std::string saved = ReadFile(registry);
    ScriptConnect();
    ScriptModalAnswer("MessageBox", IDOK);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
    auto boxes = ModalsOfKind("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.find(cause)) << boxes[0].text;
    EXPECT_EQ("Disconnected", ConnectionPane());
    EXPECT_EQ(0, Doc()->connection->IsConnected());
    EXPECT_EQ(saved, ReadFile(registry));
  }
  StopApp();
}
