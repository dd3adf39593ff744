// The combo pop-up frame, the tab-row routines on an image DC and the tabbed list header's painting.
#include <gtest/gtest.h>

#include <vector>

#include "grid/controls/combo/grid_combo.h"
#include "grid/controls/combo/tab_rows.h"
#include "grid/controls/combo/tabbed_lbox_header.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/state/library_state.h"
#include "platform/backend/headless.h"
#include "platform/framework/wrappers/list_box_ctrl.h"
#include "platform/gdi/text/font.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/window.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// Records the commands it receives.
class CCommandOwner : public CWnd {
public:
  // Returning TRUE marks the command as handled, so it goes no further than this record.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back({wParam, lParam});
    return TRUE;
  }
  std::vector<std::pair<WPARAM, LPARAM>> commands;
};

// The pop-up's own command handling: counts what reaches it.
class CCountingCombo : public CGXGridCombo {
public:
  using CGXGridCombo::CGXGridCombo;
  // Counts before the base class decides where the command goes, so commands passed on to the
  // owner are counted too.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    own++;
    return CGXGridCombo::OnCommand(wParam, lParam);
  }
  int own = 0;
};

// Adds an owner window, a child of the base fixture's parent, for the pop-ups to report to. The
// base SetUp must therefore run first. The test font is a platform-wide switch, so TearDown turns
// it off again.
class ComboPopup : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    platform::UseTestFont(true);
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent,
                               7));
  }
  void TearDown() override {
    platform::UseTestFont(false);
    GridWindowFixture::TearDown();
  }
  CCommandOwner owner;
};

TEST_F(ComboPopup, IsAToolWindowOnePixelWiderAndOneToTheLeftOnTheDesktop) {
  CGXGridCombo combo(&owner, nullptr, CRect(100, 50, 200, 150));
  ASSERT_TRUE(::IsWindow(combo.m_hWnd));
  CRect r;
  combo.GetWindowRect(&r);
  // Only the left edge moves, from 100 to 99, which makes the window 101 wide; the other three
  // edges stay as given.
  EXPECT_EQ(r, CRect(99, 50, 200, 150));
  EXPECT_TRUE(combo.GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(combo.GetStyle() & WS_POPUP);
  EXPECT_TRUE(combo.IsWindowVisible());
  EXPECT_EQ(::GetParent(combo.m_hWnd), ::GetDesktopWindow());
  EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
  EXPECT_FALSE(combo.m_bCustomColors);
  // The system menu's commands do nothing.
  combo.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  // Default handling of SC_CLOSE would send WM_CLOSE and destroy the window, so its survival shows
  // that the command was swallowed.
  EXPECT_TRUE(::IsWindow(combo.m_hWnd));
}

TEST_F(ComboPopup, ListCommandsGoToTheOwnerOthersStayWithThePopup) {
  // Created on the heap because the test deletes it to see what happens to its list.
  auto* combo = new CCountingCombo(&owner, nullptr, CRect(10, 10, 110, 90));
  auto* list = new CListBox;
  ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(1, 0, 99, 80), combo, 5));
  // This pointer tells the pop-up which child is its list. It also hands the list over: deleting
  // the pop-up destroys it, so the test must not delete it as well.
  combo->m_pListBox = list;
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 5, 5), combo, 6));

  combo->SendMessage(WM_COMMAND, MAKEWPARAM(5, LBN_SELCHANGE), (LPARAM)list->m_hWnd);
  ASSERT_EQ(owner.commands.size(), 1u);
  EXPECT_EQ(owner.commands[0].first, (WPARAM)MAKEWPARAM(5, LBN_SELCHANGE));
  EXPECT_EQ(owner.commands[0].second, (LPARAM)list->m_hWnd);
  combo->SendMessage(WM_COMMAND, MAKEWPARAM(6, 0), (LPARAM)other.m_hWnd);
  EXPECT_EQ(owner.commands.size(), 1u);
  // Both commands pass through the pop-up's own OnCommand, and only the list's one travels on,
  // hence 2 here against 1 at the owner.
  EXPECT_EQ(combo->own, 2);
  other.DestroyWindow();
  // The handle is copied first because the list object must not be touched once the pop-up is
  // gone.
  const HWND listWnd = list->m_hWnd;
  delete combo;  // takes its list with it
  EXPECT_FALSE(::IsWindow(listWnd));
}

TEST_F(ComboPopup, CustomColoursPaintTheList) {
  CGXGridCombo combo(&owner, nullptr, CRect(10, 10, 110, 90));
  CClientDC dc(&combo);
  EXPECT_NE(combo.SendMessage(WM_CTLCOLORLISTBOX, (WPARAM)dc.GetSafeHdc(), 0), (LRESULT)0);  // the default brush
  combo.SetColors(kRed, kBlue);
  combo.SetColors(kBlue, kRed);  // a second call replaces the brush
  // The message has two results: it returns the background brush and, as a side effect, sets the
  // colours on the DC passed in WPARAM. SetColors takes the text colour first, so after the second
  // call the text is blue on red.
  const HBRUSH brush = (HBRUSH)combo.SendMessage(WM_CTLCOLORLISTBOX, (WPARAM)dc.GetSafeHdc(), 0);
  EXPECT_EQ(brush, (HBRUSH)combo.m_brush.GetSafeHandle());
  EXPECT_EQ(dc.GetTextColor(), kBlue);
  EXPECT_EQ(dc.GetBkColor(), kRed);
  LOGBRUSH lb{};
  ::GetObject(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, kRed);
}

// ---- tab rows ---------------------------------------------------------------------------------------------------

class TabRows : public ComboPopup {
protected:
  // The columns of row y in [x0, x1) that are not the background.
  static std::vector<int> InkColumns(CDC& dc, int y0, int y1, int x0, int x1) {
    // Each column is listed once, at its first pixel that is not white, and in rising order, so
    // back() is the rightmost ink. This works only on an area already painted white.
    std::vector<int> xs;
    for (int x = x0; x < x1; x++)
      for (int y = y0; y < y1; y++)
        if (dc.GetPixel(x, y) != kWhite) {
          xs.push_back(x);
          break;
        }
    return xs;
  }
  static CString Bitmap() {
    CString value;
    GxGetDIBPool()->MakeBitmapValueFromId(20028, value);
    return value;
  }
  static CSize BitmapSize() {
    CGXDIB dib;
    dib.Attach((HGLOBAL)GxGetDIBPool()->LookupDIB(Bitmap()));
    const CSize size(dib.m_nWidth, dib.m_nHeight);
    // The handle belongs to the pool and is only borrowed for reading the size, so it is let go
    // before the local object is destroyed.
    dib.Detach();
    return size;
  }
};

TEST_F(TabRows, FieldsSplitByTabsWithTheMarkedColumnSkippingTheFirst) {
  struct Case {
    const char* text;
    BOOL single;
    int marked, tabs;
    std::vector<CString> fields;
  } cases[] = {
      {"a\tb\tc", FALSE, -1, 2, {"a", "b", "c"}},
      {"a\tb\tc", TRUE, -1, 2, {"a\tb\tc"}},
      {"a\tb\tc", FALSE, 1, 1, {"b", "c"}},
      {"abc", FALSE, -1, 2, {"abc", "", ""}},
      {"a\tb\tc\td", FALSE, -1, 1, {"a", "b"}},
      {"", FALSE, 0, 0, {""}},
  };
  // A row yields tabs + 1 fields: missing ones are filled with empty texts, as for "abc", and
  // surplus ones are dropped, so "a\tb\tc\td" with one tab gives a and b. Marked column 1 leaves
  // out "a" before the counting. The single-column flag keeps the whole row, tabs included, as one
  // field.
  for (const Case& c : cases) EXPECT_EQ(GxTabRowFields(c.text, c.single, c.marked, c.tabs), c.fields) << c.text;
}

TEST_F(TabRows, MeasureRaisesWidthsToTextsAndBitmaps) {
  ScratchDC img(&parent, 10, 10, kWhite);
  const CString row = "ab\t" + Bitmap() + "\tlonger text";
  int widths[3] = {1, 1, 1000};
  // The widths go in as minimums and come out raised where a field needs more, so the caller must
  // fill them beforehand and can call again for further rows.
  GxTabMeasureColumns(&img.dc, row, 3, widths);
  EXPECT_EQ(widths[0], img.dc.GetTextExtent("ab", 2).cx);
  EXPECT_EQ(widths[1], BitmapSize().cx);
  EXPECT_EQ(widths[2], 1000);  // never lowered
  int first[1] = {0};
  GxTabMeasureColumns(&img.dc, row, 1, first);  // only the first n fields
  EXPECT_EQ(first[0], widths[0]);

  int height = 1;
  // The height is a running maximum too, and the -1 stands for no marked column.
  GxTabMaxBitmapHeight(row, height, FALSE, -1, 2);
  EXPECT_EQ(height, BitmapSize().cy);
  height = 1;
  GxTabMaxBitmapHeight("text\tonly", height, FALSE, -1, 1);  // texts do not count
  EXPECT_EQ(height, 1);
  height = 1;
  GxTabMaxBitmapHeight(Bitmap() + "\tx", height, FALSE, 1, 1);  // the marked column skips the bitmap
  EXPECT_EQ(height, 1);
}

TEST_F(TabRows, DrawRowPutsLinesAtTabsLessTwoAndFieldsInTheirCells) {
  ScratchDC img(&parent, 200, 20, kRed);
  const int tabs[2] = {50, 120};
  const CRect row(10, 2, 190, 18);
  GxTabDrawRow(&img.dc, row, "", FALSE, -1, 2, tabs, kBlue, kWhite, RGB(0, 0, 0));
  EXPECT_EQ(img.dc.GetPixel(9, 5), kRed);  // nothing outside the row
  EXPECT_EQ(img.dc.GetPixel(10, 2), kWhite);
  // Tab positions count from the row's left edge and each line stands 2 before its tab: 10 + 50 -
  // 2 = 58 and 10 + 120 - 2 = 128. The empty text leaves no other ink.
  EXPECT_EQ(InkColumns(img.dc, 2, 18, 10, 190), (std::vector<int>{58, 128}));
  EXPECT_EQ(img.dc.GetPixel(58, 2), kBlue);
  EXPECT_EQ(img.dc.GetPixel(58, 17), kBlue);
  // The bottom of the row is exclusive: 17 is the last painted line and 18 still shows the old
  // red.
  EXPECT_EQ(img.dc.GetPixel(58, 18), kRed);

  // A row without tabs is one field; with the single-column flag no lines are drawn.
  GxTabDrawRow(&img.dc, row, "x", TRUE, -1, 2, tabs, kBlue, kWhite, RGB(0, 0, 0));
  std::vector<int> ink = InkColumns(img.dc, 2, 18, 10, 190);
  ASSERT_FALSE(ink.empty());
  // A line at the second tab would leave ink at 128, so this bound shows that it was not drawn.
  EXPECT_LT(ink.back(), 60);
  // Texts per cell: the marked column skips the first field.
  GxTabDrawRow(&img.dc, row, "skip\tA\tB", FALSE, 1, 1, tabs, kBlue, kWhite, RGB(0, 0, 0));
  ink = InkColumns(img.dc, 2, 18, 10, 190);
  const int w = img.dc.GetTextExtent("A", 1).cx;
  ASSERT_FALSE(ink.empty());
  // Counts inked columns in a half-open range. With "skip" left out, "A" starts at 10 and "B" at
  // the tab stop 10 + 50 = 60; the checks after each text make sure that nothing else lands
  // between it and the next line position.
  auto inkIn = [&](int x0, int x1) { return std::count_if(ink.begin(), ink.end(), [&](int x) { return x >= x0 && x < x1; }); };
  EXPECT_GT(inkIn(10, 10 + w), 0);  // "A" at the row's left
  EXPECT_EQ(inkIn(10 + w + 1, 58), 0);
  EXPECT_GT(inkIn(60, 60 + w), 0);  // "B" from the tab stop
  EXPECT_EQ(inkIn(60 + w + 1, 128), 0);
}

TEST_F(TabRows, ABitmapFieldIsDrawnAtItsSizeCentredVertically) {
  const CSize bm = BitmapSize();
  ASSERT_GT(bm.cx, 0);
  ScratchDC img(&parent, 200, 60, kRed);
  const int tabs[1] = {60};
  const CRect row(0, 0, 200, 40);
  GxTabDrawRow(&img.dc, row, "t\t" + Bitmap(), FALSE, -1, 1, tabs, kBlue, kWhite, RGB(0, 0, 0));
  // The bitmap's rows: from (40 - h) / 2 for h rows, in the second cell from x = 60.
  int top = -1, bottom = -1;
  // The scan starts at the tab stop 60, past the dividing line at 58, so it can find only the
  // bitmap's own pixels.
  for (int y = 0; y < 40; y++)
    for (int x = 60; x < 60 + bm.cx; x++)
      if (img.dc.GetPixel(x, y) != kWhite) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  ASSERT_GE(top, 0);
  // These are bounds and not equalities because the bitmap's outer rows may themselves be white.
  // For a bitmap 16 high the rows would be (40 - 16) / 2 = 12 up to 27.
  EXPECT_GE(top, (40 - bm.cy) / 2);
  EXPECT_LT(bottom, (40 - bm.cy) / 2 + bm.cy);
  // The second cell runs on to 200, so a white pixel just past the bitmap's width shows that it
  // was not stretched to fill the cell.
  EXPECT_EQ(img.dc.GetPixel(60 + bm.cx, 20), kWhite);  // at its own size
  // An unknown bitmap shows as text.
  EXPECT_EQ(GxTabFieldBitmap("#BMP(54321)"), nullptr);
  EXPECT_EQ(GxTabFieldBitmap("plain"), nullptr);
}

// ---- the header ---------------------------------------------------------------------------------------------------

TEST_F(TabRows, HeaderDrawsRaisedInnerCellsPerColumnAndSkipsTheMarkedFirstField) {
  CGXTabbedLBoxHeader header;
  ASSERT_TRUE(header.Create());
  EXPECT_TRUE(header.GetExStyle() & WS_EX_TOOLWINDOW);
  // The header is given a pointer to this array, so the array must stay alive while the header can
  // still paint; the window is destroyed before it goes out of scope.
  int tabs[2] = {60, 130};
  header.m_bColumns = TRUE;
  header.m_nTabCount = 2;
  header.m_pTabs = tabs;
  header.m_sText = "Id\tName\tColour";
  header.SetWindowPos(nullptr, 20, 20, 200, 20, SWP_NOZORDER | SWP_SHOWWINDOW);
  Repaint(header);
  const COLORREF face = LookupSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT),
                 shadow = ::GetSysColor(COLOR_BTNSHADOW);
  auto px = [&](int x, int y) { return platform::headless::GetWindowPixel(header.m_hWnd, CPoint(x, y)); };
  // Cells [0, 59), [60, 129), [130, 200): raised-inner edges, light top-left, shadow bottom-right.
  for (int left : {0, 60, 130}) {
    EXPECT_EQ(px(left, 10), light) << left;
    EXPECT_EQ(px(left + 5, 0), light) << left;
  }
  for (int right : {58, 128, 199}) EXPECT_EQ(px(right, 10), shadow) << right;
  EXPECT_EQ(px(59, 10), face);  // the gap between two cells
  EXPECT_TRUE(platform::headless::SnapshotWindow(header.m_hWnd, GridSnapshotPath("tabbed_header_columns")));

  // The marked column hides the first field: the first cell shows "Name", as a header without "Id" does.
  auto firstCellInk = [&] {
    // The number of pixels that differ from the face serves as a fingerprint of the text in the
    // first cell. The ranges stay inside the raised edges at 0 and 58, which would otherwise be
    // counted too.
    int n = 0;
    for (int x = 1; x < 58; x++)
      for (int y = 2; y < 18; y++) n += px(x, y) != face;
    return n;
  };
  header.m_nMarkedColumn = 1;
  Repaint(header);
  const int marked = firstCellInk();
  header.m_nMarkedColumn = -1;
  // The text now starts with "Name" and no column is marked, so the first cell must draw exactly
  // as before and give the same count. Putting "Id" back changes the count, which proves that the
  // fingerprint can tell the two texts apart.
  header.m_sText = "Name\tColour";
  Repaint(header);
  EXPECT_GT(marked, 0);
  EXPECT_EQ(firstCellInk(), marked);
  header.m_sText = "Id\tName\tColour";
  Repaint(header);
  EXPECT_NE(firstCellInk(), marked);

  // Columns off: one cell over the whole width.
  header.m_bColumns = FALSE;
  Repaint(header);
  EXPECT_EQ(px(199, 10), shadow);
  // With columns on, 58 held the first cell's right edge. Now that edge exists only at 199, the
  // end of the window.
  EXPECT_NE(px(58, 10), shadow);
  header.DestroyWindow();

  // The flag takes effect when the window is created, so it must be set before Create. It is part
  // of the shared library state and is therefore cleared again below.
  GXGetLibraryState()->m_bTabHeaderNoToolWindow = TRUE;
  CGXTabbedLBoxHeader plain;
  ASSERT_TRUE(plain.Create());
  EXPECT_FALSE(plain.GetExStyle() & WS_EX_TOOLWINDOW);
  GXGetLibraryState()->m_bTabHeaderNoToolWindow = FALSE;
  plain.DestroyWindow();
}

}  // namespace
