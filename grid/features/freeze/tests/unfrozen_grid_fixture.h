// The selection tests' grid (20 x 10 cells of 40 x 20 pixels, header row 20, header column 30) without frozen
// panes, scrolled to its start, with "r<row>c<col>" in every cell, and the window's pending update region to read.
#pragma once
#include <string>
#include <vector>

#include "grid/features/selection/tests/selection_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/window/paint.h"

class UnfrozenGrid : public SelectionFixture {
protected:
  void SetUp() override {
    SelectionFixture::SetUp();
    grid->FreezeRows(0);
    grid->FreezeCols(0);
    grid->SetTopRow(1);
    grid->SetLeftCol(1);
    for (ROWCOL r = 1; r <= 20; r++)
      for (ROWCOL c = 1; c <= 10; c++) grid->SetValueRange(CGXRange(r, c), Name(r, c).c_str());
    param->EmptyUndoList();
    Repaint();
  }
  static std::string Name(ROWCOL r, ROWCOL c) { return "r" + std::to_string(r) + "c" + std::to_string(c); }
  std::string Value(ROWCOL r, ROWCOL c) { return (const char*)grid->GetStoredValueText(r, c); }
  // Column c's values of rows from..to.
  std::vector<std::string> RowsOf(ROWCOL c, ROWCOL from, ROWCOL to) {
    std::vector<std::string> v;
    for (ROWCOL r = from; r <= to; r++) v.push_back(Value(r, c));
    return v;
  }
  std::vector<std::string> ColsOf(ROWCOL r, ROWCOL from, ROWCOL to) {
    std::vector<std::string> v;
    for (ROWCOL c = from; c <= to; c++) v.push_back(Value(r, c));
    return v;
  }
  // Paints what is pending, so that the next operation's invalidation stands alone.
  void Settle() {
    Pump();
    ::UpdateWindow(grid->m_hWnd);
  }
  // TRUE when the update region is exactly the union of the rectangles (within the client area).
  bool UpdateRegionIs(const std::vector<RECT>& rects) {
    HRGN have = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(grid->m_hWnd, have, FALSE);
    HRGN want = ::CreateRectRgn(0, 0, 0, 0);
    RECT client;
    ::GetClientRect(grid->m_hWnd, &client);
    for (const RECT& whole : rects) {
      // Only the client area is ever invalid.
      RECT r;
      ::IntersectRect(&r, &whole, &client);
      HRGN one = ::CreateRectRgnIndirect(&r);
      ::CombineRgn(want, want, one, RGN_OR);
      ::DeleteObject(one);
    }
    const bool equal = ::EqualRgn(have, want);
    if (!equal) {
      RECT box;
      ::GetRgnBox(have, &box);
      ADD_FAILURE() << "update region box " << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    }
    ::DeleteObject(have);
    ::DeleteObject(want);
    return equal;
  }
  bool UpdateRegionHolds(CPoint p) {
    HRGN have = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(grid->m_hWnd, have, FALSE);
    const bool in = ::PtInRegion(have, p.x, p.y);
    ::DeleteObject(have);
    return in;
  }
  RECT Area() {
    RECT a;
    grid->GetGridClientRect(&a);
    return a;
  }
};
