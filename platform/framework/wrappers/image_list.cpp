/*
 * Manages image-list handles: lists are created or read from an archive, attached to an object and
 * destroyed with it. Handles without an owner here get a temporary object from a process-wide map,
 * which DeleteImageList keeps in step when the list goes away. The Create overloads all end in
 * Attach, so they need an object that holds no list yet. Drag calls work on the common controls'
 * single drag image and not on an object.
 */
#include "platform/framework/wrappers/image_list.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/framework/core/wnd.h"
#include "platform/object/exceptions.h"
#include "platform/resources/resource.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {
// Objects of lists that no CImageList owns, answered by FromHandle (one per handle, kept for the process).
std::map<HIMAGELIST, std::unique_ptr<CImageList>>& TempLists() {
  // The map is never deleted, so no temporary's destructor runs at exit to destroy a list it
  // merely refers to.
  static auto* m = new std::map<HIMAGELIST, std::unique_ptr<CImageList>>;
  return *m;
}
}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList) {
  if (!hImageList) return nullptr;
  auto& temp = TempLists();
  // Indexing makes an empty slot for a new handle; later calls with the same handle get the same
  // object, which the caller must not delete.
  auto& slot = temp[hImageList];
  if (!slot) {
    slot = std::make_unique<CImageList>();
    slot->m_hImageList = hImageList;
  }
  return slot.get();
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
  // Refuses to replace a held list, which would lose its handle, and turns a failed creation's
  // null handle into FALSE.
  if (m_hImageList || !hImageList) return FALSE;
  m_hImageList = hImageList;
  return TRUE;
}

// The caller takes over the list, and the destructor then has nothing to destroy.
HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  HIMAGELIST h = Detach();
  auto it = TempLists().find(h);
  // A temporary for the same handle is emptied before it is erased, or its destructor would
  // destroy the list a second time. If this object is itself the temporary, erasing it would
  // delete it in the middle of its own call.
  if (it != TempLists().end() && it->second.get() != this) {
    it->second->m_hImageList = nullptr;
    TempLists().erase(it);
  }
  return ImageList_Destroy(h);
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  HBITMAP hbm = ::LoadBitmap(AfxGetResourceHandle(), lpszBitmapID);
  if (!hbm) return FALSE;
  BITMAP bm{};
  GetObject(hbm, sizeof bm, &bm);
  // The bitmap's height becomes the image height, and its width is cut into steps of cx: 64 by 16
  // pixels with cx 16 gives four images. A mask is made only if a transparent colour is given.
  BOOL ok = Create(cx, bm.bmHeight, ILC_COLOR32 | (crMask != CLR_NONE ? ILC_MASK : 0), 0, nGrow);
  if (ok && ImageList_AddMasked(m_hImageList, hbm, crMask) < 0) {
    DeleteImageList();
    ok = FALSE;
  }
  // The list has its own copy of the pixels, so the loaded bitmap is released on success and
  // failure alike.
  DeleteObject(hbm);
  return ok;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy) {
  return Attach(ImageList_Merge(imagelist1.m_hImageList, nImage1, imagelist2.m_hImageList, nImage2, dx, dy));
}

BOOL CImageList::Create(CImageList* pImageList) {
  return pImageList && Attach(ImageList_Duplicate(pImageList->m_hImageList));
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  return ImageList_Add(m_hImageList, pbmImage ? (HBITMAP)*pbmImage : nullptr, pbmMask ? (HBITMAP)*pbmMask : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  return ImageList_AddMasked(m_hImageList, pbmImage ? (HBITMAP)*pbmImage : nullptr, crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
  return ImageList_Replace(m_hImageList, nImage, pbmImage ? (HBITMAP)*pbmImage : nullptr,
                           pbmMask ? (HBITMAP)*pbmMask : nullptr);
}

// The form is a DWORD byte count followed by that many bytes, which Read relies on.
BOOL CImageList::Write(CArchive* pArchive) {
  if (!pArchive || !m_hImageList) return FALSE;
  std::vector<BYTE> bytes = platform::ImageListToBytes(m_hImageList);
  *pArchive << (DWORD)bytes.size();
  pArchive->Write(bytes.data(), (UINT)bytes.size());
  return TRUE;
}

BOOL CImageList::Read(CArchive* pArchive) {
  if (!pArchive) return FALSE;
  DWORD size = 0;
  *pArchive >> size;
  // The count comes from the archive, so it is limited to 0x10000000 (256 MB) and checked before
  // it sizes the vector.
  if (size > 0x10000000) AfxThrowArchiveException(CArchiveException::badIndex);
  pArchive->CheckAvailable(size);
  std::vector<BYTE> bytes(size);
  if (pArchive->Read(bytes.data(), size) != size) AfxThrowArchiveException(CArchiveException::endOfFile);
  size_t used = 0;
  HIMAGELIST h = platform::ImageListFromBytes(bytes.data(), bytes.size(), &used);
  // The image data must use up exactly the stated bytes; a list decoded from fewer is destroyed
  // before the throw so that it does not leak.
  if (!h || used != size) {
    if (h) ImageList_Destroy(h);
    AfxThrowArchiveException(CArchiveException::badIndex);
  }
  // The old list goes only once the new one is complete, so an exception above leaves this object
  // as it was.
  DeleteImageList();
  return Attach(h);
}

BOOL PASCAL CImageList::DragEnter(CWnd* pWndLock, CPoint point) {
  return ImageList_DragEnter(pWndLock ? pWndLock->GetSafeHwnd() : nullptr, point.x, point.y);
}

BOOL PASCAL CImageList::DragLeave(CWnd* pWndLock) {
  return ImageList_DragLeave(pWndLock ? pWndLock->GetSafeHwnd() : nullptr);
}

CImageList* PASCAL CImageList::GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot) {
  // Answers a temporary object, since the drag image is not the caller's to destroy; null when
  // there is none.
  return FromHandle(ImageList_GetDragImage(lpPoint, lpPointHotSpot));
}
