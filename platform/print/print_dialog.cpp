#include "platform/print/print_dialog.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/controls/standard/button.h"
#include "platform/controls/standard/combo_box.h"
#include "platform/controls/standard/edit.h"
#include "platform/controls/standard/static_control.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/print/desk_printers.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"

HDC CreatePrinterDCFromSettings(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bInfoOnly) {
  std::string driver, device, output;
  if (auto* p = static_cast<const char*>(hDevNames ? ::GlobalLock(hDevNames) : nullptr)) {
    auto* dn = reinterpret_cast<const DEVNAMES*>(p);
    size_t size = ::GlobalSize(hDevNames);
    auto at = [&](WORD off) { return off < size ? std::string(p + off, strnlen(p + off, size - off)) : std::string(); };
    driver = at(dn->wDriverOffset);
    device = at(dn->wDeviceOffset);
    output = at(dn->wOutputOffset);
    ::GlobalUnlock(hDevNames);
  }
  DEVMODE dm{};
  bool haveMode = false;
  if (auto* m = static_cast<const DEVMODE*>(hDevMode ? ::GlobalLock(hDevMode) : nullptr)) {
    if (::GlobalSize(hDevMode) >= sizeof(DEVMODE)) {
      dm = *m;
      haveMode = true;
    }
    ::GlobalUnlock(hDevMode);
  }
  auto create = bInfoOnly ? &::CreateIC : &::CreateDC;
  return create(driver.empty() ? nullptr : driver.c_str(), device.empty() ? nullptr : device.c_str(),
                output.empty() ? nullptr : output.c_str(), haveMode ? &dm : nullptr);
}

namespace {

using namespace platform::print;

// The paper sizes the printers take, as the set-up form offers them.
constexpr std::pair<short, const char*> kPapers[] = {{DMPAPER_A4, "A4"}, {DMPAPER_LETTER, "Letter"}};

struct PrintState {
  LPPRINTDLG pd = nullptr;
  bool committed = false;  // OK read the controls into the record
  std::vector<platform::print::DeskPrinter> desk;  // the combo's items after "PDF"
  bool listed = false;     // desk holds the service's answer (not only the queue the record names)
  std::string deskLine;    // why the desk's printers are not listed
  bool awaiting = false;   // for the listing under way
  std::string file;        // the PDF file of the printer "PDF"
  bool fileChosen = false; // by the user (else the printer's default file)
  std::string confirmed;   // a file the file dialog asked about replacing
  int chosen = 0;          // 0: "PDF", else desk[chosen - 1]
};

// The dialog's message that the desk's printers are listed.
constexpr UINT kPrintersListed = WM_APP + 0x1F2;
// How long the window waits for the service's listing before it shows the dialog without it.
constexpr DWORD kListingWaitMs = 100;

std::string DevNamesPart(HGLOBAL h, int which) {
  std::string out;
  auto* p = static_cast<const char*>(h ? ::GlobalLock(h) : nullptr);
  if (!p) return out;
  auto* dn = reinterpret_cast<const DEVNAMES*>(p);
  size_t size = ::GlobalSize(h);
  WORD off = which == 0 ? dn->wDriverOffset : which == 1 ? dn->wDeviceOffset : dn->wOutputOffset;
  if (off < size) out.assign(p + off, strnlen(p + off, size - off));
  ::GlobalUnlock(h);
  return out;
}

// The file dialog that names the PDF file, over a caller's buffer.
OPENFILENAME PdfFileRecord(HWND owner, char* path, DWORD size) {
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "PDF files (*.pdf)\0*.pdf\0All files (*.*)\0*.*\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = size;
  ofn.lpstrTitle = "Print to PDF File";
  ofn.lpstrDefExt = "pdf";
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  return ofn;
}

// The desk's printers as the last listing found them; `device` (the queue the record names) stays offered
// while no listing has answered.
void TakeListing(PrintState& st, const std::string& device) {
  const bool running = !WaitForDeskPrinters(0);
  DeskPrinterList list = LastDeskPrinters();
  st.listed = list.listed && !running;
  st.desk = st.listed ? list.printers : std::vector<DeskPrinter>();
  if (!st.listed && !device.empty()) st.desk.push_back({device, device, "", false});
  st.deskLine.clear();
  if (!st.listed)
    st.deskLine = "The desk's printers could not be listed: " +
                  (running ? std::string("the print service has not answered yet") : list.error) + ".";
}

// The printers offered ("PDF", then the desk's, its default first), the one the record names and the PDF file: the
// record's, else the one the user chose last, else the printer's default.
void ReadPrinters(PrintState& st) {
  RequestDeskPrinters();
  WaitForDeskPrinters(kListingWaitMs);
  std::string driver = DevNamesPart(st.pd->hDevNames, 0), device = DevNamesPart(st.pd->hDevNames, 1),
              output = DevNamesPart(st.pd->hDevNames, 2);
  TakeListing(st, driver == kDeskDriver ? device : std::string());
  for (size_t i = 0; i < st.desk.size(); ++i)
    if (st.desk[i].name == device) st.chosen = (int)i + 1;
  char none[1] = "";
  std::string last = platform::FileDialogLastChoice(PdfFileRecord(nullptr, none, sizeof none));
  st.fileChosen = output.find('/') != std::string::npos || !last.empty();
  st.file = output.find('/') != std::string::npos ? output : !last.empty() ? last : std::string(GetDefaultOutput());
}

// What the chosen printer makes: the PDF file, or the desk printer's description and place.
std::string OutputText(const PrintState& st) {
  if (st.chosen == 0) return st.file;
  const DeskPrinter& p = st.desk[st.chosen - 1];
  return p.location.empty() ? p.description : p.description + " (" + p.location + ")";
}

void ShowChoice(HWND dlg, const PrintState& st) {
  SetDlgItemText(dlg, PRINTDLG_OUTPUT, OutputText(st).c_str());
  EnableWindow(GetDlgItem(dlg, PRINTDLG_BROWSE), st.chosen == 0);
}

void ShowPrinters(HWND dlg, const PrintState& st) {
  HWND combo = GetDlgItem(dlg, PRINTDLG_PRINTER);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)kPrinterName);
  for (const auto& p : st.desk) SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)p.name.c_str());
  SendMessage(combo, CB_SETCURSEL, st.chosen, 0);
  SetDlgItemText(dlg, PRINTDLG_DESK, st.deskLine.c_str());
  ShowChoice(dlg, st);
}

// The listing came after the dialog opened: the printers offered follow it, the one chosen staying chosen.
void Relist(HWND dlg, PrintState& st) {
  std::string chosen = st.chosen ? st.desk[st.chosen - 1].name : std::string();
  TakeListing(st, chosen);
  st.chosen = 0;
  for (size_t i = 0; i < st.desk.size(); ++i)
    if (st.desk[i].name == chosen) st.chosen = (int)i + 1;
  ShowPrinters(dlg, st);
}

// The PDF file's name, chosen through the file dialog; it opens where such a file was last chosen, or in the
// documents folder, unless the user chose one already.
void BrowseFile(HWND dlg, PrintState& st) {
  char path[4096] = "";
  std::string start = st.fileChosen ? st.file : st.file.substr(st.file.rfind('/') + 1);
  std::strncpy(path, start.c_str(), sizeof path - 1);
  OPENFILENAME ofn = PdfFileRecord(dlg, path, sizeof path);
  if (GetSaveFileName(&ofn)) {
    st.file = st.confirmed = path;
    st.fileChosen = true;
    ShowChoice(dlg, st);
  }
}

// Writes the chosen printer into the record (in its own blocks where they can take it).
void StorePrinter(PrintState& st) {
  LPPRINTDLG pd = st.pd;
  std::string driver = st.chosen ? kDeskDriver : kPrinterName;
  std::string device = st.chosen ? st.desk[st.chosen - 1].name : kPrinterName;
  std::string output = st.chosen ? kDeskDriver : st.file;
  if (!SetDevNames(pd->hDevNames, driver.c_str(), device.c_str(), output.c_str())) {
    HGLOBAL fresh = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES));
    if (fresh && SetDevNames(fresh, driver.c_str(), device.c_str(), output.c_str())) {
      if (pd->hDevNames) ::GlobalFree(pd->hDevNames);
      pd->hDevNames = fresh;
    } else if (fresh) {
      ::GlobalFree(fresh);
    }
  }
  if (auto* m = static_cast<DEVMODE*>(pd->hDevMode ? ::GlobalLock(pd->hDevMode) : nullptr)) {
    if (::GlobalSize(pd->hDevMode) >= sizeof(DEVMODE)) {
      std::memset(m->dmDeviceName, 0, sizeof m->dmDeviceName);
      std::strncpy(m->dmDeviceName, device.c_str(), sizeof m->dmDeviceName - 1);
    }
    ::GlobalUnlock(pd->hDevMode);
  }
}

short DevModeCopies(HGLOBAL hDevMode) {
  short copies = 1;
  if (auto* m = static_cast<DEVMODE*>(hDevMode ? ::GlobalLock(hDevMode) : nullptr)) {
    if (::GlobalSize(hDevMode) >= sizeof(DEVMODE)) copies = m->dmCopies;
    ::GlobalUnlock(hDevMode);
  }
  return copies;
}

void SetDevModeCopies(HGLOBAL hDevMode, short copies) {
  if (auto* m = static_cast<DEVMODE*>(hDevMode ? ::GlobalLock(hDevMode) : nullptr)) {
    if (::GlobalSize(hDevMode) >= sizeof(DEVMODE)) m->dmCopies = copies;
    ::GlobalUnlock(hDevMode);
  }
}

void EnableRange(HWND dlg) {
  bool pages = IsDlgButtonChecked(dlg, PRINTDLG_PAGES) == BST_CHECKED;
  for (int id : {PRINTDLG_FROM, PRINTDLG_TO})
    if (HWND e = GetDlgItem(dlg, id)) EnableWindow(e, pages);
}

// Reads one number; out of [lo, hi] (or not a number) tells the user, puts the focus on it and answers false.
bool ReadNumber(HWND dlg, int id, int lo, int hi, const char* what, int* out) {
  BOOL ok = FALSE;
  UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
  if (!ok || (int)v < lo || (int)v > hi) {
    std::string text = std::string(what) + " must be a number between " + std::to_string(lo) + " and " +
                       std::to_string(hi) + ".";
    MessageBox(dlg, text.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
    HWND e = GetDlgItem(dlg, id);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, -1);
    return false;
  }
  *out = (int)v;
  return true;
}

// The set-up form's page: paper size and orientation, from and into the DEVMODE.
void ShowPage(HWND dlg, HGLOBAL hDevMode) {
  short paper = DMPAPER_A4, orientation = DMORIENT_PORTRAIT;
  if (auto* m = static_cast<DEVMODE*>(hDevMode ? ::GlobalLock(hDevMode) : nullptr)) {
    if (::GlobalSize(hDevMode) >= sizeof(DEVMODE)) {
      if (m->dmFields & DM_PAPERSIZE) paper = m->dmPaperSize;
      if (m->dmFields & DM_ORIENTATION) orientation = m->dmOrientation;
    }
    ::GlobalUnlock(hDevMode);
  }
  int index = 0;
  for (size_t i = 0; i < std::size(kPapers); ++i) {
    SendDlgItemMessage(dlg, PRINTDLG_PAPER, CB_ADDSTRING, 0, (LPARAM)kPapers[i].second);
    if (kPapers[i].first == paper) index = (int)i;
  }
  SendDlgItemMessage(dlg, PRINTDLG_PAPER, CB_SETCURSEL, index, 0);
  CheckRadioButton(dlg, PRINTDLG_PORTRAIT, PRINTDLG_LANDSCAPE, orientation == DMORIENT_LANDSCAPE ? PRINTDLG_LANDSCAPE : PRINTDLG_PORTRAIT);
}

void StorePage(HWND dlg, HGLOBAL hDevMode) {
  auto* m = static_cast<DEVMODE*>(hDevMode ? ::GlobalLock(hDevMode) : nullptr);
  if (!m) return;
  if (::GlobalSize(hDevMode) >= sizeof(DEVMODE)) {
    LRESULT index = SendDlgItemMessage(dlg, PRINTDLG_PAPER, CB_GETCURSEL, 0, 0);
    if (index >= 0 && (size_t)index < std::size(kPapers)) m->dmPaperSize = kPapers[index].first;
    m->dmOrientation = IsDlgButtonChecked(dlg, PRINTDLG_LANDSCAPE) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    m->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
  }
  ::GlobalUnlock(hDevMode);
}

// OK: checks the entries and writes them into the record; false keeps the dialog open.
bool Commit(HWND dlg, PrintState& st) {
  LPPRINTDLG pd = st.pd;
  if (pd->Flags & PD_PRINTSETUP) {
    StorePrinter(st);
    StorePage(dlg, pd->hDevMode);
    return st.committed = true;
  }
  int from = pd->nFromPage, to = pd->nToPage, copies = 1;
  bool pages = IsDlgButtonChecked(dlg, PRINTDLG_PAGES) == BST_CHECKED;
  bool selection = IsDlgButtonChecked(dlg, PRINTDLG_SELECTION) == BST_CHECKED;
  if (pages) {
    int lo = pd->nMinPage, hi = std::max(pd->nMinPage, pd->nMaxPage);
    if (!ReadNumber(dlg, PRINTDLG_FROM, lo, hi, "The first page", &from)) return false;
    if (!ReadNumber(dlg, PRINTDLG_TO, from, hi, "The last page", &to)) return false;
  }
  if (!ReadNumber(dlg, PRINTDLG_COPIES, 1, 9999, "The number of copies", &copies)) return false;
  DWORD flags = pd->Flags & ~(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE);
  if (pages) flags |= PD_PAGENUMS;
  if (selection) flags |= PD_SELECTION;
  if (GetDlgItem(dlg, PRINTDLG_TOFILE) && IsDlgButtonChecked(dlg, PRINTDLG_TOFILE) == BST_CHECKED) flags |= PD_PRINTTOFILE;
  pd->Flags = flags;
  if (pages) {
    pd->nFromPage = (WORD)from;
    pd->nToPage = (WORD)to;
  } else {
    pd->nFromPage = pd->nMinPage;
    pd->nToPage = pd->nMaxPage;
  }
  // A PDF file is written over only once the user said so, here or in the file dialog that named it.
  struct stat existing {};
  if (st.chosen == 0 && st.file != st.confirmed && ::stat(st.file.c_str(), &existing) == 0) {
    std::string question = st.file + " already exists.\nDo you want to replace it?";
    if (MessageBox(dlg, question.c_str(), "Print", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
      return false;
    st.confirmed = st.file;
  }
  // With PD_USEDEVMODECOPIES the copies travel in the DEVMODE and the record asks for one.
  SetDevModeCopies(pd->hDevMode, (short)copies);
  pd->nCopies = (pd->Flags & PD_USEDEVMODECOPIES) ? 1 : (WORD)copies;
  StorePrinter(st);
  return st.committed = true;
}

INT_PTR CALLBACK PrintProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* st = platform::DialogUserState<PrintState>(dlg, message, lParam);
  switch (message) {
    case WM_INITDIALOG: {
      LPPRINTDLG pd = st->pd;
      ShowPrinters(dlg, *st);
      // The printers come when the service answers (a listing that ended meanwhile is taken now).
      if (!st->listed) {
        if (WaitForDeskPrinters(0)) {
          Relist(dlg, *st);
        } else {
          st->awaiting = true;
          RequestDeskPrinters(dlg, kPrintersListed);
        }
      }
      if (pd->Flags & PD_PRINTSETUP) ShowPage(dlg, pd->hDevMode);
      if (!(pd->Flags & PD_PRINTSETUP)) {
        int check = (pd->Flags & PD_PAGENUMS) && !(pd->Flags & PD_NOPAGENUMS)   ? PRINTDLG_PAGES
                    : (pd->Flags & PD_SELECTION) && !(pd->Flags & PD_NOSELECTION) ? PRINTDLG_SELECTION
                                                                                  : PRINTDLG_ALL;
        CheckRadioButton(dlg, PRINTDLG_ALL, PRINTDLG_PAGES, check);
        EnableWindow(GetDlgItem(dlg, PRINTDLG_PAGES), !(pd->Flags & PD_NOPAGENUMS));
        EnableWindow(GetDlgItem(dlg, PRINTDLG_SELECTION), !(pd->Flags & PD_NOSELECTION));
        bool ranged = (pd->Flags & PD_PAGENUMS) != 0;
        SetDlgItemInt(dlg, PRINTDLG_FROM, ranged ? pd->nFromPage : pd->nMinPage, FALSE);
        SetDlgItemInt(dlg, PRINTDLG_TO, ranged ? pd->nToPage : pd->nMaxPage, FALSE);
        int copies = (pd->Flags & PD_USEDEVMODECOPIES) ? DevModeCopies(pd->hDevMode) : pd->nCopies;
        SetDlgItemInt(dlg, PRINTDLG_COPIES, (UINT)std::max(1, copies), FALSE);
        if (HWND f = GetDlgItem(dlg, PRINTDLG_TOFILE)) {
          CheckDlgButton(dlg, PRINTDLG_TOFILE, (pd->Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
          EnableWindow(f, !(pd->Flags & PD_DISABLEPRINTTOFILE));
        }
        EnableRange(dlg);
      }
      return TRUE;
    }
    case kPrintersListed:
      if (st) {
        st->awaiting = false;
        Relist(dlg, *st);
      }
      return TRUE;
    case WM_DESTROY:
      ForgetDeskPrintersNotice(dlg);
      return FALSE;
    case WM_COMMAND: {
      if (!st) return FALSE;
      int id = LOWORD(wParam);
      if (id == PRINTDLG_PRINTER && HIWORD(wParam) == CBN_SELCHANGE) {
        LRESULT sel = SendDlgItemMessage(dlg, PRINTDLG_PRINTER, CB_GETCURSEL, 0, 0);
        st->chosen = sel > 0 && (size_t)sel <= st->desk.size() ? (int)sel : 0;
        ShowChoice(dlg, *st);
        return TRUE;
      }
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (id == PRINTDLG_BROWSE) {
        BrowseFile(dlg, *st);
        return TRUE;
      }
      if (id == PRINTDLG_ALL || id == PRINTDLG_SELECTION || id == PRINTDLG_PAGES) {
        EnableRange(dlg);
        return TRUE;
      }
      if (id == IDOK) {
        if (Commit(dlg, *st)) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

platform::DialogTemplate PrintTemplate(DWORD flags) {
  bool setup = (flags & PD_PRINTSETUP) != 0;
  platform::DialogTemplate t = platform::CommonDialogTemplate(setup ? "Print Setup" : "Print", 240, setup ? 148 : 180);
  auto add = [&](const char* cls, const char* text, int id, short x, short y, short cx, short cy, DWORD style) {
    t.AddItem(cls, text, id, x, y, cx, cy, style);
  };
  add("Button", "Printer", IDC_STATIC, 7, 4, 226, 68, BS_GROUPBOX);
  add("Static", "&Name:", IDC_STATIC, 14, 18, 36, 8, SS_LEFT);
  add("ComboBox", "", PRINTDLG_PRINTER, 52, 16, 174, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP);
  add("Static", "Output:", IDC_STATIC, 14, 36, 36, 8, SS_LEFT);
  add("Static", "", PRINTDLG_OUTPUT, 52, 36, 124, 8, SS_LEFT | SS_PATHELLIPSIS | SS_NOPREFIX);
  add("Button", "&Browse...", PRINTDLG_BROWSE, 180, 33, 46, 14, BS_PUSHBUTTON | WS_TABSTOP);
  add("Static", "", PRINTDLG_DESK, 14, 50, 212, 16, SS_LEFT | SS_NOPREFIX);
  // Below the printer, everything moves down by the lines that say whether the desk's printers are listed.
  const short dy = 20;
  short y = 108 + dy;
  if (setup) {
    add("Button", "Paper", IDC_STATIC, 7, 58 + dy, 130, 42, BS_GROUPBOX);
    add("Static", "Si&ze:", IDC_STATIC, 14, 74 + dy, 30, 8, SS_LEFT);
    add("ComboBox", "", PRINTDLG_PAPER, 46, 72 + dy, 84, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP);
    add("Button", "Orientation", IDC_STATIC, 143, 58 + dy, 90, 42, BS_GROUPBOX);
    add("Button", "&Portrait", PRINTDLG_PORTRAIT, 150, 70 + dy, 76, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    add("Button", "&Landscape", PRINTDLG_LANDSCAPE, 150, 84 + dy, 76, 10, BS_AUTORADIOBUTTON);
  } else {
    add("Button", "Print range", IDC_STATIC, 7, 58 + dy, 130, 70, BS_GROUPBOX);
    add("Button", "&All", PRINTDLG_ALL, 14, 70 + dy, 100, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    add("Button", "P&ages", PRINTDLG_PAGES, 14, 84 + dy, 40, 10, BS_AUTORADIOBUTTON);
    add("Button", "&Selection", PRINTDLG_SELECTION, 14, 112 + dy, 100, 10, BS_AUTORADIOBUTTON);
    add("Static", "&from:", IDC_STATIC, 24, 99 + dy, 20, 8, SS_LEFT);
    add("Edit", "", PRINTDLG_FROM, 44, 97 + dy, 28, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP);
    add("Static", "&to:", IDC_STATIC, 78, 99 + dy, 14, 8, SS_LEFT);
    add("Edit", "", PRINTDLG_TO, 94, 97 + dy, 28, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP);
    add("Button", "Copies", IDC_STATIC, 143, 58 + dy, 90, 70, BS_GROUPBOX);
    add("Static", "Number of &copies:", IDC_STATIC, 150, 72 + dy, 76, 8, SS_LEFT);
    add("Edit", "1", PRINTDLG_COPIES, 150, 84 + dy, 40, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP);
    if (!(flags & PD_HIDEPRINTTOFILE))
      add("Button", "Print to fi&le", PRINTDLG_TOFILE, 150, 104 + dy, 76, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP);
    y = 138 + dy;
  }
  add("Button", "OK", IDOK, 124, y, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP);
  add("Button", "Cancel", IDCANCEL, 183, y, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
  return t;
}

}  // namespace

BOOL PrintDlg(LPPRINTDLG lppd) {
  platform::SetCommDlgError(0);
  if (!lppd) return FALSE;
  if (!lppd->hDevMode) lppd->hDevMode = platform::print::CreateDefaultDevMode();
  if (!lppd->hDevNames) lppd->hDevNames = platform::print::CreateDevNames(nullptr);
  if (!(lppd->Flags & PD_RETURNDEFAULT)) {
    PrintState st;
    st.pd = lppd;
    ReadPrinters(st);
    platform::CommonDialog dialog(PrintTemplate(lppd->Flags), lppd->hwndOwner, PrintProc, &st);
    if (!dialog.hwnd()) return FALSE;
    // Headless a "PrintDlg" step answers (1 prints, 2 cancels) or acts on the window; unscripted it prints.
    platform::ModalDialogOptions options;
    options.kind = "PrintDlg";
    options.idleResult = IDOK;
    options.text = "Print";
    options.flags = lppd->Flags;
    options.items = {st.chosen ? st.desk[st.chosen - 1].name : platform::print::kPrinterName, OutputText(st)};
    if (dialog.RunModal(options) != IDOK) return FALSE;
    if (!st.committed && !(lppd->Flags & PD_PRINTSETUP)) {
      // Answered without OK (a script, or headless idle): the record's own settings, all pages unless ranged.
      if (lppd->nCopies == 0) lppd->nCopies = 1;
      if (!(lppd->Flags & PD_PAGENUMS)) {
        lppd->nFromPage = lppd->nMinPage;
        lppd->nToPage = lppd->nMaxPage;
      }
    }
  }
  if (lppd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    lppd->hDC = CreatePrinterDCFromSettings(lppd->hDevNames, lppd->hDevMode, (lppd->Flags & PD_RETURNIC) != 0);
    if (!lppd->hDC) {
      platform::SetCommDlgError(PDERR_CREATEICFAILURE);
      return FALSE;
    }
  }
  return TRUE;
}

void platform::headless::ScriptPrintDlgChoice(const std::string& printer, const std::string& pdfFile) {
  ScriptModal("PrintDlg", [printer, pdfFile](ModalEvent& e, bool& answered) -> LRESULT {
    // As a user would, once the desk's printers are listed (or could not be).
    PumpUntil([&] { return PrintDlgListed(e.hwnd); }, 60000);
    HWND combo = GetDlgItem(e.hwnd, PRINTDLG_PRINTER);
    LRESULT index = SendMessage(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)printer.c_str());
    auto* st = (PrintState*)GetWindowLongPtr(e.hwnd, DWLP_USER);
    if (index < 0 || !st) {
      answered = true;
      return IDCANCEL;
    }
    SendMessage(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessage(e.hwnd, WM_COMMAND, MAKEWPARAM(PRINTDLG_PRINTER, CBN_SELCHANGE), (LPARAM)combo);
    if (index == 0 && !pdfFile.empty()) {
      st->file = st->confirmed = pdfFile;
      st->fileChosen = true;
      ShowChoice(e.hwnd, *st);
    }
    SendMessage(e.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(e.hwnd, IDOK));
    answered = false;
    return 0;
  });
}

bool platform::headless::PrintDlgListed(HWND dialog) {
  auto* st = (PrintState*)GetWindowLongPtr(dialog, DWLP_USER);
  return st && !st->awaiting;
}
