// Customizing tool bars by Alt-drags of their buttons (to another bar, to a new floating bar, back to their own
// place, nudged beside it), the customize selection, and the saved button lists in their three forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/object/archive.h"
#include "platform/object/mem_file.h"
#include "platform/registry/registry.h"
#include "toolkit/frames/persistence/persistent_tree_node.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"
#include "toolkit/frames/toolbars/custom_tool_bar_info_ex.h"
#include "toolkit/frames/toolbars/tool_bar_manager.h"
#include "toolkit/resources/toolkit_resources.h"

namespace {

constexpr UINT kId = 41000;  // the sample strip's images are commands kId + i

// Builds the path under VXA_BUILD_DIR, or under the current directory when that is unset, and
// makes the folders first so that the snapshot can be written there.
std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A button that keeps three bytes of its own state.
class DataBtn : public SECStdBtn {
public:
  static SECStdBtn* Create() { return new DataBtn; }
  // The bytes go out in a fresh new[] array that the button keeps no pointer to, so whoever asks
  // for them has to take them over.
  void GetBtnInfo(BYTE** ppData, UINT* pnLength) const override {
    *ppData = new BYTE[3]{state[0], state[1], state[2]};
    *pnLength = 3;
  }
  void SetBtnInfo(const BYTE* pData, UINT nLength) override {
    // Bounded by both lengths: a record with fewer than three bytes leaves the rest of the state
    // as it was, and extra bytes are ignored.
    for (UINT i = 0; i < 3 && i < nLength; ++i) state[i] = pData[i];
  }
  BYTE state[3] = {0, 0, 0};
};

// Links command ids to creators, so that a button list rebuilt from ids alone gets the right
// classes: kId + 5 becomes a menu button and kId + 6 a DataBtn. The row with a null creator ends
// the table.
const SECBtnMapEntry kMap[] = {
    {&SECTBMenuBtn::Create, kId + 5, 0, {0, 0, (UINT_PTR) "&File", 0, 0}},
    {&DataBtn::Create, kId + 6, 0, {0, 0, 0, 0, 0}},
    {nullptr, 0, 0, {0, 0, 0, 0, 0}},
};

// A frame that takes a snapshot of the screen when F9 goes up (a key the tracker's loop passes on).
class SnapFrame : public CFrameWnd {
public:
  // Left empty, no picture is taken; the cursor is still recorded.
  std::string path;
  bool snapped = false;
  platform::HeadlessBackend* backend = nullptr;
  HCURSOR cursorHalfWay = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // With Alt held the key comes as a system key.
    if ((message == WM_KEYUP || message == WM_SYSKEYUP) && wParam == VK_F9) {
      // Read before the path is looked at, so a test that wants only the cursor need not set a
      // path.
      if (backend) cursorHalfWay = backend->CursorShape();
      if (!path.empty()) snapped = platform::headless::SnapshotScreen(path);
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

class CustomizeTest : public ::testing::Test {
protected:
  // Runs before each test. The frame covers 20,20 to 820,620 of a 1024 by 768 screen, which leaves
  // room to the right and below for drops outside it.
  void SetUp() override {
    platform::HeadlessBackend& backend = platform::UseHeadlessBackend(1024, 768);
    // The maps are in place before any bar is given this manager; kMap is static, so the pointer
    // stays good for the whole run.
    manager.SetButtonMaps(kMap, nullptr);
    frame = new SnapFrame;
    frame->backend = &backend;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    ::SetActiveWindow(frame->m_hWnd);
    ::SetFocus(frame->m_hWnd);
  }
  void TearDown() override {
    // A test may already have destroyed the window, hence the check. The pump afterwards handles
    // what the destruction left in the queue, before the next test starts.
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    platform::headless::PumpUntilIdle();
  }
  // Makes a bar titled "Tools" with one button per id, 0 standing for a separator, and docks it at
  // the top unless told otherwise. The bar is heap-made with m_bAutoDelete set, so it goes with
  // its window and tests must not delete it.
  SECCustomToolBar* MakeBar(std::vector<UINT> ids, UINT id, BOOL dock = TRUE) {
    auto* bar = new SECCustomToolBar;
    bar->m_bAutoDelete = TRUE;
    auto* bmp = new SECBmpMgr;
    auto* info = new SECBmpMgr::BmpInfo;
    info->m_lpszSmallResName = MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP24);
    info->m_nImageCount = SEC_SAMPLE_STRIP_IMAGES;
    bmp->m_bmpInfo.Add(info);
    for (UINT i = 0; i < SEC_SAMPLE_STRIP_IMAGES; ++i) {
      auto* item = new SECBmpMgr::BmpItem;
      item->m_nImageIndex = i;
      bmp->m_itemMap.SetAt(kId + i, item);
    }
    bmp->ReloadAll(TRUE);
    bar->SetBmpMgr(bmp);
    // Gives up this function's own reference once the bar has been handed the bitmap manager.
    bmp->Release();
    bar->SetManager(&manager);
    EXPECT_TRUE(bar->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC,
                              id, "Tools"));
    bar->SetButtons(ids.data(), (int)ids.size());
    bar->EnableDocking(CBRS_ALIGN_ANY);
    if (dock) frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    // Layout and queued messages are finished here because the tests read button rectangles
    // straight away to work out where to drag.
    platform::headless::PumpUntilIdle();
    return bar;
  }
  // Writes separators as 0, the same form MakeBar takes, so a bar's content can be compared
  // directly with a literal list.
  static std::vector<UINT> Ids(SECCustomToolBar* bar) {
    std::vector<UINT> ids;
    for (int i = 0; i < bar->GetBtnCount(); ++i)
      ids.push_back((bar->GetBtn(i)->m_nStyle & TBBS_SEPARATOR) ? 0 : bar->GetBtn(i)->m_nID);
    return ids;
  }
  // The screen point of a button's centre.
  static CPoint Centre(SECCustomToolBar* bar, int i) {
    // The button's rectangle is in the bar's client coordinates, while the simulated mouse works
    // in screen coordinates.
    CPoint p = bar->GetBtn(i)->GetRect().CenterPoint();
    bar->ClientToScreen(&p);
    return p;
  }
  // A drag with the Alt key held (and Ctrl for a copy), queued whole and then run; F9 goes up half way.
  void AltDrag(CPoint from, CPoint to, bool copy = false, bool alt = true) {
    namespace hl = platform::headless;
    if (alt) hl::KeyDown(VK_MENU);
    if (copy) hl::KeyDown(VK_CONTROL);
    hl::MoveMouse(from);
    hl::MouseDown(from);
    hl::MoveMouse(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    // Queued between the two moves, so SnapFrame sees it while the button is still held down and
    // the drag is under way.
    hl::KeyUp(VK_F9);
    hl::MoveMouse(to);
    hl::MouseUp(to);
    // The modifiers come up only after the mouse button, so they are still held at the moment of
    // the drop.
    if (copy) hl::KeyUp(VK_CONTROL);
    if (alt) hl::KeyUp(VK_MENU);
    // Nothing may be checked before this: it is the pump that runs the queued input through the
    // drag.
    hl::PumpUntilIdle();
  }
  // The customizable tool bars of the frame by id, or null.
  SECCustomToolBar* BarById(UINT id) { return dynamic_cast<SECCustomToolBar*>(frame->GetControlBar(id)); }
  // Looks at the style bit of each button on the manager's bars, not at GetSelectedButton, so the
  // tests can check the two records of the selection separately.
  bool AnySelected() {
    for (CControlBar* b : manager.GetBars())
      if (auto* bar = dynamic_cast<SECCustomToolBar*>(b))
        for (int i = 0; i < bar->GetBtnCount(); ++i)
          if (bar->GetBtn(i)->m_nStyle & SEC_TBBS_SELECTED) return true;
    return false;
  }

  // A fixture member is destroyed after TearDown, so the manager outlives the frame's window and
  // the bars in it.
  SECToolBarManager manager;
  SnapFrame* frame = nullptr;
};

TEST_F(CustomizeTest, AnAltDragMovesAButtonToAnotherBarAndLeavesNothingSelected) {
  SECCustomToolBar* a = MakeBar({kId, kId + 1, 0, kId + 2}, 1001);
  SECCustomToolBar* b = MakeBar({kId + 3, kId + 4}, 1002);
  frame->path = SnapshotPath("frames-button-drag-tracker.png");
  // Half way the tracked rectangle stands between the button's place and the drop.
  CRect half = a->GetBtn(0)->GetRect();
  a->ClientToScreen(&half);
  // Shifts the button's rectangle by half the way of the drag, matching the midpoint where AltDrag
  // sends F9.
  half += CSize((Centre(b, 1).x - Centre(a, 0).x) / 2, (Centre(b, 1).y - Centre(a, 0).y) / 2);
  AltDrag(Centre(a, 0), Centre(b, 1));
  EXPECT_EQ(Ids(a), (std::vector<UINT>{kId + 1, 0, kId + 2}));
  // The drop point is the centre of the button at index 1, and the moved button goes in before it,
  // taking index 1 itself.
  EXPECT_EQ(Ids(b), (std::vector<UINT>{kId + 3, kId, kId + 4}));
  EXPECT_EQ(b->GetBtn(1)->m_pToolBar, b) << "the moved button belongs to its new bar";
  EXPECT_FALSE(AnySelected());
  EXPECT_EQ(manager.GetSelectedButton(), nullptr);

  // The snapshot half way shows the tracker's frame on the screen: its top edge is drawn over the bar's face.
  ASSERT_TRUE(frame->snapped);
  platform::PngPixels shot(frame->path);
  ASSERT_TRUE(shot.IsLoaded());
  int drawn = 0;
  // Counts the pixels along the top edge that differ from the plain button face, leaving out two
  // at either end; a single one is enough to show that something was drawn.
  for (int x = half.left + 2; x < half.right - 2; ++x) drawn += shot.Pixel(x, half.top) != ::GetSysColor(COLOR_BTNFACE);
  EXPECT_GT(drawn, 0);
}

TEST_F(CustomizeTest, ADropOnItsOwnPlaceChangesNothing) {
  SECCustomToolBar* a = MakeBar({kId, kId + 1, kId + 2}, 1001);
  const std::vector<UINT> before = Ids(a);
  const CRect place = a->GetBtn(1)->GetRect();
  // Covers no movement and one pixel either way; the next test shows that two pixels already count
  // as a nudge.
  for (int dx : {0, 1, -1}) {
    AltDrag(Centre(a, 1), Centre(a, 1) + CSize(dx, 0));
    EXPECT_EQ(Ids(a), before) << dx;
    EXPECT_EQ(a->GetBtn(1)->GetRect(), place) << dx;
  }
}

TEST_F(CustomizeTest, ANudgeOfTwoPixelsPutsOrTakesASeparatorBesideTheButton) {
  SECCustomToolBar* a = MakeBar({kId, kId + 1, kId + 2}, 1001);
  struct Step {
    int dx;
    std::vector<UINT> after;
  } steps[] = {
      {2, {kId, kId + 1, 0, kId + 2}},      // right: a separator on the right
      {-3, {kId, 0, kId + 1, 0, kId + 2}},  // left: one on the left
      {2, {kId, kId + 1, 0, kId + 2}},      // right again, one there already: the left one goes
  };
  // The steps build on each other on the same bar. The second starts from {kId, kId + 1, 0, kId +
  // 2} and adds a separator on the left; the third finds one on the right already and removes that
  // left one.
  for (const Step& s : steps) {
    // The button has to be looked up again each time, since separators shift it: it sits at index
    // 1 for the first two steps and at index 2 for the third.
    const int index = [&] {
      for (int i = 0; i < a->GetBtnCount(); ++i)
        if (a->GetBtn(i)->m_nID == kId + 1 && !(a->GetBtn(i)->m_nStyle & TBBS_SEPARATOR)) return i;
      return -1;
    }();
    AltDrag(Centre(a, index), Centre(a, index) + CSize(s.dx, 0));
    EXPECT_EQ(Ids(a), s.after) << s.dx;
  }
}

TEST_F(CustomizeTest, ADropOutsideTheFrameFloatsANewBarWithTheButton) {
  SECCustomToolBar* a = MakeBar({kId, kId + 1, kId + 2}, 1001);
  // The point 950,700 lies beyond the frame's right edge at 820 and its bottom edge at 620.
  AltDrag(Centre(a, 0), CPoint(950, 700));
  SECCustomToolBar* made = BarById(SEC_IDW_FIRST_MANAGED_BAR);
  ASSERT_NE(made, nullptr);
  CString title;
  made->GetWindowText(title);
  EXPECT_EQ(title, CString("ToolBar1"));
  EXPECT_TRUE(made->IsFloating());
  EXPECT_EQ(Ids(made), (std::vector<UINT>{kId}));
  EXPECT_EQ(Ids(a), (std::vector<UINT>{kId + 1, kId + 2}));
  EXPECT_EQ(made->GetStyle() & WS_VISIBLE, (DWORD)WS_VISIBLE);
  // Of the masked bits only the bottom border and dynamic sizing may be set: the other borders,
  // tooltips and fly-by text must be off.
  EXPECT_EQ(made->GetBarStyle() & (CBRS_BORDER_ANY | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS | CBRS_FLYBY),
            (DWORD)(CBRS_BORDER_BOTTOM | CBRS_SIZE_DYNAMIC));

  // With Ctrl held the button is copied, under the copy cursor: the source keeps it, the next id is taken.
  AltDrag(Centre(a, 0), CPoint(960, 40), true);
  EXPECT_EQ(frame->cursorHalfWay, SECLoadDragCopyCursor());
  EXPECT_NE(SECLoadDragCopyCursor(), nullptr);
  SECCustomToolBar* second = BarById(SEC_IDW_FIRST_MANAGED_BAR + 1);
  ASSERT_NE(second, nullptr);
  second->GetWindowText(title);
  EXPECT_EQ(title, CString("ToolBar2"));
  EXPECT_EQ(Ids(a), (std::vector<UINT>{kId + 1, kId + 2}));

  // Its last button dragged away, a manager's bar goes.
  HWND gone = made->m_hWnd;
  // The handle was saved beforehand because the bar object may be gone after this drag. The drop
  // on the centre of kId + 1 puts kId back in front of it, restoring the first order.
  AltDrag(Centre(made, 0), Centre(a, 0));
  EXPECT_FALSE(::IsWindow(gone));
  EXPECT_EQ(Ids(a), (std::vector<UINT>{kId, kId + 1, kId + 2}));
}

TEST_F(CustomizeTest, WithEveryManagedIdTakenNoBarIsMadeAndNothingChanges) {
  SECCustomToolBar* a = MakeBar({kId, kId + 1}, 1001);
  // Takes each id of the range, both ends included. These bars are not given to the manager, yet
  // the search for a free id must still count them as taken.
  for (UINT id = SEC_IDW_FIRST_MANAGED_BAR; id <= SEC_IDW_LAST_MANAGED_BAR; ++id) {
    auto* bar = new SECCustomToolBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(frame, WS_CHILD, id));
  }
  EXPECT_EQ(manager.FindFreeBarID(frame), 0u);
  const INT_PTR bars = frame->m_listControlBars.GetCount();
  // The same drag that makes a floating bar when an id is free; here the button must stay and the
  // frame's list of bars must not grow.
  AltDrag(Centre(a, 0), CPoint(950, 700));
  EXPECT_EQ(Ids(a), (std::vector<UINT>{kId, kId + 1}));
  EXPECT_EQ(frame->m_listControlBars.GetCount(), bars);
}

TEST_F(CustomizeTest, InCustomizeModeAPlainDragMovesAndKeepsTheMovedButtonSelected) {
  SECCustomToolBar* a = MakeBar({kId, kId + 1, kId + 2}, 1001);
  SECCustomToolBar* b = MakeBar({kId + 3}, 1002);
  manager.SetCustomizeMode(TRUE);
  EXPECT_TRUE(a->IsCustomizeMode());
  // Neither Alt nor Ctrl is held, so customize mode alone has to start the drag. Dropping eight
  // pixels left of the centre puts the button in front of kId + 3.
  AltDrag(Centre(a, 2), Centre(b, 0) - CSize(8, 0), false, false);
  EXPECT_EQ(Ids(a), (std::vector<UINT>{kId, kId + 1}));
  EXPECT_EQ(Ids(b), (std::vector<UINT>{kId + 2, kId + 3}));
  ASSERT_EQ(manager.GetSelectedButton(), b->GetBtn(0));
  EXPECT_TRUE(b->GetBtn(0)->m_nStyle & SEC_TBBS_SELECTED);
  // Leaving customize mode drops the selection.
  manager.SetCustomizeMode(FALSE);
  EXPECT_FALSE(AnySelected());
  EXPECT_EQ(manager.GetSelectedButton(), nullptr);
}

TEST_F(CustomizeTest, AMoveKeepsTheBorderBitsOfTheBarStyle) {
  SECCustomToolBar* a = MakeBar({kId}, 1001);
  a->SetBarStyle(a->GetBarStyle() | CBRS_BORDER_ANY);
  const DWORD style = a->GetBarStyle();
  // Moves and resizes the bar directly; the style read before must come back bit for bit.
  a->SetWindowPos(nullptr, 0, 0, 300, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(a->GetBarStyle(), style);
}

// ---- the saved buttons ----------------------------------------------------------------------------------------------

TEST_F(CustomizeTest, TheRecordRebuildsTheButtonsThroughTheButtonMaps) {
  SECCustomToolBar* a = MakeBar({kId, 0, kId + 5, kId + 6}, 1001);
  // A value other than the default 0, so finding it on the rebuilt button proves that the data
  // travelled with the record.
  static_cast<DataBtn*>(a->GetBtn(3))->state[1] = 0x7E;
  SECControlBarInfo info(&manager);
  a->GetBarInfo(&info);
  auto* ex = dynamic_cast<SECCustomToolBarInfoEx*>(info.m_pBarInfoEx.get());
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->m_strTitle, CString("Tools"));
  // Five bytes per button without data, eight with the three of the data button.
  EXPECT_EQ(ex->m_btnInfo.Pack().size(), 5u * 4 + 3);

  SECCustomToolBar* b = MakeBar({kId + 1}, 1002);
  // The target starts with a different button, so the checks below show that its list is replaced
  // and not added to.
  b->SetBarInfoEx(&info, frame);
  EXPECT_EQ(Ids(b), (std::vector<UINT>{kId, 0, kId + 5, kId + 6}));
  EXPECT_EQ(b->GetBtn(2)->m_nType, (int)SECStdBtn::kindMenu);
  // The cast succeeds only if the button was made by DataBtn::Create, which is reached through the
  // map row for kId + 6.
  auto* data = dynamic_cast<DataBtn*>(b->GetBtn(3));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->state[1], 0x7E);
  CString title;
  b->GetWindowText(title);
  EXPECT_EQ(title, CString("Tools"));
}

// A record is a four-byte id, low byte first, one length byte and then that many data bytes: 0x28,
// 0xA0, 0, 0 is 0xA028, or 41000. In the third case the length 2 covers the two nines, and the
// next five bytes are a separator with no data.
TEST(SavedButtons, ThePackedFormReadsRecordByRecordAndStopsAtOneRunningPastTheEnd) {
  struct Case {
    std::vector<BYTE> bytes;
    std::vector<UINT> ids;
  } cases[] = {
      {{}, {}},
      {{0x28, 0xA0, 0, 0, 0}, {41000}},
      {{0x28, 0xA0, 0, 0, 2, 9, 9, 0, 0, 0, 0, 0}, {41000, 0}},
      {{0x28, 0xA0, 0, 0, 0, 1, 0, 0, 0, 4, 1, 2}, {41000}},  // the second record's data runs past the end
      {{0x28, 0xA0, 0, 0, 0, 1, 0}, {41000}},                 // a torn head
  };
  for (const Case& c : cases) {
    SECBtnInfoArray array;
    array.Unpack(c.bytes.data(), (UINT)c.bytes.size());
    std::vector<UINT> ids;
    for (INT_PTR i = 0; i < array.GetSize(); ++i) ids.push_back(array.At(i)->m_nID);
    EXPECT_EQ(ids, c.ids) << c.bytes.size();
    // Only the third case yields two records; its first must report the two data bytes.
    if (array.GetSize() == 2) { EXPECT_EQ(array.At(0)->m_nDataLength, 2); }
  }
}

TEST(SavedButtons, TheArchiveAndTreeFormsRoundTrip) {
  SECCustomToolBarInfoEx ex;
  ex.m_strTitle = "Edit";
  ex.m_btnInfo.Add(new SECBtnInfo(41000, nullptr, 0));
  ex.m_btnInfo.Add(new SECBtnInfo(0, nullptr, 0));
  const BYTE data[] = {1, 2, 3};
  ex.m_btnInfo.Add(new SECBtnInfo(41002, data, 3));

  CMemFile file;
  {
    // The inner block matters: the archive's destructor flushes its buffer into the file, so the
    // length read below is complete.
    CArchive ar(&file, CArchive::store);
    ex.SerializeEx(ar, nullptr);
  }
  // Title, count, then id, length and data per button.
  const std::vector<BYTE> expected = {4, 'E', 'd', 'i', 't', 3, 0, 0, 0, 0x28, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0x2A, 0xA0, 0, 0, 3, 1, 2, 3};
  // The expected bytes add up to 27: five for the title with its length byte, four for the count,
  // five for each button without data and eight for the one with three bytes.
  const ULONGLONG length = file.GetLength();
  std::vector<BYTE> bytes((size_t)length);
  // Writing left the file position at the end.
  file.SeekToBegin();
  file.Read(bytes.data(), (UINT)length);
  EXPECT_EQ(bytes, expected);

  SECCustomToolBarInfoEx back;
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    back.SerializeEx(ar, nullptr);
  }
  EXPECT_EQ(back.m_strTitle, CString("Edit"));
  // Compares the packed bytes, which cover id, length and data, because the two arrays hold
  // separate objects.
  EXPECT_EQ(back.m_btnInfo.Pack(), ex.m_btnInfo.Pack());

  // A count beyond the data raises the archive exception before anything is made.
  std::vector<BYTE> damaged = {0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
  // The file reads straight from the vector, which must therefore stay alive and unresized. Its
  // bytes give an empty title, then the count 0x7FFFFFFF with only two bytes left behind it.
  CMemFile bad(damaged.data(), (UINT)damaged.size());
  CArchive ar(&bad, CArchive::load);
  SECCustomToolBarInfoEx none;
  bool thrown = false;
  try {
    none.SerializeEx(ar, nullptr);
  } catch (CArchiveException* e) {
    thrown = true;
    // Framework exceptions are caught by pointer, and the handler that ends them has to release
    // them with Delete.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(none.m_btnInfo.GetSize(), 0);

  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.Create("Root", nullptr);
  ASSERT_TRUE(ex.SaveToTree(&factory, root));
  SECPersistentTreeNode* node = root->FindChild("ToolBarInfoEx");
  ASSERT_NE(node, nullptr);
  CString title;
  EXPECT_EQ(node->GetValue("Title", title), (UINT)PTN_OK);
  EXPECT_EQ(title, CString("Edit"));
  SECCustomToolBarInfoEx fromTree;
  // Takes the same root as SaveToTree, not the "ToolBarInfoEx" child, which both calls find for
  // themselves.
  ASSERT_TRUE(fromTree.LoadFromTree(root));
  EXPECT_EQ(fromTree.m_strTitle, CString("Edit"));
  EXPECT_EQ(fromTree.m_btnInfo.Pack(), ex.m_btnInfo.Pack());
}

}  // namespace
