// The frames' message and command routing: the plug-in first, the second plug-in for commands, the frames' own
// messages, and the bars' windows at the frame's end.
#include <gtest/gtest.h>

#include "frames_fixture.h"
#include "platform/backend/modal_script.h"
#include "platform/controls/standard/combo_box.h"
#include "platform/framework/core/win_app.h"
#include "platform/menus/cmenu.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/bars/dialog_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/dock_context.h"
#include "toolkit/frames/bars/frame_docking.h"
#include "toolkit/frames/filters/msg_filter.h"
#include "toolkit/frames/main/mdi_child_wnd.h"
#include "toolkit/frames/menus/bmp_menu_plugin.h"

using zorvik::foundation::SECWndPlugIn;

namespace frametest {
namespace {

// Sent to a frame whose plug-in and own message map both know them. Only the plug-in's m_bHandled
// decides whether the frame sees one too.
constexpr UINT kHandledMsg = WM_USER + 700, kPassedMsg = WM_USER + 701;
// One log for plug-ins and frames, so the order of entries shows who was asked first. RoutingTest
// empties it before each test.
std::vector<std::string> g_log;

// A plug-in that handles one message completely, lets another pass, and notes the popups it sees.
class TestPlugIn : public zorvik::foundation::SECWndPlugIn {
public:
  LRESULT OnHandled(WPARAM, LPARAM) {
    // This flag, not the return value, stops the message. With it set 42 is the final answer and
    // the frame's own handler is not called.
    m_bHandled = TRUE;
    return 42;
  }
  LRESULT OnPassed(WPARAM, LPARAM) {
    g_log.push_back("plug-in saw");
    // The flag stays unset, so this 0 is dropped and the frame's 7 becomes the result of the
    // message.
    return 0;
  }
  LRESULT OnInitMenuPopupMsg(WPARAM, LPARAM) {
    g_log.push_back("plug-in");
    return 0;
  }

protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestPlugIn, SECWndPlugIn)
  ON_MESSAGE(kHandledMsg, &TestPlugIn::OnHandled)
  ON_MESSAGE(kPassedMsg, &TestPlugIn::OnPassed)
  ON_MESSAGE(WM_INITMENUPOPUP, &TestPlugIn::OnInitMenuPopupMsg)
END_MESSAGE_MAP()

// A plug-in made from its class that takes a command and notes its creation arguments.
class CommandPlugIn : public zorvik::foundation::SECWndPlugIn, public SECPlugInSetup {
  DECLARE_DYNCREATE(CommandPlugIn)
public:
  // Writes the arguments in the order of the signature. CreatePlugIn(1, 2, class, 3) arrives as "1
  // 2 2147483649 3": the third number is the flags word 0x80000001, and the caller's 3 comes last.
  void SetupPlugIn(DWORD_PTR a, DWORD_PTR b, DWORD flags, DWORD_PTR c) override {
    g_log.push_back("setup " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(flags) + " " +
                    std::to_string(c));
  }
  void OnPlain() {
    g_log.push_back("second plug-in");
    // Marks the command as taken. Otherwise it would go on to the frame and "frame" would follow
    // in the log.
    m_bHandled = TRUE;
  }

protected:
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CommandPlugIn, SECWndPlugIn)
BEGIN_MESSAGE_MAP(CommandPlugIn, SECWndPlugIn)
  ON_COMMAND(kCmdPlain, &CommandPlugIn::OnPlain)
END_MESSAGE_MAP()

// A frame that notes what reaches it.
class LoggingFrame : public SECFrameWnd {
public:
  LRESULT OnHandled(WPARAM, LPARAM) {
    // Present only to be missed: this entry would show that the plug-in failed to stop the
    // message.
    g_log.push_back("frame saw handled");
    return 0;
  }
  LRESULT OnPassed(WPARAM, LPARAM) {
    g_log.push_back("frame saw");
    return 7;
  }
  void OnUpdatePlain(CCmdUI* pCmdUI) {
    g_log.push_back("framework");
    // The framework asks for the state before it carries out a command and drops a command that is
    // disabled, so the handler must enable it.
    pCmdUI->Enable(TRUE);
  }
  void OnPlain() { g_log.push_back("frame"); }

protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LoggingFrame, SECFrameWnd)
  ON_MESSAGE(kHandledMsg, &LoggingFrame::OnHandled)
  ON_MESSAGE(kPassedMsg, &LoggingFrame::OnPassed)
  ON_UPDATE_COMMAND_UI(kCmdPlain, &LoggingFrame::OnUpdatePlain)
  ON_COMMAND(kCmdPlain, &LoggingFrame::OnPlain)
END_MESSAGE_MAP()

// An update request that notes the state it is given (-1: none, the item stays as it is).
class EnableProbe : public CCmdUI {
public:
  int enabled = -1;
  void Enable(BOOL bOn) override {
    enabled = bOn;
    // DoUpdate reads this flag to learn whether a handler decided. Left unset after a handler's
    // call, the framework would go on to decide by whether a command handler exists. The base
    // class is not called, as no menu or control is attached.
    m_bEnableChanged = TRUE;
  }
};

// The log without the update requests that precede a command.
std::vector<std::string> Commands() {
  std::vector<std::string> out;
  for (const std::string& s : g_log)
    if (s != "framework") out.push_back(s);
  return out;
}

class RoutingTest : public FramesTest {
protected:
  void SetUp() override {
    FramesTest::SetUp();
    g_log.clear();
  }
  // The flag is set before LoadFrame, since the plug-in for bitmap menus is made during creation.
  // The frame is stored in sdi for the fixture to clean up.
  LoggingFrame* MakeLogging(BOOL bitmapMenus) {
    auto* frame = new LoggingFrame;
    frame->m_bBitmapMenus = bitmapMenus;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(frame->LoadFrame(kMenuId, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    sdi = frame;
    return frame;
  }
};

TEST_F(RoutingTest, AMessageThePlugInHandledNeverReachesTheFrame) {
  LoggingFrame* frame = MakeLogging(FALSE);
  ASSERT_EQ(frame->m_pPlugIn, nullptr) << "no plug-in without bitmap menus";
  auto* plugIn = new TestPlugIn;
  ASSERT_TRUE(plugIn->PlugInTo(frame));
  // From here the frame owns the plug-in, as it deletes the one in m_pPlugIn when it closes. The
  // test must not delete it.
  frame->m_pPlugIn = plugIn;
  EXPECT_EQ(frame->SendMessage(kHandledMsg), 42);
  EXPECT_EQ(frame->SendMessage(kPassedMsg), 7);
  EXPECT_EQ(g_log, (std::vector<std::string>{"plug-in saw", "frame saw"}));
}

TEST_F(RoutingTest, BitmapMenusMakeAPlugInThatSeesPopupsAfterTheFramework) {
  LoggingFrame* frame = MakeLogging(TRUE);
  ASSERT_NE(frame->m_pPlugIn, nullptr);
  EXPECT_TRUE(frame->m_pPlugIn->IsKindOf(RUNTIME_CLASS(SECBmpMenuPlugIn)));
  // The made plug-in is replaced by one that notes the popups.
  delete frame->m_pPlugIn;
  auto* plugIn = new TestPlugIn;
  plugIn->PlugInTo(frame);
  frame->m_pPlugIn = plugIn;
  // The popup at position 1 must hold kCmdPlain, since the "framework" entry comes from that
  // command's update handler.
  HMENU view = ::GetSubMenu(::GetMenu(frame->m_hWnd), 1);
  ASSERT_NE(view, nullptr);
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)view, 1);
  ASSERT_GE(g_log.size(), 2u);
  // The item states are settled before the plug-in looks, so a plug-in that works on the items
  // finds them in their final state. Only the ends are compared, as the number of entries between
  // them does not matter.
  EXPECT_EQ(g_log.front(), "framework");
  EXPECT_EQ(g_log.back(), "plug-in");
}

TEST_F(RoutingTest, ASecondPlugInFromItsClassSeesCommandsFirst) {
  for (BOOL mdiFrame : {FALSE, TRUE}) {
    g_log.clear();
    CFrameWnd* frame;
    zorvik::foundation::SECWndPlugIn* second;
    if (mdiFrame) {
      MakeMdi();
      frame = mdi;
      // Without a class there is nothing to make, so the answer is null and no setup entry is
      // logged.
      EXPECT_EQ(mdi->CreatePlugIn(1, 2, nullptr, 3), nullptr);
      second = mdi->CreatePlugIn(1, 2, RUNTIME_CLASS(CommandPlugIn), 3);
      EXPECT_EQ(mdi->m_pSecondPlugIn, second);
    } else {
      frame = MakeLogging(FALSE);
      second = sdi->CreatePlugIn(1, 2, RUNTIME_CLASS(CommandPlugIn), 3);
      EXPECT_EQ(sdi->m_pSecondPlugIn, second);
    }
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsPluggedIn());
    frame->SendMessage(WM_COMMAND, kCmdPlain);
    // The setup entry comes first, from CreatePlugIn itself. The command follows with no "frame"
    // entry, so the second plug-in kept it from the frame's own handler.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"setup 1 2 2147483649 3", "second plug-in"})) << mdiFrame;
  }
  // Without the second plug-in the frame takes the command.
  delete sdi->m_pSecondPlugIn;
  // Cleared right after the delete, or the next command would be routed to an object that no
  // longer exists.
  sdi->m_pSecondPlugIn = nullptr;
  g_log.clear();
  sdi->SendMessage(WM_COMMAND, kCmdPlain);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"frame"}));
}

TEST_F(RoutingTest, ReservedCommandsAreTakenAndDoNothing) {
  MakeMdi();
  MakeLogging(FALSE);
  struct Case {
    UINT id;
    BOOL handled;
  };
  // The refused ids sit directly beside accepted ones: 43009 is taken and 43010 is not, 43039 is
  // taken and 43040 is not. A range widened by one would fail here.
  const Case cases[] = {{43007, TRUE}, {43009, TRUE}, {43010, FALSE}, {43014, TRUE},
                        {43031, TRUE}, {43035, TRUE}, {43039, TRUE},  {43040, FALSE}};
  for (CFrameWnd* frame : {static_cast<CFrameWnd*>(mdi), static_cast<CFrameWnd*>(sdi)})
    for (const Case& c : cases) {
      EXPECT_EQ(frame->OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr), c.handled) << c.id;
      EnableProbe ui;
      ui.m_nID = c.id;
      // TRUE disables an item that finds no handler. 43010 therefore ends with enabled 0, while a
      // taken id ends with 1 or the untouched -1, and both count as available below.
      ui.DoUpdate(frame, TRUE);
      EXPECT_EQ(ui.enabled != FALSE, c.handled) << "items carrying " << c.id;
    }
}

TEST_F(RoutingTest, TheFrameAnswersSubmenusOfItsMenus) {
  // A frame with a menu bar keeps the menu of its resource id for the bar.
  auto* frame = new SECFrameWnd;
  // A plain window is enough: the frame only has to find a bar pointer that is not null while it
  // loads its menu.
  CWnd bar;
  ASSERT_TRUE(bar.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  frame->m_pMenuBar = &bar;
  ASSERT_TRUE(frame->LoadFrame(kMenuId, WS_OVERLAPPEDWINDOW));
  sdi = frame;
  EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
  ASSERT_NE(frame->m_hMenuBarMenu, nullptr);
  EXPECT_EQ(frame->GetDefaultMenu(), frame->m_hMenuBarMenu);
  // Registering the same text gives the same number anywhere in the session, so the message can be
  // asked for by name without the frame's header constant.
  const UINT message = ::RegisterWindowMessage("WM_SECGETMENU");
  EXPECT_EQ((HMENU)frame->SendMessage(message, kMenuId, 1), ::GetSubMenu(frame->m_hMenuBarMenu, 1));
  EXPECT_EQ(frame->SendMessage(message, kMenuId + 1, 0), 0);
  // A position beyond the last popup gives 0 just as an unknown id does, so a caller need only
  // test for null.
  EXPECT_EQ(frame->SendMessage(message, kMenuId, 9), 0);
  // The bar is a local object and the frame lives on until the fixture's cleanup, so the pointer
  // must go before the bar does.
  frame->m_pMenuBar = nullptr;
  bar.DestroyWindow();
}

TEST_F(RoutingTest, TheBarsContextMenuOffersFloatingInTheMainWindow) {
  MakeMdi();
  RecordingBar* docked = AddBar(mdi, CBRS_ALIGN_TOP, 1001, CBRS_EX_ALLOW_MDI_FLOAT);
  auto* child = new SECMDIChildWnd;
  ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, mdi));
  child->EnableDocking(CBRS_ALIGN_ANY);
  auto* inChild = new RecordingBar;
  inChild->m_bAutoDelete = TRUE;
  ASSERT_TRUE(inChild->Create(child, "In child", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0, 1002));
  inChild->EnableDocking(CBRS_ALIGN_ANY);
  child->DockControlBar(inChild, AFX_IDW_DOCKBAR_TOP);
  struct Case {
    CControlBar* bar;
    DWORD exStyle;
    BOOL grayed, floatItem, checked;
  };
  // The two results are independent. The extended style decides whether the float item appears;
  // being in an MDI child greys "Allow Docking" and, where the item exists, checks it.
  const Case cases[] = {{docked, CBRS_EX_ALLOW_MDI_FLOAT, FALSE, TRUE, FALSE},
                        {docked, 0, FALSE, FALSE, FALSE},
                        {inChild, CBRS_EX_ALLOW_MDI_FLOAT, TRUE, TRUE, TRUE},
                        {inChild, 0, TRUE, FALSE, FALSE}};
  for (const Case& c : cases) {
    static_cast<SECControlBar*>(c.bar)->SetExBarStyle(c.exStyle, FALSE);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_SEC_ALLOW_DOCKING, "Allow Docking");
    menu.AppendMenu(MF_STRING, ID_SEC_HIDE, "Hide");
    // The frame appends to the caller's menu through the pointer in lParam. Each case therefore
    // builds a new menu, or the added items would pile up.
    mdi->SendMessage(WM_SEC_EXTEND_CONTEXT_MENU, (WPARAM)c.bar, (LPARAM)&menu);
    EXPECT_EQ((menu.GetMenuState(ID_SEC_ALLOW_DOCKING, MF_BYCOMMAND) & MF_GRAYED) != 0, c.grayed != FALSE);
    // Two items of the test's own, plus a separator at position 2 and the float item at position
    // 3, make four. Without the style the menu is left at two.
    ASSERT_EQ(menu.GetMenuItemCount(), c.floatItem ? 4 : 2);
    if (!c.floatItem) continue;
    EXPECT_TRUE(menu.GetMenuState(2, MF_BYPOSITION) & MF_SEPARATOR);
    CString text;
    menu.GetMenuString(ID_SEC_FLOAT_IN_MAIN, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("Float In Main Window"));
    EXPECT_EQ((menu.GetMenuState(ID_SEC_FLOAT_IN_MAIN, MF_BYCOMMAND) & MF_CHECKED) != 0, c.checked != FALSE);
  }
}

TEST_F(RoutingTest, AtTheEndTheFramesDestroyTheirBarsFloatingFramesByTheirKind) {
  for (BOOL mdiFrame : {FALSE, TRUE}) {
    CFrameWnd* frame = mdiFrame ? static_cast<CFrameWnd*>(MakeMdi()) : static_cast<CFrameWnd*>(MakeSdi());
    RecordingBar* docked = AddBar(frame, CBRS_ALIGN_TOP, 1001);
    RecordingBar* floating = AddBar(frame, CBRS_ALIGN_TOP, 1002);
    secframe::FloatThroughFrame(frame, floating, CPoint(300, 300), CBRS_ALIGN_TOP);
    // The handles are taken while everything exists. After DestroyWindow the bar objects may be
    // gone, and only a handle can still be asked with IsWindow.
    HWND floatingFrame = floating->m_pDockBar->GetParent()->m_hWnd;
    HWND dockedHwnd = docked->m_hWnd, top = frame->GetControlBar(AFX_IDW_DOCKBAR_TOP)->m_hWnd;
    ASSERT_TRUE(::IsWindow(floatingFrame));
    frame->DestroyWindow();
    if (mdiFrame)
      mdi = nullptr;
    else
      sdi = nullptr;
    EXPECT_FALSE(::IsWindow(dockedHwnd));
    EXPECT_FALSE(::IsWindow(top));
    EXPECT_FALSE(::IsWindow(floatingFrame)) << "by the frame or by the framework after it";
    platform::headless::PumpUntilIdle();
  }
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(FramesTest, ADialogBarCreatedHiddenKeepsTheDialogsSizeEverywhere) {
  MakeSdi();
  auto* bar = new SECDialogBar;
  bar->m_bAutoDelete = TRUE;
  // The style mixes control-bar bits with one foreign bit, and m_dwStyle must later hold only the
  // former. WS_VISIBLE is not given, so the bar has to start hidden.
  ASSERT_TRUE(bar->Create(sdi, kDialogId, CBRS_ALIGN_TOP | CBRS_GRIPPER | 0x00800000, 1201));
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_EQ(bar->GetDlgCtrlID(), 1201);
  EXPECT_EQ(bar->m_dwStyle, (DWORD)(CBRS_ALIGN_TOP | CBRS_GRIPPER)) << "only the control-bar bits";
  EXPECT_FALSE(bar->GetStyle() & WS_CAPTION);
  EXPECT_TRUE(bar->GetStyle() & WS_CLIPSIBLINGS);
  const CSize dialog = WindowRect(bar).Size();
  EXPECT_GT(dialog.cx, 100);
  // The floating, horizontal and vertical sizes all start from the template's size, so the bar
  // does not shrink or stretch the first time it is docked or floated.
  EXPECT_EQ(bar->m_szMRUFloat, dialog);
  EXPECT_EQ(bar->m_szMRUHorzDock, dialog);
  EXPECT_EQ(bar->m_szMRUVertDock, dialog);
  // The template's init data filled the list; its controls follow their update handlers.
  EXPECT_EQ(bar->GetDlgItem(41110)->SendMessage(CB_GETCOUNT), 2);
  // TRUE disables controls that have no handler for their id, which is how the button comes to be
  // disabled.
  bar->OnUpdateCmdUI(sdi, TRUE);
  EXPECT_FALSE(bar->GetDlgItem(41111)->IsWindowEnabled()) << "no handler for the button";
  EXPECT_FALSE(bar->Create(sdi, 20999, CBRS_ALIGN_TOP, 1202)) << "created once";
  auto* missing = new SECDialogBar;
  EXPECT_FALSE(missing->Create(sdi, 20999, CBRS_ALIGN_TOP, 1202)) << "no such template";
  // A failed Create leaves the object to its maker, since no window was made whose end could
  // delete it.
  delete missing;
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// Whether the filter of the kind is installed and on.
bool FilterOn(SECMsgFilter* root, UINT kind) {
  SECMsgFilter* f = root->FindOrCreate((int)kind, nullptr, -1);
  return f && f->IsEnabled();
}

TEST_F(FramesTest, TheChildsExtendedCommandFlagsSwitchItsFilters) {
  MakeMdi();
  auto* child = new SECMDIChildWnd;
  ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, mdi));
  struct Case {
    DWORD flags;
    bool scx, list, button, dblClk, menu;
  };
  // Bit 0x1 is the main switch. With it, 0x2 turns off the list and button filters, 0x4 the
  // double-click one and 0x8 the menu one. Without it the last three bits change nothing, so 0xE
  // gives the same row as 0x0.
  const Case cases[] = {
      {0x1, true, true, true, true, true},      {0x3, true, false, false, true, true},
      {0x5, true, true, true, false, true},     {0x9, true, true, true, true, false},
      {0xF, true, false, false, false, false},  {0x0, false, true, false, false, false},
      {0xE, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    // The same child takes the flags one after another, so filters turned off by one case must
    // come back on in the next.
    child->SetSysCommandExFlags(c.flags);
    SECMsgFilter* root = child->m_pRootFilter;
    EXPECT_EQ(FilterOn(root, 0x101), c.scx) << std::hex << c.flags;
    // The caption-button row stays on once made: the standard buttons live in it.
    EXPECT_EQ(FilterOn(root, 0x100), c.list || root->FindOrCreate(0x100, nullptr, 0) != nullptr) << c.flags;
    EXPECT_EQ(FilterOn(root, 0x102), c.button) << std::hex << c.flags;
    EXPECT_EQ(FilterOn(root, 0x103), c.dblClk) << std::hex << c.flags;
    EXPECT_EQ(FilterOn(root, 0x106), c.menu) << std::hex << c.flags;
  }
  // The MDI frame: the first descriptor follows bit 0x1, the others are always on.
  for (DWORD flags : {0u, 1u}) {
    mdi->SetSysCommandExFlags(flags);
    EXPECT_EQ(FilterOn(mdi->m_pRootFilter, 0x101), flags == 1);
    for (UINT kind : {0x100u, 0x104u, 0x105u}) EXPECT_TRUE(FilterOn(mdi->m_pRootFilter, kind)) << kind;
  }
}

TEST_F(FramesTest, AFrameWithAMenuBarLeavesTheMaximizedChildsButtonsToTheBar) {
  auto* frame = new SECMDIFrameWnd;
  CWnd bar;
  ASSERT_TRUE(bar.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  frame->m_pMenuBar = &bar;
  ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  mdi = frame;
  // The previous test finds this kind on for an MDI frame without a bar. Here it must be off, or
  // the maximized child's buttons would be offered twice.
  EXPECT_FALSE(FilterOn(frame->m_pRootFilter, 0x100));
  frame->m_pMenuBar = nullptr;
  bar.DestroyWindow();
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// A plug-in that notes whether its host window still existed when it was deleted.
class ClosingPlugIn : public SECWndPlugIn {
public:
  // Static, because the plug-in is already gone when the test reads the count.
  static int deletedWithHost;
  HWND host = nullptr;
  // Counts only a deletion that happens while the host window still exists. The final 1 thus
  // proves both that the plug-in was deleted and that it went before the window.
  ~ClosingPlugIn() override { deletedWithHost += ::IsWindow(host) ? 1 : 0; }
};
int ClosingPlugIn::deletedWithHost = 0;

TEST_F(FramesTest, ClosingDeletesThePlugInRightBeforeTheWindowGoes) {
  MakeSdi();
  auto* plugIn = new ClosingPlugIn;
  plugIn->PlugInTo(sdi);
  plugIn->host = sdi->m_hWnd;
  sdi->m_pPlugIn = plugIn;
  ClosingPlugIn::deletedWithHost = 0;
  HWND hwnd = sdi->m_hWnd;
  // The frame is ended by WM_CLOSE and not by DestroyWindow, since the order under test belongs to
  // closing.
  sdi->SendMessage(WM_CLOSE);
  EXPECT_EQ(ClosingPlugIn::deletedWithHost, 1);
  EXPECT_FALSE(::IsWindow(hwnd));
  // Closing destroyed the window and the frame object with it, so the fixture must not use the
  // pointer again.
  sdi = nullptr;
}

TEST_F(FramesTest, ABarFloatsInAnMdiChildOfTheMainWindow) {
  MakeMdi();
  RecordingBar* bar = AddBar(mdi, CBRS_ALIGN_TOP, 1001, CBRS_EX_ALLOW_MDI_FLOAT);
  EXPECT_EQ(mdi->CreateFloatingMDIChild(CBRS_ALIGN_TOP), nullptr) << "no floating-child class yet";
  mdi->m_pFloatingMDIChildClass = RUNTIME_CLASS(FloatingChild);
  CRect client;
  ::GetWindowRect(mdi->m_hWndMDIClient, &client);
  // The point is in screen coordinates, 40 right of and 30 below the client's corner. The left
  // alignment is passed to show that a floating MDI child turns it into top.
  mdi->FloatControlBarInMDIChild(bar, client.TopLeft() + CPoint(40, 30), CBRS_ALIGN_LEFT);
  auto* child = dynamic_cast<FloatingChild*>(bar->GetParentFrame());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(::GetParent(child->m_hWnd), mdi->m_hWndMDIClient);
  EXPECT_EQ(bar->m_pDockBar->m_dwStyle & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_TOP) << "left becomes top";
  EXPECT_TRUE(bar->IsInMDIChild());
  // Placed at the point within the MDI client (which moved up when the bar left the top).
  CRect placed, clientNow;
  child->GetWindowRect(&placed);
  ::GetWindowRect(mdi->m_hWndMDIClient, &clientNow);
  EXPECT_EQ(placed.left - clientNow.left, 40);
  EXPECT_EQ(placed.top - clientNow.top, 30);
  EXPECT_EQ(bar->hooks, (std::vector<std::string>{"pre-float", "post-float"}));
  // Alone in its child with a matching alignment: only moved.
  mdi->FloatControlBarInMDIChild(bar, client.TopLeft() + CPoint(60, 50), CBRS_ALIGN_TOP);
  // Same parent and still two hooks: a bar already alone in a child of fitting alignment is not
  // floated again, so neither hook runs a second time.
  EXPECT_EQ(bar->GetParentFrame(), child);
  EXPECT_EQ(bar->hooks.size(), 2u);
}

// An MDI child whose window refuses to be made.
class RefusingChild : public SECMDIChildWnd {
  DECLARE_DYNCREATE(RefusingChild)
public:
  // The answer -1 to WM_CREATE makes the creation of the window fail, so the frame meets a child
  // object without a window.
  int OnCreate(LPCREATESTRUCT) { return -1; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RefusingChild, SECMDIChildWnd)
BEGIN_MESSAGE_MAP(RefusingChild, SECMDIChildWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(FramesTest, AFloatingMdiChildThatCannotBeMadeLeavesNothingBehind) {
  // A frame without windows has no MDI client: the child object is let go at once.
  {
    SECMDIFrameWnd unmade;
    unmade.m_pFloatingMDIChildClass = RUNTIME_CLASS(FloatingChild);
    EXPECT_EQ(unmade.CreateFloatingMDIChild(CBRS_ALIGN_TOP), nullptr);
  }
  // A child whose window fails deletes itself; the frame answers null and keeps no child.
  MakeMdi();
  mdi->m_pFloatingMDIChildClass = RUNTIME_CLASS(RefusingChild);
  EXPECT_EQ(mdi->CreateFloatingMDIChild(CBRS_ALIGN_TOP), nullptr);
  // GW_CHILD gives the first child window or null, so null shows that not even a half-made child
  // is left in the client.
  EXPECT_EQ(::GetWindow(mdi->m_hWndMDIClient, GW_CHILD), nullptr);
}

TEST_F(FramesTest, ChoosingFloatInMainWindowFromTheBarsMenuFloatsItInAnMdiChild) {
  MakeMdi();
  mdi->m_pFloatingMDIChildClass = RUNTIME_CLASS(FloatingChild);
  RecordingBar* bar = AddBar(mdi, CBRS_ALIGN_TOP, 1001, CBRS_EX_ALLOW_MDI_FLOAT | CBRS_EX_STDCONTEXTMENU);
  // Changed from outside, so that finding the same 0.75 in m_fSavedRowShare proves it was saved
  // when the bar left its row.
  bar->m_fRowShare = 0.75f;
  // Taken in screen coordinates before the bar moves, as afterwards the docked place is known only
  // to the dock context.
  const CRect docked = WindowRect(bar);
  // Has to be in place before the click, because the context menu is modal and would otherwise
  // open with no answer prepared.
  platform::headless::ScriptModalAnswer("PopupMenu", ID_SEC_FLOAT_IN_MAIN);
  platform::headless::Click(bar->m_hWnd, CPoint(40, 10), 1);
  platform::headless::PumpUntilIdle();
  const std::vector<platform::headless::ModalEvent> shown = platform::headless::ModalLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].items.back(), "Float In Main Window");
  auto* child = dynamic_cast<FloatingChild*>(bar->GetParentFrame());
  ASSERT_NE(child, nullptr) << "the bar left its dock bar for an MDI child";
  EXPECT_EQ(::GetParent(child->m_hWnd), mdi->m_hWndMDIClient);
  EXPECT_TRUE(bar->IsInMDIChild());
  EXPECT_EQ(bar->hooks, (std::vector<std::string>{"pre-float", "post-float"}));
  // The docked place is kept for the way back.
  auto* context = dynamic_cast<SECDockContext*>(bar->m_pDockContext);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->m_nMRUDockID, (int)AFX_IDW_DOCKBAR_TOP);
  EXPECT_FLOAT_EQ(bar->m_fSavedRowShare, 0.75f);
  CRect back = context->m_rectMRUDock;
  // The remembered rectangle is relative to the dock bar, so it is turned into screen coordinates
  // before it is compared with the place noted at the start.
  mdi->GetControlBar(AFX_IDW_DOCKBAR_TOP)->ClientToScreen(&back);
  EXPECT_EQ(back.TopLeft(), docked.TopLeft());
  // On a single-document frame the command changes nothing.
  MakeSdi();
  RecordingBar* plain = AddBar(sdi, CBRS_ALIGN_TOP, 1002, CBRS_EX_ALLOW_MDI_FLOAT);
  // Sent straight to the bar without its menu. The extended style allows floating, but a
  // single-document frame has no MDI client to float in, so the bar stays docked and no hook runs.
  plain->SendMessage(WM_COMMAND, ID_SEC_FLOAT_IN_MAIN);
  EXPECT_EQ(plain->m_pDockBar, sdi->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  EXPECT_TRUE(plain->hooks.empty());
}

}  // namespace
}  // namespace frametest
