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

// One CSV record per row. A spreadsheet opening the file shows each cell as the text given: a whole number of at
// most 15 digits is written as it stands (a number to the spreadsheet, shown the same), and so is a text that no
// spreadsheet reads as anything but text (it starts with a letter, and is neither a truth value nor a month's day);
// every other text (a formula, "+49306509671", "0555", "00:01:05", "1/2") is written after an invisible word joiner
// (U+2060), which makes it text that is never run and never read as a number or a date, and shows as it stands.
std::string AcdCsvText(const AcdReportTable& table);
// One cell as AcdCsvText writes it, before RFC 4180 quoting.
std::string AcdCsvCell(const std::string& text);
// Writes the tables one after the other, an empty line between them, beside the file and then in its place, so
// that a failure leaves what was there; false with a message for the user.
bool AcdWriteCsv(const CString& path, const std::vector<AcdReportTable>& tables, CString& error);
