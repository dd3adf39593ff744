/*
 * Checks image lists by drawing tiny 4 x 4 images into memory bitmaps or a headless window and
 * reading single pixels back. Strip builds source images whose left column is the mask colour,
 * Canvas supplies a surface of known colour, and Mix computes the blends expected. A drawn pixel
 * thus shows whether it came from the image, the mask or the background. Later tests send a list
 * through an archive, damage the stored bytes, and move a drag image over a window, where the
 * calls share the class-wide drag state and must run in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/headless.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/wrappers/image_list.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/gdi.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

// Used for no opaque part of an image, so masking by it removes the left column and nothing else.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 220);
// Differs from the image colours, so finding it in a canvas means that nothing was drawn there.
constexpr COLORREF kPaper = RGB(250, 250, 240);

// A strip of 4 x 4 images: each a solid colour with its left column in the mask colour.
HBITMAP Strip(std::vector<COLORREF> colors) {
  HBITMAP bm = CreateBitmap(4 * (int)colors.size(), 4, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  // Image i starts at column 4 * i: the pixel x = 2 of image 1 is column 6 of the strip.
  for (size_t i = 0; i < colors.size(); i++)
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 4; x++) SetPixel(dc, 4 * (int)i + x, y, x == 0 ? kMagenta : colors[i]);
  // A bitmap can be selected into one DC at a time, so it is released here before the caller uses
  // it. The caller owns the result; the tests attach it to a CBitmap.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bm;
}

// A memory DC over a paper-coloured bitmap for drawing and reading pixels.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm;
  HGDIOBJ old;
  Canvas() {
    bm = CreateBitmap(16, 16, 1, 32, nullptr);
    // The previous bitmap is kept because the destructor has to select it back.
    old = SelectObject(dc, bm);
    RECT r{0, 0, 16, 16};
    HBRUSH b = CreateSolidBrush(kPaper);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ~Canvas() {
    // The order matters: a bitmap still selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

// Blends each channel with pb percent of b and cuts off fractions. A channel of 160 mixed with 0
// at 25 gives (160 * 75 + 0 * 25) / 100 = 120.
COLORREF Mix(COLORREF a, COLORREF b, int pb) {
  auto ch = [&](int s) { return (((a >> s) & 0xFF) * (100 - pb) + ((b >> s) & 0xFF) * pb) / 100; };
  return RGB(ch(0), ch(8), ch(16));
}

class ImageListTest : public ::testing::Test {
protected:
  void SetUp() override { platform::UseHeadlessBackend(); }
};

}  // namespace

TEST_F(ImageListTest, MaskColourAddsImagesThatDrawInEveryStyle) {
  CImageList list;
  // Starts with room for no images and grows by one, so the first Add already has to enlarge the
  // list.
  ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 1));
  CBitmap strip;
  strip.Attach(Strip({kRed, kGreen, kBlue}));
  // The 12-pixel strip is cut into three images of 4, and the result is the index of the first
  // one; the second call therefore returns 3.
  EXPECT_EQ(list.Add(&strip, kMagenta), 0);
  EXPECT_EQ(list.Add(&strip, kMagenta), 3);  // grows past its initial size
  EXPECT_EQ(list.GetImageCount(), 6);
  IMAGEINFO info{};
  ASSERT_TRUE(list.GetImageInfo(2, &info));
  // Images lie side by side, so image 2 covers columns 8 up to 12.
  EXPECT_EQ(CRect(info.rcImage), CRect(8, 0, 12, 4));
  EXPECT_FALSE(list.GetImageInfo(6, &info));
  EXPECT_EQ(list.GetBkColor(), (COLORREF)CLR_NONE);

  // The blend styles mix the image with the highlight colour when no other foreground is given.
  COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
  // One row per drawing style, with the colours expected at an opaque and at a masked pixel.
  struct Case {
    const char* name;
    COLORREF bk;
    UINT style;
    COLORREF opaque, masked;  // pixel (2,1) and the mask-colour pixel (0,1)
  } cases[] = {
      {"normal, no background", CLR_NONE, ILD_NORMAL, kGreen, kPaper},
      {"normal, background", kRed, ILD_NORMAL, kGreen, kRed},
      {"transparent over background", kRed, ILD_TRANSPARENT, kGreen, kPaper},
      {"blend 50", CLR_NONE, ILD_BLEND50, Mix(kGreen, hi, 50), kPaper},
      {"blend 25", CLR_NONE, ILD_BLEND25, Mix(kGreen, hi, 25), kPaper},
      {"mask", CLR_NONE, ILD_MASK, RGB(0, 0, 0), RGB(255, 255, 255)},
      {"image without mask", CLR_NONE, ILD_IMAGE, kGreen, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    // The list is shared by all cases, so each one sets its own background instead of inheriting
    // the last.
    list.SetBkColor(c.bk);
    // Image 1 is the green one. Drawn at (6, 6), its pixel (2, 1) lands on (8, 7) and its masked
    // pixel (0, 1) on (6, 7).
    ASSERT_TRUE(list.Draw(CDC::FromHandle(canvas.dc), 1, CPoint(6, 6), c.style));
    EXPECT_EQ(GetPixel(canvas.dc, 8, 7), c.opaque);
    EXPECT_EQ(GetPixel(canvas.dc, 6, 7), c.masked);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 7), kPaper);  // nothing outside the image
    EXPECT_EQ(GetPixel(canvas.dc, 10, 7), kPaper);
  }
  Canvas canvas;
  // Valid indexes are 0 to 5, so 6 is the first that must be refused.
  EXPECT_FALSE(list.Draw(CDC::FromHandle(canvas.dc), 6, CPoint(0, 0), ILD_NORMAL));

  // Sizes that would exhaust memory are refused.
  CImageList huge;
  EXPECT_FALSE(huge.Create(5000, 16, ILC_COLOR32, 0, 1));
  // One such image is accepted, but at 4 bytes a pixel it takes 64 MiB, so the 20 asked for next
  // would need 1280 MiB. The refusal must leave the count at 0.
  ASSERT_TRUE(huge.Create(4096, 4096, ILC_COLOR32, 0, 1));
  EXPECT_FALSE(huge.SetImageCount(20));
  EXPECT_EQ(huge.GetImageCount(), 0);
}

// Draws one after another, on other backgrounds and in parts of the image: each shows what lay under its own masked
// pixels (or the background colour when one is given), nothing of an earlier draw.
TEST_F(ImageListTest, EachDrawReadsTheBackgroundItCovers) {
  CImageList list;
  ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 1));
  CBitmap strip;
  strip.Attach(Strip({kRed, kGreen}));
  ASSERT_EQ(list.Add(&strip, kMagenta), 0);
  // Changes the colour underneath, the image and the part drawn from row to row, so that a
  // background kept from an earlier draw would show up as a wrong colour.
  struct Case {
    COLORREF under;
    int image, dx, dy;  // the part drawn (0: whole)
    COLORREF bk;
  } cases[] = {{kPaper, 0, 0, 0, CLR_NONE}, {kBlue, 1, 0, 0, CLR_NONE}, {kRed, 1, 2, 3, CLR_NONE},
               {kGreen, 0, 0, 0, kBlue},    {kPaper, 1, 1, 1, CLR_NONE}, {kRed, 1, 3, 2, kGreen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.under);
    Canvas canvas;
    RECT all{0, 0, 16, 16};
    // Covers the canvas's paper with this case's colour before the list draws over it.
    HBRUSH b = CreateSolidBrush(c.under);
    FillRect(canvas.dc, &all, b);
    DeleteObject(b);
    ASSERT_TRUE(ImageList_DrawEx(list.GetSafeHandle(), c.image, canvas.dc, 6, 6, c.dx, c.dy, c.bk, CLR_DEFAULT,
                                 ILD_NORMAL));
    // Zero means the full size of 4. With dx = 2 and dy = 3 the draw may touch columns 6 and 7 and
    // rows 6 to 8 only.
    const int w = c.dx ? c.dx : 4, h = c.dy ? c.dy : 4;
    const COLORREF colour = c.image == 0 ? kRed : kGreen, masked = c.bk == CLR_NONE ? c.under : c.bk;
    // The 8 x 8 area takes in two pixels around a whole image, so drawing outside the requested
    // part is caught as well.
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) {
        const bool in = x >= 6 && x < 6 + w && y >= 6 && y < 6 + h;
        // Column 6 is the image's masked left column; the columns after it within the part are
        // opaque.
        EXPECT_EQ(GetPixel(canvas.dc, x, y), !in ? c.under : x > 6 ? colour : masked) << x << "," << y;
      }
  }
}

TEST_F(ImageListTest, MaskBitmapsIconsAndOverlays) {
  CImageList list;
  ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2));
  // A monochrome mask whose white right half is transparent.
  BYTE maskBits[4 * 2] = {0x30, 0, 0x30, 0, 0x30, 0, 0x30, 0};
  CBitmap image, mask;
  image.Attach(Strip({kBlue}));
  // Rows of a monochrome bitmap are padded to 16 bits, hence two bytes for each row of four
  // pixels.
  mask.CreateBitmap(4, 4, 1, 1, maskBits);
  ASSERT_EQ(list.Add(&image, &mask), 0);

  // An icon: red with a transparent top row.
  HICON icon;
  {
    // These bitmaps end with the block, while the icon is used after it; CreateIconIndirect makes
    // its own copies.
    CBitmap color, iconMask;
    color.Attach(Strip({kRed}));
    BYTE andBits[8] = {0xF0, 0, 0, 0, 0, 0, 0, 0};
    iconMask.CreateBitmap(4, 4, 1, 1, andBits);
    ICONINFO ii{TRUE, 0, 0, iconMask, color};
    icon = CreateIconIndirect(&ii);
  }
  ASSERT_EQ(list.Add(icon), 1);
  // The list must not depend on the icon any longer, since image 1 is still drawn below.
  DestroyIcon(icon);
  // Makes image 1 overlay number 1. Overlay numbers have four bits in the draw style, so 15 is the
  // highest and 16 is refused.
  ASSERT_TRUE(list.SetOverlayImage(1, 1));
  EXPECT_FALSE(list.SetOverlayImage(1, 16));

  Canvas canvas;
  list.Draw(CDC::FromHandle(canvas.dc), 0, CPoint(0, 0), ILD_NORMAL);
  EXPECT_EQ(GetPixel(canvas.dc, 1, 2), kBlue);
  EXPECT_EQ(GetPixel(canvas.dc, 3, 2), kPaper);
  // Image 0 with overlay 1 (the icon) on top: the icon's opaque rows win, its transparent top row shows image 0.
  list.Draw(CDC::FromHandle(canvas.dc), 0, CPoint(8, 8), ILD_NORMAL | INDEXTOOVERLAYMASK(1));
  // Row 0 of the icon is transparent, so column 1 shows the blue of image 0.
  EXPECT_EQ(GetPixel(canvas.dc, 9, 8), kBlue);
  // Here both the icon and image 0 are transparent, which leaves the paper.
  EXPECT_EQ(GetPixel(canvas.dc, 11, 8), kPaper);
  EXPECT_EQ(GetPixel(canvas.dc, 8, 10), kMagenta);  // the icon's colour column 0 came from the strip
  EXPECT_EQ(GetPixel(canvas.dc, 11, 10), kRed);

  // ExtractIcon gives back an icon that draws as the image.
  HICON out = list.ExtractIcon(1);
  ASSERT_NE(out, nullptr);
  Canvas again;
  // Zero sizes without DI_DEFAULTSIZE draw the icon at its own size. From (2, 2), the point (4, 2)
  // is in its transparent top row and (4, 4) in an opaque one.
  DrawIconEx(again.dc, 2, 2, out, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(GetPixel(again.dc, 4, 2), kPaper);
  EXPECT_EQ(GetPixel(again.dc, 4, 4), kRed);
  DestroyIcon(out);
  // The list holds images 0 and 1, so index 2 yields no icon. The one extracted above belonged to
  // the caller and had to be destroyed.
  EXPECT_EQ(list.ExtractIcon(2), nullptr);
}

TEST_F(ImageListTest, ArchiveRoundTripAndDamagedArchivesRaise) {
  CImageList list;
  list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 4);
  CBitmap strip;
  strip.Attach(Strip({kRed, kGreen}));
  list.Add(&strip, kMagenta);
  // The background and the overlay are set before storing so that the copy can be checked for
  // both, not just for pixels.
  list.SetBkColor(kBlue);
  list.SetOverlayImage(1, 2);

  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store);
    ASSERT_TRUE(list.Write(&ar));
    // Flushes the archive's buffer into the file; the length taken below would otherwise miss
    // bytes.
    ar.Close();
  }
  ULONGLONG length = file.GetLength();
  file.SeekToBegin();
  CImageList copy;
  {
    CArchive ar(&file, CArchive::load);
    ASSERT_TRUE(copy.Read(&ar));
  }
  EXPECT_EQ(copy.GetImageCount(), 2);
  EXPECT_EQ(copy.GetBkColor(), kBlue);
  Canvas canvas;
  // The stored background is blue, and ILD_TRANSPARENT keeps it out of the masked pixels, so (0,
  // 0) stays paper. Overlay 2 is the green image, which covers the red one at (2, 0).
  copy.Draw(CDC::FromHandle(canvas.dc), 0, CPoint(0, 0), ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kPaper);
  EXPECT_EQ(GetPixel(canvas.dc, 2, 0), kGreen);  // the overlay survived

  file.SeekToBegin();
  std::vector<BYTE> bytes((size_t)length);
  file.Read(bytes.data(), (UINT)length);
  // Each row overwrites one byte of a good archive and may also cut its end off.
  struct Damage {
    const char* name;
    size_t offset;  // into the bytes after the 4-byte length
    BYTE value;
    size_t cut;     // bytes kept (0: all)
  } damages[] = {
      {"wrong tag", 0, 'Z', 0},
      {"truncated pixels", 0, 'V', 60},
      {"image count beyond the data", 30, 0x7F, 0},
      {"zero width", 6, 0, 0},
      {"overlay outside the list", 34, 9, 0},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // A fresh copy each time, so the damage of one case does not carry over to the next.
    std::vector<BYTE> bad = bytes;
    bad[4 + d.offset] = d.value;
    // The four length bytes are kept in addition, so a cut of 60 leaves 64 bytes.
    if (d.cut) bad.resize(4 + d.cut);
    // The file works directly on the vector's memory, so the vector is declared first and outlives
    // both the file and the archive.
    CMemFile in(bad.data(), (UINT)bad.size());
    CArchive ar(&in, CArchive::load);
    CImageList target;
    bool raised = false;
    try {
      target.Read(&ar);
    } catch (CArchiveException* e) {
      raised = true;
      // Framework exceptions are caught by pointer, and the handler has to release them.
      e->Delete();
    }
    EXPECT_TRUE(raised);
    // A failed read must leave no half-built list behind in the target.
    EXPECT_EQ(target.GetSafeHandle(), nullptr);
  }
}

TEST_F(ImageListTest, DragImageIsAnOverlayThatLeavesTheWindowAsItWas) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VxaDragPaper";
  // Window classes take a system colour as its index plus one in place of a brush.
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  RegisterClass(&wc);
  HWND wnd = CreateWindowEx(0, "VxaDragPaper", "", WS_POPUP | WS_VISIBLE, 50, 50, 100, 80, nullptr, nullptr, nullptr,
                            nullptr);
  // Lets the window paint its background, so that the first pixel check has a real starting value.
  platform::headless::PumpUntilIdle();
  COLORREF paper = GetSysColor(COLOR_WINDOW);
  ASSERT_EQ(platform::headless::GetWindowPixel(wnd, POINT{20, 20}), paper);

  CImageList list;
  list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
  CBitmap strip;
  strip.Attach(Strip({kRed}));
  list.Add(&strip, kMagenta);
  // The show flag belongs to the class, not to this list, and is turned on before the drag starts.
  CImageList::DragShowNolock(TRUE);
  // The hot spot (2, 2) is the point of the image that stays under the given position.
  ASSERT_TRUE(list.BeginDrag(0, CPoint(2, 2)));
  CWnd* lock = CWnd::FromHandle(wnd);
  ASSERT_TRUE(CImageList::DragEnter(lock, CPoint(20, 20)));  // hot spot at (20, 20): image from (18, 18)
  // Reads the window without pumping, so the drag calls below must take effect at once.
  auto px = [&](int x, int y) { return platform::headless::GetWindowPixel(wnd, POINT{x, y}); };
  EXPECT_EQ(px(20, 20), kRed);
  EXPECT_EQ(px(18, 19), paper);  // the mask column stays transparent
  POINT at, hot;
  EXPECT_NE(CImageList::GetDragImage(&at, &hot), nullptr);
  EXPECT_EQ(CPoint(at), CPoint(20, 20));

  // Restores what lay under the old position before showing the image at the new one, hence a
  // check of both places.
  CImageList::DragMove(CPoint(60, 40));
  EXPECT_EQ(px(20, 20), paper);
  EXPECT_EQ(px(60, 40), kRed);
  // Hiding keeps the position, so showing again brings the image back to (60, 40) without another
  // move.
  CImageList::DragShowNolock(FALSE);
  EXPECT_EQ(px(60, 40), paper);
  CImageList::DragShowNolock(TRUE);
  EXPECT_EQ(px(60, 40), kRed);
  EXPECT_TRUE(CImageList::DragLeave(lock));
  EXPECT_EQ(px(60, 40), paper);
  // Leaving did not end the drag: entering again shows the same image without a new BeginDrag.
  EXPECT_TRUE(CImageList::DragEnter(lock, CPoint(30, 30)));
  // Called while the image is still showing, so ending the drag has to remove it from the window
  // too.
  CImageList::EndDrag();
  EXPECT_EQ(px(30, 30), paper);
  EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
  DestroyWindow(wnd);
}
