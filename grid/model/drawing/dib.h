// Bitmaps in cells: "#BMP(...)" cell values name bitmap resources, which the process-wide pool loads once as packed
// DIBs (header, colour table and bits in one global memory block); GxDrawDIB draws one into a cell rectangle.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/collections/maps.h"
#include "platform/gdi/gdi_types.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CBitmap;
class CDC;

// Colour-table entries of a DIB: biClrUsed, else 2, 16 or 256 for 1, 4 or 8 bits per pixel, else 0.
UINT GxDIBNumColors(const BITMAPINFOHEADER* lpbi);
// A new moveable, zeroed global block holding the RT_BITMAP resource as a packed DIB; null when it is missing.
HGLOBAL GxLoadBitmapResourceToGlobal(HINSTANCE hInst, LPCTSTR lpszResourceName);
// Loads the bitmap resource with its black, dark grey, light grey and white colour-table entries replaced by the
// button text, shadow, face and highlight colours, and attaches the result to pBitmap. FALSE when the resource is
// missing or damaged.
BOOL GxLoadSysColorBitmap(CBitmap* pBitmap, LPCTSTR lpszResourceName);
inline BOOL GxLoadSysColorBitmap(CBitmap* pBitmap, UINT nIDResource) {
  return GxLoadSysColorBitmap(pBitmap, (LPCTSTR)(ULONG_PTR)(WORD)nIDResource);
}

// Draws a packed DIB into rcTarget. Mode 0: natural size, placed by the alignment (DT_CENTER, DT_RIGHT, DT_VCENTER,
// DT_BOTTOM) and cut to the target; 1: stretched to the target; 2: scaled to fit, keeping its proportions.
// lpSrcRect (picture coordinates, top row 0) picks a part of the picture; null takes it whole.
void GxDrawDIB(CDC* pDC, HANDLE hDIB, const CRect& rcTarget, int nMode, UINT nAlign, LPCRECT lpSrcRect);

// A holder of one packed DIB and its size.
class CGXDIB : public CObject {
  DECLARE_DYNCREATE(CGXDIB)
public:
  CGXDIB() = default;
  ~CGXDIB() override;
  CGXDIB(const CGXDIB&) = delete;
  CGXDIB& operator=(const CGXDIB&) = delete;

  // Releases what is held and takes the packed DIB (freed with GlobalFree); FALSE for a null handle or a block too
  // small for a bitmap header, which is then not taken.
  BOOL Attach(HGLOBAL hDIB);
  // Gives the handle back without releasing it.
  HANDLE Detach();

  HANDLE m_hDIB = nullptr;
  UINT m_nColors = 0;
  LONG m_nWidth = 0;
  LONG m_nHeight = 0;
  // Set: the handle is a drawing object (DeleteObject); clear: a packed DIB in global memory (GlobalFree).
  BOOL m_bDeleteObject = TRUE;

protected:
  void Release();
};

// The process's cache of bitmaps named by cell values; every DIB lives until the pool is destroyed at exit.
class CGXDIBPool : public CObject {
  DECLARE_DYNAMIC(CGXDIBPool)
public:
  CGXDIBPool() = default;
  ~CGXDIBPool() override;
  CGXDIBPool(const CGXDIBPool&) = delete;
  CGXDIBPool& operator=(const CGXDIBPool&) = delete;

  // The DIB a "#BMP(...)" value names (loaded on first use; a missing resource stays cached as null); null for
  // any other value.
  virtual HANDLE LookupDIB(LPCTSTR pszValue);
  // The resource a bitmap value names (an integer resource or a pointer into sKey) and its cache key in sKey;
  // null when the value is not a bitmap value.
  virtual LPCTSTR ParseBitmapValue(LPCTSTR pszValue, CString& sKey);
  // From the resource module, else from the application's instance; null when neither has it.
  virtual HANDLE LoadDIB(LPCTSTR lpszResource);
  virtual void MakeBitmapValueFromName(LPCTSTR pszName, CString& sValue);
  virtual void MakeBitmapValueFromId(UINT nId, CString& sValue);
  // The quick test before a lookup: FALSE only when this pool's own parse cannot take the text for a bitmap
  // value (it does not start with '#'); a derived pool may parse otherwise and is always asked.
  BOOL MayBeBitmapValue(LPCTSTR pszValue) const;

  CMapStringToPtr m_mapDIB{10};
};

// The process-wide pool, created on first use and destroyed at exit.
CGXDIBPool* GxGetDIBPool();
