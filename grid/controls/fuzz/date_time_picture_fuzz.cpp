// Parses a custom date-time picture from the input into field gadgets, then steps a date through every operation
// of every field (and the spin button), in every range mode: the value must stay a valid date of the years
// 100..9999, inside the bounds under range mode 3, and the century offsets of two-digit years must stay sane.
// Input: six bytes for the date, one for the range mode, two for values, then the picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grid/controls/datetime/date_time_ctrl.h"

namespace {

void Check(const CGXBDateTimeCtrl& ctrl) {
  const COleDateTime& v = ctrl.GetDateTime();
  if (v.GetStatus() != COleDateTime::valid || v.GetYear() < 100 || v.GetYear() > 9999) std::abort();
  if (ctrl.GetRangeMode() == 3) {
    const double half = 0.5 / 86400.0;
    if (double(v) < double(ctrl.GetMinDateTime()) - half || double(v) > double(ctrl.GetMaxDateTime()) + half)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const COleDateTime start(100 + (data[0] | data[1] << 8) % 9900, 1 + data[2] % 12, 1 + data[3] % 31, data[4] % 24,
                           data[5] % 60, data[5] / 60 * 13 % 60);
  if (start.GetStatus() != COleDateTime::valid) return 0;
  const int mode = data[6] % 4;
  const int value1 = int8_t(data[7]), value2 = data[8];
  const std::string picture(reinterpret_cast<const char*>(data + 9), size - 9);

  CGXBDateTimeCtrl ctrl;
  ctrl.SetDateTime(start);
  ctrl.SetFormat(picture.c_str());
  const COleDateTime lo(start.GetYear() > 101 ? start.GetYear() - 1 : 100, 3, 1, 6, 0, 0);
  const COleDateTime hi(start.GetYear() < 9998 ? start.GetYear() + 1 : 9999, 10, 31, 18, 0, 0);
  ctrl.SetRange(lo, hi, mode);
  Check(ctrl);
  CGXBDateTimeCtrl::CGXBDTGadgetArray& gadgets = ctrl.GetGadgets();
  for (INT_PTR i = 0; i < gadgets.GetSize(); i++) {
    const int id = gadgets.Gadget(i)->GetID();
    if (id < 0) continue;
    for (int op = GXDT_OP_UP; op <= GXDT_OP_END; op++) {
      if (op == GXDT_OP_BUTTON) continue;
      for (int v : {value1, value2, 0, 1, 12, 99}) {
        ctrl.ChangeField(op, id, v);
        Check(ctrl);
        ctrl.ChangeField(op, GXDT_SPIN, v);
        Check(ctrl);
      }
    }
  }
  for (int year : {value2 % 100, 0, 29, 30, 99}) {
    const int offset = ctrl.GetCenturyOffset(year);
    if (year + offset < 100 || year + offset > 9999) std::abort();
  }
  return 0;
}
