/*
 * Turns drawing on a printer DC into a PDF that either replaces a file whole or goes to a print
 * queue. A printer DC has a Job in a map keyed by its handle, and the document functions look it
 * up there, so a handle without one gets SP_ERROR. Calls run StartDoc, then StartPage and EndPage
 * for each page, then EndDoc or AbortDoc, and inDoc and inPage track where a job stands. Cairo
 * streams the PDF out through WriteToFile, and CloseJobFile ends an open document whether it
 * succeeded, failed or was aborted. The map and the default path share one mutex.
 */
#include "platform/print/printer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/whole_file_writer.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/print/desk_printers.h"
#include "platform/shell/known_folders.h"
#include "platform/window/screen_overlay.h"

namespace {

// Made by MakeDC and freed by ReleaseJob when its DC is deleted. One DC can run several documents
// in turn: StartDoc resets the target, error and queue id, while size, queue and copies stay as
// the DC was made.
struct Job {
  HDC hdc = nullptr;
  cairo_surface_t* page = nullptr;      // the page's pixels, made only when an operation needs them
  cairo_surface_t* graphics = nullptr;  // the page's drawing as vectors (and images of what only pixels hold)
  cairo_surface_t* text = nullptr;      // the page's text, kept as text
  cairo_surface_t* pdf = nullptr;
  FILE* file = nullptr;                               // a queue's job: the temporary file handed to the service
  std::unique_ptr<platform::WholeFileWriter> writer;  // a file's job: the file, replaced whole at the end
  std::string output;               // the file the DC was made for
  std::string queue;                // a desk printer's queue: the job goes there instead of to a file
  std::string target, temp;         // target empty: the temporary file (temp) goes to the queue
  std::string docName;
  int copies = 1;
  int queueJob = 0;                 // the print service's id of the last job handed to the queue
  bool infoOnly = false;
  // writeFailed is sticky within a document: once set, CloseJobFile discards the output even if it
  // was asked to keep it. StartDoc clears it.
  bool inDoc = false, inPage = false, writeFailed = false;
  int width = 0, height = 0;        // pixels
  double widthPt = 0, heightPt = 0;
  ABORTPROC abortProc = nullptr;
  CString error;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
// The map is never destroyed, so a DC deleted while the process exits can still look up its job.
std::map<HDC, Job*>& Jobs() {
  static auto* jobs = new std::map<HDC, Job*>;
  return *jobs;
}
std::string& DefaultOutput() {
  static std::string path;
  return path;
}
int g_nextJobId = 1;

// The lock covers the lookup alone. The pointer stays valid only until the DC is deleted, so a
// caller must not let that happen while it uses the job.
Job* Find(HDC hdc) {
  std::lock_guard<std::mutex> g(Lock());
  auto it = Jobs().find(hdc);
  return it == Jobs().end() ? nullptr : it->second;
}

// Cairo may call this while a page is drawn or only when the surface is finished, so a full disk
// can show up as late as CloseJobFile. A short write counts as a failure.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* job = static_cast<Job*>(closure);
  const bool written = job->writer ? job->writer->Write(data, length)
                                   : job->file && std::fwrite(data, 1, length, job->file) == length;
  if (!written) {
    job->writeFailed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Hands the job's file to its queue. With an abort procedure the service takes it on a thread of its own while the
// procedure runs here (the window's messages go on however long the service takes); the job is handed over whole
// whatever the procedure answers.
int HandOver(Job* job, std::string* said) {
  if (!job->abortProc) return platform::print::SubmitToQueue(job->queue, job->temp, job->docName, job->copies, said);
  // These locals are captured by reference in the thread, so the function must not return before
  // the join below.
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  int id = 0;
  std::thread service([&] {
    std::string answer;
    int taken = platform::print::SubmitToQueue(job->queue, job->temp, job->docName, job->copies, &answer);
    std::lock_guard<std::mutex> g(lock);
    id = taken;
    *said = answer;
    done = true;
    ended.notify_all();
  });
  for (;;) {
    {
      std::unique_lock<std::mutex> g(lock);
      // Waits up to 20 ms for the answer, then leaves the block, which releases the mutex before
      // the abort procedure runs. Holding it there would keep the service thread from storing its
      // answer.
      if (ended.wait_for(g, std::chrono::milliseconds(20), [&] { return done; })) break;
    }
    // The service thread reads the job's queue, temp, docName and copies without a lock meanwhile,
    // so the procedure must not change the job or delete its DC.
    job->abortProc(job->hdc, 0);
  }
  service.join();
  return id;
}

// The order matters: finish the PDF, close the file, then hand over or commit, and only then
// discard what failed. With keep false nothing is delivered and the abort procedure is not called.
void CloseJobFile(Job* job, bool keep) {
  if (job->pdf) {
    // Finishing writes out the rest of the PDF through WriteToFile, so the file or writer must
    // still be open here.
    cairo_surface_finish(job->pdf);
    if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) job->writeFailed = true;
    cairo_surface_destroy(job->pdf);
    job->pdf = nullptr;
  }
  if (job->file) {
    // Buffered data may reach the disk only now, so both results count. The file must be closed
    // before the hand-over, because the service is given it by name.
    if (std::fflush(job->file) != 0) job->writeFailed = true;
    if (std::fclose(job->file) != 0) job->writeFailed = true;
    job->file = nullptr;
  }
  // An empty target marks a queue's job. Taken or refused, its temporary file is removed.
  if (keep && !job->writeFailed && job->target.empty()) {
    std::string said;
    job->queueJob = HandOver(job, &said);
    if (!job->queueJob) {
      job->writeFailed = true;
      job->error.Format("Cannot print on \"%s\": %s", job->queue.c_str(), said.c_str());
    }
    ::unlink(job->temp.c_str());
  } else if (keep && !job->writeFailed && job->writer && !job->writer->Commit()) {
    job->writeFailed = true;
  }
  // Also reached when the hand-over or commit just above failed. A message already set, such as
  // the queue's refusal, is kept because it says more than the general ones.
  if (!keep || job->writeFailed) {
    if (job->error.IsEmpty() && job->writeFailed && job->writer && !job->writer->Reason().empty())
      job->error.Format("Cannot write \"%s\": %s", job->target.c_str(), job->writer->Reason().c_str());
    else if (job->error.IsEmpty() && job->writeFailed)
      job->error.Format("Cannot write \"%s\": the disk refused the data.",
                        (job->target.empty() ? job->temp : job->target).c_str());
    if (job->writer) job->writer->Abandon();
    if (!job->temp.empty()) ::unlink(job->temp.c_str());
  }
  job->writer.reset();
  job->temp.clear();
  job->inDoc = job->inPage = false;
  // These surfaces are still here only when a document ends in the middle of a page. The DC is
  // detached first so that it does not keep drawing to a destroyed surface.
  if (job->text) {
    platform::SetDCTextTarget(job->hdc, nullptr);
    cairo_surface_destroy(job->text);
    job->text = nullptr;
  }
  if (job->graphics) {
    platform::SetDCVectorTarget(job->hdc, nullptr);
    cairo_surface_destroy(job->graphics);
    job->graphics = nullptr;
  }
}

// Runs as the DC delete hook, and a DC without a job is ignored. The job leaves the map under the
// lock but is closed outside it, since discarding a file can take time.
void ReleaseJob(HDC hdc) {
  Job* job;
  {
    std::lock_guard<std::mutex> g(Lock());
    auto it = Jobs().find(hdc);
    if (it == Jobs().end()) return;
    job = it->second;
    Jobs().erase(it);
  }
  if (job->inDoc) CloseJobFile(job, false);
  if (job->page) cairo_surface_destroy(job->page);
  delete job;
}

void InstallHook() {
  static std::once_flag once;
  std::call_once(once, [] { platform::SetDCDeleteHook(ReleaseJob); });
}

// A named device decides alone; the driver counts only without one. Driver "CUPS" with device
// "PDF" is this printer, and so is a call that names neither.
bool IsOurPrinter(LPCTSTR driver, LPCTSTR device) {
  auto named = [](LPCTSTR s) { return s && *s; };
  if (named(device)) return strcasecmp(device, platform::print::kPrinterName) == 0;
  return !named(driver) || strcasecmp(driver, platform::print::kPrinterName) == 0;
}

HDC MakeDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* dm, bool infoOnly) {
  // Any other printer named is one of the desk's, when the print service has its queue.
  std::string queue;
  if (!IsOurPrinter(driver, device)) {
    if (!device || !*device || !platform::print::IsDeskPrinter(device)) return nullptr;
    queue = device;
  }
  InstallHook();
  // A4 unless the settings ask for letter; landscape swaps the sides.
  double wPt = 595.28, hPt = 841.89;
  if (dm && (dm->dmFields & DM_PAPERSIZE) && dm->dmPaperSize == DMPAPER_LETTER) {
    wPt = 612;
    hPt = 792;
  }
  if (dm && (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(wPt, hPt);
  auto* job = new Job;
  job->infoOnly = infoOnly;
  job->widthPt = wPt;
  job->heightPt = hPt;
  // Rounds to the nearest pixel at 150 dpi: A4 is 595.28 / 72 * 150 = 1240.17, so 1240 wide, and
  // 1754 high. Letter gives 1275 by 1650.
  job->width = (int)(wPt / 72.0 * platform::print::kPrinterDpi + 0.5);
  job->height = (int)(hPt / 72.0 * platform::print::kPrinterDpi + 0.5);
  job->queue = queue;
  // Copies are used only when a queue takes the job; a PDF file is written once.
  if (dm && (dm->dmFields & DM_COPIES) && dm->dmCopies > 1) job->copies = dm->dmCopies;
  // A queue's port is the service itself; only a printer "PDF" writes to the file its port names.
  bool port = output && *output && strcasecmp(output, platform::print::kPrinterName) != 0 &&
              strcasecmp(output, platform::print::kDeskDriver) != 0;
  job->output = port && queue.empty() ? output : "";
  job->page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, job->width, job->height);
  if (cairo_surface_status(job->page) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(job->page);
    delete job;
    return nullptr;
  }
  HDC hdc = platform::CreateSurfaceDC(job->page, POINT{0, 0}, nullptr, nullptr);
  if (!hdc) {
    cairo_surface_destroy(job->page);
    delete job;
    return nullptr;
  }
  platform::SetDCResolution(hdc, platform::print::kPrinterDpi, platform::print::kPrinterDpi, true);
  job->hdc = hdc;
  // The job is registered last, so the failure paths above can delete it without touching the map.
  std::lock_guard<std::mutex> g(Lock());
  Jobs()[hdc] = job;
  return hdc;
}

}  // namespace

HDC CreateDC(LPCTSTR lpszDriver, LPCTSTR lpszDevice, LPCTSTR lpszOutput, const DEVMODE* lpInitData) {
  if (lpszDriver && strcasecmp(lpszDriver, "DISPLAY") == 0) return platform::OpenScreenDC();
  return MakeDC(lpszDriver, lpszDevice, lpszOutput, lpInitData, false);
}

HDC CreateIC(LPCTSTR lpszDriver, LPCTSTR lpszDevice, LPCTSTR lpszOutput, const DEVMODE* lpInitData) {
  return MakeDC(lpszDriver, lpszDevice, lpszOutput, lpInitData, true);
}

int StartDoc(HDC hdc, const DOCINFO* lpdi) {
  Job* job = Find(hdc);
  if (!job || job->infoOnly || job->inDoc) return SP_ERROR;
  job->error.Empty();
  job->writeFailed = false;
  job->queueJob = 0;
  job->docName = lpdi && lpdi->lpszDocName ? lpdi->lpszDocName : "";
  // The first name found wins: the document's own output, then the queue, then the DC's file, then
  // the default. GetDefaultOutput never answers an empty path, so an empty target can only mean a
  // queue.
  if (lpdi && lpdi->lpszOutput && *lpdi->lpszOutput)
    job->target = lpdi->lpszOutput;
  else if (!job->queue.empty())
    job->target.clear();
  else if (!job->output.empty())
    job->target = job->output;
  else
    job->target = (LPCTSTR)platform::print::GetDefaultOutput();
  if (job->target.empty()) {
    // For a queue: a private temporary file, handed to the service at the end and then removed.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vxa-print-XXXXXX.pdf";
    // The 4 is the length of ".pdf", which mkstemps leaves alone while it replaces the X's in
    // place. The file is created and opened in one step, so no other file can take the name in
    // between.
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
      job->error.Format("Cannot print on \"%s\": no temporary file: %s", job->queue.c_str(), std::strerror(errno));
      return SP_ERROR;
    }
    job->temp = pattern;
    job->file = ::fdopen(fd, "wb");
    if (!job->file) {
      // The message is made before close and unlink, which could change errno.
      job->error.Format("Cannot print on \"%s\": %s", job->queue.c_str(), std::strerror(errno));
      ::close(fd);
      ::unlink(job->temp.c_str());
      job->temp.clear();
      return SP_ERROR;
    }
  } else {
    // Replaced whole at the end: a failed job leaves the file as it was.
    job->writer = std::make_unique<platform::WholeFileWriter>();
    if (!job->writer->Open(job->target, {})) {
      job->error.Format("Cannot write \"%s\": %s", job->target.c_str(), job->writer->Reason().c_str());
      job->writer.reset();
      return SP_ERROR;
    }
  }
  job->pdf = cairo_pdf_surface_create_for_stream(WriteToFile, job, job->widthPt, job->heightPt);
  if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
    // Copied first because CloseJobFile clears temp. The message is set after that call so that it
    // replaces the one made there.
    const std::string name = job->target.empty() ? job->temp : job->target;
    job->inDoc = true;
    CloseJobFile(job, false);
    job->error.Format("Cannot write \"%s\".", name.c_str());
    return SP_ERROR;
  }
  if (lpdi && lpdi->lpszDocName) cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, lpdi->lpszDocName);
  job->inDoc = true;
  // This id only tells the caller that the document started; the print service's own id is
  // queueJob.
  return g_nextJobId++;
}

int StartPage(HDC hdc) {
  Job* job = Find(hdc);
  if (!job || !job->inDoc || job->inPage) return SP_ERROR;
  // Recorded in the DC's pixels; EndPage scales to points.
  cairo_rectangle_t extents{0, 0, (double)job->width, (double)job->height};
  // The page's pixels start white there (a page where nothing needs pixels never makes them).
  job->graphics = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  platform::SetDCVectorTarget(hdc, job->graphics);
  job->text = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  platform::SetDCTextTarget(hdc, job->text);
  job->inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  Job* job = Find(hdc);
  if (!job || !job->inPage) return SP_ERROR;
  // Drawing is detached from both recordings before they are replayed and destroyed.
  platform::SetDCTextTarget(hdc, nullptr);
  platform::SetDCVectorTarget(hdc, nullptr);
  cairo_t* cr = cairo_create(job->pdf);
  // One pixel is 72 / 150 = 0.48 points, so 1240 pixels become 595.2 points.
  cairo_scale(cr, 72.0 / platform::print::kPrinterDpi, 72.0 / platform::print::kPrinterDpi);
  cairo_set_source_surface(cr, job->graphics, 0, 0);
  cairo_paint(cr);
  // Painted second, so text lies above all graphics of the page whatever order they were drawn in.
  cairo_set_source_surface(cr, job->text, 0, 0);
  cairo_paint(cr);
  cairo_show_page(cr);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(job->graphics);
  job->graphics = nullptr;
  cairo_surface_destroy(job->text);
  job->text = nullptr;
  job->inPage = false;
  if (status != CAIRO_STATUS_SUCCESS || job->writeFailed) {
    job->writeFailed = true;
    return SP_OUTOFDISK;
  }
  // The page is already in the PDF by now. A zero answer leaves the document open, and the caller
  // still has to end it with AbortDoc or EndDoc.
  if (job->abortProc && !job->abortProc(hdc, 0)) return SP_APPABORT;
  return 1;
}

int EndDoc(HDC hdc) {
  Job* job = Find(hdc);
  if (!job || !job->inDoc) return SP_ERROR;
  // A page left open is finished first, else its drawing would be missing from the PDF. A write
  // failure there is remembered in writeFailed.
  if (job->inPage) EndPage(hdc);
  CloseJobFile(job, true);
  return job->writeFailed ? SP_ERROR : 1;
}

// Succeeds without an open document too, so it can be called after a failed StartDoc.
int AbortDoc(HDC hdc) {
  Job* job = Find(hdc);
  if (!job) return SP_ERROR;
  if (job->inDoc) CloseJobFile(job, false);
  return 1;
}

// Null removes the procedure, and the hand-over to a queue then blocks the calling thread.
int SetAbortProc(HDC hdc, ABORTPROC lpAbortProc) {
  Job* job = Find(hdc);
  if (!job) return SP_ERROR;
  job->abortProc = lpAbortProc;
  return 1;
}

namespace platform::print {

void SetDefaultOutput(LPCTSTR lpszPath) {
  std::lock_guard<std::mutex> g(Lock());
  // Null or an empty path brings back print.pdf in the home folder.
  DefaultOutput() = lpszPath ? lpszPath : "";
}

CString GetDefaultOutput() {
  {
    std::lock_guard<std::mutex> g(Lock());
    if (!DefaultOutput().empty()) return CString(DefaultOutput().c_str());
  }
  const std::string home = platform::shell::HomeFolder();
  // A home of "/" is dropped to give "/print.pdf" rather than "//print.pdf".
  return CString((home == "/" ? std::string() : home).c_str()) + "/print.pdf";
}

HGLOBAL CreateDefaultDevMode() {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
  auto* dm = static_cast<DEVMODE*>(::GlobalLock(h));
  if (!dm) return h;
  // The block is zeroed, so stopping one short of the array keeps the name terminated.
  std::strncpy(dm->dmDeviceName, kPrinterName, CCHDEVICENAME - 1);
  dm->dmSize = sizeof(DEVMODE);
  // MakeDC reads orientation, paper size and copies only when their bits are set here.
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmCopies = 1;
  dm->dmPrintQuality = (short)kPrinterDpi;
  dm->dmYResolution = (short)kPrinterDpi;
  ::GlobalUnlock(h);
  return h;
}

HGLOBAL CreateDevNames(LPCTSTR lpszOutput) {
  // The port "PDF" stands for the printer's default file, looked up when a job starts.
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES));
  if (h && !SetDevNames(h, kPrinterName, kPrinterName, lpszOutput ? lpszOutput : kPrinterName)) {
    ::GlobalFree(h);
    return nullptr;
  }
  return h;
}

BOOL SetDevNames(HGLOBAL hDevNames, LPCTSTR lpszDriver, LPCTSTR lpszDevice, LPCTSTR lpszOutput) {
  // Copied before the block is resized, so the arguments may point into that same block. Null
  // becomes an empty name.
  std::string names[3] = {lpszDriver ? lpszDriver : "", lpszDevice ? lpszDevice : "", lpszOutput ? lpszOutput : ""};
  size_t size = sizeof(DEVNAMES);
  for (const auto& n : names) size += n.size() + 1;
  // Without GMEM_MOVEABLE a fixed block (whose handle is its address) is never moved to a new handle.
  if (size > 0xFFFF || !hDevNames || ::GlobalReAlloc(hDevNames, size, GMEM_ZEROINIT) != hDevNames) return FALSE;
  auto* p = static_cast<char*>(::GlobalLock(hDevNames));
  if (!p) return FALSE;
  auto* dn = reinterpret_cast<DEVNAMES*>(p);
  WORD* offsets[3] = {&dn->wDriverOffset, &dn->wDeviceOffset, &dn->wOutputOffset};
  // Names follow the 8-byte record, each with its terminator. Three times "PDF" gives offsets 8,
  // 12 and 16 and a size of 20. Offsets are WORDs, which is why a size above 0xFFFF was refused.
  size_t at = sizeof(DEVNAMES);
  for (int i = 0; i < 3; ++i) {
    *offsets[i] = (WORD)at;
    std::memcpy(p + at, names[i].c_str(), names[i].size() + 1);
    at += names[i].size() + 1;
  }
  dn->wDefault = strcasecmp(names[1].c_str(), kPrinterName) == 0 ? DN_DEFAULTPRN : 0;
  ::GlobalUnlock(hDevNames);
  return TRUE;
}

// True for an information context as well.
BOOL IsPrinterDC(HDC hdc) { return Find(hdc) != nullptr; }

int GetQueueJobId(HDC hdc) {
  Job* job = Find(hdc);
  return job ? job->queueJob : 0;
}

// Describes the latest document; the next StartDoc empties it.
CString GetLastJobError(HDC hdc) {
  Job* job = Find(hdc);
  return job ? job->error : CString();
}

// The job itself is freed by ReleaseJob, which DeleteDC reaches through the hook.
BOOL DeletePrinterDC(HDC hdc) { return ::DeleteDC(hdc); }

}  // namespace platform::print
