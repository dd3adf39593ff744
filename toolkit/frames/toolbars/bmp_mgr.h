// The toolkit's shared store of button images: strips of 16 x 15 images from bitmap resources, each image found by
// its command id, with a 22 x 24 large size stretched from the small one unless a large strip is given. Bitmap menus
// and tool bars share one manager by reference counting.
#pragma once
#include "platform/base/geometry.h"
#include "platform/collections/carray.h"
#include "platform/collections/cmap.h"
#include "platform/object/object.h"

class SECBmpMgr : public CObject {
  DECLARE_DYNAMIC(SECBmpMgr)
public:
  // Where a command's image is: a strip of the array and the image's position in it.
  struct BmpItem {
    UINT m_nBmpInfoIndex = 0;
    UINT m_nImageIndex = 0;
  };
  // One strip. Resource names may be integer ids (MAKEINTRESOURCE); a caller-supplied bitmap is never loaded or
  // deleted here.
  struct BmpInfo {
    LPCTSTR m_lpszSmallResName = nullptr;
    LPCTSTR m_lpszLargeResName = nullptr;
    HBITMAP m_hSmallBmp = nullptr;
    HBITMAP m_hLargeBmp = nullptr;
    UINT m_nImageCount = 0;
    BOOL m_bSysColorMap = FALSE;  // load through LoadSysColorBitmap
    BOOL m_bSmallSupplied = FALSE;
    BOOL m_bLargeSupplied = FALSE;
  };

  SECBmpMgr();
  ~SECBmpMgr() override;
  SECBmpMgr(const SECBmpMgr&) = delete;
  SECBmpMgr& operator=(const SECBmpMgr&) = delete;

  // Leaves the strip as the small-images and keep-both flags ask; force reloads what is kept. FALSE when a needed
  // bitmap cannot be made.
  virtual BOOL LoadStrip(BmpInfo* pInfo, BOOL bForce);
  virtual BOOL LoadSmallBitmap(BmpInfo* pInfo);
  // The large bitmap: its own resource, or the small images stretched from 16 x 15 to 22 x 24.
  virtual BOOL BuildLargeBitmap(BmpInfo* pInfo);

  void AddRef() { ++m_nRefCount; }
  // Deletes the manager when the last reference goes.
  void Release();
  // The strip bitmap and image index of a command; FALSE (outputs untouched) for an unknown id. The large bitmap
  // only when bSmallOnly is FALSE and the manager serves large images.
  BOOL GetBitmap(UINT nID, HBITMAP& hBmp, UINT& nIndex, BOOL bSmallOnly);
  BOOL ReloadAll(BOOL bForce);
  void SetKeepBoth(BOOL bKeepBoth);

  // Filled by the manager's users when they register tool-bar resources; the manager owns the records.
  CMap<UINT, UINT, BmpItem*, BmpItem*> m_itemMap;
  CArray<BmpInfo*, BmpInfo*> m_bmpInfo;
  CSize m_szSmall{16, 15};
  CSize m_szLarge{22, 24};
  BOOL m_bSmallImages = TRUE;
  BOOL m_bKeepBoth = FALSE;
  LONG m_nRefCount = 1;

private:
  HBITMAP LoadResourceBitmap(const BmpInfo* pInfo, LPCTSTR lpszName) const;
  static void DeleteBitmap(HBITMAP& hBmp);
};
