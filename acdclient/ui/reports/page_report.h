// AcdPageReport: one answer as a page shows it, taken whole at one moment: the page's titles, the result's rows in
// the order shown, and when the figures came. Export and print read it, not the grid's cells, so that a poll that
// comes while a report is made changes nothing in it.
#pragma once
#include <cstddef>
#include <vector>

#include "acdclient/engine/queries/query_grid.h"
#include "acdclient/ui/reports/report_csv.h"
#include "acdclient/ui/reports/report_print.h"
#include "platform/text/cstring.h"
#include "platform/time/ole_date_time.h"

struct AcdPageReport {
  CString pageTitle;
  std::vector<CString> blockTitles;
  // Whether the page shows figures; the rest is empty when not.
  bool hasFigures = false;
  AcdGridResult result;
  // The rows of the result in the order shown.
  std::vector<size_t> order;
  COleDateTime figuresTime;

  // The titles on one line (the page's, an empty one over the child names, each block's), then per row the
  // top-level name (a child's parent, "ACD" for the totals row), the child's name and each block's text.
  AcdReportTable Table() const;
  // The heading the page prints under: title, server, period and the time of the figures, all of this answer.
  AcdReportHeading Heading() const;
};
