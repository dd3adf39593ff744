/*
 * Drives drags of selected headers through simulated mouse input and checks what they leave
 * behind. Each test starts with columns 2 to 4 selected and row 1 holding c1 to c10, so the order
 * of those texts shows where the columns went. The cases cover a completed move with undo and
 * redo, drops that change nothing, the cursor and marker line during a drag, cancelling, rows, and
 * Ctrl on a selected header.
 */
#include <gtest/gtest.h>

#include "grid/engine/resources/cursor_ids.h"
#include "grid/engine/drag_line_wnd.h"
#include "grid/features/selection/tests/selection_fixture.h"

namespace {

class DragSelect : public SelectionFixture {
protected:
  void SetUp() override {
    SelectionFixture::SetUp();
    ASSERT_NE(grid->m_pUserDragSelectRangeImp, nullptr);
    ASSERT_NE(grid->m_pMoveRowsColsImp, nullptr);
    for (ROWCOL c = 1; c <= 10; c++) grid->SetValueRange(CGXRange(1, c), ("c" + std::to_string(c)).c_str());
    grid->SetDefaultColWidth(25);  // every column shown
    // Drops the undo steps of the setup, so that a test can read an empty list as "nothing was
    // moved".
    param->EmptyUndoList();
    Repaint();
    // This drag starts on an unselected header and therefore selects; a later one starting on
    // columns 2 to 4 moves them.
    Drag(At(0, 2), At(0, 4));
    ASSERT_EQ(Ranges(), std::vector<CGXRange>{Cols(2, 4)});
  }
  // The values of row 1, column by column.
  std::vector<std::string> Order() {
    std::vector<std::string> v;
    for (ROWCOL c = 1; c <= 10; c++) v.push_back(std::string(grid->GetStoredValueText(1, c)));
    return v;
  }
  static std::vector<std::string> Moved(std::initializer_list<int> order) {
    std::vector<std::string> v;
    for (int c : order) v.push_back("c" + std::to_string(c));
    return v;
  }
  // The header point of a column (beyond the last shown one: right of it).
  CPoint Header(ROWCOL col) { return At(0, col); }
};

TEST_F(DragSelect, SelectedColumnsMoveToTheTargetAsOneUndoStep) {
  const auto original = Order();
  Drag(Header(3), Header(8));
  // The block is inserted before the target: three columns dropped on 8 end up at 5 to 7, and
  // column 8 keeps its place.
  EXPECT_EQ(Order(), Moved({1, 5, 6, 7, 2, 3, 4, 8, 9, 10}));
  // The selection went with the columns.
  EXPECT_EQ(Ranges(), std::vector<CGXRange>{Cols(5, 7)});
  EXPECT_EQ(grid->CursorId(), 0u);
  EXPECT_EQ(grid->m_pDragLineWnd, nullptr);
  // A single Undo has to bring back all three columns.
  ASSERT_TRUE(grid->Undo());
  EXPECT_EQ(Order(), original);
  ASSERT_TRUE(grid->Redo());
  EXPECT_EQ(Order(), Moved({1, 5, 6, 7, 2, 3, 4, 8, 9, 10}));
}

TEST_F(DragSelect, ADropOnTheRangeRightAfterItOrOnARefusedTargetChangesNothing) {
  const auto original = Order();
  grid->refusedTarget = 7;
  // Column 3 lies inside the selection, inserting before 5 leaves 2 to 4 where they are, and 7 is
  // the refused target.
  for (ROWCOL target : {3u, 5u, 7u}) {
    Drag(Header(2), Header(target));
    EXPECT_EQ(Order(), original) << target;
  }
  EXPECT_TRUE(param->GetUndoList().IsEmpty());
}

TEST_F(DragSelect, CursorAndMarkerLineFollowTheTarget) {
  // The grid's own images stand behind both ids.
  for (UINT id : {GX_IDC_SELDRAG, GX_IDC_NODROP})
    EXPECT_NE(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)), nullptr) << id;
  grid->refusedTarget = 7;
  Down(Header(3));
  EXPECT_EQ(grid->CursorId(), GX_IDC_SELDRAG);
  MoveTo(Header(6));
  EXPECT_EQ(grid->CursorId(), GX_IDC_SELDRAG);
  // CursorId is the grid's own record; this asks which cursor the system really shows.
  EXPECT_NE(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
  ASSERT_NE(grid->m_pDragLineWnd, nullptr);
  EXPECT_TRUE(grid->m_pDragLineWnd->IsWindowVisible());
  CRect line;
  grid->m_pDragLineWnd->GetWindowRect(&line);
  grid->ScreenToClient(&line);
  // The line marks the insertion point, the left edge of the target column.
  EXPECT_EQ(line.left, Cell(1, 6).left);
  EXPECT_EQ(line.Width(), 1);
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("features-column-drag"), true));
  // A refused target: the no-drop cursor and no line.
  MoveTo(Header(7));
  EXPECT_EQ(grid->CursorId(), GX_IDC_NODROP);
  EXPECT_FALSE(grid->m_pDragLineWnd->IsWindowVisible());
  // A drop on 5 would move nothing, yet the line is expected here: only the refused target hides
  // it.
  MoveTo(Header(5));
  EXPECT_TRUE(grid->m_pDragLineWnd->IsWindowVisible());
  // Cancel mode ends the drag: no line, the cursor back, nothing moved.
  const auto original = Order();
  grid->SendMessage(WM_CANCELMODE);
  EXPECT_EQ(grid->m_pDragLineWnd, nullptr);
  EXPECT_EQ(grid->CursorId(), 0u);
  EXPECT_FALSE(grid->m_selDrag.active);
  // The button is still down after the cancel, so its release over another header must not
  // complete the move.
  Up(Header(8));
  EXPECT_EQ(Order(), original);
}

TEST_F(DragSelect, SelectedRowsMoveByTheirHeaders) {
  for (ROWCOL r = 1; r <= 10; r++) grid->SetValueRange(CGXRange(r, 1), ("r" + std::to_string(r)).c_str());
  auto rows = [&] {
    std::vector<std::string> v;
    for (ROWCOL r = 1; r <= 10; r++) v.push_back(std::string(grid->GetStoredValueText(r, 1)));
    return v;
  };
  // Row 3 is not part of the column selection, so this first drag selects rows 3 and 4 and the
  // second one moves them.
  Drag(At(3, 0), At(4, 0));
  ASSERT_EQ(Ranges(), std::vector<CGXRange>{Rows(3, 4)});
  Drag(At(3, 0), At(8, 0));
  EXPECT_EQ(rows(), (std::vector<std::string>{"r1", "r2", "r5", "r6", "r7", "r3", "r4", "r8", "r9", "r10"}));
  // Two rows inserted before row 8 come to lie at 6 and 7.
  EXPECT_EQ(Ranges(), std::vector<CGXRange>{Rows(6, 7)});
}

TEST_F(DragSelect, CtrlOnASelectedHeaderSelectsInsteadOfDragging) {
  Click(Header(3), {VK_CONTROL});
  EXPECT_FALSE(grid->m_selDrag.active);
  // Ctrl takes column 3 out of 2 to 4, which splits the range in two.
  EXPECT_EQ(Ranges(), (std::vector<CGXRange>{Cols(2, 2), Cols(4, 4)}));
}

}  // namespace
