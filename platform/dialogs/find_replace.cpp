/*
 * Builds the modeless find and replace dialogs from a template made in memory and reports each
 * button press to the owner through one shared FINDREPLACE record. Make checks the record and lays
 * out the controls, FindProc fills them from it, and Notify copies their state back before it
 * sends the registered message. The dialog works on the caller's record itself, so the record and
 * its text buffers must outlive the window. CFindReplaceDialog wraps this with a record and
 * buffers of its own, and a map from record to object lets an owner get from a message's lParam to
 * the dialog object.
 */
#include "platform/dialogs/find_replace.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/controls/standard/button.h"
#include "platform/controls/standard/edit.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/framework/core/win_app.h"
#include "platform/window/message_queue.h"

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CDialog)

namespace {

// Copies a control's text into a buffer of `size` bytes with its terminator, cut at a whole character.
void CopyText(HWND dlg, int id, LPTSTR buffer, WORD size) {
  // A zero size must leave here, because size - 1 below would wrap round.
  if (!buffer || !size) return;
  int n = GetWindowTextLength(GetDlgItem(dlg, id));
  std::string text((size_t)n + 1, '\0');
  GetDlgItemText(dlg, id, text.data(), n + 1);
  // With a 4-byte buffer and the text "abé" (61 62 C3 A9), len starts at 3. Byte 3 is a UTF-8
  // continuation byte, so len falls to 2 and "ab" is copied without half a character.
  size_t len = std::min((size_t)n, (size_t)size - 1);
  while (len > 0 && len < (size_t)n && ((unsigned char)text[len] & 0xC0) == 0x80) --len;
  std::memcpy(buffer, text.data(), len);
  buffer[len] = 0;
}

// The action buttons work only while there is text to find. The find dialog has no Replace
// buttons, hence the test of each handle.
void EnableButtons(HWND dlg) {
  bool any = GetWindowTextLength(GetDlgItem(dlg, FINDDLG_WHAT)) > 0;
  for (int id : {IDOK, FINDDLG_REPLACE, FINDDLG_REPLACE_ALL})
    if (HWND b = GetDlgItem(dlg, id)) EnableWindow(b, any);
}

// Brings the record up to date from the controls, then tells the owner. SendMessage returns after
// the owner has handled the message, so the owner reads the values of this very press.
void Notify(HWND dlg, FINDREPLACE* fr, DWORD what) {
  CopyText(dlg, FINDDLG_WHAT, fr->lpstrFindWhat, fr->wFindWhatLen);
  if (GetDlgItem(dlg, FINDDLG_REPLACE_WITH)) CopyText(dlg, FINDDLG_REPLACE_WITH, fr->lpstrReplaceWith, fr->wReplaceWithLen);
  // The action bits of the last press go first, so that a Find Next after a Replace reports
  // FR_FINDNEXT alone.
  DWORD flags = fr->Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
  // A control left out by an FR_HIDE flag does not exist, and the caller's own flag for it then
  // passes through unchanged. The same holds for the direction in the replace dialog, which has no
  // Up and Down buttons.
  if (GetDlgItem(dlg, FINDDLG_MATCH_CASE))
    flags = (flags & ~FR_MATCHCASE) | (IsDlgButtonChecked(dlg, FINDDLG_MATCH_CASE) == BST_CHECKED ? FR_MATCHCASE : 0);
  if (GetDlgItem(dlg, FINDDLG_WHOLE_WORD))
    flags = (flags & ~FR_WHOLEWORD) | (IsDlgButtonChecked(dlg, FINDDLG_WHOLE_WORD) == BST_CHECKED ? FR_WHOLEWORD : 0);
  if (GetDlgItem(dlg, FINDDLG_DOWN))
    flags = (flags & ~FR_DOWN) | (IsDlgButtonChecked(dlg, FINDDLG_DOWN) == BST_CHECKED ? FR_DOWN : 0);
  fr->Flags = flags | what;
  static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
  if (IsWindow(fr->hwndOwner)) SendMessage(fr->hwndOwner, message, 0, (LPARAM)fr);
}

INT_PTR CALLBACK FindProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* fr = platform::DialogUserState<FINDREPLACE>(dlg, message, lParam);
  switch (message) {
    case WM_INITDIALOG: {
      SetDlgItemText(dlg, FINDDLG_WHAT, fr->lpstrFindWhat);
      if (GetDlgItem(dlg, FINDDLG_REPLACE_WITH)) SetDlgItemText(dlg, FINDDLG_REPLACE_WITH, fr->lpstrReplaceWith);
      // Room is kept for the terminator: a 128-byte buffer gives a limit of 127.
      SendDlgItemMessage(dlg, FINDDLG_WHAT, EM_LIMITTEXT, fr->wFindWhatLen ? fr->wFindWhatLen - 1u : 0, 0);
      if (GetDlgItem(dlg, FINDDLG_REPLACE_WITH))
        SendDlgItemMessage(dlg, FINDDLG_REPLACE_WITH, EM_LIMITTEXT, fr->wReplaceWithLen ? fr->wReplaceWithLen - 1u : 0, 0);
      CheckDlgButton(dlg, FINDDLG_MATCH_CASE, (fr->Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dlg, FINDDLG_WHOLE_WORD, (fr->Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
      CheckRadioButton(dlg, FINDDLG_UP, FINDDLG_DOWN, (fr->Flags & FR_DOWN) ? FINDDLG_DOWN : FINDDLG_UP);
      // These flags grey a control but leave it in the dialog, so Notify still reads its state.
      // The FR_HIDE flags are handled in Make, which then never adds the control.
      for (auto [flag, id] : {std::pair{FR_NOMATCHCASE, FINDDLG_MATCH_CASE}, {FR_NOWHOLEWORD, FINDDLG_WHOLE_WORD}, {FR_NOUPDOWN, FINDDLG_UP},
                              {FR_NOUPDOWN, FINDDLG_DOWN}})
        if ((fr->Flags & flag) && GetDlgItem(dlg, id)) EnableWindow(GetDlgItem(dlg, id), FALSE);
      EnableButtons(dlg);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!fr) return FALSE;
      int id = LOWORD(wParam);
      if (id == FINDDLG_WHAT && HIWORD(wParam) == EN_CHANGE) {
        EnableButtons(dlg);
        return TRUE;
      }
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (id) {
        case IDOK: Notify(dlg, fr, FR_FINDNEXT); return TRUE;
        case FINDDLG_REPLACE: Notify(dlg, fr, FR_REPLACE); return TRUE;
        case FINDDLG_REPLACE_ALL: Notify(dlg, fr, FR_REPLACEALL); return TRUE;
        case IDCANCEL:
          // The owner is told first, while the controls can still be read. Destroying the window
          // can delete a CFindReplaceDialog together with its record, so fr must not be used after
          // it.
          Notify(dlg, fr, FR_DIALOGTERM);
          DestroyWindow(dlg);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

HWND Make(LPFINDREPLACE fr, bool replace) {
  // The replacement buffer is needed only by the replace dialog; a find record may leave it null.
  if (!fr || !IsWindow(fr->hwndOwner) || !fr->lpstrFindWhat || !fr->wFindWhatLen ||
      (replace && (!fr->lpstrReplaceWith || !fr->wReplaceWithLen))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Modeless, it keeps the place the window manager gives it.
  platform::DialogTemplate t =
      platform::CommonDialogTemplate(replace ? "Replace" : "Find", replace ? 230 : 236, replace ? 94 : 62, false);
  auto add = [&](const char* cls, const char* text, int id, short x, short y, short cx, short cy, DWORD style) {
    t.AddItem(cls, text, id, x, y, cx, cy, style);
  };
  const DWORD editStyle = ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;
  const DWORD check = BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP;
  if (!replace) {
    // The label stands just before its edit in the template, so its mnemonic moves the focus to
    // that edit.
    add("Static", "Fi&nd what:", -1, 6, 8, 42, 8, 0);
    add("Edit", "", FINDDLG_WHAT, 52, 7, 114, 12, editStyle);
    if (!(fr->Flags & FR_HIDEWHOLEWORD)) add("Button", "Match &whole word only", FINDDLG_WHOLE_WORD, 6, 26, 100, 12, check);
    if (!(fr->Flags & FR_HIDEMATCHCASE)) add("Button", "Match &case", FINDDLG_MATCH_CASE, 6, 42, 64, 12, check);
    if (!(fr->Flags & FR_HIDEUPDOWN)) {
      add("Button", "Direction", FINDDLG_DIRECTION, 107, 26, 59, 28, BS_GROUPBOX | WS_GROUP);
      // WS_GROUP on Up starts the radio group and Down, without it, joins; the next WS_GROUP, on
      // Find Next, ends it. Adding a control in between would change the group.
      add("Button", "&Up", FINDDLG_UP, 111, 38, 20, 12, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
      add("Button", "&Down", FINDDLG_DOWN, 138, 38, 26, 12, BS_AUTORADIOBUTTON);
    }
    add("Button", "&Find Next", IDOK, 174, 5, 56, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP);
    add("Button", "Cancel", IDCANCEL, 174, 23, 56, 14, WS_TABSTOP);
  } else {
    add("Static", "Fi&nd what:", -1, 6, 9, 48, 8, 0);
    add("Edit", "", FINDDLG_WHAT, 54, 7, 114, 12, editStyle);
    add("Static", "Re&place with:", -1, 6, 26, 48, 8, 0);
    add("Edit", "", FINDDLG_REPLACE_WITH, 54, 24, 114, 12, editStyle);
    if (!(fr->Flags & FR_HIDEWHOLEWORD)) add("Button", "Match &whole word only", FINDDLG_WHOLE_WORD, 5, 46, 104, 12, check);
    if (!(fr->Flags & FR_HIDEMATCHCASE)) add("Button", "Match &case", FINDDLG_MATCH_CASE, 5, 62, 59, 12, check);
    add("Button", "&Find Next", IDOK, 174, 4, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP);
    add("Button", "&Replace", FINDDLG_REPLACE, 174, 21, 50, 14, WS_TABSTOP);
    add("Button", "Replace &All", FINDDLG_REPLACE_ALL, 174, 38, 50, 14, WS_TABSTOP);
    add("Button", "Cancel", IDCANCEL, 174, 55, 50, 14, WS_TABSTOP);
  }
  std::vector<BYTE> bytes = platform::BuildDialogTemplate(t);
  HWND dlg = platform::CreateDialogFromTemplate(fr->hInstance, bytes.data(), bytes.size(), fr->hwndOwner, FindProc,
                                                (LPARAM)fr);
  if (dlg) ShowWindow(dlg, SW_SHOW);
  return dlg;
}

// The dialog object of each record, for GetNotifier.
std::map<const FINDREPLACE*, CFindReplaceDialog*>& Notifiers() {
  // The map is never freed, so it is still there for a dialog object destroyed while the program
  // exits.
  static auto* m = new std::map<const FINDREPLACE*, CFindReplaceDialog*>;
  return *m;
}

}  // namespace

HWND FindText(LPFINDREPLACE lpfr) { return Make(lpfr, false); }
HWND ReplaceText(LPFINDREPLACE lpfr) { return Make(lpfr, true); }

// The record points into this object's own buffers and its address is the key in the map, so the
// object must stay where it was made.
CFindReplaceDialog::CFindReplaceDialog() {
  Notifiers()[&m_fr] = this;
  m_fr.lStructSize = sizeof m_fr;
  m_fr.lpstrFindWhat = m_szFindWhat;
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wFindWhatLen = sizeof m_szFindWhat;
  m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
  m_fr.Flags = FR_DOWN;
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd) {
  m_fr.Flags = dwFlags;
  if (!pParentWnd) pParentWnd = AfxGetMainWnd();
  m_fr.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  auto copy = [](LPTSTR to, size_t size, LPCTSTR from) {
    // At most 127 bytes are taken, cut at a whole character as in CopyText. When the whole text
    // fits, from[n] is the terminator and nothing is stepped back.
    size_t n = from ? std::min(std::strlen(from), size - 1) : 0;
    while (n > 0 && from[n] && ((unsigned char)from[n] & 0xC0) == 0x80) --n;
    if (n) std::memcpy(to, from, n);
    to[n] = 0;
  };
  copy(m_szFindWhat, sizeof m_szFindWhat, lpszFindWhat);
  copy(m_szReplaceWith, sizeof m_szReplaceWith, lpszReplaceWith);
  // The hook binds the window about to be made to this object, so it must be taken off again
  // whether or not the dialog was made.
  AfxHookWindowCreate(this);
  HWND h = bFindDialogOnly ? ::FindText(&m_fr) : ::ReplaceText(&m_fr);
  AfxUnhookWindowCreate();
  // A window bound during a creation that then failed is let go, so that no dead handle stays in
  // the object.
  if (!h && m_hWnd) Detach();
  return h != nullptr;
}

// Only the address is looked up, the record is not read. A record that belongs to no dialog object
// gives null.
CFindReplaceDialog* PASCAL CFindReplaceDialog::GetNotifier(LPARAM lParam) {
  auto it = Notifiers().find((const FINDREPLACE*)lParam);
  return it == Notifiers().end() ? nullptr : it->second;
}

CFindReplaceDialog::~CFindReplaceDialog() { Notifiers().erase(&m_fr); }

// The buttons are the dialog procedure's: it notifies the owner.
void CFindReplaceDialog::OnOK() { Default(); }
void CFindReplaceDialog::OnCancel() { Default(); }

// The window is gone by now; nothing may touch the object after this call.
void CFindReplaceDialog::PostNcDestroy() { delete this; }
