/*
 * Turns a page's kept answer into plain texts, a table and a heading, from the struct's own
 * members alone, so the two agree in whichever order they are called.
 */
#include "acdclient/ui/reports/page_report.h"

#include <string>

AcdReportTable AcdPageReport::Table() const {
  AcdReportTable table;
  std::vector<std::string> header = {AcdOneLine(pageTitle), ""};
  for (const CString& title : blockTitles) header.push_back(AcdOneLine(title));
  table.push_back(std::move(header));
  if (!hasFigures) return table;
  // Each entry indexes the result's rows unchecked, so it must be below their count.
  for (size_t i : order) {
    const AcdGridRow& row = result.rows[i];
    std::vector<std::string> line;
    if (!row.first.IsEmpty()) line = {row.first.str(), row.second.str()};
    else line = {row.second.IsEmpty() ? std::string("ACD") : row.second.str(), ""};
    // A row with fewer cells than blocks is filled with empty texts, keeping the header's width:
    // three blocks make five columns.
    for (size_t b = 0; b < blockTitles.size(); ++b) line.push_back(b < row.cells.size() ? row.cells[b].text.str() : "");
    table.push_back(std::move(line));
  }
  return table;
}

AcdReportHeading AcdPageReport::Heading() const {
  AcdReportHeading heading;
  heading.title = pageTitle;
  if (!hasFigures) {
    heading.figuresTime = "-";
    return heading;
  }
  // A negative session leaves the period empty, and HeadingLines then adds no line for it.
  const AcdAnswer& answer = result.answer;
  heading.server = answer.server;
  // The period as the status bar gives it with these figures.
  if (answer.session >= 0)
    heading.period = "Start time:" + answer.start.Format(0, LANG_USER_DEFAULT) +
                     "   End time:" + answer.end.Format(0, LANG_USER_DEFAULT);
  heading.figuresTime = figuresTime.Format(0, LANG_USER_DEFAULT);
  return heading;
}
