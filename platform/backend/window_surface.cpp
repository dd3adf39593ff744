#include "platform/backend/window_surface.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/window/region.h"

namespace platform {

namespace {

// The memory under view surfaces, freed with the last view over it. Where it can, a ring: `ring` bytes mapped twice,
// the second copy right after the first, so that a view running off the end of the first goes on in the second over
// the same pixels and a scroll never copies the whole view to make room. Otherwise a plain block, whose view is
// copied back to one end when it runs out of room. A ring is mapped with none of its pages in place: its maker puts
// in place what it uses first (a new window's view) and the rest goes in place in bulk (see kAheadPiece), as a scroll
// that walked its view into pages never touched would pay a page fault for each (about 0.5 ms a row of a full-screen
// window).
struct Buffer {
  Buffer(size_t plainBytes, size_t ringBytes) {
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) {
      const size_t n = (ringBytes + (size_t)page - 1) / (size_t)page * (size_t)page;
      const int fd = memfd_create("vxa-window-surface", MFD_CLOEXEC);
      void* base = fd >= 0 && ftruncate(fd, (off_t)n) == 0
                       ? mmap(nullptr, 2 * n, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                       : MAP_FAILED;
      if (base != MAP_FAILED) {
        auto* b = static_cast<unsigned char*>(base);
        const int flags = MAP_SHARED | MAP_FIXED;
        if (mmap(b, n, PROT_READ | PROT_WRITE, flags, fd, 0) == b &&
            mmap(b + n, n, PROT_READ | PROT_WRITE, flags, fd, 0) == b + n) {
          data = b, ring = n;
        } else {
          munmap(base, 2 * n);
        }
      }
      if (fd >= 0) close(fd);
    }
    if (!data) data = static_cast<unsigned char*>(std::calloc(plainBytes, 1));
  }
  ~Buffer() {
    if (ring) munmap(data, 2 * ring);
    else std::free(data);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  unsigned char* data = nullptr;
  size_t ring = 0;  // bytes of the ring, 0 for a plain block
  // Of a ring in use, under Watch().lock: where its view lies (offset in the first mapping, bytes), when it last
  // moved, and whether the pages the view does not use in one of the mappings are out of place (see kQuiet).
  size_t view = 0, viewBytes = 0;
  std::chrono::steady_clock::time_point moved{};
  bool single = false;
  bool ahead = false;  // the watcher is to put the pages out of place in place (kAheadPiece)
  bool released = true;  // while idle: its pages went back to the system
  std::chrono::steady_clock::time_point idleSince{};
  size_t outFirst = 0, keptSecond = 0;  // while single: bytes out of place at the first mapping's start, in place
                                        // at the second's
  size_t holeAt = 0, holeBytes = 0;     // while single: the pages outside the view given back to the system
                                        // (offset in the two mappings, bytes)
};

// Rings given up by their last view wait here for the next window of about their size (a window closed and opened
// again, each step of a resize), so that a new window does not map new memory. One only. An idle ring keeps its pages
// for kQuiet, so that the next step of a resize draws into pages in place, then gives them back to the system (else
// a window resized once would keep its old pixels and a half for the rest of the run); a window that takes it finds
// it as a new ring.
constexpr size_t kIdleRings = 1;

void ReleasePages(Buffer* b) { madvise(b->data, b->ring, MADV_REMOVE); }

size_t PageBytes() { return (size_t)sysconf(_SC_PAGESIZE); }

// The pages of [at, at + bytes) in place, keeping what they hold.
void PopulateRange(unsigned char* at, size_t bytes) {
  if (!bytes || madvise(at, bytes, MADV_POPULATE_WRITE) == 0) return;
  const long page = sysconf(_SC_PAGESIZE);
  auto* p = reinterpret_cast<volatile unsigned char*>(at);
  for (size_t i = 0; page > 0 && i < bytes; i += (size_t)page) p[i] = p[i];
}

// Rings in use. Scrolling wants each ring's pages in place in both mappings: a view that runs into a page out of
// place pays a fault for it (150 us or more on some machines), and a scroll brings a new row of pages into the view
// every time. But a page in place in both mappings counts twice in the process's resident size, and the ring's room
// beyond the view (half a view) holds nothing anyone reads again. So a ring whose view has not moved for kQuiet
// keeps only the view's pages, each in one mapping, the one the view uses (a watcher thread takes the other
// mapping's pages out, their pixels staying in the ring's memory, and gives the room's pages back to the system),
// and its next scroll puts them all back in one call: a few milliseconds once after each still spell, not a fault a
// page.
constexpr auto kQuiet = std::chrono::seconds(1);

// A new window's ring holds only its view, in the first mapping, when its maker gets it. The watcher puts the rest in
// place at once, on its own thread, the pages a scroll meets first first, so that the window's first scrolls find
// them in place (a list scrolled right after it shows) and no thread that draws waits for them all at once. A scroll
// before they are all in place faults in what it meets. The watcher also reads each such page once (TouchPages).
// It goes this many bytes at a time, letting go of its lock between pieces (a ring given up, as at each step of a
// resize, waits for the piece under way).
constexpr size_t kAheadPiece = size_t(256) << 10;

struct RingWatch {
  std::mutex lock;
  std::condition_variable changed;
  std::condition_variable pieceDone;  // the watcher no longer puts in place pages of `filling`
  std::vector<Buffer*> rings;
  Buffer* filling = nullptr;  // the ring whose pages the watcher puts in place, its lock let go
  pid_t watcher = 0;          // the process whose watcher runs (a forked child has none)
};

RingWatch& Watch() {
  static RingWatch* watch = new RingWatch;
  return *watch;
}

// Takes out of place the pages of b that its view does not use in one of the mappings: those of the second mapping
// past the view's end and those of the first under the view's part in the second. The whole pages of the room
// between the view's end and its start, one ring further on, go back to the system: a scroll reads only the view.
void KeepOneMapping(Buffer* b) {
  const size_t page = PageBytes(), end = b->view + b->viewBytes;
  const size_t over = end > b->ring ? end - b->ring : 0, kept = (over + page - 1) / page * page;
  b->keptSecond = std::min(kept, b->ring), b->outFirst = over / page * page;
  madvise(b->data + b->ring + b->keptSecond, b->ring - b->keptSecond, MADV_DONTNEED);
  if (b->outFirst) madvise(b->data, b->outFirst, MADV_DONTNEED);
  const size_t holeAt = (end + page - 1) / page * page, holeEnd = (b->view + b->ring) / page * page;
  b->holeAt = holeAt, b->holeBytes = 0;
  if (holeEnd > holeAt && madvise(b->data + holeAt, holeEnd - holeAt, MADV_REMOVE) == 0)
    b->holeBytes = holeEnd - holeAt;
  b->single = true;
}

// A ring as a new window finds it: its view at the first mapping's start, only the view's pages in place there, the
// rest of the ring a room with no pages.
void KeepNewView(Buffer* b, size_t viewBytes) {
  const size_t page = PageBytes();
  b->view = 0, b->viewBytes = viewBytes;
  b->outFirst = 0, b->keptSecond = 0;
  b->holeAt = std::min((viewBytes + page - 1) / page * page, b->ring), b->holeBytes = b->ring - b->holeAt;
  b->single = true;
}

struct Span {
  unsigned char* at;
  size_t bytes;
};

// The pages of a single ring out of place in either mapping, those a scroll meets first first: the room given back
// (fresh pages when put in place) in the first mapping, wherever it wrapped past its end, then the second mapping,
// where the view goes on past the first's end (and where a scroll back reads the view from).
std::vector<Span> OutOfPlace(const Buffer* b) {
  const size_t at = b->holeAt % b->ring, first = std::min(b->holeBytes, b->ring - at);
  std::vector<Span> out{{b->data + at, first}, {b->data, b->holeBytes - first}};
  out.push_back({b->data + b->ring + b->keptSecond, b->ring - b->keptSecond});
  out.push_back({b->data, b->outFirst});
  out.push_back({b->data + b->ring + at, first});
  out.push_back({b->data + b->ring, b->holeBytes - first});
  return out;
}

// Reads a byte of each page of [at, at + bytes), in place. Where the first access to a page through an address costs
// far more than the page itself (a virtual machine that builds its own page tables as the process meets its pages:
// tens of microseconds a page), the access is paid here instead of by the first scroll that writes there. A read
// changes no pixel, so it may meet pages another thread draws on through the other mapping.
void TouchPages(const unsigned char* at, size_t bytes) {
  const size_t page = PageBytes();
  auto* p = reinterpret_cast<const volatile unsigned char*>(at);
  for (size_t i = 0; i < bytes; i += page) (void)p[i];
}

bool Registered(const RingWatch& watch, const Buffer* b) {
  return std::find(watch.rings.begin(), watch.rings.end(), b) != watch.rings.end();
}

// Puts in place, a piece at a time with the lock let go, the pages of a new window's ring b that its view does not
// use, while its view may move (a move faults in what it meets meanwhile); stops when the ring is given up. Called
// with hold locked.
void PutInPlaceAhead(RingWatch& watch, std::unique_lock<std::mutex>& hold, Buffer* b) {
  for (const Span& span : OutOfPlace(b))
    for (size_t done = 0; done < span.bytes; done += kAheadPiece) {
      if (!Registered(watch, b)) return;
      watch.filling = b;
      hold.unlock();
      // Never PopulateRange's writes: the view may be drawn on meanwhile, through either mapping. Where the call is
      // missing, the reads put the pages in place.
      const size_t piece = std::min(kAheadPiece, span.bytes - done);
      madvise(span.at + done, piece, MADV_POPULATE_WRITE);
      TouchPages(span.at + done, piece);
      hold.lock();
      watch.filling = nullptr;
      watch.pieceDone.notify_all();
    }
  if (!Registered(watch, b)) return;
  b->single = b->ahead = false;
  b->moved = std::chrono::steady_clock::now();  // whole now: held so for kQuiet, as after a scroll
}

struct IdleRings {
  std::mutex lock;
  std::vector<Buffer*> rings;
  ~IdleRings() {
    for (Buffer* b : rings) delete b;
  }
};

IdleRings& Idle() {
  static IdleRings* idle = new IdleRings;
  return *idle;
}

// Gives back the pages of the idle rings that waited kQuiet; answers when the next one is due.
std::chrono::steady_clock::time_point ReleaseIdlePages(std::chrono::steady_clock::time_point now) {
  IdleRings& idle = Idle();
  std::lock_guard<std::mutex> hold(idle.lock);
  auto next = std::chrono::steady_clock::time_point::max();
  for (Buffer* b : idle.rings) {
    if (b->released) continue;
    if (b->idleSince + kQuiet <= now) {
      ReleasePages(b);
      b->released = true;
    } else {
      next = std::min(next, b->idleSince + kQuiet);
    }
  }
  return next;
}

void WatchRings() {
  RingWatch& watch = Watch();
  std::unique_lock<std::mutex> hold(watch.lock);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    auto next = std::chrono::steady_clock::time_point::max();
    Buffer* due = nullptr;
    for (Buffer* b : watch.rings) {
      if (b->ahead) {
        due = due ? due : b;
      } else if (b->single) {
        continue;
      } else if (b->moved + kQuiet <= now) {
        KeepOneMapping(b);
      } else {
        next = std::min(next, b->moved + kQuiet);
      }
    }
    if (due) {
      PutInPlaceAhead(watch, hold, due);
      continue;
    }
    next = std::min(next, ReleaseIdlePages(now));
    if (next == std::chrono::steady_clock::time_point::max()) watch.changed.wait(hold);
    else watch.changed.wait_until(hold, next);
  }
}

// The view of ring b is about to lie at `view` (first mapping offset), new or moved: all its pages in place in both
// mappings again before the move reads or writes either, unless the watcher is about to put them there (a new
// window's ring) or is doing so.
void ViewMoved(Buffer* b, size_t view, size_t viewBytes) {
  RingWatch& watch = Watch();
  std::lock_guard<std::mutex> hold(watch.lock);
  if (b->single && !b->ahead) {
    for (const Span& span : OutOfPlace(b)) PopulateRange(span.at, span.bytes);
    b->single = false;
    watch.changed.notify_one();  // the watcher may be waiting for no ring at all
  }
  b->view = view, b->viewBytes = viewBytes;
  b->moved = std::chrono::steady_clock::now();
}

// Watches ring b, new to a window whose view of viewBytes lies at its start; `ahead`: the watcher puts the rest of
// its pages in place (kAheadPiece).
void Register(Buffer* b, size_t viewBytes, bool ahead) {
  RingWatch& watch = Watch();
  std::lock_guard<std::mutex> hold(watch.lock);
  KeepNewView(b, viewBytes);
  b->ahead = ahead;
  b->moved = std::chrono::steady_clock::now();
  watch.rings.push_back(b);
  watch.changed.notify_one();
  if (watch.watcher != getpid()) {
    try {
      std::thread(WatchRings).detach();
      watch.watcher = getpid();
    } catch (const std::system_error&) {
      // No thread to spare: the rings keep both mappings in place, as they would while scrolling.
    }
  }
  if (watch.watcher != getpid()) b->ahead = false;  // no one to put the pages in place but the first scroll
}

void Unregister(Buffer* b) {
  RingWatch& watch = Watch();
  std::unique_lock<std::mutex> hold(watch.lock);
  watch.pieceDone.wait(hold, [&] { return watch.filling != b; });  // its pages are about to go
  watch.rings.erase(std::remove(watch.rings.begin(), watch.rings.end(), b), watch.rings.end());
}

void GiveBack(Buffer* b) {
  if (b->ring) {
    Unregister(b);
    RingWatch& watch = Watch();
    bool watched = false, kept = false;
    {
      std::lock_guard<std::mutex> hold(watch.lock);  // never under the idle rings' lock: the watcher takes it second
      watched = watch.watcher == getpid();
    }
    {
      IdleRings& idle = Idle();
      std::lock_guard<std::mutex> hold(idle.lock);
      if (idle.rings.size() < kIdleRings) {
        // Without a watcher to give them back later, the pages go now.
        b->released = !watched;
        if (b->released) ReleasePages(b);
        b->idleSince = std::chrono::steady_clock::now();
        idle.rings.push_back(b);
        kept = true;
      }
    }
    if (kept) {
      watch.changed.notify_one();
      return;
    }
  }
  delete b;
}

// A buffer for a view of viewBytes that may move up to `middle` bytes at a scroll (ringBytes: both): an idle ring of
// at least that size and at most twice it, else a new one. A ring's view lies at its start with its pages in place
// (as a plain block's are not); `ahead` as for Register.
std::shared_ptr<Buffer> TakeBuffer(size_t plainBytes, size_t ringBytes, size_t viewBytes, bool ahead) {
  Buffer* found = nullptr;
  {
    IdleRings& idle = Idle();
    std::lock_guard<std::mutex> hold(idle.lock);
    for (auto it = idle.rings.begin(); it != idle.rings.end(); ++it)
      if ((*it)->ring >= ringBytes && (*it)->ring <= 2 * ringBytes) {
        found = *it;
        idle.rings.erase(it);
        break;
      }
  }
  if (!found) found = new Buffer(plainBytes, ringBytes);
  found->released = true;
  if (!found->data) {
    delete found;
    return nullptr;
  }
  if (found->ring) {
    PopulateRange(found->data, viewBytes);
    Register(found, viewBytes, ahead);
  }
  return std::shared_ptr<Buffer>(found, GiveBack);
}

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

// Copies the pixels of a w x h view that lie outside moved (and outside repainted) from the view at `from` to the
// view at `to` (both in one buffer, same stride), in the order that never overwrites a pixel still to be read: a
// pixel's offset grows with its row, then its column, so rows walked in the direction of the move, and the pieces
// of each row in that direction too, go in offset order.
// Pieces at most this wide are copied in place, 16 bytes at a time.
constexpr size_t kNarrowBytes = 256;

// Copies n bytes (a multiple of 4, at most kNarrowBytes) between places that do not overlap.
inline void CopyNarrow(unsigned char* to, const unsigned char* from, size_t n) {
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    unsigned char chunk[16];
    __builtin_memcpy(chunk, from + k, 16);
    __builtin_memcpy(to + k, chunk, 16);
  }
  for (; k < n; k += 4) {
    uint32_t word;
    __builtin_memcpy(&word, from + k, 4);
    __builtin_memcpy(to + k, &word, 4);
  }
}

void CopyRest(const unsigned char* from, unsigned char* to, int stride, int w, int h, bool vertical,
              const std::vector<RECT>& moved, const std::vector<RECT>& repainted) {
  Region rest(RECT{0, 0, w, h});
  for (const RECT& r : moved) rest.Subtract(r);
  for (const RECT& r : repainted) rest.Subtract(r);
  std::vector<RECT> pieces = rest.Rects();
  const bool back = to > from;
  if (vertical) {
    // A vertical move: a write only ever lands on a pixel of its own column, so each piece can go whole, rows in
    // the direction of the move, the pieces of a column in that order too (a narrow column costs no walk of rows).
    std::sort(pieces.begin(), pieces.end(),
              [back](const RECT& a, const RECT& b) { return back ? a.top > b.top : a.top < b.top; });
    for (const RECT& r : pieces) {
      const size_t bytes = (size_t)(r.right - r.left) * 4;
      if (r.left == 0 && bytes == (size_t)stride) {
        const size_t offset = (size_t)r.top * stride;
        std::memmove(to + offset, from + offset, (size_t)(r.bottom - r.top) * stride);
        continue;
      }
      for (int i = 0, rows = r.bottom - r.top; i < rows; ++i) {
        const size_t offset = (size_t)(back ? r.bottom - 1 - i : r.top + i) * stride + (size_t)r.left * 4;
        // A row's source and target lie whole rows apart, never over each other; a narrow piece (a scroll bar's
        // column on every row) goes without a call a row.
        if (bytes <= kNarrowBytes) CopyNarrow(to + offset, from + offset, bytes);
        else std::memmove(to + offset, from + offset, bytes);
      }
    }
    return;
  }
  std::sort(pieces.begin(), pieces.end(),
            [back](const RECT& a, const RECT& b) { return back ? a.left > b.left : a.left < b.left; });
  for (int i = 0; i < h; ++i) {
    const int y = back ? h - 1 - i : i;
    for (const RECT& r : pieces) {
      if (y < r.top || y >= r.bottom) continue;
      if (r.left == 0 && (size_t)r.right * 4 == (size_t)stride) {
        // Whole rows, which no other piece shares: one block, met at its first row in the walk.
        const size_t offset = (size_t)r.top * stride;
        std::memmove(to + offset, from + offset, (size_t)(r.bottom - r.top) * stride);
        i += r.bottom - r.top - 1;
        break;
      }
      const size_t offset = (size_t)y * stride + (size_t)r.left * 4;
      std::memmove(to + offset, from + offset, (size_t)(r.right - r.left) * 4);
    }
  }
}

// Views of room a plain buffer keeps beside its view: each time the room runs out the whole view is copied once.
constexpr size_t kRoomViews = 2;

// A surface over the pixels at `at` in buf, which it keeps alive; null when cairo refuses it.
cairo_surface_t* ViewOver(const std::shared_ptr<Buffer>& buf, unsigned char* at, cairo_format_t format, int w, int h,
                          int stride) {
  cairo_surface_t* n = cairo_image_surface_create_for_data(at, format, w, h, stride);
  auto* keep = new std::shared_ptr<Buffer>(buf);
  auto release = [](void* p) { delete static_cast<std::shared_ptr<Buffer>*>(p); };
  if (cairo_surface_status(n) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(n, &kBufferKey, keep, release) != CAIRO_STATUS_SUCCESS) {
    delete keep;
    cairo_surface_destroy(n);
    return nullptr;
  }
  return n;
}

// The scroll as a move of the view's origin in a buffer: a ring of at least a view and the largest move, or a plain
// block with kRoomViews * h rows of room; null when the move does not fit.
cairo_surface_t* MoveOrigin(cairo_surface_t* s, int dx, int dy, const std::vector<RECT>& moved,
                            const std::vector<RECT>& repainted) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const size_t viewBytes = (size_t)stride * h, room = kRoomViews * viewBytes, middle = (size_t)(h / 2) * stride;
  // Pixel (x, y) of the new view is pixel (x - dx, y - dy) of the old one.
  const ptrdiff_t shift = -(ptrdiff_t)dy * stride - (ptrdiff_t)dx * 4;
  if ((size_t)std::abs(shift) > middle) return nullptr;
  unsigned char* view = cairo_image_surface_get_data(s);
  std::shared_ptr<Buffer> buf = BufferOf(s);
  const bool fresh = !buf;
  if (fresh && !(buf = TakeBuffer(viewBytes + room, viewBytes + middle, viewBytes, false))) return nullptr;
  ptrdiff_t origin = fresh ? 0 : view - buf->data;
  bool relocate = fresh;
  if (buf->ring) {
    // Old and new view lie within one ring's length of each other: seen from an origin that keeps both inside the
    // two mappings, they are one block of memory; the new view is then taken from the first mapping.
    if (origin + shift < 0) origin += (ptrdiff_t)buf->ring;
  } else {
    // Out of room: the view goes to the end of the buffer it moves away from, so that scrolls the same way have all
    // the room before the next copy.
    relocate = relocate || origin + shift < 0 || origin + shift > (ptrdiff_t)room;
    if (relocate) origin = shift >= 0 ? 0 : (ptrdiff_t)room;
  }
  unsigned char* next = buf->data + origin + shift;
  unsigned char* kept = buf->ring ? buf->data + (size_t)(origin + shift) % buf->ring : next;
  if (buf->ring) ViewMoved(buf.get(), (size_t)(kept - buf->data), viewBytes);
  cairo_surface_t* n = ViewOver(buf, kept, cairo_image_surface_get_format(s), w, h, stride);
  if (!n) return nullptr;
  if (relocate) {
    std::memmove(buf->data + origin, view, viewBytes);
    view = buf->data + origin;
  } else if (buf->ring) {
    view = buf->data + origin;
  }
  CopyRest(view, next, stride, w, h, dx == 0, moved, repainted);
  cairo_surface_destroy(s);
  return n;
}

}  // namespace

cairo_surface_t* NewScrollingSurface(int w, int h, int stride) {
  const size_t viewBytes = (size_t)stride * h;
  if (w <= 0 || h <= 0 || stride < w * 4 || viewBytes < kMinViewBytes) return nullptr;
  std::shared_ptr<Buffer> buf = TakeBuffer(viewBytes * (1 + kRoomViews), viewBytes + (size_t)(h / 2) * stride,
                                           viewBytes, true);
  if (!buf || !buf->ring) return nullptr;
  return ViewOver(buf, buf->data, CAIRO_FORMAT_RGB24, w, h, stride);
}

cairo_surface_t* ScrollSurfacePixels(cairo_surface_t* s, int dx, int dy, const std::vector<RECT>& moved,
                                     bool mayReplace, const std::vector<RECT>& repainted) {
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
    if (cairo_surface_t* n = MoveOrigin(s, dx, dy, moved, repainted)) return n;
  MoveInPlace(cairo_image_surface_get_data(s), stride, dx, dy, moved);
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace platform
