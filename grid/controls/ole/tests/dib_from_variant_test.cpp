/*
 * Feeds hand-made bitmap files, bare or behind wrapper bytes, to the functions that find a bitmap
 * in a variant, and checks the pixels drawn, the bytes returned and the values refused. BitmapFile
 * makes the file and Wrapped puts a prefix before it in a byte-array variant. The last test goes
 * the longer way, from a variant in a cell's user attribute through the bitmap control to the
 * window's pixels. Red, blue and green in known places reveal a flipped, shifted or stretched
 * picture.
 */
#include "grid/controls/ole/dib_from_variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "grid/controls/ole/ole_var_user_attribute.h"
#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/engine/cells/control.h"
#include "grid/model/style/control_ids.h"
#include "platform/base/global_memory.h"

namespace {

// A bottom-up 24-bit bitmap file of w x h pixels: red left half, blue right half on the top row, green below.
std::vector<BYTE> BitmapFile(int w, int h) {
  // Rows are padded to 4 bytes: 8 pixels are 192 bits and give 24 bytes, while 3 pixels are 72
  // bits and give 12 bytes, not 9.
  const int stride = ((w * 24 + 31) / 32) * 4;
  const DWORD bits = (DWORD)(stride * h);
  // File header, info header and pixels; fields not set below stay 0, which for the compression
  // field means uncompressed.
  std::vector<BYTE> f(14 + 40 + bits, 0);
  // Copied with memcpy because the 32-bit fields lie at offsets such as 2 and 10, which are not
  // multiples of 4.
  auto put16 = [&](size_t at, WORD v) { std::memcpy(&f[at], &v, 2); };
  auto put32 = [&](size_t at, DWORD v) { std::memcpy(&f[at], &v, 4); };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, (DWORD)f.size());
  put32(10, 54);
  put32(14, 40);
  put32(18, (DWORD)w);
  put32(22, (DWORD)h);
  put16(26, 1);
  put16(28, 24);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Rows are stored bottom first: with h 4, the top row y 0 goes to the file's row 3.
      BYTE* p = &f[54 + (size_t)(h - 1 - y) * stride + x * 3];  // BGR
      if (y == 0) {
        p[x < w / 2 ? 2 : 0] = 255;
      } else {
        p[1] = 255;
      }
    }
  return f;
}

COleVariant Wrapped(const std::vector<BYTE>& prefix, const std::vector<BYTE>& file) {
  std::vector<BYTE> all(prefix);
  all.insert(all.end(), file.begin(), file.end());
  return COleVariant(all.data(), (ULONG)all.size());
}

}  // namespace

class DibFromVariant : public CellGridFixture {};

TEST_F(DibFromVariant, WrappersOfAnyLengthDrawTheBareFilesPixels) {
  const std::vector<BYTE> file = BitmapFile(8, 4);
  // The last wrapper has two 'B's with no 'M' after them, so a search that gives up at the first
  // 'B' would miss the file.
  const std::vector<BYTE> wrappers[] = {{}, {0}, std::vector<BYTE>(37, 0xAB), {'x', 'B', 'y', 'B', 0}};
  for (const auto& prefix : wrappers) {
    COleVariant v = Wrapped(prefix, file);
    // The ground is a colour the bitmap lacks, so pixels left alone can be told from drawn ones.
    ScratchDC scratch(&grid, 20, 10, RGB(255, 0, 255));
    HANDLE h = GxDrawDibFromVariant(&scratch.dc, &v, CRect(2, 2, 20, 10), 0, 0, nullptr, nullptr, TRUE);
    EXPECT_NE(h, nullptr) << prefix.size();
    // Drawn from 2, 2, the picture covers x 2 to 9 and y 2 to 5.
    EXPECT_EQ(scratch.dc.GetPixel(2, 2), RGB(255, 0, 0)) << prefix.size();
    EXPECT_EQ(scratch.dc.GetPixel(9, 2), RGB(0, 0, 255)) << prefix.size();
    EXPECT_EQ(scratch.dc.GetPixel(5, 5), RGB(0, 255, 0)) << prefix.size();
    EXPECT_EQ(scratch.dc.GetPixel(10, 2), RGB(255, 0, 255)) << prefix.size();  // unscaled: nothing beyond 8 pixels
    EXPECT_EQ(scratch.dc.GetPixel(1, 1), RGB(255, 0, 255)) << prefix.size();
  }
}

TEST_F(DibFromVariant, HeaderKeptOrSkippedAndOtherValuesAnswerNothing) {
  const std::vector<BYTE> file = BitmapFile(8, 4);
  COleVariant v = Wrapped({1, 2, 3}, file);
  for (BOOL keep : {FALSE, TRUE}) {
    HGLOBAL h = GxDibFromVariant(&v, keep);
    ASSERT_NE(h, nullptr);
    // The three wrapper bytes go in both cases; without the header the 14 bytes of the file header
    // go too.
    const size_t skip = keep ? 0 : 14;
    EXPECT_EQ(GlobalSize(h), file.size() - skip);
    EXPECT_EQ(std::memcmp(GlobalLock(h), file.data() + skip, file.size() - skip), 0);
    GlobalUnlock(h);
    GlobalFree(h);
  }
  std::vector<BYTE> badSize = file;
  // The low byte of the info header's size: 200, where only 150 - 14 = 136 bytes follow the file
  // header.
  badSize[14] = 200;  // info header larger than the bytes after it
  std::vector<BYTE> noSignature = file;
  noSignature[1] = 'N';
  const std::vector<COleVariant> refused = {
      COleVariant((LONG)1), COleVariant(),
      COleVariant(file.data(), 30),                      // shorter than both headers
      COleVariant(file.data(), (ULONG)file.size() - 1),  // pixels cut short
      COleVariant(badSize.data(), (ULONG)badSize.size()),
      COleVariant(noSignature.data(), (ULONG)noSignature.size()),
      COleVariant((const BYTE*)"B", 1)};
  for (size_t i = 0; i < refused.size(); i++) {
    EXPECT_EQ(GxDibFromVariant(&refused[i], FALSE), nullptr) << i;
    ScratchDC scratch(&grid, 4, 4, RGB(255, 0, 255));
    EXPECT_EQ(GxDrawDibFromVariant(&scratch.dc, &refused[i], CRect(0, 0, 4, 4), 0, 0, nullptr, nullptr, TRUE),
              nullptr);
    EXPECT_EQ(scratch.dc.GetPixel(0, 0), RGB(255, 0, 255));
  }
}

TEST_F(DibFromVariant, BitmapCellShowsThePictureAndWithoutOneLooksLikeStaticText) {
  const std::vector<BYTE> file = BitmapFile(16, 8);
  COleVariant v = Wrapped(std::vector<BYTE>(37, 0), file);
  auto* picture = new CGXOleVarUserAttribute;
  picture->SetVariant(&v);
  SetCell(1, 1, CGXStyle().SetControlId(GX_CONTROL_BITMAP).SetValue("pic").SetUserAttribute(GX_ATTR_OLE_VALUE,
                                                                                               picture));
  SetCell(2, 1, CGXStyle().SetControlId(GX_CONTROL_BITMAP).SetValue("text"));
  SetCell(2, 2, CGXStyle().SetControlId(GX_CONTROL_STATIC).SetValue("text"));
  Paint();
  CRect interior;
  grid.GetRegisteredControl(GX_CONTROL_BITMAP)->GetInteriorRect(interior, 1, 1, Cell(1, 1));
  // The 16 x 8 picture starts at the interior's corner, so blue begins at its column 8 and x 20
  // lies past its right edge.
  EXPECT_EQ(Pixel(interior.left, interior.top), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(interior.left + 8, interior.top), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(interior.left + 3, interior.top + 5), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(interior.left + 20, interior.top + 2), RGB(255, 255, 255));  // no text, no stretching
  // Both cells hold the same text, one in a bitmap control without a picture, one in a static
  // control; ASSERT stops at the first pixel that differs.
  const CRect a = Cell(2, 1), b = Cell(2, 2);
  for (int y = 0; y < a.Height(); y++)
    for (int x = 0; x < a.Width(); x++)
      ASSERT_EQ(Pixel(a.left + x, a.top + y), Pixel(b.left + x, b.top + y)) << x << "," << y;
  ASSERT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("dao_bitmap_cell"), true));
}
