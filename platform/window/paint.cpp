// Update regions, WM_PAINT generation, BeginPaint/EndPaint, window DCs and ScrollWindowEx on the root surface.
#include <algorithm>
#include <atomic>
#include <map>

#include "platform/window/display_backend.h"
#include "platform/window/screen_overlay.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/window/caret.h"
#include "platform/window/paint.h"
#include "platform/window/window_internal.h"

namespace platform::wm {

namespace {

RECT LocalClient(const Window* w) { return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}; }

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Offset(RECT r, POINT d) {
  OffsetRect(&r, d.x, d.y);
  return r;
}

POINT Sub(POINT a, POINT b) { return POINT{a.x - b.x, a.y - b.y}; }

// Rectangle of a window (or of its client area) in the surface of its root window.
RECT InRoot(Window* w, bool client) {
  Window* root = Root(w);
  POINT base = WindowOrigin(root);
  if (client) return Offset(LocalClient(w), Sub(ClientOrigin(w), base));
  return Offset(RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}, Sub(WindowOrigin(w), base));
}

// The part of a window's client (or whole) area that is not covered by ancestors' edges, siblings above it when it
// clips siblings, and its children when it clips children; in root-surface coordinates.
// The area a window covers in its root's surface: its rectangle, cut to its window region when it has one.
Region Shape(Window* w) {
  Region reg(InRoot(w, false));
  if (w->shape) {
    Region shape = *w->shape;
    const RECT box = InRoot(w, false);
    shape.Offset(box.left, box.top);
    reg.Intersect(shape);
  }
  return reg;
}

Region Visible(Window* w, bool client, bool clipChildren) {
  Region reg(InRoot(w, client));
  if (w->shape) reg.Intersect(Shape(w));
  Window* root = Root(w);
  for (Window* a = w; a != root && a->parent; a = a->parent) {
    Window* p = a->parent;
    reg.Intersect(InRoot(p, true));
    if (a->style & WS_CLIPSIBLINGS) {
      for (Window* s : p->children) {
        if (s == a) break;
        if (s->style & WS_VISIBLE) reg.Subtract(Shape(s));
      }
    }
  }
  if (clipChildren)
    for (Window* c : w->children)
      if (c->style & WS_VISIBLE) reg.Subtract(Shape(c));
  return reg;
}

HRGN ToHrgn(const Region& r) {
  // Started from the first rectangle: a one-rectangle region (a scroll's strip) takes no union.
  const std::vector<RECT>& rects = r.Rects();
  if (rects.empty()) return CreateRectRgn(0, 0, 0, 0);
  HRGN h = CreateRectRgnIndirect(&rects.front());
  for (size_t i = 1; i < rects.size(); ++i) {
    HRGN part = CreateRectRgnIndirect(&rects[i]);
    CombineRgn(h, h, part, RGN_OR);
    DeleteObject(part);
  }
  return h;
}

// The rectangles of a drawing region, found by splitting its box until each part is wholly in or out.
void FromHrgn(HRGN h, const RECT& box, Region& out, int depth = 0) {
  if (Empty(box) || !RectInRegion(h, &box)) return;
  HRGN boxRgn = CreateRectRgnIndirect(&box);
  HRGN rest = CreateRectRgn(0, 0, 0, 0);
  int kind = CombineRgn(rest, boxRgn, h, RGN_DIFF);
  DeleteObject(boxRgn);
  DeleteObject(rest);
  if (kind == NULLREGION || depth > 24) {
    out.Add(box);
    return;
  }
  LONG w = box.right - box.left, hgt = box.bottom - box.top;
  if (w >= hgt) {
    LONG mid = box.left + w / 2;
    FromHrgn(h, RECT{box.left, box.top, mid, box.bottom}, out, depth + 1);
    FromHrgn(h, RECT{mid, box.top, box.right, box.bottom}, out, depth + 1);
  } else {
    LONG mid = box.top + hgt / 2;
    FromHrgn(h, RECT{box.left, box.top, box.right, mid}, out, depth + 1);
    FromHrgn(h, RECT{box.left, mid, box.right, box.bottom}, out, depth + 1);
  }
}

Region RegionOf(HRGN h) {
  Region r;
  RECT box;
  if (h && GetRgnBox(h, &box) != ERROR) FromHrgn(h, box, r);
  return r;
}

bool IncludeChildren(Window* w, UINT flags) {
  if (flags & RDW_ALLCHILDREN) return true;
  if (flags & RDW_NOCHILDREN) return false;
  return !(w->style & WS_CLIPCHILDREN);
}

// Adds (or removes) a client-coordinates region to the update state of a window and, as told, of its children.
void Apply(Window* w, const Region& area, UINT flags) {
  if (!IsVisibleChain(w)) return;
  Region part = area;
  part.Intersect(LocalClient(w));
  if (flags & RDW_INVALIDATE) {
    w->update.Add(part);
    if ((flags & RDW_ERASE) && !part.IsEmpty()) w->erase = true;
    if (flags & RDW_FRAME) w->ncPaint = true;
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  } else if (flags & RDW_VALIDATE) {
    w->update.Subtract(part);
    if (w->update.IsEmpty() || (flags & RDW_NOERASE)) w->erase = false;
    if (flags & RDW_NOFRAME) w->ncPaint = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  }
  if (!IncludeChildren(w, flags)) return;
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    Region childArea = area;
    childArea.Intersect(c->rect);
    if (childArea.IsEmpty()) continue;
    UINT childFlags = flags | RDW_ALLCHILDREN;
    // The frame of the child is redrawn too when the area reaches it.
    Region frame = childArea;
    frame.Subtract(c->client);
    if ((flags & RDW_INVALIDATE) && !frame.IsEmpty()) c->ncPaint = true;
    childArea.Offset(-c->client.left, -c->client.top);
    Apply(c, childArea, childFlags & ~RDW_FRAME);
  }
}

void PaintNow(Window* w, bool children) {
  HWND hwnd = w->hwnd;
  // A pending frame is drawn by BeginPaint when the client is painted too.
  if (w->ncPaint && w->update.IsEmpty() && !w->internalPaint) {
    w->ncPaint = false;
    CallProc(w, WM_NCPAINT, 1, 0);
    if (!IsWindow(hwnd)) return;
  }
  if (!w->update.IsEmpty() || w->internalPaint) {
    CallProc(w, WM_PAINT, 0, 0);
    if (!IsWindow(hwnd)) return;
  }
  if (!children) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids)
    if (Window* c = Get(k))
      if (c->style & WS_VISIBLE) PaintNow(c, true);
}

Window* FindIn(Window* w) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  if (!w->update.IsEmpty() || w->internalPaint || w->ncPaint) return w;
  for (Window* c : w->children)
    if (Window* f = FindIn(c)) return f;
  return nullptr;
}

struct DcRecord {
  HWND hwnd;
  RECT drawable;  // bounds of what the DC may draw (root coordinates): what is presented when it is released
};
std::map<HDC, DcRecord>& OpenDCs() {
  static std::map<HDC, DcRecord> dcs;
  return dcs;
}

// The window whose painting LockWindowUpdate holds back (with its children), and whether anything was drawn or
// invalidated in it meanwhile.
std::atomic<HWND> g_lockedWindow{nullptr};
std::atomic<bool> g_lockedTouched{false};

bool InLockedWindow(Window* w) {
  HWND locked = g_lockedWindow.load();
  if (!locked) return false;
  for (; w; w = w->parent)
    if (w->hwnd == locked) return true;
  return false;
}

HDC MakeDC(Window* w, bool client, const Region& given) {
  Window* root = Root(w);
  // A locked window's DCs draw nothing: its pixels stay as they were until it is unlocked and repainted.
  const bool locked = InLockedWindow(w);
  if (locked) g_lockedTouched = true;
  static const Region kNothing;
  const Region& clip = locked ? kNothing : given;
  SIZE size{root->rect.right - root->rect.left, root->rect.bottom - root->rect.top};
  cairo_surface_t* surface = platform::Backend().Surface(root->hwnd, size);
  if (!surface) return nullptr;
  RECT area = InRoot(w, client);
  HRGN h = ToHrgn(clip);
  HDC dc = platform::CreateSurfaceDCWithRegion(surface, POINT{area.left, area.top}, h, w->hwnd);
  DeleteObject(h);
  if (dc) OpenDCs()[dc] = DcRecord{w->hwnd, clip.Bounds()};
  return dc;
}

// At most this many rectangles wait for a composed frame; beyond, they are shown as their bounds.
const size_t kFrameRects = 32;

void Present(Window* w, const RECT& rootRect) {
  Window* root = Root(w);
  if (!(root->exStyle & WS_EX_COMPOSITED) || root == M().desktop) {
    platform::Backend().Present(root->hwnd, rootRect);
    return;
  }
  // Shown with the rest of its frame.
  std::vector<RECT>& damage = root->frameDamage;
  RECT merged;
  for (const RECT& r : damage)
    if (UnionRect(&merged, &r, &rootRect) && EqualRect(&merged, &r)) return;
  damage.push_back(rootRect);
  if (damage.size() > kFrameRects) {
    RECT bounds = damage.front();
    for (const RECT& r : damage) UnionRect(&bounds, &bounds, &r);
    damage.assign(1, bounds);
  }
}

}  // namespace

void InvalidateClient(Window* w, const RECT* rect, bool erase, bool children) {
  Region area(rect ? *rect : LocalClient(w));
  Apply(w, area, RDW_INVALIDATE | (erase ? RDW_ERASE : 0) | (children ? RDW_ALLCHILDREN : RDW_NOCHILDREN));
}

void InvalidateFrame(Window* w) {
  if (IsVisibleChain(w)) w->ncPaint = true;
}

Window* FindPaintWindow(ThreadQueue& q, HWND filter) {
  if (filter) {
    Window* f = Get(filter);
    if (!f || f->queue.get() != &q || !IsVisibleChain(f)) return nullptr;
    return FindIn(f);
  }
  for (Window* top : M().desktop->children) {
    if (top->queue.get() != &q) continue;
    if (Window* f = FindIn(top)) return f;
  }
  return nullptr;
}

void ReleaseSurface(Window* w) {
  if (w->parent == M().desktop || !w->parent) platform::Backend().ReleaseSurface(w->hwnd);
  w->frameDamage.clear();
}

void PresentComposedFrames(ThreadQueue& q) {
  std::vector<std::pair<HWND, std::vector<RECT>>> frames;
  for (Window* top : M().desktop->children)
    if (top->queue.get() == &q && !top->frameDamage.empty()) frames.emplace_back(top->hwnd, std::vector<RECT>());
  if (frames.empty() || FindPaintWindow(q, nullptr)) return;
  for (auto& [hwnd, rects] : frames)
    if (Window* top = Get(hwnd)) rects.swap(top->frameDamage);
  for (auto& [hwnd, rects] : frames)
    if (!rects.empty()) platform::Backend().PresentFrame(hwnd, rects);
}

}  // namespace platform::wm

using namespace platform::wm;
using platform::Region;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) return RedrawWindow(nullptr, rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  Apply(w, Region(rect ? *rect : RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}),
        RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
  return TRUE;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  // The window owns the region from here on.
  if (region) {
    w->shape = RegionOf(region);
    DeleteObject(region);
  } else {
    w->shape.reset();
  }
  if (redraw && w->parent) {
    RECT area = w->rect;
    if (w->parent != M().desktop) InvalidateRect(w->parent->hwnd, &area, TRUE);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  Window* w = Get(hwnd);
  if (!w || !region || !w->shape) return ERROR;
  HRGN shape = ToHrgn(*w->shape);
  const int kind = CombineRgn(region, shape, nullptr, RGN_COPY);
  DeleteObject(shape);
  return kind;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  Apply(w, RegionOf(region), RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  Apply(w, Region(rect ? *rect : RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}),
        RDW_VALIDATE);
  if (!rect) w->internalPaint = false;
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  if (!region) return ValidateRect(hwnd, nullptr);
  Apply(w, RegionOf(region), RDW_VALIDATE);
  return TRUE;
}

namespace {
void EraseNow(Window* w) {
  HWND hwnd = w->hwnd;
  if (w->ncPaint) {
    w->ncPaint = false;
    CallProc(w, WM_NCPAINT, 1, 0);
    if (!IsWindow(hwnd)) return;
  }
  if (w->erase) {
    w->erase = false;
    Region clip = Visible(w, true, (w->style & WS_CLIPCHILDREN) != 0);
    RECT area = InRoot(w, true);
    Region upd = w->update;
    upd.Offset(area.left, area.top);
    clip.Intersect(upd);
    HDC dc = MakeDC(w, true, clip);
    if (!dc) return;
    BOOL erased = (BOOL)CallProc(w, WM_ERASEBKGND, (WPARAM)dc, 0);
    if (!erased && IsWindow(hwnd)) w->erase = true;
    ReleaseDC(hwnd, dc);
  }
}
}  // namespace

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  if (erase && !w->update.IsEmpty()) EraseNow(w);
  if (!(w = Get(hwnd))) return FALSE;
  if (rect) *rect = w->update.Bounds();
  return !w->update.IsEmpty();
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = Get(hwnd);
  if (!w || !region) return ERROR;
  if (erase && !w->update.IsEmpty()) EraseNow(w);
  if (!(w = Get(hwnd))) return ERROR;
  HRGN h = ToHrgn(w->update);
  int kind = CombineRgn(region, h, nullptr, RGN_COPY);
  DeleteObject(h);
  return kind;
}

BOOL UpdateWindow(HWND hwnd) { return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags) {
  Window* w = hwnd ? Get(hwnd) : M().desktop;
  if (!w) return FALSE;
  if (w == M().desktop) {
    std::vector<HWND> tops;
    for (Window* c : w->children) tops.push_back(c->hwnd);
    for (HWND t : tops) {
      Window* tw = Get(t);
      if (!tw || tw->queue.get() != &CurrentQueue()) continue;
      RedrawWindow(t, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    }
    return TRUE;
  }
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
    Region area;
    if (region)
      area = RegionOf(region);
    else if (update)
      area.Add(*update);
    else
      area.Add(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
    Apply(w, area, flags);
    if ((flags & RDW_VALIDATE) && (flags & RDW_NOFRAME)) w->ncPaint = false;
  }
  if (flags & RDW_UPDATENOW) {
    PaintNow(w, IncludeChildren(w, flags));
  } else if (flags & RDW_ERASENOW) {
    EraseNow(w);
  }
  return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
  if (hwnd) {
    // One window at a time.
    if (!Get(hwnd)) return FALSE;
    HWND none = nullptr;
    g_lockedTouched = false;
    return g_lockedWindow.compare_exchange_strong(none, hwnd) ? TRUE : FALSE;
  }
  HWND was = g_lockedWindow.exchange(nullptr);
  // What was held back is painted now.
  if (was && g_lockedTouched && Get(was))
    RedrawWindow(was, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  std::shared_ptr<Window> keep = GetShared(hwnd);
  Window* w = keep.get();
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  platform::HideCaretForPaint(hwnd);
  if (w->ncPaint) {
    w->ncPaint = false;
    CallProc(w, WM_NCPAINT, 1, 0);
    if (!IsWindow(hwnd)) return nullptr;
  }
  Region update = w->update;
  w->update.Clear();
  w->internalPaint = false;
  bool erase = w->erase;
  w->erase = false;
  ps->rcPaint = update.Bounds();
  Region clip = Visible(w, true, (w->style & WS_CLIPCHILDREN) != 0);
  RECT area = InRoot(w, true);
  update.Offset(area.left, area.top);
  clip.Intersect(update);
  HDC dc = MakeDC(w, true, clip);
  ps->hdc = dc;
  // fErase tells the painter that the background still needs erasing.
  ps->fErase = FALSE;
  if (erase && dc) ps->fErase = CallProc(w, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Releasing the DC presents what it could draw: the painted part of the update region.
  if (ps->hdc) ReleaseDC(hwnd, ps->hdc);
  platform::ShowCaretAfterPaint(hwnd);
  return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clipRgn, DWORD flags) {
  Window* w = hwnd ? Get(hwnd) : nullptr;
  if (hwnd && !w) return nullptr;
  if (!w) w = M().desktop;
  if (w == M().desktop) {
    // The screen's DC draws on the overlay above every window.
    return platform::OpenScreenDC();
  }
  bool client = !(flags & DCX_WINDOW);
  bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
  Region clip = Visible(w, client, clipChildren);
  if (clipRgn && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    Region r = RegionOf(clipRgn);
    RECT area = InRoot(w, client);
    r.Offset(area.left, area.top);
    if (flags & DCX_INTERSECTRGN)
      clip.Intersect(r);
    else
      clip.Subtract(r);
  }
  return MakeDC(w, client, clip);
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

int ReleaseDC(HWND, HDC hdc) {
  if (!hdc) return 0;
  auto& dcs = OpenDCs();
  auto it = dcs.find(hdc);
  if (it == dcs.end()) {
    bool screen = platform::IsScreenDC(hdc);
    DeleteDC(hdc);
    if (screen) {
      platform::Backend().ScreenDrawn();
      platform::TrimScreenOverlay();
    }
    return 1;
  }
  HWND owner = it->second.hwnd;
  RECT drawable = it->second.drawable;
  dcs.erase(it);
  Window* w = Get(owner);
  if (w && !IsRectEmpty(&drawable)) Present(w, drawable);
  platform::DestroySurfaceDC(hdc);
  return 1;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRegion,
                   LPRECT updateRect, UINT flags) {
  std::shared_ptr<Window> keep = GetShared(hwnd);
  Window* w = keep.get();
  if (!w) return ERROR;
  RECT client = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  RECT src = client, clip = client;
  if (scrollRect) IntersectRect(&src, scrollRect, &client);
  if (clipRect) IntersectRect(&clip, clipRect, &client);
  Region exposed;
  // Children that SW_SCROLLCHILDREN moves along: those meeting the scrolled area.
  auto scrolls = [&](Window* c) {
    return (flags & SW_SCROLLCHILDREN) && (!scrollRect || Region(c->rect).Intersects(src));
  };
  // The caret is taken off while its pixels move and put back where its text went.
  platform::HideCaretForPaint(hwnd);
  if (!Empty(src) && !Empty(clip)) {
    exposed.Add(src);
    exposed.Intersect(clip);
    RECT moved = src;
    OffsetRect(&moved, dx, dy);
    RECT dst;
    IntersectRect(&dst, &moved, &clip);
    bool visible = IsVisibleChain(w);
    if (!Empty(dst) && visible && (dx || dy)) {
      // Move the pixels on the root surface, within what the window can show.
      Window* root = Root(w);
      cairo_surface_t* s = platform::Backend().ExistingSurface(root->hwnd);
      RECT area = InRoot(w, true);
      if (s) {
        bool clipChildren = (w->style & WS_CLIPCHILDREN) != 0;
        // Where the window's own pixels are now, and where it shows once scrolled children have moved.
        Region from = Visible(w, true, clipChildren);
        Region to = from;
        if (clipChildren && (flags & SW_SCROLLCHILDREN)) {
          to = Visible(w, true, false);
          for (Window* c : w->children) {
            if (!(c->style & WS_VISIBLE)) continue;
            RECT r = InRoot(c, false);
            if (scrolls(c)) OffsetRect(&r, dx, dy);
            to.Subtract(r);
          }
        }
        RECT dstRoot = dst;
        OffsetRect(&dstRoot, area.left, area.top);
        to.Intersect(dstRoot);
        Region vis = to;
        from.Offset(dx, dy);
        vis.Intersect(from);
        // Source and destination both stay on the surface.
        RECT surface{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
        vis.Intersect(surface);
        OffsetRect(&surface, dx, dy);
        vis.Intersect(surface);
        // With SW_INVALIDATE the part of the scrolled area that the move leaves is painted again before it is
        // shown (the Present below covers only where pixels went): its pixels need not be kept. Children's pixels
        // stay as they are.
        Region repainted;
        if (flags & SW_INVALIDATE) {
          repainted = exposed;
          repainted.Subtract(dst);
          repainted.Offset(area.left, area.top);
          repainted.Intersect(Visible(w, true, true));
          repainted.Intersect(RECT{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)});
        }
        platform::Backend().ScrollPixels(root->hwnd, dx, dy, vis.Rects(), repainted.Rects());
        Present(w, dstRoot);
        // What the window shows there but had no pixels of its own to move in (they were covered, or out of
        // sight) is painted again.
        to.Subtract(vis);
        to.Offset(-area.left, -area.top);
        exposed.Subtract(dst);
        exposed.Add(to);
      } else {
        exposed.Subtract(dst);
      }
    } else if (!(dx || dy)) {
      exposed.Clear();
    }
    // Pending updates inside the scrolled area move with the pixels.
    Region inside = w->update;
    inside.Intersect(src);
    if (!inside.IsEmpty()) {
      w->update.Subtract(src);
      inside.Offset(dx, dy);
      inside.Intersect(clip);
      w->update.Add(inside);
    }
  }
  platform::ScrollCaret(hwnd, src, dx, dy);
  platform::ShowCaretAfterPaint(hwnd);
  if (flags & SW_SCROLLCHILDREN) {
    std::vector<HWND> kids;
    for (Window* c : w->children)
      if (scrolls(c)) kids.push_back(c->hwnd);
    for (HWND k : kids) {
      Window* c = Get(k);
      if (!c) continue;
      SetWindowPos(k, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      if ((c = Get(k)) && (c->style & WS_VISIBLE)) {
        InvalidateFrame(c);
        InvalidateClient(c, nullptr, true, true);
      }
    }
  }
  if (updateRect) *updateRect = exposed.Bounds();
  if (updateRegion) {
    HRGN h = ToHrgn(exposed);
    CombineRgn(updateRegion, h, nullptr, RGN_COPY);
    DeleteObject(h);
  }
  if ((flags & SW_INVALIDATE) && !exposed.IsEmpty() && (w = Get(hwnd)))
    Apply(w, exposed, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                          ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
  return exposed.Kind();
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
  return ScrollWindowEx(hwnd, dx, dy, scrollRect, clipRect, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scrollRect ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

HBRUSH GetSysColorBrush(int index) {
  static std::map<int, std::pair<COLORREF, HBRUSH>> brushes;
  if (index < 0 || index > COLOR_MENUBAR) return nullptr;
  COLORREF c = GetSysColor(index);
  auto it = brushes.find(index);
  if (it != brushes.end() && it->second.first == c) return it->second.second;
  // Brushes of an earlier colour stay alive: callers may still hold them.
  HBRUSH b = CreateSolidBrush(c);
  brushes[index] = {c, b};
  return b;
}
