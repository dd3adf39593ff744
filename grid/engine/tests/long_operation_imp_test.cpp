#include "grid/engine/long_operation_imp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "platform/backend/modal_script.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/win_app.h"
#include "platform/object/exceptions.h"
#include "platform/time/virtual_clock.h"

namespace {

// The status bar's stand-in: records the status lines sent to it and any message that reaches it.
class CStatusRecorder : public CWnd {
public:
  std::vector<std::string> lines;
  std::vector<UINT> received;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETMESSAGESTRING) lines.emplace_back(reinterpret_cast<LPCTSTR>(lParam));
    else if (message == WM_LBUTTONDOWN || message >= WM_USER) received.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class LongOperation : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    platform::headless::ResetModalScript();
    platform::EnableVirtualClock(100000);
    ASSERT_TRUE(status.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    GX_LONGOP_STATE* s = GXGetLongOperationState();
    ASSERT_NE(dynamic_cast<CGXLongOperationImp*>(GXGetLibraryState()->m_pLongOperationImp), nullptr);
    s->m_hStatusWnd = status.m_hWnd;
    s->m_strDefaultStatusText = "Working";
    s->m_strIdleStatusText = "Ready";
    s->m_strStopHint = "Esc stops";
    s->m_strStopQuestion = "Stop?";
    s->m_bAskBeforeStop = TRUE;
    s->m_nMarkerPhase = 0;
  }
  void TearDown() override {
    status.DestroyWindow();
    platform::DisableVirtualClock();
    platform::headless::ResetModalScript();
    GridWindowFixture::TearDown();
  }
  static void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  CStatusRecorder status;
};

TEST_F(LongOperation, NothingHappensBeforeTheFirstWait) {
  Drain();
  {
    CGXLongOperationScope scope;
    platform::AdvanceVirtualClock(700);
    status.PostMessage(WM_USER + 5);
    EXPECT_FALSE(scope.DoMessages());
    EXPECT_FALSE(GXGetLongOperationState()->m_bFeedbackStarted);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, status.m_hWnd, WM_USER + 5, WM_USER + 5, PM_NOREMOVE));  // not pumped
  }
  EXPECT_TRUE(status.lines.empty());
  Drain();
}

TEST_F(LongOperation, MarkerTurnsOncePerFeedbackAndPercentagesShow) {
  {
    CGXLongOperationScope scope;
    const char* expected[] = {"Working  -", "Working  \\", "Working  |", "Working  /", "Working  -"};
    for (const char* line : expected) {
      platform::AdvanceVirtualClock(1500);
      EXPECT_TRUE(scope.DoMessages());
      EXPECT_EQ(status.lines.back(), line);
    }
    platform::AdvanceVirtualClock(1000);  // less than the next wait
    EXPECT_FALSE(scope.DoMessages());
    GxSetLongOperationPercentDone(42);
    platform::AdvanceVirtualClock(500);
    EXPECT_TRUE(scope.DoMessages());
    EXPECT_EQ(status.lines.back(), "Working  42%. ");
    GxSetLongOperationPercentDone(250);
    platform::AdvanceVirtualClock(1500);
    BOOL canceled = TRUE;
    scope.DoMessagesCheckCancel(canceled);
    EXPECT_FALSE(canceled);
    EXPECT_EQ(status.lines.back(), "Working 100%.    Esc stops");
  }
  EXPECT_EQ(status.lines.back(), "Ready");  // the idle text after shown feedback
}

TEST_F(LongOperation, EscAsksOncePerKeyPress) {
  CGXLongOperationScope scope;
  GX_LONGOP_STATE* s = GXGetLongOperationState();
  s->m_bRollbackAllowed = TRUE;
  BOOL canceled = FALSE;

  status.PostMessage(WM_KEYDOWN, VK_ESCAPE);
  platform::headless::ScriptModalAnswer("MessageBox", IDIGNORE);
  platform::AdvanceVirtualClock(800);
  scope.DoMessagesCheckCancel(canceled);
  EXPECT_FALSE(canceled);
  ASSERT_EQ(platform::headless::ModalLog().size(), 1u);
  EXPECT_EQ(platform::headless::ModalLog()[0].text, "Stop?");
  EXPECT_EQ(platform::headless::ModalLog()[0].flags & MB_TYPEMASK, (UINT)MB_ABORTRETRYIGNORE);

  platform::AdvanceVirtualClock(1500);  // no new key: no question
  scope.DoMessagesCheckCancel(canceled);
  EXPECT_FALSE(canceled);
  EXPECT_EQ(platform::headless::ModalLog().size(), 1u);

  status.PostMessage(WM_KEYDOWN, VK_ESCAPE);
  platform::headless::ScriptModalAnswer("MessageBox", IDRETRY);
  platform::AdvanceVirtualClock(1500);
  scope.DoMessagesCheckCancel(canceled);
  EXPECT_TRUE(canceled);
  EXPECT_TRUE(s->m_bRollbackRequested);
  EXPECT_EQ(platform::headless::ModalLog().size(), 2u);
}

TEST_F(LongOperation, WithoutRollBackTheQuestionIsYesOrNo) {
  CGXLongOperationScope scope;  // roll back is not allowed after an outermost start
  status.PostMessage(WM_KEYDOWN, VK_CANCEL);
  platform::headless::ScriptModalAnswer("MessageBox", IDNO);
  platform::AdvanceVirtualClock(800);
  BOOL canceled = TRUE;
  scope.DoMessagesCheckCancel(canceled);
  EXPECT_FALSE(canceled);
  ASSERT_EQ(platform::headless::ModalLog().size(), 1u);
  EXPECT_EQ(platform::headless::ModalLog()[0].flags & MB_TYPEMASK, (UINT)MB_YESNO);
}

TEST_F(LongOperation, InputIsDroppedOtherMessagesRunAndQuitComesBack) {
  Drain();
  {
    CGXLongOperationScope scope;
    status.PostMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    status.PostMessage(WM_USER + 7);
    platform::AdvanceVirtualClock(800);
    EXPECT_TRUE(scope.DoMessages());
    EXPECT_EQ(status.received, std::vector<UINT>{WM_USER + 7});
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, status.m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));

    PostQuitMessage(0);
    platform::AdvanceVirtualClock(1500);
    scope.DoMessages();
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // posted again for the outer loop
  }
}

TEST_F(LongOperation, WithAFeedbackLevelOnlyTheOuterOperationReports) {
  CGXLongOperationScope outer;
  outer.SetStatusText("Outer");
  GxSetLongOperationFeedbackLevel(TRUE);
  {
    CGXLongOperationScope inner;
    EXPECT_TRUE(GxLongOperationIsInnerLevel());
    inner.SetStatusText("Inner");
    GxSetLongOperationPercentDone(50);
    EXPECT_EQ(GXGetLongOperationState()->m_nPercentDone, -1);
    platform::AdvanceVirtualClock(800);
    inner.DoMessages();
    EXPECT_TRUE(status.lines.empty());
  }
  GxSetLongOperationPercentDone(30);
  platform::AdvanceVirtualClock(1500);
  outer.DoMessages();
  EXPECT_EQ(status.lines.back(), "Outer  30%. ");
}

TEST_F(LongOperation, AVanishedStatusWindowGivesWayToTheMainFrame) {
  CWinApp app;
  auto* frame = new CFrameWnd;  // a frame deletes itself when its window goes
  ASSERT_TRUE(frame->Create(nullptr, "Main"));
  app.m_pMainWnd = frame;
  GX_LONGOP_STATE* s = GXGetLongOperationState();
  status.DestroyWindow();  // the stored status window is gone
  {
    CGXLongOperationScope scope;
    EXPECT_EQ(s->m_hStatusWnd, frame->m_hWnd);
    platform::AdvanceVirtualClock(800);
    EXPECT_TRUE(scope.DoMessages());
    // The wait cursor is on while feedback runs and goes with the outermost operation.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  }
  EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
}

// A grid window that stores a style into its whole table on request, as a command handler would.
class CStylingGrid : public CGXGridWnd {
public:
  LRESULT OnStyleAll(WPARAM, LPARAM) {
    CGXStyle style;
    style.SetValue("x");
    SetStyleRange(CGXRange(1, 1, GetRowCount(), GetColCount()), &style);
    return 1;
  }

protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStylingGrid, CGXGridWnd)
  ON_MESSAGE(WM_USER + 500, &CStylingGrid::OnStyleAll)
END_MESSAGE_MAP()

// A styling grid of 200 x 5 cells on a clock that every tick read moves (feedback comes during a run), and a stop
// that asks nothing.
void StartStylingRun(CStylingGrid& grid, CWnd& parent) {
  platform::DisableVirtualClock();
  platform::EnableVirtualClock(0, 50);
  GXGetLongOperationState()->m_bAskBeforeStop = FALSE;
  ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 9));
  grid.Initialize();
  grid.GetParam()->GetData()->StoreRowCount(200);
  grid.GetParam()->GetData()->StoreColCount(5);
}

TEST_F(LongOperation, EscStopsALongStylingRunInsideItsMessage) {
  CStylingGrid grid;
  StartStylingRun(grid, parent);
  // Without undo no old styles are copied first: the key waiting already stops the styling itself.
  grid.GetParam()->EnableUndo(FALSE);
  grid.PostMessage(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(grid.SendMessage(WM_USER + 500), 0);  // the user's stop ended the message
  EXPECT_EQ(grid.GetStoredValueText(1, 1), "x");     // cells done stay
  EXPECT_EQ(grid.GetStoredValueText(200, 5), "");    // the rest was not reached
  EXPECT_TRUE(grid.IsWindow());
  GXGetLongOperationState()->m_bAskBeforeStop = TRUE;
  grid.DestroyWindow();
}

// The user presses Esc while the cells are being styled (the old styles are copied by then).
class CEscapeAtRowGrid : public CStylingGrid {
public:
  BOOL StoreStyleRowCol(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType) override {
    if (nRow == escapeRow && nCol == 1) PostMessage(WM_KEYDOWN, VK_ESCAPE);
    return CStylingGrid::StoreStyleRowCol(nRow, nCol, pStyle, mt, nType);
  }
  ROWCOL escapeRow = 0;
};

TEST_F(LongOperation, AStoppedStylingRunIsUndoneForTheCellsItStyled) {
  CEscapeAtRowGrid grid;
  StartStylingRun(grid, parent);
  grid.escapeRow = 100;
  EXPECT_EQ(grid.SendMessage(WM_USER + 500), 0);
  ROWCOL last = 0;
  for (ROWCOL r = 1; r <= 200; r++)
    if (grid.GetStoredValueText(r, 1) == "x") last = r;
  ASSERT_GE(last, 100u);
  EXPECT_LT(last, 200u);
  EXPECT_EQ(grid.GetStoredValueText(200, 5), "");
  // One command, for what was styled: undone, every cell is empty again.
  EXPECT_EQ(grid.GetParam()->GetUndoList().GetCount(), 1);
  // Stopped in its turn, the undo keeps its command; run again, it finishes.
  grid.escapeRow = 50;
  bool stopped = false;
  try {
    grid.Undo();
  } catch (CUserException* e) {
    e->Delete();
    stopped = true;
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(grid.GetStoredValueText(1, 1), "");
  EXPECT_EQ(grid.GetParam()->GetUndoList().GetCount(), 1);
  grid.escapeRow = 0;
  EXPECT_TRUE(grid.Undo());
  for (ROWCOL r = 1; r <= last; r++) EXPECT_EQ(grid.GetStoredValueText(r, 5), "") << r;
  EXPECT_EQ(grid.GetStoredValueText(1, 1), "");
  GXGetLongOperationState()->m_bAskBeforeStop = TRUE;
  grid.DestroyWindow();
}

}  // namespace
