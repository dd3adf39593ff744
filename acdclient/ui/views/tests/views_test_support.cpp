/*
 * Runs view tests against real frame and pane windows on a headless backend. Messages sent to a
 * recording pane or the test frame are intercepted in WindowProc, stored and answered with 0,
 * while the rest goes on to the base class. SetUp must run before MakeFrame, which hands the
 * document to the views, and TearDown takes the windows down before the document and the document
 * before its settings profile.
 */
#include "views_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "acdclient/engine/document/view_messages.h"
#include "platform/framework/core/win_app.h"

namespace viewtest {

IMPLEMENT_DYNCREATE(CRecordingPane, CView)

std::vector<std::pair<CRecordingPane*, WPARAM>>& CRecordingPane::Log() {
  // One log is shared by all panes, so the order between panes can be checked; SetUp empties it
  // for each test.
  static std::vector<std::pair<CRecordingPane*, WPARAM>> log;
  return log;
}

LRESULT CRecordingPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACD_REFRESH) {
    got.push_back({wParam, lParam});
    Log().push_back({this, wParam});
    return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}

LRESULT CTestFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACD_REQUEST) {
    auto* range = reinterpret_cast<AcdRequestRange*>(lParam);
    // The range is copied before the handler can change it through the pointer; a null lParam is
    // stored as a default range.
    requests.push_back({(int)wParam, range ? *range : AcdRequestRange()});
    if (onRequest) onRequest((int)wParam, range);
    return 0;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

namespace {
// The application object of the test programs: the records view sends its requests to its main window.
class CViewTestApp : public CWinApp {
public:
  CViewTestApp() : CWinApp("VXA view tests") {}
};
CViewTestApp& TestApp() {
  static CViewTestApp app;
  return app;
}
}  // namespace

void ViewTest::SetUp() {
  platform::UseHeadlessBackend(1024, 768);
  platform::ResetInputState();
  // The process id keeps test programs running at once apart: process 4242 uses
  // vxa_views_4242.ini.
  profilePath = ::testing::TempDir() + "vxa_views_" + std::to_string(getpid()) + ".ini";
  std::remove(profilePath.c_str());
  profile.SetAppName("VXA");
  profile.UseIniFile(profilePath.c_str());
  CAcdDoc::SetSettingsProfile(&profile);
  doc = std::make_unique<TestDoc>();
  // The unique_ptr owns the document, so it must not delete itself when its last view goes.
  doc->m_bAutoDelete = FALSE;
  CRecordingPane::Log().clear();
}

void ViewTest::DestroyFrame() {
  TestApp().m_pMainWnd = nullptr;
  if (frame && frame->m_hWnd) frame->DestroyWindow();  // deletes itself
  frame = nullptr;
  Pump();
}

void ViewTest::TearDown() {
  DestroyFrame();
  doc.reset();
  CAcdDoc::SetSettingsProfile(nullptr);
  std::remove(profilePath.c_str());
}

CTestFrame* ViewTest::MakeFrame(std::function<BOOL(CTestFrame*, CCreateContext*)> makeClient, int cx, int cy) {
  frame = new CTestFrame;
  frame->makeClient = std::move(makeClient);
  CCreateContext ctx;
  ctx.m_pCurrentDoc = doc.get();
  if (!frame->Create(nullptr, "Views", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, cx, cy), nullptr, nullptr, 0,
                     &ctx))
    return nullptr;
  // Set before the initial update, so that requests sent during it already reach this frame.
  TestApp().m_pMainWnd = frame;
  frame->RecalcLayout();
  frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  Pump();
  return frame;
}

std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "acdclient";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

}  // namespace viewtest
