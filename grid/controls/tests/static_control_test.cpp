#include "grid/controls/static_control.h"

#include <gtest/gtest.h>

#include "grid/controls/tests/cell_grid_fixture.h"

namespace {

// A static control of its own formatting: it shows each value with a mark after it and counts the asks.
class CMarkedStatic : public CGXStatic {
public:
  using CGXStatic::CGXStatic;
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override {
    asks++;
    const BOOL b = CGXStatic::FormatValueText(sResult, nRow, nCol, pszValue, style);
    sResult += "+++";
    return b;
  }
  int asks = 0;
};

constexpr WORD kMarkedId = 60001;

class StaticCell : public CellGridFixture {
protected:
  // Whether two cells of one row, of equal widths, show the same pixels.
  bool SamePixels(ROWCOL row, ROWCOL colA, ROWCOL colB) {
    const CRect a = Cell(row, colA), b = Cell(row, colB);
    EXPECT_EQ(a.Width(), b.Width());
    for (int y = a.top; y < a.bottom; y++)
      for (int x = 0; x < a.Width(); x++)
        if (Pixel(a.left + x, y) != Pixel(b.left + x, y)) return false;
    return true;
  }
};

// The text a static cell draws is its value, or what the control's formatting makes of it: the number format of a
// plain static cell, the own formatting of a derived control (asked for each cell it draws).
TEST_F(StaticCell, DrawsTheValueAsTheControlFormatsIt) {
  auto* marked = new CMarkedStatic(&grid, kMarkedId);
  grid.RegisterControl(kMarkedId, marked);
  CGXStatic plain(&grid);
  EXPECT_TRUE(plain.HasBaseValueFormatting());
  EXPECT_FALSE(marked->HasBaseValueFormatting());

  SetCell(4, 1, CGXStyle().SetValue("Queue abc+++"));
  SetCell(4, 2, CGXStyle().SetValue("Queue abc").SetControlId(kMarkedId));
  SetCell(4, 3, CGXStyle().SetValue("Queue abc"));
  SetCell(5, 1, CGXStyle().SetValue("3.14"));
  SetCell(5, 2, CGXStyle().SetValue("3.14159").SetValueType(1).SetFormat(2).SetPlaces(2));
  SetCell(5, 3, CGXStyle().SetValue("3.14159"));
  SetCell(6, 1, CGXStyle().SetValue("+++"));
  SetCell(6, 2, CGXStyle().SetControlId(kMarkedId));  // no value: still asked
  marked->asks = 0;
  Paint();

  EXPECT_GE(marked->asks, 2);  // once for each of its cells at least
  EXPECT_TRUE(SamePixels(4, 1, 2));
  EXPECT_FALSE(SamePixels(4, 1, 3));
  EXPECT_TRUE(SamePixels(5, 1, 2));
  EXPECT_FALSE(SamePixels(5, 1, 3));
  EXPECT_TRUE(SamePixels(6, 1, 2));
}

}  // namespace
