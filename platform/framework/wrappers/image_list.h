// CImageList: the framework's image-list object; it owns its list and destroys it with itself.
#pragma once
#include "platform/controls/common/common_controls.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/object/archive.h"
#include "platform/object/object.h"

class CWnd;

// Combines an owned handle with inline calls to the ImageList functions. An object starts empty
// and gets its list from a Create overload, Attach or Read; Detach gives it up again. Image
// indexes count from zero, and adding members answer the new index or -1 on failure. Handle
// conversions lend the list without passing ownership.
class CImageList : public CObject {
  DECLARE_DYNCREATE(CImageList)
public:
  HIMAGELIST m_hImageList = nullptr;

  CImageList() = default;
  ~CImageList() override;
  // Two objects with the same handle would both destroy it, so copying is ruled out.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // The object answered is shared by all callers with that handle and is not theirs to delete.
  static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // A bitmap resource cut into images cx wide; crMask becomes transparent.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  // The image height is taken from the bitmap; pass CLR_NONE as crMask for a list without a mask.
  BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
  // The merge of two images (the second at dx, dy) as a one-image list.
  BOOL Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy);
  // Makes an independent duplicate, so later changes to either list do not show in the other.
  BOOL Create(CImageList* pImageList);

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  // Growing the count adds images with undefined content, which Replace must fill before they are
  // drawn.
  BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  int Add(CBitmap* pbmImage, COLORREF crMask);
  int Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
  // Later images move down by one, so stored indexes above nImage need adjusting; -1 removes them
  // all.
  BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
  BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
  // An nImage of -1 appends the icon instead of replacing one.
  int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
  // The icon is a new one that the caller has to free with DestroyIcon.
  HICON ExtractIcon(int nImage) { return ImageList_ExtractIcon(nullptr, m_hImageList, nImage); }
  BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
  }
  COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  // nOverlay is a one-based overlay number, chosen when drawing with INDEXTOOVERLAYMASK in the
  // style.
  BOOL SetOverlayImage(int nImage, int nOverlay) { return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay); }
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return ImageList_Draw(m_hImageList, nImage, pDC ? pDC->GetSafeHdc() : nullptr, pt.x, pt.y, nStyle);
  }
  BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle) {
    return ImageList_DrawEx(m_hImageList, nImage, pDC ? pDC->GetSafeHdc() : nullptr, pt.x, pt.y, sz.cx, sz.cy,
                            clrBk, clrFg, nStyle);
  }

  // The list in its own archive form; Read replaces this list and throws CArchiveException on a damaged form.
  BOOL Write(CArchive* pArchive);
  BOOL Read(CArchive* pArchive);

  // Starts a drag: then come DragEnter to show the image, DragMove for each mouse move, DragLeave,
  // and EndDrag to finish. Only this step needs a list; the others are static because one drag
  // runs at a time.
  BOOL BeginDrag(int nImage, CPoint ptHotSpot) {
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
  }
  // The point is relative to the window's upper left corner, not its client area; a null window
  // means the whole screen.
  static BOOL PASCAL DragEnter(CWnd* pWndLock, CPoint point);
  static BOOL PASCAL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
  // Hide the image before repainting beneath it and show it again afterwards, or the drag leaves
  // traces.
  static BOOL PASCAL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
  static BOOL PASCAL DragLeave(CWnd* pWndLock);
  static void PASCAL EndDrag() { ImageList_EndDrag(); }
  static CImageList* PASCAL GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot);
};
