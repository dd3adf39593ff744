/*
 * Builds the headless frames the tests run on and takes them down again. SetUp selects a 1024 by
 * 768 headless backend before a test calls MakeSdi or MakeMdi; AddBar then docks a recording bar
 * in the frame it is given. Frames and bars come from plain new and are not deleted here, because
 * they delete themselves with their windows.
 */
#include "frames_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "platform/backend/modal_script.h"
#include "toolkit/frames/bars/dock_bar.h"

namespace frametest {

std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

IMPLEMENT_DYNCREATE(FloatingChild, SECMDIChildWnd)
BEGIN_MESSAGE_MAP(FloatingChild, SECMDIChildWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int FloatingChild::OnCreate(LPCREATESTRUCT lpcs) {
  if (SECMDIChildWnd::OnCreate(lpcs) == -1) return -1;
  auto* dock = new SECDockBar(TRUE);
  // No pointer to the dock bar is kept, so it has to delete itself when its window goes.
  dock->m_bAutoDelete = TRUE;
  if (!dock->Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT)) return -1;
  dock->m_dwStyle = CBRS_ALIGN_TOP;
  return 0;
}

void FramesTest::SetUp() { platform::UseHeadlessBackend(1024, 768); }

void FramesTest::TearDown() {
  if (sdi && ::IsWindow(sdi->m_hWnd)) sdi->DestroyWindow();
  if (mdi && ::IsWindow(mdi->m_hWnd)) mdi->DestroyWindow();
  // Pumped after the windows are destroyed, so that messages still queued are handled before the
  // next test starts.
  platform::headless::PumpUntilIdle();
  platform::headless::ResetModalScript();
}

SECFrameWnd* FramesTest::MakeSdi() {
  sdi = new SECFrameWnd;
  EXPECT_TRUE(sdi->Create(nullptr, "Single", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
  sdi->EnableDocking(CBRS_ALIGN_ANY);
  return sdi;
}

SECMDIFrameWnd* FramesTest::MakeMdi() {
  mdi = new SECMDIFrameWnd;
  EXPECT_TRUE(mdi->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
  mdi->EnableDocking(CBRS_ALIGN_ANY);
  return mdi;
}

RecordingBar* FramesTest::AddBar(CFrameWnd* frame, DWORD style, UINT id, DWORD exStyle) {
  auto* bar = new RecordingBar;
  bar->m_bAutoDelete = TRUE;
  EXPECT_TRUE(bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | style, exStyle, id));
  bar->EnableDocking(CBRS_ALIGN_ANY);
  // Left is tested first, then right, then bottom; a style with none of these bits docks at the
  // top.
  const UINT side = (style & CBRS_ALIGN_LEFT)     ? AFX_IDW_DOCKBAR_LEFT
                    : (style & CBRS_ALIGN_RIGHT)  ? AFX_IDW_DOCKBAR_RIGHT
                    : (style & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                                                  : AFX_IDW_DOCKBAR_TOP;
  if (auto* m = dynamic_cast<SECMDIFrameWnd*>(frame))
    m->DockControlBar(bar, side);
  else if (auto* s = dynamic_cast<SECFrameWnd*>(frame))
    s->DockControlBar(bar, side);
  frame->RecalcLayout();
  platform::headless::PumpUntilIdle();
  // Creating and docking the bar has already filled both lists; they are emptied so that a test
  // sees just what it causes itself.
  bar->hooks.clear();
  bar->layouts.clear();
  return bar;
}

}  // namespace frametest
