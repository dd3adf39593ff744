// The drag image: drawn straight onto the locked window's surface over the pixels it keeps, and taken off again
// before every move, hide and end, so the window is left as it was.
#include <mutex>

#include "platform/controls/common/common_controls.h"
#include "platform/controls/common/image_list_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

// Paints one drag picture straight onto a window's DC, saving the pixels beneath it first so they
// can be put back. BeginDrag copies the image, DragEnter sets the window and position, and moving
// or showing runs through TakeOff and PutOn, which share the single DragState from D(). The saved
// bitmap lives only while the picture is on the window, so a change of window, position or image
// must come after TakeOff and before the next PutOn. EndDrag restores the window, frees the copy
// and resets the state for the next drag.
struct DragState {
  HIMAGELIST image = nullptr;  // one-image copy owned by the drag
  POINT hotspot{};
  HWND lock = nullptr;
  bool entered = false;
  bool show = true;
  bool drawn = false;
  POINT pos{};       // window coordinates of the hot spot
  POINT drawnAt{};   // window coordinates of the image's top-left while drawn
  HBITMAP under = nullptr;  // the pixels under the drawn image
};

DragState& D() {
  static DragState d;
  return d;
}

// Needs d.image, d.lock and d.drawnAt as PutOn left them, because the size and place of the
// restored pixels come from there. If the window has gone, the saved bitmap is just freed.
void TakeOff(DragState& d) {
  if (!d.drawn) return;
  d.drawn = false;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(d.image, &cx, &cy);
  if (IsWindow(d.lock) && d.under) {
    HDC dc = GetWindowDC(d.lock);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, d.under);
    BitBlt(dc, d.drawnAt.x, d.drawnAt.y, cx, cy, mem, 0, 0, SRCCOPY);
    // DeleteObject fails on a bitmap that is still selected into a DC, so the old object goes back
    // first.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(d.lock, dc);
  }
  if (d.under) DeleteObject(d.under);
  d.under = nullptr;
}

void PutOn(DragState& d) {
  if (d.drawn || !d.entered || !d.show || !d.image || !IsWindow(d.lock)) return;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(d.image, &cx, &cy);
  // The hot spot is an offset inside the image: with pos (100, 80) and hotspot (16, 16) the
  // top-left corner lands at (84, 64).
  d.drawnAt = POINT{d.pos.x - d.hotspot.x, d.pos.y - d.hotspot.y};
  HDC dc = GetWindowDC(d.lock);
  d.under = CreateCompatibleBitmap(dc, cx, cy);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, d.under);
  // The window's pixels must be saved before ImageList_Draw paints over them.
  BitBlt(mem, 0, 0, cx, cy, dc, d.drawnAt.x, d.drawnAt.y, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  ImageList_Draw(d.image, 0, dc, d.drawnAt.x, d.drawnAt.y, ILD_TRANSPARENT);
  ReleaseDC(d.lock, dc);
  d.drawn = true;
}

}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot) {
  DragState& d = D();
  // One drag at a time: a second begin fails until EndDrag clears the image. An unknown handle
  // counts zero images, so it is refused here too, before the copy below dereferences it.
  if (d.image || iTrack < 0 || iTrack >= ImageList_GetImageCount(himlTrack)) return FALSE;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(himlTrack, &cx, &cy);
  d.image = ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 1, 1);
  platform::controls::AsImageList(d.image)->images.push_back(platform::controls::AsImageList(himlTrack)->images[iTrack]);
  d.hotspot = POINT{dxHotspot, dyHotspot};
  d.entered = d.drawn = false;
  d.show = true;
  return TRUE;
}

BOOL ImageList_DragEnter(HWND hwndLock, int x, int y) {
  DragState& d = D();
  if (!d.image) return FALSE;
  TakeOff(d);
  d.lock = hwndLock ? hwndLock : GetDesktopWindow();
  d.entered = true;
  d.pos = POINT{x, y};
  PutOn(d);
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  DragState& d = D();
  if (!d.image) return FALSE;
  TakeOff(d);
  d.pos = POINT{x, y};
  PutOn(d);
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL fShow) {
  DragState& d = D();
  d.show = fShow != FALSE;
  if (!d.image) return FALSE;
  if (d.show)
    PutOn(d);
  else
    TakeOff(d);
  return TRUE;
}

BOOL ImageList_DragLeave(HWND hwndLock) {
  DragState& d = D();
  if (!d.image || !d.entered) return FALSE;
  // A null window leaves whichever window is locked; any other must match the one entered.
  if (hwndLock && d.lock != hwndLock) return FALSE;
  TakeOff(d);
  d.entered = false;
  return TRUE;
}

void ImageList_EndDrag() {
  DragState& d = D();
  // The pixels go back while the image still exists, since TakeOff asks it for its size.
  TakeOff(d);
  if (d.image) ImageList_Destroy(d.image);
  d = DragState{};
}

HIMAGELIST ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot) {
  DragState& d = D();
  if (!d.image) return nullptr;
  if (ppt) *ppt = d.pos;
  if (pptHotspot) *pptHotspot = d.hotspot;
  // The drag keeps ownership of this handle, and ImageList_EndDrag destroys it.
  return d.image;
}
