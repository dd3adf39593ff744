#include <gtest/gtest.h>

#include <string>

#include "grid/engine/tests/navigation_fixture.h"
#include "platform/window/input.h"

namespace {

// A grid that keeps the whole characters its joiner hands on.
class CKeyGrid : public CNavGrid {
public:
  BOOL OnGridDbcsChar(const CString& sChar, UINT, UINT) override {
    joined.push_back(std::string(sChar));
    return TRUE;
  }
  BOOL OnGridChar(UINT nChar, UINT nRepCnt, UINT nFlags) override {
    singles.push_back(nChar);
    return CNavGrid::OnGridChar(nChar, nRepCnt, nFlags);
  }
  std::vector<std::string> joined;
  std::vector<UINT> singles;
};

class Keys : public NavigationFixtureT<CKeyGrid> {
protected:
  void SetUp() override {
    NavigationFixtureT<CKeyGrid>::SetUp();
    grid.SetFocus();
  }
  void Press(std::initializer_list<UINT> keys) {
    if (keys.size() == 1) platform::headless::PressKey(*keys.begin());
    else platform::headless::PressChord(keys);
    Pump();
  }
  void Start(ROWCOL row, ROWCOL col, ROWCOL top = 0, ROWCOL left = 0) {
    if (top) grid.SetTopRow(top, kUpdateNone, FALSE);
    if (left) grid.SetLeftCol(left, kUpdateNone, FALSE);
    ASSERT_TRUE(grid.SetCurrentCell(row, col, CGXGridCore::kCellKeepFocus));
    grid.SetFocus();
  }
};

TEST_F(Keys, MovementCodesOverFrozenAndScrolledAreas) {
  param->m_nFrozenRows = 1;
  param->m_nFrozenCols = 1;
  grid.SetTopRow(2, kUpdateNone, FALSE);
  grid.SetLeftCol(2, kUpdateNone, FALSE);
  Disable(CGXRange(20, 1, 20, 8));
  // The area below the frozen row is 130 pixels: rows 15 to 20 take 120, so 15 is the highest top row.
  struct Case {
    ROWCOL row, col, top, left;
    std::initializer_list<UINT> keys;
    ROWCOL toRow, toCol, toTop;
  } cases[] = {
      {5, 3, 2, 2, {VK_DOWN}, 6, 3, 2},
      {5, 3, 2, 2, {VK_UP}, 4, 3, 2},
      {5, 3, 2, 2, {VK_LEFT}, 5, 2, 2},
      {5, 3, 2, 2, {VK_RIGHT}, 5, 4, 2},
      {1, 3, 2, 2, {VK_DOWN}, 2, 3, 2},     // from the frozen row to the top row
      {2, 3, 2, 2, {VK_UP}, 1, 3, 2},       // from the top row into the frozen row
      {6, 3, 6, 2, {VK_UP}, 5, 3, 5},       // above the top row: scrolls one row
      {2, 3, 2, 2, {VK_NEXT}, 8, 3, 8},     // a page of the six rows fully shown
      {16, 3, 15, 2, {VK_NEXT}, 19, 3, 15}, // the last page: the last enterable row
      {16, 3, 15, 2, {VK_PRIOR}, 10, 3, 9},
      {3, 3, 2, 2, {VK_PRIOR}, 1, 3, 2},    // at the first page: the first row
      {7, 5, 4, 3, {VK_CONTROL, VK_UP}, 1, 5, 4},
      {7, 5, 4, 3, {VK_CONTROL, VK_DOWN}, 19, 5, 14}, // row 19 brought to the bottom
      {7, 5, 4, 3, {VK_CONTROL, VK_LEFT}, 7, 1, 4},
      {7, 5, 4, 3, {VK_CONTROL, VK_RIGHT}, 7, 8, 4},
      {7, 5, 4, 3, {VK_CONTROL, VK_HOME}, 1, 1, 4},
      {7, 5, 4, 3, {VK_CONTROL, VK_END}, 19, 8, 14},
  };
  for (const Case& c : cases) {
    Start(c.row, c.col, c.top, c.left);
    Press(c.keys);
    EXPECT_EQ(Current(), std::make_pair(c.toRow, c.toCol)) << c.row << "," << c.col << " key " << *c.keys.begin();
    EXPECT_EQ(grid.GetTopRow(), c.toTop) << c.row << "," << c.col << " key " << *c.keys.begin();
  }
  // The shown part follows the current cell sideways too.
  Start(7, 2, 2, 2);
  Press({VK_CONTROL, VK_RIGHT});
  EXPECT_GE(grid.GetLeftCol(), 5u);
  Press({VK_CONTROL, VK_LEFT});
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(7), ROWCOL(1)));
  EXPECT_EQ(grid.GetLeftCol(), 2u);
}

TEST_F(Keys, CtrlEndTellsTheExtentHookFirst) {
  Start(3, 3);
  grid.extentCalls.clear();
  Press({VK_CONTROL, VK_END});
  ASSERT_FALSE(grid.extentCalls.empty());
  EXPECT_EQ(grid.extentCalls.front(), std::make_pair(ROWCOL(0xFFFFFFFE), ROWCOL(0xFFFFFFFE)));
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(20), ROWCOL(8)));
}

TEST_F(Keys, TabStopsAtTheRowsEndsAndEnterFollowsItsDirection) {
  Start(5, 8);
  Press({VK_TAB});
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(5), ROWCOL(8)));
  Start(5, 1);
  Press({VK_SHIFT, VK_TAB});
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(5), ROWCOL(1)));
  Press({VK_TAB});
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(5), ROWCOL(2)));

  AddEditControl(CGXRange().SetTable());
  struct Case {
    WORD direction;
    ROWCOL toRow, toCol;
  } cases[] = {{0, 5, 2}, {3, 6, 2}, {4, 5, 3}};
  for (const Case& c : cases) {
    Start(5, 2);
    param->m_wUndoOption = c.direction;  // the Enter-key direction word
    edit->shown = edit->modified = TRUE;
    edit->typed = "x";
    Press({VK_RETURN});
    EXPECT_EQ(Current(), std::make_pair(c.toRow, c.toCol)) << c.direction;
    EXPECT_EQ(grid.GetStoredValueText(5, 2), "x") << c.direction;
    EXPECT_FALSE(edit->shown);
    grid.SetValueRange(CGXRange(5, 2), "");
  }
}

TEST_F(Keys, CapturedMouseSwallowsKeysAndEscapeCancelsIt) {
  Start(5, 3);
  grid.SetCapture();
  Press({VK_DOWN});
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(5), ROWCOL(3)));
  const int before = grid.cancelModes;
  Press({VK_ESCAPE});
  EXPECT_GT(grid.cancelModes, before);
  ::ReleaseCapture();
  Press({VK_DOWN});
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(6), ROWCOL(3)));
}

TEST_F(Keys, EscapeAndF2CancelAndStartEditing) {
  AddEditControl(CGXRange().SetTable());
  Start(4, 4);
  Press({VK_F2});
  EXPECT_TRUE(edit->shown);
  platform::headless::TypeText("ab");
  Pump();
  EXPECT_EQ(edit->typed, "ab");
  Press({VK_ESCAPE});
  EXPECT_FALSE(edit->shown);
  EXPECT_FALSE(edit->modified);
  EXPECT_EQ(grid.GetStoredValueText(4, 4), "");
  Press({VK_F2});
  edit->typed = "cd";
  edit->modified = TRUE;
  Press({VK_F2});  // shown: stores
  EXPECT_FALSE(edit->shown);
  EXPECT_EQ(grid.GetStoredValueText(4, 4), "cd");
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(4), ROWCOL(4)));
}

// UTF-8 characters typed as bytes reach the grid and its cell whole.
TEST_F(Keys, LeadAndTrailBytesJoinIntoWholeCharacters) {
  // Static cells take no characters: the grid sees them all.
  CGXStyle fixed;
  fixed.SetControlId(52513);
  grid.SetStyleRange(CGXRange().SetTable(), &fixed);
  Start(3, 3);
  platform::headless::TypeText("\xC3\xA9" "\xE2\x82\xAC" "\xF0\x9F\x98\x80" "a");
  Pump();
  EXPECT_EQ(grid.joined, (std::vector<std::string>{"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}));
  EXPECT_EQ(grid.singles, std::vector<UINT>{'a'});

  // A lead byte alone is used and does nothing; a byte that cannot continue it drops it.
  grid.joined.clear();
  grid.singles.clear();
  EXPECT_TRUE(grid.ProcessKeys(&grid, WM_CHAR, 0xE2, 1, 0));
  EXPECT_TRUE(grid.joined.empty());
  grid.ProcessKeys(&grid, WM_CHAR, 'b', 1, 0);
  EXPECT_TRUE(grid.joined.empty());
  EXPECT_EQ(grid.singles, std::vector<UINT>{'b'});

  // An editing cell takes the characters whole as well.
  AddEditControl(CGXRange().SetTable());
  Start(3, 3);
  edit->shown = TRUE;
  edit->chars.clear();
  platform::headless::TypeText("\xC3\xA9" "\xE2\x82\xAC" "\xF0\x9F\x98\x80");
  Pump();
  EXPECT_EQ(edit->chars, (std::vector<std::string>{"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}));
}

// Clipboard keys ask the cut-and-paste feature first and do nothing when it refuses.
TEST_F(Keys, ClipboardKeysDoNothingWhenRefused) {
  struct CClipboardFeature : CGXAbstractGridCutPasteImp {
    BOOL CanCopy(CGXGridCore*) override { return allow; }
    BOOL Copy(CGXGridCore*) override { return ++copies, TRUE; }
    BOOL CopyRangeList(CGXGridCore*, const CGXRangeList&) override { return FALSE; }
    BOOL CanCut(CGXGridCore*) override { return allow; }
    BOOL Cut(CGXGridCore*) override { return ++cuts, TRUE; }
    BOOL CutRangeList(CGXGridCore*, const CGXRangeList&, BOOL) override { return FALSE; }
    BOOL CanPaste(CGXGridCore*) override { return allow; }
    BOOL Paste(CGXGridCore*) override { return ++pastes, TRUE; }
    BOOL CopyTextToClipboard(CGXGridCore*, const CGXRangeList&) override { return FALSE; }
    BOOL CopyStylesToClipboard(CGXGridCore*, const CGXRangeList&, BOOL) override { return FALSE; }
    BOOL IsClipboardDataAvailable(CGXGridCore*) override { return FALSE; }
    BOOL PasteCopiedCells(CGXGridCore*, const CGXRange&) override { return FALSE; }
    BOOL PasteFromClipboard(CGXGridCore*, const CGXRange&) override { return FALSE; }
    BOOL ConfirmStylePaste(CGXGridCore*) override { return FALSE; }
    BOOL allow = FALSE;
    int copies = 0, cuts = 0, pastes = 0;
  } feature;
  CGXAbstractGridCutPasteImp* installed = grid.m_pCutPasteImp;
  grid.m_pCutPasteImp = &feature;
  Start(3, 3);
  for (BOOL allow : {FALSE, TRUE}) {
    feature.allow = allow;
    feature.copies = feature.cuts = feature.pastes = 0;
    Press({VK_CONTROL, 'C'});
    Press({VK_CONTROL, 'X'});
    Press({VK_CONTROL, 'V'});
    Press({VK_CONTROL, VK_INSERT});
    Press({VK_SHIFT, VK_DELETE});
    Press({VK_SHIFT, VK_INSERT});
    const int n = allow ? 2 : 0;
    EXPECT_EQ(feature.copies, n) << allow;
    EXPECT_EQ(feature.cuts, n) << allow;
    EXPECT_EQ(feature.pastes, n) << allow;
  }
  grid.m_pCutPasteImp = installed;
}

}  // namespace

namespace {

// After a key move the window shows what a full repaint shows: the old cell's frame is gone, the new one drawn,
// also when the cells lie in the selection.
TEST_F(Keys, TheWindowAfterAMoveLooksAsRepainted) {
  param->GetRangeList()->AddTail(new CGXRange(3, 2, 6, 4));
  Start(4, 3);
  grid.Invalidate();
  Pump();
  auto pixels = [&]() {
    std::vector<COLORREF> v;
    CRect rc;
    grid.GetClientRect(&rc);
    for (int y = 0; y < rc.bottom; y++)
      for (int x = 0; x < rc.right; x++) v.push_back(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(x, y)));
    return v;
  };
  for (UINT key : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_NEXT, VK_PRIOR}) {
    Press({key});
    const std::vector<COLORREF> moved = pixels();
    grid.Invalidate();
    Pump();
    EXPECT_TRUE(moved == pixels()) << "key " << key << " to " << Current().first << "," << Current().second;
  }
}

}  // namespace
