/*
 * Drives grid views with window messages, splits and paints, and checks what reaches the core
 * operations, the screen and the document. Tests that need a document call Open and start from
 * pane (0, 0). Two others create bare views under a plain parent window, with no document or
 * parameter object, and destroy those windows themselves. Results are read from the records of the
 * fixture's view, the log of modal boxes, window pixels and the document's modified mark.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "grid/engine/tests/snapshot_path.h"
#include "grid/engine/view/tests/grid_view_fixture.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/styles_map.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"
#include "platform/framework/core/win_app.h"

namespace {

using platform::headless::ModalLog;
using platform::headless::PumpUntilIdle;

// The log is reset in SetUp, so this counts the boxes of the current test.
int MessageBoxes() {
  int n = 0;
  for (const auto& e : ModalLog()) n += e.kind == "MessageBox";
  return n;
}

TEST_F(GridViewFixture, MessagesAndCommandsReachTheCoreOperationOfTheTable) {
  Open(50, 10);
  CTestGridView* view = Pane(0, 0);
  ASSERT_NE(view, nullptr);

  // SendMessage returns after the message is handled, so the records can be read without pumping.
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  view->SendMessage(WM_CHAR, 'a', 0);
  view->SendMessage(WM_SYSKEYDOWN, VK_MENU, 0);
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
  EXPECT_EQ(view->vscrolls, std::vector<UINT>{SB_LINEDOWN});
  // Key down, character and system key down all arrive at ProcessKeys, in the order sent.
  EXPECT_EQ(view->keys, (std::vector<UINT>{0x100, 0x102, 0x104}));
  ASSERT_EQ(view->clicks.size(), 1u);
  EXPECT_EQ(view->clicks[0], CPoint(30, 40));

  // Find passes TRUE, replace FALSE, to the one core operation.
  view->SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
  view->SendMessage(WM_COMMAND, ID_EDIT_REPLACE, 0);
  EXPECT_EQ(view->findDialogs, (std::vector<BOOL>{TRUE, FALSE}));

  // The sheet hand-shake answers 1 exactly when the core answered 0.
  struct Case {
    WPARAM flag;
    BOOL core;
    LRESULT answer;
  } cases[] = {{0, FALSE, 1}, {0, TRUE, 0}, {1, FALSE, 1}, {1, TRUE, 0}};
  for (const Case& c : cases) {
    // Any value but -1 is returned by the view in place of the core's own answer.
    view->sheetAnswer = c.core;
    EXPECT_EQ(view->SendMessage(WM_USER + 914, c.flag, 0), c.answer) << c.flag << " " << c.core;
    EXPECT_EQ(view->sheetActivations.back(), (BOOL)c.flag);
  }

  // The code travels in the first parameter and the record in the second, logged as 2 * 1000 + 7.
  // The message answers 0 although MoveRecord returned TRUE.
  EXPECT_EQ(view->SendMessage(WM_USER + 931, 2, 7), 0);
  EXPECT_EQ(view->gotos, std::vector<int>{2007});
  // The answer follows the option in the parameter object at the time of asking.
  doc->m_pParam->m_bReadOnlyOption = FALSE;
  EXPECT_EQ(view->SendMessage(WM_USER + 912, 0, 0), 0);
  doc->m_pParam->m_bReadOnlyOption = TRUE;
  EXPECT_EQ(view->SendMessage(WM_USER + 912, 0, 0), 1);
  // The background is never erased: the grid paints every pixel.
  EXPECT_EQ(view->SendMessage(WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(GridViewFixture, NewPanesOfTheDynamicSplitterStartWhereTheFirstPaneShows) {
  Open(200, 30);
  CTestGridView* first = Pane(0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_pSplitterWnd, &frame->m_wndSplitter);
  first->SetTopLeft(40, 5);

  ASSERT_TRUE(frame->m_wndSplitter.SplitRow(200));
  CTestGridView* below = Pane(1, 0);
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->GetTopRow(), 40u);
  EXPECT_EQ(below->GetLeftCol(), 5u);
  EXPECT_FALSE(below->TopSplitterRow());
  EXPECT_EQ(below->GetParam(), first->GetParam());
  EXPECT_EQ(below->m_nSplitRow, 1);

  // Moves the first pane alone; the one below stays at row 40. The four panes then differ enough
  // to show where the corner pane gets its position: row 40 can't come from the first pane, which
  // is at 60.
  first->SetTopLeft(60, 8);
  ASSERT_TRUE(frame->m_wndSplitter.SplitColumn(300));
  CTestGridView* beside = Pane(0, 1);
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(beside->GetTopRow(), 60u);
  EXPECT_EQ(beside->GetLeftCol(), 8u);
  EXPECT_FALSE(beside->LeftSplitterCol());
  // The lower right pane takes its left column from the pane above and its top row from the pane beside.
  CTestGridView* corner = Pane(1, 1);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetLeftCol(), 8u);
  EXPECT_EQ(corner->GetTopRow(), 40u);
}

TEST_F(GridViewFixture, ActivationPassesOnceAndNeverUnderThePopupLock) {
  Open(20, 5);
  CTestGridView* view = Pane(0, 0);
  ASSERT_NE(view, nullptr);
  // Opening the frame may have activated the view already, and those entries do not belong to this
  // test.
  view->activations.clear();
  GX_LIBRARY_STATE* state = GXGetLibraryState();

  state->m_nPopupLock = 1;
  view->OnActivateView(FALSE, nullptr, view);
  EXPECT_TRUE(view->activations.empty());
  // The locked call must not have changed the stored state, or the next FALSE would count as a
  // repeat and be dropped.
  state->m_nPopupLock = 0;
  view->OnActivateView(FALSE, nullptr, view);
  view->OnActivateView(FALSE, nullptr, view);  // already the stored state
  view->OnActivateView(TRUE, view, nullptr);
  // Four calls leave two entries: the first was locked out and the third repeated the stored
  // state.
  EXPECT_EQ(view->activations, (std::vector<BOOL>{FALSE, TRUE}));
}

// Needs run-time class information because the library state is given the parent's class, not a
// window.
class CBarParent : public CWnd {
  DECLARE_DYNAMIC(CBarParent)
};
IMPLEMENT_DYNAMIC(CBarParent, CWnd)

TEST_F(GridViewFixture, ViewsBorrowTheScrollBarParentsBarsOnlyWithoutTheirOwn) {
  // Registered before the views are created, so they can recognise their parent.
  GXGetLibraryState()->AddScrollBarParentClass(RUNTIME_CLASS(CBarParent));
  CBarParent parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr));
  CScrollBar hbar, vbar;
  ASSERT_TRUE(hbar.Create(WS_CHILD | SBS_HORZ, CRect(0, 280, 380, 300), &parent, 0xEA00));
  ASSERT_TRUE(vbar.Create(WS_CHILD | SBS_VERT, CRect(380, 0, 400, 280), &parent, 0xEA10));

  struct Case {
    // A style bit gives the view its own bar in that direction. With WS_VSCROLL it borrows just
    // the horizontal one, and GetScrollBarCtrl gives null for the vertical.
    DWORD style;
    bool horz, vert;
  } cases[] = {{0, true, true}, {WS_VSCROLL, true, false}, {WS_HSCROLL, false, true},
               {WS_HSCROLL | WS_VSCROLL, false, false}};
  for (const Case& c : cases) {
    // Made with new and not deleted here, as a view deletes itself when its window is destroyed.
    auto* view = new CTestGridView;
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, 380, 280), &parent, 1));
    EXPECT_EQ(view->GetScrollBarCtrl(SB_HORZ), c.horz ? &hbar : nullptr) << c.style;
    EXPECT_EQ(view->GetScrollBarCtrl(SB_VERT), c.vert ? &vbar : nullptr) << c.style;
    view->DestroyWindow();
  }
  parent.DestroyWindow();
}

TEST_F(GridViewFixture, PaintingBeforeSetUpReportsOnceAndValidatesTheWindow) {
  CWinApp app;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr));
  auto* view = new CTestGridView;
  ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 1));
  // No initial update has run for this view, so it has to paint without a parameter object.
  view->UpdateWindow();
  PumpUntilIdle();
  EXPECT_EQ(MessageBoxes(), 1);
  // An area left invalid would bring further paint messages, and with them the report again. The
  // second pump below shows that none follow.
  EXPECT_FALSE(::GetUpdateRect(view->m_hWnd, nullptr, FALSE));
  PumpUntilIdle();
  EXPECT_EQ(MessageBoxes(), 1);
  view->DestroyWindow();
  parent.DestroyWindow();
}

TEST_F(GridViewFixture, AViewInAFrameOnADocumentPaintsItsGrid) {
  Open(5000, 20, CRect(0, 0, 800, 600));
  CTestGridView* view = Pane(0, 0);
  ASSERT_NE(view, nullptr);
  CGXStylesMap* map = doc->m_pParam->GetStylesMap();
  CGXStyle* standard = nullptr;
  ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
  // The lookup gives a pointer into the map, so this changes the shared style in place. That tells
  // no view, hence the explicit RedrawGrid below.
  standard->SetInterior(CGXBrush().SetColor(RGB(255, 255, 210)));
  view->SetValueRange(CGXRange(1, 1), "first");
  view->RedrawGrid();
  PumpUntilIdle();
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, GridSnapshotPath("grid_view_first_paint")));
  CRect cell(view->CalcRectFromRowCol(2, 2));
  ASSERT_FALSE(cell.IsRectEmpty());
  // Cell (2, 2) was given no style here and so shows the standard interior. Three pixels in from
  // the corner keeps the sample off the grid lines.
  EXPECT_EQ(platform::headless::GetWindowPixel(view->m_hWnd, CPoint(cell.right - 3, cell.bottom - 3)),
            RGB(255, 255, 210));
}

}  // namespace

namespace {

// A change made through a grid view marks its document modified; saving the document clears the mark. A grid
// window has no document, and a view with the document notification off leaves its document alone.
TEST_F(GridViewFixture, ChangesThroughTheGridMarkTheDocumentModifiedUntilItIsSaved) {
  Open(10, 5);
  CTestGridView* view = Pane(0, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->m_bHintsEnabled);
  struct Case {
    const char* what;
    std::function<void(CTestGridView*)> change;
  } cases[] = {
      {"value", [](CTestGridView* v) { v->SetValueRange(CGXRange(2, 2), "changed"); }},
      {"inserted row", [](CTestGridView* v) { v->InsertRows(3, 1); }},
      {"row height", [](CTestGridView* v) { v->SetRowHeight(2, 2, 40); }},
  };
  // The process id keeps test runs in parallel from using the same file.
  const std::string path = ::testing::TempDir() + "vxa_modified_" + std::to_string(getpid()) + ".doc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also confirms that the save of the case before left no mark behind.
    EXPECT_FALSE(doc->IsModified());
    c.change(view);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    EXPECT_FALSE(doc->IsModified());
  }
  // The flag that enables hints also governs the modified mark: the same kind of edit as in the
  // first case now leaves the document unmarked.
  view->m_bHintsEnabled = FALSE;
  view->SetValueRange(CGXRange(2, 2), "unnoticed");
  EXPECT_FALSE(doc->IsModified());
  std::remove(path.c_str());
}

}  // namespace
