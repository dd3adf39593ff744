// Extended system commands: the registered message, the extra caption button (click, hold on the virtual clock,
// right press), the right double click and right release on the caption, the state menu with one check per group,
// and the state changes of an MDI child of a toolkit template and of a frame living in a control bar.
#include <gtest/gtest.h>

#include <vector>

#include "filter_test_support.h"
#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/menu.h"
#include "platform/time/virtual_clock.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/base/multi_doc_template.h"
#include "toolkit/frames/filters/caption_control_list_msg_filter.h"
#include "toolkit/frames/filters/gesture_filters.h"
#include "toolkit/frames/filters/sys_command_ex_filter.h"
#include "toolkit/frames/main/mdi_child_wnd.h"

using namespace nsSysCommandEx;

namespace {

using platform::headless::MouseDown;
using platform::headless::MouseUp;
using platform::headless::MoveMouse;
using platform::headless::PumpUntilIdle;

// Holds a copy of the record, not a pointer to it: the tests send records that live on the stack
// of a helper such as ScxAppTest::Send, and read them back after that helper has returned.
struct SentCommand {
  UINT code;
  ScxCommand command;
};
// Points at the running fixture's vector. The recorders are made from their runtime class, so they
// cannot be handed the vector; SetUp publishes it here and TearDown clears it.
std::vector<SentCommand>* g_sent = nullptr;

// Notes every extended system command that passes, then lets the walk go on.
class ScxRecorder : public SECMsgFilter {
  DECLARE_DYNCREATE(ScxRecorder)
public:
  int Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // Both pointers are tested before use: with no fixture listening, or with a null lParam, the
    // message passes unrecorded. The code is stored through ScxCode, so tests compare it with the
    // plain scx constants even when the sender set low bits.
    if (message == GetSysCommandExMessage() && g_sent && lParam)
      g_sent->push_back({ScxCode(wParam), *reinterpret_cast<ScxCommand*>(lParam)});
    // The children's result is returned as it came, so a command is handled the same way with or
    // without the recorder in the tree.
    return FilterChildren(message, wParam, lParam, pResult);
  }
};
IMPLEMENT_DYNCREATE(ScxRecorder, SECMsgFilter)

class ScxDoc : public CDocument {
  DECLARE_DYNCREATE(ScxDoc)
};
IMPLEMENT_DYNCREATE(ScxDoc, CDocument)
class ScxView : public EdgelessView {
  DECLARE_DYNCREATE(ScxView)
};
IMPLEMENT_DYNCREATE(ScxView, CView)

// The MDI child's filters as the toolkit's child frame installs them.
void InstallChildTable(SECMsgFilter& root) {
  SECMsgFilter::DescriptorTable table;
  table.AddDescriptor({0x101, -1, RUNTIME_CLASS(ScxMsgFilter), FALSE});
  table.AddDescriptor({0x100, -1, RUNTIME_CLASS(SECCaptionControlListMsgFilter), TRUE});
  // The second field names the parent: this button goes under the row 0x100 listed just above,
  // which lays it out, while the entries with -1 hang directly from the root. That is why a test
  // finds 0x102 with a search through the whole tree but 0x100 among the root's own children.
  table.AddDescriptor({0x102, 0x100, RUNTIME_CLASS(ScxButtonMDIChildMsgFilter), FALSE});
  table.AddDescriptor({0x103, -1, RUNTIME_CLASS(ScxCaptionNCRDBLClkFilter), FALSE});
  table.AddDescriptor({0x106, -1, RUNTIME_CLASS(ScxContextMenuFilter), FALSE});
  root.FindOrCreate(0x200, RUNTIME_CLASS(ScxRecorder), 0);
  root.ApplyDescriptors(table, TRUE);
}

class ScxChild : public FilteredWnd<CMDIChildWnd> {
  DECLARE_DYNCREATE(ScxChild)
public:
  ScxChild() {
    runSysCommands = true;
    InstallChildTable(root);
  }
};
// The runtime class names CMDIChildWnd as its base and skips the FilteredWnd template in between;
// ScxView does the same with CView.
IMPLEMENT_DYNCREATE(ScxChild, CMDIChildWnd)

// The toolkit's own MDI child, whose filters note the commands that reach it.
class ToolkitChild : public SECMDIChildWnd {
  DECLARE_DYNCREATE(ToolkitChild)
public:
  ToolkitChild() {
    // This recorder is made by hand, so its window has to be set by hand too. Index 0 puts it
    // ahead of the filters already in the root's list. The root filter must exist by now, which
    // makes this depend on the base constructor having run.
    auto* recorder = new ScxRecorder;
    recorder->SetWnd(this);
    m_pRootFilter->m_children.InsertAt(0, recorder);
  }
};
IMPLEMENT_DYNCREATE(ToolkitChild, SECMDIChildWnd)

class ScxInnerFrame : public FilteredWnd<CFrameWnd> {
public:
  // Carries just the recorder and the command filter, with no caption buttons or gestures, because
  // the docking test sends its commands straight to the window. It has no runtime class since that
  // test creates it with new.
  ScxInnerFrame() {
    runSysCommands = true;
    root.FindOrCreate(0x200, RUNTIME_CLASS(ScxRecorder), 0);
    root.FindOrCreate(0x101, RUNTIME_CLASS(ScxMsgFilter), 0);
  }
};

// Texts and check marks of a menu's items (submenus by position).
struct MenuItemState {
  UINT id;
  bool checked;
};
std::vector<MenuItemState> Items(HMENU menu) {
  std::vector<MenuItemState> out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    // For an item that opens a submenu, GetMenuState returns the flags in the low byte and the
    // item count in the high byte. MF_CHECKED lies in the low byte, so the mask works for both
    // kinds. GetMenuItemID gives (UINT)-1 for a submenu and 0 for a separator.
    UINT state = ::GetMenuState(menu, i, MF_BYPOSITION);
    out.push_back({::GetMenuItemID(menu, i), (state & MF_CHECKED) != 0});
  }
  return out;
}
// Keeps menu order and does not stop at the first hit, so comparing the result with a one-element
// vector also fails when a second item of the group is checked.
std::vector<UINT> Checked(HMENU menu) {
  std::vector<UINT> out;
  for (auto& it : Items(menu))
    if (it.checked) out.push_back(it.id);
  return out;
}

class SysCommandExTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(1280, 900);
    platform::headless::ResetModalScript();
    g_sent = &sent;
  }
  void TearDown() override {
    // The vector is a member of the fixture and dies with it, so the global must be cleared first
    // or a later command would be written into freed memory. The clock is switched off here for
    // the whole suite, which also covers a test that an ASSERT ended early.
    g_sent = nullptr;
    platform::DisableVirtualClock();
    platform::headless::ResetModalScript();
  }
  std::vector<SentCommand> sent;
};

TEST_F(SysCommandExTest, TheMessageIsRegisteredUnderItsName) {
  // Registering the same string again yields the same number, so equality proves the name.
  // Registered messages lie in 0xC000 to 0xFFFF, hence the lower bound checked next.
  EXPECT_EQ(GetSysCommandExMessage(), RegisterWindowMessage("Zorvik::WM_SYSCOMMANDEX"));
  EXPECT_GE(GetSysCommandExMessage(), 0xC000u);
  // The low four bits are dropped, as with WM_SYSCOMMAND: 0xC00F becomes 0xC000 and 0xC021 becomes
  // 0xC020.
  EXPECT_EQ(ScxCode(0xC00F), scxApplyState);
  EXPECT_EQ(ScxCode(0xC021), scxShowStateMenu);
  ScxCommand c;
  EXPECT_EQ(c.TargetState(), scxToggle);
  // The target state must sit at the very start of the block, so that its address and the block's
  // are the same.
  EXPECT_EQ((void*)&c.block, (void*)&c.block.dock.nTargetState);
}

TEST_F(SysCommandExTest, ExtraButtonClicksHoldsAndRightPresses) {
  // The hold delay is measured on this clock, so the clock has to be in place before the first
  // press. Real time would make the 399 and 400 cases below depend on the speed of the machine.
  platform::EnableVirtualClock(5000);
  FilterTestWnd wnd;
  ASSERT_TRUE(wnd.CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, CRect(100, 100, 500, 400)));
  wnd.root.FindOrCreate(0x200, RUNTIME_CLASS(ScxRecorder), 0);
  auto* row = wnd.root.FindOrCreate(0x100, RUNTIME_CLASS(SECCaptionControlListMsgFilter), 0);
  auto* button = static_cast<ScxButtonMsgFilter*>(row->FindOrCreate(0x102, RUNTIME_CLASS(ScxButtonMsgFilter), 0));
  // The row was added after the window was created, so the layout is asked for explicitly; the
  // button's rectangle is needed before the first press.
  static_cast<SECCaptionControlListMsgFilter*>(row)->LayoutButtons();
  platform::headless::Click(wnd.m_hWnd, POINT{200, 200});  // no press below counts as a double click
  PumpUntilIdle();
  EXPECT_EQ(button->m_nHoldDelay, 400);
  EXPECT_EQ(button->m_rect, CRect(326, 6, 342, 20));  // left of minimize, after its gap
  CRect anchor = button->m_rect;
  // The button's rectangle is relative to the window's corner, which is at (100, 100) on the
  // screen. (326, 6, 342, 20) becomes (426, 106, 442, 120), and the press lands on its centre,
  // (434, 113).
  anchor.OffsetRect(CPoint(100, 100));
  CPoint at = anchor.CenterPoint();
  struct Case {
    DWORD held;
    int button;
    UINT code;
    UINT flags;
  };
  // The first two cases straddle the hold delay of 400: released after 399 the press is still a
  // click and applies a toggle, at 400 it has become a hold and asks for the menu. The right
  // button needs no hold, and its request does not carry scxPosValid.
  const Case cases[] = {{399, 0, scxApplyState, 0}, {400, 0, scxShowStateMenu, scxPosValid}, {0, 1, scxShowStateMenu, 0}};
  for (const Case& c : cases) {
    sent.clear();
    platform::headless::PumpFor(1000);  // past the double-click time
    MoveMouse(at);
    MouseDown(at, c.button);
    PumpUntilIdle();
    platform::headless::PumpFor(c.held);
    MouseUp(at, c.button);
    PumpUntilIdle();
    // Exactly one command per gesture. In the 400 case this also proves that the release after the
    // menu request does not add a click's toggle.
    ASSERT_EQ(sent.size(), 1u) << c.held;
    EXPECT_EQ(sent[0].code, c.code);
    EXPECT_EQ(sent[0].command.hWnd, wnd.m_hWnd);
    EXPECT_EQ(sent[0].command.nFlags, c.flags);
    if (c.code == scxApplyState) {
      EXPECT_EQ(CPoint(sent[0].command.pt), at);
      EXPECT_EQ(sent[0].command.block.dock.nTargetState, scxToggle);
    } else {
      EXPECT_EQ(CRect(sent[0].command.rcAnchor), anchor);
      // The menu is to hang from the button's lower left corner, here (426, 120), whereas a click
      // reports the mouse point itself.
      EXPECT_EQ(CPoint(sent[0].command.pt), CPoint(anchor.left, anchor.bottom));
    }
    // Each gesture must leave the button up and the capture free; a capture left behind would
    // steer the next case's mouse input to this window.
    EXPECT_FALSE(button->IsPushed());
    EXPECT_EQ(::GetCapture(), nullptr);
  }
  EXPECT_TRUE(wnd.SysCommands().empty());
  wnd.DestroyWindow();
}

TEST_F(SysCommandExTest, RightDoubleClickTogglesAndRightReleaseAsksForTheMenu) {
  FilterTestWnd wnd;
  ASSERT_TRUE(wnd.CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, CRect(100, 100, 500, 400)));
  wnd.root.FindOrCreate(0x200, RUNTIME_CLASS(ScxRecorder), 0);
  wnd.root.FindOrCreate(0x103, RUNTIME_CLASS(ScxCaptionNCRDBLClkFilter), 0);
  wnd.root.FindOrCreate(0x106, RUNTIME_CLASS(ScxContextMenuFilter), 0);
  // The same caption point in two systems. The mouse helper takes client coordinates, in which a
  // caption point has a negative y; the record carries screen coordinates, here (250, 112).
  CPoint caption = WindowToClient(&wnd, CPoint(150, 12));
  CPoint screen = WindowToScreen(&wnd, CPoint(150, 12));
  platform::headless::DoubleClick(wnd.m_hWnd, caption, 1);
  PumpUntilIdle();
  // Release, double click, release.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].code, scxShowStateMenu);
  EXPECT_EQ(CPoint(sent[0].command.pt), screen);
  EXPECT_EQ(sent[1].code, scxApplyState);
  EXPECT_EQ(sent[1].command.block.dock.nTargetState, scxToggle);
  EXPECT_EQ(sent[2].code, scxShowStateMenu);
  EXPECT_EQ(wnd.lastFilterResult, 15);
  // In the client area: nothing.
  sent.clear();
  platform::headless::DoubleClick(wnd.m_hWnd, CPoint(100, 100), 1);
  PumpUntilIdle();
  EXPECT_TRUE(sent.empty());
  wnd.DestroyWindow();
}

TEST_F(SysCommandExTest, StateMenuChecksOneItemOfEachGroup) {
  ScxMsgFilter filter;
  struct Case {
    int state;
    std::vector<UINT> top, edges, mdi;
  };
  // Each row gives a state and the ids expected to be checked in the main menu, the edge submenu
  // and the MDI submenu. A docked or MDI state is checked twice, once as its class and once as
  // itself: scxDockedLeft checks scxDocked above and scxDockedLeft below. Floating has no submenu
  // and so leaves both empty.
  const Case cases[] = {
      {scxMdiMinimized, {scxMdiChild}, {}, {scxMdiMinimized}},
      {scxMdiMaximized, {scxMdiChild}, {}, {scxMdiMaximized}},
      {scxMdiNormal, {scxMdiChild}, {}, {scxMdiNormal}},
      {scxDockedLeft, {scxDocked}, {scxDockedLeft}, {}},
      {scxDockedTop, {scxDocked}, {scxDockedTop}, {}},
      {scxDockedRight, {scxDocked}, {scxDockedRight}, {}},
      {scxDockedBottom, {scxDocked}, {scxDockedBottom}, {}},
      {scxFloating, {scxFloating}, {}, {}},
  };
  for (const Case& c : cases) {
    // Building needs just the state, so the filter has no window here. The menu belongs to the
    // caller; destroying it at the end of the round frees the two submenus with it.
    HMENU menu = filter.BuildStateMenu(c.state);
    // Three class items, a separator and two submenus, in that order; the position-based calls
    // below rely on it.
    ASSERT_EQ(::GetMenuItemCount(menu), 6);
    EXPECT_EQ(::GetMenuItemID(menu, 0), (UINT)scxDocked);
    EXPECT_EQ(::GetMenuItemID(menu, 1), (UINT)scxFloating);
    EXPECT_EQ(::GetMenuItemID(menu, 2), (UINT)scxMdiChild);
    EXPECT_TRUE(::GetMenuState(menu, 3, MF_BYPOSITION) & MF_SEPARATOR);
    HMENU edges = ::GetSubMenu(menu, 4), mdi = ::GetSubMenu(menu, 5);
    ASSERT_TRUE(edges && mdi);
    std::vector<UINT> edgeIds, mdiIds;
    for (auto& it : Items(edges)) edgeIds.push_back(it.id);
    for (auto& it : Items(mdi)) mdiIds.push_back(it.id);
    EXPECT_EQ(edgeIds, (std::vector<UINT>{scxDockedTop, scxDockedLeft, scxDockedBottom, scxDockedRight}));
    EXPECT_EQ(mdiIds, (std::vector<UINT>{scxMdiMinimized, scxMdiMaximized, scxMdiNormal}));
    EXPECT_EQ(Checked(menu), c.top) << c.state;
    EXPECT_EQ(Checked(edges), c.edges) << c.state;
    EXPECT_EQ(Checked(mdi), c.mdi) << c.state;
    char text[64] = "";
    ::GetMenuString(menu, 4, text, sizeof text, MF_BYPOSITION);
    EXPECT_STRNE(text, "");
    ::DestroyMenu(menu);
  }
  // A toggle swaps between docked and MDI child, and an unknown state counts as one to be turned
  // into an MDI child. The value 11 belongs to no class, which makes it usable further down as a
  // target that must be refused.
  EXPECT_EQ(filter.GetToggleTarget(scxMdiMaximized), scxDocked);
  EXPECT_EQ(filter.GetToggleTarget(scxDockedLeft), scxMdiChild);
  EXPECT_EQ(filter.GetToggleTarget(scxNone), scxMdiChild);
  EXPECT_EQ(filter.GetStateClass(11), scxNone);
}

// An MDI application with one toolkit template whose children carry the child's filter table.
class ScxAppTest : public SysCommandExTest {
protected:
  void SetUp() override {
    SysCommandExTest::SetUp();
    app = new CWinApp("ScxApp");
    frame = new FilteredWnd<CMDIFrameWnd>;
    SECMsgFilter::DescriptorTable table;
    table.AddDescriptor({0x101, -1, RUNTIME_CLASS(ScxMsgFilter), FALSE});
    table.AddDescriptor({0x100, -1, RUNTIME_CLASS(SECCapConLstMDIMaxChildMsgFilter), FALSE});
    table.AddDescriptor({0x104, 0x100, RUNTIME_CLASS(ScxButtonMDIMaxChildMsgFilter), FALSE});
    table.AddDescriptor({0x105, -1, RUNTIME_CLASS(ScxNCRDBLClkMDIMaxChildMsgFilter), FALSE});
    // The filters go in before Create, so they are already there when the creation messages
    // arrive. The frame gets no recorder: whatever the tests find in the list has reached a child
    // or an inner frame.
    frame->root.ApplyDescriptors(table, TRUE);
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
    CREATESTRUCT cs{};
    ASSERT_TRUE(frame->CreateClient(&cs, nullptr));
    app->m_pMainWnd = frame;
    templ = new SECMultiDocTemplate(0, RUNTIME_CLASS(ScxDoc), RUNTIME_CLASS(ScxChild), RUNTIME_CLASS(ScxView));
    app->AddDocTemplate(templ);
    doc = templ->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    // The cast checks that the template really built its frame from the runtime class it was
    // given.
    child = dynamic_cast<ScxChild*>(frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    PumpUntilIdle();
  }
  void TearDown() override {
    app->m_pMainWnd = nullptr;  // no quit message for the tests that follow
    // SetUp may have stopped before the window existed, so the handle is checked. The frame goes
    // before the application object is deleted.
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    MSG quit;
    // The message queue belongs to the thread and outlives the test; a quit message left in it
    // would end the next test's pumping early.
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    delete app;
    SysCommandExTest::TearDown();
  }
  // Returns what the filters answered: 1 when the change was made, 0 when it was refused. For the
  // menu request the default point (-1, -1) means that no position is given, and the menu opens at
  // the centre; a real point is used even with no flags set. When a state is applied, the position
  // counts through scxPosValid.
  LRESULT Send(UINT code, int target, UINT flags = 0, CPoint pt = CPoint(-1, -1)) {
    ScxCommand c;
    c.hWnd = child->m_hWnd;
    c.TargetState() = target;
    c.nFlags = flags;
    c.pt = pt;
    return SendSysCommandEx(code, c);
  }
  CWinApp* app = nullptr;
  FilteredWnd<CMDIFrameWnd>* frame = nullptr;
  SECMultiDocTemplate* templ = nullptr;
  CDocument* doc = nullptr;
  ScxChild* child = nullptr;
};

TEST_F(ScxAppTest, MaximizedChosenFromTheStateMenuMaximizesAndLaysTheClientOut) {
  std::vector<std::string> shownItems;
  // Stands in for the user: setting answered ends the popup at once, and the return value is the
  // id of the chosen item. The menu opens and closes inside Send, so the log and the copied items
  // are complete when Send returns.
  platform::headless::ScriptModal("PopupMenu", [&](platform::headless::ModalEvent& ev, bool& answered) -> LRESULT {
    shownItems = ev.items;
    answered = true;
    return scxMdiMaximized;
  });
  CPoint at(300, 200);
  Send(scxShowStateMenu, scxToggle, 0, at);
  auto log = platform::headless::ModalLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(CPoint(log.back().point), at);
  EXPECT_EQ(shownItems.size(), 6u);
  EXPECT_TRUE(child->IsZoomed());
  // The two size messages to the MDI client wait in the queue: an empty size, then the client's.
  HWND client = frame->m_hWndMDIClient;
  // Nothing may pump between the command and the two PeekMessage calls below, since pumping would
  // dispatch the queued size messages before they can be inspected.
  CRect rc;
  ::GetClientRect(client, &rc);
  MSG msg;
  ASSERT_TRUE(::PeekMessage(&msg, client, WM_SIZE, WM_SIZE, PM_REMOVE));
  EXPECT_EQ(msg.lParam, 0);
  ASSERT_TRUE(::PeekMessage(&msg, client, WM_SIZE, WM_SIZE, PM_REMOVE));
  EXPECT_EQ(msg.lParam, MAKELPARAM(rc.Width(), rc.Height()));
  // The chosen state came back as an apply with the position flag cleared.
  ASSERT_GE(sent.size(), 3u);  // show, the menu query, apply
  EXPECT_EQ(sent[1].code, scxGetStateMenu);
  EXPECT_EQ(sent.back().code, scxApplyState);
  EXPECT_EQ(sent.back().command.block.dock.nTargetState, scxMdiMaximized);
  EXPECT_EQ(sent.back().command.nFlags & scxPosValid, 0u);
  // Without a position the menu opens at the centre of the window's client area; nothing chosen changes nothing.
  platform::headless::ScriptModalAnswer("PopupMenu", 0);
  Send(scxShowStateMenu, scxToggle);
  CRect childClient;
  child->GetClientRect(&childClient);
  CPoint centre = childClient.CenterPoint();
  // The modal log holds screen coordinates, so the centre has to be converted before the
  // comparison.
  child->ClientToScreen(&centre);
  log = platform::headless::ModalLog();
  EXPECT_EQ(CPoint(log.back().point), centre);
  EXPECT_TRUE(child->IsZoomed());
}

TEST_F(ScxAppTest, ApplyingStatesToAnMdiChild) {
  // Low four bits of the code are ignored; the size and position of the record are applied without activation.
  EXPECT_EQ(Send(scxApplyState | 0xF, scxMdiMinimized), 1);
  EXPECT_TRUE(child->IsIconic());
  EXPECT_EQ(Send(scxApplyState, scxMdiNormal), 1);
  EXPECT_FALSE(child->IsIconic());
  ScxCommand c;
  c.hWnd = child->m_hWnd;
  // scxMdiChild names the class and no particular state, so the record's own position and size
  // decide where the child ends up.
  c.TargetState() = scxMdiChild;
  c.nFlags = scxPosValid | scxSizeValid;
  c.pt = CPoint(30, 40);
  c.size = CSize(320, 210);
  EXPECT_EQ(SendSysCommandEx(scxApplyState, c), 1);
  CRect r;
  child->GetWindowRect(&r);
  ::MapWindowPoints(nullptr, frame->m_hWndMDIClient, (LPPOINT)&r, 2);
  // The position counts from the MDI client's corner, hence the mapping from screen coordinates
  // above. The far corner is position plus size: 30 + 320 = 350 and 40 + 210 = 250.
  EXPECT_EQ(r, CRect(30, 40, 350, 250));
  // A target of no known class, or a window that is no frame of a toolkit template, changes nothing.
  EXPECT_EQ(Send(scxApplyState, 11), 0);
  EXPECT_EQ(child->lastFilterResult, 15);
  // While a change runs, further commands are not taken.
  auto* scx = static_cast<ScxMsgFilter*>(child->root.FindOrCreate(0x101, nullptr, 0));
  scx->m_nBusy = 1;
  EXPECT_EQ(Send(scxApplyState, scxMdiMinimized), 0);
  EXPECT_FALSE(child->IsIconic());
  scx->m_nBusy = 0;
  FilterTestWnd plain;
  ASSERT_TRUE(plain.CreateTop(WS_OVERLAPPEDWINDOW, 0, CRect(0, 0, 200, 100)));
  // The window does get the command filter, so the 0 below comes from the kind of window and not
  // from nobody listening.
  plain.root.FindOrCreate(0x101, RUNTIME_CLASS(ScxMsgFilter), 0);
  ScxCommand p;
  p.hWnd = plain.m_hWnd;
  p.TargetState() = scxMdiMaximized;
  EXPECT_EQ(SendSysCommandEx(scxApplyState, p), 0);
  EXPECT_FALSE(plain.IsZoomed());
  plain.DestroyWindow();
}

TEST_F(ScxAppTest, ExtraButtonOnTheChildHidesWhileMaximized) {
  auto* row = static_cast<SECCaptionControlListMsgFilter*>(child->root.FindOrCreate(0x100, nullptr, 0));
  auto* button = static_cast<SECCaptionControlMsgFilter*>(child->root.FindOrCreate(0x102, nullptr, -1));
  ASSERT_TRUE(row && button);
  // The rectangle changes at layout, so the row is laid out again after the maximize; an empty
  // rectangle is how a hidden button shows.
  row->LayoutButtons();
  EXPECT_FALSE(button->m_rect.IsRectEmpty());
  child->MDIMaximize();
  row->LayoutButtons();
  EXPECT_TRUE(button->m_rect.IsRectEmpty());
}

TEST_F(ScxAppTest, FramesInAControlBarDockOnEachEdgeAndFloat) {
  frame->EnableDocking(CBRS_ALIGN_ANY);
  auto* bar = new SECControlBar;
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 0, 1200));
  // Start values for the checks after the loop: the vertical width begins at 90 and the horizontal
  // height at 60, and both are expected to have become 150.
  bar->m_szMRUHorzDock = CSize(200, 60);
  bar->m_szMRUVertDock = CSize(90, 200);
  bar->m_szMRUFloat = CSize(150, 80);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  // Makes a document of the toolkit template without a frame. The inner frame is built by hand
  // inside the bar and tied to this document through the creation context, because the filter acts
  // on frames of a toolkit template alone.
  CDocument* second = templ->CreateNewDocument();
  ASSERT_NE(second, nullptr);
  CCreateContext ctx;
  ctx.m_pNewViewClass = RUNTIME_CLASS(ScxView);
  ctx.m_pCurrentDoc = second;
  auto* inner = new ScxInnerFrame;
  ASSERT_TRUE(inner->Create(nullptr, "Inner", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), bar, nullptr, 0, &ctx));
  // A filter attached to no window, used to read the state of the frame passed to it.
  ScxMsgFilter probe;
  EXPECT_EQ(probe.GetWindowState(inner), scxDockedTop);
  auto send = [&](int target, UINT flags = 0, CPoint pt = CPoint(0, 0)) {
    ScxCommand c;
    c.hWnd = inner->m_hWnd;
    c.TargetState() = target;
    c.nFlags = flags;
    c.pt = pt;
    return SendSysCommandEx(scxApplyState, c);
  };
  struct Case {
    int target;
    UINT dockBar;
    DWORD align;
  };
  // The border is expected on the side facing the frame's middle, so a bar docked left has its
  // border on the right. The bar starts at the top and that edge comes last, so every round really
  // moves it.
  const Case cases[] = {{scxDockedLeft, AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
                        {scxDockedBottom, AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
                        {scxDockedRight, AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT},
                        {scxDockedTop, AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM}};
  for (const Case& c : cases) {
    // Set to an odd share in each round, so that the 1.0 checked below must come from the docking
    // and not from an earlier round.
    bar->m_fRowShare = 0.25f;
    EXPECT_EQ(send(c.target), 1) << c.target;
    EXPECT_EQ(probe.GetWindowState(inner), c.target);
    ASSERT_NE(bar->m_pDockBar, nullptr);
    EXPECT_EQ((UINT)bar->m_pDockBar->GetDlgCtrlID(), c.dockBar);
    EXPECT_EQ(bar->GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY), c.align);
    EXPECT_FLOAT_EQ(bar->m_fRowShare, 1.0f);
  }
  EXPECT_EQ(bar->m_szMRUVertDock.cx, 150);
  EXPECT_EQ(bar->m_szMRUHorzDock.cy, 150);
  // Floating at the record's position, which the bar remembers.
  EXPECT_EQ(send(scxFloating, scxPosValid, CPoint(400, 300)), 1);
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(probe.GetWindowState(inner), scxFloating);
  EXPECT_EQ(bar->m_pDockContext->m_ptMRUFloatPos, CPoint(400, 300));
  // The menu of the floating frame checks floating; toggling docks it again.
  HMENU menu = probe.CreateStateMenu(inner);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Checked(menu), std::vector<UINT>{scxFloating});
  ::DestroyMenu(menu);
  EXPECT_EQ(send(scxToggle), 0);  // toggle from floating goes to MDI child: that takes the toolkit frame
  // scxDocked names no edge; the bar returns to the top, where the loop had docked it last before
  // it floated.
  EXPECT_EQ(send(scxDocked), 1);
  EXPECT_EQ(probe.GetWindowState(inner), scxDockedTop);
}

TEST_F(ScxAppTest, GesturesOnTheMenuLineActForTheMaximizedChild) {
  // With the clock under the test's control, a slow machine cannot turn the click below into a
  // hold.
  platform::EnableVirtualClock(10000);
  auto* row = static_cast<SECCapConLstMDIMaxChildMsgFilter*>(frame->root.FindOrCreate(0x100, nullptr, 0));
  auto* extra = static_cast<SECCaptionControlMsgFilter*>(frame->root.FindOrCreate(0x104, nullptr, -1));
  ASSERT_TRUE(row && extra);
  HMENU menu = ::CreateMenu();
  ::AppendMenu(menu, MF_STRING, 100, "&File");
  ::SetMenu(frame->m_hWnd, menu);
  row->LayoutButtons();
  EXPECT_TRUE(extra->m_rect.IsRectEmpty());  // no maximized child
  child->MDIMaximize();
  PumpUntilIdle();
  row->LayoutButtons();
  ASSERT_FALSE(extra->m_rect.IsRectEmpty());
  CRect minimize = static_cast<SECCaptionControlMsgFilter*>(row->FindOrCreate(1, nullptr, 0))->m_rect;
  // The button is 16 wide and leaves a gap of 2 before minimize: with minimize starting at 800 it
  // would run from 782 to 798.
  EXPECT_EQ(extra->m_rect, CRect(minimize.left - 18, minimize.top, minimize.left - 2, minimize.bottom));
  EXPECT_EQ(extra->GetTargetWnd(), child);
  // A click on the extra button toggles the child.
  CPoint at = WindowToScreen(frame, extra->m_rect.CenterPoint());
  MoveMouse(at);
  MouseDown(at);
  PumpUntilIdle();
  // The press alone just pushes the button in; the command is sent on release.
  EXPECT_TRUE(extra->IsPushed());
  MouseUp(at);
  PumpUntilIdle();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, scxApplyState);
  EXPECT_EQ(sent[0].command.hWnd, child->m_hWnd);
  EXPECT_EQ(sent[0].command.block.dock.nTargetState, scxToggle);
  // A right double click on the menu line, away from the buttons, toggles a maximized toolkit child whose own caption
  // double click is on; this child has no such filter of its own.
  sent.clear();
  CPoint menuLine = WindowToClient(frame, CPoint(300, extra->m_rect.CenterPoint().y));
  platform::headless::DoubleClick(frame->m_hWnd, menuLine, 1);
  PumpUntilIdle();
  EXPECT_TRUE(sent.empty());
  auto* other = new SECMultiDocTemplate(0, RUNTIME_CLASS(ScxDoc), RUNTIME_CLASS(ToolkitChild), RUNTIME_CLASS(ScxView));
  app->AddDocTemplate(other);
  ASSERT_NE(other->OpenDocumentFile(nullptr), nullptr);
  auto* toolkitChild = dynamic_cast<ToolkitChild*>(frame->MDIGetActive());
  ASSERT_NE(toolkitChild, nullptr);
  toolkitChild->MDIMaximize();
  struct Case {
    DWORD flags;
    bool toggles;
  };
  // The flag 0x1 alone lets the gesture toggle the child, while 0x1 and 0x4 together, 0x5, stop
  // it.
  for (Case c : {Case{0x1, true}, Case{0x1 | 0x4, false}}) {
    toolkitChild->SetSysCommandExFlags(c.flags);
    sent.clear();
    platform::headless::PumpFor(600);  // apart from the last double click
    platform::headless::DoubleClick(frame->m_hWnd, menuLine, 1);
    PumpUntilIdle();
    // A right double click also brings releases that may send commands of their own, so the test
    // looks at the last command and at the window it names instead of counting.
    bool toggled = !sent.empty() && sent.back().code == scxApplyState && sent.back().command.hWnd == toolkitChild->m_hWnd;
    EXPECT_EQ(toggled, c.toggles) << c.flags;
  }
}

TEST_F(SysCommandExTest, ExtraButtonDrawsRaisedAndPressed) {
  FilterTestWnd wnd;
  ASSERT_TRUE(wnd.CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, CRect(100, 100, 500, 400)));
  auto* row = static_cast<SECCaptionControlListMsgFilter*>(
      wnd.root.FindOrCreate(0x100, RUNTIME_CLASS(SECCaptionControlListMsgFilter), 0));
  auto* button = static_cast<ScxButtonMsgFilter*>(row->FindOrCreate(0x102, RUNTIME_CLASS(ScxButtonMsgFilter), 0));
  wnd.SetActiveWindow();
  ::RedrawWindow(wnd.m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  PumpUntilIdle();
  // Read after the forced repaint of the frame, since this test does no layout call of its own.
  CRect r = button->m_rect;
  auto pixel = [&](int x, int y) {
    return platform::headless::GetWindowPixel(wnd.m_hWnd, WindowToClient(&wnd, CPoint(r.left + x, r.top + y)));
  };
  // Counts text-coloured pixels across the button's full width, so a sideways shift of the glyph
  // does not change the result. For a button 14 high the row is 14 / 2 - 2 = 5, and dy moves it
  // down.
  auto glyphRow = [&](int dx, int dy) {  // the glyph's widest row, found from the button's centre
    int count = 0;
    for (int x = 0; x < r.Width(); ++x) count += pixel(x, r.Height() / 2 - 2 + dy) == ::GetSysColor(COLOR_BTNTEXT);
    (void)dx;
    return count;
  };
  // The raised edge is two rings: highlight against dark shadow outside, light against shadow
  // inside. Pressed, the outer pair swaps corners and the inner top left turns to shadow.
  EXPECT_EQ(pixel(0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(pixel(r.Width() - 1, r.Height() - 1), ::GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(pixel(1, 1), ::GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(pixel(r.Width() - 2, r.Height() - 2), ::GetSysColor(COLOR_BTNSHADOW));
  int raisedGlyph = glyphRow(0, 0);
  EXPECT_GT(raisedGlyph, 0);
  // The pixels are read straight after this call with no pumping, so Press has to repaint at once;
  // the same holds for Release. The snapshot is taken in between to show the pressed look.
  button->Press();
  EXPECT_EQ(pixel(0, 0), ::GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(pixel(r.Width() - 1, r.Height() - 1), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(pixel(1, 1), ::GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(glyphRow(0, 1), raisedGlyph);  // one pixel lower
  EXPECT_TRUE(platform::headless::SnapshotWindow(wnd.m_hWnd, FilterSnapshotPath("frames-caption-extra-button.png")));
  button->Release();
  EXPECT_EQ(pixel(0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  wnd.DestroyWindow();
}

}  // namespace
