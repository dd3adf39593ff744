#include "acdclient/ui/reports/report_csv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "grid/engine/grid_core.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (unsigned char)c >= 0x80; }

bool SameWord(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// A spreadsheet's import takes it as the number it shows: digits without a leading zero (but "0"), a minus at most,
// and no more digits than a double holds exactly.
bool IsPlainWholeNumber(const std::string& t) {
  const size_t from = !t.empty() && t[0] == '-' ? 1 : 0;
  const size_t digits = t.size() - from;
  if (digits == 0 || digits > 15 || (t[from] == '0' && digits > 1)) return false;
  for (size_t i = from; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

// A text that a spreadsheet's import keeps as the text: it starts with a letter, and is neither a truth value nor a
// month's name followed by more (read as a date when special numbers are detected).
bool IsPlainText(const std::string& t) {
  if (t.empty() || t == "-") return true;
  // The joiner itself starts a text that is to be kept as written.
  if (!IsLetter(t[0]) || t.compare(0, 3, "\xE2\x81\xA0") == 0) return false;
  if (SameWord(t, "true") || SameWord(t, "false")) return false;
  size_t letters = 0;
  while (letters < t.size() && IsLetter(t[letters])) ++letters;
  if (letters == t.size()) return true;
  static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "sept", "oct",
                                       "nov", "dec", "january", "february", "march", "april", "june", "july",
                                       "august", "september", "october", "november", "december"};
  const std::string word = t.substr(0, letters);
  for (const char* m : months)
    if (SameWord(word, m)) return false;
  return true;
}

}  // namespace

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

std::string AcdCsvCell(const std::string& text) {
  if (IsPlainWholeNumber(text) || IsPlainText(text)) return text;
  return "\xE2\x81\xA0" + text;
}

std::string AcdCsvText(const AcdReportTable& table) {
  std::string out;
  for (const std::vector<std::string>& row : table) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += ',';
      const std::string text = AcdCsvCell(row[i]);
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
  const std::string target = path.GetString(), temp = target + ".part" + std::to_string((long)::getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error.Format("Cannot write \"%s\": %s", target.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int saved = errno;
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return true;
  error.Format("Cannot write \"%s\": %s", target.c_str(), std::strerror(ok ? errno : saved));
  std::remove(temp.c_str());
  return false;
}
