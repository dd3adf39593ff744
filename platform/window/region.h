// A region as a set of disjoint rectangles: the window manager's update and visible areas.
#pragma once
#include <vector>

#include "platform/base/geometry.h"

namespace platform {

class Region {
public:
  Region() = default;
  explicit Region(const RECT& r) { Add(r); }

  bool IsEmpty() const { return m_rects.empty(); }
  void Clear() { m_rects.clear(); }
  const std::vector<RECT>& Rects() const { return m_rects; }
  RECT Bounds() const;
  bool Contains(POINT p) const;
  bool Intersects(const RECT& r) const;

  void Add(const RECT& r);
  void Add(const Region& o);
  void Subtract(const RECT& r);
  void Subtract(const Region& o);
  void Intersect(const RECT& r);
  void Intersect(const Region& o);
  void Offset(int dx, int dy);
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;

private:
  std::vector<RECT> m_rects;
};

}  // namespace platform
