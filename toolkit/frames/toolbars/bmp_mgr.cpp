/*
 * Holds strips of button images as bitmap handles and tells which strip and position belong to a
 * command id. LoadStrip is the centre: from the small-images and keep-both flags it decides which
 * of a strip's two sizes is loaded, built or freed, and ReloadAll and SetKeepBoth run it over the
 * whole array. BuildLargeBitmap uses a large resource if one is named and otherwise stretches the
 * small strip, loading that for the moment if needed.
 */
#include "toolkit/frames/toolbars/bmp_mgr.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_object.h"
#include "platform/resources/resource.h"
#include "toolkit/foundation/sec_sys_color_bitmap.h"

IMPLEMENT_DYNAMIC(SECBmpMgr, CObject)

SECBmpMgr::SECBmpMgr() { m_itemMap.InitHashTable(17); }

SECBmpMgr::~SECBmpMgr() {
  for (INT_PTR i = 0; i < m_bmpInfo.GetSize(); i++) {
    BmpInfo* info = m_bmpInfo[i];
    if (!info->m_bSmallSupplied) DeleteBitmap(info->m_hSmallBmp);
    if (!info->m_bLargeSupplied) DeleteBitmap(info->m_hLargeBmp);
    delete info;
  }
  m_bmpInfo.RemoveAll();
  POSITION pos = m_itemMap.GetStartPosition();
  while (pos) {
    UINT id;
    BmpItem* item;
    m_itemMap.GetNextAssoc(pos, id, item);
    delete item;
  }
  m_itemMap.RemoveAll();
}

void SECBmpMgr::Release() {
  // The count starts at 1 for the creator, so one AddRef needs two Releases before the delete. The
  // object must therefore come from new.
  if (--m_nRefCount == 0) delete this;
}

void SECBmpMgr::DeleteBitmap(HBITMAP& hBmp) {
  if (hBmp) ::DeleteObject(hBmp);
  // Cleared through the reference, because LoadStrip takes a null handle to mean that the bitmap
  // has to be loaded again.
  hBmp = nullptr;
}

BOOL SECBmpMgr::GetBitmap(UINT nID, HBITMAP& hBmp, UINT& nIndex, BOOL bSmallOnly) {
  BmpItem* item = nullptr;
  if (!m_itemMap.Lookup(nID, item) || item == nullptr || item->m_nBmpInfoIndex >= UINT(m_bmpInfo.GetSize()))
    return FALSE;
  const BmpInfo* info = m_bmpInfo[item->m_nBmpInfoIndex];
  hBmp = (!bSmallOnly && !m_bSmallImages) ? info->m_hLargeBmp : info->m_hSmallBmp;
  nIndex = item->m_nImageIndex;
  return TRUE;
}

BOOL SECBmpMgr::ReloadAll(BOOL bForce) {
  for (INT_PTR i = 0; i < m_bmpInfo.GetSize(); i++) LoadStrip(m_bmpInfo[i], bForce);
  return TRUE;
}

void SECBmpMgr::SetKeepBoth(BOOL bKeepBoth) {
  if (bKeepBoth == m_bKeepBoth) return;
  m_bKeepBoth = bKeepBoth;
  ReloadAll(FALSE);
}

BOOL SECBmpMgr::LoadStrip(BmpInfo* pInfo, BOOL bForce) {
  if (pInfo == nullptr) return FALSE;
  if (!pInfo->m_bSmallSupplied && (m_bSmallImages || m_bKeepBoth)) {
    if (m_bSmallImages && !m_bKeepBoth && !pInfo->m_bLargeSupplied) DeleteBitmap(pInfo->m_hLargeBmp);
    if (bForce) DeleteBitmap(pInfo->m_hSmallBmp);
    if (pInfo->m_hSmallBmp == nullptr && !LoadSmallBitmap(pInfo)) return FALSE;
  }
  // In small mode the work ends here: with keep-both an existing large bitmap survives, but none
  // is built.
  if (pInfo->m_bLargeSupplied || m_bSmallImages) return TRUE;
  // BuildLargeBitmap loads the small strip again for itself if it has to stretch it.
  if (!m_bKeepBoth && !pInfo->m_bSmallSupplied) DeleteBitmap(pInfo->m_hSmallBmp);
  if (bForce) DeleteBitmap(pInfo->m_hLargeBmp);
  if (pInfo->m_hLargeBmp) return TRUE;
  return BuildLargeBitmap(pInfo);
}

HBITMAP SECBmpMgr::LoadResourceBitmap(const BmpInfo* pInfo, LPCTSTR lpszName) const {
  if (lpszName == nullptr) return nullptr;
  if (pInfo->m_bSysColorMap) {
    CBitmap bitmap;
    // Detach takes the handle out of the local CBitmap, whose destructor would otherwise delete
    // the bitmap being returned.
    return LoadSysColorBitmap(bitmap, lpszName) ? (HBITMAP)bitmap.Detach() : nullptr;
  }
  return ::LoadBitmap(AfxFindResourceHandle(lpszName, RT_BITMAP), lpszName);
}

BOOL SECBmpMgr::LoadSmallBitmap(BmpInfo* pInfo) {
  if (pInfo->m_bSmallSupplied) return TRUE;
  HBITMAP hBmp = LoadResourceBitmap(pInfo, pInfo->m_lpszSmallResName);
  if (hBmp == nullptr) return FALSE;
  pInfo->m_hSmallBmp = hBmp;
  return TRUE;
}

BOOL SECBmpMgr::BuildLargeBitmap(BmpInfo* pInfo) {
  if (pInfo->m_bLargeSupplied) return TRUE;
  if (pInfo->m_lpszLargeResName != nullptr) {
    pInfo->m_hLargeBmp = LoadResourceBitmap(pInfo, pInfo->m_lpszLargeResName);
    return pInfo->m_hLargeBmp != nullptr;
  }
  if (pInfo->m_nImageCount == 0) return FALSE;
  bool loadedHere = false;
  if (pInfo->m_hSmallBmp == nullptr) {
    if (!LoadSmallBitmap(pInfo)) return FALSE;
    // Remembers that the small strip was loaded only as a source, so that it is freed again at the
    // end.
    loadedHere = true;
  }
  const int count = int(pInfo->m_nImageCount);
  HDC src = ::CreateCompatibleDC(nullptr);
  HDC dst = ::CreateCompatibleDC(nullptr);
  // In the screen's format.
  HBITMAP large = (src && dst) ? ::CreateBitmap(count * m_szLarge.cx, m_szLarge.cy, 1, 32, nullptr) : nullptr;
  BOOL built = FALSE;
  if (large) {
    HGDIOBJ oldSrc = ::SelectObject(src, pInfo->m_hSmallBmp);
    HGDIOBJ oldDst = ::SelectObject(dst, large);
    // Image 2 is read from x 32 (2 * 16) and written at x 44 (2 * 22).
    for (int i = 0; i < count; i++)
      ::StretchBlt(dst, i * m_szLarge.cx, 0, m_szLarge.cx, m_szLarge.cy, src, i * m_szSmall.cx, 0, m_szSmall.cx,
                   m_szSmall.cy, SRCCOPY);
    ::SelectObject(dst, oldDst);
    ::SelectObject(src, oldSrc);
    pInfo->m_hLargeBmp = large;
    built = TRUE;
  }
  if (dst) ::DeleteDC(dst);
  if (src) ::DeleteDC(src);
  if (loadedHere && !pInfo->m_bSmallSupplied) DeleteBitmap(pInfo->m_hSmallBmp);
  return built;
}
