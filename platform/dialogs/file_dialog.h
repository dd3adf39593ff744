// The common file dialog: GetOpenFileName and GetSaveFileName over an OPENFILENAME record, a modal dialog of the
// dialog manager. It lists a folder's folders and the files its type filter lets through (a large folder is read on
// a thread of its own and shown in steps, so the window keeps answering), offers the desktop's usual places,
// completes a typed name from the folder, and checks the name before it answers: a file that must exist, a folder
// that must exist, a file to be replaced (asked first), a name that is no regular file (a pipe, a device) and a
// folder that cannot be written (said, and the dialog stays open with what was typed).
// Without a folder from its caller it opens where the user last chose a file in the same dialog (its caption and
// first type; the file is kept in the application's profile, section "File Dialogs"), else in the desktop's documents
// folder, else in the home folder; never in the program's working folder.
// Headless a "FileDialog" step answers it or acts on its window; an answer of IDOK takes the name as typed through
// the same checks; unscripted it cancels.
#pragma once
#include <string>

#include "platform/base/types.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/window/window.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_FORCESHOWHIDDEN 0x10000000

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCTSTR lpstrFilter;       // pairs of "description\0pattern;pattern\0", ended by an empty string
  LPTSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;        // 1-based; answered with the type chosen
  LPTSTR lpstrFile;          // in: the name to start with (a path sets the folder); out: the full path
  DWORD nMaxFile;
  LPTSTR lpstrFileTitle;     // out: the name without its folder
  DWORD nMaxFileTitle;
  LPCTSTR lpstrInitialDir;
  LPCTSTR lpstrTitle;        // null: "Open" or "Save As"
  DWORD Flags;
  WORD nFileOffset;          // of the name in lpstrFile
  WORD nFileExtension;       // of the extension in lpstrFile (0: none)
  LPCTSTR lpstrDefExt;       // added to a name typed without one (the type filter's own extension first)
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCTSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
typedef OPENFILENAME* LPOPENFILENAME;
typedef OPENFILENAME OPENFILENAMEA;

// TRUE with the chosen path in the record; FALSE when cancelled or on an error (CommDlgExtendedError says which:
// 0 for a cancel, FNERR_BUFFERTOOSMALL when lpstrFile cannot hold the path, whose length then stands in its first
// two bytes).
BOOL GetOpenFileName(LPOPENFILENAME lpofn);
BOOL GetSaveFileName(LPOPENFILENAME lpofn);

namespace platform {

// The path last chosen in a save (or open) dialog of this record's caption and first type, or empty.
std::string FileDialogLastChoice(const OPENFILENAME& ofn, bool save = true);

}  // namespace platform

namespace platform::headless {

// Queues a "FileDialog" step that types a name (or path) and presses OK, through the dialog's checks.
void ScriptFileDialogName(const std::string& name);

}  // namespace platform::headless
