#include "platform/backend/window_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/window/region.h"

namespace platform {

namespace {

// The memory under view surfaces, freed with the last view over it.
struct Buffer {
  explicit Buffer(size_t n) : data(static_cast<unsigned char*>(std::calloc(n, 1))) {}
  ~Buffer() { std::free(data); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  unsigned char* data;
};

const cairo_user_data_key_t kBufferKey{};

std::shared_ptr<Buffer> BufferOf(cairo_surface_t* s) {
  auto* b = static_cast<std::shared_ptr<Buffer>*>(cairo_surface_get_user_data(s, &kBufferKey));
  return b ? *b : nullptr;
}

// Below this size moving the pixels costs less than making a new surface object.
constexpr size_t kMinViewBytes = 64 * 1024;

void MoveInPlace(unsigned char* data, int stride, int dx, int dy, const std::vector<RECT>& moved) {
  if (moved.size() == 1) {
    // One rectangle moves in place, row by row in the order that never reads a row already written.
    const RECT& r = moved.front();
    size_t bytes = (size_t)(r.right - r.left) * 4;
    if (bytes == (size_t)stride && r.left == 0 && dx == 0) {
      // Whole rows of the surface: one block.
      std::memmove(data + (size_t)r.top * stride, data + (size_t)(r.top - dy) * stride,
                   bytes * (size_t)(r.bottom - r.top));
    } else {
      for (int i = 0, rows = r.bottom - r.top; i < rows; ++i) {
        int y = dy > 0 ? r.bottom - 1 - i : r.top + i;
        std::memmove(data + (size_t)y * stride + (size_t)r.left * 4,
                     data + (size_t)(y - dy) * stride + (size_t)(r.left - dx) * 4, bytes);
      }
    }
    return;
  }
  // Several pieces: the moving pixels are copied out first, so no piece reads another's new pixels.
  RECT to = moved.front();
  for (const RECT& r : moved) UnionRect(&to, &to, &r);
  size_t rowBytes = (size_t)(to.right - to.left) * 4;
  std::vector<unsigned char> saved(rowBytes * (size_t)(to.bottom - to.top));
  for (int y = to.top; y < to.bottom; ++y)
    std::memcpy(&saved[(size_t)(y - to.top) * rowBytes], data + (size_t)(y - dy) * stride + (size_t)(to.left - dx) * 4,
                rowBytes);
  for (const RECT& r : moved)
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(data + (size_t)y * stride + (size_t)r.left * 4,
                  &saved[(size_t)(y - to.top) * rowBytes + (size_t)(r.left - to.left) * 4],
                  (size_t)(r.right - r.left) * 4);
}

// Copies the pixels of a w x h view that lie outside moved from the view at `from` to the view at `to` (both in one
// buffer, same stride), in the order that never overwrites a pixel still to be read.
void CopyRest(const unsigned char* from, unsigned char* to, int stride, int w, int h, const std::vector<RECT>& moved) {
  Region rest(RECT{0, 0, w, h});
  for (const RECT& r : moved) rest.Subtract(r);
  struct Block {
    size_t offset, bytes;
  };
  // Each rectangle gives its rows in address order: merging the runs costs less than sorting the spans.
  std::vector<Block> spans;
  for (const RECT& r : rest.Rects()) {
    const size_t run = spans.size();
    for (int y = r.top; y < r.bottom; ++y)
      spans.push_back(Block{(size_t)y * stride + (size_t)r.left * 4, (size_t)(r.right - r.left) * 4});
    std::inplace_merge(spans.begin(), spans.begin() + (ptrdiff_t)run, spans.end(),
                       [](const Block& a, const Block& b) { return a.offset < b.offset; });
  }
  // Spans that touch in memory (whole rows one after another) are one copy.
  std::vector<Block> blocks;
  for (const Block& s : spans)
    if (!blocks.empty() && blocks.back().offset + blocks.back().bytes == s.offset)
      blocks.back().bytes += s.bytes;
    else
      blocks.push_back(s);
  if (to > from)
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
      std::memmove(to + it->offset, from + it->offset, it->bytes);
  else
    for (const Block& b : blocks) std::memmove(to + b.offset, from + b.offset, b.bytes);
}

// Views of room a buffer keeps beside its view: each time the room runs out the whole view is copied once.
constexpr size_t kRoomViews = 2;

// The scroll as a move of the view's origin in a buffer with kRoomViews * h rows of room; null when the move does
// not fit.
cairo_surface_t* MoveOrigin(cairo_surface_t* s, int dx, int dy, const std::vector<RECT>& moved) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const size_t viewBytes = (size_t)stride * h, room = kRoomViews * viewBytes, middle = (size_t)(h / 2) * stride;
  // Pixel (x, y) of the new view is pixel (x - dx, y - dy) of the old one.
  const ptrdiff_t shift = -(ptrdiff_t)dy * stride - (ptrdiff_t)dx * 4;
  if ((size_t)std::abs(shift) > middle) return nullptr;
  unsigned char* view = cairo_image_surface_get_data(s);
  std::shared_ptr<Buffer> buf = BufferOf(s);
  ptrdiff_t origin = buf ? view - buf->data : 0;
  // Out of room (or no buffer yet): the view goes to the end of the buffer it moves away from, so that scrolls
  // the same way have all the room before the next copy.
  bool relocate = !buf || origin + shift < 0 || origin + shift > (ptrdiff_t)room;
  if (!buf) {
    buf = std::make_shared<Buffer>(viewBytes + room);
    if (!buf->data) return nullptr;
  }
  if (relocate) origin = shift >= 0 ? 0 : (ptrdiff_t)room;
  unsigned char* next = buf->data + origin + shift;
  cairo_surface_t* n = cairo_image_surface_create_for_data(next, cairo_image_surface_get_format(s), w, h, stride);
  auto* keep = new std::shared_ptr<Buffer>(buf);
  auto release = [](void* p) { delete static_cast<std::shared_ptr<Buffer>*>(p); };
  if (cairo_surface_status(n) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(n, &kBufferKey, keep, release) != CAIRO_STATUS_SUCCESS) {
    delete keep;
    cairo_surface_destroy(n);
    return nullptr;
  }
  if (relocate) {
    std::memmove(buf->data + origin, view, viewBytes);
    view = buf->data + origin;
  }
  CopyRest(view, next, stride, w, h, moved);
  cairo_surface_destroy(s);
  return n;
}

}  // namespace

cairo_surface_t* ScrollSurfacePixels(cairo_surface_t* s, int dx, int dy, const std::vector<RECT>& moved,
                                     bool mayReplace) {
  if (!s || moved.empty() || (!dx && !dy)) return s;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  long long movedPixels = 0;
  for (const RECT& r : moved) movedPixels += (long long)(r.right - r.left) * (r.bottom - r.top);
  cairo_format_t format = cairo_image_surface_get_format(s);
  // Moving the origin copies the pixels that stay; worth it when they are fewer than those that move.
  if (mayReplace && cairo_surface_get_reference_count(s) == 1 && (size_t)stride * h >= kMinViewBytes &&
      (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32) && movedPixels * 2 > (long long)w * h)
    if (cairo_surface_t* n = MoveOrigin(s, dx, dy, moved)) return n;
  MoveInPlace(cairo_image_surface_get_data(s), stride, dx, dy, moved);
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace platform
