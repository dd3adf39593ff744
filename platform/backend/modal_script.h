// Scripted modal loops for headless tests. A modal loop (message box, popup menu, modal dialog, drag loop) asks
// for the next scripted step of its kind; the step can answer at once (the item chosen, the button pressed) or act
// on the live modal window (set a control, click a button) and let the loop run. Every modal loop records what it
// showed and how it ended, so tests can check both.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/types.h"

namespace platform::headless {

struct ModalEvent {
  std::string kind;                // "MessageBox", "PopupMenu", "Dialog", "Drag" ...
  HWND hwnd = nullptr;             // the modal window, when the loop has one
  std::string text;                // what it showed: the message, the dialog's caption ...
  std::string caption;
  UINT flags = 0;                  // the caller's style flags
  std::vector<std::string> items;  // menu items, buttons ...
  POINT point{};                   // where it appeared (menus) or dropped (drags)
  LRESULT result = 0;              // how it ended
};

// A step answers the loop (the value it should end with); answered = false lets the loop run on after acting.
using ModalStep = std::function<LRESULT(ModalEvent& event, bool& answered)>;

// Queues a step for the next modal loop of a kind.
void ScriptModal(const std::string& kind, ModalStep step);
// Queues a plain answer (the button id, the menu command, TRUE for a drop ...).
void ScriptModalAnswer(const std::string& kind, LRESULT answer);
// For modal loops: takes the next step for the kind; false when the script has none (the loop then uses its own
// headless default and records it).
bool TakeModalStep(const std::string& kind, ModalStep* step);
// For modal loops: records how one ended.
void RecordModal(const ModalEvent& event);
// What modal loops showed, oldest first: the last kModalLogEvents of them (a program run headless for hours, the
// soak's, opens menus and dialogs without end); and clearing both the script and the record.
constexpr size_t kModalLogEvents = 1024;
std::vector<ModalEvent> ModalLog();
int PendingModalSteps(const std::string& kind);
void ResetModalScript();

}  // namespace platform::headless
