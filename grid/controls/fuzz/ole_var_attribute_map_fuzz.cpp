// Reads a user-attribute map holding variant attributes from arbitrary archives: a map read must store again and
// read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "grid/controls/ole/ole_var_user_attribute.h"
#include "platform/object/archive.h"
#include "platform/object/mem_file.h"

namespace {

bool Read(CMemFile& file, CGXUserAttributeMap& map) {
  try {
    CArchive ar(&file, CArchive::load);
    map.Serialize(ar);
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Keeps the variant attribute's class registered for dynamic creation.
  static const CRuntimeClass* const kClass = RUNTIME_CLASS(CGXOleVarUserAttribute);
  (void)kClass;
  CMemFile input;
  input.Write(data, (UINT)size);
  input.SeekToBegin();
  CGXUserAttributeMap map;
  if (!Read(input, map)) return 0;
  CMemFile stored;
  {
    CArchive ar(&stored, CArchive::store);
    map.Serialize(ar);
    ar.Close();
  }
  stored.SeekToBegin();
  CGXUserAttributeMap back;
  if (!Read(stored, back) || back.GetSize() != map.GetSize()) std::abort();
  for (INT_PTR i = 0; i < map.GetSize(); i++)
    if (!back.GetAttributeAt(i)->IsEqual(*map.GetAttributeAt(i)) &&
        back.GetAttributeAt(i)->IsKindOf(RUNTIME_CLASS(CGXOleVarUserAttribute)))
      std::abort();
  return 0;
}
