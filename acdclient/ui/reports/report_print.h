// How a page's report lies on paper: the heading above the cells of each page (the page's title, the server, the
// period and the time of the figures) and the footer below them (the time of printing, the page number); the
// columns scaled to the paper's width, never below a scale at which the 10-point text prints at 7 points, and split
// between whole blocks of columns when they still do not fit (the names print on every page).
#pragma once
#include <functional>
#include <vector>

#include "grid/model/base/range.h"
#include "platform/text/cstring.h"

class CDC;
class CGXGridCore;
class CPrintInfo;
struct AcdPageReport;

struct AcdReportHeading {
  CString title;
  CString server;
  CString period;
  CString figuresTime;
};

// A page's columns as FitColumns lays them out: the names in columns 0 and 1, then per block its bar columns and
// its text column.
struct AcdPaperColumns {
  ROWCOL firstDataRow = 1;
  int barCols = 10;
  int barColWidth = 4;
  // The names' width on the screen: the least they take on paper.
  int nameColWidth = 60;
  // The first column of each block.
  std::vector<ROWCOL> blocks;
};

class AcdReportPrint {
public:
  explicit AcdReportPrint(const AcdReportHeading& heading) : m_heading(heading) {}

  // The least scale: 10-point text prints at 7 points.
  static constexpr double kLeastScale = 0.7;

  // The widths the report's texts need on paper, measured on the printer's DC as the grid maps it (display pixels on
  // paper) in the fonts their cells draw with: a block's text column as wide as its widest figure or title line
  // (beside its bars), the names as wide as the widest name, between the screen's width and three times it.
  void FitColumns(CGXGridCore& grid, CDC* pDC, CPrintInfo* pInfo, const AcdPageReport& report,
                  const AcdPaperColumns& columns) const;
  // Before the grid computes its pages, with its columns at the widths their texts need: the cells in their colours
  // (as the screen draws them, bars and all), the scale that fits them
  // in the paper's width between margins of half an inch, margins above and below that keep their size on paper and
  // leave room for the heading and the footer, and page breaks
  // at the first column of a group (groupStarts, ascending) where the next group no longer fits on the page.
  void Begin(CGXGridCore& grid, CDC* pDC, CPrintInfo* pInfo, const std::vector<ROWCOL>& groupStarts);
  // Scales a device context the grid mapped for printing.
  void ScaleDC(CDC* pDC) const;
  // The heading and the footer of the page being printed, at their size on paper whatever the scale.
  void DrawHeading(CGXGridCore& grid, CDC* pDC, CPrintInfo* pInfo) const;

  // Runs body with the grid as it prints on the DC at the present scale: in print mode, its column widths in the
  // standard font's metrics measured on that DC (they differ from the screen's by the printer's hinting).
  void InPrintMetrics(CGXGridCore& grid, CDC* pDC, CPrintInfo* pInfo, const std::function<void()>& body) const;

  double GetScale() const { return m_scale; }
  const AcdReportHeading& GetHeading() const { return m_heading; }

private:
  struct Line {
    CString left, centre, right;
    bool title = false;
  };
  // The heading's lines for a width (logical units of the scaled DC): the server and the time share a line when
  // both fit on it.
  std::vector<Line> HeadingLines(CGXGridCore& grid, CDC* pDC, int width) const;
  int LineHeight(CGXGridCore& grid, CDC* pDC, bool title) const;
  // The standard font of the grid at a size in points on paper (bold for the title).
  void MakeFont(CGXGridCore& grid, bool title, class CFont& font) const;

  AcdReportHeading m_heading;
  double m_scale = 1.0;
};
