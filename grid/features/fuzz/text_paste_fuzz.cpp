// Feeds arbitrary bytes to the text paste reader: the first byte picks the clipboard options (escapes, no added
// rows or columns) and the target cell, the rest is the pasted text. The grid may grow but must stay sound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/features/fuzz/fuzz_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzGrid g;
  const uint8_t choice = data[0];
  g.grid.m_nClipboardFlags = 0x38 | (choice & 1 ? 0x1000 : 0) | (choice & 2 ? 0x200 : 0) | (choice & 4 ? 0x400 : 0);
  const ROWCOL row = 1 + ((choice >> 3) & 7), col = 1 + (choice >> 6);
  const std::vector<char> text(data + 1, data + size);
  ROWCOL rows = 0, cols = 0;
  g.grid.CalcBufferDimension(text.data(), (DWORD)text.size(), rows, cols);
  g.grid.PasteTextFromBuffer(text.data(), (DWORD)text.size(), CGXRange(row, col));
  return 0;
}
