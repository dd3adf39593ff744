#include "platform/print/desk_printers.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/window/message_queue.h"

namespace platform::print {

namespace {

// How long one wait for the service may last: a listing, a question about one queue, a job handed over.
constexpr int kListSeconds = 10;
constexpr int kAskSeconds = 2;
constexpr int kSubmitSeconds = 30;
// How long a question about a queue waits for a listing under way.
constexpr auto kListingWait = std::chrono::milliseconds(200);

// A connection to the service whose every wait ends after `seconds` (the timed-out flag then set).
struct Connection {
  http_t* http = nullptr;
  bool timedOut = false;
  std::string error;

  explicit Connection(int seconds) {
    // Read on this thread: the client library keeps the service's address per thread.
    const char* server = cupsServer();
    http = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, seconds * 1000, nullptr);
    if (!http) {
      error = "the print service cannot be reached";
      return;
    }
    httpSetTimeout(
        http, seconds,
        [](http_t*, void* self) {
          static_cast<Connection*>(self)->timedOut = true;
          return 0;  // give up
        },
        this);
  }
  ~Connection() {
    if (http) httpClose(http);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // What the service said of the last request (or that it said nothing in time).
  std::string Said() const {
    if (timedOut) return "the print service does not answer";
    const char* said = cupsLastErrorString();
    return said && *said ? said : "the print service did not answer the request";
  }
};

struct ListingState {
  std::mutex lock;
  std::condition_variable ended;
  bool running = false;
  bool anyEnded = false;   // a listing of this service has ended
  unsigned service = 0;    // counts the services pointed at: a listing of an earlier one is not kept
  DeskPrinterList last;
  std::vector<std::pair<HWND, UINT>> notices;
};

// Never destroyed: a listing thread may still run when the program ends.
ListingState& State() {
  static auto* state = new ListingState;
  return *state;
}

}  // namespace

void SetDeskService(const std::string& server) {
  if (server.empty())
    ::unsetenv("CUPS_SERVER");
  else
    ::setenv("CUPS_SERVER", server.c_str(), 1);
  cupsSetServer(nullptr);  // the client library looks again, whatever it found before
  ListingState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  ++s.service;
  s.anyEnded = false;
  s.last = DeskPrinterList();
}

DeskPrinterList ListDeskPrinters() {
  DeskPrinterList out;
  Connection service(kListSeconds);
  if (!service.http) {
    out.error = service.error;
    return out;
  }
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests2(service.http, &dests);
  const ipp_status_t status = cupsLastError();
  // A service without printers answers "not found".
  if (n == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
    out.error = service.Said();
    cupsFreeDests(n, dests);
    return out;
  }
  out.listed = true;
  for (int i = 0; i < n; ++i) {
    const cups_dest_t& d = dests[i];
    if (d.instance) continue;  // an instance is a set of options of a queue already listed
    DeskPrinter p;
    p.name = d.name;
    const char* info = cupsGetOption("printer-info", d.num_options, d.options);
    p.description = info && *info ? info : d.name;
    const char* location = cupsGetOption("printer-location", d.num_options, d.options);
    p.location = location ? location : "";
    p.isDefault = d.is_default != 0;
    out.printers.push_back(p);
  }
  cupsFreeDests(n, dests);
  std::stable_sort(out.printers.begin(), out.printers.end(), [](const DeskPrinter& a, const DeskPrinter& b) {
    return a.isDefault != b.isDefault ? a.isDefault : a.name < b.name;
  });
  return out;
}

void RequestDeskPrinters(HWND notify, UINT message) {
  ListingState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (notify) s.notices.emplace_back(notify, message);
  if (s.running) return;
  s.running = true;
  std::thread([service = s.service] {
    DeskPrinterList list = ListDeskPrinters();
    ListingState& s = State();
    std::vector<std::pair<HWND, UINT>> notices;
    {
      std::lock_guard<std::mutex> g(s.lock);
      if (service == s.service) {
        s.last = std::move(list);
        s.anyEnded = true;
      }
      s.running = false;
      notices.swap(s.notices);
    }
    s.ended.notify_all();
    for (const auto& [window, message] : notices) PostMessage(window, message, 0, 0);
  }).detach();
}

void ForgetDeskPrintersNotice(HWND notify) {
  ListingState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.notices.erase(std::remove_if(s.notices.begin(), s.notices.end(), [&](const auto& n) { return n.first == notify; }),
                  s.notices.end());
}

bool WaitForDeskPrinters(DWORD ms) {
  ListingState& s = State();
  std::unique_lock<std::mutex> g(s.lock);
  return s.ended.wait_for(g, std::chrono::milliseconds(ms), [&] { return !s.running; });
}

DeskPrinterList LastDeskPrinters() {
  ListingState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return s.last;
}

bool IsDeskPrinter(const std::string& name) {
  if (name.empty()) return false;
  {
    ListingState& s = State();
    std::unique_lock<std::mutex> g(s.lock);
    s.ended.wait_for(g, kListingWait, [&] { return !s.running; });
    if (s.anyEnded)
      return std::any_of(s.last.printers.begin(), s.last.printers.end(),
                         [&](const DeskPrinter& p) { return p.name == name; });
  }
  Connection service(kAskSeconds);
  if (!service.http) return false;
  cups_dest_t* d = cupsGetNamedDest(service.http, name.c_str(), nullptr);
  if (!d) return false;
  cupsFreeDests(1, d);
  return true;
}

int SubmitToQueue(const std::string& queue, const std::string& pdfPath, const std::string& title, int copies,
                  std::string* error) {
  Connection service(kSubmitSeconds);
  if (!service.http) {
    if (error) *error = service.error;
    return 0;
  }
  int numOptions = 0;
  cups_option_t* options = nullptr;
  if (copies > 1) numOptions = cupsAddOption("copies", std::to_string(copies).c_str(), numOptions, &options);
  numOptions = cupsAddOption("document-format", "application/pdf", numOptions, &options);
  int id = cupsPrintFile2(service.http, queue.c_str(), pdfPath.c_str(), title.empty() ? "Document" : title.c_str(),
                          numOptions, options);
  cupsFreeOptions(numOptions, options);
  if (id <= 0 && error) *error = service.Said();
  return id > 0 ? id : 0;
}

}  // namespace platform::print
