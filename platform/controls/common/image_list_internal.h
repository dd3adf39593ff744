// The record behind an image list handle, shared by the image-list functions and the drag image.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/controls/common/common_controls.h"

namespace platform::controls {

struct Image {
  std::vector<uint32_t> px;   // 0x00RRGGBB, top row first
  std::vector<uint8_t> mask;  // 1 where transparent
};

struct ImageList {
  int cx = 0, cy = 0;
  UINT flags = 0;
  int grow = 1;
  COLORREF bk = CLR_NONE;
  std::vector<Image> images;
  int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  HBITMAP strip = nullptr, stripMask = nullptr;  // made for GetImageInfo, dropped on change
  // The memory DC and image-sized DIB a draw on a display DC composes in, kept from draw to draw; a draw that finds
  // it taken (another thread) makes its own.
  struct Scratch {
    std::mutex lock;
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* px = nullptr;
    ~Scratch();
  };
  std::unique_ptr<Scratch> scratch = std::make_unique<Scratch>();
  ~ImageList();
  void Changed();
  int AddPixels(int w, int h, const std::vector<uint32_t>& px, const std::vector<uint8_t>& mask);
  // Whether composing image i over w x h pixels with the ILD_ style sets every one of them.
  bool Covers(int i, int w, int h, COLORREF bk, UINT style) const;
  // Composes image i (from its pixel dx, dy) over w x h pixels at dst with the ILD_ style.
  void Compose(int i, uint32_t* dst, int stride, int dx, int dy, int w, int h, COLORREF bk, COLORREF fg,
               UINT style) const;
};

ImageList* AsImageList(HIMAGELIST h);
HIMAGELIST NewImageList(int cx, int cy, UINT flags, int grow);
HBITMAP MakeBitmap(int w, int h, const std::vector<uint32_t>& px);

}  // namespace platform::controls
