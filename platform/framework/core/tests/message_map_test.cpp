/*
 * Drives windows on a headless backend and checks that messages, commands and notifications reach
 * the right handler through CWnd's message maps, and that handle maps, device contexts and the
 * modal loop behave. Small window classes supply the maps, and many of their handlers append a
 * string to one shared log, which the tests compare as a whole. The fixture selects the backend
 * and clears that log before each test, then destroys leftover top-level windows. Tests that check
 * several steps clear the log in between, so a new step must allow for entries already there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/core/wnd.h"

namespace {

std::vector<std::string> g_calls;

class CBaseWnd : public CWnd {
public:
  int created = 0;
  int painted = 0;
  // The result tells which class answered: a wParam of 4 gives 5 here but 40 in the derived
  // handler.
  LRESULT OnUser1(WPARAM wp, LPARAM) { g_calls.push_back("base user1"); return (LRESULT)wp + 1; }
  LRESULT OnUser2(WPARAM, LPARAM) { g_calls.push_back("base user2"); return 2; }
  void OnCmdA() { g_calls.push_back("base cmdA"); }
  void OnRange(UINT id) { g_calls.push_back("range " + std::to_string(id)); }
  // Command 300 also has an ordinary handler, so this refusal is the only thing that keeps
  // OnDisabled from running.
  void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
  void OnDisabled() { g_calls.push_back("disabled ran"); }
  void OnClicked() { g_calls.push_back("clicked"); }
  // The value stored through result becomes the return value of the WM_NOTIFY send, so 7 proves
  // that the parent's handler ran.
  void OnNmClick(NMHDR* hdr, LRESULT* result) {
    g_calls.push_back("nm click from " + std::to_string(hdr->idFrom));
    *result = 7;
  }

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    ++created;
    // This runs inside CreateEx, so it proves that the handle is set and the object is in the
    // permanent map before creation has finished.
    EXPECT_EQ(CWnd::FromHandlePermanent(m_hWnd), this);
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnPaint() {
    // CPaintDC begins painting here and ends it on leaving scope, which validates the window.
    // Without it WM_PAINT would keep coming and painted would pass 1.
    CPaintDC dc(this);
    ++painted;
    CBrush red;
    red.CreateSolidBrush(RGB(255, 0, 0));
    CRect r;
    GetClientRect(&r);
    dc.FillRect(&r, &red);
  }
  afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { g_calls.push_back("key " + std::to_string(nChar)); }
  DECLARE_MESSAGE_MAP()
};

// Both ends of the command range are included, so 205 reaches OnRange and 211 finds no entry.
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_USER + 1, &CBaseWnd::OnUser1)
  ON_MESSAGE(WM_USER + 2, &CBaseWnd::OnUser2)
  ON_COMMAND(100, &CBaseWnd::OnCmdA)
  ON_COMMAND_RANGE(200, 210, &CBaseWnd::OnRange)
  ON_COMMAND(300, &CBaseWnd::OnDisabled)
  ON_UPDATE_COMMAND_UI(300, &CBaseWnd::OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(301, &CBaseWnd::OnUpdateChecked)
  ON_BN_CLICKED(10, &CBaseWnd::OnClicked)
  ON_NOTIFY(NM_CLICK, 11, &CBaseWnd::OnNmClick)
END_MESSAGE_MAP()

UINT g_registered = 0;

// The handlers have names of their own and are not virtual, so C++ overriding plays no part: the
// map search alone decides which one runs.
class CDerivedWnd : public CBaseWnd {
public:
  LRESULT OnUser1Derived(WPARAM wp, LPARAM) { g_calls.push_back("derived user1"); return (LRESULT)wp * 10; }
  LRESULT OnRegistered(WPARAM, LPARAM) { g_calls.push_back("registered"); return 99; }
  void OnCmdADerived() { g_calls.push_back("derived cmdA"); }

protected:
  DECLARE_MESSAGE_MAP()
};

// The second argument names the class whose map is searched when nothing here matches. WM_USER + 2
// has no entry here and so ends in CBaseWnd::OnUser2.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
  ON_MESSAGE(WM_USER + 1, &CDerivedWnd::OnUser1Derived)
  ON_REGISTERED_MESSAGE(g_registered, &CDerivedWnd::OnRegistered)
  ON_COMMAND(100, &CDerivedWnd::OnCmdADerived)
END_MESSAGE_MAP()

// A control that takes some of its own notifications back from its parent.
class CReflectingCtrl : public CWnd {
public:
  bool passOn = false;
  void OnReflectedDblClk(NMHDR*, LRESULT* result) {
    g_calls.push_back("reflected dblclk");
    *result = 3;
  }
  // A nonzero return keeps the notification in the control, and zero lets it go on to the parent.
  // With passOn set, one click therefore logs first here and then in CBaseWnd::OnNmClick.
  BOOL OnReflectedClick(NMHDR*, LRESULT*) {
    g_calls.push_back("reflected click");
    return !passOn;
  }
  void OnReflectedCommand() { g_calls.push_back("reflected command"); }

protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingCtrl, CWnd)
  ON_NOTIFY_REFLECT(NM_DBLCLK, &CReflectingCtrl::OnReflectedDblClk)
  ON_NOTIFY_REFLECT_EX(NM_CLICK, &CReflectingCtrl::OnReflectedClick)
  ON_CONTROL_REFLECT(EN_CHANGE, &CReflectingCtrl::OnReflectedCommand)
END_MESSAGE_MAP()

class FrameworkTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    platform::ResetInputState();
    g_calls.clear();
    // The number is known only at run time, so it is filled in before a test creates its windows.
    // The same string yields the same number each time, so repeating this for every test is
    // harmless.
    g_registered = RegisterWindowMessage("VxaFrameworkTest");
  }
  void TearDown() override {
    // Handles are gathered first and destroyed afterwards, because destroying inside the callback
    // would change the window list while it is being walked.
    std::vector<HWND> tops;
    EnumWindows([](HWND h, LPARAM p) { reinterpret_cast<std::vector<HWND>*>(p)->push_back(h); return TRUE; },
                (LPARAM)&tops);
    // The test's local CWnd objects are already gone and took their windows with them. What is
    // left is, for example, the plain window that was unsubclassed and has no owner object.
    for (HWND h : tops) DestroyWindow(h);
    CWnd::DeleteTempMap();
  }
};

}  // namespace

TEST_F(FrameworkTest, DerivedMapOverridesAndFallsBackToItsBase) {
  CDerivedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "derived", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, nullptr, nullptr));
  EXPECT_EQ(wnd.created, 1);
  EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 4), 40);  // the derived entry wins
  EXPECT_EQ(wnd.SendMessage(WM_USER + 2), 2);      // only the base has it
  EXPECT_EQ(wnd.SendMessage(g_registered), 99);
  EXPECT_EQ(wnd.SendMessage(WM_USER + 3), 0);      // nobody: the default procedure
  // The low word of wParam is the command, and a zero lParam means that no control sent it.
  wnd.SendMessage(WM_COMMAND, 100, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"derived user1", "base user2", "registered", "derived cmdA"}));

  CBaseWnd base;
  ASSERT_TRUE(base.CreateEx(0, nullptr, "base", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  // The log still holds the four entries from the derived window, which would otherwise spoil the
  // comparison below.
  g_calls.clear();
  EXPECT_EQ(base.SendMessage(WM_USER + 1, 4), 5);
  EXPECT_EQ(base.SendMessage(g_registered), 0);
  base.SendMessage(WM_COMMAND, 100, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"base user1", "base cmdA"}));

  // Painting goes through the map and a CPaintDC.
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(wnd.painted, 1);
  EXPECT_EQ(platform::headless::GetWindowPixel(wnd, POINT{20, 20}), RGB(255, 0, 0));
}

TEST_F(FrameworkTest, CommandsRangesNotificationsAndReflection) {
  CBaseWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  CWnd button;
  ASSERT_TRUE(button.Create(nullptr, "button", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 10));
  // For a control, the low word carries its id and the high word the notification code. Both must
  // match the map entry, which is why the double click on the same id logs nothing.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), (LPARAM)button.m_hWnd);
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(10, BN_DOUBLECLICKED), (LPARAM)button.m_hWnd);  // not mapped
  parent.SendMessage(WM_COMMAND, 205, 0);
  parent.SendMessage(WM_COMMAND, 211, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"clicked", "range 205"}));

  CReflectingCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(nullptr, "ctrl", WS_VISIBLE, CRect(0, 30, 50, 50), &parent, 11));
  g_calls.clear();
  // The header is filled by hand as a control would do it. Its window handle lets the parent offer
  // the notification back to ctrl before searching its own map.
  NMHDR hdr{ctrl.m_hWnd, 11, (UINT)NM_CLICK};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 11, (LPARAM)&hdr), 0);  // the control keeps it
  ctrl.passOn = true;
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 11, (LPARAM)&hdr), 7);  // the control passes it on to the parent
  hdr.code = (UINT)NM_DBLCLK;
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 11, (LPARAM)&hdr), 3);
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(11, EN_CHANGE), (LPARAM)ctrl.m_hWnd);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"reflected click", "reflected click", "nm click from 11",
                                               "reflected dblclk", "reflected command"}));
}

TEST_F(FrameworkTest, UpdateCommandUiDisablesCommands) {
  CBaseWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  CWnd control;
  ASSERT_TRUE(control.Create(nullptr, "c", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 300));
  CCmdUI ui;
  ui.m_nID = 300;
  ui.m_pOther = &control;
  // TRUE asks for the control to be disabled when no handler exists. Here a handler does exist,
  // and it is what disables the control.
  EXPECT_TRUE(ui.DoUpdate(&parent, TRUE));
  EXPECT_FALSE(control.IsWindowEnabled());
  // A command without an update handler stays enabled when it has a handler, and is disabled when it has none.
  control.EnableWindow(TRUE);
  ui.m_nID = 100;
  ui.DoUpdate(&parent, TRUE);
  EXPECT_TRUE(control.IsWindowEnabled());
  ui.m_nID = 999;
  ui.DoUpdate(&parent, TRUE);
  EXPECT_FALSE(control.IsWindowEnabled());
  ui.DoUpdate(&parent, FALSE);
  // A disabled command from a menu or accelerator is not carried out.
  g_calls.clear();
  parent.SendMessage(WM_COMMAND, 300, 0);
  parent.SendMessage(WM_COMMAND, 100, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"base cmdA"}));
  // Passing this structure turns the call into a question: OnCmdMsg fills in the target instead of
  // calling the handler.
  AFX_CMDHANDLERINFO info{nullptr, nullptr};
  EXPECT_TRUE(parent.OnCmdMsg(300, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &parent);
  EXPECT_TRUE(g_calls.size() == 1);  // asking does not run the handler
}

TEST_F(FrameworkTest, HandleMapSubclassingAndSelfDeletion) {
  HWND plain = CreateWindowEx(0, "#32769", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(plain, nullptr);  // the desktop's class cannot be instantiated by name
  WNDCLASS wc{};
  // A lambda must capture nothing to serve as a window procedure, so the counter is static. It is
  // reset by assignment because a static initialiser runs only once per process.
  static int plainMessages;
  plainMessages = 0;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_KEYUP) ++plainMessages;
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "VxaPlainClass";
  RegisterClass(&wc);
  plain = CreateWindowEx(0, "VxaPlainClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(plain);
  CWnd* temp = CWnd::FromHandle(plain);
  ASSERT_TRUE(temp);
  EXPECT_EQ(CWnd::FromHandle(plain), temp);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  // This deletes the temporary wrapper, so temp must not be used from here on.
  CWnd::DeleteTempMap();

  CBaseWnd sub;
  ASSERT_TRUE(sub.SubclassWindow(plain));
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), &sub);
  // 'A' is 65, hence "key 65". OnKeyDown does not call its base, so the class procedure never sees
  // this message, while WM_KEYUP has no map entry and raises plainMessages to 1.
  sub.SendMessage(WM_KEYDOWN, 'A', 0);  // the map takes it
  sub.SendMessage(WM_KEYUP, 'A', 0);    // the class procedure gets the rest
  EXPECT_EQ(g_calls, (std::vector<std::string>{"key 65"}));
  EXPECT_EQ(plainMessages, 1);
  EXPECT_EQ(sub.UnsubclassWindow(), plain);
  g_calls.clear();
  SendMessage(plain, WM_KEYDOWN, 'B', 0);
  EXPECT_TRUE(g_calls.empty());

  // An object made with new deletes itself after its window goes.
  static int deleted;
  deleted = 0;
  struct SelfDeleting : CWnd {
    ~SelfDeleting() override { ++deleted; }
    // This is the last call made as the window goes, so the object may delete itself here,
    // provided it came from new. Callers must not touch it after DestroyWindow, which is why the
    // handle is copied first.
    void PostNcDestroy() override { delete this; }
  };
  auto* self = new SelfDeleting;
  ASSERT_TRUE(self->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  HWND h = self->m_hWnd;
  DestroyWindow(h);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);

  // An object that goes first takes its window with it.
  HWND owned;
  {
    CWnd scoped;
    scoped.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    owned = scoped.m_hWnd;
    EXPECT_TRUE(IsWindow(owned));
  }
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(FrameworkTest, ClientAndWindowDcsDrawOnTheWindow) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr, nullptr));
  // Pending painting is finished first, since a later erase could wipe out the pixels drawn below.
  platform::headless::PumpUntilIdle();
  {
    CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 10, 10, RGB(0, 128, 0));
    EXPECT_EQ(dc.GetWindow(), &wnd);
  }
  EXPECT_EQ(platform::headless::GetWindowPixel(wnd, POINT{5, 5}), RGB(0, 128, 0));
  {
    CWindowDC dc(&wnd);
    dc.FillSolidRect(0, 0, 1, 1, RGB(0, 0, 255));
  }
  // The window DC starts at the window's corner, while this position counts from the client area.
  // The client edge is 2 pixels wide, so window point (0, 0) is client point (-2, -2).
  EXPECT_EQ(platform::headless::GetWindowPixel(wnd, POINT{-2, -2}), RGB(0, 0, 255));
}

namespace {
class CModalWnd : public CWnd {
public:
  int kicks = 0;
  LRESULT OnKickIdle(WPARAM, LPARAM count) {
    ++kicks;
    if (count == 0) PostMessage(WM_USER + 7, 5);  // something to do once the loop is idle
    // The result is true for counts 0 and 1 and false from 2 on, which ends the idle passes.
    return count < 2;  // asks for two more idle passes
  }
  LRESULT OnEnd(WPARAM wp, LPARAM) {
    // The posted wParam of 5 becomes the return value of RunModalLoop.
    EndModalLoop((int)wp);
    return 0;
  }

protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CModalWnd, CWnd)
  ON_MESSAGE(WM_KICKIDLE, &CModalWnd::OnKickIdle)
  ON_MESSAGE(WM_USER + 7, &CModalWnd::OnEnd)
END_MESSAGE_MAP()

class CIdleParent : public CWnd {
public:
  int enterIdle = 0;
  LRESULT OnEnterIdle(WPARAM, LPARAM) {
    ++enterIdle;
    return 0;
  }

protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CIdleParent, CWnd)
  ON_MESSAGE(WM_ENTERIDLE, &CIdleParent::OnEnterIdle)
END_MESSAGE_MAP()
}  // namespace

TEST_F(FrameworkTest, ModalLoopRunsIdleMessagesUntilEnded) {
  CIdleParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  CModalWnd modal;
  // The window is created without WS_VISIBLE, so only MLF_SHOWONIDLE can account for it being
  // visible later.
  ASSERT_TRUE(modal.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 50, 50, parent.m_hWnd, (HMENU)1));
  EXPECT_EQ(modal.RunModalLoop(MLF_SHOWONIDLE), 5);
  EXPECT_TRUE(modal.IsWindowVisible());  // shown once the loop was first idle
  EXPECT_GE(modal.kicks, 1);
  EXPECT_GE(parent.enterIdle, 1);
  EXPECT_FALSE(modal.m_nFlags & WF_MODALLOOP);
  // WM_QUIT ends the loop and is left for the outer loop.
  PostQuitMessage(9);
  // Without kick-idle messages OnKickIdle cannot post the ending message, so the quit message is
  // the only way out of this loop.
  EXPECT_EQ(modal.RunModalLoop(MLF_NOKICKIDLE), -1);
  MSG msg;
  // GetMessage returns zero only for WM_QUIT, which shows that the modal loop put it back with its
  // exit code of 9.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 9u);
}

namespace {
// Every window-message entry, bound to CWnd's default handlers: each must reach the default processing intact.
class CEveryEntry : public CWnd {
protected:
  DECLARE_MESSAGE_MAP()
};
// These macros bind to handlers with fixed names. The class declares none of them, so each entry
// resolves to CWnd's own version.
BEGIN_MESSAGE_MAP(CEveryEntry, CWnd)
  ON_WM_CREATE()
  ON_WM_NCCREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_MOVE()
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_SHOWWINDOW()
  ON_WM_ENABLE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_ACTIVATEAPP()
  ON_WM_NCACTIVATE()
  ON_WM_MOUSEACTIVATE()
  ON_WM_SETCURSOR()
  ON_WM_NCHITTEST()
  ON_WM_NCCALCSIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_STYLECHANGING()
  ON_WM_STYLECHANGED()
  ON_WM_CANCELMODE()
  ON_WM_CAPTURECHANGED()
  ON_WM_SYSCOMMAND()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_SETTINGCHANGE()
  ON_WM_CONTEXTMENU()
  ON_WM_GETDLGCODE()
  ON_WM_QUERYDRAGICON()
  ON_WM_CTLCOLOR()
  ON_WM_SIZING()
  ON_WM_MOVING()
  ON_WM_ENTERSIZEMOVE()
  ON_WM_EXITSIZEMOVE()
  ON_WM_ENTERIDLE()
  ON_WM_CHILDACTIVATE()
  ON_WM_THEMECHANGED()
  ON_WM_MEASUREITEM()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MBUTTONDBLCLK()
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
  ON_WM_NCMOUSELEAVE()
  ON_WM_MOUSEWHEEL()
  ON_WM_MOUSEHWHEEL()
  ON_WM_NCMOUSEMOVE()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCLBUTTONUP()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_NCRBUTTONDOWN()
  ON_WM_NCRBUTTONUP()
  ON_WM_NCRBUTTONDBLCLK()
  ON_WM_NCMBUTTONDOWN()
  ON_WM_NCMBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSKEYUP()
  ON_WM_SYSCHAR()
END_MESSAGE_MAP()
}  // namespace

TEST_F(FrameworkTest, EveryWindowMessageEntryKeepsTheDefaultProcessing) {
  CEveryEntry wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "every", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 100, 100, 300, 200,
                           nullptr, nullptr));
  platform::headless::PumpUntilIdle();
  CRect wr;
  wnd.GetWindowRect(&wr);
  // Hit testing takes screen coordinates, so the offsets are added to the window's position: (150,
  // 100) is the middle of the 300 by 200 window, and 10 below the top edge lies in the caption.
  EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(wr.left + 150, wr.top + 100)), HTCLIENT);
  EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(wr.left + 100, wr.top + 10)), HTCAPTION);
  EXPECT_EQ(wnd.SendMessage(WM_MOUSEACTIVATE, (WPARAM)wnd.m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_ACTIVATE);
  wnd.SetWindowText("renamed");
  CString text;
  wnd.GetWindowText(text);
  EXPECT_EQ(text, CString("renamed"));
  wnd.MoveWindow(10, 10, 200, 150);
  CRect client;
  wnd.GetClientRect(&client);
  // Frame and scroll bar leave 176 of the 200 pixels, which holds only if the WM_NCCALCSIZE entry
  // hands the default result back unchanged.
  EXPECT_EQ(client.Width(), 200 - 8 - 16);
  wnd.SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(wnd.m_hWnd));
}
