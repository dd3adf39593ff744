// CAcdApp: the monitor's application object. Its start-up prepares the platform and the grid library, puts the
// profile under the maker key and registers the single-document template of the document, the main frame and the
// placeholder view; the command line then creates all three. CAboutDlg is its About box.
#pragma once
#include "platform/dialogs/cdialog.h"
#include "platform/framework/core/win_app.h"

class CAcdApp : public CWinApp {
public:
  CAcdApp();
  ~CAcdApp() override;

  BOOL InitInstance() override;
  // Idle processing, then what could not be written since (ReportStorageFailures).
  BOOL OnIdle(LONG lCount) override;
  // The settings are saved as the document closes: a failure to save them is told here.
  int ExitInstance() override;
  void OnAppAbout();

  // Tells the user, in a message box, once per failure, that the settings file cannot be read, settings could not
  // be saved (naming the folder when it refuses) or the log cannot be written, with the system's reason.
  static void ReportStorageFailures();

  // The show command of the first frame for the one the program was started with: maximised, unless a hidden or
  // minimised start was asked for.
  static int StartupShowCommand(int nCmdShow);

protected:
  DECLARE_MESSAGE_MAP()
};

class CAboutDlg : public CDialog {
public:
  CAboutDlg();
  // The version line shows the program's version.
  BOOL OnInitDialog() override;
};

extern CAcdApp theApp;
