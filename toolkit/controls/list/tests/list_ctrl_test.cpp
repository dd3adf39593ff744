// The list in a window on the headless screen: real input, a parent recording WM_NOTIFY, pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/gdi/text/font.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/theme/theme_library.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"
#include "toolkit/controls/list/list_ctrl.h"
#include "toolkit/controls/list/list_edit.h"
#include "toolkit/controls/list/list_tip.h"

namespace {

// The codes of the notifications the parent received, in order of arrival. SetUp empties the list,
// so the counts in a test start at zero.
std::vector<UINT>& Codes() {
  static std::vector<UINT> codes;
  return codes;
}
// What the parent answers to the two label edit notifications. Nonzero to the first forbids the
// edit, and zero to the second rejects the new text, so these defaults allow both.
LRESULT g_beginEditAnswer = 0;
LRESULT g_endEditAnswer = 1;

// Records the code before answering, so a vetoed edit is counted too. The answer travels back to
// the list as the result of its WM_NOTIFY.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
    Codes().push_back(code);
    if (code == LVN_BEGINLABELEDITA) return g_beginEditAnswer;
    if (code == LVN_ENDLABELEDITA) return g_endEditAnswer;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Puts snapshots below the build directory named by the environment, or below the current
// directory when the variable is not set. The directories are made on demand, so a test can write
// its picture at once.
std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Counts the item drags the engine detects.
struct DraggingList : SECListCtrl {
  int drags = 0;
  void OnBeginDrag(int, int, int) override { ++drags; }
};

// Gives each test a fresh headless screen state, a visible parent that records notifications, and
// a list object whose window the test creates itself. The parent's client coordinates are the ones
// the rectangles passed to Create are in.
class ListCtrlTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The backend is chosen before the window class and the windows are made, so that they belong
    // to the headless screen. The test font then keeps text sizes the same from run to run.
    platform::UseHeadlessBackend();
    platform::ResetInputState();
    platform::UseTestFont(true);
    platform::ResetBeepCount();
    Codes().clear();
    g_beginEditAnswer = 0;
    g_endEditAnswer = 1;
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ListTestParent";
    wc.style = CS_DBLCLKS;
    RegisterClass(&wc);
    parent = CreateWindowEx(0, "ListTestParent", "", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
  }
  void TearDown() override {
    // The list's window goes before its parent, while the list object is still whole. The clock
    // and the font are put back for the next test, also when this one never changed the clock.
    list.DestroyWindow();
    DestroyWindow(parent);
    platform::DisableVirtualClock();
    platform::UseTestFont(false);
  }
  // The monitor's tree look: report view, one column, no header, single selection, no label wrap.
  void MakeTreeLike(int rows, DWORD extra = 0) {
    // A failed assertion leaves this helper but not the calling test.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                                LVS_NOLABELWRAP | extra,
                            CRect(10, 10, 210, 110), CWnd::FromHandle(parent), 42));
    list.AddColumn("Name", LVCFMT_LEFT, 200);
    // Rows are named by letter and start over after 26: row 1 is "Row B", and row 26 is "Row A"
    // again.
    for (int i = 0; i < rows; ++i) list.InsertItem(i, CString("Row ") + char('A' + i % 26));
    list.RecalcLayout();
    Pump();
  }
  static void Pump() { platform::headless::PumpUntilIdle(); }
  // The middle of a row in the list's client coordinates. It follows scrolling, so ask again after
  // the top row has changed.
  int RowY(int row) {
    CRect rc;
    list.GetItemRect(row, &rc, LVIR_BOUNDS);
    return rc.CenterPoint().y;
  }
  // MouseDown and MouseUp take screen points, while Click, MoveMouse and Wheel take a window and a
  // point in it.
  POINT ToScreen(POINT client) const {
    ::ClientToScreen(list.GetSafeHwnd(), &client);
    return client;
  }
  int Count(UINT code) const {
    int n = 0;
    for (UINT c : Codes()) n += c == code;
    return n;
  }
  HWND parent = nullptr;
  DraggingList list;
};

// The focus and the single selection must move together: the click takes row 2, Down row 3, Home
// row 0 and End row 4.
TEST_F(ListCtrlTest, ClicksAndArrowKeysMoveTheSingleSelectionAndNotify) {
  MakeTreeLike(5);
  platform::headless::Click(list, POINT{20, RowY(2)});
  Pump();
  EXPECT_EQ(list.GetFocusIndex(), 2);
  EXPECT_EQ(list.GetSelectedCount(), 1);
  EXPECT_TRUE(list.IsItemSelected(2));
  EXPECT_EQ(Count(NM_CLICK), 1);
  EXPECT_EQ(Count(NM_SETFOCUS), 1);
  platform::headless::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(list.GetFocusIndex(), 3);
  EXPECT_TRUE(list.IsItemSelected(3));
  EXPECT_EQ(list.GetSelectedCount(), 1);
  // Checked before Home and End are pressed, because the count runs on through the whole test.
  EXPECT_EQ(Count(LVN_KEYDOWN), 1);
  platform::headless::PressKey(VK_HOME);
  Pump();
  EXPECT_EQ(list.GetFocusIndex(), 0);
  platform::headless::PressKey(VK_END);
  Pump();
  EXPECT_EQ(list.GetFocusIndex(), 4);
  platform::headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(Count(NM_RETURN), 1);
}

TEST_F(ListCtrlTest, ShiftAndControlRulesInAMultipleSelectionList) {
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_NOLABELWRAP,
                          CRect(10, 10, 210, 210), CWnd::FromHandle(parent), 42));
  list.AddColumn("Name", LVCFMT_LEFT, 200);
  for (int i = 0; i < 6; ++i) list.InsertItem(i, "Item");
  // With -1 no row is spared. The selection, the focus mark and the anchor are all cleared, so the
  // first key press has nothing to start from.
  list.DeselectAllExcept(-1);
  list.SetItemState(0, 0, LVIS_FOCUSED);
  list.m_nAnchor = -1;
  list.SetFocus();
  Pump();
  // Shift+Down without an anchor changes neither selection nor focus.
  platform::headless::PressChord({VK_SHIFT, VK_DOWN});
  Pump();
  EXPECT_EQ(list.GetSelectedCount(), 0);
  EXPECT_EQ(list.GetFocusIndex(), -1);
  // The click makes row 1 the anchor. Two Shift+Down presses then stretch the selection over rows
  // 1 to 3, which is the count of 3 below.
  platform::headless::Click(list, POINT{20, RowY(1)});
  Pump();
  platform::headless::PressChord({VK_SHIFT, VK_DOWN});
  platform::headless::PressChord({VK_SHIFT, VK_DOWN});
  Pump();
  EXPECT_EQ(list.GetSelectedCount(), 3);
  // Control+Down moves the focus only; Control+Space flips that row.
  platform::headless::PressChord({VK_CONTROL, VK_DOWN});
  Pump();
  // The focus went from row 3 to row 4 without touching the selection. The space then adds row 4
  // to rows 1 to 3, making four.
  EXPECT_EQ(list.GetFocusIndex(), 4);
  EXPECT_EQ(list.GetSelectedCount(), 3);
  platform::headless::PressChord({VK_CONTROL, VK_SPACE});
  Pump();
  EXPECT_TRUE(list.IsItemSelected(4));
  EXPECT_EQ(list.GetSelectedCount(), 4);
}

TEST_F(ListCtrlTest, WheelAndScrollMessagesMoveTheTopRow) {
  MakeTreeLike(40);
  list.SetFocus();
  ASSERT_TRUE(list.HasVertBar());
  ASSERT_NE(list.GetDlgItem(59920), nullptr);
  platform::headless::Wheel(list, POINT{20, 20}, -60);
  Pump();
  EXPECT_EQ(list.GetTopIndex(), 0);  // half a notch is kept
  // The second half completes a full notch of 120, which scrolls one row. Had the first -60 been
  // dropped, the top row would still be 0.
  platform::headless::Wheel(list, POINT{20, 20}, -60);
  Pump();
  EXPECT_EQ(list.GetTopIndex(), 1);
  list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(list.GetTopIndex(), 2);
  list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  // At the bottom the last row, 39, is fully visible at the lower edge; it does not become the top
  // row. The position is kept to show that another line down changes nothing.
  int bottom = list.GetTopIndex();
  EXPECT_EQ(list.GetLastFullyVisibleRow(), 39);
  list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);  // line down on the last page does nothing
  EXPECT_EQ(list.GetTopIndex(), bottom);
  list.SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(list.GetTopIndex(), 0);
  platform::headless::Click(list, POINT{20, RowY(0)});
  // The first Page Down has to bring the focus to the last fully visible row. The second starts
  // from there, so it can reach a further page only by scrolling.
  platform::headless::PressKey(VK_NEXT);
  Pump();
  EXPECT_EQ(list.GetFocusIndex(), list.GetLastFullyVisibleRow());
  platform::headless::PressKey(VK_NEXT);
  Pump();
  EXPECT_GT(list.GetTopIndex(), 0);
  EXPECT_EQ(list.GetFocusIndex(), list.GetLastFullyVisibleRow());
}

// A line scroll moves the rows' pixels and paints the uncovered strip; the vertical bar, which covers the rows'
// last column, keeps its own pixels: the window then looks as a whole repaint draws it.
TEST_F(ListCtrlTest, LineScrollsLeaveThePixelsOfAWholeRepaint) {
  MakeTreeLike(2000);
  ASSERT_TRUE(list.HasVertBar());
  list.ScrollLines(1000);  // the thumb in the middle of the bar
  Pump();
  CRect client;
  list.GetClientRect(&client);
  // Reads the whole client area, bars included, line by line, so two readings can be compared as
  // plain vectors.
  auto pixels = [&] {
    std::vector<COLORREF> out;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) out.push_back(platform::headless::GetWindowPixel(list, POINT{x, y}));
    return out;
  };
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    Pump();
    // Must be read before the forced repaint, which would wipe out any stale pixels the scroll
    // left behind.
    const std::vector<COLORREF> scrolled = pixels();
    // Child windows are included, so the bar is drawn afresh as well. The repaint also gives the
    // next step a clean start, so a difference belongs to the step named in the trace.
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    EXPECT_EQ(scrolled, pixels());
  }
}

TEST_F(ListCtrlTest, TypeAheadFindsTwoLetterPrefixesAndBeepsOncePerFailedRun) {
  MakeTreeLike(0);
  // Three names share the letter b in both cases, so the test can tell the prefix, the wrap and
  // the case rule apart.
  const char* names[] = {"alpha", "beta", "bravo", "Bob", "charlie"};
  for (int i = 0; i < 5; ++i) list.InsertItem(i, names[i]);
  list.SetFocus();
  // With the virtual clock, PumpFor can let the pause between two runs pass without depending on
  // real time.
  platform::EnableVirtualClock(1000);
  platform::headless::TypeText("br");
  Pump();
  EXPECT_EQ(list.GetFocusIndex(), 2);
  platform::headless::PumpFor(600);  // the run ends
  // The focus is on row 2. Below it, "Bob" is passed over for its capital, "charlie" and "alpha"
  // do not match, and the search wraps to "beta" at row 1. Were the old run still going, the
  // letters would read "brb".
  platform::headless::TypeText("b");
  Pump();
  EXPECT_EQ(list.GetFocusIndex(), 1) << "a new run searches below the focus, wrapping; never the capital B";
  platform::headless::PumpFor(600);
  // None of the three letters finds a row, yet the run may beep just once.
  platform::headless::TypeText("xyz");
  Pump();
  EXPECT_EQ(platform::BeepCount(), 1);
}

// The first click selects the row, and the second, too late for a double click, asks for the
// editor. It opens only after a further wait, which is why the index is still -1 right after that
// click.
TEST_F(ListCtrlTest, TwoSlowClicksOpenTheEditorAndEscapeRestores) {
  MakeTreeLike(3, LVS_EDITLABELS);
  platform::EnableVirtualClock(1000);
  POINT label{12, RowY(1)};
  platform::headless::Click(list, label);
  Pump();
  platform::headless::PumpFor(1000);
  platform::headless::Click(list, label);
  Pump();
  EXPECT_EQ(list.GetEditIndex(), -1);
  platform::headless::PumpFor(600);
  ASSERT_EQ(list.GetEditIndex(), 1);
  EXPECT_EQ(Count(LVN_BEGINLABELEDITA), 1);
  platform::headless::TypeText("Zed");
  Pump();
  // The cell already shows the typed text while the editor is open. Escape therefore has to put
  // the old text back, not merely close the editor.
  EXPECT_EQ(list.GetCellText(1, 0), "Zed");
  platform::headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(list.GetEditIndex(), -1);
  EXPECT_EQ(list.GetCellText(1, 0), "Row B");
  // A double click does not open the editor.
  platform::headless::DoubleClick(list, label);
  Pump();
  // Waits as long as the slow click needed above, so an editor still to come would have opened by
  // now.
  platform::headless::PumpFor(600);
  EXPECT_EQ(list.GetEditIndex(), -1);
}

TEST_F(ListCtrlTest, ReportViewDrawsHeaderSelectionAndGridLines) {
  ASSERT_TRUE(list.CreateEx(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, LVXS_HORZGRID | LVXS_VERTGRID,
                            CRect(10, 10, 260, 160), CWnd::FromHandle(parent), 42));
  list.AddColumn("Group", LVCFMT_LEFT, 120);
  list.AddColumn("Calls", LVCFMT_RIGHT, 80);
  for (int i = 0; i < 4; ++i) {
    list.InsertItem(i, CString("Group ") + char('1' + i));
    // The factor 2 gives the digits 0, 2, 4 and 6. The character arithmetic holds for single
    // digits, so no more than five rows could be filled this way.
    list.SetItemText(i, 1, CString() + char('0' + i * 2));
  }
  list.RecalcLayout();
  list.SetFocus();
  Pump();
  std::string path = SnapshotPath("list_report_focus.png");
  EXPECT_TRUE(platform::headless::SnapshotWindow(list, path));
  // Header band in button face, the selected row 0 in the highlight colour, a grid line in button shadow.
  EXPECT_EQ(platform::headless::GetWindowPixel(list, POINT{60, 2}), GetSysColor(COLOR_BTNFACE));
  CRect r0;
  list.GetItemRect(0, &r0, LVIR_BOUNDS);
  // One pixel in from the row's corner shows the background without touching text or images. The
  // last pixel line of the same row carries the horizontal grid line.
  EXPECT_EQ(platform::headless::GetWindowPixel(list, POINT{r0.left + 1, r0.top + 1}), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(platform::headless::GetWindowPixel(list, POINT{60, r0.bottom - 1}), GetSysColor(COLOR_BTNSHADOW));
  // Without the focus a LVS_SHOWSELALWAYS selection turns to menu text on 3-D light.
  SetFocus(parent);
  Pump();
  EXPECT_TRUE(platform::headless::SnapshotWindow(list, SnapshotPath("list_report_nofocus.png")));
  EXPECT_EQ(platform::headless::GetWindowPixel(list, POINT{r0.left + 1, r0.top + 1}), GetSysColor(COLOR_3DLIGHT));
  list.EnableWindow(FALSE);
  Pump();
  EXPECT_TRUE(platform::headless::SnapshotWindow(list, SnapshotPath("list_report_disabled.png")));
  CRect r3;
  list.GetItemRect(3, &r3, LVIR_BOUNDS);
  // Row 3 was never selected, so this checks the plain background of a disabled list and not the
  // colour of an unfocused selection.
  EXPECT_EQ(platform::headless::GetWindowPixel(list, POINT{r3.left + 1, r3.top + 1}), GetSysColor(COLOR_3DLIGHT));
}

TEST_F(ListCtrlTest, EnterEndsTheEditOnlyWithoutWrapAndTheParentCanVeto) {
  MakeTreeLike(3, LVS_EDITLABELS);
  list.SetFocus();
  // The parent's nonzero answer must make EditLabel fail, and it must do so before an editor
  // window exists.
  g_beginEditAnswer = 1;
  EXPECT_FALSE(list.EditLabel(0, 0));
  EXPECT_EQ(list.GetEditIndex(), -1);
  EXPECT_EQ(list.GetEditControl()->GetSafeHwnd(), nullptr);
  g_beginEditAnswer = 0;
  ASSERT_TRUE(list.EditLabel(0, 0));
  // The editor opens with the whole text selected, so typing replaces "Row A" instead of adding to
  // it.
  platform::headless::TypeText("New");
  platform::headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(list.GetEditIndex(), -1);
  EXPECT_EQ(list.GetCellText(0, 0), "New");
  EXPECT_EQ(Count(LVN_ENDLABELEDITA), 1);
  // With wrapping labels Enter is a line break in the editor.
  list.SetLabelWrap(TRUE);
  ASSERT_TRUE(list.EditLabel(1, 0));
  platform::headless::PressKey(VK_RETURN);
  Pump();
  // The editor is still open after Enter. The line break took the place of the selected "Row B",
  // so it is the cell's whole text once the edit is accepted.
  EXPECT_EQ(list.GetEditIndex(), 1);
  list.EndLabelEdit(TRUE);
  EXPECT_EQ(list.GetCellText(1, 0), "\r\n");
  // A parent answering 0 keeps the old text.
  g_endEditAnswer = 0;
  ASSERT_TRUE(list.EditLabel(2, 0));
  platform::headless::TypeText("x");
  // TRUE asks for the new text to be kept, but the parent's answer has the last word and the cell
  // stays "Row C".
  list.EndLabelEdit(TRUE);
  EXPECT_EQ(list.GetCellText(2, 0), "Row C");
}

TEST_F(ListCtrlTest, ItemDragsStartPastThreePixels) {
  MakeTreeLike(3);
  POINT p{12, RowY(1)};
  platform::headless::MoveMouse(list, p);
  platform::headless::MouseDown(ToScreen(p));
  Pump();
  // Exactly three pixels sideways is still a click.
  platform::headless::MoveMouse(list, POINT{p.x + 3, p.y});
  Pump();
  EXPECT_EQ(list.drags, 0);
  // Back in the column of the press and four pixels down, so the vertical distance alone passes
  // the limit. The drag is reported once.
  platform::headless::MoveMouse(list, POINT{p.x, p.y + 4});
  Pump();
  EXPECT_EQ(list.drags, 1);
  platform::headless::MouseUp(ToScreen(POINT{p.x, p.y + 4}));
  Pump();
  EXPECT_EQ(Count(NM_CLICK), 0) << "the release after a drag is no click";
}

TEST_F(ListCtrlTest, AutoScrollTicksScrollOneRowWhileAnItemIsDragged) {
  MakeTreeLike(20);
  platform::EnableVirtualClock(1000);
  CRect client;
  list.GetClientRect(&client);
  int rowHeight = RowY(1) - RowY(0);
  // The row at the lower edge that still fits whole. A client area 100 pixels high with rows of 16
  // would hold 100 / 16 = 6 rows, the last one at index 5.
  int lastFull = client.Height() / rowHeight - 1;
  // Leaves rows between the upper and the lower edge, which the later check of the still zone
  // needs.
  ASSERT_GT(lastFull, 2);
  // No drag yet: ticks scroll nothing.
  list.StartAutoScroll(50);
  platform::headless::MoveMouse(list, POINT{12, RowY(lastFull)});
  // Long enough for two ticks of 50 ms. The pointer already rests on the lower edge row, so the
  // missing drag is the one thing that holds the scrolling back.
  platform::headless::PumpFor(120);
  EXPECT_EQ(list.GetTopIndex(), 0);
  // An item drag under way, the pointer on the last fully visible row: one row per tick.
  POINT p{12, RowY(1)};
  platform::headless::MoveMouse(list, p);
  platform::headless::MouseDown(ToScreen(p));
  Pump();
  platform::headless::MoveMouse(list, POINT{p.x, p.y + 4});
  Pump();
  ASSERT_EQ(list.drags, 1);
  // Works out the position while the top row is 0. The pointer then stays put while the rows pass
  // beneath it, so it keeps triggering the scroll.
  platform::headless::MoveMouse(list, POINT{12, RowY(lastFull)});
  platform::headless::PumpFor(50);
  EXPECT_EQ(list.GetTopIndex(), 1);
  // Two more ticks take the top row from 1 to 3.
  platform::headless::PumpFor(100);
  EXPECT_EQ(list.GetTopIndex(), 3);
  // Between the edges nothing moves; on the top row the rows scroll back up.
  platform::headless::MoveMouse(list, POINT{12, RowY(list.GetTopIndex() + 1)});
  // The pointer is on the second visible row, clear of both edges, so two ticks pass without
  // effect. On the top row, one tick then takes the list from 3 back to 2.
  platform::headless::PumpFor(100);
  EXPECT_EQ(list.GetTopIndex(), 3);
  platform::headless::MoveMouse(list, POINT{12, RowY(list.GetTopIndex())});
  platform::headless::PumpFor(50);
  EXPECT_EQ(list.GetTopIndex(), 2);
  // Stopped, the timer scrolls no more.
  list.StopAutoScroll();
  // The drag is still on and the pointer is still on an edge row, so any tick that came through
  // would show as a changed top row.
  platform::headless::PumpFor(200);
  EXPECT_EQ(list.GetTopIndex(), 2);
  platform::headless::MouseUp(ToScreen(POINT{12, RowY(list.GetTopIndex())}));
  Pump();
}

TEST_F(ListCtrlTest, CreateFromDlgItemTakesThePlaceholdersPlaceIdAndStyleWithABorder) {
  // The list's own style bits ride on the static control, because the new list takes its style
  // from the window it replaces.
  HWND placeholder = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER,
                                    15, 25, 120, 80, parent, reinterpret_cast<HMENU>(77), nullptr, nullptr);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_TRUE(list.CreateFromDlgItem(77, CWnd::FromHandle(parent)));
  // The old window has to be gone, or the id 77 would be found twice among the parent's children.
  EXPECT_FALSE(IsWindow(placeholder));
  EXPECT_EQ(GetDlgItem(parent, 77), list.GetSafeHwnd());
  CRect rc;
  list.GetWindowRect(&rc);
  // The window rectangle comes in screen coordinates and must be converted before the comparison.
  // 15 + 120 = 135 and 25 + 80 = 105 give the right and bottom edges.
  CWnd::FromHandle(parent)->ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(15, 25, 135, 105));
  // The placeholder had no border, so this bit was added by the creation.
  EXPECT_TRUE(list.GetStyle() & WS_BORDER);
  EXPECT_EQ(list.GetListStyle() & (LVS_REPORT | LVS_NOCOLUMNHEADER), (DWORD)(LVS_REPORT | LVS_NOCOLUMNHEADER));
  // No placeholder with that id: nothing is made.
  SECListCtrl other;
  EXPECT_FALSE(other.CreateFromDlgItem(78, CWnd::FromHandle(parent)));
  // The control handles neither print command; the view routes both (list_view_test).
  AFX_CMDHANDLERINFO info{};
  // With a handler info passed in, the call just looks for a handler and does not run the command,
  // so nothing is printed here.
  EXPECT_FALSE(list.OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, &info));
  EXPECT_FALSE(list.OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, nullptr, &info));
}

// Adds a list with a header and three columns whose edges the tests rely on: 0 to 100, 100 to 180
// and 180 to 260. The base SetUp runs first, since the list needs its parent window.
class HeaderTest : public ListCtrlTest {
protected:
  void SetUp() override {
    ListCtrlTest::SetUp();
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOLABELWRAP, CRect(10, 10, 330, 210),
                            CWnd::FromHandle(parent), 42));
    list.ModifyListStyleEx(0, LVXS_HEADERDRAG, FALSE);  // header buttons can be dragged
    list.AddColumn("Name", LVCFMT_LEFT, 100);
    list.AddColumn("Queue", LVCFMT_LEFT, 80);
    list.AddColumn("Calls", LVCFMT_RIGHT, 80);
    for (int i = 0; i < 3; ++i) list.InsertItem(i, CString("Agent ") + char('1' + i));
    list.RecalcLayout();
    Pump();
  }
};

// The divider at 100 answers from 96 to 104 and reports the column on its left, which is the one
// it resizes. One pixel further out, at 95 and 105, the hit falls on the buttons of columns 0 and
// 1.
TEST_F(HeaderTest, DividerHitsWithinFourPixelsAndTracking) {
  UINT flags;
  int col;
  struct Case {
    int x;
    UINT flags;
    int col;
  } cases[] = {{104, SEC_LVHT_ONDIVIDER, 0}, {96, SEC_LVHT_ONDIVIDER, 0}, {105, SEC_LVHT_ONHEADER, 1},
               {95, SEC_LVHT_ONHEADER, 0}, {50, SEC_LVHT_ONHEADER, 0}};
  for (const Case& c : cases) {
    list.HitTest(c.x, 5, flags, col);
    EXPECT_EQ(flags, c.flags) << c.x;
    EXPECT_EQ(col, c.col) << c.x;
  }
  // Over a divider the pointer takes the toolkit's split cursor.
  ASSERT_NE(list.m_hSplitCursor, nullptr);
  platform::headless::MoveMouse(list, POINT{102, 5});
  Pump();
  EXPECT_EQ(GetCursor(), list.m_hSplitCursor);
  platform::headless::MoveMouse(list, POINT{50, 5});
  Pump();
  EXPECT_NE(GetCursor(), list.m_hSplitCursor);
  // The whole gesture is queued before the modal loop runs: it stops at 10 pixels of width.
  platform::headless::MoveMouse(list, POINT{100, 5});
  // The press starts a loop that reads the queue until the release, so the moves and the release
  // must already be waiting when Pump runs. Dragged to 2, the column would be 2 pixels wide, and
  // the lower limit makes it 10.
  platform::headless::MouseDown(ToScreen(POINT{100, 5}));
  platform::headless::MoveMouse(list, POINT{30, 5});
  platform::headless::MoveMouse(list, POINT{2, 5});
  platform::headless::MouseUp(ToScreen(POINT{2, 5}));
  Pump();
  EXPECT_EQ(list.GetColumnWidth(0), 10);
  // Escape puts the divider back.
  platform::headless::MoveMouse(list, POINT{10, 5});
  platform::headless::MouseDown(ToScreen(POINT{10, 5}));
  platform::headless::MoveMouse(list, POINT{70, 5});
  // Escape is queued ahead of the release, so it reaches the loop first and cancels the drag to
  // 70. The width stays at the 10 left by the first gesture, and the mouse capture must be given
  // up.
  platform::headless::KeyDown(VK_ESCAPE);
  platform::headless::MouseUp(ToScreen(POINT{70, 5}));
  Pump();
  EXPECT_EQ(list.GetColumnWidth(0), 10);
  EXPECT_EQ(::GetCapture(), nullptr);
}

// A tracking loop that swallowed WM_QUIT would keep the program from ending. The loop must give
// up, leave the width at 100 and post the message again with its exit code of 3.
TEST_F(HeaderTest, ATrackMeetingQuitCancelsAndPostsItAgain) {
  PostQuitMessage(3);
  EXPECT_EQ(list.TrackDivider(100, 5, 0), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(list.GetColumnWidth(0), 100);
}

TEST_F(HeaderTest, ColumnDragsStartPastOnePixelAndNeverForColumnZero) {
  // A 2-pixel move on column 1's button starts a drag; dropping beyond the last column moves it there.
  platform::headless::MoveMouse(list, POINT{130, 5});
  platform::headless::MouseDown(ToScreen(POINT{130, 5}));
  Pump();
  platform::headless::MoveMouse(list, POINT{132, 5});
  Pump();
  EXPECT_TRUE(list.m_bColumnDrag);
  platform::headless::MoveMouse(list, POINT{300, 5});
  Pump();
  // Position 3 means behind the last of the three columns, as 300 lies beyond their right edge at
  // 260.
  EXPECT_EQ(list.m_nDropPos, 3);
  EXPECT_TRUE(platform::headless::SnapshotWindow(list, SnapshotPath("list_column_drag.png")));
  // The marker stands at that edge. A COLORREF keeps blue in its high byte, so the value is pure
  // blue.
  EXPECT_EQ(platform::headless::GetWindowPixel(list, POINT{260, 5}), (COLORREF)0xFF0000) << "the drop marker";
  platform::headless::MouseUp(ToScreen(POINT{300, 5}));
  Pump();
  // Moving "Queue" to the end shifts "Calls" from position 2 to 1. The drop must not count as a
  // click on the header.
  EXPECT_EQ(list.GetColumnCaption(2), "Queue");
  EXPECT_EQ(list.GetColumnCaption(1), "Calls");
  EXPECT_EQ(Count(LVN_COLUMNCLICK), 0);
  // Column 0 never drags; its click is a column click.
  platform::headless::MoveMouse(list, POINT{40, 5});
  platform::headless::MouseDown(ToScreen(POINT{40, 5}));
  Pump();
  // Three pixels would start a drag on another column. Here the press stays a click, so the
  // release is reported once.
  platform::headless::MoveMouse(list, POINT{43, 5});
  Pump();
  EXPECT_FALSE(list.m_bColumnDrag);
  platform::headless::MouseUp(ToScreen(POINT{43, 5}));
  Pump();
  EXPECT_EQ(list.GetColumnCaption(0), "Name");
  EXPECT_EQ(Count(LVN_COLUMNCLICK), 1);
}

// Recording visual-style entry points: the platform has no theme, so the themed header is driven through the
// library state's entry table and restored afterwards.
struct ThemeCall {
  // One recorded drawing call. The rectangle is held by value, because the pointer passed to the
  // drawing function need not outlive the call.
  int part, state;
  RECT rc;
};
std::vector<ThemeCall> g_themeCalls;
int g_themeOpens = 0, g_themeCloses = 0;
std::u16string g_themeClass;
HTHEME RecordOpen(HWND, LPCWSTR cls) {
  ++g_themeOpens;
  g_themeClass = cls;
  // Any non-null value will do as a handle: the recording functions never look behind it.
  return reinterpret_cast<HTHEME>(0x5EC);
}
HRESULT RecordClose(HTHEME) {
  ++g_themeCloses;
  return S_OK;
}
HRESULT RecordDraw(HTHEME, HDC, int part, int state, const RECT* rc, const RECT*) {
  g_themeCalls.push_back({part, state, *rc});
  return S_OK;
}
BOOL AnswerYes() { return TRUE; }

// Replaces the theme functions for the lifetime of the object. Keep it as a local variable: the
// destructor then restores the table even when a failed assertion leaves the test early.
class RecordingTheme {
public:
  // The whole state is copied before the first entry is overwritten, so the restore does not
  // depend on which entries are replaced.
  RecordingTheme() : saved_(*GxGetThemeLibraryState()) {
    GX_THEME_LIBRARY_STATE* s = GxGetThemeLibraryState();
    // Entries are called through untyped pointers, so each recording function must match the
    // signature of the function it stands in for.
    s->m_pfn[0] = reinterpret_cast<void*>(&RecordOpen);
    s->m_pfn[1] = reinterpret_cast<void*>(&RecordClose);
    s->m_pfn[2] = reinterpret_cast<void*>(&RecordDraw);
    s->m_pfn[36] = reinterpret_cast<void*>(&AnswerYes);  // IsThemeActive
    s->m_pfn[37] = reinterpret_cast<void*>(&AnswerYes);  // IsAppThemed
    s->m_bComCtl6 = TRUE;
    g_themeCalls.clear();
    g_themeOpens = g_themeCloses = 0;
    g_themeClass.clear();
  }
  ~RecordingTheme() { *GxGetThemeLibraryState() = saved_; }

private:
  GX_THEME_LIBRARY_STATE saved_;
};

TEST_F(HeaderTest, ThemedHeaderDrawsItemsFillerHotAndPressedStates) {
  RecordingTheme theme;
  ASSERT_TRUE(GxIsThemeActive());
  const int h = list.GetHeaderHeight();
  // Set directly, without moving the mouse, so the one repaint below accounts for all the recorded
  // calls.
  list.m_nHotColumn = 1;
  list.Invalidate();
  list.UpdateWindow();
  // One item per column (the hot one in state 2), then the filler from the last column's right edge + 2 past
  // the client's right edge; every opened handle is closed.
  struct Expect {
    int part, state, left, right;
  } band[] = {{1, 1, 0, 100}, {1, 2, 100, 180}, {1, 1, 180, 260}, {3, 1, 260, 0}};
  // An assertion, because the loop reads four entries. The filler's right edge depends on the
  // client width, so the 0 in the table's last row is not compared.
  ASSERT_EQ(g_themeCalls.size(), 4u);
  CRect client;
  list.GetClientRect(&client);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g_themeCalls[i].part, band[i].part) << i;
    EXPECT_EQ(g_themeCalls[i].state, band[i].state) << i;
    EXPECT_EQ(g_themeCalls[i].rc.left, band[i].left) << i;
    EXPECT_EQ(g_themeCalls[i].rc.right, i == 3 ? client.right + 2 : band[i].right) << i;
    EXPECT_EQ(g_themeCalls[i].rc.top, 0) << i;
    EXPECT_EQ(g_themeCalls[i].rc.bottom, h) << i;
  }
  EXPECT_EQ(g_themeClass, u"HEADER");
  EXPECT_EQ(g_themeOpens, g_themeCloses);
  // No classic push button is drawn under the theme: the band keeps the face colour where a button's light edge
  // would be.
  EXPECT_EQ(platform::headless::GetWindowPixel(list, POINT{100, 0}), GetSysColor(COLOR_BTNFACE));

  // Leaving the control draws the hot button normal once.
  g_themeCalls.clear();
  list.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(list.m_nHotColumn, -1);
  // Only the button that was hot may be drawn again, and its left edge at 100 identifies it as
  // column 1.
  ASSERT_EQ(g_themeCalls.size(), 1u);
  EXPECT_EQ(g_themeCalls[0].state, 1);
  EXPECT_EQ(g_themeCalls[0].rc.left, 100);

  // A press shows the pressed state 3; the release draws it normal and reports the column click.
  g_themeCalls.clear();
  platform::headless::MoveMouse(list, POINT{40, 5});
  platform::headless::MouseDown(ToScreen(POINT{40, 5}));
  Pump();
  int pressed = 0;
  // Moving onto the button may record other states as well, so the loop counts just the pressed
  // drawings of column 0, from 0 to 100.
  for (const ThemeCall& c : g_themeCalls) pressed += c.part == 1 && c.state == 3 && c.rc.left == 0 && c.rc.right == 100;
  EXPECT_EQ(pressed, 1);
  g_themeCalls.clear();
  platform::headless::MouseUp(ToScreen(POINT{40, 5}));
  Pump();
  ASSERT_FALSE(g_themeCalls.empty());
  EXPECT_EQ(g_themeCalls.front().state, 1);
  EXPECT_EQ(Count(LVN_COLUMNCLICK), 1);
  EXPECT_EQ(g_themeOpens, g_themeCloses);
}

TEST_F(ListCtrlTest, TipsShowOnlyForClippedLabels) {
  ASSERT_TRUE(list.CreateEx(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOLABELWRAP | LVS_NOCOLUMNHEADER,
                            LVXS_FLYBYTOOLTIPS, CRect(10, 10, 330, 210), CWnd::FromHandle(parent), 42));
  list.AddColumn("Name", LVCFMT_LEFT, 300);
  list.AddColumn("Other", LVCFMT_LEFT, 10);
  list.InsertItem(0, "Agent with a long name");
  list.RecalcLayout();
  // ShowTip refuses to show a tip when no window is active.
  SetActiveWindow(parent);
  Pump();
  CRect label;
  // Measured while the column is 300 wide, so this is the label's full extent. Both widths tried
  // below are derived from it.
  ASSERT_TRUE(list.GetSubItemRect(0, 0, &label, LVIR_LABEL));
  auto hover = [&](int width) {
    list.SetColumnWidth(0, width);
    list.RedrawWindow();
    // Drops a tip left by an earlier call, so the result reflects this width alone.
    list.GetTip()->HideTip();
    platform::headless::MoveMouse(list, POINT{label.left + 2, label.CenterPoint().y});
    Pump();
    return list.GetTip()->GetSafeHwnd() && list.GetTip()->IsWindowVisible();
  };
  // The tip allows a margin of 5 pixels: the first width leaves label.right exactly, which still
  // fits, and the second leaves one pixel less.
  EXPECT_FALSE(hover(label.right + 5));
  EXPECT_TRUE(hover(label.right + 4));
  EXPECT_EQ(list.GetTip()->GetText(), "Agent with a long name");
  EXPECT_TRUE(platform::headless::SnapshotScreen(SnapshotPath("list_tip_screen.png")));
  platform::headless::MoveMouse(parent, POINT{380, 280});
  // The point lies in the parent, outside the list. The tip checks the pointer every 500 ms, so
  // 600 ms covers one check.
  platform::headless::PumpFor(600);
  EXPECT_FALSE(list.GetTip()->IsWindowVisible()) << "the tip goes when the pointer leaves the list";
}

// Coloured 16 x 16 squares as the rows' images.
void FillImages(CImageList& images) {
  images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4);
  const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 80, 200)};
  for (COLORREF c : colours) {
    CBitmap bmp;
    bmp.Attach(CreateBitmap(16, 16, 1, 32, nullptr));
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&bmp);
    // Magenta is the mask colour, so the border of two pixels becomes transparent and a block of
    // 12 x 12 remains. The icon view check at the end counts on that size.
    mem.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 255));
    mem.FillSolidRect(2, 2, 12, 12, c);
    // The bitmap must be out of the device context before the image list can read it.
    mem.SelectObject(old);
    images.Add(&bmp, RGB(255, 0, 255));
  }
}

TEST_F(ListCtrlTest, GalleryInRealFontsWithIconsBothBarsAndAnOpenEditor) {
  platform::UseTestFont(false);
  // The list shares these images instead of copying them, so they must live as long as its window
  // uses them.
  CImageList images;
  FillImages(images);
  ASSERT_TRUE(list.CreateEx(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS | LVS_NOLABELWRAP | LVS_SHAREIMAGELISTS,
                            LVXS_HORZGRID | LVXS_VERTGRID, CRect(10, 10, 230, 150), CWnd::FromHandle(parent), 42));
  list.SetImageList(&images, LVSIL_SMALL);
  {
    // Without LVS_SHAREIMAGELISTS the engine keeps a copy of its own, made through the archive form.
    SECListCtrl owner;
    ASSERT_TRUE(owner.Create(WS_CHILD, CRect(0, 0, 50, 50), CWnd::FromHandle(parent), 44));
    EXPECT_EQ(owner.SetImageList(&images, LVSIL_NORMAL), nullptr);
    CImageList* copy = owner.GetImageList(LVSIL_NORMAL);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &images);
    EXPECT_EQ(copy->GetImageCount(), 3);
    EXPECT_EQ(owner.SetImageList(&images, 4), nullptr);
  }
  list.AddColumn("Agent", LVCFMT_LEFT, 120);
  list.AddColumn("Status", LVCFMT_LEFT, 90);
  list.AddColumn("Calls", LVCFMT_RIGHT, 60);
  const char* names[] = {"Alice Moreau", "Bruno Diaz", "Chen Wei", "Dara Okafor", "Emil Novak", "Fatima Zahra",
                         "Gus Lindqvist", "Hana Sato"};
  const char* states[] = {"Online", "Busy", "Away", "DND"};
  for (int i = 0; i < 8; ++i) {
    list.InsertItem(i, names[i], i % 3);
    LVITEM lvi{};
    lvi.mask = LVIF_TEXT | LVIF_DI_SETITEM;
    lvi.iItem = i;
    // The sub-item number is asked of the column instead of being taken from its position.
    lvi.iSubItem = list.GetColumn(1)->iSubItem;
    lvi.pszText = const_cast<LPSTR>(states[i % 4]);
    list.SetItem(&lvi, FALSE);
    CString calls;
    calls.Format("%d", i * 7);
    LVITEM lvc = lvi;
    lvc.iSubItem = list.GetColumn(2)->iSubItem;
    lvc.pszText = const_cast<LPSTR>((LPCTSTR)calls);
    list.SetItem(&lvc, FALSE);
  }
  list.RecalcLayout();
  list.SetFocus();
  Pump();
  // The columns need 120 + 90 + 60 = 270 pixels in a window 220 wide, and the eight rows do not
  // fit its height, so both bars appear.
  ASSERT_TRUE(list.HasVertBar());
  ASSERT_TRUE(list.HasHorzBar());
  list.RedrawWindow();
  EXPECT_TRUE(platform::headless::SnapshotWindow(list, SnapshotPath("list_report_icons_bars.png")));
  CRect client;
  list.GetClientRect(&client);
  EXPECT_EQ(platform::headless::GetWindowPixel(list, POINT{client.right - 2, client.bottom - 2}),
            GetSysColor(COLOR_3DFACE))
      << "the corner between the bars";
  CRect icon;
  ASSERT_TRUE(list.GetItemRect(1, &icon, LVIR_ICON));
  // Row 1 uses image 1, the green one, and the centre of the icon lies inside the coloured block.
  EXPECT_EQ(platform::headless::GetWindowPixel(list, icon.CenterPoint()), RGB(40, 160, 40));
  ASSERT_TRUE(list.EditLabel(2, 0));
  // End drops the selection of the whole text, so the typing is added to the name instead of
  // replacing it.
  platform::headless::PressKey(VK_END);
  platform::headless::TypeText(" Jr");
  Pump();
  EXPECT_TRUE(platform::headless::SnapshotWindow(list, SnapshotPath("list_editor_open.png")));
  list.EndLabelEdit(TRUE);
  EXPECT_EQ(list.GetCellText(2, 0), "Chen Wei Jr");
  list.DestroyWindow();

  // Icon view: cells as wide as column 0; a single column is fitted to the width, so one cell per line.
  SECListCtrl icons;
  ASSERT_TRUE(icons.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(10, 160, 330, 290), CWnd::FromHandle(parent), 43));
  icons.SetImageList(&images, LVSIL_NORMAL);
  icons.SetColumnWidth(0, 80);
  for (int i = 0; i < 6; ++i) icons.InsertItem(i, names[i], i % 3);
  icons.RecalcLayout();
  icons.RedrawWindow();
  Pump();
  EXPECT_TRUE(platform::headless::SnapshotWindow(icons, SnapshotPath("list_icon_view.png")));
  int reds = 0;
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < 30; ++y) reds += platform::headless::GetWindowPixel(icons, POINT{x, y}) == RGB(200, 40, 40);
  // The block is 12 x 12 = 144 pixels. Row 3 has the same image, so the count also shows that it
  // lies below the 30 lines searched and that the transparent border was not painted.
  EXPECT_EQ(reds, 144) << "row 0's image above its label";
}

}  // namespace
