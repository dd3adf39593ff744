// The bitmap-menu plug-in in a headless frame: converting popups, measuring, mnemonics, purging, restoring, and the
// drawn items on pixels.
#include <gtest/gtest.h>

#include <set>

#include "bitmap_menu_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "toolkit/frames/base/menu_colors.h"
#include "toolkit/frames/toolbars/bmp_mgr.h"

namespace bmptest {
namespace {

using namespace platform::headless;

TEST(SECWndPlugInTest, BorrowsTheHostHandleAndLetsItGo) {
  platform::UseHeadlessBackend();
  auto* host = new CFrameWnd;
  ASSERT_TRUE(host->Create(nullptr, "host"));
  {
    zorvik::foundation::SECWndPlugIn plugIn;
    EXPECT_STREQ(plugIn.GetRuntimeClass()->m_lpszClassName, "SECWndPlugIn");
    LRESULT r = 5;
    EXPECT_FALSE(plugIn.OnWndMsg(WM_SETTINGCHANGE, 0, 0, &r));  // not plugged in: nothing
    EXPECT_FALSE(plugIn.PlugInTo(nullptr));
    ASSERT_TRUE(plugIn.PlugInTo(host));
    EXPECT_TRUE(plugIn.IsPluggedIn());
    EXPECT_EQ(plugIn.m_hWnd, host->m_hWnd);
    EXPECT_EQ(plugIn.DefWindowProc(WM_GETTEXTLENGTH, 0, 0), 0);  // call-default flag clear
    EXPECT_EQ(plugIn.SetPlugInResult(7), 7);
    EXPECT_TRUE(plugIn.m_bResultSet);
    EXPECT_EQ(plugIn.UnPlug(), 0);
    EXPECT_EQ(plugIn.m_hWnd, nullptr);
    plugIn.PlugInTo(host);
  }  // destroyed while plugged in
  EXPECT_TRUE(::IsWindow(host->m_hWnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(host->m_hWnd), host);
  host->DestroyWindow();
}

// A child window whose object takes its own notifications back (reflection) and counts them.
class ReflectingChild : public CWnd {
public:
  int clicks = 0;
  void OnReflectedClick() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReflectingChild, CWnd)
  ON_CONTROL_REFLECT(BN_CLICKED, &ReflectingChild::OnReflectedClick)
END_MESSAGE_MAP()

TEST_F(BitmapMenuTest, ChildNotificationsAreReflectedOnceByTheHost) {
  ReflectingChild child;
  ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), frame, 77));
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), (LPARAM)child.m_hWnd);
  EXPECT_EQ(child.clicks, 1);
  child.DestroyWindow();
}

TEST_F(BitmapMenuTest, OrdinaryItemsBecomeOwnerDrawnWithTheirRecords) {
  HMENU edit = Edit();
  std::vector<MENUITEMINFO> seen;
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    for (int i = 0; i < kItemCount; i++) seen.push_back(ItemInfo(edit, i));
    answered = true;
    return 0;
  });
  Track(edit);
  ASSERT_EQ(seen.size(), size_t(kItemCount));
  struct Expect {
    int pos;
    bool ownerDrawn;
    UINT id;            // of the record
    const char* text;   // of the record
    char mnemonic;
    BOOL bold;
  };
  const Expect table[] = {
      {kPosUndo, true, kUndo, "&Undo\tCtrl+Z", 'u', FALSE},
      {kPosCut, true, kCut, "Cu&t\tCtrl+X", 't', FALSE},
      {kPosSeparator, false, 0, nullptr, 0, FALSE},
      {kPosCopy, true, kCopy, "&Copy", 'c', FALSE},
      {kPosPaste, true, kPaste, "&Paste", 'p', FALSE},
      {kPosSelectAll, true, kSelectAll, "Select &All", 'a', TRUE},
      {kPosMore, true, 0, "&More", 'm', FALSE},
      {kPosBitmap, false, 0, nullptr, 0, FALSE},
      {kPosSysClose, false, 0, nullptr, 0, FALSE},
  };
  SECBmpMenuPlugIn::SECBmpMenuInfo* info = plugIn->GetMenuInfo(edit);
  ASSERT_NE(info, nullptr);
  for (const Expect& e : table) {
    SCOPED_TRACE(e.pos);
    const MENUITEMINFO& mii = seen[size_t(e.pos)];
    EXPECT_EQ((mii.fType & MFT_OWNERDRAW) != 0, e.ownerDrawn);
    if (!e.ownerDrawn) continue;
    SECBmpMenuItemInfo* rec = info->FindRecord(mii.dwItemData);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_nID, e.id);
    EXPECT_EQ(rec->m_strText, CString(e.text));
    EXPECT_EQ(rec->m_cMnemonic, e.mnemonic);
    EXPECT_EQ(rec->m_bBold, e.bold);
  }
  EXPECT_EQ(seen[kPosSeparator].fType & MFT_SEPARATOR, UINT(MFT_SEPARATOR));
  EXPECT_EQ(seen[kPosBitmap].fType & MFT_BITMAP, UINT(MFT_BITMAP));
  // The item another party drew joins the foreign set and keeps its data; nothing of it is recorded.
  EXPECT_TRUE(plugIn->IsForeignItem(kForeign));
  EXPECT_EQ(seen[kPosForeign].dwItemData, ULONG_PTR(0x1234));
  EXPECT_EQ(info->m_items.GetCount(), 9);  // the converted items: not the separator, bitmap, foreign or system ones

  // The submenu is converted when it opens; a system menu never is.
  HMENU more = ::GetSubMenu(edit, kPosMore);
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)more, MAKELPARAM(kPosMore, FALSE));
  EXPECT_NE(ItemInfo(more, 0).fType & MFT_OWNERDRAW, 0u);
  HMENU sys = ::GetSystemMenu(frame->m_hWnd, FALSE);
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)sys, MAKELPARAM(0, TRUE));
  EXPECT_EQ(plugIn->GetMenuInfo(sys), nullptr);
}

TEST_F(BitmapMenuTest, MeasuredWidthIsTextPlusImagePlusThirty) {
  HMENU edit = Edit();
  Track(edit);  // converts, then cancels
  const struct {
    int pos;
    bool bold;
  } items[] = {{kPosUndo, false}, {kPosSelectAll, true}};
  for (const auto& item : items) {
    MENUITEMINFO mii = ItemInfo(edit, item.pos);
    auto* rec = reinterpret_cast<SECBmpMenuItemInfo*>(mii.dwItemData);
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, mii.wID, 0, 0, mii.dwItemData};
    EXPECT_EQ(frame->SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis), TRUE);
    HDC screen = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, item.bold ? plugIn->GetBoldMenuFont()->GetSafeHandle()
                                                   : plugIn->GetMenuFont()->GetSafeHandle());
    RECT rc{0, 0, 0, 0};
    ::DrawText(screen, rec->m_strText, -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(screen, old);
    ::DeleteDC(screen);
    EXPECT_EQ(mis.itemWidth, UINT(rc.right - rc.left + 16 + 30)) << rec->m_strText;
    EXPECT_EQ(mis.itemHeight, UINT(std::max<int>(rc.bottom - rc.top, std::max(::GetSystemMetrics(SM_CYMENU), 19))));
  }
  // The bold font is the menu font at weight 700.
  LOGFONT lf{};
  plugIn->GetBoldMenuFont()->GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, 700);
  // Foreign items and data that is not a record are left to the host.
  MEASUREITEMSTRUCT foreign{ODT_MENU, 0, kForeign, 0, 0, 0x1234};
  frame->SendMessage(WM_MEASUREITEM, 0, (LPARAM)&foreign);
  EXPECT_EQ(foreign.itemWidth, 0u);
  MEASUREITEMSTRUCT stranger{ODT_MENU, 0, 777, 0, 0, 0x5678};
  frame->SendMessage(WM_MEASUREITEM, 0, (LPARAM)&stranger);
  EXPECT_EQ(stranger.itemWidth, 0u);
}

TEST_F(BitmapMenuTest, MnemonicsExecuteOrCycleAmongSharers) {
  HMENU edit = Edit();
  // A unique mnemonic ('l' of Clear) executes at once.
  PressKey('L');
  EXPECT_EQ(Track(edit), kClear);
  EXPECT_EQ(frame->SendMessage(WM_MENUCHAR, MAKEWPARAM('L', MF_POPUP), (LPARAM)edit), LRESULT(0x20000 | kPosClear));
  EXPECT_EQ(frame->SendMessage(WM_MENUCHAR, MAKEWPARAM('q', MF_POPUP), (LPARAM)edit), 0);

  // 'c' is shared by Copy and Checked: each press moves to the next after the highlighted one.
  std::vector<int> hilited;
  auto hilite = [&]() {
    for (int i = 0; i < kItemCount; i++)
      if (ItemInfo(edit, i).fState & MFS_HILITE) return i;
    return -1;
  };
  for (int n = 0; n < 3; n++)  // three presses of C
    ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
      answered = false;
      hilited.push_back(hilite());
      PressKey('C');
      return 0;
    });
  ScriptModal("PopupMenu", [&](ModalEvent&, bool& answered) -> LRESULT {
    hilited.push_back(hilite());
    PressKey(VK_RETURN);
    answered = false;
    return 0;
  });
  EXPECT_EQ(Track(edit), kCopy);
  // Nothing, then Copy, then Checked, then Copy again (wrapped).
  EXPECT_EQ(hilited, (std::vector<int>{-1, kPosCopy, kPosChecked, kPosCopy}));
}

TEST_F(BitmapMenuTest, RecordsGoAtIdleOnceTheirMenuOrItemIsGone) {
  HMENU popup = ::CreatePopupMenu();
  ::AppendMenu(popup, MF_STRING, kUndo, "&Undo");
  ::AppendMenu(popup, MF_STRING, kClear, "C&lear");
  Track(popup);
  ASSERT_NE(plugIn->GetMenuInfo(popup), nullptr);
  EXPECT_EQ(plugIn->GetMenuInfo(popup)->m_items.GetCount(), 2);
  // An item turned back into a string by someone else loses its record at the next idle update.
  ::ModifyMenu(popup, 1, MF_BYPOSITION | MF_STRING, kClear, "Clear");
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_EQ(plugIn->GetMenuInfo(popup)->m_items.GetCount(), 1);
  ::DestroyMenu(popup);
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_EQ(plugIn->GetMenuInfo(popup), nullptr);
}

TEST_F(BitmapMenuTest, DestroyingThePlugInGivesEveryItemItsTextBack) {
  HMENU edit = Edit();
  Track(edit);
  DestroyPlugIn();
  for (int pos : {kPosUndo, kPosCopy, kPosSelectAll, kPosMore}) {
    MENUITEMINFO mii = ItemInfo(edit, pos);
    EXPECT_EQ(mii.fType & MFT_OWNERDRAW, 0u) << pos;
    EXPECT_EQ(mii.dwItemData, 0u);
  }
  char text[64];
  ::GetMenuString(edit, kPosUndo, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Undo\tCtrl+Z");
  ::GetMenuString(edit, kPosMore, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&More");
  EXPECT_NE(ItemInfo(edit, kPosForeign).fType & MFT_OWNERDRAW, 0u);  // never ours
  EXPECT_EQ(ItemInfo(edit, kPosForeign).dwItemData, ULONG_PTR(0x1234));
}

TEST_F(BitmapMenuTest, SettingAndColourChangesRebuildFontsImagesAndSizes) {
  HMENU edit = Edit();
  Track(edit);
  CFont* font = plugIn->GetMenuFont();
  HGDIOBJ before = font->GetSafeHandle();
  SECBmpMgr* mgr = plugIn->GetBmpMgr();
  frame->SendMessage(WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(plugIn->m_menuFont.GetSafeHandle(), nullptr);  // made again on next use
  EXPECT_NE(mgr->m_bmpInfo[0]->m_hSmallBmp, nullptr);
  MENUITEMINFO mii = ItemInfo(edit, kPosUndo);
  EXPECT_NE(mii.fType & MFT_OWNERDRAW, 0u);  // set back to owner-drawn with the same record
  EXPECT_NE(plugIn->GetMenuInfo(edit)->FindRecord(mii.dwItemData), nullptr);
  EXPECT_NE(plugIn->GetMenuFont()->GetSafeHandle(), nullptr);
  (void)before;

  plugIn->m_hDitherBrush = CreateDitherBrush();
  frame->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(plugIn->m_hDitherBrush, nullptr);

  // A shared manager: one reference taken, keep-both set.
  auto* shared = new SECBmpMgr;
  plugIn->SetBmpMgr(shared);
  EXPECT_EQ(shared->m_nRefCount, 2);
  EXPECT_TRUE(shared->m_bKeepBoth);
  shared->Release();
}

TEST(SECMenuDrawingTest, RadioDotAndDitherBrushHaveTheirPatterns) {
  platform::UseHeadlessBackend();
  SECAddRadioDotUser();
  HBITMAP dot = CreateRadioDotBitmap();
  ASSERT_NE(dot, nullptr);
  BITMAP bm{};
  ::GetObject(dot, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 15);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC mem = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(mem, dot);
  // Rows 4 to 8: 0x06, 0x0F, 0x0F, 0x0F, 0x06 over columns 6 to 9.
  std::string rows;
  for (int y = 3; y <= 9; y++) {
    for (int x = 5; x <= 10; x++) rows += ::GetPixel(mem, x, y) == RGB(0, 0, 0) ? 'X' : '.';
    rows += '/';
  }
  EXPECT_EQ(rows, "....../..XX../.XXXX./.XXXX./.XXXX./..XX../....../");
  ::SelectObject(mem, old);
  SECReleaseRadioDotBitmap();
  EXPECT_EQ(SECGetRadioDotBitmap(), nullptr);

  // Plug-ins with their own check bitmap share one radio dot; the last one deletes it.
  {
    auto* first = new SECBmpMenuPlugIn(TRUE);
    HBITMAP shared = SECGetRadioDotBitmap();
    ASSERT_NE(shared, nullptr);
    SECBmpMenuPlugIn second(TRUE);
    EXPECT_EQ(SECGetRadioDotBitmap(), shared);
    delete first;
    EXPECT_EQ(::GetObject(shared, sizeof bm, &bm), int(sizeof bm));
  }
  EXPECT_EQ(SECGetRadioDotBitmap(), nullptr);

  // The dither brush: a checkerboard of the face and highlight colours.
  HBRUSH brush = CreateDitherBrush();
  ASSERT_NE(brush, nullptr);
  HBITMAP canvas = ::CreateBitmap(8, 8, 1, 32, nullptr);
  old = ::SelectObject(mem, canvas);
  RECT all{0, 0, 8, 8};
  ::FillRect(mem, &all, brush);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  EXPECT_NE(face, hilite);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++) {
      COLORREF c = ::GetPixel(mem, x, y);
      EXPECT_TRUE(c == face || c == hilite);
      EXPECT_NE(c, ::GetPixel(mem, x + 1, y));
      EXPECT_NE(c, ::GetPixel(mem, x, y + 1));
    }
  ::SelectObject(mem, old);
  ::DeleteObject(canvas);
  ::DeleteObject(brush);
  ::DeleteDC(mem);
}

}  // namespace
}  // namespace bmptest
