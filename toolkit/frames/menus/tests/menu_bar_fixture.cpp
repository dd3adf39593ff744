/*
 * Sets up an MDI frame with a docked menu bar and its feature, and drives them with injected
 * input. Keys go through Press to Pump, which offers messages to PreTranslateMessage, and so to
 * the feature, before dispatching them. In BarFrame::OnWndMsg a message is logged, then usually
 * offered to the feature, then to the framework. Drop-downs open while Pump is running, so a test
 * must queue its popup scripts before it presses or clicks.
 */
#include "menu_bar_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace menubartest {

BOOL BarFrame::PreTranslateMessage(MSG* pMsg) {
  if (m_pFeature && m_pFeature->PreTranslateMessage(pMsg)) return TRUE;
  return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

// Logging comes before routing, so the lists include messages the feature then handles, but not
// keys already consumed before dispatch.
BOOL BarFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY) notes.push_back((int)reinterpret_cast<NMHDR*>(lParam)->code);
  if (message == WM_KEYDOWN) keys.push_back((UINT)wParam);
  if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
  if (message == WM_SYSCOMMAND) {
    // The low four bits of this wParam belong to the system, so 0xF062 is logged as 0xF060,
    // SC_CLOSE.
    sysCommands.push_back((UINT)(wParam & 0xFFF0));
    // Answered here so the frame outlives a close command and the test can still read the log.
    if ((wParam & 0xFFF0) == SC_CLOSE) return TRUE;
  }
  SECMenuBarFeature* feature = m_pFeature;
  LRESULT result = 0;
  if (feature && message != WM_INITMENUPOPUP) {
    feature->OnWndMsg(message, wParam, lParam, &result);
    if (feature->m_bHandled) {
      if (pResult) *pResult = result;
      return TRUE;
    }
  }
  const BOOL done = CMDIFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
  if (feature && message == WM_INITMENUPOPUP) feature->OnWndMsg(message, wParam, lParam, &result);
  return done;
}

// Either variant has four top-level popups: File, Edit and View, then Data with a submenu or a
// greyed, empty Help.
HMENU SECMenuBarTest::MakeMenu(bool withData) {
  HMENU menu = ::CreateMenu();
  HMENU file = ::CreatePopupMenu();
  ::AppendMenu(file, MF_STRING, kNew, "&New");
  ::AppendMenu(file, MF_STRING, kOpen, "&Open...");
  HMENU edit = ::CreatePopupMenu();
  ::AppendMenu(edit, MF_STRING, kUndo, "&Undo");
  ::AppendMenu(edit, MF_STRING, kCut, "Cu&t");
  HMENU view = ::CreatePopupMenu();
  ::AppendMenu(view, MF_STRING, kZoom, "&Zoom");
  // Ids run from 42021 to 42028, below kSort at 42030.
  for (UINT i = 1; i <= 8; ++i) ::AppendMenu(view, MF_STRING, kZoom + i, ("Zoom " + std::to_string(i)).c_str());
  ::AppendMenu(menu, MF_POPUP, (UINT_PTR)file, "&File");
  ::AppendMenu(menu, MF_POPUP, (UINT_PTR)edit, "&Edit");
  ::AppendMenu(menu, MF_POPUP, (UINT_PTR)view, "&View");
  if (withData) {
    HMENU data = ::CreatePopupMenu();
    HMENU more = ::CreatePopupMenu();
    ::AppendMenu(more, MF_STRING, kDeep, "&Deep");
    ::AppendMenu(data, MF_POPUP, (UINT_PTR)more, "&More");
    ::AppendMenu(data, MF_STRING, kSort, "&Sort");
    ::AppendMenu(menu, MF_POPUP, (UINT_PTR)data, "&Data");
  }
  if (!withData) ::AppendMenu(menu, MF_POPUP | MF_GRAYED, (UINT_PTR)::CreatePopupMenu(), "&Help");
  return menu;
}

void SECMenuBarTest::SetUp() {
  platform::UseHeadlessBackend(1024, 768);
  platform::headless::ResetModalScript();
  frame = new BarFrame;
  frame->m_bAutoMenuEnable = FALSE;  // the test menus' items have no handlers
  ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 840, 630)));
  frame->m_nIDHelp = kFrameMenuId;
  // The frame's dock bars must exist before DockControlBar can place the bar in the top one.
  frame->EnableDocking(CBRS_ALIGN_ANY);
  bar = new SECMDIMenuBar;
  // The bar deletes itself with its window, which is why TearDown deletes the feature but not the
  // bar.
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kBarId));
  ASSERT_TRUE(bar->AddMenu(kFrameMenuId, MakeMenu(true)));
  ASSERT_TRUE(bar->AddMenu(kOtherMenuId, MakeMenu(false)));
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  feature = new SECMenuBarFeature(bar);
  ASSERT_TRUE(feature->PlugInTo(frame));
  frame->m_pFeature = feature;
  feature->SetMenuBarMenu(SEC_IDR_MAINFRAME_MENU);
  frame->SetActiveWindow();
  frame->SetFocus();
  Pump();
}

void SECMenuBarTest::TearDown() {
  if (frame) frame->m_pFeature = nullptr;
  delete feature;
  if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  platform::headless::ResetModalScript();
}

void SECMenuBarTest::Pump() {
  MSG msg;
  // The cap of 10000 ends the loop if handlers keep posting messages.
  for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    // PeekMessage has removed the quit message, so it is posted again for an outer loop.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

void SECMenuBarTest::Press(std::initializer_list<UINT> keys) {
  platform::headless::PressChord(keys);
  Pump();
}

CRect SECMenuBarTest::ButtonScreenRect(int index) const {
  CRect r = bar->GetBtn(index)->GetRect();
  bar->ClientToScreen(&r);
  return r;
}

// Compares the label with its ampersand, among menu buttons only; -1 means not found.
int SECMenuBarTest::ButtonOf(const char* text) const {
  for (int i = 0; i < bar->GetBtnCount(); ++i)
    if (auto* b = dynamic_cast<SECTBMenuBtn*>(bar->GetBtn(i)); b && b->m_nType == SECStdBtn::kindMenu &&
                                                                b->m_strText == text)
      return i;
  return -1;
}

std::vector<platform::headless::ModalEvent> SECMenuBarTest::Popups() const {
  std::vector<platform::headless::ModalEvent> out;
  for (auto& e : platform::headless::ModalLog())
    if (e.kind == "PopupMenu") out.push_back(e);
  return out;
}

// A null tracked menu ends the loop at once and gives -1, the same as a popup with nothing
// highlighted.
int HilitedItem() {
  HMENU menu = platform::TrackedMenu();
  for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
    if (::GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_HILITE) return i;
  return -1;
}

std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

}  // namespace menubartest
