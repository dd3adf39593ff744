// Reads arbitrary bytes as an OLE object cell's record: a record taken must describe its own bytes, and building
// a record from what was read must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "grid/controls/ole/ole_cell_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CGXOleCellData read;
  if (!GxReadOleCellData(data, size, read)) return 0;
  if (read.nStreamOffset + read.nStreamSize + 4 != size) std::abort();
  const std::vector<BYTE> built =
      GxBuildOleCellData(read.sName, read.sClass, data + read.nStreamOffset, read.nStreamSize);
  CGXOleCellData again;
  if (!GxReadOleCellData(built.data(), built.size(), again)) std::abort();
  if (again.sName != read.sName || again.sClass != read.sClass || again.nStreamSize != read.nStreamSize) std::abort();
  return 0;
}
