// Printing: the printer "PDF", that writes each print job to a PDF file, and the desk's printers (desk_printers.h),
// whose jobs are rendered the same way to a temporary PDF that their queue takes at EndDoc. A printer DC draws a page as vectors:
// fills and straight lines as rectangles, text as text above them; raster operations still work on pixels as on
// screen (an image at the printer's resolution, made when one needs it), and what they change joins the page as
// images of just those pixels. EndPage places the page's drawing on the PDF page, the text staying text.
// A job writes to a temporary file beside its target and renames it at EndDoc: a failed or aborted job leaves
// no partial file. The job's abort procedure runs after each page and, while a desk printer's service takes the
// job at EndDoc, again and again until it has taken it.
#pragma once
#include "platform/base/types.h"
#include "platform/base/global_memory.h"
#include "platform/text/cstring.h"

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

// DEVMODE fields and values this printer understands.
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_COPIES 0x00000100L
#define DM_PRINTQUALITY 0x00000400L
#define DM_YRESOLUTION 0x00002000L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9

struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  char dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
};
typedef DEVMODE* LPDEVMODE;
typedef DEVMODE DEVMODEA;

// Offsets (in characters from the start of the record) of the driver, device and output names that follow it.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

struct DOCINFO {
  int cbSize;
  LPCTSTR lpszDocName;
  LPCTSTR lpszOutput;  // the PDF file; null: the DC's output, else the printer's default file
  LPCTSTR lpszDatatype;
  DWORD fwType;
};
typedef DOCINFO DOCINFOA;

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

// A DC for the printer "PDF" (driver and device may be null or "PDF"), lpszOutput naming the file; or for a desk
// printer (the device names its queue, the driver is "CUPS"). Null for a printer that is neither.
HDC CreateDC(LPCTSTR lpszDriver, LPCTSTR lpszDevice, LPCTSTR lpszOutput, const DEVMODE* lpInitData);
// An information context: the printer's capabilities, without a job.
HDC CreateIC(LPCTSTR lpszDriver, LPCTSTR lpszDevice, LPCTSTR lpszOutput, const DEVMODE* lpInitData);
// > 0 (the job's id) when the job started; SP_ERROR when its file cannot be written (nothing is left behind).
// A job given an output file writes the PDF there, on any printer.
int StartDoc(HDC hdc, const DOCINFO* lpdi);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC lpAbortProc);

namespace platform::print {

constexpr const char* kPrinterName = "PDF";
constexpr int kPrinterDpi = 150;

// The file the printer writes when neither the job nor the DC names one.
void SetDefaultOutput(LPCTSTR lpszPath);
CString GetDefaultOutput();
// The printer's settings as movable global memory (DEVMODE, DEVNAMES with driver "PDF", device "PDF" and the output
// given, by default the port "PDF": the default file at the time a job starts).
HGLOBAL CreateDefaultDevMode();
HGLOBAL CreateDevNames(LPCTSTR lpszOutput);
// Rewrites a DEVNAMES block in place (the handle stays the same, so whoever shares it sees the new printer).
BOOL SetDevNames(HGLOBAL hDevNames, LPCTSTR lpszDriver, LPCTSTR lpszDevice, LPCTSTR lpszOutput);
// Whether a DC is a printer DC of this area, and the last error of its job as a text for the user.
BOOL IsPrinterDC(HDC hdc);
CString GetLastJobError(HDC hdc);
// The print service's id of the last job a desk printer's DC handed to its queue (0: none).
int GetQueueJobId(HDC hdc);
// Releases a printer DC and its job (an unfinished job is aborted).
BOOL DeletePrinterDC(HDC hdc);

}  // namespace platform::print
