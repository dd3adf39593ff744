// The customizable tool bar and its buttons: sizes and wrapping, the press protocol with commands, notices and
// prompts, command update, hot tracking, keyboard menu mode, the tool-bar messages, and pictures of the looks.
#include "toolkit/frames/toolbars/custom_tool_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <algorithm>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/controls/common/tool_bar_rebar.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/theme/tests/theme_recorder.h"
#include "platform/theme/theme_library.h"
#include "platform/time/virtual_clock.h"
#include "toolkit/frames/toolbars/tool_bar_manager.h"

// GoogleTest finds PrintTo by the namespace of the printed type, so the two overloads stand in the
// global one, outside the unnamed namespace. With them a failed comparison shows coordinates or a
// size.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
inline void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << "x" << s.cy; }

namespace {

constexpr UINT kFirstId = 41000;  // the sample strip's ten images are commands kFirstId + i

// Uses the current directory when the variable is unset, and makes the directories that are
// missing.
std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A frame that notes commands, notices and status prompts, and handles every command of the strip.
class RecordingFrame : public CFrameWnd {
public:
  // One notice: its code, the command id from iItem, and the first word behind the NMTOOLBAR
  // block, which for TBN_DROPDOWN is the button's index.
  struct Note {
    int code;
    int item;
    UINT_PTR index;
  };
  std::vector<UINT> commands;
  std::vector<Note> notes;
  std::vector<WPARAM> prompts;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    if (nID >= kFirstId && nID < kFirstId + 10 && nCode == CN_COMMAND) {
      // With pInfo set the framework only asks whether a handler exists, as it does in command
      // update. The answer is TRUE, which keeps the strip's buttons enabled, but nothing is
      // recorded, so the list holds real commands alone.
      if (!pInfo) commands.push_back(nID);
      return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      auto* nm = reinterpret_cast<NMTOOLBAR*>(lParam);
      // The word behind the block is read whatever the code is, so a notice sent to this frame has
      // to be an NMTOOLBAR with at least one more word after it.
      const UINT_PTR* words = reinterpret_cast<const UINT_PTR*>(reinterpret_cast<const BYTE*>(nm) + sizeof(NMTOOLBAR));
      notes.push_back({(int)nm->hdr.code, nm->iItem, words[0]});
    }
    if (message == WM_SETMESSAGESTRING) prompts.push_back(wParam);
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// A strip of ten 16 x 15 images on the face colour: a black-framed square of its own colour each.
HBITMAP MakeStrip() {
  HDC screen = ::GetDC(nullptr);
  // Made compatible with the screen and not with the memory context: a new memory context holds a
  // monochrome bitmap, and the strip would come out without colours.
  HBITMAP strip = ::CreateCompatibleBitmap(screen, 160, 15);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, strip);
  CDC* cdc = CDC::FromHandle(dc);
  // The face colour counts as background when a button makes the mask of its image, so only the
  // squares stand out as ink.
  cdc->FillSolidRect(0, 0, 160, 15, ::GetSysColor(COLOR_BTNFACE));
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255),
                              RGB(255, 0, 255), RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 128), RGB(128, 128, 0)};
  // Image i starts at x = 16i. For i = 2 the black square covers x 35 to 44 and the blue one x 37
  // to 42, which leaves a black frame two pixels wide.
  for (int i = 0; i < 10; ++i) {
    cdc->FillSolidRect(i * 16 + 3, 2, 10, 10, RGB(0, 0, 0));
    cdc->FillSolidRect(i * 16 + 5, 4, 6, 6, colours[i]);
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  // By now the strip is out of the memory context, which matters because a bitmap can be selected
  // into only one context at a time. The caller owns it.
  return strip;
}

// Makes a manager whose single strip is a bitmap shared by all the managers made here. The strip
// is created on the first call and marked as supplied, so a manager leaves it alone when it
// reloads or goes away. The caller gets one reference and has to release it.
SECBmpMgr* SampleManager() {
  static HBITMAP strip = MakeStrip();
  auto* mgr = new SECBmpMgr;
  auto* info = new SECBmpMgr::BmpInfo;
  info->m_hSmallBmp = strip;
  info->m_bSmallSupplied = TRUE;
  info->m_nImageCount = 10;
  mgr->m_bmpInfo.Add(info);
  for (UINT i = 0; i < 10; i++) {
    auto* item = new SECBmpMgr::BmpItem;
    item->m_nImageIndex = i;
    mgr->m_itemMap.SetAt(kFirstId + i, item);
  }
  mgr->ReloadAll(TRUE);
  return mgr;
}

// Each test gets a fresh headless screen and a frame that records what its bars send; MakeBar adds
// docked bars to it, and destroying the frame ends those that are left.
class ToolBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    frame = new RecordingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    // The frame needs its dock bars before MakeBar can dock anything in it.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    ::SetActiveWindow(frame->m_hWnd);
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  // Builds a bar in the order the calls need: image manager and bar manager first, then the
  // window, the buttons and the docking. After the final layout and pumping the buttons have their
  // places, so tests can take positions from them. Only left and top docking are offered; another
  // alignment lands at the top.
  SECCustomToolBar* MakeBar(std::vector<UINT> ids, DWORD exStyle = CBRS_EX_FLATBORDERS, UINT id = 1001,
                            DWORD align = CBRS_ALIGN_TOP, SECToolBarManager* manager = nullptr) {
    auto* bar = new SECCustomToolBar;
    bar->m_bAutoDelete = TRUE;
    SECBmpMgr* mgr = SampleManager();
    bar->SetBmpMgr(mgr);
    // The bar holds its own reference after SetBmpMgr, so the one from SampleManager is given up
    // here, and the manager lives on with the bar.
    mgr->Release();
    if (manager) bar->SetManager(manager);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns a bar.
    EXPECT_TRUE(bar->CreateEx(exStyle, frame, WS_CHILD | WS_VISIBLE | align | CBRS_TOOLTIPS, id, "Tools"));
    bar->SetButtons(ids.data(), (int)ids.size());
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, (align & CBRS_ALIGN_LEFT) ? AFX_IDW_DOCKBAR_LEFT : AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    return bar;
  }
  static CPoint Centre(SECCustomToolBar* bar, int i) { return bar->GetBtn(i)->GetRect().CenterPoint(); }
  RecordingFrame* frame = nullptr;
};

TEST_F(ToolBarTest, ButtonAndSeparatorSizesFollowTheImageSize) {
  SECCustomToolBar* bar = MakeBar({kFirstId, 0, kFirstId + 1});
  // A button is 7 pixels wider and higher than its image: 16 x 15 gives 23 x 22, and the large 22
  // x 24 images further down give 29 x 31.
  EXPECT_EQ(bar->GetBtn(0)->GetRect().Size(), CSize(23, 22));
  EXPECT_EQ(bar->GetBtn(1)->m_cx, 8);
  EXPECT_EQ(bar->GetBtn(1)->m_cy, 22) << "a separator is as high as its row's buttons";
  EXPECT_EQ(bar->GetRuntimeClass()->m_lpszClassName, std::string("SECCustomToolBar"));
  EXPECT_EQ(bar->GetExBarStyle() & CBRS_EX_TOOLBAR_DEFAULT, (DWORD)CBRS_EX_TOOLBAR_DEFAULT);
  bar->GetBmpMgr()->m_bSmallImages = FALSE;
  // Sizes are stored in the buttons, so after the switch to large images they have to be worked
  // out anew.
  bar->ResetButtonSizes();
  EXPECT_EQ(bar->GetBtn(0)->GetRect().Size(), CSize(29, 31));
  EXPECT_EQ(bar->GetBtn(1)->m_cx, 10);
  // A separator with no button in its row is two thirds of the base size high.
  SECCustomToolBar* lone = MakeBar({0}, CBRS_EX_FLATBORDERS, 1002);
  // Two thirds of 8 in whole numbers: 8 * 2 / 3 = 5.
  EXPECT_EQ(lone->GetBtn(0)->m_cy, 5);
  // A separator is no target for the mouse, so a point on it answers -1 like a point on nothing.
  EXPECT_EQ(lone->HitTest(lone->GetBtn(0)->GetRect().TopLeft()), -1);
}

TEST_F(ToolBarTest, PressAndRelease) {
  // Index 3 is the separator. The buttons at 4 and 5 share one command id on purpose, for the
  // check box part at the end.
  SECCustomToolBar* bar = MakeBar({kFirstId, kFirstId + 1, kFirstId + 2, 0, kFirstId + 3, kFirstId + 3});
  bar->GetBtn(1)->SetStyle(bar->GetBtn(1)->m_nStyle | TBBS_DISABLED | SEC_TBBS_NODISABLE);
  bar->GetBtn(2)->SetStyle(bar->GetBtn(2)->m_nStyle | TBBS_DROPDOWN);
  // SetStyle replaces the whole style word. The lines above add bits to the old style, while these
  // two leave TBBS_CHECKBOX as the only bit.
  bar->GetBtn(4)->SetStyle(TBBS_CHECKBOX);
  bar->GetBtn(5)->SetStyle(TBBS_CHECKBOX);

  // A disabled button ignores the press.
  frame->prompts.clear();
  platform::headless::Click(bar->m_hWnd, Centre(bar, 1));
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(frame->commands.empty());
  EXPECT_EQ(bar->m_nPressed, -1);
  // The press must not even show the button's prompt in the status bar.
  EXPECT_EQ(std::count(frame->prompts.begin(), frame->prompts.end(), kFirstId + 1), 0);

  // The prompt of the pressed button, then the idle prompt; the release exactly on the corner still fires.
  const CRect r = bar->GetBtn(0)->GetRect();
  // The right and bottom edges of a rectangle lie just outside it: with left 0 and width 23, right
  // is 23 while the last pixel is 22. The release test still counts that point as inside; the next
  // press lets go one pixel further and fires nothing.
  CPoint down = Centre(bar, 0), up(r.right, r.bottom);
  bar->ClientToScreen(&down);
  bar->ClientToScreen(&up);
  frame->prompts.clear();
  platform::headless::MouseDown(down);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(frame->prompts, std::vector<WPARAM>{kFirstId});
  EXPECT_EQ(bar->m_nPressed, 0);
  platform::headless::MoveMouse(up);
  platform::headless::MouseUp(up);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(frame->commands, std::vector<UINT>{kFirstId});
  // Later prompts may follow, so only a minimum is asked for; the check below needs the second
  // entry to exist.
  ASSERT_GE(frame->prompts.size(), 2u);
  EXPECT_EQ(frame->prompts[1], (WPARAM)AFX_IDS_IDLEMESSAGE);
  EXPECT_EQ(bar->m_nPressed, -1);

  // Released outside: nothing fires.
  platform::headless::MouseDown(down);
  platform::headless::MoveMouse(CPoint(up.x + 1, up.y));
  platform::headless::MouseUp(CPoint(up.x + 1, up.y));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(frame->commands.size(), 1u);

  // A drop-down button tells its frame its index and never fires.
  platform::headless::Click(bar->m_hWnd, Centre(bar, 2));
  platform::headless::PumpUntilIdle();
  // The notice goes out for the click, with no command beside it: the command count stays at 1
  // from the first button.
  ASSERT_EQ(frame->notes.size(), 1u);
  EXPECT_EQ(frame->notes[0].code, (int)TBN_DROPDOWN);
  // The framework defines the code as an unsigned 0 - 700 - 10, which the cast to int turns into
  // -710.
  EXPECT_EQ(frame->notes[0].code, -710);
  EXPECT_EQ(frame->notes[0].item, (int)kFirstId + 2);
  EXPECT_EQ(frame->notes[0].index, 2u);
  EXPECT_EQ(frame->commands.size(), 1u);
  EXPECT_FALSE(bar->GetBtn(2)->m_nStyle & TBBS_PRESSED);

  // A check box toggles every button of its id.
  platform::headless::Click(bar->m_hWnd, Centre(bar, 4));
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(bar->GetBtn(4)->m_nStyle & TBBS_CHECKED);
  EXPECT_TRUE(bar->GetBtn(5)->m_nStyle & TBBS_CHECKED);
  // The second click goes to the other button of the pair and has to clear the check mark on both.
  platform::headless::Click(bar->m_hWnd, Centre(bar, 5));
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(bar->GetBtn(4)->m_nStyle & TBBS_CHECKED);
  EXPECT_FALSE(bar->GetBtn(5)->m_nStyle & TBBS_CHECKED);
}

TEST_F(ToolBarTest, CommandUpdateRepaintsOnlyTheChangedButton) {
  SECCustomToolBar* bar = MakeBar({kFirstId, kFirstId + 1, kFirstId + 2});
  // Paints what is still waiting, so that an update region found later comes from the command
  // update alone.
  bar->UpdateWindow();
  // Lambdas without captures turn into plain function pointers, so each case can carry its own
  // change and the style bit it should set.
  struct Case {
    void (*change)(SECCustomToolCmdUI&);
    DWORD bit;
  };
  const Case cases[] = {{[](SECCustomToolCmdUI& ui) { ui.Enable(FALSE); }, TBBS_DISABLED},
                        {[](SECCustomToolCmdUI& ui) { ui.SetCheck(1); }, TBBS_CHECKED},
                        {[](SECCustomToolCmdUI& ui) { ui.SetCheck(2); }, TBBS_INDETERMINATE}};
  for (const Case& c : cases) {
    bar->UpdateWindow();
    // The command object is aimed at the button by index, here the middle one, so that neighbours
    // on both sides would show a repaint that is too wide.
    SECCustomToolCmdUI ui(bar, 1);
    c.change(ui);
    EXPECT_TRUE(bar->GetBtn(1)->m_nStyle & c.bit);
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    // Read before any messages are pumped, because painting would empty the region.
    bar->GetUpdateRgn(&rgn);
    CRect box;
    rgn.GetRgnBox(&box);
    EXPECT_EQ(box, bar->GetBtn(1)->GetRect()) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
  }
  // The same style again repaints nothing.
  bar->UpdateWindow();
  // The last case left the button indeterminate, so asking for state 2 again changes no bit.
  SECCustomToolCmdUI again(bar, 1);
  again.SetCheck(2);
  CRect empty;
  EXPECT_FALSE(bar->GetUpdateRect(&empty));
}

TEST_F(ToolBarTest, RemovingButtonsKeepsSeparatorsApartAndEndsAManagerBar) {
  SECCustomToolBar* bar = MakeBar({kFirstId, 0, kFirstId + 1, 0, kFirstId + 2});
  // Taking out the button between two separators would leave them side by side, so one goes with
  // it: five entries become three, not four.
  ASSERT_TRUE(bar->RemoveButton(2));
  ASSERT_EQ(bar->GetBtnCount(), 3);
  EXPECT_TRUE(bar->GetBtn(1)->m_nStyle & TBBS_SEPARATOR);
  EXPECT_FALSE(bar->GetBtn(2)->m_nStyle & TBBS_SEPARATOR);
  EXPECT_FALSE(bar->RemoveButton(7));
  // A trailing separator goes with the button after it.
  ASSERT_TRUE(bar->RemoveButton(2));
  EXPECT_EQ(bar->GetBtnCount(), 1);

  // The application's bar stays, empty.
  EXPECT_FALSE(bar->RemoveButton(0));
  EXPECT_TRUE(::IsWindow(bar->m_hWnd));

  // The manager's bar goes with its last button.
  SECToolBarManager manager;
  SECCustomToolBar* managed = MakeBar({kFirstId}, CBRS_EX_FLATBORDERS, SEC_IDW_FIRST_MANAGED_BAR, CBRS_ALIGN_TOP, &manager);
  // Copied beforehand: the bar object is deleted along with its window, so after the removal
  // nothing may be read through the pointer.
  HWND hwnd = managed->m_hWnd;
  EXPECT_EQ(manager.GetBars().size(), 1u);
  EXPECT_FALSE(managed->RemoveButton(0));
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(manager.GetBars().empty());
  // Lets the frame handle what is queued and lay itself out without the bar that has just gone.
  platform::headless::PumpUntilIdle();
  frame->RecalcLayout();
}

TEST_F(ToolBarTest, WrappingAtTheLastSeparator) {
  // Rows of 23-pixel buttons: the first row ends at its separator, the second before the button that passes
  // width + 2.
  SECCustomToolBar* bar = MakeBar({kFirstId, kFirstId + 1, 0, kFirstId + 2, kFirstId + 3, kFirstId + 4, kFirstId + 5});
  int rows = 0;
  // The limit is 60 + 2 = 62. Two buttons and the separator reach 23 + 23 + 8 = 54 and the next
  // button would reach 77, so the row ends at the separator. In the second row the third button
  // would reach 69, so it opens a third row.
  CSize size = bar->WrapToolBar(60, rows);
  EXPECT_EQ(rows, 3);
  EXPECT_TRUE(bar->GetBtn(2)->m_nStyle & TBBS_WRAPPED) << "the separator ends the first row";
  // The wrap mark sits on the last button of a row, so index 4 carries it and index 5 starts the
  // next row.
  EXPECT_TRUE(bar->GetBtn(4)->m_nStyle & TBBS_WRAPPED) << "no separator: before the overflowing button";
  EXPECT_EQ(size.cx, 2 * 23);
  // 3 * 22 + 5 = 71: the gap is added only after the row that ends at a separator.
  EXPECT_EQ(size.cy, 3 * 22 + 5) << "three rows and a two-thirds gap after the separator";
  // Exactly width + 2 still fits.
  SECCustomToolBar* three = MakeBar({kFirstId, kFirstId + 1, kFirstId + 2}, CBRS_EX_FLATBORDERS, 1003);
  // Two buttons need 46 pixels. 44 + 2 = 46 holds them, which gives rows of two and one; 43 + 2 =
  // 45 does not, so each button gets its own row.
  three->WrapToolBar(44, rows);
  EXPECT_EQ(rows, 2);
  three->WrapToolBar(43, rows);
  EXPECT_EQ(rows, 3);

  // Placement: a taller button in the first row; a centred button sits in the middle of it.
  SECCustomToolBar* placed = MakeBar({kFirstId, kFirstId + 1, 0, kFirstId + 2}, CBRS_EX_FLATBORDERS, 1002);
  // The height is set in the button itself, so the layout must work with stored sizes and take the
  // tallest button as the height of the row.
  placed->GetBtn(0)->m_cy = 40;
  placed->GetBtn(1)->SetStyle(placed->GetBtn(1)->m_nStyle | SEC_TBBS_VCENTER);
  placed->m_dwStyle |= CBRS_SIZE_DYNAMIC;
  // Starting from an empty rectangle, CalcInsideRect leaves a negative width, the borders' share.
  // Subtracting it below adds the borders to the 23 * 2 + 8 = 54 pixels that the first row needs.
  CRect inside(0, 0, 0, 0);
  placed->CalcInsideRect(inside, TRUE);
  placed->CalcLayout(23 * 2 + 8 - inside.Width(), LM_HORZ | LM_COMMIT);
  const int top = placed->GetBtn(0)->m_y;
  // The 22-pixel button sits (40 - 22) / 2 = 9 pixels below the top of the 40-pixel row.
  EXPECT_EQ(placed->GetBtn(1)->m_y, top + (40 - 22) / 2);
  EXPECT_EQ(placed->GetBtn(3)->m_y, top + 40 + 5) << "the next row after the row's height and the gap";
  EXPECT_EQ(placed->GetBtn(3)->m_x, placed->GetBtn(0)->m_x);
}

TEST_F(ToolBarTest, AddButtonsMessageTakesStatesAndStyles) {
  SECCustomToolBar* bar = MakeBar({});
  // Zeroed, so only the fields set below count. The entry with command 0 becomes a separator
  // although its style does not say so.
  TBBUTTON buttons[3] = {};
  buttons[0].idCommand = kFirstId;
  buttons[0].fsState = TBSTATE_CHECKED;
  buttons[0].fsStyle = TBSTYLE_CHECK;
  buttons[1].idCommand = 0;
  buttons[2].idCommand = kFirstId + 1;
  buttons[2].fsState = TBSTATE_HIDDEN;
  EXPECT_TRUE(bar->SendMessage(TB_ADDBUTTONS, 3, (LPARAM)buttons));
  ASSERT_EQ(bar->GetBtnCount(), 3);
  // The full style is compared: the missing TBSTATE_ENABLED bit must not turn up as TBBS_DISABLED.
  EXPECT_EQ(bar->GetBtn(0)->m_nStyle, (DWORD)(TBBS_CHECKED | TBBS_CHECKBOX));
  EXPECT_TRUE(bar->GetBtn(1)->m_nStyle & TBBS_SEPARATOR);
  EXPECT_TRUE(bar->GetBtn(2)->m_nStyle & TBBS_HIDDEN);
  // The separator left at the start goes with the first button.
  EXPECT_TRUE(bar->SendMessage(TB_DELETEBUTTON, 0, 0));
  // The hidden button is the one that is left; it counts like the others.
  EXPECT_EQ(bar->GetBtnCount(), 1);
}

TEST_F(ToolBarTest, HotLookFollowsTheCursorAndClearsOffTheBar) {
  // With the virtual clock, PumpFor moves time on by itself, so the 100 ms below do not depend on
  // the speed of the machine.
  platform::EnableVirtualClock();
  SECCustomToolBar* bar = MakeBar({kFirstId, kFirstId + 1});
  platform::headless::MoveMouse(bar->m_hWnd, Centre(bar, 0));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(bar->m_nHot, 0);
  EXPECT_TRUE(bar->GetBtn(0)->m_nStyle & SEC_TBBS_HOT);
  platform::headless::MoveMouse(bar->m_hWnd, Centre(bar, 1));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(bar->m_nHot, 1);
  EXPECT_FALSE(bar->GetBtn(0)->m_nStyle & SEC_TBBS_HOT);
  // Onto another window without a mouse message to the bar: the timer notices within 100 ms.
  CPoint away(400, 400);
  // The point is well below the docked bar, inside the frame, and MoveMouse with a lone point
  // wants screen coordinates.
  frame->ClientToScreen(&away);
  platform::headless::MoveMouse(away);
  platform::headless::PumpFor(100);
  EXPECT_EQ(bar->m_nHot, -1);
  EXPECT_FALSE(bar->GetBtn(1)->m_nStyle & SEC_TBBS_HOT);
  // Puts the ordinary clock back for the tests that follow. The checks above are all EXPECT, so
  // this line is reached even when one of them fails.
  platform::DisableVirtualClock();
}

TEST_F(ToolBarTest, HotMoveRepaintsTheTwoButtonsThatChange) {
  SECCustomToolBar* bar = MakeBar({kFirstId, kFirstId + 1, kFirstId + 2, kFirstId + 3});
  platform::headless::MoveMouse(bar->m_hWnd, Centre(bar, 1));
  platform::headless::PumpUntilIdle();
  ASSERT_EQ(bar->m_nHot, 1);
  // Taken before the move, so that the cursor and the message sent below share one point.
  const CPoint next = Centre(bar, 2);
  platform::headless::MoveMouse(bar->m_hWnd, next);
  // Sent straight to the bar and not left to the queue: pumping could also paint, and the update
  // region would be empty before it is read.
  bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(next.x, next.y));
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 0, 0);
  bar->GetUpdateRgn(&rgn);
  CRgn both;
  both.CreateRectRgn(0, 0, 0, 0);
  CRgn a, b;
  a.CreateRectRgnIndirect(bar->GetBtn(1)->GetRect());
  b.CreateRectRgnIndirect(bar->GetBtn(2)->GetRect());
  // The expected region is just the union of both rectangles. Comparing regions and not bounding
  // boxes would also show a repaint of a gap or an extra button.
  both.CombineRgn(&a, &b, RGN_OR);
  EXPECT_TRUE(rgn.EqualRgn(&both));
  platform::headless::PumpUntilIdle();
}

TEST_F(ToolBarTest, MenuModeTellsTheFrameAndTheStatusBar) {
  SECCustomToolBar* bar = MakeBar({kFirstId, kFirstId + 1});
  frame->prompts.clear();
  bar->SetCurrentMenuButton(1);
  EXPECT_TRUE(bar->IsMenuMode());
  EXPECT_TRUE(bar->GetBtn(1)->m_nStyle & SEC_TBBS_HOT);
  ASSERT_EQ(frame->notes.size(), 1u);
  EXPECT_EQ(frame->notes[0].code, SEC_TBN_ENTERMENUMODE);
  // A single prompt with id 0 goes out on entry; comparing the whole list shows that the button's
  // own prompt is not sent.
  EXPECT_EQ(frame->prompts, std::vector<WPARAM>{0});
  bar->LeaveMenuMode();
  EXPECT_FALSE(bar->IsMenuMode());
  ASSERT_EQ(frame->notes.size(), 2u);
  EXPECT_EQ(frame->notes[1].code, SEC_TBN_LEAVEMENUMODE);
  EXPECT_EQ(frame->prompts, (std::vector<WPARAM>{0, AFX_IDS_IDLEMESSAGE}));
  EXPECT_FALSE(bar->GetBtn(1)->m_nStyle & SEC_TBBS_HOT);
}

TEST_F(ToolBarTest, MenuButtonsTakeTheirTextAndMnemonic) {
  // The map stores the texts as plain addresses in integers, so the strings have to stay in place
  // as long as the map is used.
  static const char* file = "&File";
  static const char* plain = "Window";
  static const SECBtnMapEntry map[] = {
      {&SECTBMenuBtn::Create, 500, SEC_TBBS_NODISABLE, {1, 0, (UINT_PTR)file, 0, 0}},
      {&SECTBMenuBtn::Create, 501, SEC_TBBS_NODISABLE, {1, 1, (UINT_PTR)plain, 0, 0}},
      {nullptr, 0, 0, {}}};
  auto* bar = new SECCustomToolBar;
  bar->m_bAutoDelete = TRUE;
  // Given before SetButtons, which looks the ids up: 500 and 501 become menu buttons, and 777 has
  // no entry.
  bar->SetButtonMaps(map, nullptr);
  ASSERT_TRUE(bar->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 1003));
  const UINT ids[] = {500, 501, 777};
  bar->SetButtons(ids, 3);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  platform::headless::PumpUntilIdle();
  auto* menu = dynamic_cast<SECTBMenuBtn*>(bar->GetBtn(0));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->m_nType, SECStdBtn::kindMenu);
  EXPECT_EQ(menu->m_strText, "&File");
  // The letter after the ampersand, in lower case; a text without an ampersand gives 0.
  EXPECT_EQ(menu->m_cMnemonic, 'f');
  EXPECT_EQ(static_cast<SECTBMenuBtn*>(bar->GetBtn(1))->m_cMnemonic, 0);
  EXPECT_GT(menu->m_cx, 10);
  EXPECT_EQ(bar->GetBtn(2)->m_nType, SECStdBtn::kindStandard) << "an unknown id gets a plain button";
  EXPECT_EQ(bar->GetFirstMenuButton(), 0);
  // Indexes and not ids: the plain button at index 2 is passed over.
  EXPECT_EQ(bar->GetLastMenuButton(), 1);
  // Pressing a menu button drops its menu and fires nothing.
  platform::headless::Click(bar->m_hWnd, menu->GetRect().CenterPoint());
  platform::headless::PumpUntilIdle();
  ASSERT_FALSE(frame->notes.empty());
  EXPECT_EQ(frame->notes.back().code, SEC_TBN_DROPMENU);
  EXPECT_TRUE(frame->commands.empty());
}

TEST_F(ToolBarTest, TrackingTheMouseWhileADropDownIsOpen) {
  static const char* texts[] = {"&File", "&Edit"};
  static const SECBtnMapEntry map[] = {
      {&SECTBMenuBtn::Create, 500, SEC_TBBS_NODISABLE, {1, 0, (UINT_PTR)texts[0], 0, 0}},
      {&SECTBMenuBtn::Create, 501, SEC_TBBS_NODISABLE, {1, 1, (UINT_PTR)texts[1], 0, 0}},
      {nullptr, 0, 0, {}}};
  auto* bar = new SECCustomToolBar;
  bar->m_bAutoDelete = TRUE;
  bar->SetButtonMaps(map, nullptr);
  ASSERT_TRUE(bar->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 1003));
  const UINT ids[] = {500, 501, kFirstId};
  bar->SetButtons(ids, 3);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  platform::headless::PumpUntilIdle();
  // OnTrackingMouse works with screen points, as a menu loop delivers them, so the centre is
  // converted from the bar's client coordinates.
  auto screen = [&](int i) {
    CPoint p = Centre(bar, i);
    bar->ClientToScreen(&p);
    return p;
  };
  // The point is handed over separately, so the message needs only its code.
  auto message = [](UINT m) {
    MSG msg{};
    msg.message = m;
    return msg;
  };
  // The frame of this fixture records the notice without tracking a menu, so the call returns at
  // once and the bar still counts the drop-down as open.
  bar->OpenMenuButton(0);
  ASSERT_EQ(frame->notes.size(), 1u);
  EXPECT_EQ(frame->notes[0].code, SEC_TBN_DROPMENU);
  EXPECT_EQ(bar->m_nCurMenuBtn, 0);
  // Over the open button: taken, nothing happens.
  EXPECT_TRUE(bar->OnTrackingMouse(message(WM_MOUSEMOVE), screen(0)));
  EXPECT_EQ(frame->notes.size(), 1u);
  // Onto the other menu button: its menu opens.
  EXPECT_TRUE(bar->OnTrackingMouse(message(WM_MOUSEMOVE), screen(1)));
  ASSERT_EQ(frame->notes.size(), 2u);
  EXPECT_EQ(frame->notes[1].code, SEC_TBN_DROPMENU);
  EXPECT_EQ(frame->notes[1].item, 501);
  EXPECT_EQ(bar->m_nCurMenuBtn, 1);
  // Moving on to another menu has to release the button that was open before, or two would look
  // pressed.
  EXPECT_FALSE(bar->GetBtn(0)->m_nStyle & TBBS_PRESSED);
  // Onto a plain button: the open one is told to close; a click on the open one too.
  EXPECT_TRUE(bar->OnTrackingMouse(message(WM_MOUSEMOVE), screen(2)));
  EXPECT_EQ(frame->notes.back().code, SEC_TBN_CLOSEMENU);
  EXPECT_TRUE(bar->OnTrackingMouse(message(WM_LBUTTONDOWN), screen(1)));
  EXPECT_EQ(frame->notes.back().code, SEC_TBN_CLOSEMENU);
  // Two drop notices and two close notices. The key press and the click on a plain button below
  // are not taken by the bar, so their sender must deal with them.
  EXPECT_EQ(frame->notes.size(), 4u);
  EXPECT_FALSE(bar->OnTrackingMouse(message(WM_KEYDOWN), screen(1)));
  EXPECT_FALSE(bar->OnTrackingMouse(message(WM_LBUTTONDOWN), screen(2)));
  // Closing forgets the open button and its press.
  bar->OnCloseDropDown();
  EXPECT_EQ(bar->m_nCurMenuBtn, -1);
  EXPECT_EQ(bar->m_nPressed, -1);
  EXPECT_FALSE(bar->GetBtn(1)->m_nStyle & TBBS_PRESSED);
  EXPECT_FALSE(bar->OnTrackingMouse(message(WM_MOUSEMOVE), screen(0))) << "no drop-down open";
}

TEST_F(ToolBarTest, FlatBordersAreOnePixelLines) {
  struct Case {
    DWORD style;
    COLORREF left, right;
  };
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const Case cases[] = {{CBRS_BORDER_ANY, shadow, shadow}, {CBRS_BORDER_ANY | CBRS_BORDER_3D, hilite, shadow}};
  UINT id = 1001;
  // Both bars live in the same frame, so each gets its own control id.
  for (const Case& c : cases) {
    SECCustomToolBar* bar = MakeBar({kFirstId}, CBRS_EX_FLATBORDERS, id++);
    bar->SetBarStyle(bar->GetBarStyle() | c.style);
    bar->RedrawWindow();
    // A window context starts at the corner of the window and not of the client area, so x = 0 is
    // the border itself.
    CWindowDC dc(bar);
    CRect w;
    bar->GetWindowRect(&w);
    const int mid = w.Height() / 2;
    EXPECT_EQ(dc.GetPixel(0, mid), c.left);
    EXPECT_EQ(dc.GetPixel(w.Width() - 1, mid), c.right);
    EXPECT_EQ(dc.GetPixel(w.Width() / 2, w.Height() - 1), shadow);
  }
}

// ---- the themed faces through recording entry points -------------------------------------------------------------

TEST_F(ToolBarTest, ThemedFacesDrawTheToolbarAndTaskbandParts) {
  static const char* text = "&Edit";
  static const SECBtnMapEntry map[] = {{&SECTBMenuBtn::Create, 500, SEC_TBBS_NODISABLE, {1, 0, (UINT_PTR)text, 0, 0}},
                                       {nullptr, 0, 0, {}}};
  SECCustomToolBar* bar = MakeBar({kFirstId, kFirstId + 1, kFirstId + 2, kFirstId + 3, kFirstId + 4});
  bar->SetButtonMaps(map, nullptr);
  // The map was set after the five plain buttons were made, so it affects only this insertion,
  // which adds the menu button at the end.
  bar->InsertButton(5, 500);
  // One entry for each of the six buttons; the last one belongs to the menu button, whose face
  // comes from another theme class.
  const DWORD states[] = {0, SEC_TBBS_HOT, TBBS_PRESSED, TBBS_CHECKED, TBBS_CHECKED | SEC_TBBS_HOT, TBBS_PRESSED};
  for (int i = 0; i < 6; ++i) bar->GetBtn(i)->SetStyle(bar->GetBtn(i)->m_nStyle | states[i]);
  themetest::ThemeCalls calls;
  {
    themetest::ThemeRecorder recorder({"GetThemeColor"});
    CClientDC dc(bar);
    bar->SendMessage(WM_PAINT, (WPARAM)dc.GetSafeHdc(), 0);
    CRect all;
    bar->GetClientRect(&all);
    bar->InvalidateRect(&all);
    bar->UpdateWindow();
    // Copied while the recorder is still in place, since it ends with this block.
    calls = themetest::ThemeRecorder::Calls();
  }
  // Normal, hot, pressed, checked, checked and hot; then the menu button's pressed task band.
  const std::vector<std::pair<int, int>> want = {{1, 1}, {1, 2}, {1, 3}, {1, 5}, {1, 6}, {1, 3}};
  const std::vector<std::pair<int, int>> parts = calls.Parts();
  // Without six entries the step back from the end below would leave the vector, so the test stops
  // here.
  ASSERT_GE(parts.size(), want.size());
  // The bar is asked to paint more than once, so only the last six parts, one for each button, are
  // compared.
  const std::vector<std::pair<int, int>> last(parts.end() - 6, parts.end());
  EXPECT_EQ(last, want);
  EXPECT_EQ(calls.opened.back(), u"TASKBAND");
  EXPECT_EQ(calls.opened[calls.opened.size() - 2], u"toolbar");
  // A theme handle left open on some path would make the two numbers differ.
  EXPECT_EQ(calls.closed, (int)calls.opened.size());
}

// A rebar stand-in: one band holding the bar, answering the band messages.
class RebarStandIn : public CWnd {
public:
  REBARBANDINFO band{};
  // Counts RB_SETBANDINFO messages, which shows whether an update was really sent.
  int sets = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    auto* info = reinterpret_cast<REBARBANDINFO*>(lParam);
    switch (message) {
      case RB_GETBANDCOUNT:
        return 1;
      case RB_GETBANDINFO:
        if (wParam != 0) return FALSE;
        // The three fields are filled in whatever the mask asks for, and only band 0 exists.
        info->hwndChild = band.hwndChild;
        info->cxMinChild = band.cxMinChild;
        info->cyMinChild = band.cyMinChild;
        return TRUE;
      case RB_SETBANDINFO:
        ++sets;
        // The comma joins both assignments into one statement, so both hang on the mask bit.
        if (info->fMask & RBBIM_CHILDSIZE) band.cxMinChild = info->cxMinChild, band.cyMinChild = info->cyMinChild;
        return TRUE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(ToolBarTest, StretchingBarKeepsItsRebarBandsMinimumSize) {
  RebarStandIn rebar;
  ASSERT_TRUE(rebar.Create(nullptr, "Rebar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 40), frame, 900));
  auto* bar = new SECCustomToolBar;
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->CreateEx(CBRS_EX_FLATBORDERS | CBRS_EX_STRETCH_ON_SIZE, &rebar, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 1001));
  rebar.band.hwndChild = bar->m_hWnd;
  // Differs from the bar's height, so the first update has something to change.
  rebar.band.cyMinChild = 1;
  const UINT ids[] = {kFirstId, kFirstId + 1};
  bar->SetButtons(ids, 2);
  bar->SetWindowPos(nullptr, 0, 0, 200, 30, SWP_NOZORDER | SWP_NOACTIVATE);
  bar->UpdateRebarBand();
  // Both minimum sizes are taken from the bar's window, set to 200 x 30 above, and go out in a
  // single message.
  EXPECT_EQ(rebar.band.cyMinChild, 30u);
  EXPECT_EQ(rebar.band.cxMinChild, 200u);
  EXPECT_EQ(rebar.sets, 1);
  bar->UpdateRebarBand();
  EXPECT_EQ(rebar.sets, 1) << "no change, no message";
  // The child goes before its parent, and the rebar's window is destroyed while the object on the
  // stack still exists to receive its messages.
  bar->DestroyWindow();
  rebar.DestroyWindow();
}

// ---- pictures for people -------------------------------------------------------------------------------------------

TEST_F(ToolBarTest, SnapshotsOfTheLooks) {
  const std::vector<UINT> ids = {kFirstId, kFirstId + 1, 0, kFirstId + 2, kFirstId + 3, kFirstId + 4, kFirstId + 5};
  SECCustomToolBar* flat = MakeBar(ids, CBRS_EX_FLATBORDERS, 1001);
  SECCustomToolBar* classic = MakeBar(ids, 0, 1002);
  SECCustomToolBar* vertical = MakeBar({kFirstId, 0, kFirstId + 1, 0, kFirstId + 2}, CBRS_EX_FLATBORDERS, 1003,
                                       CBRS_ALIGN_LEFT);
  // Normal, hot, pressed, checked, disabled, indeterminate.
  for (SECCustomToolBar* bar : {flat, classic}) {
    // One state for each entry in ids. Index 2 is the separator and takes none, so pressed is at
    // 3, checked at 4, disabled at 5 and indeterminate at 6. The loop runs over the button count,
    // so the array must not be shorter.
    const DWORD states[] = {0, SEC_TBBS_HOT, 0, TBBS_PRESSED, TBBS_CHECKED, TBBS_DISABLED, TBBS_INDETERMINATE};
    for (int i = 0; i < bar->GetBtnCount(); ++i) bar->GetBtn(i)->SetStyle(bar->GetBtn(i)->m_nStyle | states[i]);
    bar->RedrawWindow();
  }
  vertical->RedrawWindow();
  platform::headless::PumpUntilIdle();
  const std::string path = SnapshotPath("frames-tool-bar-looks.png");
  ASSERT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, path));

  // The looks differ: a pressed button is not drawn like a normal one, nor a disabled one like a checked one.
  CClientDC dc(flat);
  // The pixels are read through the context of the flat bar, so a button passed in has to belong
  // to that bar.
  auto picture = [&](SECCustomToolBar* bar, int i) {
    std::vector<COLORREF> v;
    const CRect r = bar->GetBtn(i)->GetRect();
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) v.push_back(dc.GetPixel(x, y));
    return v;
  };
  EXPECT_NE(picture(flat, 3), picture(flat, 0));
  EXPECT_NE(picture(flat, 5), picture(flat, 4));
  EXPECT_NE(picture(flat, 6), picture(flat, 4));
  // The etched separator of the vertical bar: a shadow line along its top.
  CClientDC vdc(vertical);
  const CRect sep = vertical->GetBtn(1)->GetRect();
  EXPECT_TRUE(vertical->IsVertical());
  EXPECT_EQ(vdc.GetPixel(sep.left + 2, sep.top), ::GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace
