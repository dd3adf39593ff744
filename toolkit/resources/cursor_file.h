// A .cur file of one 32 x 32 image with alpha, drawn at compile time from a shape: the toolkit's own cursors are
// made this way instead of shipped as binary files.
#pragma once
#include <array>
#include <cstdint>

namespace toolkit_cursor {

constexpr int kSize = 32;
constexpr int kHeader = 6 + 16 + 40;
constexpr int kPixels = kSize * kSize * 4;
constexpr int kMask = kSize * kSize / 8;
using CursorFile = std::array<std::uint8_t, kHeader + kPixels + kMask>;

// What a shape holds at a point.
enum Ink { kClear = 0, kBlack = 1, kWhite = 2 };

constexpr void Put16(CursorFile& f, int at, unsigned v) {
  f[at] = (std::uint8_t)(v & 0xFF);
  f[at + 1] = (std::uint8_t)(v >> 8);
}
constexpr void Put32(CursorFile& f, int at, unsigned v) {
  Put16(f, at, v & 0xFFFF);
  Put16(f, at + 2, v >> 16);
}

// A stroke drawn black with a one-pixel white rim around it: stroke(x, y) tells the stroke's points.
template <class Stroke>
constexpr Ink StrokeWithRim(int x, int y, Stroke stroke) {
  if (stroke(x, y)) return kBlack;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && stroke(nx, ny)) return kWhite;
    }
  return kClear;
}

// shape(x, y) gives the Ink at each point, y from the top.
template <class Shape>
constexpr CursorFile MakeCursorFile(int hotX, int hotY, Shape shape) {
  CursorFile f{};
  Put16(f, 2, 2);  // a cursor file
  Put16(f, 4, 1);  // of one image
  f[6] = kSize;
  f[7] = kSize;
  Put16(f, 10, (unsigned)hotX);
  Put16(f, 12, (unsigned)hotY);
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
      const int ink = shape(x, y);
      const int at = kHeader + (row * kSize + x) * 4;
      const std::uint8_t c = ink == kWhite ? 0xFF : 0x00;
      f[at] = f[at + 1] = f[at + 2] = c;
      f[at + 3] = ink != kClear ? 0xFF : 0x00;
      if (ink == kClear) f[kHeader + kPixels + row * 4 + x / 8] |= (std::uint8_t)(0x80 >> (x % 8));
    }
  }
  return f;
}

}  // namespace toolkit_cursor
