// The list in a framework view: creation, paints during a print job, and the print virtuals on a printer context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backend/headless.h"
#include "platform/gdi/text/font.h"
#include "platform/print/printer.h"
#include "toolkit/controls/list/list_view.h"

namespace {

class ListViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    platform::UseTestFont(true);
    parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    view = static_cast<SECListView*>(RUNTIME_CLASS(SECListView)->CreateObject());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200),
                             &parent, 59648, nullptr));
    view->AddColumn("Agents", LVCFMT_LEFT, 200);
    for (int i = 0; i < 5; ++i) view->InsertItem(i, CString("Agent ") + char('1' + i));
    view->RecalcLayout();
    platform::headless::PumpUntilIdle();
    pdf = (std::filesystem::temp_directory_path() / ("list_view_" + std::to_string(getpid()) + ".pdf")).string();
    printer.Attach(CreateDC(nullptr, "PDF", pdf.c_str(), nullptr));
    printer.m_bPrinting = TRUE;
  }
  void TearDown() override {
    printer.DeleteDC();
    std::filesystem::remove(pdf);
    parent.DestroyWindow();  // the view deletes itself
    platform::UseTestFont(false);
  }
  CWnd parent;
  SECListView* view = nullptr;
  CDC printer;
  std::string pdf;
};

TEST_F(ListViewTest, KeepsItsListStylesAndPaintsNothingWhilePrinting) {
  EXPECT_EQ(view->GetListStyle(), (DWORD)(LVS_REPORT | LVS_SINGLESEL));
  EXPECT_EQ(view->GetStyle() & 0xF3FF, 0u);
  EXPECT_EQ(view->GetDlgCtrlID(), 59648);
  CPrintInfo info;
  info.m_bPreview = TRUE;
  view->OnBeginPrinting(&printer, &info);
  view->Invalidate();
  view->SendMessage(WM_PAINT);
  CRect update;
  EXPECT_FALSE(view->GetUpdateRect(&update));
  view->OnEndPrinting(&printer, &info);
}

TEST_F(ListViewTest, RoutesPrintAndPreviewToTheViewsHandlers) {
  for (UINT id : {UINT(ID_FILE_PRINT), UINT(ID_FILE_PRINT_PREVIEW)}) {
    AFX_CMDHANDLERINFO info{};
    EXPECT_TRUE(view->OnCmdMsg(id, CN_COMMAND, nullptr, &info)) << id;
    EXPECT_EQ(info.pTarget, view) << id;
  }
  // A list view placed where a dialog had a control takes its place and id.
  SECListView* placed = static_cast<SECListView*>(RUNTIME_CLASS(SECListView)->CreateObject());
  HWND placeholder = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 5, 210, 100, 50,
                                    parent.GetSafeHwnd(), reinterpret_cast<HMENU>(88), nullptr, nullptr);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_TRUE(placed->CreateFromDlgItem(88, &parent));
  EXPECT_EQ(parent.GetDlgItem(88), placed);
  // The view turns the added border into the client edge, as every framework view does.
  EXPECT_TRUE(placed->GetExStyle() & WS_EX_CLIENTEDGE);
  CRect rc;
  placed->GetWindowRect(&rc);
  parent.ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(5, 210, 105, 260));
}

TEST_F(ListViewTest, AShortListPrintsOnOnePageInElevenPointTimesWithoutAFont) {
  CPrintInfo info;
  info.m_bPreview = TRUE;
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
  int top = view->GetTopIndex();
  view->OnBeginPrinting(&printer, &info);
  ASSERT_TRUE(info.m_bContinuePrinting);
  EXPECT_EQ(info.GetMaxPage(), 1u);
  ASSERT_TRUE(view->HasPrintFonts());
  LOGFONT lf{};
  view->m_fontPrintList.GetLogFont(&lf);
  EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
  EXPECT_EQ(std::abs(lf.lfHeight), (110 * printer.GetDeviceCaps(LOGPIXELSY) + 360) / 720);
  CRect page;
  view->GetDrawRect(&page);
  EXPECT_GT(page.Height(), 200);
  view->OnDraw(&printer);  // draws the rows on the page
  view->OnEndPrinting(&printer, &info);
  EXPECT_EQ(view->GetTopIndex(), top);
  EXPECT_EQ(view->m_pFont, nullptr);
  // A long list spans pages: each next page starts below the last row that fitted.
  for (int i = 5; i < 400; ++i) view->InsertItem(i, "Agent");
  CPrintInfo info2;
  info2.m_bPreview = TRUE;
  view->OnBeginPrinting(&printer, &info2);
  EXPECT_GT(info2.GetMaxPage(), 1u);
  view->GoToPage(2, &printer);
  EXPECT_GT(view->GetTopIndex(), 0);
  view->OnEndPrinting(&printer, &info2);
}

}  // namespace
