// What the common dialogs share (the open and save dialogs, the print dialog and its set-up form, the printing
// progress, find and replace): the error slot CommDlgExtendedError reports, the ids of their controls (scripts, tests
// and the automation channel find the controls by id), the frame of their templates, and the run of one as a modal
// dialog over its owner's top-level window.
#pragma once
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/dialogs/dialog.h"
#include "platform/window/window.h"

// CommDlgExtendedError's answers (0: none, or the user cancelled).
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define PDERR_CREATEICFAILURE 0x100A
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// The last common dialog's error on the calling thread.
DWORD CommDlgExtendedError();

// The file dialog's controls.
#define FILEDLG_FOLDER 1088   // the folder shown (static)
#define FILEDLG_FILES 1120    // the folder's entries: "..", folders with a trailing "/", then files
#define FILEDLG_PLACES 1121   // home and the desktop's user folders
#define FILEDLG_TYPES 1136    // the type filter
#define FILEDLG_NAME 1152     // the file name typed

// The print dialog's controls; its set-up form has the printer and the page.
#define PRINTDLG_PRINTER 1139    // "PDF", then the desk's printers
#define PRINTDLG_OUTPUT 1140     // the PDF file, or the desk printer's description and place
#define PRINTDLG_BROWSE 1141     // names the PDF file through the file dialog
#define PRINTDLG_DESK 1142       // said when the desk's printers are not (yet) listed
#define PRINTDLG_ALL 1056
#define PRINTDLG_SELECTION 1057
#define PRINTDLG_PAGES 1058
#define PRINTDLG_FROM 1152
#define PRINTDLG_TO 1153
#define PRINTDLG_COPIES 1154
#define PRINTDLG_TOFILE 1040
#define PRINTDLG_PAPER 1137
#define PRINTDLG_PORTRAIT 1059
#define PRINTDLG_LANDSCAPE 1060

// The printing progress the print loop shows while a job runs.
#define PRINTINGDLG_DOCUMENT 1100  // the document and the printer
#define PRINTINGDLG_PAGE 1101      // the page being printed

// The find and replace dialogs' controls.
#define FINDDLG_WHAT 1152
#define FINDDLG_REPLACE_WITH 1153
#define FINDDLG_WHOLE_WORD 1040
#define FINDDLG_MATCH_CASE 1041
#define FINDDLG_UP 1056
#define FINDDLG_DOWN 1057
#define FINDDLG_DIRECTION 1072
#define FINDDLG_REPLACE 1024
#define FINDDLG_REPLACE_ALL 1025

namespace platform {

// Sets the calling thread's error slot (0 clears it).
void SetCommDlgError(DWORD error);

// A common dialog's template without its items: a popup with a caption, the close box and the modal frame, in the
// dialogs' font, of cx by cy dialog units; centred on its owner unless a modeless one keeps its own place.
DialogTemplate CommonDialogTemplate(const std::string& caption, short cx, short cy, bool centred = true);

// One common dialog made hidden from its template, owned by the top-level window of the caller's owner, and
// destroyed with this object. Without a window (an unknown control class) the error slot says
// CDERR_INITIALIZATION.
class CommonDialog {
public:
  CommonDialog(const DialogTemplate& t, HWND owner, DLGPROC proc, void* state);
  ~CommonDialog();
  CommonDialog(const CommonDialog&) = delete;
  CommonDialog& operator=(const CommonDialog&) = delete;

  HWND hwnd() const { return m_dialog; }
  HWND owner() const { return m_owner; }
  // The modal loop (RunModalDialog): the EndDialog answer; -1 without a window.
  INT_PTR RunModal(const ModalDialogOptions& options);

private:
  HWND m_owner = nullptr;
  HWND m_dialog = nullptr;
};

}  // namespace platform
