// The toolkit's MDI frame with a menu bar: the feature made at creation, the bar's menu by id as children are
// activated, the menus by id, and the keyboard protocol on the frame's own routing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/main/frame_wnd.h"
#include "toolkit/frames/main/mdi_child_wnd.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"
#include "toolkit/frames/menus/menu_bar.h"
#include "toolkit/frames/menus/menu_bar_feature.h"
#include "toolkit/frames/toolbars/caption_buttons.h"

namespace {

// Both noting windows below catch this id and stop it there, so a test can read from their lists
// which of them the frame routed a command to.
constexpr UINT kCommand = 42300;

// A child and a dockable frame that note the commands they are asked to carry out and the child's caption state.
class LogChild : public SECMDIChildWnd {
public:
  std::vector<UINT> commands;
  BOOL captionActive = FALSE;
  // Only the CN_COMMAND pass is caught. An update request with the same id still goes to the base
  // class, so each entry in the list stands for one command carried out. TRUE ends the routing.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    if (nCode == CN_COMMAND && nID == kCommand) {
      commands.push_back(nID);
      return TRUE;
    }
    return SECMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // For WM_NCACTIVATE wParam is the new caption state, nonzero for active. It is noted first and
    // the message still goes on, so the child's usual handling is unchanged.
    if (message == WM_NCACTIVATE) captionActive = (BOOL)wParam;
    return SECMDIChildWnd::WindowProc(message, wParam, lParam);
  }
};
class LogDock : public SECFrameWnd {
public:
  std::vector<UINT> commands;
  std::vector<LPARAM> helpIds;
  std::vector<WPARAM> ncActivations;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Answered here with TRUE, so the help request counts as handled and the base class does not
    // see it. What the frame passed in lParam is the value under test.
    if (message == WM_COMMANDHELP) {
      helpIds.push_back(lParam);
      return TRUE;
    }
    // Entries keep the order of arrival, so after a clear the front one is the first state the
    // frame sent.
    if (message == WM_NCACTIVATE) ncActivations.push_back(wParam);
    return SECFrameWnd::WindowProc(message, wParam, lParam);
  }
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    if (nCode == CN_COMMAND && nID == kCommand) {
      commands.push_back(nID);
      return TRUE;
    }
    return SECFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
};

// The application notes the help contexts it is asked to show.
class HelpApp : public CWinApp {
public:
  using CWinApp::CWinApp;
  std::vector<DWORD_PTR> helps;
  // The base call is kept, so the request is noted in addition to the framework's own handling and
  // not in place of it.
  void WinHelp(DWORD_PTR dwData, UINT nCmd) override {
    helps.push_back(dwData);
    CWinApp::WinHelp(dwData, nCmd);
  }
};

// One id for each place a menu can come from: the frame's resource, a document template, and the
// frame's m_menuMap.
constexpr UINT kFrameId = 20700, kDocId = 20702, kMapId = 20703;

// Builds a menu bar with two popups of one item each. A popup appended with MF_POPUP belongs to
// the menu that holds it, so the returned handle is the only one the caller has to keep.
HMENU TwoPopups(const char* first, const char* second) {
  HMENU menu = ::CreateMenu();
  for (const char* text : {first, second}) {
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, 42200, "&Item");
    ::AppendMenu(menu, MF_POPUP, (UINT_PTR)popup, text);
  }
  return menu;
}

class SECFrameMenuBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    platform::headless::ResetModalScript();
    // A template that shares the frame's id, and one of the document's own id.
    same = new CMultiDocTemplate(kFrameId, nullptr, nullptr, nullptr);
    // The captions differ from those in the frame's own resource (&File, &Edit, &Window), so a
    // lookup of kFrameId shows at once which of the two menus was found.
    same->m_hMenuShared = TwoPopups("&Shared", "&Other");
    // AddDocTemplate hands the template to the application, which deletes it at its own end. That
    // is why TearDown deletes neither template.
    app.AddDocTemplate(same);
    doc = new CMultiDocTemplate(kDocId, nullptr, nullptr, nullptr);
    doc->m_hMenuShared = TwoPopups("&Document", "&Window");
    app.AddDocTemplate(doc);
    frame = new SECMDIFrameWnd;
    bar = new SECMDIMenuBar;
    // The bar deletes itself when its window is destroyed, which happens with the frame. Nothing
    // in the fixture may delete it as well.
    bar->m_bAutoDelete = TRUE;
    // Has to be set before LoadFrame: a frame that finds a bar here while it is created keeps its
    // menu in m_hMenuBarMenu for the bar and leaves the window without one.
    frame->m_pMenuBar = bar;
    // With automatic enabling on, the framework greys menu items that have no command handler.
    // Turning it off keeps the items usable, though no handlers are declared here.
    frame->m_bAutoMenuEnable = FALSE;
    ASSERT_TRUE(frame->LoadFrame(kFrameId, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app.m_pMainWnd = frame;
    frame->m_menuMap.SetAt(kMapId, TwoPopups("&Mapped", "&Menu"));
    // EnableDocking makes the frame's dock bars, so it must come before DockControlBar looks for
    // AFX_IDW_DOCKBAR_TOP. The bar's window in turn needs the frame's window as its parent.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 59500));
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    frame->SetActiveWindow();
    // The keys pressed by the tests go to the window with the focus, so without this the keyboard
    // tests would not reach the frame's routing.
    frame->SetFocus();
    Pump();
  }
  void TearDown() override {
    // The frame object deletes itself with its window, so there is no delete here. The pointer in
    // the application is cleared next, because the object it named is gone by then.
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    platform::headless::ResetModalScript();
  }
  void Pump() {
    MSG msg;
    // Ends as soon as the queue is empty. The bound of 10000 messages keeps a window that posts to
    // itself without end from hanging the test.
    for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
      // The tree from the target window up to its topmost parent may take the message, as with
      // keys meant for the menu bar. A message taken there must not be dispatched a second time.
      if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  std::vector<std::string> Buttons() const {
    std::vector<std::string> out;
    // Only buttons of kindMenu are listed. The caption buttons that appear with a maximized child
    // are left out, so a test that cares about them must use GetBtnCount.
    for (int i = 0; i < bar->GetBtnCount(); ++i)
      if (auto* b = dynamic_cast<SECTBMenuBtn*>(bar->GetBtn(i)); b && b->m_nType == SECStdBtn::kindMenu)
        out.push_back((LPCTSTR)b->m_strText);
    return out;
  }

  HelpApp app{"MenuBarFrames"};
  CMultiDocTemplate* same = nullptr;
  CMultiDocTemplate* doc = nullptr;
  SECMDIFrameWnd* frame = nullptr;
  SECMDIMenuBar* bar = nullptr;
};

// The top-level captions of the kFrameId resource in their order. Index 1 is therefore &Edit,
// which the submenu and Alt+E checks below rely on.
const std::vector<std::string> kFrameButtons{"&File", "&Edit", "&Window"};

TEST_F(SECFrameMenuBarTest, CreationGivesTheFeatureAndTheBarTheFrameMenu) {
  auto* feature = dynamic_cast<SECMenuBarFeature*>(frame->m_pPlugIn);
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(feature->GetMenuBar(), bar);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);  // the bar shows the menu instead of the window
  EXPECT_EQ(bar->GetMenuId(), kFrameId);
  EXPECT_EQ(Buttons(), kFrameButtons);
  EXPECT_EQ(frame->GetCurrentMenu(), frame->m_hMenuBarMenu);
  // wParam is the menu id and lParam the position of the submenu, so 1 asks for the second popup.
  // An id that no menu carries is answered with 0.
  EXPECT_EQ((HMENU)frame->SendMessage(WM_SECGETMENU, kFrameId, 1), ::GetSubMenu(frame->m_hMenuBarMenu, 1));
  EXPECT_EQ(frame->SendMessage(WM_SECGETMENU, 4711, 0), 0);
}

// kFrameId names both the frame's own menu and the first template's, and the frame's must win.
// 4711 is known nowhere and must give null, not the frame's menu as a fallback.
TEST_F(SECFrameMenuBarTest, MenusById) {
  struct Case {
    UINT id;
    HMENU menu;
  };
  HMENU mapped = nullptr;
  frame->m_menuMap.Lookup(kMapId, mapped);
  const Case cases[] = {{kFrameId, frame->m_hMenuBarMenu},  // before the template of the same id
                        {kDocId, doc->m_hMenuShared},
                        {kMapId, mapped},
                        {4711, nullptr}};
  for (const Case& c : cases) { EXPECT_EQ(frame->GetMenuById(c.id), c.menu) << c.id; }
}

TEST_F(SECFrameMenuBarTest, SwitchingTheBarMenuAndZeroMeansTheFrameMenu) {
  struct Case {
    UINT id;
    UINT shown;
    std::vector<std::string> buttons;
  };
  const std::vector<std::string> docButtons{"&Document", "&Window"}, mapButtons{"&Mapped", "&Menu"};
  // The cases run on one bar, each starting from the state the last one left, so their order
  // matters. 0 and -1 come after another menu to show the return to the frame's, and the unknown
  // 4711 comes after kDocId to show that the bar then keeps what it has.
  const Case cases[] = {{kDocId, kDocId, docButtons},     {0, kFrameId, kFrameButtons},
                        {kMapId, kMapId, mapButtons},     {(UINT)-1, kFrameId, kFrameButtons},
                        {kDocId, kDocId, docButtons},     {4711, kDocId, docButtons}};
  for (const Case& c : cases) {
    frame->SwitchMenuBarMenu(c.id);
    EXPECT_EQ(bar->GetMenuId(), c.shown) << (int)c.id;
    EXPECT_EQ(Buttons(), c.buttons) << (int)c.id;
  }
  // The refused id 4711 must not have disturbed the frame's idea of its current menu either, so
  // this is still the document template's menu.
  EXPECT_EQ(frame->GetCurrentMenu(), doc->m_hMenuShared);
}

TEST_F(SECFrameMenuBarTest, ChildActivationSwitchesTheMenuAndMaximizingShowsItsButtons) {
  auto* child = new SECMDIChildWnd;
  // The id and its flag are set by hand to the state SetTemplateMenu gives a child for this
  // template when the main frame has a menu bar.
  child->m_nMenuID = kDocId;
  child->m_bMenuIDSet = TRUE;
  ASSERT_TRUE(child->Create(nullptr, "Sheet", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                            frame));
  frame->MDIActivate(child);
  Pump();
  EXPECT_EQ(bar->GetMenuId(), kDocId);
  frame->MDIMaximize(child);
  Pump();
  // At least two buttons are needed for the next checks to look at different ones: the child's
  // menu button at index 0 and the caption buttons at the last index.
  ASSERT_GE(bar->GetBtnCount(), 2);
  EXPECT_EQ(bar->GetBtn(0)->m_nType, SECStdBtn::kindCapMenu);
  EXPECT_EQ(bar->GetBtn(bar->GetBtnCount() - 1)->m_nType, SECStdBtn::kindCaption);
  // The child goes while it is maximized, the harder way back: the bar must both drop the caption
  // buttons and return to the frame's menu.
  child->MDIDestroy();
  Pump();
  EXPECT_EQ(bar->GetMenuId(), kFrameId);
  EXPECT_EQ(Buttons(), kFrameButtons);
  EXPECT_EQ(bar->GetBtnCount(), 3);  // no caption buttons without a child
  EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);  // the frame regains no standard menu above its bar
}

TEST_F(SECFrameMenuBarTest, AClickIntoAChildEndsTheDockableFrameAndSwitchesTheBar) {
  auto* child = new LogChild;
  child->m_nMenuID = kDocId;
  // The two windows do not overlap: this one ends at x = 300 and the dockable frame starts at 320.
  // The click at (40, 40) further down can therefore only hit the child.
  ASSERT_TRUE(child->Create(nullptr, "Sheet", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                            frame));
  child->ShowWindow(SW_SHOW);
  auto* dock = new LogDock;
  ASSERT_TRUE(dock->Create(nullptr, "Dockable", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(320, 0, 600, 200),
                           CWnd::FromHandle(frame->m_hWndMDIClient)));
  frame->MDIActivate(child);
  // Comes after MDIActivate on purpose. The child remains behind the dockable frame, which now
  // answers as the active frame and takes the commands.
  frame->SetActiveDockableFrame(dock);
  Pump();
  EXPECT_EQ(frame->GetActiveFrame(), dock);
  EXPECT_EQ(bar->GetMenuId(), kFrameId);  // the dockable frame has no menu of its own
  // Commands go to the dockable frame, never to the child behind it.
  frame->SendMessage(WM_COMMAND, kCommand);
  EXPECT_EQ(dock->commands.size(), 1u);
  EXPECT_TRUE(child->commands.empty());
  platform::headless::Click(child->m_hWnd, POINT{40, 40});
  Pump();
  EXPECT_EQ(frame->m_pActiveDockableFrame, nullptr);
  EXPECT_EQ(frame->GetActiveFrame(), child);
  EXPECT_TRUE(child->captionActive);
  EXPECT_EQ(bar->GetMenuId(), kDocId);
  frame->SendMessage(WM_COMMAND, kCommand);
  EXPECT_EQ(child->commands.size(), 1u);
  // Still 1 from the first command: the second one went to the child alone, so the click really
  // ended the dockable frame's claim on commands.
  EXPECT_EQ(dock->commands.size(), 1u);
  dock->DestroyWindow();
}

TEST_F(SECFrameMenuBarTest, WhileABarIsDraggedTheRelayoutWaitsForIdleTime) {
  auto* feature = dynamic_cast<SECMenuBarFeature*>(frame->m_pPlugIn);
  ASSERT_NE(feature, nullptr);
  for (BOOL deferred : {TRUE, FALSE}) {
    // Cleared in each round, or the bits set in the deferred round would still be there in the
    // direct one.
    frame->m_nIdleFlags = 0;
    frame->m_bMenuBarDeferred = deferred;
    // The bar already shows this id. The deferred round must ask for idle work all the same, so
    // setting the same menu again is no shortcut past the layout.
    feature->SetMenuBarMenu(kFrameId);
    EXPECT_EQ(frame->m_nIdleFlags & (CFrameWnd::idleNotify | CFrameWnd::idleLayout),
              deferred ? (UINT)(CFrameWnd::idleNotify | CFrameWnd::idleLayout) : 0u);
  }
}

TEST_F(SECFrameMenuBarTest, HelpAndApplicationActivationReachTheActiveDockableFrame) {
  auto* dock = new LogDock;
  ASSERT_TRUE(dock->Create(nullptr, "Dockable", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                           CWnd::FromHandle(frame->m_hWndMDIClient)));
  frame->SetActiveDockableFrame(dock);
  // While a menu item is tracked its command names the help.
  frame->m_nIDTracking = 42110;
  EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP, 0, 0));
  frame->m_nIDTracking = 0;
  EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP, 0, 77));
  EXPECT_EQ(dock->helpIds, (std::vector<LPARAM>{0x10000 + 42110, 77}));
  // Making the frame active may already have noted caption messages. Only those that follow
  // WM_ACTIVATEAPP count, and the first of them must be the deactivation.
  dock->ncActivations.clear();
  frame->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  Pump();
  ASSERT_FALSE(dock->ncActivations.empty());
  EXPECT_EQ(dock->ncActivations.front(), (WPARAM)FALSE);
  frame->DeactivateDockableFrame(TRUE);  // a plain frame does not end its own activation when it goes
  dock->DestroyWindow();
}

TEST_F(SECFrameMenuBarTest, TitleOfTheActiveFrameAndNeverOfTheFrameItself) {
  // Without FWS_ADDTOTITLE the framework leaves the window text alone and OnUpdateFrameTitle would
  // have nothing to show.
  frame->ModifyStyle(0, FWS_ADDTOTITLE);
  frame->m_strTitle = "Book";
  // No child exists yet, so the active frame is the main frame itself. Its title must then not be
  // added to itself as in "Book - Book".
  frame->OnUpdateFrameTitle(TRUE);
  CString text;
  frame->GetWindowText(text);
  EXPECT_EQ(text, CString("Book"));
  auto* child = new SECMDIChildWnd;
  ASSERT_TRUE(child->Create(nullptr, "Sheet", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                            frame));
  frame->MDIActivate(child);
  frame->OnUpdateFrameTitle(TRUE);
  frame->GetWindowText(text);
  EXPECT_EQ(text, CString("Book - Sheet"));
  child->MDIDestroy();
  Pump();
  frame->OnUpdateFrameTitle(TRUE);
  frame->GetWindowText(text);
  EXPECT_EQ(text, CString("Book"));
}

// With a bar the child takes over only the template's id and sets the flag, so the bar can look
// the menu up. Without one it takes the menu handle and its id stays 0.
TEST_F(SECFrameMenuBarTest, TemplateMenuOfAChild) {
  for (bool withBar : {true, false}) {
    CWnd* keep = frame->m_pMenuBar;
    if (!withBar) frame->m_pMenuBar = nullptr;
    SECMDIChildWnd child;
    child.SetTemplateMenu(doc);
    EXPECT_EQ(child.m_bMenuIDSet, withBar);
    EXPECT_EQ(child.m_nMenuID, withBar ? kDocId : 0u);
    EXPECT_EQ(child.m_hMenuShared, withBar ? nullptr : doc->m_hMenuShared);
    // Put back within the loop, because the bar's window is still a child of the frame and the
    // other code expects the pointer.
    frame->m_pMenuBar = keep;
  }
}

TEST_F(SECFrameMenuBarTest, HelpModeOverTheBarNamesCaptionButtonsAndDropsMenus) {
  auto* child = new SECMDIChildWnd;
  ASSERT_TRUE(child->Create(nullptr, "Sheet", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                            frame));
  frame->MDIActivate(child);
  frame->MDIMaximize(child);
  Pump();
  auto* caption = dynamic_cast<SECBtnCaption*>(bar->GetBtn(bar->GetBtnCount() - 1));
  ASSERT_NE(caption, nullptr);
  // Builds the message in the bar's client coordinates without queuing it, so each call of
  // SECMenuBarHelpStep can be judged by its result: 1 when a help context was found, 0 when the
  // loop goes on, -1 when the message is not for the bar.
  auto press = [&](CPoint at) {
    MSG msg{};
    msg.hwnd = bar->m_hWnd;
    msg.message = WM_LBUTTONDOWN;
    msg.lParam = MAKELPARAM(at.x, at.y);
    return msg;
  };
  struct Case {
    int part;
    DWORD context;
  };
  for (const Case c : {Case{SECBtnCaption::partMinimize, 0x1EF02}, Case{SECBtnCaption::partRestore, 0x1EF12},
                       Case{SECBtnCaption::partClose, 0x1EF06}}) {
    DWORD context = 0;
    EXPECT_EQ(SECMenuBarHelpStep(bar, press(caption->PartRect(c.part).CenterPoint()), context), 1);
    EXPECT_EQ(context, c.context) << c.part;
  }
  // A fresh value shared by the three steps below, none of which may write to it. The last check
  // of the test reads it.
  DWORD context = 0;
  // A menu button takes the press and drops its menu; the loop goes on.
  platform::headless::ScriptModalAnswer("PopupMenu", 0);
  EXPECT_EQ(SECMenuBarHelpStep(bar, press(bar->GetBtn(1)->GetRect().CenterPoint()), context), 0);
  EXPECT_EQ(platform::headless::ModalLog().size(), 1u);
  // Nothing under the point, and a message that is not a press on the bar.
  CRect r;
  bar->GetClientRect(&r);
  // The point lies 30 units left of the caption buttons, where no button is. The press still
  // belongs to the bar, hence 0 and not -1.
  EXPECT_EQ(SECMenuBarHelpStep(bar, press(CPoint(caption->m_x - 30, r.CenterPoint().y)), context), 0);
  MSG other = press(CPoint(5, 5));
  other.hwnd = frame->m_hWnd;
  EXPECT_EQ(SECMenuBarHelpStep(bar, other, context), -1);
  EXPECT_EQ(context, 0u);
}

TEST_F(SECFrameMenuBarTest, HelpModeOnACaptionButtonOfTheBarEndsWithItsHelpId) {
  auto* child = new SECMDIChildWnd;
  ASSERT_TRUE(child->Create(nullptr, "Sheet", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                            frame));
  frame->MDIActivate(child);
  frame->MDIMaximize(child);
  Pump();
  auto* caption = dynamic_cast<SECBtnCaption*>(bar->GetBtn(bar->GetBtnCount() - 1));
  ASSERT_NE(caption, nullptr);
  struct Case {
    int part;
    bool viaShiftF1;
    DWORD context;
  };
  // Help mode is entered by both ways, the Shift+F1 chord and the posted command, and each part
  // must end it with its own context.
  for (const Case c : {Case{SECBtnCaption::partMinimize, true, 0x1EF02},
                       Case{SECBtnCaption::partRestore, false, 0x1EF12},
                       Case{SECBtnCaption::partClose, false, 0x1EF06}}) {
    SCOPED_TRACE(c.part);
    app.helps.clear();
    if (c.viaShiftF1) {
      platform::headless::PressChord({VK_SHIFT, VK_F1});
    } else {
      // Posted, not sent: help mode runs its own message loop, and a sent command would start it
      // before the click below was queued.
      frame->PostMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    }
    platform::headless::Click(bar->m_hWnd, caption->PartRect(c.part).CenterPoint());
    Pump();
    EXPECT_EQ(app.helps, std::vector<DWORD_PTR>{c.context});
    EXPECT_FALSE(frame->m_bHelpMode);
    // The press named the box and did not press it.
    BOOL maximized = FALSE;
    EXPECT_EQ(frame->MDIGetActive(&maximized), child);
    EXPECT_TRUE(maximized);
  }
  // A menu button drops its menu and help mode goes on until Esc.
  app.helps.clear();
  // Scripted before the press, since dropping the menu is modal. The answer 0 closes it with no
  // command chosen.
  platform::headless::ScriptModalAnswer("PopupMenu", 0);
  frame->PostMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
  platform::headless::Click(bar->m_hWnd, bar->GetBtn(1)->GetRect().CenterPoint());
  // Needed to get out: the press on the menu button does not end help mode, so only Esc lets the
  // loop return to Pump.
  platform::headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(platform::headless::ModalLog().size(), 1u);
  EXPECT_TRUE(app.helps.empty());
  EXPECT_FALSE(frame->m_bHelpMode);
  // Help mode must give the mouse back when it ends, or the frame would go on receiving every
  // click.
  EXPECT_NE(::GetCapture(), frame->m_hWnd);
}

TEST_F(SECFrameMenuBarTest, KeyboardProtocolOnTheFrameRouting) {
  Pump();
  // Alt pressed and released alone switches menu mode on, and the same key again switches it off
  // without opening a popup.
  platform::headless::PressKey(VK_MENU);
  Pump();
  ASSERT_TRUE(bar->IsMenuMode());
  platform::headless::PressKey(VK_MENU);
  Pump();
  EXPECT_FALSE(bar->IsMenuMode());
  HMENU tracked = nullptr;
  // The handler runs while the popup is being tracked, the one moment at which its handle can be
  // read. It holds a reference to a local variable, so the script must not outlive the test, and
  // TearDown resets it.
  platform::headless::ScriptModal("PopupMenu", [&](platform::headless::ModalEvent&, bool& answered) -> LRESULT {
    tracked = platform::TrackedMenu();
    answered = true;
    return 0;
  });
  // E is the mnemonic of &Edit, the second popup, so the tracked handle must be submenu 1 of the
  // frame's kept menu.
  platform::headless::PressChord({VK_MENU, 'E'});
  Pump();
  EXPECT_EQ(tracked, ::GetSubMenu(frame->m_hMenuBarMenu, 1));
  EXPECT_FALSE(bar->IsMenuMode());
}

}  // namespace

namespace {

// A single-document frame with a menu bar: the application registers the frame's menu with the bar and shows the
// main frame's menu through its standing id.
TEST(SECFrameMenuBarSdiTest, TheBarShowsTheFrameMenuAndDropsItsPopups) {
  platform::UseHeadlessBackend(1024, 768);
  platform::headless::ResetModalScript();
  auto* frame = new SECFrameWnd;
  auto* bar = new SECMenuBar;
  bar->m_bAutoDelete = TRUE;
  frame->m_pMenuBar = bar;
  frame->m_bAutoMenuEnable = FALSE;
  ASSERT_TRUE(frame->LoadFrame(kFrameId, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  auto* feature = dynamic_cast<SECMenuBarFeature*>(frame->m_pPlugIn);
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
  frame->EnableDocking(CBRS_ALIGN_ANY);
  ASSERT_TRUE(bar->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 59500));
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  ASSERT_TRUE(bar->AddMenu(kFrameId));  // loaded from the resource, owned by the bar
  // AddMenu registered the menu under kFrameId, yet the bar is asked by the standing id. It must
  // report that standing id and still show the frame's three popups.
  feature->SetMenuBarMenu(SEC_IDR_MAINFRAME_MENU);
  EXPECT_EQ(bar->GetMenuId(), (UINT)SEC_IDR_MAINFRAME_MENU);
  EXPECT_EQ(bar->GetBtnCount(), 3);
  std::vector<std::string> items;
  platform::headless::ScriptModal("PopupMenu", [&](platform::headless::ModalEvent& ev, bool& answered) -> LRESULT {
    items = ev.items;
    answered = true;
    return 0;
  });
  frame->SetActiveWindow();
  frame->SetFocus();
  // Alt+F drops &File. The scripted handler copies the popup's items and closes it with no choice.
  platform::headless::PressChord({VK_MENU, 'F'});
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"&New", "E&xit"}));
  frame->DestroyWindow();
  // The scripted handler refers to the local list, so it has to be dropped before the test
  // returns.
  platform::headless::ResetModalScript();
}

}  // namespace
