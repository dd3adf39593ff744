/*
 * Shows a print job's progress dialog and keeps messages moving while the job occupies the thread.
 * The constructor disables the owner's top-level window and makes the object the thread's current
 * progress; the destructor undoes both, so nested objects must end in reverse order. Cancelling
 * only sets m_cancelled: the job learns of it from the result of Pump, called directly or through
 * AbortProc and LetMessagesThrough.
 */
#include "platform/framework/docview/printing_progress.h"

#include <chrono>
#include <string>
#include <vector>

#include "platform/controls/standard/button.h"
#include "platform/controls/standard/static_control.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform {

namespace {

// The innermost progress on this thread; m_outer links to the one it hides until it ends.
thread_local PrintingProgress* t_progress = nullptr;

// How long one pump may go on while messages keep coming (a timer that is always due): the job goes on after it.
constexpr auto kPumpTime = std::chrono::milliseconds(50);

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* progress = DialogUserState<PrintingProgress>(dialog, message, lParam);
  if (message == WM_INITDIALOG) return TRUE;
  // Cancel, Esc and the close box.
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    if (progress) progress->Cancel();
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

PrintingProgress::PrintingProgress(HWND owner, const CString& document, const CString& printer) {
  // The owner may be a child window, but input has to be blocked for the whole top-level window.
  m_owner = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  // Read before the dialog is shown and the owner disabled, as both can move the focus.
  m_focusBefore = GetFocus();
  DialogTemplate t = CommonDialogTemplate("Printing", 186, 62);
  t.AddItem("Static", "", PRINTINGDLG_DOCUMENT, 7, 7, 172, 16, SS_CENTER | SS_NOPREFIX);
  t.AddItem("Static", "", PRINTINGDLG_PAGE, 7, 26, 172, 8, SS_CENTER | SS_NOPREFIX);
  t.AddItem("Button", "Cancel", IDCANCEL, 68, 41, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
  std::vector<BYTE> bytes = BuildDialogTemplate(t);
  m_dialog = CreateDialogFromTemplate(nullptr, bytes.data(), bytes.size(), m_owner, ProgressProc, (LPARAM)this);
  // An owner that was already disabled, as under a nested job, must stay so when this one ends.
  m_ownerWasEnabled = m_owner && IsWindowEnabled(m_owner);
  if (m_ownerWasEnabled) EnableWindow(m_owner, FALSE);
  if (m_dialog) {
    std::string what = "\"" + std::string((LPCTSTR)document) + "\"\non " + std::string((LPCTSTR)printer);
    SetDlgItemText(m_dialog, PRINTINGDLG_DOCUMENT, what.c_str());
    ShowWindow(m_dialog, SW_SHOWNORMAL);
    UpdateWindow(m_dialog);
  }
  m_outer = t_progress;
  t_progress = this;
}

PrintingProgress::~PrintingProgress() {
  t_progress = m_outer;
  // The owner comes back before the dialog goes, so that the activation returns to it.
  if (m_ownerWasEnabled && IsWindow(m_owner)) EnableWindow(m_owner, TRUE);
  if (m_dialog && IsWindow(m_dialog)) DestroyWindow(m_dialog);
  if (m_owner && IsWindow(m_owner)) SetActiveWindow(m_owner);
  if (m_focusBefore && IsWindow(m_focusBefore) && IsWindowVisible(m_focusBefore) && IsWindowEnabled(m_focusBefore))
    SetFocus(m_focusBefore);
}

void PrintingProgress::ShowPage(UINT page, UINT lastPage) {
  if (!m_dialog || !IsWindow(m_dialog)) return;
  std::string text = "Page " + std::to_string(page);
  // A last page below the current one is dropped too: page 5 with last page 4 reads "Page 5".
  if (lastPage != 0xFFFF && lastPage >= page) text += " of " + std::to_string(lastPage);
  SetDlgItemText(m_dialog, PRINTINGDLG_PAGE, text.c_str());
}

bool PrintingProgress::Pump() {
  const auto until = std::chrono::steady_clock::now() + kPumpTime;
  MSG msg;
  // An empty queue ends the loop at once, as PeekMessage does not wait. The time is checked
  // between messages only, so one slow handler can overrun it. A Cancel handled in the loop stops
  // it before another message is taken.
  while (!m_cancelled && std::chrono::steady_clock::now() < until && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The program ends: the job with it; the loop that ends the program sees the message again.
      PostQuitMessage((int)msg.wParam);
      m_cancelled = true;
      break;
    }
    // Gives the modeless dialog its keyboard handling, such as Esc arriving as IDCANCEL; messages
    // it takes must not be dispatched again.
    if (m_dialog && IsWindow(m_dialog) && IsDialogMessage(m_dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return !m_cancelled;
}

BOOL CALLBACK PrintingProgress::AbortProc(HDC, int) { return LetMessagesThrough(); }

// With no progress on this thread nothing is pumped and the answer is to go on.
bool PrintingProgress::LetMessagesThrough() { return t_progress ? t_progress->Pump() : true; }

}  // namespace platform
