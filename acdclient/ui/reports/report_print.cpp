#include "acdclient/ui/reports/report_print.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "acdclient/ui/reports/page_report.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/update_flags.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/font.h"
#include "platform/framework/docview/print_info.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/time/ole_date_time.h"

namespace {

constexpr int kTitlePoints = 14, kTextPoints = 10;
// Room between the heading's last line and the cells, and between two texts on one line (logical units on paper).
constexpr int kGap = 12;
// The paper's edge beside the cells: half an inch.
constexpr int kSideMargin = 48;

// The page's printable area in the DC's logical units.
CRect PageRect(CDC* pDC) {
  CRect page(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
  pDC->DPtoLP(&page);
  return page;
}

}  // namespace

void AcdReportPrint::MakeFont(CGXGridCore& grid, bool title, CFont& font) const {
  LOGFONT lf = grid.GetStandardBaseStyle().GetFont().GetLogFont();
  // A point is 96/72 logical units on paper; the scale shrinks the units, not the heading.
  lf.lfHeight = -(LONG)std::lround((title ? kTitlePoints : kTextPoints) * 96.0 / 72.0 / m_scale);
  lf.lfWidth = 0;
  lf.lfWeight = title ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = lf.lfUnderline = lf.lfStrikeOut = 0;
  lf.lfEscapement = lf.lfOrientation = 0;
  font.CreateFontIndirect(&lf);
}

int AcdReportPrint::LineHeight(CGXGridCore& grid, CDC* pDC, bool title) const {
  CFont font;
  MakeFont(grid, title, font);
  CFont* old = pDC->SelectObject(&font);
  const int height = pDC->GetTextExtent("Xg").cy;
  pDC->SelectObject(old);
  return height;
}

std::vector<AcdReportPrint::Line> AcdReportPrint::HeadingLines(CGXGridCore& grid, CDC* pDC, int width) const {
  std::vector<Line> lines;
  lines.push_back({CString(), m_heading.title, CString(), true});
  const CString server = "Server: " + m_heading.server, figures = "Figures of " + m_heading.figuresTime;
  CFont font;
  MakeFont(grid, false, font);
  CFont* old = pDC->SelectObject(&font);
  const int both = pDC->GetTextExtent(server).cx + pDC->GetTextExtent(figures).cx + (int)(kGap / m_scale);
  pDC->SelectObject(old);
  if (both <= width) {
    lines.push_back({server, CString(), figures, false});
  } else {
    lines.push_back({server, CString(), CString(), false});
    lines.push_back({CString(), CString(), figures, false});
  }
  if (!m_heading.period.IsEmpty()) lines.push_back({m_heading.period, CString(), CString(), false});
  return lines;
}

void AcdReportPrint::InPrintMetrics(CGXGridCore& grid, CDC* pDC, CPrintInfo* pInfo,
                                    const std::function<void()>& body) const {
  const int saved = pDC->SaveDC();
  grid.PrepareDC(pDC, pInfo);
  grid.SetPrintMode(TRUE);
  grid.FreeObjectCache();
  grid.ReleaseGridDC();
  const HFONT old = grid.SelectFontFromStyle(pDC, grid.GetStandardBaseStyle());
  grid.UpdatePrintFontMetrics(pDC);
  body();
  if (old) pDC->SelectObject((HGDIOBJ)old);
  grid.SetPrintMode(FALSE);
  grid.FreeObjectCache();
  pDC->RestoreDC(saved);
}

void AcdReportPrint::Begin(CGXGridCore& grid, CDC* pDC, CPrintInfo* pInfo, const std::vector<ROWCOL>& groupStarts) {
  CGXGridParam* param = grid.GetParam();
  CGXProperties* prop = param ? param->GetProperties() : nullptr;
  if (!pDC || !prop) return;
  m_scale = 1.0;
  // The grid's own mapping: logical units are display pixels on paper.
  grid.CGXGridCore::PrepareDC(pDC, pInfo);
  const CRect page = PageRect(pDC);
  // The report's own margins: half an inch beside the cells, above them the heading, below them the footer.
  const int left = kSideMargin, right = kSideMargin;
  const int headerAt = prop->m_nDistHeader, footerAt = prop->m_nDistFooter;

  // The columns' widths as they print at a scale, which the printer's hinting of the font moves a little: the scale
  // is found again at the one found until it holds (a little room spare for the rounding of the scaled units).
  const int room = std::max(1, (int)page.Width() - left - right);
  std::vector<int> widths(grid.GetColCount() + 1);
  auto measure = [&] {
    InPrintMetrics(grid, pDC, pInfo, [&] {
      for (ROWCOL c = 0; c <= grid.GetColCount(); ++c) widths[c] = grid.GetColWidth(c);
    });
    long long sum = 0;
    for (int w : widths) sum += w;
    return sum + sum / 100 + 2;
  };
  for (int step = 0; step < 4; ++step) {
    const double onPaper = measure() * m_scale;
    if (onPaper <= room || m_scale <= kLeastScale) break;
    m_scale = std::max(kLeastScale, m_scale * room / onPaper);
  }
  if (m_scale <= kLeastScale) measure();

  // The heading's height on paper, for the width it has there.
  int heading = 0;
  const double scale = m_scale;
  m_scale = 1.0;
  for (const Line& line : HeadingLines(grid, pDC, room)) heading += LineHeight(grid, pDC, line.title);
  m_scale = scale;
  const int top = headerAt + heading + kGap, bottom = footerAt + LineHeight(grid, pDC, false) + kGap;

  // The cells print in their colours, the bars among them, as the screen draws them.
  prop->m_bBlackWhite = FALSE;
  // Margins and distances keep their size on paper: in the scaled DC's units they grow.
  auto scaled = [&](int v) { return (int)std::lround(v / m_scale); };
  prop->m_nLeftMargin = scaled(left);
  prop->m_nRightMargin = scaled(right);
  prop->m_nTopMargin = scaled(top);
  prop->m_nBottomMargin = scaled(bottom);
  prop->m_nDistHeader = scaled(headerAt);
  prop->m_nDistFooter = scaled(footerAt);

  // Page breaks between whole groups: the columns before the first group (the names) start every page.
  prop->m_adwArray1.RemoveAll();
  const double width = room / m_scale;
  long long names = 0;
  const ROWCOL firstGroup = groupStarts.empty() ? grid.GetColCount() + 1 : groupStarts.front();
  for (ROWCOL c = 0; c < firstGroup && c <= grid.GetColCount(); ++c) names += widths[c];
  long long at = names;
  for (size_t g = 0; g < groupStarts.size(); ++g) {
    const ROWCOL from = groupStarts[g], to = g + 1 < groupStarts.size() ? groupStarts[g + 1] : grid.GetColCount() + 1;
    long long size = 0;
    for (ROWCOL c = from; c < to && c <= grid.GetColCount(); ++c) size += widths[c];
    if (at + size > width && at > names) {
      prop->m_adwArray1.Add(from);
      at = names;
    }
    at += size;
  }
}

void AcdReportPrint::FitColumns(CGXGridCore& grid, CDC* pDC, CPrintInfo* pInfo, const AcdPageReport& report,
                                const AcdPaperColumns& columns) const {
  // Measured on the printer's DC as the grid maps it (display pixels on paper): the figures in the standard font,
  // the names and the titles in their cells' fonts, all bold as the totals are. The names keep the screen's widths
  // at least and take no more than a few times them.
  const int saved = pDC->SaveDC();
  grid.CGXGridCore::PrepareDC(pDC, pInfo);
  LOGFONT lf = grid.GetStandardBaseStyle().GetFont().GetLogFont();
  lf.lfWeight = FW_BOLD;
  CFont figureFont, nameFont;
  figureFont.CreateFontIndirect(&lf);
  // The font a cell draws with, bold.
  auto fontOf = [&](ROWCOL row, ROWCOL col, CFont& font) {
    CGXStyle* style = grid.CreateStyle();
    grid.ComposeStyleRowCol(row, col, style);
    LOGFONT cell = style->GetFont().GetLogFont();
    grid.RecycleStyle(style);
    cell.lfWeight = FW_BOLD;
    font.CreateFontIndirect(&cell);
  };
  fontOf(std::min(columns.firstDataRow, grid.GetRowCount()), 1, nameFont);
  const int pad = 2 * grid.GetFontWidth();
  auto width = [&](const CString& text) { return (int)pDC->GetTextExtent(text).cx + pad; };
  // A title's widest line.
  auto lines = [&](const CString& title) {
    int widest = 0;
    CString rest = title;
    for (int at; (at = rest.Find('\n')) >= 0; rest = rest.Mid(at + 1)) widest = std::max(widest, width(rest.Left(at)));
    return std::max(widest, width(rest));
  };
  const size_t blocks = columns.blocks.size();
  const int least = columns.nameColWidth, most = 3 * columns.nameColWidth, bars = columns.barCols * columns.barColWidth;
  std::vector<int> texts(blocks, 0);
  for (size_t b = 0; b < blocks; ++b) {
    CFont titleFont;
    fontOf(0, columns.blocks[b], titleFont);
    CFont* old = pDC->SelectObject(&titleFont);
    texts[b] = lines(b < report.blockTitles.size() ? report.blockTitles[b] : CString()) - bars;
    pDC->SelectObject(old);
  }
  CFont pageFont;
  fontOf(0, 0, pageFont);
  pDC->SelectObject(&pageFont);
  int parent = least, child = least, top = lines(report.pageTitle);
  // Of a column's texts only the longest can be the widest (figures and names run about as wide as they are long):
  // a page of many thousand rows measures a few of them.
  struct Longest {
    size_t length = 0;
    std::set<std::string> texts;
    void Take(const CString& text) {
      const size_t n = (size_t)text.GetLength();
      if (n > length) {
        length = n;
        std::erase_if(texts, [&](const std::string& t) { return t.size() + 2 < n; });
      } else if (n + 2 < length || texts.size() >= 64) {
        return;
      }
      texts.insert(text.str());
    }
    int Widest(const std::function<int(const CString&)>& width) const {
      int widest = 0;
      for (const std::string& t : texts) widest = std::max(widest, width(CString(t.c_str())));
      return widest;
    }
  };
  Longest parents, children, tops;
  std::vector<Longest> figures(blocks);
  for (const AcdGridRow& row : report.result.rows) {
    if (!row.first.IsEmpty()) {
      parents.Take(row.first);
      children.Take(row.second);
    } else {
      tops.Take(row.second.IsEmpty() ? CString("ACD") : row.second);
    }
    for (size_t b = 0; b < blocks && b < row.cells.size(); ++b) figures[b].Take(row.cells[b].text);
  }
  pDC->SelectObject(&nameFont);
  parent = std::max(parent, parents.Widest(width));
  child = std::max(child, children.Widest(width));
  top = std::max(top, tops.Widest(width));
  pDC->SelectObject(&figureFont);
  for (size_t b = 0; b < blocks; ++b) texts[b] = std::max(texts[b], figures[b].Widest(width));
  pDC->RestoreDC(saved);
  parent = std::min(parent, most);
  child = std::min(std::max(child, top - parent), most);
  // Stored in the metrics they print with.
  InPrintMetrics(grid, pDC, pInfo, [&] {
    grid.SetColWidth(0, 0, parent, nullptr, kUpdateNone);
    grid.SetColWidth(1, 1, child, nullptr, kUpdateNone);
    for (size_t b = 0; b < blocks; ++b) {
      const ROWCOL first = columns.blocks[b], text = first + (ROWCOL)columns.barCols;
      if (text > grid.GetColCount()) break;
      if (columns.barCols > 0) grid.SetColWidth(first, text - 1, columns.barColWidth, nullptr, kUpdateNone);
      grid.SetColWidth(text, text, std::max(texts[b], bars), nullptr, kUpdateNone);
    }
  });
}

void AcdReportPrint::ScaleDC(CDC* pDC) const {
  if (!pDC || m_scale >= 1.0) return;
  const CSize ext = pDC->GetWindowExt();
  pDC->SetWindowExt((int)std::lround(ext.cx / m_scale), (int)std::lround(ext.cy / m_scale));
}

void AcdReportPrint::DrawHeading(CGXGridCore& grid, CDC* pDC, CPrintInfo* pInfo) const {
  CGXGridParam* param = grid.GetParam();
  CGXProperties* prop = param ? param->GetProperties() : nullptr;
  if (!pDC || !pInfo || !prop) return;
  const CRect page = PageRect(pDC);
  const int left = page.left + prop->m_nLeftMargin, right = page.right - prop->m_nRightMargin;
  const int saved = pDC->SaveDC();
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  const UINT flags = DT_SINGLELINE | DT_NOPREFIX | DT_TOP | DT_END_ELLIPSIS;
  auto draw = [&](bool title, int y, const CString& l, const CString& c, const CString& r) {
    CFont font;
    MakeFont(grid, title, font);
    CFont* old = pDC->SelectObject(&font);
    const int height = pDC->GetTextExtent("Xg").cy;
    CRect line(left, y, right, y + height);
    if (!c.IsEmpty()) pDC->DrawText(c, &line, flags | DT_CENTER);
    if (!l.IsEmpty()) pDC->DrawText(l, &line, flags | DT_LEFT);
    if (!r.IsEmpty()) pDC->DrawText(r, &line, flags | DT_RIGHT);
    pDC->SelectObject(old);
    return height;
  };
  int y = page.top + prop->m_nDistHeader;
  for (const Line& line : HeadingLines(grid, pDC, right - left))
    y += draw(line.title, y, line.left, line.centre, line.right);

  CString number;
  number.Format("%u/%u", pInfo->m_nCurPage, pInfo->GetMaxPage());
  const int footer = LineHeight(grid, pDC, false);
  draw(false, page.bottom - prop->m_nDistFooter - footer,
       "Printed " + COleDateTime::GetCurrentTime().Format(0, LANG_USER_DEFAULT), CString(), number);
  pDC->RestoreDC(saved);
}
