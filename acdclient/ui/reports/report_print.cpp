#include "acdclient/ui/reports/report_print.h"

#include "grid/engine/grid_core.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"

namespace {

// A "$" starts a token in a header text: one of the heading's own stands apart from the letter after it, so that a
// server called "$P" prints as it is named.
CString Literal(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    out += text.GetAt(i);
    if (text.GetAt(i) == '$') out += "\xE2\x80\x8C";  // a zero-width non-joiner
  }
  return out;
}

void Line(CGXData& block, ROWCOL line, ROWCOL part, const CString& text, bool bold = false) {
  CGXStyle style;
  style.SetValue(text);
  if (bold) style.SetFont(CGXFont().SetSize(14).SetBold(TRUE), gxOverride);
  block.StoreStyleRowCol(line, part, &style, gxCopy);
}

}  // namespace

void AcdSetPrintHeading(CGXGridCore& grid, const AcdReportHeading& heading) {
  CGXGridParam* param = grid.GetParam();
  CGXProperties* prop = param ? param->GetProperties() : nullptr;
  if (!prop) return;
  CGXData& header = prop->m_dataHeader;
  CGXData& footer = prop->m_dataFooter;
  for (CGXData* block : {&header, &footer}) {
    block->DeleteContents();
    block->StoreRowCount(10);
    block->StoreColCount(3);
  }
  // Left, centre and right parts of each line.
  Line(header, 1, 2, Literal(heading.title), true);
  Line(header, 2, 1, "Server: " + Literal(heading.server));
  Line(header, 2, 3, "Figures of " + Literal(heading.figuresTime));
  Line(header, 3, 1, Literal(heading.period));
  Line(footer, 1, 1, "Printed $D");
  Line(footer, 1, 3, "$P/$N");
}
