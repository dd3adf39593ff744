// The bitmap manager: strips in small and large sizes, keep-both, reloading and caller-supplied bitmaps.
#include "toolkit/frames/toolbars/bmp_mgr.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/resources/resource.h"
#include "toolkit/resources/toolkit_resources.h"

namespace {

constexpr UINT kFirstId = 41000;

// A manager holding one strip of the 10-image sample with commands kFirstId + i.
SECBmpMgr* MakeManager(LPCTSTR small = MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP24), LPCTSTR large = nullptr) {
  auto* mgr = new SECBmpMgr;
  auto* info = new SECBmpMgr::BmpInfo;
  info->m_lpszSmallResName = small;
  info->m_lpszLargeResName = large;
  info->m_nImageCount = SEC_SAMPLE_STRIP_IMAGES;
  mgr->m_bmpInfo.Add(info);
  for (UINT i = 0; i < SEC_SAMPLE_STRIP_IMAGES; i++) {
    auto* item = new SECBmpMgr::BmpItem;
    item->m_nBmpInfoIndex = 0;
    item->m_nImageIndex = i;
    mgr->m_itemMap.SetAt(kFirstId + i, item);
  }
  return mgr;
}

SIZE SizeOf(HBITMAP hbm) {
  BITMAP bm{};
  if (!hbm || !::GetObject(hbm, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

COLORREF PixelOf(HBITMAP hbm, int x, int y) {
  HDC mem = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(mem, hbm);
  COLORREF c = ::GetPixel(mem, x, y);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  return c;
}

TEST(SECBmpMgrTest, SmallModeKeepsOnlyTheSmallStripLargeModeStretchesIt) {
  SECBmpMgr* mgr = MakeManager();
  EXPECT_STREQ(mgr->GetRuntimeClass()->m_lpszClassName, "SECBmpMgr");
  SECBmpMgr::BmpInfo* info = mgr->m_bmpInfo[0];
  ASSERT_TRUE(mgr->ReloadAll(FALSE));
  EXPECT_EQ(SizeOf(info->m_hSmallBmp).cx, 160);
  EXPECT_EQ(info->m_hLargeBmp, nullptr);
  HBITMAP hbm = nullptr;
  UINT index = 99;
  ASSERT_TRUE(mgr->GetBitmap(kFirstId + 3, hbm, index, FALSE));
  EXPECT_EQ(hbm, info->m_hSmallBmp);
  EXPECT_EQ(index, 3u);

  // Large images: built 220 x 24 from the small strip, which is freed.
  mgr->m_bSmallImages = FALSE;
  ASSERT_TRUE(mgr->ReloadAll(FALSE));
  EXPECT_EQ(info->m_hSmallBmp, nullptr);
  SIZE large = SizeOf(info->m_hLargeBmp);
  EXPECT_EQ(large.cx, 220);
  EXPECT_EQ(large.cy, 24);
  ASSERT_TRUE(mgr->GetBitmap(kFirstId + 2, hbm, index, FALSE));
  EXPECT_EQ(hbm, info->m_hLargeBmp);
  // Image 2 (blue ink) stretched into x 44..65: its middle is blue, its corner the face grey.
  EXPECT_EQ(PixelOf(hbm, 44 + 11, 12), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(hbm, 44, 0), RGB(192, 192, 192));

  // Keep-both: both strips stay, and small-only asks get the small one.
  mgr->SetKeepBoth(TRUE);
  EXPECT_NE(info->m_hSmallBmp, nullptr);
  EXPECT_NE(info->m_hLargeBmp, nullptr);
  ASSERT_TRUE(mgr->GetBitmap(kFirstId + 2, hbm, index, TRUE));
  EXPECT_EQ(hbm, info->m_hSmallBmp);
  ASSERT_TRUE(mgr->GetBitmap(kFirstId + 2, hbm, index, FALSE));
  EXPECT_EQ(hbm, info->m_hLargeBmp);

  // Back to small mode with keep-both off: the large strip goes.
  mgr->m_bSmallImages = TRUE;
  mgr->SetKeepBoth(FALSE);
  EXPECT_NE(info->m_hSmallBmp, nullptr);
  EXPECT_EQ(info->m_hLargeBmp, nullptr);
  mgr->Release();
}

TEST(SECBmpMgrTest, UnknownIdsAndMissingResources) {
  SECBmpMgr* mgr = MakeManager(MAKEINTRESOURCE(20525));  // not among the resources
  HBITMAP hbm = reinterpret_cast<HBITMAP>(0x1234);
  UINT index = 77;
  EXPECT_FALSE(mgr->GetBitmap(99, hbm, index, TRUE));
  EXPECT_EQ(hbm, reinterpret_cast<HBITMAP>(0x1234));
  EXPECT_EQ(index, 77u);
  EXPECT_FALSE(mgr->LoadStrip(mgr->m_bmpInfo[0], TRUE));
  mgr->m_bSmallImages = FALSE;
  EXPECT_FALSE(mgr->LoadStrip(mgr->m_bmpInfo[0], TRUE));
  EXPECT_EQ(mgr->m_bmpInfo[0]->m_hLargeBmp, nullptr);
  mgr->Release();

  // A large strip of its own is loaded as it is, not stretched.
  mgr = MakeManager(MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP24), MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP4));
  mgr->m_bSmallImages = FALSE;
  ASSERT_TRUE(mgr->ReloadAll(TRUE));
  EXPECT_EQ(SizeOf(mgr->m_bmpInfo[0]->m_hLargeBmp).cy, 15);
  mgr->Release();
}

TEST(SECBmpMgrTest, CallerSuppliedBitmapsSurviveReloadingAndTheManager) {
  HBITMAP mine = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP24));
  ASSERT_NE(mine, nullptr);
  SECBmpMgr* mgr = MakeManager(nullptr);
  SECBmpMgr::BmpInfo* info = mgr->m_bmpInfo[0];
  info->m_hSmallBmp = mine;
  info->m_bSmallSupplied = TRUE;
  mgr->AddRef();  // a second user
  EXPECT_EQ(mgr->m_nRefCount, 2);
  ASSERT_TRUE(mgr->ReloadAll(TRUE));
  EXPECT_EQ(info->m_hSmallBmp, mine);
  mgr->m_bSmallImages = FALSE;
  ASSERT_TRUE(mgr->ReloadAll(TRUE));  // the large strip is stretched from the caller's bitmap, which stays
  EXPECT_EQ(info->m_hSmallBmp, mine);
  EXPECT_EQ(SizeOf(info->m_hLargeBmp).cx, 220);
  mgr->Release();
  EXPECT_EQ(mgr->m_nRefCount, 1);
  mgr->Release();  // deleted
  EXPECT_EQ(SizeOf(mine).cx, 160);
  ::DeleteObject(mine);
}

}  // namespace
