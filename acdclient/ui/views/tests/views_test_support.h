// What the view tests share: the headless screen, a document whose settings live in a file of the test, a frame that
// holds the views under test, recording panes, snapshots.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/records/record_page.h"
#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/docview/view.h"
#include "platform/registry/app_profile.h"

namespace viewtest {

// The document with the engine's protected hand-over open to the tests.
class TestDoc : public CAcdDoc {
public:
  using CAcdDoc::HandToView;
  using CAcdDoc::ParkPollRate;
};

// A pane that records the WM_ACD_REFRESH messages it is sent (code as given, data).
class CRecordingPane : public CView {
  DECLARE_DYNCREATE(CRecordingPane)
public:
  struct Got {
    WPARAM code;
    LPARAM data;
  };
  std::vector<Got> got;
  // Every pane of every class, in the order the messages came.
  static std::vector<std::pair<CRecordingPane*, WPARAM>>& Log();
  void OnDraw(CDC*) override {}

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A frame whose client is made by a function of the test. It is the application's main window while it lives, so it
// receives the records view's requests: it records them and hands them to the test's handler, if any.
class CTestFrame : public CFrameWnd {
public:
  std::function<BOOL(CTestFrame*, CCreateContext*)> makeClient;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    return makeClient ? makeClient(this, pContext) : TRUE;
  }
  struct Request {
    int code;
    AcdRequestRange range;
  };
  std::vector<Request> requests;
  std::function<void(int code, AcdRequestRange* range)> onRequest;
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const Request& r : requests) codes.push_back(r.code);
    return codes;
  }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class ViewTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Creates the frame with the document in its creation context; the client comes from makeClient.
  CTestFrame* MakeFrame(std::function<BOOL(CTestFrame*, CCreateContext*)> makeClient, int cx = 640, int cy = 480);
  // A frame whose client is a new T made as the framework makes a pane (the object deletes itself with its window).
  template <class T>
  T* MakeClient(int cx = 640, int cy = 480, DWORD style = AFX_WS_DEFAULT_VIEW) {
    T* made = nullptr;
    MakeFrame(
        [&made, style](CTestFrame* f, CCreateContext* ctx) {
          made = new T;
          return static_cast<CWnd*>(made)->Create(nullptr, nullptr, style, CRect(0, 0, 10, 10), f, AFX_IDW_PANE_FIRST,
                                                  ctx);
        },
        cx, cy);
    return made;
  }
  void Pump() { platform::headless::PumpUntilIdle(); }
  // Destroys the frame; it stops being the main window first, whose end would post WM_QUIT.
  void DestroyFrame();

  std::string profilePath;
  platform::AppProfile profile;
  std::unique_ptr<TestDoc> doc;
  CTestFrame* frame = nullptr;
};

std::string SnapshotPath(const std::string& name);

}  // namespace viewtest
