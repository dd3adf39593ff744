// A page as a table of texts, as the grid shows them, and the CSV file it is exported to (UTF-8, RFC 4180 quoting,
// lines ended by CR LF, the header row first).
#pragma once
#include <string>
#include <vector>

#include "grid/model/base/range.h"
#include "platform/text/cstring.h"

class CGXGridCore;

using AcdReportTable = std::vector<std::vector<std::string>>;

// The text a grid shows in a cell: a covered cell shows its block's first cell.
std::string AcdShownText(CGXGridCore& grid, ROWCOL row, ROWCOL col);
// A title as one line (titles wrap with line breaks).
std::string AcdOneLine(const CString& title);
// The records a records grid holds: the titles of its shown columns (row 2), then one line per record row.
AcdReportTable AcdRecordsTable(CGXGridCore& grid);

// One CSV record per row. A text a spreadsheet would take for a formula (starting with =, +, - or @, and not a
// figure) is written after a single quote.
std::string AcdCsvText(const AcdReportTable& table);
// Writes the tables one after the other, an empty line between them, replacing the file whole, so that a failure
// leaves what was there; a name that is a symbolic link is refused. False with a message for the user.
bool AcdWriteCsv(const CString& path, const std::vector<AcdReportTable>& tables, CString& error);
