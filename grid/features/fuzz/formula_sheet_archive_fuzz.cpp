// Feeds arbitrary bytes to the formula sheet's archive reader: the loader must answer a sheet or none and leave
// nothing behind; a sheet it answers shows every cell and saves; its saved form loads back, and after the first
// round trip every further one gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "grid/features/formula/sheet/formula_sheet.h"
#include "grid/features/formula/worksheet.h"
#include "grid/features/fuzz/fuzz_grid.h"
#include "platform/object/archive.h"
#include "platform/object/mem_file.h"

namespace {
std::vector<BYTE> Save(CGXFormulaSheet& sheet) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<const CObject*>(&sheet);
    ar.Close();
  }
  std::vector<BYTE> bytes((size_t)file.GetLength());
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

CGXFormulaSheet* Load(std::vector<BYTE>& bytes) {
  CMemFile file;
  if (!bytes.empty()) file.Attach(bytes.data(), (UINT)bytes.size());
  CObject* p = GxLoadObjectFromFile(&file, RUNTIME_CLASS(CGXFormulaSheet));
  file.Detach();
  return static_cast<CGXFormulaSheet*>(p);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzLibrary();
  std::vector<BYTE> bytes(data, data + size);
  CGXFormulaSheet* sheet = Load(bytes);
  if (!sheet) return 0;
  GX_WORKSHEET* pWS = sheet->GetWorksheet();
  GX_PACKED_REF area;
  if (GxEngineGetUsedArea(pWS, area) && area.LastRow() - area.FirstRow() < 64 && area.LastCol() - area.FirstCol() < 64)
    for (DWORD r = area.FirstRow(); r <= area.LastRow(); r++)
      for (DWORD c = area.FirstCol(); c <= area.LastCol(); c++) {
        CString s;
        sheet->GetValueRowCol(r, c + 1, s);
        sheet->GetExpressionRowCol(r, c + 1, s);
      }
  // Attached styles may normalise on their first round trip; from then on the bytes stay the same.
  std::vector<BYTE> first = Save(*sheet);
  delete sheet;
  CGXFormulaSheet* again = Load(first);
  if (!again) abort();
  std::vector<BYTE> second = Save(*again);
  delete again;
  CGXFormulaSheet* third = Load(second);
  if (!third) abort();
  const std::vector<BYTE> last = Save(*third);
  delete third;
  if (last != second) {
    size_t i = 0;
    while (i < last.size() && i < second.size() && last[i] == second[i]) i++;
    fprintf(stderr, "saves differ at byte %zu of %zu/%zu\n", i, second.size(), last.size());
    abort();
  }
  return 0;
}
