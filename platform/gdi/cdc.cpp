// CDC: attaching DCs, per-thread maps of wrappers, and the members that do more than forward.
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

// Holds one thread's wrappers by handle. Permanent entries point to objects owned elsewhere, while
// temporary ones were allocated by FromHandle and are deleted here.
struct DCMaps {
  std::unordered_map<HDC, CDC*> permanent;
  std::unordered_map<HDC, CDC*> temporary;
  void DeleteTemporary() {
    auto temps = std::move(temporary);
    temporary.clear();
    for (auto& [h, dc] : temps) {
      // Clearing both handles first keeps ~CDC from deleting a DC that the wrapper merely
      // borrowed.
      dc->m_hDC = dc->m_hAttribDC = nullptr;
      delete dc;
    }
  }
  ~DCMaps() { DeleteTemporary(); }
};

DCMaps& Maps() {
  thread_local DCMaps maps;
  return maps;
}

}  // namespace

CDC::~CDC() {
  // Detach runs before the delete, so the map entry is gone by the time the handle value can be
  // reused.
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  DCMaps& m = Maps();
  // Attached wrappers win over temporary ones, so a handle attached after a temporary wrapper was
  // made yields the attached object.
  if (auto it = m.permanent.find(h); it != m.permanent.end()) return it->second;
  if (auto it = m.temporary.find(h); it != m.temporary.end()) return it->second;
  CDC* dc = new CDC;
  dc->m_hDC = dc->m_hAttribDC = h;
  m.temporary[h] = dc;
  return dc;
}

void PASCAL CDC::DeleteTempMap() { Maps().DeleteTemporary(); }

BOOL CDC::Attach(HDC h) {
  if (!h) return FALSE;
  m_hDC = m_hAttribDC = h;
  Maps().permanent[h] = this;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) {
    auto& perm = Maps().permanent;
    // Erases only its own entry: if a second object has attached the same handle, the map names
    // that one and must keep it.
    if (auto it = perm.find(h); it != perm.end() && it->second == this) perm.erase(it);
  }
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

// A null dc passes a null HDC, which GDI takes to mean the screen. If creation fails, Attach
// receives null and returns FALSE.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

void CDC::DPtoLP(LPSIZE s) const {
  CSize w = GetWindowExt(), v = GetViewportExt();
  // The product is formed in 64 bits and llabs drops the sign: 50 with window extent 1000 and
  // viewport extent -500 gives 100. A zero divisor leaves the value unchanged.
  if (v.cx) s->cx = LONG(llabs((long long)s->cx * std::abs(w.cx) / v.cx));
  if (v.cy) s->cy = LONG(llabs((long long)s->cy * std::abs(w.cy) / v.cy));
}

void CDC::LPtoDP(LPSIZE s) const {
  CSize w = GetWindowExt(), v = GetViewportExt();
  if (w.cx) s->cx = LONG(llabs((long long)s->cx * std::abs(v.cx) / w.cx));
  if (w.cy) s->cy = LONG(llabs((long long)s->cy * std::abs(v.cy) / w.cy));
}

void CDC::DPtoHIMETRIC(LPSIZE s) const {
  int dx = GetDeviceCaps(LOGPIXELSX), dy = GetDeviceCaps(LOGPIXELSY);
  if (dx && dy) {
    s->cx = LONG((long long)s->cx * 2540 / dx);
    s->cy = LONG((long long)s->cy * 2540 / dy);
  }
}

void CDC::HIMETRICtoDP(LPSIZE s) const {
  int dx = GetDeviceCaps(LOGPIXELSX), dy = GetDeviceCaps(LOGPIXELSY);
  // Adding half of 2540 rounds to the nearest pixel: at 96 dpi one pixel converts to 26 HIMETRIC,
  // and (2496 + 1270) / 2540 brings back 1 where truncation would give 0.
  s->cx = LONG(((long long)s->cx * dx + 1270) / 2540);
  s->cy = LONG(((long long)s->cy * dy + 1270) / 2540);
}

void CDC::LPtoHIMETRIC(LPSIZE s) const {
  LPtoDP(s);
  DPtoHIMETRIC(s);
}

void CDC::HIMETRICtoLP(LPSIZE s) const {
  HIMETRICtoDP(s);
  DPtoLP(s);
}

void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
  ::SetBkColor(m_hDC, c);
  platform::gdi::DC* dc = platform::gdi::LookupDC(m_hDC);
  if (!dc || !r) return;
  platform::gdi::Brush b;
  b.kind = OBJ_BRUSH;
  b.color = c;
  platform::gdi::FillSurfaceRect(dc, platform::gdi::RectToSurface(dc, *r), &b, PATCOPY);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, c);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  // The top and left strips stop one pixel short, leaving the top-right and bottom-left corners to
  // br.
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  FillSolidRect(x + cx, y, -1, cy, br);
  FillSolidRect(x, y + cy, cx, -1, br);
}

int CDC::GetTextFace(CString& face) const {
  char buf[LF_FACESIZE] = {};
  int n = ::GetTextFace(m_hDC, LF_FACESIZE, buf);
  face = buf;
  return n;
}

CBrush* PASCAL CDC::GetHalftoneBrush() {
  static CBrush* brush = [] {
    WORD rows[8];
    for (int i = 0; i < 8; i++) rows[i] = WORD((i & 1) ? 0xAAAA : 0x5555);
    HBITMAP bm = ::CreateBitmap(8, 8, 1, 1, rows);
    auto* b = new CBrush;
    b->m_hObject = ::CreatePatternBrush(bm);  // process-wide, outside every thread's map of wrappers
    ::DeleteObject(bm);
    return b;
  }();
  return brush;
}

void CDC::DrawDragRect(LPCRECT r, SIZE size, LPCRECT last, SIZE size_last, CBrush* brush, CBrush* brush_last) {
  CBrush* halftone = GetHalftoneBrush();
  if (!brush) brush = halftone;
  // Defaults to the current brush, so a caller that changes brushes between moves must pass the
  // old one for the earlier frame to cancel out.
  if (!brush_last) brush_last = brush;
  platform::gdi::InvertDragFrames(m_hDC, r, size, (HBRUSH)*brush, last, size_last, (HBRUSH)*brush_last);
}
