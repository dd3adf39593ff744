/*
 * Does the set arithmetic on plain rectangle lists. Cut is the core: Add cuts a new rectangle by
 * those already held and Subtract cuts the held ones by the rectangle removed, so no point is
 * covered twice. The overloads taking a region apply the single-rectangle forms to its rectangles
 * in turn. Neighbouring pieces are not merged, so taking a hole out and adding it back leaves more
 * rectangles for the same area.
 */
#include "platform/window/region.h"

#include <algorithm>

#include "platform/window/window_constants.h"

namespace platform {

namespace {
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
// Appends the parts of a that lie outside b.
void Cut(const RECT& a, const RECT& b, std::vector<RECT>& out) {
  if (!Overlap(a, b)) {
    out.push_back(a);
    return;
  }
  // The strips above and below b take a's full width, the side strips only the shared rows, so no
  // two pieces overlap. Cutting {2,3,5,6} out of {0,0,10,10} gives {0,0,10,3}, {0,6,10,10},
  // {0,3,2,6} and {5,3,10,6}.
  if (a.top < b.top) out.push_back({a.left, a.top, a.right, b.top});
  if (b.bottom < a.bottom) out.push_back({a.left, b.bottom, a.right, a.bottom});
  LONG top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
  if (a.left < b.left) out.push_back({a.left, top, b.left, bottom});
  if (b.right < a.right) out.push_back({b.right, top, a.right, bottom});
}
}  // namespace

RECT Region::Bounds() const {
  if (m_rects.empty()) return RECT{0, 0, 0, 0};
  RECT b = m_rects[0];
  for (const RECT& r : m_rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(POINT p) const {
  for (const RECT& r : m_rects)
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& r) const {
  for (const RECT& m : m_rects)
    if (Overlap(m, r)) return true;
  return false;
}

void Region::Add(const RECT& r) {
  if (Empty(r)) return;
  std::vector<RECT> pieces{r};
  for (const RECT& m : m_rects) {
    std::vector<RECT> next;
    for (const RECT& p : pieces) Cut(p, m, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& o) {
  for (const RECT& r : o.m_rects) Add(r);
}

void Region::Subtract(const RECT& r) {
  if (Empty(r)) return;
  std::vector<RECT> out;
  for (const RECT& m : m_rects) Cut(m, r, out);
  m_rects.swap(out);
}

void Region::Subtract(const Region& o) {
  for (const RECT& r : o.m_rects) Subtract(r);
}

// An empty r leaves only empty overlaps and so clears the region, while Add and Subtract ignore an
// empty rectangle.
void Region::Intersect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& m : m_rects) {
    RECT i{std::max(m.left, r.left), std::max(m.top, r.top), std::min(m.right, r.right), std::min(m.bottom, r.bottom)};
    if (!Empty(i)) out.push_back(i);
  }
  m_rects.swap(out);
}

void Region::Intersect(const Region& o) {
  Region result;
  for (const RECT& r : o.m_rects) {
    Region part = *this;
    part.Intersect(r);
    // Appending without Add's cutting is enough: o's rectangles are disjoint, so the parts inside
    // them are too.
    result.m_rects.insert(result.m_rects.end(), part.m_rects.begin(), part.m_rects.end());
  }
  m_rects.swap(result.m_rects);
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : m_rects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

int Region::Kind() const {
  if (m_rects.empty()) return NULLREGION;
  return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace platform
