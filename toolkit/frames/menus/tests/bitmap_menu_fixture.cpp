/*
 * Builds the frame, plug-in and bitmap manager that the bitmap-menu tests share, and takes them
 * down again. SetUp loads the frame, attaches the plug-in and only then sets m_pPlugIn, the
 * pointer through which PlugFrame::OnWndMsg hands messages on. Images and extra items follow, so
 * popups opened later through Track find them in place. A test may call DestroyPlugIn early, since
 * TearDown's second call then finds a null pointer.
 */
#include "bitmap_menu_fixture.h"

#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "toolkit/frames/base/menu_colors.h"
#include "toolkit/frames/toolbars/bmp_mgr.h"
#include "toolkit/resources/toolkit_resources.h"

namespace bmptest {

// The plug-in writes to a local result, so pResult is set from it only when m_bHandled is set;
// otherwise the framework fills it.
BOOL PlugFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  SECBmpMenuPlugIn* plugIn = m_pPlugIn;  // the frame may be gone after its own handling (WM_NCDESTROY)
  if (plugIn && message != WM_INITMENUPOPUP) {
    plugIn->OnWndMsg(message, wParam, lParam, &result);
    if (plugIn->m_bHandled) {
      if (pResult) *pResult = result;
      return TRUE;
    }
  }
  BOOL done = CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
  if (plugIn && message == WM_INITMENUPOPUP) plugIn->OnWndMsg(message, wParam, lParam, &result);
  return done;
}

void BitmapMenuTest::SetUp() {
  platform::UseHeadlessBackend();
  platform::headless::ResetModalScript();
  frame = new PlugFrame;
  // Automatic enabling would grey the items, as the frame has no handlers for their commands.
  frame->m_bAutoMenuEnable = FALSE;
  ASSERT_TRUE(frame->LoadFrame(kMenuId, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  frame->ShowWindow(SW_SHOW);
  plugIn = new SECBmpMenuPlugIn(FALSE);  // the system's check mark
  ASSERT_TRUE(plugIn->PlugInTo(frame));
  frame->m_pPlugIn = plugIn;

  SECBmpMgr* mgr = plugIn->GetBmpMgr();
  auto* strip = new SECBmpMgr::BmpInfo;
  strip->m_lpszSmallResName = MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP4);
  strip->m_bSysColorMap = TRUE;  // the light grey becomes the face colour, which the menus leave transparent
  strip->m_nImageCount = SEC_SAMPLE_STRIP_IMAGES;
  mgr->m_bmpInfo.Add(strip);
  // Commands kUndo to kPaste, 41000 to 41003, take images 0 to 3; kCopy, 41002, gets image 2.
  for (UINT i = 0; i < 4; i++) {
    auto* item = new SECBmpMgr::BmpItem;
    item->m_nImageIndex = i;
    mgr->m_itemMap.SetAt(kUndo + i, item);
  }
  ASSERT_TRUE(mgr->ReloadAll(FALSE));

  // What the resource cannot say: a bitmap item, an item another party draws, a system command; and the radio dot
  // as the Radio item's check mark.
  HMENU edit = Edit();
  itemBitmap = ::CreateBitmap(20, 12, 1, 32, nullptr);
  ::AppendMenu(edit, MF_BITMAP, kBitmapItem, reinterpret_cast<LPCTSTR>(itemBitmap));
  ::AppendMenu(edit, MF_OWNERDRAW, kForeign, reinterpret_cast<LPCTSTR>(ULONG_PTR(0x1234)));
  ::AppendMenu(edit, MF_STRING, kSysClose, "Close");
  SECAddRadioDotUser();
  ::SetMenuItemBitmaps(edit, kRadio, MF_BYCOMMAND, nullptr, CreateRadioDotBitmap());
  platform::headless::PumpUntilIdle();
}

void BitmapMenuTest::TearDown() {
  DestroyPlugIn();
  if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();  // the frame deletes itself
  if (itemBitmap) ::DeleteObject(itemBitmap);
  SECReleaseRadioDotBitmap();
  platform::headless::ResetModalScript();
}

// The frame's pointer is cleared first, so messages sent while the plug-in is being deleted go
// straight to the framework.
void BitmapMenuTest::DestroyPlugIn() {
  if (frame) frame->m_pPlugIn = nullptr;
  delete plugIn;
  plugIn = nullptr;
}

HMENU BitmapMenuTest::Edit() const { return ::GetSubMenu(::GetMenu(frame->m_hWnd), 0); }

MENUITEMINFO BitmapMenuTest::ItemInfo(HMENU menu, int pos) const {
  MENUITEMINFO mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
  EXPECT_TRUE(::GetMenuItemInfo(menu, UINT(pos), TRUE, &mii));
  return mii;
}

// With TPM_RETURNCMD the chosen command id is the return value and no WM_COMMAND is sent; a
// cancelled popup gives 0.
UINT BitmapMenuTest::Track(HMENU menu) {
  return UINT(::TrackPopupMenu(menu, TPM_RETURNCMD, 200, 150, 0, frame->m_hWnd, nullptr));
}

std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

}  // namespace bmptest
