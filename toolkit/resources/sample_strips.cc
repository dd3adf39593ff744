// The sample tool-bar strips: each image a coloured square with a black outline and a white highlight on the light
// grey face, drawn here as packed DIBs.
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/resources/resource.h"
#include "toolkit/resources/toolkit_resources.h"

namespace {

constexpr int kImageW = 16, kImageH = 15, kImages = SEC_SAMPLE_STRIP_IMAGES;

// The standard 16-colour table: 0 black, 7 light grey, 8 dark grey, 15 white.
const COLORREF kTable[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                             RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                             RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                             RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
const int kInk[kImages] = {9, 10, 12, 11, 13, 14, 1, 2, 4, 5};

// The table index of the strip's pixel at (x, y), y from the top.
int PixelIndex(int x, int y) {
  int image = x / kImageW, lx = x % kImageW;
  bool inside = lx >= 3 && lx <= 12 && y >= 2 && y <= 11;
  if (!inside) return 7;
  if (lx == 3 || lx == 12 || y == 2 || y == 11) return 0;
  if (lx == 4 || y == 3) return 15;
  if (lx == 11 || y == 10) return 8;
  return kInk[image];
}

void Put32(std::vector<BYTE>& d, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) d[at + i] = BYTE(v >> (8 * i));
}

std::vector<BYTE> MakeStrip(int bpp) {
  const int w = kImageW * kImages, h = kImageH;
  const int stride = ((w * bpp + 31) / 32) * 4;
  const size_t table = bpp == 4 ? 16 * 4 : 0;
  std::vector<BYTE> d(40 + table + size_t(stride) * h, 0);
  Put32(d, 0, 40);
  Put32(d, 4, DWORD(w));
  Put32(d, 8, DWORD(h));
  d[12] = 1;
  d[14] = BYTE(bpp);
  if (bpp == 4) {
    Put32(d, 32, 16);
    for (int i = 0; i < 16; ++i) {
      d[40 + 4 * i] = GetBValue(kTable[i]);
      d[40 + 4 * i + 1] = GetGValue(kTable[i]);
      d[40 + 4 * i + 2] = GetRValue(kTable[i]);
    }
  }
  for (int y = 0; y < h; ++y) {
    BYTE* row = d.data() + 40 + table + size_t(h - 1 - y) * stride;  // bottom-up
    for (int x = 0; x < w; ++x) {
      int idx = PixelIndex(x, y);
      if (bpp == 4) {
        row[x / 2] |= BYTE((x & 1) ? idx : idx << 4);
      } else {
        row[3 * x] = GetBValue(kTable[idx]);
        row[3 * x + 1] = GetGValue(kTable[idx]);
        row[3 * x + 2] = GetRValue(kTable[idx]);
      }
    }
  }
  return d;
}

const std::vector<BYTE> kStrip4 = MakeStrip(4);
const std::vector<BYTE> kStrip24 = MakeStrip(24);
const platform::ResourceRegistrar kStrip4Resource(RT_BITMAP, MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP4), kStrip4.data(),
                                                  kStrip4.size());
const platform::ResourceRegistrar kStrip24Resource(RT_BITMAP, MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP24),
                                                   kStrip24.data(), kStrip24.size());

}  // namespace
