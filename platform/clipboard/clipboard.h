// The clipboard: one per process, opened by one window at a time. Data blocks handed to SetClipboardData belong to
// the clipboard from then on. Text (CF_TEXT, UTF-8) is mirrored to the backend, so on a display it is the desktop's
// clipboard; registered formats stay in the process.
#pragma once
#include "platform/base/types.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_DIBV5 17
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

// FALSE (ERROR_ACCESS_DENIED) while another window holds the clipboard open.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Frees every block on the clipboard (WM_DESTROYCLIPBOARD to the old owner); the opener becomes the owner.
BOOL EmptyClipboard();
// Replaces the format's data; the clipboard frees it later. A null block promises it on request (WM_RENDERFORMAT).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard's block (do not free it); CF_OEMTEXT and CF_TEXT stand for each other.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
// The formats on the open clipboard in the order they were set: 0 starts, 0 ends (last error NO_ERROR at the end).
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
HWND GetOpenClipboardWindow();
HWND GetClipboardOwner();
// The same id (0xC000 and up) for names that differ only in case; 0 for an empty name.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
#define RegisterClipboardFormatA RegisterClipboardFormat
// The registered name of a format id; 0 for a standard or unknown id.
int GetClipboardFormatName(UINT format, LPTSTR lpszFormatName, int cchMaxCount);
