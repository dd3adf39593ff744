// The desk's printers as the desktop's print service (CUPS) knows them: its destinations, and submitting a
// finished PDF to one's queue. The service is found as every desktop program finds it (CUPS_SERVER, the user's and
// the system's client.conf, else the local scheduler); with none running there are no printers.
#pragma once
#include <string>
#include <vector>

namespace platform::print {

// Where the print service is from now on: a socket path or host[:port], for this process and the commands it
// starts (empty: where the desktop finds it). Tests that start a scheduler of their own point here.
void SetDeskService(const std::string& server);

// The DEVNAMES driver of a desk printer (its device is the queue's name).
constexpr const char* kDeskDriver = "CUPS";

struct DeskPrinter {
  std::string name;         // the queue
  std::string description;  // what the desktop calls it ("printer-info"), else the queue
  std::string location;
  bool isDefault = false;
};

// The destinations the print service offers, its default first; empty without a service.
std::vector<DeskPrinter> DeskPrinters();
// Whether the service has a queue of that name.
bool IsDeskPrinter(const std::string& name);
// Hands a PDF file to a queue as one job of `copies` copies titled `title`. The service's job id (> 0), or 0 with
// what the service said in *error.
int SubmitToQueue(const std::string& queue, const std::string& pdfPath, const std::string& title, int copies,
                  std::string* error);

}  // namespace platform::print
