// The framework's CDC and CGdiObject wrappers.
#include "platform/gdi/cdc.h"

#include <cstdint>
#include <vector>

#include "platform/gdi/text/font.h"
#include "platform/gdi/tests/gdi_fixture.h"

// Draws through the wrapper classes onto real surfaces, then reads back pixels, handles and DC
// settings. The SurfaceTest cases share the fixture's hdc and check selection, handle ownership,
// the split between output and attribute DC, and drag rectangles. The DragFrames cases need no
// expected picture: they run the same drag on two identical targets, index 0 through
// InvertThroughRegion and index 1 through CDC::DrawDragRect, and compare the pixels after each
// step. Wrappers that merely borrow a handle have it set to null before they go out of scope, so
// that their destructors do not delete it.
TEST_F(SurfaceTest, CDCSelectsAndRestoresWrappers) {
  CDC* dc = CDC::FromHandle(hdc);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetSafeHdc(), hdc);
  EXPECT_EQ(CDC::FromHandle(hdc), dc);  // the same temporary until idle
  CPen pen(PS_SOLID, 1, kRed);
  CPen* old = dc->SelectObject(&pen);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(old->IsKindOf(RUNTIME_CLASS(CPen)));
  dc->MoveTo(0, 0);
  dc->LineTo(10, 0);
  EXPECT_EQ(At(9, 0), kRed);
  // Also takes pen out of the DC before its destructor runs at the end of the test.
  EXPECT_EQ(dc->SelectObject(old), &pen);  // the attached wrapper comes back
  CBrush brush(kBlue);
  CRect r(10, 10, 20, 20);
  dc->FillRect(&r, &brush);
  EXPECT_EQ(At(15, 15), kBlue);
  // Covers 30 to 34 both ways, so (34, 34) is the last pixel inside. The fill works through the
  // background colour and leaves it changed, which the GetBkColor check relies on.
  dc->FillSolidRect(30, 30, 5, 5, kRed);
  EXPECT_EQ(At(34, 34), kRed);
  EXPECT_EQ(dc->GetBkColor(), kRed);
  // The two corners where the colours meet, (49, 40) and (40, 49), go to the second colour, that
  // of the right and bottom edges. The inside stays as it was.
  dc->Draw3dRect(40, 40, 10, 10, kBlue, kRed);
  EXPECT_EQ(At(40, 40), kBlue);
  EXPECT_EQ(At(49, 40), kRed);
  EXPECT_EQ(At(40, 49), kRed);
  EXPECT_EQ(At(45, 45), kWhite);
  platform::DeleteTempGdiObjects();
}

TEST_F(SurfaceTest, GdiObjectsOwnTheirHandles) {
  HGDIOBJ h;
  {
    // The inner block ends b's life early, so that the handle copied to h can be examined after
    // the destructor has run.
    CBrush b;
    ASSERT_TRUE(b.CreateSolidBrush(kRed));
    h = b.m_hObject;
    EXPECT_EQ(CGdiObject::FromHandle(h), &b);
    EXPECT_EQ(GetObjectType(h), DWORD(OBJ_BRUSH));
  }
  EXPECT_EQ(GetObjectType(h), 0u);  // deleted with its wrapper
  CFont font;
  // The size is in tenths of a point: 80 is 8 points, and 8 * 96 / 72 = 10.67 rounds to 11 pixels
  // at 96 dpi. The sign is negative because the height is that of the characters, not of the cell.
  ASSERT_TRUE(font.CreatePointFont(80, "MS Shell Dlg"));
  LOGFONT lf;
  font.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -11);
  CRgn a, b;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 0, 15, 10);
  // Region a is source and destination at once. The rectangles overlap and have the same top and
  // bottom, so their union, 0 to 15 by 0 to 10, is again one rectangle.
  EXPECT_EQ(a.CombineRgn(&a, &b, RGN_OR), SIMPLEREGION);
  CRect box;
  a.GetRgnBox(&box);
  EXPECT_EQ(box.right, 15);
  // Detach hands the region over to the caller: a's destructor no longer deletes it, so the test
  // has to.
  HGDIOBJ detached = a.Detach();
  EXPECT_EQ(a.m_hObject, nullptr);
  EXPECT_TRUE(DeleteObject(detached));
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  CBitmap bm;
  // Made compatible with the surface's DC rather than mem, because a new memory DC holds a
  // monochrome bitmap and would yield another monochrome one.
  bm.CreateCompatibleBitmap(CDC::FromHandle(hdc), 4, 4);
  CBitmap* prev = mem.SelectObject(&bm);
  ASSERT_NE(prev, nullptr);
  mem.PatBlt(0, 0, 4, 4, WHITENESS);
  EXPECT_EQ(mem.GetPixel(1, 1), kWhite);
  // Locals are destroyed in reverse order, bm before mem, so without this bm would still be
  // selected when its destructor tries to delete it.
  mem.SelectObject(prev);
  platform::DeleteTempGdiObjects();
}

TEST_F(SurfaceTest, AttributeDCAnswersQueriesAndTakesSettings) {
  // The widths expected below hold for the test font, where a character is half as wide as the
  // font is high. The switch outlives this test unless it is turned off again at the end.
  platform::UseTestFont(true);
  HDC attrib = CreateCompatibleDC(hdc);
  HFONT big = CreateFont(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(attrib, big);
  CDC dc;
  // The handles are set one by one so that output and attribute DC differ. Measuring then shows
  // which one is asked: two characters of 16 pixels from the 32-high font, or two of 8 from the
  // 16-high one.
  dc.m_hDC = hdc;
  dc.SetAttribDC(attrib);
  EXPECT_EQ(dc.GetTextExtent("ab", 2).cx, 32);        // measured with the attribute DC's font
  EXPECT_EQ(dc.GetOutputTextExtent("ab", 2).cx, 16);  // the output DC's system font, 16 high
  // A setting has to reach both DCs, or later queries to the attribute DC would disagree with what
  // is drawn.
  dc.SetTextColor(kRed);
  EXPECT_EQ(GetTextColor(hdc), kRed);
  EXPECT_EQ(GetTextColor(attrib), kRed);
  dc.SetMapMode(MM_ANISOTROPIC);
  EXPECT_EQ(GetMapMode(hdc), MM_ANISOTROPIC);
  // Neither DC belongs to the wrapper: hdc is the fixture's and attrib is deleted by hand below.
  dc.m_hDC = dc.m_hAttribDC = nullptr;
  SelectObject(attrib, old);
  DeleteObject(big);
  DeleteDC(attrib);
  platform::UseTestFont(false);
}

TEST_F(SurfaceTest, DragRectanglesInvertAndRestore) {
  CDC* dc = CDC::FromHandle(hdc);
  CRect a(10, 10, 30, 30), b(12, 12, 40, 40);
  dc->DrawDragRect(&a, CSize(2, 2), nullptr, CSize(0, 0));
  int dark = Count(kBlack);
  // The frame has 400 - 256 = 144 pixels, and the half-tone brush inverts 72 of them from white to
  // black.
  EXPECT_EQ(dark, (20 * 20 - 16 * 16) / 2);  // every other pixel of the frame
  EXPECT_EQ(Count(kBlack, 13, 13, 27, 27), 0);
  // Passing the previous rectangle makes the call erase it, by inverting the same pixels a second
  // time, and then draw the new one. Frame a started at x = 10, b starts at 12.
  dc->DrawDragRect(&b, CSize(2, 2), &a, CSize(2, 2));
  EXPECT_EQ(Count(kBlack, 0, 0, 11, 64), 0);  // the old frame is gone
  EXPECT_EQ(Count(kBlack), (28 * 28 - 24 * 24) / 2);
  // With no new rectangle the call only erases, which ends a drag.
  dc->DrawDragRect(nullptr, CSize(0, 0), &b, CSize(2, 2));
  EXPECT_EQ(Count(kBlack), 0);
  platform::DeleteTempGdiObjects();
}

namespace {
// Frames inverted the plain way: the brush over the whole rectangle, through a clip region of its frame.
void InvertThroughRegion(HDC hdc, const RECT* r, SIZE s, HBRUSH brush) {
  // Outer corners first, then the inner ones, border widths further in. Regions are in device
  // units, so the points are converted before the regions are built.
  POINT p[4] = {{r->left, r->top}, {r->right, r->bottom}, {r->left + s.cx, r->top + s.cy},
                {r->right - s.cx, r->bottom - s.cy}};
  LPtoDP(hdc, p, 4);
  HRGN outer = CreateRectRgn(p[0].x, p[0].y, p[1].x, p[1].y);
  HRGN inner = CreateRectRgn(p[2].x, p[2].y, p[3].x, p[3].y);
  CombineRgn(outer, outer, inner, RGN_DIFF);
  // Saves clip and brush together, so that the one RestoreDC undoes both and a later call starts
  // from the case's own clip.
  int saved = SaveDC(hdc);
  // RGN_AND narrows the clip already set by the case; replacing it would let the frame show where
  // the case forbids drawing.
  ExtSelectClipRgn(hdc, outer, RGN_AND);
  SelectObject(hdc, brush);
  // PATINVERT combines brush and target by exclusive or, so a second call with the same rectangle,
  // border and brush restores the pixels.
  PatBlt(hdc, r->left, r->top, r->right - r->left, r->bottom - r->top, PATINVERT);
  RestoreDC(hdc, saved);
  DeleteObject(outer);
  DeleteObject(inner);
}

// One drag to replay on both targets. The brush kind is turned into a handle by brushAt in the
// test, and setup runs on both DCs before the first frame.
struct DragCase {
  const char* name;
  // In logical units, used for width and height alike, so a scaled mapping scales the frame's
  // thickness too.
  int border;
  std::vector<RECT> path;  // frames drawn one after another, each erasing the one before
  // The half-tone brush; every other frame solid; a hatched brush; a colour pattern 3 by 4 pixels.
  enum { kHalftone, kAlternating, kHatched, kOddPattern } brush;
  void (*setup)(HDC);  // mapping, clip and brush origin of the DC
  int side = 64;       // of the square surface
};

// Frame r moved in turn by 0, 1, border - 1, border, border + 1 and more pixels each way, straight and diagonally,
// near and far.
std::vector<RECT> MovedFrames(RECT r, int border) {
  const int b = border;
  // With a border of 1, the moves by b - 1 become moves by 0, which repeat a frame in place.
  const POINT moves[] = {{0, 0},      {1, 0},      {-1, 0},          {0, 1},      {0, -1},  {b - 1, 0},
                         {1 - b, 0},  {0, b - 1},  {0, 1 - b},       {b, 0},      {-b, 0},  {0, b},
                         {0, -b},     {b + 1, 0},  {0, -b - 1},      {-b - 1, b + 1}, {12, 0}, {0, -12},
                         {1, 1},      {-1, b},     {b, -1},          {20, 17},    {-30, -25}, {16, -16}};
  std::vector<RECT> path{r};
  for (POINT m : moves) {
    // The moves add up, since r itself is shifted: {16, 20, 44, 42} goes to left 17 with {1, 0}
    // and back to 16 with {-1, 0}.
    OffsetRect(&r, m.x, m.y);
    path.push_back(r);
  }
  return path;
}
}  // namespace

// Each step of a drag, old frame erased and new drawn, leaves exactly the pixels the plain way leaves.
TEST(DragFrames, MatchInvertingThroughTheFrameRegion) {
  const DragCase cases[] = {
      {"one-pixel steps", 1, {{27, 25, 45, 55}, {28, 25, 46, 55}, {28, 26, 46, 56}, {27, 25, 45, 55}},
       DragCase::kHalftone, [](HDC) {}},
      {"overlapping thick", 4, {{5, 5, 40, 30}, {9, 7, 44, 33}, {30, 20, 62, 62}, {30, 20, 62, 62}}, DragCase::kHalftone,
       [](HDC) {}},
      {"border past the middle", 9, {{10, 10, 22, 20}, {12, 11, 24, 21}, {-5, -5, 8, 70}}, DragCase::kHalftone,
       [](HDC) {}},
      {"reversed rectangles", 3, {{40, 40, 10, 10}, {42, 10, 12, 40}, {12, 10, 42, 40}}, DragCase::kHalftone,
       [](HDC) {}},
      {"brush changes", 2, {{5, 5, 40, 30}, {6, 5, 41, 30}, {7, 6, 42, 31}, {8, 6, 43, 31}}, DragCase::kAlternating,
       [](HDC) {}},
      {"hatched, transparent", 3, {{5, 5, 40, 30}, {6, 6, 41, 31}, {20, 2, 60, 50}}, DragCase::kHatched,
       [](HDC h) { SetBkMode(h, TRANSPARENT); }},
      {"offset mapping, clip, brush origin", 2, {{5, 5, 40, 30}, {6, 5, 41, 30}, {-10, 20, 30, 80}}, DragCase::kHalftone,
       [](HDC h) {
         // The origin comes before the clip calls because these take logical coordinates. The
         // excluded strip splits the clip in two, so rows of a frame are interrupted.
         SetViewportOrgEx(h, 3, -2, nullptr);
         SetBrushOrgEx(h, 1, 2, nullptr);
         ExcludeClipRect(h, 15, 0, 20, 64);
         IntersectClipRect(h, 0, 8, 60, 60);
       }},
      {"scaled mapping", 2, {{2, 2, 20, 14}, {3, 2, 21, 15}, {3, 3, 21, 16}}, DragCase::kHalftone,
       [](HDC h) {
         // The mode must be set first, as the extents are ignored in the default mapping mode. A
         // logical unit becomes 2 pixels wide and 3 high with y pointing up: (2, 2) lands on
         // device point (2 * 2 + 4, 60 - 2 * 3) = (8, 54).
         SetMapMode(h, MM_ANISOTROPIC);
         SetWindowExtEx(h, 1, 1, nullptr);
         SetViewportExtEx(h, 2, -3, nullptr);
         SetViewportOrgEx(h, 4, 60, nullptr);
       }},
      {"odd-sized pattern", 3, {{5, 5, 40, 30}, {7, 6, 42, 31}, {6, 6, 41, 31}}, DragCase::kOddPattern,
       [](HDC h) { SetBrushOrgEx(h, 2, 1, nullptr); }},
      {"one-pixel frame moved", 1, MovedFrames({16, 20, 44, 42}, 1), DragCase::kHalftone, [](HDC) {}},
      {"thick frame moved", 4, MovedFrames({16, 20, 44, 42}, 4), DragCase::kHalftone, [](HDC) {}},
      {"frame without a hole moved", 9, MovedFrames({20, 20, 36, 34}, 9), DragCase::kHalftone, [](HDC) {}},
      {"frame moved under a clip", 3, MovedFrames({14, 12, 40, 36}, 3), DragCase::kHalftone,
       [](HDC h) {
         SetViewportOrgEx(h, 3, -2, nullptr);
         SetBrushOrgEx(h, 1, 2, nullptr);
         ExcludeClipRect(h, 15, 0, 20, 64);
         IntersectClipRect(h, 0, 8, 60, 60);
       }},
      {"frame moved in a scaled mapping", 2, MovedFrames({8, 6, 22, 16}, 2), DragCase::kHalftone,
       [](HDC h) {
         SetMapMode(h, MM_ANISOTROPIC);
         SetWindowExtEx(h, 1, 1, nullptr);
         SetViewportExtEx(h, 2, -3, nullptr);
         SetViewportOrgEx(h, 4, 60, nullptr);
       }},
      {"frame moved with an odd-sized pattern", 3, MovedFrames({16, 20, 44, 42}, 3), DragCase::kOddPattern,
       [](HDC h) { SetBrushOrgEx(h, 2, 1, nullptr); }},
      {"rows longer than the pattern's repetitions", 3,
       {{4, 4, 190, 40}, {5, 4, 191, 40}, {80, 10, 170, 30}, {4, 6, 150, 60}}, DragCase::kHalftone,
       [](HDC h) { SetBrushOrgEx(h, 3, 1, nullptr); }, 200},
  };
  HBRUSH solid = CreateSolidBrush(RGB(0x30, 0x90, 0xC0));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 10, 10));
  HBRUSH odd;
  {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bits = CreateCompatibleBitmap(mem, 3, 4);
    HGDIOBJ old = SelectObject(mem, bits);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) SetPixel(mem, x, y, RGB(40 * x + 17, 50 * y, 90 + x * y));
    // The bitmap has to leave the memory DC before it can be deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    odd = CreatePatternBrush(bits);
    DeleteObject(bits);
  }
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    cairo_surface_t* s[2];
    HDC dc[2];
    for (int k = 0; k < 2; ++k) {
      s[k] = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.side, c.side);
      // Cairo requires a flush before its pixels are touched directly, and mark_dirty afterwards
      // so that it notices the change.
      cairo_surface_flush(s[k]);
      auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s[k]));
      // The product wraps at 32 bits and the shift keeps its upper 24 as the colour, so pixel 1
      // becomes 0xFF9E3779. Both surfaces get the same values, and a misplaced inversion shows up
      // anywhere.
      for (int i = 0; i < c.side * c.side; ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);  // no plain areas
      cairo_surface_mark_dirty(s[k]);
      const RECT clip{1, 0, c.side - 1, c.side - 2};
      dc[k] = platform::CreateSurfaceDC(s[k], POINT{2, 1}, &clip, nullptr);
      c.setup(dc[k]);
    }
    CDC out;
    out.m_hDC = dc[1];
    // Brush of frame i. Erasing frame i - 1 asks for the brush of i - 1, since only the brush that
    // drew a frame can undo it.
    auto brushAt = [&](size_t i) {
      switch (c.brush) {
        case DragCase::kAlternating:
          if (i % 2) return solid;
          break;
        case DragCase::kHatched: return hatch;
        case DragCase::kOddPattern: return odd;
        case DragCase::kHalftone: break;
      }
      return (HBRUSH)*CDC::GetHalftoneBrush();
    };
    const CSize size(c.border, c.border);
    // Runs one step past the last frame: step 0 only draws, the final step only erases, and a path
    // of 4 frames takes 5 steps.
    for (size_t i = 0; i <= c.path.size(); ++i) {
      const RECT* now = i < c.path.size() ? &c.path[i] : nullptr;
      const RECT* before = i > 0 ? &c.path[i - 1] : nullptr;
      if (before) InvertThroughRegion(dc[0], before, size, brushAt(i - 1));
      if (now) InvertThroughRegion(dc[0], now, size, brushAt(i));
      // These two borrow brushes that are used again in later steps, hence the reset right after
      // the call.
      CBrush nb, lb;
      nb.m_hObject = brushAt(i);
      lb.m_hObject = before ? brushAt(i - 1) : nullptr;
      out.DrawDragRect(now, size, before, size, &nb, before ? &lb : &nb);
      nb.m_hObject = lb.m_hObject = nullptr;
      // Compared after each step, because an error in one step could be cancelled by the erasing
      // in the next.
      int differ = 0;
      for (int y = 0; y < c.side; ++y)
        for (int x = 0; x < c.side; ++x) differ += platform::SurfacePixel(s[0], x, y) != platform::SurfacePixel(s[1], x, y);
      EXPECT_EQ(differ, 0) << "after frame " << i;
    }
    out.m_hDC = nullptr;
    for (int k = 0; k < 2; ++k) {
      platform::DestroySurfaceDC(dc[k]);
      cairo_surface_destroy(s[k]);
    }
  }
  // The half-tone brush is not deleted here: it comes from CDC, and the next test uses it too.
  DeleteObject(solid);
  DeleteObject(hatch);
  DeleteObject(odd);
}

// Between two steps of a drag the DC's mapping, clip or bitmap changes: the next step draws through what the DC now
// is, as the plain way does, not through what an earlier step found.
TEST(DragFrames, FollowTheDCBetweenSteps) {
  HDC dc[2];  // the plain way, the drag frames
  HBITMAP bits[2] = {nullptr, nullptr};
  // Gives both DCs fresh bitmaps with equal contents. The new one is selected before the old one
  // is deleted, since a bitmap still selected into a DC cannot be deleted.
  auto select = [&](int w, int h) {
    for (int k = 0; k < 2; ++k) {
      std::vector<uint32_t> px(size_t(w) * h);
      for (size_t i = 0; i < px.size(); ++i) px[i] = uint32_t(i * 2654435761u >> 8);  // no plain areas
      HBITMAP b = CreateBitmap(w, h, 1, 32, nullptr);
      SetBitmapBits(b, LONG(px.size() * 4), px.data());
      SelectObject(dc[k], b);
      if (bits[k]) DeleteObject(bits[k]);  // its pixels go with it
      bits[k] = b;
    }
  };
  for (HDC& d : dc) d = CreateCompatibleDC(nullptr);
  select(64, 64);
  HBRUSH halftone = (HBRUSH)*CDC::GetHalftoneBrush();
  CDC out;
  out.m_hDC = dc[1];
  CBrush brush;
  brush.m_hObject = halftone;
  const SIZE border{1, 1};
  const RECT* before = nullptr;
  auto step = [&](const RECT& now, const char* what) {
    SCOPED_TRACE(what);
    if (before) InvertThroughRegion(dc[0], before, border, halftone);
    InvertThroughRegion(dc[0], &now, border, halftone);
    out.DrawDragRect(&now, border, before, border, &brush, &brush);
    // The bitmaps' bits, whatever the clip and the mapping.
    BITMAP bm;
    GetObject(bits[0], sizeof bm, &bm);
    std::vector<uint32_t> px[2];
    for (int k = 0; k < 2; ++k) {
      px[k].resize(size_t(bm.bmWidth) * bm.bmHeight);
      GetBitmapBits(bits[k], LONG(px[k].size() * 4), px[k].data());
    }
    int differ = 0;
    // The top byte of a 32-bit pixel carries no colour and is masked out.
    for (size_t i = 0; i < px[0].size(); ++i) differ += (px[0][i] & 0xFFFFFF) != (px[1][i] & 0xFFFFFF);
    EXPECT_EQ(differ, 0);
    // Keeps the address, not a copy, so step must be given rectangles that outlive the next call,
    // as a to e do.
    before = &now;
  };
  const RECT a{10, 12, 40, 30}, b{11, 12, 41, 30}, c{12, 12, 42, 30}, d{13, 12, 43, 30}, e{14, 13, 44, 31};
  step(a, "first frame");
  step(b, "moved");
  // The frame on the bitmap was drawn under the old origin, so erasing it now inverts other
  // pixels. The plain way does the same, and only equality of the two counts.
  for (HDC h : dc) SetViewportOrgEx(h, 3, 2, nullptr);
  step(b, "the same frame under another origin");
  for (HDC h : dc) IntersectClipRect(h, 0, 0, 30, 64);
  step(c, "moved under a clip");
  select(48, 40);
  // The last frame was drawn on the old bitmap, so there is nothing to erase on this one. Origin
  // and clip stay in force.
  before = nullptr;
  step(d, "first frame on another bitmap");
  step(e, "moved on it");
  out.m_hDC = nullptr;
  brush.m_hObject = nullptr;
  for (int k = 0; k < 2; ++k) {
    DeleteDC(dc[k]);
    DeleteObject(bits[k]);
  }
}
