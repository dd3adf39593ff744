#include "acdclient/ui/reports/report_csv.h"

#include <cstring>

#include "acdclient/ui/reports/report_sort.h"
#include "grid/engine/grid_core.h"
#include "platform/base/whole_file_writer.h"

std::string AcdShownText(CGXGridCore& grid, ROWCOL row, ROWCOL col) {
  CGXRange block;
  if (grid.GetCoveredCellsRowCol(row, col, block)) row = block.top, col = block.left;
  return grid.GetStoredValueText(row, col).GetString();
}

std::string AcdOneLine(const CString& title) {
  std::string s = title.GetString();
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

AcdReportTable AcdRecordsTable(CGXGridCore& grid) {
  AcdReportTable table;
  const ROWCOL titles = 2, first = 3;
  if (grid.GetRowCount() < titles) return table;
  std::vector<ROWCOL> shown;
  for (ROWCOL c = 0; c <= grid.GetColCount(); ++c)
    if (!grid.IsColHidden(c)) shown.push_back(c);
  std::vector<std::string> header;
  for (ROWCOL c : shown) header.push_back(AcdOneLine(grid.GetStoredValueText(titles, c)));
  table.push_back(header);
  for (ROWCOL r = first; r <= grid.GetRowCount(); ++r) {
    std::vector<std::string> line;
    for (ROWCOL c : shown) line.push_back(grid.GetStoredValueText(r, c).GetString());
    table.push_back(std::move(line));
  }
  return table;
}

std::string AcdCsvText(const AcdReportTable& table) {
  std::string out;
  for (const std::vector<std::string>& row : table) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += ',';
      std::string text = row[i];
      double figure;
      // A lone "-" (no figure) is text to a spreadsheet as it stands.
      if (!text.empty() && text != "-" && std::strchr("=+-@", text[0]) &&
          !AcdReportSort::ParseFigure(text.c_str(), figure))
        text.insert(0, "'");
      if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        continue;
      }
      out += '"';
      for (char c : text) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}

bool AcdWriteCsv(const CString& path, const std::vector<AcdReportTable>& tables, CString& error) {
  // A mark that tells spreadsheets the file is UTF-8.
  std::string text = "\xEF\xBB\xBF";
  for (size_t i = 0; i < tables.size(); ++i) {
    if (i) text += "\r\n";
    text += AcdCsvText(tables[i]);
  }
  std::string reason;
  if (platform::WholeFileWriter::WriteWhole(path.GetString(), text, {}, &reason)) return true;
  error.Format("Cannot write \"%s\": %s", path.GetString(), reason.c_str());
  return false;
}
