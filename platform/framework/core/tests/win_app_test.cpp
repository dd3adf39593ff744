#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/backend/headless.h"
#include "platform/framework/core/win_app.h"
#include "platform/object/exceptions.h"

namespace {

constexpr UINT kCmdLocked = 501;

class CMainWnd : public CWnd {
public:
  int idleUpdates = 0;
  int escapesEaten = 0;
  int workerMessages = 0;
  BOOL locked = TRUE;
  bool closeOnSecond = true;
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
      ++escapesEaten;
      CloseWhenAllCame();
      return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
  }
  LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    ++idleUpdates;
    // Update-UI of the frame's controls, as a frame or tool bar does at idle time.
    CCmdUI ui;
    ui.m_nID = kCmdLocked;
    ui.m_pOther = GetDlgItem(kCmdLocked);
    ui.DoUpdate(this, TRUE);
    return 0;
  }
  LRESULT OnWorker(WPARAM, LPARAM) {
    ++workerMessages;
    CloseWhenAllCame();
    return 0;
  }
  // The window closes once the worker's two messages and the escape key have all come, in whichever order a busy
  // machine delivers them: input left queued would reach the next test's window.
  void CloseWhenAllCame() {
    if (closeOnSecond && workerMessages == 2 && escapesEaten == 1) PostMessage(WM_CLOSE);
  }
  void OnUpdateLocked(CCmdUI* ui) { ui->Enable(!locked); }
  void OnLocked() {}

protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CMainWnd::OnIdleUpdateCmdUI)
  ON_MESSAGE(WM_USER + 100, &CMainWnd::OnWorker)
  ON_UPDATE_COMMAND_UI(kCmdLocked, &CMainWnd::OnUpdateLocked)
  ON_COMMAND(kCmdLocked, &CMainWnd::OnLocked)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
  CTestApp() : CWinApp("VXA") {}
  CMainWnd* main = nullptr;
  CWnd* locked = nullptr;
  int exits = 0;
  std::thread worker;
  bool closeOnWorker = true;
  BOOL InitInstance() override {
    main = new CMainWnd;
    main->closeOnSecond = closeOnWorker;
    if (!main->CreateEx(0, nullptr, "VXA", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr)) return FALSE;
    m_pMainWnd = main;
    locked = new CWnd;
    locked->Create(nullptr, "locked", WS_VISIBLE, CRect(0, 0, 40, 20), main, kCmdLocked);
    main->SetFocus();
    // Input and a worker's messages arrive while the loop runs.
    platform::headless::PressKey(VK_ESCAPE);
    platform::headless::PressKey('A');
    HWND target = main->m_hWnd;
    worker = std::thread([target] {
      PostMessage(target, WM_USER + 100, 1, 0);
      PostMessage(target, WM_USER + 100, 2, 0);
    });
    return TRUE;
  }
  int threadMessages = 0;
  void OnThreadMessage(WPARAM wp, LPARAM) { threadMessages += (int)wp; }
  int ExitInstance() override {
    ++exits;
    worker.join();
    return CWinApp::ExitInstance() + 40;
  }

protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_THREAD_MESSAGE(WM_USER + 200, &CTestApp::OnThreadMessage)
END_MESSAGE_MAP()

}  // namespace

TEST(WinAppTest, TheLoopRunsIdleUpdatesAndEndsWithTheMainWindow) {
  platform::UseHeadlessBackend();
  std::string dir = ::testing::TempDir() + "vxa_winapp_registry_" + std::to_string(getpid()) + ".txt";
  setenv("VXA_REGISTRY_FILE", dir.c_str(), 1);
  CTestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxGetThread(), &app);
  char* args[] = {(char*)"vxa", (char*)"file name.acd"};
  int code = platform::RunApplication(2, args);
  EXPECT_EQ(code, 40);
  EXPECT_EQ(app.exits, 1);
  EXPECT_STREQ(app.m_lpCmdLine, "\"file name.acd\"");
  EXPECT_EQ(app.m_pMainWnd, nullptr);  // the main window went
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  EXPECT_EQ(app.main->m_hWnd, nullptr);
  EXPECT_EQ(app.main->escapesEaten, 1);
  delete app.locked;
  delete app.main;

  // The profile goes to the registry once the maker is known.
  app.SetRegistryKey("Ostrel");
  EXPECT_STREQ(app.m_pszRegistryKey, "Ostrel");
  EXPECT_TRUE(app.WriteProfileInt("Settings", "poll_rate", 7));
  EXPECT_EQ(app.GetProfileInt("Settings", "poll_rate", 5), 7u);
  EXPECT_EQ(app.GetProfileString("Settings", "missing", "dflt"), CString("dflt"));
  std::remove(dir.c_str());
}

TEST(WinAppTest, IdleProcessingUpdatesUiAndEatsPreTranslatedKeys) {
  platform::UseHeadlessBackend();
  CTestApp app;
  app.closeOnWorker = false;
  app.m_pszAppName = "VXA";
  ASSERT_TRUE(app.InitApplication());
  ASSERT_TRUE(app.InitInstance());
  // One idle pass: update-UI reaches the main window and disables the locked command's control.
  EXPECT_TRUE(app.OnIdle(0));
  EXPECT_FALSE(app.OnIdle(1));
  EXPECT_EQ(app.main->idleUpdates, 1);
  EXPECT_FALSE(app.locked->IsWindowEnabled());
  app.main->locked = FALSE;
  app.OnIdle(0);
  EXPECT_TRUE(app.locked->IsWindowEnabled());
  // Pumping single messages: the escape key is taken by PreTranslateMessage, thread messages go to the map.
  app.PostThreadMessage(WM_USER + 200, 3, 0);
  // (Posted messages come before input, so the loop runs until all three kinds have arrived.)
  while ((app.main->workerMessages < 2 || app.threadMessages < 3 || app.main->escapesEaten < 1) && app.PumpMessage()) {
  }
  EXPECT_EQ(app.threadMessages, 3);
  EXPECT_EQ(app.main->escapesEaten, 1);
  EXPECT_EQ(app.main->workerMessages, 2);
  app.ExitInstance();
  if (IsWindow(app.main->m_hWnd)) app.main->DestroyWindow();
  delete app.locked;
  delete app.main;
}

namespace {

// A window whose handlers let framework exceptions out.
class CThrowingWnd : public CWnd {
public:
  LRESULT OnCancel(WPARAM, LPARAM) {
    AfxThrowUserException();
  }
  LRESULT OnFail(WPARAM, LPARAM) {
    AfxThrowNotSupportedException();
  }
  afx_msg int OnCreate(LPCREATESTRUCT) {
    if (failCreate) AfxThrowInvalidArgException();
    return 0;
  }
  bool failCreate = false;

protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
  ON_WM_CREATE()
  ON_MESSAGE(WM_USER + 1, &CThrowingWnd::OnCancel)
  ON_MESSAGE(WM_USER + 2, &CThrowingWnd::OnFail)
END_MESSAGE_MAP()

class CCountingApp : public CWinApp {
public:
  LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override {
    calls++;
    lastMessage = pMsg->message;
    lastClass = e->GetRuntimeClass()->m_lpszClassName;
    return 77;
  }
  int calls = 0;
  UINT lastMessage = 0;
  std::string lastClass;
};

}  // namespace

TEST(WinAppTest, AnExceptionFromAHandlerEndsItsMessageOnly) {
  platform::UseHeadlessBackend();
  CCountingApp app;
  CThrowingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // A user's cancel ends the message silently.
  EXPECT_EQ(wnd.SendMessage(WM_USER + 1), 0);
  EXPECT_EQ(app.calls, 0);
  // Any other goes to the application once, whose answer the message returns.
  EXPECT_EQ(wnd.SendMessage(WM_USER + 2), 77);
  EXPECT_EQ(app.calls, 1);
  EXPECT_EQ(app.lastMessage, (UINT)(WM_USER + 2));
  EXPECT_EQ(app.lastClass, "CNotSupportedException");
  // A posted one too, through the loop's dispatch.
  wnd.PostMessage(WM_USER + 2);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(app.calls, 2);
  wnd.DestroyWindow();
}

TEST(WinAppTest, WithoutAnApplicationAFailedCreationFailsTheWindow) {
  platform::UseHeadlessBackend();
  ASSERT_EQ(AfxGetApp(), nullptr);
  CThrowingWnd wnd;
  wnd.failCreate = true;
  EXPECT_FALSE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
}
