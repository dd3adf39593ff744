/*
 * Runs a program's message loop and the application object around it. RunApplication turns main's
 * arguments into a command line; AfxWinMain then stores the start values in the object registered
 * by the CWinApp constructor and calls InitApplication, InitInstance and Run, so that object must
 * exist first. Run alternates idle passes with PumpMessage, which offers a message to
 * PreTranslateMessage before dispatching it. The global accessors find their objects through g_app
 * and the per-thread t_thread. Document and recent-file calls go to helper objects that may be
 * absent, and then do nothing or answer a neutral value.
 */
#include "platform/framework/core/win_app.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <typeinfo>
#include <vector>

#include "platform/backend/automation.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/document.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/cdc.h"
#include "platform/dialogs/message_box.h"
#include "platform/object/exceptions.h"
#include "platform/menus/cmenu.h"
#include "platform/sync/thread.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
CWinApp* g_app = nullptr;
thread_local CWinThread* t_thread = nullptr;
}  // namespace

// ---- CWinThread ---------------------------------------------------------------------------------------------------

CWinThread::CWinThread() {
  m_nThreadID = ::GetCurrentThreadId();
  // The first object constructed on a thread stays that thread's object; a later one does not
  // displace it. CWinApp's constructor overrides this and always takes the place.
  if (!t_thread) t_thread = this;
}

CWinThread::~CWinThread() {
  if (t_thread == this) t_thread = nullptr;
}

BOOL CWinThread::InitInstance() { return FALSE; }
// When the loop has ended, m_msgCur still holds WM_QUIT, whose wParam is the code given to
// PostQuitMessage.
int CWinThread::ExitInstance() { return (int)m_msgCur.wParam; }
CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
  if (pMsg->message == 0) return FALSE;
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), pMsg->message, 0, 0);
  if (!e) return FALSE;
  platform::MsgCall call;
  call.message = pMsg->message;
  call.wParam = pMsg->wParam;
  call.lParam = pMsg->lParam;
  // The handler's result tells PreTranslateMessage whether the message is used up; on FALSE it
  // goes on through the remaining steps there.
  return e->pfn(this, call);
}

namespace {
std::atomic<void (*)(MSG*)> g_toolTipFilter{nullptr};
}  // namespace

// The release store pairs with the acquire load in PreTranslateMessage, so whatever was written
// before the filter was set is visible to the thread that calls it. A null filter switches the
// look off.
void platform::SetToolTipFilter(void (*filter)(MSG* pMsg)) { g_toolTipFilter.store(filter, std::memory_order_release); }

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg->hwnd && DispatchThreadMessageEx(pMsg)) return TRUE;
  // The filter returns nothing, so it can watch a message but cannot stop it.
  if (auto filter = g_toolTipFilter.load(std::memory_order_acquire)) filter(pMsg);
  CWnd* main = GetMainWnd();
  if (CWnd::WalkPreTranslateTree(platform::SafeHwnd(main), pMsg)) return TRUE;
  // A message for a window outside the main window (a modeless dialog) gets the main window's chance last.
  if (main && main->m_hWnd && pMsg->hwnd) {
    // GA_ROOT follows parents, not owners, so a dialog owned by the main window is its own root
    // and passes the test below. A child of the main window has the main window as root and is not
    // offered the message a second time.
    HWND root = ::GetAncestor(pMsg->hwnd, GA_ROOT);
    if (root != main->m_hWnd) return main->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // A mouse move to where the mouse already was, and painting, do not restart idle processing.
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // After a move at (10,20), another of the same kind at (10,20) answers FALSE, while one at
    // (11,20) answers TRUE. The kind counts too: going from WM_MOUSEMOVE to WM_NCMOUSEMOVE at the
    // same point restarts idling.
    if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y) return FALSE;
    m_ptCursorLast = pMsg->pt;
    m_nMsgLast = pMsg->message;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* main = m_pMainWnd;
    // Nothing is updated while the main window is missing or hidden.
    if (main && main->m_hWnd && main->IsWindowVisible()) {
      AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  } else {
    // Temporary wrapper objects are deleted in this pass, so a pointer to one must not be kept
    // from one message to a later one.
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
  }
  // The answer is FALSE for counts 0 and 1 alike; CWinApp::OnIdle answers TRUE itself at 0 so that
  // the clean-up pass follows.
  return lCount < 0;
}

int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    // PM_NOREMOVE leaves a found message queued for PumpMessage. For a CWinApp with an empty
    // queue, OnIdle(0) answers TRUE and OnIdle(1) FALSE; idle is then off, and GetMessage in
    // PumpMessage waits without using the processor.
    while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      // Only a message that counts as activity starts the idle passes again from 0. They wait
      // until the inner loop has emptied the queue.
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        idleCount = 0;
      }
    } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// ---- CWinApp ------------------------------------------------------------------------------------------------------

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  g_app = this;
  t_thread = this;
  m_hInstance = AfxGetInstanceHandle();
  if (lpszAppName) m_appName = lpszAppName;
  SyncProfileNames();
  // Exceptions reported to the user show a message box once there is an application.
  platform::SetExceptionReporter([](LPCTSTR message, UINT type) { return AfxMessageBox(message, type); });
}

CWinApp::~CWinApp() {
  delete m_pDocManager;
  m_pDocManager = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (m_hDevMode) ::GlobalFree(m_hDevMode);
  if (m_hDevNames) ::GlobalFree(m_hDevNames);
  // Cleared last, so code run by the deletions above still reaches the application through
  // AfxGetApp.
  if (g_app == this) g_app = nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
  ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

void CWinApp::SyncProfileNames() {
  // The public pointers point into the CString members, so they must be set again whenever one of
  // those strings changes. An empty name becomes null, which is what InitApplication tests for.
  m_pszAppName = m_appName.IsEmpty() ? nullptr : (LPCTSTR)m_appName;
  m_profile.SetAppName(m_pszAppName);
  m_registryKey = m_profile.GetRegistryKey();
  m_profileName = m_profile.GetProfileName();
  m_pszRegistryKey = m_registryKey.IsEmpty() ? nullptr : (LPCTSTR)m_registryKey;
  m_pszProfileName = (LPCTSTR)m_profileName;
}

BOOL CWinApp::InitApplication() {
  // A name set directly in m_pszAppName (as applications may do) becomes the profile's name.
  if (m_pszAppName && m_appName != m_pszAppName) {
    // The text is copied and m_pszAppName then redirected to the copy, so the application's own
    // buffer is not needed afterwards.
    m_appName = m_pszAppName;
    SyncProfileNames();
  }
  // An application constructed without a name takes its title from string AFX_IDS_APP_TITLE.
  if (!m_pszAppName) {
    CString title;
    // If the string is missing or empty, the name stays null and start-up still goes on.
    if (title.LoadString(AFX_IDS_APP_TITLE) && !title.IsEmpty()) {
      m_appName = title;
      SyncProfileNames();
    }
  }
  return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  // The quit message goes through the normal loop instead of returning here, so ExitInstance still
  // runs.
  if (!m_pMainWnd) ::PostQuitMessage(0);  // nothing to run for
  return CWinThread::Run();
}

int CWinApp::ExitInstance() {
  // An override that does not call this one leaves the recent-file list unwritten, unless it saves
  // the list itself.
  SaveStdProfileSettings();
  return (int)m_msgCur.wParam;
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWinThread::OnIdle(lCount);
    return TRUE;  // once more for the clean-up
  }
  if (lCount == 1) return CWinThread::OnIdle(lCount);
  // Counts from 2 up are reached only when an override keeps asking for more; there is no
  // framework work left for them.
  return lCount < 0;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_profile.SetRegistryKey(lpszRegistryKey);
  // Both strings are read back after the change, and the public pointers renewed, because the old
  // pointers may refer to replaced text.
  m_registryKey = m_profile.GetRegistryKey();
  m_profileName = m_profile.GetProfileName();
  m_pszRegistryKey = m_registryKey.IsEmpty() ? nullptr : (LPCTSTR)m_registryKey;
  m_pszProfileName = (LPCTSTR)m_profileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  if (key.LoadString(nIDRegistryKey)) SetRegistryKey((LPCTSTR)key);
}

UINT CWinApp::GetProfileInt(LPCTSTR s, LPCTSTR e, int d) { return m_profile.GetProfileInt(s, e, d); }
CString CWinApp::GetProfileString(LPCTSTR s, LPCTSTR e, LPCTSTR d) { return m_profile.GetProfileString(s, e, d); }
BOOL CWinApp::GetProfileBinary(LPCTSTR s, LPCTSTR e, LPBYTE* p, UINT* n) { return m_profile.GetProfileBinary(s, e, p, n); }
BOOL CWinApp::WriteProfileInt(LPCTSTR s, LPCTSTR e, int v) { return m_profile.WriteProfileInt(s, e, v); }
BOOL CWinApp::WriteProfileString(LPCTSTR s, LPCTSTR e, LPCTSTR v) { return m_profile.WriteProfileString(s, e, v); }
BOOL CWinApp::WriteProfileBinary(LPCTSTR s, LPCTSTR e, LPBYTE p, UINT n) {
  return m_profile.WriteProfileBinary(s, e, p, n);
}
HKEY CWinApp::GetAppRegistryKey() { return m_profile.GetAppRegistryKey(); }
HKEY CWinApp::GetSectionKey(LPCTSTR s) { return m_profile.GetSectionKey(s); }
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  // The message map covers the 16 commands ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE16, so a request
  // for 20 entries is cut to 16.
  m_nMaxMRU = nMaxMRU > 16 ? 16 : nMaxMRU;
  // A repeated call replaces the list; changes not yet saved in the old one are dropped. With 0
  // entries no list exists and the recent-file menu item is disabled.
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (m_nMaxMRU == 0) return;
  m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", (int)m_nMaxMRU);
  m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

// ---- documents ------------------------------------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The manager is made with the first template. Until there is one, opening a document answers
  // null and the open count is 0.
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

// Without a manager there is nothing to save, which counts as success.
BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager ? m_pDocManager->GetDocumentCount() : 0; }

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
  // WM_CLOSE lets the main window's own close handling decide whether the program really ends.
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList) return FALSE;
  int index = (int)(nID - ID_FILE_MRU_FILE1);
  // The command range is fixed at 16 but the list may be shorter or have empty places. With
  // ID_FILE_MRU_FILE1 + 2 the index is 2, the third entry; in a list of two, the command is
  // answered FALSE as not handled.
  if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty()) return FALSE;
  // A copy, because opening the document can change the list through AddToRecentFileList.
  CString path = (*m_pRecentFileList)[index];
  // A file that cannot be opened any more leaves the list.
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (!m_pRecentFileList)
    pCmdUI->Enable(FALSE);
  else
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

// ---- the command line ---------------------------------------------------------------------------------------------------

namespace {
// The program's arguments as they came, when started through platform::RunApplication.
std::vector<std::string>& RawArguments() {
  static std::vector<std::string> args;
  return args;
}
// Tells a start without arguments from a start that did not go through RunApplication; an empty
// vector alone could not.
bool g_haveRawArguments = false;

// Splits a command line: blanks separate arguments, double quotes keep blanks inside one.
std::vector<std::string> SplitCommandLine(const char* line) {
  // Quotes are dropped and may open or close inside an argument: x"y z" becomes xy z. There is no
  // escape for a quote character.
  std::vector<std::string> out;
  if (!line) return out;
  std::string cur;
  bool quoted = false, any = false;
  for (const char* p = line; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      // Marks an argument as begun even if no character follows, so "" yields an empty argument
      // instead of vanishing.
      any = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += *p;
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

// A '/' starts a switch only for the switch names: elsewhere it starts an absolute path.
bool IsSwitch(const std::string& a, std::string* name) {
  static const char* const names[] = {"p", "pt", "dde", "Embedding", "Automation", "Register", "Regserver",
                                      "Unregister", "Unregserver"};
  // Both -pt and --pt give the name pt. A lone - is too short to be a switch and is passed on as
  // an ordinary argument.
  if (a.size() > 1 && a[0] == '-') {
    *name = a.substr(a[1] == '-' ? 2 : 1);
    return true;
  }
  // Case is ignored in the comparison but kept in the name: /PT gives PT, while /home/x matches
  // nothing and stays a path.
  if (a.size() > 1 && a[0] == '/')
    for (const char* n : names)
      if (strcasecmp(a.c_str() + 1, n) == 0) {
        *name = a.substr(1);
        return true;
      }
  return false;
}
}  // namespace

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  // The raw arguments are preferred because one that contains a double quote would lose it when
  // joined and split again.
  std::vector<std::string> args = g_haveRawArguments ? RawArguments() : SplitCommandLine(m_lpCmdLine);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name;
    bool flag = IsSwitch(args[i], &name);
    // The last argument is marked as such. With no arguments at all ParseParam is not called and
    // rCmdInfo keeps the values it came with.
    rCmdInfo.ParseParam(flag ? name.c_str() : args[i].c_str(), flag, i + 1 == args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // Routing the command first lets an application's own ID_FILE_NEW handler take over;
      // OnFileNew is the fallback. Success is judged by whether a main window exists afterwards.
      if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
      // The document opens hidden, prints without a dialog, and the program ends.
      m_nCmdShow = SW_HIDE;
      CDocument* doc = OpenDocumentFile(rCmdInfo.m_strFileName);
      if (!doc || !m_pMainWnd) return FALSE;
      // SendMessage returns only after the command has been handled, so the close comes after the
      // print handler. FALSE follows even on success, since the program is not to go on.
      m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
      m_pMainWnd->SendMessage(WM_CLOSE);
      return FALSE;
    }
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
      // File types are the desktop's business here: there is nothing to register, and the program ends.
      return FALSE;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
      return TRUE;
  }
  return FALSE;
}

// ---- the wait cursor -------------------------------------------------------------------------------------------------

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWnd* main = GetMainWnd();
  ::WinHelp(main ? main->m_hWnd : nullptr, m_pszHelpFilePath, nCmd, dwData);
}

void CWinApp::DoWaitCursor(int nCode) {
  static HCURSOR before = nullptr;
  if (nCode > 0) {
    // Only the outermost begin saves the cursor. For two nested waits the count goes 1, 2, 1, 0,
    // and the saved cursor returns at 0; an end without a begin is ignored.
    if (m_nWaitCursorCount++ == 0) before = ::GetCursor();
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  } else if (nCode < 0) {
    if (m_nWaitCursorCount > 0 && --m_nWaitCursorCount == 0)
      ::SetCursor(before ? before : ::LoadCursor(nullptr, IDC_ARROW));
  } else if (m_nWaitCursorCount > 0) {
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  }
}

// Constructor and destructor form one begin and end pair, so these objects can be nested. Without
// an application they do nothing.
CWaitCursor::CWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(1) : (void)0; }
CWaitCursor::~CWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(-1) : (void)0; }
void CWaitCursor::Restore() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(0) : (void)0; }

// ---- globals --------------------------------------------------------------------------------------------------------

CWinApp* AFXAPI AfxGetApp() { return g_app; }
// The thread object of the calling thread: null on threads that have none (plain worker threads).
CWinThread* AFXAPI AfxGetThread() { return t_thread; }

CWnd* AFXAPI AfxGetMainWnd() {
  // Goes by the calling thread's object, not the application's, so a plain worker thread gets
  // null.
  CWinThread* t = AfxGetThread();
  return t ? t->GetMainWnd() : nullptr;
}

LPCTSTR AFXAPI AfxGetAppName() { return g_app ? g_app->m_pszAppName : nullptr; }
void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  // RunApplication passes null here, which keeps the handle the constructor obtained.
  if (hInstance) app->m_hInstance = hInstance;
  app->m_hPrevInstance = hPrevInstance;
  app->m_lpCmdLine = lpCmdLine;
  app->m_nCmdShow = nCmdShow;
  // PostThreadMessage uses this id, so it must name the thread that runs the loop, even if the
  // object was constructed on another.
  app->m_nThreadID = ::GetCurrentThreadId();
  if (!app->InitApplication()) return -1;
  if (!app->InitInstance()) {
    // InitInstance may fail after creating its window; the window goes first, then ExitInstance
    // still saves the settings and gives the exit code.
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

namespace platform {

namespace {
// A window object's class and its base classes, most derived first (the C++ class, then the run-time classes).
std::vector<std::string> WindowKinds(HWND hwnd) {
  std::vector<std::string> kinds;
  // Only windows with a permanent C++ object have a class to report; for others the list is empty.
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return kinds;
  int status = 0;
  // typeid gives the object's actual class, even one without run-time class information of its
  // own. The demangled name is allocated with malloc, hence the free below.
  char* name = abi::__cxa_demangle(typeid(*wnd).name(), nullptr, nullptr, &status);
  if (name && status == 0) kinds.push_back(name);
  std::free(name);
  // If the C++ class also declares a run-time class, both names are equal and the second is
  // skipped.
  for (const CRuntimeClass* c = wnd->GetRuntimeClass(); c; c = c->m_pBaseClass)
    if (kinds.empty() || kinds.back() != c->m_lpszClassName) kinds.push_back(c->m_lpszClassName);
  return kinds;
}
}  // namespace

int RunApplication(int argc, char** argv) {
  // Static because m_lpCmdLine keeps pointing into this buffer after the start.
  static std::string cmdLine;
  cmdLine.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmdLine += ' ';
    std::string a = argv[i];
    // An argument with a space is quoted so that it stays whole: a b becomes "a b".
    cmdLine += a.find(' ') != std::string::npos ? "\"" + a + "\"" : a;
  }
  if (CWinApp* app = AfxGetApp(); app && argc > 0 && !app->m_pszExeName) app->m_pszExeName = argv[0];
  // Leaves out the program name, and yields an empty list when argc is 0.
  RawArguments().assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  g_haveRawArguments = true;
  // The automation channel, when the environment asks for it, names windows by their classes.
  SetAutomationKinds(WindowKinds);
  StartAutomationFromEnvironment();
  int code = AfxWinMain(nullptr, nullptr, cmdLine.data(), SW_SHOWNORMAL);
  StopAutomation();
  return code;
}

}  // namespace platform

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg) {
  if (e) e->ReportError();
  // Answering -1 to WM_CREATE makes the window's creation fail. Either pointer may be null.
  return pMsg && pMsg->message == WM_CREATE ? -1 : 0;
}
