// Headless toolkit frames for the tests: a single-document frame and an MDI frame with the toolkit's dock bars on
// every side, and a toolkit bar that records its layout calls and its docking hooks.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/main/frame_wnd.h"
#include "toolkit/frames/main/mdi_child_wnd.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"

namespace frametest {

constexpr UINT kMenuId = 20900;
constexpr UINT kDialogId = 20901;
constexpr UINT kCmdNew = 41100, kCmdPlain = 41101;

// A toolkit bar that records its committed layouts and the hooks run around docking and floating.
class RecordingBar : public SECControlBar {
public:
  struct Layout {
    int nLength;
    DWORD dwMode;
  };
  std::vector<Layout> layouts;
  std::vector<std::string> hooks;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override {
    if (nMode & LM_COMMIT) layouts.push_back({nLength, nMode});
    return SECControlBar::CalcDynamicLayout(nLength, nMode);
  }
  void OnBarBeginDock() override { hooks.push_back("pre-dock"); }
  void OnBarEndDock() override { hooks.push_back("post-dock"); }
  void OnBarBeginFloat() override { hooks.push_back("pre-float"); }
  void OnBarEndFloat() override { hooks.push_back("post-float"); }
};

// The MDI child a bar floats in inside the main window: it holds a toolkit dock bar as its floating dock bar.
class FloatingChild : public SECMDIChildWnd {
  DECLARE_DYNCREATE(FloatingChild)
public:
  int OnCreate(LPCREATESTRUCT lpcs);

protected:
  DECLARE_MESSAGE_MAP()
};

class FramesTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // A toolkit bar of the frame, docked on the side its alignment names.
  RecordingBar* AddBar(CFrameWnd* frame, DWORD style, UINT id, DWORD exStyle = 0);
  SECFrameWnd* MakeSdi();
  SECMDIFrameWnd* MakeMdi();
  static CRect WindowRect(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  }
  SECFrameWnd* sdi = nullptr;
  SECMDIFrameWnd* mdi = nullptr;
};

// Where the PNG snapshots go (the build folder's snapshots/toolkit).
std::string SnapshotPath(const std::string& name);

}  // namespace frametest
