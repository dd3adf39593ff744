// The icon list on the headless screen: injected input, a parent recording the notifications, scripted menus and
// drags, pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/gdi/text/font.h"
#include "platform/theme/sys_color_mix.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/cmenu.h"
#include "platform/theme/theme_library.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"
#include "toolkit/controls/shortcut_bar/shortcut_bar.h"
#include "toolkit/controls/shortcut_bar/shortcut_list_ctrl.h"
#include "toolkit/controls/shortcut_bar/tests/test_views.h"

namespace {

// One recorded notification. item holds a row only for SLN_ITEMCLICKED; for the other recorded
// codes it is -1, so a test must check code before it reads anything into item.
struct Note {
  UINT code;
  int item;
};
// The log lives in a function-local static because ParentProc is a plain callback with no fixture
// to write to. It outlasts a test, so SetUp empties it, and tests clear it again before a step
// whose notifications they count.
std::vector<Note>& Notes() {
  static std::vector<Note> notes;
  return notes;
}

// Window procedure of the fixture's parent window. WM_NOTIFY is answered with 0 in both branches
// and never reaches DefWindowProc; codes other than the three named are dropped, so that exact
// counts of Notes() don't depend on other list notifications.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code != NM_CLICK && hdr->code != SLN_ITEMCLICKED && hdr->code != SLN_ITEMDROPPED) return 0;
    // lParam is read as the larger SECShortcutListNotify only after the code has shown that it is
    // one; the other two codes are read through the NMHDR alone.
    int item = hdr->code == SLN_ITEMCLICKED ? reinterpret_cast<SECShortcutListNotify*>(lParam)->iItem : -1;
    Notes().push_back({hdr->code, item});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

using shortcut_test::SnapshotPath;

// Coloured squares with a magenta mask: 32 px for the large mode, 16 px for the small one.
void FillImages(CImageList& images, int size) {
  // The list starts with no images and grows by 4. The three added below get the indexes 0 red, 1
  // green and 2 blue, which Make's i % 3 and the pixel checks count on.
  images.Create(size, size, ILC_COLOR24 | ILC_MASK, 0, 4);
  const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 80, 200)};
  for (COLORREF c : colours) {
    CBitmap bmp;
    bmp.Attach(CreateBitmap(size, size, 1, 32, nullptr));
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&bmp);
    // Magenta first, then the colour inset by 2 px: the frame left over equals the mask colour
    // passed to Add and becomes transparent. With size 32 the coloured part is 28 px square.
    mem.FillSolidRect(0, 0, size, size, RGB(255, 0, 255));
    mem.FillSolidRect(2, 2, size - 4, size - 4, c);
    // The bitmap must leave the DC before Add, since GDI doesn't let a bitmap be selected into two
    // DCs at once.
    mem.SelectObject(old);
    images.Add(&bmp, RGB(255, 0, 255));
  }
}

// Records the context menu's check marks as the list prepares it.
struct MenuList : SECShortcutListCtrl {
  // Either 0 or MF_CHECKED, as the mask removes the other state bits. Both are taken before the
  // user's choice is carried out, so they show the mode the list was in when the menu opened.
  UINT largeState = 0, smallState = 0;
  void PrepareContextMenu(CMenu* pMenu) override {
    largeState = pMenu->GetMenuState(SEC_SHORTCUT_LARGE_ICON, MF_BYCOMMAND) & MF_CHECKED;
    smallState = pMenu->GetMenuState(SEC_SHORTCUT_SMALL_ICON, MF_BYCOMMAND) & MF_CHECKED;
  }
};

// Fixture with a parent window, two image lists and two list controls that Make turns into windows
// on demand. The image lists are declared before the controls, so they are destroyed after them.
class ShortcutListTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The backend, input state, font and modal script are shared by the whole process, so each
    // test starts by setting them afresh; a button left down or an unused scripted answer would
    // otherwise leak into the next test.
    platform::UseHeadlessBackend(800, 600);
    platform::ResetInputState();
    platform::UseTestFont(true);
    platform::headless::ResetModalScript();
    Notes().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ShortcutListParent";
    RegisterClass(&wc);
    // A borderless popup at 0,0, so its client coordinates equal screen coordinates. A list made
    // at x = 0 shares them too, while one made at x = 200 is shifted by 200.
    parent = CreateWindowEx(0, "ShortcutListParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr,
                            nullptr, nullptr);
    FillImages(large, 32);
    FillImages(small, 16);
  }
  // The list windows go before their parent, while their C++ objects still exist; lists that a
  // test never created have no handle and are skipped. The clock is reset even for tests that left
  // it alone.
  void TearDown() override {
    for (SECShortcutListCtrl* p : {&list, &other})
      if (p->GetSafeHwnd()) p->DestroyWindow();
    DestroyWindow(parent);
    platform::DisableVirtualClock();
    platform::UseTestFont(false);
    platform::headless::ResetModalScript();
  }
  // Creates a list 120 px wide at the given x, with both image lists and rows named "Item 0",
  // "Item 1" and so on. The return type has to be void because ASSERT_TRUE returns from the
  // function without a value.
  void Make(SECShortcutListCtrl& l, int x, int rows, int height = 200, UINT id = 7) {
    ASSERT_TRUE(l.Create(WS_CHILD | WS_VISIBLE, CRect(x, 0, x + 120, height), CWnd::FromHandle(parent), id));
    l.SetImageList(&large, LVSIL_NORMAL);
    l.SetImageList(&small, LVSIL_SMALL);
    // Images repeat every three rows: row 1 gets image 1 and row 3 gets image 0 again. The drag
    // test uses this to see that an image travels with its item.
    for (int i = 0; i < rows; ++i) l.InsertItem(i, CString("Item ") + CString(std::to_string(i).c_str()), i % 3);
    // Paint and drain the queue here, so that the tests read row and arrow rectangles from a
    // settled window.
    l.UpdateWindow();
    platform::headless::PumpUntilIdle();
  }
  // The centre of a row's icon in large-icon mode (rows from the top row).
  CPoint IconCenter(SECShortcutListCtrl& l, int row) {
    int y = 0;
    // Heights are summed from the top visible row, so the result holds only for a row at or below
    // m_nTopIndex.
    for (int i = l.m_nTopIndex; i < row; ++i) y += RowHeight(l, i);
    SECListItem* p = l.GetItemAt(row);
    // m_rcIcon is relative to its own row, hence the added y. 60 is half of the 120-px list and 16
    // half of the 32-px icon; the point is in client coordinates.
    return CPoint(60, y + p->m_rcIcon.top + 16);
  }
  // The distance from one row's top to the next: the item's own height plus the 12-px gap.
  int RowHeight(SECShortcutListCtrl& l, int row) { return l.GetItemAt(row)->m_cy + 12; }
  static void Pump() { platform::headless::PumpUntilIdle(); }

  HWND parent = nullptr;
  CImageList large, small;
  SECShortcutListCtrl list, other;
};

}  // namespace

TEST_F(ShortcutListTest, LargeIconHitTestsRowsGapsArrowsAndOutside) {
  Make(list, 0, 8);
  UINT flags = 0;
  int col = 0;
  SECListItem* p0 = list.GetItemAt(0);
  const int h0 = RowHeight(list, 0);
  EXPECT_EQ(p0->m_rcIcon.Height(), 32);
  CRect up = list.GetUpArrow()->m_rect, down = list.GetDownArrow()->m_rect;
  CRect client;
  list.GetClientRect(&client);
  EXPECT_EQ(up.right, client.right - 5);
  EXPECT_EQ(up.top, 5);
  EXPECT_EQ(down.bottom, client.bottom - 5);
  int labelY = p0->m_rcText.top + 2;
  // Expected answers: a row index, -10 for the up arrow, -11 for the down arrow, or -1 for no row.
  // The flags column is not compared for the two arrow entries.
  struct Case {
    CPoint pt;
    int row;
    UINT flags;
  } cases[] = {
      {up.CenterPoint(), -10, 0},
      {down.CenterPoint(), -11, 0},
      {CPoint(60, p0->m_rcIcon.top + 4), 0, LVHT_ONITEMICON},
      {CPoint(60, labelY), 0, LVHT_ONITEMLABEL},
      {CPoint(2, labelY), 0, SEC_LVHT_LEFTOFLABEL},
      {CPoint(60, h0 + p0->m_rcIcon.top + 4), 1, LVHT_ONITEMICON},  // the next band starts after the 12-px gap
      {CPoint(60, h0 - 2), 0, SEC_LVHT_RIGHTOFLABEL},              // inside the gap: row 0, on neither part
      {CPoint(200, 10), -1, LVHT_TORIGHT},
      {CPoint(-3, 10), -1, LVHT_TOLEFT},
      {CPoint(10, 260), -1, LVHT_BELOW},
  };
  for (const Case& c : cases) {
    // Cleared for each point, so that a flag left by the previous one can't make this one pass.
    flags = 0;
    EXPECT_EQ(list.HitTest(c.pt.x, c.pt.y, flags, col), c.row) << c.pt.x << "," << c.pt.y;
    if (c.row != -10 && c.row != -11) { EXPECT_EQ(flags, c.flags) << c.pt.x << "," << c.pt.y; }
  }
  // Below the last row of a short list: nowhere.
  list.DeleteItems(1, 7);
  // Row 1 used to begin at h0, so 5 px further down was a hit until the rows were deleted.
  EXPECT_EQ(list.HitTest(60, h0 + 5, flags, col), -1);
  EXPECT_EQ(flags, (UINT)LVHT_NOWHERE);
}

TEST_F(ShortcutListTest, MovesAndPressesMakeRowsHotAndPressedAndAReleaseNotifiesTheRow) {
  using namespace platform::headless;
  Make(list, 0, 3);
  // Given a window, MoveMouse takes client coordinates; without one it takes screen coordinates,
  // as MouseDown and MouseUp do. That is why the point is converted before the press further down.
  MoveMouse(list.m_hWnd, IconCenter(list, 1));
  Pump();
  EXPECT_EQ(list.GetHotItem(), 1);
  EXPECT_EQ(list.GetItemDrawState(1), (UINT)SLIS_HOT);
  MoveMouse(list.m_hWnd, IconCenter(list, 0));
  Pump();
  EXPECT_EQ(list.GetItemDrawState(1), 0u);
  EXPECT_EQ(list.GetItemDrawState(0), (UINT)SLIS_HOT);
  CPoint at = IconCenter(list, 0);
  list.ClientToScreen(&at);
  MouseDown(at);
  Pump();
  EXPECT_EQ(list.GetItemDrawState(0), (UINT)SLIS_PRESSED);
  MouseUp(at);
  Pump();
  EXPECT_EQ(list.GetItemDrawState(0), (UINT)SLIS_HOT);
  // A press and release on one row yields exactly two recorded notifications, the general NM_CLICK
  // first and then the list's own code with the row.
  ASSERT_EQ(Notes().size(), 2u);
  EXPECT_EQ(Notes()[0].code, (UINT)NM_CLICK);
  EXPECT_EQ(Notes()[1].code, (UINT)SLN_ITEMCLICKED);
  EXPECT_EQ(Notes()[1].item, 0);
  // Off every icon and label: no row keeps a state, and no click reaches the parent.
  Notes().clear();
  MoveMouse(list.m_hWnd, POINT{60, 190});
  Pump();
  EXPECT_EQ(list.GetHotItem(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetItemDrawState(i), 0u) << i;
  // Leaving the window: the arrow timer sees it and clears the hot row.
  platform::EnableVirtualClock(1000);
  MoveMouse(list.m_hWnd, IconCenter(list, 2));
  Pump();
  EXPECT_EQ(list.GetItemDrawState(2), (UINT)SLIS_HOT);
  // Inside the 500 x 400 parent but outside the 120 x 200 list, so the list gets no further mouse
  // move that could tell it the pointer has gone.
  MoveMouse(POINT{400, 300});
  PumpFor(300);
  EXPECT_EQ(list.GetItemDrawState(2), 0u);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(ShortcutListTest, HeldDownArrowScrollsAtOnceThenEvery250MsUntilThePointerLeaves) {
  using namespace platform::headless;
  // Virtual time is switched on before the list exists, so the test alone decides how much time
  // passes and the 250 ms limit can be checked from both sides.
  platform::EnableVirtualClock(1000);
  Make(list, 0, 12);
  ASSERT_FALSE(list.GetDownArrow()->IsPressed());
  CPoint at = CRect(list.GetDownArrow()->m_rect).CenterPoint();
  list.ClientToScreen(&at);
  MoveMouse(at);
  MouseDown(at);
  Pump();
  EXPECT_EQ(list.m_nTopIndex, 1) << "at once";
  EXPECT_TRUE(list.GetDownArrow()->IsPressed());
  // 240 ms is just short of the period, so nothing moves. The next 20 make 260 and bring the
  // second step; another 250 make 510, past the third step at 500.
  PumpFor(240);
  EXPECT_EQ(list.m_nTopIndex, 1);
  PumpFor(20);
  EXPECT_EQ(list.m_nTopIndex, 2) << "after 250 ms";
  PumpFor(250);
  EXPECT_EQ(list.m_nTopIndex, 3);
  MoveMouse(POINT{at.x - 60, at.y});  // off the arrow, still inside the list, button held
  Pump();
  EXPECT_FALSE(list.GetDownArrow()->IsPressed());
  // Time for four more steps, if the repetition were still running.
  PumpFor(1000);
  EXPECT_EQ(list.m_nTopIndex, 3) << "no repetition once the pointer left the arrow";
  MouseUp(POINT{at.x - 60, at.y});
  Pump();
  // The up arrow steps back; at the top it stays.
  CPoint upAt = CRect(list.GetUpArrow()->m_rect).CenterPoint();
  // The top row is 3 here, so three clicks reach row 0 and the other two show that the index
  // doesn't go below it.
  for (int i = 0; i < 5; ++i) Click(list.m_hWnd, upAt);
  Pump();
  EXPECT_EQ(list.m_nTopIndex, 0);
}

TEST_F(ShortcutListTest, OneRowPerWheelMessageWhateverTheDelta) {
  using namespace platform::headless;
  Make(list, 0, 12);
  list.SetFocus();
  // Only the sign counts: -480 moves one row just as -1 does, and the three messages take the top
  // row from 0 to 3. The 360 sent afterwards brings it back by one, to 2.
  for (int delta : {-120, -480, -1}) {
    int before = list.m_nTopIndex;
    Wheel(list.m_hWnd, POINT{60, 60}, delta);
    Pump();
    EXPECT_EQ(list.m_nTopIndex, before + 1) << delta;
  }
  Wheel(list.m_hWnd, POINT{60, 60}, 360);
  Pump();
  EXPECT_EQ(list.m_nTopIndex, 2);
  EXPECT_EQ(list.m_nLastWheelDelta, 360);
  // Scrolling down stops once the last row is whole in view.
  for (int i = 0; i < 20; ++i) Wheel(list.m_hWnd, POINT{60, 60}, -120);
  Pump();
  EXPECT_GT(list.m_nTopIndex, 0);
  EXPECT_LT(list.m_nTopIndex, 11);
  // Row 11 is the last of the twelve. The top index has stopped short of it, since scrolling ends
  // when the last row is visible and not when it reaches the top.
  EXPECT_EQ(list.GetLastFullyVisibleRow(), 11);
}

TEST_F(ShortcutListTest, ContextMenuChecksTheModeAndSwitchesViews) {
  using namespace platform::headless;
  MenuList menuList;
  ASSERT_TRUE(menuList.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 200), CWnd::FromHandle(parent), 9));
  menuList.SetImageList(&large, LVSIL_NORMAL);
  menuList.SetImageList(&small, LVSIL_SMALL);
  menuList.InsertItem(0, "One", 0);
  // The answer must be queued before the message is sent, because the menu runs modally inside
  // SendMessage and would find nothing to choose.
  ScriptModalAnswer("PopupMenu", SEC_SHORTCUT_SMALL_ICON);
  menuList.SendMessage(WM_CONTEXTMENU, (WPARAM)menuList.m_hWnd, MAKELPARAM(30, 40));
  Pump();
  auto log = ModalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].items, (std::vector<std::string>{"Large Icon", "Small Icon"}));
  EXPECT_EQ(log[0].flags & TPM_RIGHTBUTTON, (UINT)TPM_RIGHTBUTTON);
  EXPECT_EQ(CPoint(log[0].point), CPoint(30, 40));
  // Large is checked although the small entry was chosen: the states were recorded while the menu
  // was being prepared, before the switch. The second round below shows the reverse for the same
  // reason.
  EXPECT_EQ(menuList.largeState, (UINT)MF_CHECKED);
  EXPECT_EQ(menuList.smallState, 0u);
  EXPECT_EQ(menuList.GetListStyle() & LVS_TYPEMASK, (DWORD)LVS_REPORT);
  menuList.UpdateWindow();
  EXPECT_EQ(menuList.GetItemAt(0)->m_rcIcon.Width(), 16) << "small images in report form";
  EXPECT_TRUE(platform::headless::SnapshotWindow(menuList, SnapshotPath("shortcut_list_small.png")));

  // Starts a fresh script, so the first round's answer and log play no part in the second.
  ResetModalScript();
  ScriptModalAnswer("PopupMenu", SEC_SHORTCUT_LARGE_ICON);
  menuList.SendMessage(WM_CONTEXTMENU, (WPARAM)menuList.m_hWnd, MAKELPARAM(30, 40));
  Pump();
  EXPECT_EQ(menuList.largeState, 0u);
  EXPECT_EQ(menuList.smallState, (UINT)MF_CHECKED);
  EXPECT_EQ(menuList.GetListStyle() & LVS_TYPEMASK, (DWORD)LVS_ICON);
  menuList.UpdateWindow();
  EXPECT_EQ(menuList.GetItemAt(0)->m_rcIcon.Width(), 32);
  // TearDown knows only list and other, so this local list must destroy its own window before the
  // parent goes.
  menuList.DestroyWindow();
}

TEST_F(ShortcutListTest, DragMovesAnItemBetweenListsOnlyWhenTheDropSucceeds) {
  using namespace platform::headless;
  Make(list, 0, 3, 200, 7);
  Make(other, 200, 2, 300, 8);
  ASSERT_NE(SecShortcutListProcessGuid(), nullptr);
  // Performs one whole drag: it scripts the moves and the release first, then presses on the row's
  // icon and moves far enough to start. toScreen is the drop point in screen coordinates.
  auto drag = [&](SECShortcutListCtrl& from, int row, CPoint toScreen) {
    ResetModalScript();
    // The handler runs once the modal drag has begun and injects the rest of the gesture. Leaving
    // answered false lets that input decide the outcome, so the same script serves refused and
    // accepted drops.
    ScriptModal("Drag", [toScreen](ModalEvent&, bool& answered) {
      MoveMouse(toScreen);
      MoveMouse(POINT{toScreen.x, toScreen.y + 1});
      MouseUp(POINT{toScreen.x, toScreen.y + 1});
      answered = false;
      return (LRESULT)0;
    });
    CPoint at = IconCenter(from, row);
    from.ClientToScreen(&at);
    MoveMouse(at);
    MouseDown(at);
    Pump();
    // The square reaches 5 px to each side of the press, so 8 px leaves it, while the icon reaches
    // 16 px from its centre.
    MoveMouse(POINT{at.x, at.y + 8});  // out of the 10-px square, still on the icon
    Pump();
  };
  auto texts = [](SECShortcutListCtrl& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.GetItemCount(); ++i) {
      char buf[64];
      l.GetItemText(i, 0, buf, sizeof buf);
      out.push_back(buf);
    }
    return out;
  };
  // Onto a row of the other list: refused, nothing moves.
  CPoint onRow = IconCenter(other, 0);
  other.ClientToScreen(&onRow);
  drag(list, 1, onRow);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"Item 0", "Item 1", "Item 2"}));
  EXPECT_EQ(texts(other), (std::vector<std::string>{"Item 0", "Item 1"}));
  // Below the other list's last row: appended there with its image, gone from the source.
  CPoint below(260, 280);
  Notes().clear();
  // The drop point 260,280 is in screen coordinates: the other list covers x 200 to 320 and y 0 to
  // 300, so the point is 60,280 inside it, under its two rows.
  drag(list, 1, below);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"Item 0", "Item 2"}));
  EXPECT_EQ(texts(other), (std::vector<std::string>{"Item 0", "Item 1", "Item 1"}));
  LVITEM lvi{};
  lvi.mask = LVIF_IMAGE;
  lvi.iItem = 2;
  other.GetItem(&lvi, FALSE, FALSE);
  // Image 1 is what "Item 1" had in the source list; its new row 2 would have had image 2 by
  // Make's rule.
  EXPECT_EQ(lvi.iImage, 1);
  bool dropped = false;
  // The drag's press may be recorded too, so the test looks for the code anywhere in the log and
  // doesn't expect a fixed position.
  for (const Note& n : Notes()) dropped |= n.code == SLN_ITEMDROPPED;
  EXPECT_TRUE(dropped);
  // Within one list, below its own last row: the dragged item itself moves to the end, nothing lost or doubled.
  CPoint ownBelow(60, 190);
  list.ClientToScreen(&ownBelow);
  drag(list, 0, ownBelow);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"Item 2", "Item 0"}));
}

TEST_F(ShortcutListTest, DropTargetRefusesForeignGuidsAndClampsTheImage) {
  Make(list, 0, 1);
  // Builds the drag data by hand: 16 bytes of GUID, then an LVITEM, then the text. The memory is
  // zeroed, so a null guid would leave 16 zero bytes.
  auto block = [](const GUID* guid, int image) {
    auto store = std::make_shared<platform::ole::DataStore>();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16 + sizeof(LVITEM) + 4);
    BYTE* p = (BYTE*)GlobalLock(h);
    if (guid) std::memcpy(p, guid, 16);
    LVITEM rec{};
    rec.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    rec.iImage = image;
    std::memcpy(p + 16, &rec, sizeof rec);
    // Four bytes, so the terminating zero is copied as well.
    std::memcpy(p + 16 + sizeof rec, "New", 4);
    GlobalUnlock(h);
    store->blocks[SecShortcutListFormat()] = h;
    return store;
  };
  SECShortcutListCtrl::ListDropTarget* target = list.m_pDropTarget;
  COleDataObject data;
  GUID foreign{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  data.Attach(block(&foreign, 0));
  EXPECT_EQ(target->OnDragEnter(&list, &data, 0, CPoint(60, 150)), (DROPEFFECT)DROPEFFECT_NONE);
  EXPECT_EQ(target->OnDragOver(&list, &data, 0, CPoint(60, 150)), (DROPEFFECT)DROPEFFECT_NONE);
  // The right GUID this time, but with image 99, while the list has three images; the drop must
  // accept the item and correct the index.
  data.Attach(block(SecShortcutListProcessGuid(), 99));
  EXPECT_EQ(target->OnDragEnter(&list, &data, 0, CPoint(60, 150)), (DROPEFFECT)DROPEFFECT_MOVE);
  EXPECT_EQ(target->OnDragOver(&list, &data, 0, CPoint(60, 150)), (DROPEFFECT)DROPEFFECT_MOVE);
  EXPECT_FALSE(IsRectEmpty(&target->m_rcInsertMark));
  EXPECT_EQ(platform::headless::GetWindowPixel(list, POINT{60, target->m_rcInsertMark.top + 5}), RGB(0, 0, 0))
      << "the mark's line";
  EXPECT_TRUE(platform::headless::SnapshotWindow(list, SnapshotPath("shortcut_list_insert_mark.png")));
  ASSERT_TRUE(target->OnDrop(&list, &data, DROPEFFECT_MOVE, CPoint(60, 150)));
  // The drop point lies below the single row, so the new item is appended as row 1.
  ASSERT_EQ(list.GetItemCount(), 2);
  LVITEM lvi{};
  lvi.mask = LVIF_IMAGE;
  lvi.iItem = 1;
  list.GetItem(&lvi, FALSE, FALSE);
  EXPECT_EQ(lvi.iImage, 0) << "an image past the list's count becomes 0";
}

TEST_F(ShortcutListTest, ShortcutBarListBarsHoldIconLists) {
  SECShortcutBar bar;
  ASSERT_TRUE(bar.Create(CWnd::FromHandle(parent), WS_CHILD | WS_VISIBLE | SCB_ALIGN_VERT, 30));
  bar.MoveWindow(0, 0, 140, 320);
  SECListBar* pBar = bar.AddListBar("Shortcuts");
  ASSERT_NE(pBar, nullptr);
  auto* icons = DYNAMIC_DOWNCAST(SECShortcutListCtrl, pBar->GetWnd());
  ASSERT_NE(icons, nullptr);
  // Inserting at 0 pushes "Shortcuts" to index 1, which is why bar 1 is activated next to bring
  // the icon list into view.
  ASSERT_NE(bar.InsertListBar(0, "First"), nullptr);
  bar.ActivateBar(1);
  icons->SetImageList(&large, LVSIL_NORMAL);
  for (int i = 0; i < 6; ++i) icons->InsertItem(i, CString("Shortcut ") + CString(std::to_string(i).c_str()), i % 3);
  Pump();
  // Set directly, without a pointer, so the picture doesn't depend on hit testing.
  icons->SetItemDrawState(1, SLIS_HOT);
  icons->UpdateWindow();
  bar.UpdateWindow();
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent, SnapshotPath("shortcut_list_large_hot_arrows.png")));
  // The hot icon's edge is raised (light top-left, black bottom-right); another icon's edge is the background.
  CRect client;
  icons->GetClientRect(&client);
  // Left edge of a 32-px icon centred in the client area. The image covers x to x + 31, so x - 1
  // and x + 33 lie outside it, where the raised edge is drawn.
  const int x = (client.Width() - 32) / 2;
  const int y1 = RowHeight(*icons, 0) + icons->GetItemAt(1)->m_rcIcon.top;
  const int y0 = icons->GetItemAt(0)->m_rcIcon.top;
  using platform::headless::GetWindowPixel;
  EXPECT_EQ(GetWindowPixel(*icons, POINT{x - 1, y1 + 10}), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(GetWindowPixel(*icons, POINT{x + 33, y1 + 10}), RGB(0, 0, 0));
  EXPECT_EQ(GetWindowPixel(*icons, POINT{x - 1, y0 + 10}), GetSysColor(COLOR_BTNSHADOW));
  // 10 px into the icon is past the 2-px transparent frame, so the green of image 1 must show.
  EXPECT_EQ(GetWindowPixel(*icons, POINT{x + 10, y1 + 10}), RGB(40, 160, 40)) << "the image";
  // The bar is a local, so its window is destroyed here, ahead of the parent in TearDown.
  bar.DestroyWindow();
}

// Without the look flag the label backgrounds are the inactive caption's colour (system colour 3), the active
// caption's never; with it the selection is red on the mixed colours.
TEST_F(ShortcutListTest, LookFlagChoosesTheLabelColours) {
  // If the two caption colours were equal, the test could not tell which of them the list uses.
  ASSERT_NE(GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTION));
  Make(list, 0, 2);
  // Expected colours for one flag value. A COLORREF keeps red in its low byte, so 0x0000FF in the
  // second entry is pure red.
  struct Case {
    BOOL look;
    COLORREF bk, text, textBk, selText, selBk;
  } cases[] = {
      {FALSE, GetSysColor(COLOR_BTNSHADOW), RGB(255, 255, 255), GetSysColor(COLOR_INACTIVECAPTION),
       RGB(255, 255, 255), GetSysColor(COLOR_INACTIVECAPTION)},
      {TRUE, GxGetSysColorMix(0), GxGetSysColorMix(2), GxGetSysColorMix(0), GxGetSysColorMix(2), 0x0000FF},
  };
  for (const Case& c : cases) {
    list.SetLookFlag(c.look);
    EXPECT_EQ(c.bk, list.GetBkColor()) << c.look;
    EXPECT_EQ(c.text, list.GetTextColor()) << c.look;
    EXPECT_EQ(c.textBk, list.GetTextBkColor()) << c.look;
    EXPECT_EQ(c.selText, list.GetSelTextColor()) << c.look;
    EXPECT_EQ(c.selBk, list.GetSelBkColor()) << c.look;
  }
}

namespace {
// Recording visual-style entry points (the platform has no theme): the themed arrows are driven through the
// library state's entry table, restored afterwards.
struct ThemeCall {
  int part, state;
};
std::vector<ThemeCall> g_themeCalls;
// Running totals, never reset; the test compares them with each other and not with fixed numbers.
int g_themeOpens = 0, g_themeCloses = 0;
std::u16string g_themeClass;
bool g_openFails = false;
// Counts the call even when it is told to fail. The handle is a made-up non-null value that the
// other recorders ignore, so nothing ever follows it.
HTHEME RecordOpen(HWND, LPCWSTR cls) {
  ++g_themeOpens;
  g_themeClass = cls;
  return g_openFails ? nullptr : reinterpret_cast<HTHEME>(0x5EC);
}
HRESULT RecordClose(HTHEME) {
  ++g_themeCloses;
  return S_OK;
}
HRESULT RecordDraw(HTHEME, HDC, int part, int state, const RECT*, const RECT*) {
  g_themeCalls.push_back({part, state});
  return S_OK;
}
BOOL AnswerYes() { return TRUE; }
}  // namespace

TEST_F(ShortcutListTest, ThemedArrowsDrawScrollbarPartsInTheirStates) {
  // Saves the whole table by value and puts it back in its destructor, so a failed ASSERT that
  // leaves the test early still restores it for later tests.
  struct Restore {
    GX_THEME_LIBRARY_STATE saved;
    ~Restore() { *GxGetThemeLibraryState() = saved; }
  } restore{*GxGetThemeLibraryState()};
  GX_THEME_LIBRARY_STATE* s = GxGetThemeLibraryState();
  s->m_pfn[0] = reinterpret_cast<void*>(&RecordOpen);
  s->m_pfn[1] = reinterpret_cast<void*>(&RecordClose);
  s->m_pfn[2] = reinterpret_cast<void*>(&RecordDraw);
  s->m_pfn[36] = reinterpret_cast<void*>(&AnswerYes);
  s->m_pfn[37] = reinterpret_cast<void*>(&AnswerYes);
  s->m_bComCtl6 = TRUE;
  // The list is made after the entries are replaced, so it may already have drawn through them;
  // each case therefore clears the recorded calls first.
  Make(list, 0, 12);
  CClientDC dc(&list);
  // Pressed adds 2 to an arrow's state: the up arrow goes from 1 to 3, the down arrow from 5 to 7.
  // The part is 1 for both.
  struct Case {
    SECShortcutListCtrl::ScrollButton* arrow;
    UINT pressed;
    int state;
  } cases[] = {{list.GetUpArrow(), 0, 1}, {list.GetUpArrow(), 1, 3}, {list.GetDownArrow(), 0, 5},
               {list.GetDownArrow(), 1, 7}};
  for (const Case& c : cases) {
    g_themeCalls.clear();
    c.arrow->m_nState = c.pressed;
    c.arrow->Draw(&dc);
    ASSERT_EQ(g_themeCalls.size(), 1u);
    EXPECT_EQ(g_themeCalls[0].part, 1);
    EXPECT_EQ(g_themeCalls[0].state, c.state);
    // Released again, so that the paint further down finds the down arrow in state 5.
    c.arrow->m_nState = 0;
  }
  EXPECT_EQ(g_themeClass, u"scrollbar");
  // Compared before the failing open below, which counts as an open but gives no handle to close.
  EXPECT_EQ(g_themeOpens, g_themeCloses);
  // A paint draws only the down arrow while the top row is row 0; when the theme cannot be opened, nothing.
  g_themeCalls.clear();
  list.Invalidate();
  list.UpdateWindow();
  ASSERT_EQ(g_themeCalls.size(), 1u);
  EXPECT_EQ(g_themeCalls[0].state, 5);
  g_openFails = true;
  g_themeCalls.clear();
  list.GetDownArrow()->Draw(&dc);
  EXPECT_TRUE(g_themeCalls.empty());
  // A global that the Restore object doesn't cover, so it is reset by hand.
  g_openFails = false;
}
