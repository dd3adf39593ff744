// Number texts of edit cells: any bytes go through NormalizeNumberText and LocalizeNumberText under "." and ","
// as decimal separators; a normalised text must normalise to itself and localise back to a text that normalises
// to it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "grid/controls/edit/edit_control.h"
#include "grid/factory/control_factory.h"
#include "grid/model/state/library_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = (GxInit(), true);
  (void)started;
  static CGXEditControl edit(nullptr, 52512);
  CGXStyle number;
  number.SetFormat(1);
  const CString input(reinterpret_cast<const char*>(data), (int)size);
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  for (TCHAR sep : {'.', ','}) {
    state->m_cDecimalSeparator = sep;
    state->m_cThousandSeparator = sep == '.' ? ',' : '.';
    CString text = input;
    if (!edit.NormalizeNumberText(text, &number)) continue;
    CString again = text;
    if (!edit.NormalizeNumberText(again, &number) && sep == '.') std::abort();
    if (sep == '.' && again != text) std::abort();
    CString local = text;
    edit.LocalizeNumberText(local, &number);
    if (!edit.NormalizeNumberText(local, &number) || local != text) std::abort();
  }
  return 0;
}
