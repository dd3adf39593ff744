#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tab_wnd/tab_wnd.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/engine/view/tests/grid_view_fixture.h"
#include "grid/model/style/styles_map.h"
#include "platform/framework/docview/print_info.h"
#include "platform/print/printer.h"
#include "platform/print/tests/pdf_reader.h"
#include "platform/window/input.h"

namespace {

using platform::headless::PumpUntilIdle;

// A sheet that answers the tab window's hand-shake as scripted and counts renames.
class CSheet : public CWnd {
public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 914) return wParam ? enterAnswer : leaveAnswer;
    if (message == WM_USER + 912) return renamable;
    if (message == WM_USER + 913) renamed.push_back((int)wParam);
    if (message == WM_USER + 911) index = (int)wParam;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  LRESULT leaveAnswer = 1, enterAnswer = 0, renamable = 1;
  int index = -1;
  std::vector<int> renamed;
};

class TabWnd : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    GxInit();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                nullptr));
    tabs.Create(&parent, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 1);
    tabs.MoveWindow(0, 0, 600, 400);
    const char* names[] = {"Sheet 1", "Sheet 2", "Sheet 3"};
    for (int i = 0; i < 3; i++) {
      ASSERT_TRUE(sheets[i].Create(AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 10, 10), &tabs, 10 + i));
      tabs.AttachWnd(&sheets[i], names[i]);
    }
    PumpUntilIdle();
  }
  void TearDown() override {
    tabs.DestroyWindow();
    parent.DestroyWindow();
  }
  CWnd parent;
  CGXTabWnd tabs;
  CSheet sheets[3];
};

TEST_F(TabWnd, SheetsAttachAsTabsAndTheFirstIsShown) {
  EXPECT_EQ(tabs.GetBeam().GetCount(), 3);
  EXPECT_EQ(tabs.GetActivePane(), &sheets[0]);
  EXPECT_TRUE(sheets[0].IsWindowVisible());
  EXPECT_FALSE(sheets[1].IsWindowVisible());
  EXPECT_EQ(sheets[2].index, 2);
  EXPECT_EQ(tabs.GetTabName(1), CString("Sheet 2"));
  // The bars are the tab window's, with the ids views look for.
  EXPECT_EQ(::GetDlgItem(tabs.m_hWnd, 0xEA00), tabs.m_wndHorz.m_hWnd);
  EXPECT_EQ(::GetDlgItem(tabs.m_hWnd, 0xEA10), tabs.m_wndVert.m_hWnd);
  EXPECT_EQ(GXGetLibraryState()->FindScrollBarParent(&sheets[1]), &tabs);
}

TEST_F(TabWnd, TheHandShakeDecidesTheSwitch) {
  // The tab already shown answers 0.
  EXPECT_FALSE(tabs.SwitchSheet(0));
  struct Case {
    LRESULT leave, enter;
    bool switched;
  } cases[] = {{1, 0, true}, {0, 1, true}, {0, 0, false}};
  for (const Case& c : cases) {
    CWnd* before = tabs.GetActivePane();
    auto* shown = static_cast<CSheet*>(before);
    shown->leaveAnswer = c.leave;
    CSheet* target = shown == &sheets[1] ? &sheets[2] : &sheets[1];
    target->enterAnswer = c.enter;
    tabs.ActivateSheet(target);
    EXPECT_EQ(tabs.GetActivePane(), c.switched ? target : before) << c.leave << c.enter;
    EXPECT_EQ(tabs.GetBeam().GetCurSel(), tabs.GetBeam().FindTab(tabs.GetActivePane()));
  }
}

TEST_F(TabWnd, TheRenameBoxOpensOnceAndEscapeKeepsTheLabel) {
  tabs.SendMessage(WM_USER + 902, 0, 0);
  CGXEditLabelPopup* box = tabs.GetLabelEditor();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(box->m_hWnd), 23001);
  tabs.SendMessage(WM_USER + 902, 0, 0);
  EXPECT_EQ(tabs.GetLabelEditor(), box);
  box->SetWindowText("Renamed");
  box->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  PumpUntilIdle();
  EXPECT_EQ(tabs.GetLabelEditor(), nullptr);
  EXPECT_EQ(tabs.GetTabName(0), CString("Sheet 1"));

  // Enter stores the text and tells the sheet.
  tabs.SendMessage(WM_USER + 902, 0, 0);
  ASSERT_NE(tabs.GetLabelEditor(), nullptr);
  tabs.GetLabelEditor()->SetWindowText("Renamed");
  tabs.GetLabelEditor()->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  PumpUntilIdle();
  EXPECT_EQ(tabs.GetTabName(0), CString("Renamed"));
  EXPECT_EQ(sheets[0].renamed, std::vector<int>{0});
  // A sheet that refuses renaming gets no box.
  sheets[0].renamable = 0;
  tabs.SendMessage(WM_USER + 902, 0, 0);
  EXPECT_EQ(tabs.GetLabelEditor(), nullptr);
}

TEST_F(TabWnd, TheBeamFollowsTheWindowWidthInProportionAlsoOnWideScreens) {
  // The first size gave half the width.
  EXPECT_EQ(tabs.m_nBeamWidth, 300);
  tabs.MoveWindow(0, 0, 1200, 400);
  const int area = tabs.GetBeam().GetButtonAreaWidth() - 20;
  EXPECT_NEAR(tabs.m_nBeamWidth, 2 * (300 - area) + area, 1);
  // Share x width passes 32 bits from about 4600 pixels: the result stays right.
  struct Case {
    int share, area, last, cx, expected;
  } cases[] = {{0, 36, 0, 800, 40000},
               {300000, 36, 6000, 12000, 600000 - 1600},
               {460000, 16, 9200, 18400, 920000 - (16 - 20) * 100}};
  for (const Case& c : cases)
    EXPECT_EQ(GxTabBeamShareAfterResize(c.share, c.area, c.last, c.cx, c.last > 0), c.expected) << c.cx;
}

TEST_F(TabWnd, EachTabKeepsItsScrollBarState) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 10, 40, 0};
  ::SetScrollInfo(tabs.m_wndVert.m_hWnd, SB_CTL, &info, TRUE);
  tabs.ActivateSheet(&sheets[1]);
  info.nPos = 5;
  ::SetScrollInfo(tabs.m_wndVert.m_hWnd, SB_CTL, &info, TRUE);
  tabs.ActivateSheet(&sheets[0]);
  EXPECT_EQ(::GetScrollPos(tabs.m_wndVert.m_hWnd, SB_CTL), 40);
  tabs.ActivateSheet(&sheets[1]);
  EXPECT_EQ(::GetScrollPos(tabs.m_wndVert.m_hWnd, SB_CTL), 5);
}

// Grid views as sheets: views never borrow bars they have themselves, and the tab labels follow the sheet names.
class TabWndOfViews : public GridViewFixture {
protected:
  // A visible parent holding a tab window with both bars, 640 x 400.
  void MakeTabs(CWnd& parent, CGXTabWnd& tabs) {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400, nullptr,
                                nullptr));
    tabs.Create(&parent, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 1);
    tabs.MoveWindow(0, 0, 640, 400);
  }
};

TEST_F(TabWndOfViews, ThreeGridSheetsShowInTheTabWindow) {
  CWnd parent;
  CGXTabWnd tabs;
  MakeTabs(parent, tabs);
  CTestGridView* views[3] = {};
  for (int i = 0; i < 3; i++) {
    views[i] = new CTestGridView;
    ASSERT_TRUE(views[i]->Create(nullptr, "", WS_CHILD | (i == 2 ? WS_VSCROLL : 0), CRect(0, 0, 10, 10), &tabs,
                                 100 + i));
    auto* param = GxLoadLayoutResource("GRID_LAYOUT");
    param->GetData()->StoreRowCount(30 + i);
    param->GetData()->StoreColCount(6);
    views[i]->AttachParam(param, TRUE);
    views[i]->OnInitialUpdate();
    views[i]->SetValueRange(CGXRange(1, 1), CString("Sheet ") + CString(std::to_string(i + 1).c_str()));
    // A view with a bar of its own never borrows the tab window's.
    EXPECT_EQ(views[i]->GetScrollBarCtrl(SB_VERT), i == 2 ? nullptr : &tabs.m_wndVert);
    EXPECT_EQ(views[i]->GetScrollBarCtrl(SB_HORZ), &tabs.m_wndHorz);
    tabs.AttachWnd(views[i], CString("Sheet ") + CString(std::to_string(i + 1).c_str()));
  }
  tabs.ActivateSheet(views[1]);
  PumpUntilIdle();
  EXPECT_EQ(tabs.GetActivePane(), views[1]);
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("tab_wnd_three_sheets")));
  // The beam's current tab is drawn in the window colour.
  CRect beam;
  tabs.GetBeam().GetClientRect(&beam);
  const int x = tabs.GetBeam().GetTabX(1) + tabs.GetBeam().GetTab(1).nWidth / 2;
  EXPECT_EQ(platform::headless::GetWindowPixel(tabs.GetBeam().m_hWnd, CPoint(x, 2)), ::GetSysColor(COLOR_WINDOW));

  // A grid's sheet name goes to its tab through the tab interface.
  views[1]->GetParam()->m_sString = "Totals";
  GXGetLibraryState()->m_pWindowNameHook->SetWindowName(views[1], "Totals", TRUE);
  EXPECT_EQ(tabs.GetTabName(1), CString("Totals"));
  CString name;
  EXPECT_TRUE(GXGetLibraryState()->m_pWindowNameHook->GetWindowName(name, views[1], 1));
  EXPECT_EQ(name, CString("Totals"));
  for (CTestGridView* v : views) v->DestroyWindow();
  tabs.DestroyWindow();
  parent.DestroyWindow();
}

// A grid window as a sheet: it scrolls with the bars the tab window lends it, and its owner prints it through its
// three printing operations.
TEST_F(TabWndOfViews, AGridWindowSheetScrollsWithTheLentBarsAndPrints) {
  const std::string pdf = ::testing::TempDir() + "vxa_grid_wnd_print_" + std::to_string(getpid()) + ".pdf";
  std::remove(pdf.c_str());
  CWnd parent;
  CGXTabWnd tabs;
  MakeTabs(parent, tabs);
  CGXGridWnd grid;
  ASSERT_TRUE(grid.Create(WS_CHILD, CRect(0, 0, 10, 10), &tabs, 100));
  grid.Initialize();
  grid.GetParam()->GetData()->StoreRowCount(80);
  grid.GetParam()->GetData()->StoreColCount(20);
  for (ROWCOL r = 1; r <= 3; r++)
    grid.SetValueRange(CGXRange(r, 1), ("R" + std::to_string(r) + "C1").c_str());
  grid.SetScrollBarMode(SB_BOTH, 12, TRUE);
  tabs.AttachWnd(&grid, "Grid");
  PumpUntilIdle();
  EXPECT_EQ(grid.GetScrollBarCtrl(SB_VERT), &tabs.m_wndVert);
  EXPECT_EQ(grid.GetScrollBarCtrl(SB_HORZ), &tabs.m_wndHorz);
  grid.UpdateScrollbars(TRUE, FALSE);
  int lo = 0, hi = 0;
  ::GetScrollRange(tabs.m_wndVert.m_hWnd, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_GT(hi, 40);
  // A line down on the tab window's bar scrolls the grid, and the bar follows.
  tabs.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)tabs.m_wndVert.m_hWnd);
  PumpUntilIdle();
  EXPECT_EQ(grid.GetTopRow(), 2u);
  EXPECT_EQ(::GetScrollPos(tabs.m_wndVert.m_hWnd, SB_CTL), 2);

  // The owner's print job of one page.
  HDC hdc = ::CreateDC("PDF", "PDF", pdf.c_str(), nullptr);
  ASSERT_NE(hdc, nullptr);
  {
    CDC dc;
    dc.Attach(hdc);
    dc.m_bPrinting = TRUE;
    CPrintInfo info;
    grid.OnBeginPrinting(&dc, &info);
    DOCINFO di{};
    di.cbSize = sizeof di;
    di.lpszDocName = "Grid";
    ASSERT_GT(::StartDoc(hdc, &di), 0);
    info.m_nCurPage = 1;
    grid.OnGridPrepareDC(&dc, &info);
    ASSERT_GE(::StartPage(hdc), 0);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    grid.OnPrint(&dc, &info);
    EXPECT_GE(::EndPage(hdc), 0);
    EXPECT_GT(::EndDoc(hdc), 0);
    grid.OnEndPrinting(&dc, &info);
    dc.Detach();
  }
  platform::print::DeletePrinterDC(hdc);
  const std::string text = pdftest::RunCommand("pdftotext -layout -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(text.find("R1C1"), std::string::npos) << text;
  EXPECT_NE(text.find("R3C1"), std::string::npos);
  std::remove(pdf.c_str());
  grid.DestroyWindow();
  tabs.DestroyWindow();
  parent.DestroyWindow();
}

// A tab window made by class name (as from a dialog template) has its bars and beam; a grid with a named
// parameter object set up inside it names its tab.
TEST_F(TabWndOfViews, ATabWindowMadeByClassNameHoldsANamedGrid) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400, nullptr,
                              nullptr));
  HWND hTabs = ::CreateWindowEx(0, "CGXTabWnd", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 640, 400,
                                parent.m_hWnd, (HMENU)1, AfxGetInstanceHandle(), nullptr);
  ASSERT_NE(hTabs, nullptr);
  auto* tabs = dynamic_cast<CGXTabWnd*>(CWnd::FromHandlePermanent(hTabs));
  ASSERT_NE(tabs, nullptr);
  ASSERT_TRUE(tabs->HasBeam());
  EXPECT_EQ(::GetDlgItem(hTabs, 0xEA01), tabs->GetBeam().m_hWnd);
  EXPECT_EQ(::GetDlgItem(hTabs, 0xEA10), tabs->m_wndVert.m_hWnd);
  EXPECT_EQ(tabs->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);

  auto* param = new CGXGridParam;
  param->m_sString = "Totals";
  CGXGridWnd grid;
  grid.AttachParam(param, TRUE);
  ASSERT_TRUE(grid.Create(WS_CHILD, CRect(0, 0, 10, 10), tabs, 100));
  grid.Initialize();
  tabs->AttachWnd(&grid, "Sheet");
  GXGetLibraryState()->m_pWindowNameHook->SetWindowName(&grid, param->m_sString, TRUE);
  EXPECT_EQ(tabs->GetTabName(0), CString("Totals"));
  grid.DestroyWindow();
  ::DestroyWindow(hTabs);  // the object goes with its window
  PumpUntilIdle();
  parent.DestroyWindow();
}

}  // namespace
