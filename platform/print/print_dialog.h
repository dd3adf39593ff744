// The print dialog: the printer (the PDF file, its name chosen through the file dialog, or one of the desk's
// printers), page range and copies, a modal dialog of the dialog manager; its set-up form has the printer, the
// paper size (A4, Letter) and the orientation. The desk's printers are listed off the window's thread: the dialog
// opens at once with what the service said within a moment, else with "PDF" and a line that the desk's printers
// could not be listed, and takes them when they come. The PDF file the user chose is kept (the file dialog's
// memory) until the user chooses another; an existing one is written over only after a question.
// OK writes the printer chosen into the record's DEVNAMES (in place) and DEVMODE (with the set-up form's page).
// Headless a "PrintDlg" step answers it (1 prints, 2 cancels) or acts on its window; unscripted it prints with the
// record's settings.
#pragma once
#include <string>

#include "platform/print/printer.h"
#include "platform/window/window.h"

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000

typedef UINT_PTR(CALLBACK* LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCTSTR lpPrintTemplateName;
  LPCTSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
typedef PRINTDLG* LPPRINTDLG;
typedef PRINTDLG PRINTDLGA;

// TRUE when the user chose to print: the record then holds the settings (and the DC with PD_RETURNDC).
// PD_RETURNDEFAULT fills in the printer's defaults without asking.
BOOL PrintDlg(LPPRINTDLG lppd);
// The printer described by a DEVNAMES/DEVMODE pair (null: the default), as a DC.
HDC CreatePrinterDCFromSettings(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bInfoOnly = FALSE);

namespace platform::headless {

// Queues a "PrintDlg" step that chooses a printer as the user would ("PDF" or a desk printer's queue; for "PDF" a
// non-empty pdfFile names the file) and presses OK; a printer the dialog does not offer cancels it.
void ScriptPrintDlgChoice(const std::string& printer, const std::string& pdfFile = "");
// Whether a print dialog shows the end of the desk's listing (its printers, or the line that they could not be
// listed), as a user waits for it.
bool PrintDlgListed(HWND dialog);

}  // namespace platform::headless
