#include "platform/backend/window_surface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "platform/window/display_backend.h"
#include "platform/window/region.h"

namespace {

constexpr int kW = 320, kH = 240;

// Every pixel different, so one that lands in the wrong place shows.
cairo_surface_t* Patterned() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      ((uint32_t*)(data + (size_t)y * cairo_image_surface_get_stride(s)))[x] = (uint32_t)(y << 12 | x);
  cairo_surface_mark_dirty(s);
  return s;
}

std::vector<uint32_t> Pixels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  std::vector<uint32_t> out;
  for (int y = 0; y < kH; ++y) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    const uint32_t* row = (const uint32_t*)(data + (size_t)y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < kW; ++x) out.push_back(row[x] & 0xFFFFFF);
  }
  return out;
}

// What a scroll of area by (dx, dy) moves: the part of area that stays inside it, less what covers it.
std::vector<RECT> Moved(RECT area, int dx, int dy, RECT hole) {
  platform::Region r(area);
  OffsetRect(&area, dx, dy);
  r.Intersect(area);
  r.Subtract(hole);
  return r.Rects();
}

// A strip drawn through Cairo, as the paint of the uncovered part does.
void Draw(cairo_surface_t* s, int n) {
  cairo_t* c = cairo_create(s);
  cairo_set_source_rgb(c, (n % 7) / 7.0, (n % 5) / 5.0, (n % 3) / 3.0);
  cairo_rectangle(c, 0, (n * 13) % kH, kW, 3);
  cairo_fill(c);
  cairo_destroy(c);
}

}  // namespace

// A scroll that moves the surface's origin leaves the same pixels as one that moves the pixels in place, however
// often the buffer runs out of room, and the old surface object is given up only when it moved.
TEST(WindowSurfaceTest, MovingTheOriginGivesThePixelsOfMovingThePixels) {
  const RECT all{0, 0, kW, kH}, none{0, 0, 0, 0};
  struct Step {
    int dx, dy, times;
    RECT area, hole;
    bool newOrigin;
  };
  const Step steps[] = {
      {0, -1, 1, all, none, true},
      {0, 1, 1, all, none, true},
      {0, -20, 25, all, none, true},
      {0, 20, 40, all, none, true},
      {0, -100, 1, all, none, true},
      {0, 110, 1, all, none, true},
      {-8, 0, 3, all, none, true},
      {5, -3, 4, all, none, true},
      {0, -16, 12, RECT{0, 30, kW, kH}, RECT{100, 100, 150, 150}, true},
      {0, 16, 12, RECT{0, 30, kW, kH}, RECT{100, 100, 150, 150}, true},
      {-7, 11, 5, RECT{20, 10, 300, 230}, none, true},
      // Too little moves for a new origin to pay.
      {0, -10, 2, RECT{0, 0, 100, 100}, none, false},
      {0, -200, 1, all, none, false},
  };
  cairo_surface_t* fast = Patterned();
  cairo_surface_t* plain = Patterned();
  int n = 0;
  for (const Step& s : steps)
    for (int i = 0; i < s.times; ++i, ++n) {
      SCOPED_TRACE(testing::Message() << "scroll " << n << " by " << s.dx << "," << s.dy);
      std::vector<RECT> moved = Moved(s.area, s.dx, s.dy, s.hole);
      cairo_surface_t* before = fast;
      fast = platform::ScrollSurfacePixels(fast, s.dx, s.dy, moved, true);
      EXPECT_EQ(fast != before, s.newOrigin);
      EXPECT_EQ(platform::ScrollSurfacePixels(plain, s.dx, s.dy, moved, false), plain);
      ASSERT_EQ(Pixels(fast), Pixels(plain));
      Draw(fast, n);
      Draw(plain, n);
      ASSERT_EQ(Pixels(fast), Pixels(plain));
    }
  // A surface someone else holds keeps its object and moves its pixels.
  cairo_surface_t* held = cairo_surface_reference(fast);
  std::vector<RECT> moved = Moved(all, 0, -4, none);
  EXPECT_EQ(platform::ScrollSurfacePixels(fast, 0, -4, moved, true), held);
  platform::ScrollSurfacePixels(plain, 0, -4, moved, false);
  EXPECT_EQ(Pixels(fast), Pixels(plain));
  cairo_surface_destroy(held);
  // Resized, it keeps its pixels where the sizes overlap.
  fast = platform::ResizeSurface(fast, SIZE{kW + 10, kH + 10});
  EXPECT_EQ(Pixels(fast), Pixels(plain));
  cairo_surface_destroy(fast);
  cairo_surface_destroy(plain);
}

// Pixels the caller paints again need not be kept: every other pixel still matches a move in place, through many
// scrolls both ways (the view runs out of room several times).
TEST(WindowSurfaceTest, RepaintedPixelsAreLeftToTheirPainter) {
  const RECT area{0, 0, kW - 15, kH - 1}, none{0, 0, 0, 0};
  cairo_surface_t* fast = Patterned();
  cairo_surface_t* plain = Patterned();
  for (int n = 0; n < 48; ++n) {
    const int dy = n < 36 ? -16 : 16;
    SCOPED_TRACE(testing::Message() << "scroll " << n << " by " << dy);
    std::vector<RECT> moved = Moved(area, 0, dy, none);
    // The strip the move leaves inside the area.
    platform::Region left(area);
    for (const RECT& r : moved) left.Subtract(r);
    fast = platform::ScrollSurfacePixels(fast, 0, dy, moved, true, left.Rects());
    platform::ScrollSurfacePixels(plain, 0, dy, moved, false);
    // The painter fills the strip, as the window's paint does: then every pixel matches.
    for (cairo_surface_t* s : {fast, plain}) {
      cairo_t* c = cairo_create(s);
      cairo_set_source_rgb(c, (n % 7) / 7.0, (n % 5) / 5.0, 0.5);
      for (const RECT& r : left.Rects()) cairo_rectangle(c, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_fill(c);
      cairo_destroy(c);
    }
    ASSERT_EQ(Pixels(fast), Pixels(plain));
  }
  cairo_surface_destroy(fast);
  cairo_surface_destroy(plain);
}

// A surface grown past the size kept in huge-page memory and shrunk back keeps what it held, is white where it grew,
// and writes every row at its own stride (the sanitizer build reports a lost or misfreed buffer).
TEST(WindowSurfaceTest, ResizingAcrossTheLargeSurfaceSizeKeepsThePixels) {
  const SIZE sizes[] = {{300, 200}, {1500, 1000}, {1501, 1001}, {640, 1200}, {300, 200}};
  cairo_surface_t* s = nullptr;
  SIZE was{0, 0};
  for (SIZE size : sizes) {
    s = platform::ResizeSurface(s, size);
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(s), size.cx);
    ASSERT_EQ(cairo_image_surface_get_height(s), size.cy);
    cairo_surface_flush(s);
    const int stride = cairo_image_surface_get_stride(s);
    auto* px = cairo_image_surface_get_data(s);
    for (int y = 0; y < size.cy; y += 37)
      for (int x = 0; x < size.cx; x += 41) {
        const uint32_t got = *reinterpret_cast<uint32_t*>(px + size_t(y) * stride + size_t(x) * 4) & 0xFFFFFFu;
        const uint32_t want = x < was.cx && y < was.cy ? uint32_t((x * 7 + y * 13) & 0xFFFFFF) : 0xFFFFFFu;
        ASSERT_EQ(got, want) << size.cx << "x" << size.cy << " at " << x << "," << y;
      }
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        *reinterpret_cast<uint32_t*>(px + size_t(y) * stride + size_t(x) * 4) = uint32_t((x * 7 + y * 13) & 0xFFFFFF);
    cairo_surface_mark_dirty(s);
    was = size;
  }
  cairo_surface_destroy(s);
}

// A large surface's rows start on cache lines an odd number of lines apart (so that a column walked down it meets
// every cache set), whatever the width, and a column written at that stride lands on the pixels of its own column.
TEST(WindowSurfaceTest, LargeSurfaceRowsStartAnOddNumberOfCacheLinesApart) {
  const SIZE sizes[] = {{1920, 1080}, {1024, 768}, {2048, 1024}, {1500, 1000}, {1001, 700}};
  for (SIZE size : sizes) {
    cairo_surface_t* s = platform::ResizeSurface(nullptr, size);
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    const int stride = cairo_image_surface_get_stride(s);
    EXPECT_EQ(stride % 64, 0) << size.cx;
    EXPECT_EQ(stride / 64 % 2, 1) << size.cx;
    EXPECT_GE(stride, int(size.cx) * 4) << size.cx;
    EXPECT_LT(stride, int(size.cx) * 4 + 128) << size.cx;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cairo_image_surface_get_data(s)) % 64, 0u) << size.cx;
    // The right-most column through Cairo, read back row by row at the surface's stride.
    cairo_t* c = cairo_create(s);
    cairo_set_source_rgb(c, 0, 0, 1);
    cairo_rectangle(c, size.cx - 1, 0, 1, size.cy);
    cairo_fill(c);
    cairo_destroy(c);
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    for (int y = 0; y < size.cy; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(px + size_t(y) * stride);
      ASSERT_EQ(row[size.cx - 1] & 0xFFFFFFu, 0x0000FFu) << size.cx << " row " << y;
      ASSERT_EQ(row[size.cx - 2] & 0xFFFFFFu, 0xFFFFFFu) << size.cx << " row " << y;
    }
    cairo_surface_destroy(s);
  }
}

namespace {

// The resident kilobytes of the ring whose first mapping holds `at` (both its mappings, whatever other rings hold).
long RingKilobytes(const unsigned char* at) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  uintptr_t secondFrom = 0;
  long kilobytes = 0;
  bool counting = false;
  while (std::getline(smaps, line)) {
    uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {  // a mapping's first line
      const auto p = reinterpret_cast<uintptr_t>(at);
      counting = (from <= p && p < to) || (secondFrom && from == secondFrom);
      if (from <= p && p < to) secondFrom = to;
    } else if (counting && line.rfind("Rss:", 0) == 0) {
      kilobytes += std::atol(line.c_str() + 4);
    }
  }
  return kilobytes;
}

// RingKilobytes(at) once `done` answers true for it, or after 30 s.
template <class Done>
long RingKilobytesOnce(const unsigned char* at, Done done) {
  long now = RingKilobytes(at);
  for (int waited = 0; waited < 30000 && !done(now); waited += 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    now = RingKilobytes(at);
  }
  return now;
}

}  // namespace

// A window's surface is made as a view into a ring of which its maker puts only the view in place, as much memory as
// a plain surface; the ring's other pages go in place soon after, off the maker's thread, so that from its first
// scroll on, one row at a time as a list scrolls, the window faults in no page and copies no view. A surface of the
// same size made after it is freed takes the same memory again.
TEST(WindowSurfaceTest, ScrollsFromTheFirstTouchNoNewMemory) {
  const SIZE size{1920, 1080};
  const RECT all{0, 0, size.cx, size.cy}, none{0, 0, 0, 0};
  cairo_surface_t* s = platform::ResizeSurface(nullptr, size);
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  unsigned char* first = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const long viewKilobytes = (long)(size_t(stride) * size.cy / 1024);
  const long ringKilobytes = (long)(size_t(stride) * (size.cy + size.cy / 2) / 1024);
  EXPECT_GE(RingKilobytes(first), viewKilobytes) << "the view is not in the ring";
  // Both mappings of the whole ring in place, by the ring's own thread (which is done then: its faults would count).
  auto whole = [&](long kilobytes) { return kilobytes >= 2 * ringKilobytes; };
  EXPECT_TRUE(whole(RingKilobytesOnce(first, whole))) << "the ring's pages did not go in place";
  std::vector<RECT> moved = Moved(all, 0, -18, none);
  platform::Region left(all);
  for (const RECT& r : moved) left.Subtract(r);
  // What 50 surface objects over the same pixels cost the allocator alone (new heap memory; under the address
  // sanitizer a page of it every scroll or so) is counted first: the scrolls may cost that, not their pixels.
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  static cairo_user_data_key_t holder;
  for (int n = 0; n < 50; ++n) {
    cairo_surface_t* view = cairo_image_surface_create_for_data(first, CAIRO_FORMAT_RGB24, size.cx, size.cy, stride);
    cairo_surface_set_user_data(view, &holder, new std::vector<RECT>(moved), [](void* p) {
      delete static_cast<std::vector<RECT>*>(p);
    });
    cairo_surface_destroy(view);
  }
  getrusage(RUSAGE_SELF, &after);
  const long allocatorFaults = after.ru_minflt - before.ru_minflt;
  // The moves' rectangles are made before the count: only the scrolls are counted.
  getrusage(RUSAGE_SELF, &before);
  for (int n = 1; n <= 50; ++n) {
    cairo_surface_t* was = s;
    s = platform::ScrollSurfacePixels(s, 0, -18, moved, true, left.Rects());
    ASSERT_NE(s, was) << "scroll " << n << " moved the pixels instead of the view";
    ASSERT_EQ(cairo_image_surface_get_data(s), first + (size_t)n * 18 * stride) << "scroll " << n;
  }
  getrusage(RUSAGE_SELF, &after);
  // 50 rows of 18 pixels walk 1.7 MB into the ring: about 400 pages, each a fault if they were not in place; the
  // objects of the scrolls take about as many as those above, give or take a few pages.
  EXPECT_LT(after.ru_minflt - before.ru_minflt, allocatorFaults + 40) << allocatorFaults << " for the objects alone";
  // Given up, the ring keeps its place for the next window, and soon none of its pages; taken again, they go in place
  // again: its scrolls fault no more than a new ring's.
  cairo_surface_destroy(s);
  auto empty = [](long kilobytes) { return kilobytes == 0; };
  EXPECT_EQ(RingKilobytesOnce(first, empty), 0) << "an idle ring kept its pages";
  cairo_surface_t* again = platform::ResizeSurface(nullptr, size);
  EXPECT_EQ(cairo_image_surface_get_data(again), first);
  EXPECT_TRUE(whole(RingKilobytesOnce(first, whole))) << "the ring taken again";
  getrusage(RUSAGE_SELF, &before);
  for (int n = 0; n < 50; ++n) again = platform::ScrollSurfacePixels(again, 0, -18, moved, true, left.Rects());
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_minflt - before.ru_minflt, allocatorFaults + 40) << "scrolls of a ring taken again";
  cairo_surface_destroy(again);
  EXPECT_EQ(RingKilobytesOnce(first, empty), 0) << "the ring taken again, idle";
}

// A ring whose view stands still keeps only its view's pages, each in place once, so its pixels count once in the
// resident size and its room beyond the view not at all; no pixel is lost, and its next scroll puts its pages back in
// place for the scrolls after it.
TEST(WindowSurfaceTest, AStillRingCountsItsViewOnceAndScrollsOnWithItsPixels) {
  const SIZE size{1920, 1080};
  const RECT all{0, 0, size.cx, size.cy}, none{0, 0, 0, 0};
  cairo_surface_t* s = platform::ResizeSurface(nullptr, size);
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  const unsigned char* ringStart = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Row y of the view shows line top + y of the content; each scroll moves it up a strip and draws the strip below.
  int top = 0;
  auto drawLines = [&](int from, int to) {
    unsigned char* px = cairo_image_surface_get_data(s);
    for (int y = from; y < to; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(px + size_t(y) * stride);
      for (int x = 0; x < size.cx; ++x) row[x] = uint32_t(top + y) << 8 | uint32_t(x & 0xFF);
    }
    cairo_surface_mark_dirty(s);
  };
  auto linesShown = [&] {
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    for (int y = 0; y < size.cy; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(px + size_t(y) * stride);
      for (int x = 0; x < size.cx; x += 97)
        if ((row[x] & 0xFFFFFF) != ((uint32_t(top + y) << 8 | uint32_t(x & 0xFF)) & 0xFFFFFF)) return y;
    }
    return -1;
  };
  std::vector<RECT> moved = Moved(all, 0, -18, none);
  platform::Region left(all);
  for (const RECT& r : moved) left.Subtract(r);
  auto scroll = [&] {
    s = platform::ScrollSurfacePixels(s, 0, -18, moved, true, left.Rects());
    top += 18;
    drawLines(size.cy - 18, size.cy);
  };
  drawLines(0, size.cy);
  const long ring = long(size_t(stride) * (size.cy + size.cy / 2) / 1024);
  const long view = long(size_t(stride) * size.cy / 1024);
  // The view stands still twice: after 40 strips it runs past the ring's end into the second mapping, with its room
  // beyond it all in the second mapping; after 117 (2106 rows of a ring of about 1620) it lies in the first mapping
  // again, 486 rows in, its room running over the first mapping's end 486 rows into the second.
  int strips = 0;
  for (int stop : {40, 117}) {
    for (; strips < stop; ++strips) scroll();
    ASSERT_EQ(linesShown(), -1) << "after " << stop << " strips";
    const long twice = RingKilobytesOnce(ringStart, [&](long kilobytes) { return kilobytes > ring * 19 / 10; });
    EXPECT_GT(twice, ring * 19 / 10) << "a scrolling ring has its pages in place in both mappings, " << stop;
    // Left alone, the ring soon holds its view once (the wait ends as soon as it does).
    long still = twice;
    for (int waited = 0; waited < 30000 && still > view + 64; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      still = RingKilobytes(ringStart);
    }
    EXPECT_LE(still, view + 64) << "kilobytes of a still ring of " << ring << " with a view of " << view << ", "
                                << stop;
    EXPECT_EQ(linesShown(), -1) << "first wrong row after standing still, " << stop;
    scroll();
    ++strips;
    EXPECT_EQ(linesShown(), -1) << "first wrong row after the next scroll, " << stop;
    // The scroll put the pages back in both mappings, so the scrolls after it walk into no page out of place (the
    // resident size, not a count of faults: a sanitizer's shadow memory faults for the strips drawn too).
    EXPECT_GT(RingKilobytes(ringStart), ring * 19 / 10)
        << "kilobytes of a ring of " << ring << " scrolling again, " << stop;
  }
  for (int n = 0; n < 20; ++n) scroll();
  EXPECT_EQ(linesShown(), -1);
  cairo_surface_destroy(s);
}
