// The application's two window messages between the document's threads, the main frame and the views.
//
// WM_ACD_REFRESH goes to a view with a code in wParam and its data in lParam; the view takes the data and then sets
// its hand-shake event. A host view that passes the data on to its panes does so synchronously (SendMessage), so
// that the event means the data was read: the thread that posted it may rewrite or free it once the event is set.
//
// To the main frame WM_ACD_REFRESH carries a status text: wParam the pane, lParam the address of a CString that the
// frame copies. Texts posted by the document's threads are heap copies marked with ACD_TEXT_OWNED in wParam, which
// the frame deletes after copying (AcdTakeStatusText does both), so no text changes while it is read.
#pragma once
#include "platform/text/cstring.h"
#include "platform/window/messages.h"

#define WM_ACD_REFRESH (WM_USER + 100)
#define WM_ACD_REQUEST (WM_USER + 101)

// WM_ACD_REFRESH codes to the views.
#define ACD_REFRESH_DATA 0
#define ACD_REFRESH_CLEAR 1
#define ACD_REFRESH_DETAILS 2
#define ACD_REFRESH_CHART_FLAG 5

// WM_ACD_REFRESH codes to the main frame: the status-bar pane of the text.
#define ACD_PANE_CONNECTION 2
#define ACD_PANE_TIME_WINDOW 3
#define ACD_PANE_PROGRESS 4
// Added to a pane code when the text at lParam is a heap copy that the receiver deletes.
#define ACD_TEXT_OWNED 0x100

// WM_ACD_REQUEST codes of the records view; lParam the address of an AcdRequestRange.
#define ACD_REQUEST_FETCH 20
#define ACD_REQUEST_FETCH_NOW 21
#define ACD_REQUEST_CLEAR 22
#define ACD_REQUEST_RESEND 23
#define ACD_REQUEST_SUSPEND 24

// The pane of a status message (ACD_PANE_...).
inline int AcdStatusPane(WPARAM wParam) { return (int)(wParam & ~(WPARAM)ACD_TEXT_OWNED); }

// The frame's side of a status message: a copy of the text, deleting the posted heap copy.
inline CString AcdTakeStatusText(WPARAM wParam, LPARAM lParam) {
  CString* text = reinterpret_cast<CString*>(lParam);
  if (!text) return CString();
  CString copy = *text;
  if (wParam & ACD_TEXT_OWNED) delete text;
  return copy;
}
