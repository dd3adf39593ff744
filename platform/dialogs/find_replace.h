// The modeless find and find-and-replace dialogs: FindText and ReplaceText over a FINDREPLACE record, and the
// framework's CFindReplaceDialog. Each button sends the registered "commdlg_FindReplace" message to the owner
// with the record, whose Flags say what was asked.
#pragma once
#include "platform/dialogs/cdialog.h"

#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FR_SHOWHELP 0x00000080
#define FR_NOUPDOWN 0x00000400
#define FR_NOMATCHCASE 0x00000800
#define FR_NOWHOLEWORD 0x00001000
#define FR_HIDEUPDOWN 0x00004000
#define FR_HIDEMATCHCASE 0x00008000
#define FR_HIDEWHOLEWORD 0x00010000
#define FINDMSGSTRING "commdlg_FindReplace"

typedef UINT_PTR(CALLBACK* LPFRHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct FINDREPLACE {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  DWORD Flags;
  LPTSTR lpstrFindWhat;     // a buffer of wFindWhatLen bytes with its terminator
  LPTSTR lpstrReplaceWith;  // a buffer of wReplaceWithLen bytes (replace dialog)
  WORD wFindWhatLen;
  WORD wReplaceWithLen;
  LPARAM lCustData;
  LPFRHOOKPROC lpfnHook;
  LPCTSTR lpTemplateName;
};
typedef FINDREPLACE* LPFINDREPLACE;

// Make the modeless dialog (null for a bad record: no owner, no buffer, a zero length).
HWND FindText(LPFINDREPLACE lpfr);
HWND ReplaceText(LPFINDREPLACE lpfr);

class CFindReplaceDialog : public CDialog {
  DECLARE_DYNAMIC(CFindReplaceDialog)
public:
  // Made with new: the object deletes itself when its window goes.
  CFindReplaceDialog();
  ~CFindReplaceDialog() override;
  BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = nullptr, DWORD dwFlags = FR_DOWN,
              CWnd* pParentWnd = nullptr);
  // The dialog object behind a "commdlg_FindReplace" message's lParam.
  static CFindReplaceDialog* PASCAL GetNotifier(LPARAM lParam);

  CString GetFindString() const { return m_fr.lpstrFindWhat; }
  CString GetReplaceString() const { return m_fr.lpstrReplaceWith; }
  BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
  BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
  BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
  BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
  BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
  BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
  BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

  FINDREPLACE m_fr{};

protected:
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;

private:
  TCHAR m_szFindWhat[128]{};
  TCHAR m_szReplaceWith[128]{};
};
