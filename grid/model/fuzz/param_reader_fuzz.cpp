// Feeds arbitrary bytes to the reader of a grid parameter object: the loader must answer a layout or none, and
// leave nothing behind.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/model/param/param.h"
#include "grid/model/archive/serialize_imps.h"
#include "platform/object/mem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    GXInitDocSerializeImp();
    GXInitSerializeKT5CompatibleImp();
    return true;
  }();
  (void)installed;
  std::vector<BYTE> bytes(data, data + size);
  CMemFile file;
  if (!bytes.empty()) file.Attach(bytes.data(), (UINT)bytes.size());
  delete GxLoadObjectFromFile(&file, RUNTIME_CLASS(CGXGridParam));
  file.Detach();
  return 0;
}
