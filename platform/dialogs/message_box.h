// Message boxes: MessageBox, AfxMessageBox and the application's CWinApp::DoMessageBox. Headless, each one is a
// "MessageBox" modal loop that records its text, caption, flags and buttons; the script answers or clicks, and
// without a step the default button answers.
#pragma once
#include "platform/base/types.h"
#include "platform/dialogs/dialog.h"
#include "platform/window/window_constants.h"

#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// Answers the button pressed (IDOK, IDCANCEL, IDYES ...), 0 when it cannot be shown. A null caption is "Error".
int MessageBox(HWND hwnd, LPCTSTR text, LPCTSTR caption, UINT type);
// Through the application's DoMessageBox (its title as the caption) when there is an application.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
