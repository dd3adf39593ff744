// The header and footer a page prints with: the page's title, the server, the period and the time of the figures
// above the grid; the time of printing and the page number below it.
#pragma once
#include "platform/text/cstring.h"

class CGXGridCore;

struct AcdReportHeading {
  CString title;
  CString server;
  CString period;
  CString figuresTime;
};

// Sets the grid's print header and footer to the heading (its texts printed as they are).
void AcdSetPrintHeading(CGXGridCore& grid, const AcdReportHeading& heading);
