// The application's two window messages between the document's threads, the main frame and the views.
//
// WM_ACD_REFRESH goes to a view with a code in wParam and its data in lParam; the view takes the data and then sets
// its hand-shake event. A host view that passes the data on to its panes does so synchronously (SendMessage), so
// that the event means the data was read: the thread that posted it may rewrite or free it once the event is set.
//
// To the main frame WM_ACD_REFRESH carries a status text: wParam the pane, lParam the address of a CString that the
// frame copies. Texts posted by the document's threads (AcdPostStatusText) are marked with ACD_TEXT_OWNED in wParam
// and lParam is then a ticket for a copy kept in a table, which the frame takes out (AcdTakeStatusText does both
// kinds), so no text changes while it is read, and a message never received (the loop stopped first) leaves its
// copy in the table, freed at exit, instead of a lost heap block.
#pragma once
#include <optional>

#include "acdclient/engine/queries/answer.h"
#include "platform/text/cstring.h"
#include "platform/window/messages.h"

#define WM_ACD_REFRESH (WM_USER + 100)
#define WM_ACD_REQUEST (WM_USER + 101)

// WM_ACD_REFRESH codes to the views.
#define ACD_REFRESH_DATA 0
#define ACD_REFRESH_CLEAR 1
#define ACD_REFRESH_DETAILS 2
#define ACD_REFRESH_CHART_FLAG 5
// Sent by the user-interface thread when what the window shows changed: a view drops what no longer answers it.
#define ACD_REFRESH_CHECK 6

// WM_ACD_REFRESH codes to the main frame: the status-bar pane of the text.
#define ACD_PANE_CONNECTION 2
#define ACD_PANE_TIME_WINDOW 3
#define ACD_PANE_PROGRESS 4
// Added to a pane code when lParam is the ticket of a text posted by AcdPostStatusText.
#define ACD_TEXT_OWNED 0x100

// WM_ACD_REQUEST codes of the records view; lParam the address of an AcdRequestRange.
#define ACD_REQUEST_FETCH 20
#define ACD_REQUEST_FETCH_NOW 21
#define ACD_REQUEST_CLEAR 22
#define ACD_REQUEST_RESEND 23
#define ACD_REQUEST_SUSPEND 24

// The period pane's text for the times of an answer: "Start time:..." and "   End time:...".
CString AcdPeriodText(const AcdAnswer& answer);

// The pane of a status message (ACD_PANE_...).
inline int AcdStatusPane(WPARAM wParam) { return (int)(wParam & ~(WPARAM)ACD_TEXT_OWNED); }

// Posts a status text to the frame from any thread; FALSE (and nothing kept) when the window is gone. A period's text
// carries the answer it gives the times of.
BOOL AcdPostStatusText(HWND frame, int pane, const CString& text, const AcdAnswer* answer = nullptr);

// The frame's side of a status message: a copy of the text; a posted text is taken out of the table, with its
// answer when it has one.
CString AcdTakeStatusText(WPARAM wParam, LPARAM lParam, std::optional<AcdAnswer>* answer = nullptr);
