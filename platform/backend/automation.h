// The test-automation channel: another process drives a running program through a Unix socket, one request a line,
// one answer a line. Off unless the environment variable VXA_AUTOMATION names the socket's path. Requests run on the
// user-interface thread between its messages (they arrive as sent messages, so modal loops take them too): find
// windows, read their texts, inject mouse and keys, wait until the thread is idle, write PNG snapshots, and ask a
// window for what it draws itself (AutomationQueryMessage). While the channel runs, modal loops of the headless
// backend wait for input as on a display instead of ending when nothing is left to do.
//
// Words of a line are separated by blanks; a word holding blanks, quotes or control characters is written in
// double quotes with \" \\ \n \t \r escapes (quotes may also start inside a word: text="two words"). An answer
// starts with "ok" (followed by its words) or "error" (followed by a message). Windows are written as hexadecimal
// handles (0x...). Requests:
//   ping                                    ok
//   find [in=HWND] [class=C] [kind=K] [text=T] [id=N] [visible] [nth=I]
//                                           ok HWND: the I-th (from 0) window that matches, depth first among the
//                                           descendants of `in`, or among the top-level windows and theirs; `kind`
//                                           matches the program's class names of the window (see SetAutomationKinds)
//   children HWND|0                         ok HWND...: the children (0: the top-level windows), in z-order
//   info HWND                               ok class text id rect(screen l,t,r,b) visible enabled parent kind
//   text HWND                               ok TEXT (the window text)
//   query HWND WORD...                      ok ANSWER..., when the window answers AutomationQueryMessage
//   move|click|dblclick|down|up HWND X Y [left|right|middle]   mouse at a client point
//   wheel HWND X Y DELTA
//   key KEY...                              keys pressed in order and released in reverse (names: RETURN ESCAPE TAB
//                                           SPACE BACK DELETE HOME END PRIOR NEXT LEFT UP RIGHT DOWN SHIFT CONTROL
//                                           MENU F1..F12, a letter or digit, or a number)
//   keydown|keyup KEY
//   type TEXT                               UTF-8 text as typed characters to the focus window
//   focus | active                          ok HWND
//   send|post HWND MSG WPARAM LPARAM        ok RESULT (numbers, decimal or 0x hexadecimal)
//   idle [MS]                               ok once the thread's queue is empty (no input, posted message, paint or due
//                                           timer), error after MS (default 10000)
//   redraw HWND                             ok: the window and its children invalidated and painted afresh
//   snapshot HWND PATH [client]             ok: the window as it is on its top-level surface, painted first
//   screenshot PATH                         ok: the whole screen
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/window/automation_query.h"

namespace platform {

// The environment variable that turns the channel on by naming its socket.
inline constexpr const char* kAutomationVariable = "VXA_AUTOMATION";

// The program's own names of a window's kind (its class and base classes, most derived first), for find's `kind`.
void SetAutomationKinds(std::function<std::vector<std::string>(HWND)> kinds);

// Starts the channel on the calling thread (the user-interface thread) listening at the socket path; false when the
// socket cannot be made. Stop ends it (waiting for the request in progress) and removes the socket.
bool StartAutomation(const std::string& socketPath);
// Starts it when VXA_AUTOMATION is set; false when unset or when it cannot start (said on stderr).
bool StartAutomationFromEnvironment();
void StopAutomation();
bool AutomationActive();

// The line form shared by both ends.
std::vector<std::string> SplitAutomationLine(const std::string& line);
std::string QuoteAutomationWord(const std::string& word);

}  // namespace platform
