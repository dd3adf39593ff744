// Reads a saved layout's archive form from arbitrary bytes (with the tool bars' extension records), then writes
// what was read and reads that again: a damaged archive may only raise the archive exception.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"
#include "toolkit/frames/bars/dock_state.h"
#include "toolkit/frames/toolbars/tool_bar_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (platform::UseHeadlessBackend(1024, 768), true);
  (void)ready;
  SECToolBarManager manager;
  std::vector<BYTE> bytes(data, data + size);
  SECDockState state(&manager);
  try {
    CMemFile in(bytes.data(), (UINT)bytes.size());
    CArchive ar(&in, CArchive::load);
    state.Serialize(ar);
  } catch (CArchiveException* e) {
    e->Delete();
    return 0;
  }
  // What was read is written and read back without complaint.
  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    state.Serialize(ar);
  }
  out.SeekToBegin();
  SECDockState again(&manager);
  CArchive ar(&out, CArchive::load);
  again.Serialize(ar);
  if (again.GetBarInfoCount() != state.GetBarInfoCount()) __builtin_trap();
  return 0;
}
