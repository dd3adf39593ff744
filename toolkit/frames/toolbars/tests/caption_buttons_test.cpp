// The caption buttons of a maximized MDI child in a tool bar: hit parts, press and release, the system commands to
// the active child, and the child's system menu from the icon button.
#include "toolkit/frames/toolbars/caption_buttons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/controls/common/tool_bar_rebar.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/cmenu.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"

namespace {

// SetUp puts only the icon and caption ids on the bar; the File and Edit ids have map entries too,
// but just the snapshot test inserts them.
constexpr UINT kCaptionId = 600, kIconId = 601;
constexpr UINT kFileId = 602, kEditId = 603;
const char* const kFile = "&File";
const char* const kEdit = "&Edit";
// An entry gives a create function, an id and style bits; for the menu buttons the words are menu
// id, submenu position and text. The text goes in as a pointer cast to an integer, so it must
// outlive the map, as string literals do. The entry with a null function ends the table.
const SECBtnMapEntry kMap[] = {{&SECCapMenuBtn::Create, kIconId, SEC_TBBS_NODISABLE, {}},
                               {&SECBtnCaption::Create, kCaptionId, SEC_TBBS_NODISABLE, {}},
                               {&SECTBMenuBtn::Create, kFileId, SEC_TBBS_NODISABLE, {1, 0, (UINT_PTR)kFile, 0, 0}},
                               {&SECTBMenuBtn::Create, kEditId, SEC_TBBS_NODISABLE, {1, 1, (UINT_PTR)kEdit, 0, 0}},
                               {nullptr, 0, 0, {}}};

// Falls back to the current directory when the variable is unset. Missing directories are made
// here, before a snapshot is written to the path; existing ones are left as they are.
std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// An MDI frame that tracks the menus its bar drops, as a menu bar does.
class MdiFrame : public CMDIFrameWnd {
public:
  std::vector<int> notes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      auto* nm = reinterpret_cast<NMHDR*>(lParam);
      notes.push_back((int)nm->code);
      const UINT_PTR* words = reinterpret_cast<const UINT_PTR*>(reinterpret_cast<const BYTE*>(nm) + sizeof(NMTOOLBAR));
      // The words behind the NMTOOLBAR block are read only once the code is known to be
      // SEC_TBN_DROPMENU, since other notices need not carry them. Word 1 is taken as the menu to
      // track, and word 2 must be -1.
      if ((int)nm->code == SEC_TBN_DROPMENU && (int)words[2] == -1)
        ::TrackPopupMenu((HMENU)words[1], TPM_RIGHTBUTTON, 100, 100, 0, m_hWnd, nullptr);
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// A child that notes the system commands it receives.
class Child : public CMDIChildWnd {
public:
  // Points to a vector in the fixture, so the record can still be read after the child window is
  // closed.
  std::vector<UINT>* log = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Windows uses the low four bits of a system command for itself, so they are masked off:
    // 0xF063 becomes 0xF060, SC_CLOSE. The command is noted before the base class acts on it, as
    // acting may close the child.
    if (message == WM_SYSCOMMAND && log) log->push_back((UINT)(wParam & 0xFFF0));
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
  }
};

// A frame with two children, the second active and maximized, and a docked bar with the icon
// button at index 0 and the caption button at index 1; the tests rely on both positions.
class CaptionButtonsTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    frame = new MdiFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    ASSERT_NE(frame->m_hWndMDIClient, nullptr);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    for (int i = 0; i < 2; ++i) {
      children[i] = new Child;
      children[i]->log = &logs[i];
      ASSERT_TRUE(children[i]->Create(nullptr, i ? "Second" : "First", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                      CFrameWnd::rectDefault, frame));
    }
    frame->MDIActivate(children[1]);
    frame->MDIMaximize(children[1]);
    bar = new SECCustomToolBar;
    // The bar object goes with its window, so TearDown needs only to destroy the frame.
    bar->m_bAutoDelete = TRUE;
    // The map must be in place before SetButtons, which makes the buttons of the mapped classes
    // from it.
    bar->SetButtonMaps(kMap, nullptr);
    ASSERT_TRUE(bar->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 1001));
    const UINT ids[] = {kIconId, kCaptionId};
    bar->SetButtons(ids, 2);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    caption = dynamic_cast<SECBtnCaption*>(bar->GetBtn(1));
    ASSERT_NE(caption, nullptr);
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    // A scripted modal answer left over would reach into the next test, so it is dropped here.
    platform::headless::ResetModalScript();
  }
  // In the bar's client coordinates. Click takes these together with the window; MouseDown,
  // MoveMouse and MouseUp with a lone point need screen coordinates.
  CPoint Centre(int part) const { return caption->PartRect(part).CenterPoint(); }
  MdiFrame* frame = nullptr;
  Child* children[2] = {};
  std::vector<UINT> logs[2];
  SECCustomToolBar* bar = nullptr;
  SECBtnCaption* caption = nullptr;
};

TEST_F(CaptionButtonsTest, PartsFollowTheStyleBits) {
  EXPECT_EQ(caption->m_nType, SECStdBtn::kindCaption);
  EXPECT_EQ(caption->m_cx, 3 * caption->m_cxGlyph + 2);
  EXPECT_EQ(caption->m_cy, caption->m_cyGlyph);
  const int g = caption->m_cxGlyph;
  const CPoint o(caption->m_x, caption->m_y + 2);
  struct Case {
    DWORD style;
    int dx;
    int part;
  };
  // Two pixels part the close box from the others, so 2g+1 hits nothing and 2g+3 hits close.
  // 0xB0000 is the system menu with both the minimize and maximize boxes. 0x90000 lacks the
  // minimize box, and then the restore part is not hit either; 0x30000 lacks the system menu, and
  // even close is dead.
  const Case cases[] = {
      {0xB0000, 1, SECBtnCaption::partMinimize},  {0xB0000, g + 1, SECBtnCaption::partRestore},
      {0xB0000, 2 * g + 1, SECBtnCaption::partNone}, {0xB0000, 2 * g + 3, SECBtnCaption::partClose},
      {0x90000, 1, SECBtnCaption::partNone},       {0x90000, g + 1, SECBtnCaption::partNone},
      {0x90000, 2 * g + 3, SECBtnCaption::partClose}, {0x30000, 2 * g + 3, SECBtnCaption::partNone},
  };
  for (const Case& c : cases) {
    caption->m_dwWndStyle = c.style;
    EXPECT_EQ(caption->HitPart(o + CSize(c.dx, 0)), c.part) << std::hex << c.style << " at " << std::dec << c.dx;
  }
  TOOLINFO ti{};
  // The loop ends on 0x30000, where close is not hit, so the full style is put back before the
  // tool tip is asked for.
  caption->m_dwWndStyle = 0xB0000;
  caption->OnToolHitTest(Centre(SECBtnCaption::partClose), &ti);
  EXPECT_EQ(ti.uFlags, 20u);
}

TEST_F(CaptionButtonsTest, CloseGlyphClosesTheActiveChildOnly) {
  // Kept now, because the child cannot be asked for its handle once it is closed.
  const HWND secondHwnd = children[1]->m_hWnd;
  platform::headless::Click(bar->m_hWnd, Centre(SECBtnCaption::partClose));
  platform::headless::PumpUntilIdle();
  // The whole log is compared, so a second close or any further command would fail too.
  EXPECT_EQ(logs[1], std::vector<UINT>{SC_CLOSE});
  EXPECT_TRUE(logs[0].empty());
  EXPECT_FALSE(::IsWindow(secondHwnd)) << "the maximized child is closed";
  EXPECT_TRUE(::IsWindow(children[0]->m_hWnd));
}

TEST_F(CaptionButtonsTest, ReleaseOverAnotherPartDoesNothing) {
  // Both points lie in the same button, so it is the part, not the button, that has to match
  // between press and release.
  CPoint down = Centre(SECBtnCaption::partMinimize), up = Centre(SECBtnCaption::partClose);
  bar->ClientToScreen(&down);
  bar->ClientToScreen(&up);
  platform::headless::MouseDown(down);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(caption->m_nPressedPart, SECBtnCaption::partMinimize);
  platform::headless::MoveMouse(up);
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(caption->m_nStyle & TBBS_PRESSED);
  platform::headless::MouseUp(up);
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(logs[0].empty());
  EXPECT_TRUE(logs[1].empty());
  EXPECT_EQ(caption->m_nPressedPart, SECBtnCaption::partNone);
}

TEST_F(CaptionButtonsTest, WithoutTheSystemMenuNoPartReacts) {
  caption->m_dwWndStyle &= ~WS_SYSMENU;
  for (int part = SECBtnCaption::partMinimize; part <= SECBtnCaption::partClose; ++part) {
    platform::headless::Click(bar->m_hWnd, Centre(part));
    platform::headless::PumpUntilIdle();
  }
  EXPECT_TRUE(logs[1].empty());
  EXPECT_FALSE(caption->m_nStyle & TBBS_PRESSED);
}

TEST_F(CaptionButtonsTest, IconButtonDropsTheChildsSystemMenuWithCloseAsDefault) {
  HMENU shown = nullptr;
  // Stands in for the user: answering at once ends the menu's tracking, which would otherwise wait
  // for input.
  platform::headless::ScriptModal("PopupMenu", [&](platform::headless::ModalEvent& e, bool& answered) {
    (void)e;
    // FALSE asks for the child's current system menu; TRUE would reset it to the standard one.
    shown = children[1]->GetSystemMenu(FALSE)->m_hMenu;
    answered = true;
    return LRESULT(0);
  });
  SECStdBtn* icon = bar->GetBtn(0);
  EXPECT_EQ(icon->m_nType, SECStdBtn::kindCapMenu);
  EXPECT_EQ(icon->GetRect().Size(), CSize(16, 16));
  platform::headless::Click(bar->m_hWnd, icon->GetRect().CenterPoint());
  platform::headless::PumpUntilIdle();
  ASSERT_EQ(platform::headless::ModalLog().size(), 1u) << "the system menu was tracked";
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(::GetMenuDefaultItem(shown, FALSE, 0), (UINT)SC_CLOSE);
  EXPECT_EQ(frame->notes.back(), SEC_TBN_DROPMENU);
}

TEST_F(CaptionButtonsTest, StretchingBarKeepsTheCaptionBoxesAtItsFarEnd) {
  bar->ModifyExBarStyle(0, CBRS_EX_STRETCH_ON_SIZE, FALSE);
  // LM_COMMIT writes the new places into the buttons, which the last check reads.
  const CSize size = bar->CalcLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
  CRect parent;
  bar->GetParent()->GetClientRect(&parent);
  EXPECT_EQ(size.cx, parent.Width()) << "docked, the bar takes its side's length";
  EXPECT_EQ(caption->m_x + caption->m_cx, size.cx - 2);
}

TEST_F(CaptionButtonsTest, SnapshotOfMenuAndCaptionButtons) {
  // A menu-bar-like row: the child's icon, two menu buttons (the second hot), the caption boxes (close pressed).
  static_cast<SECCapMenuBtn*>(bar->GetBtn(0))->m_hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
  // The two insertions move the caption button from index 1 to 3, so it is reached below through
  // its pointer and not by index.
  bar->InsertButton(1, kFileId);
  bar->InsertButton(2, kEditId);
  bar->GetBtn(2)->SetStyle(bar->GetBtn(2)->m_nStyle | SEC_TBBS_HOT);
  // Set by hand in place of a mouse press: the part says which box, the style bit says that it is
  // down.
  caption->m_nPressedPart = SECBtnCaption::partClose;
  caption->SetStyle(caption->m_nStyle | TBBS_PRESSED);
  bar->RedrawWindow();
  platform::headless::PumpUntilIdle();
  const std::string path = SnapshotPath("frames-tool-bar-menu-caption-buttons.png");
  ASSERT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, path));
  // The menu buttons' texts are drawn: their faces hold ink.
  CClientDC dc(bar);
  // Counts dark pixels by a red value below 0x60 (96): black text counts, a face grey of 192 does
  // not.
  int ink = 0;
  const CRect r = bar->GetBtn(1)->GetRect();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) ink += GetRValue(dc.GetPixel(x, y)) < 0x60;
  EXPECT_GT(ink, 10);
}

}  // namespace
