// What the common controls share inside the layer: class registration and the parent notification.
#pragma once
#include "platform/controls/common/common_controls.h"

namespace platform::controls {

void RegisterToolTipClass();
void RegisterDateTimeClasses();
// The drop-down calendar's class, which the date-time picker registers with its own (month_calendar.cpp).
void RegisterMonthCalendarClass();
// WM_NOTIFY from a control to its parent with the header filled in; answers the parent's result.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);

}  // namespace platform::controls

namespace platform::controls {

// Calendar arithmetic for the date controls (Gregorian, years 1601 to 9999).
int DaysInMonth(int year, int month);
// 0 = Sunday .. 6 = Saturday.
int DayOfWeek(int year, int month, int day);
// The date moved by a number of days (the time of day kept).
SYSTEMTIME AddDays(const SYSTEMTIME& st, int days);
// The locale's first day of the week, 0 = Sunday .. 6 = Saturday.
int FirstDayOfWeek();
bool ValidDate(const SYSTEMTIME& st);
// Private messages between the picker and its drop-down calendar.
constexpr UINT kCalendarCloseUp = WM_USER + 0x700;  // to the picker: close the drop-down (posted)

}  // namespace platform::controls

#include <map>
#include <memory>
#include <string>

#include "platform/locale/locale_info.h"

namespace platform::controls {

// The state of each window of a control class, made at WM_NCCREATE and dropped at WM_NCDESTROY.
template <class T>
class WindowStates {
public:
  T& Create(HWND hwnd) { return *(Map()[hwnd] = std::make_unique<T>()); }
  T* Get(HWND hwnd) {
    auto it = Map().find(hwnd);
    return it == Map().end() ? nullptr : it->second.get();
  }
  void Erase(HWND hwnd) { Map().erase(hwnd); }

private:
  static std::map<HWND, std::unique_ptr<T>>& Map() {
    static auto* m = new std::map<HWND, std::unique_ptr<T>>;
    return *m;
  }
};

// A text of the user's locale (GetLocaleInfo).
std::string LocaleText(LCTYPE type);

}  // namespace platform::controls
