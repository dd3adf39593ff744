// The progress of a print job, as the print loop shows it: a modeless dialog "Printing" with the document, the
// printer, the page under way and Cancel, over the owner's frame, which takes no input while the job runs. The
// job's abort procedure lets the window's messages through between pages (and while a printer's service takes the
// job), and a view's long preparation can do the same, so the window keeps answering; Cancel, Esc or the close box
// end the job at the next page, as does the program's end.
#pragma once
#include "platform/base/types.h"
#include "platform/text/cstring.h"

namespace platform {

class PrintingProgress {
public:
  PrintingProgress(HWND owner, const CString& document, const CString& printer);
  ~PrintingProgress();
  PrintingProgress(const PrintingProgress&) = delete;
  PrintingProgress& operator=(const PrintingProgress&) = delete;

  HWND hwnd() const { return m_dialog; }
  // "Page 3 of 12"; a last page of 0xFFFF is not known yet: "Page 3".
  void ShowPage(UINT page, UINT lastPage);
  bool Cancelled() const { return m_cancelled; }
  void Cancel() { m_cancelled = true; }
  // Lets the messages that wait through (not waiting for more); false once the job is cancelled.
  bool Pump();
  // For SetAbortProc: pumps for the progress shown on this thread; FALSE ends the job.
  static BOOL CALLBACK AbortProc(HDC hdc, int code);
  // For a view whose print job takes long to prepare (OnBeginPrinting): pumps as between pages while a job shows
  // its progress on this thread (nothing otherwise, as in a preview); false once the user cancelled the job.
  static bool LetMessagesThrough();

private:
  HWND m_owner = nullptr;
  HWND m_focusBefore = nullptr;
  HWND m_dialog = nullptr;
  bool m_ownerWasEnabled = false;
  bool m_cancelled = false;
  PrintingProgress* m_outer = nullptr;
};

}  // namespace platform
