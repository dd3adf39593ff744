// The grid's cursor images, drawn here as text and turned into one-image .cur files at start-up: '#' black,
// '.' white, anything else transparent.
#include <vector>

#include "grid/engine/resources/cursor_ids.h"
#include "platform/resources/resource.h"
#include "platform/window/input.h"

namespace {

void PutWord(std::vector<unsigned char>& v, unsigned w) {
  v.push_back(w & 0xFF);
  v.push_back((w >> 8) & 0xFF);
}

void PutDword(std::vector<unsigned char>& v, unsigned d) {
  PutWord(v, d & 0xFFFF);
  PutWord(v, d >> 16);
}

// A 32 x 32 cursor of two colours with its mask, rows stored bottom-up as the format wants.
std::vector<unsigned char> MakeCursor(const std::vector<const char*>& picture, unsigned hotX, unsigned hotY) {
  constexpr unsigned kSize = 32, kRowBytes = 4, kImageBytes = 40 + 8 + 2 * kSize * kRowBytes;
  std::vector<unsigned char> v;
  PutWord(v, 0), PutWord(v, 2), PutWord(v, 1);                              // directory: a cursor, one image
  v.push_back(kSize), v.push_back(kSize), v.push_back(2), v.push_back(0);  // its entry
  PutWord(v, hotX), PutWord(v, hotY), PutDword(v, kImageBytes), PutDword(v, 22);
  PutDword(v, 40), PutDword(v, kSize), PutDword(v, 2 * kSize);  // bitmap header: colour rows and mask rows
  PutWord(v, 1), PutWord(v, 1);
  for (int i = 0; i < 6; i++) PutDword(v, 0);
  PutDword(v, 0), PutDword(v, 0xFFFFFF);  // palette: black, white
  std::vector<unsigned char> colour(kSize * kRowBytes, 0), mask(kSize * kRowBytes, 0);
  for (unsigned y = 0; y < kSize; y++) {
    const char* line = y < picture.size() ? picture[y] : "";
    bool ended = false;
    for (unsigned x = 0; x < kSize; x++) {
      const char c = ended ? ' ' : line[x];
      if (!c) ended = true;
      const unsigned at = (kSize - 1 - y) * kRowBytes + x / 8;
      const unsigned char bit = (unsigned char)(0x80 >> (x % 8));
      if (c == '.') colour[at] |= bit;
      else if (c != '#') mask[at] |= bit;
    }
  }
  v.insert(v.end(), colour.begin(), colour.end());
  v.insert(v.end(), mask.begin(), mask.end());
  return v;
}

// An arrow carrying a small sheet: rows or columns on the move.
const std::vector<unsigned char> kSelDrag = MakeCursor({
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.....#####",
    "#..#..#",
    "#.# #..#",
    "##  #..#",
    "#    #..#",
    "     #..#",
    "      ##    ##########",
    "            #........#",
    "            #.######.#",
    "            #........#",
    "            #.######.#",
    "            #........#",
    "            ##########",
}, 0, 0);

// A ring with a bar across it: nothing can be dropped here.
const std::vector<unsigned char> kNoDrop = MakeCursor({
    "      .....",
    "    ..#####..",
    "  ..#########..",
    "  .###########.",
    " .####.....####.",
    " .#####.....###.",
    ".###.###.....###.",
    ".###..###....###.",
    ".###...###...###.",
    ".###....###..###.",
    ".###.....###.###.",
    " .###.....#####.",
    " .####.....####.",
    "  .###########.",
    "  ..#########..",
    "    ..#####..",
    "      .....",
}, 8, 8);

const platform::ResourceRegistrar kSelDragResource(RT_CURSOR, MAKEINTRESOURCE(GX_IDC_SELDRAG), kSelDrag.data(),
                                                   kSelDrag.size());
const platform::ResourceRegistrar kNoDropResource(RT_CURSOR, MAKEINTRESOURCE(GX_IDC_NODROP), kNoDrop.data(),
                                                  kNoDrop.size());

}  // namespace
