// A small document/view application for the framework's tests: a text document, a frame with a flat tool bar, a
// status bar with three indicators and a 1 x 2 static splitter of two views, started through InitInstance and
// ProcessShellCommand as a real program starts.
#pragma once
#include <functional>
#include <string>

#include "platform/backend/headless.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/docview/print_info.h"
#include "platform/framework/frames/splitter_wnd.h"
#include "platform/framework/bars/status_bar.h"
#include "platform/framework/bars/tool_bar.h"
#include "platform/framework/core/win_app.h"
#include "platform/object/archive.h"

namespace sample {

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT kCmdRoute = 32801;     // handled at every level of the routing
constexpr UINT kCmdChecked = 32802;   // its update handler checks it
constexpr UINT kCmdDisabled = 32803;  // its update handler disables it
constexpr UINT kCmdPlain = 32804;
constexpr UINT kIndicatorA = 33001, kIndicatorB = 33002, kIndicatorC = 33003;

// Which level took kCmdRoute last, and which levels have "lost" their handler.
struct Routing {
  std::string lastTaker;
  bool view = true, doc = true, frame = true, app = true;
};
Routing& Route();

class CSampleDoc : public CDocument {
  DECLARE_DYNCREATE(CSampleDoc)
public:
  CString m_text = "Sample text";
  void Serialize(CArchive& ar) override;
  BOOL OnNewDocument() override;
  BOOL OnRoute(UINT);

protected:
  DECLARE_MESSAGE_MAP()
};

class CSampleView : public CView {
  DECLARE_DYNCREATE(CSampleView)
public:
  CSampleDoc* GetDoc() const { return static_cast<CSampleDoc*>(GetDocument()); }
  void OnDraw(CDC* pDC) override;
  int initialUpdates = 0;
  int activations = 0;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  // Printing: three pages (or as many as asked), each headed "Page n"; a test's hooks see the job's start and each
  // page first.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  BOOL throwOnPage2 = FALSE;
  UINT pages = 3;
  std::function<void()> onBegin;
  std::function<void(UINT page)> onPage;
  BOOL OnRoute(UINT);
  void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  void OnPlain() {}

protected:
  DECLARE_MESSAGE_MAP()
};

class CSampleFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CSampleFrame)
public:
  CSplitterWnd m_wndSplitter;
  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  BOOL OnRoute(UINT);

protected:
  int OnCreate(LPCREATESTRUCT lpcs);
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  DECLARE_MESSAGE_MAP()
};

class CSampleApp : public CWinApp {
public:
  CSampleApp() : CWinApp("Sample") {}
  BOOL InitInstance() override;
  BOOL OnRoute(UINT);

protected:
  DECLARE_MESSAGE_MAP()
};

// Starts the application as a program does (InitApplication, InitInstance) with the command line and show
// command; the registry lives in a file of the test's own.
bool Start(CSampleApp& app, const char* cmdLine = "", int nCmdShow = SW_SHOWNORMAL);
// Runs the application's own message pump (pre-translation, accelerators) until the queue is empty.
void PumpApp(CSampleApp& app);
// The frame and its parts after Start.
CSampleFrame* Frame(CSampleApp& app);
CSampleView* Pane(CSampleApp& app, int col);
// Ends the application: the frame closes, the profile is written.
void Stop(CSampleApp& app);
// The folder for temporary files ($TMPDIR or /tmp, with its separator).
std::string TempDir();
// Where the tests' PNG snapshots go.
std::string SnapshotPath(const char* name);

}  // namespace sample
