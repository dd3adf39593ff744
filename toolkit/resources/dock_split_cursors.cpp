// The dock bars' split cursors: 30980 (a double upright bar with arrows left and right, for splitters moved across
// x) and 30981 (the same turned a quarter, for splitters moved across y). Each is a .cur file of one 32 x 32 image
// with alpha, drawn here from its shape: black strokes with a white rim, hot spot in the middle.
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

// The stroke of the left-right shape at (x, y): two upright bars and an arrow out of each side.
constexpr bool Stroke(int x, int y) {
  if ((x == 14 || x == 17) && y >= 8 && y <= 23) return true;
  if ((y == 15 || y == 16) && ((x >= 5 && x <= 13) || (x >= 18 && x <= 26))) return true;
  const int dy = y < 15 ? 15 - y : y - 16;  // arrowheads widen towards their points
  if (dy <= 3 && (x == 5 + dy || x == 26 - dy)) return true;
  return false;
}

constexpr bool Rim(int x, int y, bool turned) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && (turned ? Stroke(ny, nx) : Stroke(nx, ny))) return true;
    }
  return false;
}

constexpr void Put16(CursorFile& f, int at, unsigned v) {
  f[at] = (std::uint8_t)(v & 0xFF);
  f[at + 1] = (std::uint8_t)(v >> 8);
}
constexpr void Put32(CursorFile& f, int at, unsigned v) {
  Put16(f, at, v & 0xFFFF);
  Put16(f, at + 2, v >> 16);
}

constexpr CursorFile MakeCursor(bool turned) {
  CursorFile f{};
  Put16(f, 2, 2);  // a cursor file
  Put16(f, 4, 1);  // of one image
  f[6] = kSize;
  f[7] = kSize;
  Put16(f, 10, kSize / 2);  // hot spot
  Put16(f, 12, kSize / 2);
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
      const bool stroke = turned ? Stroke(y, x) : Stroke(x, y);
      const bool rim = !stroke && Rim(x, y, turned);
      const int at = kHeader + (row * kSize + x) * 4;
      const std::uint8_t c = rim ? 0xFF : 0x00;
      f[at] = f[at + 1] = f[at + 2] = c;
      f[at + 3] = stroke || rim ? 0xFF : 0x00;
      if (!stroke && !rim) f[kHeader + kPixels + row * 4 + x / 8] |= (std::uint8_t)(0x80 >> (x % 8));
    }
  }
  return f;
}

constexpr CursorFile kHSplit = MakeCursor(false);
constexpr CursorFile kVSplit = MakeCursor(true);

const platform::ResourceRegistrar kHSplitResource(RT_CURSOR, MAKEINTRESOURCE(SEC_IDC_HSPLITBAR), kHSplit.data(),
                                                  sizeof kHSplit);
const platform::ResourceRegistrar kVSplitResource(RT_CURSOR, MAKEINTRESOURCE(SEC_IDC_VSPLITBAR), kVSplit.data(),
                                                  sizeof kVSplit);

}  // namespace

HCURSOR SECLoadDockSplitCursor(BOOL bHorz) {
  return LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(bHorz ? SEC_IDC_HSPLITBAR : SEC_IDC_VSPLITBAR));
}
