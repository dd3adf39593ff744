// Drawn bitmap-menu items on pixels: the image column, the selected item's highlight, the accelerator text's right
// end, the embossed disabled image, the checked image on the checkerboard, check marks; and a snapshot for people.
#include <gtest/gtest.h>

#include "bitmap_menu_fixture.h"
#include "platform/window/window.h"
#include "toolkit/frames/base/menu_colors.h"

namespace bmptest {
namespace {

using namespace platform::headless;

// An item's rectangle in its popup's client coordinates, and where its image (16 x 15) starts.
struct ItemPlace {
  RECT rc;
  POINT image;
};

ItemPlace Place(HWND owner, HWND popup, HMENU menu, int pos) {
  ItemPlace p{};
  ::GetMenuItemRect(owner, menu, UINT(pos), &p.rc);
  ::MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&p.rc), 2);
  int left = p.rc.left + 1, height = p.rc.bottom - p.rc.top;
  p.image = POINT{left + 2, p.rc.top + (height - 19) / 2 + 2};
  return p;
}

COLORREF At(HWND popup, int x, int y) { return GetWindowPixel(popup, POINT{x, y}); }

TEST_F(BitmapMenuTest, DrawnItemsShowImagesHighlightAcceleratorsAndStates) {
  HMENU edit = Edit();
  const SECMenuColors& colors = SECGetMenuColors();
  bool probed = false;
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    PressKey(VK_DOWN);  // Undo selected
    return 0;
  });
  ScriptModal("PopupMenu", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    probed = true;
    HWND popup = e.hwnd;
    EXPECT_TRUE(SnapshotScreen(SnapshotPath("frames-bitmap-menu.png")));

    // Undo, selected: its red image in the column, the highlight behind its text.
    ItemPlace undo = Place(frame->m_hWnd, popup, edit, kPosUndo);
    EXPECT_EQ(At(popup, undo.image.x + 6, undo.image.y + 6), RGB(255, 0, 0));
    EXPECT_EQ(At(popup, undo.image.x + 0, undo.image.y + 0), colors.m_clrMenu);  // the face colour is transparent
    EXPECT_EQ(At(popup, undo.rc.right - 3, undo.rc.top + 1), colors.m_clrHighlight);
    EXPECT_EQ(At(popup, undo.image.x + 24, undo.rc.top + 1), colors.m_clrHighlight);
    // The accelerator text ends 23 pixels before the right edge.
    int lastInk = -1;
    for (int x = undo.rc.left + 60; x < undo.rc.right; x++)
      for (int y = undo.rc.top; y < undo.rc.bottom; y++)
        if (At(popup, x, y) != colors.m_clrHighlight) lastInk = std::max(lastInk, x);
    EXPECT_LT(lastInk, undo.rc.right - 23);
    EXPECT_GE(lastInk, undo.rc.right - 23 - 3);

    // Cut, not selected: on the menu colour.
    ItemPlace cut = Place(frame->m_hWnd, popup, edit, kPosCut);
    EXPECT_EQ(At(popup, cut.rc.right - 3, cut.rc.top + 1), colors.m_clrMenu);

    // Paste, disabled: its yellow image embossed in shadow with a highlight one pixel down and right.
    ItemPlace paste = Place(frame->m_hWnd, popup, edit, kPosPaste);
    int yellow = 0;
    for (int y = 0; y < 15; y++)
      for (int x = 0; x < 16; x++) yellow += At(popup, paste.image.x + x, paste.image.y + y) == RGB(255, 255, 0);
    EXPECT_EQ(yellow, 0);
    EXPECT_EQ(At(popup, paste.image.x + 6, paste.image.y + 6), colors.m_clrShadow);
    EXPECT_EQ(At(popup, paste.image.x + 12, paste.image.y + 5), colors.m_clrShadow);
    EXPECT_EQ(At(popup, paste.image.x + 13, paste.image.y + 5), colors.m_clr3DHighlight);

    // Copy, checked: its blue image stays, its background is the face/highlight checkerboard.
    ItemPlace copy = Place(frame->m_hWnd, popup, edit, kPosCopy);
    EXPECT_EQ(At(popup, copy.image.x + 6, copy.image.y + 6), RGB(0, 0, 255));
    COLORREF a = At(popup, copy.image.x, copy.image.y), b = At(popup, copy.image.x + 1, copy.image.y);
    COLORREF c = At(popup, copy.image.x, copy.image.y + 1);
    EXPECT_NE(a, b);
    EXPECT_EQ(b, c);
    EXPECT_TRUE(a == colors.m_clrFace || a == colors.m_clr3DHighlight);
    EXPECT_TRUE(b == colors.m_clrFace || b == colors.m_clr3DHighlight);

    // Checked (no image): the system check mark; Radio: the radio dot as its check mark.
    ItemPlace checked = Place(frame->m_hWnd, popup, edit, kPosChecked);
    EXPECT_EQ(At(popup, checked.image.x + 5, checked.image.y + 7), RGB(0, 0, 0));
    ItemPlace radio = Place(frame->m_hWnd, popup, edit, kPosRadio);
    EXPECT_EQ(At(popup, radio.image.x + 7, radio.image.y + 6), RGB(0, 0, 0));
    EXPECT_NE(At(popup, radio.image.x + 1, radio.image.y + 1), RGB(0, 0, 0));
    return 0;
  });
  Track(edit);
  EXPECT_TRUE(probed);

  // With its own check bitmap (the toolkit's resource, absent from this program) a checked item without an image
  // shows no mark.
  plugIn->m_bOwnCheckBitmap = TRUE;
  ScriptModal("PopupMenu", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    ItemPlace checked = Place(frame->m_hWnd, e.hwnd, edit, kPosChecked);
    for (int y = 0; y < 13; y++)
      for (int x = 0; x < 13; x++)
        EXPECT_EQ(At(e.hwnd, checked.image.x + x, checked.image.y + y), colors.m_clrMenu) << x << "," << y;
    return 0;
  });
  Track(edit);
  plugIn->m_bOwnCheckBitmap = FALSE;
}

TEST_F(BitmapMenuTest, ForeignItemsAndStrangeDataAreNeverDrawn) {
  HMENU edit = Edit();
  Track(edit);  // converts the popup: the foreign item is known
  HDC mem = ::CreateCompatibleDC(nullptr);
  HBITMAP canvas = ::CreateBitmap(100, 20, 1, 32, nullptr);
  HGDIOBJ old = ::SelectObject(mem, canvas);
  RECT all{0, 0, 100, 20};
  ::FillRect(mem, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  MENUITEMINFO undo = ItemInfo(edit, kPosUndo);
  const struct {
    UINT id;
    ULONG_PTR data;
    HMENU menu;
  } cases[] = {{kForeign, 0x1234, edit}, {kUndo, 0x5678, edit}, {kUndo, undo.dwItemData, ::CreatePopupMenu()}};
  for (const auto& c : cases) {
    DRAWITEMSTRUCT dis{ODT_MENU, 0, c.id, ODA_DRAWENTIRE, 0, (HWND)c.menu, mem, all, c.data};
    frame->SendMessage(WM_DRAWITEM, 0, (LPARAM)&dis);
    EXPECT_EQ(::GetPixel(mem, 50, 10), RGB(0, 0, 0)) << c.id;
  }
  ::DestroyMenu(cases[2].menu);
  // The converted item itself draws.
  DRAWITEMSTRUCT dis{ODT_MENU, 0, kUndo, ODA_DRAWENTIRE, 0, (HWND)edit, mem, all, undo.dwItemData};
  frame->SendMessage(WM_DRAWITEM, 0, (LPARAM)&dis);
  EXPECT_EQ(::GetPixel(mem, 98, 10), SECGetMenuColors().m_clrMenu);
  ::SelectObject(mem, old);
  ::DeleteObject(canvas);
  ::DeleteDC(mem);
}

}  // namespace
}  // namespace bmptest
