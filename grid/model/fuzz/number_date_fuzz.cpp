// Feeds arbitrary texts to the grid's number and date readers and formats: typed numbers, number values in every
// format code and places, and date-time texts in every date order, read both by the platform's date type and by
// the grid's own parser. Input: one byte choosing format, places and separators, then the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grid/model/format/date_time_formatting.h"
#include "grid/model/state/library_state.h"
#include "grid/model/format/number_formatting.h"
#include "grid/model/style/style.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  state->m_cDecimalSeparator = choice & 0x80 ? ',' : '.';
  state->m_cThousandSeparator = choice & 0x80 ? '.' : ',';

  CGXNumberFormattingImp numbers;
  double d = 0;
  unsigned format = 0, places = 0;
  if (numbers.ParseNumber(text.c_str(), d, &format, &places)) {
    if (!(d == d) || d - d != 0) std::abort();  // only finite numbers are numbers
  }
  CGXStyle style;
  style.SetValue(text.c_str()).SetValueType(gxValueNumber).SetFormat(choice % 30).SetPlaces(choice / 30 % 16);
  CString shown;
  numbers.FormatNumber(shown, &style);

  CGXNoOleDateTimeImp own;
  CGXOleDateTimeImp ole;
  for (int order = 0; order <= 3; ++order) {
    GXDATETIME record;
    if (own.ParseDateTime(&record, text.c_str(), order)) own.FormatDateTime(shown, &record);
    struct tm t;
    own.ParseDateTimeTm(&t, text.c_str(), order);
  }
  GXDATETIME record;
  if (ole.ParseDateTime(&record, text.c_str())) ole.FormatDateTime(shown, &record);
  struct tm t;
  ole.ParseDateTimeTm(&t, text.c_str());
  return 0;
}
