// The cursor 20691 shown while a tool-bar button is dragged as a copy: an arrow with a small box holding a plus,
// a .cur file of one 32 x 32 image with alpha drawn here from its shape, hot spot at the arrow's tip.
#include <array>
#include <cstdint>

#include "platform/resources/resource.h"
#include "platform/window/input.h"
#include "toolkit/resources/toolkit_resources.h"

namespace {

constexpr int kSize = 32;
constexpr int kHeader = 6 + 16 + 40;
constexpr int kPixels = kSize * kSize * 4;
constexpr int kMask = kSize * kSize / 8;
using CursorFile = std::array<std::uint8_t, kHeader + kPixels + kMask>;

// 0 clear, 1 black, 2 white.
constexpr int Shape(int x, int y) {
  // The arrow: a wedge down to row 16, then a short stem.
  if (y <= 16 && x <= y * 2 / 3) return (x == 0 || x == y * 2 / 3 || y == 16) ? 1 : 2;
  if (y > 16 && y <= 21 && x >= 3 && x <= 6) return (x == 3 || x == 6 || y == 21) ? 1 : 2;
  // The box with the plus.
  if (x >= 16 && x <= 26 && y >= 18 && y <= 28) {
    if (x == 16 || x == 26 || y == 18 || y == 28) return 1;
    if ((x == 21 && y >= 20 && y <= 26) || (y == 23 && x >= 18 && x <= 24)) return 1;
    return 2;
  }
  return 0;
}

constexpr void Put16(CursorFile& f, int at, unsigned v) {
  f[at] = (std::uint8_t)(v & 0xFF);
  f[at + 1] = (std::uint8_t)(v >> 8);
}
constexpr void Put32(CursorFile& f, int at, unsigned v) {
  Put16(f, at, v & 0xFFFF);
  Put16(f, at + 2, v >> 16);
}

constexpr CursorFile MakeCursor() {
  CursorFile f{};
  Put16(f, 2, 2);  // a cursor file
  Put16(f, 4, 1);  // of one image
  f[6] = kSize;
  f[7] = kSize;
  Put16(f, 10, 0);  // hot spot: the tip
  Put16(f, 12, 0);
  Put32(f, 14, 40 + kPixels + kMask);
  Put32(f, 18, 22);
  Put32(f, 22, 40);
  Put32(f, 26, kSize);
  Put32(f, 30, kSize * 2);  // colour and mask rows
  Put16(f, 34, 1);
  Put16(f, 36, 32);
  Put32(f, 42, kPixels + kMask);
  for (int row = 0; row < kSize; ++row) {
    const int y = kSize - 1 - row;  // rows run bottom-up
    for (int x = 0; x < kSize; ++x) {
      const int s = Shape(x, y);
      const int at = kHeader + (row * kSize + x) * 4;
      const std::uint8_t c = s == 2 ? 0xFF : 0x00;
      f[at] = f[at + 1] = f[at + 2] = c;
      f[at + 3] = s ? 0xFF : 0x00;
      if (!s) f[kHeader + kPixels + row * 4 + x / 8] |= (std::uint8_t)(0x80 >> (x % 8));
    }
  }
  return f;
}

constexpr CursorFile kDragCopy = MakeCursor();

const platform::ResourceRegistrar kDragCopyResource(RT_CURSOR, MAKEINTRESOURCE(SEC_IDC_DRAGCOPY), kDragCopy.data(),
                                                    sizeof kDragCopy);

}  // namespace

// Loaded once: every drag shows the same cursor.
HCURSOR SECLoadDragCopyCursor() {
  static HCURSOR cursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(SEC_IDC_DRAGCOPY));
  return cursor;
}
