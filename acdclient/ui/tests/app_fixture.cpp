/*
 * Drives the real application object inside a test process, without a display. FreshRegistry must
 * run before StartApp, which initialises theApp and pumps it; StopApp closes the window and
 * empties the queue, so that the application can be started again. The other helpers act on
 * theApp's main window, on dialogs or on the settings file, and mostly leave it to the test to
 * pump.
 */
#include "acdclient/ui/tests/app_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/connection_dialog.h"
#include "acdclient/ui/resource.h"
#include "platform/registry/registry.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"
#include "platform/window/message_queue.h"

namespace vxatest {

// Null means that the order is not recorded. A test that wants it points this at its own vector,
// which must outlive its use by the views.
std::vector<std::string>* RecordingView::order = nullptr;

namespace {

std::string& RegistryPath() {
  static std::string path;
  return path;
}

void RemoveRegistry() {
  // The error_code overloads do not throw, and a file that is not there is no error.
  std::error_code ec;
  std::filesystem::remove(RegistryPath(), ec);
  std::filesystem::remove(RegistryPath() + ".lock", ec);
}

}  // namespace

std::string FreshRegistry() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = t && *t ? t : "/tmp";
  // Calling RegistryPath() first constructs its static string before atexit registers the removal.
  // Exit work runs in reverse order, so the string still exists when RemoveRegistry reads it. The
  // empty test also keeps the registration to one.
  if (RegistryPath().empty()) std::atexit(RemoveRegistry);
  // The process id keeps test programs running side by side apart; repeated calls in one process
  // reuse the same path.
  RegistryPath() = dir + "/vxa_ui_registry_" + std::to_string(getpid()) + ".txt";
  RemoveRegistry();
  setenv("VXA_REGISTRY_FILE", RegistryPath().c_str(), 1);
  return RegistryPath();
}

bool StartApp(int nCmdShow, SIZE screen) {
  platform::UseHeadlessBackend(screen.cx, screen.cy);
  // Static because m_lpCmdLine keeps pointing into it after this function returns.
  static std::string line;
  line.clear();
  theApp.m_lpCmdLine = line.data();
  theApp.m_nCmdShow = nCmdShow;
  if (!theApp.InitApplication() || !theApp.InitInstance()) return false;
  PumpApp();
  return true;
}

void PumpApp() {
  // Peeking without removal leaves each message for PumpMessage to fetch and pre-translate.
  // WM_QUIT ends the loop and stays queued.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) theApp.PumpMessage();
  // MFC divides its idle work by this count, so one call with 0 would not reach the later part.
  theApp.OnIdle(0);
  theApp.OnIdle(1);
  platform::headless::PumpUntilIdle();
}

bool PumpAppUntil(const std::function<bool()>& condition, DWORD ms) {
  return platform::headless::PumpUntil(
      [&] {
        PumpApp();
        return condition();
      },
      ms);
}

void StopApp() {
  // Sent, not posted, so the close has been handled before ExitInstance is called.
  if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd) theApp.m_pMainWnd->SendMessage(WM_CLOSE);
  platform::headless::PumpUntilIdle();
  theApp.ExitInstance();
  MSG msg;
  // Takes out a leftover WM_QUIT too; otherwise PumpApp would stop at it after the next start.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd); }

CAcdDocMenuHandler* Doc() {
  CMainFrame* frame = Frame();
  return frame ? frame->GetAcdDocument() : nullptr;
}

// Manual reset: once set, the event stays set until somebody resets it, however many waits it
// satisfies.
RecordingView::RecordingView() { m_event = CreateEvent(nullptr, TRUE, FALSE, nullptr); }

RecordingView::~RecordingView() {
  // The window goes while this class's WindowProc is still in force and before the event it sets
  // is closed.
  if (m_hWnd) DestroyWindow();
  CloseHandle(m_event);
}

BOOL RecordingView::CreateIn(CWnd* parent, UINT id) {
  return Create(nullptr, "stand-in", WS_CHILD, CRect(0, 0, 10, 10), parent, id);
}

LRESULT RecordingView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACD_REFRESH) {
    // The record is complete before the event is set, so a thread released by the event finds it
    // there.
    refreshes.push_back({wParam, lParam});
    if (order) order->push_back(name);
    SetEvent(m_event);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void StandInViews::Register(CAcdDocMenuHandler* doc, CWnd* parent) {
  for (int i = 0; i < 2; ++i) {
    // Named before it is registered, so that no refresh from the document can be recorded under an
    // empty name.
    trees[i].name = "tree" + std::to_string(i);
    trees[i].CreateIn(parent, 0x7100 + i);
    doc->RegisterTreeView(&trees[i], i);
  }
  for (int i = 0; i < 3; ++i) {
    hosts[i].name = "host" + std::to_string(i);
    hosts[i].CreateIn(parent, 0x7110 + i);
    doc->RegisterHostView(&hosts[i], i);
  }
}

HWND DialogItem(const platform::headless::ModalEvent& event, int id) { return ::GetDlgItem(event.hwnd, id); }

std::string ItemText(HWND control) {
  // Longer text is cut to 1023 characters and the terminating null.
  char text[1024] = {};
  ::GetWindowText(control, text, sizeof text);
  return text;
}

void SetItemText(HWND control, const char* text) { ::SetWindowText(control, text); }

void ClickItem(HWND control) {
  RECT r;
  ::GetClientRect(control, &r);
  // Client coordinates: a button of 80 by 24 is clicked at (40, 12).
  platform::headless::Click(control, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

void SaveConnection(const char* name, const std::string& host, const std::string& user, const std::string& password) {
  HKEY key = nullptr;
  // A failed ASSERT_EQ leaves only this function; the calling test goes on.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, CConnectionDialog::ConnectionKey(name), 0, nullptr, 0,
                                          KEY_WRITE, nullptr, &key, nullptr));
  // The size given for each string counts its terminating null, so "root" is stored as 5 bytes.
  for (auto& [value, text] : {std::pair{"HostAddress", host}, {"Password", password}, {"UserName", user}})
    RegSetValueEx(key, value, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
  RegCloseKey(key);
}

bool WriteSavedConnections(const std::string& file, int count) {
  std::ofstream out(file);
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    // Writes the file's text directly, replacing what it held, instead of going through a registry
    // call for each value. For i = 3 the key is that of site3, with host3 and user3.
    out << "[HKEY_CURRENT_USER\\" << (LPCTSTR)CConnectionDialog::ConnectionKey(CString(("site" + n).c_str()))
        << "]\n\"HostAddress\"=\"host" << n << "\"\n\"Password\"=\"secret\"\n\"UserName\"=\"user" << n << "\"\n";
  }
  return bool(out);
}

std::string FrameCaption() {
  CString text;
  // Needs a started application: Frame() is null without a main window.
  Frame()->GetWindowText(text);
  return (LPCTSTR)text;
}

std::string ConnectionPane() {
  CStatusBar& status = Frame()->m_wndStatusBar;
  return (LPCTSTR)status.GetPaneText(status.CommandToIndex(ID_INDICATOR_CONNECTION));
}

std::string SnapshotPath(const char* name) {
  std::string dir = VXA_SNAPSHOT_DIR;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir + "/" + name;
}

std::vector<platform::headless::ModalEvent> ModalsOfKind(const std::string& kind) {
  std::vector<platform::headless::ModalEvent> out;
  for (auto& e : platform::headless::ModalLog())
    if (e.kind == kind) out.push_back(e);
  return out;
}

bool ClickTreeItem(CAcdTreeView* tree, HTREEITEM item) {
  CRect client;
  tree->GetClientRect(&client);
  // Searches the visible client area in steps of 4 across and 2 down for a point on the item's
  // label, so the expand button does not count. A null item, or one scrolled out of view, finds
  // nothing.
  for (int y = 1; item && y < client.bottom; y += 2)
    for (int x = 1; x < client.right; x += 4) {
      UINT flags = 0;
      if (tree->HitTest(CPoint(x, y), &flags) == item && (flags & TVHT_ONITEMLABEL)) {
        platform::headless::Click(tree->m_hWnd, CPoint(x + 2, y + 2));
        PumpApp();
        return true;
      }
    }
  return false;
}

void ClickTab(CAcdTabWnd* tabs, int page) {
  RECT r;
  SEC3DTabControl* strip = tabs->GetTabWnd().Get3DTabControl();
  // The rectangle is in the tab strip's own coordinates, so the click goes to the strip's window
  // and not to the tab window around it.
  strip->GetTabRect(page, &r);
  platform::headless::Click(strip->m_hWnd, CRect(r).CenterPoint());
  PumpApp();
}

}  // namespace vxatest
