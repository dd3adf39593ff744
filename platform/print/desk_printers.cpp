#include "platform/print/desk_printers.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>

namespace platform::print {

void SetDeskService(const std::string& server) {
  if (server.empty())
    ::unsetenv("CUPS_SERVER");
  else
    ::setenv("CUPS_SERVER", server.c_str(), 1);
  cupsSetServer(nullptr);  // the client library looks again, whatever it found before
}

std::vector<DeskPrinter> DeskPrinters() {
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<DeskPrinter> out;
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
    out.push_back(p);
  }
  cupsFreeDests(n, dests);
  std::stable_sort(out.begin(), out.end(), [](const DeskPrinter& a, const DeskPrinter& b) {
    return a.isDefault != b.isDefault ? a.isDefault : a.name < b.name;
  });
  return out;
}

bool IsDeskPrinter(const std::string& name) {
  if (name.empty()) return false;
  cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (!d) return false;
  cupsFreeDests(1, d);
  return true;
}

int SubmitToQueue(const std::string& queue, const std::string& pdfPath, const std::string& title, int copies,
                  std::string* error) {
  int numOptions = 0;
  cups_option_t* options = nullptr;
  if (copies > 1) numOptions = cupsAddOption("copies", std::to_string(copies).c_str(), numOptions, &options);
  numOptions = cupsAddOption("document-format", "application/pdf", numOptions, &options);
  int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdfPath.c_str(), title.empty() ? "Document" : title.c_str(),
                          numOptions, options);
  cupsFreeOptions(numOptions, options);
  if (id <= 0 && error) {
    const char* said = cupsLastErrorString();
    *error = said && *said ? said : "the print service did not take the job";
  }
  return id > 0 ? id : 0;
}

}  // namespace platform::print
