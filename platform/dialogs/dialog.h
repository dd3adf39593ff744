// The dialog manager: dialog templates (RT_DIALOG, in the form the template compiler writes), dialog units,
// modeless and modal dialogs with their loop, the default dialog procedure and keyboard navigation
// (IsDialogMessage: tab order, groups, the default button, mnemonics).
#pragma once
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_constants.h"

// Dialog styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Dialog messages.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

// Window extra bytes of dialogs.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DWL_MSGRESULT DWLP_MSGRESULT
#define DWL_USER DWLP_USER
#define DLGWINDOWEXTRA 30

// Command ids of the standard buttons and the answers of message boxes.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDC_STATIC (-1)

// The class of dialog windows.
#define WC_DIALOG MAKEINTATOM(0x8002)
#define DIALOG_CLASS "#32770"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The header of an RT_DIALOG resource; strings, the font and the items follow it (see DialogTemplate).
#pragma pack(push, 2)
struct DLGTEMPLATE {
  WORD dlgVer;     // 1
  WORD signature;  // 0xFFFF
  DWORD helpID;
  DWORD exStyle;
  DWORD style;
  WORD cDlgItems;
  short x;
  short y;
  short cx;
  short cy;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;

namespace platform {

// A dialog template read from its bytes: dialog units, UTF-8 texts; "#123" texts name resources by id.
struct DialogTemplate {
  struct Item {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    std::string cls;
    std::string text;
  };
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string menu;
  std::string cls;
  std::string caption;
  int pointSize = 0;
  int weight = 0;
  bool italic = false;
  std::string face;
  std::vector<Item> items;

  // Appends a visible child control (WS_CHILD | WS_VISIBLE are added to `style`), as code-built dialogs lay them out.
  void AddItem(const char* itemClass, const char* itemText, int itemId, short ix, short iy, short icx, short icy,
               DWORD itemStyle) {
    Item it;
    it.cls = itemClass;
    it.text = itemText;
    it.id = itemId;
    it.x = ix;
    it.y = iy;
    it.cx = icx;
    it.cy = icy;
    it.style = WS_CHILD | WS_VISIBLE | itemStyle;
    items.push_back(it);
  }
};

// Writes a template in the resource form (DS_SETFONT follows from a face name).
std::vector<BYTE> BuildDialogTemplate(const DialogTemplate& t);
// The size of a template's client area in pixels, in the dialog units of its font.
SIZE DialogTemplatePixelSize(const DialogTemplate& t);
// Reads a template; false for bytes that are not one (too short, wrong signature, a text without its end).
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out);
// The bytes of a dialog resource, or null.
const DLGTEMPLATE* FindDialogTemplate(HINSTANCE instance, LPCTSTR name, size_t* size);

// How a modal dialog's loop runs and what the headless record shows of it.
struct ModalDialogOptions {
  // Sees each message first (answer true to take it); without one, IsDialogMessage does.
  bool (*filter)(MSG* msg, void* context) = nullptr;
  void* context = nullptr;
  const char* kind = "Dialog";      // the kind of scripted steps it takes
  INT_PTR idleResult = IDCANCEL;    // headless: the answer when the queue is idle and no step is left
  std::string text;                 // recorded: the dialog's caption unless set
  UINT flags = 0;
  std::vector<std::string> items;
};
// Runs the modal loop of a dialog already created (hidden): the owner is disabled while it runs and enabled and
// activated again however it ends (EndDialog, WM_QUIT, which is posted again, or the dialog destroyed). Headless,
// the loop takes scripted steps of its kind and ends with idleResult when the queue is idle and no step is left.
// Answers the EndDialog result.
INT_PTR RunModalDialog(HWND dialog, HWND owner, const ModalDialogOptions& options = ModalDialogOptions());
// Makes a dialog from template bytes of a known size (CreateDialogIndirectParam with a bound).
HWND CreateDialogFromTemplate(HINSTANCE instance, const void* bytes, size_t size, HWND parent, DLGPROC proc,
                              LPARAM initParam);
// A dialog procedure's state kept beside its window: WM_INITDIALOG's parameter is stored, every other message reads
// it back (null before WM_INITDIALOG).
template <class State>
State* DialogUserState(HWND dialog, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtr(dialog, DWLP_USER, (LONG_PTR)lParam);
  return reinterpret_cast<State*>(GetWindowLongPtr(dialog, DWLP_USER));
}
// Whether EndDialog was called for a dialog, and with what.
bool DialogEnded(HWND dialog, INT_PTR* result = nullptr);
// The font a dialog's template set (null for the system font).
HFONT DialogFont(HWND dialog);

}  // namespace platform

LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dialog, LPRECT rect);

HWND CreateDialogParam(HINSTANCE instance, LPCTSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM initParam);
#define CreateDialog(i, t, p, f) CreateDialogParam(i, t, p, f, 0)
// Runs a modal dialog; -1 when it cannot be made (no template, an unknown control class).
INT_PTR DialogBoxParam(HINSTANCE instance, LPCTSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM initParam);
#define DialogBox(i, t, p, f) DialogBoxParam(i, t, p, f, 0)
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// RT_DLGINIT data: the strings each combo or list box gets when the dialog starts.
BOOL ExecuteDialogInit(HWND dialog, const void* data, size_t size);
