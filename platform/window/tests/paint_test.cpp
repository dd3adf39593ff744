#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "platform/window/display_backend.h"
#include "platform/gdi/gdi.h"
#include "platform/window/caret.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/tests/test_support.h"

using namespace wmtest;
using platform::headless::GetWindowPixel;
using platform::headless::PumpUntilIdle;

namespace {

struct PaintRecord {
  HWND hwnd;
  RECT rc;
};
std::vector<PaintRecord> g_paints;
std::map<HWND, COLORREF>* g_fill;

// Paints each window in its own colour (when it has one) and records what it was asked to paint.
bool PaintHandler(HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
  if (m != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  g_paints.push_back(PaintRecord{h, ps.rcPaint});
  auto it = g_fill->find(h);
  if (dc && it != g_fill->end()) {
    HBRUSH b = CreateSolidBrush(it->second);
    RECT c;
    GetClientRect(h, &c);
    FillRect(dc, &c, b);
    DeleteObject(b);
  }
  EndPaint(h, &ps);
  *r = 0;
  return true;
}

class PaintTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_paints.clear();
    g_fill = &fill;
    Handler() = PaintHandler;
    top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
    PumpUntilIdle();
    g_paints.clear();
  }
  int Paints(HWND h) {
    int n = 0;
    for (auto& p : g_paints) n += p.hwnd == h;
    return n;
  }
  std::map<HWND, COLORREF> fill;
  HWND top = nullptr;
};

}  // namespace

TEST_F(PaintTest, InvalidationGivesOnePaintWithTheUnionAfterPostedMessages) {
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 45};
  InvalidateRect(top, &a, TRUE);
  InvalidateRect(top, &b, FALSE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(top, &u, FALSE));
  EXPECT_TRUE(EqualRect(&u, &(const RECT&)RECT{10, 10, 60, 45}));
  PostMessage(top, WM_USER, 0, 0);
  Log().clear();
  PumpUntilIdle();
  EXPECT_EQ(Paints(top), 1);
  ASSERT_FALSE(g_paints.empty());
  EXPECT_TRUE(EqualRect(&g_paints[0].rc, &u));
  std::vector<UINT> order = Messages(top, {WM_NCPAINT, WM_ERASEBKGND});
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT}));
  EXPECT_FALSE(GetUpdateRect(top, &u, FALSE));

  InvalidateRect(top, &a, TRUE);
  ValidateRect(top, nullptr);
  PumpUntilIdle();
  EXPECT_EQ(Paints(top), 1);  // validated: no second paint
}

TEST_F(PaintTest, RegionsInvalidateValidateAndReadBack) {
  HRGN l = CreateRectRgn(0, 0, 40, 10);
  HRGN bar = CreateRectRgn(0, 0, 10, 40);
  CombineRgn(l, l, bar, RGN_OR);
  InvalidateRgn(top, l, FALSE);
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(top, got, FALSE), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(got, l));
  EXPECT_FALSE(PtInRegion(got, 20, 20));
  ValidateRgn(top, bar);
  EXPECT_EQ(GetUpdateRgn(top, got, FALSE), SIMPLEREGION);
  RECT box;
  GetRgnBox(got, &box);
  EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT{10, 0, 40, 10}));
  // RedrawWindow paints at once, without a queued WM_PAINT.
  g_paints.clear();
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(Paints(top), 1);
  EXPECT_EQ(GetUpdateRgn(top, got, FALSE), NULLREGION);
  DeleteObject(l);
  DeleteObject(bar);
  DeleteObject(got);
}

TEST_F(PaintTest, PaintingDrawsOnTheWindowSurfaceAndChildrenAreClipped) {
  SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) | WS_CLIPCHILDREN);
  HWND child = Child(top, 1, RECT{20, 20, 70, 60});
  fill[top] = RGB(255, 0, 0);
  fill[child] = RGB(0, 0, 255);
  InvalidateRect(top, nullptr, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(GetWindowPixel(top, POINT{5, 5}), RGB(255, 0, 0));
  EXPECT_EQ(GetWindowPixel(top, POINT{30, 30}), RGB(0, 0, 255));
  EXPECT_EQ(GetWindowPixel(child, POINT{0, 0}), RGB(0, 0, 255));
  // The parent repaints around its child without covering it.
  fill[top] = RGB(0, 255, 0);
  InvalidateRect(top, nullptr, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(GetWindowPixel(top, POINT{5, 5}), RGB(0, 255, 0));
  EXPECT_EQ(GetWindowPixel(child, POINT{10, 10}), RGB(0, 0, 255));
  // The frame is drawn by the window manager: the caption in the active caption colour.
  RECT wr;
  GetWindowRect(top, &wr);
  POINT cap{wr.left + 40, wr.top + 10};
  ScreenToClient(top, &cap);
  EXPECT_EQ(GetWindowPixel(top, cap), GetSysColor(COLOR_ACTIVECAPTION));

  std::string path = std::string(::testing::TempDir()) + "window_snapshot.png";
  EXPECT_TRUE(platform::headless::SnapshotWindow(top, path));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(sig[1], 'P');
  std::remove(path.c_str());
}

TEST_F(PaintTest, ErasingUsesTheClassBrush) {
  InvalidateRect(top, nullptr, TRUE);
  fill.clear();
  PumpUntilIdle();
  EXPECT_EQ(GetWindowPixel(top, POINT{100, 100}), RGB(255, 255, 255));
}

TEST_F(PaintTest, ScrollWindowExMovesPixelsAndInvalidatesOnlyTheUncoveredStrip) {
  fill[top] = RGB(0, 0, 255);
  InvalidateRect(top, nullptr, TRUE);
  PumpUntilIdle();
  // A red band at rows 50..59 to follow.
  HDC dc = GetDC(top);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT band{0, 50, 100, 60};
  FillRect(dc, &band, red);
  DeleteObject(red);
  ReleaseDC(top, dc);
  RECT client;
  GetClientRect(top, &client);
  // A caret in the band travels with it.
  CreateCaret(top, nullptr, 2, 10);
  SetCaretPos(10, 50);
  ShowCaret(top);
  EXPECT_EQ(GetWindowPixel(top, POINT{10, 50}), RGB(0, 255, 255));
  RECT upd;
  int kind = ScrollWindowEx(top, 0, -20, nullptr, nullptr, nullptr, &upd, SW_INVALIDATE);
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_EQ(caret.y, 30);
  EXPECT_EQ(GetWindowPixel(top, POINT{10, 30}), RGB(0, 255, 255));
  EXPECT_EQ(GetWindowPixel(top, POINT{10, 45}), RGB(0, 0, 255));  // no inverted trail
  DestroyCaret();
  EXPECT_EQ(kind, SIMPLEREGION);
  EXPECT_TRUE(EqualRect(&upd, &(const RECT&)RECT{0, client.bottom - 20, client.right, client.bottom}));
  RECT pending;
  GetUpdateRect(top, &pending, FALSE);
  EXPECT_TRUE(EqualRect(&pending, &upd));
  EXPECT_EQ(GetWindowPixel(top, POINT{10, 30}), RGB(255, 0, 0));
  EXPECT_EQ(GetWindowPixel(top, POINT{10, 39}), RGB(255, 0, 0));
  EXPECT_EQ(GetWindowPixel(top, POINT{10, 40}), RGB(0, 0, 255));
  g_paints.clear();
  PumpUntilIdle();
  ASSERT_EQ(Paints(top), 1);
  EXPECT_TRUE(EqualRect(&g_paints[0].rc, &upd));

  // A horizontal scroll of part of the client area.
  RECT part{0, 0, 200, 100};
  ScrollWindowEx(top, 30, 0, &part, &part, nullptr, &upd, SW_INVALIDATE);
  EXPECT_TRUE(EqualRect(&upd, &(const RECT&)RECT{0, 0, 30, 100}));
  ValidateRect(top, nullptr);
  EXPECT_EQ(ScrollWindowEx(top, 0, 0, nullptr, nullptr, nullptr, &upd, SW_INVALIDATE), NULLREGION);

  // A window partly covered by a sibling above it moves the pixels it shows, around the sibling, and a window
  // that reaches past its parent's edge reads nothing outside the surface.
  HWND below = Child(top, 5, RECT{0, 0, 120, 120}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND above = Child(top, 6, RECT{40, 40, 80, 80}, WS_CHILD | WS_VISIBLE);
  SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  fill[below] = RGB(0, 0, 255);
  fill[above] = RGB(0, 255, 0);
  PumpUntilIdle();
  HDC bdc = GetDC(below);
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  RECT stripe{0, 100, 120, 110};
  FillRect(bdc, &stripe, yellow);
  DeleteObject(yellow);
  ReleaseDC(below, bdc);
  ScrollWindowEx(below, 0, -70, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(GetWindowPixel(below, POINT{10, 35}), RGB(255, 255, 0));
  EXPECT_EQ(GetWindowPixel(below, POINT{100, 35}), RGB(255, 255, 0));
  EXPECT_EQ(GetWindowPixel(below, POINT{50, 50}), RGB(0, 255, 0));  // the sibling is untouched
  MoveWindow(below, 300, 200, 400, 400, FALSE);
  ScrollWindowEx(below, 30, 30, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
}

namespace {

// A window showing a document from (docX, docY) on: a row colour for each document row and a line of its own
// colour every 16 document columns, below a fixed header band; children fill themselves with their colour.
struct ScrolledDocument {
  int header = 0, docX = 0, docY = 0;
  std::map<HWND, COLORREF> children;

  void Paint(HWND h, HDC dc, const RECT& u) const {
    auto fill = [&](RECT r, COLORREF c) {
      HBRUSH b = CreateSolidBrush(c);
      FillRect(dc, &r, b);
      DeleteObject(b);
    };
    auto child = children.find(h);
    if (child != children.end()) return fill(u, child->second);
    for (int y = u.top; y < u.bottom; ++y) {
      int row = y + docY;
      fill(RECT{u.left, y, u.right, y + 1},
           y < header ? RGB(40, 40, 40) : RGB(row & 0xFF, (row >> 8) & 0xFF, (row * 7) & 0xFF));
    }
    RECT body{u.left, std::max(u.top, (LONG)header), u.right, u.bottom};
    for (int x = u.left; x < u.right && body.top < body.bottom; ++x)
      if ((x + docX) % 16 == 0) fill(RECT{x, body.top, x + 1, body.bottom}, RGB(255, ((x + docX) / 16) & 0xFF, 0));
  }
};

std::vector<uint32_t> SurfacePixels(HWND top) {
  cairo_surface_t* s = platform::Backend().ExistingSurface(top);
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = (const uint32_t*)(cairo_image_surface_get_data(s) + (size_t)y * stride);
    for (int x = 0; x < w; ++x) out.push_back(row[x] & 0xFFFFFF);
  }
  return out;
}

}  // namespace

// Scrolling moves the pixels that stay visible and the paint of the uncovered strip completes them: the window
// then shows what a whole repaint shows, after scrolls up and down, by one and many rows, sideways, with and without
// a scroll rectangle, with children moving along.
TEST_F(PaintTest, ScrollingAndPaintingTheUncoveredStripMatchesARepaint) {
  ScrolledDocument doc;
  Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == WM_ERASEBKGND) return *r = 1, true;
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    doc.Paint(h, dc, ps.rcPaint);
    EndPaint(h, &ps);
    return *r = 0, true;
  };
  struct Step {
    int dx, dy, times;
  };
  const std::vector<Step> steps = {{0, -1, 1},  {0, 1, 1},  {0, -20, 30}, {0, 20, 45}, {0, -150, 1},
                                   {0, 150, 1}, {-16, 0, 2}, {9, -5, 3},  {0, -300, 1}};
  for (DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)})
    for (bool band : {false, true}) {
      SCOPED_TRACE(testing::Message() << "clip children " << (clip != 0) << ", header band " << band);
      doc = ScrolledDocument{};
      HWND w = Top(WS_POPUP | WS_VISIBLE | clip, RECT{0, 0, 640, 400});
      RECT body{0, 0, 640, 400};
      UINT flags = SW_INVALIDATE | SW_ERASE;
      if (band) {
        doc.header = body.top = 24;
      } else {
        // Children of the document move with it.
        doc.children[Child(w, 1, RECT{100, 100, 180, 140})] = RGB(0, 0, 255);
        doc.children[Child(w, 2, RECT{500, 300, 620, 390})] = RGB(0, 200, 0);
        flags |= SW_SCROLLCHILDREN;
      }
      UpdateWindow(w);
      int n = 0;
      for (const Step& s : steps)
        for (int i = 0; i < s.times; ++i, ++n) {
          doc.docX -= s.dx;
          doc.docY -= s.dy;
          ScrollWindowEx(w, s.dx, s.dy, band ? &body : nullptr, band ? &body : nullptr, nullptr, nullptr, flags);
          UpdateWindow(w);
          std::vector<uint32_t> scrolled = SurfacePixels(w);
          RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
          std::vector<uint32_t> repainted = SurfacePixels(w);
          auto diff = std::mismatch(scrolled.begin(), scrolled.end(), repainted.begin());
          ASSERT_TRUE(diff.first == scrolled.end())
              << "scroll " << n << " by " << s.dx << "," << s.dy << ": pixel " << (diff.first - scrolled.begin()) % 640
              << "," << (diff.first - scrolled.begin()) / 640;
        }
      DestroyWindow(w);
    }
}

// A DC kept across a scroll still draws where its window is.
TEST_F(PaintTest, ADCHeldAcrossAScrollDrawsInPlace) {
  HWND w = Top(WS_POPUP | WS_VISIBLE, RECT{0, 0, 640, 400});
  UpdateWindow(w);
  HDC dc = GetDC(w);
  ScrollWindowEx(w, 0, -20, nullptr, nullptr, nullptr, nullptr, 0);
  SetPixel(dc, 5, 7, RGB(1, 2, 3));
  ReleaseDC(w, dc);
  EXPECT_EQ(GetWindowPixel(w, POINT{5, 7}), RGB(1, 2, 3));
}

TEST_F(PaintTest, ScrollBarClicksSendTheirCodes) {
  HWND w = CreateWindowEx(0, "VxaTest", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10, 200, 200, top, (HMENU)1,
                          nullptr, nullptr);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  platform::ScrollBarParts parts;
  ASSERT_TRUE(platform::GetScrollBarParts(w, SB_VERT, &parts));
  EXPECT_EQ(parts.bar.right - parts.bar.left, 16);
  EXPECT_FALSE(IsRectEmpty(&parts.thumb));
  RECT wr;
  GetWindowRect(w, &wr);
  auto at = [&](const RECT& r) { return POINT{wr.left + (r.left + r.right) / 2, wr.top + (r.top + r.bottom) / 2}; };
  auto codes = [&] {
    std::vector<int> c;
    for (const Logged& l : Log())
      if (l.hwnd == w && l.message == WM_VSCROLL) c.push_back(LOWORD(l.wParam));
    return c;
  };
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(at(parts.arrow2).x, at(parts.arrow2).y)), HTVSCROLL);
  PumpUntilIdle();
  Log().clear();
  POINT down = at(parts.arrow2);
  platform::headless::MouseDown(down);
  platform::headless::MouseUp(down);
  PumpUntilIdle();
  EXPECT_EQ(codes(), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));

  Log().clear();
  POINT page{down.x, down.y - 30};
  platform::headless::MouseDown(page);
  platform::headless::MouseUp(page);
  PumpUntilIdle();
  EXPECT_EQ(codes(), (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL}));

  Log().clear();
  POINT thumb = at(parts.thumb);
  platform::headless::MouseDown(thumb);
  platform::headless::MoveMouse(POINT{thumb.x, thumb.y + 60});
  platform::headless::MouseUp(POINT{thumb.x, thumb.y + 60});
  PumpUntilIdle();
  std::vector<int> c = codes();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], SB_THUMBTRACK);
  EXPECT_EQ(c[1], SB_THUMBPOSITION);
  EXPECT_EQ(c[2], SB_ENDSCROLL);
  int tracked = 0;
  for (const Logged& l : Log())
    if (l.message == WM_VSCROLL && LOWORD(l.wParam) == SB_THUMBPOSITION) tracked = HIWORD(l.wParam);
  EXPECT_GT(tracked, 20);
  EXPECT_LE(tracked, 90);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Count(w, WM_LBUTTONDOWN), 0);  // the window itself sees no client clicks

  // Nothing to scroll: the bar hides and the client grows.
  RECT before;
  GetClientRect(w, &before);
  SCROLLINFO none{sizeof none, SIF_RANGE | SIF_PAGE, 0, 5, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &none, TRUE);
  RECT after;
  GetClientRect(w, &after);
  EXPECT_EQ(after.right, before.right + 16);
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO keep{sizeof keep, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 5, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &keep, TRUE);
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 50, TRUE), 0);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);  // clamped to the range
}

TEST_F(PaintTest, NonClientHitTesting) {
  RECT wr;
  GetWindowRect(top, &wr);
  auto hit = [&](int x, int y) { return (int)SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(wr.left + x, wr.top + y)); };
  EXPECT_EQ(hit(100, 10), HTCAPTION);
  EXPECT_EQ(hit(1, 150), HTLEFT);
  EXPECT_EQ(hit(399, 150), HTRIGHT);
  EXPECT_EQ(hit(200, 299), HTBOTTOM);
  EXPECT_EQ(hit(1, 1), HTTOPLEFT);
  EXPECT_EQ(hit(100, 100), HTCLIENT);
  EXPECT_EQ(hit(390, 10), HTCLOSE);
  EXPECT_EQ((int)SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTNOWHERE);
}

TEST_F(PaintTest, LockWindowUpdateKeepsTheWindowsPixelsUntilItIsUnlocked) {
  fill[top] = RGB(200, 0, 0);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const POINT p{30, 30};
  ASSERT_EQ(GetWindowPixel(top, p), RGB(200, 0, 0));

  HWND other = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{500, 50, 700, 250});
  ASSERT_TRUE(LockWindowUpdate(top));
  EXPECT_FALSE(LockWindowUpdate(other)) << "one window at a time";
  // Neither a paint nor a DC of its own reaches the locked window's pixels.
  fill[top] = RGB(0, 0, 200);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(top);
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, green);
  DeleteObject(green);
  ReleaseDC(top, dc);
  PumpUntilIdle();
  EXPECT_EQ(GetWindowPixel(top, p), RGB(200, 0, 0));

  // Unlocked, the window paints what it holds now.
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  PumpUntilIdle();
  EXPECT_EQ(GetWindowPixel(top, p), RGB(0, 0, 200));
  EXPECT_TRUE(LockWindowUpdate(other));
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  EXPECT_FALSE(LockWindowUpdate(reinterpret_cast<HWND>(0x7654321)));
  DestroyWindow(other);
}

namespace {

TEST_F(PaintTest, AWindowRegionClipsPaintingAndHitTesting) {
  SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) | WS_CLIPCHILDREN);
  HWND child = Child(top, 1, RECT{20, 20, 70, 60});
  fill[top] = RGB(255, 0, 0);
  fill[child] = RGB(0, 0, 255);
  // The child keeps only its left half.
  EXPECT_EQ(SetWindowRgn(child, CreateRectRgn(0, 0, 25, 40), TRUE), 1);
  InvalidateRect(top, nullptr, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(GetWindowPixel(top, POINT{30, 30}), RGB(0, 0, 255));
  EXPECT_EQ(GetWindowPixel(top, POINT{60, 30}), RGB(255, 0, 0));  // the parent shows through
  auto at = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(top, &p);
    return WindowFromPoint(p);
  };
  EXPECT_EQ(at(30, 30), child);
  EXPECT_EQ(at(60, 30), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{60, 30}), top);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(child, copy), SIMPLEREGION);
  RECT box;
  GetRgnBox(copy, &box);
  EXPECT_EQ(box.right, 25);
  // Without a region the whole window paints and is hit again.
  EXPECT_EQ(SetWindowRgn(child, nullptr, TRUE), 1);
  PumpUntilIdle();
  EXPECT_EQ(GetWindowRgn(child, copy), ERROR);
  EXPECT_EQ(GetWindowPixel(top, POINT{60, 30}), RGB(0, 0, 255));
  EXPECT_EQ(at(60, 30), child);
  DeleteObject(copy);
}

}  // namespace

TEST_F(PaintTest, NonClientPaintingKeepsToTheRegionItIsGiven) {
  // A window point as a client point of the surface (negative above and left of the client area).
  RECT window, client{0, 0, 0, 0};
  GetWindowRect(top, &window);
  ClientToScreen(top, reinterpret_cast<POINT*>(&client));
  auto pixel = [&](int x, int y) { return GetWindowPixel(top, POINT{window.left + x - client.left, window.top + y - client.top}); };
  const int width = window.right - window.left, height = window.bottom - window.top;
  const COLORREF marker = RGB(255, 0, 255);
  auto mark = [&] {
    HDC dc = GetWindowDC(top);
    HBRUSH b = CreateSolidBrush(marker);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, b);
    DeleteObject(b);
    ReleaseDC(top, dc);
  };
  // Only the bottom border (screen coordinates): the caption keeps the marker.
  mark();
  HRGN bottom = CreateRectRgn(window.left, window.bottom - 3, window.right, window.bottom);
  SendMessage(top, WM_NCPAINT, (WPARAM)bottom, 0);
  DeleteObject(bottom);
  EXPECT_NE(pixel(width / 2, height - 2), marker);
  EXPECT_EQ(pixel(width / 2, 10), marker);
  // 1: the whole frame.
  mark();
  SendMessage(top, WM_NCPAINT, 1, 0);
  EXPECT_NE(pixel(width / 2, height - 2), marker);
  EXPECT_NE(pixel(width / 2, 10), marker);
}

// Two windows that one change repaints: a plain top-level window shows each paint as it ends, so the screen shows
// one new and one old window in between; a composed one (WS_EX_COMPOSITED) shows both in one frame, and what is
// drawn outside a paint once the thread looks for its next message.
TEST_F(PaintTest, AComposedWindowShowsWhatOneChangeRepaintsAsOneFrame) {
  for (bool composed : {false, true}) {
    SCOPED_TRACE(composed ? "composed" : "plain");
    HWND frame = CreateWindowEx(composed ? WS_EX_COMPOSITED : 0, "VxaTest", "frame", WS_POPUP | WS_VISIBLE, 500, 50,
                                200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND a = Child(frame, 1, RECT{0, 0, 100, 100}), b = Child(frame, 2, RECT{100, 0, 200, 100});
    fill[a] = RGB(255, 0, 0);
    fill[b] = RGB(0, 0, 255);
    PumpUntilIdle();
    // Per frame: the colours the screen shows of the two windows.
    std::vector<std::pair<COLORREF, COLORREF>> frames;
    platform::headless::RecordPresented(frame, [&](HWND, const std::vector<RECT>&) {
      frames.emplace_back(platform::headless::GetPresentedPixel(a, POINT{50, 50}),
                          platform::headless::GetPresentedPixel(b, POINT{50, 50}));
    });
    fill[a] = RGB(0, 255, 0);
    fill[b] = RGB(255, 255, 0);
    InvalidateRect(b, nullptr, TRUE);
    // Painted at once, as a handler's UpdateWindow does, before the rest is painted.
    InvalidateRect(a, nullptr, TRUE);
    UpdateWindow(a);
    EXPECT_EQ(GetWindowPixel(a, POINT{50, 50}), RGB(0, 255, 0));
    EXPECT_EQ(platform::headless::GetPresentedPixel(a, POINT{50, 50}),
              composed ? RGB(255, 0, 0) : RGB(0, 255, 0));
    PumpUntilIdle();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), std::make_pair(RGB(0, 255, 0), RGB(255, 255, 0)));
    if (composed)
      EXPECT_EQ(frames.size(), 1u);
    else
      EXPECT_EQ(frames.front(), std::make_pair(RGB(0, 255, 0), RGB(0, 0, 255)));

    // Drawn with nothing waiting to be painted (a drag's line): shown as the thread looks for its next message.
    frames.clear();
    HDC dc = GetDC(b);
    RECT all{0, 0, 100, 100};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(b, dc);
    EXPECT_EQ(frames.size(), composed ? 0u : 1u);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].second, RGB(0, 0, 0));
    platform::headless::RecordPresented(frame, nullptr);
    DestroyWindow(frame);
  }
}
