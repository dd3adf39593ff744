// The print dialog driven headless through its window: a typed page range, a refused range, Cancel, the set-up
// form, the defaults without a window, and a snapshot.
#include "platform/print/print_dialog.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/tests/dialog_support.h"

namespace {

using namespace platform::headless;
using dlgtest::ClickItem;
using dlgtest::DialogTest;

// Text goes in as keystrokes, so the control needs the focus first. Selecting from 0 to -1 marks
// the whole field, so the typed text replaces what was there: "4" typed over "12" leaves "4", not
// "124". The pump lets the dialog handle the keys before the next step reads or clicks anything.
void TypeInto(HWND dlg, int id, const char* text) {
  HWND e = GetDlgItem(dlg, id);
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, -1);
  TypeText(text);
  PumpUntilIdle();
}

// Owns whatever handles PrintDlg leaves in pd and frees them at the end of its scope. Pass it by
// reference or hold it through a pointer, as a copy would free the same handles a second time.
struct Record {
  PRINTDLG pd{};
  Record(DWORD flags, WORD minPage, WORD maxPage) {
    pd.lStructSize = sizeof pd;
    pd.Flags = flags;
    pd.nMinPage = minPage;
    pd.nMaxPage = maxPage;
    pd.nCopies = 1;
  }
  ~Record() {
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    if (pd.hDC) DeleteDC(pd.hDC);
  }
  // Gives -1 when there is no DEVMODE to read, so a comparison with a real count fails instead of
  // reading through null.
  short DevCopies() const {
    auto* m = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
    short c = m ? m->dmCopies : -1;
    GlobalUnlock(pd.hDevMode);
    return c;
  }
};

// One PrintDlg call is served by two queued steps. The first clicks OK on a bad range; the second
// runs because that OK did not end the dialog, mends the range and clicks OK again. Leaving
// answered false keeps the dialog running, so its own buttons decide how it ends.
TEST_F(DialogTest, TypedPageRangeIsRefusedOutOfRangeThenReturnedInTheRecord) {
  Record r(PD_USEDEVMODECOPIES | PD_NOSELECTION, 1, 9);
  r.pd.hwndOwner = owner;
  bool stillOpen = false;
  char printer[32] = "";
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    // Copied out while the window exists, since the check on it comes after PrintDlg has returned.
    GetDlgItemText(e.hwnd, PRINTDLG_PRINTER, printer, sizeof printer);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(e.hwnd, PRINTDLG_SELECTION)));
    EXPECT_EQ(IsDlgButtonChecked(e.hwnd, PRINTDLG_ALL), (UINT)BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(e.hwnd, PRINTDLG_FROM)));
    ClickItem(e.hwnd, PRINTDLG_PAGES);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(e.hwnd, PRINTDLG_FROM)));
    TypeInto(e.hwnd, PRINTDLG_FROM, "2");
    TypeInto(e.hwnd, PRINTDLG_TO, "12");  // past nMaxPage: refused with a message
    TypeInto(e.hwnd, PRINTDLG_COPIES, "3");
    ClickItem(e.hwnd, IDOK);
    return 0;
  });
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    stillOpen = IsWindow(e.hwnd) && !platform::DialogEnded(e.hwnd);
    // The refusal puts the focus on the field at fault, here the last page.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), PRINTDLG_TO);
    TypeInto(e.hwnd, PRINTDLG_TO, "4");
    ClickItem(e.hwnd, IDOK);
    return 0;
  });
  ASSERT_TRUE(PrintDlg(&r.pd));
  EXPECT_TRUE(stillOpen);
  EXPECT_STREQ(printer, "PDF");
  EXPECT_TRUE(r.pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(r.pd.nFromPage, 2);
  EXPECT_EQ(r.pd.nToPage, 4);
  // With PD_USEDEVMODECOPIES the 3 typed copies are returned in the DEVMODE, and nCopies keeps its
  // 1.
  EXPECT_EQ(r.DevCopies(), 3);
  EXPECT_EQ(r.pd.nCopies, 1);
  auto log = ModalLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, "MessageBox");
  // The lower bound is the first page typed, 2, not nMinPage, which is 1; the upper bound is
  // nMaxPage, 9. So 12 is refused.
  EXPECT_NE(log[0].text.find("between 2 and 9"), std::string::npos) << log[0].text;
  EXPECT_EQ(log[1].kind, "PrintDlg");
  EXPECT_EQ(log[1].result, IDOK);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// Each block has its own Record, so no handles or flags carry over from one case to the next.
TEST_F(DialogTest, CancelSetUpFormAndDefaultsWithoutAWindow) {
  {
    Record r(PD_HIDEPRINTTOFILE, 1, 5);
    ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      EXPECT_FALSE(GetDlgItem(e.hwnd, PRINTDLG_TOFILE));
      // The 7 must not reach the record: after Cancel, nCopies is still the 1 set by the
      // constructor.
      TypeInto(e.hwnd, PRINTDLG_COPIES, "7");
      ClickItem(e.hwnd, IDCANCEL);
      return 0;
    });
    EXPECT_FALSE(PrintDlg(&r.pd));
    EXPECT_EQ(r.pd.nCopies, 1);
    EXPECT_EQ(r.pd.nFromPage, 0);
  }
  {
    // The set-up form has the printer and the page: a letter page turned on its side makes a wide printer DC.
    Record r(PD_PRINTSETUP, 1, 5);
    char caption[32] = "";
    ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      GetWindowText(e.hwnd, caption, sizeof caption);
      EXPECT_TRUE(GetDlgItem(e.hwnd, PRINTDLG_PRINTER));
      EXPECT_FALSE(GetDlgItem(e.hwnd, PRINTDLG_PAGES));
      EXPECT_FALSE(GetDlgItem(e.hwnd, PRINTDLG_COPIES));
      EXPECT_EQ(IsDlgButtonChecked(e.hwnd, PRINTDLG_PORTRAIT), (UINT)BST_CHECKED);
      ClickItem(e.hwnd, PRINTDLG_LANDSCAPE);
      // Entry 1 of the paper list is letter, as the dmPaperSize check below confirms.
      SendDlgItemMessage(e.hwnd, PRINTDLG_PAPER, CB_SETCURSEL, 1, 0);
      ClickItem(e.hwnd, IDOK);
      return 0;
    });
    EXPECT_TRUE(PrintDlg(&r.pd));
    EXPECT_STREQ(caption, "Print Setup");
    auto* m = static_cast<DEVMODE*>(GlobalLock(r.pd.hDevMode));
    EXPECT_EQ(m->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(m->dmPaperSize, DMPAPER_LETTER);
    GlobalUnlock(r.pd.hDevMode);
    HDC dc = CreatePrinterDCFromSettings(r.pd.hDevNames, r.pd.hDevMode, TRUE);
    ASSERT_TRUE(dc);
    // Letter on its side is 11 by 8.5 inches. The height is written as 17 / 2 to stay in whole
    // numbers: 150 dots an inch gives 1650 by 1275.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 11 * platform::print::kPrinterDpi);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 17 * platform::print::kPrinterDpi / 2);
    DeleteDC(dc);
  }
  {
    // Clears the log of the dialogs above, so an empty log at the end proves that no window was
    // opened.
    ResetModalScript();
    Record r(PD_RETURNDEFAULT | PD_RETURNDC, 1, 5);
    EXPECT_TRUE(PrintDlg(&r.pd));
    EXPECT_TRUE(r.pd.hDevMode && r.pd.hDevNames && r.pd.hDC);
    EXPECT_TRUE(ModalLog().empty());
  }
}

TEST_F(DialogTest, SnapshotOfThePrintDialog) {
  Record r(PD_PAGENUMS, 1, 12);
  r.pd.nFromPage = 3;
  r.pd.nToPage = 5;
  r.pd.hwndOwner = owner;
  // Here answered is true, so the returned IDOK closes the dialog without a click. The range 3 to
  // 5 must come back as it went in.
  ScriptModal("PrintDlg", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    PumpUntilIdle();
    EXPECT_EQ(IsDlgButtonChecked(e.hwnd, PRINTDLG_PAGES), (UINT)BST_CHECKED);
    EXPECT_EQ(GetDlgItemInt(e.hwnd, PRINTDLG_FROM, nullptr, FALSE), 3u);
    EXPECT_TRUE(SnapshotScreen(dlgtest::SnapshotPath("print_dialog.png")));
    return IDOK;
  });
  EXPECT_TRUE(PrintDlg(&r.pd));
  EXPECT_EQ(r.pd.nFromPage, 3);
  EXPECT_EQ(r.pd.nToPage, 5);
}

// The PDF file the user named is kept for the next print (not the printer's default again), and a file that exists
// is written over only after a question; one the file dialog asked about is not asked about again.
TEST_F(DialogTest, APdfFileNamedOnceIsKeptAndAnExistingOneIsReplacedOnlyAfterAQuestion) {
  // mkdtemp writes the final name into this array, so it cannot be a constant. The folder is new
  // and week.pdf is not in it yet, which is why the first print needs no scripted answer to a
  // question.
  char tmpl[] = "/tmp/vxa_printdlg_XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  const std::string pdf = std::string(tmpl) + "/week.pdf";
  std::string output;
  auto record = [&] {
    auto r = std::make_unique<Record>(PD_USEDEVMODECOPIES | PD_NOSELECTION, 1, 1);
    r->pd.hwndOwner = owner;
    return r;
  };
  // The offsets in DEVNAMES count from the start of the block. 1 picks the device name, any other
  // value the output. The string is copied before the unlock.
  auto device = [](const Record& r, int which) {
    auto* p = static_cast<const char*>(GlobalLock(r.pd.hDevNames));
    auto* dn = reinterpret_cast<const DEVNAMES*>(p);
    std::string s = p + (which == 1 ? dn->wDeviceOffset : dn->wOutputOffset);
    GlobalUnlock(r.pd.hDevNames);
    return s;
  };
  // Browse names the file (the file dialog takes the step queued after this one), then OK.
  auto browseAndPrint = [&] {
    ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      ClickItem(e.hwnd, PRINTDLG_BROWSE);
      ClickItem(e.hwnd, IDOK);
      return 0;
    });
    ScriptFileDialogName(pdf);
  };
  // Named through Browse: the record's output.
  auto first = record();
  browseAndPrint();
  ASSERT_TRUE(PrintDlg(&first->pd));
  EXPECT_EQ(device(*first, 2), pdf);
  // A new print starts with it; now that it exists, OK asks, No keeps the dialog open, Yes prints.
  std::ofstream(pdf) << "last week";
  // This record is new and names no file, so the path shown in the dialog must have been
  // remembered outside the record.
  auto second = record();
  bool stillOpen = false;
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    char shown[512] = "";
    GetDlgItemText(e.hwnd, PRINTDLG_OUTPUT, shown, sizeof shown);
    output = shown;
    ClickItem(e.hwnd, IDOK);
    return 0;
  });
  // The steps are queued in the order they are used: OK, No, OK again, Yes.
  ScriptModalAnswer("MessageBox", IDNO);
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    stillOpen = !platform::DialogEnded(e.hwnd);
    ClickItem(e.hwnd, IDOK);
    return 0;
  });
  ScriptModalAnswer("MessageBox", IDYES);
  ASSERT_TRUE(PrintDlg(&second->pd));
  EXPECT_EQ(output, pdf);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(device(*second, 1), "PDF");
  EXPECT_EQ(device(*second, 2), pdf);
  std::vector<std::string> asked;
  for (const ModalEvent& e : ModalLog())
    if (e.kind == "MessageBox") asked.push_back(e.text);
  // Two equal questions, one for each click on OK.
  EXPECT_EQ(asked, std::vector<std::string>(2, pdf + " already exists.\nDo you want to replace it?"));
  // Named again through Browse, where the file dialog asks: the print dialog does not ask twice.
  ResetModalScript();
  auto third = record();
  browseAndPrint();
  // Answers the file dialog's question. It is the only answer queued, and the count below must be
  // 1.
  ScriptModalAnswer("MessageBox", IDYES);
  ASSERT_TRUE(PrintDlg(&third->pd));
  int questions = 0;
  for (const ModalEvent& e : ModalLog()) questions += e.kind == "MessageBox";
  EXPECT_EQ(questions, 1);
  std::filesystem::remove_all(tmpl);
}

}  // namespace
