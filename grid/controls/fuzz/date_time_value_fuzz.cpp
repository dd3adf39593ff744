// Turns any text into a date-time cell's stored value (AcceptText) under a format drawn from the input, then reads
// it back: a text with something in it must become a valid date of the years 100..9999 in the stored form (a day
// count in value mode, the locale's text otherwise), and every form must show through the cell's formatting.
// Input: one byte of flags (value mode, numeric-only reading, precision), one for the format type (above 5: none),
// one for the length of a custom picture, the picture, then the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grid/controls/datetime/date_time_cell.h"

namespace {

class Probe : public CGXDateTimeCtrl {
public:
  Probe() : CGXDateTimeCtrl(nullptr, 52543) {}
  using CGXDateTimeCtrl::ReadDate;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t flags = data[0], type = data[1];
  const size_t pictureLength = std::min<size_t>(data[2], size - 3);
  const std::string picture(reinterpret_cast<const char*>(data + 3), pictureLength);
  std::string text(reinterpret_cast<const char*>(data + 3 + pictureLength), size - 3 - pictureLength);
  text = text.c_str();  // a cell text ends at its first zero byte

  CGXStyle style;
  if (type <= 5) style.SetUserAttribute(GX_ATTR_DT_FORMAT_TYPE, std::to_string(type).c_str());
  if (!picture.empty()) style.SetUserAttribute(GX_ATTR_DT_CUSTOM_FORMAT, CString(picture.c_str()));
  if (flags & 0x04) style.SetUserAttribute(GX_ATTR_DT_NUMERIC_ONLY, "1");
  style.SetUserAttribute(GX_ATTR_DT_PRECISION, std::to_string(int(flags >> 3) - 4).c_str());

  Probe probe;
  probe.SetValueMode((flags & 1) != 0);
  CString value(text.c_str());
  CStringArray pieces;
  const bool hasPieces = probe.SplitValueText(value, style, pieces);
  if (!probe.AcceptText(value, 1, 1, style)) std::abort();
  if (value.IsEmpty()) {
    if (!text.empty() && hasPieces) std::abort();
    return 0;
  }
  COleDateTime date;
  if (!Probe::ReadDate(value, FALSE, date)) {
    // Only a text with no piece in it stays as it was, and shows nothing.
    if (hasPieces || value != text.c_str()) std::abort();
    CString shown;
    if (probe.FormatValueText(shown, 1, 1, value, style) || !shown.IsEmpty()) std::abort();
    return 0;
  }
  if (date.GetStatus() != COleDateTime::valid || date.GetYear() < 100 || date.GetYear() > 9999) std::abort();
  CString shown;
  if (!probe.FormatValueText(shown, 1, 1, value, style)) std::abort();
  probe.m_drawGadget.m_bNumericOnly = (flags & 0x04) != 0;
  probe.m_drawGadget.SetValueText(value);
  if (probe.m_drawGadget.GetDateTime().GetStatus() != COleDateTime::valid) std::abort();
  return 0;
}
