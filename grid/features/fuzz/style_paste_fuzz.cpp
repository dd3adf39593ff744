// Feeds arbitrary bytes to the grid-styles paste reader as the archive of a clipboard block, pasted at a cell the
// first byte picks; a block that is not sound must be refused whole.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/features/fuzz/fuzz_grid.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzGrid g;
  const uint8_t choice = data[0];
  g.grid.m_nClipboardFlags = 0x38 | (choice & 2 ? 0x200 : 0) | (choice & 4 ? 0x400 : 0);
  std::vector<BYTE> bytes(data + 1, data + size);
  CMemFile file;
  if (!bytes.empty()) file.Attach(bytes.data(), (UINT)bytes.size());
  try {
    CArchive ar(&file, CArchive::load);
    g.grid.PasteStylesFromArchive(ar, CGXRange(1 + ((choice >> 3) & 7), 1 + (choice >> 6)), TRUE);
    ar.Abort();
  } catch (CException* e) {
    e->Delete();
  }
  file.Detach();
  return 0;
}
