// The print dialog driven headless through its window: a typed page range, a refused range, Cancel, the set-up
// form, the defaults without a window, and a snapshot.
#include "platform/print/print_dialog.h"

#include "platform/controls/controls.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/tests/dialog_support.h"

namespace {

using namespace platform::headless;
using dlgtest::ClickItem;
using dlgtest::DialogTest;

void TypeInto(HWND dlg, int id, const char* text) {
  HWND e = GetDlgItem(dlg, id);
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, -1);
  TypeText(text);
  PumpUntilIdle();
}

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
  short DevCopies() const {
    auto* m = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
    short c = m ? m->dmCopies : -1;
    GlobalUnlock(pd.hDevMode);
    return c;
  }
};

TEST_F(DialogTest, TypedPageRangeIsRefusedOutOfRangeThenReturnedInTheRecord) {
  Record r(PD_USEDEVMODECOPIES | PD_NOSELECTION, 1, 9);
  r.pd.hwndOwner = owner;
  bool stillOpen = false;
  char printer[32] = "";
  ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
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
  EXPECT_EQ(r.DevCopies(), 3);
  EXPECT_EQ(r.pd.nCopies, 1);
  auto log = ModalLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, "MessageBox");
  EXPECT_NE(log[0].text.find("between 2 and 9"), std::string::npos) << log[0].text;
  EXPECT_EQ(log[1].kind, "PrintDlg");
  EXPECT_EQ(log[1].result, IDOK);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, CancelSetUpFormAndDefaultsWithoutAWindow) {
  {
    Record r(PD_HIDEPRINTTOFILE, 1, 5);
    ScriptModal("PrintDlg", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      EXPECT_FALSE(GetDlgItem(e.hwnd, PRINTDLG_TOFILE));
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
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 11 * platform::print::kPrinterDpi);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 17 * platform::print::kPrinterDpi / 2);
    DeleteDC(dc);
  }
  {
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

}  // namespace
