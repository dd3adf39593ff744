// The file dialog driven headless through its window: saving with the type's extension, replacing a file only after
// its question, cancelling, refusing folders that cannot take the file, opening with completion and the places,
// and the framework's class over it.
#include "platform/dialogs/file_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/backend/automation.h"
#include "platform/backend/automation_client.h"
#include "platform/controls/controls.h"
#include "platform/dialogs/tests/dialog_support.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/wrappers/file_dialog_class.h"
#include "platform/window/tests/answer_probe.h"

namespace {

using namespace platform::headless;
using dlgtest::ClickItem;
namespace fs = std::filesystem;

constexpr char kFilter[] = "Text (*.csv)\0*.csv\0All files (*.*)\0*.*\0";

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

std::string Text(HWND dlg, int id) {
  char buf[1024] = "";
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

std::vector<std::string> Listed(HWND dlg, int id) {
  std::vector<std::string> out;
  HWND list = GetDlgItem(dlg, id);
  int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char buf[512] = "";
    SendMessage(list, LB_GETTEXT, i, (LPARAM)buf);
    out.push_back(buf);
  }
  return out;
}

void SetNameAndOk(HWND dlg, const std::string& name) {
  SetDlgItemText(dlg, FILEDLG_NAME, name.c_str());
  ClickItem(dlg, IDOK);
}

class FileDialogTest : public dlgtest::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    char tmpl[] = "/tmp/vxa_filedlg_XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    fs::create_directories(dir / "sub");
    Write(dir / "a.csv", "a");
    Write(dir / "b.txt", "b");
    Write(dir / "report.csv", "figures");
  }
  void TearDown() override {
    fs::remove_all(dir);
    DialogTest::TearDown();
  }
  // A record over its own buffer, starting in the test's folder.
  OPENFILENAME Record(DWORD flags, const char* defExt = "csv") {
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrDefExt = defExt;
    ofn.Flags = flags;
    return ofn;
  }
  fs::path dir;
  std::string folder = "";
  char file[512] = "";
  char title[64] = "";
};

TEST_F(FileDialogTest, SavesANewNameWithTheTypesExtensionAfterListingTheFolderByType) {
  folder = dir.string();
  OPENFILENAME ofn = Record(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ(e.caption, "Save As");
    EXPECT_EQ(Text(e.hwnd, FILEDLG_FOLDER), dir.string());
    // Folders first, then the files the type lets through.
    EXPECT_EQ(Listed(e.hwnd, FILEDLG_FILES), (std::vector<std::string>{"..", "sub/", "a.csv", "report.csv"}));
    HWND types = GetDlgItem(e.hwnd, FILEDLG_TYPES);
    SendMessage(types, CB_SETCURSEL, 1, 0);
    SendMessage(e.hwnd, WM_COMMAND, MAKEWPARAM(FILEDLG_TYPES, CBN_SELCHANGE), (LPARAM)types);
    EXPECT_EQ(Listed(e.hwnd, FILEDLG_FILES),
              (std::vector<std::string>{"..", "sub/", "a.csv", "b.txt", "report.csv"}));
    PumpUntilIdle();
    EXPECT_TRUE(SnapshotScreen(dlgtest::SnapshotPath("file_dialog_save.png")));
    SendMessage(types, CB_SETCURSEL, 0, 0);
    SendMessage(e.hwnd, WM_COMMAND, MAKEWPARAM(FILEDLG_TYPES, CBN_SELCHANGE), (LPARAM)types);
    SetNameAndOk(e.hwnd, "sub/week 1");
    return 0;
  });
  ASSERT_TRUE(GetSaveFileName(&ofn));
  std::string want = (dir / "sub" / "week 1.csv").string();
  EXPECT_STREQ(file, want.c_str());
  EXPECT_STREQ(title, "week 1.csv");
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_STREQ(file + ofn.nFileOffset, "week 1.csv");
  EXPECT_STREQ(file + ofn.nFileExtension, "csv");
  EXPECT_FALSE(fs::exists(want));  // the dialog names the file; it writes nothing
  EXPECT_TRUE(ModalLog().size() == 1 && ModalLog()[0].result == IDOK);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(FileDialogTest, ReplacesAFileOnlyAfterItsQuestionAndCancelLeavesEverything) {
  folder = dir.string();
  OPENFILENAME ofn = Record(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  bool stillOpen = false;
  std::string keptName;
  ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    SetNameAndOk(e.hwnd, "report");  // the type's extension makes it report.csv, which exists
    return 0;
  });
  ScriptModalAnswer("MessageBox", IDNO);
  ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    stillOpen = IsWindow(e.hwnd) && !platform::DialogEnded(e.hwnd);
    keptName = Text(e.hwnd, FILEDLG_NAME);
    ClickItem(e.hwnd, IDOK);
    return 0;
  });
  ScriptModalAnswer("MessageBox", IDYES);
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(keptName, "report");
  EXPECT_EQ(std::string(file), (dir / "report.csv").string());
  auto log = ModalLog();
  ASSERT_EQ(log.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(log[i].kind, "MessageBox");
    EXPECT_NE(log[i].text.find("report.csv already exists.\nDo you want to replace it?"), std::string::npos);
  }
  EXPECT_EQ(log[0].result, IDNO);
  EXPECT_EQ(Read(dir / "report.csv"), "figures");

  // Cancel: FALSE, no error, the record's name untouched; unscripted the dialog cancels too.
  ResetModalScript();
  std::strcpy(file, "start.csv");
  ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    SetDlgItemText(e.hwnd, FILEDLG_NAME, "other");
    ClickItem(e.hwnd, IDCANCEL);
    return 0;
  });
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(file, "start.csv");
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file, "start.csv");
  EXPECT_FALSE(fs::exists(dir / "other.csv"));
  // A starting folder that is gone opens the dialog elsewhere without a word.
  ResetModalScript();
  std::strcpy(file, (dir / "gone" / "start.csv").c_str());
  EXPECT_FALSE(GetOpenFileName(&ofn));
  ASSERT_EQ(ModalLog().size(), 1u);
  EXPECT_EQ(ModalLog()[0].kind, "FileDialog");
}

// Tests run as root, which may write almost anywhere: the folders below refuse root too. A path through a regular
// file has no folder; sysfs takes no new files from anyone.
TEST_F(FileDialogTest, RefusesFoldersThatCannotTakeTheFileWithAClearMessageAndKeepsTheName) {
  struct Case {
    std::string typed, message;
  } cases[] = {
      {(dir / "a.csv" / "out.csv").string(), "\"" + (dir / "a.csv").string() + "\" is not a folder."},
      {(dir / "missing" / "out.csv").string(), "The folder \"" + (dir / "missing").string() + "\" does not exist."},
      {"missing/", "The folder \"" + (dir / "missing").string() + "\" does not exist."},
      {"/sys/vxa_out.csv", "The folder \"/sys\" cannot be written: "},
  };
  for (const Case& c : cases) {
    ResetModalScript();
    folder = dir.string();
    OPENFILENAME ofn = Record(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    std::string keptName;
    ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      SetNameAndOk(e.hwnd, c.typed);
      return 0;
    });
    ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      keptName = Text(e.hwnd, FILEDLG_NAME);
      EXPECT_EQ(GetDlgCtrlID(GetFocus()), FILEDLG_NAME);
      answered = true;
      return IDCANCEL;
    });
    EXPECT_FALSE(GetSaveFileName(&ofn)) << c.typed;
    EXPECT_EQ(keptName, c.typed);
    auto log = ModalLog();
    ASSERT_EQ(log.size(), 2u) << c.typed;
    EXPECT_EQ(log[0].kind, "MessageBox");
    EXPECT_NE(log[0].text.find(c.message), std::string::npos) << log[0].text;
    EXPECT_EQ(log[0].caption, "Save As");
  }
  EXPECT_EQ(Read(dir / "a.csv"), "a");
  EXPECT_FALSE(fs::exists("/sys/vxa_out.csv"));
}

TEST_F(FileDialogTest, OpensWhatExistsCompletesTypedNamesAndOffersTheUsualPlaces) {
  // A home of the test's own with one user folder named by the desktop.
  fs::create_directories(dir / "home" / "Reports" / "march");
  fs::create_directories(dir / "config");
  Write(dir / "config" / "user-dirs.dirs",
        "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Reports\"\nXDG_MUSIC_DIR=\"$HOME/\"\n"
        "XDG_VIDEOS_DIR=\"$HOME/Missing\"\n");
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", (dir / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  folder = dir.string();
  OPENFILENAME ofn = Record(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, nullptr);
  std::string completed, selected, afterDelete;
  std::vector<std::string> places, inPlace;
  ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ(e.caption, "Open");
    places = Listed(e.hwnd, FILEDLG_PLACES);
    SetNameAndOk(e.hwnd, "nothing.csv");  // must exist: refused
    return 0;
  });
  ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    // Typing completes from the folder; the added part is selected so that typing goes on over it.
    SetDlgItemText(e.hwnd, FILEDLG_NAME, "");
    SetFocus(GetDlgItem(e.hwnd, FILEDLG_NAME));
    TypeText("rep");
    PumpUntilIdle();
    completed = Text(e.hwnd, FILEDLG_NAME);
    DWORD from = 0, to = 0;
    SendDlgItemMessage(e.hwnd, FILEDLG_NAME, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    selected = completed.substr(from, to - from);
    PressKey(VK_BACK);  // takes the completion away, not a typed letter
    PumpUntilIdle();
    afterDelete = Text(e.hwnd, FILEDLG_NAME);
    // A place shows its folder.
    HWND list = GetDlgItem(e.hwnd, FILEDLG_PLACES);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SendMessage(e.hwnd, WM_COMMAND, MAKEWPARAM(FILEDLG_PLACES, LBN_SELCHANGE), (LPARAM)list);
    inPlace = Listed(e.hwnd, FILEDLG_FILES);
    SetNameAndOk(e.hwnd, (dir / "report").string());  // without its extension: the existing file
    return 0;
  });
  BOOL ok = GetOpenFileName(&ofn);
  setenv("HOME", oldHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(ok);
  EXPECT_EQ(places, (std::vector<std::string>{"Home", "Reports"}));
  EXPECT_EQ(completed, "report.csv");
  EXPECT_EQ(selected, "ort.csv");
  EXPECT_EQ(afterDelete, "rep");
  EXPECT_EQ(inPlace, (std::vector<std::string>{"..", "march/"}));
  auto log = ModalLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].text.find("nothing.csv\nFile not found."), std::string::npos) << log[0].text;
  EXPECT_EQ(std::string(file), (dir / "report.csv").string());
}

TEST_F(FileDialogTest, FrameworkClassTakesBarFiltersAndAnswersItsParts) {
  std::string start = (dir / "x.csv").string();
  CFileDialog dialog(FALSE, "csv", start.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Text (*.csv)|*.csv|All files (*.*)|*.*||");
  std::vector<std::string> types;
  ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    HWND combo = GetDlgItem(e.hwnd, FILEDLG_TYPES);
    for (int i = 0; i < (int)SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
      char buf[64] = "";
      SendMessage(combo, CB_GETLBTEXT, i, (LPARAM)buf);
      types.push_back(buf);
    }
    EXPECT_EQ(Text(e.hwnd, FILEDLG_FOLDER), dir.string());
    EXPECT_EQ(Text(e.hwnd, FILEDLG_NAME), "x.csv");
    answered = false;
    return 0;
  });
  ScriptFileDialogName("week.2.csv");
  // The first step only looks: the script's second answer is taken when the loop is idle.
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(types, (std::vector<std::string>{"Text (*.csv)", "All files (*.*)"}));
  EXPECT_EQ(dialog.GetPathName(), CString((dir / "week.2.csv").c_str()));
  EXPECT_EQ(dialog.GetFileName(), CString("week.2.csv"));
  EXPECT_EQ(dialog.GetFileExt(), CString("csv"));
  EXPECT_EQ(dialog.GetFileTitle(), CString("week.2"));
  EXPECT_EQ(dialog.GetFolderPath(), CString(dir.c_str()));

  // A path longer than the caller's buffer: FALSE, and the size needed in its first bytes.
  ResetModalScript();
  folder = dir.string();
  OPENFILENAME ofn = Record(OFN_HIDEREADONLY);
  ofn.nMaxFile = 8;
  ScriptFileDialogName("long-enough.csv");
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
  WORD need = 0;
  std::memcpy(&need, file, sizeof need);
  EXPECT_EQ(need, (dir / "long-enough.csv").string().size() + 1);
}

// Another process drives the dialog as a user would: typed keys complete the name, Enter asks before replacing it.
TEST_F(FileDialogTest, AnswersThroughTheAutomationChannel) {
  std::string socket = "/tmp/vxa-filedlg-automation-" + std::to_string(getpid());
  ASSERT_TRUE(platform::StartAutomation(socket));
  folder = dir.string();
  OPENFILENAME ofn = Record(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  std::string typed;
  std::atomic<bool> done{false};
  std::thread client([&] {
    // Set however the client ends (a failed assertion returns early), so the loop below never waits for ever.
    struct Done {
      std::atomic<bool>& flag;
      ~Done() { flag = true; }
    } finished{done};
    platform::AutomationClient c;
    ASSERT_TRUE(c.Connect(socket));
    auto find = [&](std::vector<std::string> words) {
      std::string found;
      for (int i = 0; i < 6000 && found.empty(); ++i) {  // a minute at most: only a hang fails
        found = c.Value(words);
        if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return found;
    };
    std::string dlg = find({"find", "text=Save As", "visible"});
    std::string name = c.Value({"find", "in=" + dlg, "id=" + std::to_string(FILEDLG_NAME)});
    EXPECT_EQ(c.Value({"focus"}), name);
    EXPECT_EQ(c.Request({"type", "rep"}), std::vector<std::string>{"ok"});
    EXPECT_EQ(c.Request({"idle"}), std::vector<std::string>{"ok"});
    std::vector<std::string> text;
    c.Ok({"text", name}, &text);
    typed = text.empty() ? "" : text[0];
    EXPECT_EQ(c.Request({"key", "RETURN"}), std::vector<std::string>{"ok"});
    std::string yes = find({"find", "text=&Yes", "visible"});
    EXPECT_FALSE(yes.empty());
    if (!yes.empty()) {
      EXPECT_EQ(c.Request({"click", yes, "3", "3"}), std::vector<std::string>{"ok"});
    } else {
      // Whatever went wrong above, the dialogs end.
      c.Request({"key", "ESCAPE"});
      c.Request({"key", "ESCAPE"});
    }
  });
  BOOL ok = GetSaveFileName(&ofn);
  // The channel's requests run on this thread: it serves them until the client is through.
  while (!done) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  client.join();
  platform::StopAutomation();
  EXPECT_TRUE(ok);
  EXPECT_EQ(typed, "report.csv");
  EXPECT_EQ(std::string(file), (dir / "report.csv").string());
  EXPECT_EQ(Read(dir / "report.csv"), "figures");
}

TEST_F(FileDialogTest, TheFrameworksOpenAndSaveAsCommandsAskThroughTheDialog) {
  struct Manager : CDocManager {
    CString opened;
    CDocument* OpenDocumentFile(LPCTSTR name) override {
      opened = name;
      return nullptr;
    }
  } manager;
  ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    EXPECT_EQ(e.caption, "Open");
    EXPECT_EQ(Text(e.hwnd, FILEDLG_TYPES), "All Files (*.*)");
    SetDlgItemText(e.hwnd, FILEDLG_NAME, (dir / "b.txt").c_str());
    answered = true;
    return IDOK;
  });
  manager.OnFileOpen();
  EXPECT_EQ(manager.opened, CString((dir / "b.txt").c_str()));
  ResetModalScript();
  manager.opened.Empty();
  manager.OnFileOpen();  // unscripted: cancelled, nothing opens
  EXPECT_TRUE(manager.opened.IsEmpty());

  // Save As asks for the name, from the document's title; cancelled, nothing is saved.
  struct Document : CDocument {
    CString saved;
    BOOL OnSaveDocument(LPCTSTR name) override {
      saved = name;
      return TRUE;
    }
  } doc;
  doc.SetTitle("Week 12");
  std::string name;
  ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    EXPECT_EQ(e.caption, "Save As");
    name = Text(e.hwnd, FILEDLG_NAME);
    SetDlgItemText(e.hwnd, FILEDLG_NAME, (dir / "week12.txt").c_str());
    answered = true;
    return IDOK;
  });
  EXPECT_TRUE(doc.DoSave(nullptr));
  EXPECT_EQ(name, "Week 12");
  EXPECT_EQ(doc.saved, CString((dir / "week12.txt").c_str()));
  EXPECT_EQ(doc.GetPathName(), doc.saved);
  doc.saved.Empty();
  EXPECT_FALSE(doc.DoSave(nullptr));  // unscripted: cancelled
  EXPECT_TRUE(doc.saved.IsEmpty());
}

// Without a folder from its caller a dialog opens where the user last chose a file in it (kept in the application's
// profile, so also in the next run), else in the desktop's documents folder, else at home; never in the working
// folder the program started in.
TEST_F(FileDialogTest, OpensWhereTheUserLastChoseAFileElseInTheDocumentsFolderNeverInTheWorkingFolder) {
  fs::create_directories(dir / "home" / "Documents");
  fs::create_directories(dir / "program");
  fs::create_directories(dir / "config" / "vxa");  // where the application's profile file goes
  auto desk = [&](const std::string& userDirs) { Write(dir / "config" / "user-dirs.dirs", userDirs); };
  const char* config = getenv("XDG_CONFIG_HOME");
  const std::string oldHome = getenv("HOME") ? getenv("HOME") : "", oldConfig = config ? config : "";
  const fs::path oldCwd = fs::current_path();
  setenv("HOME", (dir / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  fs::current_path(dir / "program");
  auto app = std::make_unique<CWinApp>("File dialog folders");
  // A dialog of that caption and types with no folder of the caller's.
  auto save = [&](const char* caption, const char* filter) {
    file[0] = 0;
    OPENFILENAME ofn = Record(OFN_HIDEREADONLY);
    ofn.lpstrInitialDir = nullptr;
    ofn.lpstrTitle = caption;
    ofn.lpstrFilter = filter;
    return GetSaveFileName(&ofn);
  };
  // The folder it opens in, then cancelled; or the path chosen in it.
  auto opensIn = [&](const char* caption, const char* filter) {
    std::string shown;
    ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      shown = Text(e.hwnd, FILEDLG_FOLDER);
      answered = true;
      return IDCANCEL;
    });
    EXPECT_FALSE(save(caption, filter));
    return shown;
  };
  auto choose = [&](const char* caption, const char* filter, const fs::path& path) {
    ScriptFileDialogName(path.string());
    EXPECT_TRUE(save(caption, filter));
  };
  const char kPdf[] = "PDF files (*.pdf)\0*.pdf\0";
  const std::string home = (dir / "home").string(), documents = (dir / "home" / "Documents").string();
  fs::create_directories(dir / "week");

  desk("XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n");
  EXPECT_EQ(opensIn(nullptr, kFilter), home);
  desk("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  EXPECT_EQ(opensIn(nullptr, kFilter), documents);
  choose(nullptr, kFilter, dir / "week" / "calls.csv");
  EXPECT_EQ(opensIn(nullptr, kFilter), (dir / "week").string());
  EXPECT_EQ(opensIn("Print to PDF File", kPdf), documents) << "another dialog keeps its own";
  // The next run of the program reads its profile again.
  app.reset();
  app = std::make_unique<CWinApp>("File dialog folders");
  EXPECT_EQ(opensIn(nullptr, kFilter), (dir / "week").string());
  fs::remove_all(dir / "week");
  EXPECT_EQ(opensIn(nullptr, kFilter), documents) << "a folder gone gives way";

  app.reset();
  fs::current_path(oldCwd);
  setenv("HOME", oldHome.c_str(), 1);
  if (oldConfig.empty())
    unsetenv("XDG_CONFIG_HOME");
  else
    setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

// A folder of 100 000 files is read on a thread of its own and shown in steps: the window keeps answering, and the
// list comes whole, in the dialog's order.
TEST_F(FileDialogTest, AHugeFolderListsWhileTheWindowKeepsAnswering) {
  const fs::path huge = dir / "huge";
  fs::create_directories(huge / "zz folder");
  constexpr int kFiles = 100000;
  for (int i = 0; i < kFiles; ++i) {
    int fd = ::open((huge / ("f" + std::to_string(i) + ".csv")).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  folder = huge.string();
  OPENFILENAME ofn = Record(OFN_HIDEREADONLY);
  std::vector<std::string> listed;
  double longest = 0;
  {
    wmtest::AnswerProbe probe(owner);
    ScriptModal("FileDialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      HWND list = GetDlgItem(e.hwnd, FILEDLG_FILES);
      EXPECT_TRUE(PumpUntil([&] { return SendMessage(list, LB_GETCOUNT, 0, 0) == kFiles + 2; }, 120000));
      longest = probe.LongestMs();
      listed = Listed(e.hwnd, FILEDLG_FILES);
      answered = true;
      return IDCANCEL;
    });
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_GT(probe.Answered(), 0);
  }
  ASSERT_EQ(listed.size(), (size_t)kFiles + 2);
  EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 5),
            (std::vector<std::string>{"..", "zz folder/", "f0.csv", "f1.csv", "f10.csv"}));
  EXPECT_EQ(listed.back(), "f99999.csv");
  // Generous for a loaded machine: listing the folder at once held the window for seconds.
  EXPECT_LT(longest, 1000) << "the window waited " << longest << " ms";
  std::printf("longest wait of the window while 100 000 files listed: %.0f ms\n", longest);
}

// A named pipe at the chosen name is no file: said at once, where opening it for writing would have waited for a
// reader that never comes.
TEST_F(FileDialogTest, APipeAtTheChosenNameIsRefusedWithoutWaiting) {
  const fs::path pipe = dir / "pipe.csv";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  folder = dir.string();
  std::atomic<bool> over{false};
  // Should the dialog wait all the same, a reader comes after a while and the probe shows the wait.
  std::thread reader([&] {
    for (int i = 0; i < 1500 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!over) ::close(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  });
  double longest = 0;
  {
    wmtest::AnswerProbe probe(owner);
    for (DWORD flags : {OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY}) {
      OPENFILENAME ofn = Record(flags);
      ScriptFileDialogName("pipe");
      EXPECT_FALSE(GetSaveFileName(&ofn));
    }
    longest = probe.LongestMs();
  }
  over = true;
  reader.join();
  std::vector<std::string> said;
  for (const ModalEvent& e : ModalLog())
    if (e.kind == "MessageBox") said.push_back(e.text);
  const std::string refusal = pipe.string() + "\nis not a regular file.\nChoose another name.";
  EXPECT_EQ(said, (std::vector<std::string>{refusal, refusal}));
  EXPECT_LT(longest, 5000) << "the window waited " << longest << " ms";
}

}  // namespace
