/*
 * Checks the cell tips in two ways on a headless window backend. Some tests ask a control's tip
 * object directly about need, type, font and placement; others move a simulated mouse and wait for
 * the tip window that the grid keeps. The fixture owns one parent and one grid window, and a test
 * has to call Place before it touches cells. Calling Place again renews the windows, while the
 * layout param already attached stays in use.
 */
#include <gtest/gtest.h>

#include "grid/engine/cell_tips/cell_tip.h"
#include "grid/engine/cells/control.h"
#include "grid/engine/grid_wnd.h"
#include "grid/factory/control_factory.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/base/global_memory.h"
#include "platform/framework/wrappers/edit_ctrl.h"

namespace {

// A control whose window is an edit.
class CEditWindowControl : public CGXControl {
public:
  explicit CEditWindowControl(CGXGridCore* pGrid) : CGXControl(pGrid, 1) {}
  // The test never creates a window for this edit, so the tip code sees a window object of class
  // CEdit without a handle.
  CWnd* GetWnd() override { return &m_edit; }
  CEdit m_edit;
};

// A grid window of 20 x 5 narrow cells in a pop-up placed on the 1920 x 1080 screen.
class CellTips : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    GxInit();
  }
  // The grid goes first because it is the parent's child window, and destroying a parent destroys
  // its children too.
  void TearDown() override {
    if (grid.m_hWnd) grid.DestroyWindow();
    if (parent.m_hWnd) parent.DestroyWindow();
  }
  // May be called several times in one test. A failed ASSERT in here leaves this helper only; the
  // calling test runs on.
  void Place(int x, int y) {
    if (grid.m_hWnd) grid.DestroyWindow();
    if (parent.m_hWnd) parent.DestroyWindow();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, x, y, 300, 200, nullptr,
                                nullptr));
    // A grid that already has its param keeps it, along with the row count, column count and
    // changed standard style set here.
    if (!grid.GetParam()) {
      auto* param = GxLoadLayoutResource("GRID_LAYOUT");
      ASSERT_NE(param, nullptr);
      param->GetData()->StoreRowCount(20);
      param->GetData()->StoreColCount(5);
      grid.AttachParam(param, TRUE);
      // Single-line texts: the shipped standard style wraps (flag bit 0x10), which keeps text tips away.
      CGXStylesMap* map = param->GetStylesMap();
      CGXStyle* standard = nullptr;
      ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
      standard->SetWrapText(FALSE);
    }
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    if (!grid.m_bInitDone) grid.Initialize();
    // The placement test's lower bound of 60 is this column width.
    grid.StoreDefaultColWidth(60);
  }
  // Returns a composed copy, so a test can change the wrapping or the value without touching the
  // grid.
  CGXStyle Style(ROWCOL nRow, ROWCOL nCol) {
    CGXStyle style;
    grid.ComposeStyleRowCol(nRow, nCol, &style);
    return style;
  }
  CWnd parent;
  CGXGridWnd grid;
};

TEST_F(CellTips, ATextWiderThanItsCellNeedsATipUnlessTheStyleWraps) {
  Place(100, 100);
  grid.SetValueRange(CGXRange(2, 1), "a text much wider than its narrow cell");
  grid.SetValueRange(CGXRange(3, 1), "ok");
  CGXControl* control = grid.GetControl(2, 1);
  ASSERT_NE(control, nullptr);
  CGXCellTipBase* tip = control->CreateCellTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(control->CreateCellTip(), tip);  // one per control
  EXPECT_TRUE(tip->NeedsTip(2, 1, Style(2, 1)));
  EXPECT_FALSE(tip->NeedsTip(3, 1, Style(3, 1)));
  // The result is a set of bits, so the one of interest is masked out before the comparison.
  EXPECT_EQ(GxCellTipTestTextFit(control, 2, 1, Style(2, 1)) & GX_TIP_WIDER, (DWORD)GX_TIP_WIDER);
  // Bit 0x10 of the flag word (wrapping) keeps text tips away.
  CGXStyle wrapped = Style(2, 1);
  wrapped.SetWrapText(TRUE);
  EXPECT_FALSE(tip->NeedsTip(2, 1, wrapped));
}

TEST_F(CellTips, TipsNearTheScreenEdgesStayWhollyOnTheScreen) {
  // The windows are 300 x 200: x = 1700 ends at 2000, 80 past the right edge, and y = 1000 ends at
  // 1200, 120 below the bottom. The negative cases start off the left or the top, and the last one
  // crosses two edges at once.
  struct Case {
    int x, y;
  } cases[] = {{100, 100}, {1700, 100}, {1880, 100}, {-120, 100}, {100, 1000}, {100, -150}, {1880, 1040}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Place(c.x, c.y);
    grid.SetValueRange(CGXRange(2, 2), "a long text that runs far beyond the right edge of its cell");
    CGXControl* control = grid.GetControl(2, 2);
    // LayoutTip fills in the fields of this object, so rectangle, type and text can be checked
    // without creating the tip's window.
    CGXCellTipWnd tipWnd(&grid);
    control->CreateCellTip()->LayoutTip(2, 2, Style(2, 2), &tipWnd);
    const RECT r = tipWnd.m_rectTip;
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 1920);
    EXPECT_LE(r.bottom, 1080);
    EXPECT_GT(r.right - r.left, 60);  // wider than the cell: the whole text
    EXPECT_EQ(tipWnd.m_nType, 1);
    EXPECT_EQ(tipWnd.m_sText, CString("a long text that runs far beyond the right edge of its cell"));
  }
}

TEST_F(CellTips, AtZoom200TheTipFontIsTwiceTheStyleFont) {
  Place(100, 100);
  grid.SetValueRange(CGXRange(2, 1), "a text much wider than its narrow cell");
  CGXControl* control = grid.GetControl(2, 1);
  CGXCellTipWnd at100(&grid), at200(&grid);
  control->CreateCellTip()->LayoutTip(2, 1, Style(2, 1), &at100);
  grid.SetZoom(200, FALSE);
  control->CreateCellTip()->LayoutTip(2, 1, Style(2, 1), &at200);
  // Without this check a height of 0 would pass the next line, as 0 is twice 0.
  ASSERT_NE(at100.m_lfTip.lfHeight, 0);
  EXPECT_EQ(at200.m_lfTip.lfHeight, 2 * at100.m_lfTip.lfHeight);
}

TEST_F(CellTips, ABitmapValueInAnEditWindowCellGetsATextTip) {
  Place(100, 100);
  CEditWindowControl editControl(&grid);
  CGXCellTipStatic editTip(&editControl);
  CGXCellTipStatic staticTip(grid.GetControl(2, 1));
  CGXStyle style = Style(2, 1);
  // The test puts no picture of this name into the pool, so the form of the value and the
  // control's window decide the type.
  style.SetValue("#BMP(\"missing\")");
  EXPECT_EQ(editTip.GetTipType(2, 1, style), 1);
  EXPECT_EQ(staticTip.GetTipType(2, 1, style), 2);
  style.SetValue("plain");
  EXPECT_EQ(staticTip.GetTipType(2, 1, style), 1);
  // A tip without a control must still answer: type 1, and no tip needed.
  CGXCellTipStatic orphan(nullptr);
  EXPECT_EQ(orphan.GetTipType(2, 1, style), 1);
  EXPECT_FALSE(orphan.NeedsTip(2, 1, style));
}

// The mouse resting on a cut cell shows the whole text in the tip; a fitting cell shows none, and the tip goes
// when the mouse leaves the cell.
TEST_F(CellTips, TheMouseOverACutCellShowsItsWholeTextAndOverAFittingCellNone) {
  Place(100, 100);
  const CString whole = "a text much wider than its narrow cell";
  grid.SetValueRange(CGXRange(2, 1), whole);
  grid.SetValueRange(CGXRange(3, 1), "ok");
  grid.UpdateWindow();
  // The pointer is tested each time because the grid creates its tip window only when a cell first
  // gets as far as needing one.
  auto tipShown = [&] { return grid.m_pCellTipWnd && grid.m_pCellTipWnd->IsWindowVisible(); };
  platform::headless::MoveMouse(grid.m_hWnd, CRect(grid.CalcRectFromRowCol(2, 1)).CenterPoint());
  ASSERT_TRUE(platform::headless::PumpUntil(tipShown));
  CGXCellTipWnd* tip = grid.m_pCellTipWnd.get();
  EXPECT_EQ(tip->m_sText, whole);
  CRect tipRect, cell(grid.CalcRectFromRowCol(2, 1));
  tip->GetWindowRect(&tipRect);
  // GetWindowRect gives screen coordinates, so the cell's client rectangle is converted before the
  // two are compared.
  grid.ClientToScreen(&cell);
  EXPECT_GT(tipRect.Width(), cell.Width());
  EXPECT_LE(tipRect.left, cell.left + 1);
  EXPECT_TRUE(platform::headless::SnapshotWindow(tip->m_hWnd, GridSnapshotPath("cell_tip_text")));
  // Painted: the tip's background and, along the text's line, the text's colour.
  bool text = false;
  // Walks along the middle line of the text and stops at the first pixel that differs from the
  // tip's background colour.
  const CRect inside(tip->m_rectText);
  for (int x = inside.left; x < inside.right && !text; x++)
    text = platform::headless::GetWindowPixel(tip->m_hWnd, CPoint(x, inside.CenterPoint().y)) != ::GetSysColor(COLOR_INFOBK);
  EXPECT_TRUE(text);

  platform::headless::MoveMouse(grid.m_hWnd, CRect(grid.CalcRectFromRowCol(3, 1)).CenterPoint());
  // Nothing is expected to appear here, so the test lets the messages run out instead of waiting
  // for a condition.
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(tipShown());
  platform::headless::MoveMouse(grid.m_hWnd, CRect(grid.CalcRectFromRowCol(2, 1)).CenterPoint());
  ASSERT_TRUE(platform::headless::PumpUntil(tipShown));
  // Off the grid altogether: the tip goes by itself.
  platform::headless::MoveMouse(POINT{20, 20});
  EXPECT_TRUE(platform::headless::PumpUntil([&] { return !tipShown(); }));
}

// A bitmap larger than its cell shows in a tip, painted whole.
TEST_F(CellTips, ABitmapLargerThanItsCellShowsItsPixelsInTheTip) {
  Place(100, 100);
  // 90 x 40 pixels: red with a blue left half, held in the pool under its value.
  const int w = 90, h = 40;
  // Rows of a DIB are padded to 4 bytes: 90 pixels take 2160 bits, (2160 + 31) / 32 gives 68 whole
  // words, and 68 * 4 = 272 bytes for 270 bytes of colour.
  const size_t stride = ((size_t)w * 24 + 31) / 32 * 4;
  HGLOBAL dib = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * h);
  auto* bih = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
  *bih = BITMAPINFOHEADER{};
  bih->biSize = sizeof(BITMAPINFOHEADER);
  bih->biWidth = w;
  // A positive height means the rows run from the bottom up, which changes nothing here since all
  // rows are alike.
  bih->biHeight = h;
  bih->biPlanes = 1;
  bih->biBitCount = 24;
  BYTE* bits = reinterpret_cast<BYTE*>(bih + 1);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      BYTE* px = bits + stride * y + 3 * x;
      const COLORREF c = x < w / 2 ? RGB(0, 0, 255) : RGB(255, 0, 0);
      // 24-bit DIB pixels are stored as blue, green, red.
      px[0] = GetBValue(c), px[1] = GetGValue(c), px[2] = GetRValue(c);
    }
  ::GlobalUnlock(dib);
  const CString value = "#BMP(\"celltipbitmap\")";
  CString key;
  // Also fills in the key under which the pool looks up the picture; the entry has to be made
  // under that key.
  ASSERT_NE(GxGetDIBPool()->ParseBitmapValue(value, key), nullptr);
  GxGetDIBPool()->m_mapDIB.SetAt(key, dib);
  grid.SetValueRange(CGXRange(4, 2), value);
  grid.UpdateWindow();
  platform::headless::MoveMouse(grid.m_hWnd, CRect(grid.CalcRectFromRowCol(4, 2)).CenterPoint());
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return grid.m_pCellTipWnd && grid.m_pCellTipWnd->IsWindowVisible(); }));
  CGXCellTipWnd* tip = grid.m_pCellTipWnd.get();
  EXPECT_EQ(tip->m_nType, 2);
  EXPECT_TRUE(platform::headless::SnapshotWindow(tip->m_hWnd, GridSnapshotPath("cell_tip_bitmap")));
  const CRect at(tip->m_rectText);
  ASSERT_EQ(at.Size(), CSize(w, h));
  // Five pixels in from the corners, one sample falls in the blue left half and the other in the
  // red right half.
  EXPECT_EQ(platform::headless::GetWindowPixel(tip->m_hWnd, CPoint(at.left + 5, at.top + 5)), RGB(0, 0, 255));
  EXPECT_EQ(platform::headless::GetWindowPixel(tip->m_hWnd, CPoint(at.right - 5, at.bottom - 5)), RGB(255, 0, 0));
  platform::headless::MoveMouse(POINT{20, 20});
  platform::headless::PumpUntil([&] { return !tip->IsWindowVisible(); });
  // The map entry goes before the memory is freed, or the pool would be left with a dead handle.
  GxGetDIBPool()->m_mapDIB.RemoveKey(key);
  ::GlobalFree(dib);
}

}  // namespace
