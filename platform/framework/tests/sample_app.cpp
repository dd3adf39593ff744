/*
 * Builds a small document/view program in memory and drives it without a real screen. Its menu,
 * accelerators, strings, tool bar and bitmap are registered during static initialization, before
 * Start runs InitApplication and InitInstance and pumps messages until the windows settle.
 * ProcessShellCommand then creates the document and the frame, and the frame fills itself with a
 * splitter of two views plus the bars. The OnRoute handlers share one Routing record: a level
 * whose switch is off returns FALSE so that the command travels on, and the level that takes it
 * writes its name there. Stop closes the frame and empties the queue, so that Start can run again
 * in the same process.
 */
#include "sample_app.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/menus/accelerator.h"
#include "platform/menus/menu.h"
#include "platform/resources/resource.h"

namespace sample {

namespace {

// Tool bar 128: four buttons and a separator; images 16 x 15.
const WORD kToolBar[] = {1, 16, 15, 5, (WORD)kCmdRoute, 0, (WORD)kCmdChecked, (WORD)kCmdDisabled, (WORD)kCmdPlain};

// The strip of button images: a packed DIB, 64 x 15, 24 bits, each image a coloured square on the light grey
// that stands for the button face.
const std::vector<BYTE>& ToolBarBitmap() {
  // Built once, on first use, so the pointer handed to the registrar keeps pointing at live bytes
  // for as long as the registrar exists.
  static const std::vector<BYTE> dib = [] {
    // A DIB row must fill a multiple of 4 bytes; 64 * 3 = 192 already does, so no padding is
    // added. A width of 63 would give 189 and need three more bytes.
    const int w = 64, h = 15, stride = w * 3;
    std::vector<BYTE> d(40 + (size_t)stride * h);
    // Header fields are little-endian, so the low byte goes first: 64 is stored as 40 00 00 00 in
    // hex.
    auto put32 = [&](size_t at, DWORD v) {
      for (int i = 0; i < 4; ++i) d[at + i] = (BYTE)(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, (DWORD)w);
    put32(8, (DWORD)h);
    // One plane and 24 bits per pixel. Both are 16-bit fields whose high bytes stay zero from the
    // vector's initialization, as do the remaining header fields.
    d[12] = 1;
    d[14] = 24;
    const COLORREF colours[4] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(160, 120, 0)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int local = x % 16;
        bool ink = local >= 3 && local <= 12 && y >= 3 && y <= 11;
        COLORREF c = ink ? colours[x / 16] : RGB(192, 192, 192);
        // A positive height means a bottom-up DIB, so the top row is stored last: y = 0 lands at
        // 40 + 14 * 192 = 2728, and y = 14 directly after the header at 40. Pixels are stored
        // blue, green, red.
        size_t at = 40 + (size_t)(h - 1 - y) * stride + (size_t)x * 3;
        d[at] = GetBValue(c);
        d[at + 1] = GetGValue(c);
        d[at + 2] = GetRValue(c);
      }
    return d;
  }();
  return dib;
}

// Menu 128: File (New, Print..., Print Preview, recent files, Exit), View (Toolbar, Status Bar, Checked, Disabled).
std::vector<BYTE> MenuTemplate() {
  std::vector<BYTE> t = {0, 0, 0, 0};
  // Appends one item in the classic menu template layout: flags, id, then the text with its
  // terminating zero. A popup has no id field, so writing one would shift everything after it; its
  // children follow directly, up to the item flagged MF_END.
  auto item = [&](WORD flags, WORD id, const char* text) {
    t.push_back((BYTE)flags);
    t.push_back((BYTE)(flags >> 8));
    if (!(flags & MF_POPUP)) {
      t.push_back((BYTE)id);
      t.push_back((BYTE)(id >> 8));
    }
    for (const char* p = text; *p; ++p) t.push_back((BYTE)*p);
    t.push_back(0);
  };
  item(MF_POPUP, 0, "&File");
  item(0, ID_FILE_NEW, "&New");
  item(0, ID_FILE_PRINT, "&Print...");
  item(0, ID_FILE_PRINT_PREVIEW, "Print Pre&view");
  item(MF_SEPARATOR, 0, "");
  item(0, ID_FILE_MRU_FILE1, "Recent File");
  item(MF_SEPARATOR, 0, "");
  item(MF_END, ID_APP_EXIT, "E&xit");
  // MF_END on a popup closes the level the popup stands on, here the menu bar, while its own
  // children still follow and end with their own MF_END.
  item(MF_POPUP | MF_END, 0, "&View");
  item(0, ID_VIEW_TOOLBAR, "&Toolbar");
  item(0, ID_VIEW_STATUS_BAR, "&Status Bar");
  item(0, kCmdChecked, "&Checked");
  item(MF_END, kCmdDisabled, "&Disabled");
  return t;
}

const std::vector<BYTE>& Menu() {
  static const std::vector<BYTE> menu = MenuTemplate();
  return menu;
}

// Accelerators 128: F6 and Shift+F6 step through the panes.
const WORD kAccelerators[] = {FVIRTKEY, VK_F6, ID_NEXT_PANE, 0, 0x80 | FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE, 0};

// Menu() is a function-local static, so its bytes exist before this registrar is constructed and
// are destroyed after it.
const platform::ResourceRegistrar kMenuResource(RT_MENU, MAKEINTRESOURCE(IDR_MAINFRAME), Menu().data(), Menu().size());
const platform::ResourceRegistrar kAccelResource(RT_ACCELERATOR, MAKEINTRESOURCE(IDR_MAINFRAME), kAccelerators,
                                                 sizeof kAccelerators);

// A command's string holds the status bar prompt, then the tool tip after the line break. The
// IDR_MAINFRAME string is the document template's list of fields, where position counts: the empty
// ones must keep their line breaks.
const platform::ResourceRegistrar kStrings({
    {IDR_MAINFRAME, "Sample\n\nSample\n\n\nSample.Document\nSample Document"},
    {AFX_IDS_APP_TITLE, "Sample"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {kCmdRoute, "Routes a command\nRoute"},
    {kCmdChecked, "A checked command\nChecked"},
    {kCmdDisabled, "A disabled command\nDisabled"},
    {kCmdPlain, "A plain command\nPlain"},
    {kIndicatorA, "AAAA"},
    {kIndicatorB, " "},
    {kIndicatorC, "CC"},
});
const platform::ResourceRegistrar kToolBarResource(RT_TOOLBAR, MAKEINTRESOURCE(IDR_MAINFRAME), kToolBar,
                                                   sizeof kToolBar);
const platform::ResourceRegistrar kToolBarBitmap(RT_BITMAP, MAKEINTRESOURCE(IDR_MAINFRAME), ToolBarBitmap().data(),
                                                 ToolBarBitmap().size());

// The leading ID_SEPARATOR makes pane 0 the message area; the indicator panes follow it. OnCreate
// passes the count 4 by hand, so it must change together with this array.
const UINT kIndicators[] = {ID_SEPARATOR, kIndicatorA, kIndicatorB, kIndicatorC};

}  // namespace

Routing& Route() {
  static Routing r;
  return r;
}

// ---- document --------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSampleDoc, CDocument)
BEGIN_MESSAGE_MAP(CSampleDoc, CDocument)
  ON_COMMAND_EX(kCmdRoute, &CSampleDoc::OnRoute)
END_MESSAGE_MAP()

void CSampleDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_text;
  else
    ar >> m_text;
}

// A single-document template reuses its document object, so the text is set again here and not
// left to the member's initializer alone.
BOOL CSampleDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  m_text = "Sample text";
  return TRUE;
}

// An ON_COMMAND_EX handler that returns FALSE counts as not having handled the command, so routing
// goes on to the next level. With view and doc switched off, for example, lastTaker becomes
// "frame".
BOOL CSampleDoc::OnRoute(UINT) {
  if (!Route().doc) return FALSE;
  Route().lastTaker = "document";
  return TRUE;
}

// ---- view ------------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSampleView, CView)
BEGIN_MESSAGE_MAP(CSampleView, CView)
  ON_COMMAND_EX(kCmdRoute, &CSampleView::OnRoute)
  ON_UPDATE_COMMAND_UI(kCmdChecked, &CSampleView::OnUpdateChecked)
  ON_UPDATE_COMMAND_UI(kCmdDisabled, &CSampleView::OnUpdateDisabled)
  ON_COMMAND(kCmdPlain, &CSampleView::OnPlain)
  ON_COMMAND(kCmdChecked, &CSampleView::OnPlain)
  ON_COMMAND(kCmdDisabled, &CSampleView::OnPlain)
  ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

void CSampleView::OnDraw(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  if (CSampleDoc* doc = GetDoc()) pDC->TextOut(8, 8, doc->m_text);
}

void CSampleView::OnInitialUpdate() {
  ++initialUpdates;
  CView::OnInitialUpdate();
}

// The framework calls this for losing activation as well as gaining it; only a call that activates
// this very view is counted.
void CSampleView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (bActivate && pActivateView == this) ++activations;
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// The page count must be set before DoPreparePrinting, which uses the range in pInfo to set up the
// job.
BOOL CSampleView::OnPreparePrinting(CPrintInfo* pInfo) {
  pInfo->SetMaxPage(pages);
  return DoPreparePrinting(pInfo);
}

void CSampleView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  CView::OnBeginPrinting(pDC, pInfo);
  if (onBegin) onBegin();
}

// Replaces the base behaviour of printing through OnDraw, so the printed pages share nothing with
// the screen drawing.
void CSampleView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  // Thrown before the hook and before a font is selected: onPage is not told of page 2, and the
  // device context holds nothing that would need restoring.
  if (throwOnPage2 && pInfo->m_nCurPage == 2) throw std::runtime_error("page 2 failed");
  if (onPage) onPage(pInfo->m_nCurPage);
  CFont font;
  // 14 points on the printer.
  font.CreatePointFont(140, "DejaVu Sans", pDC);
  // The local font must be out of the device context before it is destroyed, hence the saved font
  // and the SelectObject at the end.
  CFont* old = pDC->SelectObject(&font);
  CString head;
  head.Format("Page %u of the sample", pInfo->m_nCurPage);
  pDC->TextOut(pInfo->m_rectDraw.left + 100, pInfo->m_rectDraw.top + 100, head);
  // A band across the page whose width tells the page.
  CRect band(pInfo->m_rectDraw.left + 100, pInfo->m_rectDraw.top + 200,
             pInfo->m_rectDraw.left + 100 + 200 * (int)pInfo->m_nCurPage, pInfo->m_rectDraw.top + 260);
  // Page 1 gets a band 200 units wide, page 3 one of 600, so a rendered page can be told apart
  // without reading its heading.
  pDC->FillSolidRect(&band, RGB(0, 0, 160));
  pDC->SelectObject(old);
}

BOOL CSampleView::OnRoute(UINT) {
  if (!Route().view) return FALSE;
  Route().lastTaker = "view";
  return TRUE;
}

// ---- frame -----------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSampleFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CSampleFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND_EX(kCmdRoute, &CSampleFrame::OnRoute)
END_MESSAGE_MAP()

int CSampleFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // The base call comes first because it creates the client area through OnCreateClient, so the
  // splitter exists before the bars are added. A return of -1 makes window creation fail.
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                 CBRS_SIZE_DYNAMIC) ||
      !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
    return -1;
  // This text becomes the caption of the small frame that holds the bar while it floats.
  m_wndToolBar.SetWindowText("Standard");
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 4)) return -1;
  // Both the bar and the frame must allow docking before DockControlBar can place the bar in one
  // of the frame's dock areas.
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return 0;
}

// Fills the client area with two panes in place of the single view the document template names.
// pContext carries the document, so both views attach to the same one.
BOOL CSampleFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 1, 2)) return FALSE;
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CSampleView), CSize(150, 100), pContext) ||
      !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CSampleView), CSize(100, 100), pContext))
    return FALSE;
  return TRUE;
}

BOOL CSampleFrame::OnRoute(UINT) {
  if (!Route().frame) return FALSE;
  Route().lastTaker = "frame";
  return TRUE;
}

// ---- application --------------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSampleApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
  ON_COMMAND_EX(kCmdRoute, &CSampleApp::OnRoute)
END_MESSAGE_MAP()

BOOL CSampleApp::InitInstance() {
  CWinApp::InitInstance();
  SetRegistryKey("Ostrel");
  // Reads up to four recent files from the profile, so the registry key has to be set before it.
  LoadStdProfileSettings(4);
  // The application object takes ownership of the template and deletes it.
  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSampleDoc), RUNTIME_CLASS(CSampleFrame),
                                        RUNTIME_CLASS(CSampleView)));
  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  // An empty command line parses as "new file", which is what creates the document, the frame and
  // the views.
  return ProcessShellCommand(cmdInfo);
}

BOOL CSampleApp::OnRoute(UINT) {
  if (!Route().app) return FALSE;
  Route().lastTaker = "application";
  return TRUE;
}

// ---- driving it ------------------------------------------------------------------------------------------------------

bool Start(CSampleApp& app, const char* cmdLine, int nCmdShow) {
  platform::UseHeadlessBackend(1280, 800);
  // Being static, the path is worked out on the first Start only; later changes to TMPDIR do not
  // move it. The variable is set before InitInstance, which reads the profile.
  static std::string registry = TempDir() + "vxa_framework_registry.txt";
  setenv("VXA_REGISTRY_FILE", registry.c_str(), 1);
  // Turns the levels back on and clears lastTaker, so that switches changed by an earlier run do
  // not carry over.
  Route() = Routing{};
  // m_lpCmdLine keeps a pointer into this string, so it must outlive the call. The next Start
  // overwrites it.
  static std::string line;
  line = cmdLine ? cmdLine : "";
  app.m_lpCmdLine = line.data();
  app.m_nCmdShow = nCmdShow;
  if (!app.InitApplication() || !app.InitInstance()) return false;
  platform::headless::PumpUntilIdle();
  // Idle work, such as updating the state of tool bar buttons and indicators, is run by hand since
  // no Run loop is active; the pump after it handles the messages that work causes.
  app.OnIdle(0);
  app.OnIdle(1);
  platform::headless::PumpUntilIdle();
  return true;
}

// Peeks without removing, because PumpMessage fetches the message itself and would block on an
// empty queue. A WM_QUIT is left in the queue and ends the loop.
void PumpApp(CSampleApp& app) {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) app.PumpMessage();
}

CSampleFrame* Frame(CSampleApp& app) { return dynamic_cast<CSampleFrame*>(app.m_pMainWnd); }

// Gives null when there is no frame, or when the pane is not a CSampleView.
CSampleView* Pane(CSampleApp& app, int col) {
  CSampleFrame* f = Frame(app);
  return f ? dynamic_cast<CSampleView*>(f->m_wndSplitter.GetPane(0, col)) : nullptr;
}

// WM_CLOSE is sent, not posted, so the frame has handled it before ExitInstance runs. If the
// window is already gone, only the clean-up is done.
void Stop(CSampleApp& app) {
  if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
  platform::headless::PumpUntilIdle();
  app.ExitInstance();
  // The quit message the closed frame posted ends nothing here: drop it.
  MSG msg;
  // A WM_QUIT left behind would end the loop in PumpApp at once after the next Start on this
  // thread.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// An empty TMPDIR counts as unset, so dir has at least one character when back() is called.
// "/var/x" becomes "/var/x/".
std::string TempDir() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = t && *t ? t : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string SnapshotPath(const char* name) {
  std::string dir = VXA_SNAPSHOT_DIR;
  std::error_code ec;
  // The error_code overload does not throw on a file system error; the path is returned either
  // way, and a failure shows up when the file is written.
  std::filesystem::create_directories(dir, ec);
  return dir + "/" + name;
}

}  // namespace sample
