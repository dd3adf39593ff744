// CWinThread and CWinApp: the message loop with idle processing and update-UI, the application object with its
// profile (forwarded to platform::AppProfile), and the framework's global accessors.
#pragma once
#include "platform/framework/core/command_line_info.h"
#include "platform/framework/core/wnd.h"
#include "platform/registry/app_profile.h"
#include "platform/resources/resource.h"
#include "platform/shell/shell.h"

class CException;

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
public:
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};
  // A user-interface thread other than the application's also quits when its main window goes.
  BOOL m_bQuitWithMainWindow = TRUE;

  virtual BOOL InitInstance();
  // The message loop: idle processing while the queue is empty, PumpMessage otherwise, until WM_QUIT.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Retrieves and dispatches one message; FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // lCount 0: update-UI of the main window and its descendants; 1: temporary objects go. TRUE asks for more.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual int ExitInstance();
  virtual CWnd* GetMainWnd();
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
  }
  // Thread messages (no window) through the map's ON_THREAD_MESSAGE entries.
  BOOL DispatchThreadMessageEx(MSG* pMsg);

private:
  POINT m_ptCursorLast{-1, -1};
  UINT m_nMsgLast = 0;
};

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CPrintDialog;
struct PRINTDLG;

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszHelpFilePath = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  HINSTANCE m_hInstance = nullptr;
  HINSTANCE m_hPrevInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;

  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  int Run() override;
  int ExitInstance() override;
  BOOL OnIdle(LONG lCount) override;
  // A framework exception (other than a user's cancel) that a message handler let out: reported, and the message
  // answers -1 for WM_CREATE, 0 otherwise. The caller deletes the exception.
  virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);

  // The profile: the registry under Software\<maker>\<application> once SetRegistryKey names the maker.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCTSTR lpszSection);
  platform::AppProfile& Profile() { return m_profile; }
  // Reads the recent-file list (nMaxMRU entries, 0 for none) from the profile; it is written back at exit.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  UINT GetMaxRecentFiles() const { return m_nMaxMRU; }
  void SaveStdProfileSettings();

  // ---- documents ---------------------------------------------------------------------------------------------------
  CDocManager* m_pDocManager = nullptr;
  CRecentFileList* m_pRecentFileList = nullptr;
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  int GetOpenDocumentCount();

  // ---- the command line ----------------------------------------------------------------------------------------------
  // Parses m_lpCmdLine (quoted arguments kept whole) into rCmdInfo, one ParseParam call per argument.
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // Carries out what the command line asked: a new document, a file opened (and printed), registration ...
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

  // ---- the printer -------------------------------------------------------------------------------------------------
  HGLOBAL m_hDevMode = nullptr;   // the application's printer settings (made on first use)
  HGLOBAL m_hDevNames = nullptr;
  UINT m_nNumPreviewPages = 0;    // pages a preview shows at once (0: as the preview decides)
  // Fills hDevMode/hDevNames of the record with the application's printer; FALSE without a printer.
  BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
  // Runs the print dialog on the application's printer settings and keeps what the user chose.
  virtual int DoPrintDialog(CPrintDialog* pPD);
  BOOL CreatePrinterDC(CDC& dc);
  afx_msg void OnFilePrintSetup();

  // ---- the wait cursor ------------------------------------------------------------------------------------------------
  // nCode 1 begins, -1 ends, 0 shows the wait cursor again (after a dialog changed it).
  // Shows help (HELP_CONTEXT: the topic of a help context) from the application's help file.
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  virtual void DoWaitCursor(int nCode);
  int m_nWaitCursorCount = 0;

  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnAppExit();
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

  // Shows a message box with the application's title as its caption (AfxMessageBox comes here).
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }
  HCURSOR LoadCursor(LPCTSTR lpszResourceName) const { return ::LoadCursor(m_hInstance, lpszResourceName); }
  HCURSOR LoadCursor(UINT nIDResource) const { return ::LoadCursor(m_hInstance, MAKEINTRESOURCE(nIDResource)); }

protected:
  DECLARE_MESSAGE_MAP()

private:
  void SyncProfileNames();
  platform::AppProfile m_profile;
  CString m_appName;
  CString m_registryKey;
  CString m_profileName;
  UINT m_nMaxMRU = 0;
};

CWinApp* AFXAPI AfxGetApp();

// Shows the wait cursor while it exists.
class CWaitCursor {
public:
  CWaitCursor();
  ~CWaitCursor();
  void Restore();
};
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
LPCTSTR AFXAPI AfxGetAppName();
void AFXAPI AfxPostQuitMessage(int nExitCode);
// The framework's entry: initialises the application object and runs its loop; answers the exit code.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

namespace platform {
// Runs the application object from main's arguments (the command line joined as the framework expects it).
int RunApplication(int argc, char** argv);
// The tool tips' look at every message before it is translated; set by the first window that enables tool tips,
// so the message loop knows nothing of the tip controls.
void SetToolTipFilter(void (*filter)(MSG* pMsg));
}  // namespace platform
