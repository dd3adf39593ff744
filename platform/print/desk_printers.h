// The desk's printers as the desktop's print service (CUPS) knows them: its destinations, and submitting a
// finished PDF to one's queue. The service is found as every desktop program finds it (CUPS_SERVER, the user's and
// the system's client.conf, else the local scheduler); with none running there are no printers.
// Every question to the service ends within a bounded time, so a stopped or unreachable scheduler gives an error,
// never a wait without end; the window's thread asks for the listing on a thread of the listing's own and waits
// for it at most a moment.
#pragma once
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace platform::print {

// Where the print service is from now on: a socket path or host[:port], for this process and the commands it
// starts (empty: where the desktop finds it). Tests that start a scheduler of their own point here. The last
// listing, of the service before, is forgotten.
void SetDeskService(const std::string& server);

// The DEVNAMES driver of a desk printer (its device is the queue's name).
constexpr const char* kDeskDriver = "CUPS";

struct DeskPrinter {
  std::string name;         // the queue
  std::string description;  // what the desktop calls it ("printer-info"), else the queue
  std::string location;
  bool isDefault = false;
};

// One listing of the service's destinations, its default first.
struct DeskPrinterList {
  std::vector<DeskPrinter> printers;
  bool listed = false;  // the service answered (a service without printers too)
  std::string error;    // else why not, for the user ("the print service does not answer")
};

// Lists the destinations on the caller's thread; each wait for the service ends after a few seconds.
DeskPrinterList ListDeskPrinters();

// Starts a listing on a thread of its own unless one is under way; when it ends, `notify` (if any) gets `message`
// posted. A window that goes first calls ForgetDeskPrintersNotice.
void RequestDeskPrinters(HWND notify = nullptr, UINT message = 0);
void ForgetDeskPrintersNotice(HWND notify);
// Waits up to `ms` for the listing under way: true when none is under way (any more).
bool WaitForDeskPrinters(DWORD ms);
// The last listing that ended (not listed, without an error, before any).
DeskPrinterList LastDeskPrinters();

// Whether the service has a queue of that name: the last listing answers (one under way is waited for a moment);
// before any, the service is asked.
bool IsDeskPrinter(const std::string& name);
// Hands a PDF file to a queue as one job of `copies` copies titled `title`. The service's job id (> 0), or 0 with
// what the service said in *error.
int SubmitToQueue(const std::string& queue, const std::string& pdfPath, const std::string& title, int copies,
                  std::string* error);

}  // namespace platform::print
