// Per-message acknowledgement of the view hand-shake.
//
// A view sets its hand-shake event after every WM_ACD_REFRESH it takes, also after the messages that the
// user-interface thread sends it itself (the chart flag, a resent records page). A thread that posted a message and
// waits for the event must not go on because of those: it would rebuild its data while the view has yet to read it.
// So a view that acknowledges its messages says so once for its event; a thread that posts to it marks the message
// with a sequence number above the code (AcdMarkRefresh); the view records the number of each message it takes before
// it sets the event (AcdAcknowledgeRefresh); and the poster goes on only once its own number is recorded
// (AcdTakeRefreshAcknowledgement). Views that never said so get the plain codes and the plain event.
#pragma once
#include "platform/base/types.h"

// The refresh code of a WM_ACD_REFRESH wParam, marked or not.
inline int AcdRefreshCode(WPARAM wParam) { return (int)(wParam & 0xFFFF); }

// The view behind the event acknowledges every message it takes from now on.
void AcdEnableRefreshAcknowledgement(HANDLE event);
// The view is going: its event's records are dropped.
void AcdForgetRefreshEvent(HANDLE event);
// The wParam to post: the code with a fresh sequence number when the event's view acknowledges, else the code.
WPARAM AcdMarkRefresh(HANDLE event, int code);
// The view took the message (call before setting the event); unmarked messages record nothing.
void AcdAcknowledgeRefresh(HANDLE event, WPARAM wParam);
// TRUE when the view took the posted message (always for an unmarked one); the record is consumed.
BOOL AcdTakeRefreshAcknowledgement(HANDLE event, WPARAM posted);
