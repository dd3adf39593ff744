// The workbook: the width rule of its tabs, their 7-point shape, shortened titles with tips, activation by a click
// on a tab, closing sheets, the classic and the flat look on pixels, and a sheet that holds a control bar.
#include "toolkit/frames/workbook/workbook_wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend/headless.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/tests/solid_icon.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/workbook/worksheet_wnd.h"

namespace {

std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A workbook that can refuse one sheet.
class Book : public SECWorkbookWnd {
public:
  // Compared by address only; while it is null every sheet may be activated.
  SECWorksheetWnd* m_pRefused = nullptr;
  BOOL CanActivateSheet(SECWorksheetWnd* pSheet) override { return pSheet != m_pRefused; }
};

class SECWorkbookTest : public ::testing::Test {
protected:
  // The frame is created first and then widened or narrowed by the amount its MDI client misses
  // 600 pixels, so the expected tab widths do not depend on the frame's borders. The final assert
  // stops a test whose numbers would not hold.
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    book = new Book;
    ASSERT_TRUE(book->Create(nullptr, "Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 700, 500)));
    book->SetShowTabs(TRUE);
    // The MDI client 600 pixels wide.
    const int extra = 600 - MdiClient().Width();
    book->SetWindowPos(nullptr, 0, 0, 690 + extra, 490, SWP_NOMOVE | SWP_NOZORDER);
    book->RecalcLayout();
    platform::headless::PumpUntilIdle();
    ASSERT_EQ(MdiClient().Width(), 600);
  }
  void TearDown() override {
    if (::IsWindow(book->m_hWnd)) book->DestroyWindow();
  }
  // Converted to the book's client coordinates, the same ones that GetTabPolygon and Pixel use.
  CRect MdiClient() const {
    CRect r;
    ::GetWindowRect(book->m_hWndMDIClient, &r);
    book->ScreenToClient(&r);
    return r;
  }
  SECWorksheetWnd* AddSheet(const char* title) {
    auto* sheet = new SECWorksheetWnd;
    EXPECT_TRUE(sheet->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                              book));
    sheet->ShowWindow(SW_SHOW);  // as the template's initial update shows a new frame
    // The newest sheet becomes the active one, so after several calls the last sheet added has the
    // raised tab. Pumping lets the posted messages finish before a test looks at the state.
    book->MDIActivate(sheet);
    platform::headless::PumpUntilIdle();
    return sheet;
  }
  // The sheet has to be in the book; otherwise the checks fail and seven points at (0, 0) come
  // back.
  std::vector<POINT> Polygon(SECWorksheetWnd* sheet) {
    std::vector<POINT> p(7);
    int count = 0;
    EXPECT_TRUE(book->GetTabPolygon(sheet, p.data(), count));
    EXPECT_EQ(count, 7);
    return p;
  }
  // Points 0 and 5 are the top corners and point 3 lies on the bottom edge. A lowered tab 90 wide
  // and 23 high gives its left edge plus 45 and its top plus 11.
  CPoint TabCentre(SECWorksheetWnd* sheet) {
    const auto p = Polygon(sheet);
    return CPoint((p[0].x + p[5].x) / 2, (p[0].y + p[3].y) / 2);
  }
  COLORREF Pixel(CPoint client) { return platform::headless::GetWindowPixel(book->m_hWnd, client); }
  Book* book = nullptr;
};

TEST_F(SECWorkbookTest, TabWidthFollowsTheSheetCountAndAnEmptyStripStaysEmpty) {
  struct Case {
    int sheets;
    int width;
  };
  std::vector<SECWorksheetWnd*> sheets;
  // The width is (600 + 5) / count, at most 90: 605 / 2 = 302 is cut to 90, 605 / 30 gives 20 and
  // 605 / 7 gives 86. Going from 30 to 7 also checks that the width grows again when sheets close.
  for (const Case c : {Case{2, 90}, Case{30, 20}, Case{7, 86}}) {
    while ((int)sheets.size() < c.sheets) sheets.push_back(AddSheet("Sheet"));
    while ((int)sheets.size() > c.sheets) {
      sheets.back()->MDIDestroy();
      sheets.pop_back();
    }
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(book->GetSheetCount(), c.sheets);
    EXPECT_EQ(book->m_nTabWidth, c.width) << c.sheets;
  }
  // Hidden sheets count in the width, not in the positions.
  sheets[1]->ShowWindow(SW_HIDE);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(book->m_nTabWidth, 86);
  // Sheet 0 is the only visible one before sheet 2, so the position is 1 although its index is 2.
  EXPECT_EQ(book->VisiblePosition(sheets[2]), 1);
  // Closing every sheet: no division by zero, nothing drawn in the strip.
  for (SECWorksheetWnd* s : sheets) s->MDIDestroy();
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(book->GetSheetCount(), 0);
  book->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // Samples every seventh pixel, 14 below the strip's top, which is 10 below the top edge of a
  // tab, so a tab left behind would show up.
  const CRect strip = book->GetTabStripRect();
  for (int x = strip.left + 2; x < strip.right - 2; x += 7)
    EXPECT_EQ(Pixel(CPoint(x, strip.top + 14)), ::GetSysColor(COLOR_BTNFACE)) << x;
}

TEST_F(SECWorkbookTest, TabsAreSevenPointPolygonsAndTheActiveOneIsRaised) {
  SECWorksheetWnd* first = AddSheet("One");
  SECWorksheetWnd* second = AddSheet("Two");
  ASSERT_EQ(book->m_nActiveSheet, 1);
  const CRect R = MdiClient();
  // Two sheets give 605 / 2 = 302, cut to 90. The tabs start 4 pixels below the MDI client.
  const int W = 90, y0 = R.bottom + 4;
  const std::vector<POINT> flatFirst{{R.left, y0},          {R.left, y0 + 21}, {R.left + 2, y0 + 23},
                                     {R.left + 88, y0 + 23}, {R.left + 90, y0 + 21}, {R.left + 90, y0},
                                     {R.left, y0}};
  // Compares all seven points, the last of which repeats the first to close the outline.
  auto same = [](const std::vector<POINT>& a, const std::vector<POINT>& b) {
    for (size_t i = 0; i < 7; ++i)
      if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
  };
  EXPECT_TRUE(same(Polygon(first), flatFirst));
  // Raised: 2 to the left, 4 wider, 2 taller.
  const int x0 = W - 2 + R.left;
  const std::vector<POINT> raised{{x0, y0},      {x0, y0 + 21},      {x0 + 2, y0 + 25}, {x0 + 92, y0 + 25},
                                  {x0 + 94, y0 + 21}, {x0 + 94, y0}, {x0, y0}};
  EXPECT_TRUE(same(Polygon(second), raised));
  // With a 16-pixel icon the text starts 16 + 3 pixels right of the bottom-left corner point and
  // ends 2 pixels before the tab's right edge.
  const CRect text = book->GetTabTextRect(Polygon(second).data(), 16);
  EXPECT_EQ(text, CRect(x0 + 2 + 16 + 3, y0, x0 + 92, y0 + 25));
  // The flat look raises no tab sideways.
  book->SetFlatLook(TRUE);
  EXPECT_EQ(Polygon(second)[0].x, W + R.left);
  EXPECT_EQ(Polygon(second)[5].x, W + R.left + 90);
}

TEST_F(SECWorkbookTest, LongTitlesAreShortenedAndGetATip) {
  SECWorksheetWnd* small = AddSheet("abc");
  SECWorksheetWnd* longer = AddSheet("A sheet with a very long title indeed");
  for (int i = 0; i < 5; ++i) AddSheet("Filler");
  CClientDC dc(book);
  // FitTitle measures with whatever font the DC holds, so the tab font must be selected first.
  dc.SelectObject(book->m_hTabFont);
  struct Case {
    const char* title;
    int width;
    const char* drawn;
  };
  // A title under four characters comes back whole even when it is too wide. "abcd" at width 2 is
  // tried as "a..." and ends as "...", which is returned although it does not fit either.
  const Case cases[] = {{"abc", 2, "abc"}, {"abcd", 2, "..."}, {"Sheet", 500, "Sheet"}};
  for (const Case& c : cases) EXPECT_EQ(book->FitTitle(&dc, c.title, c.width), CString(c.drawn)) << c.title;
  const CString fitted = book->FitTitle(&dc, "A sheet with a very long title indeed", 60);
  EXPECT_EQ(fitted.Right(3), CString("..."));
  EXPECT_LE(dc.GetTextExtent(fitted).cx, 60);
  // Guards against cutting too much: adding one x must bring the text past 60 less the width of an
  // x, so at most about two such widths stay unused.
  EXPECT_GT(dc.GetTextExtent(fitted + "x").cx, 60 - dc.GetTextExtent("x").cx);
  EXPECT_TRUE(book->TabTextFits(small));
  // Seven sheets make tabs 86 wide, which leaves at most 79 pixels for the title.
  EXPECT_FALSE(book->TabTextFits(longer));
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  // The tip id is the visible position plus one; the longer title is at position 1, so its id is
  // 2.
  EXPECT_EQ(book->OnToolHitTest(TabCentre(longer), &ti), 2);
  EXPECT_STREQ(ti.lpszText, "A sheet with a very long title indeed");
  EXPECT_EQ(ti.uId, 2u);
  // OnToolHitTest allocates the text with malloc and leaves it to the caller.
  std::free(ti.lpszText);
  EXPECT_EQ(book->OnToolHitTest(TabCentre(small), nullptr), -1);
}

TEST_F(SECWorkbookTest, AClickActivatesASheetUnlessRefusedAndClosingTheActiveOneActivatesAnother) {
  SECWorksheetWnd* a = AddSheet("Alpha");
  SECWorksheetWnd* b = AddSheet("Beta");
  SECWorksheetWnd* c = AddSheet("Gamma");
  ASSERT_EQ(book->MDIGetActive(), c);
  book->m_pRefused = b;
  struct Case {
    SECWorksheetWnd* clicked;
    SECWorksheetWnd* active;
  };
  // The refused click on Beta comes while Alpha is active and must leave Alpha active. Both the
  // MDI client's active sheet and the book's own index are checked, since they are kept apart and
  // must agree.
  for (const Case k : {Case{a, a}, Case{b, a}, Case{c, c}}) {
    platform::headless::Click(book->m_hWnd, TabCentre(k.clicked));
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(book->MDIGetActive(), k.active);
    EXPECT_EQ(book->GetSheet(book->m_nActiveSheet), k.active);
    EXPECT_FALSE(k.clicked->m_bPressed);  // the release clears the mark
  }
  // The active tab is drawn raised: its bottom line lies 2 pixels below the others'.
  const auto pc = Polygon(c);
  book->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(Pixel(CPoint((pc[2].x + pc[3].x) / 2, pc[3].y)), RGB(0, 0, 0));
  c->MDIDestroy();
  platform::headless::PumpUntilIdle();
  SECWorksheetWnd* now = book->GetSheet(book->m_nActiveSheet);
  // With no active sheet the index is -1 and GetSheet returns null, so this is asserted before the
  // sheet is used for a polygon.
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(book->MDIGetActive(), now);
  book->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const auto pn = Polygon(now);
  EXPECT_EQ(Pixel(CPoint((pn[2].x + pn[3].x) / 2, pn[3].y)), RGB(0, 0, 0));
}

TEST_F(SECWorkbookTest, FiveSheetsInTheClassicAndTheFlatLook) {
  const char* titles[] = {"Agents", "Groups", "Calls", "A rather long sheet title", "Log"};
  SECWorksheetWnd* sheets[5];
  for (int i = 0; i < 5; ++i) sheets[i] = AddSheet(titles[i]);
  book->MDIActivate(sheets[1]);
  // A red icon on the first sheet, drawn 16 x 16 before its title.
  book->SetSheetIcon(sheets[0], MakeSolidIcon(16, RGB(255, 0, 0)));  // the sheet owns it
  platform::headless::PumpUntilIdle();
  for (bool flat : {false, true}) {
    book->SetFlatLook(flat);
    book->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    platform::headless::PumpUntilIdle();
    const auto p = Polygon(sheets[1]);
    // Three pixels above the bottom line is clear of the shadow line that the classic look draws
    // one pixel above it.
    const CPoint inside((p[2].x + p[3].x) / 2, p[3].y - 3);
    EXPECT_EQ(Pixel(inside), flat ? ::GetSysColor(COLOR_WINDOW) : ::GetSysColor(COLOR_BTNFACE)) << flat;
    EXPECT_EQ(Pixel(CPoint(inside.x, p[3].y)), flat ? ::GetSysColor(COLOR_WINDOWFRAME) : RGB(0, 0, 0)) << flat;
    // Some ink of the title inside the tab.
    int ink = 0;
    // Counts dark pixels, those with a red part below 0x60, in the whole text rectangle.
    const CRect text = book->GetTabTextRect(p.data(), 0);
    for (int y = text.top; y < text.bottom; ++y)
      for (int x = text.left; x < text.right; ++x) ink += GetRValue(Pixel(CPoint(x, y))) < 0x60;
    EXPECT_GT(ink, 5) << flat;
    const auto p0 = Polygon(sheets[0]);
    // The icon starts 1 pixel right of point 2 and 4 below the tab's top; adding 8 both ways hits
    // its centre.
    EXPECT_EQ(Pixel(CPoint(p0[2].x + 1 + 8, p0[0].y + 4 + 8)), RGB(255, 0, 0)) << flat;
    EXPECT_TRUE(platform::headless::SnapshotWindow(
        book->m_hWnd, SnapshotPath(flat ? "frames-workbook-flat.png" : "frames-workbook-classic.png")));
  }
}

TEST_F(SECWorkbookTest, AControlBarSheetResizesItsBarAndClosingHidesIt) {
  auto* bar = new SECControlBar;
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->Create(book, "Bar sheet", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0, 1200));
  auto* sheet = new SECControlBarWorksheet;
  // Created without a title, so the text read back below can only come from the hosted bar.
  ASSERT_TRUE(sheet->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), book));
  sheet->ShowWindow(SW_SHOW);
  ASSERT_TRUE(sheet->HostBar(bar));
  EXPECT_EQ(sheet->GetBar(), bar);
  CString title;
  sheet->GetWindowText(title);
  EXPECT_EQ(title, CString("Bar sheet"));
  EXPECT_FALSE(::GetWindowLong(sheet->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  // Two widths show that the bar follows each resize and was not just sized once by HostBar.
  for (int width : {320, 410}) {
    sheet->SetWindowPos(nullptr, 0, 0, width, 260, SWP_NOMOVE | SWP_NOZORDER);
    platform::headless::PumpUntilIdle();
    CRect client, barRect;
    sheet->GetClientRect(&client);
    bar->GetWindowRect(&barRect);
    const int border = SECGetSystemColors().m_cxBorder;
    EXPECT_EQ(barRect.Width(), client.Width() + 2 * border) << width;
  }
  // Closing such a sheet hides it: the window stays alive, the bar disappears with it and the book
  // still counts it.
  sheet->SendMessage(WM_CLOSE);
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(::IsWindow(sheet->m_hWnd));
  EXPECT_FALSE(sheet->IsWindowVisible());
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_EQ(book->GetSheetCount(), 1);  // a hidden sheet keeps its place
}

}  // namespace
