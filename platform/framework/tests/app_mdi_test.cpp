// The application's side: the command line, the recent-file list, documents through templates, and MDI frames
// whose active child brings its menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/backend/headless.h"
#include "platform/framework/core/app_ending.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/menu.h"
#include "sample_app.h"

using namespace sample;

// Checks command-line parsing, saving and reopening a document, the mark set while the program
// ends, and the menu switching of MDI frames, with application objects made inside each test. The
// save test runs two applications in turn: the file and recent list left by the first are the
// input of the second. The closing test reads results that child windows write as they are
// destroyed. The MDI test wires frame and templates by hand and tells whose menu is showing by the
// title of its first popup.
TEST(CommandLineTest, ArgumentsBecomeShellCommands) {
  struct Case {
    const char* line;
    int command;
    const char* file;
    const char* printer;
  };
  // A leading slash alone does not make a switch: "/p" is one, while "/home/me/report.acd" is
  // taken as the file to open. Quotes keep the space and the semicolon inside one name.
  const Case cases[] = {
      {"", CCommandLineInfo::FileNew, "", ""},
      {"report.acd", CCommandLineInfo::FileOpen, "report.acd", ""},
      {"/home/me/report.acd", CCommandLineInfo::FileOpen, "/home/me/report.acd", ""},
      {"\"my report;1.acd\"", CCommandLineInfo::FileOpen, "my report;1.acd", ""},
      {"/p report.acd", CCommandLineInfo::FilePrint, "report.acd", ""},
      {"-p report.acd", CCommandLineInfo::FilePrint, "report.acd", ""},
      {"/pt report.acd PDF drv port", CCommandLineInfo::FilePrintTo, "report.acd", "PDF"},
      {"/Embedding", CCommandLineInfo::FileNothing, "", ""},
      {"/Register", CCommandLineInfo::AppRegister, "", ""},
      {"/Unregister", CCommandLineInfo::AppUnregister, "", ""},
  };
  for (const Case& c : cases) {
    CWinApp app("Args");
    // m_lpCmdLine points into this buffer, so the string must outlive ParseCommandLine.
    std::string line = c.line;
    app.m_lpCmdLine = line.data();
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.line;
    EXPECT_EQ(info.m_strFileName, CString(c.file)) << c.line;
    EXPECT_EQ(info.m_strPrinterName, CString(c.printer)) << c.line;
  }
  EXPECT_EQ(CCommandLineInfo::GetSwitchDescriptions().size(), 6u);
}

TEST(DocumentTest, OpenSaveAndRecentFilesKeptAtExit) {
  // The space makes quotes necessary when the path is passed as an argument below, and the '&'
  // exercises the doubling in the displayed name.
  std::string path = ::testing::TempDir() + "vxa sample & doc.txt";
  {
    CSampleApp app;
    ASSERT_TRUE(Start(app));
    // A null entry removes the whole section, so names from an earlier run are gone before the
    // list is loaded.
    app.WriteProfileString("Recent File List", nullptr, nullptr);
    app.LoadStdProfileSettings(4);
    auto* doc = static_cast<CSampleDoc*>(Frame(app)->GetActiveDocument());
    doc->m_text = "saved text";
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    EXPECT_EQ(doc->GetTitle(), CString("vxa sample & doc.txt"));
    CString caption;
    Frame(app)->GetWindowText(caption);
    EXPECT_EQ(caption, CString("vxa sample & doc.txt - Sample"));
    Stop(app);
  }
  {
    // Started with the file: it opens, and the list (written at exit) names it first, '&' shown as itself.
    CSampleApp app;
    std::string line = "\"" + path + "\"";
    ASSERT_TRUE(Start(app, line.c_str()));
    auto* doc = static_cast<CSampleDoc*>(Frame(app)->GetActiveDocument());
    EXPECT_EQ(doc->m_text, CString("saved text"));
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    EXPECT_EQ((*app.m_pRecentFileList)[0], CString(path.c_str()));
    CString shown;
    EXPECT_TRUE(app.m_pRecentFileList->GetDisplayName(shown, 0, nullptr, 0));
    EXPECT_NE(shown.Find("&&"), -1);
    // The same file again moves up instead of repeating; a file that cannot be read is refused.
    app.AddToRecentFileList("/tmp/other.txt");
    // The list goes from other.txt, path to path, other.txt; finding other.txt at index 1 shows
    // that no second copy of the path was added.
    app.AddToRecentFileList(path.c_str());
    EXPECT_EQ((*app.m_pRecentFileList)[0], CString(path.c_str()));
    EXPECT_EQ((*app.m_pRecentFileList)[1], CString("/tmp/other.txt"));
    EXPECT_EQ(app.OpenDocumentFile("/no/such/file.txt"), nullptr);
    Stop(app);
  }
  std::remove(path.c_str());
}

namespace {

// A child window that records, as it goes, whether the program was ending then (-1 while it lives).
class CEndWitness : public CWnd {
public:
  explicit CEndWitness(int& seen) : m_seen(seen) { m_seen = -1; }
  // The last call a window gets, so the object frees itself here and must have been made with new.
  // The flag is read before the delete.
  void PostNcDestroy() override {
    m_seen = platform::AppEnding() ? 1 : 0;
    delete this;
  }

private:
  // Refers to the caller's variable because the result is read after this object is gone; that
  // variable must outlive the window.
  int& m_seen;
};

void Witness(CWnd* parent, int& seen) {
  auto* w = new CEndWitness(seen);
  ASSERT_TRUE(w->Create(nullptr, "witness", WS_CHILD, CRect(0, 0, 10, 10), parent, 1000));
}

struct Counted {
  static inline int live = 0;
  Counted() { ++live; }
  ~Counted() { --live; }
};

}  // namespace

// Only the close of the application's main window ends the program: what goes in it may be left to the system;
// another frame's close, and the time before and after, free as ever.
TEST(DocumentTest, TheMainWindowsCloseMarksTheProgramsEnd) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  EXPECT_FALSE(platform::AppEnding());
  auto* other = new CFrameWnd;  // frames delete themselves when destroyed
  ASSERT_TRUE(other->Create(nullptr, "Other"));
  // -2 differs from the -1 the witness stores when built, so the values tell "never made" from
  // "still alive".
  int inOther = -2, inMain = -2;
  Witness(other, inOther);
  Witness(Frame(app), inMain);
  // SendMessage returns only after the close is handled, so the results can be checked at once.
  other->SendMessage(WM_CLOSE);
  EXPECT_EQ(inOther, 0);
  EXPECT_EQ(inMain, -1);
  platform::DeleteUnlessEnding(new Counted);
  EXPECT_EQ(Counted::live, 0);
  Stop(app);
  EXPECT_EQ(inMain, 1);
  EXPECT_FALSE(platform::AppEnding());
  {
    platform::AppEndingScope ending;
    // The count was 0, so the object left undeleted while the scope lives brings it to 1.
    platform::DeleteUnlessEnding(new Counted);
  }
  EXPECT_EQ(Counted::live, 1);  // kept, and still reachable
}

namespace {

class CMdiFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMdiFrame)
};
IMPLEMENT_DYNCREATE(CMdiFrame, CMDIFrameWnd)

class CMdiChild : public CMDIChildWnd {
  // The templates create child frames through the run-time class, which needs the dynamic-creation
  // macros.
  DECLARE_DYNCREATE(CMdiChild)
};
IMPLEMENT_DYNCREATE(CMdiChild, CMDIChildWnd)

HMENU MenuNamed(const char* first) {
  // Only the first title varies, so it identifies the bar. Each popup belongs to the bar once
  // appended and is destroyed with it.
  HMENU bar = ::CreateMenu();
  HMENU file = ::CreatePopupMenu();
  ::AppendMenu(file, MF_STRING, ID_FILE_NEW, "&New");
  ::AppendMenu(bar, MF_POPUP, (UINT_PTR)file, first);
  HMENU window = ::CreatePopupMenu();
  ::AppendMenu(window, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
  ::AppendMenu(bar, MF_POPUP, (UINT_PTR)window, "&Window");
  ::AppendMenu(bar, MF_POPUP, (UINT_PTR)::CreatePopupMenu(), "&Help");
  return bar;
}

CString FirstMenuText(HWND frame) {
  // Starts empty, so a call that writes nothing gives an empty string.
  char text[64] = "";
  ::GetMenuString(::GetMenu(frame), 0, text, sizeof text, MF_BYPOSITION);
  return text;
}

}  // namespace

TEST(MdiTest, TheActiveChildBringsItsMenuAndTakesCommandsFirst) {
  platform::UseHeadlessBackend(1280, 800);
  CWinApp app("Mdi");
  auto* frame = new CMdiFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
  // The menu the frame falls back to when no child is active, as the last checks confirm.
  frame->m_hMenuDefault = MenuNamed("&Frame");
  ::SetMenu(frame->m_hWnd, frame->m_hMenuDefault);
  // Set before any document opens, since new child frames attach to the application's main window.
  app.m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOW);
  // Both templates use the same classes, so a change of menu can come only from the template's
  // shared menu.
  auto* texts = new CMultiDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSampleDoc), RUNTIME_CLASS(CMdiChild),
                                      RUNTIME_CLASS(CSampleView));
  auto* sheets = new CMultiDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSampleDoc), RUNTIME_CLASS(CMdiChild),
                                       RUNTIME_CLASS(CSampleView));
  texts->m_hMenuShared = MenuNamed("&Text");
  sheets->m_hMenuShared = MenuNamed("&Sheet");
  app.AddDocTemplate(texts);
  app.AddDocTemplate(sheets);
  EXPECT_EQ(FirstMenuText(frame->m_hWnd), CString("&Frame"));

  CDocument* a = texts->OpenDocumentFile(nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(FirstMenuText(frame->m_hWnd), CString("&Text"));
  CDocument* b = sheets->OpenDocumentFile(nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(FirstMenuText(frame->m_hWnd), CString("&Sheet"));
  CMDIChildWnd* childB = frame->MDIGetActive();
  ASSERT_NE(childB, nullptr);
  EXPECT_EQ(frame->GetActiveDocument(), b);
  CString caption;
  frame->GetWindowText(caption);
  // Here the application's title comes first, whereas the single-document caption above begins
  // with the document.
  EXPECT_EQ(caption, CString("Sample - ") + b->GetTitle());

  // Activating the first child switches the menu back; its view takes the frame's commands.
  POSITION pos = a->GetFirstViewPosition();
  CView* viewA = a->GetNextView(pos);
  frame->MDIActivate(viewA->GetParentFrame());
  EXPECT_EQ(frame->MDIGetActive(), viewA->GetParentFrame());
  EXPECT_EQ(FirstMenuText(frame->m_hWnd), CString("&Text"));
  Route() = Routing{};
  // With the view declining, the command sent to the main frame must pass on to the active child's
  // document.
  Route().view = false;
  frame->SendMessage(WM_COMMAND, kCmdRoute);
  EXPECT_EQ(Route().lastTaker, "document");
  frame->MDIMaximize(frame->MDIGetActive());
  BOOL maximized = FALSE;
  frame->MDIGetActive(&maximized);
  EXPECT_TRUE(maximized);
  frame->MDIRestore(frame->MDIGetActive());

  // Closing both children gives the frame its own menu back.
  a->OnCloseDocument();
  // The closed child was the active one, so activation passes to the remaining child and its menu
  // returns.
  EXPECT_EQ(frame->MDIGetActive(), childB);
  EXPECT_EQ(FirstMenuText(frame->m_hWnd), CString("&Sheet"));
  b->OnCloseDocument();
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
  EXPECT_EQ(FirstMenuText(frame->m_hWnd), CString("&Frame"));
  // The frame deletes itself when destroyed, so the pointer is dead after this call.
  frame->DestroyWindow();
  MSG msg;
  // Removes leftover messages without dispatching them, so none reaches a later test on this
  // thread.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}
