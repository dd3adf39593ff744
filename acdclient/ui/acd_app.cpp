/*
 * Carries the program from start to exit. InitInstance prepares controls, COM and the settings,
 * then lets the command line open the document with its frame and view. Failures to store settings
 * or write the log wait in the registry store and in theLog until they are collected here, when
 * the program falls idle and again at exit, and shown in message boxes. g_startFailed takes a
 * failed start from InitInstance to ExitInstance, which turns it into the exit status.
 */
#include "acdclient/ui/acd_app.h"

#include "acdclient/engine/session/log.h"
#include "acdclient/ui/acd_doc_menu_handler.h"
#include "acdclient/ui/main_frame.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/settings_report.h"
#include "acdclient/ui/settings_failure.h"
#include "grid/factory/control_factory.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/dialogs/message_box.h"
#include "platform/ole/com.h"
#include "platform/registry/registry_store.h"

#include "acdclient/ui/views/empty_view.h"

CAcdApp theApp;

namespace {
// A start that failed ends the program with status 1, not as a normal end.
bool g_startFailed = false;
}  // namespace

BEGIN_MESSAGE_MAP(CAcdApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, &CAcdApp::OnAppAbout)
END_MESSAGE_MAP()

CAcdApp::CAcdApp() = default;
CAcdApp::~CAcdApp() = default;

BOOL CAcdApp::OnIdle(LONG lCount) {
  BOOL more = CWinApp::OnIdle(lCount);
  // The count is 0 on the first pass of each idle period, so the later passes skip the check.
  if (lCount == 0) ReportStorageFailures();
  return more;
}

int CAcdApp::ExitInstance() {
  ReportStorageFailures();
  const int code = CWinApp::ExitInstance();
  return g_startFailed ? 1 : code;
}

void CAcdApp::ReportStorageFailures() {
  ReportSetAsideSettings();
  platform::RegistryStore::WriteFailure failure;
  if (platform::RegistryStore::Instance().TakeWriteFailure(failure))
    AfxMessageBox(AcdSettingsFailureMessage(failure), MB_OK | MB_ICONWARNING);
  CString logFile, logReason;
  if (theLog.TakeFailure(&logFile, &logReason))
    AfxMessageBox("The log cannot be written to " + logFile + ": " + logReason + ".", MB_OK | MB_ICONWARNING);
}

// Minimised and hidden starts pass through, so 7 (SW_SHOWMINNOACTIVE) stays 7; 1 (SW_SHOWNORMAL)
// and 10 (SW_SHOWDEFAULT) both become 3 (SW_SHOWMAXIMIZED).
int CAcdApp::StartupShowCommand(int nCmdShow) {
  switch (nCmdShow) {
    case SW_HIDE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      return nCmdShow;
    default:
      return SW_SHOWMAXIMIZED;
  }
}

BOOL CAcdApp::InitInstance() {
  INITCOMMONCONTROLSEX controls;
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);

  CWinApp::InitInstance();
  GxInit(0, 0);
  CoInitialize(nullptr);

  // Comes before LoadStdProfileSettings, since the key decides where the settings are read from.
  SetRegistryKey("Ostrel");
  LoadStdProfileSettings(4);

  CSingleDocTemplate* docTemplate =
      new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CAcdDocMenuHandler), RUNTIME_CLASS(CMainFrame),
                             RUNTIME_CLASS(CEmptyView));
  if (!docTemplate) return FALSE;
  AddDocTemplate(docTemplate);

  // Adding the maximise bit by OR would turn 10 (default) into 11 (force minimise) and 5 into 7.
  m_nCmdShow = StartupShowCommand(m_nCmdShow);

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  // Creates the main frame, so m_nCmdShow has to be final by now.
  g_startFailed = !ProcessShellCommand(cmdInfo);
  return g_startFailed ? FALSE : TRUE;
}

void CAcdApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Finds the version line by its text, not by a control id: a label must begin with "Version "
  // and its space to be replaced.
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    CString text;
    child->GetWindowText(text);
    if (text.Left(8) == "Version ") child->SetWindowText(CString("Version ") + VXA_VERSION);
  }
  return TRUE;
}
